// tracklib: the host's usage tracking, a library of its own that the host may not have. Events
// are numbered lines of text the host collects about what features are used; an installation
// tracks nothing unless its data INI's [Tracking] "Enabled" is 1.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace TrackLib {

class Tracker {
 public:
  // Whether events of the number are collected: all but those listed in [Tracking]
  // "DisabledEvents" (numbers separated by commas).
  bool IsEventEnabled(int32_t event) const;
  // The installation's tracking id, made at random on first use and kept in [Tracking]
  // "ClientId".
  uint32_t GetNumericId() const;
  // Collects one event (flags are not used; 0). An event that is not enabled is dropped.
  void LogEvent(int32_t event, const char* text, int32_t flags);
  // Counts one occurrence of a counter of a group (flags are not used; 0).
  void LogCounter(int32_t group, int32_t counter, int32_t flags);
};

// The usage-tracking library; null when it is not available (tracking is off).
Tracker* GetTracker();

}  // namespace TrackLib

#pragma GCC visibility pop

// The setup's own log files: which file each kind goes to, whether they are written at all
// (the data INI's [Online] OLBSetupLogging, or a check of a directory file), and the writer.
// The directory's reader and merge rules write to them, and so does the setup controller.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/utilcore/tstring.h"

enum SetupLogKind : int32_t {
  kSetupLog = 0,
  kFIDirParsingLog = 1,
  kFIDirNotMergedLeftOverLog = 2,
  kFIDirOtherErrorsLog = 3,
};

class SetupLogs {
 public:
  static SetupLogs& Get();

  // The paths of a setup run (kinds 0 to 3 under components\olb\); a kind already mapped
  // keeps its path, so whichever of the two insertions runs first in the module's life holds.
  void InsertSetupPaths();
  // The paths of a directory check (kinds 1 to 3 under Logs\), and logging on for good.
  void EnableFIDirVerificationLogs();
  // Setup logging is on: a directory check asked for it, or [Online] OLBSetupLogging is "1".
  bool IsEnabled() const;
  bool IsVerifying() const { return m_verifyLogging; }
  // Switches the directory check's logging off again (a setup run's reset does).
  void ClearVerifying() { m_verifyLogging = false; }
  // Writes the text as the whole file of the kind, while logging is on: under the current
  // folder when a directory check asked for the logs, else under the data folder. A kind
  // without a path, or a file that cannot be written, writes nothing.
  void WriteLogFile(const Util::TString& text, int32_t kind) const;
  // The file a kind is written to; empty when the kind has no path.
  std::string PathOf(int32_t kind) const;
  const std::map<int32_t, Util::TString>& Paths() const { return m_paths; }
  // Forgets every path, as a new module life starts (tests run several in one process).
  void ClearPaths() { m_paths.clear(); }

 private:
  std::map<int32_t, Util::TString> m_paths;
  bool m_verifyLogging = false;
};

// The folder under which a directory check's logs are written: the current folder with its
// separator; when that cannot be read, the host's folder 3 less a trailing "%CurrentPath%\".
Util::TString ExpandCurrentPathMacro();

// A usage event of the setup (sent only with a text) and a counter of its group (54), to the
// host's usage tracker; without a tracker nothing is sent.
void TrackSetupEvent(int32_t event, const std::string& text);
void TrackSetupCounter(int32_t counter);

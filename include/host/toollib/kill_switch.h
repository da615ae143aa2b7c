// toollib: kill switches, the features an installation can switch off.
#pragma once

#include <string>

#pragma GCC visibility push(default)

// Kill switches: features the installation can switch off. A switch is the value of key in
// the section of the feature in the data INI ("1" on); absent means off.
class KillSwitchHelper {
 public:
  static KillSwitchHelper* getInstance();
  bool IsFeatureEnabled(const char* feature, const char* key);
  // A part of a feature: on when the feature's key and the part's key are both on.
  bool IsFeatureEnabled(const char* feature, const char* key, const char* part);
  // A setting of the feature: the data INI's value of key in the feature's section when it
  // is there, else the remote configuration's value of key in the feature's group; "" when
  // neither sets it.
  std::string GetKeyValueFromIniOrDCE(const char* feature, const char* key);
};

#pragma GCC visibility pop

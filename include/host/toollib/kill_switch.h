// toollib: kill switches, the features an installation can switch off.
#pragma once

#pragma GCC visibility push(default)

// Kill switches: features the installation can switch off. A switch is the value of key in
// the section of the feature in the data INI ("1" on); absent means off.
class KillSwitchHelper {
 public:
  static KillSwitchHelper* getInstance();
  bool IsFeatureEnabled(const char* feature, const char* key);
};

#pragma GCC visibility pop

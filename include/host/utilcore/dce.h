// utilcore: the configuration engine's remote values.
#pragma once

#include <cstdint>
#include <string>

#pragma GCC visibility push(default)

// Remote configuration values of the host, kept in "dce.ini" of the settings folder: plain
// values under [Values], grouped values under their group's section.
namespace FileSystem {

class DCE {
 public:
  // 2 when the configuration engine can answer.
  static int32_t GetConfigEngineStatus();
  // The value of a name; "" when it is not set.
  static std::string GetValue(const char* name);
  // A value of a group; false when it is not set.
  static bool GetValue2(const char* group, const char* key, std::string& value);
  // A value of a group's subgroup (the section "group/subgroup"); false when it is not set.
  static bool GetValue3(const char* group, const char* subgroup, const char* key,
                        std::string& value);
};

}  // namespace FileSystem

#pragma GCC visibility pop

// What the host's product-context component was told, as the component keeps it: the record
// the tests' door (update_doors.h) shows. The module never includes this header.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

struct ProductContextState {
  int32_t initialisations = 0;  // Initialise calls
  int32_t majorVersion = 0;
  std::string edition;
  std::string installFolder;
  std::string company;  // the last SetCompany ("" before any)
  int32_t companyCalls = 0;
  // The users by key: their id and value (Windows-1252).
  std::map<std::string, std::pair<std::string, std::string>> users;
};

}  // namespace Host

#pragma GCC visibility pop

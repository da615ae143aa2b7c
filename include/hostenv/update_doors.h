// Test doors of product update: what the host's product-context component was told, and the
// host's sleep, which a test makes return at once. The module never includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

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
const ProductContextState& ProductContext();
// Back to a component that was told nothing; failing (true) makes its Initialise fail.
void ResetProductContext(bool failing = false);

// Sleep(ms) calls the hook instead of sleeping (null: sleeps again).
void SetSleepHook(std::function<void(uint32_t milliseconds)> hook);

}  // namespace Host

#pragma GCC visibility pop

// Exclusive use in a company file that only this user has open: granted at once.
#include "accounts/lock_manager.h"

#include <array>
#include <cstddef>

namespace {

std::array<bool, 17>& Contexts() {
  static std::array<bool, 17> contexts{};
  return contexts;
}

}  // namespace

bool OLBLockMgr::LockForContext(int32_t context, bool /*ask*/) {
  if (context < 0 || context >= static_cast<int32_t>(Contexts().size())) return false;
  Contexts()[static_cast<size_t>(context)] = true;
  return true;
}

void OLBLockMgr::UnlockContext(int32_t context) {
  if (context >= 0 && context < static_cast<int32_t>(Contexts().size()))
    Contexts()[static_cast<size_t>(context)] = false;
}

bool OLBLockMgr::IsInUse(int32_t /*context*/) { return false; }

bool OLBLockMgr::IsLocked() {
  for (bool held : Contexts())
    if (held) return true;
  return false;
}

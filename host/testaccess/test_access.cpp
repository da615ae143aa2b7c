// The test-access library: the module asks it whether test mode is on. It says yes only to
// the module's caller number, and only when test access is switched on in the debug INI
// ([TestAccess] Enabled=1), so a shipped installation stays out of test mode.
#include <cstdint>

#include "host/utilcore/ini.h"
#include "host/win.h"

namespace {

// The number the module passes; any other caller is refused.
constexpr uint32_t kModuleCaller = 0x4C584254;

}  // namespace

extern "C" LX_EXPORT int32_t Validate(uint32_t caller) {
  try {
    if (caller != kModuleCaller) return 0;
    return _UtilGetPrivateProfileInt("TestAccess", "Enabled", 0, GetLXDebugIniFileName()) == 1 ? 1
                                                                                               : 0;
  } catch (...) {
    return 0;
  }
}

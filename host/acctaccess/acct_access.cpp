// The accountant-access library: the server addresses an accountant's installation uses in
// place of the configured ones (kind 0 the branding server, in the engine's enciphered form;
// 1 the FI-selection page; 2 the FI-add page). The stand-in answers the addresses of the debug
// INI ([AcctAccess] URL0, URL1, URL2), and only to the module's caller number.
#include <cstdint>
#include <cstdio>

#include "host/utilcore/ini.h"
#include "host/win.h"

namespace {

constexpr uint32_t kModuleCaller = 0x4C584254;

}  // namespace

extern "C" LX_EXPORT int32_t LXA_GetURL(int32_t kind, char* buffer, int32_t size, uint32_t caller) {
  try {
    if (caller != kModuleCaller || !buffer || size <= 0 || kind < 0 || kind > 2) return 0;
    char key[8];
    std::snprintf(key, sizeof key, "URL%d", kind);
    buffer[0] = '\0';
    _UtilGetPrivateProfileString("AcctAccess", key, "", buffer, static_cast<uint32_t>(size),
                                 GetLXDebugIniFileName());
    return buffer[0] ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The front-end bridge's entry points the module calls by name: whether the bank-feeds
// service holds unmatched transactions of an account, and the removal of a deactivated
// account from the service. The stand-in keeps no service: it answers from the debug INI
// ([NetBridge] DeleteAccount=refuse makes every removal fail) and logs each call.
#include <cstdint>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

namespace {

bool Refused() {
  char value[32] = {};
  _UtilGetPrivateProfileString("NetBridge", "DeleteAccount", "", value, sizeof value,
                               GetLXDebugIniFileName());
  return std::string(value) == "refuse";
}

void Note(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "NetBridge: " + text);
}

}  // namespace

extern "C" LX_EXPORT unsigned char CheckForUnmatchedTxns(int32_t /*recordNumber*/) { return 0; }

extern "C" LX_EXPORT bool DeleteIDXAccount(int32_t recordNumber) {
  try {
    Note("DeleteIDXAccount " + std::to_string(recordNumber));
    return !Refused();
  } catch (...) {
    return false;
  }
}

extern "C" LX_EXPORT bool DeleteEWCAccount(const char* providerAccountId) {
  try {
    Note(std::string("DeleteEWCAccount ") + (providerAccountId ? providerAccountId : ""));
    return !Refused();
  } catch (...) {
    return false;
  }
}

// The internet client's setup: Linux shares one system connection, so setting it up is the
// user's consent to use it, kept in the data INI.
#include "host/netclient.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "formlib/messages.h"

namespace {

constexpr const char* kSection = "Internet";
constexpr const char* kKey = "Configured";

}  // namespace

DWORD ICNeedsInternetSetup() {
  return _UtilGetPrivateProfileInt(kSection, kKey, 1, GetLXDataIniFileName()) != 0 ? 0 : 1;
}

DWORD ICRunInternetSetup(HWND /*window*/, int32_t /*flags*/, int32_t /*options*/) {
  if (ICNeedsInternetSetup() == 0) return 0;
  int answer = Forms::AskMessage(
      "Internet Connection Setup",
      "Lorvanix uses your computer's Internet connection. Use it for online services?",
      {{1, "Yes", true}, {0, "No", false}}, 0);
  if (answer != 1) return kICUserCancelled;
  if (!_UtilWritePrivateProfileString(kSection, kKey, "1", GetLXDataIniFileName())) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       "ICRunInternetSetup: the setup could not be recorded");
    return kICSetupFailed;
  }
  return 0;
}

DWORD ICInitialize(int32_t /*flags*/) { return 0; }

DWORD ICSetStayConnected(int32_t /*stay*/) { return 0; }

DWORD ICOpenInet() { return 0; }

DWORD ICConnect(int32_t /*flags*/) { return 0; }

DWORD ICCloseInet() { return 0; }

DWORD ICDisconnect(int32_t /*flags*/) { return 0; }

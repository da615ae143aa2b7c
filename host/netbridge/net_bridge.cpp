// The front-end bridge's entry points the module calls by name: whether the bank-feeds
// service holds unmatched transactions of an account, and the removal of a deactivated
// account from the service. The stand-in keeps no service: it answers from the debug INI
// ([NetBridge] DeleteAccount=refuse makes every removal fail) and logs each call.
#include <cstdint>
#include <memory>
#include <string>

#include "host/olengine/net.h"
#include "host/utilcore/codepage.h"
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

// ---- the hosted setup front end ----------------------------------------------------------------
// There is no hosted setup front end on this platform: the launch and the account-list
// notices are logged, so that the setup's side of the exchange can be seen.

extern "C" LX_EXPORT int32_t Launch(HWND /*frame*/, int32_t a, int32_t b, int32_t c, int32_t d) {
  try {
    Note("Launch " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
         std::to_string(d));
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" LX_EXPORT void NotifyLXAccountList(const char* document) {
  try {
    Note(std::string("NotifyLXAccountList ") + (document ? document : ""));
  } catch (...) {
  }
}

// ---- the bank-feeds service ------------------------------------------------------------------
// The service is reached over HTTPS at lxw.ini [BankFeedsService] "Address" (an https address;
// nothing is sent without one), trusted by the system's roots and by [WebServices]
// "TrustedRootsFile". Its replies are JSON in UTF-8; the module takes the transactions as UTF-16
// text, as the front end hands them over. The widgets are headless: the status widget reports a
// connection when the debug INI's [NetBridge] StatusConnection is 1.

namespace {

using WideSink = void (*)(void* context, const char16_t* text, uint32_t length);
using NarrowSink = void (*)(void* context, const char* text, uint32_t length);
constexpr int32_t kNoAnswer = 0;
constexpr int32_t kMaxTimeoutSeconds = 60;

std::string ServiceAddress() {
  char address[1024] = {};
  _UtilGetPrivateProfileString("BankFeedsService", "Address", "", address, sizeof address,
                               GetLXDataIniFileName());
  std::string text = address;
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// A call of the service: its HTTP status (0 when it did not answer), the reply in reply.
int32_t CallService(const std::string& path, const char* method, const std::string& body,
                    std::string& reply) {
  reply.clear();
  std::string address = ServiceAddress();
  if (address.empty()) {
    Note("no bank-feeds service address is set; nothing was sent");
    return kNoAnswer;
  }
  auto request = std::make_unique<VFNNetRequest>();
  if (!request->SetURL((address + path).c_str())) return kNoAnswer;
  OENetAddSystemRoots(*request);
  char roots[1024] = {};
  _UtilGetPrivateProfileString("WebServices", "TrustedRootsFile", "", roots, sizeof roots,
                               GetLXDataIniFileName());
  if (roots[0]) OENetAddRootsFromPemFile(*request, roots, 0);
  request->SetHeaderLines({"Content-Type: application/json", "Accept: application/json"});
  request->SetMethod(method);
  if (!request->SetBody(body.data(), static_cast<uint32_t>(body.size()))) return kNoAnswer;
  request->SetTimeouts(0, kMaxTimeoutSeconds * 1000);
  OENetResult result = request->Send();
  reply = result.body;
  Note(std::string(method) + " " + path + ": " + std::to_string(result.httpStatus));
  return result.httpStatus;
}

bool DebugFlag(const char* key) {
  return _UtilGetPrivateProfileInt("NetBridge", key, 0, GetLXDebugIniFileName()) == 1;
}

// A read of the service whose reply goes to the sink as UTF-16 text, as the front end hands
// the service's transactions and accounts over.
int32_t GetWide(const std::string& path, WideSink sink, void* context) {
  try {
    std::string reply;
    int32_t status = CallService(path, "GET", "", reply);
    if (status == 200 && sink && !reply.empty()) {
      std::u16string wide = Util::Utf8ToUtf16(reply);
      sink(context, wide.data(), static_cast<uint32_t>(wide.size()));
    }
    return status;
  } catch (...) {
    return kNoAnswer;
  }
}

}  // namespace

extern "C" LX_EXPORT int32_t GetTransactionsRequest(int32_t recordNumber, uint32_t bid,
                                                    WideSink sink, void* context) {
  return GetWide(
      "/v1/transactions?account=" + std::to_string(recordNumber) + "&bid=" + std::to_string(bid),
      sink, context);
}

extern "C" LX_EXPORT int32_t SetFdpTransactionStatus(const char* request, NarrowSink sink,
                                                     void* context) {
  try {
    std::string reply;
    int32_t status = CallService("/v1/transactions/status", "POST", request ? request : "", reply);
    if (status == 200 && sink && !reply.empty())
      sink(context, reply.data(), static_cast<uint32_t>(reply.size()));
    return status;
  } catch (...) {
    return kNoAnswer;
  }
}

extern "C" LX_EXPORT int32_t GetAccountForLxdtCoA(int32_t recordNumber, WideSink sink,
                                                  void* context) {
  return GetWide("/v1/accounts/" + std::to_string(recordNumber), sink, context);
}

extern "C" LX_EXPORT int32_t GetAllAccountsForRealm(WideSink sink, void* context) {
  return GetWide("/v1/accounts", sink, context);
}

extern "C" LX_EXPORT int32_t AcquireAccountsRequest(const char* request) {
  try {
    std::string reply;
    return CallService("/v1/accounts/acquire", "POST", request ? request : "", reply);
  } catch (...) {
    return kNoAnswer;
  }
}

extern "C" LX_EXPORT int32_t AcquireTransactionsRequest(int32_t recordNumber) {
  try {
    std::string reply;
    return CallService("/v1/transactions/acquire?account=" + std::to_string(recordNumber), "POST",
                       "", reply);
  } catch (...) {
    return kNoAnswer;
  }
}

extern "C" LX_EXPORT int32_t FireAcquireAccountsRequest() {
  Note("FireAcquireAccountsRequest");
  return 200;
}

extern "C" LX_EXPORT int32_t FireAcquireTransactionsRequest() {
  Note("FireAcquireTransactionsRequest");
  return 200;
}

extern "C" LX_EXPORT int32_t LaunchStatusWidget() {
  Note("LaunchStatusWidget");
  return 200;
}

extern "C" LX_EXPORT int32_t LaunchRefreshWidget(int32_t recordNumber, const char* bid) {
  try {
    Note("LaunchRefreshWidget " + std::to_string(recordNumber) + " " + (bid ? bid : ""));
    return 200;
  } catch (...) {
    return kNoAnswer;
  }
}

extern "C" LX_EXPORT unsigned char IsRefreshConnectionSuccess() {
  return DebugFlag("RefreshConnection") ? 1 : 0;
}

// The Web Connect provider's notice that its connection of the bank changed.
extern "C" LX_EXPORT void DisplayEWCDicoWarningMessage(uint32_t bankId) {
  try {
    Note("DisplayEWCDicoWarningMessage " + std::to_string(bankId));
  } catch (...) {
  }
}

// A download from the Web Connect provider. The customer id is the provider's to check and is
// never written to the log: the line says only whether one came.
extern "C" LX_EXPORT void DownloadTransactionsFromEWC(const char* providerAccountId,
                                                      const char* bank, const char* bid,
                                                      int32_t recordNumber, const char* customer,
                                                      const char* start, const char* end) {
  try {
    Note(std::string("DownloadTransactionsFromEWC ") +
         (providerAccountId ? providerAccountId : "") + " | " + (bank ? bank : "") + " | " +
         (bid ? bid : "") + " | " + std::to_string(recordNumber) + " | customer " +
         (customer && *customer ? "given" : "none") + " | " + (start ? start : "(none)") + " | " +
         (end ? end : "(none)"));
  } catch (...) {
  }
}

extern "C" LX_EXPORT int32_t ClearAllWidgetResponse() {
  Note("ClearAllWidgetResponse");
  return 200;
}

extern "C" LX_EXPORT unsigned char HasStatusConnectionResponse() {
  return DebugFlag("StatusConnection") ? 1 : 0;
}

extern "C" LX_EXPORT unsigned char ShowPromotionalMessage(unsigned char /*flag*/) {
  bool shown = DebugFlag("PromotionalMessage");
  Note(std::string("ShowPromotionalMessage: ") + (shown ? "shown" : "not shown"));
  return shown ? 1 : 0;
}

extern "C" LX_EXPORT unsigned char CheckAndMsgIfAccountIsChangedtoEWC(uint32_t bid) {
  Note("CheckAndMsgIfAccountIsChangedtoEWC " + std::to_string(bid));
  return DebugFlag("AccountChangedToEWC") ? 1 : 0;
}

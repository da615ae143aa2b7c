// Calls of the front-end bridge by name: the library is loaded from the module's folder for each
// call, as the bridge keeps no state the module relies on.
#include "connect/olb_bridge.h"

#include <utility>

#include "host/utilcore/files.h"

#include "accounts/statement_rows.h"

namespace {

// The bridge's replies come back in buffers it fills; a reply longer than this is refused.
constexpr uint32_t kMaxReply = 4u << 20;

template <class Fn, class... Args>
auto Call(const char* entry, decltype(std::declval<Fn>()(std::declval<Args>()...)) missing,
          Args... args) {
  void* library = LoadNetBridge();
  if (!library) return missing;
  auto fn = reinterpret_cast<Fn>(Util::GetLibraryEntry(library, entry));
  auto result = fn ? fn(args...) : missing;
  Util::FreeCheckedLibrary(library);
  return result;
}

using VoidFn = int32_t (*)();
using BoolFn = unsigned char (*)();
using FlagFn = unsigned char (*)(unsigned char flag);
// The reply is handed to a sink while the call runs: (context, text, length in units).
using WideSink = void (*)(void* context, const char16_t* text, uint32_t length);
using NarrowSink = void (*)(void* context, const char* text, uint32_t length);
using TransactionsFn = int32_t (*)(int32_t recNum, uint32_t bid, WideSink sink, void* context);
using StatusFn = int32_t (*)(const char* request, NarrowSink sink, void* context);
using AccountFn = int32_t (*)(int32_t recNum, WideSink sink, void* context);
using AllAccountsFn = int32_t (*)(WideSink sink, void* context);
using RequestFn = int32_t (*)(const char* request);
using RecNumFn = int32_t (*)(int32_t recNum);
using RefreshFn = int32_t (*)(int32_t recNum, const char* bid);

template <class Text, class Char>
void Keep(void* context, const Char* text, uint32_t length) {
  auto* reply = static_cast<Text*>(context);
  if (!text || length > kMaxReply) return;  // a reply too long to take is dropped
  reply->assign(text, length);
}

}  // namespace

void OLB_Bridge::ClearAllWidgetResponse() { Call<VoidFn>("ClearAllWidgetResponse", 0); }

bool OLB_Bridge::HasStatusConnectionResponse() {
  return Call<BoolFn>("HasStatusConnectionResponse", static_cast<unsigned char>(0)) != 0;
}

bool OLB_Bridge::ShowPromotionalMessage(bool flag) {
  return Call<FlagFn>("ShowPromotionalMessage", static_cast<unsigned char>(0),
                      static_cast<unsigned char>(flag ? 1 : 0)) != 0;
}

int32_t OLB_Bridge::FireAcquireAccountsRequest() {
  return Call<VoidFn>("FireAcquireAccountsRequest", 0);
}

int32_t OLB_Bridge::FireAcquireTransactionsRequest() {
  return Call<VoidFn>("FireAcquireTransactionsRequest", 0);
}

int32_t OLB_Bridge::LaunchStatusWidget() { return Call<VoidFn>("LaunchStatusWidget", 0); }

int32_t OLB_Bridge::LaunchRefreshWidget(int32_t accountRecNum, const std::string& bid) {
  return Call<RefreshFn>("LaunchRefreshWidget", 0, accountRecNum, bid.c_str());
}

bool OLB_Bridge::IsRefreshConnectionSuccess() {
  return Call<BoolFn>("IsRefreshConnectionSuccess", static_cast<unsigned char>(0)) != 0;
}

int32_t OLB_Bridge::GetTransactionsRequest(int32_t accountRecNum, uint32_t bid,
                                           std::u16string& reply) {
  reply.clear();
  return Call<TransactionsFn>("GetTransactionsRequest", 0, accountRecNum, bid,
                              static_cast<WideSink>(&Keep<std::u16string, char16_t>),
                              static_cast<void*>(&reply));
}

int32_t OLB_Bridge::SetFdpTransactionStatus(const std::string& request, std::string& reply) {
  reply.clear();
  return Call<StatusFn>("SetFdpTransactionStatus", 0, request.c_str(),
                        static_cast<NarrowSink>(&Keep<std::string, char>),
                        static_cast<void*>(&reply));
}

int32_t OLB_Bridge::GetAccountForLxdtCoA(int32_t accountRecNum, std::u16string& reply) {
  reply.clear();
  return Call<AccountFn>("GetAccountForLxdtCoA", 0, accountRecNum,
                         static_cast<WideSink>(&Keep<std::u16string, char16_t>),
                         static_cast<void*>(&reply));
}

int32_t OLB_Bridge::GetAllAccountsForRealm(std::u16string& reply) {
  reply.clear();
  return Call<AllAccountsFn>("GetAllAccountsForRealm", 0,
                             static_cast<WideSink>(&Keep<std::u16string, char16_t>),
                             static_cast<void*>(&reply));
}

int32_t OLB_Bridge::AcquireAccountsRequest(const std::string& request) {
  return Call<RequestFn>("AcquireAccountsRequest", 0, request.c_str());
}

int32_t OLB_Bridge::AcquireTransactionsRequest(int32_t accountRecNum) {
  return Call<RecNumFn>("AcquireTransactionsRequest", 0, accountRecNum);
}

// The front-end bridge (liblxnetbridge.so) as the centres and the
// bank-feeds service call it: each call loads the library, looks its entry up, calls it and
// lets the library go. A missing library or entry answers false, or status 0 with no reply.
#pragma once

#include <cstdint>
#include <string>

class OLB_Bridge {
 public:
  static constexpr int32_t kStatusOK = 200;

  void ClearAllWidgetResponse();
  bool HasStatusConnectionResponse();
  bool ShowPromotionalMessage(bool flag);
  int32_t FireAcquireAccountsRequest();
  int32_t FireAcquireTransactionsRequest();
  int32_t LaunchStatusWidget();
  // The service's transactions of the account as UTF-16 text; the status code.
  int32_t GetTransactionsRequest(int32_t accountRecNum, uint32_t bid, std::u16string& reply);
  // The status update's reply (8-bit JSON); the status code.
  int32_t SetFdpTransactionStatus(const std::string& request, std::string& reply);
};

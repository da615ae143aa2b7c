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
  // The refresh widget of one account (its bank's id as decimal text), and whether the
  // connection it refreshed answered.
  int32_t LaunchRefreshWidget(int32_t accountRecNum, const std::string& bid);
  bool IsRefreshConnectionSuccess();
  // The service's transactions of the account as UTF-16 text; the status code.
  int32_t GetTransactionsRequest(int32_t accountRecNum, uint32_t bid, std::u16string& reply);
  // One account of the service (the host account's record number) and every account of the
  // company's realm, as UTF-16 JSON; the status code.
  int32_t GetAccountForLxdtCoA(int32_t accountRecNum, std::u16string& reply);
  int32_t GetAllAccountsForRealm(std::u16string& reply);
  int32_t AcquireAccountsRequest(const std::string& request);
  int32_t AcquireTransactionsRequest(int32_t accountRecNum);
  // The status update's reply (8-bit JSON); the status code.
  int32_t SetFdpTransactionStatus(const std::string& request, std::string& reply);
};

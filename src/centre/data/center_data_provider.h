// The online banking centre's data provider: fills the centre data from the company file, the
// engine's bank cache, the send queue and the bank-feeds service. It chooses the selected
// institution and its service type, builds the account records by two passes, loads the inbox
// and outbox for that service type with their summary lines, and builds the two histories of
// sent bill payments. The outbox and history lists it opens stay open from load to load.
// Parts: center_data_provider.cpp (banks, accounts, bank-feeds data), center_inbox.cpp,
// center_outbox.cpp, outbox_summary.cpp (summary lines and histories).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "centre/model/center_data.h"

// Service types of an institution in the centre: what its inbox and outbox load.
inline constexpr const char* kServiceTypeWebConnect = "WC";
inline constexpr const char* kServiceTypeExpressWebConnect = "EWC";
inline constexpr const char* kServiceTypeMessages = "M";
inline constexpr const char* kServiceTypeBankingMessages = "BM";
inline constexpr const char* kServiceTypePaymentsMessages = "PM";
inline constexpr const char* kServiceTypeAll = "BPM";

// Centre codes the provider answers.
constexpr long kCentreBankNameTooLong = -315;
constexpr long kCentreNoTransactionList = -323;
constexpr long kCentreNoCriteria = -107;

// The banks' names as online items take them: at most 63 characters.
constexpr size_t kCentreBankNameSize = 64;

// The service type of an institution from what the engine knows of it: Web Connect preferred,
// Web Connect through the provider preferred, else by its numbers of banking and bill-payment
// accounts; empty when the engine has no entry for it (hasInfo false).
std::string CentreServiceType(bool webConnect, bool expressWebConnect, bool hasInfo,
                              int32_t bankingAccounts, int32_t billPayAccounts);

// Strict weak order of account records: by type order, then by bank name without regard to
// case.
bool CompareOnlineAccountItems(const COLBOnlineAccountItem& a, const COLBOnlineAccountItem& b);

class InboxListItem;
class OLBAlert;

// What the provider asks of the centre controller, the inbox item it makes of an alert and the
// list procedures it gives the transaction lists it opens; the shell hands in the centre's.
// While unset: no bank-feeds banks, no centre form, alerts without an item, lists without
// procedures.
struct CenterDataProviderHooks {
  bool (*hasFdpBanks)() = nullptr;
  bool (*hasCenterForm)() = nullptr;
  std::unique_ptr<InboxListItem> (*makeAlertItem)(OLBAlert* alert) = nullptr;
  TxListProcPtr paymentListProc = nullptr;
  TxListProcPtr transferListProc = nullptr;
  TxListProcPtr inquiryListProc = nullptr;
  TxListProcPtr historyListProc = nullptr;       // the history for inquiries
  TxListProcPtr notDeliveredListProc = nullptr;  // the history for cancellations
};

class COLBCenterDataProvider {
 public:
  static void SetHooks(const CenterDataProviderHooks& hooks);
  static const CenterDataProviderHooks& GetHooks();

  // Whether an inquiry may be sent about the payment: a bill payment (view 3 or 14) sent to
  // the bank (online state 2) from an online bill-payment account. Otherwise the host's warning
  // says why: not a bill payment (786), never sent (809), still waiting to be sent (787), or the
  // account not set up for online bill payment (list 2000 entry 810, with the account's name);
  // an online state beyond these is refused without a word.
  static unsigned char TxnCanSendInquiry(const TargType& payment);

  // Has the online manager read the stored alerts again, so the alert inbox sees them.
  COLBCenterDataProvider();
  ~COLBCenterDataProvider();
  COLBCenterDataProvider(const COLBCenterDataProvider&) = delete;
  COLBCenterDataProvider& operator=(const COLBCenterDataProvider&) = delete;

  // ---- banks and accounts ----
  // Rebuilds the banks and picks the selected one: the previous choice while it still has
  // online accounts, else the last bank in the engine's order. Runs before the other loads.
  long LoadOnlineBanks(COLBCenterData& data);
  // The bank-feeds accounts of the company, as the service gives them; always 0.
  long LoadIdxAccounts(COLBCenterData& data);
  // The banking pass and the bill-payment pass over the banks' online accounts; -315 for a
  // bank name of 64 characters or more (that bank and the later ones are left out).
  long LoadOnlineAccounts(COLBCenterData& data);
  long LoadBillPayAccounts(COLBCenterData& data);
  // Downloaded rows of the account still to review; -1 (count 0) when the account is not
  // valid.
  long CountTransactionsToReview(int32_t accountRecNum, uint32_t& count);
  // The Direct Connect banks' accounts for the setup front end.
  std::vector<COLBOnlineAccountItem>& GetOnlineAccountList(
      std::vector<COLBOnlineAccountItem>& list);
  // The bank-feeds data of the account the provider id names; the out texts stay as they
  // were when no account has it.
  void GetFdpDataForProviderId(Util::TString providerId, Util::TString& fdpAccountId,
                               Util::TString& lastDate, Util::TString& recNum,
                               Util::TString& bankName, Util::TString& bankId,
                               COLBCenterData& data);
  // Tells the downloaded-transactions sinks that the account's transactions were refreshed.
  void NotifyTransactionsDownloaded(uint32_t accountRecNum);
  // The bank's logo path in place of its name.
  void GetFILogoPath(Util::TString& nameInPathOut);
  // The type text and type order of the host account; always 0.
  long GetAccountTypeName(const CAccnt& account, COLBOnlineAccountItem& item, Util::TString& name);

  // ---- inbox ----
  long LoadInbox(COLBCenterData& data);
  long LoadDownloadedStatementInbox(COLBCenterData& data);
  long LoadMessageInbox(COLBCenterData& data);
  long LoadPIResponseInbox(COLBCenterData& data);
  long LoadAlertInbox(COLBCenterData& data);
  long AddMessageSummary(COLBCenterData& data);
  long AddPIResponseSummary(COLBCenterData& data);
  long AddAlertSummary(COLBCenterData& data);

  // ---- outbox ----
  long LoadOutbox(COLBCenterData& data);
  long LoadOutboxPayments(COLBCenterData& data);
  long LoadOutboxTransfers(COLBCenterData& data);
  long LoadOutboxInquiriesAndCancellations(COLBCenterData& data);
  long LoadOutboxMessages(COLBCenterData& data);
  long LoadOutboxInquiryMessages(COLBCenterData& data);

  // ---- outbox summary lines and the histories of sent bill payments ----
  long UpdateOutboxSummaryForOnlinePayments(COLBCenterData& data);
  long UpdateOutboxSummaryForTransfers(COLBCenterData& data);
  long UpdateOutboxSummaryForBillPayments(COLBCenterData& data);
  long UpdateOutboxSummaryForMessages(COLBCenterData& data);
  long UpdateOutboxSummaryForPaymentInquiries(COLBCenterData& data);
  long UpdateOutboxSummaryForPaymentCancellations(COLBCenterData& data);
  // Sent bill payments of the selected bank the user may inquire about (cancel): -107 when
  // the host makes no criteria, -315 for a bank name of 64 characters or more.
  long BuildTransactionHistoryForPICreation(COLBCenterData& data);
  long BuildTransactionHistoryForPCCreation(COLBCenterData& data);

  const Util::TString& GetServiceType() const { return serviceType; }
  // Set by the centre's change of institution, cleared at the end of each centre load.
  void SetLoadingFlag(bool on) { loadingFlag = on ? 1 : 0; }
  bool GetLoadingFlag() const { return loadingFlag != 0; }
  // Set by the deletion of a payment cancellation around its reload.
  void SetInquiryRebuildFlag(bool on) { inquiryRebuildFlag = on ? 1 : 0; }
  // The lists the provider holds open (tests look at them).
  TxListTag* GetPaymentList() const { return paymentList; }
  TxListTag* GetInquiryHistoryList() const { return inquiryHistoryList; }

 private:
  // One account pass: banking (clears first, takes bank ids and the bank-feeds overlay) or
  // bill payment.
  long LoadAccounts(COLBCenterData& data, bool banking);
  // Moves the selection to the bank of the first account in type and name order.
  long AutoSelect(COLBCenterData& data);
  COLBOnlineAccountItem MakeAccountItem(const CAccnt& account, const char* bankName,
                                        COLBCenterData& data);
  // The list in the field made (again) when asked or when none is open; 0 or -323.
  long PrepareList(TxListTag*& list, bool rebuild, void (*setUp)(TCritType&), TxListProcPtr proc);
  template <class Status, class Store>
  long BuildHistory(COLBCenterData& data, TxListTag*& list, TxListProcPtr proc,
                    uint8_t& rebuildFlag, Status&& status, Store&& store);

  uint8_t loadingFlag = 1;
  uint8_t inquiryHistoryRebuildFlag = 1;
  uint8_t cancellationHistoryRebuildFlag = 1;
  uint8_t inquiryRebuildFlag = 0;
  Util::TString serviceType;
  TxListTag* paymentList = nullptr;
  TxListTag* transferList = nullptr;
  TxListTag* inquiryList = nullptr;
  TxListTag* inquiryHistoryList = nullptr;
  TxListTag* cancellationHistoryList = nullptr;
};

// The bank-feeds web service as the bank-feeds provider and the centre call it. The tuning of
// the partial-match view is bankfeeds/model/partial_match.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

class IOLBIdxAccountSink;
class COLBWorkflowData;

// Transactions of accounts whose bank serves them through the bank-feeds service, and the
// states reported back to it. Tests install a double in place of the module's own.
class CBankFeedsService {
 public:
  virtual ~CBankFeedsService() = default;
  // Fills the workflow data's downloaded transactions from the service (through the front-end
  // bridge); false for a negative record number, a failed call or a reply that does not read.
  virtual bool DownloadTransactions(int32_t accountRecNum, uint32_t bid, COLBWorkflowData& data);
  // Reports the status (2 matched or recorded, 5 deleted) of the service's transactions; false
  // when the call failed or the service answered a status of 0.
  virtual bool UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status);

  // One account of the service (by the host account's record number) and every account of the
  // company's realm into the centre's bank-feed accounts; false when the call failed or the
  // reply does not read (the records read before a bad one stay).
  bool ReadOnlineAccount(int32_t accountRecNum, IOLBIdxAccountSink& data);
  bool ReadOnlineAccounts(IOLBIdxAccountSink& data);
  // Ask the service to fetch the accounts of the request (a JSON array of record numbers) and
  // the account's transactions; the bridge's results are dropped.
  void AcquireAccountsRequest(std::string request);
  void AcquireTransactionsRequest(int32_t accountRecNum);
  // Start the bridge's acquisition of the service's accounts and transactions, and show its
  // status widget; the bridge's results are dropped.
  void FireAcquireAccountsRequest();
  void FireAcquireTransactionsRequest();
  void LaunchStatusWidget();
  // Whether the bank is served by the bank-feeds data provider: the configuration value
  // "isFDPSupported" of the bank under "OLBEWC_V2" is "1".
  static bool IsFdpSupported(uint32_t bid);
  // The company file's realm id as the features bridge gives it; "" without the bridge.
  static std::string GetRealmId();

  // The service in use; null puts the module's own back.
  static CBankFeedsService& Get();
  static void Install(CBankFeedsService* service);
};

// The service's transactions reply (a JSON array, UTF-16) into the workflow data's downloaded
// transactions; what was read before a bad element stays. False when it does not read.
bool ParseIdxTransactions(const std::u16string& text, COLBWorkflowData& data);
// The status update's request: [{"transactionId":"...","transactionStatus":N},...].
std::string BuildIdxStatusRequest(const std::vector<Util::TString>& ids, int16_t status);
// The statuses of the status update's reply, in order.
bool ParseIdxStatusReply(const std::string& text, std::vector<int16_t>& statuses);
// The service's account replies into the centre's records: one account (its first eight
// members) or an array of them.
bool ParseIdxAccount(const std::string& text, IOLBIdxAccountSink& data);
bool ParseIdxAccounts(const std::string& text, IOLBIdxAccountSink& data);

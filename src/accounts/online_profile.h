// The host's view of the company's online services: one status per service in the host's
// profile values ("Services._BANKING.Status" ... "active" or "suspended"), and three flags in
// its global values (statements to download, items to reconcile, payments to send).
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

class LX_EXPORT COnlineProfile {
 public:
  COnlineProfile() = default;
  ~COnlineProfile();
  COnlineProfile(const COnlineProfile&) = delete;
  COnlineProfile& operator=(const COnlineProfile&) = default;

  // The instance, made on first use.
  static COnlineProfile* GetOnlineProfile();
  // Deletes the instance when there is one.
  static void Delete();

  // True only when the service's stored value is the text "true".
  bool GetOnlineServiceStatus(const char* service);
  // All three statuses from the online accounts; true.
  bool UpdateOnlineProfile();
  // The statuses after one account changed (disabling: it is being switched off); false
  // without a BID or for a bank the engine does not know.
  bool UpdateOnlineProfile(CAccnt& account, bool disabling);

 private:
  bool UpdateOnlineServiceStatus(const char* service, const char* value);
  bool SetOnlineBankingStatus(bool active);
  bool SetLorvanixBillPayStatus(bool active);
  bool SetLorvanixCreditCardStatus(bool active);
  static void GetProfileName(char* out, size_t size, const char* first, const char* second);
  static int32_t GetSystemDateInLong();

  static COnlineProfile* m_pOP;
};

class LX_EXPORT COnlineGVCache {
 public:
  // A statement is waiting when an account's last download is older than this many days.
  static constexpr uint16_t DAYS_TO_DOWNLOAD = 7;

  // "BANKING.StatementToDownload" and "BANKING.ItemToReconcile" from all accounts.
  static bool UpdateOnlineStatementProfile();
  // The same from one account, or from all when all is set.
  static bool UpdateOnlineStatementCache(CAccnt& account, bool all);
  // "BANKING.PaymentToSend": whether payments or transfers wait to be sent (oneLess: one of
  // them is about to go); skipCount keeps "true" without counting.
  static bool UpdateTransactionsToSend(bool skipCount, bool oneLess);
};

// The online banking centre's data that the bank-feeds service fills: one record per account
// the service serves, replaced by the account's id when it comes again.
#pragma once

#include <cstdint>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

struct COLBIdxAccountItem {
  int32_t accountId = -1;  // the host account's record number
  DateType32 lastTransactionDate;
  BalType balance;
  Util::TString bankName;
  Util::TString accountType;
  Util::TString maskedAccountNum;
  int32_t bankId = 0;
  int32_t numTxnsToReview = 0;
  Util::TString providerId;
  Util::TString fdpAccountId;
};

class COLBCenterData {
 public:
  // Replaces the record of the same account id, else appends it.
  void AddOrUpdateIdxAccount(const COLBIdxAccountItem& item);
  void ClearIdxAccounts() { m_idxAccounts.clear(); }
  const std::vector<COLBIdxAccountItem>& GetIdxAccounts() const { return m_idxAccounts; }

 private:
  std::vector<COLBIdxAccountItem> m_idxAccounts;
};

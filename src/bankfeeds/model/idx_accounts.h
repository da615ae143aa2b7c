// The accounts of the bank-feeds service as the centre shows them: the record the service's
// account replies fill, and what takes them in. The centre's data (centre/model) keeps them;
// the service, a room below it, sees only this.
#pragma once

#include <cstdint>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

// One account of the service; the field names are the keys of its JSON replies.
struct COLBIdxAccountItem {
  int32_t coaRecNum = -1;  // the host account's record number; the record's key
  BalType balance = BalType::FromCents(0);
  DateType32 lastTransactionDate;
  Util::TString bankName;
  Util::TString accountType;
  Util::TString maskedAccountNum;
  uint32_t numTxnsToReview = 0;
  int32_t bankId = 0;
  Util::TString providerId;
  Util::TString fdpAccountId;
};

class IOLBIdxAccountSink {
 public:
  virtual ~IOLBIdxAccountSink() = default;
  // Replaces the record of the same coaRecNum, else appends it; 0.
  virtual int32_t AddOrUpdateIdxAccount(const COLBIdxAccountItem& item) = 0;
};

// The interview's review tables (the accounts of a bank, one row each, edited in place); its
// pick lists are accounts/account_pick_lists.h.
#pragma once

#include <cstdint>
#include <string>

#include "host/formlib.h"
#include "host/olengine/store.h"

#include "accounts/account_queries.h"
#include "accounts/online_bank_accnts.h"

// Table 1153 (pages 1043, 1044): account, type, number, access, payment.
int64_t AccntInfoTableProc(TollaTableTag* table, short message, intptr_t argument, void* data);
// Table 1155 (pages 1045, 1046, the bill-pay service): account, type, number, routing.
int64_t KSVSummaryTableProc(TollaTableTag* table, short message, intptr_t argument, void* data);
// A new online type of a table's row against the account: 0 accepts, 1 rejects (the row gets
// the stored type and services back).
int32_t LXOLValidateTableTypeChange(TollaTableTag* table, COnlineBankAccnts* list);

// A review row and an account page hold 32 characters of an account's online number, which may
// be longer (a card id of 36). Taken before the row's info goes into the listed account, it
// gives the account its whole number back when the info holds that number cut.
class WholeAccntNumber {
 public:
  WholeAccntNumber(COnlineBankAccnts& list, short index, const OnlineAccntInfoTag& info);
  ~WholeAccntNumber();
  WholeAccntNumber(const WholeAccntNumber&) = delete;
  WholeAccntNumber& operator=(const WholeAccntNumber&) = delete;
  // True when the account took its whole number back.
  bool Restore();

 private:
  COnlineBankAccnts& m_list;
  short m_index;
  std::string m_whole;  // empty: the info holds the whole number, or another one
};

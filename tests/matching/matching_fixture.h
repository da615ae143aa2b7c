// What the matching tests share: a started module over a fresh company file whose clock is
// fixed at noon of 2026-06-15, with helpers that make accounts, names, register transactions
// and downloaded rows, and a matching window's state over an account.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "hostenv/clock.h"

#include "accounts/statement_rows.h"
#include "matching/matching_state.h"
#include "matching/txn_match.h"
#include "support/module_fixture.h"
#include "support/time_zone.h"

namespace LxTest {

inline const DateType32 kToday(6, 15, 2026);

// The day so many days from today.
inline DateType32 Day(int offset) { return DateAdd(kToday, offset); }

class MatchingFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    Host::SetClock(Utc(2026, 6, 15, 12));
    Matching().sortColumn = kSortDate;
    Matching().showMatched = 0;
  }
  void TearDown() override {
    if (list_) CloseTxList(list_);
    list_ = nullptr;
    MatchingFreeDownloadData(data_.release());
    ModuleFixture::TearDown();
  }

  static int32_t MakeAccount(const char* name, short type = kAccntTypeBank) {
    CAccnt account;
    account.SetName(name);
    account.SetType(type);
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }

  static int32_t MakeName(const char* text, short kind = kNameKindVendor) {
    CName name;
    name.SetName(text);
    name.SetType(kind);
    EXPECT_TRUE(name.Save()) << text;
    return name.GetRecNum();
  }

  struct Line {
    int32_t account = 0;
    int32_t name = 0;
    int64_t cents = 0;
  };
  // Records a transaction dated date; its first line is in the account. Answers the first
  // line's target id.
  static uint32_t MakeTxn(int32_t account, DateType32 date, int64_t cents, int32_t name = 0,
                          const char* number = "", const char* memo = "",
                          uint8_t cleared = kClearedNot, std::vector<Line> more = {}) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(cents < 0 ? 3 : 2);
    edit->SetDate(date);
    edit->SetTotTargets(static_cast<short>(1 + more.size()));
    TargType* first = edit->GetTarget(0);
    first->SetAccnt(account);
    first->SetName(name);
    first->SetAllAmounts(BalType::FromCents(cents));
    first->SetDate(date);
    first->SetDocument(number);
    first->SetStrMemo(memo);
    first->SetClearedState(cleared);
    for (size_t i = 0; i < more.size(); ++i) {
      TargType* line = edit->GetTarget(static_cast<short>(i + 1));
      line->SetAccnt(more[i].account);
      line->SetName(more[i].name);
      line->SetAllAmounts(BalType::FromCents(more[i].cents));
      line->SetDate(date);
    }
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    return edit->GetTarget(0)->GetThisTarg();
  }

  static TargType Target(uint32_t id) {
    TargType t;
    EXPECT_TRUE(t.ReadThis(id)) << id;
    return t;
  }

  // A downloaded row as the window holds it.
  static OnlineStmtTxTag Row(DateType32 date, int64_t cents, const char* payee, int16_t type = 1,
                             const char* checkNum = "", const char* memo = "",
                             uint16_t state = kMatchStateUnmatched) {
    OnlineStmtTxTag row{};
    row.PostDate = date;
    row.TransDate = date;
    row.Amount = BalType::FromCents(cents);
    Util::CopyToField(row.Payee, payee);
    Util::CopyToField(row.CheckNum, checkNum);
    Util::CopyToField(row.Memo, memo);
    row.TransactionType = type;
    row.MatchedStateType = state;
    row.MatchFlag = 1;
    row.TxnId = ++nextTxnId_;
    return row;
  }

  // Stores the row as a downloaded transaction of the account.
  static void StoreRow(int32_t account, const OnlineStmtTxTag& row) {
    DMOnlineBanking::IDBOnlineBankingTxn record;
    CopyTransactionToRecord(&row, CAccnt(account), &record);
    ASSERT_GE(record.Add().GetCode(), 0);
  }

  // A window's state over the rows (kept in order), and the account's register list.
  DownloadDataTag& Window(int32_t account, std::vector<OnlineStmtTxTag> rows) {
    data_ = std::make_unique<DownloadDataTag>();
    data_->reg.account = CAccnt(account);
    data_->rows = std::move(rows);
    data_->rowCount = static_cast<int32_t>(data_->rows.size());
    for (const OnlineStmtTxTag& r : data_->rows)
      if (r.MatchedStateType == kMatchStateUnmatched) ++data_->unmatchedCount;
    data_->linkedTargets = RecNumList::Make(data_->rowCount);
    if (list_) CloseTxList(list_);
    TCritType criteria;
    criteria.search.account = account;
    list_ = CreateTxList(&criteria, MatchRegListCallback, data_.get(), nullptr);
    return *data_;
  }

  // The index of the register list entry of the target.
  int32_t EntryOf(uint32_t target) const {
    for (int32_t i = 0; i < TxListGetCount(list_); ++i)
      if (TxListGetEntry(list_, i)->targNum == target) return i;
    return -1;
  }

  // The register row a list entry stands for in a comparison.
  OnlineStmtTxTag RegisterRow(int32_t entry) const {
    const TxListEntry* e = TxListGetEntry(list_, entry);
    OnlineStmtTxTag row{};
    row.TransDate = e->date;
    row.Amount = e->amount;
    Util::CopyField(row.CheckNum, e->document);
    row.MatchedStateType = static_cast<uint16_t>(e->matchState);
    row.MatchFlag = 1;
    return row;
  }

  std::unique_ptr<DownloadDataTag> data_;
  TxListTag* list_ = nullptr;
  static inline uint32_t nextTxnId_ = 0;
};

}  // namespace LxTest

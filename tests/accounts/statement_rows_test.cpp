// Downloaded statement rows: the iterator by account and match state, the legacy key, the
// writer of a changed row, the purge, the unmatched-rows test with its bridge, the file check
// with its repairs and the payee alerts, the dump, and the small predicates.
#include "accounts/statement_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/problems.h"
#include "host/trancore.h"
#include "host/utilcore/files.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "base/account_map.h"
#include "base/date_adapter.h"
#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

struct Row {
  uint32_t txnId;
  int32_t account;
  int16_t state;
  const char* postDate;
  int16_t type = 1;
};

class StatementRowsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19530, "Rows Bank")), kUnknownBankHandle);
    checking_ = Account("Checking", "1111000011");
    savings_ = Account("Savings", "2222000022");
  }

  void TearDown() override {
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    ModuleFixture::TearDown();
  }

  int32_t Account(const char* name, const char* number) {
    return LxTest::LinkedAccount(name, kAccntTypeBank, 0, "Rows Bank", "123456780", number);
  }

  static void Add(const Row& r) {
    IDBOnlineBankingTxn record;
    record.SetTxnId(r.txnId);
    record.SetAccountId(static_cast<uint32_t>(r.account));
    record.SetPostDate(r.postDate);
    record.SetTransDate(r.postDate);
    record.SetAmountAmt("-3.25");
    record.SetMatchedStateType(r.state);
    record.SetTransactionType(r.type);
    record.SetPayee("Payee");
    ASSERT_TRUE(record.Add().Succeeded()) << r.txnId;
  }

  // The ids the iterator visits.
  static std::vector<uint32_t> Visit(OLStmtIterator& rows) {
    std::vector<uint32_t> ids;
    OnlineStmtTxTag row{};
    for (bool more = rows.First(&row); more; more = rows.Next(&row)) ids.push_back(row.TxnId);
    return ids;
  }

  static bool Stored(uint32_t txnId) {
    IDBOnlineBankingTxn record;
    return record.Load(txnId).Succeeded();
  }

  static constexpr char kAnchor = 0;
  int32_t checking_ = 0;
  int32_t savings_ = 0;
};

TEST_F(StatementRowsTest, IteratorReadsAnAccountsRowsOrEveryRowByState) {
  Add({11, checking_, 0, "2026-11-01"});
  Add({12, checking_, 2, "2026-11-02"});
  Add({13, savings_, 0, "2026-11-03"});
  Add({14, checking_, 0, "2026-11-04"});
  struct Case {
    const char* what;
    int32_t account;
    bool filter;
    MatchStateType state;
    std::vector<uint32_t> ids;
  };
  const Case kCases[] = {
      {"every row of the table", 0, false, kMatchStateUnmatched, {11, 12, 13, 14}},
      {"the rows of an account", checking_, false, kMatchStateUnmatched, {11, 12, 14}},
      {"an account's unmatched rows", checking_, true, kMatchStateUnmatched, {11, 14}},
      {"matched rows of every account", 0, true, kMatchStateMatched, {12}},
      {"none of a state", savings_, true, kMatchStateDeleted, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OLStmtIterator rows(c.account ? CAccnt(c.account) : CAccnt(), nullptr, c.filter, c.state);
    EXPECT_EQ(Visit(rows), c.ids);
    EXPECT_EQ(rows.Exists(), c.ids.empty() ? 0 : 1);
  }
}

TEST_F(StatementRowsTest, RowsAreReadWholeAndTextsCutToTheirFields) {
  IDBOnlineBankingTxn record;
  record.SetTxnId(21);
  record.SetAccountId(static_cast<uint32_t>(checking_));
  record.SetPostDate("2026-11-05");
  record.SetTransDate("2026-11-04");
  record.SetAmountAmt("-1234.56");
  record.SetNpcSeqNum(65535);
  record.SetTransactionType(10);
  record.SetCheckNum(std::string(40, '7').c_str());
  record.SetPayee(std::string(40, 'P').c_str());
  record.SetSicCode(5411);
  record.SetStatementId(99);
  record.SetMatchedStateType(3);
  record.SetFitid("FIT-21");
  record.SetTransactionSrc(2);
  record.SetMemo(std::string(400, 'm').c_str());
  record.SetUserAccountId(static_cast<uint32_t>(savings_));
  ASSERT_TRUE(record.Add().Succeeded());

  OLStmtIterator rows(CAccnt(checking_), nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  ASSERT_EQ(rows.First(&row), 1);
  EXPECT_EQ(row.PostDate, DateType32(11, 5, 2026));
  EXPECT_EQ(row.TransDate, DateType32(11, 4, 2026));
  EXPECT_EQ(row.Amount.ToCents(), -123456);
  EXPECT_EQ(row.NpcSeqNum, 65535);
  EXPECT_EQ(row.TransactionType, 10);
  EXPECT_EQ(std::string(row.CheckNum), std::string(20, '7'));
  EXPECT_EQ(std::string(row.Payee), std::string(32, 'P'));
  EXPECT_EQ(std::string(row.Memo), std::string(300, 'm'));
  EXPECT_EQ(row.SicCode, 5411);
  EXPECT_EQ(row.StatementId, 99u);
  EXPECT_EQ(row.MatchedStateType, kMatchStateNotRecorded);
  EXPECT_STREQ(row.Fitid, "FIT-21");
  EXPECT_EQ(row.TransactionSrc, 2);
  EXPECT_EQ(row.UserAccountId, static_cast<uint32_t>(savings_));
  EXPECT_EQ(rows.GetAccountId(), checking_);
  EXPECT_EQ(rows.Next(&row), 0);
  EXPECT_EQ(rows.GetAccountId(), 0) << "no current row";
  EXPECT_EQ(rows.GetKey(), 0);
}

TEST_F(StatementRowsTest, LegacyKeyHoldsTheAccountMapIndexAndThePackedPostDate) {
  AccountMapAddMap("1:123456780:1:2222000022", CAccnt(savings_), 19530);
  unsigned short index = AccountMapAccntToID(CAccnt(savings_));
  ASSERT_NE(index, 0);
  Add({31, savings_, 0, "2026-11-05"});
  IDBOnlineBankingTxn undated;
  undated.SetTxnId(32);
  undated.SetAccountId(static_cast<uint32_t>(savings_));
  ASSERT_TRUE(undated.Add().Succeeded());
  OLStmtIterator rows(CAccnt(savings_), nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  ASSERT_EQ(rows.First(&row), 1);
  uint32_t key = static_cast<uint32_t>(rows.GetKey());
  EXPECT_EQ(key >> 16, index);
  EXPECT_EQ(key & 0xFFFF, LXBDate::DateType32ToPackedDate(DateType32(11, 5, 2026)));

  ASSERT_EQ(rows.Next(&row), 1);
  EXPECT_EQ(static_cast<uint32_t>(rows.GetKey()), static_cast<uint32_t>(index) << 16)
      << "a post date whose packed form is 0 keeps the index";
}

TEST_F(StatementRowsTest, UpdateStoresDeletesOrAddsTheRowAndKeepsTheLatestDate) {
  Add({41, checking_, 0, "2026-11-10"});
  const DateType32 kLatest(11, 15, 2026);
  struct Case {
    const char* what;
    uint32_t txnId;
    uint16_t state;
    DateType32 postDate;
    bool inTable;
    DateType32 latest;
  };
  const Case kCases[] = {
      {"matched, later: raises the latest date", 41, 2, DateType32(11, 20, 2026), true,
       DateType32(11, 20, 2026)},
      {"added, earlier: leaves it", 41, 1, DateType32(11, 2, 2026), true, kLatest},
      {"unmatched, later: leaves it", 41, 0, DateType32(11, 25, 2026), true, kLatest},
      {"not in the table: added", 42, 3, DateType32(11, 1, 2026), true, kLatest},
      {"deleted, later: deleted and leaves it", 41, 5, DateType32(11, 30, 2026), false, kLatest},
      {"deleted twice: still true", 41, 5, DateType32(11, 30, 2026), false, kLatest},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OnlineStmtTxTag row{};
    row.TxnId = c.txnId;
    row.MatchedStateType = c.state;
    row.PostDate = c.postDate;
    row.TransDate = c.postDate;
    row.Amount = BalType::FromCents(-999);
    std::strcpy(row.Payee, "Changed payee");
    row.Changed = 1;
    DateType32 latest = kLatest;
    EXPECT_TRUE(UpdateOnlineStmtTx(&row, CAccnt(checking_), &latest));
    EXPECT_EQ(latest, c.latest);
    EXPECT_EQ(row.Changed, 0);
    EXPECT_EQ(Stored(c.txnId), c.inTable);
    if (c.inTable) {
      IDBOnlineBankingTxn stored;
      ASSERT_TRUE(stored.Load(c.txnId).Succeeded());
      EXPECT_STREQ(stored.GetPayee(), "Changed payee");
      EXPECT_EQ(stored.GetMatchedStateType(), static_cast<int16_t>(c.state));
      EXPECT_EQ(stored.GetAccountId(), static_cast<uint32_t>(checking_));
    }
  }
}

TEST_F(StatementRowsTest, PurgeRemovesOnlyMatchedRowsUpToTheCutoff) {
  Add({51, checking_, 2, "2026-10-31"});
  Add({52, savings_, 2, "2026-11-01"});
  Add({53, checking_, 2, "2026-11-02"});
  Add({54, checking_, 0, "2020-01-01"});
  Add({55, savings_, 1, "2020-01-01"});
  EXPECT_EQ(PurgeOnlineTransactions(DateType32(11, 1, 2026)), 1);
  EXPECT_FALSE(Stored(51));
  EXPECT_FALSE(Stored(52)) << "on the cutoff day";
  EXPECT_TRUE(Stored(53)) << "after the cutoff";
  EXPECT_TRUE(Stored(54)) << "unmatched, however old";
  EXPECT_TRUE(Stored(55));
}

TEST_F(StatementRowsTest, UnmatchedRowsOfTheAccountAreFound) {
  Add({61, checking_, 2, "2026-11-01"});
  Add({62, savings_, 0, "2026-11-01"});
  EXPECT_EQ(UnmatchedTxExist(CAccnt(checking_)), 0);
  EXPECT_EQ(UnmatchedTxExist(CAccnt(savings_)), 1);
  Add({63, checking_, 0, "2026-11-02"});
  EXPECT_EQ(UnmatchedTxExist(CAccnt(checking_)), 1);

  Host::CloseCompany();
  EXPECT_EQ(UnmatchedTxExist(CAccnt()), 1) << "a query that cannot run may hide rows";
  ReopenCompany();
}

TEST_F(StatementRowsTest, BridgeAnswersOnlyFromItsOwnFolderAndEntry) {
  LxTest::TempDir folder;
  SetNetBridgeFolder(folder.path());
  EXPECT_EQ(NetBridgeCheckForUnmatchedTxns(checking_), 0) << "no library there";
  // A library of the same name without the entry.
  std::filesystem::copy_file(std::string(LX_LIB_DIR) + "/liblxtestaccess.so",
                             folder.File("liblxnetbridge.so"));
  std::filesystem::permissions(
      folder.File("liblxnetbridge.so"),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(NetBridgeCheckForUnmatchedTxns(checking_), 0) << "no CheckForUnmatchedTxns";
  SetNetBridgeFolder("relative/folder");
  EXPECT_EQ(NetBridgeCheckForUnmatchedTxns(checking_), 0) << "never a path searched for";
}

// Sets a column of a stored row to a value the record layer would not write.
void Corrupt(uint32_t txnId, const char* column, const char* value) {
  ASSERT_TRUE(Host::SetCompanyColumn("olb_txn", column, value, "TxnId", txnId));
}

TEST_F(StatementRowsTest, FileCheckReportsAndRepairsRowsOutOfRange) {
  Add({71, checking_, 0, "2026-11-01", 17});  // type out of range
  Add({72, checking_, 0, "2026-11-01"});      // amount that is no amount
  Corrupt(72, "Amount", "12,5");
  Add({73, savings_, 0, "2026-11-01"});  // state out of range
  Corrupt(73, "MatchedStateType", "7");
  Add({74, checking_, 2, "2026-11-01", 30});  // matched: not examined
  Add({75, checking_, 0, "2026-11-01", 16});  // sound

  // The host's problem checkpoint keeps each problem by its number and row, and its repair.
  using Found = std::tuple<int32_t, int64_t, bool>;
  auto checkpoint = [] {
    std::vector<Found> found;
    for (const FileCheckProblem& p : ProblemCheckpoint::Problems()) {
      EXPECT_EQ(p.source, "olstmt");
      EXPECT_EQ(p.function, "VerifyOnlineTransactions");
      EXPECT_EQ(p.text, ProblemCheckpoint::ProblemText(p.problem));
      found.emplace_back(p.problem, p.argument, p.fixed);
    }
    ProblemCheckpoint::Clear();
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return std::get<1>(a) < std::get<1>(b); });
    return found;
  };
  ProblemCheckpoint::Clear();
  Host::TakeLogLines();
  EXPECT_EQ(VerifyOnlineTransactions(0), 1);
  EXPECT_EQ(checkpoint(),
            (std::vector<Found>{{200, 71, false}, {199, 72, false}, {201, 73, false}}));
  EXPECT_TRUE(Host::LogContains("Corresponding online transaction:"));
  IDBOnlineBankingTxn unchanged;
  ASSERT_TRUE(unchanged.Load(71).Succeeded());
  EXPECT_EQ(unchanged.GetTransactionType(), 17) << "reported, not repaired";

  EXPECT_EQ(VerifyOnlineTransactions(1), 1);
  IDBOnlineBankingTxn type;
  ASSERT_TRUE(type.Load(71).Succeeded());
  EXPECT_EQ(type.GetTransactionType(), 16);
  IDBOnlineBankingTxn amount;
  ASSERT_TRUE(amount.Load(72).Succeeded());
  EXPECT_STREQ(amount.GetAmountAmt(), "0.00");
  IDBOnlineBankingTxn state;
  ASSERT_TRUE(state.Load(73).Succeeded());
  EXPECT_EQ(state.GetMatchedStateType(), DMOnlineBanking::kMatchDeleted);
  EXPECT_EQ(state.GetAccountId(), static_cast<uint32_t>(savings_));
  IDBOnlineBankingTxn matched;
  ASSERT_TRUE(matched.Load(74).Succeeded());
  EXPECT_EQ(matched.GetTransactionType(), 30);
  EXPECT_EQ(checkpoint(), (std::vector<Found>{{200, 71, true}, {199, 72, true}, {201, 73, true}}));

  EXPECT_EQ(VerifyOnlineTransactions(1), 0) << "nothing left to repair";
  EXPECT_TRUE(checkpoint().empty());
}

TEST_F(StatementRowsTest, PayeeAlertsOfPayeesTheEngineNoLongerHoldsGoWhenRepairing) {
  LXBOnlineManager& manager = *Module().onlineManager;
  for (int32_t payee : {7, 8}) {
    auto* alert = new OLBPayeeAlert();
    alert->SetPayeeId(payee);
    alert->SetBankId(19530);
    ASSERT_EQ(manager.AddAlert(alert, true), 1);
  }
  // The engine's payee store holds payee 8 only.
  BpPayee kept;
  kept.SetPayeeId(8);
  kept.SetName("Power Co");
  ASSERT_EQ(VEBEPay().Add(kept), 1);
  auto storedPayees = [] {
    LXBOnlineManager reader;
    reader.LoadStoredAlerts();
    std::vector<int32_t> payees;
    for (size_t i = 0; i < reader.GetAlertList().Count(); ++i)
      payees.push_back(static_cast<OLBPayeeAlert*>(reader.GetAlertList().At(i))->GetPayeeId());
    return payees;
  };
  VerifyPayeeAlert(0);
  EXPECT_EQ(storedPayees(), (std::vector<int32_t>{7, 8})) << "only a repair removes";
  VerifyPayeeAlert(1);
  EXPECT_EQ(storedPayees(), (std::vector<int32_t>{8}));
}

TEST_F(StatementRowsTest, DumpWritesTheRowInItsColumns) {
  OnlineStmtTxTag row{};
  row.PostDate = DateType32(11, 5, 2026);
  row.TransDate = DateType32(11, 4, 2026);
  row.Amount = BalType::FromCents(-123456);
  std::strcpy(row.CheckNum, "1042");
  std::strcpy(row.Payee, "Harbor Street Rentals Limited");
  std::strcpy(row.Memo, "Rent");
  row.NpcSeqNum = 12;
  row.TransactionType = 10;
  Host::TakeLogLines();
  DumpOnlineTransaction(&row);
  EXPECT_TRUE(Host::LogContains("Corresponding online transaction:"));
  EXPECT_TRUE(Host::LogContains("PostDate  TranDate\t Document   Payee"));
  EXPECT_TRUE(Host::LogContains(
      "11/05/20  11/04/20\t      1042\tHarbor Street Rental  Rent                  00012  00010"
      "      -1,234.56"))
      << "dates cut to eight characters, the payee to twenty";
}

TEST_F(StatementRowsTest, AnyPrefixOfSendInAnyCaseIsToSend) {
  struct Case {
    const char* text;
    unsigned char expected;
  };
  const Case kCases[] = {{"", 0},        {"s", 1}, {"se", 1},       {"sx", 0}, {"SeNd", 1},
                         {"Sending", 1}, {"x", 0}, {"SEND now", 1}, {"snd", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsToSend(c.text), c.expected);
  }
  EXPECT_EQ(IsToSend(nullptr), 0);
}

TEST_F(StatementRowsTest, MatchableQueryFetchesWhatListsShowAndWhatMatchingReads) {
  TCritType list;
  SetTargetFetchNeedsForItemInTxListType(&list);
  TCritType matchable;
  matchable.search.account = checking_;
  SetTargetFetchNeedsForMatchableItemType(&matchable);
  EXPECT_TRUE(matchable.Fetches(list.fetch)) << "everything a list of transactions fetches";
  for (uint32_t field :
       {kFetchOnlineState, kFetchOnlineFlags, kFetchOtherAccount, kFetchClearedState}) {
    EXPECT_FALSE(list.Fetches(field)) << field;
    EXPECT_TRUE(matchable.Fetches(field)) << field;
  }
  EXPECT_EQ(matchable.search.account, checking_) << "the search is left as it was";
  SetTargetFetchNeedsForMatchableItemType(nullptr);
}

TEST_F(StatementRowsTest, RegisterPredicatesLookAtTheViewAndTheFirstLinesOnlineState) {
  struct Case {
    const char* what;
    int32_t view;
    uint8_t state;
    unsigned char banking, payment, transfer, isOrWas;
  };
  const Case kCases[] = {
      {"online bill payment to send", kViewOnlineBillPayment, kOnlineStateToSend, 1, 1, 0, 1},
      {"bill payment sent", kViewBillPayment, kOnlineStateSent, 1, 1, 0, 0},
      {"transfer to send", kViewTransfer, kOnlineStateToSend, 1, 0, 1, 1},
      {"transfer answered", kViewTransfer, kOnlineStateAnswered, 0, 0, 0, 0},
      {"a check to send", 1, kOnlineStateToSend, 0, 0, 0, 0},
      {"payment not online", kViewBillPayment, kOnlineStateNone, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(c.view);
    ASSERT_TRUE(edit->SetTotTargets(1));
    edit->GetTarget(0)->SetOnlineState(c.state);
    EXPECT_EQ(LXOLIsOnlineBankingTx(edit.get()), c.banking);
    EXPECT_EQ(LXOLIsOnlinePayment(edit.get()), c.payment);
    EXPECT_EQ(LXOLIsOnlineTransfer(edit.get()), c.transfer);
    EXPECT_EQ(LXOLIsOrWasOnline(edit.get()), c.isOrWas);
  }
  EXPECT_EQ(LXOLIsOrWasOnline(nullptr), 0);
  EXPECT_EQ(LXOLIsOnlineBankingTx(nullptr), 0);

  // A payment to send, edited so that it no longer is: it was online.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(kViewOnlineBillPayment);
  ASSERT_TRUE(edit->SetTotTargets(1));
  edit->GetTarget(0)->SetAccnt(checking_);
  edit->GetTarget(0)->SetAmount(BalType::FromCents(-500));
  edit->GetTarget(0)->SetOnlineState(kOnlineStateToSend);
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> editing(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(editing.get(), edit->GetTrans()->GetNumber(), 1, 0), 1);
  editing->GetTarget(0)->SetOnlineState(kOnlineStateNone);
  EXPECT_EQ(LXOLIsOnlinePayment(editing.get()), 0);
  EXPECT_EQ(LXOLIsOrWasOnline(editing.get()), 1);
}

TEST(MatchStateTextTest, NamesEveryStateAndMarksTheOthers) {
  EXPECT_STREQ(MatchStateText(0), "Unmatched");
  EXPECT_STREQ(MatchStateText(1), "Added");
  EXPECT_STREQ(MatchStateText(2), "Matched");
  EXPECT_STREQ(MatchStateText(3), "Not Recorded");
  EXPECT_STREQ(MatchStateText(4), "?????");
  EXPECT_STREQ(MatchStateText(5), "Deleted");
  EXPECT_STREQ(MatchStateText(6), "?????");
}

}  // namespace

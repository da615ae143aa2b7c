// The store of downloaded transactions: every column kept across a reopen, the answers for
// absent and duplicate rows, partial updates, and data-manager transactions that keep or
// undo a whole statement.
#include "host/olbstore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/toollib/records.h"
#include "hostenv/company.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

class OlbStoreTest : public LxTest::HostFixture {
 protected:
  // Rows as another process sees them: committed ones only.
  int64_t CommittedRows() {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open_v2(CompanyFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM olb_txn", -1, &stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
  }
};

IDBOnlineBankingTxn Row(uint32_t txnId, const char* fitid = "F1") {
  IDBOnlineBankingTxn record;
  record.SetTxnId(txnId);
  record.SetAccountId(4);
  record.SetPostDate("2027-01-15");
  record.SetAmountAmt("-12.34");
  record.SetFitid(fitid);
  return record;
}

bool Stored(uint32_t txnId) { return IDBOnlineBankingTxn().Load(txnId).Succeeded(); }

}  // namespace

TEST_F(OlbStoreTest, EveryColumnSurvivesAReopen) {
  IDBOnlineBankingTxn record;
  EXPECT_EQ(record.SetPostDate("2027-01-15"), 0);
  EXPECT_EQ(record.SetTransDate("2027-01-14"), 0);
  EXPECT_EQ(record.SetAmountAmt("-1234.5"), 0);
  record.SetNpcSeqNum(65535);
  record.SetTransactionType(16);
  EXPECT_EQ(record.SetCheckNum("1001"), 0);
  EXPECT_EQ(record.SetPayee("Corner Store"), 0);
  record.SetSicCode(-5411);
  record.SetTxnId(0xFFFFFFF0u);
  record.SetStatementId(static_cast<uint32_t>(-25536));  // a sign-extended 16-bit id
  record.SetMatchedStateType(DMOnlineBanking::kMatchNotRecorded);
  EXPECT_EQ(record.SetFitid("20270115-0001"), 0);
  record.SetTransactionSrc(2);
  EXPECT_EQ(record.SetMemo("POS purchase"), 0);
  record.SetAccountId(7);
  record.SetUserAccountId(0);  // chosen, and 0: not the same as none chosen
  record.SetCompanyId(3);
  ASSERT_TRUE(record.Add().Succeeded());
  ReopenCompany();

  IDBOnlineBankingTxn loaded;
  ASSERT_TRUE(loaded.Load(0xFFFFFFF0u).Succeeded());
  EXPECT_STREQ(loaded.GetPostDate(), "2027-01-15");
  EXPECT_STREQ(loaded.GetTransDate(), "2027-01-14");
  EXPECT_STREQ(loaded.GetAmountAmt(), "-1234.50");
  EXPECT_EQ(loaded.GetNpcSeqNum(), 65535);
  EXPECT_EQ(loaded.GetTransactionType(), 16);
  EXPECT_STREQ(loaded.GetCheckNum(), "1001");
  EXPECT_STREQ(loaded.GetPayee(), "Corner Store");
  EXPECT_EQ(loaded.GetSicCode(), -5411);
  EXPECT_EQ(loaded.GetTxnId(), 0xFFFFFFF0u);
  EXPECT_EQ(loaded.GetStatementId(), static_cast<uint32_t>(-25536));
  EXPECT_EQ(loaded.GetMatchedStateType(), DMOnlineBanking::kMatchNotRecorded);
  EXPECT_STREQ(loaded.GetFitid(), "20270115-0001");
  EXPECT_EQ(loaded.GetTransactionSrc(), 2);
  EXPECT_STREQ(loaded.GetMemo(), "POS purchase");
  EXPECT_EQ(loaded.GetAccountId(), 7u);
  EXPECT_TRUE(loaded.HasUserAccountId());
  EXPECT_EQ(loaded.GetUserAccountId(), 0u);
  EXPECT_EQ(loaded.GetCompanyId(), 3);

  // Columns never set are stored with their defaults.
  IDBOnlineBankingTxn bare;
  bare.SetTxnId(9);
  ASSERT_TRUE(bare.Add().Succeeded());
  ASSERT_TRUE(loaded.Load(9).Succeeded());
  EXPECT_STREQ(loaded.GetPostDate(), "");
  EXPECT_STREQ(loaded.GetAmountAmt(), "0.00");
  EXPECT_STREQ(loaded.GetMemo(), "");
  EXPECT_FALSE(loaded.HasUserAccountId());
}

TEST_F(OlbStoreTest, RefusedValuesLeaveTheColumnAsItWas) {
  IDBOnlineBankingTxn record = Row(1);
  EXPECT_EQ(record.SetPostDate("2027-02-30"), DBMgr::kDMBadValue);
  EXPECT_EQ(record.SetTransDate("01/15/2027"), DBMgr::kDMBadValue);
  EXPECT_EQ(record.SetAmountAmt("1,234.56"), DBMgr::kDMBadValue);
  EXPECT_EQ(record.SetAmountAmt("1000000000000"), DBMgr::kDMBadValue);
  EXPECT_EQ(record.SetFitid(nullptr), Util::kStatusNullParameter);
  EXPECT_EQ(record.SetPostDate(nullptr), Util::kStatusNullParameter);
  EXPECT_STREQ(record.GetPostDate(), "2027-01-15");
  EXPECT_STREQ(record.GetAmountAmt(), "-12.34");
  EXPECT_STREQ(record.GetFitid(), "F1");
}

// The setters of values store what the setters of texts store for the same value, and refuse
// what the table cannot hold without touching the column.
TEST_F(OlbStoreTest, ValuesAreStoredAsTheirTexts) {
  struct Case {
    DateType32 date;
    const char* dateText;
    int64_t cents;
  };
  const Case kCases[] = {
      {DateType32(1, 5, 2027), "2027-01-05", -1234},
      {DateType32(12, 31, 9999), "9999-12-31", 99'999'999'999'999},
      {DateType32(2, 29, 2028), "2028-02-29", 0},
      {NullDate(), "", 7},
  };
  uint32_t id = 20;
  for (const Case& c : kCases) {
    IDBOnlineBankingTxn byValue = Row(id++);
    IDBOnlineBankingTxn byText = Row(id++);
    char amount[kMoneyTextSize];
    Money2Str(amount, BalType::FromCents(c.cents), kMoneyNoGrouping);
    ASSERT_EQ(byValue.SetPostDate(c.date), 0) << c.dateText;
    ASSERT_EQ(byValue.SetTransDate(c.date), 0);
    ASSERT_EQ(byValue.SetAmount(BalType::FromCents(c.cents)), 0);
    ASSERT_EQ(byText.SetPostDate(c.dateText), 0);
    ASSERT_EQ(byText.SetTransDate(c.dateText), 0);
    ASSERT_EQ(byText.SetAmountAmt(amount), 0);
    EXPECT_STREQ(byValue.GetPostDate(), c.dateText);
    EXPECT_STREQ(byValue.GetTransDate(), c.dateText);
    EXPECT_STREQ(byValue.GetAmountAmt(), amount);
    ASSERT_TRUE(byValue.Add().Succeeded());
    ASSERT_TRUE(byText.Add().Succeeded());
    IDBOnlineBankingTxn a;
    IDBOnlineBankingTxn b;
    ASSERT_TRUE(a.Load(byValue.GetTxnId()).Succeeded());
    ASSERT_TRUE(b.Load(byText.GetTxnId()).Succeeded());
    EXPECT_STREQ(a.GetPostDate(), b.GetPostDate()) << c.dateText;
    EXPECT_STREQ(a.GetTransDate(), b.GetTransDate());
    EXPECT_STREQ(a.GetAmountAmt(), b.GetAmountAmt());
  }

  IDBOnlineBankingTxn record = Row(1);
  EXPECT_EQ(record.SetPostDate(DateType32(2, 30, 2027)), DBMgr::kDMBadValue);
  BalType tooLarge;
  tooLarge.SetRaw(0, kMaxAmountCents + 1);
  EXPECT_EQ(record.SetAmount(tooLarge), DBMgr::kDMBadValue);
  EXPECT_STREQ(record.GetPostDate(), "2027-01-15");
  EXPECT_STREQ(record.GetAmountAmt(), "-12.34");
}

TEST_F(OlbStoreTest, AbsentDuplicateAndKeylessRows) {
  IDBOnlineBankingTxn keyless;
  keyless.SetFitid("F");
  EXPECT_EQ(keyless.Add().GetCode(), DBMgr::kDMNoKey);
  EXPECT_EQ(keyless.Update().GetCode(), DBMgr::kDMNoKey);

  IDBOnlineBankingTxn absent = Row(42);
  EXPECT_EQ(absent.Update().GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(IDBOnlineBankingTxn::Delete(42).GetCode(), DBMgr::kDMRecordNotFound);
  IDBOnlineBankingTxn loaded = Row(7, "kept");
  EXPECT_EQ(loaded.Load(42).GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(loaded.GetTxnId(), 42u);  // empty but for the id it was asked for
  EXPECT_STREQ(loaded.GetFitid(), "");

  // Not found, then stored: how a changed row that was never stored reaches the table.
  ASSERT_EQ(absent.Update().GetCode(), DBMgr::kDMRecordNotFound);
  Util::Status added = absent.Add();
  EXPECT_GE(added.GetCode(), 0);
  IDBOnlineBankingTxn again = Row(42, "another");
  EXPECT_EQ(again.Add().GetCode(), DBMgr::kDMUniqueKeyTaken);
  ASSERT_TRUE(loaded.Load(42).Succeeded());
  EXPECT_STREQ(loaded.GetFitid(), "F1");

  EXPECT_TRUE(absent.Delete().Succeeded());
  EXPECT_FALSE(Stored(42));
  EXPECT_EQ(absent.Delete().GetCode(), DBMgr::kDMRecordNotFound);
}

TEST_F(OlbStoreTest, UpdateWritesOnlyTheColumnsSet) {
  IDBOnlineBankingTxn record = Row(5);
  record.SetPayee("Bank payee");
  record.SetUserAccountId(31);
  ASSERT_TRUE(record.Add().Succeeded());

  // A row written back by the matcher sets every column but the user account.
  IDBOnlineBankingTxn changed;
  changed.SetTxnId(5);
  changed.SetMatchedStateType(DMOnlineBanking::kMatchMatched);
  changed.SetPayee("Renamed payee");
  ASSERT_TRUE(changed.Update().Succeeded());

  IDBOnlineBankingTxn loaded;
  ASSERT_TRUE(loaded.Load(5).Succeeded());
  EXPECT_EQ(loaded.GetMatchedStateType(), DMOnlineBanking::kMatchMatched);
  EXPECT_STREQ(loaded.GetPayee(), "Renamed payee");
  EXPECT_EQ(loaded.GetUserAccountId(), 31u);
  EXPECT_STREQ(loaded.GetFitid(), "F1");
  EXPECT_STREQ(loaded.GetAmountAmt(), "-12.34");

  // Loaded, changed and written back; clearing the user account stores none.
  loaded.ClearUserAccountId();
  ASSERT_TRUE(loaded.Update().Succeeded());
  ASSERT_TRUE(changed.Load(5).Succeeded());
  EXPECT_FALSE(changed.HasUserAccountId());
  EXPECT_STREQ(changed.GetPayee(), "Renamed payee");

  // With nothing set but the id, Update only says whether the row is there.
  IDBOnlineBankingTxn probe;
  probe.SetTxnId(5);
  EXPECT_TRUE(probe.Update().Succeeded());
  probe.SetTxnId(6);
  EXPECT_EQ(probe.Update().GetCode(), DBMgr::kDMRecordNotFound);
}

// The matcher's write-back sets one state on many rows at once; an id without a row is named
// while the rows there are written, and the other columns stay as they were.
TEST_F(OlbStoreTest, MatchedStatesAreSetOnEveryRowOfTheList) {
  for (uint32_t id : {11u, 12u, 13u})
    ASSERT_TRUE(Row(id, ("F" + std::to_string(id)).c_str()).Add().Succeeded());
  EXPECT_TRUE(
      IDBOnlineBankingTxn::SetMatchedStates({}, DMOnlineBanking::kMatchMatched).Succeeded());
  EXPECT_TRUE(
      IDBOnlineBankingTxn::SetMatchedStates({11, 13}, DMOnlineBanking::kMatchMatched).Succeeded());
  EXPECT_EQ(IDBOnlineBankingTxn::SetMatchedStates({12, 99}, DMOnlineBanking::kMatchAdded).GetCode(),
            DBMgr::kDMRecordNotFound);
  const int16_t kExpected[] = {DMOnlineBanking::kMatchMatched, DMOnlineBanking::kMatchAdded,
                               DMOnlineBanking::kMatchMatched};
  for (uint32_t id : {11u, 12u, 13u}) {
    SCOPED_TRACE(id);
    IDBOnlineBankingTxn loaded;
    ASSERT_TRUE(loaded.Load(id).Succeeded());
    EXPECT_EQ(loaded.GetMatchedStateType(), kExpected[id - 11]);
    EXPECT_STREQ(loaded.GetFitid(), ("F" + std::to_string(id)).c_str());
  }
  EXPECT_FALSE(Stored(99));
}

// Consecutive ids are set as runs beside the scattered ones; a run with an id gone is named
// too, and the ids around it are written.
TEST_F(OlbStoreTest, MatchedStatesAreSetOnRunsOfIds) {
  std::vector<uint32_t> ids;
  for (uint32_t id = 100; id < 140; ++id) ids.push_back(id);
  for (uint32_t id : {3u, 7u, 200u}) ids.push_back(id);
  for (uint32_t id : ids) {
    if (id == 120) continue;
    ASSERT_TRUE(Row(id, ("F" + std::to_string(id)).c_str()).Add().Succeeded());
  }
  std::vector<uint32_t> present(ids);
  std::erase(present, 120u);
  std::reverse(present.begin(), present.end());  // any order
  EXPECT_TRUE(
      IDBOnlineBankingTxn::SetMatchedStates(present, DMOnlineBanking::kMatchMatched).Succeeded());
  EXPECT_EQ(IDBOnlineBankingTxn::SetMatchedStates(ids, DMOnlineBanking::kMatchAdded).GetCode(),
            DBMgr::kDMRecordNotFound);
  for (uint32_t id : present) {
    SCOPED_TRACE(id);
    IDBOnlineBankingTxn loaded;
    ASSERT_TRUE(loaded.Load(id).Succeeded());
    EXPECT_EQ(loaded.GetMatchedStateType(), DMOnlineBanking::kMatchAdded);
    EXPECT_STREQ(loaded.GetFitid(), ("F" + std::to_string(id)).c_str());
  }
  EXPECT_FALSE(Stored(120));
}

TEST_F(OlbStoreTest, AStatementIsStoredWholeOrNotAtAll) {
  {
    DBMgr::DMTransaction transaction;
    ASSERT_TRUE(transaction.Begin().Succeeded());
    for (uint32_t id = 1; id <= 3; ++id) ASSERT_TRUE(Row(id).Add(&transaction).Succeeded());
    // Nothing is committed row by row.
    EXPECT_EQ(CommittedRows(), 0);
    ASSERT_TRUE(transaction.Commit().Succeeded());
    EXPECT_FALSE(transaction.IsActive());
  }
  EXPECT_EQ(CommittedRows(), 3);

  // The third write of the next statement fails: the caller rolls back and none is kept.
  {
    DBMgr::DMTransaction transaction;
    ASSERT_TRUE(transaction.Begin().Succeeded());
    Host::FailNthWrite(3);
    EXPECT_TRUE(Row(10).Add(&transaction).Succeeded());
    EXPECT_TRUE(Row(11).Add(&transaction).Succeeded());
    Util::Status failed = Row(12).Add(&transaction);
    EXPECT_EQ(failed.GetCode(), DBMgr::kDMFileRefused);
    EXPECT_TRUE(transaction.Rollback().Succeeded());
  }
  EXPECT_FALSE(Stored(10));
  EXPECT_FALSE(Stored(11));
  EXPECT_FALSE(Stored(12));

  // One left open is rolled back when it goes.
  {
    DBMgr::DMTransaction transaction;
    ASSERT_TRUE(transaction.Begin().Succeeded());
    ASSERT_TRUE(Row(20).Add(&transaction).Succeeded());
    ASSERT_TRUE(IDBOnlineBankingTxn::Delete(1, &transaction).Succeeded());
  }
  EXPECT_FALSE(Stored(20));
  EXPECT_TRUE(Stored(1));
  EXPECT_FALSE(TransactionManager::InTransaction());

  // Without a transaction a refused write leaves no row and no transaction open.
  Host::FailNthWrite(1);
  EXPECT_EQ(Row(30).Add().GetCode(), DBMgr::kDMFileRefused);
  EXPECT_FALSE(TransactionManager::InTransaction());
  EXPECT_FALSE(Stored(30));
  EXPECT_EQ(CommittedRows(), 3);
}

TEST_F(OlbStoreTest, TransactionsEndInOrder) {
  DBMgr::DMTransaction outer;
  DBMgr::DMTransaction inner;
  ASSERT_TRUE(outer.Begin().Succeeded());
  EXPECT_EQ(outer.Begin().GetCode(), DBMgr::kDMTransactionOrder);
  ASSERT_TRUE(inner.Begin().Succeeded());
  ASSERT_TRUE(Row(1).Add(&inner).Succeeded());
  EXPECT_EQ(outer.Commit().GetCode(), DBMgr::kDMTransactionOrder);  // inner is still open
  EXPECT_TRUE(outer.IsActive());
  ASSERT_TRUE(inner.Commit().Succeeded());
  EXPECT_EQ(Row(2).Add(&inner).GetCode(), DBMgr::kDMTransactionEnded);
  EXPECT_EQ(inner.Commit().GetCode(), DBMgr::kDMTransactionEnded);
  ASSERT_TRUE(Row(3).Add(&outer).Succeeded());
  ASSERT_TRUE(outer.Rollback().Succeeded());  // undoes the inner one's row too
  EXPECT_FALSE(Stored(1));
  EXPECT_FALSE(Stored(3));
  EXPECT_FALSE(TransactionManager::InTransaction());

  // Rolling back an outer transaction takes inner ones still open with it.
  ASSERT_TRUE(outer.Begin().Succeeded());
  ASSERT_TRUE(inner.Begin().Succeeded());
  ASSERT_TRUE(Row(4).Add(&inner).Succeeded());
  ASSERT_TRUE(outer.Rollback().Succeeded());
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(TransactionManager::InTransaction());
  EXPECT_FALSE(Stored(4));

  // The host's own write transaction serves a change made without a data-manager one.
  ASSERT_EQ(TransactionManager::BeginTransaction(), 0);
  ASSERT_TRUE(Row(5).Add().Succeeded());
  TransactionManager::AbortTransaction();
  EXPECT_FALSE(Stored(5));

  Host::CloseCompany();
  EXPECT_EQ(Row(6).Add().GetCode(), DBMgr::kDMNoFile);
  EXPECT_EQ(outer.Begin().GetCode(), DBMgr::kDMNoFile);
  ReopenCompany();
}

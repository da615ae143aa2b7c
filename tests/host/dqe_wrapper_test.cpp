// Data-manager queries over the downloaded-transaction table: selections and conditions by
// column id, typed reading of every column, bank texts taken as values and never as
// statement text, refused queries that never run wider, and queries alive side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

using DMOnlineBanking::IDBOnlineBankingTxn;

// The columns of a downloaded row, in the order the statement-row reader selects them.
const uint32_t kAllColumns[] = {
    DQE::OLBTxnPostDate,
    DQE::OLBTxnTransDate,
    DQE::OLBTxnAmount,
    DQE::OLBTxnNpcSeqNum,
    DQE::OLBTxnTransactionType,
    DQE::OLBTxnCheckNum,
    DQE::OLBTxnPayee,
    DQE::OLBTxnSicCode,
    DQE::OLBTxnTxnId,
    DQE::OLBTxnStatementId,
    DQE::OLBTxnMatchedStateType,
    DQE::OLBTxnFitid,
    DQE::OLBTxnTransactionSrc,
    DQE::OLBTxnMemo,
    DQE::OLBTxnAccountId,
    DQE::OLBTxnUserAccountId,
};

// Rows are written through IDBOnlineBankingTxn and read back through DQEWrapper, so a test here
// covers both sides of the table. The helpers are static and touch no fixture state. What they
// share is the open company file.
class DQEWrapperTest : public LxTest::HostFixture {
 protected:
  // Sets just six columns; the others keep what a fresh record holds. The ASSERT checks return
  // from this helper and not from the calling test, so a test that depends on a stored row still
  // has to check for it.
  static void Store(uint32_t txnId, uint32_t account, int16_t state, const char* postDate,
                    const char* fitid, int32_t seqNum) {
    IDBOnlineBankingTxn record;
    record.SetTxnId(txnId);
    record.SetAccountId(account);
    record.SetMatchedStateType(state);
    ASSERT_EQ(record.SetPostDate(postDate), 0);
    ASSERT_EQ(record.SetFitid(fitid), 0);
    record.SetNpcSeqNum(seqNum);
    ASSERT_TRUE(record.Add().Succeeded());
  }

  // Rows 1, 2 and 4 on account 4 (2 matched), row 3 on account 9; stored out of key order.
  static void StoreFour() {
    // The rows go in as 4, 2, 3, 1, so an expected list such as 1, 2, 4 cannot pass by merely
    // repeating the order of storing. Rows 1 and 3 share FITID "A" and sequence number 1 but
    // differ in day and account, which the duplicate checks rely on.
    Store(4, 4, 0, "2027-01-17", "C", 3);
    Store(2, 4, 2, "2027-01-15", "B", 2);
    Store(3, 9, 0, "2027-01-16", "A", 1);
    Store(1, 4, 0, "2027-01-15", "A", 1);
  }

  // The TxnIds a query finds, in its order.
  static std::vector<uint32_t> Ids(DQEWrapper& query) {
    // TxnId must be the first selected column, because the loop reads index 0. First runs the
    // query anew, so one query may be passed in twice. A null row ends the loop, and a refused
    // query gives null at once, so an empty list can also mean failure.
    std::vector<uint32_t> ids;
    for (const DQEResult* row = query.First(); row; row = query.Next())
      ids.push_back(row->GetUnsignedLong(0));
    return ids;
  }

  // Asks whether one row meets all three conditions: day, account and FITID. A false result covers
  // a failed query as well as one that found nothing.
  static bool FitidStored(const char* postDate, uint32_t account, const char* fitid) {
    DQEWrapper query;
    query.SetSelect(DQE::OLBTxnPostDate);
    query.SetSelect(DQE::OLBTxnAccountId);
    query.SetSelect(DQE::OLBTxnFitid);
    // The day is converted to a date value first, since a date column refuses a plain number such
    // as 20270115 with kBadValue.
    query.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, DMDateType(postDate).GetDate());
    query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, account, DQE::kAnd);
    query.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, fitid, DQE::kAnd);
    // In this mode the answer comes from ResultExists after DoQuery; there is no row to step to.
    query.SetExists();
    return query.DoQuery().Succeeded() && query.ResultExists();
  }
};

}  // namespace

TEST_F(DQEWrapperTest, NoneOneAndTwoConditions) {
  StoreFour();
  // With no condition the query covers the whole table, and the expected list fixes the order by
  // TxnId.
  DQEWrapper all;
  ASSERT_TRUE(all.SetSelect(DQE::OLBTxnTxnId).Succeeded());
  EXPECT_EQ(Ids(all), (std::vector<uint32_t>{1, 2, 3, 4}));

  DQEWrapper account;
  account.SetSelect(DQE::OLBTxnTxnId);
  ASSERT_TRUE(account.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u).Succeeded());
  EXPECT_EQ(Ids(account), (std::vector<uint32_t>{1, 2, 4}));
  // In any order: the same rows, whichever way the file finds them.
  DQEWrapper anyOrder;
  anyOrder.SetSelect(DQE::OLBTxnTxnId);
  anyOrder.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u);
  anyOrder.SetAnyOrder();
  // SetAnyOrder gives up the promise of an order, so the ids are sorted before they are compared.
  std::vector<uint32_t> found = Ids(anyOrder);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<uint32_t>{1, 2, 4}));

  DQEWrapper unmatched;
  unmatched.SetSelect(DQE::OLBTxnTxnId);
  // Both conditions matter: row 2 is on account 4 but has state 2, and row 3 has state 0 but is on
  // account 9. That leaves rows 1 and 4.
  unmatched.SetStatement(DQE::OLBTxnMatchedStateType, DQE::kEqual, 0);
  unmatched.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u, DQE::kAnd);
  EXPECT_EQ(Ids(unmatched), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(Ids(unmatched), (std::vector<uint32_t>{1, 4}));  // First runs it again

  DQEWrapper none;
  none.SetSelect(DQE::OLBTxnTxnId);
  none.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 5u);
  // Finding nothing is a success, not an error. Callers have to ask ResultExists or test the row
  // pointer, because the status alone does not tell the two apart.
  ASSERT_TRUE(none.DoQuery().Succeeded());
  EXPECT_FALSE(none.ResultExists());
  EXPECT_EQ(none.Current(), nullptr);
  EXPECT_EQ(none.Next(), nullptr);

  // The duplicate checks of a download: the same FITID or sequence number on the same day
  // and account.
  EXPECT_TRUE(FitidStored("2027-01-15", 4, "A"));
  // Row 1 is the 15th, account 4, and row 3 is the 16th, account 9, both with FITID "A". Each of
  // these two probes mixes their day and account, so a query that lost either condition would find
  // one of the rows and fail here.
  EXPECT_FALSE(FitidStored("2027-01-15", 9, "A"));  // another account
  EXPECT_FALSE(FitidStored("2027-01-16", 4, "A"));  // another day
  DQEWrapper seq;
  seq.SetSelect(DQE::OLBTxnPostDate);
  // DateType32 takes month, day, year. These values are those of row 4: 17 January, account 4,
  // sequence number 3. The combining argument is left out here and the query still succeeds.
  seq.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, DateType32(1, 17, 2027));
  seq.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u);
  seq.SetStatement(DQE::OLBTxnNpcSeqNum, DQE::kEqual, 3);
  seq.SetExists();
  ASSERT_TRUE(seq.DoQuery().Succeeded());
  EXPECT_TRUE(seq.ResultExists());
  EXPECT_EQ(seq.Current(), nullptr);  // an existence query keeps no row
}

TEST_F(DQEWrapperTest, TypedGettersReadEveryColumn) {
  // The values are chosen so that a wrong type shows. 70000 does not fit in 16 bits, and
  // 0x80000001 and 4294941760 lie above the signed 32-bit range, so a narrow or signed read would
  // give another number.
  IDBOnlineBankingTxn record;
  record.SetPostDate("2027-03-01");
  record.SetTransDate("2027-02-28");
  record.SetAmountAmt("-1234.56");
  record.SetNpcSeqNum(70000);
  record.SetTransactionType(7);
  record.SetCheckNum("1042");
  record.SetPayee("A payee whose name is longer than the row keeps");
  record.SetSicCode(5411);
  record.SetTxnId(0x80000001u);
  record.SetStatementId(4294941760u);
  record.SetMatchedStateType(3);
  record.SetFitid("FIT-9");
  record.SetTransactionSrc(1);
  record.SetMemo("memo");
  record.SetAccountId(12);
  record.SetUserAccountId(88);
  ASSERT_TRUE(record.Add().Succeeded());

  DQEWrapper query;
  // The order of kAllColumns sets the index of each getter below: 0 is the post date, 15 the user
  // account. Moving an entry in the array means renumbering these expectations.
  for (uint32_t column : kAllColumns) ASSERT_TRUE(query.SetSelect(column).Succeeded());
  const DQEResult* row = query.First();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetDate(0), DateType32(3, 1, 2027));
  EXPECT_EQ(row->GetDate(1), DateType32(2, 28, 2027));
  // The amount was set as the text "-1234.56" and comes back as whole cents, sign included:
  // -123456.
  EXPECT_EQ(row->GetAmount(2).ToCents(), -123456);
  EXPECT_EQ(row->GetInt(3), 70000);
  EXPECT_EQ(row->GetSmallInt(4), 7);
  EXPECT_STREQ(row->GetString(5).c_str(), "1042");
  // Room for 32 characters and the terminator. The expected text is exactly the first 32
  // characters of the payee, ending in the middle of "than".
  char payee[33];
  row->GetString(6, payee, sizeof payee);
  EXPECT_STREQ(payee, "A payee whose name is longer tha");
  EXPECT_EQ(row->GetSmallInt(7), 5411);
  EXPECT_EQ(row->GetUnsignedLong(8), 0x80000001u);
  EXPECT_EQ(row->GetUnsignedLong(9), 4294941760u);
  EXPECT_EQ(row->GetSmallInt(10), 3);
  EXPECT_STREQ(row->GetString(11).c_str(), "FIT-9");
  EXPECT_EQ(row->GetSmallInt(12), 1);
  EXPECT_STREQ(row->GetString(13).c_str(), "memo");
  EXPECT_EQ(row->GetUnsignedLong(14), 12u);
  EXPECT_EQ(row->GetInt(15), 88);
  // Outside the selection: nothing, not another column.
  EXPECT_EQ(row->GetInt(16), 0);
  // The valid indexes here are 0 to 15, so 16 and -1 test both ends. They give zero or empty text.
  EXPECT_EQ(row->GetInt(-1), 0);
  EXPECT_STREQ(row->GetString(16).c_str(), "");
  EXPECT_EQ(query.Next(), nullptr);

  // A user account never chosen reads as null; an amount that is no amount fails the check.
  record.SetTxnId(5);
  // The record still holds the values set above, so the second row differs in its TxnId and its
  // cleared user account.
  record.ClearUserAccountId();
  ASSERT_TRUE(record.Add().Succeeded());
  // Writes the text straight into the Amount column of row 5, past the setters of the record, so
  // that the query meets an amount that cannot be read as one.
  ASSERT_TRUE(Host::SetCompanyColumn("olb_txn", "Amount", "lots", "TxnId", 5));
  DQEWrapper second;
  second.SetSelect(DQE::OLBTxnUserAccountId);
  second.SetSelect(DQE::OLBTxnAmount);
  second.SetStatement(DQE::OLBTxnTxnId, DQE::kEqual, 5u);
  row = second.First();
  ASSERT_NE(row, nullptr);
  // GetInt gives 0 for a null column too, so IsNull is what tells an account never chosen from a
  // stored 0.
  EXPECT_TRUE(row->IsNull(0));
  EXPECT_EQ(row->GetInt(0), 0);
  EXPECT_FALSE(ValidateAmount(row->GetAmount(1)));
}

TEST_F(DQEWrapperTest, BankTextsAreValuesByteForByte) {
  // The texts hold quotes, pieces of statements, pattern signs and bytes above 0x7F. The literal
  // with "Caf" is split because a hex escape takes in all hex digits that follow: "\x93Caf" in one
  // piece would read C, a and f as part of the number.
  const char* const kTexts[] = {
      "O'Brien's \"deli\"",
      "' OR '1'='1",
      "x'; DROP TABLE olb_txn; --",
      "50% off; _underscore_",
      "%",
      "\x93"
      "Caf\xE9"
      "\x94 \x80 \xFF",  // Windows-1252: quotes, e acute, euro
      "",
  };
  // Ids run from 1 in array order, so the text at index n is in row n + 1. The Load(6) below
  // depends on this.
  uint32_t id = 1;
  for (const char* text : kTexts) {
    IDBOnlineBankingTxn record;
    record.SetTxnId(id++);
    record.SetAccountId(5);
    record.SetPostDate("2027-05-01");
    record.SetFitid(text);
    record.SetPayee(text);
    record.SetMemo(text);
    record.SetCheckNum(text);
    ASSERT_TRUE(record.Add().Succeeded()) << text;
  }
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    for (uint32_t column :
         {DQE::OLBTxnFitid, DQE::OLBTxnPayee, DQE::OLBTxnMemo, DQE::OLBTxnCheckNum}) {
      DQEWrapper query;
      query.SetSelect(DQE::OLBTxnTxnId);
      query.SetSelect(column);
      query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 5u);
      // The condition is on the same column that is selected at index 1. All rows are on account 5
      // and the texts differ, so exactly one row may match. A "%" treated as a pattern would match
      // them all.
      ASSERT_TRUE(query.SetStatement(column, DQE::kEqual, text).Succeeded());
      int found = 0;
      for (const DQEResult* row = query.First(); row; row = query.Next()) {
        ++found;
        EXPECT_EQ(std::string(row->GetString(1).c_str()), text);
      }
      EXPECT_EQ(found, 1);
    }
    // This includes the empty text, which is a value that can be stored and found. A null pointer,
    // by contrast, is refused as a condition.
    EXPECT_TRUE(FitidStored("2027-05-01", 5, text));
  }
  IDBOnlineBankingTxn loaded;
  ASSERT_TRUE(loaded.Load(6).Succeeded());
  EXPECT_STREQ(loaded.GetMemo(), kTexts[5]);
  DQEWrapper all;
  all.SetSelect(DQE::OLBTxnTxnId);
  // The table still holds one row for each text, seven in all, so none of the texts ran as a
  // statement.
  EXPECT_EQ(Ids(all).size(), std::size(kTexts));
}

TEST_F(DQEWrapperTest, RefusedPartsFailTheQueryInsteadOfWideningIt) {
  StoreFour();
  struct Case {
    const char* name;
    int32_t code;
    // A plain function pointer is enough because the lambdas capture nothing. Each returns the
    // status of the call that should be refused.
    Util::Status (*build)(DQEWrapper&);
  };
  const Case kCases[] = {
      {"unknown selected column", DQE::kUnknownColumn,
       [](DQEWrapper& q) { return q.SetSelect(0x8604B5); }},
      {"column of an unknown table", DQE::kUnknownColumn,
       [](DQEWrapper& q) { return q.SetSelect(0x8704B4); }},
      {"unknown condition column", DQE::kUnknownColumn,
       [](DQEWrapper& q) { return q.SetStatement(0x860026, DQE::kEqual, 4u); }},
      {"comparison other than equality", DQE::kBadOperator,
       [](DQEWrapper& q) { return q.SetStatement(DQE::OLBTxnAccountId, 5, 4u); }},
      {"combination other than and", DQE::kBadOperator,
       [](DQEWrapper& q) {
         // This first condition is a valid one, so the returned code can come only from the
         // combination in the next call.
         q.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u);
         return q.SetStatement(DQE::OLBTxnMatchedStateType, DQE::kEqual, 0, 1);
       }},
      {"text for a number", DQE::kBadValue,
       [](DQEWrapper& q) { return q.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, "4"); }},
      {"number for a text", DQE::kBadValue,
       [](DQEWrapper& q) { return q.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, 1); }},
      {"number for a date", DQE::kBadValue,
       [](DQEWrapper& q) { return q.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, 20270115); }},
      {"impossible date", DQE::kBadValue,
       [](DQEWrapper& q) {
         // 30 February can be built as a DateType32; it is refused when it is used as a condition.
         return q.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, DateType32(2, 30, 2027));
       }},
      {"null text", Util::kStatusNullParameter,
       [](DQEWrapper& q) {
         // The cast gives the null the type of a text, so the call reaches the form of
         // SetStatement that takes texts.
         return q.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, static_cast<const char*>(nullptr));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DQEWrapper query;
    ASSERT_TRUE(query.SetSelect(DQE::OLBTxnTxnId).Succeeded());
    // The refusal stays with the query: DoQuery returns the same code later. If the bad part were
    // just dropped, the valid selection of TxnId would run without that condition and could return
    // rows that nobody asked for.
    EXPECT_EQ(c.build(query).GetCode(), c.code);
    EXPECT_EQ(query.DoQuery().GetCode(), c.code);
    EXPECT_FALSE(query.ResultExists());
    EXPECT_EQ(query.First(), nullptr);
  }

  DQEWrapper nothing;
  EXPECT_EQ(nothing.DoQuery().GetCode(), DQE::kNoSelection);
  DQEWrapper closed;
  closed.SetSelect(DQE::OLBTxnTxnId);
  // The query is built while the file is open and run after it closes. This failure does not stay
  // with the query as a refused part does: once the file is open again, the same object finds all
  // four rows.
  Host::CloseCompany();
  EXPECT_EQ(closed.DoQuery().GetCode(), DQE::kQueryFailed);
  ReopenCompany();
  EXPECT_EQ(Ids(closed).size(), 4u);
}

TEST_F(DQEWrapperTest, QueriesOfOneShapeRunSideBySideAndAcrossAReopen) {
  StoreFour();
  // Gives every query in this test the same selection and condition, so that they differ in
  // nothing but the object that runs them.
  auto byAccount = [](DQEWrapper& query) {
    query.SetSelect(DQE::OLBTxnTxnId);
    query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, 4u);
  };
  DQEWrapper outer;
  byAccount(outer);
  std::vector<std::string> pairs;
  // The inner query runs to its end while the outer one stands on a row, and that row is read
  // again for each pair. Sharing a position between them would break the list: three outer rows
  // times three inner rows must give nine pairs.
  for (const DQEResult* a = outer.First(); a; a = outer.Next()) {
    DQEWrapper inner;
    byAccount(inner);
    for (const DQEResult* b = inner.First(); b; b = inner.Next())
      pairs.push_back(std::to_string(a->GetUnsignedLong(0)) +
                      std::to_string(b->GetUnsignedLong(0)));
  }
  EXPECT_EQ(pairs,
            (std::vector<std::string>{"11", "12", "14", "21", "22", "24", "41", "42", "44"}));

  // A query still on a row when the file closes is let go safely, and the same query on the
  // reopened file reads that file.
  auto pending = std::make_unique<DQEWrapper>();
  byAccount(*pending);
  // Stops on the first of three rows, so the query is still unfinished when the file closes.
  ASSERT_NE(pending->First(), nullptr);
  ReopenCompany();
  // Destroyed only after the reopen, so its cleanup runs when the file it was reading is already
  // gone.
  pending.reset();
  // Row 5 exists only since the reopen. Finding it with 1, 2 and 4 shows that the new query reads
  // the reopened file.
  Store(5, 4, 0, "2027-01-18", "D", 4);
  DQEWrapper after;
  byAccount(after);
  EXPECT_EQ(Ids(after), (std::vector<uint32_t>{1, 2, 4, 5}));
}

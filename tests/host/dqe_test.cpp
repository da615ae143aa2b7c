// Queries over a table a host stand-in registers: comparisons, AND and OR read left to right,
// sorts, typed reading, refusals that name the call, texts kept as values, and the data
// manager's transactions of the open file.
#include "host/toollib/dqe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

constexpr uint16_t kTable = 0x7FF1;
// An id carries the table in its upper 16 bits and the column in the lower ones: 0x7FF1 and 1 give
// 0x7FF10001. The refusal texts further down print ids in this form.
const uint32_t kId = DQE::ColumnId(kTable, 1);
const uint32_t kName = DQE::ColumnId(kTable, 2);
const uint32_t kFlag = DQE::ColumnId(kTable, 3);
const uint32_t kCount = DQE::ColumnId(kTable, 4);
const uint32_t kNote = DQE::ColumnId(kTable, 5);
const uint32_t kBig = DQE::ColumnId(kTable, 6);

// The registrations are made once for the whole suite, while the rows are written anew before each
// test, so a test may add rows without disturbing the next.
class DQETest : public LxTest::HostFixture {
 protected:
  static void SetUpTestSuite() {
    // The table comes before its columns, because a column of an unregistered table is refused.
    // The third argument names the key that orders rows when no sort decides.
    ASSERT_TRUE(DQE::RegisterTable(kTable, "dqe_probe", "id"));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 1, "id", DQE::kInteger));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 2, "name", DQE::kText));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 3, "flag", DQE::kBoolean));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 4, "count", DQE::kInteger));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 5, "note", DQE::kText));
    ASSERT_TRUE(DQE::RegisterColumn(kTable, 6, "big", DQE::kInteger));
  }

  void SetUp() override {
    LxTest::HostFixture::SetUp();
    // Stored out of key order; note is null, empty or a text.
    Sql(R"sql(
CREATE TABLE dqe_probe(id INTEGER PRIMARY KEY, name TEXT NOT NULL, flag INTEGER NOT NULL,
                       count INTEGER, note TEXT, big INTEGER);
INSERT INTO dqe_probe VALUES(3, 'Bay', 1, 0, 'Depreciated', 4000000000);
INSERT INTO dqe_probe VALUES(1, 'Ash', 0, 2, NULL, -5);
INSERT INTO dqe_probe VALUES(4, 'Cove', 1, 2, '', 70000);
INSERT INTO dqe_probe VALUES(2, 'Ash', 1, NULL, '<Rule/>', 0);
)sql");
  }

  // Runs SQL on the closed company file, as another program would, and opens it again.
  void Sql(const std::string& sql) {
    // The file is reopened afterwards because the queries read the open company. A failed
    // assertion here leaves only this helper, not the function that called it.
    SqlOnClosedFile(sql);
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  }

  // Reads position 0, so the query must have selected the id first. It needs no DoQuery before it:
  // First runs the query when it has not run yet, and several tests rely on that.
  static std::vector<uint32_t> Ids(DQEWrapper& query) {
    std::vector<uint32_t> ids;
    for (const DQEResult* row = query.First(); row; row = query.Next())
      ids.push_back(row->GetUnsignedLong(0));
    return ids;
  }
};

}  // namespace

TEST_F(DQETest, ConditionsAndSorts) {
  using Build = void (*)(DQEWrapper&);
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and use only constants
    // of namespace scope.
    Build build;
    std::vector<uint32_t> ids;
  };
  // Rows are stored in the order 3, 1, 4, 2, so ascending ids in an unsorted case show that the
  // key orders them. A null differs from any value asked for, unlike in plain SQL, where comparing
  // with null drops the row: count not equal to 2 gives row 3 (0) and row 2 (null). The null test
  // ignores its value argument, be it "NULL" or 0.
  const Case kCases[] = {
      {"no condition: key order", [](DQEWrapper&) {}, {1, 2, 3, 4}},
      {"equal text", [](DQEWrapper& q) { q.SetStatement(kName, DQE::kEqual, "Ash"); }, {1, 2}},
      {"equal text is byte for byte",
       [](DQEWrapper& q) { q.SetStatement(kName, DQE::kEqual, "ash"); },
       {}},
      {"not equal: a null column differs",
       [](DQEWrapper& q) { q.SetStatement(kNote, DQE::kNotEqual, "Depreciated"); },
       {1, 2, 4}},
      {"not equal number",
       [](DQEWrapper& q) { q.SetStatement(kCount, DQE::kNotEqual, 2); },
       {2, 3}},
      {"is null, text: null or empty",
       [](DQEWrapper& q) { q.SetStatement(kNote, DQE::kIsNull, "NULL"); },
       {1, 4}},
      {"is null, number", [](DQEWrapper& q) { q.SetStatement(kCount, DQE::kIsNull, 0); }, {2}},
      {"equal null matches nothing",
       [](DQEWrapper& q) { q.SetStatement(kCount, DQE::kEqual, 0); },
       {3}},
      {"and",
       [](DQEWrapper& q) {
         q.SetStatement(kName, DQE::kEqual, "Ash");
         // A truth column takes the words true and false in either case, or a number, where
         // anything but zero is true. Rows 1 and 2 are named Ash, and only row 2 has the flag set.
         q.SetStatement(kFlag, DQE::kEqual, "TRUE", DQE::kAnd);
       },
       {2}},
      {"or",
       [](DQEWrapper& q) {
         q.SetStatement(kName, DQE::kEqual, "Bay");
         q.SetStatement(kName, DQE::kEqual, "Cove", DQE::kOr);
       },
       {3, 4}},
      {"unjoined conditions are joined by and",
       [](DQEWrapper& q) {
         q.SetStatement(kNote, DQE::kNotEqual, "Depreciated");
         // No combination is given. The first condition leaves 1, 2 and 4, the second 1 and 4.
         // Joined by or, row 2 would come back as well.
         q.SetStatement(kNote, DQE::kIsNull, "NULL");
       },
       {1, 4}},
      {"left to right: (a or b) and c",
       [](DQEWrapper& q) {
         q.SetStatement(kName, DQE::kEqual, "Bay");
         q.SetStatement(kName, DQE::kEqual, "Ash", DQE::kOr);
         // Bay or Ash gives 1, 2 and 3, and the cleared flag then leaves 1. With SQL's own
         // precedence the and would bind first, and row 3 would stay in the result.
         q.SetStatement(kFlag, DQE::kEqual, 0, DQE::kAnd);
       },
       {1}},
      {"left to right: (a and b) or c",
       [](DQEWrapper& q) {
         q.SetStatement(kName, DQE::kEqual, "Ash");
         q.SetStatement(kFlag, DQE::kEqual, "false", DQE::kAnd);
         // Ash with a cleared flag gives 1, and Cove adds 4. Were the or grouped first, row 4
         // would be lost because its name is not Ash.
         q.SetStatement(kName, DQE::kEqual, "Cove", DQE::kOr);
       },
       {1, 4}},
      {"truth value by number",
       [](DQEWrapper& q) { q.SetStatement(kFlag, DQE::kEqual, 7); },
       {2, 3, 4}},
      {"descending", [](DQEWrapper& q) { q.SetSort(kName, DQE::kDescending); }, {4, 3, 1, 2}},
      {"two sorts, then the key",
       [](DQEWrapper& q) {
         // Sorts apply in the order they are set. The flag puts 2, 3 and 4 before 1, then the name
         // orders those three as Ash, Bay, Cove.
         q.SetSort(kFlag, DQE::kDescending);
         q.SetSort(kName, DQE::kAscending);
       },
       {2, 3, 4, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh query for each case, because conditions and sorts add up on the object.
    DQEWrapper query;
    ASSERT_TRUE(query.SetSelect(kId).Succeeded());
    c.build(query);
    ASSERT_TRUE(query.DoQuery().Succeeded());
    EXPECT_EQ(query.ResultExists(), !c.ids.empty());
    EXPECT_EQ(Ids(query), c.ids);
  }
}

TEST_F(DQETest, TypedGettersInSelectionOrder) {
  DQEWrapper query;
  // Getters take the position in this selection, not the column number: 0 is big, 1 name, 2 flag,
  // 3 count, 4 note and 5 id. With ids descending, the rows come as 4, 3, 2, 1.
  for (uint32_t column : {kBig, kName, kFlag, kCount, kNote, kId})
    ASSERT_TRUE(query.SetSelect(column).Succeeded());
  query.SetSort(kId, DQE::kDescending);
  EXPECT_EQ(query.GetInt(0), 0);  // no row yet
  ASSERT_TRUE(query.DoQuery().Succeeded());
  // DoQuery already stands on the first row, so the first Next below moves to the second one.
  ASSERT_NE(query.Current(), nullptr);
  // 70000 less 65536 is 4464.
  EXPECT_EQ(query.GetSmallInt(0), 4464);  // 70000 cut to 16 bits
  EXPECT_EQ(query.GetString(1), Util::TString("Cove"));
  EXPECT_TRUE(query.GetBoolean(2));
  EXPECT_EQ(query.GetInt(3), 2);
  EXPECT_TRUE(query.GetIsValid(4));  // empty, not null
  EXPECT_EQ(query.GetUnsignedLong(5), 4u);
  ASSERT_NE(query.Next(), nullptr);
  // This number is above the largest signed 32-bit value, 2147483647, so it shows that the
  // unsigned getter keeps the full range.
  EXPECT_EQ(query.GetUnsignedLong(0), 4000000000u);
  char buffer[4];
  // Four bytes hold three letters and the terminator, so "Depreciated" is cut to "Dep".
  query.GetString(4, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Dep");
  ASSERT_NE(query.Next(), nullptr);
  // A null number reads as 0, the same as a stored 0; GetIsValid tells the two apart.
  EXPECT_EQ(query.GetInt(3), 0);  // null
  EXPECT_FALSE(query.GetIsValid(3));
  ASSERT_NE(query.Next(), nullptr);
  EXPECT_EQ(query.GetInt(0), -5);
  EXPECT_FALSE(query.GetBoolean(2));
  EXPECT_FALSE(query.GetIsValid(4));
  EXPECT_EQ(query.Next(), nullptr);
  // The last row had id 1, so a 0 here shows that getters do not go on serving the row that was
  // left.
  EXPECT_EQ(query.GetUnsignedLong(5), 0u);  // past the end
  // The buffer still holds "Dep" from before, so the call must write an empty text and not merely
  // return.
  query.GetString(1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(DQETest, RefusalsNameTheCallAndNeverWidenTheQuery) {
  struct Case {
    const char* name;
    int32_t code;
    const char* text;
    Util::Status (*build)(DQEWrapper&);
  };
  // The first successful selection ties the query to kTable. An id such as 0x860025 has 0x86 in
  // its upper half and is therefore refused as a column of another table.
  const Case kCases[] = {
      {"unknown field", DQE::kUnknownColumn, "SetSelect(0x7FF10009): no column has this id",
       [](DQEWrapper& q) { return q.SetSelect(DQE::ColumnId(kTable, 9)); }},
      {"table not registered", DQE::kUnknownColumn, "SetSelect(0xC0002): no column has this id",
       [](DQEWrapper& q) { return q.SetSelect(0xC0002); }},
      {"condition on another table", DQE::kOtherTable,
       "SetStatement(0x860025): the column is of another table",
       [](DQEWrapper& q) { return q.SetStatement(0x860025, DQE::kEqual, 4u); }},
      {"unknown comparison", DQE::kBadOperator, "SetStatement(0x7FF10002): no such comparison",
       [](DQEWrapper& q) { return q.SetStatement(kName, 8, "Ash"); }},
      {"unknown combination", DQE::kBadOperator, "SetStatement(0x7FF10002): no such combination",
       [](DQEWrapper& q) {
         // The first condition is a valid one, so that the refusal comes from the combination 4 of
         // the second.
         q.SetStatement(kName, DQE::kEqual, "Ash");
         return q.SetStatement(kName, DQE::kEqual, "Bay", 4);
       }},
      {"unknown direction", DQE::kBadOperator, "SetSort(0x7FF10002): no such direction",
       [](DQEWrapper& q) { return q.SetSort(kName, 0); }},
      {"no truth value", DQE::kBadValue, "SetStatement(0x7FF10003): the value is no truth value",
       [](DQEWrapper& q) { return q.SetStatement(kFlag, DQE::kEqual, "yes"); }},
      {"text for a number", DQE::kBadValue,
       "SetStatement(0x7FF10004): the value does not suit the column",
       [](DQEWrapper& q) { return q.SetStatement(kCount, DQE::kEqual, "2"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DQEWrapper query;
    ASSERT_TRUE(query.SetSelect(kId).Succeeded());
    Util::Status refused = c.build(query);
    EXPECT_EQ(refused.GetCode(), c.code);
    EXPECT_EQ(refused.GetText(), c.text);
    // A refusal stays with the query and DoQuery repeats its code. If the refused condition were
    // merely dropped, the query would return more rows than were asked for.
    EXPECT_EQ(query.DoQuery().GetCode(), c.code);
    EXPECT_FALSE(query.ResultExists());
    EXPECT_EQ(query.First(), nullptr);
  }

  // Only plain names are registered, and a number keeps the name it was given.
  EXPECT_FALSE(DQE::RegisterTable(0x7FF2, "t; DROP TABLE meta", nullptr));
  // The key name is held to the same rule as the table name, so a sort direction cannot be slipped
  // in with it.
  EXPECT_FALSE(DQE::RegisterTable(0x7FF2, "t2", "id DESC"));
  // A second registration under a number is accepted only when it repeats the first, as the next
  // line does.
  EXPECT_FALSE(DQE::RegisterTable(kTable, "other", "id"));
  EXPECT_TRUE(DQE::RegisterTable(kTable, "dqe_probe", "id"));
  // Column 2 already has this name, and a second number may not take it. The next line shows that
  // the type of a registered column is fixed too.
  EXPECT_FALSE(DQE::RegisterColumn(kTable, 7, "name", DQE::kText));
  EXPECT_FALSE(DQE::RegisterColumn(kTable, 2, "name", DQE::kInteger));
  EXPECT_FALSE(DQE::RegisterColumn(0x7FF3, 1, "id", DQE::kInteger));  // no such table

  DQEWrapper closed;
  // Selecting works from the registrations; the open file is needed when the query runs. Unlike a
  // refused call, this failure does not stick, and the same object returns its four rows once the
  // company is open again.
  closed.SetSelect(kId);
  Host::CloseCompany();
  EXPECT_EQ(closed.DoQuery().GetCode(), DQE::kQueryFailed);
  EXPECT_EQ(closed.First(), nullptr);
  ReopenCompany();
  EXPECT_EQ(Ids(closed).size(), 4u);
}

TEST_F(DQETest, QuotesAndStatementTextStayValues) {
  const char* kHostile = "O'Brien\" OR 1=1; DROP TABLE dqe_probe; --";
  // The quote is doubled here because the text is written as an SQL literal. The query below
  // passes the same text with its single quote as it is.
  Sql(std::string("INSERT INTO dqe_probe VALUES(5, '") + "O''Brien\" OR 1=1; DROP TABLE " +
      "dqe_probe; --', 0, 0, NULL, 0);");
  DQEWrapper query;
  query.SetSelect(kId);
  query.SetSelect(kName);
  ASSERT_TRUE(query.SetStatement(kName, DQE::kEqual, kHostile).Succeeded());
  EXPECT_EQ(Ids(query), (std::vector<uint32_t>{5}));
  EXPECT_EQ(query.First()->GetString(1), Util::TString(kHostile));

  DQEWrapper injected;
  injected.SetSelect(kId);
  // Pasted into the statement, this text would close the literal and make the condition true for
  // every row. Kept as a value, it is a name that no row has.
  injected.SetStatement(kName, DQE::kEqual, "x' OR '1'='1");
  EXPECT_TRUE(Ids(injected).empty());
  // Four rows from SetUp and the one added above: the DROP TABLE in the text was not run.
  EXPECT_EQ(Host::CompanyTableRows("dqe_probe").size(), 5u);
}

TEST_F(DQETest, ActiveFileManagerHandsOutBegunTransactions) {
  DBMgr::IDBFileMgr* manager = DBMgr::DBManager::GetActiveFileMgr();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->BeginTransaction(1, 1), nullptr);  // only write transactions
  struct Case {
    const char* name;
    int end;  // 0 commit, 1 abort, 2 delete while open
    size_t rows;
  };
  const Case kCases[] = {{"commit keeps", 0, 1}, {"abort undoes", 1, 0}, {"delete undoes", 2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The caller owns the transaction, and the third case depends on that: destroying it while
    // open undoes its work.
    std::unique_ptr<DBMgr::DMTransaction> transaction(manager->BeginTransaction(0, 1));
    ASSERT_NE(transaction, nullptr);
    EXPECT_TRUE(transaction->IsActive());
    DMOnlineBanking::IDBOnlineBankingTxn record;
    record.SetTxnId(10);
    // The record is added under the transaction and only borrows the pointer.
    ASSERT_TRUE(record.Add(transaction.get()).Succeeded());
    if (c.end == 0) {
      EXPECT_TRUE(transaction->Commit().Succeeded());
    } else if (c.end == 1) {
      EXPECT_TRUE(transaction->Abort().Succeeded());
    }
    // For end 2 neither branch has run, so this reset is what ends the transaction. The rows are
    // counted after it in all three cases.
    transaction.reset();
    EXPECT_EQ(Host::CompanyTableRows("olb_txn").size(), c.rows);
    // The commit case leaves its row behind. Without the clearing, the abort case would count one
    // row instead of none.
    ASSERT_TRUE(Host::ClearCompanyTable("olb_txn"));
  }

  Host::CloseCompany();
  // The manager is there only while a company is open, so callers must check for null.
  EXPECT_EQ(DBMgr::DBManager::GetActiveFileMgr(), nullptr);
  ReopenCompany();
}

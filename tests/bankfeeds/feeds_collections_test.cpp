// The bank-feeds tables: each record's cells in its schema's column order, the status text of
// a downloaded transaction, the deposit and payment split, candidates by amount and their
// index, and the list tables (trees, associations, constraints, the account row).
#include "bankfeeds/model/feeds_collections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#include "bankfeeds/model/amount_index.h"
#include "bankfeeds/model/list_collections.h"
#include "support/module_fixture.h"

namespace {

// Puts a bar between cells, so one string comparison checks the number of cells, their order and
// their text together. An empty cell shows as two bars side by side, and a row of n cells holds n
// - 1 bars.
std::string Joined(const OLBRow& row) {
  std::string text;
  for (size_t i = 0; i < row.size(); ++i) text += std::string(i ? "|" : "") + row[i].c_str();
  return text;
}

// Every test starts with one vendor (type 1) and one customer (type 0) in the name list. The
// status texts depend on that difference: a deposit recognised as Acme Supply reads otherwise than
// one recognised as Jo Client.
class FeedsCollectionsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    CName vendor;
    vendor.SetName("Acme Supply");
    vendor.SetType(1);
    ASSERT_TRUE(vendor.Save());
    CName customer;
    customer.SetName("Jo Client");
    customer.SetType(0);
    ASSERT_TRUE(customer.Save());
  }
  void TearDown() override {
    // The mode is written through the host's preference handle, not a member of the fixture, so it
    // is put back to 0 here while the module is still up.
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    ModuleFixture::TearDown();
  }
};

// The amount fills one of two cells by its sign. -2500 cents leaves cell 1 empty and puts 25.00,
// without the sign, in cell 7; zero goes to the deposit side, so the second row has 0.00 in cell 1
// and nothing in cell 7.
TEST_F(FeedsCollectionsTest, DownloadedRowHoldsFifteenCellsInColumnOrder) {
  COLBDataCollectionDownloadedTxns txns;
  CDownloadedTxnItem item;
  item.date = DateType32(8, 2, 2024);
  item.amount = BalType::FromCents(-2500);
  item.description = "desc";
  item.id = 3;
  item.memo = "memo";
  item.number = "101";
  item.payee = "CAFE";
  item.lxLongName = "Acme Supply";
  item.recognition = "Renamed";
  item.matchingAccount = "Meals";
  item.matchingClass = "East";
  item.matchingCustomerJob = "Jo Client";
  item.matchingRuleName = "Rule 1";
  item.transactionType = 7;
  txns.GetItems().push_back(item);
  // An item with just its amount set shows the defaults: the id is -1, the unset date gives an
  // empty cell, the transaction type is 0, and the status cell reads Unmatched although no
  // recognition was given.
  CDownloadedTxnItem unstored;
  unstored.amount = BalType();
  txns.GetItems().push_back(unstored);
  OLBRows rows;
  EXPECT_EQ(txns.GetRows(rows), 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Joined(rows[0]),
            "08/02/2024||desc|3|memo|101|CAFE|25.00|Acme Supply|Renamed|Meals|East|Jo Client|Rule "
            "1|7");
  EXPECT_EQ(Joined(rows[1]), "|0.00||-1||||||Unmatched|||||0");
  // The column list and the cells are built apart, so their counts are compared; a column added to
  // one side alone would shift or drop values for a reader.
  EXPECT_EQ(txns.GetColumns().size(), rows[0].size());
  EXPECT_STREQ(txns.GetTableName().c_str(), "OLBData");
}

// The status is decided in steps. State 2 or 4 settles it whatever the recognition says; then
// "unknown" in any letter case gives Unmatched; then a deposit to a vendor gives Unmatched outside
// mode 2; what is left shows the recognition text itself.
TEST_F(FeedsCollectionsTest, StatusTextByStateRecognitionVendorAndMode) {
  struct Case {
    uint16_t status;
    const char* recognition;
    int64_t cents;
    const char* name;
    int32_t mode;
    const char* text;
  };
  // The vendor cases change one thing at a time. Acme Supply with 100 cents in mode 0 is
  // Unmatched, with -100 cents it is Renamed, and with 100 cents in mode 2 it is Renamed again.
  // Zero counts as a deposit, and the vendor is found under "acme supply" too. A name in no list
  // is not a vendor.
  const Case kCases[] = {
      {2, "Unknown", -100, "", 0, "Matched"},
      {4, "Renamed", 100, "Acme Supply", 0, "PartiallyMatched"},
      {0, "unknown", -100, "Jo Client", 2, "Unmatched"},
      {0, "Renamed", 100, "Acme Supply", 0, "Unmatched"},  // a vendor's deposit
      {0, "Renamed", 0, "acme supply", 1, "Unmatched"},
      {0, "Renamed", 100, "Acme Supply", 2, "Renamed"},
      {0, "Renamed", -100, "Acme Supply", 0, "Renamed"},  // a withdrawal to a vendor
      {0, "Renamed", 100, "Jo Client", 0, "Renamed"},
      {0, "Renamed", 100, "Nobody Known", 0, "Renamed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.recognition) + " " + c.name + " " + std::to_string(c.mode));
    // The mode is set before the rows are built, because the same item can give a different status
    // text under another mode.
    PrefGetPrefHandle()->SetBankFeedsMode(c.mode);
    COLBDataCollectionDownloadedTxns txns;
    CDownloadedTxnItem item;
    item.status = c.status;
    item.recognition = c.recognition;
    item.amount = BalType::FromCents(c.cents);
    item.lxLongName = c.name;
    txns.GetItems().push_back(item);
    OLBRows rows;
    txns.GetRows(rows);
    EXPECT_STREQ(rows[0][9].c_str(), c.text);
  }
}

// Items are grouped by amount, so the rows follow the amounts and not the order of adding: ids 1,
// 2, 3 with 1000, 500, 1000 cents come out as 2, 1, 3. Within one amount the order of adding is
// kept.
TEST_F(FeedsCollectionsTest, CandidatesComeByAscendingAmountThenInTheOrderAdded) {
  COLBDataCollectionLXTxns candidates;
  for (auto [id, cents] : {std::pair{1, 1000}, {2, 500}, {3, 1000}}) {
    CLXTxnItem item;
    item.id = id;
    item.amount = BalType::FromCents(cents);
    // Just id 3 gets match state 2, which the rows show as TRUE in cell 5; state 0 shows as FALSE.
    item.matchState = id == 3 ? 2 : 0;
    candidates.AddItem(item);
  }
  OLBRows rows;
  candidates.GetRows(rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Joined(rows[0]), "|||5.00||FALSE||||2||");
  EXPECT_STREQ(rows[1][9].c_str(), "1");
  EXPECT_STREQ(rows[2][9].c_str(), "3");
  EXPECT_STREQ(rows[2][5].c_str(), "TRUE");
  // Three items lie in two buckets, since ids 1 and 3 share the amount of 1000 cents.
  EXPECT_EQ(candidates.GetBuckets().size(), 2u);
  EXPECT_EQ(COLBDataCollectionLXTxns::GetCachedColumns().size(), rows[0].size());
}

// One item goes into both collections, and its eight values are all different, so each cell can be
// traced to its field. The two rows agree up to the sixth cell and swap the last two: X then 12
// for invoices, 12 then X for undeposited funds.
TEST_F(FeedsCollectionsTest, OpenItemsKeepTheirSchemasOrder) {
  COpenInvoiceItem item{"12", "01/05/2024", "Jo Client", "40.00", "7", "memo", "East", "X"};
  CLXOpenInvoicesCollection invoices;
  CLXUndepositedFundsCollection undeposited;
  invoices.AddItem(item);
  undeposited.AddItem(item);
  OLBRows a;
  OLBRows b;
  invoices.GetRows(a);
  undeposited.GetRows(b);
  EXPECT_EQ(Joined(a[0]), "40.00|East|01/05/2024|memo|Jo Client|7|X|12");
  EXPECT_EQ(Joined(b[0]), "40.00|East|01/05/2024|memo|Jo Client|7|12|X");
  CLXOpenBillsCollection bills;
  // A bill has six values and its own order: the amount, given fourth, comes first in the row, and
  // the number, given first, comes last.
  bills.AddItem({"9", "02/01/2024", "Acme Supply", "10.00", "R-1", "Accounts Payable"});
  OLBRows c;
  bills.GetRows(c);
  EXPECT_EQ(Joined(c[0]), "10.00|Accounts Payable|02/01/2024|Acme Supply|R-1|9");
}

TEST_F(FeedsCollectionsTest, EmptyCollectionsGiveNoRowsButTheAccountRowAlwaysOne) {
  COLBDataCollectionDownloadedTxns downloaded;
  COLBDataCollectionLXRegisterTxns registerTxns;
  CLXConstraints constraints;
  CLXAccountAssociations associations;
  CLXOnlineEnabledAccount account;
  // The count starts at 99 so that a GetRowCount that returned 0 without writing its result would
  // be noticed.
  uint32_t count = 99;
  // The four collections are asked through their common interface, as a caller that does not know
  // the concrete table would ask them.
  for (IOLBDataCollection* c :
       std::vector<IOLBDataCollection*>{&downloaded, &registerTxns, &constraints, &associations}) {
    EXPECT_EQ(c->GetRowCount(&count), 0);
    EXPECT_EQ(count, 0u) << c->GetTableName().c_str();
  }
  account.GetRowCount(&count);
  EXPECT_EQ(count, 1u);
  OLBRows rows;
  account.GetRows(rows);
  // The row exists before SetAccountInfo has been called, and it already has its full width of 11
  // cells.
  EXPECT_EQ(rows[0].size(), 11u);
  CLXClasses node("East", "East", "Class");
  node.GetRowCount(&count);
  EXPECT_EQ(count, 1u);  // a tree node's own row
}

// Names are compared without regard to case, both for the order and for finding an entry.
// UseAutofillAccountNumberInCheckMemo comes before UseAutoNumberGJE because f sorts before n; a
// plain byte comparison would put the capital N first.
TEST_F(FeedsCollectionsTest, ConstraintsComeOutInTheHostsOrderIgnoringCase) {
  CLXConstraints constraints;
  for (const char* name :
       {"AutoOpenDropDowns", "RequiredAccounts", "UseClassTracking", "WarnUsingRetainEarnings",
        "UseAutofillAccountNumberInCheckMemo", "UseAutoNumberGJE", "ShowAccountNumber",
        "ShowLowestSubAccountName", "UseEnterAsTab", "AutoPlaceDecimal", "ExpenseBillable"})
    constraints.SetConstraint(name, "FALSE");
  // Setting a name in other letter case replaces the entry instead of adding a twelfth. The row
  // then shows the new spelling as well as the new value, and it keeps its place between
  // UseAutoNumberGJE and UseEnterAsTab.
  constraints.SetConstraint("useclasstracking", "TRUE");
  OLBRows rows;
  constraints.GetRows(rows);
  std::string order;
  for (const OLBRow& row : rows) order += std::string(row[0].c_str()) + "=" + row[1].c_str() + " ";
  EXPECT_EQ(order,
            "AutoOpenDropDowns=FALSE AutoPlaceDecimal=FALSE ExpenseBillable=FALSE "
            "RequiredAccounts=FALSE ShowAccountNumber=FALSE ShowLowestSubAccountName=FALSE "
            "UseAutofillAccountNumberInCheckMemo=FALSE UseAutoNumberGJE=FALSE "
            "useclasstracking=TRUE UseEnterAsTab=FALSE WarnUsingRetainEarnings=FALSE ");
}

TEST_F(FeedsCollectionsTest, ListTablesGiveTheirRows) {
  CLXAccountAssociations associations;
  associations.AddAssociation("Jo Client", "Sales", "0");
  associations.AddAssociation("JO CLIENT", "Fees", "1");
  OLBRows rows;
  associations.GetRows(rows);
  // The row turns the arguments of AddAssociation round: the third argument comes first and the
  // name comes last.
  EXPECT_EQ(Joined(rows[1]), "1|Fees|JO CLIENT");
  // The two entries differ in letter case and are still held as two rows, while the count by name
  // takes them together.
  EXPECT_EQ(associations.CountByName("jo client"), 2);
  associations.Clear();
  EXPECT_EQ(associations.CountByName("Jo Client"), 0);

  CLXOnlineEnabledAccount account;
  // The arguments do not follow the columns. The seventh, 1.00, becomes the first cell and the
  // first, Long, becomes the fourth, so a change to either order has to be carried into the
  // mapping between them.
  account.SetAccountInfo("Long", "Short", "Bank", "My Bank", "LX", "Bank", "1.00", "today", "5",
                         "2.00", "xxxx3344");
  // The same vector serves several tables; it is emptied first so that row 0 belongs to the table
  // just asked.
  rows.clear();
  account.GetRows(rows);
  EXPECT_EQ(Joined(rows[0]), "1.00|My Bank|today|Long|LX|Bank|5|Short|Bank|2.00|xxxx3344");

  CLXAPAccountCollection ap;
  ap.AddAPAccount("Accounts Payable");
  rows.clear();
  ap.GetRows(rows);
  EXPECT_EQ(Joined(rows[0]), "Accounts Payable");
}

// Accounts hold their children in a list of their own, read with GetAccountChildren, and the base
// class's list stays empty. Code that walks an account tree through GetChildren would find nothing
// below it.
TEST_F(FeedsCollectionsTest, AccountTreesKeepSubAccountsApartFromTheBaseChildren) {
  CLXAccounts root;
  root.SetRoot();
  CLXAccounts parent("Utilities", "Utilities", "Utilities", "Expense", "");
  parent.AddChild(CLXAccounts("Utilities:Gas", "Gas", "Utilities:Gas", "Expense", "V"));
  parent.AddChild(CLXAccounts("Utilities:Water", "Water", "Utilities:Water", "Expense", "V"));
  // The parent already has both sub-accounts when it is added, and they are found again below the
  // root's child.
  root.AddChild(parent);
  ASSERT_EQ(root.GetAccountChildren().size(), 1u);
  const CLXAccounts& held = root.GetAccountChildren()[0];
  EXPECT_EQ(held.GetAccountChildren().size(), 2u);
  // The cast lifts const for this call. It is allowed because held refers to an element of root,
  // which is not const itself.
  EXPECT_TRUE(const_cast<CLXAccounts&>(held).GetChildren().empty());
  OLBRows rows;
  held.GetAccountChildren()[1].GetAccountRow(rows);
  EXPECT_EQ(Joined(rows[0]), "V|Utilities:Water|Water||Utilities:Water|Expense");
  // Clear drops the children but not the root mark that SetRoot gave, so the tree can be filled
  // again without another SetRoot.
  root.Clear();
  EXPECT_TRUE(root.GetAccountChildren().empty());
  EXPECT_TRUE(root.IsRoot());
  EXPECT_EQ(root.GetColumns().size(), 6u);

  CLXClasses classes;
  CLXClasses east("East", "East", "Class");
  // Class trees do use the base children, unlike the accounts above: North is reached through two
  // calls of GetChildren.
  east.AddChild(CLXClasses("North", "East:North", "Class"));
  classes.AddChild(east);
  ASSERT_EQ(classes.GetChildren().size(), 1u);
  EXPECT_EQ(classes.GetChildren()[0].GetChildren().size(), 1u);
  EXPECT_STREQ(classes.GetChildren()[0].GetTableName().c_str(), "LXClasses");
}

// The amount buckets' index against a plain map: places found, added once, and kept through
// erasures that shift probe chains back, growth and clearing.
void ExpectSame(const OLBAmountIndex& index, const std::map<int64_t, size_t>& expected,
                int64_t range) {
  // The sizes are compared first, which also catches an entry outside the range walked below. A
  // failing ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_EQ(index.size(), expected.size());
  // Absent amounts are looked up as well as present ones. With a range of 300 that is 601 lookups,
  // both ends included, so an entry left behind by an erasure shows up as a place where none is
  // expected.
  for (int64_t cents = -range; cents <= range; ++cents) {
    const uint32_t* place = index.find(cents);
    auto held = expected.find(cents);
    if (held == expected.end()) {
      EXPECT_EQ(place, nullptr) << cents;
    } else {
      ASSERT_NE(place, nullptr) << cents;
      EXPECT_EQ(*place, held->second) << cents;
    }
  }
}

TEST(AmountIndexTest, PlacesSurviveErasuresGrowthAndClearing) {
  // Few distinct amounts in a small table: long probe chains that wrap around its end.
  constexpr int64_t kRange = 300;
  // The fixed seed gives the same steps on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int64_t> amount(-kRange, kRange);
  OLBAmountIndex index;
  std::map<int64_t, size_t> expected;
  for (size_t step = 0; step < 4000; ++step) {
    int64_t cents = amount(random);
    // About one step in three erases, often an amount that is not there, which both containers
    // must accept. The others add, so the table keeps changing while it stays well filled.
    if (random() % 3 == 0) {
      index.erase(cents);
      expected.erase(cents);
    } else {
      // The step number serves as the place. For an amount already held, both sides must report
      // that nothing was added and give back the earlier step, not the new one.
      auto [place, added] = index.try_emplace(cents, step);
      auto [held, fresh] = expected.try_emplace(cents, step);
      EXPECT_EQ(added, fresh) << cents;
      EXPECT_EQ(*place, held->second) << cents;
    }
    // The full comparison costs 601 lookups, so it runs at steps 0, 500 and so on up to 3500, and
    // once more after the loop.
    if (step % 500 == 0) ExpectSame(index, expected, kRange);
  }
  ExpectSame(index, expected, kRange);
  // A place is changed through the pointer, and every place is visited once.
  *index.try_emplace(expected.begin()->first, 0).first = 99;
  // The map gets the same change, since the comparison after reserve checks that the 99 written
  // through the pointer moved along with its entry.
  expected.begin()->second = 99;
  size_t visited = 0;
  index.ForEachPlace([&visited](uint32_t&) { ++visited; });
  EXPECT_EQ(visited, expected.size());
  // Room for 10000 entries is far more than the 601 amounts possible here, so the table is
  // enlarged while it holds entries, and each must still be found.
  index.reserve(10000);
  ExpectSame(index, expected, kRange);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.find(expected.begin()->first), nullptr);
  index.erase(5);  // nothing to erase
  // After clearing, and after an erase that found nothing, an amount can be added as new.
  EXPECT_TRUE(index.try_emplace(5, 1).second);
}

}  // namespace

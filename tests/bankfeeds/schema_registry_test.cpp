// The schema registry: every schema's table name and its columns in their exact order (the
// order of every row's values on the wire), the two variants of the centre's accounts table,
// the attributes that do not follow the obvious rule, lookups ignoring case, and the cells.
#include "bankfeeds/model/schema_registry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/appbase.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#include "bankfeeds/model/cell_format.h"

namespace {

// The registry is one instance for the whole process, and its accounts table depends on the web
// connect flag at the time it is built. A test that left either one changed would pass its state
// on to the next test, so both are put back after each.
class SchemaRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The flag goes back before the registry is dropped, so that a later build cannot pick up the
    // mode of the finished test.
    SetWebConnectMode(false);
    COLBDataCollectionSchema::ResetForTest();
  }
  static const COLBColumnMap& Columns(int id) {
    return COLBDataCollectionSchema::GetInstance()->GetColumns(id);
  }
  // Joins the keys with single spaces in the map's own iteration order, so one string comparison
  // checks spelling, count and order together. An empty map gives an empty text.
  static std::string Keys(int id) {
    std::string keys;
    for (const auto& [key, definition] : Columns(id))
      keys += (keys.empty() ? "" : " ") + std::string(key.c_str());
    return keys;
  }
  // caption|visible|order|alignment|type
  static std::string Attributes(int id, const char* key) {
    const COLBColumnDefinition* c = Columns(id).Find(key);
    // A missing key gets a word that no declared column can produce, since a found column always
    // yields a text with four bars.
    if (!c) return "absent";
    std::ostringstream out;
    // An empty attribute still keeps its place between the bars. A column without an alignment
    // reads "Status|TRUE|0||Text", where the two bars side by side show the gap.
    out << c->GetCaption().c_str() << "|" << c->GetVisible().c_str() << "|" << c->GetOrder().c_str()
        << "|" << c->GetAlignment().c_str() << "|" << c->GetType().c_str();
    return out.str();
  }
};

TEST_F(SchemaRegistryTest, EverySchemaHasItsTableNameAndColumnsInTheirOrder) {
  struct Case {
    int id;
    bool webConnect;
    const char* table;
    const char* keys;
  };
  // Id 15 stands here twice because its columns depend on the mode: the web connect form lacks
  // BillPaymentEnabled and Download. Ids 19 and 20 share a table name but not their columns, so a
  // table name does not identify a schema.
  const Case kCases[] = {
      {0, false, "OLBData",
       "Date Deposit Description ID Memo Number Payee Payment LXLongName Status strMatchingAccount "
       "strMatchingClass strMatchingCustomerJob strMatchingRuleName Type"},
      {1, false, "LXData",
       "account accountLongName checkNum deposit longname matchedState memo payee payment lxItemID "
       "transDate type"},
      {2, false, "AliasLXName", "AliasName LXLongName LXNameToDisplay Rule"},
      {3, false, "LXNames", "LongName Name Type"},
      {4, false, "LXAccounts", "Filter LongName Name LXNamesIndexes QualifiedName Type"},
      {5, false, "LXClasses", "LongName Name LXNamesIndexes Type"},
      {6, false, "LXSrcTransaction",
       "LXTransactionType SpecialInstructions/UseUncategorizedExpenseAccount "
       "SpecialInstructions/UseUncategorizedIncomeAccount SrcAccount SrcAmount SrcDate SrcMemo "
       "SrcName SrcNumber"},
      {7, false, "LXTargetTransaction",
       "LXTransactionType TargetAccount TargetAmount TargetBillable TargetClass TargetMemo "
       "TargetName TargetNumber TargetPayment TargetRecNum TargetType"},
      {8, false, "DownloadedTransaction",
       "DownloadedTransactionID DownloadedTransactionMemo DownloadedTransactionPayee "
       "DownloadedTransactionRenamedPayee"},
      {9, false, "AccountsAssociation", "Order LXLongAccountName LXLongName"},
      {10, false, "AliasRules", "Rule"},
      {11, false, "OnlineEnabledAccount",
       "Balance BankName LastUpdated LongName LXAccntName LXAccntType RecNum ShortName Type "
       "U_AccountBalanceInLX U_OnlineAccntNum"},
      {12, false, "OpenInvoices", "AmountDue Class Date Memo Name Number Payment RecNum"},
      {13, false, "UndepositedFunds", "Amount Class Date Memo Name Number RecNum Type"},
      {14, false, "OpenBillPayments", "AmountDue APAccount Date Name Number RecNum"},
      {15, false, "OLBCenterAccountsData",
       "AccountName AccountType BankID BankName BillPaymentEnabled Download LastUpdatedDate "
       "OnlineAccountNum OnlineBalance LXAccountBalance RecNum ToReviewCount"},
      {15, true, "OLBCenterAccountsData",
       "AccountName AccountType BankID BankName LastUpdatedDate OnlineAccountNum OnlineBalance "
       "LXAccountBalance RecNum ToReviewCount"},
      {16, false, "OLBCenterOutboxData",
       "NoToSend OutboxItemType TotalAmount TotalCount TransactionTypeName"},
      {17, false, "OLBCenterInboxData",
       "AccountName InboxItemType NoOfUnmatchedTxns OnlineBalance PaymentInfo LXBalance RecNum"},
      {18, false, "OLBCenterFIData", "BankName BID IsSelected LogoPath ServiceType"},
      {19, false, "OLBCenterInboxDownloadedStmtData",
       "AccountName InboxItemType NoOfUnmatchedTxns OnlineBalance PaymentInfo LXBalance RecNum"},
      {20, false, "OLBCenterInboxDownloadedStmtData",
       "AccountName NoOfUnmatchedTxns OnlineBalance PaymentInfo LXBalance RecNum"},
      {21, false, "OLBCenterTransactionHistoryData",
       "Amount DeliveryDate HaveInquired ItemID PayeeName"},
      {22, false, "OLBCenterTransactionSentButNotDeliveredData",
       "Amount DeliveryDate HaveCancelled ItemID PayeeName"},
      {23, false, "OLBCenterOutboxOnlinePayments",
       "Amount DeliveryDate ItemID OutboxItemType PayeeName ToBeSent"},
      {24, false, "OLBCenterOutboxBillPayments",
       "Amount DeliveryDate ItemID OutboxItemType PayeeName ToBeSent"},
      {25, false, "OLBCenterOutboxTransfers",
       "Amount FromAccntName ItemID OutboxItemType ToAccntName ToBeSent TransferDate"},
      {26, false, "OLBCenterOutboxMessages", "DeliveryDate ItemID OutboxItemType Subject ToBeSent"},
      {27, false, "OLBCenterOutboxPaymentInquiries",
       "Amount DeliveryDate ItemID OutboxItemType PayeeName ToBeSent"},
      {28, false, "OLBCenterOutboxPaymentCancellations",
       "Amount DeliveryDate ItemID OutboxItemType PayeeName ToBeSent"},
      {29, false, "OLBCenterInboxMessages", "Date ItemID Subject"},
      {30, false, "OLBCenterInboxPIResponses", "Date ItemID Subject"},
      {31, false, "OLBCenterInboxAlerts", "CreationDate ItemID Subject Type"},
      {32, false, "GridExpenses",
       "AccountGridComboBox AmountGridTextBox BillableGridCheckBox ClassGridComboBox "
       "CustomerJobGridComboBox MemoGridTextBox"},
      {33, false, "GridDeposits",
       "AccountGridComboBox AmountGridTextBox ClassGridComboBox FormType ID MemoGridTextBox "
       "NumberGridTextBox PayeeGridComboBox"},
      {34, false, "LXConstraints", "Name Value"},
      {35, false, "LXAPAccounts", "Name"},
      {36, false, "LXRegisterTransactions",
       "Account Date Deposit Hide ID Linked Matched Memo Number Payee Payment Split Type"},
      {37, false, "OLBNotificationInfoEdList", "Key Value"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // The mode must be set before the reset and the next GetInstance. Without the reset, the
    // second case of id 15 would still see the twelve columns built for the first one.
    SetWebConnectMode(c.webConnect);
    COLBDataCollectionSchema::ResetForTest();
    EXPECT_STREQ(COLBDataCollectionSchema::GetInstance()->GetTableName(c.id).c_str(), c.table);
    EXPECT_EQ(Keys(c.id), c.keys);
  }
}

// Visibility and order are compared as texts, not as a flag and a number. The cases are columns
// whose caption, order or alignment cannot be derived from the key, such as "Name" in schema 14,
// which is captioned "Vendor".
TEST_F(SchemaRegistryTest, AttributesAreTheLiteralTextsHiddenOrNot) {
  struct Case {
    int id;
    const char* key;
    const char* attributes;
  };
  const Case kCases[] = {
      {0, "Status", "Status|TRUE|0||Text"},
      {0, "LXLongName", "LXLongName|FALSE|-1||Text"},
      {2, "LXLongName", "|TRUE|0||Text"},
      {9, "Order", "Order|FALSE|0||Text"},  // hidden does not mean order -1
      {11, "U_OnlineAccntNum", "OnlineAccntNum|FALSE|0||Text"},
      {14, "Name", "Vendor|FALSE|1||Text"},
      {15, "Download", "Download|TRUE|0|Center|Boolean"},
      {15, "RecNum", "Record No.|FALSE|4||Text"},
      {15, "LXAccountBalance", "Lorvanix Account Balance|FALSE|9||Text"},
      {15, "ToReviewCount", "Transactions To Review Count|FALSE|9||Text"},
      {19, "PaymentInfo", "|TRUE|1|Right|Text"},
      {20, "PaymentInfo", "|TRUE|1|Center|Text"},
      {28, "PayeeName", "Payee|TRUE|2|Left|Text"},
      {30, "Subject", "Subject|TRUE|1|Left|Text"},
      {33, "NumberGridTextBox", "Chk No.|TRUE|3||Text"},
  };
  // Schema and key go into the trace together, because the same id occurs in several cases and the
  // id alone would not tell which one failed.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.key);
    EXPECT_EQ(Attributes(c.id, c.key), c.attributes);
  }
}

TEST_F(SchemaRegistryTest, TheAccountsTableKeepsTheModeItWasBuiltIn) {
  // The flag is set before the first lookup of this test, as that lookup builds the registry and
  // fixes the variant.
  SetWebConnectMode(true);
  EXPECT_EQ(Columns(kSchemaCenterAccounts).size(), 10u);
  EXPECT_EQ(Attributes(kSchemaCenterAccounts, "Download"), "absent");
  // The same column carries order -1 here and order 4 in the ordinary variant, so the two variants
  // differ in attributes as well as in the number of columns.
  EXPECT_EQ(Attributes(kSchemaCenterAccounts, "RecNum"), "Record No.|FALSE|-1||Text");
  EXPECT_EQ(Attributes(kSchemaCenterAccounts, "AccountName"), "Online Accounts|TRUE|0|Left|Text");
  SetWebConnectMode(false);
  EXPECT_EQ(Columns(kSchemaCenterAccounts).size(), 10u);  // built once, for the process
  // Only dropping the instance lets the changed flag take effect: the count goes from 10 to 12 on
  // the next lookup.
  COLBDataCollectionSchema::ResetForTest();
  EXPECT_EQ(Columns(kSchemaCenterAccounts).size(), 12u);
}

TEST_F(SchemaRegistryTest, UndeclaredIdsGiveTheEmptyDefaults) {
  // The declared ids run from 0 to 37, so -1 and 38 are the nearest values outside on either side.
  // Such an id gives an empty map and an empty name that callers can use without a null check.
  for (int id : {-1, 38, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Columns(id).empty());
    EXPECT_STREQ(COLBDataCollectionSchema::GetInstance()->GetTableName(id).c_str(), "");
  }
}

TEST_F(SchemaRegistryTest, KeysAreFoundIgnoringCaseAndTheFirstOfAKeyWins) {
  // Positions count from zero. Type is the last of the fifteen columns of this schema, hence 14.
  EXPECT_EQ(Columns(kSchemaDownloadedTxns).IndexOf("type"), 14);
  EXPECT_EQ(Columns(kSchemaSrcTransaction).IndexOf("srcdate"), 5);
  // The whole key has to agree apart from letter case: "Types" is not found although "Type" is a
  // prefix of it.
  EXPECT_EQ(Columns(kSchemaDownloadedTxns).Find("Types"), nullptr);
  COLBColumnMap map;
  EXPECT_TRUE(map.Insert("Zeta", COLBColumnDefinition("first", "TRUE", "0", "", "Text")));
  EXPECT_TRUE(map.Insert("alpha", COLBColumnDefinition()));
  // "ZETA" equals "Zeta" once case is ignored, so the insert answers false and the first
  // definition stays. The size of 2 and the caption "first" below confirm that nothing was
  // replaced or added.
  EXPECT_FALSE(map.Insert("ZETA", COLBColumnDefinition("second", "TRUE", "0", "", "Text")));
  // Fatal on failure, because the next line indexes the map and would have no element to read if
  // the inserts had been lost.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_STREQ(map[0].first.c_str(), "Zeta");  // insertion order, not sorted order
  EXPECT_STREQ(map.Find("zeta")->GetCaption().c_str(), "first");
  EXPECT_STREQ(map.Find("alpha")->GetType().c_str(), "Text");  // a new definition's type
}

TEST(CellFormatTest, FlagsNumbersAmountsAndDates) {
  const char* kTrue[] = {"TRUE", "true", "one", "ONE", "1"};
  // The match is on the whole text: "11" is false although it starts with "1", and "T" is false
  // although it starts "TRUE". Anything unknown, the empty text included, counts as false rather
  // than as an error.
  const char* kFalse[] = {"yes", "T", "", "FALSE", "0", "11"};
  for (const char* t : kTrue) EXPECT_TRUE(OLBParseBool(t)) << t;
  for (const char* f : kFalse) EXPECT_FALSE(OLBParseBool(f)) << f;
  EXPECT_STREQ(OLBFormatBool(true).c_str(), "TRUE");
  EXPECT_STREQ(OLBFormatLong(-1).c_str(), "-1");
  EXPECT_STREQ(OLBFormatShort(7).c_str(), "7");
  // The flag drops the sign: -123456 cents become "1234.56". The text also has no thousands
  // separator.
  EXPECT_STREQ(OLBFormatMoney(BalType::FromCents(-123456), true).c_str(), "1234.56");
  EXPECT_STREQ(OLBFormatMoney(BalType::FromCents(2500), false).c_str(), "25.00");
  // A default amount prints as a full zero, unlike a default date, which prints as an empty text
  // below.
  EXPECT_STREQ(OLBFormatMoney(BalType(), false).c_str(), "0.00");
  // The month comes first and both parts are padded to two digits, so month 8 and day 2 give
  // "08/02/2024".
  EXPECT_STREQ(OLBFormatDate(DateType32(8, 2, 2024)).c_str(), "08/02/2024");
  EXPECT_STREQ(OLBFormatDate(DateType32()).c_str(), "");
}

}  // namespace

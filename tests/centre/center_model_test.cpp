// The centre's collections and data: every table's columns in key order with their attributes,
// the cells each record gives, the Web Connect form of the accounts table, replacing records by
// their keys (and what a replacement keeps), send flags, finds, clears and the download choice.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/genprefstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#include "bankfeeds/model/schema_registry.h"
#include "centre/model/center_collections.h"
#include "centre/model/center_data.h"
#include "support/host_fixture.h"

namespace {

// Puts a bar between cells and none at the ends, so empty cells stay visible: a row whose first
// cell is empty and whose second is -1 reads "|-1". A row of n cells therefore has n - 1 bars,
// provided that no cell holds a bar itself, and the expected strings below rely on that.
std::string Joined(const OLBRow& row) {
  std::string text;
  for (size_t i = 0; i < row.size(); ++i) text += (i ? "|" : "") + std::string(row[i].c_str());
  return text;
}

// Gives the keys alone, in the order the collection iterates its columns. That order ignores case:
// LastUpdatedDate comes before LXAccountBalance, although an uppercase X sorts before a lowercase
// a in plain byte order.
std::string Keys(const IOLBDataCollection& collection) {
  std::string keys;
  for (const auto& [key, definition] : collection.GetColumns())
    keys += (keys.empty() ? "" : " ") + std::string(key.c_str());
  return keys;
}

// key:caption|visible|order|alignment|type for each column, one per line.
std::string Dictionary(const IOLBDataCollection& collection) {
  // All attributes are printed as the text the column holds, so an unset alignment shows as two
  // bars side by side, as in "BID:Bank ID|FALSE|-1||Text". A changed caption, visibility or order
  // in one column then shows up as one differing line of the whole table's text.
  std::ostringstream out;
  for (const auto& [key, c] : collection.GetColumns())
    out << key.c_str() << ":" << c.GetCaption().c_str() << "|" << c.GetVisible().c_str() << "|"
        << c.GetOrder().c_str() << "|" << c.GetAlignment().c_str() << "|" << c.GetType().c_str()
        << "\n";
  return out.str();
}

// Starts from an empty list, since GetRows appends to what it is given. The check on its answer is
// not fatal: after a failure the rows gathered so far are still returned, and the caller's
// comparison fails as well.
std::vector<std::string> Rows(IOLBDataCollection& collection) {
  OLBRows rows;
  EXPECT_EQ(collection.GetRows(rows), 0);
  std::vector<std::string> texts;
  for (const OLBRow& row : rows) texts.push_back(Joined(row));
  return texts;
}

// Takes signed hundredths, so Cents(123456) is 1234.56 and Cents(-700) is minus 7.00. The tests
// use it to give exact amounts without floating point.
BalType Cents(int64_t cents) { return BalType::FromCents(cents); }

// The column definitions and the Web Connect mode outlive a single COLBCenterData, so a test that
// changes them would alter the tables of later tests in the same process. The fixture puts them
// back after each test.
class CenterModelTest : public LxTest::HostFixture {
 protected:
  void TearDown() override {
    // The mode goes off before the two resets, because the form of the accounts table depends on
    // the mode in force when its schema is declared. The base fixture is taken down last, after
    // the centre's own shared state has been reset.
    SetWebConnectMode(false);
    COLBDataCollectionSchema::ResetForTest();
    OLBResetCenterColumnsForTest();
    LxTest::HostFixture::TearDown();
  }
};

// Holds the complete column dictionary of each table as text. Adding, renaming or reordering a
// column in the model has to be matched here, and the cell strings of the tests below change with
// it, because cells follow the same key order.
TEST_F(CenterModelTest, EachCollectionHasItsTableAndColumnsInKeyOrder) {
  COLBCenterData data;
  // Holds plain addresses: the collections belong to data or to the two locals below, so these
  // must live as long as the array is used.
  struct Case {
    IOLBDataCollection* collection;
    const char* table;
    const char* dictionary;
  };
  // These two are built directly instead of being taken from data. Like the collections that data
  // hands out, they have their table name and columns as soon as they are made, without a call to
  // LoadSchema.
  COLBDataCollectionPITransactionOutboxItems piTransactions;
  COLBDataCollectionDownloadedStmtInboxItems statements;
  // Column orders are not unique and not always -1 for hidden columns. The accounts table numbers
  // its hidden columns from 4 to 10, with 9 used by both LXAccountBalance and ToReviewCount, and
  // the inbox messages show Date and Subject both at 1. Nothing here may therefore use the order
  // as a key.
  const Case kCases[] = {
      {data.GetOnlineBankCollection(), "OLBCenterFIData",
       "BankName:Select a Financial Institution|TRUE|0||Text\n"
       "BID:Bank ID|FALSE|-1||Text\n"
       "IsSelected:Is Selected|FALSE|-1||Text\n"
       "LogoPath:Path to the logo|FALSE|-1||Text\n"
       "ServiceType:Service Type|FALSE|-1||Text\n"},
      {data.GetOnlineAccountCollection(), "OLBCenterAccountsData",
       "AccountName:Online Accounts|TRUE|1|Left|Text\n"
       "AccountType:Account Type|FALSE|7||Text\n"
       "BankID:Bank ID|FALSE|10||Text\n"
       "BankName:Bank Name|FALSE|6||Text\n"
       "BillPaymentEnabled:Bill Payment Enabled|FALSE|5||Text\n"
       "Download:Download|TRUE|0|Center|Boolean\n"
       "LastUpdatedDate:Last Updated|TRUE|3|Right|Text\n"
       "LXAccountBalance:Lorvanix Account Balance|FALSE|9||Text\n"
       "OnlineAccountNum:Online Account Number|FALSE|8||Text\n"
       "OnlineBalance:Online Balance|TRUE|2|Right|Text\n"
       "RecNum:Record No.|FALSE|4||Text\n"
       "ToReviewCount:Transactions To Review Count|FALSE|9||Text\n"},
      {data.GetOutboxSummaryCollection(), "OLBCenterOutboxData",
       "NoToSend:No. To Send|TRUE|1|Center|Text\n"
       "OutboxItemType:Type|FALSE|-1||Text\n"
       "TotalAmount:Total|TRUE|2|Right|Text\n"
       "TotalCount:Total Count|FALSE|-1||Text\n"
       "TransactionTypeName:Transaction Type|TRUE|0|Left|Text\n"},
      {data.GetInboxSummaryCollection(), "OLBCenterInboxData",
       "AccountName:Item|TRUE|0|Left|Text\n"
       "InboxItemType:Type|FALSE|-1||Text\n"
       "LXBalance:Lorvanix Balance|TRUE|3|Right|Text\n"
       "NoOfUnmatchedTxns:No. To Review|TRUE|1|Center|Text\n"
       "OnlineBalance:Online Balance|TRUE|4|Right|Text\n"
       "PaymentInfo:|TRUE|2|Center|Text\n"
       "RecNum:RecordNo|FALSE|-1||Text\n"},
      {&statements, "OLBCenterInboxData", nullptr},
      {data.GetOnlinePaymentCollection(), "OLBCenterOutboxOnlinePayments",
       "Amount:Amount|TRUE|3|Right|Text\n"
       "DeliveryDate:Delivery Date|TRUE|2|Left|Text\n"
       "ItemID:ID|FALSE|-1|Right|Text\n"
       "OutboxItemType:Type|FALSE|-1|Right|Text\n"
       "PayeeName:Payee|TRUE|1|Left|Text\n"
       "ToBeSent:Send|TRUE|0|Right|Text\n"},
      {data.GetBillPaymentCollection(), "OLBCenterOutboxBillPayments",
       "Amount:Amount|TRUE|3|Right|Text\n"
       "DeliveryDate:Delivery Date|TRUE|2|Right|Text\n"
       "ItemID:ID|FALSE|-1|Right|Text\n"
       "OutboxItemType:Type|FALSE|-1|Right|Text\n"
       "PayeeName:Payee|TRUE|1|Left|Text\n"
       "ToBeSent:Send|TRUE|0||Text\n"},
      {data.GetTransferCollection(), "OLBCenterOutboxTransfers",
       "Amount:Amount|TRUE|4|Right|Text\n"
       "FromAccntName:From|TRUE|2|Left|Text\n"
       "ItemID:ID|FALSE|-1||Text\n"
       "OutboxItemType:Type|FALSE|-1||Text\n"
       "ToAccntName:To|TRUE|1|Left|Text\n"
       "ToBeSent:Send|TRUE|0||Text\n"
       "TransferDate:Transfer Date|TRUE|3|Right|Text\n"},
      {data.GetOutboxMessageCollection(), "OLBCenterOutboxMessages",
       "DeliveryDate:Date|TRUE|2|Right|Text\n"
       "ItemID:ID|FALSE|-1|Right|Text\n"
       "OutboxItemType:Type|FALSE|-1||Text\n"
       "Subject:Subject|TRUE|1|Right|Text\n"
       "ToBeSent:Send|TRUE|0|Left|Text\n"},
      {data.GetPaymentInquiryCollection(), "OLBCenterOutboxPaymentInquiries",
       "Amount:Amount|TRUE|3|Right|Text\n"
       "DeliveryDate:Date|TRUE|1|Right|Text\n"
       "ItemID:ID|FALSE|-1||Text\n"
       "OutboxItemType:Type|FALSE|-1||Text\n"
       "PayeeName:Payee|TRUE|2|Left|Text\n"
       "ToBeSent:Send|TRUE|0||Text\n"},
      {&piTransactions, "OLBCenterOutboxPaymentInquiries", nullptr},
      {data.GetPaymentCancellationCollection(), "OLBCenterOutboxPaymentCancellations", nullptr},
      {data.GetSentTransactionCollection(), "OLBCenterTransactionHistoryData",
       "Amount:Amount|TRUE|2|Right|Text\n"
       "DeliveryDate:Delivery Date|TRUE|1|Left|Text\n"
       "HaveInquired:Inquired|FALSE|-1|Right|Text\n"
       "ItemID:ID|FALSE|-1|Right|Text\n"
       "PayeeName:Payee|TRUE|0|Left|Text\n"},
      {data.GetSentNotDeliveredCollection(), "OLBCenterTransactionSentButNotDeliveredData",
       "Amount:Amount|TRUE|3|Right|Text\n"
       "DeliveryDate:Delivery Date|TRUE|2|Left|Text\n"
       "HaveCancelled:Cancelled|TRUE|0|Right|Text\n"
       "ItemID:ID|FALSE|-1|Right|Text\n"
       "PayeeName:Payee|TRUE|1|Left|Text\n"},
      {data.GetInboxMessageCollection(), "OLBCenterInboxMessages",
       "Date:Date|TRUE|1|Right|Text\n"
       "ItemID:ID|FALSE|-1||Text\n"
       "Subject:Subject|TRUE|1|Left|Text\n"},
      {data.GetPIResponseCollection(), "OLBCenterInboxPIResponses", nullptr},
      {data.GetAlertCollection(), "OLBCenterInboxAlerts",
       "CreationDate:Creation Date|TRUE|0|Right|Text\n"
       "ItemID:ID|FALSE|-1||Text\n"
       "Subject:Subject|TRUE|1|Left|Text\n"
       "Type:Type|FALSE|-1||Text\n"},
  };
  // A collection whose dictionary is null shares that of the case before it.
  std::string previous;
  // The position of a case matters: moving one with a null dictionary, or putting a new case in
  // front of it, changes the text it is compared with.
  for (const Case& c : kCases) {
    // Names the table in each failure message, since all cases share the same checks. Two tables
    // occur in more than one case, so the name alone may not tell which collection failed.
    SCOPED_TRACE(c.table);
    EXPECT_STREQ(c.collection->GetTableName().c_str(), c.table);
    std::string expected = c.dictionary ? c.dictionary : previous;
    EXPECT_EQ(Dictionary(*c.collection), expected);
    // Stores the resolved text and not the case's own pointer, so that several nulls in a row
    // work: piTransactions and the payment cancellations both end up compared with the payment
    // inquiries' columns.
    previous = expected;
  }
  // Unlike the collections above, this one answers an empty table name and no columns until
  // LoadSchema is called. Afterwards it names the same table as the ordinary online accounts.
  COLBDataCollectionIDXOnlineAccounts idx;
  EXPECT_TRUE(idx.GetTableName().IsEmpty()) << "made without a schema";
  EXPECT_TRUE(idx.GetColumns().empty());
  idx.LoadSchema();
  EXPECT_STREQ(idx.GetTableName().c_str(), "OLBCenterAccountsData");
}

// Fills one record of each sort and compares its whole row. Cells come in the key order of the
// columns, not in the order in which the fields are set here, so each expected string has to be
// read against the dictionary of its table in the test above.
TEST_F(CenterModelTest, RecordsGiveTheirCellsUnderTheirColumns) {
  COLBCenterData data;
  // The constructor takes month, day and year, and the cells show the same order with two digits
  // for month and day: 03/01/2027 is the first of March.
  const DateType32 day(3, 1, 2027);

  // Left at its defaults to pin them: an empty name, a BID of -1 and not selected. It remains
  // beside the second bank because banks are matched by name, and an empty name differs from "R&D
  // Bank".
  COLBOnlineBankItem initial;
  COLBOnlineBankItem bank;
  bank.BID = 1001;
  bank.BankName = "R&D Bank";
  bank.IsSelected = 1;
  bank.LogoPath = "/logos/1001.bmp";
  bank.ServiceType = "BPM";
  data.AddOrUpdateOnlineBank(initial);
  data.AddOrUpdateOnlineBank(bank);
  EXPECT_EQ(Rows(*data.GetOnlineBankCollection()),
            (std::vector<std::string>{"|-1|FALSE||", "R&D Bank|1001|TRUE|/logos/1001.bmp|BPM"}));

  // Download is not set here, yet its cell, the sixth, reads TRUE, so a new account record is
  // marked for download by default. The leading space of the name reaches the cell unchanged.
  COLBOnlineAccountItem account;
  account.RecNum = 12;
  account.AccountName = " Checking";
  // A negative online balance is shown without its sign: -123456 cents gives 1234.56. A positive
  // one reads the same way, as the Web Connect test below shows with 100 cents giving 1.00.
  account.OnlineBalance = Cents(-123456);
  account.LastUpdatedDate = day;
  account.BillPaymentEnabled = 1;
  account.BankName = "R&D Bank";
  account.AccountType = "Bank";
  account.OnlineAccountNum = "xxxx6789";
  account.LXAccountBalance = Cents(5000);
  account.ToReviewCount = 4;
  account.BankID = 1001;
  data.AddOrUpdateOnlineAccount(account);
  // AccountName AccountType BankID BankName BillPaymentEnabled Download LastUpdatedDate
  // LXAccountBalance OnlineAccountNum OnlineBalance RecNum ToReviewCount
  EXPECT_EQ(Rows(*data.GetOnlineAccountCollection()),
            (std::vector<std::string>{" Checking|Bank|1001|R&D Bank|TRUE|TRUE|03/01/2027|50.00|"
                                      "xxxx6789|1234.56|12|4"}));

  // Kinds 4 to 6 have no total; 1 to 3 show theirs even at zero.
  for (uint32_t kind : {1u, 4u, 5u, 6u}) {
    // The lines of kinds 4, 5 and 6 differ in nothing but their kind and still give separate rows,
    // so the kind has to be part of what identifies a summary line.
    COLBOutboxSummaryItem line;
    line.OutboxItemType = kind;
    line.TransactionTypeName = " Online Checks ";
    line.NoToSend = 2;
    // The amounts are chosen against the expected cells: kind 1 has zero and still shows 0.00,
    // while the others have 9.99 and show nothing. This proves that the kind decides and not the
    // amount.
    line.TotalAmount = Cents(kind == 1 ? 0 : 999);
    line.TotalCount = 3;
    data.AddOrUpdateOutboxSummary(line);
  }
  EXPECT_EQ(Rows(*data.GetOutboxSummaryCollection()),
            (std::vector<std::string>{"2|1|0.00|3| Online Checks ", "2|4||3| Online Checks ",
                                      "2|5||3| Online Checks ", "2|6||3| Online Checks "}));

  // Reply lines (kinds 2 to 4) have no balances; an account line shows both.
  for (uint32_t kind : {1u, 2u, 3u, 4u}) {
    // All four lines carry record number 12 and none replaces another, because a line is
    // identified by its record number and kind together. The reply kinds are given balances on
    // purpose, so that their blank cells come from the kind and not from missing values.
    COLBInboxSummaryItem line;
    line.InboxItemType = kind;
    line.RecNum = 12;
    line.AccountName = " Checking";
    line.NoOfUnmatchedTxns = 7;
    line.LXBalance = Cents(100);
    // The online balance loses its sign here as it does in the accounts table: -200 cents is shown
    // as 2.00 on the account line.
    line.OnlineBalance = Cents(-200);
    line.PaymentInfo = kind == 1 ? " Payment Info" : "";
    data.AddOrUpdateInboxSummary(line);
  }
  EXPECT_EQ(
      Rows(*data.GetInboxSummaryCollection()),
      (std::vector<std::string>{" Checking|1|1.00|7|2.00| Payment Info|12", " Checking|2||7|||12",
                                " Checking|3||7|||12", " Checking|4||7|||12"}));

  // The factory sets the item type, which appears as 3 in the fourth cell. The record is moved
  // into data, which owns it from then on, so the local pointer must not be used after the call.
  auto payment = std::make_unique<COLBPaymentOutboxItem>(COLBPaymentOutboxItem::BillPayment());
  payment->ItemID = 41;
  // The angle brackets must come out as they went in: the cells hold plain text, and the
  // collection does no markup escaping of its own.
  payment->PayeeName = "Gas <Co>";
  payment->DeliveryDate = day;
  payment->Amount = Cents(123456);
  payment->ToBeSent = 0;
  data.AddOrUpdateBillPayment(std::move(payment));
  EXPECT_EQ(Rows(*data.GetBillPaymentCollection()),
            (std::vector<std::string>{"1234.56|03/01/2027|41|3|Gas <Co>|FALSE"}));

  // Neither the type nor the send flag is set, so the row also pins the defaults of a transfer:
  // type 2, and marked to be sent.
  auto transfer = std::make_unique<COLBTransferOutboxItem>();
  transfer->ItemID = 42;
  transfer->FromAccntName = "Checking";
  transfer->ToAccntName = "Savings";
  transfer->TransferDate = day;
  transfer->Amount = Cents(2500);
  data.AddOrUpdateTransfer(std::move(transfer));
  EXPECT_EQ(Rows(*data.GetTransferCollection()),
            (std::vector<std::string>{"25.00|Checking|42|2|Savings|TRUE|03/01/2027"}));

  // Messages are passed by reference and stay with the caller, unlike the payments and transfers,
  // which are handed over. The row shows the default type 4 and a send flag that starts as TRUE.
  COLBMessageOutboxItem message;
  message.ItemID = 43;
  message.Subject = "Hello";
  message.DeliveryDate = day;
  data.AddOrUpdateOutboxMessage(message);
  EXPECT_EQ(Rows(*data.GetOutboxMessageCollection()),
            (std::vector<std::string>{"03/01/2027|43|4|Hello|TRUE"}));

  // The same amount reads differently in the inquiry and cancellation lists.
  COLBInquiryOutboxItem inquiry;
  // This list groups thousands: 123456 cents reads 1,234.56, where the bill payment above with the
  // same amount reads 1234.56. Code that reads the cells back cannot assume one format for all
  // tables.
  inquiry.ItemID = 44;
  inquiry.PayeeName = "Gas Co";
  inquiry.DeliveryDate = day;
  inquiry.Amount = Cents(123456);
  data.AddOrUpdatePaymentInquiry(inquiry);
  auto cancellation =
      std::make_unique<COLBInquiryOutboxItem>(COLBInquiryOutboxItem::Cancellation());
  // Shares the record type of the inquiry, and the factory changes its type from 5 to 6. The date
  // and payee stay unset to show that they give empty cells, and the negative amount keeps its
  // sign here, unlike the account balances.
  cancellation->ItemID = 45;
  cancellation->Amount = Cents(-123456);
  data.AddOrUpdatePaymentCancellation(std::move(cancellation));
  EXPECT_EQ(Rows(*data.GetPaymentInquiryCollection()),
            (std::vector<std::string>{"1,234.56|03/01/2027|44|5|Gas Co|TRUE"}));
  EXPECT_EQ(Rows(*data.GetPaymentCancellationCollection()),
            (std::vector<std::string>{"-1,234.56||45|6||TRUE"}));

  // The same record type serves both lists, and its HaveInquired text fills the HaveInquired
  // column in one and HaveCancelled in the other. Item 46 can be in both at once, since the two
  // collections do not share their keys.
  for (bool delivered : {true, false}) {
    auto sent = std::make_unique<COLBSentTransactionItem>();
    sent->ItemID = 46;
    sent->HaveInquired = delivered ? " Inquired" : " Cancelled";
    sent->DeliveryDate = day;
    sent->PayeeName = "Gas Co";
    sent->Amount = Cents(100);
    if (delivered)
      data.AddOrUpdateSentTransaction(std::move(sent));
    else
      data.AddOrUpdateSentNotDeliveredTransaction(std::move(sent));
  }
  EXPECT_EQ(Rows(*data.GetSentTransactionCollection()),
            (std::vector<std::string>{"1.00|03/01/2027| Inquired|46|Gas Co"}));
  EXPECT_EQ(Rows(*data.GetSentNotDeliveredCollection()),
            (std::vector<std::string>{"1.00|03/01/2027| Cancelled|46|Gas Co"}));

  COLBMessageInboxItem received;
  received.ItemID = 47;
  received.Date = day;
  received.Subject = "Rates";
  data.AddOrUpdateInboxMessage(received);
  EXPECT_EQ(Rows(*data.GetInboxMessageCollection()),
            (std::vector<std::string>{"03/01/2027|47|Rates"}));

  // Alerts are handed over by pointer, since a record may own a list item that has to go with it.
  // The kind is kept as a number and shown as such in the last cell.
  auto alert = std::make_unique<COLBAlertInboxItem>();
  alert->Type = 3;
  alert->ItemID = 48;
  alert->Subject = "Low balance";
  alert->CreationDate = day;
  data.AddOrUpdateAlert(std::move(alert));
  EXPECT_EQ(Rows(*data.GetAlertCollection()),
            (std::vector<std::string>{"03/01/2027|48|Low balance|3"}));

  // The IDX accounts keep the service's order, not the key order of their columns.
  COLBIdxAccountItem idx;
  // The row has ten cells while the accounts table has twelve columns, and the last two, the
  // provider's ids, have no column there. Its cells must be read by position in the service's
  // order: account type, bank id, bank name, date, masked number, balance, record number, number
  // to review, provider id, account id.
  idx.coaRecNum = 12;
  idx.balance = Cents(-700);
  idx.lastTransactionDate = day;
  idx.bankName = "R&D Bank";
  idx.accountType = "Checking";
  idx.maskedAccountNum = "xx89";
  idx.numTxnsToReview = 2;
  idx.bankId = 1001;
  idx.providerId = "p";
  idx.fdpAccountId = "f";
  COLBDataCollectionIDXOnlineAccounts idxCollection;
  // Records go straight into the list, without the matching by key that the AddOrUpdate methods
  // do. LoadSchema has not been called on this collection, and its rows come out all the same.
  idxCollection.Records().push_back(idx);
  EXPECT_EQ(Rows(idxCollection),
            (std::vector<std::string>{"Checking|1001|R&D Bank|03/01/2027|xx89|7.00|12|2|p|f"}));
}

// Callers may gather several collections into one list, so GetRows must neither clear it nor count
// an empty collection as an error.
TEST_F(CenterModelTest, RowsAppendAndAnEmptyCollectionAddsNone) {
  COLBCenterData data;
  OLBRows rows{{"kept"}};
  EXPECT_EQ(data.GetAlertCollection()->GetRows(rows), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0][0].c_str(), "kept");
  // Even a message with nothing set is a record and gives a row, so the list grows from one row to
  // two.
  data.AddOrUpdateInboxMessage(COLBMessageInboxItem());
  EXPECT_EQ(data.GetInboxMessageCollection()->GetRows(rows), 0);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0][0].c_str(), "kept");
}

// Schema 15 declared while the host imports a Web Connect file has ten columns; the account rows
// follow them, so every cell still lies under its own column.
TEST_F(CenterModelTest, AccountRowsFollowTheWebConnectFormOfTheirSchema) {
  // The order counts: the mode is set first, then the schema and columns are reset, and only then
  // is the data made. Columns declared before the switch would still have the twelve of the normal
  // form.
  SetWebConnectMode(true);
  COLBDataCollectionSchema::ResetForTest();
  OLBResetCenterColumnsForTest();
  COLBCenterData data;
  // Compared with the normal form, BillPaymentEnabled and Download are missing. If the row still
  // gave their cells, everything from LastUpdatedDate on would lie two columns too far to the
  // right.
  EXPECT_EQ(Keys(*data.GetOnlineAccountCollection()),
            "AccountName AccountType BankID BankName LastUpdatedDate LXAccountBalance "
            "OnlineAccountNum OnlineBalance RecNum ToReviewCount");
  COLBOnlineAccountItem account;
  account.RecNum = 9;
  account.AccountName = "Visa";
  account.OnlineBalance = Cents(100);
  data.AddOrUpdateOnlineAccount(account);
  // The ten cells in turn: the name, no type, bank id 0, no bank name, no date, 0.00 for the unset
  // own balance, no account number, 1.00 online, record 9 and nothing to review. Unset amounts and
  // numbers give zeros, unset texts and dates give empty cells.
  EXPECT_EQ(Rows(*data.GetOnlineAccountCollection()),
            (std::vector<std::string>{"Visa||0|||0.00||1.00|9|0"}));
}

// When the centre is rebuilt, records arrive again under the same keys, and a tick the user
// removed must not return with them. That holds for queued requests; accounts and banks take the
// new record as it is.
TEST_F(CenterModelTest, ReplacingKeepsTheSendFlagOfQueuedRequestsOnly) {
  COLBCenterData data;
  auto payment = [](uint32_t id, uint8_t send, const char* payee) {
    auto p = std::make_unique<COLBPaymentOutboxItem>();
    p->ItemID = id;
    p->ToBeSent = send;
    p->PayeeName = payee;
    return p;
  };
  // Item 1 arrives unmarked, then item 2, then item 1 again, now marked. The result is item 1
  // still in first place, with the new payee but the old mark of 0.
  data.AddOrUpdateOnlinePayment(payment(1, 0, "first"));
  data.AddOrUpdateOnlinePayment(payment(2, 1, "second"));
  data.AddOrUpdateOnlinePayment(payment(1, 1, "again"));
  // These are pointers to the records that data still owns, so they must not be deleted, and a
  // caller that keeps them has to mind later replacements and clears.
  std::vector<COLBPaymentOutboxItem*> payments;
  data.GetOnlinePaymentItems(payments);
  ASSERT_EQ(payments.size(), 2u) << "replaced in place, in order of first arrival";
  EXPECT_STREQ(payments[0]->PayeeName.c_str(), "again");
  EXPECT_EQ(payments[0]->ToBeSent, 0) << "the replaced record's send flag stays";

  COLBMessageOutboxItem message;
  message.ItemID = 5;
  message.ToBeSent = 0;
  data.AddOrUpdateOutboxMessage(message);
  // The second copy asks to be sent and brings a new subject. Only the subject gets through, which
  // shows that the rest of the record is replaced while the flag is kept.
  message.ToBeSent = 1;
  message.Subject = "new";
  data.AddOrUpdateOutboxMessage(message);
  std::vector<COLBMessageOutboxItem> messages;
  data.GetOutboxMessageItems(messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].ToBeSent, 0);
  EXPECT_STREQ(messages[0].Subject.c_str(), "new");

  // Accounts are replaced whole, their download flag too; the download map is not touched.
  COLBOnlineAccountItem account;
  account.RecNum = 3;
  account.Download = 1;
  data.AddOrUpdateOnlineAccount(account);
  account.Download = 0;
  data.AddOrUpdateOnlineAccount(account);
  std::vector<COLBOnlineAccountItem> accounts;
  data.GetOnlineAccounts(accounts);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].Download, 0);
  EXPECT_TRUE(data.GetDownloadMap().empty());

  // A bank of the same name in other letters replaces the stored one.
  COLBOnlineBankItem bank;
  // The name is the key and not the BID: the second record has another BID and replaces the first
  // all the same. The find uses a third spelling, so the lookup ignores case as well as the
  // replacement does.
  bank.BankName = "First Bank";
  bank.BID = 1;
  data.AddOrUpdateOnlineBank(bank);
  bank.BankName = "FIRST bank";
  bank.BID = 2;
  data.AddOrUpdateOnlineBank(bank);
  COLBOnlineBankItem found;
  EXPECT_EQ(data.FindOnlineBank("first BANK", found), 0);
  EXPECT_EQ(found.BID, 2);
  EXPECT_EQ(Rows(*data.GetOnlineBankCollection()).size(), 1u);
}

// The list items a record owns go with it: replaced, cleared or at the data's end.
class CountedItem : public InboxListItem {
 public:
  // Keeps a reference to the test's counter, so the counter must be declared outside the block in
  // which the data lives; the last items are destroyed when that block ends.
  explicit CountedItem(int& destroyed) : m_destroyed(destroyed) {}
  // Counts each destruction, so both a leaked item and one destroyed twice would make the totals
  // wrong.
  ~CountedItem() override { ++m_destroyed; }
  void GetListText(char* out) override { out[0] = 0; }
  short GetItemKind() override { return kInboxAlert; }
  void View(int64_t) override {}
  void Delete() override {}

 private:
  int& m_destroyed;
};

// The count in steps: the second alert 1 replaces the first and makes it 1; clearing destroys the
// second alert 1 and alert 2 and makes it 3; alert 3 is still held when data goes out of scope and
// makes it 4.
TEST_F(CenterModelTest, ListItemsAreDestroyedOnceWithTheirRecords) {
  int destroyed = 0;
  auto alert = [&](uint32_t id) {
    auto a = std::make_unique<COLBAlertInboxItem>();
    a->ItemID = id;
    a->ListItem.reset(std::make_unique<CountedItem>(destroyed));
    return a;
  };
  {
    COLBCenterData data;
    data.AddOrUpdateAlert(alert(1));
    data.AddOrUpdateAlert(alert(1));
    EXPECT_EQ(destroyed, 1) << "the replaced record's item";
    data.AddOrUpdateAlert(alert(2));
    // A record need not have a list item. Clearing has to cope with the empty pointer, and this
    // record adds nothing to the count.
    data.AddOrUpdateAlert(std::make_unique<COLBAlertInboxItem>());  // without an item
    data.ClearInboxItems();
    EXPECT_EQ(destroyed, 3);
    data.AddOrUpdateAlert(alert(3));
  }
  EXPECT_EQ(destroyed, 4);
}

// Item 8 is an inquiry and item 9 a payment. Each id is tried on collections that do not hold it,
// to show that a lookup stays within its own collection and does not search the whole outbox.
TEST_F(CenterModelTest, SendFlagsAndFindsAnswerByItemId) {
  COLBCenterData data;
  auto inquiry = std::make_unique<COLBInquiryOutboxItem>();
  inquiry->ItemID = 8;
  data.AddOrUpdatePITransaction(std::move(inquiry));
  auto pay = std::make_unique<COLBPaymentOutboxItem>();
  pay->ItemID = 9;
  pay->ToBeSent = 0;
  data.AddOrUpdateOnlinePayment(std::move(pay));

  // The flag comes first and the item id second. Both are plain numbers, so swapped arguments
  // would compile and show up only as an id that is not found.
  EXPECT_EQ(data.SetPITransactionToBeSent(0, 8), 0);
  EXPECT_EQ(data.SetPITransactionToBeSent(0, 9), -311);
  EXPECT_EQ(data.SetOnlinePaymentToBeSent(1, 8), -311);
  EXPECT_EQ(data.SetTransferToBeSent(1, 9), -311);
  COLBPaymentOutboxItem* payment = nullptr;
  ASSERT_EQ(data.FindOnlinePayment(9, payment), 0);
  EXPECT_EQ(payment->ToBeSent, 0) << "a refused flag changes nothing";
  // The pointer found before this call sees the new flag, so the finds lend the stored record
  // itself and not a copy.
  data.SendAllOnlinePayments();
  EXPECT_EQ(payment->ToBeSent, 1);

  COLBInquiryOutboxItem* found = nullptr;
  ASSERT_EQ(data.FindPITransaction(8, found), 0);
  EXPECT_EQ(found->ToBeSent, 0);
  // Starts at a real record, so that a failing find which cleared or changed its output would be
  // noticed.
  COLBInquiryOutboxItem* untouched = found;
  EXPECT_EQ(data.FindPITransaction(1, untouched), -311);
  EXPECT_EQ(untouched, found) << "out is left as it was";
  EXPECT_EQ(data.FindPaymentCancellation(8, untouched), -311);
  // The failure code depends on the collection: bill payments, alerts and inbox lines answer -117,
  // while the inquiry transactions and the cancellations answer -311. Callers that compare with
  // one value have to use the one for their collection.
  EXPECT_EQ(data.FindBillPayment(9, payment), -117);
  COLBAlertInboxItem* alert = nullptr;
  EXPECT_EQ(data.FindAlert(9, alert), -117);
  COLBInboxSummaryItem line;
  line.RecNum = 4;
  line.InboxItemType = 2;
  data.AddOrUpdateInboxSummary(line);
  COLBInboxSummaryItem out;
  EXPECT_EQ(data.FindInboxSummary(4, 1, out), -117);
  EXPECT_EQ(data.FindInboxSummary(4, 2, out), 0);
}

// Puts one default record into each of nine collections, so that each clear can be checked both
// for what it empties and for what it leaves alone.
TEST_F(CenterModelTest, ClearsEmptyOnlyTheirCollections) {
  COLBCenterData data;
  data.AddOrUpdateOnlineBank(COLBOnlineBankItem());
  data.AddOrUpdateOnlineAccount(COLBOnlineAccountItem());
  data.AddOrUpdateOutboxSummary(COLBOutboxSummaryItem());
  data.AddOrUpdateInboxSummary(COLBInboxSummaryItem());
  data.AddOrUpdateOnlinePayment(std::make_unique<COLBPaymentOutboxItem>());
  data.AddOrUpdatePaymentInquiry(COLBInquiryOutboxItem());
  data.AddOrUpdateInboxMessage(COLBMessageInboxItem());
  data.AddOrUpdateAlert(std::make_unique<COLBAlertInboxItem>());
  data.AddOrUpdateSentTransaction(std::make_unique<COLBSentTransactionItem>());

  // Takes the outbox summary along with the queued items. What was already sent is history and
  // stays, as do the banks, the accounts and the inbox.
  data.ClearOutbox();
  EXPECT_TRUE(Rows(*data.GetOutboxSummaryCollection()).empty());
  EXPECT_TRUE(Rows(*data.GetOnlinePaymentCollection()).empty());
  EXPECT_TRUE(Rows(*data.GetPaymentInquiryCollection()).empty());
  EXPECT_EQ(Rows(*data.GetOnlineBankCollection()).size(), 1u);
  EXPECT_EQ(Rows(*data.GetOnlineAccountCollection()).size(), 1u);
  EXPECT_EQ(Rows(*data.GetInboxMessageCollection()).size(), 1u);
  EXPECT_EQ(Rows(*data.GetSentTransactionCollection()).size(), 1u);

  // Empties the messages and alerts but not the inbox summary, so the summary lines can still be
  // there when the items behind them are gone.
  data.ClearInboxItems();
  EXPECT_TRUE(Rows(*data.GetInboxMessageCollection()).empty());
  EXPECT_TRUE(Rows(*data.GetAlertCollection()).empty());
  EXPECT_EQ(Rows(*data.GetInboxSummaryCollection()).size(), 1u);

  // Copying out twice gives the same; what the vector held before goes.
  std::vector<COLBOnlineAccountItem> accounts(3);
  data.GetOnlineAccounts(accounts);
  data.GetOnlineAccounts(accounts);
  EXPECT_EQ(accounts.size(), 1u);
}

// The steps build on each other: the answers first come from the preference alone, then from the
// download map once accounts have been chosen, and finally from the map as the default flag
// rewrites it.
TEST_F(CenterModelTest, DownloadChoiceFollowsTheMapTheDefaultAndTheSubscribedAccounts) {
  COLBCenterData data;
  // No preference: every account counts as not subscribed, so it downloads.
  EXPECT_EQ(data.IsAccountDownloadEnabled(5), 1);
  // The text is cut at semicolons and the first three characters of a piece are skipped: "id:12"
  // gives 12, "ac:7" gives 7, and "xyz" leaves nothing, which counts as 0. The empty piece and
  // "ab" are too short and give no entry.
  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("AccIdsSubscribedToApp", "id:12;;ac:7;xyz;ab")
                  .Succeeded());
  EXPECT_EQ(data.GetAccountIdsSubscribedToApp(), (std::vector<uint32_t>{12, 7, 0}))
      << "a piece of exactly three characters is 0; a shorter one is skipped";
  // While the map is empty the subscription list decides, and it works in reverse: account 12 is
  // listed and does not download, account 5 is not listed and does.
  EXPECT_EQ(data.IsAccountDownloadEnabled(12), 0);
  EXPECT_EQ(data.IsAccountDownloadEnabled(5), 1);

  for (int32_t recNum : {5, 7}) {
    COLBOnlineAccountItem account;
    account.RecNum = recNum;
    data.AddOrUpdateOnlineAccount(account);
  }
  // Both calls pass 1, yet after the second only account 7 is true in the map: choosing one
  // account leaves the earlier choice at false. The Download flags of the stored records follow
  // the map.
  data.SelectAccountForDownload(5, 1);
  data.SelectAccountForDownload(7, 1);
  EXPECT_EQ(data.GetDownloadMap(), (std::map<int32_t, bool>{{5, false}, {7, true}}));
  std::vector<COLBOnlineAccountItem> accounts;
  data.GetOnlineAccounts(accounts);
  EXPECT_EQ(accounts[0].Download, 0);
  EXPECT_EQ(accounts[1].Download, 1);
  // Account 7 is in the subscription list and would answer 0 by that rule. Its map entry takes
  // precedence.
  EXPECT_EQ(data.IsAccountDownloadEnabled(7), 1);
  EXPECT_EQ(data.IsAccountDownloadEnabled(99), 0) << "absent from the map: the default flag";

  // The default flag's own value does not reach the entries: subscribed ones become 0.
  data.SetDefaultDownloadFlag(1);
  // The call overwrites the choices made above: account 5 turns true because it is not subscribed,
  // and account 7 loses its true because it is. Accounts absent from the map get the flag as it
  // was set, hence 1 for account 99.
  EXPECT_EQ(data.GetDownloadMap(), (std::map<int32_t, bool>{{5, true}, {7, false}}));
  EXPECT_EQ(data.IsAccountDownloadEnabled(99), 1);
}

}  // namespace

namespace {

// Tests both sides of the limit. CentreRunGoOnline applies the same limit before anything else and
// answers a separate code for a name that is too long.
TEST(CenterFINameTest, NamesOfMoreThanSixtyThreeCharactersDoNotFit) {
  EXPECT_TRUE(FitsCenterFIName(Util::TString(std::string(63, 'B').c_str())));
  EXPECT_FALSE(FitsCenterFIName(Util::TString(std::string(64, 'B').c_str())));
  COLBCenterData data;
  data.SetSelectedFIName("First Bank");
  EXPECT_STREQ(data.GetSelectedFIName().c_str(), "First Bank");
}

}  // namespace

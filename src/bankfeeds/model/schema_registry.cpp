// The registry is generated from one table of columns: each schema's columns are the rows of
// its id in table order, which is their column order.
#include "bankfeeds/model/schema_registry.h"

#include <cstdio>
#include <memory>

#include "host/appbase.h"
#include "host/utilcore/tstring.h"

namespace {

// Which variant of schema 15 a column belongs to: the centre in Web Connect mode shows no
// download and no bill-payment column.
enum Variant { kAll, kOutsideWebConnect, kInWebConnect };
// How a cell's value is to be treated, turned into the text "Text" or "Boolean" when the column
// definition is built. Download in schema 15 is the one row marked kBoolean. A further kind needs
// more than a new name here: the constructor tests for kBoolean alone, so a third value would come
// out as "Text".
enum CellKind { kText, kBoolean };

// One column of one schema. The rows of kColumns fill these fields by position, so the field order
// here and the value order there must change together. Key, caption and alignment are all plain
// character pointers, and two of them swapped in a row would still compile.
struct SchemaColumn {
  // The id that a table's columnsOf must equal for this row to be taken, which is not always the
  // id a caller asks for. Schemas 28 and 30 have no rows of their own, because their tables point
  // to 27 and 29.
  int schema;
  // Schema 15 is the one schema with rows other than kAll. A column that differs between the modes
  // stands there twice under the same key, as AccountName does with order 1 outside Web Connect
  // and 0 in it.
  Variant variant;
  // The name the column is inserted under. It must be unique within a schema and variant but may
  // recur across schemas: Amount is a key of 13, 21 and several others. Keys are exact texts,
  // including the case of letters (payee in schema 1, Payee in schema 0) and the slash in the two
  // SpecialInstructions keys.
  const char* key;
  // May be empty, as for PaymentInfo in schema 17, and may differ from the key: Name in schema 12
  // has the caption "Customer:job", in schema 14 "Vendor". The caption therefore cannot stand in
  // for the key when a column is looked up.
  const char* caption;
  // Independent of order: a hidden column still gets a definition and can be found by its key, so
  // row identifiers such as ItemID are carried this way.
  bool visible;
  // A display position counted from 0, with -1 on hidden columns that have none. It is neither
  // unique nor complete: in schema 2 every column has 0, in schema 15 two hidden columns share 9,
  // and AccountType is hidden there yet holds 7. The sequence of insertion comes from the table
  // rows, not from this number.
  int order;
  // "Left", "Center" or "Right", or an empty text where the row names no alignment; it is handed
  // on unchanged, without a default being filled in.
  const char* alignment;
  CellKind kind;
};

// One schema id with its table name and the source of its columns. Keeping the source apart from
// the id lets two schemas with different names use one set of column rows, so a column added for
// 27 also appears in 28.
struct SchemaTable {
  int schema;
  // Not a key: schemas 19 and 20 carry the same name but have different columns, since 19 holds
  // InboxItemType and 20 does not. A schema has to be told apart by its id.
  const char* name;
  // Followed for one step only. It must name the id under which the column rows actually stand: a
  // table pointing to 28 would get no columns, because 28 itself borrows those of 27.
  int columnsOf;  // the schema whose columns this one shares; its own id otherwise
};

// Each id may stand here once. A second row with the same id would replace the name and insert
// into the same column map again. The sequence of the rows does not matter, but a new schema needs
// its row here as well as its columns, since column rows whose id no columnsOf names are never
// picked up.
constexpr SchemaTable kTables[] = {
    {0, "OLBData", 0},
    {1, "LXData", 1},
    {2, "AliasLXName", 2},
    {3, "LXNames", 3},
    {4, "LXAccounts", 4},
    {5, "LXClasses", 5},
    {6, "LXSrcTransaction", 6},
    {7, "LXTargetTransaction", 7},
    {8, "DownloadedTransaction", 8},
    {9, "AccountsAssociation", 9},
    {10, "AliasRules", 10},
    {11, "OnlineEnabledAccount", 11},
    {12, "OpenInvoices", 12},
    {13, "UndepositedFunds", 13},
    {14, "OpenBillPayments", 14},
    {15, "OLBCenterAccountsData", 15},
    {16, "OLBCenterOutboxData", 16},
    {17, "OLBCenterInboxData", 17},
    {18, "OLBCenterFIData", 18},
    {19, "OLBCenterInboxDownloadedStmtData", 19},
    {20, "OLBCenterInboxDownloadedStmtData", 20},
    {21, "OLBCenterTransactionHistoryData", 21},
    {22, "OLBCenterTransactionSentButNotDeliveredData", 22},
    {23, "OLBCenterOutboxOnlinePayments", 23},
    {24, "OLBCenterOutboxBillPayments", 24},
    {25, "OLBCenterOutboxTransfers", 25},
    {26, "OLBCenterOutboxMessages", 26},
    {27, "OLBCenterOutboxPaymentInquiries", 27},
    {28, "OLBCenterOutboxPaymentCancellations", 27},
    {29, "OLBCenterInboxMessages", 29},
    {30, "OLBCenterInboxPIResponses", 29},
    {31, "OLBCenterInboxAlerts", 31},
    {32, "GridExpenses", 32},
    {33, "GridDeposits", 33},
    {34, "LXConstraints", 34},
    {35, "LXAPAccounts", 35},
    {36, "LXRegisterTransactions", 36},
    {37, "OLBNotificationInfoEdList", 37},
};

// Schema, variant, key, caption, visible, order, alignment, cell kind.
constexpr SchemaColumn kColumns[] = {
    {0, kAll, "Date", "Date", true, 1, "", kText},
    {0, kAll, "Deposit", "Dep", true, 5, "", kText},
    {0, kAll, "Description", "Desc", true, 3, "", kText},
    {0, kAll, "ID", "ID", false, -1, "", kText},
    {0, kAll, "Memo", "Memo", false, -1, "", kText},
    {0, kAll, "Number", "No.", true, 2, "", kText},
    {0, kAll, "Payee", "Payee", false, -1, "", kText},
    {0, kAll, "Payment", "Pmt", true, 4, "", kText},
    {0, kAll, "LXLongName", "LXLongName", false, -1, "", kText},
    {0, kAll, "Status", "Status", true, 0, "", kText},
    {0, kAll, "strMatchingAccount", "MatchingAccount", false, -1, "", kText},
    {0, kAll, "strMatchingClass", "MatchingClass", false, -1, "", kText},
    {0, kAll, "strMatchingCustomerJob", "MatchingCustomerJob", false, -1, "", kText},
    {0, kAll, "strMatchingRuleName", "MatchingRuleName", false, -1, "", kText},
    {0, kAll, "Type", "Type", false, -1, "", kText},
    {1, kAll, "account", "account", true, 6, "", kText},
    {1, kAll, "accountLongName", "accountLongName", false, -1, "", kText},
    {1, kAll, "checkNum", "Number", true, 1, "", kText},
    {1, kAll, "deposit", "Deposit", true, 3, "", kText},
    {1, kAll, "longname", "LongName", false, -1, "", kText},
    {1, kAll, "matchedState", "Matched", false, -1, "", kText},
    {1, kAll, "memo", "Memo", false, -1, "", kText},
    {1, kAll, "payee", "Payee", true, 2, "", kText},
    {1, kAll, "payment", "Payment", true, 4, "", kText},
    {1, kAll, "lxItemID", "ID", false, -1, "", kText},
    {1, kAll, "transDate", "Date", true, 0, "", kText},
    {1, kAll, "type", "Type", true, 5, "", kText},
    {2, kAll, "AliasName", "AliasName", true, 0, "", kText},
    {2, kAll, "LXLongName", "", true, 0, "", kText},
    {2, kAll, "LXNameToDisplay", "LXNameToDisplay", true, 0, "", kText},
    {2, kAll, "Rule", "Rule", true, 0, "", kText},
    {3, kAll, "LongName", "LongName", true, 0, "", kText},
    {3, kAll, "Name", "Name", true, 0, "", kText},
    {3, kAll, "Type", "Type", true, 0, "", kText},
    {4, kAll, "Filter", "Filter", false, -1, "", kText},
    {4, kAll, "LongName", "LongName", true, 0, "", kText},
    {4, kAll, "Name", "Name", true, 0, "", kText},
    {4, kAll, "LXNamesIndexes", "LXNamesIndexes", false, -1, "", kText},
    {4, kAll, "QualifiedName", "QualifiedName", false, -1, "", kText},
    {4, kAll, "Type", "Type", true, 0, "", kText},
    {5, kAll, "LongName", "LongName", true, 0, "", kText},
    {5, kAll, "Name", "Name", true, 0, "", kText},
    {5, kAll, "LXNamesIndexes", "LXNamesIndexes", false, -1, "", kText},
    {5, kAll, "Type", "Type", true, 0, "", kText},
    {6, kAll, "LXTransactionType", "TransactionType", true, 0, "", kText},
    {6, kAll, "SpecialInstructions/UseUncategorizedExpenseAccount",
     "SpecialInstructions/UseUncategorizedExpenseAccount", true, 0, "", kText},
    {6, kAll, "SpecialInstructions/UseUncategorizedIncomeAccount",
     "SpecialInstructions/UseUncategorizedIncomeAccount", true, 0, "", kText},
    {6, kAll, "SrcAccount", "SrcAccount", true, 0, "", kText},
    {6, kAll, "SrcAmount", "SrcAmount", true, 0, "", kText},
    {6, kAll, "SrcDate", "SrcDate", true, 0, "", kText},
    {6, kAll, "SrcMemo", "SrcMemo", true, 0, "", kText},
    {6, kAll, "SrcName", "SrcName", true, 0, "", kText},
    {6, kAll, "SrcNumber", "SrcNumber", true, 0, "", kText},
    {7, kAll, "LXTransactionType", "LXTransactionType", true, 0, "", kText},
    {7, kAll, "TargetAccount", "TargetAccount", true, 0, "", kText},
    {7, kAll, "TargetAmount", "TargetAmount", true, 0, "", kText},
    {7, kAll, "TargetBillable", "TargetBillable", true, 0, "", kText},
    {7, kAll, "TargetClass", "TargetClass", true, 0, "", kText},
    {7, kAll, "TargetMemo", "TargetMemo", true, 0, "", kText},
    {7, kAll, "TargetName", "TargetName", true, 0, "", kText},
    {7, kAll, "TargetNumber", "TargetNumber", true, 0, "", kText},
    {7, kAll, "TargetPayment", "TargetPayment", true, 0, "", kText},
    {7, kAll, "TargetRecNum", "TargetRecNum", true, 0, "", kText},
    {7, kAll, "TargetType", "TargetType", true, 0, "", kText},
    {8, kAll, "DownloadedTransactionID", "", false, -1, "", kText},
    {8, kAll, "DownloadedTransactionMemo", "", false, -1, "", kText},
    {8, kAll, "DownloadedTransactionPayee", "", false, -1, "", kText},
    {8, kAll, "DownloadedTransactionRenamedPayee", "", false, -1, "", kText},
    {9, kAll, "Order", "Order", false, 0, "", kText},
    {9, kAll, "LXLongAccountName", "LXLongAccountName", true, 0, "", kText},
    {9, kAll, "LXLongName", "LXLongName", true, 0, "", kText},
    {10, kAll, "Rule", "Matching Rule", true, 0, "", kText},
    {11, kAll, "Balance", "Balance", false, -1, "", kText},
    {11, kAll, "BankName", "BankName", false, -1, "", kText},
    {11, kAll, "LastUpdated", "LastUpdated", false, -1, "", kText},
    {11, kAll, "LongName", "LongName", true, 0, "", kText},
    {11, kAll, "LXAccntName", "LXAccntName", false, -1, "", kText},
    {11, kAll, "LXAccntType", "LXAccntType", false, -1, "", kText},
    {11, kAll, "RecNum", "RecNum", false, -1, "", kText},
    {11, kAll, "ShortName", "ShortName", true, 0, "", kText},
    {11, kAll, "Type", "Type", true, 0, "", kText},
    {11, kAll, "U_AccountBalanceInLX", "AccountBalanceInLX", false, 0, "", kText},
    {11, kAll, "U_OnlineAccntNum", "OnlineAccntNum", false, 0, "", kText},
    {12, kAll, "AmountDue", "Amount Due", true, 3, "", kText},
    {12, kAll, "Class", "Class", false, -1, "", kText},
    {12, kAll, "Date", "Date", true, 0, "", kText},
    {12, kAll, "Memo", "Memo", false, -1, "", kText},
    {12, kAll, "Name", "Customer:job", true, 1, "", kText},
    {12, kAll, "Number", "Number", true, 2, "", kText},
    {12, kAll, "Payment", "Payment", true, 4, "", kText},
    {12, kAll, "RecNum", "Rec No.", false, -1, "", kText},
    {13, kAll, "Amount", "Amount", true, 4, "", kText},
    {13, kAll, "Class", "Class", false, -1, "", kText},
    {13, kAll, "Date", "Date", true, 0, "", kText},
    {13, kAll, "Memo", "Memo", false, -1, "", kText},
    {13, kAll, "Name", "Name", true, 3, "", kText},
    {13, kAll, "Number", "Number", true, 2, "", kText},
    {13, kAll, "RecNum", "Rec No.", false, -1, "", kText},
    {13, kAll, "Type", "Type", true, 1, "", kText},
    {14, kAll, "AmountDue", "Amount Due", true, 3, "", kText},
    {14, kAll, "APAccount", "AP Account", false, -1, "", kText},
    {14, kAll, "Date", "Date Due", true, 0, "", kText},
    {14, kAll, "Name", "Vendor", false, 1, "", kText},
    {14, kAll, "Number", "Ref. No.", true, 2, "", kText},
    {14, kAll, "RecNum", "Rec No.", false, -1, "", kText},
    {15, kOutsideWebConnect, "AccountName", "Online Accounts", true, 1, "Left", kText},
    {15, kOutsideWebConnect, "AccountType", "Account Type", false, 7, "", kText},
    {15, kOutsideWebConnect, "BankID", "Bank ID", false, 10, "", kText},
    {15, kOutsideWebConnect, "BankName", "Bank Name", false, 6, "", kText},
    {15, kOutsideWebConnect, "BillPaymentEnabled", "Bill Payment Enabled", false, 5, "", kText},
    {15, kOutsideWebConnect, "Download", "Download", true, 0, "Center", kBoolean},
    {15, kOutsideWebConnect, "LastUpdatedDate", "Last Updated", true, 3, "Right", kText},
    {15, kOutsideWebConnect, "OnlineAccountNum", "Online Account Number", false, 8, "", kText},
    {15, kOutsideWebConnect, "OnlineBalance", "Online Balance", true, 2, "Right", kText},
    {15, kOutsideWebConnect, "LXAccountBalance", "Lorvanix Account Balance", false, 9, "", kText},
    {15, kOutsideWebConnect, "RecNum", "Record No.", false, 4, "", kText},
    {15, kOutsideWebConnect, "ToReviewCount", "Transactions To Review Count", false, 9, "", kText},
    {15, kInWebConnect, "AccountName", "Online Accounts", true, 0, "Left", kText},
    {15, kInWebConnect, "AccountType", "Account Type", false, 7, "", kText},
    {15, kInWebConnect, "BankID", "Bank ID", false, 10, "", kText},
    {15, kInWebConnect, "BankName", "Bank Name", false, 6, "", kText},
    {15, kInWebConnect, "LastUpdatedDate", "Last Updated", true, 2, "Right", kText},
    {15, kInWebConnect, "OnlineAccountNum", "Online Account Number", false, 8, "", kText},
    {15, kInWebConnect, "OnlineBalance", "Online Balance", true, 1, "Right", kText},
    {15, kInWebConnect, "LXAccountBalance", "Lorvanix Account Balance", false, 9, "", kText},
    {15, kInWebConnect, "RecNum", "Record No.", false, -1, "", kText},
    {15, kInWebConnect, "ToReviewCount", "Transactions To Review Count", false, 9, "", kText},
    {16, kAll, "NoToSend", "No. To Send", true, 1, "Center", kText},
    {16, kAll, "OutboxItemType", "Type", false, -1, "", kText},
    {16, kAll, "TotalAmount", "Total", true, 2, "Right", kText},
    {16, kAll, "TotalCount", "Total Count", false, -1, "", kText},
    {16, kAll, "TransactionTypeName", "Transaction Type", true, 0, "Left", kText},
    {17, kAll, "AccountName", "Item", true, 0, "Left", kText},
    {17, kAll, "InboxItemType", "Type", false, -1, "", kText},
    {17, kAll, "NoOfUnmatchedTxns", "No. To Review", true, 1, "Center", kText},
    {17, kAll, "OnlineBalance", "Online Balance", true, 4, "Right", kText},
    {17, kAll, "PaymentInfo", "", true, 2, "Center", kText},
    {17, kAll, "LXBalance", "Lorvanix Balance", true, 3, "Right", kText},
    {17, kAll, "RecNum", "RecordNo", false, -1, "", kText},
    {18, kAll, "BankName", "Select a Financial Institution", true, 0, "", kText},
    {18, kAll, "BID", "Bank ID", false, -1, "", kText},
    {18, kAll, "IsSelected", "Is Selected", false, -1, "", kText},
    {18, kAll, "LogoPath", "Path to the logo", false, -1, "", kText},
    {18, kAll, "ServiceType", "Service Type", false, -1, "", kText},
    {19, kAll, "AccountName", "Account", true, 1, "Left", kText},
    {19, kAll, "InboxItemType", "Type", false, -1, "", kText},
    {19, kAll, "NoOfUnmatchedTxns", "No. To Review", true, 1, "Center", kText},
    {19, kAll, "OnlineBalance", "Online Balance", true, 1, "Right", kText},
    {19, kAll, "PaymentInfo", "", true, 1, "Right", kText},
    {19, kAll, "LXBalance", "Lorvanix Balance", true, 1, "Right", kText},
    {19, kAll, "RecNum", "RecordNo", false, -1, "", kText},
    {20, kAll, "AccountName", "Account", true, 1, "Left", kText},
    {20, kAll, "NoOfUnmatchedTxns", "No. To Review", true, 1, "Center", kText},
    {20, kAll, "OnlineBalance", "Online Balance", true, 1, "Right", kText},
    {20, kAll, "PaymentInfo", "", true, 1, "Center", kText},
    {20, kAll, "LXBalance", "Lorvanix Balance", true, 1, "Right", kText},
    {20, kAll, "RecNum", "RecordNo", false, -1, "", kText},
    {21, kAll, "Amount", "Amount", true, 2, "Right", kText},
    {21, kAll, "DeliveryDate", "Delivery Date", true, 1, "Left", kText},
    {21, kAll, "HaveInquired", "Inquired", false, -1, "Right", kText},
    {21, kAll, "ItemID", "ID", false, -1, "Right", kText},
    {21, kAll, "PayeeName", "Payee", true, 0, "Left", kText},
    {22, kAll, "Amount", "Amount", true, 3, "Right", kText},
    {22, kAll, "DeliveryDate", "Delivery Date", true, 2, "Left", kText},
    {22, kAll, "HaveCancelled", "Cancelled", true, 0, "Right", kText},
    {22, kAll, "ItemID", "ID", false, -1, "Right", kText},
    {22, kAll, "PayeeName", "Payee", true, 1, "Left", kText},
    {23, kAll, "Amount", "Amount", true, 3, "Right", kText},
    {23, kAll, "DeliveryDate", "Delivery Date", true, 2, "Left", kText},
    {23, kAll, "ItemID", "ID", false, -1, "Right", kText},
    {23, kAll, "OutboxItemType", "Type", false, -1, "Right", kText},
    {23, kAll, "PayeeName", "Payee", true, 1, "Left", kText},
    {23, kAll, "ToBeSent", "Send", true, 0, "Right", kText},
    {24, kAll, "Amount", "Amount", true, 3, "Right", kText},
    {24, kAll, "DeliveryDate", "Delivery Date", true, 2, "Right", kText},
    {24, kAll, "ItemID", "ID", false, -1, "Right", kText},
    {24, kAll, "OutboxItemType", "Type", false, -1, "Right", kText},
    {24, kAll, "PayeeName", "Payee", true, 1, "Left", kText},
    {24, kAll, "ToBeSent", "Send", true, 0, "", kText},
    {25, kAll, "Amount", "Amount", true, 4, "Right", kText},
    {25, kAll, "FromAccntName", "From", true, 2, "Left", kText},
    {25, kAll, "ItemID", "ID", false, -1, "", kText},
    {25, kAll, "OutboxItemType", "Type", false, -1, "", kText},
    {25, kAll, "ToAccntName", "To", true, 1, "Left", kText},
    {25, kAll, "ToBeSent", "Send", true, 0, "", kText},
    {25, kAll, "TransferDate", "Transfer Date", true, 3, "Right", kText},
    {26, kAll, "DeliveryDate", "Date", true, 2, "Right", kText},
    {26, kAll, "ItemID", "ID", false, -1, "Right", kText},
    {26, kAll, "OutboxItemType", "Type", false, -1, "", kText},
    {26, kAll, "Subject", "Subject", true, 1, "Right", kText},
    {26, kAll, "ToBeSent", "Send", true, 0, "Left", kText},
    {27, kAll, "Amount", "Amount", true, 3, "Right", kText},
    {27, kAll, "DeliveryDate", "Date", true, 1, "Right", kText},
    {27, kAll, "ItemID", "ID", false, -1, "", kText},
    {27, kAll, "OutboxItemType", "Type", false, -1, "", kText},
    {27, kAll, "PayeeName", "Payee", true, 2, "Left", kText},
    {27, kAll, "ToBeSent", "Send", true, 0, "", kText},
    {29, kAll, "Date", "Date", true, 1, "Right", kText},
    {29, kAll, "ItemID", "ID", false, -1, "", kText},
    {29, kAll, "Subject", "Subject", true, 1, "Left", kText},
    {31, kAll, "CreationDate", "Creation Date", true, 0, "Right", kText},
    {31, kAll, "ItemID", "ID", false, -1, "", kText},
    {31, kAll, "Subject", "Subject", true, 1, "Left", kText},
    {31, kAll, "Type", "Type", false, -1, "", kText},
    {32, kAll, "AccountGridComboBox", "Account", true, 0, "", kText},
    {32, kAll, "AmountGridTextBox", "Amount", true, 1, "", kText},
    {32, kAll, "BillableGridCheckBox", "Billable", true, 4, "", kText},
    {32, kAll, "ClassGridComboBox", "Class", true, 5, "", kText},
    {32, kAll, "CustomerJobGridComboBox", "Customer:Job", true, 3, "", kText},
    {32, kAll, "MemoGridTextBox", "Memo", true, 2, "", kText},
    {33, kAll, "AccountGridComboBox", "From Account", true, 1, "", kText},
    {33, kAll, "AmountGridTextBox", "Amount", true, 5, "", kText},
    {33, kAll, "ClassGridComboBox", "Class", true, 4, "", kText},
    {33, kAll, "FormType", "Form Type", false, -1, "", kText},
    {33, kAll, "ID", "ID", false, -1, "", kText},
    {33, kAll, "MemoGridTextBox", "Memo", true, 2, "", kText},
    {33, kAll, "NumberGridTextBox", "Chk No.", true, 3, "", kText},
    {33, kAll, "PayeeGridComboBox", "Received From", true, 0, "", kText},
    {34, kAll, "Name", "Name", false, -1, "", kText},
    {34, kAll, "Value", "Value", false, -1, "", kText},
    {35, kAll, "Name", "Name", true, 0, "", kText},
    {36, kAll, "Account", "Account", true, 4, "", kText},
    {36, kAll, "Date", "Date", true, 0, "", kText},
    {36, kAll, "Deposit", "Dep", true, 6, "", kText},
    {36, kAll, "Hide", "Hide", false, -1, "", kText},
    {36, kAll, "ID", "ID", false, -1, "", kText},
    {36, kAll, "Linked", "IsLinked", false, -1, "", kText},
    {36, kAll, "Matched", "Matched", false, -1, "", kText},
    {36, kAll, "Memo", "Memo", false, -1, "", kText},
    {36, kAll, "Number", "No.", true, 2, "", kText},
    {36, kAll, "Payee", "Payee", true, 3, "", kText},
    {36, kAll, "Payment", "Pmt", true, 5, "", kText},
    {36, kAll, "Split", "IsSplit", false, -1, "", kText},
    {36, kAll, "Type", "Type", true, 1, "", kText},
    {37, kAll, "Key", "Key", false, -1, "", kText},
    {37, kAll, "Value", "Value", false, -1, "", kText},
};

// Holds the one registry object. It returns a reference to the pointer itself, not the object, so
// that GetInstance can fill it and ResetForTest can empty the same one.
std::unique_ptr<COLBDataCollectionSchema>& Instance() {
  // Being local to the function, the pointer is set up on the first call, so code that runs during
  // static initialization elsewhere can already ask for the registry. It starts out null and
  // deletes the object at program exit.
  static std::unique_ptr<COLBDataCollectionSchema> instance;
  return instance;
}

}  // namespace

// Builds every schema in one go from the two tables; the two getters afterwards only look up what
// is stored here. The mode is asked once, so the columns of schema 15 stay as they were at
// construction even if the mode changes later.
COLBDataCollectionSchema::COLBDataCollectionSchema() {
  // The bare subscript is there for its side effect: it creates an entry with an empty name and no
  // columns. An id in this range without a row in kTables is then still found by the getters, as
  // an empty schema.
  for (int id = 0; id <= kLastSchemaId; ++id) m_schemas[id];
  // Names the variant to leave out rather than the one to keep, so that one comparison does for
  // all rows: kAll never equals either value and always passes. In Web Connect mode schema 15 ends
  // up with 10 columns, otherwise with 12, the difference being BillPaymentEnabled and Download.
  Variant excluded = IsWebConnectMode() ? kOutsideWebConnect : kInWebConnect;
  for (const SchemaTable& table : kTables) {
    // The reference matters: with a plain auto the name and the columns would go into a copy that
    // is dropped at the end of the pass, and the stored schema would stay empty.
    auto& [name, columns] = m_schemas[table.schema];
    name = table.name;
    // The whole column table is scanned for each schema, so the rows of one schema need not stand
    // together; only their sequence relative to each other counts. The cost falls once per built
    // registry, not on each lookup.
    for (const SchemaColumn& c : kColumns) {
      // Compares with columnsOf, not with the table's own id. For table 28 the rows marked 27 pass
      // and give it six columns; a test against 28 would give it none. The variant test also keeps
      // the doubled keys of schema 15 from being inserted twice.
      if (c.schema != table.columnsOf || c.variant == excluded) continue;
      // Room for any 32-bit int: the longest, -2147483648, takes 11 characters and the closing
      // zero. The buffer lives for one pass of the loop.
      char order[16];
      std::snprintf(order, sizeof order, "%d", c.order);
      // The definition takes its properties as texts, so the flag, the number and the kind are
      // converted here. Download of schema 15 becomes caption "Download", "TRUE", "0", "Center"
      // and "Boolean"; a hidden ItemID has "FALSE" and "-1". Code that reads visibility back has
      // to compare with the upper-case words.
      columns.Insert(
          c.key, COLBColumnDefinition(c.caption, c.visible ? "TRUE" : "FALSE", order, c.alignment,
                                      c.kind == kBoolean ? "Boolean" : "Text"));
    }
  }
}

// Creates the registry at the first request and hands out the same object from then on. The static
// pointer keeps ownership, so callers must not delete what they get.
COLBDataCollectionSchema* COLBDataCollectionSchema::GetInstance() {
  // Must stay a reference: a unique_ptr cannot be copied, and the new object has to land in the
  // shared pointer.
  auto& instance = Instance();
  // The object is complete before the pointer takes it. If the constructor throws, the pointer
  // stays null and the next call tries again.
  if (!instance) instance.reset(new COLBDataCollectionSchema());
  return instance.get();
}

// Deletes the registry, so the next GetInstance builds a new one and asks for the mode afresh; a
// test that switches Web Connect mode needs this to see the other columns of schema 15. Pointers
// from GetInstance and references from the getters are invalid afterwards and must be fetched
// again. Without a registry the call does nothing.
void COLBDataCollectionSchema::ResetForTest() { Instance().reset(); }

// The columns of a schema with sharing and mode already applied: 30 yields the three columns
// listed under 29. The reference points into the registry and lasts as long as it does.
const COLBColumnMap& COLBDataCollectionSchema::GetColumns(int schemaId) const {
  // A find rather than a subscript, which would add an entry for every unknown id and is not
  // available on a map in a const method.
  auto found = m_schemas.find(schemaId);
  // An unknown id such as -1 gets the empty member instead of an error, so a caller cannot tell it
  // from a schema without columns. The fallback has to be a member: a temporary in its place would
  // be gone before the caller could use the reference.
  return found == m_schemas.end() ? m_emptyColumns : found->second.second;
}

// Answers for the id itself, not for the schema whose columns it borrows: 28 gives
// "OLBCenterOutboxPaymentCancellations" although its columns are those of 27. The reference is
// bound to the registry's lifetime, as in GetColumns.
const Util::TString& COLBDataCollectionSchema::GetTableName(int schemaId) const {
  auto found = m_schemas.find(schemaId);
  // The stored pair holds the name first and the columns second. An unknown id gives the empty
  // name, the same answer as for an id that was created without a table row.
  return found == m_schemas.end() ? m_emptyTableName : found->second.first;
}

// The module's string lists (resources/strings/<id>-<what>.txt) by name: each list has this one
// name wherever the module reads it.
#pragma once

namespace StringList {

constexpr short kEngineMessages = 100;      // the texts of the online engine's message ids
constexpr short kOnlineTexts = 102;         // the online accounts, the centre, the outbox
constexpr short kSignupQuestions = 103;     // the sign-up and setup interview's questions, notes
constexpr short kInterviewWarnings = 104;   // the setup interview's warnings and number checks
constexpr short kSessionStatus = 105;       // the Send/Receive status dialog
constexpr short kQuestions = 106;           // questions: titles and texts
constexpr short kWarnings = 107;            // warnings, and the Web Connect import's texts
constexpr short kUnsendablePayments = 109;  // bill payments that cannot be sent
constexpr short kPinTexts = 110;            // PIN entry and PIN change
constexpr short kOnlinePayees = 111;        // setting up online payees; the bank's payee data
constexpr short kEmailChecks = 112;         // the size checks of stored messages
constexpr short kHostAccountTypes = 115;    // the names of host account types (bank, card ...)
constexpr short kMultiUserMessages = 117;   // multi-user messages of online banking
constexpr short kMarketingMessages = 118;   // the marketing-message index's names
constexpr short kLockRequests = 119;        // what an activity asks exclusive use for
constexpr short kLockActivities = 120;      // the activity that keeps exclusive use
constexpr short kMessageTitles = 124;       // titles of the module's message boxes
constexpr short kAliases = 121;             // creating aliases and the Manage Aliases window
constexpr short kPayrollTexts = 116;        // the payroll send centre, its messages and prompts
constexpr short kSendCentreTabs = 127;      // the send centre's tab titles
constexpr short kWorkflowErrors = 132;      // the bank-feeds workflow's error texts
constexpr short kSetupTexts = 129;          // the setup's texts and HTML pieces
constexpr short kSetupErrors = 130;         // the setup's error texts (OLSU numbers)
constexpr short kDirectoryUpdate = 131;     // outcomes of an update of the directory
constexpr short kCategorization = 133;      // downloaded transactions: status texts, categorization
constexpr short kCentreErrors = 134;        // the online banking centre's error texts
constexpr short kStatementSort = 315;       // the matching window's sort choices
constexpr short kEngineLongTexts = 330;     // the online engine's longer texts
constexpr short kServerAddresses = 1260;    // the built-in addresses of the maker's servers
constexpr short kUpdateErrors = 3460;       // product update's error messages
constexpr short kUpdateErrorNumbers = 3461;  // the texts of update error numbers, by number
constexpr short kOnlineTypeItems = 1566;     // the review table's online type items
constexpr short kAccountTypeNames = 12851;   // the names of the online account types

}  // namespace StringList

// The module's entry points that the console host finds by name in liblxonline.so. They are
// declared here once: the module's definitions and the console's look-ups both see these
// declarations, so a changed signature fails to compile on both sides instead of failing at run
// time. The console takes each one with LX_MODULE_ENTRY (app/lorvanix/module_loader.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/listlib.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"
#include "host/win.h"

#include "lxonline/xml_buffer.h"

// 0 banking (statements), 1 bill payment, 2 either; any other value matches nothing.
enum OnlineServiceType : int32_t { kServiceBanking = 0, kServiceBillPay = 1, kServiceEither = 2 };

// What BankDoesService can be asked.
enum LXBServiceType : int32_t {
  kLXBServiceBanking = 0,
  kLXBServiceBillPay = 1,
  kLXBServiceAnyEmail = 2,
  kLXBServiceHomeBankingEmail = 3,
  kLXBServiceBillPayEmail = 4,
  kLXBServiceFunction500 = 5,
  kLXBServiceAlways = 6,
};

namespace LxEnumerations {

// The online activities that rely on exclusive use of online banking.
enum OLBContextType : int32_t {
  kOLBContextAnyActivity = 0,
  kOLBContextCenter = 1,
  kOLBContextSetupWizard = 2,
  kOLBContextTransfer = 3,
  kOLBContextMessage = 4,
  kOLBContextOnlinePayment = 5,
  kOLBContextBillPayment = 6,
  kOLBContextPaymentInquiry = 7,
  kOLBContextCancelPayment = 8,
  kOLBContextRegisterTransaction = 9,
  kOLBContextAccountInfo = 10,
  kOLBContextOnlinePayee = 11,
  kOLBContextErrorRecovery = 12,
  kOLBContextFIInfoInternet = 13,
  kOLBContextUpdateFIInfo = 14,
  kOLBContextWebConnectImport = 15,
  kOLBContextDirectConnect = 16,
};
constexpr int32_t kOLBContextCount = 17;

}  // namespace LxEnumerations

// One downloaded transaction as the console lists it. Its texts are UTF-8: payee and memo as
// the bank sent them where the row keeps them so (letters the host's text cannot hold), else
// the row's host text converted.
struct LXBDownloadedRow {
  int32_t postDate;  // YYYYMMDD, 0 when it has none
  int64_t cents;     // the amount, negative for a debit
  const char* payee;
  const char* memo;
  const char* checkNumber;  // "" when it has none
  int32_t transactionType;  // the bank's type in the standard's order: 0 credit ... 16 other
  int32_t state;  // its match state: 0 unmatched, 1 added, 2 matched, 3 not recorded, 5 deleted
  uint32_t statementId;  // the statement it came with
  uint32_t id;           // the row's id: rows of a statement are numbered in its order
};
using LXBDownloadedRowFn = void (*)(void* context, const LXBDownloadedRow* row);

// A text the bank-feeds entry points hand back (host text).
using LXBFeedsTextFn = void (*)(void* context, const char* text);

// One line of a listed outbox: its text, its kind (OutboxListItem::ItemKind), whether it is
// ticked to be sent, and the id the centre's commands take it by (0 for a statement request,
// which has none).
using LXBOutboxItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected,
                                   uint32_t id);

// One alert of a listing: its kind (0 plain, 1 service-provider change, 2 payment-processing
// change, 4 payment, 5 payment status change, 6 payee), bank, date (a host date's value),
// title, text, state (1 blocking) and whether it was acted on.
using LXBAlertProc = void (*)(void* context, int32_t kind, uint32_t bid, uint32_t date,
                              const char* title, const char* text, uint32_t state,
                              int32_t resolved);

// What the payment-date rules made of a date: the model of the account's bank, the payee's
// lead days (found: 1 when the payee or the bank's profile gave them), the valid processing
// and delivery dates (host dates' values).
struct LXBPaymentDatesTag {
  int32_t model;
  int32_t leadDaysFound;
  int16_t daysWith;
  int16_t daysToPay;
  uint32_t processDate;
  uint32_t deliveryDate;
};

// One line of a listed inbox: its number, kind (InboxListItem::ItemKind), date ("" when it
// has none), text, and whether it is still to be read.
using LXBInboxItemProc = void (*)(void* context, int32_t number, int32_t kind, const char* date,
                                  const char* text, int32_t unread);

// One message of a listed bank: its id, its kind (OutboxListItem::ItemKind of messages), its
// mail state (1 saved to send, 2 sent, 4 received), its date and its list text.
using LXBMailItemProc = void (*)(void* context, uint32_t id, int32_t kind, int32_t state,
                                 const char* date, const char* text);

// What LXBSaveBankMessage answers besides a message id.
constexpr int32_t kSaveMessageNoAccount = -1;   // no account of that record number
constexpr int32_t kSaveMessageNotAtBank = -2;   // the account is not an online account there
constexpr int32_t kSaveMessageTooLong = -3;     // subject or text longer than a message takes
constexpr int32_t kSaveMessageNotStored = -4;   // the company file refused the write
constexpr int32_t kSaveMessageInRecovery = -5;  // online data may not change now (told why)
constexpr int32_t kSaveMessageNotTaken = -6;    // the bank's profile takes no messages

// Answers of the console's account and bank entry points.
enum LXBConsoleResult : int32_t {
  kLXBDone = 0,
  kLXBNoAccount = -1,        // no valid host account of that record number
  kLXBNoBank = -2,           // the engine knows no bank of that name
  kLXBTypeNotServed = -3,    // the bank does not offer online banking for the account's type
  kLXBAccountInUse = -4,     // another user holds the account's write lock
  kLXBRefusedByEngine = -5,  // the engine refused the account's online setup
  kLXBNotWritten = -6,       // the company file refused a write; nothing was changed
  kLXBNumberHeld = -7,       // another online account of the bank has that account number
  kLXBNotOnline = -8,        // the account is not an online account
  kLXBMapFull = -9,          // the account map holds as many online accounts as it may
  kLXBFeedsRefused = -10,    // the bank-feeds service did not let the account go; it stays online
};

// Answers of LXBHoldExclusiveUse.
enum LXBHoldResult : int32_t {
  kLXBHoldReleased = 0,      // held while the callback ran, then given back
  kLXBHoldNotGranted = -1,   // refused (another user holds it, or the user said no)
  kLXBHoldStillNeeded = -2,  // held and run, but an open activity still keeps it
};

// A reply of the REST client's call: the answer's body.
using LXBRestReplyFn = void (*)(void* context, const char* body);

// The room of a discovery link, with its NUL.
constexpr size_t kDiscoveryLinkSize = 2084;
// The bill-pay discovery offer as the console shows it.
struct LXBDiscoveryOffer {
  int32_t customerGroup;
  int32_t experimentalGroup;
  int32_t offered;    // a message was chosen and its pop-up shown
  int32_t learnMore;  // the user asked to learn more
  char text[256];     // the message's first text
  char link[kDiscoveryLinkSize];
};

extern "C" {

// ---- start and stop (shell/module.cpp, shell/reminders.cpp) -------------------------------------
LX_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, void* reserved);
LX_EXPORT unsigned char LXBankInitModule();
LX_EXPORT void OnlineTermModule();
LX_EXPORT void LXBankCloseSystem();
LX_EXPORT unsigned char OnlineRemindersOnExit();

// ---- the register's date questions (base/date_warnings.cpp) -------------------------------
// Whether a transaction of the date (a host date's value) may be recorded, as the register
// asks: the closing date's question for a date in the closed period, else the past- or
// future-date warning's when the company has it on and the date lies beyond it. 1 when nothing
// needed asking or the user said yes, 0 when the user said no.
LX_EXPORT int32_t LXBConfirmTransactionDate(uint32_t date);

// ---- banks by name (accounts/account_queries.cpp) ------------------------------------------
LX_EXPORT unsigned char BankDoesService(const char* bank, LXBServiceType type);
// The BID of a bank; 0 when the engine knows none.
LX_EXPORT ULONG GetPersistantID(const char* bank);
// Banks of the engine's cache that are not FDR banks; the service type narrows nothing.
LX_EXPORT short LXBGetNumBanks(OnlineServiceType svc);
LX_EXPORT unsigned char LXBGetNthBankName(OnlineServiceType svc, short n, char* buffer, short size);
// Mapped host accounts of the bank, also those whose online part is switched off.
LX_EXPORT short LXBGetNumAllAccntsForBank(const char* bank);
LX_EXPORT CAccnt* LXBGetNthAccntForBank(CAccnt* out, short n, const char* bank);
// LXOLSetBankNewUserID under the engine's name: every mapped account of the bank takes the new
// id (at most 32 characters) in one write, 0; or -1 when another user holds an account of the
// bank or the company file refused the write, and then nothing changed.
LX_EXPORT LONG LXBChangeSSNForAccntsAtBank(const char* bank, const char* newId);

// ---- the setup interview (setup/interview/activation_interview.cpp) -----------------------------
// Runs "Online Banking Setup Interview" until it ends: bid preselects the bank; restart > 0
// starts Apply Now over; preset starts at Apply Now with the choice of useCase (0 and 3 a bank
// account, 1 the maker's own card, 2 another card).
LX_EXPORT void LorvanixOnlineSetup(ULONG bid, short restart, unsigned char preset, int32_t useCase);
// What the last run of the interview came to: its closing page reached (its accounts set up),
// left before its end, or left after the company file refused the writes of its end (its page
// held, nothing of that end written).
constexpr int32_t kLXBInterviewFinished = 0;
constexpr int32_t kLXBInterviewLeft = 1;
constexpr int32_t kLXBInterviewNotWritten = -6;
LX_EXPORT int32_t LXBSetupInterviewOutcome();

// ---- the setup wizard (setup/wizard/setup_wizard.cpp) -----------------------------------------
// Runs the setup wizard for the host account (0: the first account that can go online and is
// not yet) through the setup entry: 1 when the account was linked and downloaded, 2 when Web
// Connect went on at the institution's site, 0 otherwise.
LX_EXPORT int32_t LXOLBRunSetupWizard(int32_t recordNumber);
// The same with the wizard's window opened at step 2 on the page: 1 the introduction (the
// host account to set up), 10 to 12 the questions of special access (an activated account,
// a special PIN, both); 0 for another page.
LX_EXPORT int32_t LXOLBRunNativeSetupWizard(int32_t recordNumber, int32_t page);

// ---- the console's accounts and banks (accounts/account_link.cpp, bank_removal.cpp) --------
// Makes the host account an online account at the bank (an LXBConsoleResult); refuses an
// account number that another online account of the bank holds (kLXBNumberHeld).
LX_EXPORT int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank, const char* routing,
                                       const char* number);
// The same, the account also set up for the bank's online bill payment when billPay is set
// (kLXBTypeNotServed when the bank does not pay bills from accounts of its type).
LX_EXPORT int32_t LXBLinkAccountOnlineEx(int32_t recordNumber, const char* bank,
                                         const char* routing, const char* number, int32_t billPay);
// Switches the account's online part off, in one company-file transaction: its online flags,
// numbers and bank are cleared and the engine's account set aside (an LXBConsoleResult).
LX_EXPORT int32_t LXBUnlinkAccountOnline(int32_t recordNumber);
// The last four characters of the account number the engine holds for the account, into a
// buffer of at least 5 bytes; false when the account is not online.
LX_EXPORT unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out, size_t size);
// Removes the bank from the engine's bank list after switching off the online part of each of
// its accounts, all in one company-file transaction. Answers how many accounts were switched
// off, or an LXBConsoleResult below 0 (nothing changed).
LX_EXPORT int32_t LXBRemoveOnlineBank(const char* bank);

// ---- exclusive use (accounts/lock_hold.cpp) ------------------------------------------------
// Takes exclusive use of online banking for the activity (asking in multi-user mode), runs
// whileHeld while it is held, then gives it back. An LXBHoldResult.
LX_EXPORT int32_t LXBHoldExclusiveUse(int32_t context, void (*whileHeld)(void* data), void* data);

// ---- statements (connect/online_manager.cpp, web_connect_controller.cpp, last_run.cpp;
// centre/center_sends.cpp) ------------------------------------------------------------------------
// Queues a statement request for an online host account and sends it to its bank, asking the
// user for the PIN; result receives the summary's text or the error's (host text). 1 when the
// session succeeded, 0 when it did not, -1 for an account that is not online, -2 without
// exclusive use of online banking.
LX_EXPORT short LXBSendStatementRequest(int32_t recordNumber, char* result, uint32_t size);
// The import of a statement file by the Web Connect road: the going-online checks with
// exclusive use of online banking for the import, the sign-in in the advanced bank-feeds mode,
// the Edit Account question, the host in Web Connect mode, the import with its messages; result
// receives the run's summary or error (host text). Answers the engine's status, -1 when the
// module is not started and -2 when the checks or the user stopped it before the import.
LX_EXPORT int32_t LXBImportWebConnectFile(const char* path, char* result, uint32_t size);
// The question before a downloaded file is imported (when "SaveWebConnectData" asks it): 0 the
// user chose to import now (the caller imports), 1 the file was moved to the path the user
// chose (saved receives it), 2 the user cancelled, -1 on an internal error.
LX_EXPORT int32_t LXBSaveWebConnectFileForLater(const char* path, char* saved, uint32_t size);
// Whether Web Connect files open with this program (1) or not (0), after writing the
// association when write is set; -1 when it could not be written.
LX_EXPORT int32_t LXBWebConnectAssociation(int32_t write);
// Opens the bank's Web Connect page in the user's browser: 1 opened, 0 not (the checks, nothing
// selected, no page), -1 for a bank that is not known.
LX_EXPORT int32_t LXBWebConnectGoOnline(const char* bankName);

// ---- going online from the centre (centre/center_online.cpp) -------------------------------
// How the centre's run went: the road (1 the Web Connect provider's bank feeds, 2 the provider
// through the bridge, 3 Web Connect, 4 Direct Connect; 0 none), whether an item another user
// holds went unticked, whether the send completed, the bank's unmatched downloads before and
// after, and the downloads announced.
struct LXBCentreRunReport {
  int32_t road;
  int32_t lockFailed;
  int32_t sent;
  int32_t unmatchedBefore;
  int32_t unmatchedAfter;
  int32_t announced;
};
// The centre's Go Online for the bank with every item marked, as a freshly loaded centre has
// them: each item of the send list through proc when given (text, kind, ticked), report
// filled; result receives the session's summary or error (host text). Answers the run's code
// (0, -304, -309, -310, or the engine's last error).
LX_EXPORT int32_t LXBCentreGoOnline(const char* bankName,
                                    void (*proc)(void* context, const char* text, int32_t kind,
                                                 int32_t selected),
                                    void* context, LXBCentreRunReport* report, char* result,
                                    uint32_t size);
// Categorizes every downloaded transaction without an account (CategorizeAllTransactions):
// 1 when the run completed or had nothing to do, 0 when it failed.
LX_EXPORT int32_t LXBCategorizeAll();
// How the last import or statement download ended: the engine's status, the statements its
// summary counts as stored and the requests it counts as failed (both: a run refused in part).
// False when no run was made.
LX_EXPORT unsigned char LXBGetLastRunOutcome(int32_t* status, int32_t* stored, int32_t* failed);
// The account's downloaded transactions, one call each, in the order of their ids; the row and
// its texts last only for the call. Answers the number of rows, -1 for an account that is not
// valid.
LX_EXPORT int32_t LXBListDownloadedRows(int32_t recordNumber, LXBDownloadedRowFn each,
                                        void* context);

// ---- the outbox (payments/outbox_list.cpp) ------------------------------------------------------
// Lists the bank's outbox, with a statement request for the account of that name first when
// one is named (null or empty: none). Answers the number of items listed; -1 when the named
// account does not exist or the outbox cannot be read.
LX_EXPORT int32_t LXBListOutboxItems(const char* bankName, const char* statementAccount,
                                     LXBOutboxItemProc proc, void* context);

// ---- the online banking centre's documents (centre/model/center_document.cpp) ----------------
// The centre's document of the name, as host text, handed to each in one piece: "centre" (or
// null or empty: the banks, the accounts and the outbox and inbox summaries), "accounts",
// "payments", "billpayments", "transfers", "messages", "inquiries", "cancellations",
// "inboxmessages", "responses", "alerts", "history" or "notdelivered"; the centre is loaded
// for the bank of the name (null or empty: the loading's choice). Answers 0, -1 for a document
// of another name, or the code of the loading or of the writer.
LX_EXPORT int32_t LXBCenterWriteDocument(const char* bankName, const char* which,
                                         LXBFeedsTextFn each, void* context);
// Reads a table document as the centre reads what its front end sends (host text), handing
// each a line "#NAME" (the rows' element name), then one line per row read: its cells as
// name=text, separated by tabs. Answers 0 or -301 (the rows read before the refusal are given;
// the log says why).
LX_EXPORT int32_t LXBCenterReadTable(const char* document, LXBFeedsTextFn each, void* context);

// ---- bank feeds (bankfeeds/workflow/feeds_console.cpp, record_entry.cpp) ------------------------
// One of the account's documents, as host text, handed to each in one piece: "workflow" (the
// default), "accounts", "classes", "register", "candidates" or "aliases". Answers 0, a
// workflow code, or -1 for a document of another name.
LX_EXPORT int32_t LXBFeedsWriteDocument(int32_t recordNumber, const char* which,
                                        LXBFeedsTextFn each, void* context);
// The account's bank-feeds workflow as the workflow controller loads it, as tables handed to
// each line by line (host text): a line "#title" starts a table, the next line holds its
// column names, each line after it a row, cells separated by tabs. Answers 0 or the workflow
// code of the read that failed.
LX_EXPORT int32_t LXBFeedsListModel(int32_t recordNumber, LXBFeedsTextFn each, void* context);
// Opens one of the front end's windows as its button does (bankfeeds/workflow/
// feeds_forms_console.cpp): "list" (the account's Transactions List, the container form or the
// native one as lxw.ini [online] WORKFLOWWPF says), "rules" (the Rules List), "summary" (the
// Account Summary) or "add-multiple" (modal: it runs until the user closes it). Answers 0, the
// workflow code of the refusal, or -1 for a window of another name.
LX_EXPORT int32_t LXBFeedsOpenWindow(int32_t recordNumber, const char* which, LXBFeedsTextFn each,
                                     void* context);
// Describes each window of the front end still open (its form, caption, size) to each, line by
// line, and closes them all.
LX_EXPORT void LXBFeedsCloseWindows(LXBFeedsTextFn each, void* context);
// Runs a front-end document (host text) through the parse command of the front-end command
// or parse command named (by the document's shape when none is named) and hands the outcome
// to each, line by line, in host text. Answers the parse's workflow code, -1 for a command of
// no known name.
LX_EXPORT int32_t LXBFeedsParseDocument(int32_t recordNumber, const char* command,
                                        const char* document, LXBFeedsTextFn each, void* context);
// Records the transactions of a front-end document (host text; one transaction, or a list of
// them) into the account's register, each in one write of the company file, and hands each
// outcome to each: "transaction N: recorded R" with its record number, or "transaction N:
// refused: CODE TEXT". Answers 0 when all were recorded, -2 when none, -3 when some, or the
// reader's code when the document is not a transaction document.
LX_EXPORT int32_t LXBFeedsRecordDocument(int32_t recordNumber, const char* document,
                                         LXBFeedsTextFn each, void* context);
// Drains the host's queue of deferred messages (the console's and the tests' pump).
using LXBFeedsPumpFn = void (*)();
// The row asked for has a match in the register: it is accepted, not recorded.
constexpr int32_t kLXBFeedsRowHasMatch = -4;
// Records downloaded rows (bankfeeds/workflow/record_rows.cpp) as the front end does, in the
// account's workflow opened under its right and locks: row ROW (0: every row without a match,
// as the add-multiple window records them and learns their aliases), with the payee and
// category (an account's full name) given, or else the name recognition gave and the account
// an advanced rule chose or the uncategorized one. pump runs the pushes the recording posted.
// Each outcome is handed to each in UTF-8 (the row's payee as the bank sent it): "row N (...):
// recorded as transaction T ..." followed by its lines and their sum, or "row N (...): refused:
// CODE TEXT"; then each alias learned.
// Answers 0 when all were recorded, -2 when none, -3 when some, kLXBFeedsRowHasMatch, or the
// code of the open.
LX_EXPORT int32_t LXBFeedsRecordRows(int32_t recordNumber, int32_t row, const char* payee,
                                     const char* category, LXBFeedsPumpFn pump, LXBFeedsTextFn each,
                                     void* context);
// What the Rules List shows, as a table handed to each line by line as LXBFeedsListModel does:
// the renaming rules, or the name aliases. Answers 0, the store's code, or -1 for another list.
constexpr int32_t kLXBFeedsListRenamingRules = 0;
constexpr int32_t kLXBFeedsListAliases = 1;
LX_EXPORT int32_t LXBFeedsListRules(int32_t which, LXBFeedsTextFn each, void* context);
// Runs a command of the workflow controller's command table, as the front end sends it, with
// its argument (host text) in the account's workflow, and hands its reply to each in one
// piece. Answers the command's workflow code (-103 for a command the table lacks).
LX_EXPORT int32_t LXBFeedsRunCommand(int32_t recordNumber, const char* command,
                                     const char* argument, LXBFeedsTextFn each, void* context);

// Opens the account's bank-feeds workflow as the front end does (its right, its reconcile
// lock), runs the front-end command with its argument (host text) through the workflow's
// dispatch when one is named, with the accepted rows' service updates sent after it, then hands
// each the transactions still to review, line by line as LXBFeedsListModel does but in UTF-8,
// the bank's payee and memo as the bank sent them:
// "#matched", "#partly matched" (one line per candidate) and "#unmatched" tables in date order;
// a "result: CODE [TEXT]" line comes first after a command. Every match accepted at once
// ("AcceptMultipleMatches" without an argument) is then named, "row N (DATE, AMOUNT, PAYEE):
// accepted" or "...: refused: CODE TEXT". Answers 0, kLXBFeedsSomeRefused when some rows of the
// batch were accepted and others refused, kLXBFeedsServiceNotTold when they were accepted but
// the bank-feeds service could not be told (the account's next open tells it), or the code of
// the open or of the command.
constexpr int32_t kLXBFeedsSomeRefused = -3;
// The workflow's code of a write the company file refused: at an open, the account's review
// lock.
constexpr int32_t kLXBFeedsNotWritten = -110;
constexpr int32_t kLXBFeedsServiceNotTold = -5;
LX_EXPORT int32_t LXBFeedsReview(int32_t recordNumber, const char* command, const char* argument,
                                 LXBFeedsTextFn each, void* context);
// The front ends' dispatch of the workflow's commands: the command's text in data, replaced by
// its reply in a new block of the task allocator. 0 or a negative workflow code.
LX_EXPORT long LXOLBWorkflow_ExecuteCmd(const char* command, _stXMLData* data);

// ---- the online banking centre's front end (centre/center_exports.cpp, center_console.cpp) ---
// The front end's dispatch of the centre's commands: the command's text in data, replaced by
// its reply in a new block of the task allocator. 0 or a negative centre code (-303 for a
// command the table lacks, with data untouched).
LX_EXPORT long LXOLBCenter_ExecuteCmd(const char* command, _stXMLData* data);
// The host's edit window of the account (a record number), on its Online Services tab, when
// the user may edit it.
LX_EXPORT void LXOLBCenter_EditAccount(int recNum);
// The front end's usage events to the host's tracker (none while tracking is off): a numbered
// event as a number (code 54), a text event as its text (code 197). Both answer 0.
LX_EXPORT long LXOLBCenter_TrackEvents(unsigned int event);
LX_EXPORT long LXOLBCenter_TrackStringEvent(const char* event);
// Opens the centre without its window, as the front end has it, on the bank named (host text;
// null or empty: the first): the access gate, exclusive use of the centre, its data. 0, -322
// when the user lacks a right the centre needs, -304 when no bank has online accounts.
LX_EXPORT int32_t LXBCentreOpen(const char* bankName);
// Runs one command of the open centre with its argument (host text) and hands its reply (the
// code's text for a failure) to each. Answers the command's code.
LX_EXPORT int32_t LXBCentreRun(const char* command, const char* argument, LXBFeedsTextFn each,
                               void* context);
// "mark", "unmark" or "delete": the item of the id in whichever of the open centre's
// collections holds it (the outbox's first, then the inbox's), with one line for each saying
// what became of it. Answers the command's code, -311 when no collection holds the id, -314
// when an item received from the bank is to be marked, kLXBCentreNotWritten when the company
// file refused the change.
constexpr int32_t kLXBCentreNotWritten = -325;
LX_EXPORT int32_t LXBCentreItem(const char* action, uint32_t itemId, LXBFeedsTextFn each,
                                void* context);
// Closes the open centre (its exclusive use given back).
LX_EXPORT void LXBCentreClose();

// ---- advanced rules (bankfeeds/provider/rules_console.cpp) --------------------------------
// Saves the first rule of a rules document (UTF-8 JSON as the front end sends it: new with id
// 0, else the stored rule of its id is changed) with its conditions, all or nothing. Answers 0
// with the rule's id in storedId (-1 for a document without rules), -403 for a document that
// cannot be read, -404 for a rule that is incomplete or names nothing of the lists, -405 when
// the company file refused it.
LX_EXPORT int32_t LXBAdvancedRulesSave(const char* document, int32_t* storedId);
// Deletes the stored rule with its conditions: 0, -404 when no rule has the id, -405.
LX_EXPORT int32_t LXBAdvancedRulesDelete(int32_t ruleId);
// The stored rules that still name a visible element and have conditions (the others are
// removed from the store), handed to each as lines (host text), or with asDocument as one
// rules document (UTF-8 JSON). Answers their count, or -405.
LX_EXPORT int32_t LXBAdvancedRulesList(int32_t asDocument, LXBFeedsTextFn each, void* context);
// ---- renaming rules of the bank-feeds alias store (bankfeeds/workflow/rename_rules_entry.cpp)
enum LXBRenameRulesAction : int32_t {
  kLXBRulesList = 0,
  kLXBRulesAdd = 1,
  kLXBRulesEdit = 2,
  kLXBRulesDelete = 3,
  kLXBRulesConvert = 4,
};
// Results below 0 besides the workflow codes of the store and the rule reader.
constexpr int32_t kLXBRulesOtherId = -2;  // the document's Id is not the rule edited
constexpr int32_t kLXBRulesNoRule = -3;   // no stored renaming rule has the id
// Adds a rule (a "TxnMappingRule" document in host text, as the front end sends it), edits
// the rule of the id with the document, deletes the rule of the id, or converts the name
// aliases into rules once; then hands every stored rule's document to each, one call per rule.
// Answers 0 or the code of the action that failed.
LX_EXPORT int32_t LXBRenameRules(int32_t action, int32_t id, const char* document,
                                 LXBFeedsTextFn each, void* context);

// ---- alerts and payment dates (payments/payment_entries.cpp) -------------------------------
// Lists the stored alerts in priority order: all of them, or those of the bank named (null or
// empty: all). Answers the number listed; -1 when the bank is not known.
LX_EXPORT int32_t LXBListAlerts(const char* bankName, LXBAlertProc proc, void* context);
// The valid dates of a payment from the account (by record number) to the payee (a host
// name's record number; 0 for none) asked for on date: as its delivery date, or as its
// processing date when asProcessDate is set. With showWarnings a changed date is told to the
// user. 0 when filled; -1 when the account is not at an online bank; -2 for a payee that does
// not exist.
LX_EXPORT int32_t LXBPaymentDates(int32_t accountRecNum, int32_t payeeRecNum, uint32_t date,
                                  int32_t asProcessDate, int32_t showWarnings,
                                  LXBPaymentDatesTag* out);
// A bank's bill-pay profile now names another payment-date model: the user is told with a
// payment-processing change alert when the change needs it.
LX_EXPORT void LXBNotePaymentModelChange(uint32_t bid, int32_t oldModel, int32_t newModel);
// Opens the alert at position (1-based, in the order LXBListAlerts gives, of the bank named or
// of all) as the inbox does: the user sees it and acts on it, and an alert acted on is deleted
// with its record. 1 when it was acted on and deleted, 0 when it stays, -1 when there is no
// such alert.
LX_EXPORT int32_t LXBHandleAlert(const char* bankName, int32_t position);
// Runs the service-provider migration wizard of the bank named: its stored change alert, or,
// when the bank's profile announces a change that no alert tells of yet, a new one. 1 when the
// migration was finished (the alert is deleted), 0 when the user left it (it resumes), -1
// when the bank announces no change.
LX_EXPORT int32_t LXBMigrateBank(const char* bankName);

// ---- payment inquiries (payments/payment_inquiry.cpp) ---------------------------------------
// Asks the bank about a sent bill payment (its register id) at the bank named: with an empty
// text a plain inquiry, else a message with the text, sent with the next send; status (of
// statusSize bytes) receives the payment's status as the inquiry window shows it. Answers the
// stored message's id, 0 for a plain inquiry, -1 when nothing could be saved, -2 for no sent
// bill payment of the bank, -3 when a stop payment is pending for it.
LX_EXPORT int64_t LXBPaymentInquiry(const char* bankName, uint32_t paymentId, const char* text,
                                    char* status, size_t statusSize);

// ---- stopping a sent payment (payments/payment_stop.cpp) ------------------------------------
// Asks the bank to stop a sent bill payment (its register id) at the bank named, with the next
// send; with withdraw set, takes a stop that waits to be sent back. Answers 1 when the stop
// waits to be sent, 2 when it was withdrawn, -1 when nothing could be saved, -2 for no sent
// bill payment of the bank, -3 when no stop waits (withdraw), -4 when the payment cannot be
// stopped (cancelled already, or the bank keeps no instruction of it or no payee), or the
// reason the bank's rules give: 800 a payment-modification alert waits, 789 a stop waits
// already, 771 too late.
LX_EXPORT int32_t LXBStopPayment(const char* bankName, uint32_t paymentId, int32_t withdraw);

// ---- online payees (payments/payee_entries.cpp) ---------------------------------------------
// What the console gives of a payee's address (host text).
struct LXBPayeeDetailsTag {
  const char* address;  // street line
  const char* address2;
  const char* city;
  const char* state;
  const char* zip;
  const char* phone;
  const char* account;  // the company's account number with the payee
};
// Makes the name (a vendor, added when it does not exist) an online payee with the details:
// 1 when written; 0 when the details do not pass the checks (problems, of problemsSize bytes,
// names them); -1 when it could not be written; -2 when another user is editing the name
// (problems then names that user).
LX_EXPORT int32_t LXBAddOnlinePayee(const char* name, const LXBPayeeDetailsTag* details,
                                    char* problems, size_t problemsSize);
// Deletes the name's online payee (at an OFX bank: sends its deletion). 1 done, 0 no such
// online payee, -2 another user is editing the name.
LX_EXPORT int32_t LXBDeleteOnlinePayee(const char* name);
// Each payee of the engine's payee file with the name it belongs to (empty for none), whether
// its record passes the checks and, when it does not, why (the problems, one a paragraph).
// Answers the number listed, -1 when the file cannot be read.
using LXBPayeeProc = void (*)(void* context, int32_t id, const char* name, const char* payee,
                              int32_t valid, const char* problems);
LX_EXPORT int32_t LXBListOnlinePayees(LXBPayeeProc proc, void* context);
// Whether the bank can pay the payee of the host name (by record number), as the listing says:
// 1 valid; 0 invalid, with why (the problems, one a paragraph) in problems of problemsSize
// bytes; -1 for a name that does not exist.
LX_EXPORT int32_t LXBCheckOnlinePayee(int32_t nameRecNum, char* problems, size_t problemsSize);

// ---- register matching and the aliases of a name (matching/matching_session.cpp) ----------------
// One downloaded row as a session reports it. Check number, payee and memo are UTF-8 (payee and
// memo as the bank sent them); status and reason are host text.
struct LXBMatchRow {
  int32_t id;         // the downloaded transaction's number, as feeds and match --link name it
  int32_t transDate;  // YYYYMMDD, 0 for none
  int32_t postDate;
  int64_t cents;
  int32_t transactionType;
  const char* checkNum;
  const char* payee;
  const char* memo;
  int32_t state;
  const char* status;    // the statement list's status text
  int32_t matchedTrans;  // the register transaction of its (first) link, 0 for none
  const char* reason;    // after an automatic run: why it matched, or why nothing matched
};
using LXBMatchRowFn = void (*)(void* context, const LXBMatchRow* row);

enum LXBMatchAction : int32_t {
  kLXBMatchList = 0,
  kLXBMatchAuto = 1,
  kLXBMatchLink = 2,
  kLXBMatchUnlink = 3,
};

// Results below 0.
constexpr int32_t kLXBMatchNoAccount = -1;
constexpr int32_t kLXBMatchNoRow = -2;
constexpr int32_t kLXBMatchNoTransaction = -3;
constexpr int32_t kLXBMatchInUse = -4;
constexpr int32_t kLXBMatchRefused = -5;
constexpr int32_t kLXBMatchNotSaved = -6;
constexpr int32_t kLXBMatchSavedInPart = -7;

// Opens a matching session on the account, does the action (row and trans name the downloaded
// transaction by its number and the register transaction for a link, the row for an unlink),
// closes it and reports every row in date order. Answers the number of links made (0 for a list or
// an unlink), or a result below 0; a refusal has been told to the user.
LX_EXPORT int32_t LXBMatchAccount(int32_t accountRecNum, int32_t action, int32_t row, int32_t trans,
                                  LXBMatchRowFn each, void* context);

// Opens the matching window of the account, as the statement's inbox item does, and runs it
// until the user closes it. 0 when it did all it was asked (Done or Cancel); kLXBMatchNoAccount
// for an account that is not there, kLXBMatchInUse when another user has it; when the company
// file refused a write on the way (the window told the user what), kLXBMatchSavedInPart when
// rows were written back or transactions recorded all the same, else kLXBMatchNotSaved.
LX_EXPORT int32_t LXBOpenMatchingWindow(int32_t accountRecNum);

using LXBAliasFn = void (*)(void* context, const char* alias);
enum LXBAliasAction : int32_t { kLXBAliasList = 0, kLXBAliasAdd = 1, kLXBAliasDelete = 2 };
// Results below 0.
constexpr int32_t kLXBAliasNoName = -1;
constexpr int32_t kLXBAliasNotOfName = -2;
constexpr int32_t kLXBAliasNotWritten = -3;
// An alias refused: -10 minus the reason (1 empty, 2 already an alias, 3 a name, 4 the name is
// not valid, 5 the name is in use).
constexpr int32_t kLXBAliasRefusedBase = -10;

// Lists the name's aliases (after adding or deleting one); answers their number.
LX_EXPORT int32_t LXBNameAliases(int32_t nameRecNum, int32_t action, const char* text,
                                 LXBAliasFn each, void* context);

// ---- the online banking centre as its front end shows it (centre/data/center_view.cpp) -------
// One row of a table of the centre's view: the table's name and its cells (Windows-1252).
using LXBCentreRowProc = void (*)(void* context, const char* table, int32_t count,
                                  const char* const* cells);
// What the view shows: the institutions, the selected one's accounts, inbox and outbox; or the
// histories of its sent bill payments.
enum LXBCentreViewKind : int32_t { kLXBCentreViewCentre = 0, kLXBCentreViewHistory = 1 };
// Loads the centre as it opens, on the bank when one is named (else on the centre's own
// choice), and hands each row of its tables to proc. It writes nothing to the company file.
// 0; kLXBCentreUnknownBank when the named bank has no online accounts; else the centre's code
// of the load that failed (-315 a bank name of 64 characters or more, -323 no register list).
constexpr int32_t kLXBCentreUnknownBank = -1;
LX_EXPORT int32_t LXBCentreView(const char* bankName, int32_t kind, LXBCentreRowProc proc,
                                void* context);

// ---- the inbox and the messages (centre/inbox_list.cpp, payments/mail_list.cpp) -----------------
// Lists the bank's inbox; the number of items, -1 when the bank is not known.
LX_EXPORT int32_t LXBListInboxItems(const char* bankName, LXBInboxItemProc proc, void* context);
// Views (deletes) the item of that number as the inbox lists it: 1 when there is one, 0 when
// there is none, -1 when the bank is not known.
LX_EXPORT int32_t LXBViewInboxItem(const char* bankName, int32_t number);
LX_EXPORT int32_t LXBDeleteInboxItem(const char* bankName, int32_t number);
// Lists the messages of the bank (saved, sent and received ones, then the broadcast
// messages); their number, -1 when the bank is not known.
LX_EXPORT int32_t LXBListBankMail(const char* bankName, LXBMailItemProc proc, void* context);
// Keeps a message to the bank about the account until the next send; its id, or one of the
// kSaveMessage values. Without from the sender is the company's name, or "Lorvanix User" for a
// company without one, as for a payment inquiry.
LX_EXPORT int32_t LXBSaveBankMessage(const char* bankName, int32_t accountRecNum, const char* from,
                                     const char* subject, const char* text);
// Prints (deletes, after its question) the bank's message of that id: 1 when there is one,
// 0 when there is none, -1 when the bank is not known.
LX_EXPORT int32_t LXBPrintBankMail(const char* bankName, uint32_t id);
LX_EXPORT int32_t LXBDeleteBankMail(const char* bankName, uint32_t id);

// ---- web services and discovery (connect/rest_client.cpp, payments/discovery_opportunity.cpp)
// One request as the console host makes it: target is a path below the EWS service's base URL,
// or a whole URL (then sent by a plain client, without the API key). The standard header lines
// and the caller's own go with it. reply receives the answer's body. Answers 1 when the call
// succeeded, 0 when it failed, -1 when the URL was refused (nothing was sent), -2 when the
// client could not be made valid (no API key, a URL that does not parse).
LX_EXPORT int32_t LXBRestCall(const char* method, const char* target, const char* body,
                              const char* extraHeaders, LXBRestReplyFn reply, void* context);
// Runs the bill-pay discovery offer as the host does before an online payment: chooses the
// message, shows the pop-up, and gives the link to open when the user asked to learn more
// (opened by the host's browser when direct is 0). Answers 1 when offered.
LX_EXPORT int32_t LXBRunDiscoveryOffer(int32_t direct, LXBDiscoveryOffer* offer);

// ---- interrupted connections, numbers, deactivation, the summary (accounts/recovery_state.cpp,
// accounts/number_validation.cpp, accounts/account_deactivation.cpp, connect/summary_window.cpp) -
// 1 when a connection is left interrupted; its bank's name into bankName (the console host
// says so before the connection is completed).
LX_EXPORT short LXBInterruptedConnection(char* bankName, uint32_t size);
// The console's question: the warning number that refuses the number (0 when it is valid)
// for kind 0 a routing number, 1 an account number, 2 a customer id (-1: refused, no
// warning of its own). Nothing is shown.
LX_EXPORT int32_t LXBCheckNumber(int32_t kind, const char* number, const char* bankName,
                                 unsigned char billPay);
// The console host's deactivation and reactivation of an account's online part: 0 done, -1
// no such account, -2 not online (deactivate) or without an engine account (activate), -3
// the bridge refused and the account stays online, -4 the account could not be written.
LX_EXPORT int32_t LXBSetAccountOnline(int32_t recordNumber, unsigned char online);
// The last session's summary shown (print 0) or printed (print 1, the PDF's path into path).
// 1 done, 0 no summary kept, -1 it could not be printed.
LX_EXPORT short LXBShowLastSummary(unsigned char print, char* path, uint32_t size);

// ---- the alias tools (matching/alias_tools.cpp, bankfeeds/provider/alias_migration.cpp) ---------
// Checks every alias record (its name, the name's time stamp, a repeated key, a key that is a
// name's text), each problem logged; with rebuild set the bad records are deleted as well. 1
// when a problem was found.
LX_EXPORT unsigned char VerifyOnlineBankingAliases(unsigned char rebuild);
// The same check of the bank-feeds alias table: records of no name, or of a name deleted
// since, are problems; with rebuild set they are deleted. 1 when a problem was found.
LX_EXPORT unsigned char DBRVerifyOnlineBankingAliases(unsigned char rebuild);
// Copies every classic alias of the open company file (the database named, which must be the
// open one) into the bank-feeds alias table, once: an alias copied before is not copied again.
// The status of the last copy (success when none was made); each failure is logged.
// Looked up by its plain name as the host's other entries are, though it answers a C++ value.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
LX_EXPORT Util::Status MigrateOLBAliasesToSchema(IDBManager* database);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
// Every valid alias of every name to the log; every entry of the alias index to the log.
LX_EXPORT void DoOLBAliasDebugDump();
LX_EXPORT void DoOLBAliasDebugRawIndexDump();
// The same rows for the console's listing, unmasked (the log keeps them masked): each handed to
// each, in the order of the dump (raw 0: every valid alias of every name in names-list order,
// with the name's text and the time stamp it was written with) or of the raw dump (raw 1:
// every entry of the alias index, without name text or stamp). Texts are host text. Answers
// the number of rows.
struct LXBAliasDumpRow {
  const char* alias;  // in key form
  int32_t nameRecNum;
  const char* name;   // "" in the raw dump
  int32_t timeStamp;  // 0 in the raw dump
};
using LXBAliasDumpFn = void (*)(void* context, const LXBAliasDumpRow* row);
LX_EXPORT int32_t LXBAliasDump(int32_t raw, LXBAliasDumpFn each, void* context);
// Deletes every valid alias of every name.
LX_EXPORT void DoOLBAliasDebugDeleteAll();
// Gives every name [debugging] OLBAliasesToAdd aliases of the debug INI file (default 10, at
// most 1000): "a-NAME", "b-NAME", ...
LX_EXPORT void DoOLBAliasDebugPopulate();

// ---- product update (src/update/) ----
// Opens the update window (Overview, Options and Update Now), or brings the open one to the
// front; the console runs it until it is closed.
LX_EXPORT void LXUpdateService();

}  // extern "C"

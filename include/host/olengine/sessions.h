// olengine: the engine's sessions: result codes, the response message sets handed to the
// session adapter, the summary of a run and the session manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/values.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
class SessionMgrImpl;

#pragma GCC visibility push(default)

class EBObjPtrArray;
class PinList;
class PinListItem;
class SendQ;

// A session is one exchange with one bank's OFX server for the requests of a send queue, or
// the reading of one OFX file (a statement file or data of the customer centre). The session
// manager runs the sessions of one run, hands each response message set to the session
// adapter, and keeps the outcome for the summary and the result display.

// The engine's results. The module acts on 0, 1, 2, 25, 82, 83, 89, 93, 132, the connection
// errors 203-232 (their help topics), 226, 236, 250 and 331; the others are shown with their
// text. The one table that maps the OFX status codes of a bank's answer to these is the
// engine's session code's.
constexpr EBStatus kEBStatusOk = 0;
constexpr EBStatus kEBStatusProfileChanged = 1;  // new branding or profile information taken
constexpr EBStatus kEBStatusNoDialogData = 2;
constexpr EBStatus kEBStatusCancelled = 25;        // stopped by the user; nothing to report
constexpr EBStatus kEBStatusNothingToRecord = 74;  // an answer already recorded
constexpr EBStatus kEBStatusNoErrorDialog = 82;    // nothing was lost; no error is shown
constexpr EBStatus kEBStatusNoNewTransactions = 83;
constexpr EBStatus kEBStatusInternal = 89;    // no session manager or summary, or an exception
constexpr EBStatus kEBStatusNotHandled = 93;  // a request the answer said nothing about
constexpr EBStatus kEBStatusNothingToSend = 132;
// A transfer the bank took: to be posted on a date, posted, or taken without a date.
constexpr EBStatus kEBStatusXferScheduled = 152;
constexpr EBStatus kEBStatusXferPosted = 153;
constexpr EBStatus kEBStatusXferAccepted = 363;
constexpr EBStatus kEBStatusConnectFailed = 203;
constexpr EBStatus kEBStatusBrokenLink = 204;  // no usable server address, or HTTP 404
constexpr EBStatus kEBStatusTimeout = 205;
constexpr EBStatus kEBStatusReadReplyFailed = 209;  // the answer was cut, damaged or not OFX
constexpr EBStatus kEBStatusFIRefused = 226;        // the bank refused the request
constexpr EBStatus kEBStatusProfileExpired = 231;
constexpr EBStatus kEBStatusBrandingExpired = 232;
constexpr EBStatus kEBStatusAccountUnknown = 236;  // the bank does not know the account
constexpr EBStatus kEBStatusSPChangeOK = 250;
constexpr EBStatus kEBStatusSignOnRefused = 330;  // wrong user ID or PIN
constexpr EBStatus kEBStatusMustChangePin = 331;
constexpr EBStatus kEBStatusPinLocked = 332;
constexpr EBStatus kEBStatusPinChangeFailed = 333;
constexpr EBStatus kEBStatusNotOfx = 340;       // a file that is not OFX
constexpr EBStatus kEBStatusDamagedFile = 341;  // a file cut short or damaged
constexpr EBStatus kEBStatusUnreadable = 342;   // a file that could not be read
constexpr EBStatus kEBStatusNotSetUp = 343;     // a queued request of an account not set up

// The engine's message-set tags of a bank's profile, as GetRealmForMsgSet takes them.
constexpr OETagID kOETagBankMsgSet = 102;
constexpr OETagID kOETagBankMsgSetV1 = 103;
constexpr OETagID kOETagCreditCardMsgSet = 104;
constexpr OETagID kOETagCreditCardMsgSetV1 = 105;
constexpr OETagID kOETagBillPayMsgSet = 212;
constexpr OETagID kOETagBillPayMsgSetV1 = 213;
constexpr OETagID kOETagSignupMsgSet = 654;
constexpr OETagID kOETagSignupMsgSetV1 = 655;

// A growable array of engine strings (the BIDs of a branding update, as text).
class OEDynamicArrayString {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const OEString& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  void Add(const OEString& text) { m_items.push_back(text); }

 private:
  std::vector<OEString> m_items;
};

// One transaction of a statement as the engine delivers it. Amounts are exact cents. The
// engine's downloaded transactions (BankTrans) derive from it.
struct OEBankStatementTx {
  OEBankStatementTx() = default;
  virtual ~OEBankStatementTx() = default;
  OEBankStatementTx(const OEBankStatementTx&) = default;
  OEBankStatementTx(OEBankStatementTx&&) = default;
  OEBankStatementTx& operator=(const OEBankStatementTx&) = default;
  OEBankStatementTx& operator=(OEBankStatementTx&&) = default;

  int32_t trnType = 16;  // TRNTYPE in the standard's order: 0 CREDIT ... 16 OTHER
  OEDateTime posted;
  OEDateTime user;  // not valid when the bank sent none
  int64_t amountCents = 0;
  std::string amount;  // as the bank wrote it
  std::string fitId;
  std::string checkNum;
  std::string refNum;
  std::string sic;
  std::string payeeId;
  std::string name;
  std::string memo;
  // The payee and memo in UTF-8 as the bank sent them, where the host text above had to narrow
  // them (letters Windows-1252 has no place for became '?'); empty where it did not.
  std::string nameAsSent;
  std::string memoAsSent;
};

// One response of a bank (or of a file) as the engine hands it to the session adapter: a
// statement with its account and transactions, or another aggregate by its name. The account
// number is held in memory only; messages name it by its last four characters.
class OEMessageSetRs {
 public:
  enum Kind : int32_t { kOther = 0, kBankStatement = 1, kCreditCardStatement = 2 };
  bool IsStatement() const { return kind != kOther; }
  // "...7890".
  std::string GetMaskedAccount() const;

  Kind kind = kOther;
  std::string messageSet;  // "BANKMSGSRSV1"
  std::string aggregate;   // "STMTTRNRS"
  std::string trnUid;
  int32_t statusCode = 0;  // the OFX STATUS of the response
  std::string bankId;      // routing number; empty for cards
  std::string acctId;
  std::string acctType;  // CHECKING, SAVINGS, MONEYMRKT, CREDITLINE, CD; empty for cards
  std::string curDef;
  std::string description;  // an account of an account-information answer: the bank's name for it
  std::string fiOrg;        // the ORG of the answer's sign-on, naming the bank of a file
  std::string fiId;         // and its FID
  OEDateTime dtStart;
  OEDateTime dtEnd;
  bool hasLedgerBalance = false;
  int64_t ledgerBalanceCents = 0;
  OEDateTime ledgerBalanceDate;
  bool hasAvailableBalance = false;
  int64_t availableBalanceCents = 0;
  // A card statement's latest closing, sent beside it (CCSTMTENDRS).
  bool hasClosing = false;
  OEDateTime closingDate;
  OEDateTime paymentDueDate;  // unset when the bank sent none
  int64_t minimumPaymentCents = 0;
  int64_t closingBalanceCents = 0;
  std::vector<OEBankStatementTx> transactions;
  int32_t narrowedTexts = 0;  // payees and memos the host text had to narrow
};

// The import of one response set: which host account a statement belongs to.
class VImportOFXRs {
 public:
  VImportOFXRs(uint32_t bid, OEMessageSetRs* set) : m_bid(bid), m_set(set) {}
  uint32_t GetBID() const { return m_bid; }
  // Readies the import; text names the source (the bank or the file). Non-zero: deliver the
  // set. A statement of an account the engine does not know is delivered unlinked.
  short PrepareForSession(const OEString& text);
  // The same for data the customer centre hands over for one host account.
  short PrepareForCCSession(const OEString& text1, int account, const OEString& text2);
  bool IsStatementData() const { return m_set && m_set->IsStatement(); }
  // The host account (record number) of the statement; 0 when none matched.
  int32_t GetAccount() const { return m_account; }
  const std::string& GetSource() const { return m_source; }

 private:
  uint32_t m_bid;
  OEMessageSetRs* m_set;
  int32_t m_account = 0;
  std::string m_source;
};

// What the caller of a session run asks of it; empty asks for the engine's defaults.
class SessionParamBlock {
 public:
  // Days back from today that a first statement request asks for; 0 is the engine's 90.
  int32_t statementDays = 0;
};

// The summary of a run: what was sent and received, for the user. It is the engine's tagged
// record that the UI adapter shows: tag 1 the title, tag 2 headlines, tags 3 and 4 the lines
// of each item (an empty line ends an item), tag 7 the bill-payment receipt line.
class OnlineSummary : public TagBuff {
 public:
  static constexpr uint16_t kTagTitle = 1;
  static constexpr uint16_t kTagHeadline = 2;
  static constexpr uint16_t kTagHeading = 3;
  static constexpr uint16_t kTagLine = 4;
  static constexpr uint16_t kTagReceipt = 7;

  OnlineSummary();
  void SetBID(uint32_t bid) { m_bid = bid; }
  void SetSessionBID(uint32_t bid) { m_bid = bid; }
  uint32_t GetBID() const { return m_bid; }
  // When the run started (seconds since 1970, the host's clock).
  int64_t GetSessionTime() const { return m_sessionTime; }
  void SetSessionTime(int64_t seconds) { m_sessionTime = seconds; }
  // Whether an account of the bank pays bills online (the receipt line is then offered).
  void SetIsBillPayAccountPresent(uint32_t bid, SendQ* sendQ);
  bool IsBillPayAccountPresent() const { return m_billPayAccount; }

  // A statement that was delivered.
  void AddStatement(const OEMessageSetRs& set);
  // A statement the host stored: added of its transactions are new, alreadyStored were stored
  // by an earlier download and left out. Only the new ones count as downloaded.
  void AddStatement(const OEMessageSetRs& set, int32_t added, int32_t alreadyStored);
  // Something else done, or something that failed, as one item.
  void AddItem(const std::string& heading, const std::vector<std::string>& lines);
  void AddError(const std::string& heading, const std::string& text);
  // A remark on what was not taken; the run still brought nothing new.
  void AddNotice(const std::string& heading, const std::string& text);
  // Alerts the host filed for the user while it recorded the answers, by kind.
  void AddPaymentAlert() { ++m_paymentAlerts; }
  void AddTransferAlert() { ++m_transferAlerts; }
  void AddPayeeAlert() { ++m_payeeAlerts; }
  int16_t GetPaymentAlerts() const { return m_paymentAlerts; }
  int16_t GetTransferAlerts() const { return m_transferAlerts; }
  int16_t GetPayeeAlerts() const { return m_payeeAlerts; }
  int32_t GetNumStatements() const { return m_statements; }
  int32_t GetNumTransactions() const { return m_transactions; }
  int32_t GetNumErrors() const { return m_errors; }
  // The accounts of the delivered statements, by their last four characters.
  const std::vector<std::string>& GetAccounts() const { return m_accounts; }

  // Writes the record into buffer and its text (lines joined by "\r\n") into text. A run that
  // succeeded but brought statements without a single transaction makes status 83. Non-zero
  // when there is something to show.
  short BuildSummary(EBStatus& status, TagBuff& buffer, StretchyString& text);
  // Builds the record into the summary itself and has the UI adapter show it.
  void ShowSummary(EBStatus status);
  // The text of the record as BuildSummary wrote it last.
  const std::string& GetText() const { return m_text; }

 private:
  struct Item {
    std::string heading;
    std::vector<std::string> lines;
  };
  uint32_t m_bid = 0;
  int64_t m_sessionTime = 0;
  bool m_billPayAccount = false;
  std::vector<Item> m_items;
  std::vector<std::string> m_accounts;
  int32_t m_statements = 0;
  int32_t m_transactions = 0;
  int32_t m_errors = 0;
  int32_t m_otherItems = 0;
  int16_t m_paymentAlerts = 0;
  int16_t m_transferAlerts = 0;
  int16_t m_payeeAlerts = 0;
  std::string m_text;
};

// The engine's error dialog: the text (or the engine's text of the status when it is empty)
// through the UI adapter's warning with the status's help topic.
void ShowErrorDialog(uint32_t bid, EBStatus status, const char* text);
// The engine's text of a status, for a person.
std::string GetEBStatusText(EBStatus status);

// An institution of the FI list; GetFIList makes them with new and the receiver of the list
// deletes them.
struct OlFIListEntry {
  uint32_t bid = 0;
  char name[65] = {};
  bool ofx = false;
  std::string phone;  // the institution's customer service, as its profile gives it
  std::string text;   // a further line about it
  std::string url;    // its web site
};

// The sessions of one run and their results.
class SessionMgr {
 public:
  // What one session ended with.
  struct SessionResult {
    uint32_t bid = 0;
    std::string what;  // "Statement download", "Online data file ..."
    EBStatus status = 0;
    std::string text;  // empty on success
    bool succeeded = false;
  };

  SessionMgr();
  ~SessionMgr();
  SessionMgr(const SessionMgr&) = delete;
  SessionMgr& operator=(const SessionMgr&) = delete;

  // The queued requests of a bank, over its OFX server.
  EBStatus StartSessions(uint32_t bid, SendQ* sendQ, PinList* pins,
                         const SessionParamBlock& params);
  // OFX files read as a bank's answer (every message set is offered).
  EBStatus StartLocalSessions(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ, short interactive);
  // Statement files (Web Connect): only statements are offered.
  EBStatus StartLocalMsgSetSessions(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ,
                                    short interactive, short all);
  // Statement files read from here on store each transaction as it is read, a file in one
  // write of the company file kept only when the file is whole: memory stays that of one row.
  // GetStatements then holds those statements without their transactions. Off by default.
  void SetStoreWhileReading(bool on);
  // OFX data the customer centre hands over for one host account, with its two values.
  EBStatus StartLocalCCMsgSetSessions(uint32_t bid, EBObjPtrArray* streams, SendQ* sendQ,
                                      short interactive, short all, int account,
                                      const OEString& value1, const OEString& value2);
  // Completes an interrupted connection; today none is kept, and it answers success.
  EBStatus StartRecoverySession(uint32_t bid, SendQ* sendQ, PinListItem* entry,
                                const SessionParamBlock& params);
  // The accounts the user has at the bank (entry 0 of the list signs on).
  EBStatus StartAccountInfoSession(uint32_t bid, PinList* pins, const SessionParamBlock& params);
  // The bank's FI profile (its sign-on rules and message-set servers).
  EBStatus GetInitialBrandAndProfile(uint32_t bid, const SessionParamBlock& params);
  EBStatus UpdateBrandAndProf(uint32_t bid, OEDynamicArrayString* bids,
                              const SessionParamBlock& params);
  // Today the same as UpdateBrandAndProf: no marketing messages are fetched.
  EBStatus UpdateBrandAndProfAndMarketing(uint32_t bid, OEDynamicArrayString* bids,
                                          const SessionParamBlock& params);
  EBStatus UpdateSingleBrand(uint32_t bid, const SessionParamBlock& params);
  // Today the same as StartSessions: the service-provider change is not sent.
  EBStatus StartSPChangeSession(uint32_t bid, SendQ* sendQ, PinList* pins,
                                const SessionParamBlock& params);
  // The institutions the engine knows, into the FI-list requests of the queue.
  EBStatus GetFIList(const SessionParamBlock& params, SendQ* sendQ);

  // Stops the exchange under way (it ends as cancelled).
  void AbortConnection();
  void EndConnection(void* reserved, short hangUp);
  short AlreadyConnected() const;

  void AddSessionErrorsToSummary(OnlineSummary* summary);
  short AnySessionsSucceeded() const;
  // The status of the last session that failed, 0 when none did.
  EBStatus GetLastOnlineError() const;
  OEString GetLastOnlineErrorString() const;
  const std::vector<SessionResult>& GetResults() const;
  // The statements delivered in this run.
  const std::vector<OEMessageSetRs>& GetStatements() const;
  // The accounts that account-information answers of this run listed (aggregate "ACCTINFO").
  const std::vector<OEMessageSetRs>& GetAccountInfo() const;

 private:
  std::unique_ptr<SessionMgrImpl> m_impl;
};

#pragma GCC visibility pop

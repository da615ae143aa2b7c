// Storing a received statement: its host account is found from the engine's online accounts,
// each transaction goes into the one object the class factory's data-object factory made for
// the statement, is asked whether an earlier download stored it, and stored; the statement's
// rows and its account's download information are written in one data-manager transaction, so
// a statement lands whole or not.
#include "olengine/statements/statement_store.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/olbstore.h"
#include "host/olengine/accounts.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"

#include "company/company_file.h"

namespace OlStatements {

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Mix(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

uint64_t Mix(uint64_t hash, const std::string& text) {
  hash = Mix(hash, text.data(), text.size());
  return Mix(hash, "\0", 1);  // "ab"+"c" and "a"+"bc" differ
}

template <class T>
uint64_t MixValue(uint64_t hash, T value) {
  return Mix(hash, &value, sizeof value);
}

DateType32 HostDate(const OEDateTime& date) {
  return date.IsValid() ? DateType32(date.GetMonth(), date.GetDay(), date.GetYear()) : NullDate();
}

// What the bank said of a transaction, as one number.
uint64_t ContentDigest(const OEBankStatementTx& tx) {
  uint64_t hash = kFnvOffset;
  hash = MixValue(hash, HostDate(tx.posted).GetValue());
  hash = MixValue(hash, tx.amountCents);
  hash = MixValue(hash, tx.trnType);
  hash = Mix(hash, tx.checkNum);
  hash = Mix(hash, tx.name);
  hash = Mix(hash, tx.memo);
  return hash;
}

// The page cache while a statement file's rows are written: about what a file of 10,000 rows
// fills, so that a longer one takes no more.
constexpr int kImportCacheKiB = 1536;

void Log(int level, const std::string& text) {
  Util::GetOps().Log(level, level == Util::kLevelError ? Util::kEventDiagnostic : Util::kEventFlow,
                     LX_HERE, "OLEngine: " + text);
}

// How messages name the statement's bank: the session's bank, the file's institution, or
// the routing number the statement gives.
std::string BankOf(const OEMessageSetRs& set, uint32_t bid) {
  if (const char* name = bid ? EBCache::MapBIDToBankName(bid) : nullptr) return name;
  if (!set.fiOrg.empty()) return set.fiOrg;
  if (!set.bankId.empty()) return "the bank of routing number " + set.bankId;
  return "the financial institution of the file";
}

std::string AccountWords(const OEMessageSetRs& set) {
  std::string ending =
      set.acctId.size() > 4 ? set.acctId.substr(set.acctId.size() - 4) : set.acctId;
  std::string kind = "account";
  if (set.kind == OEMessageSetRs::kCreditCardStatement) {
    kind = "credit card account";
  } else if (set.acctType == "CHECKING") {
    kind = "checking account";
  } else if (set.acctType == "SAVINGS") {
    kind = "savings account";
  } else if (set.acctType == "MONEYMRKT") {
    kind = "money market account";
  } else if (set.acctType == "CREDITLINE") {
    kind = "line of credit";
  }
  return "the " + kind + " ending " + ending;
}

// "none of its 3 transactions was": every refusal says what it cost.
std::string NoneOf(size_t count) {
  if (count == 0) return "nothing of its statement was";
  if (count == 1) return "its 1 transaction was not";
  return "none of its " + std::to_string(count) + " transactions was";
}

bool Refuse(StatementOutcome& outcome, EBStatus status, std::string problem) {
  outcome.added = 0;
  outcome.alreadyStored = 0;
  outcome.status = status;
  outcome.problem = std::move(problem);
  return false;
}

bool TypeOf(const std::string& acctType, EBAccountType& type) {
  struct Name {
    const char* text;
    EBAccountType type;
  };
  static const Name kNames[] = {{"CHECKING", kEBChecking},
                                {"SAVINGS", kEBSavings},
                                {"CD", kEBSavings},
                                {"MONEYMRKT", kEBMoneyMarket},
                                {"CREDITLINE", kEBCreditLine}};
  for (const Name& n : kNames)
    if (acctType == n.text) {
      type = n.type;
      return true;
    }
  return false;
}

// The day number of a packed date; 0 for none.
int32_t DayOfPacked(uint16_t packed) {
  AppDate* dates = GetEngineGlobals().dates;
  unsigned short value = packed;
  return dates && packed ? dates->PackedDateToJDate(&value) : 0;
}

uint16_t Packed(DateType32 date) {
  AppDate* dates = GetEngineGlobals().dates;
  unsigned short packed = 0;
  int32_t day = Date2JDate(date);
  if (dates && day > 0 && day <= 0xFFFF)
    dates->JDateToPackedDate(&packed, static_cast<unsigned short>(day));
  return packed;
}

// The account's download information: today's download and the statement's balances.
bool UpdateAccountInfo(int32_t account, const OEMessageSetRs& set) {
  VEBBank bank;
  AcctStmtInfo info;
  bank.GetAcctInfo(info, account);  // an account without any keeps the defaults
  info.date1 = Packed(GetSystemDate());
  info.statementDeleted = 0;  // a new statement for the inbox
  if (set.hasLedgerBalance) {
    info.hasOnlineBalance = true;
    info.onlineBalance = set.ledgerBalanceCents;
    info.balanceDate = Packed(HostDate(set.ledgerBalanceDate));
  }
  if (set.hasAvailableBalance) {
    info.hasSecondBalance = true;
    info.secondBalance = set.availableBalanceCents;
  }
  if (!bank.PutAcctInfo(account, info)) return false;
  if (!set.hasClosing) return true;
  // A file of an older closing, imported later, leaves the newer one in place.
  CCStatementClosing kept;
  CCStatementClosing closing;
  closing.closingDate = Packed(HostDate(set.closingDate));
  closing.dueDate = Packed(HostDate(set.paymentDueDate));
  closing.minimumPayment = set.minimumPaymentCents;
  closing.balanceDue = set.closingBalanceCents;
  if (closing.closingDate == 0) return true;  // outside the engine's dates: nothing to keep
  if (bank.GetCreditCardClosing(account, kept) == 1 &&
      DayOfPacked(kept.closingDate) > DayOfPacked(closing.closingDate))
    return true;
  return bank.PutCreditCardClosing(account, closing);
}

// The bank a statement file came from: the session's, else the bank whose profile has the
// file's ORG (and FID, where both are known); 0 when the engine knows none.
uint32_t BankOfFile(const OEMessageSetRs& set, uint32_t bid) {
  if (bid != 0) return bid;
  if (set.fiOrg.empty()) return 0;
  char name[65];
  for (int32_t i = 0, n = EBCache::GetNumBanksEB(); i < n; ++i) {
    if (!EBCache::GetNthBankName(i, name, sizeof name)) continue;
    EBBankProfile profile;
    if (!EBCache::GetBankProfile(EBCache::MapBankNameToBID(name), profile)) continue;
    if (Util::CompareStrings(profile.fiOrg.c_str(), set.fiOrg.c_str(), 0) != Util::kEqual) continue;
    if (!set.fiId.empty() && !profile.fiId.empty() && profile.fiId != set.fiId) continue;
    return profile.bid;
  }
  return 0;
}

// The institution of a file the engine did not know, recorded as a bank that serves its
// accounts by Web Connect, so that the account the user chose can be linked to it.
uint32_t RecordBankOfFile(const OEMessageSetRs& set) {
  constexpr uint32_t kFirstRecordedBID = 90000;
  constexpr uint32_t kLastRecordedBID = 99999;
  constexpr uint32_t kEveryAccountType = 0x1F;
  EBBankProfile profile;
  profile.name = set.fiOrg.empty() ? "Bank of routing number " + set.bankId : set.fiOrg;
  if (profile.name.size() > 64) profile.name.resize(64);
  if (uint32_t known = EBCache::MapBankNameToBID(profile.name.c_str())) return known;
  profile.bid = EBCache::GetFreeBID(kFirstRecordedBID, kLastRecordedBID);
  if (profile.bid == 0) return 0;
  profile.ofx = true;
  profile.services = kEBServiceBanking;
  profile.bankingAccountTypes = kEveryAccountType;
  profile.fiOrg = set.fiOrg;
  profile.fiId = set.fiId;
  profile.webConnectPreferred = true;
  if (EBCache::AddBankProfile(profile) == kUnknownBankHandle) return 0;
  Log(Util::kLevelInfo,
      "the institution of a statement file was recorded as bank " + std::to_string(profile.bid));
  return profile.bid;
}

EBAccountType TypeOfSet(const OEMessageSetRs& set) {
  if (set.kind == OEMessageSetRs::kCreditCardStatement) return kEBCreditCard;
  EBAccountType type = kEBChecking;
  TypeOf(set.acctType, type);
  return type;
}

// A Web Connect statement of an account no host account is linked to: the host asks the user
// which account takes it, and links that account (or a new one) to the statement's account.
// The account the user chose for the statement in the Select Bank Account dialog, linked; 0
// when none was, and then refusal says why when the user was asked (a cancel, a link refused),
// to follow the account's words.
int32_t AccountChosenByUser(const OEMessageSetRs& set, uint32_t sessionBid, std::string& refusal) {
  AppUtil* util = GetEngineGlobals().util;
  if (!util || set.acctId.empty()) return 0;
  constexpr short kUseExisting = 51;
  constexpr short kCreateNew = 54;
  AccountData data;
  uint32_t bid = BankOfFile(set, sessionBid);
  data.SetBID(bid);
  data.SetFIName(set.fiOrg.c_str());
  data.SetAccountType(TypeOfSet(set));
  data.SetAccountNum(set.acctId.c_str());
  data.RoutingNum(set.bankId.c_str());
  data.SetBOLEnabled(1);
  data.SetWebConnectPreferred(AccountData::kConnectionWebConnect);
  int recordNumber = 0;
  short answer = util->ChooseAccountForDownload(&recordNumber, &data);
  if (answer != kUseExisting && answer != kCreateNew) {
    refusal = ", and the choice of an account for it was cancelled";
    return 0;
  }
  refusal = ", and the account chosen for it could not be set up";
  if (bid == 0) {
    bid = RecordBankOfFile(set);
    if (bid == 0) return 0;
    data.SetBID(bid);
  }
  bool linked = answer == kUseExisting ? util->AutoSetupExistingAccount(recordNumber, &data) != 0
                                       : util->AutoSetupNewAccount(&data, &recordNumber) != 0;
  if (!linked) return 0;
  refusal.clear();
  int32_t found = FindStatementAccount(set, sessionBid);
  return found > 0 ? found : recordNumber;
}

}  // namespace

// The rows of one statement as they are stored, in the data-manager transaction open around it:
// its record numbers, its list (which answers whether a row of another statement is stored
// before) and its id.
class StatementRows {
 public:
  // count: the statement's transactions, or 0 when they are not known ahead.
  StatementRows(int32_t account, SessionDataSrc source, size_t count)
      : m_account(account),
        m_source(source),
        m_grows(count == 0),
        m_numbers(m_grows ? kGrowth : static_cast<uint32_t>(count) + 3),
        m_classes(EngineClasses()),
        m_list(m_classes.NewBankTransList(account)),
        m_factory(m_classes.GetOEDataObjFactory(1)),
        m_statementId(GetOneAvailableRecNum()) {}

  // The statement's list and id, or why there are none.
  bool Ready(std::string& failure) const {
    if (m_list && m_statementId != 0) return true;
    failure = "the statement's list could not be made";
    return false;
  }
  uint32_t StatementId() const { return m_statementId; }

  // One read of the stored rows of the statement's days, not one question per row; rows of
  // other days are asked of the table.
  void PrepareDays(DateType32 first, DateType32 last) {
    if (m_list && !first.IsNull() && !last.IsNull())
      m_list->PrepareDuplicateQuestions(first.GetValue(), last.GetValue());
  }

  // The statement's transaction number `number` (1-based): stored, or counted as stored before.
  bool Add(const OEBankStatementTx& delivered, size_t number, StatementOutcome& outcome,
           std::string& failure) {
    if (m_grows) m_numbers.EnsureLeft(kGrowth);
    BankTrans* trans = Transaction();
    if (!trans) {
      failure = "a transaction could not be made";
      return false;
    }
    trans->Assign(delivered);
    trans->SetAccountRef(m_account);
    trans->SetTxSource(static_cast<int16_t>(m_source));
    trans->SetStatementId(m_statementId);
    bool byFitid = !delivered.fitId.empty();
    trans->SetSeqNumber(
        byFitid ? 0 : SequenceNumberOf(delivered, m_occurrences[ContentDigest(delivered)]++));
    // Rows of this statement carry its id and are not asked for: nothing within one statement
    // is taken for a duplicate.
    bool stored = byFitid ? m_list->IsFITIDStored(trans) != 0 : m_list->IsSeqNumStored(trans) != 0;
    if (stored) {
      ++outcome.alreadyStored;
      return true;
    }
    if (!trans->StoreNewRow()) {
      failure = "transaction " + std::to_string(number) + " was refused";
      return false;
    }
    m_list->NoteTransDate(HostDate(delivered.posted).GetValue());
    ++outcome.added;
    return true;
  }

  // The numbers not used go back, as they would with a block of the statement's length.
  void Done() {
    if (m_grows) m_numbers.GiveBackUnused();
  }

 private:
  // The object that takes each transaction in turn: made once by the class factory (its
  // engine default when the factory makes none of its kind), renewed for every later one.
  BankTrans* Transaction() {
    if (m_trans) {
      m_trans->NextNewRow();
      m_trans->SetDebitCredit(false);
      return m_trans.get();
    }
    std::unique_ptr<OEBankStatementTx> made(m_factory ? m_factory->NewBankStatementTx(0) : nullptr);
    if (!dynamic_cast<BankTrans*>(made.get())) made.reset(m_classes.NewBankTrans(-1));
    auto* trans = dynamic_cast<BankTrans*>(made.get());
    if (trans) {
      made.release();
      m_trans.reset(trans);
    }
    return trans;
  }

  static constexpr uint32_t kGrowth = 4096;

  int32_t m_account;
  SessionDataSrc m_source;
  bool m_grows;
  // Row ids, the statement's id and the list's number, reserved with the rows.
  RecordNumberBlock m_numbers;
  AppClass& m_classes;
  std::unique_ptr<BankTransList> m_list;
  OEDataObjFactory* m_factory;
  std::unique_ptr<BankTrans> m_trans;
  uint32_t m_statementId;
  std::unordered_map<uint64_t, uint32_t> m_occurrences;  // of transactions without a FITID
};

uint16_t SequenceNumberOf(const OEBankStatementTx& tx, uint32_t occurrence) {
  uint64_t hash = MixValue(ContentDigest(tx), occurrence);
  return static_cast<uint16_t>(hash ^ hash >> 16 ^ hash >> 32 ^ hash >> 48);
}

int32_t FindStatementAccount(const OEMessageSetRs& set, uint32_t bid) {
  if (!set.IsStatement() || set.acctId.empty()) return 0;
  bool card = set.kind == OEMessageSetRs::kCreditCardStatement;
  EBAccountType wanted = kEBChecking;
  bool typed = TypeOf(set.acctType, wanted);
  std::vector<EBAcctInfo> accounts;
  EBCache::GetAcctInfoList(accounts, 0);
  int32_t ofType = 0;
  int32_t ofNumber = 0;
  for (const EBAcctInfo& a : accounts) {
    EBAcctSetupItem item{};
    if (!EBCache::GetAcctSetupItem(a.recordNumber, item)) continue;
    if (bid != 0 && item.bid != bid) continue;
    if (item.accountType == kEBInvestment || (item.accountType == kEBCreditCard) != card) continue;
    if (Util::FieldText(item.accountNumber) != set.acctId) continue;
    std::string routing = Util::FieldText(item.routing);
    if (!card && !routing.empty() && !set.bankId.empty() && routing != set.bankId) continue;
    if (!ofNumber) ofNumber = a.recordNumber;
    if (!ofType && (card || (typed && item.accountType == wanted))) ofType = a.recordNumber;
  }
  return ofType ? ofType : ofNumber;
}

namespace {

// The routing number an account of the statement's number is linked under when the bank sent
// the statement under another one: "" when there is no such account.
std::string OtherRoutingOf(const OEMessageSetRs& set, uint32_t bid) {
  if (!set.IsStatement() || set.acctId.empty() || set.bankId.empty() ||
      set.kind == OEMessageSetRs::kCreditCardStatement)
    return "";
  std::vector<EBAcctInfo> accounts;
  EBCache::GetAcctInfoList(accounts, 0);
  for (const EBAcctInfo& a : accounts) {
    EBAcctSetupItem item{};
    if (!EBCache::GetAcctSetupItem(a.recordNumber, item)) continue;
    if (bid != 0 && item.bid != bid) continue;
    if (item.accountType == kEBInvestment || item.accountType == kEBCreditCard) continue;
    if (Util::FieldText(item.accountNumber) != set.acctId) continue;
    std::string routing = Util::FieldText(item.routing);
    if (!routing.empty() && routing != set.bankId) return routing;
  }
  return "";
}

// A routing number as messages name it: by its last four digits, as account numbers are.
std::string RoutingEnding(const std::string& routing) {
  return routing.size() > 4 ? routing.substr(routing.size() - 4) : routing;
}

}  // namespace

bool StoreStatement(const OEMessageSetRs& set, const StoreRequest& request,
                    StatementOutcome& outcome) {
  outcome = StatementOutcome();
  if (!set.IsStatement())
    return Refuse(outcome, kEBStatusNotHandled, "The data hold no statement to import.");
  int32_t account = request.account > 0 ? request.account : FindStatementAccount(set, request.bid);
  std::string notChosen;
  if (account <= 0 && request.source == kDataSrcWebConnect)
    account = AccountChosenByUser(set, request.bid, notChosen);
  size_t count = set.transactions.size();
  // No account can be linked to a number the engine does not keep whole: say so, rather than
  // ask for a link the console would refuse.
  if (account <= 0 && set.acctId.size() > kMaxAccountNumberLength) {
    return Refuse(outcome, kEBStatusNotSetUp,
                  "The account number of " + AccountWords(set) + " at " + BankOf(set, request.bid) +
                      " has " + std::to_string(set.acctId.size()) +
                      " characters; Lorvanix keeps account numbers of at most " +
                      std::to_string(kMaxAccountNumberLength) + " characters, so " + NoneOf(count) +
                      " imported.");
  }
  if (account <= 0) {
    // An account of that number linked under another routing number is the likely cause: the
    // user sees which number differs rather than being told that nothing is linked.
    if (std::string linked = OtherRoutingOf(set, request.bid); !linked.empty()) {
      return Refuse(outcome, kEBStatusNotSetUp,
                    "The bank sent " + AccountWords(set) + " under the routing number ending " +
                        RoutingEnding(set.bankId) +
                        ", but the account of this company file linked to that account number "
                        "has the routing number ending " +
                        RoutingEnding(linked) + ", so " + NoneOf(count) +
                        " imported. Link the account again with the routing number the bank "
                        "sends, then import the file again.");
    }
    return Refuse(outcome, kEBStatusNotSetUp,
                  "No account of this company file is linked to " + AccountWords(set) + " at " +
                      BankOf(set, request.bid) + notChosen + ", so " + NoneOf(count) +
                      " imported. Set up the account for online banking with that financial "
                      "institution, then import the file again.");
  }
  outcome.account = account;
  std::string notStored = "The statement of " + AccountWords(set) + " could not be stored, so " +
                          NoneOf(count) + " imported";
  // The cause of a refused write, when the company file gave one (a full disk, a file open
  // for reading only), goes with the refusal.
  Company::ClearWriteFailure();
  auto why = [&notStored] {
    std::string cause = Company::WriteFailureText();
    return notStored + (cause.empty() ? "." : ": " + cause + ".");
  };

  DBMgr::DMTransaction transaction;
  Util::Status begun = transaction.Begin();
  if (begun.Failed()) {
    Log(Util::kLevelError, "the statement of account " + std::to_string(account) +
                               " cannot be stored: " + begun.GetText());
    return Refuse(outcome, kEBStatusNotStored, why());
  }
  std::string failure;
  {
    StatementRows rows(account, request.source, set.transactions.size());
    outcome.statementId = rows.StatementId();
    if (rows.Ready(failure)) {
      DateType32 first;
      DateType32 last;
      for (const OEBankStatementTx& tx : set.transactions) {
        DateType32 posted = HostDate(tx.posted);
        if (posted.IsNull()) continue;
        if (first.IsNull() || posted < first) first = posted;
        if (posted > last) last = posted;
      }
      rows.PrepareDays(first, last);
    }
    for (size_t i = 0; i < set.transactions.size() && failure.empty(); ++i)
      rows.Add(set.transactions[i], i + 1, outcome, failure);
  }
  // The download information goes with the rows; an account the engine holds no online
  // account for (one the customer centre named) has none to update.
  EBAcctSetupItem online{};
  if (failure.empty() && EBCache::GetAcctSetupItem(account, online) &&
      !UpdateAccountInfo(account, set))
    failure = "the account's download information was refused";
  if (failure.empty()) {
    Util::Status kept = transaction.Commit();
    if (kept.Failed()) failure = kept.GetText();
  }
  if (!failure.empty()) {
    if (transaction.IsActive()) transaction.Rollback();
    Log(Util::kLevelError,
        "the statement of account " + std::to_string(account) + " was not stored: " + failure);
    return Refuse(outcome, kEBStatusNotStored, why());
  }
  if (outcome.added > 0) EBCache::AddAcctToBeRefreshed(account);
  Log(Util::kLevelInfo, "statement " + std::to_string(outcome.statementId) + " of account " +
                            std::to_string(account) + ": " + std::to_string(outcome.added) +
                            " transactions stored, " + std::to_string(outcome.alreadyStored) +
                            " stored before");
  return true;
}

// ---- statements stored as they are read ------------------------------------------------------

// A statement whose transactions were taken as read, and what became of them.
struct StatementStream::Taken {
  int number = 0;
  int32_t account = 0;
  size_t count = 0;  // transactions read
  int32_t narrowed = 0;
  bool delivered = false;  // read whole, with its wrapper
  bool keep = false;       // and not refused by the bank
  StatementOutcome outcome;
  std::string failure;  // why its rows went, empty while they stand
  std::string cause;    // the company file's reason for it, when it gave one
};

StatementStream::StatementStream(SessionDataSrc source, uint32_t bid, std::string sourceText)
    : m_source(source), m_bid(bid), m_sourceText(std::move(sourceText)) {}

StatementStream::~StatementStream() { End(false); }

void StatementStream::Begin() { m_taking = true; }

StatementStream::Taken* StatementStream::Find(int number) {
  for (Taken& taken : m_taken)
    if (taken.number == number) return &taken;
  return nullptr;
}

bool StatementStream::Took(int number) const {
  for (const Taken& taken : m_taken)
    if (taken.number == number) return true;
  return false;
}

void StatementStream::Abandon() {
  m_rows.reset();  // its numbers belong to the statement's level, which goes now
  if (m_statement && m_statement->IsActive()) m_statement->Rollback();
  m_statement.reset();
  if (Taken* taken = Find(m_open); taken && taken->failure.empty())
    taken->failure = "it was not read whole";
  m_open = 0;
  m_stopped = true;
}

void StatementStream::EndBody() {
  Taken* taken = Find(m_open);
  if (m_rows) m_rows->Done();
  m_rows.reset();
  if (m_statement) {
    Util::Status kept = m_statement->Commit();
    if (kept.Failed()) {
      if (m_statement->IsActive()) m_statement->Rollback();
      if (taken && taken->failure.empty()) {
        taken->failure = kept.GetText();
        taken->cause = Company::WriteFailureText();
      }
    }
    m_statement.reset();
  }
  m_open = 0;
}

bool StatementStream::GroupDelivered() const {
  for (size_t i = m_groupFirst; i < m_taken.size(); ++i)
    if (!m_taken[i].delivered) return false;
  return true;
}

void StatementStream::ResolveGroup() {
  if (!m_group) return;
  bool anyKept = false;
  bool anyRefused = false;
  for (size_t i = m_groupFirst; i < m_taken.size(); ++i) {
    const Taken& taken = m_taken[i];
    (taken.delivered && taken.keep ? anyKept : anyRefused) = true;
  }
  bool kept = false;
  if (!anyRefused) {
    Util::Status committed = m_group->Commit();
    kept = !committed.Failed();
    for (size_t i = m_groupFirst; i < m_taken.size() && !kept; ++i) {
      if (!m_taken[i].failure.empty()) continue;
      m_taken[i].failure = committed.GetText();
      m_taken[i].cause = Company::WriteFailureText();
    }
  }
  if (!kept && m_group->IsActive()) m_group->Rollback();
  // The statements of one wrapper share its status: one kept beside one refused cannot be.
  if (anyKept && anyRefused) m_damaged = true;
  m_group.reset();
  m_groupFirst = m_taken.size();
}

bool StatementStream::Take(int number, OEMessageSetRs& head, const OEBankStatementTx& tx) {
  if (!m_taking || m_stopped) return false;
  if (number != m_open) {
    // The statement before has ended; those of a wrapper are delivered when it ends.
    if (m_open) EndBody();
    if (Find(number)) return false;
    if (m_group && GroupDelivered()) ResolveGroup();
    // Only an account linked already: the user is asked about the others once the file is
    // known whole, and this statement and those after it wait for that.
    int32_t account = FindStatementAccount(head, m_bid);
    AppSession* session = GetEngineGlobals().session;
    if (account <= 0 ||
        (session && !session->BeginMessageSet(m_bid, &head, 1, OEString(m_sourceText.c_str())))) {
      m_stopped = true;
      return false;
    }
    Company::ClearWriteFailure();
    // The file's write begins with the first statement taken: a file that has none leaves the
    // company file free while the user is asked about its accounts.
    if (!m_file) {
      // The file's rows need not stay in memory until its commit: a file of any length then
      // costs the memory of a short one.
      m_cache = std::make_unique<Company::CacheBound>(kImportCacheKiB);
      auto file = std::make_unique<DBMgr::DMTransaction>();
      if (file->Begin().Failed()) {
        m_cache.reset();
        m_stopped = true;
        return false;
      }
      m_file = std::move(file);
    }
    if (!m_group) {
      // The statements of one wrapper stand or fall with its status, which may come last.
      auto group = std::make_unique<DBMgr::DMTransaction>();
      if (group->Begin().Failed()) {
        m_stopped = true;
        return false;
      }
      m_group = std::move(group);
      m_groupFirst = m_taken.size();
    }
    auto write = std::make_unique<DBMgr::DMTransaction>();
    if (write->Begin().Failed()) {
      m_stopped = true;
      return false;
    }
    auto rows = std::make_unique<StatementRows>(account, m_source, 0);
    std::string failure;
    if (!rows->Ready(failure)) {
      rows.reset();
      write->Rollback();
      m_stopped = true;
      return false;
    }
    // The days the statement says it covers; a row outside them is asked of the table.
    rows->PrepareDays(HostDate(head.dtStart), HostDate(head.dtEnd));
    Taken taken;
    taken.number = number;
    taken.account = account;
    taken.outcome.account = account;
    taken.outcome.statementId = rows->StatementId();
    m_taken.push_back(std::move(taken));
    m_statement = std::move(write);
    m_rows = std::move(rows);
    m_open = number;
  }
  Taken& taken = m_taken.back();
  ++taken.count;
  taken.narrowed += (tx.nameAsSent.empty() ? 0 : 1) + (tx.memoAsSent.empty() ? 0 : 1);
  if (!taken.failure.empty()) return true;  // counted, for the refusal that names them all
  if (!m_rows->Add(tx, taken.count, taken.outcome, taken.failure)) {
    taken.cause = Company::WriteFailureText();
    m_rows.reset();
    if (m_statement->IsActive()) m_statement->Rollback();
    m_statement.reset();
  }
  return true;
}

void StatementStream::Close(int number, bool keep) {
  Taken* taken = Find(number);
  if (!taken) {
    m_stopped = true;  // read whole but not taken: the statements after it wait too
    return;
  }
  if (number == m_open) EndBody();
  taken->delivered = true;
  taken->keep = keep;
  if (!keep && taken->failure.empty()) taken->failure = "the bank refused it";
  if (m_group && GroupDelivered()) ResolveGroup();
}

void StatementStream::Read() {
  if (m_open) Abandon();
  ResolveGroup();
}

void StatementStream::WriteAccountInfo(int number, const OEMessageSetRs& set) {
  Taken* taken = Find(number);
  if (!taken || !taken->failure.empty() || !m_file) return;
  // The download information goes with the rows; a card's closing comes beside its statement
  // in the file, so it is known only once the file is read. The rows are in the file's write
  // already: a refusal here keeps nothing of the file.
  EBAcctSetupItem online{};
  if (!EBCache::GetAcctSetupItem(taken->account, online)) return;
  DBMgr::DMTransaction write;
  bool written =
      !write.Begin().Failed() && UpdateAccountInfo(taken->account, set) && !write.Commit().Failed();
  if (written) return;
  if (write.IsActive()) write.Rollback();
  taken->failure = "the account's download information was refused";
  taken->cause = Company::WriteFailureText();
  m_damaged = true;
}

bool StatementStream::Finish(int number, OEMessageSetRs& set, StatementOutcome& outcome) {
  outcome = StatementOutcome();
  Taken* taken = Find(number);
  if (!taken) return Refuse(outcome, kEBStatusInternal, "The statement was not read.");
  outcome = taken->outcome;
  set.narrowedTexts += taken->narrowed;
  if (!taken->failure.empty()) {
    Log(Util::kLevelError, "the statement of account " + std::to_string(taken->account) +
                               " was not stored: " + taken->failure);
    return Refuse(outcome, kEBStatusNotStored,
                  "The statement of " + AccountWords(set) + " could not be stored, so " +
                      NoneOf(taken->count) + " imported" +
                      (taken->cause.empty() ? "." : ": " + taken->cause + "."));
  }
  if (outcome.added > 0) EBCache::AddAcctToBeRefreshed(taken->account);
  Log(Util::kLevelInfo, "statement " + std::to_string(outcome.statementId) + " of account " +
                            std::to_string(taken->account) + ": " + std::to_string(outcome.added) +
                            " transactions stored, " + std::to_string(outcome.alreadyStored) +
                            " stored before");
  return true;
}

bool StatementStream::End(bool keep) {
  Read();
  m_taking = false;
  if (!m_file) return true;  // nothing was taken
  bool kept = false;
  std::string why;
  if (keep && !m_damaged) {
    Util::Status committed = m_file->Commit();
    kept = !committed.Failed();
    if (!kept) why = committed.GetText();
  }
  if (!kept && m_file->IsActive()) m_file->Rollback();
  m_file.reset();
  m_cache.reset();
  if (kept || !keep) return kept;
  // Each statement the file's write held says what became of it.
  std::string cause = Company::WriteFailureText();
  for (Taken& taken : m_taken) {
    if (!taken.failure.empty()) continue;
    taken.failure = why.empty() ? "the file's write was undone" : why;
    taken.cause = cause;
  }
  return false;
}

}  // namespace OlStatements

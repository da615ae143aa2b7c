// The commands that record register transactions from downloaded ones: one from the Transactions
// List or the add-multiple window, several at once, and the edit of a matched transaction before
// its accept. Each recorded transaction is its downloaded row's match, accepted in the same write
// of the company file, so that no row is left to be recorded a second time; a renaming rule may
// then be learned from the row's payee.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/match_text.h"
#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_controller.h"

namespace {

using Controller = COLBWorkflowMasterController;

constexpr long kNoWorkflow = -101;
constexpr long kRecordWriteFailed = kLXBFeedsNotWritten;
constexpr long kBadDownloadedId = -118;
constexpr long kDateStageRefused = -299;

// What a recording does after the write: nothing, ask whether a rule covers the payee, or
// learn one.
enum class RuleStep { kNone, kCheckOnly, kLearn };

struct HowToRecord {
  RuleStep rules = RuleStep::kNone;
  bool deferIdxUpdate = false;  // the add-multiple window's accept waits for the bulk update
  bool extendWindow = false;    // the add-multiple window records dates outside the window
};

bool Advanced(const Controller& c) { return c.GetBankFeedsMode() == kAdvancedBankFeedsMode; }

void CentreRefresh() {
  const AdvancedCentreListener& centre = GetAdvancedCentreListener();
  if (centre.running && centre.running() && centre.transactionListChanged)
    centre.transactionListChanged();
}

// A whole decimal number of 32 bits; false for anything else.
bool ParseId(const Util::TString& text, int32_t& out) {
  std::string digits = MatchText::Trimmed(text).c_str();
  if (digits.empty()) return false;
  errno = 0;
  char* stop = nullptr;
  long long value = std::strtoll(digits.c_str(), &stop, 10);
  if (*stop != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The downloaded row a recording comes from: its id, 0 when the document names no row of the
// review and none is stored. A stored row the review does not hold (matched before, or of
// another account) is not recorded from again: -117.
long DownloadedRow(Controller& c, const CNewLXTransaction& record, int32_t& d) {
  d = 0;
  if (record.m_downloadedId.IsEmpty()) return 0;
  int32_t id = 0;
  if (!ParseId(record.m_downloadedId, id)) return kBadDownloadedId;
  CDownloadedTxnItem row;
  if (c.GetWorkflowData()->GetDownloadedTxnByID(id, row) == 0) {
    d = id;
    return 0;
  }
  DMOnlineBanking::IDBOnlineBankingTxn stored;
  if (id > 0 && stored.Load(static_cast<uint32_t>(id)).Succeeded())
    return kWorkflowDownloadedNotFound;
  return 0;
}

long LockTargets(Controller& c, const CNewLXTransaction& record) {
  std::vector<uint32_t> undeposited, invoices, bills;
  if (long r = COLBWorkFlowValidationRuleEngine::CollectTargetIdsByKind(record, undeposited,
                                                                        invoices, bills))
    return r;
  COLBWorkflowDataProvider& provider = c.GetProvider();
  if (long r = provider.LockUndepositedFundTargets(undeposited)) return r;
  if (long r = provider.LockOpenInvoiceTargets(invoices)) return r;
  return provider.LockOpenBillTargets(bills);
}

// The search window grows to cover the new transaction's date: a date after today becomes its
// end, one before today and every downloaded transaction its start. It never narrows, so that
// a transaction recorded before stays inside. Unchanged when the rows cannot be copied.
void ExtendMatchDateRange(COLBWorkflowData& data, DateType32 date) {
  std::vector<CDownloadedTxnItem> items;
  if (data.GetDownloadedTxnList(items) != 0) return;
  DateType32 today;
  COLBWorkFlowMatchingRuleEngine::GetEarliestDownloadedTxnDate({}, today);
  uint32_t start = 0;
  uint32_t end = 0;
  COLBDatePair::GetFirst(data.GetMatchDateRange(), start);
  COLBDatePair::GetSecond(data.GetMatchDateRange(), end);
  if (date > today) {
    if (date.GetValue() > end) data.SetMatchEndDate(date);
    return;
  }
  DateType32 earliest;
  COLBWorkFlowMatchingRuleEngine::GetEarliestDownloadedTxnDate(items, earliest);
  if (date < earliest && (!data.HasMatchStartDate() || date.GetValue() < start))
    data.SetMatchStartDate(date);
}

// Accepts the row's pair with the new transaction inside the recording's write: the candidate
// of the automatic-match list when the list holds it, else (recorded outside the match window)
// the transaction as the company file has it. number is the new transaction's first line; the
// accepted candidate comes back in accepted.
long PairRecorded(Controller& c, int32_t d, const Util::TString& number, bool deferIdxUpdate,
                  CLXTxnItem& accepted) {
  if (d == 0) return 0;
  int32_t n = 0;
  TargType first;
  if (!ParseId(number, n) || n <= 0 || !first.ReadThis(static_cast<uint32_t>(n)))
    return kRecordWriteFailed;
  int32_t lxId = -1;
  COLBWorkflowData& data = *c.GetWorkflowData();
  if (data.FindLXTxnIDBySecondID(first.GetMasterNum(), lxId) != 0 || lxId == -1)
    return c.DoAcceptMatchSpecialHandling(static_cast<uint32_t>(d), static_cast<uint32_t>(n), false,
                                          &accepted);
  data.GetLXTxnItemByID(lxId, accepted);
  return c.AcceptDownloadedTxnMatch(d, lxId, deferIdxUpdate);
}

long RenamingRuleStep(Controller& c, const CNewLXTransaction& record, bool checkOnly) {
  Util::TString name = MatchText::Trimmed(record.m_downloadedPayee);
  if (name.IsEmpty()) name = record.m_downloadedMemo;
  if (name.IsEmpty()) return 0;
  return c.CreateRenamingRuleForPayee(name, record.m_downloadedRenamedPayee, record.m_sourceName,
                                      checkOnly);
}

// Builds and records one transaction for the workflow's account and pairs it with its row, all
// in one write or nothing; then the renaming-rule step. Keeps how it went and answers the
// recording's code (the rule step's is in the record kept).
long RecordOne(Controller& c, const stNewTransaction& parsed, const HowToRecord& how, bool& built) {
  COLBWorkflowData& data = *c.GetWorkflowData();
  COLBWorkflowDataProvider& provider = c.GetProvider();
  data.SetLastErrorText("");
  COLBWorkFlowValidationRuleEngine writer;
  CNewLXTransaction record;
  CCreatedTransactionRecord outcome;
  long result = writer.BuildNewLXTransaction(data.GetCurrentAccountName(), parsed, record);
  if (result != 0) data.SetLastErrorText(writer.GetRefusalText(result));
  built = result == 0;
  int32_t d = 0;
  if (result == 0) result = DownloadedRow(c, record, d);
  if (result == 0) result = LockTargets(c, record);
  if (result == 0 && how.extendWindow) ExtendMatchDateRange(data, record.m_date);
  Util::TString number;
  CLXTxnItem accepted;
  if (result == 0) {
    CompanyWriteScope write;
    result = write.Began() ? provider.CreateTransaction(data, record, number) : kRecordWriteFailed;
    if (result == 0) result = PairRecorded(c, d, number, how.deferIdxUpdate, accepted);
    if (write.Began() && !write.End(result == 0) && result == 0) result = kRecordWriteFailed;
    // The lists saw the transaction before the write was undone: they read the register again.
    if (result != 0) provider.RefreshMatchLists();
  }
  long release = provider.ReleaseTargetLocks();
  if (result == 0 && release != 0) result = release;
  if (result == 0 && d != 0 && Advanced(c))
    c.SetLXTxnInfoForOLBTxn(d, static_cast<uint32_t>(accepted.secondId), accepted.type);
  if (result == 0 && how.rules != RuleStep::kNone)
    outcome.ruleResult = RenamingRuleStep(c, record, how.rules == RuleStep::kCheckOnly);
  outcome.result = result;
  if (result == 0) outcome.recNum = number.c_str();
  if (result != 0)
    outcome.errorText = data.HasLastErrorText() ? data.GetLastErrorText().c_str()
                                                : Controller::GetErrorText(result).c_str();
  c.CreatedTransactions().push_back(outcome);
  return result;
}

long CreateSingle(Controller& c, Util::TString& io, bool addMultiple) {
  c.CreatedTransactions().clear();
  if (!c.GetWorkflowData()) return kNoWorkflow;
  stNewTransaction parsed;
  long result = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(io, parsed);
  if (result != 0) return result;
  HowToRecord how;
  how.rules = RuleStep::kCheckOnly;
  how.deferIdxUpdate = addMultiple;
  how.extendWindow = addMultiple;
  {
    CReactToRegisterChangesOff quiet(c);
    bool built = false;
    result = RecordOne(c, parsed, how, built);
    if (result == 0) result = c.CreatedTransactions().back().ruleResult;
  }
  if (addMultiple) return result;
  if (result == 0 && !Advanced(c)) result = c.NotifyUIAfterMatchChange();
  // A single creation ends its batch of date questions.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  return result;
}

long CreateTransaction(Controller& c, Util::TString& io) { return CreateSingle(c, io, false); }

long CreateTransactionAddMultiple(Controller& c, Util::TString& io) {
  return CreateSingle(c, io, true);
}

// A recording that fails goes on with the next; one that cannot be built ends the batch. The
// date questions are asked once for the whole batch. A save the user declined is no failure;
// any other failure is the batch's answer, even when later ones were recorded; when all were,
// the last renaming-rule step answers.
long CreateBatch(Controller& c, Util::TString& io, bool addMultiple) {
  c.CreatedTransactions().clear();
  if (!c.GetWorkflowData()) return kNoWorkflow;
  std::vector<stNewTransaction> transactions;
  long result =
      COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransactions(io, transactions);
  if (result != 0) return result;
  HowToRecord how;
  how.rules = addMultiple ? RuleStep::kLearn : RuleStep::kNone;
  long firstFailure = 0;
  long lastRule = 0;
  {
    CReactToRegisterChangesOff quiet(c);
    for (const stNewTransaction& parsed : transactions) {
      bool built = false;
      result = RecordOne(c, parsed, how, built);
      if (result != 0 && result != kDateStageRefused && firstFailure == 0) firstFailure = result;
      if (result == 0) lastRule = c.CreatedTransactions().back().ruleResult;
      if (!built) break;
    }
  }
  c.NotifyUIAfterMatchChange();
  return firstFailure != 0 ? firstFailure : lastRule;
}

long CreateMultipleTransactions(Controller& c, Util::TString& io) {
  return CreateBatch(c, io, false);
}

long CreateMultipleTransactionsAddMultiple(Controller& c, Util::TString& io) {
  return CreateBatch(c, io, true);
}

// The user changed the matched register transaction before accepting it: the change and the
// accept land together.
long UpdateTransaction(Controller& c, Util::TString& io) {
  c.CreatedTransactions().clear();
  if (!c.GetWorkflowData()) return kNoWorkflow;
  COLBWorkflowData& data = *c.GetWorkflowData();
  COLBWorkflowDataProvider& provider = c.GetProvider();
  stNewTransaction parsed;
  long result = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(io, parsed);
  if (result != 0) return result;
  long release = 0;
  {
    CReactToRegisterChangesOff quiet(c);
    COLBWorkFlowValidationRuleEngine writer;
    CNewLXTransaction record;
    data.SetLastErrorText("");
    if (long r = writer.BuildNewLXTransaction(data.GetCurrentAccountName(), parsed, record)) {
      data.SetLastErrorText(writer.GetRefusalText(r));
      return r;
    }
    int32_t d = 0;
    int32_t x = -1;
    int32_t master = 0;
    result = ParseId(record.m_downloadedId, d) ? data.GetMatchedLXTxnID(d, x) : kBadDownloadedId;
    if (result == 0) result = data.GetLXTxnSecondIDByID(x, master);
    if (result == 0) result = provider.LockAutoMatchTarget(static_cast<uint32_t>(x));
    if (result == 0) {
      CompanyWriteScope write;
      result = write.Began()
                   ? provider.UpdateTransaction(record, static_cast<uint32_t>(master), data)
                   : kRecordWriteFailed;
      if (result == 0) result = c.AcceptDownloadedTxnMatch(d, x, false);
      if (write.Began() && !write.End(result == 0) && result == 0) result = kRecordWriteFailed;
      if (result != 0) provider.RefreshMatchLists();
    }
    if (result == 0) CentreRefresh();
    release = provider.ReleaseTargetLocks();
  }
  if (result == 0 && release == 0) result = c.NotifyUIAfterMatchChange();
  return result;
}

}  // namespace

void COLBWorkflowMasterController::InsertCreationCommands() {
  const std::pair<const char*, CommandHandler> kCommands[] = {
      {"CreateTransaction", CreateTransaction},
      {"CreateTransactionAddMultiple", CreateTransactionAddMultiple},
      {"CreateMultipleTransactions", CreateMultipleTransactions},
      {"CreateMultipleTransactionsAddMultiple", CreateMultipleTransactionsAddMultiple},
      {"UpdateTransaction", UpdateTransaction},
  };
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, handler);
}

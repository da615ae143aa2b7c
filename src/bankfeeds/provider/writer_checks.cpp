// The register writer's checks: the date stage with its answers kept for a batch, the lookups of
// names, accounts and classes by their full text, the uncategorized defaults, the source checks
// of each kind with the sign its amount takes, and the steps that add and check split lines.
#include <cstdio>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/strings.h"

#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/date_warnings.h"

namespace {

// The answers of one batch of recordings.
struct DateBatch {
  // Stays true until a closing date is accepted. While it is true, a closed-period date goes to
  // the host's check in RunDateStage; once false, later closed dates in the batch pass without
  // another question.
  bool closingOpen = true;
  // Turns false when the closing date is declined. closingOpen stays true in that case, so the
  // pair tells three states apart: unsettled (true, true), declined (true, false) and accepted
  // (false, true).
  bool closingNotDeclined = true;
  // True until the past-date question has been asked in this batch; pastAnswer counts from then
  // on. The future pair is kept apart, so accepting an old date does not accept a future one.
  bool pastOpen = true;
  bool pastAnswer = true;
  bool futureOpen = true;
  bool futureAnswer = true;
};
// One static instance serves every engine object in the process, so the answers outlive the engine
// that asked. ResetDateBatch has to run between batches, or the next one inherits the previous
// answers.
DateBatch& Batch() {
  static DateBatch batch;
  return batch;
}

// Stands in for the callback argument of the host's setters where no callback is wanted.
const CBFunctor0 kNone;

void SetSign(BalType& amount, bool minus) { amount.SetNegative(minus); }

// The host's refusal at its last check, named: only a declined closing date is the date
// stage's own code.
int32_t RecordRefusal(int32_t host) {
  if (host == kTxnClosedPeriodDeclined) return kWriterDateRefused;
  if (host == kTxnIncomplete) return kWriterIncomplete;
  // Other host refusals share this general code; RunDateStage still hands the exact one back
  // through its host reference.
  return kWriterRecordRefused;
}

}  // namespace

void COLBWorkFlowValidationRuleEngine::ResetDateBatch() { Batch() = DateBatch(); }

bool COLBWorkFlowValidationRuleEngine::IsOnOrBeforeClosingDate(DateType32 date) const {
  return ClassifyTransactionDate(date).kind == DateWarning::kClosedPeriod;
}

// The closed period is the date stage's own question (RunDateStage).
int32_t COLBWorkFlowValidationRuleEngine::DoValidateDates(DateType32 date) {
  // OpenForUpdate and the resolve update call this method too, so their past and future dates
  // share these answers with newly recorded transactions.
  DateBatch& batch = Batch();
  DateWarningFound found = ClassifyTransactionDate(date, false);
  const bool past = found.kind == DateWarning::kPast;
  // A closed-period date also leaves here with 0, since neither question below applies to it.
  if (!past && found.kind != DateWarning::kFuture) return 0;
  // These are references into the batch, so the assignments below store the answer there; with
  // copies the question would come up again for the next date.
  bool& open = past ? batch.pastOpen : batch.futureOpen;
  bool& answer = past ? batch.pastAnswer : batch.futureAnswer;
  if (open) {
    answer = past ? AskHostDateQuestion(kPastDateText, kPastDateQuestion, found.days)
                  : AskHostDateQuestion(kFutureDateText, kFutureDateQuestion, found.days);
    // Marked as asked whatever the answer was. With ten old dates in a batch the question appears
    // once, and a "no" refuses the other nine without showing it again.
    open = false;
  }
  return answer ? 0 : kDateWarningDeclined;
}

int32_t COLBWorkFlowValidationRuleEngine::RunDateStage(DateType32 date, CTransaction* txn,
                                                       int32_t& host) {
  DateBatch& batch = Batch();
  bool closed = IsOnOrBeforeClosingDate(date);
  if (closed && batch.closingOpen) {
    // An earlier "no" holds for the rest of the batch, so the host is not called and its question
    // does not reappear.
    if (!batch.closingNotDeclined) return kWriterDateRefused;
    host = txn->ValidateForRecord(1, true);
    if (host == kTxnClosedPeriodDeclined) batch.closingNotDeclined = false;
    // A refusal other than a declined closing date leaves both closing flags as they were, so the
    // next closed date in the batch goes to the host again.
    if (host < 0) return RecordRefusal(host);
    batch.closingOpen = false;
    return 0;
  }
  if (closed) return 0;  // accepted earlier in the batch
  // Our own past and future questions come before the host's last check, so a declined date never
  // reaches ValidateForRecord.
  if (DoValidateDates(date) == kDateWarningDeclined) return kWriterDateRefused;
  host = txn->ValidateForRecord(1, false);
  return host < 0 ? RecordRefusal(host) : 0;
}

// The source amount and the lines must cancel out, which is why the source checks and line checks
// give them opposite signs. Transfers and bill payment checks are exempt and pass unexamined.
int32_t COLBWorkFlowValidationRuleEngine::CheckBalanced(CTransaction& txn) {
  int32_t view = txn.GetView();
  if (view == kTxnViewTransfer || view == kTxnViewBillPaymentCheck) return 0;
  // A journal entry's source side is its first line.
  int64_t cents = view == kTxnViewJournal ? 0 : txn.GetAmount().ToCents();
  // Summing whole cents keeps the comparison with zero exact. A check of -50.00 with lines of
  // 30.00 and 20.00 gives -5000 + 3000 + 2000 = 0 and passes; with a second line of 19.99 the sum
  // is -1 and it is refused.
  for (int i = 0; i < txn.GetTargetCount(); ++i) cents += txn.GetTarget(i)->GetAmount().ToCents();
  return cents == 0 ? 0 : kWriterUnbalanced;
}

int32_t COLBWorkFlowValidationRuleEngine::FinishRecording(DateType32 date, CTransaction& txn,
                                                          int32_t& host) {
  // The balance comes first, so nobody is asked about the date of a transaction that would be
  // refused anyway. The lines must already be on the transaction with their amounts set.
  if (int32_t status = CheckBalanced(txn)) return status;
  return RunDateStage(date, &txn, host);
}

// ---- lookups ---------------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::Refuse(int32_t code, const std::string& why) {
  // The text and code stay on the engine after the return. Callers that turn a failed lookup into
  // a broader code, as the source checks do for accounts, still leave the precise reason here.
  m_refusalText = why.c_str();
  m_refusalCode = code;
  return code;
}

// Resolves the text to a record number with a probe, then opens the record itself. The element may
// be assigned even when the record turns out invalid, so callers must go by the returned status
// and not by whether the pointer is set.
int32_t COLBWorkFlowValidationRuleEngine::LookupLXName(const Util::TString& text,
                                                       std::unique_ptr<CName>& out) {
  const std::string missing = std::string("no name \"") + text.c_str() + "\" in the names list";
  CName probe;
  // The probe is marked as a new element before the text is resolved; its record number is read
  // again only after StringToItem succeeds.
  probe.SetRecNum(kNewElementRecNum);
  if (!probe.StringToItem(text.c_str(), 0, 0)) return Refuse(kWriterUnknownName, missing);
  out = std::make_unique<CName>(probe.GetRecNum());
  return out->IsValid() ? 0 : Refuse(kWriterUnknownName, missing);
}

int32_t COLBWorkFlowValidationRuleEngine::LookupLXAccount(const Util::TString& text,
                                                          std::unique_ptr<CAccnt>& out) {
  // Empty text gets its own wording, because the two "or uncategorized" lookups send it here when
  // the company requires accounts and the record does not allow the default.
  const std::string missing =
      text.IsEmpty() ? std::string("no account was given, and the company requires one")
                     : std::string("no account \"") + text.c_str() + "\" in the chart of accounts";
  CAccnt found;
  COLBWorkflowDataProvider* provider = CurrentWorkflowProvider();
  // Accounts are found through the current workflow provider, unlike names and classes, so having
  // no provider counts as an unknown account.
  if (!provider || !provider->FindLXAccountByName(text, found))
    return Refuse(kWriterUnknownAccount, missing);
  out = std::make_unique<CAccnt>(found.GetRecNum(), 32);
  return out->IsValid() ? 0 : Refuse(kWriterUnknownAccount, missing);
}

int32_t COLBWorkFlowValidationRuleEngine::LookupLXClass(const Util::TString& text,
                                                        std::unique_ptr<CClass>& out) {
  const std::string missing = std::string("no class \"") + text.c_str() + "\" in the class list";
  CClass probe;
  if (!probe.StringToItem(text.c_str(), 0, 0)) return Refuse(kWriterUnknownClass, missing);
  out = std::make_unique<CClass>(probe.GetRecNum(), 32);
  return out->IsValid() ? 0 : Refuse(kWriterUnknownClass, missing);
}

namespace {

// Finds one of the host's special accounts. The caller's pointer is filled only on success, so on
// failure it keeps what it held before.
int32_t Uncategorized(short special, std::unique_ptr<CAccnt>& out) {
  auto account = std::make_unique<CAccnt>();
  if (account->FindSpecial(special, 0, 0, nullptr) < 2) return kWriterUnknownAccount;
  out = std::move(account);
  return 0;
}

}  // namespace

// Text that is given gets looked up and never falls back to the default, even if unknown. Empty
// text takes the uncategorized account unless accounts are required and useUncategorized is false;
// then the empty text goes to LookupLXAccount, which refuses with the matching reason.
int32_t COLBWorkFlowValidationRuleEngine::LookupExpenseAccountOrUncategorized(
    const Util::TString& text, bool useUncategorized, std::unique_ptr<CAccnt>& out) {
  if (!text.IsEmpty() || (PrefGetPrefHandle()->GetRequireAccnts() && !useUncategorized))
    return LookupLXAccount(text, out);
  return Uncategorized(kSpecialUncategorizedExpenses, out);
}

// Same rule as for expenses, with the income default. SetLineAccount picks between the two by its
// income flag.
int32_t COLBWorkFlowValidationRuleEngine::LookupIncomeAccountOrUncategorized(
    const Util::TString& text, bool useUncategorized, std::unique_ptr<CAccnt>& out) {
  if (!text.IsEmpty() || (PrefGetPrefHandle()->GetRequireAccnts() && !useUncategorized))
    return LookupLXAccount(text, out);
  return Uncategorized(kSpecialUncategorizedIncome, out);
}

bool COLBWorkFlowValidationRuleEngine::ValidateLXName(const Util::TString& text,
                                                      Util::TString& qualified) {
  size_t length = text.GetLength();
  // The zero test must stay first, since length - 1 would wrap around for empty text. "A:B" gets
  // past this line, while ":B" and "A:" do not.
  if (length == 0 || text.c_str()[0] == ':' || text.c_str()[length - 1] == ':') return false;
  // A name of 208 characters is accepted and one of 209 is refused.
  if (length > 208) return false;
  CName name;
  if (!name.StringToItem(text.c_str(), 0, 0)) return false;
  // A name that exists is still turned down when it is hidden or kept in a currency other than US
  // dollars. The output is written only after this point, so on false it is unchanged.
  if (name.GetIsHidden() || !CCurrency::IsUSDCurrency(name.GetCurrency().c_str())) return false;
  qualified = name.GetQualifiedName();
  return true;
}

bool COLBWorkFlowValidationRuleEngine::IsReimbursableTarget(const CAccnt* account,
                                                            const CName* name) const {
  // Lines may lack an account or a name, and callers pass the raw pointers, so null simply means
  // not reimbursable.
  if (!account || !name) return false;
  return TargIsReimb(*account, *name, CItem(kTxnFeatureRegister)) >= 0;
}

// Used for source accounts and split lines alike, after the host's own ValidateAccount, so these
// two refusals apply to accounts the host has accepted.
int32_t COLBWorkFlowValidationRuleEngine::CheckPostingAccount(const CAccnt& account) const {
  if (account.GetType() == kAccntTypeNonPosting) return kWriterNonPosting;
  if (account.GetSpecial() == kSpecialUndepositedFunds) return kWriterUndepositedFunds;
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::CheckNameForAccountType(const CAccnt& account,
                                                                  const CName& name) const {
  // Payables and the sales tax account need a vendor, and receivables need a customer. Other
  // accounts take a name of whatever kind.
  if (account.GetType() == kAccntTypeAccountsPayable || account.GetSpecial() == kSpecialSalesTax) {
    return name.GetType() == kNameKindVendor ? 0 : kWriterNameNotVendor;
  }
  if (account.GetType() == kAccntTypeAccountsReceivable)
    return name.GetType() == kNameKindCustomer ? 0 : kWriterNameNotCustomer;
  return 0;
}

// ---- source checks ---------------------------------------------------------------------------

int32_t COLBWorkFlowValidationRuleEngine::ValidateSourceName(CNewLXTransaction& r,
                                                             CTransaction& txn, int32_t& host) {
  // The name is optional. When given but unknown, the lookup's own code is returned, so callers
  // can tell a missing name from one the host refused.
  if (r.m_sourceName.IsEmpty()) return 0;
  if (int32_t status = LookupLXName(r.m_sourceName, r.m_sourceNameElement)) return status;
  host = txn.ValidateName(*r.m_sourceNameElement);
  return host < 0 ? kWriterSourceRefused : 0;
}

// Date, number, memo and amount with its sign, as every kind but the journal checks them.
int32_t COLBWorkFlowValidationRuleEngine::ValidateSourceTail(CNewLXTransaction& r,
                                                             CTransaction& txn, int32_t& host,
                                                             bool minus, bool readsNumber) {
  if ((host = txn.ValidateDate(r.m_date)) < 0) return kWriterSourceRefused;
  // A source number that is too long is refused, whereas a split line's number is cut to the same
  // limit. Deposits pass readsNumber as false and skip this test.
  if (readsNumber && r.m_number.GetLength() > kMaxTxnNumberLength) return kWriterSourceRefused;
  if ((host = txn.ValidateMemo(r.m_memo.c_str())) < 0) return kWriterSourceRefused;
  // The sign is set by the kind of transaction and not flipped, so running this twice gives the
  // same result. It changes the caller's record, and must precede ValidateAmount so that the host
  // checks the value that will be stored.
  SetSign(r.m_amount, minus);
  if ((host = txn.ValidateAmount(r.m_amount)) < 0) return kWriterSourceRefused;
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateCheckAccount(CNewLXTransaction& r,
                                                               CTransaction& txn, int32_t& host) {
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0)
    return kWriterSourceRefused;
  host = txn.ValidateAccount(*r.m_sourceAccountElement);
  // The host's specific code is tested before the general negative test, which would otherwise
  // hide it behind the broader refusal.
  if (host == kTxnNotCheckAccount) return kWriterNotCheckAccount;
  if (host < 0) return kWriterSourceRefused;
  return CheckPostingAccount(*r.m_sourceAccountElement);
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateCheckSourceData(CNewLXTransaction& r,
                                                                  CTransaction& txn,
                                                                  int32_t& host) {
  if (int32_t status = ValidateSourceName(r, txn, host)) return status;
  // A check takes money out, so its source amount is negative and its lines keep their sign.
  if (int32_t status = ValidateSourceTail(r, txn, host, true, true)) return status;
  if ((host = txn.ValidateCheckOptionA(false)) < 0) return kWriterSourceRefused;
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateCardSourceData(CNewLXTransaction& r,
                                                                 CTransaction& txn, int32_t& host,
                                                                 bool credit) {
  if (int32_t status = ValidateSourceName(r, txn, host)) return status;
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0)
    return kWriterSourceRefused;
  host = txn.ValidateAccount(*r.m_sourceAccountElement);
  if (host == kTxnNotCreditCardAccount) return kWriterNotCardAccount;
  if (host < 0) return kWriterSourceRefused;
  if (int32_t status = CheckPostingAccount(*r.m_sourceAccountElement)) return status;
  // A charge is stored negative and a credit positive. For a 40.00 credit the source is 40.00, and
  // ValidateTargetLines turns its 40.00 line into -40.00, so the two cancel.
  return ValidateSourceTail(r, txn, host, !credit, true);
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateDepositSourceData(CNewLXTransaction& r,
                                                                    CTransaction& txn,
                                                                    int32_t& host) {
  if (int32_t status = ValidateSourceName(r, txn, host)) return status;
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0)
    return kWriterSourceRefused;
  host = txn.ValidateAccount(*r.m_sourceAccountElement);
  if (host == kTxnNotCheckAccount || host == kTxnDepositToAR || host == kTxnDepositToAP)
    return kWriterNotDepositAccount;
  if (host < 0) return kWriterSourceRefused;
  if (int32_t status = CheckPostingAccount(*r.m_sourceAccountElement)) return status;
  // A deposit's source amount is positive; ValidateDepositUserTarget negates the lines to balance
  // it.
  return ValidateSourceTail(r, txn, host, false, false);
}

// ---- split lines -----------------------------------------------------------------------------

// Class, then name (validated on the host line when asked, then the name rule; a journal's
// line checks its name before its class), a deposit line's number, then the memo.
int32_t COLBWorkFlowValidationRuleEngine::ValidateLineNameAndClass(stNewTransactionLine& line,
                                                                   CTxnLine& target,
                                                                   const LineChecks& checks) {
  auto checkClass = [&]() -> int32_t {
    if (line.className.IsEmpty()) return 0;
    if (LookupLXClass(line.className, line.classElement) != 0) return kWriterLineRefused;
    return target.ValidateClass(*line.classElement) < 0 ? kWriterLineRefused : 0;
  };
  auto checkName = [&]() -> int32_t {
    if (line.name.IsEmpty()) return 0;
    if (int32_t status = LookupLXName(line.name, line.nameElement)) return status;
    if (checks.validateName) {
      int32_t host = target.ValidateName(*line.nameElement);
      if (host == kTxnNameNotForLine) return kWriterNameNotForLine;
      if (host < 0) return kWriterLineRefused;
    }
    // The rule compares the name with the line's account, so SetLineAccount must have run before.
    // A line without an account has nothing to compare and passes.
    if (checks.nameRule && line.accountElement)
      return CheckNameForAccountType(*line.accountElement, *line.nameElement);
    return 0;
  };
  // The two statements test the same flag with opposite branches, so both checks run once in
  // either order. The order decides which refusal is reported when class and name are both bad.
  if (int32_t status = checks.nameFirst ? checkName() : checkClass()) return status;
  if (int32_t status = checks.nameFirst ? checkClass() : checkName()) return status;
  if (checks.number && !line.number.IsEmpty() &&
      target.ValidateNumber(line.number.Mid(0, kMaxTxnNumberLength).c_str()) < 0)
    return kWriterLineRefused;
  if (!line.memo.IsEmpty() && target.ValidateMemo(line.memo.c_str()) < 0) return kWriterLineRefused;
  return 0;
}

// A line's account by the expense or income rule, checked and set on the host line; for an
// existing transaction a refused set refuses the line.
int32_t COLBWorkFlowValidationRuleEngine::SetLineAccount(CNewLXTransaction& r,
                                                         stNewTransactionLine& line,
                                                         CTxnLine& target, bool income,
                                                         bool resolve) {
  int32_t found = income ? LookupIncomeAccountOrUncategorized(
                               line.account, r.m_useUncategorizedIncome, line.accountElement)
                         : LookupExpenseAccountOrUncategorized(
                               line.account, r.m_useUncategorizedExpense, line.accountElement);
  if (found != 0 || !line.accountElement) return kWriterLineRefused;
  if (target.ValidateAccount(*line.accountElement) < 0) return kWriterLineRefused;
  if (int32_t status = CheckPostingAccount(*line.accountElement)) return status;
  // The account is set during the check because AddLineItemsOf and AddJournalLines later set
  // amounts, names and memos but no account; without this the added lines would have none.
  if (target.SetAccount(*line.accountElement, kNone) < 0 && resolve) return kWriterLineRefused;
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateTargetLines(CNewLXTransaction& r,
                                                              CTransaction& txn, int32_t& host,
                                                              LineKind kind, bool form,
                                                              bool resolve) {
  // Lines are appended to the transaction as they are checked, so a refusal partway leaves the
  // earlier ones on it. Amounts are only validated here; setting them is left to a later step.
  for (auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    if (resolve && line.recNum != 0) continue;  // already in the register
    CTxnLine* target = nullptr;
    host = txn.AddTarget(&target);
    if (host < 0 || !target) return kWriterLineRefused;
    // On a form, a line may come without an account. The account step and the name rule are then
    // both skipped; outside a form, empty text goes through the uncategorized rule.
    bool withAccount = !form || !line.account.IsEmpty();
    if (withAccount) {
      if (int32_t status = SetLineAccount(r, line, *target, false, resolve)) return status;
    }
    // This flips the stored line amount, so a second pass over the same record would undo it. The
    // later setting step reads the flipped value.
    if (kind == LineKind::kCardCredit) line.amount = BalNegate(line.amount);
    if (target->ValidateAmount(line.amount) < 0) return kWriterLineRefused;
    LineChecks checks;
    checks.validateName = kind != LineKind::kCheck;
    checks.nameRule = withAccount;
    if (int32_t status = ValidateLineNameAndClass(line, *target, checks)) return status;
  }
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateJournal(CNewLXTransaction& r, CTransaction& txn,
                                                          int32_t& host, int32_t type,
                                                          bool negateSource, bool negateTargets,
                                                          bool form, bool resolve) {
  // The first line carries the source side; an existing journal has it already.
  CTxnLine* first = resolve ? txn.GetTarget(0) : nullptr;
  if (!first) host = txn.AddTarget(&first);
  if (!first) return kWriterLineRefused;
  if (!r.m_sourceName.IsEmpty()) {
    if (int32_t status = LookupLXName(r.m_sourceName, r.m_sourceNameElement)) return status;
    if ((host = first->ValidateName(*r.m_sourceNameElement)) < 0) return kWriterSourceRefused;
  }
  if (LookupLXAccount(r.m_sourceAccount, r.m_sourceAccountElement) != 0)
    return kWriterSourceRefused;
  if ((host = first->ValidateAccount(*r.m_sourceAccountElement)) < 0) return kWriterSourceRefused;
  if (int32_t status = CheckPostingAccount(*r.m_sourceAccountElement)) return status;
  if ((host = txn.ValidateDate(r.m_date)) < 0) return kWriterSourceRefused;
  if ((host = first->ValidateMemo(r.m_memo.c_str())) < 0) return kWriterSourceRefused;
  // These flips work on the record itself. AddJournalLines passes true for exactly one side: for
  // amounts of 100.00 on both, money out gives -100.00 against 100.00, and money in gives 100.00
  // against -100.00.
  if (negateSource) r.m_amount = BalNegate(r.m_amount);
  if ((host = first->ValidateAmount(r.m_amount)) < 0) return kWriterSourceRefused;
  for (auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    if (resolve && line.recNum != 0) continue;  // already in the register
    CTxnLine* target = nullptr;
    host = txn.AddTarget(&target);
    if (host < 0 || !target) return kWriterLineRefused;
    bool withAccount = !form || !line.account.IsEmpty();
    if (withAccount) {
      // Money coming in resolves an empty line account by the income rule, and other journals by
      // the expense rule.
      if (int32_t status = SetLineAccount(r, line, *target, type == kTypeJournalMoneyIn, resolve))
        return status;
    }
    if (negateTargets) line.amount = BalNegate(line.amount);
    if (target->ValidateAmount(line.amount) < 0) return kWriterLineRefused;
    LineChecks checks;
    checks.nameRule = withAccount;
    checks.nameFirst = true;
    if (int32_t status = ValidateLineNameAndClass(line, *target, checks)) return status;
  }
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateDepositUserTarget(CNewLXTransaction& r,
                                                                    stNewTransactionLine& line,
                                                                    CTransaction& txn,
                                                                    int32_t& host) {
  CTxnLine* target = nullptr;
  host = txn.AddTarget(&target);
  if (host < 0 || !target) return kWriterLineRefused;
  // Resolve is passed as false, so a refused SetAccount is let through here; AddDepositLines sets
  // the account once more for an existing deposit.
  if (int32_t status = SetLineAccount(r, line, *target, true, false)) return status;
  line.amount = BalNegate(line.amount);
  if (target->ValidateAmount(line.amount) < 0) return kWriterLineRefused;
  LineChecks checks;
  checks.number = true;
  return ValidateLineNameAndClass(line, *target, checks);
}

int32_t COLBWorkFlowValidationRuleEngine::ValidateDepositTargetData(
    CNewLXTransaction& r, CTransaction& txn, int32_t& host, uint32_t& userLines, bool resolve) {
  userLines = 0;
  std::vector<const stNewTransactionLine*> undeposited;
  std::vector<const stNewTransactionLine*> invoices;
  for (auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    if (resolve && line.recNum != 0) continue;  // already in the register
    // User lines are checked and added inside this loop, while the other two kinds are only
    // collected. A refused user line therefore stops the method before the provider has received a
    // payment.
    if (line.kind == kTargetKindUser) {
      if (int32_t status = ValidateDepositUserTarget(r, line, txn, host)) return status;
      ++userLines;
    } else if (line.kind == kTargetKindUndepositedFunds) {
      undeposited.push_back(&line);
    } else if (line.kind == kTargetKindOpenInvoice) {
      invoices.push_back(&line);
    }
  }
  COLBWorkflowDataProvider* workflowProvider = CurrentWorkflowProvider();
  if (!workflowProvider) return kWriterLineRefused;
  COLBWorkflowDataProvider& provider = *workflowProvider;
  // Here recNum identifies the invoice being paid, not a line of this deposit. The first failing
  // provider call ends the method with that provider's status.
  for (const stNewTransactionLine* invoice : invoices)
    if (long status = provider.ReceivePaymentForOpenInvoice(
            static_cast<uint32_t>(invoice->recNum), invoice->amount, &r.m_date, invoice->memo,
            invoice->number.Mid(0, kMaxTxnNumberLength)))
      return static_cast<int32_t>(status);
  for (const stNewTransactionLine* payment : undeposited)
    if (long status = provider.MakeDepositUsingUndepositedFund(
            static_cast<uint32_t>(payment->recNum), txn, payment->memo, Util::TString(), &r.m_date))
      return static_cast<int32_t>(status);
  // The invoices' payments go on the deposit after the waiting ones.
  return static_cast<int32_t>(provider.MakeDepositsForUndepositedFundList(txn, &r.m_date));
}

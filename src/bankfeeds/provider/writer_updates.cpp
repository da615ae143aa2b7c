// Updating a register transaction the user matched with a downloaded one: its payee and memo
// after an automatic match, its amount after a manual one, and in resolve mode its amount and
// the split lines the front end added; each opens, checks and write-locks the transaction
// before it changes anything, and the provider saves it.
#include <string>

#include "host/utilcore/strings.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/register_writer.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

const CBFunctor0 kNone;

bool Differs(const Util::TString& a, const Util::TString& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 0) != Util::kEqual;
}

// Register type codes whose second line carries the amount as the bank sent it.
bool LineTakesNewAmount(uint32_t type) {
  // Codes 14 to 23 are taken as one inclusive range. A code outside the list, such as 2 or 11,
  // makes UpdateManualMatchTransaction give the line the negated amount instead.
  return type == 1 || type == 3 || type == 7 || type == 8 || type == 9 ||
         (type >= 14 && type <= 23) || type == 26 || type == 30;
}

// Reads an entry of the categorization string list from the online module's resources, so the memo
// prefixes are not fixed in code.
Util::TString ListText(short entry) {
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kCategorization, entry);
  return text;
}

}  // namespace

bool COLBWorkFlowValidationRuleEngine::IsNameChanged(const CNewLXTransaction& r, uint32_t recNum,
                                                     const COLBWorkflowData& data) const {
  int32_t id = 0;
  // The record number is first translated to the data's own id, and the item is then read by that
  // id. An empty new name or an unlisted transaction counts as unchanged, so an existing payee is
  // not overwritten with nothing.
  if (r.m_sourceName.IsEmpty() || data.FindLXTxnIDBySecondID(static_cast<int32_t>(recNum), id) != 0)
    return false;
  CLXTxnItem item;
  // When the id exists but its item cannot be read, there is nothing to compare with, so the name
  // counts as changed and gets written.
  if (data.GetLXTxnItemByID(id, item) != 0) return true;
  return Differs(r.m_sourceName, item.payee);
}

bool COLBWorkFlowValidationRuleEngine::IsMemoChanged(const CNewLXTransaction& r, uint32_t recNum,
                                                     const COLBWorkflowData& data) const {
  // Follows the same rules as the name: empty or unlisted means unchanged, unreadable means
  // changed.
  int32_t id = 0;
  if (r.m_memo.IsEmpty() || data.FindLXTxnIDBySecondID(static_cast<int32_t>(recNum), id) != 0)
    return false;
  CLXTxnItem item;
  if (data.GetLXTxnItemByID(id, item) != 0) return true;
  return Differs(r.m_memo, item.memo);
}

bool COLBWorkFlowValidationRuleEngine::IsLXRegisterTxnAmountNegative(
    uint32_t secondId, const COLBWorkflowData& data) const {
  int32_t id = 0;
  // A failed lookup gives the same answer as a positive amount, so callers cannot tell the two
  // apart.
  if (data.FindLXRegisterTxnIDBySecondID(static_cast<int32_t>(secondId), id) != 0) return false;
  CLXRegisterTxnItem item;
  if (data.GetLXRegisterTxnByID(id, item) != 0) return false;
  return item.amount.IsNegative();
}

// Opens the transaction and checks its date and that it may be changed.
int32_t COLBWorkFlowValidationRuleEngine::OpenForUpdate(uint32_t recNum, int32_t view,
                                                        CTransaction*& txn) {
  TXNConfirm confirm;
  if (CTransaction::Open(recNum, &confirm, &txn, kTxnFeatureRegister, view) < 0 || !txn)
    return kWriterCheckCreateFailed;
  // The answers given earlier in the batch apply here too: after one "no" to a past date, later
  // matches with past dates are refused without a question. On this refusal txn already points to
  // the opened transaction.
  if (DoValidateDates(txn->GetDate()) == kDateWarningDeclined || txn->ValidateForEdit(5, 0) < 0)
    return kWriterDateRefused;
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::UpdateTransaction(CNewLXTransaction& r, uint32_t recNum,
                                                            COLBWorkflowData& data,
                                                            CTransaction*& txn,
                                                            LockReturnInfoType* lock) {
  // The result is not tested, so an unknown payee does not stop the update. The name that gets
  // written is resolved again below, from m_downloadedRenamedPayee.
  LookupLXName(r.m_sourceName, r.m_sourceNameElement);
  // Both comparisons are made against the workflow data before the transaction is opened, so they
  // tell whether the record differs from the list the user saw, not from the opened transaction.
  bool nameChanged = IsNameChanged(r, recNum, data);
  bool memoChanged = IsMemoChanged(r, recNum, data);
  int32_t id = 0;
  int32_t found = data.FindLXTxnIDBySecondID(static_cast<int32_t>(recNum), id);
  CLXTxnItem candidate;
  int32_t view = 0;
  if (found == 0 && data.GetLXTxnItemByID(id, candidate) == 0)
    view = static_cast<int32_t>(candidate.typeCode);
  // The view stays 0 when the candidate is not listed. The transaction is still opened first, so a
  // failed open or a refused date is reported ahead of the failed lookup.
  if (int32_t status = OpenForUpdate(recNum, view, txn)) return status;
  if (found != 0) return found;
  // The lock must be held before the setters below run; a nonzero status goes back with name and
  // memo untouched.
  if (int32_t status = txn->AcquireWriteLock(lock)) return status;
  if (nameChanged) {
    CName renamed;
    renamed.SetRecNum(kNewElementRecNum);
    // An unresolved payee ends the update before the memo is set, so neither change is made.
    if (!renamed.StringToItem(r.m_downloadedRenamedPayee.c_str(), 0, 0)) return kWriterUnknownName;
    txn->SetName(renamed, kNone);
  }
  // SetMemo gets the complete text, which is why FillMatchUpdateRecord copies the candidate's own
  // memo into the record before adding to it.
  if (memoChanged) txn->SetMemo(r.m_memo.c_str(), kNone);
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::UpdateManualMatchTransaction(CNewLXTransaction& r,
                                                                       uint32_t recNum,
                                                                       COLBWorkflowData& data,
                                                                       CTransaction*& txn,
                                                                       LockReturnInfoType* lock) {
  int32_t id = 0;
  int32_t found = data.FindLXRegisterTxnIDBySecondID(static_cast<int32_t>(recNum), id);
  CLXRegisterTxnItem item;
  bool known = found == 0 && data.GetLXRegisterTxnByID(id, item) == 0;
  // An amount counts as changed only when the register item could be read; otherwise the update
  // ends with the amounts as they were.
  bool amountChanged = known && r.m_amount != item.amount;
  int32_t view = known ? static_cast<int32_t>(item.typeCode) : 0;
  if (int32_t status = OpenForUpdate(recNum, view, txn)) return status;
  if (found != 0) return found;
  if (int32_t status = txn->AcquireWriteLock(lock)) return status;
  // Only a transaction of two register lines: the source part (a journal's first line) and
  // one more.
  bool journal = txn->GetView() == kTxnViewJournal;
  // With more lines there is no telling which one should absorb the difference, so the amounts
  // stay and the result is still 0. A journal needs two lines here because its first is the source
  // side; others need one.
  if (!amountChanged || txn->GetTargetCount() != (journal ? 2 : 1)) return 0;
  CTxnLine* line = txn->GetTarget(journal ? 1 : 0);
  BalType amount = r.m_amount;
  // One side takes the amount and the other its negative in most branches below, which keeps the
  // sum that CheckBalanced tests at zero.
  BalType negated = BalNegate(amount);
  if (line->GetView() == 8) {
    bool current = line->GetAccount() == data.GetCurrentAccountRecNum();
    bool negative = IsLXRegisterTxnAmountNegative(recNum, data);
    // The line takes the amount when exactly one of the two holds: it is on the current account,
    // or the listed amount is negative. For 75.00 with the line on the current account and a
    // positive listed amount, the line gets 75.00 and the transaction -75.00. When both or neither
    // hold, the two values change places.
    bool lineNew = current != negative;
    if (lineNew) {
      line->SetAmount(amount, kNone);
      return txn->SetAmount(negated, kNone);
    }
    txn->SetAmount(amount, kNone);
    return line->SetAmount(negated, kNone);
  }
  if (LineTakesNewAmount(item.typeCode)) {
    line->SetAmount(amount, kNone);
    // For these two line views, both parts take the amount with the same sign; for the rest the
    // transaction takes the opposite.
    bool sameSign = line->GetView() == 26 || line->GetView() == 7;
    return txn->SetAmount(sameSign ? amount : negated, kNone);
  }
  line->SetAmount(negated, kNone);
  // The remaining types work the other way round: an amount of 60.00 puts -60.00 on the line and
  // 60.00 on the transaction.
  return txn->SetAmount(amount, kNone);
}

int32_t COLBWorkFlowValidationRuleEngine::UpdateManualMatchTransactionWithResolve(
    CNewLXTransaction& r, long recNum, const COLBWorkflowData& data, CTransaction*& txn,
    LockReturnInfoType* lock) {
  int32_t id = 0;
  CLXRegisterTxnItem item;
  // Zero stands for a transaction that is not listed or cannot be read. It is not among the
  // accepted types, so the test below refuses both cases.
  uint32_t type = 0;
  if (data.FindLXRegisterTxnIDBySecondID(static_cast<int32_t>(recNum), id) == 0 &&
      data.GetLXRegisterTxnByID(id, item) == 0)
    type = item.typeCode;
  // Exactly the types handled by the switch at the end get through, so its default branch is
  // reached by type 8 alone. A new type has to be added in both places.
  if (type != 1 && type != 2 && type != 3 && type != 8 && type != 11) {
    LogError(LX_HERE,
             "AOLB::Transaction creation failed in UpdateManualMatchTransactionWithResolve");
    return kWriterUnknownType;
  }
  TXNConfirm confirm;
  if (CTransaction::Open(static_cast<uint32_t>(recNum), &confirm, &txn, kTxnFeatureRegister,
                         static_cast<int32_t>(type)) < 0 ||
      !txn) {
    LogError(LX_HERE,
             "AOLB::Transaction creation failed in UpdateManualMatchTransactionWithResolve");
    return kWriterUnknownType;
  }
  // The failures up to and including the lock share one return code, so the log text is what tells
  // them apart. No amount or line has been changed at this point.
  if (DoValidateDates(txn->GetDate()) == kDateWarningDeclined || txn->ValidateForEdit(5, 0) < 0) {
    LogProgress(LX_HERE,
                "AOLB::permission to edit failed in UpdateManualMatchTransactionWithResolve");
    LogProgress(LX_HERE,
                "AOLB::Acquiring locked failed in UpdateManualMatchTransactionWithResolve");
    return kWriterUnknownType;
  }
  if (txn->AcquireWriteLock(lock) != 0) {
    LogProgress(LX_HERE,
                "AOLB::Acquiring locked failed in UpdateManualMatchTransactionWithResolve");
    return kWriterUnknownType;
  }
  if (type == 1 || type == 3) {
    // Card charges and checks carry a negative source amount, and their added lines keep their
    // sign. A record amount of 80.00 becomes -80.00, to be met by lines adding up to 80.00. The
    // record is changed in place, so this must run once.
    r.m_amount = BalNegate(r.m_amount);
    if (txn->ValidateAmount(r.m_amount) < 0) {
      LogError(LX_HERE,
               "AOLB::error in validating amount UpdateManualMatchTransactionWithResolve ");
      return kWriterSourceRefused;
    }
  }
  // A failure here is logged and the lines are still added; the method's result then comes from
  // the line step.
  if (txn->SetAmount(r.m_amount, kNone) != 0)
    LogProgress(LX_HERE, "AOLB::failed to set amount in UpdateManualMatchTransactionWithResolve");
  switch (type) {
    case 1:
      return AddLineItems(r, *txn, LineKind::kCardCharge, "AddCreditCardChargeLineItem");
    case 3:
      return AddLineItems(r, *txn, LineKind::kCheck, "AddCheckLineItem");
    case 11:
      return AddLineItems(r, *txn, LineKind::kCardCredit, "AddCreditCardCreditLineItem");
    case 2:
      return AddDepositLineItem(r, *txn);
    default:
      // The two flags are opposites, so one side of the journal is negated and the other kept: the
      // source for money going out, the added lines for money coming in.
      return AddJournalMoneyInAndOutLineItem(r, *txn, r.m_type != kTypeJournalMoneyIn,
                                             r.m_type == kTypeJournalMoneyIn);
  }
}

int32_t COLBWorkFlowValidationRuleEngine::FillMatchUpdateRecord(
    const CDownloadedTxnItem& downloaded, const CLXTxnItem& candidate, CNewLXTransaction& r) {
  // The downloaded memo is used only when the register has none, so text the user typed is not
  // replaced.
  if (candidate.memo.IsEmpty() && !downloaded.memo.IsEmpty()) {
    r.m_memo = ListText(10);
    r.m_memo += downloaded.memo;
  }
  // A payee already in the register is kept, and the record's name fields are then left as they
  // came in.
  if (candidate.payee.IsEmpty()) {
    Util::TString qualified;
    // The long name must resolve to a usable entry of the names list. Both fields get the same
    // text because IsNameChanged compares the first and UpdateTransaction writes the second.
    if (ValidateLXName(downloaded.lxLongName, qualified)) {
      r.m_sourceName = qualified;
      r.m_downloadedRenamedPayee = qualified;
    } else if (!downloaded.payee.IsEmpty()) {
      // Without a usable name, the downloaded payee is kept in the memo. With register memo
      // "Lunch", downloaded payee "Corner Shop" and an empty record memo, the result is "Lunch", a
      // space, list text 11 and "Corner Shop". If the register memo was empty, the downloaded memo
      // added above comes first.
      r.m_memo += candidate.memo;
      r.m_memo += " ";
      r.m_memo += ListText(11);
      r.m_memo += downloaded.payee;
    }
  }
  r.m_downloadedId.Format("%d", downloaded.id);
  return 0;
}

// ---- lines added to an existing transaction ----------------------------------------------

namespace {

// What an operation that adds lines logs when something throws inside it.
std::string ExceptionText(const char* operation) {
  return std::string("AOLB::error in ") + operation + " ";
}

// The first line not yet in the register (the first one the resolve step added), else 0.
int FirstNewLine(CTransaction& txn) {
  // Lines already saved have a nonzero record id, and added ones follow them. With ids 11, 12, 0,
  // 0 this returns 2, and the callers count up from there. If no line is new the result is 0, the
  // same as when the first one is.
  for (int i = 0; i < txn.GetTargetCount(); ++i)
    if (txn.GetTargetRecordId(i) == 0) return i;
  return 0;
}

}  // namespace

int32_t COLBWorkFlowValidationRuleEngine::AddLineItems(CNewLXTransaction& r, CTransaction& txn,
                                                       LineKind kind, const char* operation) {
  // An exception from the host or the checks is logged with the operation's name and becomes
  // kWriterUnknownType, so it does not reach the caller. The temporary text lives until the call
  // ends, which keeps its pointer valid.
  return Guarded(LX_HERE, ExceptionText(operation).c_str(), kWriterUnknownType,
                 [&] { return AddLineItemsOf(r, txn, kind, operation); });
}

int32_t COLBWorkFlowValidationRuleEngine::AddLineItemsOf(CNewLXTransaction& r, CTransaction& txn,
                                                         LineKind kind, const char* operation) {
  int32_t host = 0;
  // This adds the new lines to the transaction and sets their accounts; the loop below fills in
  // the rest. It also settles the sign of card credit lines, so line.amount must be read after it.
  int32_t status = ValidateTargetLines(r, txn, host, kind, false, true);
  bool check = kind == LineKind::kCheck;
  if (status != 0) {
    if (check)
      LogError(LX_HERE, "AOLB::error in  validating check target data from %s", operation);
    else
      LogError(LX_HERE, "AOLB::error while %s from %s",
               kind == LineKind::kCardCharge ? "ValidateCreditCardChargeTargetDataForResolve"
                                             : "ValidateVendorCreditCardCreditTargetDataForResolve",
               operation);
    return status;
  }
  int at = FirstNewLine(txn);
  for (const auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    // The same lines are skipped here as in ValidateTargetLines. That keeps the record's new lines
    // in step with the added host lines; a different test would put amounts on the wrong ones.
    if (line.recNum != 0) continue;
    CTxnLine* target = txn.GetTarget(at++);
    if (!target) break;
    // Refused amounts, classes, names and memos are logged and the line goes on, while a refused
    // billable status ends the operation.
    if (target->SetAmount(line.amount, kNone) < 0)
      LogProgress(LX_HERE, "AOLB::error while setting amount for target from %s", operation);
    if (line.classElement && target->SetClass(*line.classElement, kNone) < 0)
      LogProgress(LX_HERE, "AOLB::error while setting class for target from %s", operation);
    if (line.nameElement) {
      if (target->SetName(*line.nameElement, kNone) < 0)
        LogProgress(LX_HERE, "AOLB::error while setting name for target from %s", operation);
      // The billable mark is set only for an account and name that can be reimbursed together, and
      // after the name is on the line. The unticked state is written too, so the line does not
      // keep a default.
      if (IsReimbursableTarget(line.accountElement.get(), line.nameElement.get())) {
        int32_t billable =
            target->SetBillableStatus(line.billable ? kBillableYes : kBillableNo, kNone);
        // This code is separated from other refusals so that the caller can report that the line
        // cannot be billed.
        if (billable == kTxnLineNotBillable) {
          LogError(LX_HERE, "AOLB::error in  setting ExpenseTargetNotReimbursable from %s",
                   operation);
          return kWriterNotBillable;
        }
        if (billable < 0) {
          LogError(LX_HERE, "AOLB::error in create transaction target from %s", operation);
          return kWriterLineRefused;
        }
      }
    }
    if (!line.memo.IsEmpty() && target->SetMemo(line.memo.c_str(), kNone) < 0) {
      if (check)
        LogProgress(LX_HERE, "AOLB::error in create transaction target from %s", operation);
      else
        LogProgress(LX_HERE, "AOLB::error while setting memo for target from %s", operation);
    }
  }
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::AddDepositLineItem(CNewLXTransaction& r,
                                                             CTransaction& txn) {
  return Guarded(LX_HERE, ExceptionText("AddDepositLineItem").c_str(), kWriterUnknownType,
                 [&] { return AddDepositLines(r, txn); });
}

int32_t COLBWorkFlowValidationRuleEngine::AddDepositLines(CNewLXTransaction& r, CTransaction& txn) {
  int32_t host = 0;
  uint32_t userLines = 0;
  int32_t status = ValidateDepositTargetData(r, txn, host, userLines, true);
  if (status != 0) {
    LogError(LX_HERE, "AOLB::error while ValidateDepositTargetData from AddDepositLineItem");
    return status;
  }
  int at = FirstNewLine(txn);
  for (const auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    // Lines for invoices and undeposited funds were put on the deposit by the provider during the
    // check. The user lines were added before those, so counting up from the first new line
    // reaches them in order.
    if (line.recNum != 0 || line.kind != kTargetKindUser) continue;
    CTxnLine* target = txn.GetTarget(at++);
    // AddTarget runs only when the transaction has no line at this position. If that fails as
    // well, the loop stops and the lines already filled in remain.
    if (!target && (txn.AddTarget(&target) < 0 || !target)) break;
    // Each setter that fails is logged, and the line goes on.
    auto failed = [](const char* what) {
      LogProgress(LX_HERE, "AOLB::error while setting %s for target from AddDepositLineItem", what);
    };
    if (line.accountElement && target->SetAccount(*line.accountElement, kNone) < 0)
      failed("account");
    if (target->SetAmount(line.amount, kNone) < 0) failed("amount");
    if (line.classElement && target->SetClass(*line.classElement, kNone) < 0) failed("class");
    if (line.nameElement && target->SetName(*line.nameElement, kNone) < 0) failed("name");
    // The number is cut to the same length that ValidateLineNameAndClass tested, so the host
    // stores the value it accepted.
    if (!line.number.IsEmpty() &&
        target->SetNumber(line.number.Mid(0, kMaxTxnNumberLength).c_str(), kNone) < 0)
      failed("document number");
    if (!line.memo.IsEmpty() && target->SetMemo(line.memo.c_str(), kNone) < 0) failed("memo");
  }
  return 0;
}

int32_t COLBWorkFlowValidationRuleEngine::AddJournalMoneyInAndOutLineItem(CNewLXTransaction& r,
                                                                          CTransaction& txn,
                                                                          bool negateSource,
                                                                          bool negateTargets) {
  return Guarded(LX_HERE, ExceptionText("AddJournalMoneyInAndOutLineItem").c_str(),
                 kWriterUnknownType,
                 [&] { return AddJournalLines(r, txn, negateSource, negateTargets); });
}

int32_t COLBWorkFlowValidationRuleEngine::AddJournalLines(CNewLXTransaction& r, CTransaction& txn,
                                                          bool negateSource, bool negateTargets) {
  int32_t host = 0;
  // Record types other than money in are treated as money out, which makes their empty line
  // accounts follow the expense rule.
  int32_t type = r.m_type == kTypeJournalMoneyIn ? kTypeJournalMoneyIn : kTypeJournalMoneyOut;
  // Form is false, so lines without an account get one by the uncategorized rule or are refused.
  // Resolve is true, so the journal's existing first line is reused.
  int32_t status = ValidateJournal(r, txn, host, type, negateSource, negateTargets, false, true);
  if (status != 0) {
    LogError(LX_HERE,
             "AOLB::error while ValidateJournalForResolve from AddJournalMoneyInAndOutLineItem");
    return status;
  }
  // ValidateJournal may have flipped the source amount, so it is set on the first line only
  // afterwards. Setting it earlier would give a money-out journal the wrong sign there.
  if (CTxnLine* first = txn.GetTarget(0)) first->SetAmount(r.m_amount, kNone);
  int at = FirstNewLine(txn);
  for (const auto& owned : r.m_lines) {
    stNewTransactionLine& line = *owned;
    if (line.recNum != 0) continue;
    CTxnLine* target = txn.GetTarget(at++);
    if (!target && (txn.AddTarget(&target) < 0 || !target)) break;
    auto failed = [](const char* what) {
      LogProgress(LX_HERE,
                  "AOLB::error while setting %s for target from AddJournalMoneyInAndOutLineItem",
                  what);
    };
    if (target->SetAmount(line.amount, kNone) < 0) failed("amount");
    if (line.nameElement) {
      if (target->SetName(*line.nameElement, kNone) < 0) failed("name");
      // Unlike the card and check lines, a journal line reports every billable refusal as a
      // refused line, with no separate code for one that cannot be billed.
      if (IsReimbursableTarget(line.accountElement.get(), line.nameElement.get()) &&
          target->SetBillableStatus(line.billable ? kBillableYes : kBillableNo, kNone) < 0) {
        LogError(LX_HERE,
                 "AOLB::error in create transaction target from AddJournalMoneyInAndOutLineItem");
        return kWriterLineRefused;
      }
    }
    if (!line.memo.IsEmpty() && target->SetMemo(line.memo.c_str(), kNone) < 0) failed("memo");
    if (line.classElement && target->SetClass(*line.classElement, kNone) < 0) failed("class");
  }
  return 0;
}

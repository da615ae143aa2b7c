// The provider's side of recording what the front end confirmed: the dispatch by type, the
// feature locks of deposits and bill payments, the save with the record number handed back and
// the host's error text kept for the front end, and the unsaved transactions of the forms.
#include <cstring>
#include <memory>

#include "host/appbase.h"
#include "host/editioncore.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/txnlib.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/log.h"

namespace {

constexpr int32_t kFeatureBillPayment = 6;
constexpr int32_t kFeatureMakeDeposit = 2;

using Creation = int32_t (COLBWorkFlowValidationRuleEngine::*)(CNewLXTransaction&, CTransaction*&,
                                                               int32_t&);

// The kinds the common path records, with the code of a failed save.
struct CommonKind {
  int32_t type;
  Creation create;
  // Returned in place of the host's status when the save fails, so the front end can tell a failed
  // card payment, charge or credit from other failed saves.
  long saveFailed;
};
// Deposits and bill payments have no row here because CreateTransactionOfKind sends them to their
// own methods before it searches the table. A type added here needs a writer method with the
// Creation signature.
const CommonKind kCommonKinds[] = {
    {kTypeCheck, &COLBWorkFlowValidationRuleEngine::CreateCheck, kProviderSaveFailed},
    {kTypeCardPayment, &COLBWorkFlowValidationRuleEngine::CreateTransfer,
     kProviderCardPaymentSaveFailed},
    {kTypeCardCharge, &COLBWorkFlowValidationRuleEngine::CreateCreditCardCharge,
     kProviderChargeSaveFailed},
    {kTypeCardCredit, &COLBWorkFlowValidationRuleEngine::CreateCreditCardCredit,
     kProviderCreditSaveFailed},
    {kTypeJournalMoneyOut, &COLBWorkFlowValidationRuleEngine::CreateJournalMoneyOut,
     kProviderSaveFailed},
    {kTypeJournalMoneyIn, &COLBWorkFlowValidationRuleEngine::CreateJournalMoneyIn,
     kProviderSaveFailed},
};

// Saves a transaction the writer built (result 0): the record number as text, or failed.
long SaveNew(CTransaction* txn, long result, long failed, int32_t& status, Util::TString& out) {
  // A refusal by the writer passes through without a save. status and out keep what the caller put
  // in them, so a status of 0 there tells that no save was tried or that it went well.
  if (result != 0 || !txn) return result;
  status = txn->save(1);
  // Only a negative status is a failure; a positive one still counts as saved.
  if (status < 0) return failed;
  out.Format("%u", txn->GetRecordNumber());
  return 0;
}

// A feature lock of the company file, taken for one recording.
bool TakeFeatureLock(CFeatureLock& lock, int32_t feature) {
  LockReturnInfoType info;
  // The lock details stay in this local structure, so callers learn only whether the lock was
  // taken. The lock itself lives in the caller's CFeatureLock, which must outlast the recording.
  info.lockState = 0;
  info.holderSession = -1;
  info.detail = 0;
  return lock.AcquireLock(&info, GetLXWinInstance(), feature, 0);
}

}  // namespace

void COLBWorkflowDataProvider::StoreSaveErrorText(COLBWorkflowData& data, const CTransaction* txn,
                                                  int32_t status, const Util::TString& refusal) {
  // The host's own text wins, and the writer's refusal text fills in when the host has none or
  // there is no transaction. The text is replaced even when both are empty, so an earlier
  // failure's message does not stay behind.
  Util::TString text = txn ? txn->GetErrorText(status) : Util::TString();
  data.SetLastErrorText(text.IsEmpty() ? refusal : text);
}

long COLBWorkflowDataProvider::CreateTransaction(COLBWorkflowData& data, CNewLXTransaction& record,
                                                 Util::TString& out) {
  // What a recording writes on its way (an uncategorized account made for a line, a payment
  // received for an invoice) stays only with the transaction itself.
  CompanyWriteScope write;
  // Nothing has been built yet at this point, so the refusal leaves out and the last error text as
  // they were.
  if (!write.Began()) return kProviderSaveFailed;
  long result = CreateTransactionOfKind(data, record, out);
  // End stands first in the condition so that it runs after a failure too, where it is told not to
  // keep the writes. The test of result behind it protects the original error: only a recording
  // that had succeeded is turned into a failed save.
  if (!write.End(result == 0) && result == 0) {
    result = kProviderSaveFailed;
    // out already holds the number of a record that was not kept, so it must not reach the front
    // end.
    out = "";
    data.SetLastErrorText(Util::TString());
  }
  return result;
}

long COLBWorkflowDataProvider::CreateTransactionOfKind(COLBWorkflowData& data,
                                                       CNewLXTransaction& record,
                                                       Util::TString& out) {
  // These two kinds need a feature lock and close lists of the provider, which the common path
  // does not do.
  if (record.m_type == kTypeDeposit) return CreateDeposit(data, record, out);
  if (record.m_type == kTypeBillPayment) return CreateBillPayment(data, record, out);
  const CommonKind* kind = nullptr;
  for (const CommonKind& k : kCommonKinds)
    if (k.type == record.m_type) kind = &k;
  // An unknown type is refused before a writer exists, so no transaction is made and the last
  // error text stays as it was.
  if (!kind) return kWriterUnknownType;
  COLBWorkFlowValidationRuleEngine writer;
  CTransaction* made = nullptr;
  int32_t host = 0;
  int32_t status = 0;
  long result = (writer.*kind->create)(record, made, host);
  std::unique_ptr<CTransaction> txn(made);  // the writer's object, ours to delete
  // The transaction must still be alive for the next call, which asks it for the host's text on
  // this status. That is why the pointer is owned here and not inside SaveNew.
  result = SaveNew(txn.get(), result, kind->saveFailed, status, out);
  StoreSaveErrorText(data, txn.get(), status, writer.GetRefusalText(result));
  return result;
}

long COLBWorkflowDataProvider::CreateBillPayment(COLBWorkflowData& data, CNewLXTransaction& record,
                                                 Util::TString& out) {
  // Declared first and so destroyed last: the feature stays locked until the transaction and the
  // writer below are gone.
  CFeatureLock feature;
  if (!TakeFeatureLock(feature, kFeatureBillPayment)) return kProviderFeatureLocked;
  COLBWorkFlowValidationRuleEngine writer;
  CTransaction* made = nullptr;
  int32_t host = 0;
  int32_t status = 0;
  long result = writer.CreateBillPaymentCheck(record, made, host);
  std::unique_ptr<CTransaction> txn(made);
  result = SaveNew(txn.get(), result, kProviderSaveFailed, status, out);
  StoreSaveErrorText(data, txn.get(), status, writer.GetRefusalText(result));
  // After a refused date the list stays open, so the same bills can be sent again with another
  // date. After any other outcome, success or failure, it is closed, and further payments need a
  // newly read list.
  if (result != kWriterDateRefused && m_openBillsList) {
    CloseTxList(m_openBillsList);
    m_openBillsList = nullptr;
  }
  // Comes after the save because the locks on the bills have to hold until the check is written.
  // It also runs when the recording failed.
  m_transLocks.clear();
  return result;
}

long COLBWorkflowDataProvider::CreateDeposit(COLBWorkflowData& data, CNewLXTransaction& record,
                                             Util::TString& out) {
  // An edition whose users may make deposits at the same time takes no feature lock.
  CFeatureLock feature;
  if (!CActiveSKU::Get().MultiUserFeatureQuery("MU_MakeDeposit") &&
      !TakeFeatureLock(feature, kFeatureMakeDeposit))
    return kProviderFeatureLocked;
  // ReceivePaymentForOpenInvoice fills this queue and MakeDepositsForUndepositedFundList empties
  // it. Starting from an empty queue keeps a payment left by another call off this deposit.
  m_paymentsToDeposit.clear();
  // The payments received for the deposit's invoices land with the deposit or not at all.
  CompanyWriteScope write;
  // Through CreateTransaction this scope is opened inside the one already begun there. A direct
  // caller gets the same all-or-nothing behaviour from this scope alone.
  if (!write.Began()) return kProviderDepositSaveFailed;
  COLBWorkFlowValidationRuleEngine writer;
  CTransaction* made = nullptr;
  int32_t host = 0;
  int32_t status = 0;
  long result = writer.CreateDeposit(record, made, host);
  std::unique_ptr<CTransaction> txn(made);
  // Closed only once the writer has put the payments on the deposit, since DepositPayment locks
  // them through this list. A refusal by the writer leaves the list open.
  if (result == 0 && m_undepositedFundsList) {
    CloseTxList(m_undepositedFundsList);
    m_undepositedFundsList = nullptr;
  }
  result = SaveNew(txn.get(), result, kProviderDepositSaveFailed, status, out);
  // The scope ends before the error text is stored, so a refused commit is still reported. status
  // was that of a save that worked, so it is replaced to make the transaction give the text for a
  // refused write.
  if (!write.End(result == 0) && result == 0) {
    result = kProviderDepositSaveFailed;
    status = kTxnWriteRefused;
    out = "";
  }
  StoreSaveErrorText(data, txn.get(), status, writer.GetRefusalText(result));
  // Reached after success and failure alike, and only after the scope has ended, so the payments
  // stay locked until the deposit's fate is settled.
  m_transLocks.clear();
  m_paymentsToDeposit.clear();
  return result;
}

namespace {

long FormBuild(COLBWorkflowData& data, CNewLXTransaction& record, CTransaction*& out,
               Creation create) {
  // Builds without saving and hands the object to the caller, in contrast to the recording
  // methods, which delete theirs. out is read just below whatever the result, so it must come in
  // as null or as a valid pointer.
  COLBWorkFlowValidationRuleEngine writer;
  int32_t host = 0;
  long result = (writer.*create)(record, out, host);
  // No save takes place here, so the text is asked for with the status the host gave while the
  // transaction was being built.
  COLBWorkflowDataProvider::StoreSaveErrorText(data, out, host, writer.GetRefusalText(result));
  // A negative host status outweighs the writer's result: host -5 with result 0 answers
  // kProviderSaveFailed. out may still point to a transaction then, so callers cannot take a
  // failure to mean null.
  return host < 0 ? kProviderSaveFailed : result;
}

}  // namespace

// The methods for the forms differ only in the writer method they name. They take no feature lock
// and open no write scope themselves, because nothing is recorded until the form's transaction is
// saved elsewhere.
long COLBWorkflowDataProvider::CreateCheckForForm(COLBWorkflowData& data, CNewLXTransaction& record,
                                                  CTransaction*& out) {
  return FormBuild(data, record, out, &COLBWorkFlowValidationRuleEngine::CreateCheckForForm);
}
long COLBWorkflowDataProvider::CreateCreditCardChargeForForm(COLBWorkflowData& data,
                                                             CNewLXTransaction& record,
                                                             CTransaction*& out) {
  return FormBuild(data, record, out,
                   &COLBWorkFlowValidationRuleEngine::CreateCreditCardChargeForForm);
}
long COLBWorkflowDataProvider::CreateCreditCardCreditForForm(COLBWorkflowData& data,
                                                             CNewLXTransaction& record,
                                                             CTransaction*& out) {
  return FormBuild(data, record, out,
                   &COLBWorkFlowValidationRuleEngine::CreateCreditCardCreditForForm);
}
// Unlike CreateDeposit, this neither resets the queue of received payments nor closes the list of
// undeposited funds itself.
long COLBWorkflowDataProvider::CreateDepositForForm(COLBWorkflowData& data,
                                                    CNewLXTransaction& record, CTransaction*& out) {
  return FormBuild(data, record, out, &COLBWorkFlowValidationRuleEngine::CreateDepositForForm);
}
long COLBWorkflowDataProvider::CreateTransferForForm(COLBWorkflowData& data,
                                                     CNewLXTransaction& record,
                                                     CTransaction*& out) {
  return FormBuild(data, record, out, &COLBWorkFlowValidationRuleEngine::CreateTransferForForm);
}
long COLBWorkflowDataProvider::CreateJournalMoneyInForForm(COLBWorkflowData& data,
                                                           CNewLXTransaction& record,
                                                           CTransaction*& out) {
  return FormBuild(data, record, out,
                   &COLBWorkFlowValidationRuleEngine::CreateJournalMoneyInForForm);
}
long COLBWorkflowDataProvider::CreateJournalMoneyOutForForm(COLBWorkflowData& data,
                                                            CNewLXTransaction& record,
                                                            CTransaction*& out) {
  return FormBuild(data, record, out,
                   &COLBWorkFlowValidationRuleEngine::CreateJournalMoneyOutForForm);
}

// Pays the bills with the check, each for its amount (a negative sign whatever was sent; the
// empty amount pays what is open) under a lock on the bill kept until the check is saved.
// Failures to set the accounts-payable account, the vendor, a payment or the date are only
// logged. A check that would pay none of the bills is refused rather than recorded.
long COLBWorkflowDataProvider::PayBillCheckUsingOpenBill(
    const Util::TString& vendor, const std::vector<uint32_t>& bills, CTransaction* check,
    const std::vector<BalType>& amounts, const DateType32* date, const Util::TString* apAccount) {
  // The cast gives null for a null check as well as for a transaction of another kind, so both are
  // refused here.
  auto* payment = dynamic_cast<CBillPmtCheck*>(check);
  if (!payment) return kProviderSaveFailed;
  const CBFunctor0 none;
  if (apAccount && !apAccount->IsEmpty()) {
    CAccnt ap;
    // The search answers 0 whether or not it found the account, so the validity of ap is the only
    // sign of a match.
    FindAPAccountByName(*apAccount, ap);
    if (ap.IsValid())
      Verify(payment->SetAPAccount(ap, true) >= 0, LX_HERE,
             "SUCCEEDED(hRet = pTrans->SetAPAccount(apAccnt, TRUE))");
  }
  CName name;
  Verify(name.StringToItem(vendor.c_str(), 0, 0) && payment->SetName(name, none) >= 0, LX_HERE,
         "lxNameObj.StringToItem(lxVendorLongName, BS_EXACTMATCH) && SUCCEEDED(hRet = "
         "pTrans->SetName(lxNameObj))");
  long result = 0;
  size_t taken = 0;
  bool found = false;
  for (uint32_t bill : bills) {
    TargType target;
    // Both tests are needed: the bill must belong to the list the provider read, and the host must
    // still be able to read it. A bill failing either is passed over without stopping the others.
    if (!IsOpenItemOfList(OpenItemList::kOpenBills, bill) || !target.ReadThis(bill))
      continue;  // not (or no longer) an open bill of the provider's list
    found = true;
    result = kProviderNotAttached;
    CTxnLine* line = payment->FindBillLine(target.GetTransNum());
    if (!line) return kProviderSaveFailed;
    // A lock that cannot be had ends the whole payment with the lock's own code. Bills handled
    // earlier are already set on the check in memory, so a check returned with an error must not
    // be saved.
    if (long locked = LockListedItem(m_openBillsList, target)) return locked;
    BalType pay = taken < amounts.size() ? amounts[taken] : BalType();
    ++taken;
    // Forces the sign the host expects on a bill payment: 50.00 and -50.00 both become -50.00. An
    // empty amount is replaced on the next line, so 120.00 still open on the bill gives -120.00.
    pay.SetNegative(true);
    if (pay.IsEmpty()) pay = BalNegate(OpenTargetBalance(bill, 1));
    Verify(payment->SetPayBillPayment(line, pay, true) >= 0, LX_HERE,
           "SUCCEEDED(hRet = pBillDest->SetPayBillPayment(payAmount, ALLOWOVERPAY_YES))");
    // A missing pointer and a null date mean the same here: the host's current system date is
    // used.
    DateType32 when = date && !date->IsNull() ? *date : GetSystemDate();
    bool dated = payment->SetDate(when, none) >= 0;
    Verify(dated, LX_HERE, "SUCCEEDED(hRet = pTrans->SetDate(checkDate))");
    result = dated ? 0 : kProviderNotAttached;
  }
  return found ? result : kProviderNotAttached;
}

// Walks the accounts list and takes the first visible accounts-payable account whose GetName text
// matches exactly, case included. When nothing matches, out is left untouched and the answer is
// still 0, so callers must start with an empty account and test it afterwards.
long COLBWorkflowDataProvider::FindAPAccountByName(const Util::TString& name, CAccnt& out) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || account.GetDeleted() || account.GetIsHidden() ||
        account.GetType() != kAccntTypeAccountsPayable)
      continue;
    if (std::strcmp(account.GetName().c_str(), name.c_str()) == 0) {
      out = account;
      return 0;
    }
  }
  return 0;
}

// Saves a real payment into Undeposited Funds at once and queues it for the deposit being built.
// The caller should hold a CompanyWriteScope, as CreateDeposit does, or the payment would remain
// when the deposit fails later.
long COLBWorkflowDataProvider::ReceivePaymentForOpenInvoice(uint32_t invoice, const BalType& amount,
                                                            const DateType32* date,
                                                            const Util::TString& memo,
                                                            const Util::TString& number) {
  TargType item;
  if (!IsOpenItemOfList(OpenItemList::kOpenInvoices, invoice) || !item.ReadThis(invoice))
    return kProviderNotAttached;  // not (or no longer) an open invoice of the provider's list
  TXNConfirm confirm;
  CTransaction* made = nullptr;
  if (CReceivedPayment::Create(&confirm, &made, kTxnFeatureRegister) < 0 || !made)
    return kWriterDepositCreateFailed;
  std::unique_ptr<CTransaction> txn(made);
  // The static cast relies on CReceivedPayment::Create having made the object just above.
  auto& payment = static_cast<CReceivedPayment&>(*txn);
  const CBFunctor0 none;
  CAccnt funds;
  CAccnt receivables(item.GetAccnt());
  CName customer(item.GetName());
  // The sign of the amount is dropped, so -75.00 is received as 75.00. An empty amount takes
  // whatever is open on the invoice.
  BalType pay = amount.IsEmpty() ? OpenTargetBalance(invoice, 1) : BalAbs(amount);
  DateType32 when = date && !date->IsNull() ? *date : GetSystemDate();
  // The chain stops at the first refusal, and the save is its last link, so a payment with a
  // refused field is never written. The same amount goes to the payment and to the invoice, which
  // leaves no unapplied rest.
  bool ok = funds.FindSpecial(kSpecialUndepositedFunds, 0, 0, nullptr) >= 2 &&
            payment.SetAccount(funds, none) >= 0 && payment.SetARAccount(receivables) >= 0 &&
            payment.SetName(customer, none) >= 0 && payment.SetAmount(pay, none) >= 0 &&
            payment.ApplyToInvoice(invoice, pay) >= 0 &&
            payment.SetMemo(item.GetStrMemo().c_str(), none) >= 0 &&
            payment.SetNumber(item.GetDocument().c_str()) >= 0 &&
            payment.SetDate(when, none) >= 0 && payment.save(1) >= 0;
  if (!ok) return kWriterDepositCreateFailed;
  // The payment itself carries the invoice's memo and document number. The caller's memo and
  // number wait here for the line that DepositPayment puts on the deposit. The record number
  // exists only after the save, so the entry cannot be queued earlier.
  m_paymentsToDeposit.push_back({payment.GetRecordNumber(), memo, number});
  return 0;
}

long COLBWorkflowDataProvider::MakeDepositsForUndepositedFundList(CTransaction& deposit,
                                                                  const DateType32* date) {
  // The queue is taken over before any payment is deposited, so a failure midway leaves none of
  // them waiting for another deposit. The clear is needed because a moved-from vector is valid but
  // not guaranteed to be empty.
  std::vector<PaymentToDeposit> payments = std::move(m_paymentsToDeposit);
  m_paymentsToDeposit.clear();
  for (const PaymentToDeposit& p : payments)
    if (long status = DepositPayment(p.payment, true, deposit, p.memo, p.number, date))
      return status;
  return 0;
}

// Puts the payment waiting in Undeposited Funds on the deposit under a lock on the payment
// kept until the deposit is saved, with the memo and at most 20 characters of the check
// number. A payment that is not (or no longer) waiting is refused rather than left out.
long COLBWorkflowDataProvider::MakeDepositUsingUndepositedFund(uint32_t payment,
                                                               CTransaction& deposit,
                                                               const Util::TString& memo,
                                                               const Util::TString& number,
                                                               const DateType32* date) {
  // Passing false demands that the payment is in the provider's list, as the user chose it from
  // there.
  return DepositPayment(payment, false, deposit, memo, number, date);
}

// A payment received for this deposit's invoice is not in the list read before it was made.
long COLBWorkflowDataProvider::DepositPayment(uint32_t payment, bool justReceived,
                                              CTransaction& deposit, const Util::TString& memo,
                                              const Util::TString& number, const DateType32* date) {
  // Null when the transaction is no deposit, which the condition below tests first. A payment just
  // received skips only the list test; it must still be waiting in Undeposited Funds and be
  // readable.
  auto* target = dynamic_cast<CDeposit*>(&deposit);
  TargType source;
  if (!target || !IsUndepositedPayment(payment) ||
      (!justReceived && !IsOpenItemOfList(OpenItemList::kUndepositedFunds, payment)) ||
      !source.ReadThis(payment))
    return kProviderNotAttached;
  // The lock comes before the line is added, so a payment held elsewhere never gets onto the
  // deposit. The lock's own code is returned unchanged.
  if (long locked = LockListedItem(m_undepositedFundsList, source)) return locked;
  CTxnLine* line = nullptr;
  if (target->AddPaymentLine(payment, &line) < 0 || !line) return kProviderNotAttached;
  const CBFunctor0 none;
  DateType32 when = date && !date->IsNull() ? *date : GetSystemDate();
  // A refused date is logged and the deposit goes on, while a refused memo or number below ends
  // with an error.
  Verify(deposit.SetDate(when, none) >= 0, LX_HERE, "SUCCEEDED(pTrans->SetDate(checkDate))");
  // The memo is set only after it has passed validation. An empty memo skips both calls and leaves
  // the line as AddPaymentLine made it.
  if (!memo.IsEmpty() &&
      (line->ValidateMemo(memo.c_str()) < 0 || line->SetMemo(memo.c_str(), none) < 0))
    return kWriterLineRefused;
  if (!number.IsEmpty()) {
    // Cut before validation, so a number of 25 characters is judged and stored by its first 20 and
    // is not refused for its length.
    Util::TString cut = number.Mid(0, kMaxTxnNumberLength);
    if (line->ValidateNumber(cut.c_str()) < 0 || line->SetNumber(cut.c_str(), none) < 0)
      return kWriterLineRefused;
  }
  return 0;
}

namespace {

using Update = int32_t (COLBWorkFlowValidationRuleEngine::*)(CNewLXTransaction&, uint32_t,
                                                             COLBWorkflowData&, CTransaction*&,
                                                             LockReturnInfoType*);

// Lets the writer open and change the transaction, writes it back when it answered 0, and
// ends the edit.
long RunUpdate(CNewLXTransaction& record, uint32_t recNum, COLBWorkflowData& data, Update update) {
  COLBWorkFlowValidationRuleEngine writer;
  CTransaction* opened = nullptr;
  long result = (writer.*update)(record, recNum, data, opened, nullptr);
  std::unique_ptr<CTransaction> txn(opened);
  // Only an answer of exactly 0 leads to a save; any other answer goes back to the caller with the
  // record unwritten.
  if (result == 0 && txn) {
    int32_t status = txn->save(0);
    // A status of 0 or more is returned as it is, so a caller can receive a positive value for an
    // update that was saved.
    result = status < 0 ? kProviderSaveFailed : status;
    COLBWorkflowDataProvider::StoreSaveErrorText(data, txn.get(), status);
  }
  // Runs after a refusal too, so the record does not stay open for editing, and it has to come
  // before the pointer deletes the transaction at the end of the function.
  if (txn && txn->HoldsEdit()) txn->ReleaseEdit();
  return result;
}

int32_t ResolveUpdate(COLBWorkFlowValidationRuleEngine& writer, CNewLXTransaction& record,
                      uint32_t recNum, COLBWorkflowData& data, CTransaction*& txn,
                      LockReturnInfoType* lock) {
  // This writer method takes the record number as a long, so it does not fit the Update pointer
  // type that RunUpdate works with. The wrapper does the conversion.
  return writer.UpdateManualMatchTransactionWithResolve(record, static_cast<long>(recNum), data,
                                                        txn, lock);
}

}  // namespace

long COLBWorkflowDataProvider::UpdateTransaction(CNewLXTransaction& record, uint32_t recNum,
                                                 COLBWorkflowData& data) {
  return RunUpdate(record, recNum, data, &COLBWorkFlowValidationRuleEngine::UpdateTransaction);
}

long COLBWorkflowDataProvider::UpdateManualMatchTransaction(CNewLXTransaction& record,
                                                            uint32_t recNum,
                                                            COLBWorkflowData& data) {
  return RunUpdate(record, recNum, data,
                   &COLBWorkFlowValidationRuleEngine::UpdateManualMatchTransaction);
}

long COLBWorkflowDataProvider::UpdateManualMatchTransactionWithResolve(CNewLXTransaction& record,
                                                                       uint32_t recNum,
                                                                       COLBWorkflowData& data) {
  // An exception thrown while updating stops here and becomes a log entry and kWorkflowUnexpected;
  // the two update methods above let theirs pass to the caller.
  try {
    COLBWorkFlowValidationRuleEngine writer;
    CTransaction* opened = nullptr;
    long result = ResolveUpdate(writer, record, recNum, data, opened, nullptr);
    std::unique_ptr<CTransaction> txn(opened);
    // The lines added and the new amount must still make an entry that balances.
    if (result == 0 && txn) result = COLBWorkFlowValidationRuleEngine::CheckBalanced(*txn);
    // result is tested again because the balance check may have changed it. An entry that does not
    // balance skips the save but still reaches the end of the edit below.
    if (result == 0 && txn) {
      int32_t status = txn->save(0);
      result = status < 0 ? kProviderSaveFailed : status;
      StoreSaveErrorText(data, txn.get(), status);
    }
    if (txn && txn->HoldsEdit()) txn->ReleaseEdit();
    return result;
  } catch (...) {
    LogError(LX_HERE, "AOLB::error in UpdateManualMatchTransactionWithResolve from data provider ");
    return kWorkflowUnexpected;
  }
}

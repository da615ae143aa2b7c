// Adding one unmatched downloaded row. A question form offers the register or a transaction
// window; the window is opened pre-filled from the row and the user records the transaction
// there, after which the matching window's register events may match it to the row.
#include "matching/add_from_download.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/txnlib.h"

#include "base/log.h"
#include "base/module_instance.h"
#include "base/usage_event.h"
#include "matching/matching_state.h"
#include "matching/matching_window.h"
#include "matching/payee_lookup.h"
#include "matching/txn_match.h"

namespace {

// Lets EditBuffer release the buffer through FreeTEdit, the counterpart of AllocTEdit, on each
// early return as well as after the window call. unique_ptr does not call it for a null pointer.
struct FreeEdit {
  void operator()(TEditTag* edit) const { FreeTEdit(edit); }
};
using EditBuffer = std::unique_ptr<TEditTag, FreeEdit>;

// Shows the question; the chosen value, or -1 for Cancel. The register box is stored on OK.
int32_t Ask(int32_t formId, int32_t initial, int32_t values) {
  PrefsTag* prefs = PrefGetPrefHandle();
  // All the radio buttons share this one variable, and it starts at the caller's default. With
  // initial 2 and values 3, objects 60, 61 and 62 are bound and the choice starts at 2.
  int32_t chosen = initial;
  uint8_t alwaysRegister = prefs && prefs->GetOlbAlwaysUseRegister() ? 1 : 0;
  // The bindings hold the addresses of chosen and alwaysRegister, so both must stay in scope until
  // FormWinCreate has returned.
  std::vector<FormBinding> bindings;
  for (int32_t v = 0; v < values; ++v)
    bindings.push_back({kBindRadio, kAskChoiceBase + v, &chosen, sizeof chosen});
  bindings.push_back({kBindCheck, kAskAlwaysRegister, &alwaysRegister, 1});
  short result = 0;
  FormWinCreate(GetOnlineInstance(), formId, nullptr, nullptr, nullptr, nullptr, true, &result,
                bindings);
  // The callers compare the choice with 0, 1 and 2 only, so -1 falls through their tests and
  // nothing is opened or changed.
  if (result != kFormObjOK) return -1;
  if (prefs) prefs->SetOlbAlwaysUseRegister(alwaysRegister != 0);
  return chosen;
}

// Returns 0 for a null or empty text and for a payee that yields no valid name. The callers hand
// that 0 straight to SetName.
int32_t NameFor(const char* text) {
  if (!text || !*text) return 0;
  CName name;
  FindNameForPayee(name, text);
  return name.IsValid() ? name.GetRecNum() : 0;
}

// The row's payee, else its memo (nothing when both are empty).
int32_t NameFromPayeeOrMemo(const OnlineStmtTxTag& row) {
  // Only an empty payee falls back to the memo. A payee that is present but matches no name gives
  // 0, and the memo is not tried.
  return row.Payee[0] ? NameFor(row.Payee) : NameFor(row.Memo);
}

// Returns a dated buffer with two targets, or null when the allocation or the second target fails;
// in the latter case the unique_ptr frees the buffer. Callers must test the result before using
// GetTarget.
EditBuffer NewBuffer(int32_t view, DateType32 date) {
  EditBuffer edit(AllocTEdit(1));
  if (!edit || !edit->SetTotTargets(2)) return nullptr;
  edit->SetView(view);
  edit->SetDate(date);
  return edit;
}

// Opens the host's transaction window on the buffer; what the user records there is the
// host's transaction.
void OpenWindow(EditBuffer edit, int32_t view) {
  // The buffer is taken by value, so ownership ends here: EditNewTrans gets only the raw pointer
  // and the buffer is freed when this function returns.
  if (!Verify(edit != nullptr, LX_HERE, "NULL != hTEdit")) return;
  EditNewTrans(edit.get(), view);
}

// The first target is the downloaded account, and the second carries the negated amount so the two
// cancel out: a row of 50.00 gives 50.00 and -50.00. The second target gets the name but no
// account.
void Deposit(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit = NewBuffer(kViewDeposit, row.PostDate);
  if (!edit) return;
  int32_t name = NameFor(row.Payee);
  TargType* first = edit->GetTarget(0);
  first->SetAccnt(account.GetRecNum());
  first->SetAllAmounts(row.Amount);
  first->SetName(name);
  first->SetStrMemo(row.Memo);
  TargType* second = edit->GetTarget(1);
  second->SetName(name);
  second->SetAllAmounts(BalNegate(row.Amount));
  OpenWindow(std::move(edit), kViewDeposit);
}

// Builds its own buffer because this view takes a single target, where NewBuffer makes two. No
// balancing amount and no name are set.
void ReceivePayment(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit(AllocTEdit(1));
  if (!edit || !edit->SetTotTargets(1)) return;
  edit->SetView(kViewReceivePayment);
  edit->SetDate(row.PostDate);
  TargType* first = edit->GetTarget(0);
  first->SetAccnt(account.GetRecNum());
  first->SetAllAmounts(row.Amount);
  first->SetStrMemo(row.Memo);
  OpenWindow(std::move(edit), kViewReceivePayment);
}

// A check (or card charge) written from a row that has a number is marked to be printed.
void MarkToBePrinted(TEditTag& edit, const OnlineStmtTxTag& row) {
  edit.GetTrans()->GetMaster()->SetToBePrinted(row.CheckNum[0] != 0);
}

// Dated by the row's TransDate, while the other window paths that fill a buffer use PostDate. A
// row of -20.00 puts -20.00 on the bank account and 20.00 on the second target.
void BankCheck(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit = NewBuffer(kViewCheck, row.TransDate);
  if (!Verify(edit != nullptr, LX_HERE, "NULL != hTEdit")) return;
  TargType* first = edit->GetTarget(0);
  // An invalid account only leaves the first target without one; the window still opens with the
  // rest filled in.
  if (Verify(account.IsValid(), LX_HERE, "cAccnt.IsValid()")) first->SetAccnt(account.GetRecNum());
  first->SetName(NameFromPayeeOrMemo(row));
  first->SetAllAmounts(row.Amount);
  first->SetStrMemo(row.Memo);
  first->SetDocument(row.CheckNum);
  edit->GetTarget(1)->SetAllAmounts(BalNegate(row.Amount));
  MarkToBePrinted(*edit, row);
  OpenWindow(std::move(edit), kViewCheck);
}

// The downloaded card account is the second target here, not the first as in BankCheck, so the
// signs swap too. A row of 75.00 gives -75.00 on the bank side and 75.00 on the card.
void CardCheck(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit = NewBuffer(kViewCheck, row.PostDate);
  if (!edit) return;
  TargType* first = edit->GetTarget(0);  // the user picks the bank account
  first->SetName(NameFromPayeeOrMemo(row));
  first->SetDocument(row.CheckNum);
  first->SetAllAmounts(BalNegate(row.Amount));
  first->SetStrMemo(row.Memo);
  TargType* second = edit->GetTarget(1);
  second->SetAccnt(account.GetRecNum());
  second->SetAllAmounts(row.Amount);
  MarkToBePrinted(*edit, row);
  OpenWindow(std::move(edit), kViewCheck);
}

void CardTransfer(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit = NewBuffer(kViewTransfer, row.PostDate);
  if (!edit) return;
  // The sign is changed on a copy, so the row keeps its own amount. A row of 75.00 gives -75.00 on
  // the first target and 75.00 on the card account, the second.
  BalType amount = row.Amount;
  amount.SetNegative();
  edit->GetTarget(0)->SetAllAmounts(amount);
  TargType* second = edit->GetTarget(1);
  second->SetAccnt(account.GetRecNum());
  second->SetAllAmounts(BalNegate(amount));
  OpenWindow(std::move(edit), kViewTransfer);
}

// The name comes from the payee alone; unlike the two check paths, the memo is not tried when the
// payee is empty. A row of -30.00 puts -30.00 on the card and 30.00 on the second target.
void CardCharge(const OnlineStmtTxTag& row, const CAccnt& account) {
  EditBuffer edit = NewBuffer(kViewCardCharge, row.PostDate);
  if (!edit) return;
  TargType* first = edit->GetTarget(0);
  first->SetAccnt(account.GetRecNum());
  first->SetAllAmounts(row.Amount);
  first->SetStrMemo(row.Memo);
  first->SetName(NameFor(row.Payee));
  first->SetDocument(row.CheckNum);
  edit->GetTarget(1)->SetAllAmounts(BalNegate(row.Amount));
  MarkToBePrinted(*edit, row);
  OpenWindow(std::move(edit), kViewCardCharge);
}

// The host's Pay Bills window over the bills of the row's payee: the payment it records is
// heard by the matching window's register like any other.
void PayBills(const OnlineStmtTxTag& row, const CAccnt& account) {
  // Stays a default CName when the row has no payee, and is passed on as it is. No edit buffer is
  // filled on this path.
  CName vendor;
  if (row.Payee[0]) FindNameForPayee(vendor, row.Payee);
  DoPayBill(row.TransDate, account, row.CheckNum, vendor);
}

}  // namespace

// The default, 2, is the register. The window choices dereference data and row at once, so both
// must be set when this is called.
void AskForDebitActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                         FormObjHandle regObj) {
  int32_t choice = Ask(kAskDebitForm, 2, 3);
  if (choice == 2) return DownloadAddNewTrans(form, data, row, regObj);
  if (choice == 0) return Deposit(*row, data->reg.account);
  if (choice == 1) return ReceivePayment(*row, data->reg.account);
}

void AskForCreditActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                          FormObjHandle regObj) {
  int32_t choice = Ask(kAskCreditForm, 2, 3);
  if (choice == 2) return DownloadAddNewTrans(form, data, row, regObj);
  if (choice == 0) return BankCheck(*row, data->reg.account);
  if (choice == 1) return PayBills(*row, data->reg.account);
}

void AskForCardPaymentActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                               FormObjHandle regObj) {
  int32_t choice = Ask(kAskCardPaymentForm, 2, 3);
  if (choice == 2) return DownloadAddNewTrans(form, data, row, regObj);
  if (choice == 0) return CardCheck(*row, data->reg.account);
  if (choice == 1) return CardTransfer(*row, data->reg.account);
}

// This question has two choices instead of three, so the register is value 1 here and not 2.
void AskForCardChargeActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                              FormObjHandle regObj) {
  int32_t choice = Ask(kAskCardChargeForm, 1, 2);
  if (choice == 1) return DownloadAddNewTrans(form, data, row, regObj);
  if (choice == 0) return CardCharge(*row, data->reg.account);
}

void DownloadAddNewTrans(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                         FormObjHandle regObj) {
  if (!data || !row) return;
  CName name;
  if (row->Payee[0]) FindNameForPayee(name, row->Payee);
  // Nothing in the row or in data has changed yet, so any result other than 1 leaves the row as it
  // was.
  if (RegObjGotoTarget(regObj, UINT32_MAX, 1, 0, 0) != 1) return;
  // This buffer comes from the register object and is not freed here, so it must not be put in an
  // EditBuffer.
  TEditTag* edit = RegObjGetEdit(regObj);
  if (!edit || !edit->SetTotTargets(2)) return;
  // A zero amount is not greater than the default BalType, so it takes the check view along with
  // the negative ones.
  edit->SetView(row->Amount > BalType() ? kViewDeposit : kViewCheck);
  edit->GetTrans()->GetMaster()->SetDate(row->TransDate);
  TargType* first = edit->GetTarget(0);
  first->SetAllAmounts(row->Amount);
  first->SetName(name.IsValid() ? name.GetRecNum() : 0);
  first->SetAccnt(data->reg.account.GetRecNum());
  first->SetDocument(row->CheckNum);
  first->SetStrMemo(row->Memo);
  {
    CTxnMatch match(form, data, nullptr);
    // Runs after the first target is filled and before the second is touched. An unmatched payee
    // is passed as an empty string; the temporary behind c_str() lives until the call ends.
    match.setAccountFromPayeeHistory(name.IsValid() ? name.GetName().c_str() : "",
                                     MatchingRegisterList(data), edit->GetTrans());
  }
  TargType* second = edit->GetTarget(1);
  // While the feature is enabled, the second target's amount is left as it stands after the
  // history step and only a usage event is logged. Otherwise it is overwritten with the negated
  // row amount, so 40.00 on the first target gets -40.00 on the second.
  if (!KillSwitchHelper::getInstance()->IsFeatureEnabled("PRODUCTION_DEFECTS_TRANS_SPLIT",
                                                         "Enable"))
    second->SetAllAmounts(BalNegate(row->Amount));
  else
    LogUsageEvent(242, "olmatch_DownloadAddNewTrans", "GetTargetOneNotUpdated",
                  "BankFeedCentreClasRegMode", "");
  RegObjSetEditChanged(regObj);
  // The state is set before the list is refreshed and the buttons are updated, so that both work
  // from the new state.
  row->MatchedStateType = kMatchStateNotRecorded;
  data->notRecorded = 1;
  FormMgrRefreshObj(form, kMatchObjStatementList);
  FormMgrDisableObj(form, kMatchObjAddMultiple);
  MatchingUpdateButtons(data, -1);
}

// The register's edit buffer: a transaction taken out for editing with its edit lock, its
// deletion, and the register's edit window.
#include <sqlite3.h>

#include <string>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostui.h"

#include "company/company_file.h"
#include "trancore/targ_access.h"
#include "trancore/trans_state.h"

// Carries one transaction through an edit session. A TEditTag holds the transaction, a filled flag
// and an edit lock that it owns. FillTEditBuffer reads a stored transaction in, and the flag then
// steers the rest: an unfilled buffer counts as a new transaction, which needs no locks and cannot
// be deleted. Filling comes before locking, because the lock request is built from the values that
// were read. EditTrans and EditNewTrans turn a transaction into text lines for a Host prompt, and
// only EditNewTrans goes on to record.
TEditTag* AllocTEdit(short /*feature*/) { return new TEditTag(); }

// The locks go before the read, so the buffer does not keep a lock on the previous transaction
// while holding the next one. A failed read leaves the buffer unfilled, and the other functions
// then treat it as not stored.
short FillTEditBuffer(TEditTag* edit, int32_t number, short /*feature*/, int32_t view) {
  if (!edit) return 0;
  TEditReleaseAllLocks(edit);
  edit->m_filled = edit->m_trans.ReadTrans(number, 0, view) != 0;
  return edit->m_filled ? 1 : 0;
}

unsigned char LockTEditForEditing(TEditTag* edit, LockReturnInfoType* result) {
  if (!edit) return 0;
  TransTag& trans = edit->m_trans;
  if (!edit->m_filled || trans.GetNumTargets() == 0) {
    // Nobody else can reach a transaction that is not stored yet.
    if (result) result->lockState = kLockStateGranted;
    // An unfilled buffer succeeds without a lock object. A filled one with no targets fails,
    // because the lock below is taken on the first target's id.
    return edit->m_filled ? 0 : 1;
  }
  // Asking again while the lock is held succeeds without a second acquire. A lock object that no
  // longer holds its lock falls through and is replaced.
  if (edit->m_editLock && edit->m_editLock->HoldsLock()) {
    if (result) result->lockState = kLockStateGranted;
    return 1;
  }
  uint32_t first = trans.GetTargetByIndex(0)->GetThisTarg();
  edit->m_editLock.reset(TransLock::AcquireLock(result, 1, static_cast<int32_t>(first),
                                                trans.GetWriteCount(), trans.GetNumber(),
                                                trans.GetView()));
  return edit->m_editLock ? 1 : 0;
}

short DeleteTrans(TEditTag* edit) {
  if (!edit || !edit->m_filled || !Company::Db()) return 0;
  int32_t number = edit->m_trans.GetNumber();
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  Company::Stmt lines("DELETE FROM reg_targets WHERE trans = ?");
  lines.Bind(1, number);
  Company::Stmt head("DELETE FROM reg_trans WHERE number = ?");
  head.Bind(1, number);
  // The chain stops at the first failure. Changes() is read straight after the header's delete and
  // before DeleteTransState runs further statements, so it speaks for the header row alone: a
  // number with no header fails the whole deletion.
  bool ok = lines.Run() && head.Run() && Company::Changes() == 1 && DeleteTransState(number);
  if (!write.End(ok) || !ok) return 0;
  // Reached only once the write has ended well. Clearing the flag makes a second call return 0,
  // and the note that follows rereads the following lists, whose owners may be called before this
  // returns.
  edit->m_filled = false;
  TargAccess::NoteRegisterWrite();
  return 1;
}

void TEditReleaseAllLocks(TEditTag* edit) {
  if (!edit) return;
  edit->m_editLock.reset();
  TransTag::ReleaseInternalLocks(&edit->m_trans);
}

unsigned char TEditGetInternalLocks(TEditTag* edit, LockReturnInfoType* result) {
  if (!edit) return 0;
  if (!edit->IsFilled()) {
    // A transaction not stored yet is the editor's alone.
    if (result) result->lockState = kLockStateGranted;
    return 1;
  }
  return TransTag::AcquireInternalLocksWithRetry(edit->GetTrans(), result);
}

void TEditReleaseInternalLocks(TEditTag* edit) {
  if (edit) TransTag::ReleaseInternalLocks(edit->GetTrans());
}

void FreeTEdit(TEditTag* edit) { delete edit; }

// The id is that of a target, not a transaction number. The result tells whether there was
// something to show, not what the user answered: it is 0 only when the target cannot be read.
short EditTrans(uint32_t id, int32_t view) {
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kForm;
  if (id == 0) {
    // A blank form of the view: the user writes the transaction there.
    prompt.title = "New Transaction";
    prompt.lines.push_back("A new transaction of register view " + std::to_string(view));
    Host::PromptButton ok;
    ok.id = 1;
    ok.text = "OK";
    ok.affirmative = true;
    ok.cancel = true;
    prompt.buttons.push_back(ok);
    if (Host::User* user = Host::GetUser()) user->Ask(prompt);
    return 1;
  }
  TargType target;
  if (!target.Read(id, 0, view)) return 0;
  prompt.title = "Edit Transaction";
  char date[kDateTextSize] = {};
  char amount[kMoneyTextSize] = {};
  DateToString(date, target.GetDate(), 2);
  Money2Str(amount, target.GetAmount(), 0);
  CAccnt account(target.GetAccnt());
  prompt.lines.push_back("Transaction " + std::to_string(target.GetTransNum()) + " of " +
                         Util::Cp1252ToUtf8(account.GetName().c_str()));
  prompt.lines.push_back(std::string("Date ") + date + ", amount " + amount);
  Host::PromptButton ok;
  ok.id = 1;
  ok.text = "OK";
  ok.affirmative = true;
  ok.cancel = true;
  prompt.buttons.push_back(ok);
  if (Host::User* user = Host::GetUser()) user->Ask(prompt);
  return 1;
}

short EditNewTrans(TEditTag* edit, int32_t view) {
  if (!edit || edit->GetTrans()->GetNumTargets() == 0) return 0;
  TransTag* trans = edit->GetTrans();
  // A view of 0 keeps the one the transaction already has.
  if (view) trans->SetView(view);
  bool fromDownload = (edit->GetFlags() & kTEditFromDownload) != 0;
  // Cleared before the lines are built, so the form does not also say "To be printed" and the
  // transaction is recorded without the flag.
  if (fromDownload) trans->GetMaster()->SetToBePrinted(false);
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kForm;
  prompt.title = "New Transaction";
  for (short i = 0; i < trans->GetNumTargets(); ++i) {
    const TargType& line = *trans->GetTargetByIndex(i);
    char amount[kMoneyTextSize] = {};
    Money2Str(amount, line.GetAmount(), 0);
    std::string text = std::string("Line ") + std::to_string(i + 1) + ": " + amount;
    if (line.GetAccnt() > 0)
      text += " on " + Util::Cp1252ToUtf8(CAccnt(line.GetAccnt()).GetName().c_str());
    if (line.GetName() > 0)
      text += ", to " + Util::Cp1252ToUtf8(CName(line.GetName()).GetName().c_str());
    if (!line.GetDocument().empty()) text += ", " + Util::Cp1252ToUtf8(line.GetDocument());
    if (line.GetClass() > 0)
      text += ", class " + Util::Cp1252ToUtf8(CClass(line.GetClass()).GetName().c_str());
    if (line.GetOnlineState() == kOnlineStateToSend) text += ", to be sent online";
    if (!line.GetStrMemo().empty()) text += " (" + Util::Cp1252ToUtf8(line.GetStrMemo()) + ")";
    prompt.lines.push_back(text);
  }
  if (trans->GetMaster()->GetToBePrinted()) prompt.lines.push_back("To be printed");
  if (fromDownload) prompt.lines.push_back("Paid by the bank already: not to be printed");
  Host::PromptButton record;
  record.id = 1;
  record.text = "Record";
  record.affirmative = true;
  Host::PromptButton cancel;
  cancel.id = 2;
  cancel.text = "Cancel";
  cancel.cancel = true;
  prompt.buttons = {record, cancel};
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  // Only a given answer with button 1 records. Cancel, which is button 2, leaves the register as
  // it was.
  if (!answer.given || answer.button != record.id) return 0;
  return TransTag::Record(trans, edit, 0, nullptr);
}

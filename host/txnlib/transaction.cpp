// The host's transaction object: a stored register transaction taken into an edit buffer,
// changed as a whole and saved under its edit and internal locks.
#include <memory>

#include "host/trancore.h"
#include "host/txnlib.h"

// confirm is owned from the first line, so it is also deleted when the buffer cannot be allocated
// or filled.
CTransaction* CTransaction::Create(int32_t number, TXNConfirm* confirm, short feature, int32_t view,
                                   int32_t /*flags*/) {
  std::unique_ptr<TXNConfirm> owned(confirm);
  std::unique_ptr<CTransaction> trans(new CTransaction());
  trans->m_edit.reset(AllocTEdit(feature));
  if (!trans->m_edit || !FillTEditBuffer(trans->m_edit.get(), number, feature, view))
    return nullptr;
  trans->m_confirm = std::move(owned);
  return trans.release();  // the caller releases it
}

CTransaction::~CTransaction() { EndEdit(); }

// Both locks or neither: when the internal locks are refused, the edit lock is given back. A
// second call while editing returns kTxnOk without locking again.
int32_t CTransaction::BeginEdit(LockReturnInfoType* result) {
  if (!m_edit) return kTxnFailed;
  if (m_editing) return kTxnOk;
  if (!LockTEditForEditing(m_edit.get(), result)) return kTxnLocked;
  if (!TEditGetInternalLocks(m_edit.get(), result)) {
    TEditReleaseAllLocks(m_edit.get());
    return kTxnLocked;
  }
  m_editing = true;
  return kTxnOk;
}

// The destructor comes here as well, so an object released while editing does not keep its locks.
int32_t CTransaction::EndEdit() {
  if (!m_editing) return kTxnNotEditing;
  TEditReleaseAllLocks(m_edit.get());
  m_editing = false;
  return kTxnOk;
}

// Empties the amounts in the buffer and leaves accounts, names and the lines themselves; the file
// changes at Save.
int32_t CTransaction::Clear() {
  if (!m_editing) return kTxnNotEditing;
  TransTag* trans = m_edit->GetTrans();
  for (short i = 0; TargType* t = trans->GetTargetByIndex(i); ++i) t->SetAllAmounts(BalType());
  return kTxnOk;
}

// Stopped and void both raise the cancelled flag on the first target, and none lowers it; the
// other online flag bits stay as they are.
int32_t CTransaction::SetStatus(int32_t status) {
  if (!m_editing) return kTxnNotEditing;
  if (status != kTransStatusNone && status != kTransStatusStopped && status != kTransStatusVoid)
    return kTxnFailed;
  TransTag* trans = m_edit->GetTrans();
  trans->GetMaster()->SetStatus(status);
  if (TargType* head = trans->GetTargetByIndex(0)) {
    uint8_t flags = head->GetOnlineFlags();
    head->SetOnlineFlags(status == kTransStatusNone
                             ? static_cast<uint8_t>(flags & ~kOnlineFlagCancelled)
                             : static_cast<uint8_t>(flags | kOnlineFlagCancelled));
  }
  return kTxnOk;
}

int32_t CTransaction::SetMemo(const char* memo) {
  if (!m_editing) return kTxnNotEditing;
  TargType* head = m_edit->GetTrans()->GetTargetByIndex(0);
  if (!head) return kTxnFailed;
  head->SetStrMemo(memo);
  return kTxnOk;
}

int32_t CTransaction::Check() {
  if (!m_editing) return kTxnNotEditing;
  return m_edit->GetTrans()->GetNumTargets() > 0 ? kTxnOk : kTxnFailed;
}

int32_t CTransaction::Save() {
  if (!m_editing) return kTxnNotEditing;
  return TransTag::Record(m_edit->GetTrans(), m_edit.get(), 1, nullptr) ? kTxnOk : kTxnFailed;
}

// The object must come from new and is gone after this call, as is the buffer that GetTrans points
// into.
void CTransaction::Release() { delete this; }

TransTag* CTransaction::GetTrans() { return m_edit ? m_edit->GetTrans() : nullptr; }

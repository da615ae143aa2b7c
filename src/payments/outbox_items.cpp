// The outbox's shared pieces (list texts, the locks of a register transaction) and the
// statement request.
#include "payments/outbox_items.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/toollib/locks.h"
#include "host/toollib/strings.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/online_payment.h"
#include "payments/outbox_messages.h"

namespace {

constexpr short kEntryStatement = 5;
constexpr short kWarnEditStatement = 21;
constexpr short kWarnDeleteStatement = 22;

}  // namespace

// Expands the entry by hand instead of giving it to a printf call: only "%s" and "%%" are special,
// and other characters, such as those of "%d", are copied as they stand. With the entry "%s: 5%%
// of %s" and the arguments "A" and "B" the text is "A: 5% of B".
void FormatOutboxText(char* out, short list, short entry, const char* a, const char* b,
                      const char* c) {
  if (!out) return;
  char format[kOutboxListTextSize] = {};
  GetIndStringC(format, GetOnlineInstance(), list, entry, sizeof format);
  // A null argument counts as an empty text. Inserted arguments are not scanned again, so a "%s"
  // inside an account name stays as it is.
  const char* args[] = {a ? a : "", b ? b : "", c ? c : ""};
  size_t next = 0;
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // Arguments are taken in order, and a fourth "%s" adds nothing rather than reading past the
      // array.
      text += next < 3 ? args[next++] : "";
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  // Leaves room for the terminator: a text of 300 bytes is cut to 255 and the zero goes into
  // out[255]. The caller's buffer must therefore hold kOutboxListTextSize bytes.
  size_t n = std::min(text.size(), kOutboxListTextSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

const char* OnlineBankNameOf(const CAccnt& account) {
  if (!account.IsValid() || account.GetOnlineBankID() == 0) return nullptr;
  return EBCache::MapBIDToBankName(account.GetOnlineBankID());
}

// ---- the locks of a register transaction ---------------------------------------------------

bool OutboxTransLocks::Acquire(const TargType& target, LockReturnInfoType* result) {
  // Asking again while the lock is held succeeds at once and still sets the state, because
  // ToggleSelected decides by lockState and ignores the returned bool.
  if (m_lock) {
    if (result) result->lockState = kLockStateGranted;
    return true;
  }
  m_lock.reset(TransLock::AcquireLock(result, 1, static_cast<int32_t>(target.GetThisTarg()), -2, 0,
                                      target.GetType()));
  return m_lock != nullptr;
}

// Needs no earlier Acquire. m_transaction stays set when the read or the locking fails, so a
// non-null GetTransaction does not prove that the internal locks are held.
bool OutboxTransLocks::AcquireInternal(const TargType& target, LockReturnInfoType* result) {
  // Gives back the locks of an earlier send before its transaction object is replaced.
  ReleaseInternal();
  m_transaction.reset(NewTrans(1));
  if (!m_transaction) return false;
  if (!m_transaction->ReadTrans(target.GetTransNum(), 0, target.GetType())) {
    // Another user deleted it since it was ticked.
    if (result) result->lockState = kLockStateDeleted;
    return false;
  }
  return TransTag::AcquireInternalLocksWithRetry(m_transaction.get(), result) != 0;
}

void OutboxTransLocks::ReleaseInternal() {
  if (!m_transaction) return;
  // The locks are released through the transaction object, so this must come before the reset that
  // frees it.
  TransTag::ReleaseInternalLocks(m_transaction.get());
  m_transaction.reset();
}

void OutboxTransLocks::Release() {
  // The internal locks go first, then the lock of the tick. The destructor runs this too, and a
  // repeated call finds nothing left to do.
  ReleaseInternal();
  m_lock.reset();  // deleting the lock unlocks it
}

// ---- statement requests ----------------------------------------------------------------------

StmtOutboxListItem::StmtOutboxListItem(const CAccnt& account) : m_account(account) {}

// The base destructor releases nothing, so the account's write lock has to be given back here.
StmtOutboxListItem::~StmtOutboxListItem() { ReleaseLock(); }

void StmtOutboxListItem::SetAccount(const CAccnt& account) {
  // The lock is held through m_account, so it must go before the assignment replaces that account.
  ReleaseLock();
  m_account = account;
}

void StmtOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  if (m_account.IsValid()) OnlineQ::AddOneStmtItem(sendQ, m_account.GetRecNum());
}

void StmtOutboxListItem::GetListText(char* out) {
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryStatement, m_account.GetName().c_str());
}

void StmtOutboxListItem::Edit(char* /*bankName*/) {
  ManualOverrideSeqNum(m_account);
  WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnEditStatement);
}

// Only shows a warning; the item keeps its tick and its lock.
void StmtOutboxListItem::Delete() {
  WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnDeleteStatement);
}

bool StmtOutboxListItem::AcquireLock(LockReturnInfoType* result) {
  if (m_account.IsWriteLocked()) {
    if (result) result->lockState = kLockStateGranted;
    return true;
  }
  return m_account.AcquireWriteLock(result);
}

void StmtOutboxListItem::ReleaseLock() {
  if (m_account.IsWriteLocked()) m_account.ReleaseWriteLock();
}

void StmtOutboxListItem::ToggleSelected() {
  if (m_selected) {
    ReleaseLock();
    m_selected = 0;
    return;
  }
  LockReturnInfoType result;
  // The bool is ignored because the state tells more: it separates a ticked account from a
  // conflict to report.
  AcquireLock(&result);
  switch (result.lockState) {
    case kLockStateGranted:
    // An account that changed is still ticked here, unlike a register transaction, which is
    // refused in that state.
    case kLockStateChanged:
      m_selected = 1;
      break;
    case kLockStateInUse:
    case kLockStateDeleted:
      new DelayedOutboxAccntLockedMsg(result, m_account);  // the host owns it from here
      break;
    default:
      break;
  }
}

// ---- transfers and bill payments ----------------------------------------------------------------

bool ReadOutboxTarget(uint32_t id, TargType& target) {
  // The first read only finds the index and type under which the second one reads the target. When
  // it fails, target is left untouched.
  TargType line;
  if (!line.ReadThis(id)) return false;
  return target.Read(id, line.GetIndex(), line.GetType()) != 0;
}

void RegisterOutboxListItem::ReadTransaction(const TargType& source) {
  // Only the id and type are taken from source; the fields come from a new read.
  m_target.Read(source.GetThisTarg(), 0, source.GetType());
}

bool RegisterOutboxListItem::AcquireLock(LockReturnInfoType* result) {
  return m_locks.Acquire(m_target, result);
}

bool RegisterOutboxListItem::AcquireInternalLocks(LockReturnInfoType* result) {
  return m_locks.AcquireInternal(m_target, result);
}

// ToggleSelected handles unticking of a non-pending item itself, so from there the flip turns 0
// into 1. A pending item goes from 0 to 1 and then stays at 1.
void RegisterOutboxListItem::ToggleWhenLocked(bool pending) {
  if (!pending) {
    m_selected = m_selected ? 0 : 1;
  } else if (!m_selected) {
    m_selected = 1;
  }
}

void RegisterOutboxListItem::ToggleSelected() {
  bool pending = OnlinePayment(&m_target).IsTransPending();
  // A pending item that is ticked does not leave here: it keeps its lock, Acquire reports it as
  // granted, and ToggleWhenLocked, which a derived kind may override, decides about the tick.
  if (!pending && m_selected) {
    ReleaseLock();
    m_selected = 0;
    return;
  }
  LockReturnInfoType result;
  AcquireLock(&result);
  switch (result.lockState) {
    case kLockStateGranted:
      ToggleWhenLocked(pending);
      break;
    case kLockStateInUse:
      new DelayedTransInUseMsg(WhoHasTheLock(result).c_str());  // the host owns it from here
      break;
    case kLockStateChanged:
    case kLockStateDeleted:
      // The item stays unticked, and the message carries the id so that it can post the change or
      // deletion when it is shown.
      new DelayedOutboxItemLockedMsg(result, m_target.GetThisTarg());
      break;
    default:
      break;
  }
}

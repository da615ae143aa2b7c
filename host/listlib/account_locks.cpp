// Write locks of list elements (accounts, names): a lock row per element in the company file,
// refused while another user holds it, and with state 5 once the element was deleted. Internal
// locks are this process's own: one holder per element, and per list's name index.
#include <sqlite3.h>

#include <set>
#include <string>

#include "host/listlib.h"

#include "company/sessions.h"

namespace {

constexpr int32_t kKindListElement = 3;

std::string ListScope(short listType) { return "list/" + std::to_string(listType); }

bool IsUnsaved(int32_t recNum) { return recNum <= 0 || recNum == kNewElementRecNum; }

// The internal locks of this process: one holder at a time per element. The name index of
// a list is the element of record number 0.
struct InternalKey {
  short listType;
  int32_t recNum;
  bool operator<(const InternalKey& other) const {
    return listType != other.listType ? listType < other.listType : recNum < other.recNum;
  }
};
std::set<InternalKey>& InternalLocks() {
  static std::set<InternalKey> held;
  return held;
}
constexpr int32_t kNameIndex = 0;

}  // namespace

CEdListWriteLock::CEdListWriteLock(const CEdListWriteLock& other) : CLockBase(other) {}

CEdListWriteLock& CEdListWriteLock::operator=(const CEdListWriteLock& other) {
  CLockBase::operator=(other);
  m_unsaved = false;
  return *this;
}

CEdListWriteLock::CEdListWriteLock(CEdListWriteLock&& other) noexcept
    : CLockBase(std::move(other)), m_unsaved(other.m_unsaved) {
  other.m_unsaved = false;
}

CEdListWriteLock& CEdListWriteLock::operator=(CEdListWriteLock&& other) noexcept {
  CLockBase::operator=(std::move(other));
  m_unsaved = other.m_unsaved;
  other.m_unsaved = false;
  return *this;
}

bool CEdListWriteLock::Acquire(short listType, int32_t recNum, LockReturnInfoType* result) {
  if (IsUnsaved(recNum)) {
    // Nobody else can reach an element that is not stored yet.
    Unlock();
    m_unsaved = true;
    if (result) result->lockState = kLockStateGranted;
    return true;
  }
  m_unsaved = false;
  return Take(kKindListElement, ListScope(listType), recNum, result);
}

void CEdListWriteLock::Release() {
  m_unsaved = false;
  Unlock();
}

bool CEdListWriteLock::IsHeld() const { return m_unsaved || HoldsLock(); }

int32_t CEdListWriteLock::TargetState() const {
  const char* sql = nullptr;
  if (Scope() == ListScope(kListTypeAccounts)) {
    sql = "SELECT deleted FROM accounts WHERE recnum = ?";
  } else if (Scope() == ListScope(kListTypeNames)) {
    sql = "SELECT deleted FROM names WHERE recnum = ?";
  } else {
    return kLockStateGranted;
  }
  Company::BookStmt q(sql);
  q.Bind(1, Key());
  if (q.Step() != SQLITE_ROW || q.Int(0) != 0) return kLockStateDeleted;
  return kLockStateGranted;
}

bool CAbstractEdListElement::AcquireWriteLock(LockReturnInfoType* result) {
  return m_writeLock.Acquire(GetListType(), m_recNum, result);
}

void CAbstractEdListElement::ReleaseWriteLock() { m_writeLock.Release(); }

bool CAbstractEdListElement::IsWriteLocked() const { return m_writeLock.IsHeld(); }

void CAbstractEdListElement::MoveWriteLockFrom(CAbstractEdListElement& other) {
  if (&other == this) return;
  m_writeLock = std::move(other.m_writeLock);
}

CEdListInternalLocks& CEdListInternalLocks::operator=(const CEdListInternalLocks& other) {
  if (this != &other) ReleaseAll();  // a copy holds nothing
  return *this;
}

bool CEdListInternalLocks::Acquire(short listType, int32_t recNum) {
  if (Holds(listType, recNum)) return true;
  if (!InternalLocks().insert({listType, recNum}).second) return false;
  m_held.push_back({listType, recNum});
  return true;
}

void CEdListInternalLocks::ReleaseAll() {
  for (const Key& key : m_held) InternalLocks().erase({key.listType, key.recNum});
  m_held.clear();
}

bool CEdListInternalLocks::Holds(short listType, int32_t recNum) const {
  for (const Key& key : m_held)
    if (key.listType == listType && key.recNum == recNum) return true;
  return false;
}

bool CAbstractEdListElement::AcquireInternalLock() {
  return m_internalLocks.Acquire(GetListType(), m_recNum);
}

bool CAbstractEdListElement::NeedInternalLocks4ElementWritten() const {
  return IsUnsaved(m_recNum);
}

bool CAbstractEdListElement::AcquireInternalLocks4ElementWritten() {
  return !NeedInternalLocks4ElementWritten() || m_internalLocks.Acquire(GetListType(), kNameIndex);
}

void CAbstractEdListElement::ReleaseInternalLocks() { m_internalLocks.ReleaseAll(); }

bool CAbstractEdListElement::HoldsInternalLock() const {
  return m_internalLocks.Holds(GetListType(), m_recNum);
}

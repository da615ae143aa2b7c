// Write locks of list elements (accounts, names): a lock row per element in the company file,
// refused while another user holds it, and with state 5 once the element was deleted.
#include <sqlite3.h>

#include <string>

#include "host/listlib.h"

#include "company/sessions.h"

namespace {

constexpr int32_t kKindListElement = 3;

std::string ListScope(short listType) { return "list/" + std::to_string(listType); }

bool IsUnsaved(int32_t recNum) { return recNum <= 0 || recNum == kNewRecordNumber; }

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

// toollib: multi-user locks of the company file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

class CAccnt;

// Locks live in the company file, so every process that has it open sees them. Each names
// the session (one open of the file by a user) that holds it; a session's locks go when it
// closes the file, or when its process is found gone. A session holding a lock may take it
// again (each take is given back by its own object).

// Lock states of a lock result.
constexpr int32_t kLockStateGranted = 1;
constexpr int32_t kLockStateChanged = 2;  // the record was changed by another user
constexpr int32_t kLockStateInUse = 3;    // another user holds the lock
constexpr int32_t kLockStateDeleted = 5;  // the record was deleted by another user

struct LockReturnInfoType {
  int32_t lockState = 0;
  int32_t holderSession = -1;  // the session of the holder (WhoHasTheLock names its user)
  int64_t detail = 0;
};

// One lock of the company file. Only the object that took a lock gives it back: a copy names
// the same thing but holds nothing, a move hands the lock over, and destroying an object that
// still holds its lock releases it.
class CLockBase {
 public:
  CLockBase() = default;
  virtual ~CLockBase();
  CLockBase(const CLockBase& other);
  CLockBase& operator=(const CLockBase& other);
  CLockBase(CLockBase&& other) noexcept;
  CLockBase& operator=(CLockBase&& other) noexcept;

  // True while the lock this object took is still held for its session in the open file.
  bool HoldsLock() const;
  void Unlock();
  // Gives back the locks of all these objects, as Unlock does each, in one write transaction
  // and a few statements; every object holds nothing afterwards. Null entries and objects
  // that hold nothing are passed over.
  static void UnlockAll(const std::vector<CLockBase*>& locks);

 protected:
  // Takes the lock on (kind, scope, key) for the acting session and fills result (state 1
  // when granted). TargetState runs inside the same transaction first.
  bool Take(int32_t kind, const std::string& scope, int64_t key, LockReturnInfoType* result);
  // Takes the lock on (kind, scope, keys[i]) into each object of objects[i] (which hold
  // nothing yet), as Take would one after the other, in one write transaction and a few
  // statements; states[i] is what TargetState answers for it (only a granted one is taken) and
  // results[i] the outcome. A key may come more than once: each take counts. False, with no
  // lock taken, when the file refused the writes.
  static bool TakeAll(int32_t kind, const std::string& scope,
                      const std::vector<CLockBase*>& objects, const std::vector<int64_t>& keys,
                      const std::vector<int32_t>& states, std::vector<LockReturnInfoType>& results);
  // Whether the locked thing may be locked: granted (1), or changed (2) or deleted (5).
  virtual int32_t TargetState() const { return kLockStateGranted; }
  int32_t Kind() const { return m_kind; }
  const std::string& Scope() const { return m_scope; }
  int64_t Key() const { return m_key; }

 private:
  int32_t m_kind = 0;
  std::string m_scope;
  int64_t m_key = 0;
  std::string m_session;  // the id of the session holding the lock; "" while none is held
};

// The lock of a program feature of a module (the host's instance for its own features):
// one user at a time uses the feature.
class CFeatureLock : public CLockBase {
 public:
  CFeatureLock() = default;
  // True when granted; result (may be null) tells why not.
  bool AcquireLock(LockReturnInfoType* result, HINSTANCE instance, int32_t feature, int32_t flags);
};

// The lock of a register transaction.
class TransLock : public CLockBase {
 public:
  // Locks the transaction: descriptor 1 when id is a transaction id (its first line's), 0 when
  // it is the transaction's record number; either takes the lock the register's edit windows
  // take. writeCount is the count of the transaction's writes the caller read (negative: not
  // compared; another count refuses with state 2, a transaction that is gone with 5);
  // recordNumber and view as the caller knows them. Answers a new lock that the caller owns and
  // deletes (deleting releases it), or null with result telling why (3: in use).
  static TransLock* AcquireLock(LockReturnInfoType* result, int32_t descriptor, int32_t id,
                                int32_t writeCount, int32_t recordNumber, int32_t view);
  int32_t GetDescriptor() const { return m_descriptor; }
  int32_t GetID() const { return m_id; }
  int32_t GetRecordNumber() const { return m_recordNumber; }
  int32_t GetView() const { return m_view; }

 protected:
  int32_t TargetState() const override;

 private:
  TransLock() = default;
  int32_t m_descriptor = 0;
  int32_t m_id = 0;
  int32_t m_writeCount = -1;
  int32_t m_recordNumber = 0;
  int32_t m_view = 0;
};

// The user of the session a failed lock result names ("" when it names none).
void WhoHasTheLock(const LockReturnInfoType& result, Util::TString& name);
Util::TString WhoHasTheLock(const LockReturnInfoType& result);
// The same into a buffer of size bytes (cut to fit).
void WhoHasTheLock(const LockReturnInfoType& result, char* name, size_t size);

// ---- the reconcile lock --------------------------------------------------------------------
// The lock one user holds on an account while reconciling it or reviewing its bank feeds:
// another user's take is refused until it is given back.
class CReconcileLock : public CLockBase {
 public:
  bool Acquire(int32_t accountRecNum, LockReturnInfoType* result);
};
// The account's reconcile lock, owned by the caller (deleting it gives it back); null when
// another user holds it or the company file refused the lock.
CReconcileLock* AcquireReconcileFeatureLock(const CAccnt& account, bool showRefusal);
void ReleaseReconcileFeatureLock(CReconcileLock* lock);

#pragma GCC visibility pop

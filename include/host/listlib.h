// listlib: the host's lists (accounts, names) as edit-list elements with record numbers.
#pragma once

#include <cstdint>

#include "host/toollib.h"
#include "host/utilcore.h"

constexpr short kListTypeAccounts = 1;
constexpr int32_t kNoRecord = -1;

// Host account types the module tells apart.
constexpr short kAccntTypeBank = 0;
constexpr short kAccntTypeCreditCard = 6;
constexpr short kAccntTypeOtherCurrentLiability = 7;

// The write lock of one list element. Like every lock object, a copy holds nothing; an
// element not yet saved (no record number, or the new-record number) is the maker's alone.
class CEdListWriteLock : public CLockBase {
 public:
  CEdListWriteLock() = default;
  CEdListWriteLock(const CEdListWriteLock& other);
  CEdListWriteLock& operator=(const CEdListWriteLock& other);
  CEdListWriteLock(CEdListWriteLock&& other) noexcept;
  CEdListWriteLock& operator=(CEdListWriteLock&& other) noexcept;
  bool Acquire(short listType, int32_t recNum, LockReturnInfoType* result);
  void Release();
  bool IsHeld() const;

 protected:
  int32_t TargetState() const override;

 private:
  bool m_unsaved = false;
};

class CAbstractEdListElement {
 public:
  CAbstractEdListElement() = default;
  virtual ~CAbstractEdListElement() = default;
  int32_t GetRecNum() const { return m_recNum; }
  void SetRecNum(int32_t recNum) { m_recNum = recNum; }
  // True when the element names a stored record.
  virtual bool IsValid() const = 0;
  bool IsNotValid() const { return !IsValid(); }
  // True when the record number names a stored element of the list.
  bool VerifyRecNum() const { return m_recNum > 0 && IsValid(); }
  virtual short GetListType() const = 0;

  // Locks the element for writing by this user: state 3 when another user holds it, 5 when
  // it was deleted by another user. Copies of the element do not share the lock.
  bool AcquireWriteLock(LockReturnInfoType* result = nullptr);
  void ReleaseWriteLock();
  bool IsWriteLocked() const;

 protected:
  int32_t m_recNum = kNoRecord;

 private:
  CEdListWriteLock m_writeLock;
};

class CAccnt : public CAbstractEdListElement {
 public:
  CAccnt() = default;
  // Reads the account of the record number; an absent one is not valid.
  explicit CAccnt(int32_t recNum, int feature = 0);
  bool IsValid() const override { return m_valid; }
  short GetListType() const override { return kListTypeAccounts; }
  bool operator==(const CAccnt& other) const { return m_recNum == other.m_recNum; }

  const Util::TString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  short GetType() const { return m_type; }
  void SetType(short type) { m_type = type; }
  bool GetDeleted() const { return m_deleted; }
  bool GetIsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  bool GetOnlineEnabled(bool includeDisabled = false) const;
  void SetOnlineEnabled(bool on) { m_onlineEnabled = on; }
  uint32_t GetOnlineBankID() const { return m_onlineBid; }
  void SetOnlineBankID(uint32_t bid) { m_onlineBid = bid; }
  // Writes the account (a new one gets its record number); false when the write failed.
  bool Save();
  // Re-reads the stored account.
  bool Reload();

 private:
  bool m_valid = false;
  Util::TString m_name;
  short m_type = kAccntTypeBank;
  bool m_deleted = false;
  bool m_hidden = false;
  bool m_onlineEnabled = false;
  uint32_t m_onlineBid = 0;
};

constexpr short kListTypeNames = 2;

class CName : public CAbstractEdListElement {
 public:
  CName() = default;
  explicit CName(int32_t recNum);
  bool IsValid() const override { return m_valid; }
  short GetListType() const override { return kListTypeNames; }
  const Util::TString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  // 0 customer, 1 vendor, 2 employee, 3 other.
  short GetType() const { return m_type; }
  void SetType(short type) { m_type = type; }
  bool Save();

 private:
  bool m_valid = false;
  Util::TString m_name;
  short m_type = 1;
};

// Walks the elements of a list in record-number order; -1 at the end.
class EdListViewIter {
 public:
  explicit EdListViewIter(short listType);
  int32_t First();
  int32_t Next();

 private:
  short m_listType;
  int32_t m_current = -1;
};

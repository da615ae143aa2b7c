// listlib: the host's lists (accounts, names) as edit-list elements with record numbers.
#pragma once

#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

constexpr short kListTypeAccounts = 1;
constexpr int32_t kNoRecord = -1;
// The record number of an element made but not yet saved.
constexpr int32_t kNewRecordNumber = 0x7FFFFFFE;

// Host account types the module tells apart.
constexpr short kAccntTypeBank = 0;
constexpr short kAccntTypeCreditCard = 6;
constexpr short kAccntTypeOtherCurrentLiability = 7;
// The online account type of an account that has none yet.
constexpr short kNoOnlineAccntType = 6;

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
  // Takes over the other element's write lock (the other holds none afterwards).
  void MoveWriteLockFrom(CAbstractEdListElement& other);
  // Internal locks of the records an element's write touches: this host writes an element in
  // one transaction of the company file and needs none.
  bool NeedInternalLocks4ElementWritten() const { return false; }
  bool AcquireInternalLocks4ElementWritten(LockReturnInfoType* /*result*/) { return true; }
  bool AcquireInternalLock(LockReturnInfoType* /*result*/) { return true; }
  // Gives back the write lock and any internal lock.
  void ReleaseAllLocks() { ReleaseWriteLock(); }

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
  bool GetShowOnlineTab() const { return m_showOnlineTab; }
  void SetShowOnlineTab(bool show) { m_showOnlineTab = show; }
  // The online services the account is set up for: online banking and online bill payment.
  bool GetOnlineBanking() const { return m_onlineBanking; }
  void SetOnlineBanking(bool on) { m_onlineBanking = on; }
  bool GetOnlineBillPmt() const { return m_onlineBillPmt; }
  void SetOnlineBillPmt(bool on) { m_onlineBillPmt = on; }
  // The account's type at its bank: 0 checking, 1 savings, 2 credit card, 3 money market,
  // 4 line of credit, 5 other; kNoOnlineAccntType until one is chosen.
  short GetOnlineAccntType() const { return m_onlineAccntType; }
  void SetOnlineAccntType(short type) { m_onlineAccntType = type; }
  // Routing number (at most 9 characters), account number (at most 32) and the bank's
  // customer id (at most 32; a longer one is cut) are kept enciphered with the company's
  // data access key. A setter answers 0 when it took the value, else the value is refused
  // and the field stays as it was.
  Util::TString GetOnlineRoutingNum() const;
  int32_t SetOnlineRoutingNum(const char* routing);
  Util::TString GetOnlineAccntNum() const;
  int32_t SetOnlineAccntNum(const char* number);
  Util::TString GetOnlineSSN() const;
  int32_t SetOnlineSSN(const char* customerId);
  // Reads (writes) the online part of the stored account: online flags, BID, online type,
  // routing number, account number and customer id. False when the account is not stored.
  bool ReadOnlineInfo();
  bool WriteOnlineInfo();
  // The account's use lock, taken to read the account's data while others may change it: it
  // keeps no one out, and tells whether the stored account is still there (state 1, else 5
  // when another user deleted it).
  bool AcquireUseLock(LockReturnInfoType* result);
  // The sign of the account type's balances: -1 for liability, equity and income accounts,
  // whose balances the host keeps with their sign turned, else 1.
  short GetATypeSign() const;
  // Writes the account (a new one gets its record number); false when the write failed.
  bool Save();
  // The same as the host's list editor writes an element (the write mode is the editor's).
  bool WriteToDisk(short /*mode*/) { return Save(); }
  // Re-reads the stored account.
  bool Reload();
  // Whether the account may be saved as it is: a name of 1 to 31 characters, and a parent
  // (when it has one) that is a stored account of the same type.
  bool Validate() const;
  // This account becomes the other (its fields and its record number), taking over its write
  // lock.
  void CopyFromNMoveLocks(CAccnt& other);

  // The parent account (0 for a top-level account) and the depth below the top.
  int32_t GetParent() const { return m_parent; }
  void SetParent(int32_t recNum) { m_parent = recNum; }
  short GetSublevel() const { return m_sublevel; }
  void SetSublevel(short level) { m_sublevel = level; }
  // The opening balance and its date.
  const BalType& GetBalance() const { return m_balance; }
  void SetBalance(const BalType& balance) { m_balance = balance; }
  DateType32 GetBalDate() const { return m_balanceDate; }
  void SetBalDate(DateType32 date) { m_balanceDate = date; }
  // The sales tax payable account, and the account's currency ("USD" unless set).
  bool IsSalesTaxAccount() const { return m_salesTax; }
  void SetSalesTaxAccount(bool on) { m_salesTax = on; }
  const std::string& GetCurrency() const { return m_currency; }
  void SetCurrency(const std::string& code) { m_currency = code; }
  bool IsUSDCurrency() const { return m_currency == "USD"; }
  // The account's id at the Web Connect provider (at most 20 characters).
  const std::string& GetTPAccountId() const { return m_tpAccountId; }
  void UpdateTPAccountId(const char* id);

 private:
  void ReadDetails();
  bool WriteDetails(int32_t recNum) const;

  bool m_valid = false;
  Util::TString m_name;
  short m_type = kAccntTypeBank;
  bool m_deleted = false;
  bool m_hidden = false;
  bool m_onlineEnabled = false;
  uint32_t m_onlineBid = 0;
  bool m_showOnlineTab = false;
  bool m_onlineBanking = false;
  bool m_onlineBillPmt = false;
  short m_onlineAccntType = kNoOnlineAccntType;
  int32_t m_parent = 0;
  short m_sublevel = 0;
  BalType m_balance;
  DateType32 m_balanceDate;
  bool m_salesTax = false;
  std::string m_currency = "USD";
  std::string m_tpAccountId;
  // Cipher text; empty for an empty value.
  std::string m_onlineRouting;
  std::string m_onlineAccntNum;
  std::string m_onlineSSN;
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

// The stored element of the list with that name (names are unique in a list, whatever the
// parent), ignoring case; 0 when there is none.
int32_t EdListFindDuplicate(short listType, const char* name, int32_t parent);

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

#pragma GCC visibility pop

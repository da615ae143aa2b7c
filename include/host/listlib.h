// listlib: the host's lists (accounts, names) as edit-list elements with record numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

constexpr short kListTypeAccounts = 1;
constexpr int32_t kNoRecord = -1;
// The record number of an element made to be added: saving it gives it a number of its own.
constexpr int32_t kNewElementRecNum = 0x7FFFFFFE;

// Host account types the module tells apart.
constexpr short kAccntTypeBank = 0;
constexpr short kAccntTypeCreditCard = 6;
constexpr short kAccntTypeOtherCurrentLiability = 7;
constexpr short kAccntTypeAccountsReceivable = 1;
constexpr short kAccntTypeOtherCurrentAsset = 2;
constexpr short kAccntTypeFixedAsset = 3;
constexpr short kAccntTypeOtherAsset = 4;
constexpr short kAccntTypeAccountsPayable = 5;
constexpr short kAccntTypeLongTermLiability = 8;
constexpr short kAccntTypeEquity = 9;
constexpr short kAccntTypeIncome = 10;
constexpr short kAccntTypeExpense = 12;
constexpr short kAccntTypeNonPosting = 15;
// Special accounts (the host's special types 0 to 24) the module looks for.
constexpr short kSpecialNone = 0;
constexpr short kSpecialSalesTax = 4;
constexpr short kSpecialUndepositedFunds = 5;
constexpr short kSpecialUncategorizedIncome = 6;
constexpr short kSpecialUncategorizedExpenses = 7;
constexpr short kSpecialRetainedEarnings = 8;
constexpr short kSpecialPayrollLiabilities = 11;
// Sub-accounts nest at most so deep.
constexpr int kMaxAccountDepth = 5;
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

// The internal locks one list element holds: locks of this process, which keep two editors of
// the process from writing one element (or, for a new element, its list's name index) at
// once. Like the write lock, a copy holds nothing; destroying the holder releases them.
class CEdListInternalLocks {
 public:
  CEdListInternalLocks() = default;
  ~CEdListInternalLocks() { ReleaseAll(); }
  CEdListInternalLocks(const CEdListInternalLocks&) {}
  CEdListInternalLocks& operator=(const CEdListInternalLocks& other);
  // False when another holder of this process has it.
  bool Acquire(short listType, int32_t recNum);
  void ReleaseAll();
  bool Holds(short listType, int32_t recNum) const;

 private:
  struct Key {
    short listType;
    int32_t recNum;
  };
  std::vector<Key> m_held;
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
  // The element's id in exported data: its record number once stored, else 0.
  int32_t GetExportableID() const {
    return m_recNum > 0 && m_recNum != kNewElementRecNum ? m_recNum : 0;
  }
  virtual short GetListType() const = 0;
  // The view of its list the element belongs to (0 for a list of one view).
  virtual int32_t GetView() const { return 0; }

  // Locks the element for writing by this user: state 3 when another user holds it, 5 when
  // it was deleted by another user. Copies of the element do not share the lock.
  bool AcquireWriteLock(LockReturnInfoType* result = nullptr);
  void ReleaseWriteLock();
  bool IsWriteLocked() const;
  // Takes over the other element's write lock (the other holds none afterwards).
  void MoveWriteLockFrom(CAbstractEdListElement& other);
  // Gives back the write lock and every internal lock.
  void ReleaseAllLocks() {
    ReleaseWriteLock();
    ReleaseInternalLocks();
  }

  // The element's internal lock, refused while another object of this process holds it.
  bool AcquireInternalLock();
  // Whether writing the element changes other elements too, whose internal locks the writer
  // then takes: a new element enters its list's name index.
  bool NeedInternalLocks4ElementWritten() const;
  bool AcquireInternalLocks4ElementWritten();
  // Releases every internal lock the element holds.
  void ReleaseInternalLocks();
  bool HoldsInternalLock() const;

 protected:
  int32_t m_recNum = kNoRecord;

 private:
  CEdListWriteLock m_writeLock;
  CEdListInternalLocks m_internalLocks;
};

constexpr uint32_t kNoAccntColor = 0xFFFFFFFFu;

class CAccnt : public CAbstractEdListElement {
 public:
  CAccnt() = default;
  // Reads the account of the record number; an absent one is not valid.
  explicit CAccnt(int32_t recNum, int feature = 0);
  bool IsValid() const override { return m_valid; }
  short GetListType() const override { return kListTypeAccounts; }
  // The accounts list has a view for each account type: the type plus one.
  int32_t GetView() const override { return m_type + 1; }
  bool operator==(const CAccnt& other) const { return m_recNum == other.m_recNum; }

  const Util::TString& GetName() const { return m_name; }
  // The name as the lists show it in full: the parents' names and its own, joined by ":".
  Util::TString GetQualifiedName() const;
  // The account's children in record-number order.
  std::vector<int32_t> GetChildren() const;
  void SetName(const char* name) { m_name = name; }
  short GetType() const { return m_type; }
  void SetType(short type) { m_type = type; }
  const Util::TString& GetDesc() const { return m_desc; }
  void SetDesc(const char* description) { m_desc = description; }
  // The account's special type (0 for an ordinary account) and its number ("" for none).
  short GetSpecial() const { return m_special; }
  void SetSpecial(short special) { m_special = special; }
  const Util::TString& GetNumber() const { return m_number; }
  void SetNumber(const char* number) { m_number = number; }
  // Balance-sheet accounts: the asset, liability and equity types.
  bool IsBalSheet() const;
  // Makes this the first account of the special type: 2 when found; with action 0, an
  // uncategorized income or expenses account that is missing is made (3); 0 or 1 when there
  // is none.
  short FindSpecial(short special, short action, short flags, const void* currency);
  // The tax-form line the account reports on; 0 for none.
  int32_t GetTaxLineID() const { return m_taxLine; }
  void SetTaxLineID(int32_t line) { m_taxLine = line; }
  // The opening balance; the empty amount for none.
  const BalType& GetBalance() const { return m_balance; }
  void SetBalance(const BalType& balance) { m_balance = balance; }
  // Whether the account can be saved as it is: a name that is not blank and that no other
  // account of the list has (letter case ignored).
  bool Validate() const;
  bool GetDeleted() const { return m_deleted; }
  bool GetIsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  // The account's colour (0x00BBGGRR, as Windows keeps colours), which its register and the
  // windows showing it take; kNoAccntColor while none was chosen. Saving a changed colour
  // tells the CNotifyDataAccntColorChanged listeners.
  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }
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
  // Routing number (at most 9 characters), account number (at most kMaxAccountNumberLength)
  // and the bank's customer id (at most 32; a longer one is cut) are kept enciphered with the
  // company's data access key. A setter answers 0 when it took the value, else the value is
  // refused and the field stays as it was.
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
  // Re-reads the stored account.
  bool Reload();
  // The balance of every register line drawn on the account.
  BalType GetEndingBal() const;
  // This account becomes the other (its fields and its record number), taking over its write
  // lock.
  void CopyFromNMoveLocks(CAccnt& other);

  // The parent account (0 for a top-level account) and the depth below the top. Setting the
  // parent sets the depth too: the parent's plus one, 0 without a stored parent.
  int32_t GetParent() const { return m_parent; }
  void SetParent(int32_t recNum);
  short GetSublevel() const { return m_sublevel; }
  void SetSublevel(short level) { m_sublevel = level; }
  // The opening balance's date.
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
  // The date of the latest downloaded transaction matched to the register; the null date
  // while the account was never matched.
  DateType32 GetLastMatchedTx() const { return m_lastMatched; }
  void InternalSetLastMatchedTx(DateType32 date) { m_lastMatched = date; }
  // Writes the account as Save does (the write kind is the host's; every kind writes it all).
  bool WriteToDisk(short kind);
  // Reads the stored account again; false when it cannot be read.
  bool InternalDataRefresh() { return Reload(); }
  // The balance with every register line: the opening balance plus GetEndingBal.
  BalType GetTotalEndingBal() const;

  // The supplies store's account id and order id of the account (at most
  // kMaxSuppliesIdLength characters) and the check number from which its checks are
  // reordered (at most kMaxCheckReorderLength). A setter answers 0 when it took the value;
  // a longer value is refused and the field stays as it was. Stored by WriteToDisk and Save.
  const std::string& GetKMAccountId() const { return m_kmAccountId; }
  int32_t SetKMAccountId(const char* id);
  const std::string& GetKMOrderId() const { return m_kmOrderId; }
  int32_t SetKMOrderId(const char* id);
  const std::string& GetCheckReorderNumber() const { return m_checkReorder; }
  int32_t SetCheckReorderNumber(const char* number);
  // Whether the company orders its checks from within the program (a company preference);
  // set once a supplies-store account id was given to an account.
  static void SetOrderFromProduct();
  static bool IsOrderFromProduct();

 private:
  void ReadDetails();
  bool WriteDetails(int32_t recNum) const;
  void ReadSupplies();
  bool WriteSupplies(int32_t recNum) const;
  void ReadColor();
  bool WriteColor(int32_t recNum) const;

  bool m_valid = false;
  Util::TString m_name;
  short m_type = kAccntTypeBank;
  Util::TString m_desc;
  int32_t m_taxLine = 0;
  BalType m_balance;
  bool m_deleted = false;
  bool m_hidden = false;
  uint32_t m_color = kNoAccntColor;
  uint32_t m_storedColor = kNoAccntColor;  // as the file has it, to tell a change
  bool m_onlineEnabled = false;
  uint32_t m_onlineBid = 0;
  bool m_showOnlineTab = false;
  bool m_onlineBanking = false;
  bool m_onlineBillPmt = false;
  short m_onlineAccntType = kNoOnlineAccntType;
  int32_t m_parent = 0;
  short m_sublevel = 0;
  DateType32 m_balanceDate;
  bool m_salesTax = false;
  std::string m_currency = "USD";
  std::string m_tpAccountId;
  // Cipher text; empty for an empty value.
  std::string m_onlineRouting;
  std::string m_onlineAccntNum;
  std::string m_onlineSSN;
  DateType32 m_lastMatched;
  short m_special = kSpecialNone;
  Util::TString m_number;
  std::string m_kmAccountId;
  std::string m_kmOrderId;
  std::string m_checkReorder;
};

constexpr size_t kMaxSuppliesIdLength = 64;
constexpr size_t kMaxCheckReorderLength = 10;

// The right to see account balances: the feature of the balances, the account's type as
// its action. Balances are shown unless the current user's right for that type is refused.
constexpr int32_t kFeatureAccountBalances = 1080;
// The right to change the accounts list (action 1).
constexpr int32_t kFeatureAccountsList = 1081;
bool PasswordShowBalances(const CAccnt& account);

constexpr short kListTypeNames = 2;

// Kinds of names.
constexpr int8_t kNameKindCustomer = 0;
constexpr int8_t kNameKindVendor = 1;
constexpr int8_t kNameKindEmployee = 2;
constexpr int8_t kNameKindOther = 3;
// The longest name text the names list takes.
constexpr size_t kMaxNameLength = 41;
// Names nest at most so deep (a job's own jobs included).
constexpr int kMaxNameDepth = 5;

// A name of the names list. Names are unique ignoring case. A new name gets a time stamp that
// stays with it through every save; a record number that a deleted name leaves free and a new
// name takes gets a new stamp, so what was kept for the old name can tell the two apart.
// Where a name is paid and how it knows the company, as its edit window holds them: the
// print-as text, the address lines (line 0 the name as mailed), city, state, zip, country,
// phone, the company's account number with the name, its person's names and the name on
// checks.
struct NameDetails {
  static constexpr int kAddressLines = 5;
  std::string printAs;
  std::string address[kAddressLines];
  std::string city;
  std::string state;
  std::string zip;
  std::string country;
  std::string phone;
  std::string accountNumber;
  std::string firstName;
  std::string middleName;
  std::string lastName;
  std::string nameOnCheck;
};

// While one is alive, looking a name up by its text first asks the live names' texts, read
// once for all: a text that no name has needs no query. For a pass of many look-ups, during
// which no other process renames a name.
class NameTextsHeld {
 public:
  NameTextsHeld();
  ~NameTextsHeld();
  NameTextsHeld(const NameTextsHeld&) = delete;
  NameTextsHeld& operator=(const NameTextsHeld&) = delete;
};

class CName : public CAbstractEdListElement {
 public:
  CName() = default;
  explicit CName(int32_t recNum);
  bool IsValid() const override { return m_valid; }
  short GetListType() const override { return kListTypeNames; }
  const Util::TString& GetName() const { return m_name; }
  // The name as the lists show it in full: its parents' names and its own, joined by ":" (a job
  // below its customer).
  Util::TString GetQualifiedName() const;
  void SetName(const char* name) { m_name = name; }
  // 0 customer, 1 vendor, 2 employee, 3 other.
  short GetType() const { return m_type; }
  void SetType(short type) { m_type = type; }
  // Read with the name and written by Save.
  const NameDetails& GetDetails() const { return m_details; }
  void SetDetails(const NameDetails& details) { m_details = details; }
  const std::string& GetPrintAs() const { return m_details.printAs; }
  // Address line 0 to 4; empty for any other line.
  const std::string& GetAddrLine(int line) const;
  const std::string& GetPhone() const { return m_details.phone; }
  const std::string& GetAccountNumber() const { return m_details.accountNumber; }
  const std::string& GetNameOnCheck() const { return m_details.nameOnCheck; }
  int32_t GetTimeStamp() const { return m_timeStamp; }
  // The name above this one (0 for a top-level name) and the depth below the top. Setting the
  // parent sets the depth too: the parent's plus one, 0 without a stored parent. Written by
  // Save with the hidden flag and the currency.
  int32_t GetParent() const { return m_parent; }
  void SetParent(int32_t recNum);
  short GetSublevel() const { return m_sublevel; }
  // The names directly below this one, in record-number order.
  std::vector<int32_t> GetChildren() const;
  bool GetIsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  // The currency the name is billed and paid in ("USD" unless set).
  const std::string& GetCurrency() const { return m_currency; }
  void SetCurrency(const std::string& code) { m_currency = code; }
  bool IsUSDCurrency() const { return m_currency == "USD"; }
  // The note or the company's account number with the name, at most 100 characters.
  Util::TString GetNoteOrAccNum() const;
  // Deleted names leave the list, so a name read or found is never a deleted one.
  bool GetDeleted() const { return false; }
  // Makes this the name whose text is the text (ignoring case); invalid when there is none.
  bool StringToItem(const char* text);
  // Reads the stored name of the record number again; invalid when it is gone.
  bool FillListRecord();
  // Writes the name (a new one gets its record number and time stamp) and tells the modules
  // that a name was saved under its text. False when the text is empty, longer than
  // kMaxNameLength, another name's, or the write failed.
  bool Save();
  // Deletes the name and tells the modules. Refused (false) while register transactions use
  // it.
  bool Delete();
  // Merges the name of record number from into the one of into: the register's transactions
  // take the surviving name, the merged one is deleted, and the modules are told.
  static bool NameMerge(int32_t from, int32_t into);
  // The name a name's edit window shows (invalid for any other window).
  static CName GetNameFromFormWin(HWND form);

  // ---- lookup by name (the bank-feeds model) ----
  // Search mode 0: the name whose qualified name is the text ("Customer:Job" for a job), letter
  // case ignored. Answers 1 and becomes that name when found; 0, and not valid, when not.
  short StringToItem(const char* text, int mode, int flags);

 private:
  bool Read();
  bool m_valid = false;
  Util::TString m_name;
  NameDetails m_details;
  short m_type = 1;
  int32_t m_timeStamp = 0;
  int32_t m_parent = 0;
  short m_sublevel = 0;
  bool m_hidden = false;
  std::string m_currency = "USD";
};

// The account a new transaction of the feature is drawn on (3: checks): the first bank account
// that is neither deleted nor hidden; left invalid when there is none.
void GetNewSourceAccnt(CAccnt& account, short feature);
// The account of that name (not deleted); invalid when there is none.
CAccnt FindAccntByName(const char* name);

// The stored element of the list with that name (names are unique in a list, whatever the
// parent), ignoring case; 0 when there is none.
int32_t EdListFindDuplicate(short listType, const char* name, int32_t parent);
// What a module is told of the names list: a name saved under a text, a name deleted, a name
// merged into another. Told inside the write of the change, so what the module writes then
// lands or is undone with it.
struct NameListHooks {
  void (*nameSaved)(const char* text);
  void (*nameDeleted)(int32_t recNum);
  void (*namesMerged)(int32_t mergedAway, int32_t survivor);
};
void RegisterNameListHooks(const NameListHooks* hooks);
void UnregisterNameListHooks(const NameListHooks* hooks);

// What the host's new-name questions fill in.
struct EdListAddNewMiscData {
  int8_t kind = -1;
};

// Bits of the names list's settings.
constexpr uint32_t kEdListQuickAddAllowed = 0x02;
// Codes of the names list's handler.
constexpr int32_t kEdListCodeAskKind = 11;
constexpr int32_t kEdListCodeCanQuickAdd = 67;

class CNameList {
 public:
  // Bit 0x02: names may be quick-added (the default).
  uint32_t GetListSettings() const;
  void SetListSettings(uint32_t settings);
  // The list's handler. Code 67: 0 when the text may become a name by quick add (not empty, not
  // too long, no name has it), else 1. Code 11: asks the user the kind of a new name into misc;
  // answers it, -1 when the user cancelled. Other codes answer 0.
  intptr_t Handler(int32_t reserved, int32_t code, const char* text, int32_t flags,
                   EdListAddNewMiscData* misc);
};
CNameList* GetNameListPtr();

// Adds a name of the kind with the text at once. True when the name was made (and is then
// valid); false when the text cannot be a new name.
bool EdListQuickAddItem(CName& name, int8_t kind, const char* text);
// The host's new-name window for a name of the kind, starting with the text: the user may
// change the text and saves or cancels. True when a name was made.
bool EdListSetupItem(CName& name, int8_t kind, const char* text, EdListAddNewMiscData* misc);

// The host's add-new step of a list (kListTypeAccounts, kListTypeNames, or the class list, 4):
// its new-element window starts with the text of name (a buffer of kAddNewNameSize bytes),
// under the parent when one is given (a text "Parent:Child" without one goes under the
// parent it names), and the user may change the text, then saves or cancels. Accounts take
// their type from the parent, else from the view (18 a bank account, 6 accounts payable,
// else an expense account); in a numbered chart "1000 \xB7 Checking" is number and name. For
// names, type is the name kind plus one, 0 asking the user the kind. Answers 1 when an
// element was added (element is then the new one, name its text), 0 when nothing was.
constexpr size_t kAddNewNameSize = 210;
short EdListMaybeAddNewItem(CAbstractEdListElement& element, short listType, short type, short view,
                            const void* extraData, char* name, const CAbstractEdListElement* parent,
                            EdListAddNewMiscData* misc);

// Takes the element's write lock: 1 when granted. The first tells the user why when refused.
short EdListElementAcquireLock(CAbstractEdListElement& element);
short EdListElementAcquireLockNoMsg(CAbstractEdListElement& element);

// The host's edit window of a name (modeless; closed with FormWinAbort): the window the names
// list opens when the user edits a name.
HWND OpenNameEditWindow(int32_t recNum);

// ---- the edit window of a list's element ------------------------------------------------------
// A list as its editor knows it: its type and how many views it has.
class CEdListEditor {
 public:
  explicit CEdListEditor(short listType) : m_listType(listType) {}
  short GetListType() const { return m_listType; }
  int32_t GetNumViews() const;

 private:
  short m_listType;
};
// The accounts list's editor.
CEdListEditor* GetAccntListPtr();
// The element of the list of that record number, made for its edit window (0: a new one); the
// caller owns it. Null for a record number the list does not hold.
CAbstractEdListElement* EdListInstantiateEditClass(CEdListEditor* list, int32_t recNum);
// The element's edit window (modal, or modeless until the user closes it); it takes the element
// and deletes it with itself. An account's window (form 2200, "Edit Account") shows the account
// above a sub-tab control (object kAccountEditTabs) of its information (tab 122) and its
// online services (tab kAccountEditOnlineTab): the online banking and bill payment it is set up
// for, at which bank, and the end of its online account number. The window, null when none
// opened (the element is then deleted). The other arguments are the host's and not read.
constexpr int32_t kAccountEditTabs = 121;
constexpr int32_t kAccountEditOnlineTab = 123;
HWND EdListDoEdit(CEdListEditor* list, int32_t view, CAbstractEdListElement* element,
                  void* reserved, HWND owner, bool modal, int32_t reserved2, int32_t reserved3,
                  const char* defaultType);

// What the lists tell the windows of a changed element: saved (kind 0, new or not), deleted
// (kind 1) or added through a list's add-new (kind 2), with the list's kind (1 accounts,
// 2 names, 4 classes) and the element, valid while the listeners are called. Told once the
// change is written.
constexpr int32_t kEdListNoticeSaved = 0;
constexpr int32_t kEdListNoticeDeleted = 1;
constexpr int32_t kEdListNoticeAdded = 2;
constexpr int32_t kEdListKindAccounts = 1;
constexpr int32_t kEdListKindNames = 2;
constexpr int32_t kEdListKindClasses = 4;
struct CNotifyDataEdListElementForUI {
  int32_t kind = 0;
  const int32_t* listKind = nullptr;
  uint8_t newElement = 0;
  CAbstractEdListElement* element = nullptr;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataEdListElementForUI>::s_pNotifyList;

// An account's balance changed: the account, valid while the listeners are called.
struct CNotifyDataAccntBalChanged {
  const CAccnt* account = nullptr;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataAccntBalChanged>::s_pNotifyList;

// An account was saved with another colour: the account as saved, valid while the listeners
// are called.
struct CNotifyDataAccntColorChanged {
  const CAccnt* account = nullptr;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataAccntColorChanged>::s_pNotifyList;

// Walks the elements of a list (accounts, names, classes or currencies) in record-number order;
// -1 at the end.
class EdListViewIter {
 public:
  explicit EdListViewIter(short listType);
  int32_t First();
  int32_t Next();

 private:
  short m_listType;
  int32_t m_current = -1;
};

// The host's part of converting an older company file: the personal values of the accounts'
// online part (routing number, account number, customer id) and the account numbers kept with
// names that it keeps in the clear are enciphered; none is enciphered twice. False when one
// could not be.
bool EncipherAccountsOnlineInfo();

// Whether every payroll item that names a state has its state id (with fix set, the payroll
// data is given them first); the payroll data of this host always has them.
bool LXPayItemsHaveStateID(bool fix);

#pragma GCC visibility pop

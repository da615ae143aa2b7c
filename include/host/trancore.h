// trancore: the host's register as the module calls it: transactions and their targets
// (lines), the transaction object with its internal locks, the edit buffer, the register's
// edit windows and the notices of transactions that other users changed or deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/win.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct TransFormTag;
struct TxListTag;
struct TargAccess;

#pragma GCC visibility push(default)

// Views (transaction types) the online features tell apart.
constexpr int32_t kViewBillPayment = 3;
constexpr int32_t kViewOnlineBillPayment = 14;
constexpr int32_t kViewTransfer = 26;

// Online states of a target: 0 none, 1 to be sent, 2 sent, 3 answered by the bank.
constexpr uint8_t kOnlineStateNone = 0;
constexpr uint8_t kOnlineStateToSend = 1;
constexpr uint8_t kOnlineStateSent = 2;
constexpr uint8_t kOnlineStateAnswered = 3;
// Bits of a target's online flags byte.
constexpr uint8_t kOnlineFlagCancelled = 0x20;

// Cleared states of a target: 0 not cleared, 1 pending, 2 cleared, 3 matched to a downloaded
// transaction.
constexpr uint8_t kClearedNot = 0;
constexpr uint8_t kClearedPending = 1;
constexpr uint8_t kClearedCleared = 2;
constexpr uint8_t kClearedDownloaded = 3;

class TEditTag;
class TransTag;
class TargLock;

// One target (line) of a register transaction: its own id, the transaction it belongs to and
// its place there, the account it is drawn on, the name (payee), amount, date, document
// number, memo and online state. A target read from the register is a copy: changes stay in
// the copy until the transaction is recorded through an edit buffer.
class TargType {
 public:
  TargType() = default;
  // Reads target index of the transaction holding target id (any target of it); the view,
  // when not 0, must be the transaction's. 1 when read; else the target is left blank.
  short Read(uint32_t id, int32_t index, int32_t view);
  // Reads the target of that id itself (not another line of its transaction); false when
  // there is none.
  bool ReadThis(uint32_t id);
  bool IsBlank() const { return m_id == 0; }
  bool IsNotBlank() const { return m_id != 0; }

  uint32_t GetThisTarg() const { return m_id; }
  int32_t GetTransNum() const { return m_transNum; }
  int32_t GetIndex() const { return m_index; }
  int32_t GetType() const { return m_view; }
  int32_t GetAccnt() const { return m_account; }
  // The account of the transaction's other target (a transfer's counter account); 0 when the
  // transaction has a single target.
  int32_t GetOtherAccnt() const { return m_otherAccount; }
  int32_t GetName() const { return m_name; }
  const BalType& GetAmount() const { return m_amount; }
  DateType32 GetDate() const { return m_date; }
  uint8_t GetOnlineState() const { return m_onlineState; }
  uint8_t GetOnlineFlags() const { return m_onlineFlags; }
  const std::string& GetDocument() const { return m_document; }
  const std::string& GetStrMemo() const { return m_memo; }
  // Non-zero when the memo goes to the bank with an online payment (kept per transaction).
  uint8_t GetTransmitMemo() const { return m_transmitMemo; }
  // The transaction (master) the target belongs to.
  int32_t GetMasterNum() const { return m_transNum; }
  uint8_t GetClearedState() const { return m_cleared; }
  // The line's class (a record of the class list), 0 when it has none. Kept with the
  // transaction: a target read alone (ReadThis, lists) does not carry it; Read and ReadTrans do.
  int32_t GetClass() const { return m_class; }
  void SetClass(int32_t cls) { m_class = cls; }
  // Set on the first line of a transaction of several lines: the lines after it are chained
  // from its next-target number, each to the following one and the last back to the first.
  bool GetLinkedLines() const { return m_linkedLines; }
  // The next line of the transaction's chain; 0 for a transaction of one line.
  uint32_t GetNextTarg() const { return m_nextTarg; }

  void SetAccnt(int32_t account) { m_account = account; }
  void SetName(int32_t name) { m_name = name; }
  void SetAmount(const BalType& amount) { m_amount = amount; }
  void SetAllAmounts(const BalType& amount) { m_amount = amount; }
  void SetDate(DateType32 date) { m_date = date; }
  void SetOnlineState(uint8_t state) { m_onlineState = state; }
  void SetOnlineFlags(uint8_t flags) { m_onlineFlags = flags; }
  void SetDocument(const char* text) { m_document = text ? text : ""; }
  void SetStrMemo(const char* text) { m_memo = text ? text : ""; }
  void SetTransmitMemo(uint8_t on) { m_transmitMemo = on ? 1 : 0; }
  void SetClearedState(uint8_t state) { m_cleared = state; }
  // A line of the chain after the first takes the first line's name.
  void SetSiblingName(int32_t name) { m_name = name; }

  // Writes the target's own fields back to the register; the target must be read from the
  // register and hold its write lock (a TargLock applied to it). 1 when written.
  short Write(short flags, short mode);
  // Whether a TargLock was applied to this target and this user still holds the target's
  // write lock.
  bool IsReallyWriteLocked() const;

 private:
  friend class TransTag;
  friend class TargLock;
  friend struct TargAccess;  // the register's readers fill targets
  uint32_t m_id = 0;
  int32_t m_transNum = 0;
  int32_t m_index = 0;
  int32_t m_view = 0;
  int32_t m_account = 0;
  int32_t m_otherAccount = 0;
  int32_t m_name = 0;
  BalType m_amount;
  DateType32 m_date;
  uint8_t m_onlineState = kOnlineStateNone;
  uint8_t m_onlineFlags = 0;
  uint8_t m_transmitMemo = 0;
  uint8_t m_cleared = kClearedNot;
  int32_t m_class = 0;
  bool m_linkedLines = false;
  uint32_t m_nextTarg = 0;
  std::string m_document;
  std::string m_memo;
  bool m_lockApplied = false;  // a TargLock was applied: writes check that it still holds
};

// A target as the host's transaction library hands it: one line of a transaction, read
// through its own interface.
class CTarget {
 public:
  explicit CTarget(const TargType& target) : m_target(target) {}
  virtual ~CTarget() = default;
  virtual bool IsNotBlank() const { return m_target.IsNotBlank(); }
  virtual uint32_t GetThisTarg() const { return m_target.GetThisTarg(); }
  virtual uint8_t GetOnlineState() const { return m_target.GetOnlineState(); }
  virtual uint8_t GetOnlineFlags() const { return m_target.GetOnlineFlags(); }
  virtual BalType GetAmount() const { return m_target.GetAmount(); }

 private:
  TargType m_target;
};

// Whether the register holds a target of that id.
bool TargExists(uint32_t id);

// The register's search for targets: every target of the account (0: any account) whose
// transaction has one of the views (empty: any) and, when onlineState is not negative, that
// online state; in the order of their ids.
struct TargCriteria {
  int32_t account = 0;
  std::vector<int32_t> views;
  int32_t onlineState = -1;
};
std::vector<uint32_t> FindTargs(const TargCriteria& criteria);

// What a register list must fetch of each target it shows, beside the search itself: bits of
// TCritType::fetch.
enum TargFetch : uint32_t {
  kFetchAccount = 1u << 0,
  kFetchDate = 1u << 1,
  kFetchAmount = 1u << 2,
  kFetchName = 1u << 3,
  kFetchDocument = 1u << 4,
  kFetchMemo = 1u << 5,
  kFetchView = 1u << 6,
  kFetchOnlineState = 1u << 7,
  kFetchOnlineFlags = 1u << 8,
  kFetchOtherAccount = 1u << 9,
  kFetchClearedState = 1u << 10,
};

// A register list's query: the search, the targets' dates from lowDate to highDate (a null
// date leaves that end open) and the fields it fetches.
struct TCritType {
  TargCriteria search;
  uint32_t fetch = 0;
  // The list's selector and option flags, as the host's lists read them.
  int32_t selector = 0;
  uint32_t flags = 0;
  uint32_t options = 0;
  DateType32 lowDate;
  DateType32 highDate;
  void SetFetch(uint32_t fields) { fetch |= fields; }
  bool Fetches(uint32_t field) const { return (fetch & field) == field; }
};

// The fields any list of transactions shows: account, date, amount, name, document number,
// memo and view. Nothing for a null criteria.
void SetTargetFetchNeedsForItemInTxListType(TCritType* criteria);

// ---- the transaction object -----------------------------------------------------------------

// The internal lock of a transaction, held while it is recorded or sent: one user at a time,
// refused with state 2 when the transaction changed since it was read and 5 when it is gone.
class TransInternalLock : public CLockBase {
 public:
  TransInternalLock(int32_t number, int32_t writeCount)
      : m_number(number), m_writeCount(writeCount) {}
  bool Acquire(LockReturnInfoType* result);

 protected:
  int32_t TargetState() const override;

 private:
  int32_t m_number;
  int32_t m_writeCount;
};

// ---- the transaction header: delivery date and status ---------------------------------------

// Status of a transaction: as entered, stopped at the bank at the user's request, or void.
constexpr int32_t kTransStatusNone = 0;
constexpr int32_t kTransStatusStopped = 1;
constexpr int32_t kTransStatusVoid = 2;

// The header of a transaction: its date (the transaction's own), the date a payment is to be
// delivered (null when it has none) and its status. It lives in its transaction object.
class MasterType {
 public:
  DateType32 GetDate() const { return *m_date; }
  void SetDate(DateType32 date) { *m_date = date; }
  DateType32 GetDeliveryDate() const { return m_deliveryDate; }
  void SetDeliveryDate(DateType32 date) { m_deliveryDate = date; }
  int32_t GetStatus() const { return m_status; }
  void SetStatus(int32_t status) { m_status = status; }
  // A check still to be printed (the Write Checks window's mark); its number comes when printed.
  bool GetToBePrinted() const { return m_toBePrinted; }
  void SetToBePrinted(bool on) { m_toBePrinted = on; }

 private:
  friend class TransTag;
  explicit MasterType(DateType32* date) : m_date(date) {}
  DateType32* m_date;
  DateType32 m_deliveryDate;
  int32_t m_status = kTransStatusNone;
  bool m_toBePrinted = false;
};

// A register transaction as read: its number, view, date, the count of its writes (which
// tells a later reader whether it changed) and its targets in index order.
class TransTag {
 public:
  TransTag() = default;
  ~TransTag();
  TransTag(const TransTag&) = delete;
  TransTag& operator=(const TransTag&) = delete;

  // Reads transaction number; the view, when not 0, must be its own. 1 when read.
  short ReadTrans(int32_t number, int32_t flags, int32_t view);
  int32_t GetNumber() const { return m_number; }
  int32_t GetView() const { return m_view; }
  void SetView(int32_t view) { m_view = view; }
  DateType32 GetDate() const { return m_date; }
  void SetDate(DateType32 date) { m_date = date; }
  int32_t GetWriteCount() const { return m_writeCount; }
  short GetNumTargets() const { return static_cast<short>(m_targets.size()); }
  // Sets the number of targets; new ones are blank. False beyond 64 targets.
  bool SetTotTargets(short count);
  TargType* GetTargetByIndex(short index);
  // The header; it lives as long as the transaction object.
  MasterType* GetMaster() { return &m_master; }
  const MasterType* GetMaster() const { return &m_master; }
  // The target of that id, or null.
  TargType* FindTarg(uint32_t id);

  // Takes the internal locks of the transaction, trying again a few times while another
  // user holds them. True when held; result tells why not.
  static unsigned char AcquireInternalLocksWithRetry(TransTag* trans, LockReturnInfoType* result);
  static void ReleaseInternalLocks(TransTag* trans);
  bool HoldsInternalLocks() const;

  // Writes the transaction of the edit buffer: a new one gets its number and its targets
  // their ids. 1 when written.
  static short Record(TransTag* trans, TEditTag* edit, short flags, void* reserved);
  // Inserts count blank targets at index of the buffer's transaction; 1 when inserted.
  static short InsertTargs(TEditTag* edit, short index, short count);

 private:
  friend class TEditTag;
  int32_t m_number = 0;
  int32_t m_view = 0;
  DateType32 m_date;
  MasterType m_master{&m_date};
  int32_t m_writeCount = 0;
  std::vector<TargType> m_targets;
  std::unique_ptr<TransInternalLock> m_internalLock;
};

// A new transaction object (feature 1: the register's); the caller frees it with FreeTrans.
TransTag* NewTrans(short feature);
void FreeTrans(TransTag* trans);

// ---- the edit buffer ----------------------------------------------------------------------

// The edit record's flag of a check written from a transaction the bank downloaded: the bank
// paid it already, so the check form does not mark it to be printed.
constexpr uint32_t kTEditFromDownload = 0x40;

// A transaction taken out for editing: a new one, or a stored one filled in, with the lock
// that keeps other users from editing it at the same time, and the flags its form reads.
class TEditTag {
 public:
  TEditTag() = default;
  TEditTag(const TEditTag&) = delete;
  TEditTag& operator=(const TEditTag&) = delete;
  TransTag* GetTrans() { return &m_trans; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsFilled() const { return m_filled; }
  void SetView(int32_t view) { m_trans.SetView(view); }
  void SetDate(DateType32 date) { m_trans.SetDate(date); }
  bool SetTotTargets(short count) { return m_trans.SetTotTargets(count); }
  TargType* GetTarget(short index) { return m_trans.GetTargetByIndex(index); }

 private:
  friend short FillTEditBuffer(TEditTag*, int32_t, short, int32_t);
  friend unsigned char LockTEditForEditing(TEditTag*, LockReturnInfoType*);
  friend void TEditReleaseAllLocks(TEditTag*);
  friend short DeleteTrans(TEditTag*);
  TransTag m_trans;
  bool m_filled = false;
  uint32_t m_flags = 0;
  std::unique_ptr<TransLock> m_editLock;
};

TEditTag* AllocTEdit(short feature);
// Fills the buffer with stored transaction number (view as in ReadTrans); 1 when read.
short FillTEditBuffer(TEditTag* edit, int32_t number, short feature, int32_t view);
// Takes the edit lock of the filled transaction (the lock of its first target's id); a new
// transaction is the editor's alone. True when held.
unsigned char LockTEditForEditing(TEditTag* edit, LockReturnInfoType* result);
// Deletes the filled transaction with its targets; 1 when deleted.
short DeleteTrans(TEditTag* edit);
void TEditReleaseAllLocks(TEditTag* edit);
// The internal locks of the buffer's transaction, held while it is recorded; true when held.
unsigned char TEditGetInternalLocks(TEditTag* edit, LockReturnInfoType* result);
void TEditReleaseInternalLocks(TEditTag* edit);
void FreeTEdit(TEditTag* edit);

// Opens the register's edit window of the transaction holding target id, in the view (id 0: a
// blank form of the view). The headless register shows the transaction and takes no changes;
// 1 when shown.
short EditTrans(uint32_t id, int32_t view);

// Opens the register's transaction form on a transaction not yet stored, for the user to
// review and record (the headless form records it on "Record"). 1 when it was recorded. A
// check of an edit record with kTEditFromDownload is not to be printed.
short EditNewTrans(TEditTag* edit, int32_t view);

// ---- the register's edit windows that stay open ------------------------------------------
// A register window open on a transaction, possibly with edits not yet recorded. Such a
// window belongs to the host's register; the console host opens none, tests open one as a
// user would have it.
TransFormTag* OpenTransactionForm(int32_t number, int32_t view, bool withEdits);
// The open window of the view (null when none is open).
TransFormTag* FindTransactionForm(int32_t view);
int32_t GetTransactionFormNumber(const TransFormTag* form);
// Asks the window to save or close: true when it holds edits not yet recorded (it then
// stays open); else it closes.
bool TransactionFormSaveNClose(TransFormTag* form);
// Closes the window; its edits are lost.
void TransactionFormAbort(TransFormTag* form);
bool TransactionFormIsOpen(const TransFormTag* form);

// ---- notices of transactions other users changed --------------------------------------------

// What a multi-user notice says of a target: changed (kind 0) or deleted (kind 1).
class CNotifyDataMUTarg {
 public:
  CNotifyDataMUTarg(uint32_t id, int32_t kind, int32_t flags)
      : m_id(id), m_kind(kind), m_flags(flags) {}
  uint32_t GetID() const { return m_id; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetFlags() const { return m_flags; }

 private:
  uint32_t m_id;
  int32_t m_kind;
  int32_t m_flags;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataMUTarg>::s_pNotifyList;

// Tell the host's windows that another user changed (deleted) the target, so that they read
// it again (drop it).
void PostMUTargChanged(uint32_t id, int32_t flags);
void PostMUTargDeleted(uint32_t id);

// ---- notices of electronic payments ----------------------------------------------------------

// An electronic payment (an online bill payment) was written to the register: kind 0 when
// its fields or online state changed. The payment's target id.
constexpr uint32_t kEPmtChanged = 0;
class CNotifyDataEPmt {
 public:
  CNotifyDataEPmt(uint32_t kind, uint32_t id) : m_kind(kind), m_id(id) {}
  uint32_t GetKind() const { return m_kind; }
  uint32_t GetID() const { return m_id; }

 private:
  uint32_t m_kind;
  uint32_t m_id;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataEPmt>::s_pNotifyList;

// ---- live lists of register transactions ----------------------------------------------------
// A list of the transactions its criteria finds, each by its first target, kept up to date
// while it is open: its procedure hears of each transaction it finds when it is made, and,
// after every write of the register, of each one that came to match, changed, left or was
// deleted. The procedure's data is the target (TargType*), its extra value the target's id; it
// runs on the thread that writes. Register lists (below) follow the register the same way.

// Codes a list procedure hears.
constexpr int32_t kTxListAdded = 257;    // a written transaction came to match
constexpr int32_t kTxListDeleted = 258;  // a listed transaction was deleted
constexpr int32_t kTxListChanged = 259;  // a listed transaction was written again
constexpr int32_t kTxListFill = 261;     // a transaction the list found when it was made
constexpr int32_t kTxListLeft = 265;     // a listed transaction no longer matches
constexpr int32_t kTxListSetUp = 268;    // before the search: the procedure may set the criteria
constexpr int32_t kTxListSetUpMore = 270;
// Bits of TCritType::flags the lists read: only online transactions waiting to be sent
// (online state 1); any online transaction (online state other than 0).
constexpr uint32_t kTCritOnlineToSend = 0x1;
constexpr uint32_t kTCritOnlineAny = 0x2;

using TxListProcPtr = int64_t (*)(TxListTag* list, int32_t code, void* data, int64_t extra);

// A fresh criteria (finds every transaction); the caller frees it with FreeTCrit.
TCritType* GetTCrit();
void FreeTCrit(TCritType* criteria);
// Makes the list from a copy of the criteria; extra is kept for the host. Null without a
// company file or criteria. The caller closes it.
TxListTag* CreateTxList(const TCritType* criteria, TxListProcPtr proc, void* refCon, int64_t extra);
void* TxListGetRefCon(const TxListTag* list);
// The targets the list holds, in the order found.
int32_t TxListGetCount(const TxListTag* list);
uint32_t TxListGetTarg(const TxListTag* list, int32_t index);
// Closes the list (of either kind); its owner hears nothing more. A list may be closed from its
// procedure or callback. Closing the company file closes every list; its maker still calls this.
void CloseTxList(TxListTag* list);
// How many lists of either kind are open (tests check that windows close theirs).
int32_t OpenTxListCount();
// A mark of what the open company file holds: it moves on with every write of this process
// and every write another one commits, so what was read under one mark still holds while the
// mark is the same. 0 without a company file.
int64_t CompanyChangeMark();
// ---- target locks and change units ---------------------------------------------------------

// The write lock of a register target: the lock of its transaction, which the register's edit
// windows take too, so that while one user holds it no other changes the transaction.
class TargLock : public CLockBase {
 public:
  // Locks the target: writeCount is the count of its transaction's writes that the caller read
  // (negative: not compared; a different count refuses with state 2), view and master as the
  // caller knows them. Answers a new lock that the caller owns and deletes (deleting releases
  // it), or null with result telling why (3 in use, 5 the target is gone).
  static TargLock* AcquireLock(LockReturnInfoType* result, uint32_t target, int32_t writeCount,
                               int32_t view, int32_t master);
  // One target of several locked at once, as AcquireLock takes it without a write count.
  struct Request {
    uint32_t target = 0;
    int32_t view = 0;
    int32_t master = 0;
  };
  // Locks the targets as AcquireLock would one after the other, in one write transaction and a
  // few statements: locks[i] is the lock of requests[i] or null, results[i] tells why. A
  // target asked for twice is locked twice. False, with no lock taken, when the file refused
  // the writes.
  static bool AcquireLocks(const std::vector<Request>& requests,
                           std::vector<std::unique_ptr<TargLock>>& locks,
                           std::vector<LockReturnInfoType>& results);
  uint32_t GetTargNum() const { return m_target; }
  int32_t GetView() const { return m_view; }
  int32_t GetMasterNum() const { return m_master; }
  // Marks the target as held under this lock, so that it may be written.
  void ApplyTo(TargType& target) const;

 protected:
  int32_t TargetState() const override;

 private:
  TargLock() = default;
  uint32_t m_target = 0;
  int32_t m_writeCount = -1;
  int32_t m_view = 0;
  int32_t m_master = 0;
};

// Small changes to a target that the register applies under the target's lock.
class CTargChange {
 public:
  class TargChangeUnit {
   public:
    // Changes the target; true when it changed and must be written.
    virtual bool Apply(TargType& target) = 0;
    virtual ~TargChangeUnit();
  };
  // Reads the target that the lock holds, applies the unit and writes the target when the unit
  // changed it; takes the unit and deletes it. True when the unit changed the target and the
  // write landed; false when the lock does not hold, the unit changed nothing, or the write
  // failed.
  static bool ExecuteChangeUnit(TargLock* lock, TargChangeUnit* unit);
  // A unit to apply under a lock, and whether it landed.
  struct LockedUnit {
    TargLock* lock = nullptr;
    std::unique_ptr<TargChangeUnit> unit;
    bool landed = false;
    // The target as the caller read it inside the write transaction it is still in: it is
    // not read again.
    const TargType* asRead = nullptr;
  };
  // Applies the units in their order, as ExecuteChangeUnit does each (units of one target
  // apply to it in turn, each counting as one of its writes), and writes the changed targets in
  // one write transaction: a unit lands when it changed its target, and either every change is
  // written or none is (false, nothing landed).
  static bool ExecuteChangeUnits(std::vector<LockedUnit>& units);
};

// ---- transaction-changed notifications -------------------------------------------------------

// A register transaction changed (kind 2 for a change of its targets): the edit buffer that
// holds it and its transaction, valid while the listeners are called.
class CNotifyDataTransChanged {
 public:
  CNotifyDataTransChanged(int32_t kind, TEditTag* edit, TransTag* trans)
      : m_kind(kind), m_edit(edit), m_trans(trans) {}
  int32_t GetKind() const { return m_kind; }
  TEditTag* GetTEdit() const { return m_edit; }
  TransTag* GetTrans() const { return m_trans; }

 private:
  int32_t m_kind;
  TEditTag* m_edit;
  TransTag* m_trans;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataTransChanged>::s_pNotifyList;

// ---- register lists --------------------------------------------------------------------------

// One entry of a register list. The list writes the target number, the view the target is
// read with and the account; the list's callback writes the rest when the entry is filled.
struct TxListEntry {
  uint32_t targNum = 0;
  int32_t view = 0;
  int32_t account = 0;
  uint32_t masterNum = 0;
  char document[21] = {};
  BalType amount;
  uint32_t matchState = 0;
  DateType32 date;
  // The count of the transaction's writes when the entry was read: a lock taken with it is
  // refused once another user wrote the transaction since.
  int32_t writeCount = 0;
};

// What a list that follows the register tells its callback of a change: the entry's index
// (-1 for a deleted one), and the target before and after the change (null for an added or a
// deleted one). The entry of an added or changed target is already the new one.
struct TxListChangeData {
  int32_t index;
  TxListEntry* entry;
  const TargType* before;
  const TargType* after;
};

// What a register list's callback gets with the fill events: the entry's index, the target as
// the list read it and the entry to fill.
struct TxListFillData {
  int32_t index;
  const TargType* target;
  TxListEntry* entry;
};

// Events a register list sends its callback. 268: what to fetch (data: the TCritType, whose
// fetch flags the callback sets). 4: whether the entries go in register order, by date (answer
// 1) rather than by target number. 265 and 266: whether entries are filled as the list is made,
// and refilled when the register changes (answer 1 for both). 260: fill a new entry; 261:
// fill an entry again.
// A list whose criteria carry kCritFollowChanges follows the register while it is open, as a
// live list does: after each write of the register it sends 257 for a target that came into
// it, 258 for one that left it and 259 for one that changed, with a TxListChangeData.
constexpr uint32_t kCritFollowChanges = 0x100;
constexpr unsigned kTxListEventAdded = kTxListAdded;
constexpr unsigned kTxListEventDeleted = kTxListDeleted;
constexpr unsigned kTxListEventChanged = kTxListChanged;
constexpr unsigned kTxListEventDateOrder = 4;
constexpr unsigned kTxListEventFill = 260;
constexpr unsigned kTxListEventRefill = 261;
constexpr unsigned kTxListEventFillAtOnce = 265;
constexpr unsigned kTxListEventKeepCurrent = 266;
constexpr unsigned kTxListEventFetchNeeds = 268;
using TxListCallback = long (*)(TxListTag* list, unsigned event, void* data);

// Makes the list of the register's targets that the criteria find, asking the callback as
// above, and fills it. The caller closes it with CloseTxList. Null when no company file is
// open.
TxListTag* CreateTxList(TCritType* criteria, TxListCallback callback, void* refCon, void* extra);
void CloseTxList(TxListTag* list);
void* TxListGetRefCon(TxListTag* list);
int32_t TxListGetCount(const TxListTag* list);
// The entry at the index, or null.
TxListEntry* TxListGetEntry(TxListTag* list, int32_t index);
// Reads the target of the entry at the index from the register (as it is now, with its view).
// 1 when read; else the target is left blank.
short TxListTargRead(TxListTag* list, int32_t index, TargType* target);
// Reads the targets of the entries at the indexes in one pass, each as TxListTargRead reads
// it: found[i] tells whether targets[i] was read. False (nothing read) when the read fails.
bool TxListTargReadMany(TxListTag* list, const std::vector<int32_t>& indexes,
                        std::vector<TargType>& targets, std::vector<bool>& found);
// Reads a list that follows the register again and reports what changed since, as a write of
// this process would; for writes of other processes to the company file. 1 when read.
short TxListRefresh(TxListTag* list);

// ---- the register pane of a window -----------------------------------------------------------
// A register object of a form (object kind "register"): the register of an account shown in a
// window, with the target it has selected.
// The headless pane shows the account's transactions as rows that the user clicks to select
// one, and its new entry (an edit buffer filled by the program or the user) below them.
// Selects the target (0 or -1: none; the other arguments are the service's and passed on); 1
// when selected.
short RegObjGotoTarget(FormObjHandle regObj, uint32_t target, short a, short b, short c);
// The selected target, 0 when none.
uint32_t RegObjGetCurTarget(FormObjHandle regObj);
// Whether the object is a register pane that has its state.
bool RegObjHasState(FormObjHandle regObj);

// Events a pane's callback hears: the new entry's edits were dropped (8); a transaction of the
// account was recorded (33; data1 the new target, a TargType*); one changed (34; data1 the new
// target, data2 the target as the pane showed it, or 0); one was deleted (35; data1 its target
// id). The targets are valid during the call. Recordings and deletions anywhere in the host
// are heard, not only those made in the pane.
constexpr int32_t kRegEventRestored = 8;
constexpr int32_t kRegEventRecorded = 33;
constexpr int32_t kRegEventChanged = 34;
constexpr int32_t kRegEventDeleted = 35;
using RegObjCallback = long (*)(FormObjHandle regObj, int32_t event, intptr_t data1, intptr_t data2,
                                void* refCon);
// Makes the pane's register state: the account's register, kept up to date while it lives,
// and the callback of its events. 1 when made.
short RegObjMakeState(FormObjHandle regObj, const CAccnt& account, RegObjCallback callback,
                      void* refCon);
// Frees the state (the entry's edits are lost). A pane without state does nothing.
void RegObjFreeState(FormObjHandle regObj);
// Target UINT32_MAX with a = 1 in RegObjGotoTarget starts a new entry: refused (0) while the
// entry holds edits. The entry's buffer (null when the pane has no entry); a program that
// fills it marks it changed.
TEditTag* RegObjGetEdit(FormObjHandle regObj);
void RegObjSetEditChanged(FormObjHandle regObj);
// Whether the pane holds a new entry with edits.
bool RegObjEditInProgress(FormObjHandle regObj);
// Records the entry (its callback then hears 33 for it); 1 when recorded, the entry gone.
short RegObjRecord(FormObjHandle regObj);
// Drops the entry's edits; the callback hears 8.
void RegObjRestore(FormObjHandle regObj);
// The pane's transactions, in the order shown (their targets in the account).
std::vector<uint32_t> RegObjTargets(FormObjHandle regObj);
// Opens the register window of the account (a modeless window of the host, child of parent),
// positioned at the name's latest transaction; view and settings are the service's. Null when
// the account is not valid.
HWND RegOpenRegisterWindow(HINSTANCE instance, const CAccnt& account, const CName& name,
                           const void* settings, int32_t view, HWND parent);

// ---- names' account associations ----------------------------------------------------------

// The accounts a name is usually booked to, each with its prefill settings (forced, or after
// so many uses) and its place in the list; and the register's named lines, each with the
// account of its transaction's other line. The data manager's queries name their columns by
// these ids (DQEWrapper).
namespace NameAccountAssociations {
constexpr uint32_t EDLAasEdlist_item_id = 0x00EA0001;
constexpr uint32_t EDLAasAccount_id = 0x00EA0002;
constexpr uint32_t EDLAasForce_prefill_bool = 0x00EA0003;
constexpr uint32_t EDLAasCount_to_use_before_prefill = 0x00EA0004;
constexpr uint32_t EDLAasDisplay_order = 0x00EA0005;
// Records (or replaces) the association of the name with the account; false when either is
// not stored or the write failed.
bool Set(int32_t name, int32_t account, bool forcePrefill, int32_t countBeforePrefill,
         int32_t displayOrder);
}  // namespace NameAccountAssociations

namespace RegisterNamedLines {
// The line's name, by the kind of name (only the column of its kind holds it, the others 0).
constexpr uint32_t kCustomer = 131425;
constexpr uint32_t kVendor = 132947;
constexpr uint32_t kEmployee = 131563;
constexpr uint32_t kOtherName = 132168;
// 100 plus the kind of the line's name.
constexpr uint32_t kEntity = 132863;
// The line's own account, its date and id, the account of another line of its transaction,
// and the transaction's view.
constexpr uint32_t kSourceAccount = 131109;
constexpr uint32_t kDate = 132856;
constexpr uint32_t kTarget = 132749;
constexpr uint32_t kAccount = 132561;
constexpr uint32_t kView = 132873;
}  // namespace RegisterNamedLines

#pragma GCC visibility pop

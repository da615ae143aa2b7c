// trancore: the host's register as the module calls it: transactions and their targets
// (lines), the transaction object with its internal locks, the edit buffer, the register's
// edit windows and the notices of transactions that other users changed or deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/win.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct TransFormTag;
struct TxListTag;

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

class TEditTag;
class TransTag;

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

 private:
  friend class TransTag;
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
  std::string m_document;
  std::string m_memo;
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

// A register list's query: the search and the fields it fetches.
struct TCritType {
  TargCriteria search;
  uint32_t fetch = 0;
  // The list's selector and option flags, as the host's lists read them.
  int32_t selector = 0;
  uint32_t flags = 0;
  uint32_t options = 0;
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

 private:
  friend class TransTag;
  explicit MasterType(DateType32* date) : m_date(date) {}
  DateType32* m_date;
  DateType32 m_deliveryDate;
  int32_t m_status = kTransStatusNone;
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

  // Takes the internal locks of the transaction, trying again a few times while another
  // user holds them. True when held; result tells why not.
  static unsigned char AcquireInternalLocksWithRetry(TransTag* trans, LockReturnInfoType* result);
  static void ReleaseInternalLocks(TransTag* trans);
  bool HoldsInternalLocks() const;

  // Writes the transaction of the edit buffer: a new one gets its number and its targets
  // their ids. 1 when written.
  static short Record(TransTag* trans, TEditTag* edit, short flags, void* reserved);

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

// A transaction taken out for editing: a new one, or a stored one filled in, with the lock
// that keeps other users from editing it at the same time.
class TEditTag {
 public:
  TEditTag() = default;
  TEditTag(const TEditTag&) = delete;
  TEditTag& operator=(const TEditTag&) = delete;
  TransTag* GetTrans() { return &m_trans; }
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

// Opens the register's edit window of the transaction holding target id, in the view. The
// headless register shows the transaction and takes no changes; 1 when shown.
short EditTrans(uint32_t id, int32_t view);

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

// ---- live lists of register transactions ----------------------------------------------------
// A list of the transactions its criteria finds, each by its first target, kept up to date
// while it is open: its procedure hears of each transaction it finds when it is made, and of
// every one recorded or deleted later that it lists or comes to list. The procedure's data is
// the target (TargType*), its extra value the target's id; it runs on the thread that records.

// Codes a list procedure hears.
constexpr int32_t kTxListAdded = 257;    // a recorded transaction came to match
constexpr int32_t kTxListDeleted = 258;  // a listed transaction was deleted
constexpr int32_t kTxListChanged = 259;  // a listed transaction was recorded again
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
// Closes the list; its procedure hears nothing more. A list may be closed from its procedure.
void CloseTxList(TxListTag* list);
// How many lists are open (the console host and tests check that windows close theirs).
int32_t OpenTxListCount();

#pragma GCC visibility pop

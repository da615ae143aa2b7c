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

  void SetAccnt(int32_t account) { m_account = account; }
  void SetName(int32_t name) { m_name = name; }
  void SetAmount(const BalType& amount) { m_amount = amount; }
  void SetAllAmounts(const BalType& amount) { m_amount = amount; }
  void SetDate(DateType32 date) { m_date = date; }
  void SetOnlineState(uint8_t state) { m_onlineState = state; }
  void SetOnlineFlags(uint8_t flags) { m_onlineFlags = flags; }
  void SetDocument(const char* text) { m_document = text ? text : ""; }
  void SetStrMemo(const char* text) { m_memo = text ? text : ""; }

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
  std::string m_document;
  std::string m_memo;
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
void FreeTEdit(TEditTag* edit);

// Opens the register's edit window of the transaction holding target id, in the view. The
// headless register shows the transaction and takes no changes; 1 when shown.
short EditTrans(uint32_t id, int32_t view);

// Opens the register's transaction form on a transaction not yet stored, for the user to
// review and record (the headless form records it on "Record"). 1 when it was recorded.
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

#pragma GCC visibility pop

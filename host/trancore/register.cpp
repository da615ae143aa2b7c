// The register in the company file: transactions and their targets, read into transaction
// objects and written back from edit buffers, the internal locks that keep a transaction
// still while it is recorded or sent, and the register's search for targets.
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/toollib/records.h"
#include "host/trancore.h"

#include "company/company_file.h"
#include "toollib/transaction_locks.h"
#include "trancore/targ_access.h"
#include "trancore/trans_state.h"

namespace {

// Lock kinds of the company file: 1 features, 2 transactions, 3 list elements, 4 internal
// locks of transactions.
constexpr int32_t kKindTransInternal = 4;
constexpr char kInternalScope[] = "transaction/internal";
// Limits what SetTotTargets and InsertTargs accept; ReadTrans loads as many lines as are stored.
constexpr short kMaxTargets = 64;
// The pause falls between tries only, so a lock that stays in use costs two pauses, about 100 ms,
// before the caller hears of it.
constexpr int kInternalLockTries = 3;
constexpr auto kInternalLockPause = std::chrono::milliseconds(50);

// Returns 0 for id 0, for no open file and for an unknown target, so callers treat 0 as no
// transaction.
int32_t TransOfTarget(uint32_t id) {
  if (id == 0 || !Company::Db()) return 0;
  Company::Stmt q("SELECT trans FROM reg_targets WHERE id = ?");
  q.Bind(1, static_cast<int64_t>(id));
  return q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : 0;
}

}  // namespace

// ---- targets ------------------------------------------------------------------------------

short TargType::Read(uint32_t id, int32_t index, int32_t view) {
  *this = TargType();
  // The id only leads to the transaction; the line copied is the one at the given index, which
  // need not be the line with that id.
  int32_t number = TransOfTarget(id);
  if (number == 0) return 0;
  TransTag trans;
  if (!trans.ReadTrans(number, 0, view)) return 0;
  TargType* target = trans.GetTargetByIndex(static_cast<short>(index));
  if (!target) return 0;
  *this = *target;
  return 1;
}

// One statement: the lines of the target's transaction (nearly always one or two), from which
// the line takes what the others tell of it (their count, the next line of the chain, the
// counter account of a transaction of two lines).
bool TargType::ReadThis(uint32_t id) {
  *this = TargType();
  if (id == 0 || !Company::Db()) return false;
  // The inner query turns the id into its transaction, so all its lines come back. The order by
  // idx is what gives the first and next line below their meaning.
  Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                  " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE t.trans = "
                  "(SELECT trans FROM reg_targets WHERE id = ?) ORDER BY t.idx");
  q.Bind(1, static_cast<int64_t>(id));
  size_t lines = 0;
  bool found = false;
  uint32_t first = 0;
  uint32_t next = 0;
  int32_t otherAccount = 0;
  bool takeNext = false;
  while (q.Step() == SQLITE_ROW) {
    // Columns are read by position: LX_TARGET_COLUMNS must keep the line's id at 0 and its account
    // at 4.
    auto line = static_cast<uint32_t>(q.Int(0));
    if (lines++ == 0) first = line;
    if (line == id) {
      TargAccess::Fill(*this, q);
      found = true;
      takeNext = true;
      continue;
    }
    if (takeNext) {
      next = line;
      takeNext = false;
    }
    // Each line other than the wanted one overwrites this, so it names the counter account only
    // when there are exactly two lines; the call to Place passes it on only then.
    otherAccount = static_cast<int32_t>(q.Int(4));
  }
  if (!found) {
    *this = TargType();
    return false;
  }
  if (next == 0) next = first;
  TargAccess::Place(*this, lines > 1 && m_index == 0, lines > 1 ? next : 0,
                    lines == 2 ? otherAccount : 0);
  return true;
}

bool TargExists(uint32_t id) { return TransOfTarget(id) != 0; }

void SetTargetFetchNeedsForItemInTxListType(TCritType* criteria) {
  if (criteria)
    criteria->SetFetch(kFetchAccount | kFetchDate | kFetchAmount | kFetchName | kFetchDocument |
                       kFetchMemo | kFetchView);
}

// Account 0, an empty list of views and a negative online state each mean no restriction. The
// account is filtered in the query, the other two in the loop, and the ids come back in ascending
// order. With no open file the result is empty.
std::vector<uint32_t> FindTargs(const TargCriteria& criteria) {
  std::vector<uint32_t> ids;
  if (!Company::Db()) return ids;
  Company::Stmt q(
      "SELECT t.id, r.view, t.online_state FROM reg_targets t JOIN reg_trans r ON r.number = "
      "t.trans WHERE (? = 0 OR t.account = ?) ORDER BY t.id");
  q.Bind(1, criteria.account).Bind(2, criteria.account);
  while (q.Step() == SQLITE_ROW) {
    auto view = static_cast<int32_t>(q.Int(1));
    if (!criteria.views.empty()) {
      bool wanted = false;
      for (int32_t v : criteria.views) wanted = wanted || v == view;
      if (!wanted) continue;
    }
    if (criteria.onlineState >= 0 && q.Int(2) != criteria.onlineState) continue;
    ids.push_back(static_cast<uint32_t>(q.Int(0)));
  }
  return ids;
}

// ---- internal locks -------------------------------------------------------------------------

bool TransInternalLock::Acquire(LockReturnInfoType* result) {
  return Take(kKindTransInternal, kInternalScope, m_number, result);
}

// Compares against the write count the lock was made with, so a transaction recorded since it was
// read shows as changed.
int32_t TransInternalLock::TargetState() const {
  return TransactionWriteState(m_number, m_writeCount);
}

// ---- transaction objects ------------------------------------------------------------------

TransTag::~TransTag() = default;  // an internal lock still held goes with the object

// Clears the number and the lines first and sets the number last, so after a failed read the
// object counts as having no stored transaction. An internal lock it holds is left alone.
short TransTag::ReadTrans(int32_t number, int32_t /*flags*/, int32_t view) {
  m_targets.clear();
  m_number = 0;
  if (number <= 0 || !Company::Db()) return 0;
  Company::Stmt head("SELECT view, date, write_count FROM reg_trans WHERE number = ?");
  head.Bind(1, number);
  if (head.Step() != SQLITE_ROW) return 0;
  auto stored = static_cast<int32_t>(head.Int(0));
  // View 0 accepts the transaction in whatever view it is stored; another value must match.
  if (view != 0 && view != stored) return 0;
  m_view = stored;
  m_date = TargAccess::DateOf(head.Int(1));
  m_writeCount = static_cast<int32_t>(head.Int(2));
  Company::Stmt lines("SELECT " LX_TARGET_COLUMNS
                      " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans "
                      "WHERE t.trans = ? ORDER BY t.idx");
  lines.Bind(1, number);
  while (lines.Step() == SQLITE_ROW) {
    TargType t;
    TargAccess::Fill(t, lines);
    m_targets.push_back(std::move(t));
  }
  // Chain and SetOtherAccounts relate the lines to one another, so they run only once all lines
  // are loaded.
  TargAccess::Chain(m_targets.data(), m_targets.size());
  TargAccess::SetOtherAccounts(m_targets.data(), m_targets.size());
  TransState state = ReadTransState(number);
  m_master.SetDeliveryDate(state.deliveryDate);
  m_master.SetStatus(state.status);
  m_master.SetToBePrinted(state.toBePrinted);
  for (size_t i = 0; i < m_targets.size(); ++i) {
    m_targets[i].m_transmitMemo = state.transmitMemo;
    // Classes are matched to lines by position. When fewer were saved than there are lines, the
    // rest get 0: with two classes, a third line has class 0.
    m_targets[i].m_class = i < state.classes.size() ? state.classes[i] : 0;
  }
  m_number = number;
  return 1;
}

// The pointer leads into m_targets, so it must not be kept across SetTotTargets, InsertTargs or
// ReadTrans, which can move or drop the lines.
TargType* TransTag::FindTarg(uint32_t id) {
  for (TargType& t : m_targets)
    if (t.m_id == id) return &t;
  return nullptr;
}

// Shrinking drops lines from the end and growing adds blank ones there. A refused count changes
// nothing, and the file changes only at Record.
bool TransTag::SetTotTargets(short count) {
  if (count < 0 || count > kMaxTargets) return false;
  m_targets.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < m_targets.size(); ++i) m_targets[i].m_index = static_cast<int32_t>(i);
  return true;
}

short TransTag::InsertTargs(TEditTag* edit, short index, short count) {
  if (!edit || count <= 0) return 0;
  TransTag& trans = *edit->GetTrans();
  if (index < 0 || static_cast<size_t>(index) > trans.m_targets.size() ||
      trans.m_targets.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxTargets))
    return 0;
  trans.m_targets.insert(trans.m_targets.begin() + index, static_cast<size_t>(count), TargType());
  for (size_t i = 0; i < trans.m_targets.size(); ++i)
    trans.m_targets[i].m_index = static_cast<int32_t>(i);
  return 1;
}

TargType* TransTag::GetTargetByIndex(short index) {
  if (index < 0 || static_cast<size_t>(index) >= m_targets.size()) return nullptr;
  return &m_targets[static_cast<size_t>(index)];
}

// The result may be null; when given, its lockState tells why a 0 came back. A transaction without
// a number has nothing stored to lock and is reported as deleted, and one that already holds its
// lock succeeds without taking another.
unsigned char TransTag::AcquireInternalLocksWithRetry(TransTag* trans, LockReturnInfoType* result) {
  LockReturnInfoType local;
  LockReturnInfoType& r = result ? *result : local;
  if (!trans || trans->m_number == 0) {
    r.lockState = kLockStateDeleted;
    return 0;
  }
  if (trans->HoldsInternalLocks()) {
    r.lockState = kLockStateGranted;
    return 1;
  }
  // The lock carries the write count from the last read or record. It moves into the transaction
  // only once granted, so a failed attempt leaves none behind.
  auto lock = std::make_unique<TransInternalLock>(trans->m_number, trans->m_writeCount);
  for (int attempt = 1;; ++attempt) {
    if (lock->Acquire(&r)) {
      trans->m_internalLock = std::move(lock);
      return 1;
    }
    // Only a lock another user holds may come free; a changed or deleted one stays so.
    if (r.lockState != kLockStateInUse || attempt == kInternalLockTries) return 0;
    std::this_thread::sleep_for(kInternalLockPause);
  }
}

void TransTag::ReleaseInternalLocks(TransTag* trans) {
  if (trans) trans->m_internalLock.reset();
}

// Having a lock object is not enough; the lock itself must still report that it is held.
bool TransTag::HoldsInternalLocks() const { return m_internalLock && m_internalLock->HoldsLock(); }

// Writes head, lines and state in one write scope and updates the object only after that scope has
// ended well, so a failure leaves the object as it was. At least one line is required, as the
// first one supplies the memo. The edit and the flags are not used.
short TransTag::Record(TransTag* trans, TEditTag* /*edit*/, short /*flags*/, void* /*reserved*/) {
  if (!trans || !Company::Db() || trans->m_targets.empty()) return 0;
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  bool ok = true;
  int32_t number = trans->m_number;
  // Number 0 marks a transaction not yet stored: it is inserted with write count 1. Each later
  // recording adds 1, which is how holders of an older read find out.
  if (number == 0) {
    Company::Stmt w("INSERT INTO reg_trans(view, date, write_count) VALUES(?, ?, 1)");
    w.Bind(1, trans->m_view).Bind(2, trans->m_date.GetValue());
    ok = w.Run();
    number = ok ? static_cast<int32_t>(Company::LastInsertRowId()) : 0;
  } else {
    Company::Stmt w(
        "UPDATE reg_trans SET view = ?, date = ?, write_count = write_count + 1 WHERE number = ?");
    w.Bind(1, trans->m_view).Bind(2, trans->m_date.GetValue()).Bind(3, number);
    // An update that matches no row is not an error in SQL. Requiring one changed row makes
    // recording fail when the transaction has been deleted meanwhile, before lines are written for
    // it.
    ok = w.Run() && Company::Changes() == 1;
  }
  if (ok) {
    // Removes only the lines past the new end: with five stored and three left, idx 3 and 4 go.
    // The rest are updated in place below.
    Company::Stmt drop("DELETE FROM reg_targets WHERE trans = ? AND idx >= ?");
    drop.Bind(1, number).Bind(2, static_cast<int64_t>(trans->m_targets.size()));
    ok = drop.Run();
  }
  std::vector<uint32_t> ids;
  for (size_t i = 0; ok && i < trans->m_targets.size(); ++i) {
    const TargType& t = trans->m_targets[i];
    // Updating on a conflict keeps the row and thus its id, which deleting and inserting anew
    // would not. Ids therefore belong to positions: if a line is inserted between those with ids
    // 20 and 21, the new line takes 21 and the old second line gets a new id.
    Company::Stmt w(
        "INSERT INTO reg_targets(trans, idx, account, name, amount_cents, date, online_state, "
        "online_flags, document, memo, cleared) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(trans, idx) DO UPDATE SET account = excluded.account, name = excluded.name, "
        "amount_cents = excluded.amount_cents, date = excluded.date, online_state = "
        "excluded.online_state, online_flags = excluded.online_flags, document = "
        "excluded.document, memo = excluded.memo, cleared = excluded.cleared");
    // A line without a date of its own is dated by its transaction: register lists read an
    // account's lines in date order from the lines alone.
    DateType32 date = t.m_date.IsNull() ? trans->m_date : t.m_date;
    w.Bind(1, number).Bind(2, static_cast<int64_t>(i)).Bind(3, t.m_account).Bind(4, t.m_name);
    w.Bind(5, t.m_amount.ToCents()).Bind(6, date.GetValue()).Bind(7, t.m_onlineState);
    w.Bind(8, t.m_onlineFlags).Bind(9, t.m_document).Bind(10, t.m_memo).Bind(11, t.m_cleared);
    ok = w.Run();
    if (!ok) break;
    // Asked for by position because an update does not set the last inserted row id. One id is
    // gathered per line, so ids[i] fits line i when the object is refreshed.
    Company::Stmt id("SELECT id FROM reg_targets WHERE trans = ? AND idx = ?");
    id.Bind(1, number).Bind(2, static_cast<int64_t>(i));
    ok = id.Step() == SQLITE_ROW;
    if (ok) ids.push_back(static_cast<uint32_t>(id.Int(0)));
  }
  if (ok) {
    TransState state;
    state.deliveryDate = trans->m_master.GetDeliveryDate();
    state.status = trans->m_master.GetStatus();
    // The memo is kept once for the transaction and taken from the first line; ReadTrans gives it
    // back to all of them.
    state.transmitMemo = trans->m_targets.front().m_transmitMemo;
    state.toBePrinted = trans->m_master.GetToBePrinted();
    for (const TargType& t : trans->m_targets) state.classes.push_back(t.m_class);
    ok = WriteTransState(number, state);
  }
  int32_t writeCount = 0;
  if (ok) {
    // Read inside the write scope, so it is the count this recording produced.
    Company::Stmt count("SELECT write_count FROM reg_trans WHERE number = ?");
    count.Bind(1, number);
    ok = count.Step() == SQLITE_ROW;
    if (ok) writeCount = static_cast<int32_t>(count.Int(0));
  }
  if (!write.End(ok) || !ok) return 0;
  // The object now shows what is stored.
  trans->m_number = number;
  // With the new count the object can be locked or recorded again without another read.
  trans->m_writeCount = writeCount;
  for (size_t i = 0; i < trans->m_targets.size(); ++i) {
    TargType& t = trans->m_targets[i];
    t.m_id = ids[i];
    t.m_transNum = number;
    t.m_index = static_cast<int32_t>(i);
    t.m_view = trans->m_view;
  }
  // The lines may have received new ids just now, so the links between them are built again.
  TargAccess::Chain(trans->m_targets.data(), trans->m_targets.size());
  TargAccess::SetOtherAccounts(trans->m_targets.data(), trans->m_targets.size());
  TargAccess::NoteRegisterWrite();
  TargAccess::NoteEPmtWritten(trans->m_targets.front());
  return 1;
}

// The caller owns the object and gives it back through FreeTrans, which accepts null.
TransTag* NewTrans(short /*feature*/) { return new TransTag(); }

void FreeTrans(TransTag* trans) { delete trans; }

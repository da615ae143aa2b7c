// The host record layer over the company file: records addressed by (kind, key, number)
// in one table, and cursors that step through them in order with indexed queries, so a
// cursor stays valid while records around it are written.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/records.h"

#include "company/company_file.h"

namespace {

// The host warning that a unit of work could not be saved.
constexpr int32_t kUnitNotSavedWarning = 1651;

short CopyOut(const Company::Stmt& row, int column, void* data, uint32_t capacity, uint32_t* size) {
  auto n = static_cast<uint32_t>(row.BlobSize(column));
  if (size) *size = n;
  if (data && capacity) std::memcpy(data, row.Blob(column), std::min(n, capacity));
  return kDBFound;
}

short CopyOut(const Company::Stmt& row, int column, NoFlipRecordBuffer& buffer) {
  buffer.Assign(row.Blob(column), static_cast<uint32_t>(row.BlobSize(column)));
  return kDBFound;
}

}  // namespace

NoFlipRecordBuffer::NoFlipRecordBuffer(const void* data, uint32_t size) { Assign(data, size); }

void NoFlipRecordBuffer::Assign(const void* data, uint32_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  m_bytes.assign(bytes, bytes + (data ? size : 0));
}

DBRecord::DBRecord(short kind, int64_t key, int32_t number)
    : m_kind(kind), m_key(key), m_number(number) {}

DBRecord::DBRecord(IDBManager* /*manager*/, short kind, int64_t key, int32_t number, int /*flags*/)
    : DBRecord(kind, key, number) {}

short DBRecord::Read(void* data, uint32_t capacity, uint32_t* size) {
  Company::Stmt q("SELECT data FROM records WHERE kind = ? AND key = ? AND number = ?");
  q.Bind(1, m_kind).Bind(2, m_key).Bind(3, m_number);
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  return CopyOut(q, 0, data, capacity, size);
}

short DBRecord::Read(NoFlipRecordBuffer& buffer) {
  Company::Stmt q("SELECT data FROM records WHERE kind = ? AND key = ? AND number = ?");
  q.Bind(1, m_kind).Bind(2, m_key).Bind(3, m_number);
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  return CopyOut(q, 0, buffer);
}

unsigned char DBRecord::Write(const void* data, uint32_t size) {
  if (size > MAX_CI_RECORD_SIZE) return 0;
  Company::Stmt w("INSERT OR REPLACE INTO records(kind, key, number, data) VALUES(?, ?, ?, ?)");
  w.Bind(1, m_kind).Bind(2, m_key).Bind(3, m_number).BindBlob(4, data, size);
  return w.Run() ? 1 : 0;
}

std::vector<bool> DBRecord::WriteAll(short kind, int64_t key, const std::vector<int32_t>& numbers,
                                     const std::vector<std::vector<unsigned char>>& data) {
  const size_t n = std::min(numbers.size(), data.size());
  std::vector<bool> written(numbers.size(), false);
  // In the order of their numbers, so that each goes in after the one before it in the table's
  // key; a number given twice keeps the later data, as written in turn.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&numbers](size_t a, size_t b) { return numbers[a] < numbers[b]; });
  auto one = [&](size_t i) {
    written[i] = DBRecord(kind, key, numbers[i])
                     .Write(data[i].data(), static_cast<uint32_t>(data[i].size())) != 0;
  };
  // A full statement writes kChunk records: one statement stepped for each, with its bindings
  // cleared, cost nearly as much again as the records' own writing.
  constexpr size_t kChunk = 64;
  static const std::string chunkSql = [] {
    std::string sql = "INSERT OR REPLACE INTO records(kind, key, number, data) VALUES";
    for (size_t i = 0; i < kChunk; ++i)
      sql += (i ? ", (?1, ?2, ?" : "(?1, ?2, ?") + std::to_string(3 + 2 * i) + ", ?" +
             std::to_string(4 + 2 * i) + ")";
    return sql;
  }();
  size_t at = 0;
  for (; at + kChunk <= n; at += kChunk) {
    bool fits = true;
    for (size_t j = at; j < at + kChunk; ++j)
      fits = fits && data[order[j]].size() <= MAX_CI_RECORD_SIZE;
    bool ok = false;
    if (fits) {
      Company::Stmt w(chunkSql.c_str());
      w.Bind(1, kind).Bind(2, key);
      for (size_t j = 0; j < kChunk; ++j) {
        const size_t i = order[at + j];
        w.Bind(static_cast<int>(3 + 2 * j), numbers[i])
            .BindBlob(static_cast<int>(4 + 2 * j), data[i].data(), data[i].size());
      }
      ok = w.Run();
    }
    for (size_t j = at; j < at + kChunk; ++j) {
      if (ok)
        written[order[j]] = true;
      else
        one(order[j]);
    }
  }
  for (; at < n; ++at) one(order[at]);
  return written;
}

short DBRecord::Delete() {
  Company::Stmt d("DELETE FROM records WHERE kind = ? AND key = ? AND number = ?");
  d.Bind(1, m_kind).Bind(2, m_key).Bind(3, m_number);
  if (!d.Run()) return 0;
  return Company::Changes() > 0 ? kDBFound : kDBAbsent;
}

bool DBRecord::DeleteAll(short kind, int64_t key, const std::vector<int32_t>& numbers) {
  if (numbers.empty()) return true;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  std::vector<int64_t> sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  Company::Stmt d(
      "DELETE FROM records WHERE kind = ? AND key = ? AND number IN (SELECT value FROM "
      "json_each(?))");
  d.Bind(1, kind).Bind(2, key).Bind(3, Company::JsonArray(sorted));
  bool ok = d.Run();
  return write.End(ok) && ok;
}

bool DBRecord::Exists() {
  Company::Stmt q("SELECT 1 FROM records WHERE kind = ? AND key = ? AND number = ?");
  q.Bind(1, m_kind).Bind(2, m_key).Bind(3, m_number);
  return q.Step() == SQLITE_ROW;
}

DBKey::DBKey(short kind, int64_t key) : m_kind(kind), m_key(key) {}

short DBKey::Step(bool forward, bool fromEdge) {
  const char* sql =
      fromEdge ? (forward ? "SELECT number FROM records WHERE kind = ? AND key = ? "
                            "ORDER BY number ASC LIMIT 1"
                          : "SELECT number FROM records WHERE kind = ? AND key = ? "
                            "ORDER BY number DESC LIMIT 1")
               : (forward ? "SELECT number FROM records WHERE kind = ? AND key = ? AND number > ? "
                            "ORDER BY number ASC LIMIT 1"
                          : "SELECT number FROM records WHERE kind = ? AND key = ? AND number < ? "
                            "ORDER BY number DESC LIMIT 1");
  Company::Stmt q(sql);
  q.Bind(1, m_kind).Bind(2, m_key);
  if (!fromEdge) q.Bind(3, m_number);
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  m_number = static_cast<int32_t>(q.Int(0));
  m_positioned = true;
  return kDBFound;
}

short DBKey::First() { return Step(true, true); }
short DBKey::Last() { return Step(false, true); }
short DBKey::Next() { return m_positioned ? Step(true, false) : First(); }
short DBKey::Prev() { return m_positioned ? Step(false, false) : Last(); }

short DBKey::Read(void* data, uint32_t capacity, uint32_t* size) {
  if (!m_positioned) return kDBAbsent;
  return DBRecord(m_kind, m_key, m_number).Read(data, capacity, size);
}

short DBKey::Read(NoFlipRecordBuffer& buffer) {
  if (!m_positioned) return kDBAbsent;
  return DBRecord(m_kind, m_key, m_number).Read(buffer);
}

std::vector<int32_t> DBKey::NumbersWithData(const void* data, uint32_t size) const {
  std::vector<int32_t> numbers;
  Company::Stmt q("SELECT number FROM records WHERE kind = ? AND key = ? AND data = ?");
  q.Bind(1, m_kind).Bind(2, m_key).BindBlob(3, data, size);
  while (q.Step() == SQLITE_ROW) numbers.push_back(static_cast<int32_t>(q.Int(0)));
  return numbers;
}

std::vector<DBKey::Record> DBKey::ReadAll() const {
  std::vector<Record> records;
  Company::Stmt q("SELECT number, data FROM records WHERE kind = ? AND key = ? ORDER BY number");
  q.Bind(1, m_kind).Bind(2, m_key);
  while (q.Step() == SQLITE_ROW) {
    const auto* bytes = static_cast<const unsigned char*>(q.Blob(1));
    records.push_back({static_cast<int32_t>(q.Int(0)),
                       std::vector<unsigned char>(bytes, bytes + (bytes ? q.BlobSize(1) : 0))});
  }
  return records;
}

DBIndex::DBIndex(short kind) : m_kind(kind) {}

short DBIndex::Step(bool forward, bool fromEdge) {
  const char* sql =
      fromEdge
          ? (forward ? "SELECT key, number FROM records WHERE kind = ? "
                       "ORDER BY key ASC, number ASC LIMIT 1"
                     : "SELECT key, number FROM records WHERE kind = ? "
                       "ORDER BY key DESC, number DESC LIMIT 1")
          : (forward ? "SELECT key, number FROM records WHERE kind = ? AND (key, number) > (?, ?) "
                       "ORDER BY key ASC, number ASC LIMIT 1"
                     : "SELECT key, number FROM records WHERE kind = ? AND (key, number) < (?, ?) "
                       "ORDER BY key DESC, number DESC LIMIT 1");
  Company::Stmt q(sql);
  q.Bind(1, m_kind);
  if (!fromEdge) q.Bind(2, m_key).Bind(3, m_number);
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  m_key = q.Int(0);
  m_number = static_cast<int32_t>(q.Int(1));
  m_positioned = true;
  return kDBFound;
}

short DBIndex::First() { return Step(true, true); }
short DBIndex::Last() { return Step(false, true); }
short DBIndex::Next() { return m_positioned ? Step(true, false) : First(); }
short DBIndex::Prev() { return m_positioned ? Step(false, false) : Last(); }

short DBIndex::Read(void* data, uint32_t capacity, uint32_t* size) {
  if (!m_positioned) return kDBAbsent;
  return DBRecord(m_kind, m_key, m_number).Read(data, capacity, size);
}

short DBIndex::Read(NoFlipRecordBuffer& buffer) {
  if (!m_positioned) return kDBAbsent;
  return DBRecord(m_kind, m_key, m_number).Read(buffer);
}

short TransactionManager::BeginTransaction(short /*type*/) { return Company::Begin() ? 0 : 1; }

bool TransactionManager::EndTransaction(bool commit) { return Company::End(commit); }

bool TransactionManager::InTransaction() { return Company::Depth() > 0; }

namespace {
int g_lockAssertionsOff = 0;
}  // namespace

void TransactionManager::DisableLockAssertions() { ++g_lockAssertionsOff; }

void TransactionManager::EnableLockAssertions() {
  if (g_lockAssertionsOff > 0) --g_lockAssertionsOff;
}

bool TransactionManager::LockAssertionsEnabled() { return g_lockAssertionsOff == 0; }

CompanyWriteScope::CompanyWriteScope() : m_began(Company::Begin()) {
  if (m_began) m_level = Company::Depth();
}

CompanyWriteScope::~CompanyWriteScope() { End(false); }

uint32_t CompanyWritesRefused() { return Company::RefusedWrites(); }

bool CompanyWriteScope::IsOpen() const {
  return m_level > 0 && Company::Db() && Company::Depth() >= m_level;
}

bool CompanyWriteScope::InnerOpen() const { return IsOpen() && Company::Depth() > m_level; }

bool CompanyWriteScope::End(bool commit) {
  bool open = IsOpen();
  int level = m_level;
  m_level = 0;
  if (!open) return false;
  while (Company::Depth() > level) Company::End(false);
  return Company::End(commit);
}

TransactionManager::AtomicUnit::~AtomicUnit() = default;

void TransactionManager::AtomicUnit::Rollback() { RefreshData(); }

void TransactionManager::AtomicUnit::Finish() {}

void TransactionManager::AtomicUnit::PostErrorMessage() { LXWarnMsgO(kUnitNotSavedWarning); }

bool TransactionManager::AtomicUnit::RefreshData() { return true; }

bool TransactionManager::DoAtomicUnit(AtomicUnit& unit) {
  CompanyWriteScope write;
  bool kept = write.Began() && unit.Run();
  kept = write.End(kept) && kept;
  if (kept) {
    unit.Finish();
    return true;
  }
  unit.Rollback();
  unit.PostErrorMessage();
  return false;
}

// Records keyed by a text: one table ordered by (type, key, number), with a second index by
// (type, number, key) for the walk over the records of one number. Walks read their keys and
// numbers when they start, so writes during a walk neither move nor break it.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/toollib/records.h"

#include "company/company_file.h"

namespace {

// Stores, reads and deletes blobs in str_records under a type, a text key and a number.
// DBStrRecord addresses one row. DBStrKey walks the numbers of one key with a fresh query at each
// step, while DBStrIndex loads its list of keys and numbers in First and then walks it from
// memory, fetching data through a DBStrRecord. A null key counts as the empty text.
std::string KeyOf(const char* key) { return key ? key : ""; }

}  // namespace

DBStrRecord::DBStrRecord(int32_t type, const char* key, int32_t number)
    : m_type(type), m_key(KeyOf(key)), m_number(number) {}

short DBStrRecord::Read(void* data, uint32_t capacity, uint32_t* size) {
  Company::Stmt q("SELECT data FROM str_records WHERE type = ? AND key = ? AND number = ?");
  q.Bind(1, m_type).BindUncopied(2, m_key).Bind(3, m_number);
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  auto n = static_cast<uint32_t>(q.BlobSize(0));
  if (size) *size = n;
  // Copies no more than the capacity, yet size reports the full stored length: a record of 100
  // bytes read into 40 gives 40 bytes, a size of 100 and still kDBFound. Callers compare the two
  // to notice a cut.
  if (data && capacity && n) std::memcpy(data, q.Blob(0), std::min(n, capacity));
  return kDBFound;
}

unsigned char DBStrRecord::Write(const void* data, uint32_t size) {
  if (size > MAX_CI_RECORD_SIZE || m_key.size() > kMaxStrKeyLength) return 0;
  Company::Stmt w("INSERT OR REPLACE INTO str_records(type, key, number, data) VALUES(?, ?, ?, ?)");
  w.Bind(1, m_type).BindUncopied(2, m_key).Bind(3, m_number).BindBlob(4, data, size);
  return w.Run() ? 1 : 0;
}

short DBStrRecord::Delete() {
  Company::Stmt d("DELETE FROM str_records WHERE type = ? AND key = ? AND number = ?");
  d.Bind(1, m_type).BindUncopied(2, m_key).Bind(3, m_number);
  if (!d.Run()) return 0;
  // A delete that matches no row still runs without error, so the count of changed rows tells
  // absent from deleted.
  return Company::Changes() > 0 ? kDBFound : kDBAbsent;
}

bool DBStrRecord::Exists() {
  Company::Stmt q("SELECT 1 FROM str_records WHERE type = ? AND key = ? AND number = ?");
  q.Bind(1, m_type).BindUncopied(2, m_key).Bind(3, m_number);
  return q.Step() == SQLITE_ROW;
}

DBStrKey::DBStrKey(int32_t type, const char* key) : m_type(type), m_key(KeyOf(key)) {}

short DBStrKey::First() {
  // Dropping the position makes Next ignore m_number, so the walk starts at the lowest number,
  // even a negative one.
  m_positioned = false;
  return Next();
}

short DBStrKey::Next() {
  // Continues from the last number found, not from a saved row. With 3, 7 and 9 stored, First
  // gives 3; if 7 is then deleted, Next gives 9.
  Company::Stmt q(
      "SELECT number FROM str_records WHERE type = ? AND key = ? AND (? = 0 OR number > ?) "
      "ORDER BY number LIMIT 1");
  q.Bind(1, m_type).BindUncopied(2, m_key).Bind(3, m_positioned ? 1 : 0).Bind(4, m_number);
  // At the end the position stays, so a later Next still finds a higher number written in the
  // meantime.
  if (q.Step() != SQLITE_ROW) return kDBAbsent;
  m_number = static_cast<int32_t>(q.Int(0));
  m_positioned = true;
  return kDBFound;
}

bool DBStrKey::Exists() {
  Company::Stmt q("SELECT 1 FROM str_records WHERE type = ? AND key = ? LIMIT 1");
  q.Bind(1, m_type).BindUncopied(2, m_key);
  return q.Step() == SQLITE_ROW;
}

short DBStrKey::DeleteAll() {
  Company::Stmt d("DELETE FROM str_records WHERE type = ? AND key = ?");
  d.Bind(1, m_type).BindUncopied(2, m_key);
  if (!d.Run()) return 0;
  return Company::Changes() > 0 ? kDBFound : kDBAbsent;
}

DBStrIndex::DBStrIndex(int32_t type, int32_t number) : m_type(type), m_filter(number) {}

short DBStrIndex::First() {
  m_entries.clear();
  m_next = 0;
  // This value means every number, so it cannot be used to pick out records stored under it.
  if (m_filter == kAnyRecordNumber) {
    Company::Stmt q("SELECT key, number FROM str_records WHERE type = ? ORDER BY key, number");
    q.Bind(1, m_type);
    while (q.Step() == SQLITE_ROW) m_entries.push_back({q.Text(0), static_cast<int32_t>(q.Int(1))});
  } else {
    Company::Stmt q(
        "SELECT key, number FROM str_records WHERE type = ? AND number = ? ORDER BY key");
    q.Bind(1, m_type).Bind(2, m_filter);
    while (q.Step() == SQLITE_ROW) m_entries.push_back({q.Text(0), static_cast<int32_t>(q.Int(1))});
  }
  return Take();
}

short DBStrIndex::Next() { return Take(); }

// m_next is one past the current entry, so 0 means that none was taken yet. At the end the key and
// number of the last entry stay in place.
short DBStrIndex::Take() {
  if (m_next >= m_entries.size()) return kDBAbsent;
  m_key = m_entries[m_next].key;
  m_number = m_entries[m_next].number;
  ++m_next;
  return kDBFound;
}

// The data is read now, not when the list was loaded: an entry deleted since First gives
// kDBAbsent.
short DBStrIndex::Read(void* data, uint32_t capacity, uint32_t* size) {
  if (m_next == 0) return kDBAbsent;
  return DBStrRecord(m_type, m_key.c_str(), m_number).Read(data, capacity, size);
}

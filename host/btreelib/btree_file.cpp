// Keyed index files as SQLite files: one table of records (each the packed bytes of its
// fields, in the data list's order, integers little-endian) and one table of keys in key and
// insertion order. What an update adds is one transaction, committed by the close, so a file
// is never left half written.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/btreelib.h"
#include "host/utilcore/diagnostics.h"

namespace {

// Stores records in SQLite tables and walks them in key order. The free functions check the CFILE
// and its lists, turn a data list into fields and hand over to the BtFile that the CFILE owns. Add
// writes the packed record and a key row for each indexed field; Find and Step place the position
// on such a row, and Read unpacks the record there into the caller's variables. The first record
// added fixes the layout that later reads and adds must match. Added records last only when
// cidclose commits them.
constexpr const char* kFormat = "lxbtree 1";
// The end entry must be among the first 64 entries, so a list describes at most 63 fields.
constexpr size_t kMaxFields = 64;

using Key = std::variant<int64_t, std::string>;

void Log(const std::string& text) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE, "btreelib: " + text);
}

// Integer fields become numeric keys and little-endian bytes; the others are kept as raw bytes.
bool IsInteger(char type) { return type == kBtField16 || type == kBtField32; }

// address is the caller's variable, which Add reads and Read fills. KeyFieldOf leaves it null,
// since it describes a field from the file alone.
struct Field {
  char type;
  char keyType;
  char duplicates;
  uint16_t length;
  uint8_t index;
  void* address;
};

// The fields of a data list up to its end entry; false for a list that is not one.
bool ReadDataList(const BtDataListEntry* list, std::vector<Field>& fields) {
  if (!list) return false;
  for (size_t i = 0; i < kMaxFields; ++i) {
    const BtDataListEntry& e = list[i];
    if (e.fieldType == kBtFieldEnd) return !fields.empty();
    bool known = e.fieldType == kBtField16 || e.fieldType == kBtField32 ||
                 e.fieldType == kBtFieldString || e.fieldType == kBtFieldBytes;
    if (!known || !e.address || e.length == 0) return false;
    // IntegerAt copies 2 or 4 bytes by type alone, so a different length would put body and
    // variable out of step.
    if ((e.fieldType == kBtField16 && e.length != 2) ||
        (e.fieldType == kBtField32 && e.length != 4))
      return false;
    bool key = e.keyType != kBtNoKey;
    // A key type and an index number come together or not at all.
    if (key != (e.indexNumber != 0)) return false;
    fields.push_back({e.fieldType, e.keyType, e.duplicates, e.length, e.indexNumber, e.address});
  }
  return false;
}

// The layout a data list describes, as the file keeps it.
std::string LayoutOf(const std::vector<Field>& fields) {
  // A unique 4-byte key on index 2 gives its type character and then "KN4:2;". Addresses are left
  // out, so lists over different variables can describe the same layout.
  std::string layout;
  for (const Field& f : fields) {
    layout += f.type;
    layout += f.keyType == kBtNoKey ? 'N' : 'K';
    layout += f.duplicates == kBtDuplicates ? 'D' : 'N';
    layout += std::to_string(f.length) + ":" + std::to_string(f.index) + ";";
  }
  return layout;
}

// The indexes of an index list, as the file keeps them.
std::optional<std::string> IndexesOf(const BtIndexListEntry* list) {
  if (!list) return std::nullopt;
  std::string text;
  // Indexes 1 and 2, both with key type 0, give "1/0;2/0;". A zero number ends the list, so an
  // empty list gives an empty text, while a list without an end gives nothing.
  for (size_t i = 0; i < kMaxFields; ++i) {
    if (list[i].indexNumber == 0) return text;
    text += std::to_string(list[i].indexNumber) + "/" + std::to_string(list[i].keyType) + ";";
  }
  return std::nullopt;
}

// memcpy keeps this valid for an address that is not aligned. The sign is carried into the 64
// bits.
int64_t IntegerAt(const void* address, char type) {
  if (type == kBtField16) {
    int16_t v;
    std::memcpy(&v, address, sizeof v);
    return v;
  }
  int32_t v;
  std::memcpy(&v, address, sizeof v);
  return v;
}

// A string key ends at its first zero, so leftover bytes behind it do not count: a 10-byte field
// holding "AB" gives a 2-byte key. A bytes field keeps its full length, zeros included.
Key KeyAt(const Field& f, const void* address) {
  if (IsInteger(f.type)) return IntegerAt(address, f.type);
  const char* bytes = static_cast<const char*>(address);
  if (f.type == kBtFieldString) return std::string(bytes, strnlen(bytes, f.length));
  return std::string(bytes, f.length);
}

// Works on the unsigned form, so negative values shift predictably: -2 in width 2 becomes the
// bytes FE FF.
void PutLittleEndian(std::string& out, int64_t value, size_t width) {
  auto u = static_cast<uint64_t>(value);
  for (size_t i = 0; i < width; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

int64_t GetLittleEndian(const unsigned char* p, size_t width) {
  uint64_t u = 0;
  for (size_t i = 0; i < width; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  // The narrowing cast brings the sign back: FE FF is read as 0xFFFE and returned as -2.
  if (width == 2) return static_cast<int16_t>(u);
  return static_cast<int32_t>(u);
}

// Owns one prepared statement. If preparing fails it holds null and Step answers SQLITE_ERROR, so
// a caller that does not ask Ok still sees the failure.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return m_stmt != nullptr; }
  void Bind(int at, int64_t value) { sqlite3_bind_int64(m_stmt, at, value); }
  void Bind(int at, const std::string& bytes) {
    // Bound as a blob, so SQLite orders string keys byte by byte. SQLITE_TRANSIENT makes SQLite
    // copy the bytes, which allows binding a temporary such as KeyAt's result.
    sqlite3_bind_blob(m_stmt, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void Bind(int at, const Key& key) {
    if (std::holds_alternative<int64_t>(key)) {
      Bind(at, std::get<int64_t>(key));
    } else {
      Bind(at, std::get<std::string>(key));
    }
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  int64_t Integer(int column) { return sqlite3_column_int64(m_stmt, column); }
  std::string Bytes(int column) {
    const void* data = sqlite3_column_blob(m_stmt, column);
    int size = sqlite3_column_bytes(m_stmt, column);
    // SQLite gives a null pointer for an empty blob, which becomes an empty string here.
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : "";
  }
  // Brings back the kind that was bound, so that Find can compare the result with the wanted key.
  Key KeyColumn(int column) {
    if (sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER) return Integer(column);
    return Bytes(column);
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

class BtFile {
 public:
  // A file dropped without Close loses the records of its open transaction.
  ~BtFile() {
    if (m_db) {
      if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(m_db);
    }
  }

  int Create(const std::string& path, const std::string& indexes) {
    // O_EXCL makes an existing file an error instead of opening it. SQLite then fills the empty
    // file made here.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
      Log("cannot create " + path + ": " + std::strerror(errno));
      return errno == EEXIST ? kBtExists : kBtIoError;
    }
    ::close(fd);
    int opened = OpenDb(path, SQLITE_OPEN_READWRITE);
    if (opened != kBtOk) return opened;
    // Begun before the tables are made, so tables, settings and first records are committed
    // together by Close.
    if (!Begin()) return kBtIoError;
    // bt_keys is stored in the order of its primary key, which is the order Find and Step ask for.
    // With rec as the last part, equal keys stay distinct rows and follow insertion order. The key
    // column has no type, so integers and blobs are kept as bound.
    bool made = Exec(
                    "CREATE TABLE bt_meta(name TEXT PRIMARY KEY, value BLOB);"
                    "CREATE TABLE bt_records(rec INTEGER PRIMARY KEY, body BLOB NOT NULL);"
                    "CREATE TABLE bt_keys(idx INTEGER NOT NULL, key NOT NULL, rec INTEGER NOT "
                    "NULL, PRIMARY KEY(idx, key, rec)) WITHOUT ROWID;") &&
                PutMeta("format", kFormat) && PutMeta("indexes", indexes);
    if (!made) return kBtIoError;
    m_indexes = indexes;
    m_update = true;
    return kBtOk;
  }

  int Open(const std::string& path, const std::string& indexes, bool update) {
    int opened = OpenDb(path, update ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (opened != kBtOk) return opened;
    std::optional<std::string> format = GetMeta("format");
    if (!format || *format != kFormat) {
      Log(path + " is not an index file");
      return kBtNotIndex;
    }
    std::optional<std::string> stored = GetMeta("indexes");
    // The texts must be equal, so the caller has to give the same indexes and key types in the
    // same order as at creation.
    if (!stored || *stored != indexes) return kBtWrongLayout;
    // Empty for a file that was closed before its first record; the next Add then sets the layout.
    m_layout = GetMeta("layout").value_or("");
    m_indexes = indexes;
    if (update && !Begin()) return kBtIoError;
    m_update = update;
    return kBtOk;
  }

  int Close() {
    int result = kBtOk;
    if (m_inTransaction) {
      // Cleared first, so the destructor will not roll back a transaction that was settled here.
      m_inTransaction = false;
      if (!Exec("COMMIT")) {
        Exec("ROLLBACK");
        result = kBtIoError;
      }
    }
    if (sqlite3_close(m_db) != SQLITE_OK) result = kBtIoError;
    m_db = nullptr;
    return result;
  }

  // Finds the smallest key not below the wanted one. With keys 10 and 20, looking for 15 stops on
  // 20 and answers kBtGreaterFound, while 25 answers kBtNotFound.
  int Find(int index, const void* key) {
    if (!key) return kBtBadArgument;
    std::optional<Field> field = KeyFieldOf(index);
    if (!field) {  // nothing was added yet, so no key is there
      m_position.reset();
      return kBtNotFound;
    }
    Key wanted = KeyAt(*field, key);
    Statement find(m_db,
                   "SELECT key, rec FROM bt_keys WHERE idx = ?1 AND key >= ?2 "
                   "ORDER BY key, rec LIMIT 1");
    if (!find.Ok()) return kBtIoError;
    find.Bind(1, static_cast<int64_t>(index));
    find.Bind(2, wanted);
    int step = find.Step();
    if (step == SQLITE_DONE) {
      // With no position left, the next Step starts from an end of the index: forward from the
      // first entry, backward from the last.
      m_position.reset();
      return kBtNotFound;
    }
    if (step != SQLITE_ROW) return kBtIoError;
    m_position = Position{index, find.KeyColumn(0), find.Integer(1)};
    return m_position->key == wanted ? kBtOk : kBtGreaterFound;
  }

  // Moves by the pair of key and record, so equal keys are visited one at a time. From (5, 1),
  // with (5, 3) and (7, 2) also present, forward goes to (5, 3) and then to (7, 2).
  int Step(int index, int direction) {
    const char* forward =
        "SELECT key, rec FROM bt_keys WHERE idx = ?1 AND (key > ?2 OR (key = ?2 AND rec > ?3)) "
        "ORDER BY key, rec LIMIT 1";
    const char* backward =
        "SELECT key, rec FROM bt_keys WHERE idx = ?1 AND (key < ?2 OR (key = ?2 AND rec < ?3)) "
        "ORDER BY key DESC, rec DESC LIMIT 1";
    const char* first = "SELECT key, rec FROM bt_keys WHERE idx = ?1 ORDER BY key, rec LIMIT 1";
    const char* last =
        "SELECT key, rec FROM bt_keys WHERE idx = ?1 ORDER BY key DESC, rec DESC LIMIT 1";
    // A position on another index does not count; the walk then starts at the first or last entry.
    bool from = m_position && m_position->index == index;
    // A direction of 0 counts as forward.
    bool ahead = direction >= 0;
    Statement step(m_db, from ? (ahead ? forward : backward) : (ahead ? first : last));
    if (!step.Ok()) return kBtIoError;
    step.Bind(1, static_cast<int64_t>(index));
    if (from) {
      step.Bind(2, m_position->key);
      step.Bind(3, m_position->record);
    }
    int result = step.Step();
    if (result == SQLITE_DONE) return kBtNotFound;  // the position stays at the end
    if (result != SQLITE_ROW) return kBtIoError;
    m_position = Position{index, step.KeyColumn(0), step.Integer(1)};
    return kBtOk;
  }

  int Read(const std::vector<Field>& fields) {
    if (!m_position) return kBtNotFound;
    // Checked before a variable is written, as the body holds no field marks and can only be split
    // by the right lengths.
    if (!m_layout.empty() && LayoutOf(fields) != m_layout) return kBtWrongLayout;
    Statement read(m_db, "SELECT body FROM bt_records WHERE rec = ?1");
    if (!read.Ok()) return kBtIoError;
    read.Bind(1, m_position->record);
    int step = read.Step();
    if (step == SQLITE_DONE) return kBtNotFound;
    if (step != SQLITE_ROW) return kBtIoError;
    std::string body = read.Bytes(0);
    size_t at = 0;
    for (const Field& f : fields) {
      // A body shorter than the layout stops here; fields before this one have already been copied
      // out.
      if (at + f.length > body.size()) return kBtNotIndex;
      const auto* p = reinterpret_cast<const unsigned char*>(body.data() + at);
      if (f.type == kBtField16) {
        auto v = static_cast<int16_t>(GetLittleEndian(p, 2));
        std::memcpy(f.address, &v, sizeof v);
      } else if (f.type == kBtField32) {
        auto v = static_cast<int32_t>(GetLittleEndian(p, 4));
        std::memcpy(f.address, &v, sizeof v);
      } else {
        std::memcpy(f.address, p, f.length);
        // The last byte is forced to zero, so a string that fills its whole field comes back one
        // character shorter.
        if (f.type == kBtFieldString) static_cast<char*>(f.address)[f.length - 1] = '\0';
      }
      at += f.length;
    }
    return kBtOk;
  }

  int Add(const std::vector<Field>& fields) {
    if (!m_update) return kBtReadOnly;
    std::string layout = LayoutOf(fields);
    for (const Field& f : fields)
      if (f.index != 0 && m_indexes.find(std::to_string(f.index) + "/") == std::string::npos)
        return kBtWrongLayout;
    // The first record sets the layout in the same transaction, so a rollback takes both away.
    if (m_layout.empty()) {
      if (!PutMeta("layout", layout)) return kBtIoError;
      m_layout = layout;
    } else if (layout != m_layout) {
      return kBtWrongLayout;
    }
    for (const Field& f : fields) {
      // Only indexes without duplicates are checked, and before anything of the record is written.
      if (f.index == 0 || f.duplicates == kBtDuplicates) continue;
      Statement taken(m_db, "SELECT 1 FROM bt_keys WHERE idx = ?1 AND key = ?2 LIMIT 1");
      taken.Bind(1, static_cast<int64_t>(f.index));
      taken.Bind(2, KeyAt(f, f.address));
      int step = taken.Step();
      if (step == SQLITE_ROW) return kBtExists;
      if (step != SQLITE_DONE) return kBtIoError;
    }
    std::string body;
    for (const Field& f : fields) {
      if (IsInteger(f.type)) {
        PutLittleEndian(body, IntegerAt(f.address, f.type), f.length);
      } else {
        body.append(static_cast<const char*>(f.address), f.length);
      }
    }
    // Nested in the file's transaction: if one insert fails, this record and its keys are undone
    // while earlier records stay.
    if (!Exec("SAVEPOINT add_record")) return kBtIoError;
    bool ok = true;
    {
      Statement insert(m_db, "INSERT INTO bt_records(body) VALUES (?1)");
      insert.Bind(1, body);
      ok = insert.Step() == SQLITE_DONE;
    }
    // The number SQLite gave the new record; the key rows below refer to it.
    int64_t record = sqlite3_last_insert_rowid(m_db);
    for (const Field& f : fields) {
      if (!ok || f.index == 0) continue;
      Statement key(m_db, "INSERT INTO bt_keys(idx, key, rec) VALUES (?1, ?2, ?3)");
      key.Bind(1, static_cast<int64_t>(f.index));
      key.Bind(2, KeyAt(f, f.address));
      key.Bind(3, record);
      ok = key.Step() == SQLITE_DONE;
    }
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so it has to be released as
    // well.
    Exec(ok ? "RELEASE add_record" : "ROLLBACK TO add_record; RELEASE add_record");
    return ok ? kBtOk : kBtIoError;
  }

  bool HasIndex(int index) const {
    return index > 0 && m_indexes.find(std::to_string(index) + "/") != std::string::npos;
  }

  // The type and length of the index's key field, from the file's layout ("TKDlen:index;"
  // per field); none while no record was added.
  std::optional<Field> KeyFieldOf(int index) const {
    size_t at = 0;
    while (at < m_layout.size()) {
      size_t end = m_layout.find(';', at);
      if (end == std::string::npos || end - at < 5) return std::nullopt;
      std::string entry = m_layout.substr(at, end - at);
      size_t colon = entry.find(':');
      if (colon == std::string::npos) return std::nullopt;
      // In an entry ending in "KN4:2", the number after the colon is index 2 and the text from the
      // fourth character up to the colon is length 4.
      int number = std::atoi(entry.c_str() + colon + 1);
      if (number == index && entry[1] == 'K') {
        auto length = static_cast<uint16_t>(std::atoi(entry.substr(3, colon - 3).c_str()));
        // Find needs only the type and length, to read the caller's key the way Add read the
        // field.
        return Field{entry[0], 4, entry[2], length, static_cast<uint8_t>(index), nullptr};
      }
      at = end + 1;
    }
    return std::nullopt;
  }

 private:
  // Keeps values rather than an open statement, so records can be added between two steps; the
  // next Step searches from these values again.
  struct Position {
    int index;
    Key key;
    int64_t record;
  };

  int OpenDb(const std::string& path, int flags) {
    // SQLITE_OPEN_NOFOLLOW refuses a path that is a symbolic link. After a failure m_db may still
    // be set, and the destructor closes it.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
      Log("cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "no memory"));
      return kBtIoError;
    }
    // Waits up to 5 seconds for a lock held by another connection before an operation fails.
    sqlite3_busy_timeout(m_db, 5000);
    return kBtOk;
  }

  bool Exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log(std::string("write failed: ") + sqlite3_errmsg(m_db));
    return false;
  }

  bool Begin() {
    // IMMEDIATE takes the write lock at once, so a second updater fails when it opens the file and
    // not at its first Add.
    m_inTransaction = Exec("BEGIN IMMEDIATE");
    return m_inTransaction;
  }

  bool PutMeta(const char* name, const std::string& value) {
    Statement put(m_db, "INSERT OR REPLACE INTO bt_meta(name, value) VALUES (?1, ?2)");
    put.Bind(1, std::string(name));
    put.Bind(2, value);
    return put.Step() == SQLITE_DONE;
  }

  std::optional<std::string> GetMeta(const char* name) {
    // PutMeta binds names as blobs, and SQLite does not treat a blob as equal to a text, so the
    // name is compared as a blob here too.
    Statement get(m_db, "SELECT value FROM bt_meta WHERE name = CAST(?1 AS BLOB)");
    if (!get.Ok()) return std::nullopt;
    get.Bind(1, std::string(name));
    if (get.Step() != SQLITE_ROW) return std::nullopt;
    return get.Bytes(0);
  }

  sqlite3* m_db = nullptr;
  bool m_inTransaction = false;
  bool m_update = false;
  std::string m_indexes;
  std::string m_layout;
  std::optional<Position> m_position;
};

// Gives the free functions the CFILE's owning pointer by reference, so they can fill and reset it.
struct BtAccess {
  static std::unique_ptr<BtFile>& FileOf(CFILE* file) { return file->m_file; }
};

CFILE::CFILE(uint32_t cacheSize) : m_cacheSize(cacheSize) {}

// Defined here because deleting the BtFile needs its complete type.
CFILE::~CFILE() = default;

namespace {

// A CFILE that already holds a file is refused, so an open one has to be closed first. The work
// buffer must be given, but is not used beyond this check.
bool ValidOpen(CFILE* file, const char* path, const char* workBuffer, uint16_t workLength) {
  return file && path && *path && workBuffer && workLength > 0 && !BtAccess::FileOf(file);
}

}  // namespace

int dbcreate(CFILE* file, const char* path, char* workBuffer, uint16_t workLength,
             uint32_t /*parameter1*/, uint32_t /*parameter2*/, const BtIndexListEntry* indexList) {
  std::optional<std::string> indexes = IndexesOf(indexList);
  if (!ValidOpen(file, path, workBuffer, workLength) || !indexes) return kBtBadArgument;
  auto made = std::make_unique<BtFile>();
  int result = made->Create(path, *indexes);
  if (result == kBtOk) {
    BtAccess::FileOf(file) = std::move(made);
  } else if (result != kBtExists) {
    // Rolls back and closes the database before its file is removed. A file that already existed
    // is kept, as kBtExists does not come this way.
    made.reset();
    ::unlink(path);  // nothing half made stays behind
  }
  return result;
}

int dbopen(CFILE* file, const char* path, char* workBuffer, uint16_t workLength,
           uint32_t /*parameter*/, uint32_t openMode, const BtIndexListEntry* indexList) {
  std::optional<std::string> indexes = IndexesOf(indexList);
  if (!ValidOpen(file, path, workBuffer, workLength) || !indexes) return kBtBadArgument;
  if (openMode != kBtOpenRead && openMode != kBtOpenUpdate) return kBtBadArgument;
  auto opened = std::make_unique<BtFile>();
  int result = opened->Open(path, *indexes, openMode == kBtOpenUpdate);
  // On failure the BtFile goes with this function and the CFILE stays unopened, ready for another
  // try.
  if (result == kBtOk) BtAccess::FileOf(file) = std::move(opened);
  return result;
}

// The key's width and kind come from the file's layout.
int cidfind(CFILE* file, int indexNumber, const void* key, int /*mode*/, int /*direction*/) {
  if (!file || !BtAccess::FileOf(file)) return kBtNotOpen;
  BtFile& f = *BtAccess::FileOf(file);
  if (!f.HasIndex(indexNumber)) return kBtBadArgument;
  return f.Find(indexNumber, key);
}

int dseq(CFILE* file, int indexNumber, int direction) {
  if (!file || !BtAccess::FileOf(file)) return kBtNotOpen;
  BtFile& f = *BtAccess::FileOf(file);
  if (!f.HasIndex(indexNumber)) return kBtBadArgument;
  return f.Step(indexNumber, direction);
}

int cidread(CFILE* file, const BtDataListEntry* dataList) {
  if (!file || !BtAccess::FileOf(file)) return kBtNotOpen;
  std::vector<Field> fields;
  if (!ReadDataList(dataList, fields)) return kBtBadArgument;
  return BtAccess::FileOf(file)->Read(fields);
}

int dadd(CFILE* file, const BtDataListEntry* dataList) {
  if (!file || !BtAccess::FileOf(file)) return kBtNotOpen;
  std::vector<Field> fields;
  if (!ReadDataList(dataList, fields)) return kBtBadArgument;
  return BtAccess::FileOf(file)->Add(fields);
}

int cidclose(CFILE* file) {
  if (!file || !BtAccess::FileOf(file)) return kBtNotOpen;
  int result = BtAccess::FileOf(file)->Close();
  // Dropped even when the commit failed, so the CFILE can be opened again but the additions are
  // lost.
  BtAccess::FileOf(file).reset();
  return result;
}

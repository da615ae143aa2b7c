// toollib: raw company-file records and their cursors, write transactions and the data
// manager of the open company file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

// A record is addressed by (kind, key, number). Reads and cursor steps answer 100 when a
// record was found and 2 when it is absent.

constexpr short kDBFound = 100;
constexpr short kDBAbsent = 2;
constexpr uint32_t MAX_CI_RECORD_SIZE = 30000;

class IDBManager;

// A record buffer that keeps its bytes as they are (no byte-order flipping).
class NoFlipRecordBuffer {
 public:
  NoFlipRecordBuffer() = default;
  NoFlipRecordBuffer(const void* data, uint32_t size);
  void Assign(const void* data, uint32_t size);
  const unsigned char* Data() const { return m_bytes.data(); }
  unsigned char* Data() { return m_bytes.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  std::vector<unsigned char>& Bytes() { return m_bytes; }
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

class DBRecord {
 public:
  DBRecord(short kind, int64_t key, int32_t number);
  DBRecord(IDBManager* manager, short kind, int64_t key, int32_t number, int flags);

  // Copies at most capacity bytes into data; size receives the stored size.
  short Read(void* data, uint32_t capacity, uint32_t* size);
  short Read(NoFlipRecordBuffer& buffer);
  // A non-zero byte on success.
  unsigned char Write(const void* data, uint32_t size);
  unsigned char Write(const NoFlipRecordBuffer& buffer) {
    return Write(buffer.Data(), buffer.Size());
  }
  // Records of one kind and key, written many to a statement; written[i] tells of record i.
  // The records of a statement the file refuses are written one by one, so that only those
  // the file refuses themselves fail.
  static std::vector<bool> WriteAll(short kind, int64_t key, const std::vector<int32_t>& numbers,
                                    const std::vector<std::vector<unsigned char>>& data);
  // 100 on success, 2 when there was nothing to delete.
  short Delete();
  // Deletes the records of one kind and key with these numbers in a few statements; false when
  // the file refused (then none is deleted). Numbers without a record are passed over.
  static bool DeleteAll(short kind, int64_t key, const std::vector<int32_t>& numbers);
  bool Exists();

  short GetKind() const { return m_kind; }
  int64_t GetKey() const { return m_key; }
  int32_t GetNumber() const { return m_number; }

 private:
  short m_kind;
  int64_t m_key;
  int32_t m_number;
};

// A cursor over the records of one (kind, key), ordered by record number.
class DBKey {
 public:
  DBKey(short kind, int64_t key);
  short First();
  short Next();
  short Prev();
  short Last();
  int32_t GetNumber() const { return m_number; }
  bool IsPositioned() const { return m_positioned; }
  // The record under the cursor.
  short Read(void* data, uint32_t capacity, uint32_t* size);
  short Read(NoFlipRecordBuffer& buffer);
  // The numbers of the key's records whose data is exactly these bytes, in one read.
  std::vector<int32_t> NumbersWithData(const void* data, uint32_t size) const;
  // Every record of the key with its data, in number order, in one read.
  struct Record {
    int32_t number;
    std::vector<unsigned char> data;
  };
  std::vector<Record> ReadAll() const;

 private:
  short Step(bool forward, bool fromEdge);
  short m_kind;
  int64_t m_key;
  int32_t m_number = 0;
  bool m_positioned = false;
};

// A cursor over every record of a kind, ordered by key and then number.
class DBIndex {
 public:
  explicit DBIndex(short kind);
  short First();
  short Next();
  short Prev();
  short Last();
  int64_t GetKey() const { return m_key; }
  int32_t GetNumber() const { return m_number; }
  short Read(void* data, uint32_t capacity, uint32_t* size);
  short Read(NoFlipRecordBuffer& buffer);

 private:
  short Step(bool forward, bool fromEdge);
  short m_kind;
  int64_t m_key = 0;
  int32_t m_number = 0;
  bool m_positioned = false;
};

// ---- records keyed by a text ------------------------------------------------------------------
// Records of a type addressed by (type, key text, number). Keys are compared byte by byte and
// hold at most kMaxStrKeyLength bytes; several records may share a key.
constexpr size_t kMaxStrKeyLength = 255;
constexpr int32_t kAnyRecordNumber = INT32_MIN;

class DBStrRecord {
 public:
  DBStrRecord(int32_t type, const char* key, int32_t number);
  // 100 when found (at most capacity bytes copied, size receives the stored size), 2 when
  // absent.
  short Read(void* data, uint32_t capacity, uint32_t* size);
  // A non-zero byte on success; a key longer than kMaxStrKeyLength is refused.
  unsigned char Write(const void* data, uint32_t size);
  // 100 on success, 2 when there was nothing to delete.
  short Delete();
  bool Exists();

 private:
  int32_t m_type;
  std::string m_key;
  int32_t m_number;
};

// The records of one key, in number order.
class DBStrKey {
 public:
  DBStrKey(int32_t type, const char* key);
  short First();
  short Next();
  int32_t GetNumber() const { return m_number; }
  // Whether any record has the key.
  bool Exists();
  // Deletes every record with the key: 100 when some were deleted, 2 when none was there, 0
  // when the delete failed.
  short DeleteAll();

 private:
  int32_t m_type;
  std::string m_key;
  int32_t m_number = 0;
  bool m_positioned = false;
};

// A walk over the records of a type in key order (then number), or over those of one record
// number in key order. The walk reads keys and numbers once, when it starts: records written
// while it runs do not move it.
class DBStrIndex {
 public:
  explicit DBStrIndex(int32_t type, int32_t number = kAnyRecordNumber);
  short First();
  short Next();
  const std::string& GetKey() const { return m_key; }
  int32_t GetNumber() const { return m_number; }
  // The record under the walk (as DBStrRecord::Read).
  short Read(void* data, uint32_t capacity, uint32_t* size);

 private:
  struct Entry {
    std::string key;
    int32_t number;
  };
  short Take();
  int32_t m_type;
  int32_t m_filter;
  std::vector<Entry> m_entries;
  size_t m_next = 0;
  std::string m_key;
  int32_t m_number = 0;
};

// ---- write transactions -----------------------------------------------------------------------
// Transactions nest; a write either lands whole or not at all.
class TransactionManager {
 public:
  // Work that lands in the company file as one unit: Run does it inside a write transaction;
  // when Run fails or the transaction cannot be kept, everything it wrote is undone, Rollback
  // brings the memory back in step with the file (RefreshData) and PostErrorMessage tells the
  // user; when it is kept, Finish runs.
  class AtomicUnit {
   public:
    AtomicUnit() = default;
    virtual ~AtomicUnit();
    virtual bool Run() = 0;
    virtual void Rollback();
    virtual void Finish();
    virtual void PostErrorMessage();
    // Reads again what the unit keeps in memory of the file; true when that worked.
    virtual bool RefreshData();
  };
  // Runs the unit as above; true when its writes were kept.
  static bool DoAtomicUnit(AtomicUnit& unit);

  // 0 when the transaction began.
  static short BeginTransaction(short type = 0);
  // Commits this level; with commit false everything written since its begin is undone.
  // Answers true when the level's writes are kept.
  static bool EndTransaction(bool commit = true);
  static void AbortTransaction() { EndTransaction(false); }
  static bool InTransaction();
  // While switched off (calls nest), the host does not assert that what is read for a list
  // is locked; lists of transactions are made so.
  static void DisableLockAssertions();
  static void EnableLockAssertions();
  static bool LockAssertionsEnabled();
};

// One write transaction as a scope, the way every transaction of the company file is taken:
// it begins with the object (a savepoint inside an open one) and ends with End, or undoes its
// writes when the object goes without. Ending it also undoes any level begun inside it and
// left open.
class CompanyWriteScope {
 public:
  CompanyWriteScope();
  ~CompanyWriteScope();
  CompanyWriteScope(const CompanyWriteScope&) = delete;
  CompanyWriteScope& operator=(const CompanyWriteScope&) = delete;

  // Whether the transaction began: a company file is open and took it.
  bool Began() const { return m_began; }
  // Whether it is still open in the company file.
  bool IsOpen() const;
  // Whether a level begun inside it is still open.
  bool InnerOpen() const;
  // Keeps (commit) or undoes what was written in it; true when kept. A scope ends once; one
  // that is not open answers false.
  bool End(bool commit);
  bool Commit() { return End(true); }

 private:
  bool m_began = false;
  int m_level = 0;  // its depth in the company file's nesting while open, else 0
};

// How many writes the company file refused in this process so far (a full disk, a read-only
// file, a check or trigger of the file's own): a caller compares the count before and after
// its work to tell a refused write from its other failures.
uint32_t CompanyWritesRefused();

// The open company file as the data manager sees it.
class IDBManager {
 public:
  virtual ~IDBManager() = default;
  // The data version of the file's contents (older files convert to the current one).
  virtual uint32_t GetDataVersion() = 0;
  // Recorded by the host's file conversion when it has converted the contents.
  virtual bool SetDataVersion(uint32_t version) = 0;
  // The data version this release writes: a file below it holds data of an older release.
  virtual uint32_t GetCurrentDataVersion() = 0;
  // Whether the file's online data came from the maker's other product (its BIDs are in that
  // product's numbering until the file is converted).
  virtual bool OnlineDataFromOtherProduct() = 0;
};

namespace DBMgr {
class DMTransaction;

// The open company file's manager as the data manager hands it out.
class IDBFileMgr : public IDBManager {
 public:
  // A new data-manager transaction, already begun (kind 0, a write; wait 1, wait for the
  // file's write lock), which the caller commits or aborts and then deletes; deleting one
  // still open undoes its writes. Null when no transaction could begin.
  virtual DMTransaction* BeginTransaction(int kind, int wait) = 0;
};

class DBManager {
 public:
  // The open company file's manager; null when no company file is open.
  static IDBFileMgr* GetActiveFileMgr();
};
}  // namespace DBMgr

// What the host's conversion of an older company file records while it runs.
struct UpdateInfoTag {
  uint32_t flags = 0;
};
// The online data asked for the algorithms of its bank's sign-on again (recovery code 103):
// the next branding update is left out.
constexpr uint32_t kUpdateInfoRecoveryAlgorithms = 0x10;

#pragma GCC visibility pop

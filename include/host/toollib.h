// toollib: the host's tool library as the module calls it: raw company-file records and
// their cursors, write transactions and string lists of resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/utilcore.h"
#include "host/win.h"

// ---- raw records ----------------------------------------------------------------------------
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
  // 100 on success, 2 when there was nothing to delete.
  short Delete();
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

// ---- write transactions -----------------------------------------------------------------------
// Transactions nest; a write either lands whole or not at all.
class TransactionManager {
 public:
  // 0 when the transaction began.
  static short BeginTransaction(short type = 0);
  // Commits this level; with commit false everything written since its begin is undone.
  // Answers true when the level's writes are kept.
  static bool EndTransaction(bool commit = true);
  static void AbortTransaction() { EndTransaction(false); }
  static bool InTransaction();
};

// ---- resources ------------------------------------------------------------------------------
// One entry of a string list of a module's resources; an absent entry gives "".
char* GetIndStringC(char* buffer, HINSTANCE instance, short list, short index, size_t size = 256);
Util::TString GetIndString(HINSTANCE instance, short list, short index);

// ---- dates: the host's date type, conversions and the business-day calendar ---------------
// A host date keeps year, month and day in 32 bits (year << 16 | month << 8 | day), so the
// value orders chronologically and the null date is 0. The day number (Date2JDate) counts
// days from 1900-01-01 = 1; fields out of range are taken at the nearest valid month and day.
// Today and the clock come from the host's settable clock.

class DateType32 {
 public:
  constexpr DateType32() = default;
  DateType32(int month, int day, int year) { Set(month, day, year); }
  // Fields are kept as given (month and day 0 to 255, year 0 to 65535).
  void Set(int month, int day, int year) {
    m_value = (static_cast<uint32_t>(year & 0xFFFF) << 16) |
              (static_cast<uint32_t>(month & 0xFF) << 8) | static_cast<uint32_t>(day & 0xFF);
  }
  short GetMonth() const { return static_cast<short>((m_value >> 8) & 0xFF); }
  short GetDay() const { return static_cast<short>(m_value & 0xFF); }
  short GetYear() const { return static_cast<short>(m_value >> 16); }
  uint32_t GetValue() const { return m_value; }
  bool IsNull() const { return m_value == 0; }
  // A real calendar day (years 1 to 9999).
  bool IsValid() const;
  bool operator==(const DateType32& other) const { return m_value == other.m_value; }
  bool operator<(const DateType32& other) const { return m_value < other.m_value; }
  bool operator>(const DateType32& other) const { return other < *this; }
  bool operator<=(const DateType32& other) const { return !(other < *this); }
  bool operator>=(const DateType32& other) const { return !(*this < other); }

 private:
  uint32_t m_value = 0;
};

constexpr DateType32 NullDate() { return DateType32(); }
int32_t Date2JDate(DateType32 date);       // 0 for the null date
DateType32 JDate2Date(int32_t dayNumber);  // the null date for 0
// The date moved by days; the null date stays null.
DateType32 DateAdd(DateType32 date, int32_t days);
DateType32 DateSub(DateType32 date, int32_t days);
// -1, 0 or 1 in calendar order.
int DateCompare(DateType32 a, DateType32 b);
// 28 to 31; 0 for a month outside 1 to 12.
short DaysInMonth(short month, short year);
// The host's current local date.
DateType32 GetSystemDate();

// Year formats of the date text: 0 two digits ("12/31/27"); 1 and 2 four digits
// ("12/31/2027"). A date that is not valid gives "".
constexpr size_t kDateTextSize = 11;  // room the caller's buffer must give
char* DateToString(char* buffer, DateType32 date, short yearFormat);

// The business-day calendar: Monday to Friday, except the holidays set for the host.
bool DateIsBusinessDay(DateType32 date);
// The first business day after (before) the date; the null date stays null.
DateType32 NextBusinessDay(DateType32 date);
DateType32 PrevBusinessDay(DateType32 date);
// Replaces the host's holiday list (from the host's settings or a test).
void SetBusinessHolidays(const std::vector<DateType32>& holidays);

// The host's date-and-time value: seconds since 1970-01-01 UTC, 32-bit unsigned.
uint32_t GetLXSystemTime();
uint32_t GetLXRealSystemTime();

// Split times as the C run time gives them (year in full, month 1 to 12).
struct LXTimeParts {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t isDst = -1;  // -1 undetermined
};
// The local date and time of the host clock.
void GetLXLocalTime(LXTimeParts& parts);
// Splits a time (seconds since 1970) as universal time; false when it cannot be split.
bool _LXgmtime64(int64_t time, LXTimeParts& parts);
// Reads split parts as local time (daylight saving by isDst); -1 when not representable.
int64_t _LXmktime64(const LXTimeParts& parts);
// The local standard-time offset in seconds west of universal time (18000 five hours west).
int32_t _LXtimezone();

// ---- data-dictionary record buffers -------------------------------------------------------
// A field dictionary describes a structure in memory row by row {code, count, offset}, and
// the record buffer stores its fields one after the other, little-endian, in row order:
// code 1 count bytes, 2 two bytes, 4 four bytes, 18 and 43 (a list element) its record number
// in four bytes, 19 one byte, 26 count filler bytes (written as 0, never read into memory).
// A header row of code 30 holds a pointer at its offset to an array of entries, stored after
// the header; it is the header's last row, and the header's first row of code 2 or 4 counts
// the entries. The rows after it describe one entry and end with code 31, whose count is the
// entry's size in memory.

enum DataDictCode : int16_t {
  kDDCharArray = 1,
  kDDInt16 = 2,
  kDDInt32 = 4,
  kDDElementRef = 18,
  kDDUInt8 = 19,
  kDDFiller = 26,
  kDDArrayPointer = 30,
  kDDEndOfEntry = 31,
  kDDOldElementRef = 43,
};

struct DataDictField {
  int16_t code;
  int16_t count;
  int16_t offset;
};

class DataDictInfo {
 public:
  // The rows (header rows, then for an array the entry rows up to their end row) and the
  // size of the header structure in memory.
  DataDictInfo(const DataDictField* rows, size_t count, uint32_t headerSize);
  // False when the rows are not a dictionary of this form.
  bool IsValid() const { return m_valid; }
  uint32_t HeaderSize() const { return m_headerSize; }
  bool HasArray() const { return m_arrayRow >= 0; }
  uint32_t EntrySize() const { return m_entrySize; }
  // The entry count stored in a header in memory (0 without array or when negative).
  uint32_t CountOf(const void* header) const;
  const std::vector<DataDictField>& HeaderRows() const { return m_header; }
  const std::vector<DataDictField>& EntryRows() const { return m_entry; }
  int16_t ArrayPointerOffset() const { return m_arrayRow; }

 private:
  std::vector<DataDictField> m_header;
  std::vector<DataDictField> m_entry;
  uint32_t m_headerSize = 0;
  uint32_t m_entrySize = 0;
  int16_t m_arrayRow = -1;  // offset of the array pointer
  int16_t m_countRow = -1;  // index into m_header
  bool m_valid = false;
};

class DataDictRecordBuffer {
 public:
  explicit DataDictRecordBuffer(const DataDictInfo& info) : m_info(info) {}
  // Reads the header only (the array pointer field is left as it is). 100 found, 2 absent,
  // 0 when the record is not of this dictionary.
  short ReadHeader(DBRecord& record, void* header);
  // Reads header and entries: the header's array pointer must point at room for capacity
  // entries; at most that many are read, and the pointer is kept.
  short Read(DBRecord& record, void* header, uint32_t capacity);
  // Writes the header and, through its array pointer, its entries. A non-zero byte on success.
  unsigned char Write(DBRecord& record, const void* header);
  // The stored form itself (for conversions and tests); false on a dictionary mismatch.
  bool Pack(const void* header, std::vector<unsigned char>& bytes) const;
  short Unpack(const unsigned char* bytes, uint32_t size, void* header, uint32_t capacity,
               bool withEntries) const;

 private:
  const DataDictInfo& m_info;
};

// The open company file as the data manager sees it.
class IDBManager {
 public:
  virtual ~IDBManager() = default;
  // The data version of the file's contents (older files convert to the current one).
  virtual uint32_t GetDataVersion() = 0;
  // Recorded by the host's file conversion when it has converted the contents.
  virtual bool SetDataVersion(uint32_t version) = 0;
};

namespace DBMgr {
class DBManager {
 public:
  // The open company file's manager; null when no company file is open.
  static IDBManager* GetActiveFileMgr();
};
}  // namespace DBMgr

// What the host's conversion of an older company file records while it runs.
struct UpdateInfoTag;

// Kill switches: features the installation can switch off. A switch is the value of key in
// the section of the feature in the data INI ("1" on); absent means off.
class KillSwitchHelper {
 public:
  static KillSwitchHelper* getInstance();
  bool IsFeatureEnabled(const char* feature, const char* key);
};

// The host's answers to an exhausted heap: MemFailAbort logs and ends the process,
// MemFailContinue logs and returns.
[[noreturn]] void MemFailAbort();
void MemFailContinue();

// ---- money: the host amount type and its texts --------------------------------------------

// ---- data-manager queries over host tables ------------------------------------------------

// ---- multi-user locks ---------------------------------------------------------------------
// Locks live in the company file, so every process that has it open sees them. Each names
// the session (one open of the file by a user) that holds it; a session's locks go when it
// closes the file, or when its process is found gone. A session holding a lock may take it
// again (each take is given back by its own object).

// Lock states of a lock result.
constexpr int32_t kLockStateGranted = 1;
constexpr int32_t kLockStateChanged = 2;  // the record was changed by another user
constexpr int32_t kLockStateInUse = 3;    // another user holds the lock
constexpr int32_t kLockStateDeleted = 5;  // the record was deleted by another user

struct LockReturnInfoType {
  int32_t lockState = 0;
  int32_t holderSession = -1;  // the session of the holder (WhoHasTheLock names its user)
  int64_t detail = 0;
};

// One lock of the company file. Only the object that took a lock gives it back: a copy names
// the same thing but holds nothing, a move hands the lock over, and destroying an object that
// still holds its lock releases it.
class CLockBase {
 public:
  CLockBase() = default;
  virtual ~CLockBase();
  CLockBase(const CLockBase& other);
  CLockBase& operator=(const CLockBase& other);
  CLockBase(CLockBase&& other) noexcept;
  CLockBase& operator=(CLockBase&& other) noexcept;

  // True while the lock this object took is still held for its session in the open file.
  bool HoldsLock() const;
  void Unlock();

 protected:
  // Takes the lock on (kind, scope, key) for the acting session and fills result (state 1
  // when granted). TargetState runs inside the same transaction first.
  bool Take(int32_t kind, const std::string& scope, int64_t key, LockReturnInfoType* result);
  // Whether the locked thing may be locked: granted (1), or changed (2) or deleted (5).
  virtual int32_t TargetState() const { return kLockStateGranted; }
  int32_t Kind() const { return m_kind; }
  const std::string& Scope() const { return m_scope; }
  int64_t Key() const { return m_key; }

 private:
  int32_t m_kind = 0;
  std::string m_scope;
  int64_t m_key = 0;
  std::string m_session;  // the id of the session holding the lock; "" while none is held
};

// The lock of a program feature of a module (the host's instance for its own features):
// one user at a time uses the feature.
class CFeatureLock : public CLockBase {
 public:
  CFeatureLock() = default;
  // True when granted; result (may be null) tells why not.
  bool AcquireLock(LockReturnInfoType* result, HINSTANCE instance, int32_t feature, int32_t flags);
};

// The lock of a register transaction.
class TransLock : public CLockBase {
 public:
  // Locks the transaction: descriptor 1 when id is a transaction id, 0 when it is a record
  // number; writeCount is the count the caller read (negative: not compared), recordNumber
  // and view as the caller knows them. Answers a new lock that the caller owns and deletes
  // (deleting releases it), or null with result telling why.
  static TransLock* AcquireLock(LockReturnInfoType* result, int32_t descriptor, int32_t id,
                                int32_t writeCount, int32_t recordNumber, int32_t view);
  int32_t GetDescriptor() const { return m_descriptor; }
  int32_t GetID() const { return m_id; }
  int32_t GetView() const { return m_view; }

 private:
  TransLock() = default;
  int32_t m_descriptor = 0;
  int32_t m_id = 0;
  int32_t m_view = 0;
};

// The user of the session a failed lock result names ("" when it names none).
void WhoHasTheLock(const LockReturnInfoType& result, Util::TString& name);
Util::TString WhoHasTheLock(const LockReturnInfoType& result);
// The same into a buffer of size bytes (cut to fit).
void WhoHasTheLock(const LockReturnInfoType& result, char* name, size_t size);

// Replaces "%1", "%2" and "%3" in the text (a buffer of size bytes) by the parameters (null
// gives ""); the result is cut to fit the buffer.
void ParamString(char* text, size_t size, const char* p1, const char* p2 = nullptr,
                 const char* p3 = nullptr);

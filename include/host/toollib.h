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
// A host amount is a flag byte (sign, empty) and the magnitude in cents. An amount is empty,
// and counts as zero, when its empty flag is set or its magnitude is zero; the default amount
// is empty. Setting dollars or cents clears the empty flag; only SetNegative sets the sign.

constexpr uint8_t kBalNegative = 0x01;
constexpr uint8_t kBalEmpty = 0x20;
// The largest magnitude of a valid amount: 999,999,999,999.99.
constexpr uint64_t kMaxAmountCents = 99'999'999'999'999ull;

class BalType {
 public:
  BalType() = default;
  // The amount of so many cents (negative for a negative amount), not empty.
  static BalType FromCents(int64_t cents);

  int64_t GetDollars() const { return IsEmpty() ? 0 : static_cast<int64_t>(m_value / 100); }
  short GetCents() const { return IsEmpty() ? 0 : static_cast<short>(m_value % 100); }
  // 1 for a negative amount that is not empty, else 0.
  short GetSign() const { return IsNegative() ? 1 : 0; }
  bool IsNegative() const { return (m_flags & kBalNegative) && !IsEmpty(); }
  bool IsEmpty() const { return (m_flags & kBalEmpty) || m_value == 0; }
  // The signed value in cents; 0 when empty.
  int64_t ToCents() const;

  void SetNegative(bool negative = true);
  // The dollar part of the magnitude; a negative count is taken as its size.
  void SetDollars(int64_t dollars);
  // The cents part of the magnitude; more than 99 carries into the dollars.
  void SetCents(int64_t cents);
  void SetEmpty() { *this = BalType(); }

  uint8_t GetFlags() const { return m_flags; }
  uint64_t GetMagnitude() const { return m_value; }
  // The raw parts as stored (for checks of stored amounts and their tests).
  void SetRaw(uint8_t flags, uint64_t magnitude) {
    m_flags = flags;
    m_value = magnitude;
  }

  // Compared by signed value: every empty amount equals zero.
  bool operator==(const BalType& other) const { return ToCents() == other.ToCents(); }
  bool operator!=(const BalType& other) const { return ToCents() != other.ToCents(); }
  bool operator<(const BalType& other) const { return ToCents() < other.ToCents(); }
  bool operator>(const BalType& other) const { return ToCents() > other.ToCents(); }
  bool operator<=(const BalType& other) const { return ToCents() <= other.ToCents(); }
  bool operator>=(const BalType& other) const { return ToCents() >= other.ToCents(); }

 private:
  uint8_t m_flags = kBalEmpty;
  uint64_t m_value = 0;
};

BalType BalAbs(const BalType& amount);
BalType BalNegate(const BalType& amount);
// True when the amount is one the host can hold: only the sign and empty flags, and a
// magnitude of at most kMaxAmountCents.
bool ValidateAmount(const BalType& amount);

// Money2Str writes the host's money text: the grouped form "1,234.56" and "-1,234.56" by
// default, always two decimals; an empty amount is "0.00". Other flag bits are ignored.
constexpr int32_t kMoneyNoGrouping = 0x400;  // "1234.56", "-1234.56"
constexpr int32_t kMoneyAbsolute = 0x2000;   // no sign: the size of the amount
constexpr size_t kMoneyTextSize = 32;        // room the caller's buffer must give
char* Money2Str(char* buffer, const BalType& amount, int32_t flags);

// The data manager's text of an amount: an optional "-", the dollars without grouping, a
// point and two decimals ("-1234.56", "0.00"). Read back, the decimals may be one, two or
// left out ("12", "12.5"); any other text, or one beyond the largest amount, is not valid
// and gives the empty amount.
class DMBalType {
 public:
  DMBalType() = default;
  explicit DMBalType(const BalType& amount) : m_amount(amount), m_valid(ValidateAmount(amount)) {}
  explicit DMBalType(const char* text);
  bool IsValid() const { return m_valid; }
  const BalType& GetBalType() const { return m_amount; }
  Util::TString GetString() const;

 private:
  BalType m_amount;
  bool m_valid = true;
};

// The data manager's text of a date: "YYYY-MM-DD" of a valid day; the null date is "".
// Any other text is not valid and gives the null date.
class DMDateType {
 public:
  DMDateType() = default;
  explicit DMDateType(DateType32 date) : m_date(date), m_valid(date.IsNull() || date.IsValid()) {}
  explicit DMDateType(const char* text);
  bool IsValid() const { return m_valid; }
  DateType32 GetDate() const { return m_valid ? m_date : NullDate(); }
  // "" for the null date and for a date that is not valid.
  Util::TString GetString() const;

 private:
  DateType32 m_date;
  bool m_valid = true;
};

// ---- data-manager queries over host tables ------------------------------------------------
// A query names columns by 32-bit ids (the table's number in the upper 16 bits, the column's
// in the lower). It selects columns of one table, keeps the rows whose columns equal the
// values given (comparison 6, conditions joined by 2, and) and steps through the result rows
// in the order of the table's key. Values travel as bound parameters, never as statement
// text. A query ends with its object and must not outlive the company file it ran on.

namespace DBMgr {
class DMTransaction;
}
struct sqlite3_stmt;

namespace DQE {
constexpr short kEqual = 6;  // comparison
constexpr short kAnd = 2;    // combination

// Failures of a query, as status codes.
constexpr int32_t kUnknownColumn = -6301;  // an id that names no column
constexpr int32_t kOtherTable = -6302;     // a column of another table than the query's
constexpr int32_t kBadOperator = -6303;    // a comparison or combination not offered
constexpr int32_t kBadValue = -6304;       // a value of another kind than its column
constexpr int32_t kNoSelection = -6305;    // no column selected
constexpr int32_t kQueryFailed = -6306;    // the company file refused the query
constexpr int32_t kTooManyParts = -6307;   // more columns or conditions than a query holds

// The downloaded-transaction table (olbstore).
constexpr uint32_t OLBTxnPostDate = 0x8604B4;          // date
constexpr uint32_t OLBTxnTransDate = 0x8606EF;         // date
constexpr uint32_t OLBTxnAmount = 0x86006B;            // amount
constexpr uint32_t OLBTxnNpcSeqNum = 0x860422;         // int
constexpr uint32_t OLBTxnTransactionType = 0x860706;   // small int
constexpr uint32_t OLBTxnCheckNum = 0x8600F8;          // text
constexpr uint32_t OLBTxnPayee = 0x86046E;             // text
constexpr uint32_t OLBTxnSicCode = 0x8605D5;           // small int
constexpr uint32_t OLBTxnTxnId = 0x860714;             // unsigned long, the key
constexpr uint32_t OLBTxnStatementId = 0x860637;       // unsigned long
constexpr uint32_t OLBTxnMatchedStateType = 0x8603DE;  // small int
constexpr uint32_t OLBTxnFitid = 0x86024B;             // text
constexpr uint32_t OLBTxnTransactionSrc = 0x860702;    // small int
constexpr uint32_t OLBTxnMemo = 0x8603E0;              // text
constexpr uint32_t OLBTxnAccountId = 0x860025;         // unsigned long
constexpr uint32_t OLBTxnUserAccountId = 0x860734;     // int, null while not chosen
}  // namespace DQE

// The current row of a query. Columns are read by their index in the selection; an index
// outside it, or a null value, reads as 0, the null date, the empty amount or "".
class DQEResult {
 public:
  DateType32 GetDate(int column) const;
  BalType GetAmount(int column) const;  // a stored value that is no amount fails ValidateAmount
  int32_t GetInt(int column) const;
  int16_t GetSmallInt(int column) const;       // cut to 16 bits
  uint32_t GetUnsignedLong(int column) const;  // cut to 32 bits
  Util::TString GetString(int column) const;
  // Copies at most size - 1 bytes and always terminates (size 0 writes nothing).
  void GetString(int column, char* buffer, size_t size) const;
  bool IsNull(int column) const;

 private:
  friend class DQEWrapper;
  bool Has(int column) const;
  sqlite3_stmt* m_stmt = nullptr;
  int m_columns = 0;
};

struct DQEShape;

class DQEWrapper {
 public:
  static constexpr int kMaxSelect = 32;
  static constexpr int kMaxConditions = 8;

  DQEWrapper();
  ~DQEWrapper();
  DQEWrapper(const DQEWrapper&) = delete;
  DQEWrapper& operator=(const DQEWrapper&) = delete;

  // The caller's data-manager transaction: the query sees what it has written (may be null).
  Util::Status SetTrans(DBMgr::DMTransaction* transaction);
  // Adds a column to the selection (at most kMaxSelect). A refused column or condition
  // fails the query itself, so a query never runs wider than asked.
  Util::Status SetSelect(uint32_t column);
  // Adds the condition "column comparison value", joined to those before by combination (at
  // most kMaxConditions). Integers go with int and unsigned long columns, texts with text
  // columns (compared byte for byte), dates with date columns, amounts with amount columns.
  Util::Status SetStatement(uint32_t column, short comparison, int32_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, uint32_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, int64_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, const char* value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, DateType32 value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, const BalType& value,
                            short combination = DQE::kAnd);
  // Asks only whether a row exists: the query stops at its first row and keeps none.
  void SetExists(bool exists = true) { m_existsOnly = exists; }

  // Runs the query; the first result row, if any, becomes current.
  Util::Status DoQuery();
  // Whether the query that ran found a row.
  bool ResultExists() const { return m_found; }
  // First runs the query again; both answer the current row, null at the end or on failure.
  const DQEResult* First();
  const DQEResult* Next();
  const DQEResult* Current() const { return m_onRow ? &m_row : nullptr; }

 private:
  // A condition's column and its value as it is bound: an integer, or a text.
  struct Condition {
    int column = -1;
    bool isText = false;
    int64_t number = 0;
    std::string text;
  };
  Util::Status AddCondition(uint32_t column, short comparison, short combination, int kind,
                            int64_t number, const char* text);
  Util::Status Refuse(int32_t code, const std::string& text);
  void Release();

  int m_table = -1;  // index into the host's table list
  int m_selectCount = 0;
  int16_t m_select[kMaxSelect] = {};  // column indexes within the table
  int m_conditionCount = 0;
  Condition m_conditions[kMaxConditions];
  Util::Status m_refused;
  DBMgr::DMTransaction* m_transaction = nullptr;
  bool m_existsOnly = false;
  bool m_found = false;
  bool m_onRow = false;
  DQEShape* m_shape = nullptr;  // the statement text the current statement was taken for
  DQEResult m_row;
};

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

// ---- the working display, the keyboard and the busy cursor -----------------------------------
// The host's progress display while a long task runs: one at a time, with a text (an entry of
// a string list of the instance) and a bar from 0 to 100.
void DoWorking(HINSTANCE instance, short textIndex, short list, short withBar, short withStop);
// Moves the bar on by steps; answers non-zero while the display is up.
unsigned char Percent(short steps, bool redrawAll);
// Sets the bar to value; answers non-zero while the display is up.
unsigned char PercentValue(short value, bool redrawAll);
void EndWorking();
// The display as the console host and tests see it: false when none is up.
bool GetWorkingState(Util::TString* text, short* value);

// Keyboard checks: whether the key (or chord) of the action is down. A user break (action 13)
// is taken when it is read.
constexpr short kKeyUserBreak = 13;
unsigned char KeyboardOverride(short action);
// Presses or releases the key of an action (the console host's keyboard, tests).
void SetKeyboardOverride(short action, bool down);

// The host's busy cursor, shown while at least one object lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // How many busy cursors are up.
  static int32_t Count();
};

// olengine: the engine's values: its result and tag numbers, strings, date-times, the
// bill-pay processing days of a profile and the tagged buffer its records are kept in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/win.h"

#pragma GCC visibility push(default)

// The engine's result of a session or an item; 0 is success.
using EBStatus = int32_t;
// An OFX element (aggregate) tag of the engine's tag dictionary.
using OETagID = int32_t;
// A marketing feature of a bank's marketing messages (the engine's numbering; 0 none).
using MarketingFeatureID = int32_t;
// The engine's date of an online record: the 16-bit packed date.
using ONLINE_DATE_TYPE = uint16_t;

// The engine's string: 8-bit host text.
class OEString {
 public:
  OEString() = default;
  OEString(const char* text) : m_text(text ? text : "") {}  // NOLINT: from C strings
  OEString& operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
  }
  const char* c_str() const { return m_text.c_str(); }
  size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  bool operator==(const OEString& other) const = default;
  // Writable room of size characters (the text kept, cut or padded with NULs) and a NUL
  // behind them; UnlockBuffer keeps length characters, by default those before the first NUL.
  char* LockBuffer(size_t size) {
    m_text.resize(size);
    return m_text.data();
  }
  void UnlockBuffer(size_t length = std::string::npos) {
    if (length == std::string::npos) length = std::char_traits<char>::length(m_text.c_str());
    m_text.resize(std::min(length, m_text.size()));
  }

 private:
  std::string m_text;
};

// An object the engine nests inside one of its records. The engine's own comparison takes
// any two as equal. The module exports the copy constructor and the table (the engine copies
// nested objects the module made); kept out of line, or an optimised build inlines every copy
// and has none to export.
class EBNestedObject {
 public:
  EBNestedObject() = default;
  [[gnu::noinline]] LX_EXPORT EBNestedObject(const EBNestedObject&) = default;
  EBNestedObject& operator=(const EBNestedObject&) = default;
  virtual ~EBNestedObject() = default;
  virtual bool operator==(const EBNestedObject& /*other*/) const { return true; }
  virtual bool operator!=(const EBNestedObject& other) const { return !(*this == other); }
};

// The engine's list of banks by their BIDs, in the order added (AppClass::NewVEBBList makes
// the engine's own). The module exports the copy constructor and the table, as for
// EBNestedObject.
class VEBBList {
 public:
  VEBBList() = default;
  [[gnu::noinline]] LX_EXPORT VEBBList(const VEBBList&) = default;
  VEBBList& operator=(const VEBBList&) = default;
  virtual ~VEBBList() = default;
  virtual void Add(uint32_t bid) { m_bids.push_back(bid); }
  virtual int32_t GetCount() const { return static_cast<int32_t>(m_bids.size()); }
  // The BID at the index; 0 outside the list.
  virtual uint32_t GetAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_bids.size()
               ? m_bids[static_cast<size_t>(index)]
               : 0;
  }

 private:
  std::vector<uint32_t> m_bids;
};

// The engine's date-time: calendar date and time of day, each part 16-bit. The empty value
// (all parts 0) is not valid.
class OEDateTime {
 public:
  OEDateTime() = default;
  OEDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  virtual ~OEDateTime() = default;
  OEDateTime(const OEDateTime&) = default;
  OEDateTime& operator=(const OEDateTime&) = default;
  // A real day of the Gregorian calendar (years 1 to 9999) and a time of day.
  virtual bool IsValid() const;
  int16_t GetYear() const { return m_year; }
  int16_t GetMonth() const { return m_month; }
  int16_t GetDay() const { return m_day; }
  int16_t GetHour() const { return m_hour; }
  int16_t GetMinute() const { return m_minute; }
  int16_t GetSecond() const { return m_second; }
  bool operator==(const OEDateTime& other) const;
  // Earlier in time (invalid values come first).
  bool operator<(const OEDateTime& other) const;
  // Reads the engine's date-time text, an OFX date-time ("20250131", "20250131120000.000
  // [-5:EST]"), as the same instant in UTC; false, with the value made invalid, for any other.
  bool Parse(const char* text);
  void SetInvalid() { *this = OEDateTime(); }
  // Seconds since 1970-01-01 UTC of the value taken as UTC; 0 for an invalid value.
  int64_t ToSecondsSince1970() const;
  // The UTC date-time of a time in seconds since 1970 (years 1 to 9999; invalid outside).
  static OEDateTime FromSecondsSince1970(int64_t seconds);

 private:
  int16_t m_year = 0;
  int16_t m_month = 0;
  int16_t m_day = 0;
  int16_t m_hour = 0;
  int16_t m_minute = 0;
  int16_t m_second = 0;
};

// Days of the week as bill-pay profiles name them.
enum OEDayOfWeek : int16_t {
  kOEMonday = 0,
  kOETuesday,
  kOEWednesday,
  kOEThursday,
  kOEFriday,
  kOESaturday,
  kOESunday
};

// The bill-pay message set of a bank's profile: its processing days, payment-date model, lead
// days and processing cut-off time.
class OEBillPayMessageSetV1 {
 public:
  short GetNumProcessingDaysOff() const { return static_cast<short>(m_daysOff.size()); }
  OEDayOfWeek GetProcessingDaysOff(short index) const {
    return m_daysOff.at(static_cast<size_t>(index));
  }
  void AddProcessingDayOff(OEDayOfWeek day) { m_daysOff.push_back(day); }
  // The bank's payment-date model (1 to 5; 2: the bank names a processing date).
  short GetPmtDateModel() const { return m_pmtDateModel; }
  void SetPmtDateModel(short model) {
    m_pmtDateModel = model;
    m_hasPmtDateModel = true;
  }
  // Whether the set carries the value of the engine tag (1445: the payment-date model).
  bool ValidateTag(int32_t tag) const { return tag == kTagPmtDateModelValue && m_hasPmtDateModel; }
  static constexpr int32_t kTagPmtDateModelValue = 1445;
  // Business days the bank needs between withdrawing the funds and the payee receiving them
  // (DAYSWITH), as the profile gives it; it may be negative.
  short GetDaysWith() const { return m_daysWith; }
  void SetDaysWith(short days) { m_daysWith = days; }
  // The lead days to pay of a payee without its own (DFLTDAYSTOPAY).
  short GetDefaultDaysToPay() const { return m_defaultDaysToPay; }
  void SetDefaultDaysToPay(short days) { m_defaultDaysToPay = days; }
  // The time of day after which the bank processes a payment the next business day
  // (PROCENDTM), in minutes after local midnight; -1 when the profile names none.
  short GetProcEndMinutes() const { return m_procEndMinutes; }
  void SetProcEndMinutes(short minutes) { m_procEndMinutes = minutes; }

 private:
  std::vector<OEDayOfWeek> m_daysOff;
  short m_pmtDateModel = 0;
  bool m_hasPmtDateModel = false;
  short m_daysWith = 0;
  short m_defaultDaysToPay = 0;
  short m_procEndMinutes = -1;
};

// A growable engine string.
class StretchyString : public OEString {
 public:
  using OEString::OEString;
  StretchyString& operator=(const char* text) {
    OEString::operator=(text);
    return *this;
  }
  const char* GetString() const { return c_str(); }
};

// The engine's growable byte buffer: room that grows in steps of growBy, and the count of
// bytes it holds.
class OEBuffer {
 public:
  OEBuffer(uint32_t initialSize, uint32_t growBy) : m_growBy(growBy ? growBy : 1) {
    AllocateTo(initialSize);
  }
  // Room for at least size bytes; false when it cannot be had.
  bool AllocateTo(uint32_t size) {
    if (size <= m_room.size()) return true;
    try {
      size_t steps = (size - m_room.size() + m_growBy - 1) / m_growBy;
      m_room.resize(m_room.size() + steps * m_growBy);
      return true;
    } catch (...) {
      return false;
    }
  }
  // Replaces the contents with the bytes; false when there is no room for them.
  bool Write(const void* data, uint32_t length) {
    if ((length && !data) || !AllocateTo(length)) return false;
    if (length) std::copy_n(static_cast<const unsigned char*>(data), length, m_room.data());
    m_size = length;
    return true;
  }
  // The room, for a caller that fills it and then sets the size (at most the room).
  unsigned char* GetBuffer() { return m_room.data(); }
  void SetSize(uint32_t size) { m_size = std::min<uint32_t>(size, GetRoom()); }
  const unsigned char* GetData() const { return m_room.data(); }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetRoom() const { return static_cast<uint32_t>(m_room.size()); }

 private:
  uint32_t m_growBy;
  uint32_t m_size = 0;
  std::vector<unsigned char> m_room;
};

// Value kinds of a tagged buffer. Text and string objects share one stored form, as do raw
// blocks and nested buffers, so each reads as the other.
enum TagKind : uint8_t {
  kTagText = 1,
  kTagString = 2,
  kTagRaw = 3,
  kTagU32 = 4,
  kTagI32 = 5,
  kTagI16 = 6,
  kTagU16 = 7,
  kTagU8 = 8,
  kTagDate = 9,
  kTagNested = 10,
  kTagU64 = 11,
};

// Results of the tagged-buffer operations: 0 is success.
constexpr short kTagOk = 0;
constexpr short kTagNotFound = 1;   // no such tag, no tag left, or no tag under the cursor
constexpr short kTagWrongKind = 2;  // the value is of another kind or does not fit the type
constexpr short kTagCorrupt = 3;    // the buffer is not a tagged buffer or is cut short
constexpr short kTagNoRoom = 4;     // the value does not fit the buffer given

constexpr short kTagBuffGrowable = 1;

// The engine's tagged buffer: values under 16-bit tag numbers. Stored form, little-endian:
// "T" and the format version 1, then per value the tag (u16), the kind (u8) and the value:
// u8 1 byte, i16/u16 2, i32/u32 4, u64 8, date 12 (six i16: year, month, day, hour, minute,
// second), and text, string, raw and nested as a u32 length and that many bytes (text
// without its NUL). Reads check every length against the buffer, so damaged data fails
// cleanly. Integer reads take any integer kind whose value fits the type asked for.
class TagBuff {
 public:
  // An empty buffer for writing that grows as needed.
  TagBuff();
  // An empty buffer for writing with room for capacity bytes (more with kTagBuffGrowable).
  TagBuff(uint32_t capacity, short flags);
  // A buffer over stored data, for reading (the data is copied).
  TagBuff(uint32_t length, const void* data, short flags);

  // False when the data given is not a tagged buffer; every read then fails.
  bool IsValid() const { return m_valid; }
  // Back to the first value for reading.
  void Rewind();
  // Empties the buffer for writing again.
  void Reset();

  // 0 when a value of the tag is present: it becomes the current value.
  short FindTag(uint16_t tag);
  // 0 when a further value is present: its tag is given and it becomes the current value;
  // non-zero when none is left (or the rest is damaged).
  short GetNextTag(uint16_t* tag);
  // Passes over the current value.
  short SkipTag();
  TagKind GetCurrentKind() const { return m_currentKind; }
  // The byte length of the current value (characters of a text).
  uint32_t GetCurrentLength() const { return m_currentLength; }

  // Reads of the current value; each answers 0 and moves past the value.
  short Read(uint8_t& value);
  short Read(int16_t& value);
  short Read(uint16_t& value);
  short Read(int32_t& value);
  short Read(uint32_t& value);
  short Read(uint64_t& value);
  short ReadDate(OEDateTime& value);
  // At most size - 1 characters and a NUL; a longer text is cut.
  short ReadText(char* buffer, uint32_t size);
  short ReadString(OEString& value);
  // The whole block, which must fit capacity; length receives its size.
  short ReadRaw(void* buffer, uint32_t capacity, uint32_t* length);
  short ReadNested(TagBuff& value);

  // Writes of a value under a tag; each answers 0 when the value was added.
  short PutU8(uint16_t tag, uint8_t value);
  short PutI16(uint16_t tag, int16_t value);
  short PutU16(uint16_t tag, uint16_t value);
  short PutI32(uint16_t tag, int32_t value);
  short PutU32(uint16_t tag, uint32_t value);
  short PutU64(uint16_t tag, uint64_t value);
  short PutDate(uint16_t tag, const OEDateTime& value);
  short PutText(uint16_t tag, const char* text);
  short PutString(uint16_t tag, const OEString& value);
  short PutRaw(uint16_t tag, const void* data, uint32_t length);
  short PutNested(uint16_t tag, const TagBuff& value);
  // Sets the first value of the tag to a u32, in its place; kTagNotFound when the buffer holds
  // no value of the tag. The rest of the buffer stays as it is.
  short ReplaceU32(uint16_t tag, uint32_t value);

  // The bytes written so far (the size to store) and where they are.
  uint32_t GetCurrentOffset() const { return static_cast<uint32_t>(m_bytes.size()); }
  const void* GetBufferPointer() const { return m_bytes.data(); }

 private:
  short ReadInteger(int64_t low, uint64_t high, uint64_t* value, bool* negative);
  short Append(uint16_t tag, TagKind kind, const void* value, uint32_t length, bool counted);
  void Clear();
  std::vector<unsigned char> m_bytes;
  uint32_t m_capacity = 0;
  bool m_growable = true;
  bool m_valid = true;
  size_t m_readPos = 2;       // the next value's header
  size_t m_currentValue = 0;  // the current value's bytes, when there is one
  size_t m_currentNext = 0;   // the header after the current value
  bool m_hasCurrent = false;
  TagKind m_currentKind = kTagText;
  uint32_t m_currentLength = 0;
};

// The engine's dictionary of OFX tags: a tag id's name.
class OETagDictionary {
 public:
  static OETagDictionary* TheOETagDictionary();
  // The OFX name of the tag; "" for a tag the dictionary does not hold.
  const char* GetTagString(OETagID tag) const;
};

#pragma GCC visibility pop

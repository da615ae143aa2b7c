// olengine: the online engine as the module calls it: the bases of the host adapters the
// module hands it at start, its global request lists and its caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- adapter bases --------------------------------------------------------------------------
// The engine reaches the host only through these; the module derives its adapters from them.

class AppClass {
 public:
  virtual ~AppClass() = default;
};

class OEDateTime;
class OEString;

// The engine's date of an online record: the 16-bit packed date.
using ONLINE_DATE_TYPE = uint16_t;

// Names and places of the engine's files. The name operations write a full path (or a bare
// name) into the engine's buffer, which holds kLXMaxPath characters.
class AppFileClass {
 public:
  virtual ~AppFileClass() = default;
  virtual uint32_t GetNextMailId() = 0;
  virtual uint32_t GetNextTransferId() = 0;
  virtual short IsAccountRecord(int32_t recordNumber) = 0;
  virtual short PutTransferRecord(int32_t account, int32_t number, ONLINE_DATE_TYPE& date,
                                  int32_t amount) = 0;
  virtual short IsMerchFileInExe() = 0;
  virtual void GetMerchFileName(char* name) = 0;
  virtual short IsAcctKSV(int32_t /*accountRef*/) { return 0; }
  virtual short IsCurrentPmtSystemCF() { return 0; }
  virtual void GetNPCErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) = 0;
  virtual void GetNPCRecvFileName(char* path) = 0;
  virtual void GetNPCSendFileName(char* path) = 0;
  virtual void GetNPCLogFileName(char* path) = 0;
  virtual void GetNPCOldLogFileName(char* path) = 0;
  // The engine's own log handling: no size is kept, nothing lives beside the program.
  virtual uint32_t GetNPCLogFileSize() { return 0; }
  virtual short OpenNPCFileInExeDir() { return 0; }
  virtual short IsNPCErrorRecoveryInExe() { return 0; }
  virtual void GetOFXErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) = 0;
  virtual void GetOFXRecvFileName(char* path) = 0;
  virtual void GetOFXSendFileName(char* path) = 0;
  virtual void GetOFXLogFileName(char* path) = 0;
  virtual void GetOFXOldLogFileName(char* path) = 0;
  virtual uint32_t GetOFXLogFileSize() { return 0; }
  virtual short OpenOFXFileInExeDir() = 0;
  virtual short IsOFXErrorRecoveryInExe() = 0;
  virtual void GetConnLogFileName(char* path) = 0;
  virtual void GetOldConnLogFileName(char* path) = 0;
  virtual uint32_t GetConnLogFileSize() { return 0; }
  virtual short OpenConnLogFileInExeDir() = 0;
  virtual void GetVACLogFileName(char* path) {
    if (path) *path = 0;
  }
  virtual void GetVACOldLogFileName(char* path) {
    if (path) *path = 0;
  }
  virtual uint32_t GetVACLogFileSize() { return 0; }
  virtual short OpenVACFileInExeDir() { return 0; }
  virtual short SaveNextDownloadDate() { return 0; }
  virtual void GetMarketingMsgIndexFileName(char* path) {
    if (path) *path = 0;
  }
  virtual void GetSummaryFileName(char* path) {
    if (path) *path = 0;
  }
};

// One file the engine reads or writes; made by the class factory for each file it opens.
class AppIO {
 public:
  AppIO(const char* /*name*/, const char* /*mode*/, short /*inProgramFolder*/, short& /*ok*/) {}
  virtual ~AppIO() = default;
  virtual short Read(unsigned char* buffer, short size, short count) = 0;
  virtual short Write(unsigned char* buffer, short size, short count) = 0;
  virtual int Seek(int32_t offset, short origin) = 0;
  virtual int GetChar() = 0;
  virtual int UngetChar(char c) = 0;
  virtual short AtEnd() = 0;
  AppIO(const AppIO&) = delete;
  AppIO& operator=(const AppIO&) = delete;
};

class AppUI {
 public:
  virtual ~AppUI() = default;
};

class AppUtil {
 public:
  virtual ~AppUtil() = default;
};

// The engine's dates: engine date-times, 16-bit packed dates and the host's day numbers.
class AppDate {
 public:
  virtual ~AppDate() = default;
  virtual short JDateToPackedDate(unsigned short* packed, unsigned short dayNumber) = 0;
  virtual short NextBusinessDay(OEDateTime& date) = 0;
  virtual short NextBusinessDay(unsigned short* packed) = 0;
  virtual short PrevBusinessDay(OEDateTime& date) = 0;
  virtual short PrevBusinessDay(unsigned short* packed) = 0;
  virtual short GetToday(OEDateTime& date) = 0;
  virtual short GetToday(unsigned short* packed) = 0;
  virtual short AddDays(OEDateTime& date, short days) = 0;
  virtual short AddDaysMonthsYears(OEDateTime& date, short days, short months, short years) = 0;
  virtual int32_t DaysBetween(OEDateTime& a, OEDateTime& b) = 0;
  virtual short IsLastDayOfMonth(OEDateTime& date) = 0;
  virtual short IsBusinessDay(OEDateTime& date) = 0;
  virtual short IsBusinessDay(unsigned short* packed) = 0;
  virtual int32_t PackedDateToJDate(unsigned short* packed) = 0;
  virtual void DateToText(OEDateTime& date, OEString& text) = 0;
  virtual char* PackedDateToText(unsigned short* packed, char* text) = 0;
  // The engine's own answers: times taken as universal time, no offset.
  virtual int64_t ConvertToGMT(int64_t time) { return time; }
  virtual short GetTimeZoneOffset(short& /*hours*/) { return 0; }
  virtual short GetNow(OEDateTime& date) = 0;
  virtual short GetProcessingDaysOffMask(int accountRef) = 0;
};

// The engine's memory: blocks and growable arrays of fixed-size elements.
class AppMem {
 public:
  virtual ~AppMem() = default;
  virtual void* Alloc(int size) = 0;
  virtual void* NewBlock(int size) = 0;
  virtual void Free(void* block) = 0;
  virtual void* Alloc64(uint64_t size) = 0;
  virtual void FreeBlock(void* block) = 0;
  virtual void* Realloc(void* block, size_t size) = 0;
  virtual void Dispose(void* block) = 0;
  // Inserts element at index of an array holding count elements, growing its block by grow
  // elements when full; answers the (possibly moved) array, or null when it could not grow.
  virtual void* ArrayInsert(void* array, const void* element, unsigned short elementSize,
                            unsigned short index, unsigned short count, unsigned short grow) = 0;
  // Removes the element at index; the block keeps its size.
  virtual void* ArrayRemove(void* array, unsigned short elementSize, unsigned short index,
                            unsigned short count) = 0;
};

// What the engine recovers by force when a test asks for it; 1 to 3 are its recovery kinds.
enum ForceRecoveryRetCode : int32_t { kNoForcedRecovery = 0 };

// The engine's test switches. The engine's own answers keep normal behaviour.
class AppTest {
 public:
  virtual ~AppTest() = default;
  virtual short LogPrintf(char* format, ...) = 0;
  virtual short UseTestBanks() = 0;
  virtual short IsBankBidATestBank(uint32_t bid) { return bid >= 9500 && bid <= 9999 ? 0 : 1; }
  virtual short GetTestBrandingServerURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFISelectURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIAddURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIListURL(OEString& /*url*/) { return 0; }
  virtual short GetProfileUpdateInterval(short& /*interval*/) { return 0; }
  virtual short GetBrandingUpdateInterval(short& /*interval*/) { return 0; }
  virtual short GetNewSPNagInterval(short& /*interval*/) { return 0; }
  virtual ForceRecoveryRetCode ForceErrorRecovery() { return static_cast<ForceRecoveryRetCode>(1); }
  virtual short IsQAMode() = 0;
  virtual short SkipSecureURL() { return 0; }
  virtual short SkipSyncSessions() { return 0; }
  virtual short SkipSyncWrappers() { return 0; }
  virtual short SkipMarketingMessageSessions() { return 0; }
  virtual short UseLiteSyncRefresh() { return 0; }
  virtual short ForcePayeeSyncRefresh() { return 0; }
  virtual short UseCertID() { return 0; }
  virtual short UseSSLDistinguishedName() { return 0; }
  virtual unsigned short GetLogLevel() { return 1; }
  virtual short LogSendFile() { return 0; }
  virtual short GetLoggingInterval(short& /*interval*/) { return 0; }
  virtual short AutoUpdatePinChange() { return 0; }
  virtual short ContinueCallOnSignonError() { return 0; }
  virtual short GetErrorText(OEString& /*text*/) { return 0; }
  virtual short SetErrorText(const OEString& /*text*/) { return 0; }
  virtual short GetTestCustomerLoggingServerURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIBIDAddURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIBIDURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFILoggingServerURL(OEString& /*url*/) { return 0; }
  virtual short IsBankListTestModeEnabled() { return 0; }
  virtual short IsEnrollmentTestModeEnabled() { return 0; }
  virtual short IsGoodFundsUsability() { return 0; }
  virtual short ReadEnrollmentTestData() { return 0; }
  virtual short ShowPayeesInSendQ() { return 0; }
  virtual short ShowSignonPIN() { return 0; }
  virtual short UseAccountInfoSetup() { return 0; }
  virtual short UseNewBID() { return 0; }
  virtual short AreGoodFundsEnabled() { return 1; }
  virtual short SkipLoggingSessions() { return 1; }
  virtual short UseAnonymousSignon() { return 1; }
  virtual short UseCertFile() { return 1; }
};

class AppSession {
 public:
  virtual ~AppSession() = default;
};

class AppProfBrand {
 public:
  virtual ~AppProfBrand() = default;
};

// The nine adapters, in the engine's argument order (memory before UI).
void InitGlobals(AppClass* classes, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* test, AppSession* session, AppProfBrand* profBrand);

struct EngineGlobals {
  AppClass* classes = nullptr;
  AppFileClass* files = nullptr;
  AppMem* memory = nullptr;
  AppUI* ui = nullptr;
  AppUtil* util = nullptr;
  AppDate* dates = nullptr;
  AppTest* test = nullptr;
  AppSession* session = nullptr;
  AppProfBrand* profBrand = nullptr;
  int initCount = 0;
};
// What InitGlobals was given; cleared by EngineReleaseGlobals.
const EngineGlobals& GetEngineGlobals();
void EngineReleaseGlobals();

// ---- engine values: tagged buffers, strings, dates ------------------------------------------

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

 private:
  std::string m_text;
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

// The bill-pay message set of a bank's profile, as far as processing days go.
class OEBillPayMessageSetV1 {
 public:
  short GetNumProcessingDaysOff() const { return static_cast<short>(m_daysOff.size()); }
  OEDayOfWeek GetProcessingDaysOff(short index) const {
    return m_daysOff.at(static_cast<size_t>(index));
  }
  void AddProcessingDayOff(OEDayOfWeek day) { m_daysOff.push_back(day); }

 private:
  std::vector<OEDayOfWeek> m_daysOff;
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

// ---- the engine's record stores and account references -----------------------------------

// The engine's account types in account references.
enum EBAccountType : int32_t {
  kEBChecking = 0,
  kEBSavings = 1,
  kEBCreditCard = 2,
  kEBMoneyMarket = 3,
  kEBCreditLine = 4,
  kEBInvestment = 5,
};

// How a record is looked for when it is written; the record store passes it on.
enum VEB_SEARCH_METHOD : int32_t { kVEBSearchDefault = 0 };

// The engine's record store: every persistent record of the engine passes through one. The
// module derives its store from this base. The virtual slots are in the engine's order, from
// the destructor (slot 0) to IsModelId (slot 36). Operations the engine does not define
// answer 0 or do nothing.
class AppStore {
 public:
  AppStore(char* name, short mode);
  virtual ~AppStore();
  virtual short Open();
  virtual short Close();
  virtual void LightClose();
  virtual void Flush();
  virtual short Validate();
  virtual short Rebuild();
  virtual short OpenRebuildLog();
  virtual void CloseRebuildLog();
  // The largest engine data one record takes.
  virtual uint32_t GetMaxStorageRecordSize();
  virtual short PutRecord(uint64_t size, short engineType, uint32_t number, const char* key,
                          void* data, VEB_SEARCH_METHOD method, short useNumber);
  virtual short PutRecord1(uint64_t size, short engineType, uint32_t number, const char* key,
                           void* data, short useNumber, VEB_SEARCH_METHOD method);
  virtual short GetRecord(short engineType, uint32_t number, const char* key, void** data,
                          uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                          short unused);
  virtual short GetRecord0(short engineType, uint32_t number, void** data, uint32_t* size);
  virtual short GetRecord2(short engineType, uint32_t number, const char* key, void** data,
                           uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                           short unused);
  virtual short FindRecord(short engineType, const char* key, uint32_t* recordId);
  virtual short FindNextRecord(short* engineType, uint32_t* recordId, char* key, short* done);
  virtual short FindNextRecord2(short* engineType, uint32_t* recordId, char* key, uint32_t* size,
                                short* done, short unused);
  virtual short ReadCurrentRecord(void* buffer, uint32_t size);
  virtual short ReadCurrentRecord0(void* buffer);
  virtual short DeleteRecord(short engineType, uint32_t number, const char* key, short unused);
  virtual short DeleteCurrentRecord();
  virtual void FreeBuffer(void* buffer);
  virtual int32_t GetNextNPCId(short count, int32_t unused, short* remaining);
  virtual short SetNextNPCId(int32_t value);
  virtual int32_t GetNextNPCModelId();
  virtual short SetNextNPCModelId(int32_t value);
  virtual int32_t GetNextNPCPayeeId();
  virtual void UpdateProgress();
  // The engine's name cipher: it enciphers with the store's personal-data cipher.
  virtual short EncryptString(const char* in, char* out, size_t outSize, short type);
  virtual short EncryptString(StretchyString& in, StretchyString& out, short type);
  virtual unsigned char EncryptPIIString(const char* in, char* out, size_t outSize);
  virtual unsigned char EncryptPIIString(StretchyString& in, StretchyString& out);
  virtual unsigned char DecryptPIIString(const char* in, char* out, size_t outSize);
  virtual short DecryptString(const char* in, char* out, size_t outSize, short type);
  virtual short DecryptString(StretchyString& in, StretchyString& out, short type);
  virtual short IsModelId(uint32_t id);

  AppStore(const AppStore&) = delete;
  AppStore& operator=(const AppStore&) = delete;
};

// The engine's record number of a key text: "0x" and hex digits, or decimal digits; 0 when
// the text is no such number or does not fit 32 bits.
uint32_t StringToUID(const char* text);

// The account setup information of an engine account record (engine type 953). The tags of
// the record's data are given beside each field; personal fields are kept enciphered there.
struct AcctSetupInfo {
  uint32_t unused0;
  uint32_t recordId;       // the record's id, not a tag
  char text101[31];        // 101 text
  char bankName[65];       // 102 text
  char identifier[33];     // 103 enciphered text
  char routingNumber[10];  // 104 enciphered text
  char accountNumber[27];  // 105 enciphered text
  char text113[9];         // 113 text
  char text118[9];         // 118 text
  int32_t value107;        // 107 i16
  uint32_t value126;       // 126 u32
  int16_t value108;        // 108 i16
  int16_t value125;        // 125 i16
  int32_t value111;        // 111 i16
  int32_t value110;        // 110 i16
  int32_t accountType;     // 112 i16 (5 = investment account)
  int32_t value119;        // 119 i16
  int32_t value120;        // 120 i16
  int32_t value121;        // 121 i32
  uint32_t bankId;         // 122 u32
  int64_t time123;         // 123 i32
  char brokerId[23];       // 124 text
  int32_t value127;        // 127 i16
  char text134[20];        // 134 text
  int16_t value128;        // 128 i16
  int16_t value129;        // 129 i16
  unsigned char unused6[6];
  char text131[33];  // 131 text
  char text132[27];  // 132 text
  char text133[10];  // 133 text
};

void ClearAcctSetupInfo(AcctSetupInfo* info);

class VEBBank {
 public:
  // Reads the account setup information of an account record's data; the personal fields
  // are deciphered with the company's data access key (plain ones are taken as stored).
  // False when the data is not an account record.
  static bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                uint32_t size);
  // Writes the account setup information in the current layout, the personal fields
  // enciphered; false when a value cannot be written or enciphered.
  static bool WriteAcctSetupInfo(const AcctSetupInfo& info, TagBuff& buffer);
};

// Conversions between the BIDs of this system and the older numbering. This system has one
// numbering, so both conversions give the BID unchanged.
class OlBIDConverter {
 public:
  static uint32_t VblBIDFromLXBID(uint32_t bid);
  static uint32_t LXBIDFromVblBID(uint32_t bid);
  // The name of the first bank of the engine's bank list that occurs in the text (ignoring
  // case); false with name emptied when none does.
  static bool MatchBankNameInString(const char* text, char* name, size_t size);
};

// One account of the engine's account information, with the parts of its account reference
// (held in memory only).
struct EBAcctSetupItem {
  int32_t recordNumber;
  uint32_t bid;
  bool bankingEnabled;
  bool billPayEnabled;
  uint16_t bankHandle;
  char routing[10];
  EBAccountType accountType;
  char accountNumber[27];
};

// The longest account reference text (see EBCache::MakeAcctRefString).
constexpr size_t kMaxAcctRefLength = 44;
// The bank handle of a bank the engine does not know.
constexpr uint16_t kUnknownBankHandle = 65534;

// ---- network access of the engine --------------------------------------------------------

// ---- banks waiting for a profile and branding update ----------------------------------------

class OlBIDRequestList {
 public:
  static OlBIDRequestList* TheOlBIDRequestList();
  int32_t GetNumBIDs() const { return static_cast<int32_t>(m_bids.size()); }
  void AddBID(uint32_t bid);
  void RemoveBID(uint32_t bid);
  uint32_t GetBID(int32_t index) const { return m_bids.at(static_cast<size_t>(index)); }
  void Clear() { m_bids.clear(); }

 private:
  std::vector<uint32_t> m_bids;
};

// ---- error recovery ----------------------------------------------------------------------

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);

 protected:
  short m_upgrade = 0;
};

// ---- caches and stores released when the company file closes --------------------------------

// One bank of the engine's bank list.
struct EBBankInfoItem {
  char name[65];
  bool hasBanking;
  bool hasBillPay;
};

// One account of the engine's account information list.
struct EBAcctInfo {
  int32_t recordNumber;
  bool bankingEnabled;
  bool billPayEnabled;
  uint32_t bid;
};

class EBCache {
 public:
  static int32_t GetNumBanks();
  static bool GetBankInfoItem(int32_t index, EBBankInfoItem& item);
  static int32_t GetAcctInfoList(std::vector<EBAcctInfo>& list, int flags);
  static int32_t GetNumAcctsBOL();
  static int32_t GetNumAcctsPOL();
  static int32_t GetNumAcctsEB();
  // The name of the bank of a host account (by record number); false when it has none.
  static bool AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size);

  // The bank list. A bank's handle is its position in the list.
  static int32_t GetNumBanksEB();
  static uint32_t MapBankNameToBID(const char* name);  // 0 when unknown; ignores case
  // The name into a buffer of 65 bytes; emptied and false when the BID is unknown.
  static bool MapBIDToBankName(char* name, uint32_t bid);
  static const char* MapBIDToBankName(uint32_t bid);  // null when unknown
  static uint32_t MapHandleToBID(uint16_t handle);    // 0 when unknown
  static uint16_t MapBIDToHandle(uint32_t bid);       // kUnknownBankHandle when unknown
  static uint16_t MapBankNameToHandle(const char* name);
  // Host side: adds a bank (or refreshes the one of that BID) and answers its handle.
  static uint16_t AddBank(const char* name, uint32_t bid, bool hasBanking, bool hasBillPay);

  // Account references. The text is "<handle>:<routing>:<type>:<number>": the bank handle in
  // decimal, the routing number (at most 9 characters), the account type as one digit and the
  // account number (at most 26 characters); at most 44 characters in all, so that it survives
  // every comparison of the account map whole. Routing and account number hold no ':'.
  static bool MakeAcctRefString(StretchyString& out, uint16_t handle, const char* routing,
                                EBAccountType type, const char* number);
  // False (outputs emptied) when the text is not an account reference.
  static bool DecodeAcctRefString(const char* text, uint16_t* handle, char routing[10],
                                  EBAccountType* type, char number[27]);
  // The host account's record number of an account reference; 0 when no account of the
  // engine's account information has it.
  static int32_t StringToAcctRef(const char* text);
  // Host side: adds an account to the account information (or replaces the one of its record
  // number).
  static void AddAcctInfo(const EBAcctSetupItem& item);

  static void ResetAcctNameList();
  static void ResetAcctInfoList();
  static void ResetBankFileList();
  static void ResetBankInfoList();
  static void FreeOlFIInfoCache();
  // Drop every cached list so that the next use reads the company file again (another user
  // may have changed it), then refill the account and bank information.
  static void FreeCache();
  static void InitAcctInfoList();
  static void InitBankInfoList();
  // The bill-pay BID of an account reference, and that bank's bill-pay profile (null when the
  // engine holds none).
  static uint32_t AcctRefToBPBID(int32_t accountRef);
  static OEBillPayMessageSetV1* GetBillPayProfileForBID(uint32_t bid);
};

class EtSetup {
 public:
  static void EtCacheAcctFreeInfo();
};

class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);
};

// The engine's stored online instructions (payments, transfers) as a whole.
class VEBOnlineInstruction {
 public:
  // Cached instructions are read again from the company file on next use.
  static void SetCacheDirty();
};

class OnlineInstructionStore {
 public:
  virtual ~OnlineInstructionStore() = default;
  // Drops the instructions cached from the closing company file.
  void CleanupOnFileClose();
};

class VEBBillPay : public OnlineInstructionStore {
 public:
  explicit VEBBillPay(const char* name);
};

class VEBXfer : public OnlineInstructionStore {
 public:
  explicit VEBXfer(const char* name);
};

// olengine: the engine's record store, the account records and download information kept
// in it, and the parts of account references.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// The longest account number (OFX ACCTID) the engine keeps whole. OFX defines 22 characters,
// banks send more (card ids of 36); records of numbers up to 26 keep their older layout.
constexpr size_t kMaxAccountNumberLength = 48;
// The longest account number of the older layouts.
constexpr size_t kMaxShortAccountNumberLength = 26;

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
  char accountNumber[49];  // 105 enciphered text, kMaxAccountNumberLength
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
static_assert(sizeof AcctSetupInfo::accountNumber == kMaxAccountNumberLength + 1);

void ClearAcctSetupInfo(AcctSetupInfo* info);

// What the engine keeps of an online account's downloads (engine type 956, under the
// account's enciphered account reference): amounts in cents, dates as 16-bit packed dates.
struct AcctStmtInfo {
  uint16_t status = 0;
  bool hasOnlineBalance = false;  // the balance of the latest downloaded statement
  int64_t onlineBalance = 0;
  bool hasSecondBalance = false;
  int64_t secondBalance = 0;
  ONLINE_DATE_TYPE date1 = 0;  // the date of the latest download
  ONLINE_DATE_TYPE date2 = 0;
  ONLINE_DATE_TYPE balanceDate = 0;  // the date of the online balance
  uint32_t value = 0;
  uint16_t nextSequenceNumber = 0;  // sent with the next download
  uint16_t statementDeleted = 0;    // the user deleted the latest statement from the inbox
};

// The closing information of a downloaded card statement: packed dates, amounts in cents;
// made for an id, the store of the closings of that id (-1: all of them).
struct CCStatementClosing {
  CCStatementClosing() = default;
  explicit CCStatementClosing(int32_t id);
  // Converts stored closings of older layouts to the current one; true when none is left.
  bool ConvertStoredClosings();

  ONLINE_DATE_TYPE closingDate = 0;
  ONLINE_DATE_TYPE dueDate = 0;
  int64_t minimumPayment = 0;
  int64_t balanceDue = 0;
};

class VEBBank {
 public:
  // A bank store over the engine's record store (the name is not used).
  explicit VEBBank(const char* name = nullptr);
  // The download information of a host account (by record number); false when the engine
  // holds none for it.
  bool GetAcctInfo(AcctStmtInfo& info, int32_t recordNumber);
  // False when the account is not one of the engine's online accounts or the write failed.
  bool PutAcctInfo(int32_t recordNumber, const AcctStmtInfo& info);
  // The sequence number the account's next download sends.
  bool SetNextSequenceNumber(int32_t recordNumber, uint16_t number);
  // Marks the account's latest statement deleted (or not); false when the engine holds no
  // download information for the account. The next download clears the mark.
  bool SetAcctStmtDeleted(short deleted, int32_t recordNumber);
  // The closing information of the card account's latest statement; 1 when the engine holds
  // it.
  short GetCreditCardClosing(int32_t recordNumber, CCStatementClosing& closing);
  // Keeps the closing information of the card account's latest statement (amounts in cents).
  bool PutCreditCardClosing(int32_t recordNumber, const CCStatementClosing& closing);
  // The PIN status of the user's sign-on in the realm: 0 when no PIN change is pending, 1
  // while the bank wants the first sign-on to change the PIN and no change has been taken.
  short GetPinStatus(uint32_t bid, const char* user, short service, const char* realm);
  // Deletes one engine record through the record store; the cached accounts are read again.
  // Non-zero when the store deleted it.
  short DeleteRecord(short engineType, uint32_t number, const char* key, short unused);
  // Reads the account setup information of an account record's data; the personal fields
  // are deciphered with the company's data access key (plain ones are taken as stored).
  // False when the data is not an account record.
  static bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                uint32_t size);
  // Writes the account setup information in the current layout, the personal fields
  // enciphered; false when a value cannot be written or enciphered.
  static bool WriteAcctSetupInfo(const AcctSetupInfo& info, TagBuff& buffer);
};

// Conversions between the BIDs of this system and the numbering of the maker's other product.
// The converter knows the banks of the engine's bank list: VblBIDFromLXBID gives such a BID
// unchanged and 0 for a BID it does not know; LXBIDFromVblBID gives every BID unchanged.
class OlBIDConverter {
 public:
  static uint32_t VblBIDFromLXBID(uint32_t bid);
  static uint32_t LXBIDFromVblBID(uint32_t bid);
  // The BID of a bank that older records name by its institution id: the BID the id names
  // when the bank list knows it, else 0.
  static uint32_t NewBIDFromOldFID(uint16_t institutionId);
  // The name of the first bank of the engine's bank list that occurs in the text (ignoring
  // case); false with name emptied when none does.
  static bool MatchBankNameInString(const char* text, char* name, size_t size);
};

// The engine's record access over the record store the class factory makes (the name and
// mode are not used). Without a store (no company file, the module not started) nothing is
// found and nothing written.
class VEB {
 public:
  VEB(const char* name, short mode);
  ~VEB();
  VEB(const VEB&) = delete;
  VEB& operator=(const VEB&) = delete;
  bool IsOpen() const { return m_store != nullptr; }
  short GetRecord(short engineType, uint32_t number, const char* key, void** data, uint32_t* size,
                  uint32_t* recordId, char* keyOut, short next, short unused);
  short PutRecord(uint64_t size, short engineType, uint32_t number, const char* key, void* data,
                  VEB_SEARCH_METHOD method, short useNumber = 0);
  void FreeBuffer(void* data);
  // The engine's name cipher for records of a type, and its cipher of personal values.
  short EncryptString(const char* in, char* out, size_t outSize, short type);
  unsigned char EncryptPIIString(const char* in, char* out, size_t outSize);

 private:
  AppStore* m_store;  // owned; made by the class factory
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
  char accountNumber[kMaxAccountNumberLength + 1];
  int32_t webConnectPreferred = 0;  // non-zero: the account's data come by Web Connect
                                    // (kEBExpWebConnect: from the bank-feeds provider)
  char providerAccountId[20] = {};  // the account's id at the Web Connect provider
  char customerId[33] = {};         // the bank's customer id for the account
};

// The Web Connect preference of an account whose data the bank-feeds provider brings.
constexpr int32_t kEBExpWebConnect = 2;

// The longest account reference text (see EBCache::MakeAcctRefString): handle, routing
// number, type and account number with their three ':'.
constexpr size_t kMaxAcctRefLength = 5 + 1 + 9 + 1 + 1 + 1 + kMaxAccountNumberLength;
// The bank handle of a bank the engine does not know.
constexpr uint16_t kUnknownBankHandle = 65534;

#pragma GCC visibility pop

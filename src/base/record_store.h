// The engine's record store: each online-engine record is one company-file record, so engine
// data travels with the company file and commits with its transactions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

class CIndexMap;

// Why a host address is derived: for GetRecord, PutRecord or DeleteRecord.
enum GetIndexAction : int16_t { kGetIndexGet = 0, kGetIndexPut = 1, kGetIndexDelete = 2 };

// Every buffer the store hands out holds this many bytes.
constexpr uint32_t kStoreBufferSize = MAX_CI_RECORD_SIZE;
// Engine data must be smaller than this.
constexpr uint32_t kMaxEngineDataSize = MAX_CI_RECORD_SIZE - 100;
// The engine type of bank profiles, which live apart from the record map.
constexpr short kEngineTypeBankProfile = 971;

class LX_EXPORT LXBStore : public AppStore {
 public:
  LXBStore(char* name, short mode);
  ~LXBStore() override;

  short Open() override;
  short Close() override;
  void LightClose() override;
  void Flush() override;
  short Validate() override;
  short Rebuild() override;
  short OpenRebuildLog() override;
  void CloseRebuildLog() override;
  short PutRecord(uint64_t size, short engineType, uint32_t number, const char* key, void* data,
                  VEB_SEARCH_METHOD method, short useNumber) override;
  short PutRecord1(uint64_t size, short engineType, uint32_t number, const char* key, void* data,
                   short useNumber, VEB_SEARCH_METHOD method) override;
  // On success data receives a store buffer (give it back with FreeBuffer) and keyOut, when
  // not null, the stored key (it must hold 256 bytes).
  short GetRecord(short engineType, uint32_t number, const char* key, void** data, uint32_t* size,
                  uint32_t* recordId, char* keyOut, short next, short unused) override;
  short GetRecord0(short engineType, uint32_t number, void** data, uint32_t* size) override;
  short GetRecord2(short engineType, uint32_t number, const char* key, void** data, uint32_t* size,
                   uint32_t* recordId, char* keyOut, short next, short unused) override;
  short FindRecord(short engineType, const char* key, uint32_t* recordId) override;
  short FindNextRecord(short* engineType, uint32_t* recordId, char* key, short* done) override;
  short FindNextRecord2(short* engineType, uint32_t* recordId, char* key, uint32_t* size,
                        short* done, short unused) override;
  short ReadCurrentRecord(void* buffer, uint32_t size) override;
  short ReadCurrentRecord0(void* buffer) override;
  short DeleteRecord(short engineType, uint32_t number, const char* key, short unused) override;
  short DeleteCurrentRecord() override;
  void FreeBuffer(void* buffer) override;
  int32_t GetNextNPCId(short count, int32_t unused, short* remaining) override;
  short SetNextNPCId(int32_t value) override;
  int32_t GetNextNPCModelId() override;
  short SetNextNPCModelId(int32_t value) override;
  int32_t GetNextNPCPayeeId() override;
  void UpdateProgress() override;
  unsigned char EncryptPIIString(const char* in, char* out, size_t outSize) override;
  unsigned char EncryptPIIString(StretchyString& in, StretchyString& out) override;
  unsigned char DecryptPIIString(const char* in, char* out, size_t outSize) override;
  short IsModelId(uint32_t id) override;

  // Id counters of the company file.
  uint32_t GetNextXferID();
  unsigned char SetNextXferID(uint32_t value);
  uint32_t GetNextEmailID();
  static uint32_t GetVConvTries();
  static unsigned char SetVConvTries(uint32_t value);

  // 1 when the engine type is one the store keeps.
  int32_t GetNextAutoID(short engineType);

  // While the account hack is disabled, scans of the engine's accounts list disabled ones too.
  static void DisableAccountHack();
  static void EnableAccountHack();
  static short IsAccountHackDisabled();

  // The PIN mapper of an online session (the PIN index map of record (6, 0, 67)).
  static void PreSession();
  static void PostSession();
  static CIndexMap* GetPinMapper();

 private:
  friend class LXBStoreTestAccess;

  struct ScanFlags {
    uint8_t done;
    uint8_t inProgress;
  };

  short GetIndex(short* kind, short* type, int32_t* number, short engineType, uint32_t engineNumber,
                 const char* key, GetIndexAction action, short useNumber);
  // The reader of host records: by number, or a scan of the list with number 0.
  short GetRecord(short kind, short type, int32_t number, void** data, uint32_t* size,
                  uint32_t* recordId, char* keyOut, short next);
  // Records written without a key (derived number all ones) are known by their stored id:
  // the numbers of the records of the list holding it, newest (highest) first.
  static std::vector<int32_t> NumbersOfStoredId(short kind, short type, uint32_t id);
  short FindPmtExtension(short kind, short type, uint32_t id, void** data, uint32_t* size,
                         uint32_t* recordId, char* keyOut);
  // The outputs of a stored record's tags; 0 when the record is not of the store's form.
  short Deliver(const unsigned char* record, uint32_t length, void** data, uint32_t* size,
                uint32_t* recordId, char* keyOut);
  short WriteRecord(uint64_t size, short kind, short type, int32_t recNo, uint32_t number,
                    const char* key, void* data, VEB_SEARCH_METHOD method);
  unsigned char* AllocMem();

  int32_t GetIDforBankName(int32_t bid, const char* name, unsigned char create,
                           unsigned char remove);
  short PutBankProfileRecord(uint32_t bid, const char* name, void* data, uint32_t size);
  short GetBankProfileRecord(uint32_t bid, const char* name, void** data, uint32_t* size,
                             uint32_t* recordId, char* nameOut, short next);
  short DeleteBankProfileRecord(uint32_t bid, const char* name);

  std::vector<std::unique_ptr<unsigned char[]>> m_bufferList;
  std::unique_ptr<DBKey> m_listKey;
  std::unique_ptr<ScanFlags[]> m_scanState;
  void* m_currentRecord = nullptr;  // a buffer of m_bufferList
  uint32_t m_currentSize = 0;
  std::unique_ptr<DBIndex> m_profileIndex;
  std::unique_ptr<DBKey> m_profileKey;

  static CIndexMap* m_pinMap;  // owned; PostSession (or the next PreSession) frees it
  static short m_accountHackDisabled;
};

// Per-bank PIN records (engine type 974, list 300): one record per bank. A BID of up to 15
// bits keeps the number stored files have, the BID shifted left by 16 bits; a larger BID has
// no room there, so its record takes a free number whose low 16 bits are not all 0 and
// carries the BID in a tag of its own.
constexpr short kPinRecordKind = 1;
constexpr short kPinRecordType = 300;
constexpr uint16_t kTagPinRecordBid = 104;
constexpr uint32_t kLargestShiftedPinBid = 0x7FFF;
constexpr uint32_t kMaxPinRecordProbes = 1u << 20;
// The BID of the bank a PIN record's (enciphered) key names; 0 when it names none.
uint32_t PinRecordBankBid(const char* key);
// The host record number of the bank's PIN record; for a large BID without a record, a free
// number when create is set, else 0.
int32_t PinRecordNumber(uint32_t bid, bool create);

// Writes the per-bank PIN record of the bank that says: no PIN stored, ask the user.
extern "C" LX_EXPORT void OverrideFirstPin(ULONG bid);

// Removes leading and trailing white space; a string without any is left as it is (shared).
LX_EXPORT void TrimWhitespace(Util::TString& s);

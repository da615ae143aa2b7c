// The engine's record store over the host record layer. A stored engine record is a tagged
// buffer: 100 the record id, 101 the key ("dum" for none), 102 the data size, 103 the data.
// Every buffer handed out is a 30000-byte block the store owns until it is given back.
#include "base/record_store.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <new>

#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/memory_failures.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "base/account_map.h"
#include "base/boundary.h"
#include "base/engine_record_map.h"
#include "base/log.h"
#include "base/pin_index_map.h"
#include "base/sensitive_data.h"

namespace {

constexpr size_t kKeyOutSize = 256;
constexpr uint32_t kAllIds = 0xFFFFFFFF;
constexpr char kNoKey[] = "dum";

// Host types whose record id is the host record number rather than the engine's number.
bool IdIsHostNumber(short type) {
  switch (type) {
    case 300:
    case 302:
    case 305:
    case 313:
    case 322:
    case 331:
    case 332:
      return true;
    default:
      return false;
  }
}

// The lists whose records the engine may write without a key (payments, payment extensions,
// transfers and their kin): such a record is known by its stored id, not by its number.
bool IdSearchedType(short type) {
  switch (type) {
    case 308:
    case 328:
    case 329:
    case 330:
      return true;
    default:
      return false;
  }
}

// The number after the list's last record; 0 when there is none left.
int32_t NextFreeNumber(short kind, short type) {
  DBKey list(kind, type);
  int32_t last = list.Last() == kDBFound ? list.GetNumber() : 0;
  if (last == INT32_MAX) return 0;
  return last > 0 ? last + 1 : 1;
}

// A record written by key lands on the number its key gives. A record of another id that was
// written there without a key moves behind the list's last one first, so that neither
// overwrites the other. False when it could not move.
bool MoveUnkeyedRecord(short kind, short type, int32_t recNo, uint32_t id) {
  NoFlipRecordBuffer record;
  if (DBRecord(kind, type, recNo).Read(record) != kDBFound) return true;
  TagBuff buffer(record.Size(), record.Data(), 0);
  uint32_t stored = 0;
  char key[kKeyOutSize] = {};
  if (buffer.FindTag(100) != kTagOk || buffer.Read(stored) != kTagOk || stored == id ||
      buffer.FindTag(101) != kTagOk || buffer.ReadText(key, sizeof key) != kTagOk ||
      std::strcmp(key, kNoKey) != 0)
    return true;
  int32_t moved = NextFreeNumber(kind, type);
  return moved != 0 && DBRecord(kind, type, moved).Write(record) != 0;
}

}  // namespace

CIndexMap* LXBStore::m_pinMap = nullptr;
short LXBStore::m_accountHackDisabled = 0;

LXBStore::LXBStore(char* /*name*/, short /*mode*/) : AppStore(nullptr, 0) {}

LXBStore::~LXBStore() = default;  // cursors, flags and every buffer still handed out go

short LXBStore::Open() { return 0; }
short LXBStore::Close() { return 0; }
void LXBStore::LightClose() {}
void LXBStore::Flush() {}
short LXBStore::Validate() { return 0; }
short LXBStore::Rebuild() { return 0; }
short LXBStore::OpenRebuildLog() { return 0; }
void LXBStore::CloseRebuildLog() {}
short LXBStore::GetRecord0(short, uint32_t, void**, uint32_t*) { return 0; }
short LXBStore::FindRecord(short, const char*, uint32_t*) { return 0; }
short LXBStore::FindNextRecord(short*, uint32_t*, char*, short*) { return 0; }
short LXBStore::ReadCurrentRecord0(void*) { return 0; }
short LXBStore::DeleteCurrentRecord() { return 0; }
int32_t LXBStore::GetNextNPCModelId() { return 1; }
short LXBStore::SetNextNPCModelId(int32_t) { return 0; }
void LXBStore::UpdateProgress() {}
short LXBStore::IsModelId(uint32_t) { return 0; }

unsigned char* LXBStore::AllocMem() {
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kStoreBufferSize]);
  if (!block) MemFailAbort();
  unsigned char* raw = block.get();
  m_bufferList.push_back(std::move(block));
  return raw;
}

void LXBStore::FreeBuffer(void* buffer) {
  GuardedVoid(LX_HERE, "OLB::LXBStore::FreeBuffer", [&] {
    if (!buffer) return;
    auto address = reinterpret_cast<uintptr_t>(buffer);
    for (auto it = m_bufferList.begin(); it != m_bufferList.end(); ++it) {
      auto start = reinterpret_cast<uintptr_t>(it->get());
      if (address < start || address >= start + kStoreBufferSize) continue;
      if (m_currentRecord == it->get()) {
        m_currentRecord = nullptr;
        m_currentSize = 0;
      }
      m_bufferList.erase(it);
      return;
    }
  });
}

short LXBStore::Deliver(const unsigned char* record, uint32_t length, void** data, uint32_t* size,
                        uint32_t* recordId, char* keyOut) {
  TagBuff buffer(length, record, 0);
  uint32_t id = 0;
  uint32_t dataSize = 0;
  char key[kKeyOutSize] = {};
  if (buffer.FindTag(100) != kTagOk || buffer.Read(id) != kTagOk) return 0;
  if (buffer.FindTag(101) != kTagOk || buffer.ReadText(key, sizeof key) != kTagOk) return 0;
  if (buffer.FindTag(102) != kTagOk || buffer.Read(dataSize) != kTagOk) return 0;
  if (buffer.FindTag(103) != kTagOk || buffer.GetCurrentLength() > kStoreBufferSize) return 0;
  unsigned char* out = AllocMem();
  uint32_t held = 0;
  if (buffer.ReadRaw(out, kStoreBufferSize, &held) != kTagOk) {
    FreeBuffer(out);
    return 0;
  }
  if (data) *data = out;
  // Never more than the record holds, whatever its size tag says.
  if (size) *size = std::min(dataSize, held);
  if (recordId) *recordId = id;
  if (keyOut) std::memcpy(keyOut, key, kKeyOutSize);
  if (!data) FreeBuffer(out);
  return 1;
}

short LXBStore::GetRecord(short kind, short type, int32_t number, void** data, uint32_t* size,
                          uint32_t* recordId, char* keyOut, short next) {
  if (!Verify(number >= 0, LX_HERE, "rec >= 0")) return 0;
  for (;;) {
    unsigned char* work = AllocMem();
    uint32_t stored = 0;
    if (number != 0) {
      if (DBRecord(kind, type, number).Read(work, kStoreBufferSize, &stored) != kDBFound) {
        FreeBuffer(work);
        return 0;
      }
    } else {
      short step;
      if (!next || !m_listKey) {
        m_listKey = std::make_unique<DBKey>(kind, type);
        step = m_listKey->First();
        // The first record of the mail list is the mail-id counter, record 0; a list whose
        // counter was never written keeps its first message.
        if (step == kDBFound && type == 303 && m_listKey->GetNumber() == 0)
          step = m_listKey->Next();
      } else {
        step = m_listKey->Next();
      }
      if (step == kDBFound) step = m_listKey->Read(work, kStoreBufferSize, &stored);
      if (step != kDBFound) {
        m_listKey.reset();
        FreeBuffer(work);
        return 0;
      }
    }
    stored = std::min(stored, kStoreBufferSize);
    if (number == 0 && type == 301 && !m_accountHackDisabled) {
      TagBuff buffer(stored, work, 0);
      uint32_t id = 0;
      if (buffer.FindTag(100) == kTagOk && buffer.Read(id) == kTagOk &&
          AccountMapAccntIsDisabled(CAccnt(static_cast<int32_t>(id), 1))) {
        FreeBuffer(work);
        next = 1;
        continue;
      }
    }
    short result = Deliver(work, stored, data, size, recordId, keyOut);
    FreeBuffer(work);
    return result;
  }
}

std::vector<int32_t> LXBStore::NumbersOfStoredId(short kind, short type, uint32_t id) {
  std::vector<int32_t> numbers;
  DBKey list(kind, type);
  NoFlipRecordBuffer record;
  for (short step = list.Last(); step == kDBFound; step = list.Prev()) {
    if (list.Read(record) != kDBFound) continue;
    TagBuff buffer(record.Size(), record.Data(), 0);
    uint32_t found = 0;
    if (buffer.FindTag(100) == kTagOk && buffer.Read(found) == kTagOk && found == id)
      numbers.push_back(list.GetNumber());
  }
  return numbers;
}

short LXBStore::FindPmtExtension(short kind, short type, uint32_t id, void** data, uint32_t* size,
                                 uint32_t* recordId, char* keyOut) {
  m_listKey.reset();
  DBKey list(kind, type);
  unsigned char* work = AllocMem();
  for (short step = list.Last(); step == kDBFound; step = list.Prev()) {
    uint32_t stored = 0;
    if (list.Read(work, kStoreBufferSize, &stored) != kDBFound) continue;
    stored = std::min(stored, kStoreBufferSize);
    TagBuff buffer(stored, work, 0);
    uint32_t found = 0;
    if (buffer.FindTag(100) != kTagOk || buffer.Read(found) != kTagOk || found != id) continue;
    short result = Deliver(work, stored, data, size, recordId, keyOut);
    FreeBuffer(work);
    return result;
  }
  FreeBuffer(work);
  return 0;
}

short LXBStore::GetRecord(short engineType, uint32_t number, const char* key, void** data,
                          uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                          short /*unused*/) {
  return Guarded(LX_HERE, "OLB::LXBStore::GetRecord", short{0}, [&]() -> short {
    if (engineType == kEngineTypeBankProfile)
      return GetBankProfileRecord(number, key, data, size, recordId, keyOut, next);
    short kind = 0;
    short type = 0;
    int32_t recNo = 0;
    if (!GetIndex(&kind, &type, &recNo, engineType, number, key, kGetIndexGet, 0)) return 0;
    // Written without a key: found by the id it was stored with, the newest first.
    if (static_cast<uint32_t>(recNo) == kAllIds && !key)
      return FindPmtExtension(kind, type, number, data, size, recordId, keyOut);
    return GetRecord(kind, type, recNo, data, size, recordId, keyOut, next);
  });
}

short LXBStore::GetRecord2(short engineType, uint32_t number, const char* key, void** data,
                           uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                           short unused) {
  return GetRecord(engineType, number, key, data, size, recordId, keyOut, next, unused);
}

short LXBStore::WriteRecord(uint64_t size, short kind, short type, int32_t recNo, uint32_t number,
                            const char* key, void* data, VEB_SEARCH_METHOD method) {
  if (type == 301) {
    AcctSetupInfo info;
    VEBBank::ReadAcctSetupInfo(number, &info, data,
                               static_cast<uint32_t>(std::min<uint64_t>(size, kStoreBufferSize)));
    // An account the map refuses (it holds as many as it may) is not written either.
    if (key && *key && !AccountMapAddMap(key, CAccnt(static_cast<int32_t>(number), 1), info.bankId))
      return 0;
    if (recNo == 0) return 0;
  }
  if (!Verify(size < kMaxEngineDataSize, LX_HERE, "recSize < (MAX_CI_RECORD_SIZE - 100)")) return 0;
  if (size && !data) return 0;
  uint32_t id = IdIsHostNumber(type) ? static_cast<uint32_t>(recNo) : number;
  if (recNo == 0 && method == 0) {
    recNo = 1;
  } else if (static_cast<uint32_t>(recNo) == kAllIds && !key) {
    // No number of its own: the record of the same id is rewritten, else the record goes
    // after the list's last one.
    std::vector<int32_t> same = NumbersOfStoredId(kind, type, number);
    recNo = same.empty() ? NextFreeNumber(kind, type) : same.front();
    if (recNo == 0) return 0;
  } else if (!Verify(recNo >= 0, LX_HERE, "rec >= 0")) {
    return 0;  // a key whose number does not fit
  } else if (key && *key && IdSearchedType(type) && !MoveUnkeyedRecord(kind, type, recNo, number)) {
    return 0;
  }
  TagBuff buffer;
  if (buffer.PutU32(100, id) != kTagOk ||
      buffer.PutText(101, key && *key ? key : kNoKey) != kTagOk ||
      buffer.PutU32(102, static_cast<uint32_t>(size)) != kTagOk ||
      buffer.PutRaw(103, data, static_cast<uint32_t>(size)) != kTagOk)
    return 0;
  if (kind == kPinRecordKind && type == kPinRecordType) {
    uint32_t bid = PinRecordBankBid(key);
    if (bid > kLargestShiftedPinBid && buffer.PutU32(kTagPinRecordBid, bid) != kTagOk) return 0;
  }
  return DBRecord(kind, type, recNo).Write(buffer.GetBufferPointer(), buffer.GetCurrentOffset());
}

short LXBStore::PutRecord(uint64_t size, short engineType, uint32_t number, const char* key,
                          void* data, VEB_SEARCH_METHOD method, short useNumber) {
  return Guarded(LX_HERE, "OLB::LXBStore::PutRecord", short{0}, [&]() -> short {
    if (engineType == kEngineTypeBankProfile) {
      if (size >= kStoreBufferSize) return 0;
      return PutBankProfileRecord(number, key, data, static_cast<uint32_t>(size));
    }
    short kind = 0;
    short type = 0;
    int32_t recNo = 0;
    if (!GetIndex(&kind, &type, &recNo, engineType, number, key, kGetIndexPut, useNumber)) return 0;
    if (type != 310) return WriteRecord(size, kind, type, recNo, number, key, data, method);
    CompanyWriteScope write;
    if (!write.Began()) return 0;
    short result = WriteRecord(size, kind, type, recNo, number, key, data, method);
    write.Commit();
    return result;
  });
}

short LXBStore::PutRecord1(uint64_t size, short engineType, uint32_t number, const char* key,
                           void* data, short useNumber, VEB_SEARCH_METHOD method) {
  return PutRecord(size, engineType, number, key, data, method, useNumber);
}

short LXBStore::DeleteRecord(short engineType, uint32_t number, const char* key, short /*unused*/) {
  return Guarded(LX_HERE, "OLB::LXBStore::DeleteRecord", short{0}, [&]() -> short {
    if (engineType == kEngineTypeBankProfile) return DeleteBankProfileRecord(number, key);
    short kind = 0;
    short type = 0;
    int32_t recNo = 0;
    if (!GetIndex(&kind, &type, &recNo, engineType, number, key, kGetIndexDelete, 0)) return 0;
    if (type == 301) AccountMapDeleteMapEx(CAccnt(static_cast<int32_t>(number), 1));
    // Single records (type 0) are never deleted here.
    if (kind == 0 || type == 0 || recNo == 0) return 0;
    if (static_cast<uint32_t>(recNo) == kAllIds && !key) {
      // Written without a key: every record of the id goes (older files kept each write).
      short deleted = 0;
      for (int32_t n : NumbersOfStoredId(kind, type, number))
        if (DBRecord(kind, type, n).Delete() == kDBFound) deleted = 1;
      return deleted;
    }
    return DBRecord(kind, type, recNo).Delete() == kDBFound ? 1 : 0;
  });
}

short LXBStore::FindNextRecord2(short* engineType, uint32_t* recordId, char* /*key*/,
                                uint32_t* size, short* done, short /*unused*/) {
  return Guarded(LX_HERE, "OLB::LXBStore::FindNextRecord2", short{0}, [&]() -> short {
    if (done) *done = 0;
    if (!m_scanState) {
      m_scanState.reset(new (std::nothrow) ScanFlags[kEngineRecordMapRows]());
      if (!m_scanState) {
        MemFailContinue();
        return 0;
      }
    }
    for (size_t row = 0; row < kEngineRecordMapRows; ++row) {
      ScanFlags& flags = m_scanState[row];
      if (flags.done) continue;
      if (m_currentRecord) FreeBuffer(m_currentRecord);
      m_currentRecord = nullptr;
      m_currentSize = 0;
      const EngineRecordMapRow& r = EngineRecordMap[row];
      char key[kKeyOutSize];
      uint32_t found = 0;
      if (!GetRecord(r.kind, r.hostType, r.number, &m_currentRecord, &found, recordId, key,
                     flags.inProgress)) {
        m_currentRecord = nullptr;
        flags.done = 1;
        continue;
      }
      if (engineType) *engineType = r.engineType;
      if (size) *size = found;
      m_currentSize = found;
      if (r.number == 0) {
        flags.inProgress = 1;
      } else {
        flags.done = 1;
        flags.inProgress = 0;
      }
      return 1;
    }
    if (done) *done = 1;
    return 1;
  });
}

short LXBStore::ReadCurrentRecord(void* buffer, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBStore::ReadCurrentRecord", short{0}, [&]() -> short {
    if (!m_currentRecord || !buffer) return 0;
    uint32_t n = std::min(size, m_currentSize);
    if (n == 0) return 0;
    std::memcpy(buffer, m_currentRecord, n);
    FreeBuffer(m_currentRecord);
    m_currentRecord = nullptr;
    m_currentSize = 0;
    return 1;
  });
}

int32_t LXBStore::GetNextAutoID(short engineType) {
  return FindEngineRecordMapRow(engineType) < 0 ? 0 : 1;
}

unsigned char LXBStore::EncryptPIIString(const char* in, char* out, size_t outSize) {
  return Guarded(LX_HERE, "OLB::LXBStore::EncryptPIIString", static_cast<unsigned char>(0),
                 [&] { return EncryptData(in, out, outSize); });
}

unsigned char LXBStore::EncryptPIIString(StretchyString& in, StretchyString& out) {
  return Guarded(LX_HERE, "OLB::LXBStore::EncryptPIIString", static_cast<unsigned char>(0), [&] {
    char sealed[512] = {};
    unsigned char result = EncryptData(in.c_str(), sealed, sizeof sealed);
    out = sealed;
    return result;
  });
}

unsigned char LXBStore::DecryptPIIString(const char* in, char* out, size_t outSize) {
  return Guarded(LX_HERE, "OLB::LXBStore::DecryptPIIString", static_cast<unsigned char>(0),
                 [&] { return static_cast<unsigned char>(DecryptData(in, out, outSize)); });
}

void LXBStore::DisableAccountHack() { m_accountHackDisabled = 1; }
void LXBStore::EnableAccountHack() { m_accountHackDisabled = 0; }
short LXBStore::IsAccountHackDisabled() { return m_accountHackDisabled; }

void OverrideFirstPin(ULONG bid) {
  GuardedVoid(LX_HERE, "OLB::OverrideFirstPin", [&] {
    int32_t number = PinRecordNumber(static_cast<uint32_t>(bid), true);
    if (number == 0) return;
    static const unsigned char kData[5] = {'d', 'u', 'm', 0, 0};
    TagBuff buffer;
    if (buffer.PutU32(100, static_cast<uint32_t>(number)) != kTagOk ||
        buffer.PutText(101, kNoKey) != kTagOk || buffer.PutU64(102, sizeof kData) != kTagOk ||
        buffer.PutRaw(103, kData, sizeof kData) != kTagOk)
      return;
    if (bid > kLargestShiftedPinBid && buffer.PutU32(kTagPinRecordBid, bid) != kTagOk) return;
    DBRecord(kPinRecordKind, kPinRecordType, number)
        .Write(buffer.GetBufferPointer(), buffer.GetCurrentOffset());
  });
}

void TrimWhitespace(Util::TString& s) {
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  // A shared representation is copied first; without the memory for that the text stays.
  size_t length = s.GetLength();
  if (length && isSpace(s.c_str()[length - 1])) {
    char* text = s.Reserve(false, length + 1) ? s.GetBuffer() : nullptr;
    if (!text) return;
    Util::TrimRight(text);
    s.SyncLength();
  }
  length = s.GetLength();
  if (length && isSpace(s.c_str()[0])) {
    char* text = s.Reserve(false, length + 1) ? s.GetBuffer() : nullptr;
    if (!text) return;
    Util::TrimLeft(text);
    s.SyncLength();
  }
}

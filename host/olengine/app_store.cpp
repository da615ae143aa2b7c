// The engine's record-store base and its record numbering helpers. The operations a store
// does not take over answer 0; the engine's name cipher uses the store's own personal-data
// cipher, so the engine holds no key of its own.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"

AppStore::AppStore(char* /*name*/, short /*mode*/) {}
AppStore::~AppStore() = default;

short AppStore::Open() { return 0; }
short AppStore::Close() { return 0; }
void AppStore::LightClose() {}
void AppStore::Flush() {}
short AppStore::Validate() { return 0; }
short AppStore::Rebuild() { return 0; }
short AppStore::OpenRebuildLog() { return 0; }
void AppStore::CloseRebuildLog() {}

// Records hold at most MAX_CI_RECORD_SIZE bytes, of which 100 are kept for the record's tags.
uint32_t AppStore::GetMaxStorageRecordSize() { return MAX_CI_RECORD_SIZE - 100 - 1; }

short AppStore::PutRecord(uint64_t, short, uint32_t, const char*, void*, VEB_SEARCH_METHOD, short) {
  return 0;
}
short AppStore::PutRecord1(uint64_t, short, uint32_t, const char*, void*, short,
                           VEB_SEARCH_METHOD) {
  return 0;
}
short AppStore::GetRecord(short, uint32_t, const char*, void**, uint32_t*, uint32_t*, char*, short,
                          short) {
  return 0;
}
short AppStore::GetRecord0(short, uint32_t, void**, uint32_t*) { return 0; }
short AppStore::GetRecord2(short, uint32_t, const char*, void**, uint32_t*, uint32_t*, char*, short,
                           short) {
  return 0;
}
short AppStore::FindRecord(short, const char*, uint32_t*) { return 0; }
short AppStore::FindNextRecord(short*, uint32_t*, char*, short*) { return 0; }
short AppStore::FindNextRecord2(short*, uint32_t*, char*, uint32_t*, short*, short) { return 0; }
short AppStore::ReadCurrentRecord(void*, uint32_t) { return 0; }
short AppStore::ReadCurrentRecord0(void*) { return 0; }
short AppStore::DeleteRecord(short, uint32_t, const char*, short) { return 0; }
short AppStore::DeleteCurrentRecord() { return 0; }
void AppStore::FreeBuffer(void*) {}
int32_t AppStore::GetNextNPCId(short, int32_t, short*) { return 0; }
short AppStore::SetNextNPCId(int32_t) { return 0; }
int32_t AppStore::GetNextNPCModelId() { return 0; }
short AppStore::SetNextNPCModelId(int32_t) { return 0; }
int32_t AppStore::GetNextNPCPayeeId() { return 0; }
void AppStore::UpdateProgress() {}

short AppStore::EncryptString(const char* in, char* out, size_t outSize, short /*type*/) {
  return EncryptPIIString(in, out, outSize);
}

short AppStore::EncryptString(StretchyString& in, StretchyString& out, short /*type*/) {
  return EncryptPIIString(in, out);
}

unsigned char AppStore::EncryptPIIString(const char*, char*, size_t) { return 0; }
unsigned char AppStore::EncryptPIIString(StretchyString&, StretchyString&) { return 0; }
unsigned char AppStore::DecryptPIIString(const char*, char*, size_t) { return 0; }

short AppStore::DecryptString(const char* in, char* out, size_t outSize, short /*type*/) {
  return DecryptPIIString(in, out, outSize) != 0 ? 1 : 0;
}

short AppStore::DecryptString(StretchyString& in, StretchyString& out, short /*type*/) {
  char plain[512] = {};
  short ok = DecryptPIIString(in.c_str(), plain, sizeof plain) != 0 ? 1 : 0;
  if (ok) out = plain;
  return ok;
}

short AppStore::IsModelId(uint32_t) { return 0; }

uint32_t StringToUID(const char* text) {
  if (!text || !*text) return 0;
  int base = 10;
  const char* digits = text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text + 2;
  }
  if (!*digits) return 0;
  for (const char* p = digits; *p; ++p) {
    bool ok =
        base == 16 ? std::isxdigit(static_cast<unsigned char>(*p)) != 0 : (*p >= '0' && *p <= '9');
    if (!ok) return 0;
  }
  errno = 0;
  unsigned long long value = std::strtoull(digits, nullptr, base);
  if (errno == ERANGE || value > 0xFFFFFFFFull) return 0;
  return static_cast<uint32_t>(value);
}

uint32_t OlBIDConverter::VblBIDFromLXBID(uint32_t bid) {
  return bid != 0 && EBCache::MapBIDToBankName(bid) ? bid : 0;
}

uint32_t OlBIDConverter::LXBIDFromVblBID(uint32_t bid) { return bid; }

uint32_t OlBIDConverter::NewBIDFromOldFID(uint16_t institutionId) {
  return institutionId != 0 && EBCache::MapBIDToBankName(institutionId) ? institutionId : 0;
}

bool OlBIDConverter::MatchBankNameInString(const char* text, char* name, size_t size) {
  if (name && size) name[0] = '\0';
  if (!text || !name || size == 0) return false;
  EBBankInfoItem bank{};
  for (int32_t i = 0, n = EBCache::GetNumBanks(); i < n; ++i) {
    if (!EBCache::GetBankInfoItem(i, bank) || !bank.name[0]) continue;
    if (Util::FindString(text, bank.name, 0, Util::kCaseInsensitive)) {
      std::strncpy(name, bank.name, size - 1);
      name[size - 1] = '\0';
      return true;
    }
  }
  return false;
}

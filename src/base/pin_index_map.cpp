// The PIN index map record: tag 1 the last index handed out, then per entry tag 2 the stored
// (enciphered) key and tag 3 its index. Keys are compared deciphered; indexes run 1 to 19999
// and skip those in use, so no two keys ever share a record.
#include "base/pin_index_map.h"

#include <cstring>
#include <new>
#include <set>

#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/sensitive_data.h"

namespace {

// Find compares this many characters of the deciphered keys. A buffer for a plain key is one byte
// longer, 73, to hold the NUL.
constexpr size_t kCompared = 72;
constexpr int16_t kIndexLimit = 20000;
// Matches the 512-byte buffers in which EncryptKeys and ReEncryptKeys seal a key, so what they
// store fits when it is loaded again. Change all three together.
constexpr uint32_t kMaxStoredKey = 512;

}  // namespace

CIndexMap::CIndexMap(short kind, short type, short number)
    : m_recordKind(kind), m_recordType(type), m_recordNumber(number) {
  Verify(Init() != 0, LX_HERE, "this->Init()");
}

CIndexMap::~CIndexMap() {
  GuardedVoid(LX_HERE, "OLB::CIndexMap::~CIndexMap", [this] {
    if (m_changed) Verify(SaveToDB() != 0, LX_HERE, "this->SaveToDB()");
  });
}

// An absent record is a normal empty map and returns 1; a failed read or a damaged record returns
// 0.
unsigned char CIndexMap::Init() {
  NoFlipRecordBuffer stored;
  short found = DBRecord(m_recordKind, m_recordType, m_recordNumber).Read(stored);
  if (found == kDBAbsent) return 1;
  if (found != kDBFound) return 0;
  TagBuff buffer(stored.Size(), stored.Data(), 0);
  if (!buffer.IsValid()) return 0;
  uint16_t tag = 0;
  bool first = true;
  short step = buffer.GetNextTag(&tag);
  while (step == kTagOk) {
    // Tag 1 is taken as the last index only when it is the very first tag. Anywhere else it is
    // skipped like an unknown tag.
    if (first && tag == 1) {
      int16_t next = 0;
      if (buffer.Read(next) != kTagOk) break;
      m_nextIndex = next;
      first = false;
      step = buffer.GetNextTag(&tag);
      continue;
    }
    first = false;
    if (tag != 2) {
      buffer.SkipTag();
      step = buffer.GetNextTag(&tag);
      continue;
    }
    char key[kMaxStoredKey] = {};
    if (buffer.ReadText(key, sizeof key) != kTagOk) break;
    // A key enters the map only when its index follows at once. Otherwise it is dropped and the
    // loop goes on with the tag just found, so the tags 2, 2, 3 keep only the second key.
    step = buffer.GetNextTag(&tag);
    if (step == kTagOk && tag == 3) {
      int16_t index = 0;
      if (buffer.Read(index) != kTagOk) break;
      SetIndex(key, index);
      step = buffer.GetNextTag(&tag);
    }
  }
  // A break above leaves step at kTagOk, which the normal end of the loop cannot do, so a value
  // that could not be read is caught here along with a corrupt tag.
  if (step == kTagCorrupt || step == kTagOk) {  // damaged: keep nothing of it
    m_map.clear();
    m_changed = 0;
    return 0;
  }
  return 1;
}

// Init depends on this order: tag 1 first, then each index straight after its key. With last index
// 7 and entries A at 5 and B at 7 the record reads 1:7, 2:A, 3:5, 2:B, 3:7.
unsigned char CIndexMap::SaveToDB() {
  TagBuff buffer;
  short last = buffer.PutI16(1, m_nextIndex);
  for (const auto& [key, index] : m_map) {
    if (last != kTagOk) break;
    last = buffer.PutText(2, key.c_str());
    if (last == kTagOk) last = buffer.PutI16(3, index);
  }
  if (last != kTagOk) return 0;
  unsigned char written = DBRecord(m_recordKind, m_recordType, m_recordNumber)
                              .Write(buffer.GetBufferPointer(), buffer.GetCurrentOffset());
  if (written) m_changed = 0;
  return written;
}

// The map is sorted by stored text, which cannot answer a question about plain text, so entries
// are deciphered one by one until one agrees. Keys that differ only after character 72 count as
// the same.
CIndexMap::Map::iterator CIndexMap::Find(const char* key) {
  DecryptedText wanted(key, kCompared + 1);
  for (auto it = m_map.begin(); it != m_map.end(); ++it) {
    DecryptedText stored(it->first.c_str(), kCompared + 1);
    if (std::strncmp(stored.c_str(), wanted.c_str(), kCompared) == 0) return it;
  }
  return m_map.end();
}

// When the key is present under another cipher text, only its index changes and the stored text
// stays.
void CIndexMap::SetIndex(const char* key, int16_t index) {
  m_changed = 1;
  auto it = Find(key);
  if (it != m_map.end())
    it->second = index;
  else
    m_map.emplace(Util::TString(key), index);
}

short CIndexMap::GetIndex(const char* key, GetIndexAction action) {
  if (!key) return -1;
  auto it = Find(key);
  switch (action) {
    case kGetIndexGet:
      return it == m_map.end() ? -1 : it->second;
    case kGetIndexPut: {
      if (it != m_map.end()) return it->second;
      std::set<int16_t> used;
      for (const auto& entry : m_map) used.insert(entry.second);
      // 20000 steps bring the counter round to each value once, so -1 means no index is free.
      // After 19999 comes 0, which is skipped, then 1.
      for (int tries = 0; tries < kIndexLimit; ++tries) {
        m_nextIndex = static_cast<int16_t>((m_nextIndex + 1) % kIndexLimit);
        // 0 would read as a scan of the whole list, and an index in use is another key's.
        if (m_nextIndex == 0 || used.count(m_nextIndex)) continue;
        SetIndex(key, m_nextIndex);
        return m_nextIndex;
      }
      return -1;
    }
    case kGetIndexDelete: {
      if (it == m_map.end()) return -1;
      // Copied first, because erase makes the iterator invalid.
      short index = it->second;
      m_map.erase(it);
      m_changed = 1;
      return index;
    }
  }
  return 0;
}

// The new map is built aside and swapped in only when every key was handled, so a failure halfway
// leaves the old entries whole. Indexes carry over unchanged, since they number the PIN records.
unsigned char CIndexMap::EncryptKeys() {
  return Guarded(LX_HERE, "OLB::CIndexMap::EncryptKeys", static_cast<unsigned char>(0),
                 [this]() -> unsigned char {
                   if (m_map.empty()) return 1;
                   Map fresh;
                   for (const auto& [key, index] : m_map) {
                     // A key enciphered already stays as it is: enciphering it twice would lose it.
                     if (IsDataEncryptedUsingLXAES128(key.c_str())) {
                       fresh[key] = index;
                       continue;
                     }
                     char sealed[512] = {};
                     if (!EncryptData(key.c_str(), sealed, sizeof sealed)) return 0;
                     fresh[Util::TString(sealed)] = index;
                   }
                   m_map.swap(fresh);
                   m_changed = 1;
                   LogProgress(LX_HERE, "CIndexMap : Encryption of record 69 successful");
                   return 1;
                 });
}

unsigned char CIndexMap::ReEncryptKeys(unsigned char* oldKey, ULONG oldKeyLength,
                                       unsigned char* newKey) {
  return Guarded(LX_HERE, "OLB::CIndexMap::ReEncryptKeys", static_cast<unsigned char>(0),
                 [&]() -> unsigned char {
                   // An empty map succeeds before the keys are looked at; null keys fail only when
                   // there is something to encipher again.
                   if (m_map.empty()) return 1;
                   if (!oldKey || !newKey) return 0;
                   Map fresh;
                   for (const auto& [key, index] : m_map) {
                     char plain[kCompared + 1] = {};  // the whole 72 characters come back
                     DecryptDataRetEnum opened =
                         DecryptDataWithKey(key.c_str(), plain, sizeof plain, oldKey, oldKeyLength);
                     char sealed[512] = {};
                     bool ok = opened != kDecryptFailed &&
                               EncryptDataWithKey(plain, sealed, sizeof sealed, newKey);
                     // Wiped before the result is tested, so the failure path leaves no plain key
                     // on the stack either.
                     WipeSensitiveBuffer(plain, sizeof plain);
                     if (!ok) return 0;
                     fresh[Util::TString(sealed)] = index;
                   }
                   m_map.swap(fresh);
                   m_changed = 1;
                   LogProgress(LX_HERE, "CIndexMap : Re-Encryption of record 69 successful");
                   return 1;
                 });
}

void LXBStore::PreSession() {
  GuardedVoid(LX_HERE, "OLB::LXBStore::PreSession", [] {
    // The old map has to go before the new one is built: its destructor may write the very record
    // the new constructor reads.
    delete m_pinMap;  // written back first when it changed
    // Cleared before the constructor runs, so an exception there leaves no pointer to the deleted
    // map.
    m_pinMap = nullptr;
    m_pinMap = new (std::nothrow) CIndexMap(6, 0, 67);
  });
}

void LXBStore::PostSession() {
  GuardedVoid(LX_HERE, "OLB::LXBStore::PostSession", [] {
    delete m_pinMap;
    m_pinMap = nullptr;
  });
}

// Builds the map on first use, and again after PostSession. The result is null when the allocation
// failed. LXBStore keeps ownership, and a pointer taken earlier dies at the next PreSession or
// PostSession.
CIndexMap* LXBStore::GetPinMapper() {
  if (!m_pinMap) PreSession();
  return m_pinMap;
}

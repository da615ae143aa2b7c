// The account map record (6, 0, 59): at most 140 entries (in files above data version 3302)
// tying an enciphered account descriptor to a host account and its bank. Descriptors are
// compared deciphered over their first kMaxAcctRefLength characters, which every account
// reference fits.
#include "base/account_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/toollib/data_dict.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/sensitive_data.h"
#include "base/usage_event.h"

namespace {

// Descriptors take part in comparisons deciphered into this many bytes.
constexpr size_t kCompareSize = kMaxAcctRefLength + 1;
static_assert(kMaxAcctRefLength <= kMaxEncryptedPlain, "a reference fits a descriptor");
constexpr int32_t kUsageEventCode = 242;
// The other product numbers its banks from here.
constexpr uint32_t kOtherNumberingBase = 10000;
// The cast matters: as int16_t the pattern 0xCDCD is -12851, and a signed field compared with the
// plain int 52685 would never match it.
constexpr int16_t kUninitialisedReserved = static_cast<int16_t>(0xCDCD);

// Two bytes of count and 52 bytes of filler put the array pointer at 54, the offset it has in both
// AccountMapHeader and RawHeader.
constexpr DataDictField kHeaderRows[] = {
    {kDDInt16, 0, 0}, {kDDFiller, 52, 0}, {kDDArrayPointer, 0, 54}};

// Puts the shared header rows in front of a layout's entry rows, so the four dictionaries differ
// in their entries alone.
template <size_t N>
std::vector<DataDictField> Rows(const DataDictField (&entry)[N]) {
  std::vector<DataDictField> rows(std::begin(kHeaderRows), std::end(kHeaderRows));
  rows.insert(rows.end(), std::begin(entry), std::end(entry));
  return rows;
}

// The header size is the same for the older layouts too, because RawHeader has the members and
// packing of AccountMapHeader.
DataDictInfo MakeDictionary(const std::vector<DataDictField>& rows) {
  return DataDictInfo(rows.data(), rows.size(), sizeof(AccountMapHeader));
}

// Entry offsets the older layouts share with the current one.
constexpr size_t kOffsetDisabled = 368;
constexpr size_t kOffsetReserved = 370;
// The offset is shared but the width is not: two bytes up to data version 2800, four bytes after
// that.
constexpr size_t kOffsetBid = 372;
constexpr size_t kOffsetDescriptor = 376;

#pragma pack(push, 2)
// Header for reading an older layout. The entries are plain bytes here, since an older entry may
// be 422 or 538 bytes long and cannot be addressed as an AccountMapEntry.
struct RawHeader {
  int16_t count;
  unsigned char reserved[52];
  unsigned char* entries;
};
#pragma pack(pop)

// Clears the whole entry, filler and account room included, so no stray memory reaches the file.
// With bid and reserved at 0 the result counts as unused.
AccountMapEntry EmptyEntry() {
  AccountMapEntry e;
  std::memset(&e, 0, sizeof e);
  e.account.recNum = kNoRecord;
  return e;
}

// The account plays no part here. An entry whose record number was set to 0 still holds its slot
// while bid or reserved is set, and it becomes free for reuse once both are 0.
bool IsUsed(const AccountMapEntry& e) { return e.bid != 0 || e.reserved != 0; }

int32_t RecNumOf(const AccountMapEntry& e) { return e.account.recNum; }

bool AccountIsValid(const AccountMapEntry& e) { return CAccnt(RecNumOf(e), 1).IsValid(); }

void SetDescriptor(AccountMapEntry& e, const char* text) { Util::CopyToField(e.descriptor, text); }

// True when the file says it has had online accounts (the preference is read back, so a
// refused write shows).
bool MarkOnlineEver() {
  CDynamicPrefs* prefs = GetPDynPrefs();
  if (!prefs) return false;
  if (!prefs->GetOnlineEver()) prefs->SetOnlineEver(true);
  return prefs->GetOnlineEver();
}

// Keeps a missing record apart from an unreadable one: a missing map may be created or passed
// over, while a damaged one must not be written over.
enum class MapState { kAbsent, kLoaded, kDamaged };

// Owns one entry more than count says. Iteration stops before that spare slot, which
// AccountMapAddMap uses to append without a new allocation.
struct LoadedMap {
  int16_t count = 0;
  std::unique_ptr<AccountMapEntry[]> entries;
  AccountMapEntry* begin() { return entries.get(); }
  AccountMapEntry* end() { return entries.get() + count; }
};

// Reads in two steps: the header gives the count, the array is allocated for it, and a second read
// fills the entries. Callers may trust count and entries only after kLoaded.
MapState LoadMap(LoadedMap& map) {
  DBRecord record(kAccountMapKind, kAccountMapKey, kAccountMapNumber);
  DataDictRecordBuffer buffer(AccountMapDictionary());
  AccountMapHeader header{};
  short found = buffer.ReadHeader(record, &header);
  if (found == kDBAbsent) return MapState::kAbsent;
  if (found != kDBFound) return MapState::kDamaged;
  // Merely finding a stored map marks the file as having had online accounts. The result is
  // ignored, because a refused preference must not stop a read.
  MarkOnlineEver();
  // A negative stored count is taken as 0, which keeps the allocation size below from wrapping to
  // a huge number.
  int16_t count = std::max<int16_t>(header.count, 0);
  map.entries.reset(new AccountMapEntry[static_cast<size_t>(count) + 1]);
  for (int i = 0; i <= count; ++i) map.entries[i] = EmptyEntry();
  // The read delivers the entries through this pointer, so it must be set after the header read
  // and before the full read.
  header.entries = map.entries.get();
  if (buffer.Read(record, &header, static_cast<uint32_t>(count)) != kDBFound)
    return MapState::kDamaged;
  // Set only after the full read succeeded, so a damaged map leaves the count at 0.
  map.count = count;
  // Without this step an entry with bid 0 and the fill pattern in reserved would pass IsUsed and
  // block its slot. The cleaned value reaches the file with the next save.
  for (AccountMapEntry& e : map)
    if (e.reserved == kUninitialisedReserved) e.reserved = 0;
  return MapState::kLoaded;
}

// Replaces the whole record in the current layout. The count is passed separately from the array
// so that a caller can include the spare slot, as AccountMapAddMap does when it appends.
unsigned char SaveMap(int16_t count, AccountMapEntry* entries, IDBManager* database = nullptr) {
  AccountMapHeader header{};
  header.count = count;
  header.entries = entries;
  DBRecord record(database, kAccountMapKind, kAccountMapKey, kAccountMapNumber, 0);
  DataDictRecordBuffer buffer(AccountMapDictionary());
  return buffer.Write(record, &header);
}

unsigned char SaveMap(LoadedMap& map) { return SaveMap(map.count, map.entries.get()); }

// The first used entry whose account is the given one, or null.
AccountMapEntry* FindUsed(LoadedMap& map, const CAccnt& account) {
  // The pointer leads into the map's own array and is valid only as long as the LoadedMap lives.
  // Changes made through it reach the file with SaveMap.
  for (AccountMapEntry& e : map)
    if (IsUsed(e) && RecNumOf(e) == account.GetRecNum()) return &e;
  return nullptr;
}

// Record number 0 is the "no account" answer of the lookups that fill a caller's CAccnt.
void ResetAccount(CAccnt* out) {
  if (out) *out = CAccnt(0, 1);
}

// Entries that lost their account carry record number 0, for which there is no record to delete;
// the test skips them.
void DeleteEngineAccountRecord(int32_t recNum) {
  if (recNum > 0) DBRecord(1, 301, recNum).Delete();
}

// The format must take exactly one unsigned value. Text beyond 63 characters is cut.
Util::TString Params(const char* format, unsigned count) {
  char text[64];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

}  // namespace

// The fields fill the entry exactly: the descriptor starts at 376 and its 190 characters end at
// 566. The static is built on the first call and lives until the program ends, so the reference
// may be kept.
const DataDictInfo& AccountMapDictionary() {
  static const DataDictField kEntry[] = {
      {kDDElementRef, 0, 0}, {kDDUInt8, 0, 368},       {kDDFiller, 1, 0}, {kDDInt16, 0, 370},
      {kDDInt32, 0, 372},    {kDDCharArray, 190, 376}, {kDDFiller, 1, 0}, {kDDEndOfEntry, 566, 0}};
  static const DataDictInfo info = MakeDictionary(Rows(kEntry));
  return info;
}

// The oldest layout has a 16-bit bid and a 45-character descriptor. Its fields end at 421, yet the
// entry is 566 bytes long, so stepping through the array must use the dictionary's entry size and
// not the end of the fields.
const DataDictInfo& AccountMapDictionaryBelow550() {
  static const DataDictField kEntry[] = {{kDDOldElementRef, 0, 0}, {kDDUInt8, 0, 368},
                                         {kDDFiller, 1, 0},        {kDDInt16, 0, 370},
                                         {kDDInt16, 0, 372},       {kDDCharArray, 45, 376},
                                         {kDDFiller, 1, 0},        {kDDEndOfEntry, 566, 0}};
  static const DataDictInfo info = MakeDictionary(Rows(kEntry));
  return info;
}

// Has the narrow fields of the oldest layout in a shorter entry: 376 + 45 + 1 byte of filler =
// 422.
const DataDictInfo& AccountMapDictionary550To2800() {
  static const DataDictField kEntry[] = {
      {kDDElementRef, 0, 0}, {kDDUInt8, 0, 368},      {kDDFiller, 1, 0}, {kDDInt16, 0, 370},
      {kDDInt16, 0, 372},    {kDDCharArray, 45, 376}, {kDDFiller, 1, 0}, {kDDEndOfEntry, 422, 0}};
  static const DataDictInfo info = MakeDictionary(Rows(kEntry));
  return info;
}

// The bid is 32 bits wide from here on, and the descriptor has 162 characters: 376 + 162 = 538.
const DataDictInfo& AccountMapDictionary2801To3302() {
  static const DataDictField kEntry[] = {
      {kDDElementRef, 0, 0}, {kDDUInt8, 0, 368},       {kDDFiller, 1, 0}, {kDDInt16, 0, 370},
      {kDDInt32, 0, 372},    {kDDCharArray, 162, 376}, {kDDFiller, 1, 0}, {kDDEndOfEntry, 538, 0}};
  static const DataDictInfo info = MakeDictionary(Rows(kEntry));
  return info;
}

bool AccountMapLoad(short* count, AccountMapEntry** entries) {
  return Guarded(LX_HERE, "OLB::AccountMapLoad", false, [&] {
    if (!count || !entries) return false;
    LoadedMap map;
    // A missing and a damaged map both give false, with count and entries left untouched, so the
    // caller cannot tell the two apart.
    if (LoadMap(map) != MapState::kLoaded) return false;
    *count = map.count;
    *entries = map.entries.release();  // the caller frees it with delete[]
    return true;
  });
}

// Replaces the stored map as a whole. The array must hold at least count entries and stays the
// caller's.
unsigned char AccountMapSave(short count, AccountMapEntry* entries) {
  return Guarded(LX_HERE, "OLB::AccountMapSave", static_cast<unsigned char>(0),
                 [&] { return SaveMap(count, entries); });
}

// Ties a descriptor to an account and returns the entry's ID, its slot plus 1, or 0 when nothing
// was added. It tries an entry with the same descriptor first, then a free slot, then the end of
// the map. The bid argument goes into a new entry only; a matching entry keeps its own.
unsigned short AccountMapAddMap(const char* descriptor, const CAccnt& account, ULONG bid) {
  return Guarded(
      LX_HERE, "OLB::AccountMapAddMap", static_cast<unsigned short>(0), [&]() -> unsigned short {
        if (!descriptor || !*descriptor) return 0;
        CAccnt copy = account;
        // The preference goes with the entry: recovery and the reminders go by it.
        if (!MarkOnlineEver()) return 0;
        if (copy.IsNotValid()) {
          // An account that is not valid is replaced by the one the deciphered descriptor itself
          // names.
          DecryptedText plain(descriptor, kCompareSize);
          copy.SetRecNum(EBCache::StringToAcctRef(plain.c_str()));
        }
        // Prepared before the map is loaded, since a file without a map gets this entry as its
        // first, with ID 1.
        AccountMapEntry fresh = EmptyEntry();
        SetDescriptor(fresh, descriptor);
        fresh.account.recNum = copy.GetRecNum();
        fresh.bid = bid;

        LoadedMap map;
        MapState state = LoadMap(map);
        if (state == MapState::kDamaged) return 0;  // never overwrite a map it cannot read
        if (state == MapState::kAbsent) return SaveMap(1, &fresh) ? 1 : 0;

        // Both sides are deciphered before the comparison, so a match does not depend on how the
        // enciphered texts look.
        DecryptedText wanted(descriptor, kCompareSize);
        int match = -1;
        bool changed = false;
        // The engine's account records that go with the change; deleted only once the new
        // map is saved, so that a refused or failed add leaves map and records as they were.
        std::vector<int32_t> dropped;
        // The loop runs to the end even after a match, because another entry may still hold the
        // account. Example: entries A with account 5 and B with account 7, adding A with account
        // 7. A moves to 7 and 5 is dropped, B falls to 0 and 7 is dropped, the map is saved, the
        // engine records of 5 and 7 are deleted, and the result is 1.
        for (int i = 0; i < map.count; ++i) {
          AccountMapEntry& e = map.entries[i];
          if (!IsUsed(e)) continue;
          DecryptedText stored(e.descriptor, kCompareSize);
          if (std::strcmp(stored.c_str(), wanted.c_str()) == 0) {
            if (RecNumOf(e) != copy.GetRecNum()) {
              dropped.push_back(RecNumOf(e));
              e.account.recNum = copy.GetRecNum();
              e.disabled = 0;
              changed = true;
            }
            match = i;
          } else if (RecNumOf(e) == copy.GetRecNum()) {
            // An account belongs to one descriptor, so another entry holding it gives it up. That
            // entry keeps its bid and reserved, and with them its slot and ID.
            dropped.push_back(copy.GetRecNum());
            e.account.recNum = 0;
            changed = true;
          }
        }
        // Common end of the three ways to add: deletes the dropped engine records once the save
        // has succeeded, then hands out the ID.
        auto saved = [&](unsigned char ok, int number) -> unsigned short {
          if (!ok) return 0;
          for (int32_t recNum : dropped) DeleteEngineAccountRecord(recNum);
          return static_cast<unsigned short>(number);
        };
        // An exact match that needed no change skips the save and counts as success; its list of
        // dropped records is empty.
        if (match >= 0) return saved(changed ? SaveMap(map) : 1, match + 1);

        // Saved once, so that an entry that lost its account is stored with the new one.
        for (int i = 0; i < map.count; ++i) {
          // Free slots are tried before the limit below, so a map of 140 entries still takes a new
          // account when one of its slots was freed.
          if (IsUsed(map.entries[i])) continue;
          map.entries[i] = fresh;
          return saved(SaveMap(map), i + 1);
        }

        IDBManager* file = DBMgr::DBManager::GetActiveFileMgr();
        // The limit holds for an active file above data version 3302. Without an active file, or
        // with an older one, the map may grow further.
        if (file && file->GetDataVersion() > kAccountMapLimitVersion &&
            map.count >= kMaxAccountMaps) {
          LogUsageEvent(kUsageEventCode, "AES256_MIGRATION", "AccountMapAddMap", "NEW_ACCOUNT_MAP",
                        Params("numMaps=%u", static_cast<unsigned>(map.count)));
          LogProgress(LX_HERE,
                      "AccountMapAddMap: Not able to add new account map as number of account maps "
                      "is greater than 140");
          // Entries that lost their account in the loop above changed in memory only, so refusing
          // here leaves the stored map and the engine's records as they were.
          return 0;
        }
        map.entries[map.count] = fresh;  // the spare slot
        return saved(SaveMap(static_cast<int16_t>(map.count + 1), map.entries.get()),
                     map.count + 1);
      });
}

unsigned char AccountMapAccntIsDisabled(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::AccountMapAccntIsDisabled", static_cast<unsigned char>(0),
                 [&]() -> unsigned char {
                   LoadedMap map;
                   // Without a readable map, or without an entry for it, an account counts as
                   // enabled.
                   if (LoadMap(map) != MapState::kLoaded) return 0;
                   auto count = static_cast<unsigned short>(map.count);
                   TrackAccountMapRead(&count);
                   AccountMapEntry* e = FindUsed(map, account);
                   return e && e->disabled == 1 ? 1 : 0;
                 });
}

char* AccountMapAccntToDesc(char* out, const CAccnt& account) {
  return Guarded(
      LX_HERE, "OLB::AccountMapAccntToDesc", static_cast<char*>(nullptr), [&]() -> char* {
        if (!out) return nullptr;
        out[0] = '\0';
        LoadedMap map;
        if (LoadMap(map) != MapState::kLoaded) return nullptr;
        AccountMapEntry* e = FindUsed(map, account);
        if (!e) return nullptr;
        // Copies the descriptor as stored, without deciphering it. The caller's buffer needs room
        // for 190 bytes: up to 189 characters and the terminator.
        std::memcpy(out, e->descriptor, strnlen(e->descriptor, sizeof e->descriptor - 1));
        out[strnlen(e->descriptor, sizeof e->descriptor - 1)] = '\0';
        return out;
      });
}

unsigned short AccountMapAccntToID(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::AccountMapAccntToID", static_cast<unsigned short>(0),
                 [&]() -> unsigned short {
                   LoadedMap map;
                   if (LoadMap(map) != MapState::kLoaded) return 0;
                   AccountMapEntry* e = FindUsed(map, account);
                   // IDs start at 1, so 0 is free to mean "not found". Deleting clears an entry in
                   // place and moves no others, which keeps their IDs stable.
                   return e ? static_cast<unsigned short>(e - map.begin() + 1) : 0;
                 });
}

void AccountMapAccntToBankName(const CAccnt& account, char* bankName) {
  GuardedVoid(LX_HERE, "OLB::AccountMapAccntToBankName", [&] {
    if (!bankName) return;
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    // When no entry fits or the account is not valid, bankName keeps what the caller had in it.
    for (AccountMapEntry& e : map) {
      if (!IsUsed(e) || RecNumOf(e) != account.GetRecNum() || !AccountIsValid(e)) continue;
      EBCache::MapBIDToBankName(bankName, e.bid);
      return;
    }
  });
}

// Detaches the account but keeps bid, reserved and descriptor, so a used entry stays used and a
// later add with the same descriptor finds it again. The result is 1 even when there was nothing
// to detach.
unsigned char AccountMapDeleteMap(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::AccountMapDeleteMap", [&] {
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    for (AccountMapEntry& e : map) {
      if (RecNumOf(e) != account.GetRecNum()) continue;
      e.account.recNum = 0;
      SaveMap(map);
      return;
    }
  });
  return 1;
}

unsigned char AccountMapDeleteMapEx(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::AccountMapDeleteMapEx", [&] {
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    AccountMapEntry* e = FindUsed(map, account);
    if (!e) return;
    // Clearing bid and reserved as well frees the slot for the next new account. The count stays,
    // so later entries keep their IDs. The old descriptor text remains in the slot, where
    // descriptor searches pass over it through IsUsed.
    e->account.recNum = 0;
    e->reserved = 0;
    e->bid = 0;
    SaveMap(map);
  });
  return 1;
}

// Expects the descriptor in the clear, unlike AccountMapAddMap, which deciphers the one it is
// given. A null out yields a reference to a shared static account.
CAccnt& AccountMapDescToAccntRef(CAccnt* out, char* descriptor, AMapFindType findType) {
  static CAccnt none;
  if (!out) return none;
  GuardedVoid(LX_HERE, "OLB::AccountMapDescToAccntRef", [&] {
    ResetAccount(out);
    if (!descriptor) return;
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    for (AccountMapEntry& e : map) {
      if (!IsUsed(e)) continue;
      DecryptedText stored(e.descriptor, kCompareSize);
      if (std::strcmp(stored.c_str(), descriptor) != 0) continue;
      // The first matching entry settles the search. If it is disabled and findType is not
      // kFindAll, the result stays at record number 0 and later entries are not tried.
      if (e.disabled != 1 || findType == kFindAll) *out = CAccnt(RecNumOf(e), 1);
      return;
    }
  });
  return *out;
}

unsigned short AccountMapDescToID(const char* text) {
  return Guarded(LX_HERE, "OLB::AccountMapDescToID", static_cast<unsigned short>(0),
                 [&]() -> unsigned short {
                   if (!text) return 0;
                   LoadedMap map;
                   if (LoadMap(map) != MapState::kLoaded) return 0;
                   for (int i = 0; i < map.count; ++i) {
                     const AccountMapEntry& e = map.entries[i];
                     if (!IsUsed(e)) continue;
                     DecryptedText stored(e.descriptor, kCompareSize);
                     // Matches the text anywhere in the deciphered descriptor, and the first hit
                     // wins: "123" finds an entry holding "991234". An empty text matches the
                     // first used entry.
                     if (std::strstr(stored.c_str(), text))
                       return static_cast<unsigned short>(i + 1);
                   }
                   return 0;
                 });
}

unsigned short DecryptedAccountMapDescToID(const char* text) { return AccountMapDescToID(text); }

// Foretells the refusal in AccountMapAddMap by the same three tests: data version, entry count and
// no free slot. Change them together. A missing or unreadable map is reported as not full.
bool AccountMapIsFull() {
  return Guarded(LX_HERE, "OLB::AccountMapIsFull", false, [] {
    IDBManager* file = DBMgr::DBManager::GetActiveFileMgr();
    if (!file || file->GetDataVersion() <= kAccountMapLimitVersion) return false;
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded || map.count < kMaxAccountMaps) return false;
    for (int i = 0; i < map.count; ++i)
      if (!IsUsed(map.entries[i])) return false;
    return true;
  });
}

bool AccountMapSetAccountDisabled(const CAccnt& account, bool disabled) {
  return Guarded(LX_HERE, "OLB::AccountMapSetAccountDisabled", false, [&] {
    LoadedMap map;
    MapState state = LoadMap(map);
    if (state == MapState::kAbsent) return true;  // no entry to change
    if (state != MapState::kLoaded) return false;
    AccountMapEntry* e = FindUsed(map, account);
    if (!e) return true;
    // Stores exactly 0 or 1, because the readers of this field compare it with 1 and not with
    // "non-zero".
    e->disabled = disabled ? 1 : 0;
    return SaveMap(map) != 0;
  });
}

void AccountMapDisableAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::AccountMapDisableAccount", [&] {
    // The caller gets no result, so a map that could not be read or saved shows in the log only.
    // An account without an entry counts as success.
    if (!AccountMapSetAccountDisabled(account, true))
      LogError(LX_HERE, "OLB::AccountMapDisableAccount: the map of account %d was not saved",
               account.GetRecNum());
  });
}

void AccountMapEnableAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::AccountMapEnableAccount", [&] {
    if (!AccountMapSetAccountDisabled(account, false))
      LogError(LX_HERE, "OLB::AccountMapEnableAccount: the map of account %d was not saved",
               account.GetRecNum());
  });
}

uint32_t ConvertedBID(uint32_t bid, bool fromOtherProduct) {
  if (!fromOtherProduct) return bid;
  uint32_t converted = OlBIDConverter::VblBIDFromLXBID(bid);
  // Example: if the converter does not know 13000, it becomes 3000. An unknown BID of 10000 or
  // less stays 0, as does an unknown multiple such as 20000, and the map then keeps the old BID.
  if (converted == 0 && bid > kOtherNumberingBase) converted = bid % kOtherNumberingBase;
  return converted;
}

void AccountMapRenumberBIDs(bool fromOtherProduct) {
  GuardedVoid(LX_HERE, "OLB::AccountMapConvertBIDs", [fromOtherProduct] {
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    // Renumbered as the engine's per-account records are; an entry keeps its BID rather than
    // lose its account to a 0.
    for (AccountMapEntry& e : map)
      if (IsUsed(e))
        if (uint32_t bid = ConvertedBID(e.bid, fromOtherProduct)) e.bid = bid;
    SaveMap(map);
  });
}

unsigned char EncryptAccountMapDescriptors() {
  return Guarded(LX_HERE, "OLB::EncryptAccountMapDescriptors", static_cast<unsigned char>(0),
                 []() -> unsigned char {
                   LoadedMap map;
                   MapState state = LoadMap(map);
                   // A file without a map has nothing to encipher and counts as done; a damaged
                   // map is a failure.
                   if (state != MapState::kLoaded) return state == MapState::kAbsent ? 1 : 0;
                   bool changed = false;
                   // Works on the loaded copy and saves after the last entry. A failure on the way
                   // returns before the save, so the stored map is not left half enciphered.
                   for (AccountMapEntry& e : map) {
                     // Enciphered once: a descriptor enciphered already stays as it is.
                     if (!e.descriptor[0] || IsDataEncryptedUsingLXAES128(e.descriptor)) continue;
                     // Never cut: a longer descriptor could not be matched again.
                     if (strnlen(e.descriptor, sizeof e.descriptor) > kMaxEncryptedPlain) return 0;
                     char plain[kMaxEncryptedPlain + 1] = {};
                     // The length was checked above, and plain is zero-filled with one byte to
                     // spare, so the copy ends in a terminator.
                     std::memcpy(plain, e.descriptor, strnlen(e.descriptor, kMaxEncryptedPlain));
                     char sealed[sizeof e.descriptor] = {};
                     bool ok = EncryptData(plain, sealed, sizeof sealed) != 0;
                     // Wiped before the result is looked at, so the clear text is gone on the
                     // failure path too.
                     WipeSensitiveBuffer(plain, sizeof plain);
                     if (!ok) return 0;
                     SetDescriptor(e, sealed);
                     changed = true;
                   }
                   return !changed || SaveMap(map) ? 1 : 0;
                 });
}

CAccnt* AccountMapIDToAccnt(CAccnt* out, unsigned short id) {
  GuardedVoid(LX_HERE, "OLB::AccountMapIDToAccnt", [&] {
    if (!out) return;
    ResetAccount(out);
    LoadedMap map;
    // The slot is not tested for use: the ID of an entry that was deleted or lost its account
    // yields record number 0.
    if (LoadMap(map) != MapState::kLoaded || id < 1 || id > map.count) return;
    *out = CAccnt(RecNumOf(map.entries[id - 1]), 1);
  });
  return out;
}

bool AccountMapIDToDesc(char* out, unsigned short id) {
  return Guarded(LX_HERE, "OLB::AccountMapIDToDesc", false, [&] {
    if (!out) return false;
    out[0] = '\0';
    LoadedMap map;
    // On a bad ID or an unreadable map, out is an empty string. On success it receives the
    // descriptor as stored, so it needs room for 190 bytes.
    if (LoadMap(map) != MapState::kLoaded || id < 1 || id > map.count) return false;
    const AccountMapEntry& e = map.entries[id - 1];
    size_t n = strnlen(e.descriptor, sizeof e.descriptor - 1);
    std::memcpy(out, e.descriptor, n);
    out[n] = '\0';
    return true;
  });
}

// The number n counts from 0 and covers used entries of the bank with a valid account.
// AccountMapGetNumAccntsForBank applies the same conditions, so n from 0 to that count minus 1
// visits them all.
CAccnt* AccountMapGetNthAccntForBank(CAccnt* out, unsigned short n, const char* bankName) {
  GuardedVoid(LX_HERE, "OLB::AccountMapGetNthAccntForBank", [&] {
    if (!out) return;
    ResetAccount(out);
    uint32_t bid = EBCache::MapBankNameToBID(bankName);
    LoadedMap map;
    if (LoadMap(map) != MapState::kLoaded) return;
    unsigned short seen = 0;
    for (AccountMapEntry& e : map) {
      if (!IsUsed(e) || e.bid != bid || !AccountIsValid(e)) continue;
      // Compares before counting up. With the bank's entries in slots 1 and 4, n = 0 gives slot 1
      // and n = 1 gives slot 4; for n = 2 the result stays at record number 0.
      if (seen++ == n) {
        *out = CAccnt(RecNumOf(e), 1);
        return;
      }
    }
  });
  return out;
}

unsigned short AccountMapGetNumAccntsForBank(const char* bankName) {
  return Guarded(LX_HERE, "OLB::AccountMapGetNumAccntsForBank", static_cast<unsigned short>(0),
                 [&]() -> unsigned short {
                   uint32_t bid = EBCache::MapBankNameToBID(bankName);
                   LoadedMap map;
                   if (LoadMap(map) != MapState::kLoaded) return 0;
                   unsigned short count = 0;
                   for (AccountMapEntry& e : map)
                     if (IsUsed(e) && e.bid == bid && AccountIsValid(e)) ++count;
                   return count;
                 });
}

// Reads the header alone, so freed and disabled entries are counted too. As it does not go through
// LoadMap, it leaves the online preference untouched.
ULONG hasOnlineEnabledAccounts() {
  return Guarded(LX_HERE, "OLB::hasOnlineEnabledAccounts", ULONG{0}, [] {
    DBRecord record(kAccountMapKind, kAccountMapKey, kAccountMapNumber);
    DataDictRecordBuffer buffer(AccountMapDictionary());
    AccountMapHeader header{};
    if (buffer.ReadHeader(record, &header) != kDBFound) return ULONG{0};
    return static_cast<ULONG>(static_cast<int32_t>(header.count));
  });
}

unsigned char ReEncryptAccountMap(unsigned char* oldKey, ULONG oldKeyLength,
                                  unsigned char* newKey) {
  return Guarded(
      LX_HERE, "OLB::ReEncryptAccountMap", static_cast<unsigned char>(0), [&]() -> unsigned char {
        if (!oldKey || !newKey) return 0;
        LoadedMap map;
        MapState state = LoadMap(map);
        if (state == MapState::kAbsent) return 1;
        if (state == MapState::kDamaged) return 0;
        // The new map is built beside the old one and saved after the last entry. A failure on the
        // way returns 0 with the stored map still under the old key.
        std::unique_ptr<AccountMapEntry[]> fresh(
            new (std::nothrow) AccountMapEntry[static_cast<size_t>(map.count) + 1]);
        if (!fresh) {
          LogError(LX_HERE, "ReEncryptAccountMap : Unable to assign memory");
          return 0;
        }
        for (int i = 0; i < map.count; ++i) {
          const AccountMapEntry& e = map.entries[i];
          AccountMapEntry& n = fresh[i];
          n = EmptyEntry();
          n.account = e.account;
          n.disabled = e.disabled;
          n.reserved = e.reserved;
          n.bid = e.bid;
          // Deciphered whole (72 characters), so nothing of a descriptor is lost on the way.
          char plain[kMaxEncryptedPlain + 1] = {};
          DecryptDataRetEnum opened =
              DecryptDataWithKey(e.descriptor, plain, sizeof plain, oldKey, oldKeyLength);
          // Only kDecryptFailed ends the run; with another result the content of plain is
          // enciphered under the new key.
          if (opened == kDecryptFailed) {
            LogError(LX_HERE, "ReEncryptAccountMap : Decryption failed");
            WipeSensitiveBuffer(plain, sizeof plain);
            return 0;
          }
          unsigned char sealed =
              EncryptDataWithKey(plain, n.descriptor, sizeof n.descriptor, newKey);
          WipeSensitiveBuffer(plain, sizeof plain);
          if (!sealed) {
            LogError(LX_HERE, "ReEncryptAccountMap : Encryption failed");
            return 0;
          }
        }
        return SaveMap(map.count, fresh.get());
      });
}

void TrackAccountMapRead(const unsigned short* count) {
  GuardedVoid(LX_HERE, "OLB::TrackAccountMapRead", [&] {
    // Limits the event to one per run of the program. The flag is set after the event is logged,
    // so while the feature is switched off a later call can still send it.
    static bool sent = false;
    if (sent || !KillSwitchHelper::getInstance()->IsFeatureEnabled("AES256", "OLBTrackingEnabled"))
      return;
    LogUsageEvent(kUsageEventCode, "AES256_MIGRATION", "", "ReadAccountMap",
                  Params("numMaps=%u", count ? *count : 0u));
    sent = true;
  });
}

// Converts an older map in memory and writes it back in the current layout. A result of 1 also
// covers files that need no conversion, such as one without a map; 0 means the conversion or the
// save failed.
unsigned char UpdateAccountMap(ULONG dataVersion, UpdateInfoTag* /*info*/, IDBManager* database) {
  return Guarded(
      LX_HERE, "OLB::UpdateAccountMap", static_cast<unsigned char>(0), [&]() -> unsigned char {
        if (dataVersion > kAccountMapLimitVersion) return 1;
        // The version picks one of three layouts: 549 takes the oldest, 550 to 2800 the one with
        // descriptors in the clear, and 2801 to 3302 the one with a 32-bit bid.
        const bool oldest = dataVersion < 550;
        const bool plainDescriptors = dataVersion >= 550 && dataVersion <= 2800;
        const DataDictInfo& dict = oldest             ? AccountMapDictionaryBelow550()
                                   : plainDescriptors ? AccountMapDictionary550To2800()
                                                      : AccountMapDictionary2801To3302();
        const size_t entrySize = dict.EntrySize();
        const size_t descriptorWidth = oldest || plainDescriptors ? 45 : 162;
        const bool wideBid = !oldest && !plainDescriptors;

        DBRecord record(database, kAccountMapKind, kAccountMapKey, kAccountMapNumber, 0);
        DataDictRecordBuffer buffer(dict);
        RawHeader header{};
        if (buffer.ReadHeader(record, &header) != kDBFound) return 1;
        auto count = static_cast<size_t>(std::max<int16_t>(header.count, 0));
        std::vector<unsigned char> raw((count + 1) * entrySize, 0);
        // Marks the raw entries, the spare one included, as having no account before the read. It
        // copies bytes because an entry of 422 or 538 bytes does not keep the next one aligned for
        // an int32_t.
        for (size_t i = 0; i <= count; ++i) {
          int32_t none = kNoRecord;
          std::memcpy(raw.data() + i * entrySize, &none, sizeof none);
        }
        header.entries = raw.data();
        if (buffer.Read(record, &header, static_cast<uint32_t>(count)) != kDBFound) return 1;

        size_t converted = count;
        // From version 550 on, a map above the limit is cut to its first 140 entries: of 150, the
        // last 10 are not carried over. The oldest layout keeps all its entries.
        if (!oldest && count > kMaxAccountMaps) {
          LogUsageEvent(
              kUsageEventCode, "AES256_MIGRATION", "UpdateAccountMap", "MIGRATE_ACCOUNT_MAPS",
              Util::FormatString("numMaps=%u Source dataVersion=%lu", static_cast<unsigned>(count),
                                 static_cast<unsigned long>(dataVersion))
                  .c_str());
          LogProgress(LX_HERE,
                      "UpdateAccountMap: Number of accounts - %u and source dataVersion - %lu",
                      static_cast<unsigned>(count), static_cast<unsigned long>(dataVersion));
          converted = kMaxAccountMaps;
        }

        std::unique_ptr<AccountMapEntry[]> entries(new AccountMapEntry[converted + 1]);
        for (size_t i = 0; i < converted; ++i) {
          const unsigned char* old = raw.data() + i * entrySize;
          AccountMapEntry& e = entries[i];
          e = EmptyEntry();
          int32_t recNum;
          std::memcpy(&recNum, old, sizeof recNum);
          e.account.recNum = recNum;
          e.disabled = old[kOffsetDisabled];
          // Reserved is taken over from the oldest layout alone. For the other two it stays 0, so
          // their converted entries count as used through the bid.
          if (oldest) {
            int16_t reserved;
            std::memcpy(&reserved, old + kOffsetReserved, sizeof reserved);
            e.reserved = reserved == kUninitialisedReserved ? 0 : reserved;
          }
          if (wideBid) {
            uint32_t bid;
            std::memcpy(&bid, old + kOffsetBid, sizeof bid);
            e.bid = bid;
          } else {
            // Read as unsigned, so that a 16-bit BID of 40000 stays 40000; sign extension would
            // turn it into 4294941760.
            uint16_t bid;
            std::memcpy(&bid, old + kOffsetBid, sizeof bid);
            e.bid = bid;
          }
          // Holds the widest older descriptor, 162 characters, and one byte more.
          char descriptor[163] = {};
          std::memcpy(descriptor, old + kOffsetDescriptor, descriptorWidth);
          // Ends the text within the old field's width even if the file holds no terminator, so a
          // 45-character field yields at most 44 characters.
          descriptor[descriptorWidth - 1] = '\0';
          if (plainDescriptors) {
            char sealed[sizeof e.descriptor] = {};
            // An empty descriptor stays empty instead of becoming the cipher of an empty text.
            bool ok = descriptor[0] == '\0' || EncryptData(descriptor, sealed, sizeof sealed);
            WipeSensitiveBuffer(descriptor, sizeof descriptor);
            // A descriptor that cannot be enciphered would be lost: the old map stays.
            if (!ok) return 0;
            SetDescriptor(e, sealed);
          } else {
            SetDescriptor(e, descriptor);
            WipeSensitiveBuffer(descriptor, sizeof descriptor);
          }
        }
        // The count came from an int16_t, so the cast loses nothing. The map goes back through the
        // same database manager it was read from.
        return SaveMap(static_cast<int16_t>(converted), entries.get(), database);
      });
}

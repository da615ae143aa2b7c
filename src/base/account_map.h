// The account map: the company-file record (6, 0, 59) that ties the engine's online accounts
// (account descriptors, kept enciphered) to host accounts and their banks. Every operation
// loads the whole map, works on the copy and saves it back when it changed something.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/listlib.h"
#include "host/toollib/data_dict.h"
#include "host/toollib/records.h"
#include "host/win.h"

constexpr short kAccountMapKind = 6;
constexpr int64_t kAccountMapKey = 0;
constexpr int32_t kAccountMapNumber = 59;
// Above this data version a map takes at most kMaxAccountMaps entries.
constexpr uint32_t kAccountMapLimitVersion = 3302;
constexpr uint16_t kMaxAccountMaps = 140;

#pragma pack(push, 2)
// The host account of an entry as the record layer keeps it: the account's record number, in
// the room a host account takes in the entry.
struct AccountMapAccount {
  int32_t recNum;
  unsigned char room[364];
};

// One entry, laid out as the map's field dictionary describes it (566 bytes).
struct AccountMapEntry {
  AccountMapAccount account;  // 0
  uint8_t disabled;           // 368: 1 hides the account from the engine's account scans
  uint8_t filler;             // 369
  int16_t reserved;           // 370: with bid, marks the entry as used
  uint32_t bid;               // 372
  char descriptor[190];       // 376: as a rule enciphered
};

// The map's header (62 bytes): the entry count, reserved room and the array of entries.
struct AccountMapHeader {
  int16_t count;
  unsigned char reserved[52];
  AccountMapEntry* entries;  // 54
};
#pragma pack(pop)
static_assert(sizeof(AccountMapEntry) == 566, "the dictionary's entry size");
static_assert(sizeof(AccountMapHeader) == 62, "the dictionary's header size");

// Which entries a descriptor search accepts: kFindAll also disabled ones.
enum AMapFindType : int32_t { kFindEnabled = 0, kFindAll = 1 };

// The dictionaries of the current layout and of the three older ones (by data version).
const DataDictInfo& AccountMapDictionary();
const DataDictInfo& AccountMapDictionaryBelow550();
const DataDictInfo& AccountMapDictionary550To2800();
const DataDictInfo& AccountMapDictionary2801To3302();

// Loads the map: count entries and a spare one, in a new array the caller frees with
// delete[]. False (nothing handed out) when there is no map.
LX_EXPORT bool AccountMapLoad(short* count, AccountMapEntry** entries);
LX_EXPORT unsigned char AccountMapSave(short count, AccountMapEntry* entries);

LX_EXPORT unsigned short AccountMapAddMap(const char* descriptor, const CAccnt& account, ULONG bid);
LX_EXPORT unsigned char AccountMapAccntIsDisabled(const CAccnt& account);
LX_EXPORT char* AccountMapAccntToDesc(char* out, const CAccnt& account);
LX_EXPORT unsigned short AccountMapAccntToID(const CAccnt& account);
LX_EXPORT void AccountMapAccntToBankName(const CAccnt& account, char* bankName);
LX_EXPORT unsigned char AccountMapDeleteMap(const CAccnt& account);
LX_EXPORT unsigned char AccountMapDeleteMapEx(const CAccnt& account);
LX_EXPORT CAccnt& AccountMapDescToAccntRef(CAccnt* out, char* descriptor, AMapFindType findType);
LX_EXPORT unsigned short AccountMapDescToID(const char* text);
// Whether the map holds as many accounts as the file lets it, so a new account is refused.
bool AccountMapIsFull();
// Marks the account's entry disabled or enabled; false when the map could not be read or
// saved (no map or no entry of the account: nothing to change, true).
bool AccountMapSetAccountDisabled(const CAccnt& account, bool disabled);
LX_EXPORT void AccountMapDisableAccount(const CAccnt& account);
LX_EXPORT void AccountMapEnableAccount(const CAccnt& account);
// Renumbers the BIDs of the map as the conversion of online data does (ConvertedBID).
void AccountMapRenumberBIDs(bool fromOtherProduct);
// A stored BID as the conversion of online data rewrites it: unchanged, or from the other
// product renumbered by the converter, and a BID above 10000 the converter does not know taken
// modulo 10000.
uint32_t ConvertedBID(uint32_t bid, bool fromOtherProduct);
// Enciphers descriptors an older file keeps in the clear (never one enciphered already).
unsigned char EncryptAccountMapDescriptors();
LX_EXPORT CAccnt* AccountMapIDToAccnt(CAccnt* out, unsigned short id);
LX_EXPORT bool AccountMapIDToDesc(char* out, unsigned short id);
LX_EXPORT CAccnt* AccountMapGetNthAccntForBank(CAccnt* out, unsigned short n, const char* bankName);
LX_EXPORT unsigned short AccountMapGetNumAccntsForBank(const char* bankName);
LX_EXPORT unsigned char ReEncryptAccountMap(unsigned char* oldKey, ULONG oldKeyLength,
                                            unsigned char* newKey);
LX_EXPORT void TrackAccountMapRead(const unsigned short* count);

extern "C" {
// The number of entries of the stored map; 0 when there is none.
LX_EXPORT ULONG hasOnlineEnabledAccounts();
LX_EXPORT unsigned short DecryptedAccountMapDescToID(const char* text);
// Converts the map of an older company file (data version below 3303) to the current layout.
LX_EXPORT unsigned char UpdateAccountMap(ULONG dataVersion, UpdateInfoTag* info,
                                         IDBManager* database);
}

// The account map: adding, refreshing and moving descriptors, the 140-entry limit, the
// queries, disabling and deleting, the conversion of the three older layouts and the
// re-encryption under a new key.
#include "base/account_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/log_capture.h"

#include "base/record_store_test_support.h"
#include "base/usage_event.h"
#include "support/host_fixture.h"

namespace {

using StoreTest::NewAccount;
using StoreTest::Sealed;

// A packed field by value (no reference to a misaligned member).
template <class T>
T Value(T v) {
  // The test macros take their arguments by reference, so a packed member is copied here before it
  // reaches them.
  return v;
}

// One usage report, kept as the tracker received it.
struct Event {
  int32_t code;
  std::string text;
};

// Builds an entry for tests that save a map directly. Zeroing it first leaves it enabled, with a
// reserved field of 0 and no stray bytes behind the descriptor. The descriptor is stored as plain
// text, not enciphered.
AccountMapEntry Entry(int32_t account, uint32_t bid, const std::string& descriptor) {
  AccountMapEntry e;
  std::memset(&e, 0, sizeof e);
  e.account.recNum = account;
  e.bid = bid;
  Util::CopyToField(e.descriptor, descriptor.c_str());
  return e;
}

// Owns the array that AccountMapLoad hands out and frees it with delete[]. Indexes here start at
// 0, while the IDs of the account map functions start at 1: ID 3 is map[2].
struct Loaded {
  short count = 0;
  std::unique_ptr<AccountMapEntry[]> entries;
  const AccountMapEntry& operator[](int i) const { return entries[i]; }
};

Loaded Load() {
  Loaded map;
  AccountMapEntry* raw = nullptr;
  EXPECT_TRUE(AccountMapLoad(&map.count, &raw));
  map.entries.reset(raw);
  return map;
}

std::string Plain(const char* stored) {
  // Room for 72 characters and the closing zero, the length that the re-encryption test uses as
  // its longest descriptor.
  char out[73];
  DecryptData(stored, out, sizeof out);
  return out;
}

// The stored bytes of the map record. Enciphering the same text again gives different bytes, so
// two equal results also show that no descriptor was enciphered anew in between.
std::string RawMap() {
  NoFlipRecordBuffer b;
  if (DBRecord(6, 0, 59).Read(b) != kDBFound) return "<absent>";
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

// Collects the usage reports of the code under test in events_, so that tests can check how many
// were sent and what they say.
class AccountMapTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The tracker holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // is destroyed.
    SetUsageTracker([this](int32_t code, const std::string& text) {
      events_.push_back({code, text});
    });
  }
  void TearDown() override {
    SetUsageTracker(nullptr);
    // The bank list outlives a single test, so banks added by one test are dropped here before the
    // next one runs.
    EBCache::ResetBankInfoList();
    HostFixture::TearDown();
  }
  std::vector<Event> events_;
};

}  // namespace

TEST_F(AccountMapTest, AddingRefreshingAndMovingDescriptors) {
  EXPECT_EQ(hasOnlineEnabledAccounts(), 0u) << "no map record";
  // Adding returns the ID of the entry used, counted from 1, and 0 when nothing was added, as here
  // for a null or empty descriptor.
  EXPECT_EQ(AccountMapAddMap(nullptr, CAccnt(), 1), 0);
  EXPECT_EQ(AccountMapAddMap("", CAccnt(), 1), 0);
  int32_t a = NewAccount("A");
  int32_t b = NewAccount("B");
  int32_t c = NewAccount("C");

  ASSERT_EQ(AccountMapAddMap(Sealed("0:1:0:111").c_str(), CAccnt(a, 1), 19500), 1);
  EXPECT_EQ(hasOnlineEnabledAccounts(), 1u);
  EXPECT_TRUE(GetPDynPrefs()->GetOnlineEver());
  EXPECT_EQ(AccountMapAddMap(Sealed("0:1:0:111").c_str(), CAccnt(a, 1), 19500), 1)
      << "the same descriptor (freshly enciphered) is the same entry";
  ASSERT_EQ(AccountMapAddMap(Sealed("0:1:0:222").c_str(), CAccnt(b, 1), 19500), 2);
  EXPECT_EQ(hasOnlineEnabledAccounts(), 2u);

  // Moving the first descriptor to C: A's engine account record goes, the entry is enabled.
  ASSERT_NE(DBRecord(1, 301, a).Write("acct", 4), 0);
  AccountMapDisableAccount(CAccnt(a, 1));
  ASSERT_EQ(AccountMapAccntIsDisabled(CAccnt(a, 1)), 1);
  // The descriptor decides which entry is used: it is already in entry 1, so that entry changes
  // its account from A to C and keeps its ID.
  ASSERT_EQ(AccountMapAddMap(Sealed("0:1:0:111").c_str(), CAccnt(c, 1), 19500), 1);
  EXPECT_FALSE(DBRecord(1, 301, a).Exists());
  EXPECT_EQ(AccountMapAccntToID(CAccnt(c, 1)), 1);
  EXPECT_EQ(AccountMapAccntIsDisabled(CAccnt(c, 1)), 0);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(a, 1)), 0);

  // A new descriptor for C: its older entry keeps its place but loses the account.
  ASSERT_NE(DBRecord(1, 301, c).Write("acct", 4), 0);
  // C already has entry 1, but this descriptor is new, so a third entry is appended. An account
  // belongs to one entry at a time, hence entry 1 gives C up.
  ASSERT_EQ(AccountMapAddMap(Sealed("0:1:0:333").c_str(), CAccnt(c, 1), 19500), 3);
  EXPECT_FALSE(DBRecord(1, 301, c).Exists());
  Loaded map = Load();
  ASSERT_EQ(map.count, 3);
  // Record number 0 means no account. The BID that remains keeps the entry from counting as free,
  // so a later add does not take it over.
  EXPECT_EQ(Value(map[0].account.recNum), 0);
  EXPECT_EQ(Value(map[0].bid), 19500u) << "still used";
  EXPECT_EQ(Plain(map[0].descriptor), "0:1:0:111");
  EXPECT_EQ(AccountMapAccntToID(CAccnt(c, 1)), 3);

  // An invalid account is named by its descriptor's account reference.
  EBCache::AddAcctInfo({b, 19500, true, false, 0, "1", kEBChecking, "222"});
  EXPECT_EQ(AccountMapAddMap(Sealed("0:1:0:222").c_str(), CAccnt(), 19500), 2);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(b, 1)), 2);
  // Cleared here because TearDown resets the bank list but not this one.
  EBCache::ResetAcctInfoList();
}

TEST_F(AccountMapTest, AFreeEntryIsReusedBeforeAnythingIsAppended) {
  std::vector<int32_t> accounts = {NewAccount("A"), NewAccount("B"), NewAccount("C"),
                                   NewAccount("D")};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(
        AccountMapAddMap(Sealed("desc " + std::to_string(i)).c_str(), CAccnt(accounts[i], 1), 7),
        i + 1);
  // This form of deleting frees the entry itself, whereas AccountMapDeleteMap keeps its BID. The
  // next new descriptor therefore gets ID 2 and not 4.
  EXPECT_EQ(AccountMapDeleteMapEx(CAccnt(accounts[1], 1)), 1);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(accounts[1], 1)), 0);
  ASSERT_EQ(AccountMapAddMap(Sealed("desc 3").c_str(), CAccnt(accounts[3], 1), 7), 2);
  EXPECT_EQ(hasOnlineEnabledAccounts(), 3u);

  // A stored reserved field of two 0xCD bytes reads as 0, so with BID 0 the entry is free.
  Loaded map = Load();
  // The account and the descriptor stay in the entry, yet with BID 0 and a reserved field read as
  // 0 it counts as free. The account is no longer found, and the next add reuses ID 3.
  map.entries[2].bid = 0;
  map.entries[2].reserved = static_cast<int16_t>(0xCDCD);
  ASSERT_EQ(AccountMapSave(map.count, map.entries.get()), 1);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(accounts[2], 1)), 0);
  ASSERT_EQ(AccountMapAddMap(Sealed("desc 4").c_str(), CAccnt(accounts[2], 1), 7), 3);
}

TEST_F(AccountMapTest, FilesAboveVersion3302TakeAtMost140Entries) {
  std::vector<AccountMapEntry> entries;
  // Saving the array directly fills the map to its limit without 140 separate adds. The
  // descriptors are plain text and the accounts are bare numbers; neither matters to the limit.
  for (int i = 0; i < 140; ++i) entries.push_back(Entry(1000 + i, 7, "plain " + std::to_string(i)));
  ASSERT_EQ(AccountMapSave(140, entries.data()), 1);
  std::string before = RawMap();

  IDBManager* file = DBMgr::DBManager::GetActiveFileMgr();
  ASSERT_NE(file, nullptr);
  // The limit depends on the data version of the active file, so the test first makes sure that it
  // applies.
  ASSERT_GT(file->GetDataVersion(), 3302u);
  EXPECT_EQ(AccountMapAddMap(Sealed("one more").c_str(), CAccnt(), 7), 0);
  EXPECT_EQ(RawMap(), before);
  EXPECT_TRUE(Host::LogContains(
      "AccountMapAddMap: Not able to add new account map as number of account maps is greater "
      "than 140"));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].code, 242);
  // Searching backwards from position 0 is a test for a prefix. The text goes on with a session ID
  // that differs between runs, so it is not compared.
  EXPECT_EQ(events_[0].text.rfind("Event=AES256_MIGRATION,UserAction=AccountMapAddMap,"
                                  "AccessPoint=NEW_ACCOUNT_MAP,PARAMS=numMaps=140,SessionID=",
                                  0),
            0u)
      << events_[0].text;

  // At 3302, the last version without the limit, the same add succeeds as entry 141. The count
  // includes entries whose account is not valid.
  ASSERT_TRUE(file->SetDataVersion(3302));
  EXPECT_EQ(AccountMapAddMap(Sealed("one more").c_str(), CAccnt(), 7), 141);
  EXPECT_EQ(hasOnlineEnabledAccounts(), 141u);
}

TEST_F(AccountMapTest, ARefusedAddLeavesTheAccountsOlderEntryAndRecord) {
  int32_t account = NewAccount("Moving");
  std::vector<AccountMapEntry> entries;
  // The account under test holds entry 1 and 139 others fill the map to 140.
  entries.push_back(Entry(account, 7, "plain old"));
  for (int i = 1; i < 140; ++i) entries.push_back(Entry(1000 + i, 7, "plain " + std::to_string(i)));
  ASSERT_EQ(AccountMapSave(140, entries.data()), 1);
  ASSERT_NE(DBRecord(1, 301, account).Write("acct", 4), 0);
  std::string before = RawMap();

  // An accepted add would take the account from its older entry and delete the engine's record, as
  // the first test shows. The limit has to be checked before either step, or a refused add would
  // leave the account with no entry at all.
  EXPECT_EQ(AccountMapAddMap(Sealed("plain new").c_str(), CAccnt(account, 1), 7), 0);
  EXPECT_EQ(RawMap(), before) << "the older entry keeps its account";
  EXPECT_TRUE(DBRecord(1, 301, account).Exists()) << "the engine's account record stays";
  EXPECT_EQ(AccountMapAccntToID(CAccnt(account, 1)), 1);
}

TEST_F(AccountMapTest, QueriesFindEntriesByAccountDescriptorAndBank) {
  EBCache::AddBank("First Test Bank", 19500, true, true);
  int32_t a = NewAccount("A");
  int32_t b = NewAccount("B");
  ASSERT_EQ(AccountMapAddMap(Sealed("0:021000021:0:555123").c_str(), CAccnt(a, 1), 19500), 1);
  ASSERT_EQ(AccountMapAddMap(Sealed("0:021000021:1:555124").c_str(), CAccnt(b, 1), 19500), 2);
  // This entry has an account that does not exist and a BID without a known bank, so it can be
  // found by descriptor but not through a bank.
  ASSERT_EQ(AccountMapAddMap(Sealed("0:021000021:1:9").c_str(), CAccnt(999, 1), 19501), 3);

  // Both "555123" and "555124" contain this part, and the lower ID wins.
  EXPECT_EQ(AccountMapDescToID("5551"), 1) << "a part of a descriptor, the first that has it";
  EXPECT_EQ(AccountMapDescToID(":1:555124"), 2);
  EXPECT_EQ(AccountMapDescToID("nothing"), 0);
  EXPECT_EQ(AccountMapDescToID(nullptr), 0);
  EXPECT_EQ(DecryptedAccountMapDescToID(":1:9"), 3);

  char desc[190];
  ASSERT_NE(AccountMapAccntToDesc(desc, CAccnt(b, 1)), nullptr);
  EXPECT_EQ(Plain(desc), "0:021000021:1:555124");
  // For an account without an entry the result is null and the buffer is emptied, so an older
  // descriptor cannot be mistaken for the answer.
  EXPECT_EQ(AccountMapAccntToDesc(desc, CAccnt(12345, 1)), nullptr);
  EXPECT_STREQ(desc, "");
  ASSERT_TRUE(AccountMapIDToDesc(desc, 1));
  EXPECT_EQ(Plain(desc), "0:021000021:0:555123");
  // Valid IDs run from 1 to the number of entries, here 3, so 0 and 4 are refused.
  EXPECT_FALSE(AccountMapIDToDesc(desc, 0));
  EXPECT_FALSE(AccountMapIDToDesc(desc, 4));
  CAccnt out;
  EXPECT_EQ(AccountMapIDToAccnt(&out, 2)->GetRecNum(), b);
  // An unknown ID still returns the caller's object, set to record number 0. Test the account, not
  // the pointer.
  EXPECT_EQ(AccountMapIDToAccnt(&out, 9)->GetRecNum(), 0);

  // Bank names are compared without regard to case.
  EXPECT_EQ(AccountMapGetNumAccntsForBank("first test bank"), 2) << "invalid accounts do not count";
  // The position counts from 0: of the two accounts, 1 is the second and 2 is already past the
  // end.
  EXPECT_EQ(AccountMapGetNthAccntForBank(&out, 1, "First Test Bank")->GetRecNum(), b);
  EXPECT_EQ(AccountMapGetNthAccntForBank(&out, 2, "First Test Bank")->GetRecNum(), 0);
  char bankName[65] = "unchanged";
  AccountMapAccntToBankName(CAccnt(a, 1), bankName);
  EXPECT_STREQ(bankName, "First Test Bank");
  std::strcpy(bankName, "unchanged");
  // Without a valid account the buffer keeps its old content, unlike AccountMapAccntToDesc, which
  // empties it. Callers must set a default first.
  AccountMapAccntToBankName(CAccnt(999, 1), bankName);
  EXPECT_STREQ(bankName, "unchanged") << "no valid account";

  // A disabled entry is found by descriptor only when asked for all entries.
  AccountMapDisableAccount(CAccnt(b, 1));
  char wanted[] = "0:021000021:1:555124";
  // A miss also resets the output account, which still held the result of an earlier query.
  EXPECT_EQ(AccountMapDescToAccntRef(&out, wanted, kFindEnabled).GetRecNum(), 0);
  EXPECT_FALSE(out.IsValid());
  EXPECT_EQ(AccountMapDescToAccntRef(&out, wanted, kFindAll).GetRecNum(), b);
  AccountMapEnableAccount(CAccnt(b, 1));
  EXPECT_EQ(AccountMapDescToAccntRef(&out, wanted, kFindEnabled).GetRecNum(), b);

  // Enabling an account without entry rewrites the map unchanged; deleting keeps the BID.
  std::string before = RawMap();
  AccountMapEnableAccount(CAccnt(4242, 1));
  EXPECT_EQ(RawMap(), before);
  // The entry loses its account but not its BID, so it stays in use. Compare AccountMapDeleteMapEx
  // above, after which the entry is reused.
  EXPECT_EQ(AccountMapDeleteMap(CAccnt(a, 1)), 1);
  Loaded map = Load();
  EXPECT_EQ(Value(map[0].account.recNum), 0);
  EXPECT_EQ(Value(map[0].bid), 19500u);
  EXPECT_EQ(AccountMapAccntToID(CAccnt(a, 1)), 0);
}

TEST_F(AccountMapTest, OlderLayoutsConvertToTheCurrentOne) {
  // One stored layout and what conversion should make of it: how many entries survive and whether
  // their descriptors come out enciphered.
  struct Case {
    const char* name;
    uint32_t version;
    const DataDictInfo& (*dictionary)();
    size_t count;
    size_t expectedCount;
    bool enciphered;
  };
  // The versions include the upper edge 2800 of the middle layout. The counts 150 and 140 lie on
  // both sides of the limit: the first loses ten entries, the second none.
  const Case kCases[] = {
      {"below 550", 100, AccountMapDictionaryBelow550, 3, 3, false},
      {"550 to 2800, more than 140", 2000, AccountMapDictionary550To2800, 150, 140, true},
      {"550 to 2800, exactly 140", 2800, AccountMapDictionary550To2800, 140, 140, true},
      {"2801 to 3302", 3000, AccountMapDictionary2801To3302, 2, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a map, events or log lines, so that nothing from the case before
    // can satisfy its checks.
    DBRecord(6, 0, 59).Delete();
    events_.clear();
    Host::TakeLogLines();
    const DataDictInfo& dict = c.dictionary();
    const size_t size = dict.EntrySize();
    const bool wideBid = c.version > 2800;
    // Layouts above 2800 have a 32-bit BID and 162 bytes for the descriptor; the older ones have
    // 16 bits and 45 bytes.
    const size_t width = c.version > 2800 ? 162 : 45;
    // The entries are laid out by byte offset, the same in each layout: account at 0, disabled
    // flag at 368, reserved field at 370, BID at 372, descriptor at 376. The entry size comes from
    // the dictionary.
    std::vector<unsigned char> raw(c.count * size, 0);
    for (size_t i = 0; i < c.count; ++i) {
      unsigned char* e = raw.data() + i * size;
      auto account = static_cast<int32_t>(500 + i);
      std::memcpy(e, &account, 4);
      // Just the second entry is disabled, and just the first has the 0xCDCD reserved field, which
      // must be 0 after the conversion.
      e[368] = i == 1 ? 1 : 0;
      int16_t reserved = i == 0 ? static_cast<int16_t>(0xCDCD) : 0;
      std::memcpy(e + 370, &reserved, 2);
      if (wideBid) {
        // 70000 does not fit in 16 bits, so a BID cut short on the way would show.
        uint32_t bid = 70000 + static_cast<uint32_t>(i);
        std::memcpy(e + 372, &bid, 4);
      } else {
        // 60000 fits in 16 bits only without a sign; widened as a signed number it would become
        // -5536.
        uint16_t bid = static_cast<uint16_t>(60000 + i);
        std::memcpy(e + 372, &bid, 2);
      }
      // In the wide layout the text is at least 127 characters long, far more than the older 45
      // bytes hold, so a cut would show. Copying at most width - 1 bytes into zeroed memory keeps
      // the closing zero.
      std::string desc = "0:1:0:" + std::to_string(i) + (width == 162 ? std::string(120, 'L') : "");
      std::memcpy(e + 376, desc.c_str(), std::min(desc.size(), width - 1));
    }
#pragma pack(push, 2)
    // The header the dictionary describes. Packing to 2 bytes puts the pointer directly behind the
    // count and the reserved bytes, at offset 54; normal alignment on a 64-bit build would move it
    // to 56. It points into raw, which must live until the write is done.
    struct {
      int16_t count;
      unsigned char reserved[52];
      unsigned char* entries;
    } header{static_cast<int16_t>(c.count), {}, raw.data()};
#pragma pack(pop)
    DBRecord record(6, 0, 59);
    ASSERT_NE(DataDictRecordBuffer(dict).Write(record, &header), 0);

    ASSERT_EQ(UpdateAccountMap(c.version, nullptr, DBMgr::DBManager::GetActiveFileMgr()), 1);
    Loaded map = Load();
    ASSERT_EQ(static_cast<size_t>(map.count), c.expectedCount);
    // The first entries survive in their old order: entry i still has account 500 + i, so of 150
    // entries the last ten are the ones dropped.
    for (size_t i = 0; i < c.expectedCount; ++i) {
      SCOPED_TRACE(i);
      const AccountMapEntry& e = map[static_cast<int>(i)];
      EXPECT_EQ(Value(e.account.recNum), static_cast<int32_t>(500 + i));
      EXPECT_EQ(Value(e.disabled), i == 1 ? 1 : 0);
      EXPECT_EQ(Value(e.reserved), 0);
      EXPECT_EQ(Value(e.bid), wideBid ? 70000 + i : 60000 + i);
      EXPECT_EQ(IsDataEncryptedUsingLXAES128(e.descriptor), c.enciphered);
      std::string expected =
          "0:1:0:" + std::to_string(i) + (width == 162 ? std::string(120, 'L') : "");
      if (c.enciphered) {
        EXPECT_EQ(Plain(e.descriptor), expected);
      } else {
        EXPECT_EQ(std::string(e.descriptor), expected);
      }
    }
    // The event and the log line are expected only when entries are lost. They name the count
    // before the cut, 150, not the 140 that remain.
    bool dropped = c.count > 140 && c.version >= 550;
    EXPECT_EQ(events_.size(), dropped ? 1u : 0u);
    if (dropped) {
      EXPECT_NE(events_[0].text.find("AccessPoint=MIGRATE_ACCOUNT_MAPS,PARAMS=numMaps=150 "
                                     "Source dataVersion=2000"),
                std::string::npos)
          << events_[0].text;
      EXPECT_TRUE(
          Host::LogContains("UpdateAccountMap: Number of accounts - 150 and source "
                            "dataVersion - 2000"));
    }
  }
  std::string current = RawMap();
  // From version 3303 on there is nothing to convert: the call reports success, and the null file
  // manager does no harm.
  EXPECT_EQ(UpdateAccountMap(3303, nullptr, nullptr), 1);
  EXPECT_EQ(RawMap(), current) << "a current file is left alone";
  DBRecord(6, 0, 59).Delete();
  EXPECT_EQ(UpdateAccountMap(2000, nullptr, nullptr), 1) << "no map, nothing to convert";
  EXPECT_EQ(RawMap(), "<absent>");
}

TEST_F(AccountMapTest, ReEncryptionMovesEveryDescriptorToTheNewKey) {
  // Missing keys are refused with 0, while a missing map below counts as success, since there is
  // nothing to re-encrypt.
  EXPECT_EQ(ReEncryptAccountMap(nullptr, 128, nullptr), 0);
  unsigned char oldKey[kDataAccessKeySize];
  unsigned char newKey[kDataAccessKeySize];
  // Provides both keys. The descriptors added afterwards are still sealed under the old one, which
  // is why the re-encryption from oldKey succeeds.
  ASSERT_TRUE(BeginDataAccessKeyChange(oldKey, newKey, sizeof oldKey).Succeeded());
  EXPECT_EQ(ReEncryptAccountMap(oldKey, 128, newKey), 1) << "no map";
  std::string longest(72, 'd');  // nothing of a descriptor is lost on the way
  ASSERT_EQ(AccountMapAddMap(Sealed(longest).c_str(), CAccnt(NewAccount("A"), 1), 7), 1);
  ASSERT_EQ(AccountMapAddMap(Sealed("0:1:0:2").c_str(), CAccnt(NewAccount("B"), 1), 7), 2);

  unsigned char wrong[kDataAccessKeySize] = {};
  std::string before = RawMap();
  // When a descriptor cannot be read with the given old key, the call fails and the stored map
  // keeps its bytes. The later call with the right key can therefore still succeed.
  EXPECT_EQ(ReEncryptAccountMap(wrong, 128, newKey), 0);
  EXPECT_TRUE(Host::LogContains("ReEncryptAccountMap : Decryption failed"));
  EXPECT_EQ(RawMap(), before);

  ASSERT_EQ(ReEncryptAccountMap(oldKey, 128, newKey), 1);
  Loaded map = Load();
  ASSERT_EQ(map.count, 2);
  char plain[80];
  EXPECT_EQ(DecryptDataWithKey(map[0].descriptor, plain, sizeof plain, newKey, 128), kDecrypted);
  EXPECT_EQ(std::string(plain), longest);
  // The second half of the check: the stored text no longer opens with the old key, so it was
  // replaced and not just readable by both.
  EXPECT_EQ(DecryptDataWithKey(map[1].descriptor, plain, sizeof plain, oldKey, 128),
            kDecryptFailed);
  EXPECT_EQ(AccountMapDescToID("0:1:0:2"), 2) << "read through the new vault";
  WipeSensitiveBuffer(oldKey, sizeof oldKey);
  WipeSensitiveBuffer(newKey, sizeof newKey);
}

TEST_F(AccountMapTest, MapReadsAreReportedOnceWhileTheKillSwitchIsOn) {
  int32_t a = NewAccount("A");
  ASSERT_EQ(AccountMapAddMap(Sealed("x").c_str(), CAccnt(a, 1), 7), 1);
  // Looking up an account reads the map. With the switch off, neither this read nor the add before
  // it sends a report.
  AccountMapAccntIsDisabled(CAccnt(a, 1));
  EXPECT_TRUE(events_.empty()) << "off unless switched on";
  ASSERT_TRUE(
      _UtilWritePrivateProfileString("AES256", "OLBTrackingEnabled", "1", GetLXDataIniFileName()));
  AccountMapAccntIsDisabled(CAccnt(a, 1));
  // The second read with the switch on adds no event, so the count below stays at 1.
  AccountMapAccntIsDisabled(CAccnt(a, 1));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].text.rfind("Event=AES256_MIGRATION,AccessPoint=ReadAccountMap,"
                                  "PARAMS=numMaps=1,SessionID=",
                                  0),
            0u)
      << events_[0].text;
}

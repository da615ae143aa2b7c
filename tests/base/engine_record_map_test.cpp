// Engine record addressing: every row of the record map, and the rules that derive host
// record numbers from engine numbers and keys.
#include "base/engine_record_map.h"

#include <gtest/gtest.h>

#include <string>

#include "hostenv/log_capture.h"

#include "base/account_map.h"
#include "base/pin_index_map.h"
#include "base/record_store_test_support.h"
#include "support/host_fixture.h"
#include "support/module_fixture.h"

namespace {

using StoreTest::AcctRef;
using StoreTest::NewAccount;
using StoreTest::Sealed;

// Asks the record store to turn an engine type, number and key into a host address, and compares
// kind, host type, number and result with fixed tables. The first test walks the whole map; the
// others take the numbering rules one by one. Those that look up keys first fill the bank cache,
// the account map or the PIN map, since the numbers they expect are the entry positions and bank
// ids put there. This value as a number asks for all records.
constexpr uint32_t kAll = 0xFFFFFFFF;

class EngineRecordMapTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LxTest::ModuleInstance();  // the module's string lists
  }
  void TearDown() override {
    // These act on state held outside store_, which the next test would otherwise inherit, and
    // they run before the host goes down.
    LXBStore::PostSession();
    EBCache::ResetBankInfoList();
    EBCache::ResetAcctInfoList();
    HostFixture::TearDown();
  }
  LXBStoreTestAccess::Address At(short type, uint32_t number, const char* key,
                                 GetIndexAction action = kGetIndexGet, short useNumber = 0) {
    // All calls of a test go through the same store_, so what a Put enters is there for a later
    // Get or Delete.
    return LXBStoreTestAccess::GetIndex(store_, type, number, key, action, useNumber);
  }
  LXBStore store_{nullptr, 0};
};

}  // namespace

TEST_F(EngineRecordMapTest, EveryRowAddressesItsPlaceWhenTheEngineListsAllRecords) {
  struct Row {
    short engineType;
    short kind;
    short hostType;
    int32_t number;
  };
  // Two sorts of row: kind 1 has a host type and is numbered 0 here, since all records are asked
  // for; kind 6 has no host type and always names one fixed record number.
  const Row kRows[] = {
      {974, 1, 300, 0},  {1003, 1, 322, 0}, {953, 1, 301, 0},  {954, 1, 304, 0},  {956, 1, 305, 0},
      {936, 1, 302, 0},  {950, 1, 303, 0},  {935, 1, 307, 0},  {949, 1, 306, 0},  {923, 1, 308, 0},
      {970, 1, 310, 0},  {1012, 1, 327, 0}, {975, 1, 309, 0},  {976, 1, 313, 0},  {978, 1, 314, 0},
      {991, 1, 315, 0},  {1008, 1, 316, 0}, {995, 1, 317, 0},  {1007, 1, 321, 0}, {2000, 1, 318, 0},
      {2001, 1, 319, 0}, {2003, 1, 338, 0}, {2004, 1, 340, 0}, {2005, 1, 341, 0}, {2006, 1, 342, 0},
      {1001, 1, 323, 0}, {999, 1, 324, 0},  {992, 1, 328, 0},  {901, 1, 329, 0},  {990, 1, 330, 0},
      {981, 1, 331, 0},  {982, 1, 332, 0},  {1014, 1, 333, 0}, {1020, 1, 339, 0}, {959, 6, 0, 54},
      {932, 6, 0, 56},   {942, 6, 0, 57},   {962, 6, 0, 61},   {972, 6, 0, 63},   {1000, 6, 0, 69},
      {1002, 6, 0, 70},  {957, 6, 0, 72},   {1028, 6, 0, 76},  {1047, 6, 0, 120},
  };
  // A row added to the map must be added here as well, and the loop below relies on equal sizes.
  ASSERT_EQ(std::size(kRows), kEngineRecordMapRows);
  for (size_t i = 0; i < kEngineRecordMapRows; ++i) {
    const Row& r = kRows[i];
    SCOPED_TRACE("engine type " + std::to_string(r.engineType));
    EXPECT_EQ(EngineRecordMap[i].engineType, r.engineType) << "enumeration order";
    auto a = At(r.engineType, kAll, nullptr);
    EXPECT_EQ(a.kind, r.kind);
    EXPECT_EQ(a.type, r.hostType);
    EXPECT_EQ(a.number, r.number) << "a list is scanned, a single record read by number";
    // The marketing index has no key to number it by.
    EXPECT_EQ(a.result, r.engineType == 999 ? 0 : 1);
  }
  // Types that the map does not hold, two of them inside its range of numbers, must be refused and
  // not matched to a neighbour.
  for (short outside : {971, 902, 0}) {
    SCOPED_TRACE(outside);
    auto a = At(outside, 1, "x");
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.kind, -1) << "outputs untouched";
  }
}

TEST_F(EngineRecordMapTest, NumbersFromEngineNumbersAndPlainKeys) {
  struct Case {
    const char* name;
    short engineType;
    uint32_t number;
    const char* key;
    short useNumber;
    short result;
    uint32_t expected;
  };
  // A uid key overrides the number and may be decimal or 0x hex; one bad character makes it 0, so
  // "7z" is not 7. Mail keys are hex without a prefix: "1A" is 26. A marketing number has the
  // feature in the upper half and the low sixteen bits of the engine number below: 0x12345 for
  // feature 7 gives 0x72345. Feature 0 would give the same number as INDEX, and it is refused.
  // With useNumber set, the listed types take the number although a key is given, but an empty key
  // still makes 982 answer 0.
  const Case kCases[] = {
      {"payment extension by id", 923, 42, nullptr, 0, 1, kAll},
      {"payment extension, no id", 923, 0, nullptr, 0, 0, 0},
      {"uid key", 901, 5, "77", 0, 1, 77},
      {"hex uid key", 992, 5, "0x1F", 0, 1, 31},
      {"bad uid key", 990, 5, "7z", 0, 1, 0},
      {"mail key is hex", 935, 0, "1A", 0, 1, 26},
      {"mail without key", 2004, 9, nullptr, 0, 1, 0},
      {"payee 0", 949, 0, nullptr, 0, 1, 0},
      {"payee", 949, 12, nullptr, 0, 1, 12},
      {"account by number", 953, 17, "ignored", 0, 1, 17},
      {"plain number", 970, 8, nullptr, 0, 1, 8},
      {"plain number, all", 1014, kAll, nullptr, 0, 1, 0},
      {"pair with second 0", 1001, 3, "5 0", 0, 1, 5},
      {"pair with second 1", 1001, 3, "5 1", 0, 0, 0},
      {"marketing index", 999, 1234, "INDEX", 0, 1, 1234},
      {"marketing feature 7", 999, 1234, "REFIPLAN", 0, 1, (7u << 16) | 1234},
      {"marketing feature, case ignored", 999, 0x12345, "refiplan", 0, 1, (7u << 16) | 0x2345},
      {"marketing name of feature 0", 999, 1234, "SAVEGOAL", 0, 0, 0},
      {"marketing name outside the table", 999, 1234, "BILLMIND", 0, 0, 0},
      {"use number 954", 954, 31, "k", 1, 1, 31},
      {"use number 956", 956, 32, "k", 1, 1, 32},
      {"use number 974", 974, 33, "k", 1, 1, 33},
      {"use number 976", 976, 34, "k", 1, 1, 34},
      {"use number 981", 981, 35, "k", 1, 1, 35},
      {"use number 982", 982, 36, "k", 1, 1, 36},
      {"use number 1003", 1003, 37, "k", 1, 1, 37},
      {"982 empty key", 982, 36, "", 1, 1, 0},
      {"list type without rule", 2001, 9, nullptr, 0, 1, 0},
      {"single record", 957, 9, nullptr, 0, 1, 72},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto a = At(c.engineType, c.number, c.key, kGetIndexGet, c.useNumber);
    EXPECT_EQ(a.result, c.result);
    // A refused address has no number to compare, so the 0 in those rows is only a filler.
    if (c.result) {
      EXPECT_EQ(static_cast<uint32_t>(a.number), c.expected);
    }
  }
}

TEST_F(EngineRecordMapTest, AccountKeysAreDecipheredAndLookedUp) {
  uint16_t bank = EBCache::AddBank("First Test Bank", 19500, true, true);
  int32_t checking = NewAccount("Checking");
  int32_t savings = NewAccount("Savings");
  std::string checkingRef = AcctRef(bank, "021000021", kEBChecking, "12345678");
  std::string savingsRef = AcctRef(bank, "021000021", kEBSavings, "8765");
  // Only the checking account gets engine account info; the savings account goes without, to show
  // which rules need it.
  EBCache::AddAcctInfo({checking, 19500, true, false, bank, "021000021", kEBChecking, "12345678"});
  // The entry numbers 1 and 2 are asserted because the lookups below answer with them.
  ASSERT_EQ(AccountMapAddMap(Sealed(checkingRef).c_str(), CAccnt(checking, 1), 19500), 1);
  ASSERT_EQ(AccountMapAddMap(Sealed(savingsRef).c_str(), CAccnt(savings, 1), 19500), 2);

  // Type 953 takes a plain number such as 17 as it stands; with all records or 0 it turns to the
  // key and answers with the host account.
  EXPECT_EQ(At(953, kAll, Sealed(checkingRef).c_str()).number, checking);
  EXPECT_EQ(At(953, 0, Sealed(savingsRef).c_str()).number, 0) << "no engine account info";
  // This rule answers with the entry in the account map, so it works without engine account info.
  EXPECT_EQ(At(956, 0, Sealed(savingsRef).c_str()).number, 2);
  EXPECT_EQ(At(954, 0, Sealed(":8765").c_str()).number, 2) << "a part of a descriptor";
  EXPECT_EQ(At(981, 0, Sealed("999").c_str()).number, 0);

  // The account reference rule ignores the routing number.
  std::string otherRouting = AcctRef(bank, "111000025", kEBSavings, "8765");
  // Unlike 956, this rule answers with the host account itself.
  EXPECT_EQ(At(976, 0, Sealed(otherRouting).c_str()).number, savings);
  // The number 8765 belongs to a savings account, so asking for it as checking finds nothing.
  EXPECT_EQ(At(976, 0, Sealed(AcctRef(bank, "", kEBChecking, "8765")).c_str()).number, 0);
  EXPECT_EQ(At(976, 0, nullptr).number, 0);
}

TEST_F(EngineRecordMapTest, PinRecordsOfABankAreNumberedByItsBid) {
  EBCache::AddBank("First Test Bank", 19500, true, true);
  EBCache::AddBank("Second Bank", 19501, true, false);
  struct Case {
    const char* key;
    short result;
    uint32_t expected;
  };
  // The bank is found by its name inside the deciphered key, with case ignored and no separator
  // needed after it. Its BID fills the upper sixteen bits: 19500 gives 1277952000.
  const Case kCases[] = {
      {"First Test Bank user7", 1, 19500u << 16},
      {"FIRST TEST BANKxyz", 1, 19500u << 16},
      {"Second Bank", 1, 19501u << 16},
      {"my Second Bank login", 1, 19501u << 16},  // found inside the text
      {"Unknown Bank", 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    auto a = At(974, 0, Sealed(c.key).c_str(), kGetIndexPut);
    EXPECT_EQ(a.result, c.result);
    if (c.result) {
      EXPECT_EQ(static_cast<uint32_t>(a.number), c.expected);
      // The lower half stays 0, so whatever else the key holds, such as a user name, has no part
      // in the number.
      EXPECT_EQ(static_cast<uint32_t>(a.number) & 0xFFFF, 0u);
    }
  }
}

TEST_F(EngineRecordMapTest, TaggedDescriptorsNumberTheirEntryAndTag) {
  EBCache::AddBank("Tagged Bank", 195001, true, false);
  int32_t a = NewAccount("A");
  int32_t b = NewAccount("B");
  int32_t c = NewAccount("C");
  // Asserted in order, since the entry number forms the lower half of each address below.
  ASSERT_EQ(AccountMapAddMap(Sealed("DESC-ONE").c_str(), CAccnt(a, 1), 7), 1);
  ASSERT_EQ(AccountMapAddMap(Sealed("DESC-TWO").c_str(), CAccnt(b, 1), 7), 2);
  ASSERT_EQ(AccountMapAddMap(Sealed("DESC-THREE").c_str(), CAccnt(c, 1), 7), 3);

  auto found = At(982, 0, Sealed("DESC-THREE 007").c_str());
  EXPECT_EQ(found.result, 1);
  // The last word is the tag, read as a decimal number: 007 gives 7, and with entry 3 the address
  // is 458755. The next check shows that spaces around the key do not count.
  EXPECT_EQ(static_cast<uint32_t>(found.number), (7u << 16) | 3);
  EXPECT_EQ(static_cast<uint32_t>(At(982, 0, Sealed("  DESC-TWO 12  ").c_str()).number),
            (12u << 16) | 2);

  // A tag that is not plain decimal still finds its descriptor, but the number falls to 0 and the
  // log says why.
  auto notNumeric = At(982, 0, Sealed("DESC-ONE 0x7").c_str());
  EXPECT_EQ(notNumeric.result, 1);
  EXPECT_EQ(notNumeric.number, 0);
  EXPECT_TRUE(Host::LogContains("TagId string is not a numerical value"));

  auto unknown = At(982, 0, Sealed("NOWHERE 001").c_str());
  EXPECT_EQ(unknown.result, 0);

  // A descriptor beginning with a known BID becomes a new entry of the map.
  std::string withBid = Sealed("195001-77 002");
  // Only Put is shown to enter a descriptor; the Get for NOWHERE above was refused. Three entries
  // exist, so this one becomes the fourth, and tag 2 makes the address 131076.
  auto added = At(982, 0, withBid.c_str(), kGetIndexPut);
  EXPECT_EQ(added.result, 1);
  EXPECT_EQ(static_cast<uint32_t>(added.number), (2u << 16) | 4);
  // What the map keeps is the whole enciphered key, with the tag still in it.
  char stored[190];
  ASSERT_TRUE(AccountMapIDToDesc(stored, 4));
  EXPECT_EQ(std::string(stored), withBid) << "the key is entered as passed in";

  // Positions 15 and 16 of an old-style descriptor of kind 3 read as "00".
  ASSERT_EQ(AccountMapAddMap(Sealed("AAAAAAAAAAAAAAA00ZZ").c_str(), CAccnt(c, 1), 7), 5);
  auto old = At(982, 0, Sealed("AAAAAAAAAAAAAAA3ZZ 007").c_str());
  EXPECT_EQ(static_cast<uint32_t>(old.number), (7u << 16) | 5);
}

TEST_F(EngineRecordMapTest, PinOwnerKeysGetSmallIndexesThroughThePinMap) {
  // Nothing has asked for a PIN owner yet, so the check after the Put can show that the call made
  // the map.
  ASSERT_EQ(LXBStoreTestAccess::PinMap(), nullptr);
  auto put = At(1003, 0, Sealed("owner one").c_str(), kGetIndexPut);
  ASSERT_NE(LXBStoreTestAccess::PinMap(), nullptr) << "made on demand";
  EXPECT_EQ(put.result, 1);
  EXPECT_EQ(put.number, 1);
  // A new owner gets the next index.
  EXPECT_EQ(At(1003, 0, Sealed("owner two").c_str(), kGetIndexPut).number, 2);
  EXPECT_EQ(At(1003, 0, Sealed("owner one").c_str()).number, 1) << "compared deciphered";
  EXPECT_EQ(At(1003, 0, Sealed("nobody").c_str()).result, 0);
  auto removed = At(1003, 0, Sealed("owner one").c_str(), kGetIndexDelete);
  EXPECT_EQ(removed.result, 1);
  // The index is answered even though the entry is removed.
  EXPECT_EQ(removed.number, 1) << "so the record goes with the key";
  EXPECT_EQ(At(1003, 0, Sealed("owner one").c_str()).result, 0);
  // A second Delete finds no entry and is refused, so a repeated call does not name a record
  // again.
  EXPECT_EQ(At(1003, 0, Sealed("owner one").c_str(), kGetIndexDelete).result, 0);
}

// The upgrade conversion of online data an older release wrote: the version stamped "1.9", the
// conversion-tries counter, and the BIDs of the per-account records rewritten (renumbered only
// for the other product's data: 10005 becomes 5, an unknown 10000 becomes 0).
#include "shell/online_data_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/toollib/records.h"
#include "hostenv/hostui.h"

#include "base/account_map.h"
#include "base/record_store.h"
#include "shell/module_state.h"
#include "support/engine_records.h"
#include "support/module_fixture.h"

namespace {

constexpr char kRouting[] = "121000248";
constexpr uint32_t kOtherBid = 10005;
constexpr uint32_t kUnknownBid = 10000;

// Reads the 32-bit value of tag 122 from the record kept under type and number. A missing record
// and a missing tag both give 0xFFFFFFFF, so a test that expects a BID of 0 can't pass merely
// because nothing was stored.
uint32_t StoredBid(short hostType, int32_t number) {
  std::string data;
  if (!LxTest::GetStoredRecord(1, hostType, number, data)) return 0xFFFFFFFF;
  TagBuff buffer(static_cast<uint32_t>(data.size()), data.data(), 0);
  uint32_t bid = 0;
  return buffer.FindTag(122) == kTagOk && buffer.Read(bid) == kTagOk ? bid : 0xFFFFFFFF;
}

// Each test starts from two accounts with BIDs 10005 and 10000, written straight to the store and
// not through the engine's set-up. The first account has records of types 305, 304 and 331, the
// second only 305, so the tests see both a full set and a sparse one.
class OnlineDataUpgradeTest : public LxTest::ModuleFixture {
 protected:
  // Two accounts of banks of the other product's numbering, as an older release kept them: the
  // setup record, the per-account records under the account reference, the account map.
  void SetUp() override {
    ModuleFixture::SetUp();
    key_ = LxTest::KeyInForce();
    AccountMapEntry entries[3];
    // Only the record number, BID and descriptor are filled below, so the other fields must
    // already be zero before the map is saved.
    std::memset(entries, 0, sizeof entries);
    int i = 0;
    for (auto [bid, number] :
         {std::pair{kOtherBid, "1111222233"}, std::pair{kUnknownBid, "44445555"}}) {
      CAccnt account;
      account.SetName(i == 0 ? "Old Checking" : "Old Savings");
      account.SetType(kAccntTypeBank);
      ASSERT_TRUE(account.Save());
      accounts_[i] = account.GetRecNum();
      AcctSetupInfo info;
      ClearAcctSetupInfo(&info);
      std::strcpy(info.bankName, "Old Bank");
      std::strcpy(info.routingNumber, kRouting);
      std::strcpy(info.accountNumber, number);
      info.bankId = bid;
      StretchyString reference;
      ASSERT_TRUE(
          EBCache::MakeAcctRefString(reference, kUnknownBankHandle, kRouting, kEBChecking, number));
      // The same sealed reference names the setup record, the per-account records and the map
      // entry. That shared text is what ties the three kinds of data to one account.
      std::string sealed = LxTest::Sealed(reference.c_str(), key_.bytes);
      ASSERT_TRUE(LxTest::PutStoredRecord(301, accounts_[i], accounts_[i], sealed,
                                          LxTest::AccountSetupData(info, key_.bytes)));
      TagBuff perAccount;
      perAccount.PutU32(122, bid);
      perAccount.PutU16(1, 7);
      // The setup record is numbered by the host account's record number, but these records by
      // position, starting at 1. Tests must use the matching number for each type.
      for (short type : {305, 304, 331}) {
        if (i == 0 || type == 305) {
          ASSERT_TRUE(LxTest::PutStoredRecord(type, i + 1, i + 1, sealed, perAccount));
        }
      }
      entries[i].account.recNum = accounts_[i];
      entries[i].bid = bid;
      Util::CopyToField(entries[i].descriptor, sealed.c_str());
      ++i;
    }
    ASSERT_EQ(AccountMapSave(2, entries), 1);
    // The records above were put into the store directly, so cached engine data is dropped before
    // the test reads them.
    EBCache::FreeCache();
    // Starts at 0 so that a later 1 can only come from the conversion under test.
    Module().skipNextBranding = 0;
  }

  // Gives the BID at a zero-based position of the saved map. The loaded array belongs to the
  // caller, hence the unique_ptr. A failed load or a position past the end gives 0xFFFFFFFF, which
  // differs from every BID the tests expect.
  uint32_t MapBid(int index) {
    short count = 0;
    AccountMapEntry* raw = nullptr;
    if (!AccountMapLoad(&count, &raw)) return 0xFFFFFFFF;
    std::unique_ptr<AccountMapEntry[]> entries(raw);
    return index < count ? entries[index].bid : 0xFFFFFFFF;
  }

  std::string Report() {
    char text[512] = {};
    LXBGetOnlineDataConversionReport(text, sizeof text);
    return text;
  }

  LxTest::DataKey key_;
  int32_t accounts_[2] = {};
};

}  // namespace

TEST_F(OnlineDataUpgradeTest, TheRecordsToConvertAreCounted) {
  EXPECT_EQ(UpdateOLBFrom64Count(), 2u + 1u + 2u) << "953 twice, 954 once, 956 twice";
  // The fixture stores no version record, so the total goes from 5 to 6 with this one.
  ASSERT_TRUE(LxTest::PutStoredRecord(6, 0, 72, 0, "1.6", nullptr, 0));
  EXPECT_EQ(UpdateOLBFrom64Count(), 6u) << "the version record counts once";
}

TEST_F(OnlineDataUpgradeTest, AnUpgradeOfThisProductKeepsItsBIDsAndCountsATry) {
  UpdateInfoTag info;
  // With 0 as the first argument the BIDs stay as stored: 10005 is still 10005 in the per-account
  // record, the setup record and the map.
  ASSERT_EQ(UpdateOLBFrom64(0, &info), 1);
  EXPECT_EQ(LXBStore::GetVConvTries(), 1u);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(StoredBid(305, 1), kOtherBid);
  EXPECT_EQ(StoredBid(301, accounts_[0]), kOtherBid);
  EXPECT_EQ(MapBid(0), kOtherBid);
  std::string data, name;
  ASSERT_TRUE(LxTest::GetStoredRecord(6, 0, 72, data, &name));
  EXPECT_EQ(name, "1.9") << "a file without a version record gets one";
  EXPECT_TRUE(data.empty());
}

TEST_F(OnlineDataUpgradeTest, DataOfTheOtherProductIsRenumbered) {
  // The version is the record's name, here 1.6, and its data is four bytes of other text. After
  // the conversion the name has moved into the data, replacing that text, and the name reads 1.9.
  ASSERT_TRUE(LxTest::PutStoredRecord(6, 0, 72, 0, "1.6", "old", 4));
  TagBuff recovery;
  // Tag 2 with 103 in a type 310 record is what the recovery checks below depend on: the flag in
  // info and skipNextBranding.
  recovery.PutI16(2, 103);
  ASSERT_TRUE(LxTest::PutStoredRecord(310, 1, 1, "", recovery));
  UpdateInfoTag info;
  ASSERT_EQ(UpdateOLBFrom64(1, &info), 1);
  for (short type : {305, 304, 331, 301}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(StoredBid(type, type == 301 ? accounts_[0] : 1), 5u) << "10005 becomes 5";
  }
  EXPECT_EQ(StoredBid(305, 2), 0u) << "an unknown 10000 becomes 0";
  EXPECT_EQ(MapBid(0), 5u);
  EXPECT_EQ(MapBid(1), kUnknownBid) << "the map never loses an account to a BID of 0";
  OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
  // Only the renumbered 5 is requested. The account whose BID became 0 adds no entry.
  ASSERT_EQ(requests->GetNumBIDs(), 1);
  EXPECT_EQ(requests->GetBID(0), 5u);
  EXPECT_NE(info.flags & kUpdateInfoRecoveryAlgorithms, 0u);
  EXPECT_EQ(Module().skipNextBranding, 1);
  std::string data, name;
  ASSERT_TRUE(LxTest::GetStoredRecord(6, 0, 72, data, &name));
  EXPECT_EQ(name, "1.9");
  EXPECT_STREQ(data.c_str(), "1.6") << "the older version is kept as the record's data";
  EXPECT_NE(Report().find("account " + std::to_string(accounts_[0]) + ": bank id 10005 is now 5"),
            std::string::npos)
      << Report();
  // The values still read under their key, and the request list was saved with the file.
  OLACCT_INFO account;
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(accounts_[0], &account));
  EXPECT_EQ(Util::FieldText(account.accountNumber), "1111222233");
  // The list in memory is emptied first, so the one entry found after reopening must have been
  // read from the company file.
  requests->Clear();
  ReopenCompany();
  EXPECT_EQ(OlBIDRequestList::TheOlBIDRequestList()->GetNumBIDs(), 1);
}

TEST_F(OnlineDataUpgradeTest, ARecoveryOfAlgorithmsWithoutAnInfoRecordChangesNothing) {
  TagBuff recovery;
  recovery.PutI16(2, 103);
  ASSERT_TRUE(LxTest::PutStoredRecord(310, 1, 1, "", recovery));
  // The same recovery record as in the renumbering test, but with no info to report into: the
  // conversion still answers 1 and skipNextBranding stays 0.
  ASSERT_EQ(UpdateOLBFrom64(1, nullptr), 1);
  EXPECT_EQ(Module().skipNextBranding, 0);

  // Nine plain bytes that don't form a tagged buffer replace the readable record 310 number 1, so
  // the only change from the call above that succeeded, apart from the info argument, is the
  // damage.
  unsigned char damaged[] = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'f'};
  ASSERT_TRUE(LxTest::PutStoredRecord(1, 310, 1, 1, "", damaged, sizeof damaged));
  UpdateInfoTag info;
  EXPECT_EQ(UpdateOLBFrom64(1, &info), 0) << "a buffer that cannot be read fails the conversion";
}

TEST_F(OnlineDataUpgradeTest, TheHostsQuestionDecidesWhetherToConvert) {
  for (auto [answer, expected] : {std::pair{"Yes", 1}, std::pair{"No", 0}}) {
    SCOPED_TRACE(answer);
    // Texts shown in the previous round are forgotten, otherwise the second answer could pass on
    // the first round's question. The answer has to be queued before the call that asks for it.
    user_.ClearShown();
    user_.Queue(answer);
    EXPECT_EQ(VELConvMsgDoConvert(), expected);
    EXPECT_TRUE(user_.WasShown("written by an older version of Lorvanix"));
  }
}

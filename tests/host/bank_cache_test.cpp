// The engine's bank cache: banks by name, BID and handle, account questions over the account
// information, and its records in the record store the class factory makes (here a store in
// memory standing in for the module's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

#include "support/host_fixture.h"

namespace {

// A record store in memory: records by (engine type, number, key); a read of number 0 (971)
// or all ones (953) walks every record of the type.
class MemoryStore : public AppStore {
 public:
  using Key = std::tuple<short, uint32_t, std::string>;
  explicit MemoryStore(std::map<Key, std::string>* records)
      : AppStore(nullptr, 0), m_records(records) {}

  short PutRecord(uint64_t size, short type, uint32_t number, const char* key, void* data,
                  VEB_SEARCH_METHOD, short) override {
    (*m_records)[Key{type, number, key ? key : ""}] =
        std::string(static_cast<const char*>(data), size);
    return 1;
  }
  short DeleteRecord(short type, uint32_t number, const char* key, short) override {
    return m_records->erase(Key{type, number, key ? key : ""}) ? 1 : 0;
  }
  short GetRecord(short type, uint32_t number, const char*, void** data, uint32_t* size,
                  uint32_t* id, char* keyOut, short next, short) override {
    bool all = number == 0 || number == 0xFFFFFFFF;
    if (!next) m_cursor = m_records->begin();
    for (; m_cursor != m_records->end(); ++m_cursor) {
      const auto& [t, n, k] = m_cursor->first;
      if (t != type || (!all && n != number)) continue;
      char* copy = static_cast<char*>(std::malloc(m_cursor->second.size() + 1));
      std::memcpy(copy, m_cursor->second.data(), m_cursor->second.size());
      *data = copy;
      *size = static_cast<uint32_t>(m_cursor->second.size());
      *id = n;
      if (keyOut) std::strncpy(keyOut, k.c_str(), 255);
      ++m_cursor;
      return 1;
    }
    return 0;
  }
  void FreeBuffer(void* buffer) override { std::free(buffer); }
  unsigned char EncryptPIIString(const char* in, char* out, size_t size) override {
    std::strncpy(out, in, size - 1);
    return 1;
  }

 private:
  std::map<Key, std::string>* m_records;
  std::map<Key, std::string>::iterator m_cursor;
};

class MemoryClasses : public AppClass {
 public:
  AppStore* NewAppStore(char*, short) override {
    ++stores;
    return new MemoryStore(&records);
  }
  std::map<MemoryStore::Key, std::string> records;
  int stores = 0;
};

EBBankProfile Profile(uint32_t bid, const char* name) {
  EBBankProfile p;
  p.bid = bid;
  p.name = name;
  p.ofx = true;
  p.services = kEBServiceBanking;
  p.bankingAccountTypes = (1u << kEBChecking) | (1u << kEBSavings);
  return p;
}

class BankCacheTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    EBCache::ResetBankInfoList();
    EBCache::ResetAcctInfoList();
  }
  void TearDown() override {
    EngineReleaseGlobals();
    EBCache::ResetBankInfoList();
    EBCache::ResetAcctInfoList();
    HostFixture::TearDown();
  }
};

TEST_F(BankCacheTest, BanksAreFoundByNameBidAndHandle) {
  EXPECT_EQ(EBCache::AddBankProfile(Profile(19500, "Alpha Bank")), 0);
  EXPECT_EQ(EBCache::AddBankProfile(Profile(19501, "Beta Bank")), 1);
  EXPECT_EQ(EBCache::AddBankProfile(Profile(19501, "Beta Bank Renamed")), 1) << "same BID";
  EXPECT_EQ(EBCache::AddBankProfile(Profile(19502, "alpha bank")), kUnknownBankHandle)
      << "a name another bank has";
  EXPECT_EQ(EBCache::AddBankProfile(Profile(0, "Zero Bank")), kUnknownBankHandle);
  EXPECT_EQ(EBCache::GetNumBanks(), 2);
  EXPECT_EQ(EBCache::MapBankNameToBID("ALPHA BANK"), 19500u);
  EXPECT_EQ(EBCache::MapBankNameToBID("Beta Bank"), 0u);
  EXPECT_STREQ(EBCache::MapBIDToBankName(19501), "Beta Bank Renamed");
  char name[65] = "x";
  EXPECT_FALSE(EBCache::MapBIDToBankName(name, 4711));
  EXPECT_STREQ(name, "");
  EXPECT_EQ(EBCache::MapBIDToHandle(4711), kUnknownBankHandle);
  EXPECT_EQ(EBCache::MapHandleToBID(1), 19501u);
  EXPECT_EQ(EBCache::MapHandleToBID(2), 0u);
  EXPECT_EQ(EBCache::MapBankNameToHandle("Beta Bank Renamed"), 1);
  EXPECT_TRUE(EBCache::IsBankOFX(uint16_t{0}));
  EXPECT_FALSE(EBCache::IsBankOFX("Unknown"));
  EXPECT_TRUE(EBCache::IsServiceSupported("Alpha Bank", kEBServiceBanking));
  EXPECT_FALSE(EBCache::IsServiceSupported("Alpha Bank", kEBServiceBillPay));
  EXPECT_TRUE(EBCache::IsAcctTypeSupportedForService(0, kEBSavings, kEBServiceBanking));
  EXPECT_FALSE(EBCache::IsAcctTypeSupportedForService(0, kEBCreditCard, kEBServiceBanking));
  EXPECT_EQ(EBCache::GetFreeBID(19500, 19503), 19502u);
  EXPECT_EQ(EBCache::GetFreeBID(19500, 19501), 0u);
}

TEST_F(BankCacheTest, AccountQuestionsAnswerFromTheAccountInformation) {
  uint16_t alpha = EBCache::AddBankProfile(Profile(19500, "Alpha Bank"));
  EBCache::AddBankProfile(Profile(19501, "Beta Bank"));
  EBAcctSetupItem checking{5,           19500, true, false, alpha, "021000021",
                           kEBChecking, "111", 0,    "",    "ID-1"};
  EBAcctSetupItem card{6, 19500, false, true, alpha, "", kEBCreditCard, "222", 1, "TP-6", ""};
  EBCache::AddAcctInfo(checking);
  EBCache::AddAcctInfo(card);
  EBBankInfoItem item{};
  ASSERT_TRUE(EBCache::GetBankInfoItem(alpha, item));
  EXPECT_TRUE(item.hasBanking);
  EXPECT_TRUE(item.hasBillPay);
  ASSERT_TRUE(EBCache::GetBankInfoItem(1, item));
  EXPECT_FALSE(item.hasBanking || item.hasBillPay) << "Beta Bank has no accounts";
  EXPECT_EQ(EBCache::GetNumAcctsBOL("Alpha Bank"), 1);
  EXPECT_EQ(EBCache::GetNumAcctsPOL("alpha bank"), 1);
  EXPECT_EQ(EBCache::GetNumAcctsEB("Beta Bank", 0), 0);
  EXPECT_EQ(EBCache::GetNthAcctNumForBank(0, "Alpha Bank"), 5);
  EXPECT_EQ(EBCache::GetNthAcctNumForBank(1, "Alpha Bank"), 0);
  EXPECT_EQ(EBCache::GetNthPOLAcctNumForBank(0, "Alpha Bank"), 6);
  EXPECT_TRUE(EBCache::IsAcctBankOnline(5));
  EXPECT_FALSE(EBCache::IsAcctBankOnline(6));
  EXPECT_TRUE(EBCache::IsAcctNPCBillPay(6, 0));
  EXPECT_TRUE(EBCache::IsAcctCreditCard(6));
  EXPECT_TRUE(EBCache::IsWebConnectPreferred(6));
  EXPECT_TRUE(EBCache::IsAnyAcctExpWebConnectPreferred(19500));
  EXPECT_FALSE(EBCache::IsAnyAcctExpWebConnectPreferred(19501));
  char id[20];
  EXPECT_TRUE(EBCache::GetTPAccountIdForExpWebConnect(6, id));
  EXPECT_STREQ(id, "TP-6");
  EXPECT_FALSE(EBCache::GetTPAccountIdForExpWebConnect(5, id));
  char ssn[33];
  EXPECT_TRUE(EBCache::GetSSNForBank("Alpha Bank", ssn, sizeof ssn));
  EXPECT_STREQ(ssn, "ID-1");
  EXPECT_EQ(EBCache::GetFirstAcctRef(19500, "021000021", "111"), 5);
  EXPECT_EQ(EBCache::GetFirstAcctRef(19500, "", "111"), 0);
  EXPECT_EQ(EBCache::GetFirstPOLAcctWithAcctNum("222"), 6);
  char bank[65];
  EXPECT_TRUE(EBCache::AcctRefToBank(6, bank, sizeof bank));
  EXPECT_STREQ(bank, "Alpha Bank");
  StretchyString ref;
  ASSERT_TRUE(EBCache::MakeAcctRefString(ref, alpha, "021000021", kEBChecking, "111"));
  EXPECT_EQ(EBCache::StringToAcctRef(ref.c_str()), 5);
}

// A reference keeps account numbers up to the limit whole, with the longest handle and routing
// number; one character more is no reference.
TEST_F(BankCacheTest, AccountReferencesHoldNumbersUpToTheLimitWhole) {
  const std::string kDigits(kMaxAccountNumberLength + 1, '7');
  for (size_t length :
       {size_t{26}, size_t{27}, size_t{36}, kMaxAccountNumberLength, kMaxAccountNumberLength + 1}) {
    SCOPED_TRACE(length);
    std::string number = kDigits.substr(0, length);
    StretchyString ref;
    bool made = EBCache::MakeAcctRefString(ref, 65535, "ABCDEFGHI", kEBCreditCard, number.c_str());
    EXPECT_EQ(made, length <= kMaxAccountNumberLength);
    std::string text = "65535:ABCDEFGHI:2:" + number;
    EXPECT_EQ(std::string(ref.c_str()), made ? text : "");
    uint16_t handle = 0;
    char routing[10];
    EBAccountType type = kEBChecking;
    char decoded[kMaxAccountNumberLength + 1];
    ASSERT_EQ(EBCache::DecodeAcctRefString(text.c_str(), &handle, routing, &type, decoded), made);
    if (made) {
      EXPECT_EQ(handle, 65535);
      EXPECT_STREQ(routing, "ABCDEFGHI");
      EXPECT_EQ(type, kEBCreditCard);
      EXPECT_EQ(std::string(decoded), number);
    } else {
      EXPECT_STREQ(decoded, "");
    }
  }
}

TEST_F(BankCacheTest, BanksLiveInProfileRecordsOfTheFactorysStore) {
  MemoryClasses classes;
  InitGlobals(&classes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EBBankProfile profile = Profile(19500, "Alpha Bank");
  profile.url = "https://ofx.alpha.test/";
  profile.bankingFunctions = {500, 7};
  ASSERT_EQ(EBCache::AddBankProfile(Profile(19499, "First Bank")), 0);
  ASSERT_EQ(EBCache::AddBankProfile(profile), 1);
  ASSERT_EQ(classes.records.count({971, 19500, "Alpha Bank"}), 1u);

  profile.name = "Alpha Bank NA";
  ASSERT_EQ(EBCache::AddBankProfile(profile), 1);
  EXPECT_EQ(classes.records.count({971, 19500, "Alpha Bank"}), 0u) << "the old name's profile";
  EXPECT_EQ(classes.records.count({971, 19500, "Alpha Bank NA"}), 1u);

  EBCache::InitBankInfoList();
  EXPECT_EQ(EBCache::MapBIDToHandle(19500), 1) << "each bank keeps its handle";
  EBBankProfile read;
  ASSERT_TRUE(EBCache::GetBankProfile(19500, read));
  EXPECT_EQ(read.name, "Alpha Bank NA");
  EXPECT_EQ(read.url, "https://ofx.alpha.test/");
  EXPECT_EQ(read.bankingFunctions, (std::vector<int32_t>{500, 7}));
  EXPECT_TRUE(EBCache::IsFunctionSupported("Alpha Bank NA", kEBServiceBanking, 500));
}

TEST_F(BankCacheTest, AnotherCompanyFileStartsWithoutBanks) {
  EBCache::AddBankProfile(Profile(19500, "Alpha Bank"));
  ASSERT_EQ(EBCache::GetNumBanks(), 1);
  Host::CloseCompany();
  EXPECT_EQ(EBCache::GetNumBanks(), 0) << "no company file, no banks";
  ASSERT_TRUE(Host::OpenCompany(dir_.File("other.lxc"), true).Succeeded());
  EXPECT_EQ(EBCache::MapBankNameToBID("Alpha Bank"), 0u);
}

}  // namespace

// The one-time encryption of personal data an older release left in the clear: every record kind
// read in its older layout and written enciphered, keys enciphered in place, nothing enciphered
// twice, and afterwards no personal value in the clear anywhere in the company file.
#include "base/pii_encryption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/listlib.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "base/personal_data_fixture.h"
#include "hostenv/company_doors.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PiiEncryptionTest : public LxTest::PersonalDataFixture {
 protected:
  // What an older release kept of the linked account: its setup record, its downloads record,
  // the account map and the host account's online part, all in the clear.
  void MakeAccountOlder() {
    std::string stored, key;
    ASSERT_TRUE(LxTest::GetStoredRecord(1, 301, account_, stored, &key));
    AcctSetupInfo info;
    ASSERT_TRUE(ReadAcctSetupInfo(account_, &info, stored.data(),
                                  static_cast<uint32_t>(stored.size()), VaultCipher()));
    std::strcpy(info.identifier, LxTest::kCustomerId);
    ASSERT_TRUE(LxTest::PutStoredRecord(301, account_, account_, Reference(),
                                        LxTest::AccountSetupData(info, nullptr)));
    ASSERT_TRUE(LxTest::GetStoredRecord(1, 305, 1, stored));
    TagBuff downloads(static_cast<uint32_t>(stored.size()), stored.data(), 0);
    ASSERT_TRUE(LxTest::PutStoredRecord(305, 1, 1, Reference(), downloads));
    short count = 0;
    AccountMapEntry* raw = nullptr;
    ASSERT_TRUE(AccountMapLoad(&count, &raw));
    std::unique_ptr<AccountMapEntry[]> entries(raw);
    Util::CopyToField(entries[0].descriptor, Reference().c_str());
    ASSERT_EQ(AccountMapSave(count, entries.get()), 1);
    std::string online = std::string("type=0\nrouting=") + LxTest::kRouting +
                         "\nnumber=" + LxTest::kAccountNumber + "\nssn=" + LxTest::kCustomerId +
                         "\n";
    ASSERT_TRUE(Host::SetCompanyColumn("accounts", "online_info", online, "recnum", account_));
  }

  // Every plain value found in the raw company file.
  std::vector<std::string> PlainValuesInTheFile() {
    std::string bytes = ReadFile(CompanyFile()) + ReadFile(CompanyFile() + "-wal");
    std::vector<std::string> found;
    for (const char* const* value = LxTest::PlainValues(); *value; ++value)
      if (bytes.find(*value) != std::string::npos) found.push_back(*value);
    return found;
  }
};

}  // namespace

TEST_F(PiiEncryptionTest, PersonalDataLeftInTheClearIsEncipheredOnceAndNeverTwice) {
  FillEveryKind(nullptr);
  MakeAccountOlder();
  Host::CloseCompany();
  // All but the alert's user id (alerts were always enciphered) and the online payees' accounts
  // (the earlier numbering has no online payees).
  EXPECT_EQ(PlainValuesInTheFile().size(), 11u) << "the older file holds them in the clear";
  ReopenCompany();

  ASSERT_EQ(EncryptOLBPIIData(), 1);
  ASSERT_TRUE(EncipherAccountsOnlineInfo());
  EXPECT_TRUE(
      Host::LogContains("EncryptRecordDescriptors : Encryption of record descriptors completed"));
  EXPECT_TRUE(Host::LogContains("EncryptRecord301 : Enryption of 301 records completed"));
  LxTest::DataKey key = LxTest::KeyInForce();
  ExpectEveryValue();
  int enciphered = ExpectAllUnder(key.bytes, nullptr);
  EXPECT_GE(enciphered, 25);

  // The payee is kept in the current numbering now.
  std::string stored;
  ASSERT_TRUE(LxTest::GetStoredRecord(1, 306, LxTest::kPayeeId, stored));
  TagBuff payee(static_cast<uint32_t>(stored.size()), stored.data(), 0);
  EXPECT_EQ(payee.FindTag(76), kTagOk);
  EXPECT_NE(payee.FindTag(0), kTagOk);

  // A second run finds everything enciphered: no key becomes cipher text of cipher text.
  ASSERT_EQ(EncryptOLBPIIData(), 1);
  ASSERT_TRUE(EncipherAccountsOnlineInfo());
  ExpectEveryValue();
  ExpectAllUnder(key.bytes, nullptr);
  EXPECT_TRUE(Host::LogContains("is already encrypted"));

  Host::CloseCompany();
  EXPECT_EQ(PlainValuesInTheFile(), std::vector<std::string>()) << "no value left in the clear";
  ReopenCompany();
}

TEST_F(PiiEncryptionTest, AnAccountWithAValueEncipheredAlreadyIsLeftAndNamed) {
  FillEveryKind(nullptr);
  MakeAccountOlder();
  // A second account record whose routing number alone is enciphered, listed before the other.
  TagBuff mixed;
  mixed.PutText(102, LxTest::kBank);
  mixed.PutText(103, "");
  mixed.PutText(104, LxTest::Sealed(LxTest::kRouting, LxTest::KeyInForce().bytes).c_str());
  mixed.PutText(105, "99887766");
  mixed.PutI16(112, 0);
  mixed.PutU32(122, LxTest::kBid);
  ASSERT_TRUE(LxTest::PutStoredRecord(301, 0, 0, "", mixed));

  EXPECT_EQ(EncryptOLBPIIData(), 1);
  EXPECT_TRUE(
      Host::LogContains("EncryptRecord301 : The record number 0 of Test Bank is already "
                        "encrypted"));
  std::string stored;
  ASSERT_TRUE(LxTest::GetStoredRecord(1, 301, 0, stored));
  EXPECT_EQ(LxTest::TagText(TagBuff(static_cast<uint32_t>(stored.size()), stored.data(), 0), 105),
            "99887766")
      << "left as it was";
  ASSERT_TRUE(LxTest::GetStoredRecord(1, 301, account_, stored));
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(
      LxTest::TagText(TagBuff(static_cast<uint32_t>(stored.size()), stored.data(), 0), 105)
          .c_str()))
      << "the record after it is converted";
}

TEST_F(PiiEncryptionTest, AnInstitutionRecordThatCannotBeSavedFailsThePassAfterTheOthers) {
  FillEveryKind(nullptr);
  ASSERT_TRUE(LxTest::PutStoredRecord(316, 1, 1, LxTest::kFIUser,
                                      LxTest::FIInfoData(FIInfo(), nullptr, 1)));
  Host::FailNthWrite(1);  // the first record's save
  EXPECT_EQ(EncryptRecord316(), 0);
  Host::FailNthWrite(0);
  EXPECT_TRUE(Host::LogContains("EncryptRecord316: Error in saving record"));
  std::string stored, key;
  ASSERT_TRUE(LxTest::GetStoredRecord(1, 316, LxTest::kFIInfoId, stored, &key));
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(key.c_str())) << "the next record was converted";
  ASSERT_TRUE(LxTest::GetStoredRecord(1, 316, 1, stored, &key));
  EXPECT_EQ(key, LxTest::kFIUser) << "the one refused stays as it was";
}

TEST_F(PiiEncryptionTest, TheAccountFilterIsLeftAsTheCallerHadIt) {
  EXPECT_EQ(EncryptOLBPIIData(), 1) << "an empty file converts";
  EXPECT_EQ(LXBStore::IsAccountHackDisabled(), 0);
  LXBStore::DisableAccountHack();
  EXPECT_EQ(EncryptOLBPIIData(), 1);
  EXPECT_EQ(LXBStore::IsAccountHackDisabled(), 1);
  LXBStore::EnableAccountHack();
}

// Sensitive-data encryption: round trips with the vault's key and with given keys, plain text
// passed through, the length limits, key changes, and nothing personal in the log.
#include "base/sensitive_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "host/preflib.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

struct Key {
  unsigned char bytes[kDataAccessKeySize + 1] = {};
};

Key RandomKey() {
  Key k;
  EXPECT_TRUE(LXRandomBytes(k.bytes, kDataAccessKeySize));
  return k;
}

std::string Encrypt(const std::string& plain, size_t outSize = 190) {
  std::string out(outSize, 'x');
  return EncryptData(plain.c_str(), out.data(), out.size()) ? std::string(out.c_str())
                                                            : "<failed>" + std::string(out.c_str());
}

std::string Decrypt(const std::string& cipher, size_t outSize = 73,
                    DecryptDataRetEnum expected = kDecrypted) {
  std::string out(outSize, 'x');
  EXPECT_EQ(DecryptData(cipher.c_str(), out.data(), out.size()), expected) << cipher;
  return out.c_str();
}

class SensitiveDataTest : public LxTest::HostFixture {
 protected:
  // Nothing personal reached the log.
  void ExpectLogWithout(const std::string& text) {
    for (const Host::LogLine& line : Host::TakeLogLines())
      EXPECT_EQ(line.text.find(text), std::string::npos) << line.text;
  }
};

}  // namespace

TEST_F(SensitiveDataTest, RoundTripsAndPassesPlainTextThrough) {
  std::string sealed = Encrypt("987654321012");
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(sealed.c_str())) << sealed;
  EXPECT_EQ(Decrypt(sealed), "987654321012");
  EXPECT_EQ(Decrypt("plain text", 6, kNotEncrypted), "plain") << "cut to fit with its NUL";
  EXPECT_EQ(Decrypt(sealed, 5), "9876");

  char out[8] = "keep";
  EXPECT_EQ(DecryptData(nullptr, out, sizeof out), kNotEncrypted);
  EXPECT_EQ(EncryptData(nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "keep") << "null arguments leave the output alone";
  ExpectLogWithout("987654321012");
}

TEST_F(SensitiveDataTest, LengthLimits) {
  std::string eighty(80, 'a');
  eighty[71] = 'Z';
  EXPECT_EQ(Decrypt(Encrypt(eighty)), eighty.substr(0, 72)) << "72 characters are enciphered";
  EXPECT_LE(Encrypt(eighty, 190).size(), 189u);
  // A cipher text that does not fit could never be read: it fails whole.
  EXPECT_EQ(Encrypt(std::string(72, 'n'), 100), "<failed>");  // 141 characters
  EXPECT_TRUE(Host::LogContains("EncryptData : encryption failed"));

  std::string wide(72, 'w');
  Key key = RandomKey();
  char sealed[512];
  ASSERT_EQ(EncryptDataWithKey(wide.c_str(), sealed, sizeof sealed, key.bytes), 1);
  char plain[80];
  EXPECT_EQ(DecryptDataWithKey(sealed, plain, sizeof plain, key.bytes, kDataAccessKeySize),
            kDecrypted);
  EXPECT_EQ(std::string(plain), wide) << "a 72-character value keeps its last character";
}

TEST_F(SensitiveDataTest, GivenKeysAndTheirFailures) {
  Key key = RandomKey();
  Key other = RandomKey();
  char sealed[512];
  char plain[73] = "untouched";
  EXPECT_EQ(EncryptDataWithKey("5551234", sealed, sizeof sealed, nullptr), 0);
  EXPECT_TRUE(Host::LogContains("Source/Dest is null"));
  EXPECT_EQ(DecryptDataWithKey("x", plain, sizeof plain, nullptr, 128), kNotEncrypted);
  EXPECT_STREQ(plain, "untouched");

  ASSERT_EQ(EncryptDataWithKey("5551234", sealed, sizeof sealed, key.bytes), 1);
  EXPECT_EQ(DecryptDataWithKey(sealed, plain, sizeof plain, other.bytes, kDataAccessKeySize),
            kDecryptFailed);
  EXPECT_STREQ(plain, "") << "a failure leaves the output empty";
  EXPECT_TRUE(Host::LogContains("Vero Reviz: DecryptDataWithKey : Decryption Failed"));
  EXPECT_EQ(DecryptDataWithKey("5551234", plain, sizeof plain, key.bytes, kDataAccessKeySize),
            kNotEncrypted);
  EXPECT_EQ(DecryptData(sealed, plain, sizeof plain), kDecryptFailed) << "not the vault's key";
  EXPECT_TRUE(Host::LogContains("Vero Reviz :DecryptData : Decryption of OLB data failed"));
  ExpectLogWithout("5551234");
}

TEST_F(SensitiveDataTest, SensitiveStringsRoundTripWholeWithinTheirLimits) {
  Util::TString sealed = "unchanged";
  std::string longest(31, 's');
  ASSERT_TRUE(EncryptSensitiveString(longest.c_str(), &sealed).Succeeded());
  Util::TString plain;
  ASSERT_TRUE(DecryptSensitiveString(sealed, &plain).Succeeded());
  EXPECT_EQ(std::string(plain.c_str()), longest);

  Util::TString out = "unchanged";
  Util::Status tooLong = EncryptSensitiveString(std::string(32, 's').c_str(), &out);
  EXPECT_EQ(tooLong.GetCode(), Util::kStatusNullParameter);
  EXPECT_EQ(DecryptSensitiveString(std::string(257, 'A').c_str(), &out).GetCode(),
            Util::kStatusNullParameter);
  EXPECT_FALSE(DecryptSensitiveString("not cipher", &out).Succeeded());
  EXPECT_EQ(std::string(out.c_str()), "unchanged");
  EXPECT_EQ(EncryptSensitiveString("x", nullptr).GetCode(), Util::kStatusNullParameter);

  Host::CloseCompany();  // no vault
  Util::Status none = EncryptSensitiveString("x", &out);
  EXPECT_EQ(none.GetCode(), -6187);
  EXPECT_EQ(none.GetText(), "Function parameter unexpectedly NULL or otherwise unusable.");
  ReopenCompany();
}

TEST_F(SensitiveDataTest, DuringAKeyChangeValuesUnderEitherKeyAreRead) {
  std::string underOld = Encrypt("old key value");
  Key oldKey;
  Key newKey;
  ASSERT_TRUE(BeginDataAccessKeyChange(oldKey.bytes, newKey.bytes, kDataAccessKeySize).Succeeded());
  char sealed[190];
  ASSERT_EQ(EncryptDataWithKey("new key value", sealed, sizeof sealed, newKey.bytes), 1);
  EXPECT_EQ(Decrypt(sealed), "new key value") << "the new vault first";
  EXPECT_EQ(Decrypt(underOld), "old key value") << "then the current one";

  {
    CompanyWriteScope write;
    ASSERT_TRUE(write.Began());
    ASSERT_TRUE(RecordDataAccessKeyChange().Succeeded());
    ASSERT_TRUE(write.Commit());
  }
  ASSERT_TRUE(CommitDataAccessKeyChange().Succeeded());
  std::string afterCommit = Encrypt("after");
  char plain[73];
  EXPECT_EQ(DecryptDataWithKey(afterCommit.c_str(), plain, sizeof plain, newKey.bytes,
                               kDataAccessKeySize),
            kDecrypted);
}

TEST_F(SensitiveDataTest, InAMultiUserFileAKeyChangedByAnotherUserIsTakenFromDisk) {
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  std::string before = Encrypt("before the change");
  Key ours;
  ASSERT_TRUE(AccessKeyVault::GetAccessKeyVault()
                  ->GetDataAccessKey(kSensitiveDataAccessKey, ours.bytes, sizeof ours.bytes)
                  .Succeeded());
  Key theirs = RandomKey();
  // What another user's committed change leaves: both keys in the key file, the new one named
  // by the company file.
  std::string fileId;
  for (const std::string& row : Host::CompanyTableRows("meta"))
    if (row.rfind("'file_id'|", 0) == 0) fileId = row.substr(11, 32);
  std::string bytes = std::string("LXKF\x02\x02", 6);
  for (size_t i = 0; i < 16; ++i)
    bytes += static_cast<char>(std::stoi(fileId.substr(2 * i, 2), nullptr, 16));
  for (const Key* k : {&ours, &theirs})
    bytes += std::string(reinterpret_cast<const char*>(k->bytes), kDataAccessKeySize);
  std::ofstream(DataAccessKeyFilePath(), std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_TRUE(Host::SetCompanyColumn("meta", "value",
                                     DataAccessKeyId(theirs.bytes, kDataAccessKeySize), "key",
                                     std::string("key_id")));

  std::string after = Encrypt("after the change");
  char plain[73];
  EXPECT_EQ(
      DecryptDataWithKey(after.c_str(), plain, sizeof plain, theirs.bytes, kDataAccessKeySize),
      kDecrypted)
      << "enciphered with the key from disk";
  EXPECT_FALSE(DataAccessKeysHaveChanged(Util::TString())) << "the new vault was filled";
  EXPECT_EQ(Decrypt(before), "before the change") << "older values still read";
  EXPECT_EQ(Decrypt(after), "after the change");
}

TEST_F(SensitiveDataTest, DecryptedTextWipesAndCuts) {
  std::string sealed = Encrypt("0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789");
  DecryptedText compared(sealed.c_str(), 45);
  EXPECT_EQ(std::string(compared.c_str()),
            std::string("0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123"));
  EXPECT_EQ(compared.Result(), kDecrypted);
  DecryptedText plain("plain", 45);
  EXPECT_EQ(plain.Result(), kNotEncrypted);
  EXPECT_STREQ(plain.c_str(), "plain");
}

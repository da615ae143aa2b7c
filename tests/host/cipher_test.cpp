// The cipher of stored personal data and the data access key vaults: authenticated round
// trips, the recognisable text form and its limits, and keys kept outside the company file in
// an owner-only key file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "hostenv/hostenv.h"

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

std::string Seal(const std::string& plain, const Key& key, size_t outSize = 512) {
  std::vector<char> out(outSize, 'x');
  Util::Status s = EncryptSensitiveData(plain.data(), plain.size(), key.bytes, kDataAccessKeySize,
                                        out.data(), out.size(), 0, kAESModeDefault);
  return s.Succeeded() ? std::string(out.data()) : "<failed " + std::to_string(s.GetCode()) + ">";
}

std::string Unseal(const std::string& cipher, const Key& key, size_t outSize = 512) {
  std::vector<char> out(outSize, 'x');
  Util::Status s =
      DecryptSensitiveData(cipher.c_str(), cipher.size(), key.bytes, kDataAccessKeySize, out.data(),
                           out.size(), 0, kAESModeDefault);
  return s.Succeeded() ? std::string(out.data()) : "<failed " + std::to_string(s.GetCode()) + ">";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::string& haystack, const unsigned char* needle, size_t n) {
  return haystack.find(std::string(reinterpret_cast<const char*>(needle), n)) != std::string::npos;
}

class KeyVaultTest : public LxTest::HostFixture {
 protected:
  std::string KeyFolder() const { return Host::SettingsDir() + "/keys"; }
  std::vector<std::string> KeyFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(KeyFolder(), ec))
      files.push_back(e.path().string());
    return files;
  }
  Key CurrentKey() {
    Key k;
    AccessKeyVault* vault = AccessKeyVault::GetAccessKeyVault();
    EXPECT_NE(vault, nullptr);
    if (vault) {
      EXPECT_TRUE(
          vault->GetDataAccessKey(kSensitiveDataAccessKey, k.bytes, sizeof k.bytes).Succeeded());
    }
    return k;
  }
};

}  // namespace

TEST(CipherTest, RoundTripIsAuthenticatedAndFreshEachTime) {
  Key key = RandomKey();
  Key other = RandomKey();
  std::string sealed = Seal("123456789012", key);
  EXPECT_EQ(sealed.rfind("LXE1:", 0), 0u);
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(sealed.c_str()));
  EXPECT_EQ(Unseal(sealed, key), "123456789012");
  EXPECT_NE(Seal("123456789012", key), sealed) << "a random IV per value";
  EXPECT_EQ(Unseal(sealed, other), "<failed " + std::to_string(kStatusCipherFailed) + ">");
  EXPECT_EQ(Unseal(Seal("", key), key), "");

  // Any changed character is noticed (or the text is no cipher text at all).
  for (size_t i = 5; i < sealed.size(); ++i) {
    std::string changed = sealed;
    changed[i] = changed[i] == 'A' ? 'B' : 'A';
    SCOPED_TRACE(i);
    EXPECT_EQ(Unseal(changed, key).rfind("<failed", 0), 0u);
  }
}

TEST(CipherTest, TextFormIsToldFromPlainText) {
  Key key = RandomKey();
  std::string sealed = Seal("x", key);
  struct Case {
    std::string text;
    bool cipher;
  };
  const Case kCases[] = {
      {sealed, true},
      {"1234567890", false},
      {"LXE1:", false},
      {"LXE1:not base64!", false},
      {"LXE1:QUJD", false},  // too short for IV and tag
      {"lxe1:" + sealed.substr(5), false},
      {sealed + "=", false},
      {sealed.substr(0, sealed.size() - 1), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsDataEncryptedUsingLXAES128(c.text.c_str()), c.cipher);
  }
  EXPECT_FALSE(IsDataEncryptedUsingLXAES128(nullptr));
}

TEST(CipherTest, LengthLimitsAreExact) {
  Key key = RandomKey();
  std::string plain(72, '7');
  std::string sealed = Seal(plain, key);
  EXPECT_EQ(sealed.size(), 141u) << "72 characters give 141 of cipher text";
  EXPECT_EQ(Seal(plain, key, 142).size(), 141u);
  EXPECT_EQ(Seal(plain, key, 141), "<failed " + std::to_string(kStatusBufferTooSmall) + ">");
  EXPECT_EQ(Unseal(sealed, key, 73), plain);
  EXPECT_EQ(Unseal(sealed, key, 72), "<failed " + std::to_string(kStatusBufferTooSmall) + ">")
      << "never a cut plain text";
  EXPECT_LE(Seal(std::string(300, 'p'), key).size(), 511u);

  char out[16];
  EXPECT_EQ(
      EncryptSensitiveData("a", 1, nullptr, 128, out, sizeof out, 0, kAESModeDefault).GetCode(),
      Util::kStatusNullParameter);
  EXPECT_EQ(DecryptSensitiveData(nullptr, 0, key.bytes, 128, out, sizeof out, 0, kAESModeDefault)
                .GetCode(),
            Util::kStatusNullParameter);
}

TEST_F(KeyVaultTest, KeyIsMadeOnceAndKeptOutsideTheCompanyFileForTheOwnerOnly) {
  Key key = CurrentKey();
  ASSERT_EQ(KeyFiles().size(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(KeyFiles()[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(KeyFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ReopenCompany();
  Key again = CurrentKey();
  EXPECT_EQ(std::memcmp(key.bytes, again.bytes, kDataAccessKeySize), 0);
  EXPECT_EQ(KeyFiles().size(), 1u);

  Host::CloseCompany();
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_EQ(AccessKeyVault::GetTheNewAccessKeyVault(), nullptr);
  std::string company = ReadFile(CompanyFile()) + ReadFile(CompanyFile() + "-wal");
  EXPECT_FALSE(Contains(company, key.bytes, 16));

  // Another company file has a key of its own.
  ASSERT_TRUE(Host::OpenCompany(dir_.File("other.lxc"), true).Succeeded());
  Key second = CurrentKey();
  EXPECT_NE(std::memcmp(key.bytes, second.bytes, kDataAccessKeySize), 0);
  EXPECT_EQ(KeyFiles().size(), 2u);
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
}

TEST_F(KeyVaultTest, ALostKeyFileIsNotReplacedByANewKey) {
  CurrentKey();
  ASSERT_EQ(KeyFiles().size(), 1u);
  std::filesystem::remove(KeyFiles()[0]);
  ReopenCompany();
  // A new key would leave everything enciphered with the old one unreadable.
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_TRUE(KeyFiles().empty());
  EXPECT_TRUE(Host::LogContains("data access key of the open company file is missing"));
}

TEST_F(KeyVaultTest, AKeyChangeKeepsBothKeysUntilItIsCommitted) {
  Key before = CurrentKey();
  Key oldKey;
  Key newKey;
  ASSERT_TRUE(BeginDataAccessKeyChange(oldKey.bytes, newKey.bytes, kDataAccessKeySize).Succeeded());
  EXPECT_EQ(std::memcmp(oldKey.bytes, before.bytes, kDataAccessKeySize), 0);
  EXPECT_NE(std::memcmp(newKey.bytes, before.bytes, kDataAccessKeySize), 0);
  Key newer;
  AccessKeyVault* vault = AccessKeyVault::GetTheNewAccessKeyVault();
  ASSERT_NE(vault, nullptr);
  ASSERT_TRUE(vault->GetDataAccessKey(kSensitiveDataAccessKey, newer.bytes, sizeof newer.bytes)
                  .Succeeded());
  EXPECT_EQ(std::memcmp(newer.bytes, newKey.bytes, kDataAccessKeySize), 0);
  EXPECT_FALSE(DataAccessKeysHaveChanged(Util::TString()));

  // A change begun again (after a failed pass) gives the same new key, and so does a restart.
  Key oldAgain;
  Key newAgain;
  ReopenCompany();
  ASSERT_TRUE(
      BeginDataAccessKeyChange(oldAgain.bytes, newAgain.bytes, kDataAccessKeySize).Succeeded());
  EXPECT_EQ(std::memcmp(newAgain.bytes, newKey.bytes, kDataAccessKeySize), 0);

  ASSERT_TRUE(CommitDataAccessKeyChange().Succeeded());
  Key after = CurrentKey();
  EXPECT_EQ(std::memcmp(after.bytes, newKey.bytes, kDataAccessKeySize), 0);
  EXPECT_FALSE(AccessKeyVault::GetTheNewAccessKeyVault()->HasKey());
  EXPECT_FALSE(CommitDataAccessKeyChange().Succeeded()) << "nothing left to commit";
  ReopenCompany();
  Key reopened = CurrentKey();
  EXPECT_EQ(std::memcmp(reopened.bytes, newKey.bytes, kDataAccessKeySize), 0);
}

TEST_F(KeyVaultTest, AKeyChangedOnDiskIsSeenAndTakenIntoTheNewVault) {
  Key current = CurrentKey();
  Key theirs = RandomKey();
  // What another user's committed change leaves in the key file.
  ASSERT_EQ(KeyFiles().size(), 1u);
  std::string bytes = std::string("LXKF\x01\x01", 6) +
                      std::string(reinterpret_cast<const char*>(theirs.bytes), kDataAccessKeySize);
  std::ofstream(KeyFiles()[0], std::ios::binary | std::ios::trunc) << bytes;

  EXPECT_TRUE(DataAccessKeysHaveChanged(Util::TString()));
  Key disk;
  ASSERT_TRUE(
      GetDataAccessKeyFromDisk(disk.bytes, sizeof disk.bytes, kSensitiveDataAccessKey, false)
          .Succeeded());
  EXPECT_EQ(std::memcmp(disk.bytes, theirs.bytes, kDataAccessKeySize), 0);
  ASSERT_TRUE(AccessKeyVault::GetTheNewAccessKeyVault()
                  ->PopulateAccessKeyVaultForCurrentUser()
                  .Succeeded());
  EXPECT_FALSE(DataAccessKeysHaveChanged(Util::TString()));
  Key stillCurrent = CurrentKey();
  EXPECT_EQ(std::memcmp(stillCurrent.bytes, current.bytes, kDataAccessKeySize), 0)
      << "the current vault keeps the key this process began with";

  unsigned char small[16];
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault()
                ->GetDataAccessKey(kSensitiveDataAccessKey, small, sizeof small)
                .GetCode(),
            Util::kStatusNullParameter);
}

// The cipher of stored personal data and the data access key vaults: authenticated round
// trips, the recognisable text form and its limits, and keys kept beside the company file with
// its access, moved from older installations, changed all or nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

// One byte longer than a key and zeroed. Calls given sizeof bytes see the longer size, while
// comparisons stop at kDataAccessKeySize, so the spare byte never decides a result.
struct Key {
  unsigned char bytes[kDataAccessKeySize + 1] = {};
};

Key RandomKey() {
  Key k;
  // EXPECT instead of ASSERT, since ASSERT returns without a value and cannot stand in a function
  // that returns one.
  EXPECT_TRUE(LXRandomBytes(k.bytes, kDataAccessKeySize));
  return k;
}

// Success and failure both come back as one string, so a test compares a single value: the cipher
// text, or "<failed code>". The buffer starts full of 'x', not zeros, so the terminator that ends
// the returned string has to come from the call.
std::string Seal(const std::string& plain, const Key& key, size_t outSize = 512) {
  std::vector<char> out(outSize, 'x');
  Util::Status s = EncryptSensitiveData(plain.data(), plain.size(), key.bytes, kDataAccessKeySize,
                                        out.data(), out.size(), 0, kAESModeDefault);
  return s.Succeeded() ? std::string(out.data()) : "<failed " + std::to_string(s.GetCode()) + ">";
}

std::string Unseal(const std::string& cipher, const Key& key, size_t outSize = 512) {
  // As in Seal, the result is read up to the first zero byte, so this helper suits plain text
  // without embedded zeros.
  std::vector<char> out(outSize, 'x');
  Util::Status s =
      DecryptSensitiveData(cipher.c_str(), cipher.size(), key.bytes, kDataAccessKeySize, out.data(),
                           out.size(), 0, kAESModeDefault);
  return s.Succeeded() ? std::string(out.data()) : "<failed " + std::to_string(s.GetCode()) + ">";
}

// A file that does not exist reads as an empty string; callers rely on that for "-wal" and for a
// key file that may be gone.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::string& haystack, const unsigned char* needle, size_t n) {
  // The length is given because key bytes may include zeros, which would end a plain C string
  // early.
  return haystack.find(std::string(reinterpret_cast<const char*>(needle), n)) != std::string::npos;
}

class KeyVaultTest : public LxTest::HostFixture {
 protected:
  std::string KeyPath() const { return CompanyFile() + ".key"; }
  std::string LegacyFolder() const { return Host::SettingsDir() + "/keys"; }
  // Asks the vault of the company file now open. Without a vault the failure is recorded and a
  // zeroed key returned, so the caller runs on but the test still fails.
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
  // Runs SQL on the closed company file, as another program would.
  void Sql(const std::string& sql) { SqlOnClosedFile(sql); }
  // The same through a connection of its own while the host has the file open.
  void SqlBeside(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(CompanyFile().c_str(), &db), SQLITE_OK);
    // The host may hold a lock at this moment; wait up to five seconds for it rather than fail at
    // once with a busy error.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  std::string FileId() {
    std::string id;
    // A row reads 'file_id'|'...'. The quoted name and the bar take 10 characters and the value's
    // opening quote one more, so the id starts at 11 and runs for 32 hex digits. The result is
    // empty when there is no such row.
    for (const std::string& row : Host::CompanyTableRows("meta"))
      if (row.rfind("'file_id'|", 0) == 0) id = row.substr(11, 32);
    return id;
  }
  // A key file of this format holding the keys in order.
  std::string KeyFileBytes(std::initializer_list<const Key*> keys) {
    // The layout is the four letters LXKF, a byte 2, the number of keys, the 16 bytes of the file
    // id and then the keys. The first key therefore starts at offset 22.
    std::string bytes = std::string("LXKF\x02", 5) + static_cast<char>(keys.size());
    // The id is read from the company file, so the tests build these bytes before they close it.
    std::string id = FileId();
    // Two hex digits make one byte: "1f" becomes 31. An empty id makes stoi throw, so no header
    // without an id gets written.
    for (size_t i = 0; i < 16; ++i)
      bytes += static_cast<char>(std::stoi(id.substr(2 * i, 2), nullptr, 16));
    for (const Key* k : keys)
      bytes += std::string(reinterpret_cast<const char*>(k->bytes), kDataAccessKeySize);
    return bytes;
  }
  size_t KeysInFile() {
    std::string bytes = ReadFile(KeyPath());
    // The number of keys is the byte at offset 5, behind the letters and the format byte. A
    // missing or shorter file counts as no keys. The cast keeps a count above 127 from turning
    // negative.
    return bytes.size() < 6 ? 0 : static_cast<unsigned char>(bytes[5]);
  }
};

}  // namespace

// The id names the key in every company file written so far: it stays the first half of
// HMAC-SHA-256 of the label under the key, whatever computes it.
TEST(DataAccessKeyIdTest, IsTheHmacOfTheLabelUnderTheKey) {
  struct Case {
    unsigned char first;  // the key's bytes count up from here, or stay there when flat
    bool flat;
    const char* id;
  };
  // Fixed results, not ones computed here, so a change in the label, the hash or the cut shows up.
  // Each id has 32 hex digits, which is 16 of the 32 bytes of an HMAC-SHA-256. The first key runs
  // 0, 1, 2 and on; the second is 0xAB throughout.
  const Case kCases[] = {{0, false, "1650b36d688299236a80c88c6e196184"},
                         {0xAB, true, "15620a7570ecac1d3e83f870702a92eb"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    Key key;
    for (size_t i = 0; i < kDataAccessKeySize; ++i)
      key.bytes[i] = static_cast<unsigned char>(c.flat ? c.first : c.first + i);
    EXPECT_EQ(DataAccessKeyId(key.bytes, kDataAccessKeySize), c.id);
  }
  // Without a key the id is empty, which no real key's id can be.
  EXPECT_EQ(DataAccessKeyId(nullptr, kDataAccessKeySize), "");
}

TEST(CipherTest, RoundTripIsAuthenticatedAndFreshEachTime) {
  Key key = RandomKey();
  Key other = RandomKey();
  std::string sealed = Seal("123456789012", key);
  EXPECT_EQ(sealed.rfind("LXE1:", 0), 0u);
  EXPECT_TRUE(IsDataEncryptedUsingLXAES128(sealed.c_str()));
  EXPECT_EQ(Unseal(sealed, key), "123456789012");
  EXPECT_NE(Seal("123456789012", key), sealed) << "a random IV per value";
  // The wrong key gives an error code and no garbled plain text: the tag is checked under the key.
  EXPECT_EQ(Unseal(sealed, other), "<failed " + std::to_string(kStatusCipherFailed) + ">");
  // An empty value survives as a value of its own; Unseal would give "<failed ...>" if it were
  // refused.
  EXPECT_EQ(Unseal(Seal("", key), key), "");

  // Any changed character is noticed (or the text is no cipher text at all).
  for (size_t i = 5; i < sealed.size(); ++i) {
    std::string changed = sealed;
    // An 'A' becomes 'B' and anything else becomes 'A', so the text really differs at every
    // position.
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
  // The prefix counts only in capitals, and what follows must be whole base64 long enough for IV
  // and tag. Four characters give just three bytes, which is too short. The last two cases are one
  // character too long and one too short, which breaks the groups of four.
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
  // Null is answered as plain text, so callers may ask before they check.
  EXPECT_FALSE(IsDataEncryptedUsingLXAES128(nullptr));
}

TEST(CipherTest, LengthLimitsAreExact) {
  Key key = RandomKey();
  std::string plain(72, '7');
  std::string sealed = Seal(plain, key);
  // 141 is the prefix of 5 and 136 base64 characters. These are 34 groups of four, room for up to
  // 102 bytes: the 72 of the text and the IV and tag.
  EXPECT_EQ(sealed.size(), 141u) << "72 characters give 141 of cipher text";
  // The size passed must include the terminator: 142 holds the 141 characters, and 141 is one too
  // few.
  EXPECT_EQ(Seal(plain, key, 142).size(), 141u);
  EXPECT_EQ(Seal(plain, key, 141), "<failed " + std::to_string(kStatusBufferTooSmall) + ">");
  // Reading back follows the same rule: 73 bytes for 72 characters and their terminator.
  EXPECT_EQ(Unseal(sealed, key, 73), plain);
  EXPECT_EQ(Unseal(sealed, key, 72), "<failed " + std::to_string(kStatusBufferTooSmall) + ">")
      << "never a cut plain text";
  // By the same reckoning 300 characters need 110 groups, 445 characters with the prefix, which
  // fits the default buffer of 512.
  EXPECT_LE(Seal(std::string(300, 'p'), key).size(), 511u);

  char out[16];
  // A missing key and a missing cipher text both end in the null parameter status, before the
  // content matters.
  EXPECT_EQ(
      EncryptSensitiveData("a", 1, nullptr, 128, out, sizeof out, 0, kAESModeDefault).GetCode(),
      Util::kStatusNullParameter);
  EXPECT_EQ(DecryptSensitiveData(nullptr, 0, key.bytes, 128, out, sizeof out, 0, kAESModeDefault)
                .GetCode(),
            Util::kStatusNullParameter);
}

TEST_F(KeyVaultTest, KeyIsMadeOnceAndTravelsBesideTheCompanyFile) {
  Key key = CurrentKey();
  struct stat company {};
  struct stat st {};
  ASSERT_EQ(::stat(CompanyFile().c_str(), &company), 0);
  ASSERT_EQ(::stat(KeyPath().c_str(), &st), 0);
  // The key file takes the read and write bits of owner and group, and the owner can always read
  // and write. A company file of 0644 gives 0640, one of 0664 gives 0660.
  EXPECT_EQ(st.st_mode & 0777, (company.st_mode & 0660) | 0600) << "the company file's access";
  EXPECT_EQ(st.st_mode & 0007, 0u) << "never others'";
  EXPECT_EQ(st.st_uid, company.st_uid);
  EXPECT_EQ(st.st_gid, company.st_gid);
  EXPECT_FALSE(std::filesystem::exists(LegacyFolder())) << "nothing in the settings folder";

  ReopenCompany();
  // The second key comes from a new open, so it must have been read back from the key file, not
  // made again.
  Key again = CurrentKey();
  EXPECT_EQ(std::memcmp(key.bytes, again.bytes, kDataAccessKeySize), 0);

  Host::CloseCompany();
  // Both vaults belong to the open company file; with none open there is none to get.
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_EQ(AccessKeyVault::GetTheNewAccessKeyVault(), nullptr);
  // Recent writes may still stand in the write-ahead log, so it is searched too. Where it is
  // absent it adds nothing.
  std::string bytes = ReadFile(CompanyFile()) + ReadFile(CompanyFile() + "-wal");
  // Looking for the first 16 bytes also finds a copy that was cut short.
  EXPECT_FALSE(Contains(bytes, key.bytes, 16)) << "a copy of the company file alone gives no key";

  // The key file keeps no more access than its company file gives.
  ASSERT_EQ(::chmod(CompanyFile().c_str(), 0600), 0);
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  ASSERT_EQ(::stat(KeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another company file has a key of its own; a copy with its key file reads with the same key
  // wherever it goes, also with another settings folder.
  ASSERT_TRUE(Host::OpenCompany(dir_.File("other.lxc"), true).Succeeded());
  Key second = CurrentKey();
  EXPECT_NE(std::memcmp(key.bytes, second.bytes, kDataAccessKeySize), 0);
  // The copies are taken after the close, when neither file is in use.
  Host::CloseCompany();
  std::filesystem::create_directory(dir_.File("copy"));
  std::filesystem::copy_file(CompanyFile(), dir_.File("copy/company.lxc"));
  std::filesystem::copy_file(KeyPath(), dir_.File("copy/company.lxc.key"));
  // With the settings folder changed as well, the key can only come from the file beside the copy.
  Host::SetSettingsDir(dir_.File("other-settings"));
  ASSERT_TRUE(Host::OpenCompany(dir_.File("copy/company.lxc"), false).Succeeded());
  Key copied = CurrentKey();
  EXPECT_EQ(std::memcmp(key.bytes, copied.bytes, kDataAccessKeySize), 0);
  Host::CloseCompany();
  // The settings folder and company file the test began with are put back.
  Host::SetSettingsDir(dir_.File("settings"));
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
}

TEST_F(KeyVaultTest, AMissingKeyIsNamedWithWhereItWasLookedForAndNeverReplaced) {
  CurrentKey();
  Host::CloseCompany();
  std::filesystem::remove(KeyPath());
  // The open itself succeeds without the key; only the vault is refused, and the reason is kept
  // for DataAccessKeyStatus.
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  // A new key would leave everything enciphered with the old one unreadable.
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(KeyPath()));
  Util::Status status = DataAccessKeyStatus();
  EXPECT_EQ(status.GetCode(), kStatusNoDataAccessKey);
  EXPECT_NE(status.GetText().find("The data access key of the company file is missing"),
            std::string::npos);
  // The message has to name both places searched, the one beside the company file and the older
  // one in the settings folder, so that a user knows where to put the key back.
  EXPECT_NE(status.GetText().find(KeyPath()), std::string::npos) << status.GetText();
  EXPECT_NE(status.GetText().find(LegacyFolder() + "/" + FileId() + ".key"), std::string::npos)
      << status.GetText();
  EXPECT_TRUE(Host::LogContains("The data access key of the company file is missing"));

  // Nor for a file that holds enciphered values but never recorded that it had a key.
  Sql("DELETE FROM meta WHERE key IN ('key_made', 'key_id');"
      "INSERT INTO records(kind, key, number, data) VALUES(6, 0, 59, CAST('xLXE1:AAAA' AS BLOB))");
  // With key_made and key_id gone, the stored record is the only sign that a key existed. Its
  // cipher text starts after an 'x', so the check must look inside the data, not just at its
  // start.
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(KeyPath()));
}

TEST_F(KeyVaultTest, AKeyOfAnOlderInstallationMovesBesideTheCompanyFile) {
  Key key = CurrentKey();
  // The file id is part of the older file's name, so the path is worked out while the company file
  // is still open.
  std::string legacy = LegacyFolder() + "/" + FileId() + ".key";
  Host::CloseCompany();
  // Only the older place may hold the key now, or the open would find the one beside the company
  // file.
  std::filesystem::remove(KeyPath());
  std::filesystem::create_directories(LegacyFolder());
  // The older form has a 1 as its fifth byte and no file id: the count of one key is followed
  // directly by the key.
  std::ofstream(legacy, std::ios::binary)
      << std::string("LXKF\x01\x01", 6)
      << std::string(reinterpret_cast<const char*>(key.bytes), kDataAccessKeySize);
  Sql("DELETE FROM meta WHERE key = 'key_id'");  // older files do not name their key

  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  Key moved = CurrentKey();
  EXPECT_EQ(std::memcmp(key.bytes, moved.bytes, kDataAccessKeySize), 0);
  EXPECT_TRUE(std::filesystem::exists(KeyPath()));
  // It is a move, not a copy: the old file must be gone once the new one holds the key.
  EXPECT_FALSE(std::filesystem::exists(legacy));
  EXPECT_EQ(KeysInFile(), 1u);
  EXPECT_TRUE(Host::LogContains("The data access key was moved from " + legacy));
  // This open no longer has the older file to turn to, so it proves that the new key file is
  // complete.
  ReopenCompany();
  Key reopened = CurrentKey();
  EXPECT_EQ(std::memcmp(key.bytes, reopened.bytes, kDataAccessKeySize), 0);
}

TEST_F(KeyVaultTest, AKeyFileOfAnotherKeyIsRefused) {
  CurrentKey();
  Key other = RandomKey();
  // The header carries this company file's own id and only the key is foreign, so the refusal must
  // come from comparing the key with the recorded key id.
  std::string bytes = KeyFileBytes({&other});
  Host::CloseCompany();
  // Written after the close, so that the next open is the first to read it.
  std::ofstream(KeyPath(), std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault(), nullptr);
  EXPECT_NE(DataAccessKeyStatus().GetText().find("does not hold the data access key of this "
                                                 "company file"),
            std::string::npos);
}

TEST_F(KeyVaultTest, AKeyChangeKeepsBothKeysUntilItIsCommitted) {
  Key before = CurrentKey();
  Key oldKey;
  Key newKey;
  ASSERT_TRUE(BeginDataAccessKeyChange(oldKey.bytes, newKey.bytes, kDataAccessKeySize).Succeeded());
  // The change hands out the key in use as the old key, and a different one as the new.
  EXPECT_EQ(std::memcmp(oldKey.bytes, before.bytes, kDataAccessKeySize), 0);
  EXPECT_NE(std::memcmp(newKey.bytes, before.bytes, kDataAccessKeySize), 0);
  EXPECT_EQ(KeysInFile(), 2u) << "the new key is on disk before anything uses it";
  Key newer;
  // The new vault already gives the pending key, although the file has not been switched to it.
  AccessKeyVault* vault = AccessKeyVault::GetTheNewAccessKeyVault();
  ASSERT_NE(vault, nullptr);
  ASSERT_TRUE(vault->GetDataAccessKey(kSensitiveDataAccessKey, newer.bytes, sizeof newer.bytes)
                  .Succeeded());
  EXPECT_EQ(std::memcmp(newer.bytes, newKey.bytes, kDataAccessKeySize), 0);
  // A change begun by this process itself does not count as one made elsewhere.
  EXPECT_FALSE(DataAccessKeysHaveChanged(Util::TString()));
  Key newAgain;
  // Beginning again returns the pending key instead of a third one, so anything already enciphered
  // with it stays readable.
  ASSERT_TRUE(
      BeginDataAccessKeyChange(oldKey.bytes, newAgain.bytes, kDataAccessKeySize).Succeeded());
  EXPECT_EQ(std::memcmp(newAgain.bytes, newKey.bytes, kDataAccessKeySize), 0);
  EXPECT_FALSE(CommitDataAccessKeyChange().Succeeded()) << "the file is not switched yet";

  // A change that did not finish is dropped when the file is next opened alone.
  ReopenCompany();
  // The company file still names the old key, so the reopen keeps that one and removes the pending
  // one.
  EXPECT_EQ(KeysInFile(), 1u);
  Key still = CurrentKey();
  EXPECT_EQ(std::memcmp(still.bytes, before.bytes, kDataAccessKeySize), 0);

  // Begun afresh, because the reopen dropped the first attempt; newKey now holds the key the rest
  // of the test expects.
  ASSERT_TRUE(BeginDataAccessKeyChange(oldKey.bytes, newKey.bytes, kDataAccessKeySize).Succeeded());
  {
    CompanyWriteScope write;
    ASSERT_TRUE(write.Began());
    // The switch is recorded inside the write scope, so it commits or is undone together with
    // everything else written there.
    ASSERT_TRUE(RecordDataAccessKeyChange().Succeeded());
    ASSERT_TRUE(write.Commit());
  }
  EXPECT_EQ(KeysInFile(), 2u) << "the old key stays until the switch committed";
  // Only now may the old key leave the key file. Before the switch committed, losing it would have
  // made the stored values unreadable.
  ASSERT_TRUE(CommitDataAccessKeyChange().Succeeded());
  EXPECT_EQ(KeysInFile(), 1u);
  Key after = CurrentKey();
  EXPECT_EQ(std::memcmp(after.bytes, newKey.bytes, kDataAccessKeySize), 0);
  // The new vault is emptied once its key has become the current one.
  EXPECT_FALSE(AccessKeyVault::GetTheNewAccessKeyVault()->HasKey());
  EXPECT_FALSE(CommitDataAccessKeyChange().Succeeded()) << "nothing left to commit";
  ReopenCompany();
  Key reopened = CurrentKey();
  EXPECT_EQ(std::memcmp(reopened.bytes, newKey.bytes, kDataAccessKeySize), 0);
}

TEST_F(KeyVaultTest, ASwitchThatCommittedWinsOverAKeyFileLeftWithBothKeys) {
  Key before = CurrentKey();
  Key newKey = RandomKey();
  // The old key stands first and the new one second, so a reader that simply took the first key
  // would fail here.
  std::string bytes = KeyFileBytes({&before, &newKey});
  // What a process killed after the commit and before the old key went leaves behind.
  Sql("UPDATE meta SET value = '" + DataAccessKeyId(newKey.bytes, kDataAccessKeySize) +
      "' WHERE key = 'key_id'");
  std::ofstream(KeyPath(), std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  // The recorded key id decides which key counts, and the open then brings the file down to that
  // one.
  Key current = CurrentKey();
  EXPECT_EQ(std::memcmp(current.bytes, newKey.bytes, kDataAccessKeySize), 0);
  EXPECT_EQ(KeysInFile(), 1u);
}

TEST_F(KeyVaultTest, ChangingTheKeyIsAllOrNothing) {
  Key before = CurrentKey();
  // Taken before the change, as the measure of what "nothing was changed" means.
  std::string digest = Host::CompanyDigest();
  unsigned char data[] = {1, 2, 3};
  Util::Status refused = ChangeDataAccessKey([&](unsigned char*, uint32_t, unsigned char*) {
    // The step writes first and refuses afterwards, so there is something to undo.
    DBRecord(6, 0, 90).Write(data, sizeof data);
    return false;
  });
  EXPECT_TRUE(refused.Failed());
  EXPECT_NE(refused.GetText().find("nothing was changed"), std::string::npos);
  EXPECT_EQ(Host::CompanyDigest(), digest) << "what the step wrote is undone";
  // The pending key leaves the key file as well, not only the records.
  EXPECT_EQ(KeysInFile(), 1u);
  Key same = CurrentKey();
  EXPECT_EQ(std::memcmp(same.bytes, before.bytes, kDataAccessKeySize), 0);

  // Filled by the step below, so the keys it was given can be compared with those in force before
  // and after.
  Key seenOld;
  Key seenNew;
  ASSERT_TRUE(
      ChangeDataAccessKey([&](unsigned char* oldKey, uint32_t length, unsigned char* newKey) {
        std::memcpy(seenOld.bytes, oldKey, length);
        std::memcpy(seenNew.bytes, newKey, kDataAccessKeySize);
        // The step's result is that of its own write; returning true lets the change commit.
        return DBRecord(6, 0, 90).Write(data, sizeof data) != 0;
      }).Succeeded());
  EXPECT_EQ(std::memcmp(seenOld.bytes, before.bytes, kDataAccessKeySize), 0);
  Key after = CurrentKey();
  EXPECT_EQ(std::memcmp(after.bytes, seenNew.bytes, kDataAccessKeySize), 0);
  EXPECT_TRUE(DBRecord(6, 0, 90).Exists());
  EXPECT_EQ(KeysInFile(), 1u);
  // The key must also come back from disk, not just from the vault in memory.
  ReopenCompany();
  Key reopened = CurrentKey();
  EXPECT_EQ(std::memcmp(reopened.bytes, seenNew.bytes, kDataAccessKeySize), 0);
}

TEST_F(KeyVaultTest, AKeyChangedByAnotherUserIsSeenAndTakenIntoTheNewVault) {
  Key current = CurrentKey();
  Host::CloseCompany();
  // Another user can change the key only while several may have the file open, hence the
  // multi-user mode.
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  // Loads the current vault before the other user's change; the last comparison depends on it.
  CurrentKey();
  Key theirs = RandomKey();
  // What another user's committed change leaves: the key file and the company file's key id.
  std::ofstream(KeyPath(), std::ios::binary | std::ios::trunc) << KeyFileBytes({&current, &theirs});
  SqlBeside("UPDATE meta SET value = '" + DataAccessKeyId(theirs.bytes, kDataAccessKeySize) +
            "' WHERE key = 'key_id'");
  EXPECT_TRUE(DataAccessKeysHaveChanged(Util::TString()));
  Key disk;
  // Reads the key file itself and picks the key that the company file names, which is by now the
  // other user's.
  ASSERT_TRUE(
      GetDataAccessKeyFromDisk(disk.bytes, sizeof disk.bytes, kSensitiveDataAccessKey, false)
          .Succeeded());
  EXPECT_EQ(std::memcmp(disk.bytes, theirs.bytes, kDataAccessKeySize), 0);
  // Taking the new key into the new vault settles the change, so the next question about changed
  // keys is answered with no.
  ASSERT_TRUE(AccessKeyVault::GetTheNewAccessKeyVault()
                  ->PopulateAccessKeyVaultForCurrentUser()
                  .Succeeded());
  EXPECT_FALSE(DataAccessKeysHaveChanged(Util::TString()));
  Key stillCurrent = CurrentKey();
  EXPECT_EQ(std::memcmp(stillCurrent.bytes, current.bytes, kDataAccessKeySize), 0)
      << "the current vault keeps the key this process began with";

  // 16 bytes cannot hold a key. A buffer too small is reported with the null parameter status, not
  // with part of the key.
  unsigned char small[16];
  EXPECT_EQ(AccessKeyVault::GetAccessKeyVault()
                ->GetDataAccessKey(kSensitiveDataAccessKey, small, sizeof small)
                .GetCode(),
            Util::kStatusNullParameter);
}

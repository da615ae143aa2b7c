// The console's key handling as a user meets it: rekey after its question (and nothing done
// without a yes), the key that travels beside the company file to another settings folder and
// says where it was looked for when it is missing, and the conversion of an older release's
// online data when the file is opened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/listlib.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "support/console_run.h"
#include "support/engine_records.h"

namespace {

using LxTest::RunResult;
using LxTest::Slurp;

// The account number linked to Checking in SetUp. The tests look for its last four digits, 9908,
// in the listing of banks, so the two must change together.
constexpr const char* kNumber = "7734519908";

// The tests reach the company file in three ways: by console runs, by SQLite directly for the
// stored bytes, and by the host library for the values as read back. The helpers for the last two
// close the file before they return, so a console run can follow at once.
class KeyConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Lorvanix("sample").status, 0);
    ASSERT_EQ(Lorvanix("bank add 'River Bank' --url https://ofx.river.test/ofx --bid 19555").status,
              0);
    RunResult link = Lorvanix("account link Checking --bank 'River Bank' --acctid " +
                              std::string(kNumber) + " --bankid 021000021");
    ASSERT_EQ(link.status, 0) << link.err;
  }
  // A test can name another settings folder here while the company file stays the same.
  RunResult Lorvanix(const std::string& args, const std::string& settings = "") {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + args, "",
                               settings);
  }
  std::string Company() const { return dir_.File("company.lxc"); }
  std::string KeyFile() const { return Company() + ".key"; }
  // Takes several statements separated by semicolons, since sqlite3_exec runs them in turn. It
  // returns void because ASSERT_EQ needs that.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Company().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  // The stored account number the user keeps with the sample's first name.
  std::string StoredVendorNumber() {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(Company().c_str(), &db) != SQLITE_OK) return value;
    sqlite3_stmt* q = nullptr;
    // Reads the column as it lies in the file, without deciphering. If the query fails or finds no
    // row, the value stays empty, which the caller checks for.
    if (sqlite3_prepare_v2(db, "SELECT account_number FROM name_details WHERE recnum = 1", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    // The statement must be finalized before the close, or SQLite refuses to close the connection.
    // The text was copied into the string first, because finalizing frees it.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return value;
  }
  // The account number as the host reads it back.
  std::string VendorNumber() {
    Host::SetSettingsDir(dir_.File("settings"));
    // A text that equals no number, so a failed open shows up plainly in the caller's comparison.
    if (Host::OpenCompany(Company(), false).Failed()) return "(cannot be opened)";
    std::string number = CName(1).GetAccountNumber();
    Host::CloseCompany();
    return number;
  }
  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(KeyConsoleTest, AVendorsAccountNumberIsEncipheredByTheConversionAndByRekey) {
  // Makes the file look like an older one: the number in plain text and a data version that makes
  // the next opening offer the conversion.
  Sql("UPDATE name_details SET account_number = '5550009999' WHERE recnum = 1;"
      "UPDATE meta SET value = '3350' WHERE key = 'data_version'");
  // Any command that opens the file will do; --yes agrees to the conversion.
  RunResult converted = Lorvanix("--yes accounts");
  ASSERT_EQ(converted.status, 0) << converted.err;
  std::string enciphered = StoredVendorNumber();
  EXPECT_FALSE(enciphered.empty());
  EXPECT_EQ(enciphered.find("5550009999"), std::string::npos) << "left in the clear";
  // The stored form has changed but the value reads back whole, so it was enciphered and not lost.
  EXPECT_EQ(VendorNumber(), "5550009999");

  ASSERT_EQ(Lorvanix("--yes rekey").status, 0);
  EXPECT_NE(StoredVendorNumber(), enciphered) << "enciphered again under the new key";
  EXPECT_EQ(VendorNumber(), "5550009999");
}

TEST_F(KeyConsoleTest, RekeyAsksFirstAndChangesTheKeyOfEveryValue) {
  std::string before = Slurp(KeyFile());
  std::ofstream(dir_.File("no")) << "No\n";
  RunResult declined = Lorvanix("--answers " + LxTest::Quote(dir_.File("no")) + " rekey");
  // A declined question ends with status 2, and the comparison of the key file below shows that
  // the key stayed.
  EXPECT_EQ(declined.status, 2);
  EXPECT_NE(declined.out.find("Continue?"), std::string::npos) << declined.out;
  EXPECT_NE(declined.err.find("the data access key stays; nothing was changed"), std::string::npos)
      << declined.err;
  EXPECT_EQ(Slurp(KeyFile()), before);

  // Even with --yes, rekey is refused when the file is opened for several users.
  RunResult shared = Lorvanix("--multi-user --yes rekey");
  EXPECT_NE(shared.status, 0);
  EXPECT_NE(shared.err.find("needs the company file alone"), std::string::npos) << shared.err;

  RunResult rekey = Lorvanix("--yes rekey");
  ASSERT_EQ(rekey.status, 0) << rekey.err;
  EXPECT_NE(rekey.out.find("now enciphered with a new data access key"), std::string::npos)
      << rekey.out;
  EXPECT_NE(rekey.out.find(KeyFile() + "; back it up together with the company file"),
            std::string::npos)
      << rekey.out;
  std::string after = Slurp(KeyFile());
  EXPECT_NE(after, before);
  // An equal size shows that the new key replaced the old one and was not added beside it.
  EXPECT_EQ(after.size(), before.size()) << "one key, the new one";
  // The number can still be read, so it was enciphered again under the key now in the file.
  RunResult banks = Lorvanix("banks");
  EXPECT_NE(banks.out.find("number ending 9908"), std::string::npos) << banks.out;
}

TEST_F(KeyConsoleTest, ARekeyThatCannotConvertEverythingNamesTheFailedStepsAndChangesNothing) {
  // A record whose key no key of the file opens, as a damaged file holds it.
  Host::SetSettingsDir(dir_.File("settings"));
  ASSERT_TRUE(Host::OpenCompany(Company(), false).Succeeded());
  LxTest::DataKey stranger = LxTest::RandomDataKey();
  // The record is sealed with a random key that is not in the company's key file, so rekey cannot
  // open it to encipher it again.
  ASSERT_TRUE(
      LxTest::PutStoredRecord(305, 9, 9, LxTest::Sealed("lost", stranger.bytes), TagBuff()));
  // Rekey needs the company file alone, so the test must let go of it first.
  Host::CloseCompany();
  std::string before = Slurp(KeyFile());
  RunResult rekey = Lorvanix("--yes rekey");
  EXPECT_NE(rekey.status, 0);
  EXPECT_NE(rekey.err.find("failed steps:  | ReEncryptRecordDescriptors\n"), std::string::npos)
      << rekey.err;
  EXPECT_NE(rekey.err.find("nothing was changed and the old key stays in force"), std::string::npos)
      << rekey.err;
  // One record that cannot be converted stops the whole rekey: the key file is byte for byte the
  // same, and the other values still open with it.
  EXPECT_EQ(Slurp(KeyFile()), before);
  RunResult banks = Lorvanix("banks");
  EXPECT_NE(banks.out.find("number ending 9908"), std::string::npos) << banks.out;
}

TEST_F(KeyConsoleTest, TheKeyTravelsWithTheFileAndAMissingOneIsNamed) {
  // The other settings folder has not been used with this company before, so the key can only come
  // from beside the company file, and no complaint is printed.
  RunResult elsewhere = Lorvanix("banks", dir_.File("another-settings"));
  ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_NE(elsewhere.out.find("number ending 9908"), std::string::npos) << elsewhere.out;
  EXPECT_EQ(elsewhere.err, "");

  // The key is moved aside, not deleted, because the end of the test puts it back.
  std::filesystem::rename(KeyFile(), dir_.File("kept.key"));
  RunResult missing = Lorvanix("banks");
  EXPECT_NE(missing.err.find("The data access key of the company file is missing: it was looked "
                             "for in " +
                             KeyFile() + " and in "),
            std::string::npos)
      << missing.err;
  // Without the key the account is still listed, but its number is left out.
  EXPECT_NE(missing.out.find("Checking (checking)"), std::string::npos) << missing.out;
  EXPECT_EQ(missing.out.find("9908"), std::string::npos) << "no number without its key";
  // A new key could not open the values already enciphered, so none may be made in place of the
  // missing one.
  EXPECT_FALSE(std::filesystem::exists(KeyFile())) << "no new key for enciphered values";
  RunResult rekey = Lorvanix("--yes rekey");
  EXPECT_NE(rekey.status, 0);
  // With the original key back in place the number reads again, so neither the listing nor the
  // refused rekey harmed the stored values.
  std::filesystem::rename(dir_.File("kept.key"), KeyFile());
  RunResult back = Lorvanix("banks");
  EXPECT_NE(back.out.find("number ending 9908"), std::string::npos) << back.out;
}

TEST_F(KeyConsoleTest, OnlineDataOfAnOlderReleaseIsConvertedWhenTheFileIsOpened) {
  // Both values return in the message checked below: the origin as "the other product" and the
  // version as 3350.
  Sql("UPDATE meta SET value = '3350' WHERE key = 'data_version';"
      "INSERT INTO meta(key, value) VALUES('online_origin', 'other')");
  std::ofstream(dir_.File("no")) << "No\n";
  // Declining leaves the data as it was, so the next run can offer the conversion again.
  RunResult declined = Lorvanix("--answers " + LxTest::Quote(dir_.File("no")) + " accounts");
  EXPECT_EQ(declined.status, 0) << "the command still runs";
  EXPECT_NE(declined.err.find("was not converted"), std::string::npos) << declined.err;

  RunResult converted = Lorvanix("--yes accounts");
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_NE(converted.out.find("Converted the online data of an older release of the other "
                               "product (data version 3350):"),
            std::string::npos)
      << converted.out;
  EXPECT_NE(converted.out.find("engine version 1.9"), std::string::npos) << converted.out;
  EXPECT_NE(converted.out.find("Checking"), std::string::npos) << "then the command runs";

  // The conversion is not repeated at the next opening, although --yes would agree to it.
  RunResult again = Lorvanix("--yes accounts");
  EXPECT_EQ(again.out.find("Converted"), std::string::npos) << "converted once";
  RunResult banks = Lorvanix("banks");
  EXPECT_NE(banks.out.find("number ending 9908"), std::string::npos) << banks.out;
}

// A company file written before account numbers past 26 characters were kept (the sample
// company with Checking linked to the account number 1234567890 and the sample statement
// imported) reads as it did: its link, its bank's accounts and its downloaded rows, a second
// import of the statement finds every row stored, and a number of 26 characters or fewer is
// stored again in the engine's account record in the very layout the file holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/olengine/values.h"

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

const std::string kFixture = std::string(LX_TEST_DATA_DIR) + "/company/short-account-number.lxc";
const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";

class OlderCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy_file(kFixture, Company());
    fs::copy_file(kFixture + ".key", Company() + ".key");
    fs::permissions(Company() + ".key", fs::perms::owner_read | fs::perms::owner_write);
  }
  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + args);
  }
  std::string Company() const { return dir_.File("company.lxc"); }

  // The stored engine account record of the linked account.
  std::string AccountRecord() {
    sqlite3* db = nullptr;
    std::string data;
    EXPECT_EQ(sqlite3_open_v2(Company().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT data FROM records WHERE kind = 1 AND key = 301", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      data.assign(static_cast<const char*>(sqlite3_column_blob(q, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return data;
  }

  LxTest::TempDir dir_;
};

// The tags of a record with the kind and length of each value, in their order, nested
// buffers walked as well.
void Walk(TagBuff& buffer, std::vector<std::pair<uint16_t, uint32_t>>& layout) {
  uint16_t tag = 0;
  while (buffer.GetNextTag(&tag) == kTagOk) {
    layout.emplace_back(tag, buffer.GetCurrentKind() << 24 | buffer.GetCurrentLength());
    if (buffer.GetCurrentKind() == kTagNested || buffer.GetCurrentKind() == kTagRaw) {
      TagBuff nested;
      if (buffer.ReadNested(nested) != kTagOk) break;
      Walk(nested, layout);
    } else if (buffer.SkipTag() != kTagOk) {
      break;
    }
  }
}

std::vector<std::pair<uint16_t, uint32_t>> Layout(const std::string& record) {
  TagBuff buffer(static_cast<uint32_t>(record.size()), record.data(), 0);
  std::vector<std::pair<uint16_t, uint32_t>> layout;
  Walk(buffer, layout);
  return layout;
}

}  // namespace

TEST_F(OlderCompanyTest, ItsLinkRowsAndRecordsReadAsTheyDid) {
  const std::string record = AccountRecord();
  ASSERT_FALSE(record.empty());
  ASSERT_GT(Layout(record).size(), 10u);

  RunResult accounts = Lorvanix("accounts");
  ASSERT_EQ(accounts.status, 0) << accounts.err;
  EXPECT_NE(accounts.out.find("Checking        checking        yes     Lorvanix Sample Bank"),
            std::string::npos)
      << accounts.out;
  RunResult banks = Lorvanix("banks");
  EXPECT_NE(banks.out.find("accounts  Checking (checking, number ending 7890)"), std::string::npos)
      << banks.out;
  RunResult listed = Lorvanix("downloaded Checking");
  EXPECT_NE(listed.out.find("7 downloaded transactions, total 930.59."), std::string::npos)
      << listed.out;
  RunResult again = Lorvanix("import " + LxTest::Quote(kSample));
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("7 transactions were already in Lorvanix and not added again"),
            std::string::npos)
      << again.out;
  RunResult taken = Lorvanix(
      "account link Savings --bank 'Lorvanix Sample Bank' --acctid 1234567890 --bankid "
      "123456780");
  EXPECT_NE(taken.err.find("is linked to the account Checking already"), std::string::npos)
      << taken.err;
  EXPECT_EQ(AccountRecord(), record) << "reading changes nothing stored";

  // Linked again to its own number, the account's record is written anew in the same layout.
  RunResult relinked = Lorvanix(
      "account link Checking --bank 'Lorvanix Sample Bank' --acctid 1234567890 --bankid "
      "123456780");
  ASSERT_EQ(relinked.status, 0) << relinked.err;
  std::string rewritten = AccountRecord();
  EXPECT_NE(rewritten, record) << "written again, enciphered afresh";
  EXPECT_EQ(Layout(rewritten), Layout(record));
}

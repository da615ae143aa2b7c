// Opening company files: creation, refusal of other files and newer schemas, no change on
// a failed open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/toollib/records.h"
#include "host/utilcore/status.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "support/host_fixture.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CompanyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Host::SetSettingsDir(dir_.File("settings")); }
  void TearDown() override { Host::CloseCompany(); }
  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(CompanyFileTest, MissingFileIsCreatedOnlyWhenAsked) {
  std::string path = dir_.File("new.lxc");
  EXPECT_TRUE(Host::OpenCompany(path, false).Failed());
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_TRUE(Host::OpenCompany(path, true).Succeeded());
  EXPECT_TRUE(Host::CompanyIsOpen());
  EXPECT_EQ(Host::CompanyPath(), path);
  Host::CloseCompany();
  EXPECT_TRUE(Host::OpenCompany(path, false).Succeeded());
}

TEST_F(CompanyFileTest, OtherFilesAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {{"text.lxc", "not a company file\n"}, {"empty.lxc", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.File(c.name);
    std::ofstream(path, std::ios::binary) << c.bytes;
    Util::Status status = Host::OpenCompany(path, true);
    EXPECT_TRUE(status.Failed());
    EXPECT_NE(status.GetText().find("is not a Lorvanix company file"), std::string::npos);
    EXPECT_FALSE(Host::CompanyIsOpen());
    EXPECT_EQ(Contents(path), c.bytes);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      EXPECT_FALSE(std::filesystem::exists(path + suffix)) << "nothing is left beside it";
  }
  // Another program's SQLite database.
  std::string path = dir_.File("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string before = Contents(path);
  EXPECT_TRUE(Host::OpenCompany(path, true).Failed());
  EXPECT_EQ(Contents(path), before);
}

TEST_F(CompanyFileTest, NewerSchemaIsRefused) {
  std::string path = dir_.File("newer.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
  Host::CloseCompany();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE meta SET value = '999' WHERE key = 'schema_version'", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  Util::Status status = Host::OpenCompany(path, false);
  EXPECT_TRUE(status.Failed());
  EXPECT_NE(status.GetText().find("newer version"), std::string::npos);
}

TEST_F(CompanyFileTest, PathsTakeBackslashesAndIgnoreCase) {
  std::string path = dir_.File("Company.lxc");
  ASSERT_TRUE(Host::OpenCompany(path, true).Succeeded());
  ASSERT_TRUE(DBRecord(6, 0, 1).Write("x", 1));
  Host::CloseCompany();
  std::string windowsStyle = dir_.path() + "\\COMPANY.LXC";
  ASSERT_TRUE(Host::OpenCompany(windowsStyle, false).Succeeded());
  EXPECT_TRUE(DBRecord(6, 0, 1).Exists());
}

// A fresh host for each test: a temporary settings folder and company file, a scripted user,
// the tests' running clock and an empty log capture. Header-only, so host-layer tests need
// only lxhost.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "hostenv/company_doors.h"
#include "support/test_clock.h"

namespace LxTest {

// A folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxtest-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Lets trace lines reach the log, as a developer asks in lxwdebug.ini; off by default.
inline void WantTraceLines() {
  _UtilWritePrivateProfileString("Log", "Level", "trace", GetLXDebugIniFileName());
}

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::SetSettingsDir(dir_.File("settings"));
    StartTestClock();
    UseStandardBusinessHolidays();
    Host::ClearWindowMessages();
    Host::SetUserName("Admin");
    Host::FailNthWrite(0);
    Host::TakeLogLines();
    Host::SetUser(&user_);
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), true).Succeeded());
  }

  void TearDown() override {
    Host::PumpMessages();
    Host::CloseCompany();
    Host::SetUser(nullptr);
    Host::TakePostedCommands();
  }

  std::string CompanyFile() const { return dir_.File("company.lxc"); }

  void ReopenCompany() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false).Succeeded());
  }

  // Runs SQL on the company file as another program would; the file is left closed.
  void SqlOnClosedFile(const std::string& sql) {
    Host::CloseCompany();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(CompanyFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }

  TempDir dir_;
  Host::ScriptedUser user_;
};

}  // namespace LxTest

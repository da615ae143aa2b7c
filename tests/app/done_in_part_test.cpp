// The exit statuses of the commands that can be done in part, as a user sees them on a company
// file whose own triggers refuse some of its writes: 1 with standard error saying it was done
// in part when something was done, 2 when nothing was, each on the sample company with its
// statement imported.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/console_run.h"

namespace {

using LxTest::Quote;
using LxTest::RunResult;

const std::string kSample =
    std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/sample-statement.lxo";

class DoneInPartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new LxTest::TempDir();
    auto run = [](const std::string& args) {
      return LxTest::RunLorvanix(*s_dir,
                                 "--company " + Quote(s_dir->File("base.lxc")) + " --yes " + args);
    };
    ASSERT_EQ(run("sample").status, 0);
    ASSERT_EQ(run("bank add 'Lorvanix Sample Bank' --url https://ofx.sample-bank.test/ofx").status,
              0);
    ASSERT_EQ(run("account link Checking --bank 'Lorvanix Sample Bank' --acctid 1234567890 "
                  "--bankid 123456780")
                  .status,
              0);
    RunResult imported = run("import " + Quote(kSample));
    ASSERT_EQ(imported.status, 0) << imported.err;
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  // A copy of the prepared company file with the triggers of the case (run with the settings
  // folder that keeps its data access key).
  std::string CompanyWith(const std::string& triggers) {
    std::string company = dir_.File("company.lxc");
    for (const char* ending : {"", ".key"})
      if (std::filesystem::exists(s_dir->File(std::string("base.lxc") + ending)))
        std::filesystem::copy_file(s_dir->File(std::string("base.lxc") + ending), company + ending,
                                   std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(company.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, triggers.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << triggers;
    sqlite3_free(error);
    sqlite3_close(db);
    return company;
  }

  static LxTest::TempDir* s_dir;
  LxTest::TempDir dir_;
};

LxTest::TempDir* DoneInPartTest::s_dir = nullptr;

// A trigger refusing the writes of a table that its condition picks.
std::string Refuse(const std::string& name, const std::string& when) {
  return "CREATE TRIGGER " + name + " BEFORE " + when +
         " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;";
}

TEST_F(DoneInPartTest, ExitStatusesSayWhetherAllPartOrNothingWasDone) {
  const std::string answers = dir_.File("done.txt");
  std::ofstream(answers) << "Cancel\nOK\nDone\nYes\n";  // the payee's name, the report, Done
  struct Case {
    const char* name;
    std::string triggers;
    std::string args;
    int status;
    const char* said;  // on standard error
  };
  const Case kCases[] = {
      {"accept all, one line refused",
       Refuse("refuse_one", "UPDATE ON reg_targets WHEN NEW.id = 5"), "feeds Checking --accept-all",
       1, "done in part"},
      {"accept all, every line refused", Refuse("refuse_all", "UPDATE ON reg_targets"),
       "feeds Checking --accept-all", 2, "the command was refused"},
      {"record all, the second refused",
       Refuse("refuse_second", "INSERT ON reg_trans WHEN (SELECT count(*) FROM reg_trans) >= 7"),
       "feeds Checking --record-all", 1, "done in part"},
      {"record all, every one refused", Refuse("refuse_all", "INSERT ON reg_trans"),
       "feeds Checking --record-all", 2, "no row was recorded"},
      {"matching, one row's link refused",
       Refuse("refuse_one", "INSERT ON records WHEN NEW.key = 2201 AND NEW.number = 4"),
       "--answers " + Quote(answers) + " matching Checking", 1, "done in part"},
      {"matching, every row refused", Refuse("refuse_all", "UPDATE ON olb_txn"),
       "--answers " + Quote(answers) + " matching Checking", 2, "nothing was saved"},
      {"matching, the marks refused", Refuse("refuse_all", "UPDATE ON reg_targets"),
       "--answers " + Quote(answers) + " matching Checking", 2, "nothing was saved"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string company = CompanyWith(c.triggers);
    RunResult run = LxTest::RunLorvanix(dir_, "--company " + Quote(company) + " " + c.args, "",
                                        s_dir->File("settings"));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the company file refused a write"), std::string::npos) << run.err;
  }
}

// A user ID the company file will not keep for the bank's accounts stops the command before
// anything is sent, saying why.
TEST_F(DoneInPartTest, AUserIdThatCannotBeKeptStopsTheCommandBeforeAnythingIsSent) {
  const std::string bank = "Lorvanix Sample Bank";
  const char* kCommands[] = {"download Checking --user NEWID",
                             "send 'Lorvanix Sample Bank' --user NEWID",
                             "centre 'Lorvanix Sample Bank' --go-online --user NEWID"};
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    std::string company = CompanyWith(Refuse("refuse_id", "UPDATE OF online_info ON accounts"));
    RunResult run = LxTest::RunLorvanix(dir_, "--company " + Quote(company) + " --yes " + command,
                                        "", s_dir->File("settings"));
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("the customer id for " + bank + " could not be written: "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("; nothing was sent"), std::string::npos) << run.err;
  }
}

}  // namespace

// The console's "frontend": the four Direct Connect steps in one run against the test bank,
// as the hosted front end calls them, their outputs printed (JSON pretty-printed, codes in
// words); a call it does not know and a refused log address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/console_run.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;

// Runs the installed console against a bank server inside the test process and checks what the
// "frontend" command prints and how it exits. SetUp starts the server, builds an installation that
// is given the server's CA certificate, then fills a company file and a directory of institutions.
// Each test goes through Lorvanix, which uses that same company file and program. What one command
// stores on disk is therefore there for the next.
class FrontendConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    server_.ExpectSignOn("user1", "secret1");
    // This must come before the first Lorvanix call, because program_ names the binary that every
    // later command runs.
    program_ = LxTest::InstallConsole(dir_.File("install"), {{2001, server_.CaDer()}}, roots_);
    ASSERT_EQ(Lorvanix("sample").status, 0);
    ASSERT_EQ(Lorvanix("bank add 'Lorvanix Test Bank' --url " + server_.Url() +
                       " --org 'Lorvanix Test Bank' --fid 19501 --bid 19501")
                  .status,
              0);
    const fs::path folder = dir_.File("settings") + "/components/olb/branding/filist";
    fs::create_directories(folder);
    // The institution's name and the number 19501 repeat those of the "bank add" above, and the
    // first step of the setup looks the bank up by this same name. The stream is a temporary, so
    // the file is closed before the next statement.
    std::ofstream(folder / "fidir.txt")
        << "FILIST\tthe test directory\t2026-12-28\n1\n"
        << "19501\t1\t19501\t19501\tLorvanix Test Bank\thttps://www.testbank.example/\t"
           "800-555-0101\thttps://enroll.testbank.example/\tACTIVE\t&DIRECT BANKING "
           "ACCOUNTINFO\tNA\n";
    // copy_file throws when the target exists, so this relies on the commands above leaving no
    // blueprint in the folder.
    fs::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fiblueprint.xml",
                  folder / "fiblueprint.xml");
  }

  LxTest::RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args,
                               "", "", program_);
  }

  // Declared first and so destroyed last: the folder outlives the server and the roots of the
  // installation made in it.
  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  std::string program_;
};

TEST_F(FrontendConsoleTest, TheFourStepsRunInOneCallAndPrintTheirOutputs) {
  // The sample company's Checking is its first account that can go online.
  LxTest::RunResult run = Lorvanix(
      "frontend RunDCSetupStepToReachLogin 'Lorvanix Test Bank' + RunDCSetupStepToReachDCAccounts "
      "user1 secret1 + RunDCSetupStepToAddFIAccount 1 0 + "
      "RunDCSetupStepToDownloadTransactions 1 0 + GetAllDirectConnectAccounts");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The bank's accounts not linked yet: name, number, type and routing number each.
  EXPECT_NE(run.out.find("result: 0 (success)\naccounts: Everyday Checking-1234567890:1234567890:"
                         "Checking:121000248:;High-Yield Savings"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("result: 0 (success)\ndownloaded: 5\n"), std::string::npos);
  // The JSON document pretty-printed: one member a line.
  size_t json = run.out.find("accounts:\n{");
  // The search text is 10 characters long with its line break, so parsing starts at the brace. It
  // runs to the end of the output, which is why GetAllDirectConnectAccounts has to be the last
  // call.
  ASSERT_NE(json, std::string::npos) << run.out;
  nlohmann::json accounts = nlohmann::json::parse(run.out.substr(json + 10));
  EXPECT_EQ(accounts["dcAccnts"][0]["dcBankId"], "19501");
  EXPECT_NE(run.out.find("\n      \"dcBankId\": \"19501\""), std::string::npos) << run.out;
  // Counted over the whole run: adding the account and downloading its transactions together send
  // one statement request.
  size_t statements = 0;
  for (const auto& request : server_.Requests()) statements += request.Count("STMTTRNRQ");
  EXPECT_EQ(statements, 1u);
}

TEST_F(FrontendConsoleTest, UnknownCallsAndRefusedAddressesFail) {
  LxTest::RunResult unknown = Lorvanix("frontend NoSuchCall");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no front-end call NoSuchCall"), std::string::npos) << unknown.err;
  LxTest::RunResult missing = Lorvanix("frontend GetOnlineBankId");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("GetOnlineBankId takes RECORD"), std::string::npos) << missing.err;
  // The server is listening on this port, so a failed connection cannot explain the "not sent".
  LxTest::RunResult post =
      Lorvanix("frontend PostBankFeedsLogsToCloud http://" + std::string("127.0.0.1:") +
               std::to_string(server_.Port()) + "/fspserver/api/v1.0/bankfeeds '<Logs/>'");
  EXPECT_EQ(post.status, 2);
  EXPECT_NE(post.out.find("result: not sent"), std::string::npos) << post.out;
  LxTest::RunResult config = Lorvanix("frontend GetVellumarkConfigForBankFeeds");
  EXPECT_EQ(config.status, 0);
  EXPECT_NE(config.out.find("configuration: <VellumarkConfig><LoggingEnabled>1</LoggingEnabled>"),
            std::string::npos)
      << config.out;
}

}  // namespace

// The console's setup wizard as a user runs it against the test bank: the institution from
// the installed directory, the sign-in, the bank's accounts, the link and its first download;
// no customer id or PIN is left in the clear in the company file or the settings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/console_run.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;

class SetupWizardConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    server_.ExpectSignOn("user1", "secret1");
    const fs::path build = fs::path(LX_BIN_DIR).parent_path();
    const fs::path install = dir_.File("install");
    fs::create_directories(install / "bin");
    fs::create_directories(install / "lib");
    fs::copy_file(build / "bin" / "lorvanix", install / "bin" / "lorvanix");
    for (const fs::directory_entry& e : fs::directory_iterator(build / "lib"))
      if (e.path().extension() == ".so")
        fs::copy_file(e.path(), install / "lib" / e.path().filename());
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        install.string(), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    program_ = (install / "bin" / "lorvanix").string();
    ASSERT_EQ(Lorvanix("sample").status, 0);
    ASSERT_EQ(Lorvanix("bank add 'Lorvanix Test Bank' --url " + server_.Url() +
                       " --org 'Lorvanix Test Bank' --fid 19501 --bid 19501")
                  .status,
              0);
    // The installed directory lists the test bank.
    const fs::path folder = dir_.File("settings") + "/components/olb/branding/filist";
    fs::create_directories(folder);
    std::ofstream(folder / "fidir.txt")
        << "FILIST\tthe test directory\t2026-12-28\n1\n"
        << "19501\t1\t19501\t19501\tLorvanix Test Bank\thttps://www.testbank.example/\t"
           "800-555-0101\thttps://enroll.testbank.example/\tACTIVE\t&DIRECT BANKING "
           "ACCOUNTINFO\tNA\n";
    fs::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fiblueprint.xml",
                  folder / "fiblueprint.xml");
  }

  LxTest::RunResult Lorvanix(const std::string& args, const std::string& input = "") {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args,
                               input, "", program_);
  }

  // Every file under the folder holds none of the texts.
  static void ExpectNoneIn(const fs::path& where, const std::vector<std::string>& texts) {
    std::vector<fs::path> files;
    if (fs::is_regular_file(where)) files.push_back(where);
    if (fs::is_directory(where))
      for (const auto& e : fs::recursive_directory_iterator(where))
        if (e.is_regular_file()) files.push_back(e.path());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      for (const std::string& text : texts)
        EXPECT_EQ(bytes.str().find(text), std::string::npos) << text << " in " << file;
    }
  }

  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  std::string program_;
};

TEST_F(SetupWizardConsoleTest, TheWizardLinksAnAccountOfTheBankAndDownloadsItOnce) {
  std::ofstream(dir_.File("answers"))
      << "Financial Institution=Lorvanix Test Bank\tbutton=Next >\nClose\n"
      << "Customer ID=user1\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In\nClose\n"
      << "938=1\tbutton=Next >\nbutton=Finish\n";
  LxTest::RunResult setup =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " setup --account Checking");
  ASSERT_EQ(setup.status, 0) << setup.out << setup.err;
  EXPECT_EQ(setup.err, "");
  EXPECT_NE(setup.out.find("Everyday Checking-1234567890"), std::string::npos) << setup.out;
  EXPECT_NE(setup.out.find("its first statement downloaded"), std::string::npos);
  EXPECT_NE(setup.out.find("Checking at Lorvanix Test Bank: online account access"),
            std::string::npos)
      << setup.out;
  size_t statements = 0;
  for (const auto& request : server_.Requests()) statements += request.Count("STMTTRNRQ");
  EXPECT_EQ(statements, 1u);
  ExpectNoneIn(dir_.File("c.lxc"), {"user1", "secret1"});
  ExpectNoneIn(dir_.File("c.lxc-wal"), {"user1", "secret1"});
  ExpectNoneIn(dir_.File("settings"), {"user1", "secret1"});
  // A bank goes with the interview alone.
  EXPECT_EQ(Lorvanix("setup 'Lorvanix Test Bank'").status, 2);
  // The account is online now: the wizard refuses it and its link stays.
  LxTest::RunResult again =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " setup --account Checking");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("already been set up for online services"), std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("Checking at Lorvanix Test Bank: online account access"),
            std::string::npos)
      << again.out;
}

TEST_F(SetupWizardConsoleTest, AWrongPinIsSaidSoWithTheNumberAfterIt) {
  std::ofstream(dir_.File("answers"))
      << "Financial Institution=Lorvanix Test Bank\tbutton=Next >\nClose\n"
      << "Customer ID=user1\tPassword=wrong1\tConfirm Password=wrong1\tbutton=Sign In\nCancel\n";
  LxTest::RunResult setup =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("answers")) + " setup --account Checking");
  EXPECT_EQ(setup.status, 1);
  size_t words = setup.out.find("The user ID or PIN is not correct.");
  EXPECT_NE(words, std::string::npos) << setup.out;
  EXPECT_LT(words, setup.out.find("[OLSU-1013]"));
  LxTest::RunResult list = Lorvanix("setup-accounts 'Lorvanix Test Bank' --user user1", "wrong1\n");
  EXPECT_EQ(list.status, 2);
  words = list.err.find("The user ID or PIN is not correct.");
  EXPECT_NE(words, std::string::npos) << list.err;
  EXPECT_LT(words, list.err.find("(setup error -13)"));
}

// "setup --native" opens the window one step earlier: on the introduction, where the account
// is chosen, or on a question of special access, whose No leads to how to reach the bank and
// Set up Later ends the setup.
TEST_F(SetupWizardConsoleTest, TheNativeWizardOpensOnItsIntroductionOrASpecialAccessQuestion) {
  std::ofstream(dir_.File("intro")) << "Lorvanix account=Checking\tbutton=Next >\nCancel\n";
  LxTest::RunResult intro =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("intro")) + " setup --native");
  EXPECT_EQ(intro.status, 1) << intro.out << intro.err;
  size_t introduction = intro.out.find(
      "Select the Lorvanix account you want to connect to your Financial Institution");
  size_t institution = intro.out.find("Select the Financial Institution for this account");
  EXPECT_NE(introduction, std::string::npos) << intro.out;
  EXPECT_NE(institution, std::string::npos) << intro.out;
  EXPECT_LT(introduction, institution);

  std::ofstream(dir_.File("ask")) << "Answer=2\tbutton=Next >\nbutton=Set up Later\n";
  LxTest::RunResult ask = Lorvanix("--answers " + LxTest::Quote(dir_.File("ask")) +
                                   " setup --native --page access --account Checking");
  EXPECT_EQ(ask.status, 1) << ask.out << ask.err;
  EXPECT_NE(ask.out.find("Have you contacted your bank to activate your account"),
            std::string::npos)
      << ask.out;
  EXPECT_NE(ask.out.find("Contact Information"), std::string::npos) << ask.out;
  EXPECT_NE(ask.out.find("The setup did not finish."), std::string::npos);
  EXPECT_EQ(Lorvanix("setup --native --page nowhere").status, 2);
  EXPECT_EQ(Lorvanix("setup --page pin").status, 2);  // --page goes with --native
}

}  // namespace

// A link made outside the wizard keeps the bank's customer id where the wizard's sign-in is
// checked against it: after account link and a download with the user id, the wizard at the
// same bank takes that id and refuses another; a second account linked then signs on with it.
TEST_F(SetupWizardConsoleTest, ALinkMadeByTheConsoleKeepsTheCustomerIdTheWizardChecks) {
  ASSERT_EQ(Lorvanix("account link Savings --bank 'Lorvanix Test Bank' --acctid 2345678901 "
                     "--bankid 121000248")
                .status,
            0);
  std::ofstream(dir_.File("pin")) << "PIN=secret1\nClose\n";
  LxTest::RunResult download =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("pin")) + " download Savings --user user1");
  ASSERT_EQ(download.status, 0) << download.out << download.err;

  const std::string pick = "Financial Institution=Lorvanix Test Bank\tbutton=Next >\nClose\n";
  std::ofstream(dir_.File("other"))
      << pick << "Customer ID=other\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In\n"
      << "OK\nCancel\n";
  LxTest::RunResult refused =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("other")) + " setup --account Checking");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("The Customer ID you used previously is user1."), std::string::npos)
      << refused.out;

  std::ofstream(dir_.File("same"))
      << pick << "Customer ID=user1\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In\n"
      << "Close\n938=1\tbutton=Next >\nbutton=Finish\n";
  LxTest::RunResult linked =
      Lorvanix("--answers " + LxTest::Quote(dir_.File("same")) + " setup --account Checking");
  ASSERT_EQ(linked.status, 0) << linked.out << linked.err;
  EXPECT_NE(linked.out.find("Checking at Lorvanix Test Bank: online account access"),
            std::string::npos)
      << linked.out;

  // An account linked at the bank now takes its customer id: its download signs on as user1.
  ASSERT_EQ(Lorvanix("account unlink Savings", "Yes\n").status, 0);
  ASSERT_EQ(Lorvanix("account link Savings --bank 'Lorvanix Test Bank' --acctid 2345678901 "
                     "--bankid 121000248")
                .status,
            0);
  download = Lorvanix("--answers " + LxTest::Quote(dir_.File("pin")) + " download Savings");
  EXPECT_EQ(download.status, 0) << download.out << download.err;
  ExpectNoneIn(dir_.File("c.lxc"), {"user1", "secret1"});
}

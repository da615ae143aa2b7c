// The directory of financial institutions as a user reaches it from the console: a directory
// file checked (its logs in Logs/ of the current folder), the installed directory listed, and
// the directory updated from the loopback update service, where only a signed reply installs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/console_run.h"
#include "support/fidir_server.h"

namespace {

using LxTest::RunResult;
using Reply = LxTest::FidirServer::Reply;

class FidirConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);  // the check's logs land here
  }
  void TearDown() override { EXPECT_EQ(chdir(previous_.c_str()), 0); }
  std::string Folder() const { return dir_.File("settings/components/olb/branding/filist/"); }
  LxTest::TempDir dir_;
  std::string previous_;
};

TEST_F(FidirConsoleTest, TheCheckAnswersByItsExitStatusAndPrintsItsLogs) {
  std::string bundled = std::string(LX_SOURCE_DIR) + "/resources/fidir/";
  RunResult clean = LxTest::RunLorvanix(dir_, {"fidir", "--check", bundled + "fidir.txt"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_NE(clean.out.find("is a clean directory file (0)"), std::string::npos) << clean.out;
  RunResult lines =
      LxTest::RunLorvanix(dir_, {"fidir", "--check", bundled + "fidir-check-sample.txt"});
  EXPECT_EQ(lines.status, 1);
  EXPECT_NE(lines.out.find("Line #6 - 10060"), std::string::npos) << lines.out;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Logs/FIDir_MissingRequiredFields.txt")));
  RunResult rules = LxTest::RunLorvanix(
      dir_, {"fidir", "--check", std::string(LX_TEST_DATA_DIR) + "/fidir/rules-broken.txt"});
  EXPECT_EQ(rules.status, 1);
  EXPECT_NE(rules.out.find("Possible reason = Item has duplicate name"), std::string::npos);
  EXPECT_EQ(rules.out.find("Line #"), std::string::npos);  // every line read cleanly
}

TEST_F(FidirConsoleTest, TheInstalledDirectoryListsParentsBranchesAndMergedEntries) {
  RunResult all = LxTest::RunLorvanix(dir_, {"fidir"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("5 institutions"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("  Summit Federal - Northwest  (BID 10031)"), std::string::npos);
  EXPECT_NE(all.out.find("merged with BID 10021:"), std::string::npos);
  RunResult found = LxTest::RunLorvanix(dir_, {"fidir", "--find", "prairie"});
  EXPECT_NE(found.out.find("Prairie State Bank"), std::string::npos);
  EXPECT_EQ(found.out.find("Harbor Mutual Bank"), std::string::npos);
}

// An installation without a bundled directory names the directory as missing; the one the test
// bank prepares holds the build's directory with the test bank in it, for a new settings folder,
// and its root certificate file.
TEST_F(FidirConsoleTest, AMissingDirectoryIsToldAsMissingAndTheTestBanksInstallationHoldsOne) {
  std::unique_ptr<LxTest::InstalledRoots> roots;
  std::string bare = LxTest::InstallConsole(dir_.File("bare"), {}, roots);
  roots.reset();
  std::filesystem::remove_all(dir_.File("bare/share/lorvanix/fidir"));
  RunResult missing = LxTest::RunLorvanix(dir_, "fidir", "", dir_.File("bare-settings"), bare);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("fidir.txt: missing, and the installation's "), std::string::npos)
      << missing.out;
  EXPECT_EQ(missing.out.find("has errors"), std::string::npos) << missing.out;

  // Its input ended at once, the test bank prepares the installation and stops.
  std::string install = dir_.File("test-bank");
  ASSERT_EQ(std::system((std::string(LX_BIN_DIR) + "/lxtestbankd " + LxTest::Quote(install) +
                         " user1 secret1 </dev/null >/dev/null 2>&1")
                            .c_str()),
            0);
  // Its root certificate file is built with it, as an installer builds it: the installation's
  // sessions write nothing under it.
  EXPECT_TRUE(std::filesystem::exists(install + "/share/lorvanix/ofxroots.crt"));
  RunResult offered = LxTest::RunLorvanix(dir_, "fidir --find 'Test Bank'", "",
                                          dir_.File("bank-settings"), install + "/bin/lorvanix");
  EXPECT_EQ(offered.status, 0) << offered.out;
  EXPECT_NE(offered.out.find("Lorvanix Test Bank  (BID 19501)"), std::string::npos) << offered.out;
}

TEST_F(FidirConsoleTest, AnUpdateInstallsASignedReplyAndNothingTampered) {
  LxTest::FidirServer server;
  ASSERT_TRUE(server.Started());
  ASSERT_EQ(LxTest::RunLorvanix(dir_, {"fidir"}).status, 0);  // installs the bundled copy
  std::ofstream(dir_.File("settings/lxw.ini"), std::ios::app) << server.IniLines();
  server.Answer(Reply::kTampered, {{"fidir.txt", "FILIST\n0\n", 'u'}});
  RunResult tampered = LxTest::RunLorvanix(dir_, {"fidir", "--update", "--force"});
  EXPECT_EQ(tampered.status, 2);
  EXPECT_NE(tampered.err.find("not signed by the service's key; the files stay as they were"),
            std::string::npos)
      << tampered.err;
  EXPECT_NE(LxTest::Slurp(Folder() + "fidir.txt").find("Harbor Mutual Bank"), std::string::npos);
  std::string changed = LxTest::Slurp(std::string(LX_SOURCE_DIR) + "/resources/fidir/fidir.txt");
  changed.replace(changed.find("Harbor Mutual Bank"), 18, "Harbor Coast Bank");
  server.Answer(Reply::kFiles, {{"fidir.txt", changed, 'u'}});
  RunResult signed_ = LxTest::RunLorvanix(dir_, {"fidir", "--update", "--force"});
  EXPECT_EQ(signed_.status, 0) << signed_.err;
  EXPECT_NE(signed_.out.find("Download completed ..."), std::string::npos) << signed_.out;
  // It says what it did: an update that installed files does not call the directory current.
  EXPECT_NE(signed_.out.find("the directory was updated: fidir.txt installed"), std::string::npos)
      << signed_.out;
  EXPECT_EQ(signed_.out.find("up to date"), std::string::npos);
  std::ofstream(Folder() + "index.ini", std::ios::app) << "Frequency=NEVER\n";
  RunResult again = LxTest::RunLorvanix(dir_, {"fidir", "--update"});
  EXPECT_NE(again.out.find("no update of the directory is due"), std::string::npos) << again.out;
  EXPECT_NE(LxTest::RunLorvanix(dir_, {"fidir", "--find", "coast"}).out.find("Harbor Coast Bank"),
            std::string::npos);
}

}  // namespace

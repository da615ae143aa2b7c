// The console's online tools as a user runs them: the discovery offer keeps its groups in the
// settings from one run to the next, the test-server switch takes only https addresses and
// switches its six keys through its dialog, the REST client refuses a URL before anything is
// sent, and the context data source answers its one value.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class OnlineToolsConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(
        dir_, "--create --company " + LxTest::Quote(dir_.File("company.lxc")) + " " + args);
  }
  std::string Answers(const std::string& lines) {
    std::string file = dir_.File("answers");
    std::ofstream(file) << lines;
    return "--answers " + LxTest::Quote(file);
  }
  // The experiment group the discovery command printed: "A" or "B".
  static std::string ExperimentGroup(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("experiment group: ([AB])")) ? m[1].str() : "";
  }
  LxTest::TempDir dir_;
};

TEST_F(OnlineToolsConsoleTest, DiscoveryKeepsItsGroupsAcrossRuns) {
  RunResult first = Lorvanix(Answers("3404=1\tbutton=Close\n") + " discovery");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("Customer group: BillpayNonUser (4)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Learn more when done: lxw:BillPayServiceInfo"), std::string::npos)
      << first.out;
  std::string drawn = ExperimentGroup(first.out);
  ASSERT_FALSE(drawn.empty()) << first.out;
  std::string kept = LxTest::Slurp(dir_.File("settings") + "/values.ini");
  EXPECT_NE(kept.find(std::string("AB1=long:") + (drawn == "A" ? "1" : "2")), std::string::npos)
      << kept;

  // The group is read back from the settings, not drawn again: a stored group stands.
  std::string other = drawn == "A" ? "2" : "1";
  std::ofstream(dir_.File("settings") + "/values.ini")
      << "[LXCCBP Discovery AVM Cache]\nLXBPGroup=long:4\nAB1=long:" << other << "\n";
  for (int run = 0; run < 2; ++run) {
    RunResult again = Lorvanix("--yes discovery");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ExperimentGroup(again.out), drawn == "A" ? "B" : "A") << again.out;
    EXPECT_NE(again.out.find("Learn more when done: no"), std::string::npos) << again.out;
  }
}

TEST_F(OnlineToolsConsoleTest, TestServerSwitchTakesHttpsAddressesAndItsDialog) {
  RunResult plain = Lorvanix("--yes test-servers --set FISite=http://fi.test/select");
  EXPECT_NE(plain.status, 0);
  EXPECT_NE(plain.err.find("FISite must be an https address"), std::string::npos) << plain.err;

  RunResult enabled = Lorvanix(Answers("Enable\nOK\n") + " test-servers");
  ASSERT_EQ(enabled.status, 0) << enabled.err;
  EXPECT_NE(enabled.out.find("The test servers are enabled."), std::string::npos) << enabled.out;
  EXPECT_NE(enabled.out.find("[Online] SkipSecureURL=Y"), std::string::npos) << enabled.out;

  RunResult disabled = Lorvanix(Answers("Disable\nOK\n") + " test-servers");
  ASSERT_EQ(disabled.status, 0) << disabled.err;
  EXPECT_NE(disabled.out.find("The test servers are disabled."), std::string::npos) << disabled.out;
  EXPECT_NE(disabled.out.find("[FISelect] FIListURL=\n"), std::string::npos) << disabled.out;
}

TEST_F(OnlineToolsConsoleTest, RestRefusesAndContextAnswers) {
  for (const char* url : {"http://127.0.0.1:9/x", "https://127.0.0.1:9/x"}) {
    SCOPED_TRACE(url);
    RunResult refused = Lorvanix(std::string("rest GET ") + url);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("the URL is refused"), std::string::npos) << refused.err;
  }

  RunResult value = Lorvanix("context");
  ASSERT_EQ(value.status, 0) << value.err;
  EXPECT_EQ(value.out, "OnlineBanking.GetNumBanksWithOnlineAccnts = 0\n");
  RunResult unknown = Lorvanix("context OnlineBanking.Other");
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.out.find("Unknown Value (-5100)"), std::string::npos) << unknown.out;
}

}  // namespace

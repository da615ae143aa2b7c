// The critical update: the channel list, the folding of the outcomes into one result, a run
// against the tests' update server, the progress the window shows and its Stop.
#include "update/critical_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/module_fixture.h"
#include "support/update_server.h"

namespace {

// Checks the foreground update from its pure helpers up to its window. The list and folding tests
// call plain functions over tables of cases and need no fixture. The fixture tests work in the
// host's settings folder: one points it at a local update server and reads the results and files
// of a run, the other feeds progress texts to a screen and drives its Stop with a lock file and
// hand-made timer ticks.
class CriticalUpdateTest : public LxTest::ModuleFixture {};

TEST(CriticalListTest, NamesAreSplitAtTildesAndTrimmedAndNoneMayBeEmpty) {
  struct Case {
    const char* list;
    bool ok;
    std::vector<std::string> names;
  };
  // A name is judged after trimming, so "A~ ~B" fails just as "A~~B" does, and an empty list
  // counts as one empty name.
  const Case kCases[] = {
      {"A~B", true, {"A", "B"}},
      {" A \t~ B ", true, {"A", "B"}},
      {"Patch", true, {"Patch"}},
      {"A~~B", false, {}},
      {"~A", false, {}},
      {"A~", false, {}},
      {"", false, {}},
      {"A~ ~B", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    std::vector<Util::TString> names;
    EXPECT_EQ(SplitForegroundChannels(c.list, names), c.ok);
    if (!c.ok) continue;
    ASSERT_EQ(names.size(), c.names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(std::string(names[i].c_str()), c.names[i]);
  }
}

TEST(CriticalListTest, OutcomesFoldIntoOneResult) {
  struct Case {
    int32_t run;
    std::vector<std::pair<int32_t, int32_t>> channels;  // state, error
    uint32_t result;
  };
  // A failure is the low 16 bits of the error under 0x80040000: 12029 is 0x2EFD and gives
  // 0x80042EFD, and 0x80004005 keeps 0x4005 and gives 0x80044005. State 3 yields 1223 (0x4C7)
  // without an error of its own, and a run error of 1223 wins over the channel's 12029.
  const Case kCases[] = {
      {0, {{1, 0}, {2, 0}}, 0},
      {0, {{2, 0}, {0, 12029}}, 0x80042EFD},
      {0, {{1, 0}, {3, 0}}, 0x800404C7},
      {0, {{4, 0}, {0, 15222}}, 0x80043B76},
      {0, {{7, 0}}, 0},
      {1223, {{0, 12029}}, 0x800404C7},
      {static_cast<int32_t>(0x80004005), {}, 0x80044005},
  };
  for (const Case& c : kCases) {
    std::vector<CCUChannelInformation> records;
    for (auto [state, error] : c.channels) {
      records.emplace_back("X", 0);
      records.back().state = state;
      records.back().errorCode = error;
    }
    // Pointers are taken only once all records are in, since a growing vector moves its elements
    // and would leave earlier pointers dangling.
    std::vector<CCUChannelInformation*> pointers;
    for (CCUChannelInformation& r : records) pointers.push_back(&r);
    EXPECT_EQ(static_cast<uint32_t>(FoldForegroundResult(c.run, pointers.data(),
                                                         static_cast<int32_t>(pointers.size()))),
              c.result);
  }
}

TEST_F(CriticalUpdateTest, ARunDownloadsTheChannelsAndWritesTheirOutcomes) {
  LxTest::UpdateServer server;
  ASSERT_TRUE(server.Started());
  server.Configure(Host::SettingsDir());
  LxTest::UpdateServer::Channel message;
  message.name = "Message";
  message.version = "M1";
  message.files = {{"notes.txt", "notes"}};
  server.Offer(message);
  EXPECT_EQ(DoForegroundDownload("Message", "", "", ""), 0);
  EXPECT_TRUE(std::filesystem::exists(Host::SettingsDir() + "/Update/Message/notes.txt"));

  // An hour later the same version: nothing new; Patch is not offered, Nonesuch not known.
  Host::SetClock(LxTest::kTestClockStart + 3600);
  CCUChannelInformation a("Message", 0), b("Patch", 0), c("Nonesuch", 0);
  CCUChannelInformation* channels[] = {&a, &b, &c};
  CCUClientData texts;
  // The -1 that the unknown channel gets below does not reach the result, which is 1223 (0x4C7) in
  // the same folded form as in the table above.
  EXPECT_EQ(static_cast<uint32_t>(DoForegroundDownload(&texts, channels, 3)), 0x800404C7u);
  EXPECT_EQ(a.state, 2);  // nothing new this time
  EXPECT_EQ(b.state, 4);
  EXPECT_EQ(c.state, 6);
  EXPECT_EQ(c.errorCode, -1);

  // A server that cannot be reached: the channel's error.
  server.Configure(Host::SettingsDir(), LxTest::UpdateServer::UnreachableAddress());
  EXPECT_EQ(static_cast<uint32_t>(DoForegroundDownload("Message", "label", "", "")), 0x80042EFDu);
}

TEST_F(CriticalUpdateTest, TheWindowFollowsTheProgressAndStopsWithinItsTicks) {
  CCUScreen screen;
  CCUDataManager& manager = screen.Manager();
  struct Step {
    const char* progress;
    const char* status;
    int32_t percent;
    uint8_t done;
  };
  // The steps share one manager, so their order matters: "x" has no percentage and keeps the 7
  // before it, and "installed" keeps the 100 while done falls back to 0.
  const Step kSteps[] = {
      {"7% of 12 KB", "Patch Downloading...", 7, 0},
      {"x", "Patch Downloading...", 7, 0},
      {"100% of 12 KB", "Patch Copying...", 100, 1},
      {"installed", "Patch installed ", 100, 0},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.progress);
    manager.OnChannelStatus(&screen, "Patch", s.progress);
    EXPECT_EQ(std::string(screen.Data().status.c_str()), s.status);
    EXPECT_EQ(screen.Data().percent, s.percent);
    EXPECT_EQ(screen.Data().done, s.done);
  }

  // Another process's update that goes on: Stop, then a tick a second until the 22nd.
  std::filesystem::create_directories(Host::SettingsDir() + "/Update");
  // The temporary stream closes at the end of the statement, so the lock file is complete before
  // the click looks at it.
  std::ofstream(Host::SettingsDir() + "/Update/agent.lock") << 1;
  EXPECT_EQ(screen.OnObjClick(52), -1);
  EXPECT_EQ(std::string(screen.Data().status.c_str()), "Stopping Updates...");
  // A second Stop while the first is pending returns the same value and does not cut the wait
  // short.
  EXPECT_EQ(screen.OnObjClick(52), -1);
  while (screen.Ticks() < 22) screen.OnTimer();
  EXPECT_EQ(screen.Ticks(), 22);
  // The bar moves 5 a tick and wraps after 100: tick 20 shows 100, tick 21 shows 0, and tick 22
  // shows 110 % 105 = 5.
  EXPECT_EQ(screen.Data().percent, (22 * 5) % 105);
  std::filesystem::remove(Host::SettingsDir() + "/Update/agent.lock");
}

}  // namespace

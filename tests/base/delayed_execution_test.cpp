// Deferred execution: the action runs on the (maxPasses + 1)-th arrival, after what was queued
// before it; each arrival first lets the live windows' messages run, drops those of windows
// that are gone and of the thread, and hands a quit request back to the host.
#include "base/delayed_execution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/winuser.h"
#include "hostenv/messages.h"

#include "support/module_fixture.h"

namespace {

// Runs deferred actions through the host's message pump and compares one shared log with the
// expected order of events. Creating a message with new is enough to queue it, and the tests keep
// no pointer to it. An action that has passes left queues a fresh object behind whatever is
// waiting; once they are used up it runs. Window messages reach the same log through the form
// callback, so the order between the two queues can be checked.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A deferred action with a payload, which logs each arrival and its action.
class LoggedAction : public DelayedExecution {
 public:
  // The form the tests use: no pass made yet.
  LoggedAction(int32_t passes, std::string name) : LoggedAction(passes, 0, std::move(name)) {}
  LoggedAction(int32_t passes, int32_t made, std::string name)
      : DelayedExecution(passes, made), m_name(std::move(name)) {
    // Logged while constructing, so the first queuing and each repost leave a line with their pass
    // count.
    Log().push_back(m_name + " queued at pass " + std::to_string(made));
  }
  void Execute() override { Log().push_back(m_name + " ran"); }
  // The new object queues itself in its constructor. The name has to be handed on, because nothing
  // else of the old object reaches the new one.
  void Repost(int32_t passes, int32_t made) override { new LoggedAction(passes, made, m_name); }

 private:
  std::string m_name;
};

// Another application message, queued beside the deferred ones.
class Marker : public AppMsg {
 public:
  explicit Marker(std::string name) : AppMsg(nullptr), m_name(std::move(name)) {}
  void ProcessMsg() override { Log().push_back(m_name); }

 private:
  std::string m_name;
};

int g_windowMessages = 0;

long CountingProc(HWND /*form*/, short event, int32_t object, intptr_t /*param*/) {
  if (event == kFormEventWindowMessage) {
    // Counted as well as logged, so that a test can check the number of messages without reading
    // the log.
    ++g_windowMessages;
    Log().push_back("window message " + std::to_string(object));
  }
  return 0;
}

class DelayedExecutionTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    // The log and the counter are global and would otherwise carry over from the test before.
    Log().clear();
    g_windowMessages = 0;
  }

  static HWND OpenForm() {
    // Messages for the form's window are delivered to CountingProc as form events.
    return FormWinCreate(LxTest::ModuleInstance(), 101, CountingProc, nullptr, nullptr, nullptr,
                         false, nullptr);
  }
};

}  // namespace

TEST_F(DelayedExecutionTest, TheActionRunsOnTheArrivalAfterItsPassesBehindWhatWasQueued) {
  new Marker("before");
  new LoggedAction(2, "twice");
  new Marker("after");
  // In order: before, the action at pass 0, after, the action at pass 1, the action at pass 2. The
  // second arrival falls behind "after" because the repost joins the end of the queue.
  EXPECT_EQ(Host::PumpMessages(), 5u) << "three arrivals of the action and two markers";
  // The first line is written by the constructor, before the pump starts.
  const std::vector<std::string> kExpected = {"twice queued at pass 0", "before",
                                              "twice queued at pass 1", "after",
                                              "twice queued at pass 2", "twice ran"};
  EXPECT_EQ(Log(), kExpected);
}

TEST_F(DelayedExecutionTest, NoPassesOrANegativeCountRunsAtTheFirstArrival) {
  for (int32_t passes : {0, -3}) {
    Log().clear();
    new LoggedAction(passes, "now");
    // One message pumped means that the action ran without a repost.
    EXPECT_EQ(Host::PumpMessages(), 1u) << passes;
    EXPECT_EQ(Log().back(), "now ran");
  }
}

TEST_F(DelayedExecutionTest, LiveWindowsMessagesRunFirstAndOthersAreDropped) {
  HWND live = OpenForm();
  HWND gone = OpenForm();
  ASSERT_TRUE(live && gone);
  EXPECT_TRUE(PostMessageA(live, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostMessageA(gone, WM_USER + 2, 0, 0));
  EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 3, 0, 0));  // the thread's own
  // Closed only after its message was posted, so that message is waiting for a window that no
  // longer exists when the action arrives.
  FormWinAbort(gone);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageA(gone, WM_USER + 4, 0, 0));
  new LoggedAction(0, "after the windows");
  Host::PumpMessages();
  // WM_USER is 1024, so the live window's message shows as 1025; 1026 and 1027 must not appear.
  const std::vector<std::string> kExpected = {"after the windows queued at pass 0",
                                              "window message 1025", "after the windows ran"};
  EXPECT_EQ(Log(), kExpected);
  EXPECT_EQ(g_windowMessages, 1);
  // The dropped messages have left the queue too and are not kept for a later arrival.
  EXPECT_EQ(Host::PendingWindowMessages(), 0u);
  FormWinAbort(live);
}

TEST_F(DelayedExecutionTest, AQuitRequestIsHandedBackAndThePassesGoOn) {
  HWND live = OpenForm();
  ASSERT_NE(live, nullptr);
  // A code other than 0, so the check below can tell that the request is raised anew and does not
  // keep its code.
  PostQuitMessage(3);
  PostMessageA(live, WM_USER + 1, 0, 0);
  // One pass, so the action must survive the quit request, be queued again and still run.
  new LoggedAction(1, "passing");
  Host::PumpMessages();
  EXPECT_EQ(g_windowMessages, 1) << "the window's message ran before the quit was met";
  EXPECT_EQ(Log().back(), "passing ran");
  int code = -1;
  EXPECT_TRUE(Host::TakeQuitRequest(&code));
  EXPECT_EQ(code, 0) << "asked again with exit code 0";
  FormWinAbort(live);
}

TEST_F(DelayedExecutionTest, TheHostExitsOnTheThirdArrivalOfTheExitAfterAnImport) {
  // Empties the list, so that only commands posted by this test are counted.
  Host::TakePostedCommands();
  new DelayedAppExit(2);
  new Marker("the import's refresh");
  // Three arrivals of the exit and one marker; the exit posts its command on the last arrival
  // only, hence the single entry below.
  EXPECT_EQ(Host::PumpMessages(), 4u);
  std::vector<Host::PostedCommand> posted = Host::TakePostedCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].command, 117);
  EXPECT_EQ(posted[0].arg1, 0);
  EXPECT_EQ(posted[0].arg2, 0);
}

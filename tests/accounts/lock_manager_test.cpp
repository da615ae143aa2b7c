// Exclusive use of online banking: silent in single-user mode, asked for in multi-user mode,
// refused while another user holds it (who is named), the clock limit, delayed acquisition,
// refused release while an activity is open, and the multi-user messages.
#include "accounts/lock_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/locks.h"
#include "host/win.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/messages.h"

#include "accounts/lock_messages.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

// The tests run the module's lock manager as the current user and play other users through
// simulated sessions of the same company file. A request is answered at once or leaves a handler
// in the message queue, which runs when the test pumps messages. Answers to questions are queued
// before the call that asks, and what was shown is collected for checking. The lock, the marked
// contexts and the warning state are module-wide, so the fixture resets the manager before and
// after a test. FreeForOthers checks the lock from outside, by trying to take it as another
// session.
constexpr int64_t kFirstOf2028 = 1830297600;  // 2028-01-01 00:00:00 UTC
constexpr char kBadClock[] =
    "The system time on your computer is greater than December 31, 2027 11:59PM GMT.  The "
    "Vero Reviz feature will not operate with this system time.";
// The name in the text is the one given to the simulated session that holds the lock.
constexpr char kHeldByBob[] =
    "Only one user at a time is allowed to do bank feeds. bob must Release Exclusive Use from "
    "the Vero Reviz menu before you can use any Vero Reviz features or edit any online "
    "transactions.";

class LockManagerTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    ResetLockManager();
  }

  void TearDown() override {
    // The other session's lock goes first, then the manager's own state, while the environment of
    // the base fixture is still up.
    theirs_.reset();
    ResetLockManager();
    LxTest::ModuleFixture::TearDown();
  }

  // The lock manager's state is module-wide; each test starts with nothing held.
  static void ResetLockManager() {
    // The contexts are cleared first, because a release is refused while an activity is marked
    // open. The release is the silent form, and the pump at the end runs handlers still queued, so
    // that none of them acts in the next test.
    for (int32_t c = 0; c < LxEnumerations::kOLBContextCount; ++c) OLBLockMgr::UnlockContext(c);
    OLBLockMgr::ReleaseExclusiveUse(0, CAccnt());
    OLBLockMgr::SetLockStatus(OLBLockMgr::kLockNotHeld);
    Host::PumpMessages();
  }

  void OpenMultiUser() {
    // The base fixture leaves the file open, so it is closed and the same file opened again in
    // multi-user mode.
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
    ASSERT_TRUE(MultiUserMode());
  }

  // Another user's session of the file; with a pid of no process it is a session that died.
  std::string OtherUser(const std::string& name, int64_t pid = ::getpid()) {
    // By default the session carries the pid of this test process and so counts as alive.
    return Host::SimulateOtherSession(name, pid);
  }

  // Takes the online feature lock as that session, as its lorvanix would.
  static bool TakeLockAs(const std::string& session, CFeatureLock& lock) {
    // The identity is switched for the one call and then set back, so that later calls run as the
    // user under test again. The lock object belongs to the caller, which decides how long the
    // lock is held.
    Host::ActAsSession(session);
    LockReturnInfoType result;
    bool taken = lock.AcquireLock(&result, LxTest::ModuleInstance(), kOnlineFeatureLock, 0);
    Host::ActAsSession("");
    return taken;
  }

  bool TakeTheirLock(const std::string& session) {
    theirs_ = std::make_unique<CFeatureLock>();
    return TakeLockAs(session, *theirs_);
  }

  // Whether another session could take the online feature lock now (it is given back).
  bool FreeForOthers() {
    std::string probe = OtherUser("probe");
    bool free = false;
    {
      // The inner block ends the lock's life before the session that took it is ended, so the
      // probe leaves nothing behind.
      CFeatureLock lock;
      free = TakeLockAs(probe, lock);
    }
    Host::EndSession(probe);
    return free;
  }

  // Holds the other user's lock until it is reset, replaced or torn down.
  std::unique_ptr<CFeatureLock> theirs_;
};

}  // namespace

TEST_F(LockManagerTest, SingleUserTakesTheLockWithoutAsking) {
  // Nothing asked for the lock before this, so in single-user mode the query itself takes it.
  EXPECT_EQ(OLBLockMgr::IsLocked(), 1);
  EXPECT_EQ(OLBLockMgr::NotLocked(), 0);
  EXPECT_EQ(OLBLockMgr::GetLockStatus(), OLBLockMgr::kLockHeld);
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0), 1);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(1), 1);
  // The user's own lock does not count as in use; that answer is for a lock held by another
  // session.
  EXPECT_EQ(OLBLockMgr::IsInUse(1), 0);
  EXPECT_EQ(OLBLockMgr::AcquireExclusiveUse(1, 1), 1);
  // Queued messages are delivered before the check, so a message that was merely postponed would
  // be noticed. The last check shows that the real lock is held and not just the manager's status.
  Host::PumpMessages();
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_FALSE(FreeForOthers());
}

TEST_F(LockManagerTest, AClockPastTheLimitRefusesAndWarnsOnce) {
  Host::SetClock(kFirstOf2028);
  // The first refusal shows the warning. The later calls are refused too, but the number of
  // messages stays at 1.
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0], kBadClock);
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  EXPECT_EQ(OLBLockMgr::LockForContext(1, 0), 0);
  EXPECT_EQ(OLBLockMgr::AcquireExclusiveUse(0, 0), 0);
  EXPECT_EQ(user_.Shown().size(), 1u);
  EXPECT_TRUE(FreeForOthers());  // the lock is never taken

  // One second earlier is 23:59:59 on December 31, 2027, which is still accepted, so the limit
  // itself is the first refused second.
  Host::SetClock(kFirstOf2028 - 1);  // the last second of 2027
  EXPECT_EQ(OLBLockMgr::IsLocked(), 1);
  Host::SetClock(kFirstOf2028);
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  EXPECT_EQ(user_.Shown().size(), 2u);  // a good year let the warning show again
}

TEST_F(LockManagerTest, TheLockFollowsTheRunningClockNotTheMachinesDate) {
  // The clock runs on during the test, so the start is compared with a tolerance of 600 seconds.
  EXPECT_NEAR(static_cast<double>(Host::Now()), static_cast<double>(LxTest::kTestClockStart), 600)
      << "the fixture runs on the tests' day";
  Host::StartClockAt(kFirstOf2028);  // runs on from 2028, whatever the machine's date
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  // Back on the tests' day the same call succeeds, so the refusal does not outlast the wrong date.
  LxTest::StartTestClock();
  EXPECT_EQ(OLBLockMgr::IsLocked(), 1);
}

TEST_F(LockManagerTest, MultiUserAsksBeforeTakingTheLock) {
  OpenMultiUser();
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);  // only asked for, never taken in passing
  // The answer is queued first because the question is put and answered inside the call.
  user_.Queue("No");
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0), 0);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Lorvanix Vero Reviz Features");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "In order to open the Vero Reviz Center, you need to have exclusive use of the Vero "
            "Reviz features.\n\nDo you want to acquire exclusive use of the Vero Reviz features "
            "now? (Lorvanix must close all open windows to continue.)");
  // A "No" must leave nothing behind: neither a mark for the context nor the lock itself.
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(1), 0);
  EXPECT_TRUE(FreeForOthers());

  user_.Queue("Yes");
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0), 1);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(1), 1);
  EXPECT_EQ(OLBLockMgr::GetLockStatus(), OLBLockMgr::kLockHeld);
  EXPECT_FALSE(FreeForOthers());
  // Held already: another activity only marks its context.
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextMessage, 0), 1);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(4), 1);
  // The two messages are the questions answered "No" and "Yes"; the request for the message
  // context added none.
  EXPECT_EQ(user_.Shown().size(), 2u);
}

TEST_F(LockManagerTest, QuestionsNameTheRequestOfTheContext) {
  struct Case {
    int32_t context;
    const char* request;
  };
  // The number picks the phrase placed after "In order to". Context 16 falls back to the general
  // phrase of context 0.
  const Case kCases[] = {
      {0, "engage in any online activities"},
      {3, "make changes to the online information for this transfer"},
      {12, "do Send/Receive to complete your previous connection"},
      {15, "import a WebConnect file"},
      {16, "engage in any online activities"},  // the direct-connect run has no text of its own
  };
  OpenMultiUser();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.context);
    user_.ClearShown();
    // Declining keeps the lock free, so the next context is asked as well. With the lock held, no
    // further question would appear.
    user_.Queue("No");
    EXPECT_EQ(OLBLockMgr::LockForContext(c.context, 0), 0);
    ASSERT_EQ(user_.Shown().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this checks how the
    // text begins.
    EXPECT_EQ(user_.Shown()[0].prompt.lines[0].rfind(
                  std::string("In order to ") + c.request + ", you need", 0),
              0u);
  }
  user_.ClearShown();
  user_.Queue("Yes");
  // A direct request for exclusive use belongs to no activity and has a question of its own.
  EXPECT_EQ(OLBLockMgr::AcquireExclusiveUse(1, 1), 1);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "You have requested exclusive use of the Lorvanix Vero Reviz features. Lorvanix must "
            "close all open windows to continue. Do you wish to continue?");
  EXPECT_EQ(OLBLockMgr::AcquireExclusiveUse(1, 1), 1);  // held: nothing asked
  EXPECT_EQ(user_.Shown().size(), 1u);
}

TEST_F(LockManagerTest, AnotherUsersLockIsRefusedAndTheHolderNamedLater) {
  OpenMultiUser();
  std::string bob = OtherUser("bob");
  ASSERT_TRUE(TakeTheirLock(bob));
  // With 0 the query answers without queuing a refusal, which is why exactly one message appears
  // later: the one from the lock request.
  EXPECT_EQ(OLBLockMgr::IsInUse(0), 1);
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0), 0);
  EXPECT_TRUE(user_.Shown().empty());  // nothing is asked, and the refusal waits
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(1), 0);
  Host::PumpMessages();
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Vero Reviz In Use");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0], kHeldByBob);

  // The refusal is shown only while a company file is open.
  user_.ClearShown();
  // With 1 the query queues the refusal. The file is closed before the queue runs, so the handler
  // finds no open company and stays silent.
  EXPECT_EQ(OLBLockMgr::IsInUse(1), 1);
  Host::CloseCompany();
  Host::PumpMessages();
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(LockManagerTest, TheLockComesFreeWhenItsHolderLeavesOrDied) {
  struct Case {
    const char* name;
    bool died;
  };
  const Case kCases[] = {{"holder closed the file", false}, {"holder died", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenMultiUser();
    // In the second case the lock taken by the first is still held by this user, so the manager
    // has to let it go before bob can take it.
    ResetLockManager();
    // A pid that belongs to no process makes bob's session a dead one. It is not ended in that
    // case, so the lock request itself has to find that the holder is gone.
    std::string bob = OtherUser("bob", c.died ? Host::UnusedPid() : ::getpid());
    ASSERT_TRUE(TakeTheirLock(bob));
    if (!c.died) {
      EXPECT_EQ(OLBLockMgr::IsInUse(0), 1);
      Host::EndSession(bob);
    }
    user_.Queue("Yes");
    EXPECT_EQ(OLBLockMgr::LockForContext(1, 0), 1);
    EXPECT_EQ(OLBLockMgr::IsInUse(0), 0);
    theirs_.reset();
  }
}

TEST_F(LockManagerTest, DelayedLockFinishesAfterTheHandler) {
  OpenMultiUser();
  user_.Queue("Yes");
  // The second argument asks for delayed locking: the user agrees, yet the result is 0 because the
  // lock is taken later by a queued handler. Until then the acquisition counts as in progress, and
  // a further request is turned away.
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCancelPayment, 1), 0);
  EXPECT_EQ(OLBLockMgr::AcquireOnlineLockInProgress(), 1);
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCancelPayment, 0), 0);
  EXPECT_EQ(user_.Shown().size(), 1u);  // the second call asked nothing
  EXPECT_EQ(Host::PumpMessages(), 1u);
  EXPECT_EQ(OLBLockMgr::GetLockStatus(), OLBLockMgr::kLockHeld);
  EXPECT_EQ(OLBLockMgr::IsLocked(), 1);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(8), 0);  // neither call nor handler marks it
  // The lock is held by now, but the activity has to ask again to have its context marked; until
  // then a release would not be refused on its account.
  EXPECT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCancelPayment, 0), 1);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(8), 1);
}

TEST_F(LockManagerTest, OpenWindowsAreClosedBeforeTheLockIsHeld) {
  static const char kForm[] = "form 700 \"Register\"\nbutton 51 \"OK\" default\n";
  static const LXResourceEntry kEntries[] = {
      {kResTypeForm, 700, reinterpret_cast<const unsigned char*>(kForm), sizeof kForm}};
  static const LXResourceSection kSection = {1, kEntries};
  static HINSTANCE instance = LXRegisterModule("windows", &kSection);
  OpenMultiUser();
  // A window has to be open beforehand, so that an empty front position after the request shows it
  // was closed on the way to the lock.
  HWND window = FormWinCreate(instance, 700, nullptr, nullptr, nullptr, nullptr, false, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(WMFrontChildWindow(), window);
  user_.Queue("Yes");
  EXPECT_EQ(OLBLockMgr::LockForContext(1, 0), 1);
  EXPECT_EQ(WMFrontChildWindow(), nullptr);
}

TEST_F(LockManagerTest, ReleaseIsRefusedWhileAnActivityIsOpen) {
  OpenMultiUser();
  user_.Queue("Yes");
  ASSERT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextTransfer, 0), 1);
  // This marks the context directly, without a request for the lock, which is held already.
  OLBLockMgr::LockContext(LxEnumerations::kOLBContextDirectConnect);
  user_.ClearShown();
  // A result of 1 means refused and 0 means released. The first argument chooses whether the
  // reason is shown; the text names the open transfer, not the direct-connect run that is marked
  // as well.
  EXPECT_EQ(OLBLockMgr::ReleaseExclusiveUse(1, CAccnt()), 1);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "Lorvanix can not release your exclusive use of the Vero Reviz features while you "
            "are editing an online transfer.  You must complete all of your bank feed "
            "activities before releasing exclusive use of these features.");
  EXPECT_EQ(OLBLockMgr::IsLocked(), 1);
  EXPECT_EQ(OLBLockMgr::ReleaseExclusiveUse(0, CAccnt()), 1);  // refused without a word
  EXPECT_EQ(user_.Shown().size(), 1u);

  // Only the direct-connect run left: released, and its flag stays for its owner to clear.
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextTransfer);
  // Context 16 is still marked and does not block the release, unlike the transfer before it.
  EXPECT_EQ(OLBLockMgr::ReleaseExclusiveUse(1, CAccnt()), 0);
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  EXPECT_EQ(OLBLockMgr::GetLockStatus(), OLBLockMgr::kLockNotHeld);
  EXPECT_EQ(OLBLockMgr::IsLockedForContext(16), 1);
  EXPECT_TRUE(FreeForOthers());
}

TEST_F(LockManagerTest, PostedReleaseGivesTheLockUpAfterTheHandler) {
  OpenMultiUser();
  user_.Queue("Yes");
  ASSERT_EQ(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0), 1);
  // The context is cleared first, since an open activity would make the queued release fail.
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
  new LXOLDelayedExclusiveLockReleaseHandler();  // the queue frees it
  // Creating the handler does not release anything yet; the lock is given up when the queue runs.
  EXPECT_FALSE(FreeForOthers());
  Host::PumpMessages();
  EXPECT_TRUE(FreeForOthers());
}

TEST_F(LockManagerTest, WithoutTheRightNothingIsTaken) {
  // Takes a right away from the current user. The status query then just answers 0, while a
  // request for an activity tells the user why it is refused.
  ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, false));
  EXPECT_EQ(OLBLockMgr::IsLocked(), 0);
  EXPECT_TRUE(user_.Shown().empty());  // IsLocked asks the right silently
  EXPECT_EQ(OLBLockMgr::LockForContext(1, 0), 0);
  EXPECT_TRUE(user_.WasShown("You do not have permission"));
  EXPECT_TRUE(FreeForOthers());
}

TEST_F(LockManagerTest, OnlineMessagesTakeTheirTitleFromTheKind) {
  struct Case {
    int kind;
    const char* title;  // null: nothing shown
  };
  // The kind chooses the title, and the first argument the text, which is the same for the three
  // titles. Kinds outside 0 to 2, below or above, show nothing.
  const Case kCases[] = {{0, "Online Data In Use"},
                         {1, "Online Data Changed"},
                         {2, "Online Data Deleted"},
                         {3, nullptr},
                         {-1, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    user_.ClearShown();
    ShowOnlineMessage(26, c.kind);
    if (!c.title) {
      EXPECT_TRUE(user_.Shown().empty());
      continue;
    }
    ASSERT_EQ(user_.Shown().size(), 1u);
    EXPECT_EQ(user_.Shown()[0].prompt.title, c.title);
    EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
              "Sorry, another user has deleted this account.  Lorvanix will now refresh the "
              "Online Center to reflect current information.");
  }
}

TEST_F(LockManagerTest, InUseMessageNamesTheHolderAndTheSecondText) {
  OpenMultiUser();
  std::string bob = OtherUser("bob");
  ASSERT_TRUE(TakeTheirLock(bob));
  CFeatureLock mine;
  LockReturnInfoType refused;
  // A real refusal is produced here, since the messages below take the holder's name from the
  // result of a failed attempt.
  ASSERT_FALSE(mine.AcquireLock(&refused, LxTest::ModuleInstance(), kOnlineFeatureLock, 0));
  ASSERT_EQ(refused.lockState, kLockStateInUse);

  ShowOnlineInUseMessage(refused, "Checking", 24);
  // The name is longer than its field: of 300 characters 259 remain. The space before and the word
  // after them in the check pin the length exactly.
  std::string longName(300, 'x');
  ShowOnlineInUseMessage(refused, longName.c_str(), 24);
  // Without a second text its place in the sentence stays empty, which leaves the two spaces
  // expected below.
  ShowOnlineInUseMessage(refused, 24);
  ASSERT_EQ(user_.Shown().size(), 3u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Online Data In Use");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "bob is currently editing your Checking account information. You can not request "
            "statement information for an account while it is in use.");
  EXPECT_NE(user_.Shown()[1].prompt.lines[0].find(" " + std::string(259, 'x') + " account"),
            std::string::npos);  // the second text is cut to its field
  EXPECT_EQ(user_.Shown()[2].prompt.lines[0].rfind("bob is currently editing your  account", 0),
            0u);

  // A message without a text entry builds nothing and shows nothing.
  user_.ClearShown();
  // Text number 0 has no entry, so building the string reports false and showing the message
  // returns 0.
  MU_OnlineInUseMsg none(0, refused);
  char text[MU_Message::kMessageStrSize];
  EXPECT_FALSE(none.CreateMessageStr(text));
  EXPECT_EQ(none.ShowMessage(), 0);
  EXPECT_TRUE(user_.Shown().empty());
}

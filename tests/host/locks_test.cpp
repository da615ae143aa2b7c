// Multi-user locks and sessions of the company file: a lock is granted to one session at a
// time and names its holder, goes with its holder's close, and is taken back from a holder
// whose process died; single-user opens are exclusive; write locks of list elements.
#include "host/toollib/locks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/utilcore/status.h"
#include "host/win.h"
#include "hostenv/company.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

constexpr int32_t kFeature = 13;

HINSTANCE Module() {
  static HINSTANCE instance = LXRegisterModule("/opt/lorvanix/lib/liblxonline.so", nullptr);
  return instance;
}

// The start time /proc gives this process (field 22 of its stat line).
int64_t OwnStartTime() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  std::getline(in, line);
  std::string rest = line.substr(line.rfind(')') + 2);
  size_t at = 0;
  for (int field = 3; field < 22; ++field) at = rest.find(' ', at) + 1;
  return std::stoll(rest.substr(at));
}

class LocksTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    LxTest::HostFixture::SetUp();
    Reopen(Host::OpenMode::kMultiUser);
  }

  void Reopen(Host::OpenMode mode) {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, mode).Succeeded());
  }

  // Runs the lock call as the other session.
  template <class Fn>
  static auto As(const std::string& session, Fn&& fn) {
    Host::ActAsSession(session);
    auto result = fn();
    Host::ActAsSession("");
    return result;
  }

  static bool TakeFeature(CFeatureLock& lock, LockReturnInfoType* result = nullptr) {
    return lock.AcquireLock(result, Module(), kFeature, 0);
  }
};

}  // namespace

TEST_F(LocksTest, AFeatureLockIsGrantedToOneSessionAndNamesItsHolder) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  ASSERT_FALSE(bob.empty());
  CFeatureLock mine;
  LockReturnInfoType granted;
  ASSERT_TRUE(TakeFeature(mine, &granted));
  EXPECT_EQ(granted.lockState, kLockStateGranted);
  EXPECT_TRUE(mine.HoldsLock());

  CFeatureLock theirs;
  LockReturnInfoType refused;
  EXPECT_FALSE(As(bob, [&] { return TakeFeature(theirs, &refused); }));
  EXPECT_EQ(refused.lockState, kLockStateInUse);
  EXPECT_EQ(WhoHasTheLock(refused), "Admin");
  char name[4];
  WhoHasTheLock(refused, name, sizeof name);
  EXPECT_STREQ(name, "Adm");  // cut to the buffer
  EXPECT_FALSE(theirs.HoldsLock());

  // Another feature, or the same feature of another module, is another lock.
  CFeatureLock other;
  EXPECT_TRUE(As(bob, [&] { return other.AcquireLock(nullptr, Module(), kFeature + 1, 0); }));
  HINSTANCE host = LXRegisterModule("liblxhost", nullptr);
  CFeatureLock hostFeature;
  EXPECT_TRUE(As(bob, [&] { return hostFeature.AcquireLock(nullptr, host, kFeature, 0); }));

  mine.Unlock();
  EXPECT_FALSE(mine.HoldsLock());
  EXPECT_TRUE(As(bob, [&] { return TakeFeature(theirs, &refused); }));
  EXPECT_FALSE(TakeFeature(mine, &refused));
  EXPECT_EQ(WhoHasTheLock(refused), "bob");
}

TEST_F(LocksTest, OnlyTheObjectThatTookALockGivesItBack) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  auto bobCanTake = [&] {
    CFeatureLock probe;
    return As(bob, [&] { return TakeFeature(probe); });
  };
  {
    CFeatureLock first;
    ASSERT_TRUE(TakeFeature(first));
    CFeatureLock copy(first);
    EXPECT_FALSE(copy.HoldsLock());
    copy.Unlock();  // holds nothing, gives back nothing
    CFeatureLock second;
    ASSERT_TRUE(TakeFeature(second));  // the same session may take it again
    second.Unlock();
    EXPECT_TRUE(first.HoldsLock());
    CFeatureLock moved(std::move(first));
    EXPECT_TRUE(moved.HoldsLock());
    EXPECT_FALSE(bobCanTake());
  }
  EXPECT_TRUE(bobCanTake());  // destroying the holder released it
}

TEST_F(LocksTest, LocksGoWithTheSessionThatCloses) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  CFeatureLock theirs;
  ASSERT_TRUE(As(bob, [&] { return TakeFeature(theirs); }));
  Host::EndSession(bob);
  EXPECT_FALSE(theirs.HoldsLock());
  CFeatureLock mine;
  ASSERT_TRUE(TakeFeature(mine));

  std::string carol = Host::SimulateOtherSession("carol", ::getpid());
  Reopen(Host::OpenMode::kMultiUser);  // this process closes the file: its locks go
  EXPECT_FALSE(mine.HoldsLock());
  CFeatureLock hers;
  EXPECT_TRUE(As(carol, [&] { return TakeFeature(hers); }));
  mine.Unlock();  // a lock of a closed session gives nothing back later
  EXPECT_TRUE(hers.HoldsLock());
}

TEST_F(LocksTest, ALockOfAProcessThatIsGoneIsTakenBack) {
  struct Case {
    const char* name;
    int64_t pid;
    int64_t startTime;  // -1: that of the process running under pid
  };
  const Case kCases[] = {
      {"no process has the pid", Host::UnusedPid(), -1},
      {"the pid now names a later process", ::getpid(), OwnStartTime() + 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string dead =
        Host::SimulateOtherSession("dave", c.pid, Host::OpenMode::kMultiUser, c.startTime);
    CFeatureLock theirs;
    ASSERT_TRUE(As(dead, [&] { return TakeFeature(theirs); }));
    CFeatureLock mine;
    LockReturnInfoType result;
    EXPECT_TRUE(TakeFeature(mine, &result));
    EXPECT_EQ(result.lockState, kLockStateGranted);
    EXPECT_FALSE(theirs.HoldsLock());
  }
  // A live holder with its own start time keeps it.
  std::string erin =
      Host::SimulateOtherSession("erin", ::getpid(), Host::OpenMode::kMultiUser, OwnStartTime());
  CFeatureLock hers;
  ASSERT_TRUE(As(erin, [&] { return hers.AcquireLock(nullptr, Module(), kFeature + 5, 0); }));
  CFeatureLock mine;
  EXPECT_FALSE(mine.AcquireLock(nullptr, Module(), kFeature + 5, 0));
}

TEST_F(LocksTest, TheHolderStaysNamedAfterItClosed) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  CFeatureLock theirs;
  ASSERT_TRUE(As(bob, [&] { return TakeFeature(theirs); }));
  CFeatureLock mine;
  LockReturnInfoType refused;
  ASSERT_FALSE(TakeFeature(mine, &refused));
  Host::EndSession(bob);
  EXPECT_EQ(WhoHasTheLock(refused), "bob");
  EXPECT_EQ(WhoHasTheLock(LockReturnInfoType{}), "");
}

TEST_F(LocksTest, TransactionLocksAreOwnedByTheCaller) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  LockReturnInfoType result;
  std::unique_ptr<TransLock> mine(TransLock::AcquireLock(&result, 1, 4711, -2, 0, 3));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(result.lockState, kLockStateGranted);
  EXPECT_EQ(mine->GetID(), 4711);
  EXPECT_EQ(mine->GetView(), 3);

  LockReturnInfoType refused;
  EXPECT_EQ(As(bob, [&] { return TransLock::AcquireLock(&refused, 1, 4711, -2, 0, 3); }), nullptr);
  EXPECT_EQ(refused.lockState, kLockStateInUse);
  EXPECT_EQ(WhoHasTheLock(refused), "Admin");
  // Record number 4711 is another transaction than id 4711.
  std::unique_ptr<TransLock> byRecord(
      As(bob, [&] { return TransLock::AcquireLock(nullptr, 0, 4711, -1, 4711, 3); }));
  EXPECT_NE(byRecord, nullptr);

  mine.reset();  // deleting the lock releases it
  std::unique_ptr<TransLock> theirs(
      As(bob, [&] { return TransLock::AcquireLock(nullptr, 1, 4711, -2, 0, 3); }));
  EXPECT_NE(theirs, nullptr);
}

TEST_F(LocksTest, AccountWriteLocks) {
  CAccnt saved;
  saved.SetName("Checking");
  ASSERT_TRUE(saved.Save());
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());

  CAccnt account(saved.GetRecNum());
  LockReturnInfoType result;
  ASSERT_TRUE(account.AcquireWriteLock(&result));
  EXPECT_EQ(result.lockState, kLockStateGranted);
  EXPECT_TRUE(account.IsWriteLocked());
  CAccnt copy = account;
  EXPECT_FALSE(copy.IsWriteLocked());  // copies do not share the lock

  CAccnt theirs(saved.GetRecNum());
  LockReturnInfoType refused;
  EXPECT_FALSE(As(bob, [&] { return theirs.AcquireWriteLock(&refused); }));
  EXPECT_EQ(refused.lockState, kLockStateInUse);
  EXPECT_EQ(WhoHasTheLock(refused), "Admin");

  account.ReleaseWriteLock();
  EXPECT_FALSE(account.IsWriteLocked());
  EXPECT_TRUE(As(bob, [&] { return theirs.AcquireWriteLock(&refused); }));
  theirs.ReleaseWriteLock();

  // Deleted by another user: state 5.
  ASSERT_TRUE(Host::SetCompanyColumn("accounts", "deleted", "1"));
  EXPECT_FALSE(account.AcquireWriteLock(&result));
  EXPECT_EQ(result.lockState, kLockStateDeleted);
  CAccnt missing(999);
  EXPECT_FALSE(missing.AcquireWriteLock(&result));
  EXPECT_EQ(result.lockState, kLockStateDeleted);

  // Not saved yet: nobody else can reach it.
  CAccnt fresh;
  EXPECT_TRUE(fresh.AcquireWriteLock(&result));
  EXPECT_TRUE(fresh.IsWriteLocked());
  fresh.ReleaseWriteLock();
  EXPECT_FALSE(fresh.IsWriteLocked());
}

TEST_F(LocksTest, LockBookkeepingIsNotADataWrite) {
  Host::FailNthWrite(1);
  CFeatureLock mine;
  EXPECT_TRUE(TakeFeature(mine));
  mine.Unlock();
  EXPECT_FALSE(DBRecord(6, 0, 1).Write("x", 1));  // the first data write still fails
  Host::FailNthWrite(0);

  // Inside a write transaction a lock is taken and held like any other.
  ASSERT_EQ(TransactionManager::BeginTransaction(), 0);
  EXPECT_TRUE(TakeFeature(mine));
  EXPECT_TRUE(TransactionManager::EndTransaction(true));
  EXPECT_TRUE(mine.HoldsLock());
}

TEST_F(LocksTest, SingleUserOpensAreExclusive) {
  struct Case {
    const char* name;
    Host::OpenMode other;
    bool otherAlive;
    Host::OpenMode open;
    const char* refusal;  // null: it opens
  };
  using M = Host::OpenMode;
  const Case kCases[] = {
      {"multi beside multi", M::kMultiUser, true, M::kMultiUser, nullptr},
      {"single beside multi", M::kMultiUser, true, M::kSingleUser, "is open by bob (process"},
      {"multi beside single", M::kSingleUser, true, M::kMultiUser, "in single-user mode"},
      {"single beside single", M::kSingleUser, true, M::kSingleUser, "in single-user mode"},
      {"single beside a dead single", M::kSingleUser, false, M::kSingleUser, nullptr},
      {"single beside a dead multi", M::kMultiUser, false, M::kSingleUser, nullptr},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.File("case" + std::to_string(++n) + ".lxc");
    ASSERT_TRUE(Host::OpenCompany(path, true, M::kMultiUser).Succeeded());
    Host::SimulateOtherSession("bob", c.otherAlive ? ::getpid() : Host::UnusedPid(), c.other);
    Host::CloseCompany();
    Util::Status status = Host::OpenCompany(path, false, c.open);
    if (c.refusal) {
      EXPECT_TRUE(status.Failed());
      EXPECT_NE(status.GetText().find(c.refusal), std::string::npos) << status.GetText();
      EXPECT_FALSE(Host::CompanyIsOpen());
    } else {
      EXPECT_TRUE(status.Succeeded()) << status.GetText();
      EXPECT_EQ(MultiUserMode(), c.open == M::kMultiUser);
    }
    Host::CloseCompany();
  }
}

TEST_F(LocksTest, ParamStringFillsTheMarkersWithinTheBuffer) {
  struct Case {
    const char* text;
    size_t size;
    const char* expected;
  };
  const Case kCases[] = {
      {"%1 holds %2", 64, "bob holds Checking"},
      {"%3%1%%2", 64, "bob%Checking"},
      {"100% of %4", 64, "100% of %4"},
      {"%1 and %1", 8, "bob and"},
      {"ends in %", 64, "ends in %"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    ParamString(buffer, c.size, "bob", "Checking");
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST_F(LocksTest, FeatureInUseMessageNamesTheHolder) {
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  CFeatureLock theirs;
  ASSERT_TRUE(As(bob, [&] { return TakeFeature(theirs); }));
  CFeatureLock mine;
  LockReturnInfoType refused;
  ASSERT_FALSE(TakeFeature(mine, &refused));
  MU_FeatureLockMsg message(refused, 37);
  EXPECT_EQ(message.GetFeatureType(), 37);
  EXPECT_EQ(message.ShowMessage(), MU_Message::kButtonOK);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Feature In Use");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "bob is using this feature now. Only one user at a time can use it; try again when "
            "bob has finished.");

  struct Case {
    int32_t buttons;
    const char* answer;
    int32_t expected;
  };
  const Case kCases[] = {{0, "OK", MU_Message::kButtonOK},
                         {1, "Cancel", MU_Message::kButtonCancel},
                         {2, "Yes", MU_Message::kButtonYes},
                         {2, "No", MU_Message::kButtonNo}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    MU_Message plain;
    plain.SetMessageString("Go on?");
    plain.SetButtonType(c.buttons);
    user_.Queue(c.answer);
    EXPECT_EQ(plain.ShowMessage(), c.expected);
  }
  MU_Message empty;
  EXPECT_EQ(empty.ShowMessage(), 0);  // no text: nothing shown
}

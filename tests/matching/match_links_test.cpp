// Links of downloaded rows to register targets with their cleared states and locks, and
// marking every unmatched row of an account matched as one unit.
#include "matching/match_links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"
#include "matching/statement_lists.h"

namespace {

using LxTest::Day;
using LxTest::MatchingFixture;

// Links downloaded rows to register targets and takes the links back, checking the row, the
// window's counts and lists, the target's cleared state and its lock. A test gets its state from
// Window(), links through Link() or DownloadLinkTarget and undoes with DownloadUndoOneLink;
// Target() reads the target again each time, so the checks see what was recorded. Tests about
// locks reopen the company for several users first and then act as a second session. A refused
// write is armed with Host::FailNthWrite and switched off with 0. The second fixture runs
// MarkAllMatched over stored rows, with no window.
class MatchLinksTest : public MatchingFixture {
 protected:
  void OpenMultiUser() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }
  // Whether another user could take the target's write lock now.
  static bool OthersMayLock(uint32_t target) {
    std::string bob = Host::SimulateOtherSession("bob", ::getpid());
    Host::ActAsSession(bob);
    LockReturnInfoType info;
    std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, target, -2, 0, 0));
    bool granted = lock != nullptr;
    // The probe's own lock goes while bob is still the acting session and before that session
    // ends, so asking leaves the target as free as it was found.
    lock.reset();
    Host::ActAsSession("");
    Host::EndSession(bob);
    return granted;
  }
  // Reads the target afresh for each link and drops the lock information; a test that needs to
  // know who holds the lock calls DownloadLinkTarget itself.
  bool Link(DownloadDataTag& data, size_t row, uint32_t target) {
    TargType t = Target(target);
    LockReturnInfoType info;
    return DownloadLinkTarget(nullptr, &data, &data.rows[row], &t, static_cast<int16_t>(row), &info,
                              true);
  }
};

TEST_F(MatchLinksTest, LinkMarksRowAndTargetAndHoldsTheLockUntilUndone) {
  OpenMultiUser();
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-2), -500, MakeName("Acme"));
  DownloadDataTag& data = Window(account, {Row(Day(-2), -500, "Acme")});
  // Window() makes linkedTargets only, so this list is made here to let the test see the link
  // enter the target in both and the undo remove it from both.
  data.excludedTargets = RecNumList::Make(data.rowCount);
  ASSERT_TRUE(Link(data, 0, target));
  // A reference, not a copy, so the checks after the undo read the same row again. With a single
  // row, no sorting can put another in its place.
  const OnlineStmtTxTag& row = data.rows[0];
  EXPECT_EQ(row.MatchedStateType, kMatchStateMatched);
  EXPECT_EQ(row.Changed, 1);
  // Exact equality holds because the fixture sets the clock to this very moment.
  EXPECT_EQ(row.MatchTime, static_cast<uint32_t>(LxTest::Utc(2026, 6, 15, 12)));
  EXPECT_EQ(data.unmatchedCount, 0);
  EXPECT_TRUE(data.linkedTargets->Contains(target));
  EXPECT_TRUE(data.excludedTargets->Contains(target));
  EXPECT_EQ(Target(target).GetClearedState(), kClearedDownloaded);
  EXPECT_FALSE(OthersMayLock(target));

  DownloadUndoOneLink(nullptr, &data, &data.rows[0], 0, 1);
  EXPECT_EQ(row.MatchedStateType, kMatchStateUnmatched);
  EXPECT_EQ(data.unmatchedCount, 1);
  EXPECT_FALSE(data.linkedTargets->Contains(target));
  EXPECT_FALSE(data.excludedTargets->Contains(target));
  EXPECT_EQ(Target(target).GetClearedState(), kClearedNot);
  EXPECT_TRUE(OthersMayLock(target));
}

TEST_F(MatchLinksTest, ClearedStatesOtherThanNotClearedAreLeftAlone) {
  // The target's cleared state is followed through three points: as recorded, after the link, and
  // after an undo given the unclear flag. In the last case kClearedNot becomes kClearedDownloaded
  // by the link and stays so, because unclear is 0, although the row itself comes back Unmatched.
  struct Case {
    const char* why;
    uint8_t before;
    unsigned char unclear;
    uint8_t linked;
    uint8_t undone;
  };
  const Case kCases[] = {
      {"cleared by hand", kClearedCleared, 1, kClearedCleared, kClearedCleared},
      {"pending", kClearedPending, 1, kClearedPending, kClearedPending},
      {"not cleared, undone without unclear", kClearedNot, 0, kClearedDownloaded,
       kClearedDownloaded},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    int32_t account = MakeAccount(("Account " + std::to_string(++n)).c_str());
    uint32_t target = MakeTxn(account, Day(-2), -500, 0, "", "", c.before);
    // Window() replaces the state of the round before, so a reference to it must not outlive its
    // round.
    DownloadDataTag& data = Window(account, {Row(Day(-2), -500, "Acme")});
    ASSERT_TRUE(Link(data, 0, target));
    EXPECT_EQ(Target(target).GetClearedState(), c.linked);
    DownloadUndoOneLink(nullptr, &data, &data.rows[0], 0, c.unclear);
    EXPECT_EQ(Target(target).GetClearedState(), c.undone);
    EXPECT_EQ(data.rows[0].MatchedStateType, kMatchStateUnmatched);
  }
}

TEST_F(MatchLinksTest, NotRecordedRowsClearTheWindowsFlagAndComeBackUnmatched) {
  int32_t account = MakeAccount("Checking");
  uint32_t first = MakeTxn(account, Day(-2), -500, 0);
  uint32_t second = MakeTxn(account, Day(-1), -700, 0);
  DownloadDataTag& data = Window(account, {Row(Day(-2), -500, "A"), Row(Day(-1), -700, "B")});
  data.rows[1].MatchedStateType = kMatchStateNotRecorded;
  data.notRecorded = 1;
  ASSERT_TRUE(Link(data, 0, first));  // an Unmatched row leaves the flag
  EXPECT_EQ(data.notRecorded, 1);
  ASSERT_TRUE(Link(data, 1, second));
  EXPECT_EQ(data.notRecorded, 0);
  // The row was NotRecorded before its link, but the undo does not bring that state back: it ends
  // as Unmatched.
  DownloadUndoOneLink(nullptr, &data, &data.rows[1], 0, 1);
  EXPECT_EQ(data.rows[1].MatchedStateType, kMatchStateUnmatched);
  // A missing link is reported and changes nothing.
  DownloadUndoOneLink(nullptr, &data, &data.rows[1], 0, 1);
  EXPECT_TRUE(Host::LogContains("pStmtLink"));
}

TEST_F(MatchLinksTest, WithMatchedRowsHiddenTheListShowsTheUnmatchedCount) {
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-2), -500, 0);
  DownloadDataTag& data = Window(account, {Row(Day(-2), -500, "A"), Row(Day(-1), -700, "B")});
  data.showMatched = 0;
  data.statementList = std::make_unique<OnlineStmtTabList>();
  // The list starts with both rows, so the 1 after the link and the 2 after the undo follow
  // unmatchedCount going 2, 1, 2.
  data.statementList->SetRowCount(2);
  ASSERT_TRUE(Link(data, 0, target));
  EXPECT_EQ(data.statementList->GetRowCount(), 1);
  // The link sorted the rows: the Matched row went below the Unmatched one.
  EXPECT_EQ(data.rows[1].MatchedStateType, kMatchStateMatched);
  DownloadUndoOneLink(nullptr, &data, &data.rows[1], 0, 1);
  EXPECT_EQ(data.statementList->GetRowCount(), 2);
}

TEST_F(MatchLinksTest, RefusedLockOrUnmarkableTargetLinksNothing) {
  OpenMultiUser();
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-2), -500, 0);
  DownloadDataTag& data = Window(account, {Row(Day(-2), -500, "A")});
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType theirs;
  std::unique_ptr<TargLock> held(TargLock::AcquireLock(&theirs, target, -2, 0, 0));
  Host::ActAsSession("");
  TargType t = Target(target);
  LockReturnInfoType info;
  EXPECT_FALSE(DownloadLinkTarget(nullptr, &data, &data.rows[0], &t, 0, &info, true));
  EXPECT_EQ(info.lockState, kLockStateInUse);
  EXPECT_EQ(WhoHasTheLock(info), "bob");
  Host::ActAsSession(bob);
  // The lock is let go under the session that took it, so that the second attempt below can fail
  // only at the write.
  held.reset();
  Host::ActAsSession("");

  // The target's mark cannot be written: the link is not made either.
  Host::FailNthWrite(2);
  EXPECT_FALSE(DownloadLinkTarget(nullptr, &data, &data.rows[0], &t, 0, &info, true));
  // Shows that the refusal was really reached; without it the link could have failed for some
  // other reason and the checks below would prove less.
  EXPECT_TRUE(Host::InjectedWriteFailed());
  Host::FailNthWrite(0);
  EXPECT_EQ(data.rows[0].MatchedStateType, kMatchStateUnmatched);
  EXPECT_EQ(RowLinks(data.rows[0]), nullptr);
  EXPECT_EQ(data.unmatchedCount, 1);
  EXPECT_EQ(Target(target).GetClearedState(), kClearedNot);
}

// The links of many rows are written together; a row the file refuses is told as not kept,
// and the others are kept.
TEST_F(MatchLinksTest, LinksOfManyRowsAreKeptButARefusedOne) {
  std::vector<OnlineStmtTxTag> rows(140);
  // Owns the link lists; the rows only borrow pointers to them.
  std::vector<std::unique_ptr<OnlineStmtLinkList>> links;
  std::vector<OnlineStmtTxTag*> pointers;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].TxnId = static_cast<uint32_t>(500 + i);
    rows[i].MatchedStateType = kMatchStateMatched;
    links.push_back(std::make_unique<OnlineStmtLinkList>());
    OnlineStmtLinkTag link;
    link.targNum = static_cast<uint32_t>(9000 + i);
    link.masterNum = static_cast<uint32_t>(i);
    links.back()->links.push_back(std::move(link));
    rows[i].MatchedTargets = links.back().get();
    pointers.push_back(&rows[i]);
  }
  // Two full statements cover rows 0 to 127, 64 rows each, so the third write is row 128 alone.
  // Rows 129 to 139 still land after it, which gives 139 kept of 140.
  Host::FailNthWrite(3);  // the first row past the two full statements
  std::vector<bool> written = WriteKeptLinks(pointers);
  EXPECT_TRUE(Host::InjectedWriteFailed());
  Host::FailNthWrite(0);
  EXPECT_EQ(std::count(written.begin(), written.end(), true), 139);
  EXPECT_FALSE(written[128]);
  EXPECT_FALSE(DBRecord(1, 2201, 500 + 128).Exists());
  // The first row of each full statement, the last row of the second one, and the last row of all,
  // which is written after the refused one.
  for (size_t i : {0u, 64u, 127u, 139u}) {
    SCOPED_TRACE(i);
    NoFlipRecordBuffer kept;
    ASSERT_EQ(DBRecord(1, 2201, static_cast<int32_t>(500 + i)).Read(kept), kDBFound);
    uint32_t count = 0;
    uint32_t target = 0;
    // A kept record is the count of links in four bytes, then sixteen bytes for each link,
    // beginning with its target number. For row 64 that reads as count 1 and target 9064.
    ASSERT_EQ(kept.Size(), 4u + 16u);
    std::memcpy(&count, kept.Data(), sizeof count);
    std::memcpy(&target, kept.Data() + sizeof count, sizeof target);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(target, 9000 + i);
  }
  // Locals are destroyed in reverse order, links before rows, so the borrowed pointers are dropped
  // while the lists still exist.
  for (OnlineStmtTxTag& row : rows) row.MatchedTargets = nullptr;
}

// Apply answers whether it changed the target: a target cleared by hand is refused and keeps its
// state, a downloaded one goes back to kClearedNot.
TEST_F(MatchLinksTest, UnclearingUnitChangesOnlyADownloadedTarget) {
  TargType target;
  SetTargetAsUncleared unclear;
  target.SetClearedState(kClearedCleared);
  EXPECT_FALSE(unclear.Apply(target));
  EXPECT_EQ(target.GetClearedState(), kClearedCleared);
  target.SetClearedState(kClearedDownloaded);
  EXPECT_TRUE(unclear.Apply(target));
  EXPECT_EQ(target.GetClearedState(), kClearedNot);
}

class MarkAllMatchedTest : public MatchingFixture {
 protected:
  int32_t account_ = 0;
  void SetUp() override {
    MatchingFixture::SetUp();
    account_ = MakeAccount("Checking");
    // Stored out of date order, so the latest date among the Unmatched rows, Day(-5) of B, is
    // neither the first nor the last one stored. D is later still but Added, so a wrong Day(-1)
    // would show if its date were counted.
    StoreRow(account_, Row(Day(-9), -100, "A"));
    StoreRow(account_, Row(Day(-5), -200, "B"));
    StoreRow(account_, Row(Day(-7), -300, "C"));
    StoreRow(account_, Row(Day(-1), -400, "D", 1, "", "", kMatchStateAdded));
  }
  std::vector<uint16_t> States() {
    std::vector<uint16_t> states;
    OLStmtIterator rows(CAccnt(account_), nullptr, false, kMatchStateUnmatched);
    OnlineStmtTxTag row{};
    for (bool more = rows.First(&row); more; more = rows.Next(&row))
      states.push_back(row.MatchedStateType);
    return states;
  }
};

// Every write of the unit in turn is refused; each time nothing of it lands and the account
// in memory is read again, until the unit gets through whole.
TEST_F(MarkAllMatchedTest, LandsWholeOrNotAtAll) {
  const std::string before = Host::CompanyDigest();
  bool landed = false;
  for (int n = 1; !landed; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    // A new object for each round, so nothing a refused round left in memory can help or hinder
    // the next.
    CAccnt account(account_);
    ASSERT_EQ(EdListElementAcquireLockNoMsg(account), 1);
    Host::FailNthWrite(n);
    bool ok = MarkAllMatched(account);
    bool failed = Host::InjectedWriteFailed();
    // Switched off before the lock is released, so that only a write of the unit itself can be the
    // refused one.
    Host::FailNthWrite(0);
    account.ReleaseWriteLock();
    // If the unit makes k writes, rounds 1 to k end here with the file's digest unchanged, and
    // round k + 1, where no write is refused, is the one that lands.
    if (failed) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(Host::CompanyDigest(), before);
      EXPECT_TRUE(account.GetLastMatchedTx().IsNull());
      continue;
    }
    ASSERT_TRUE(ok);
    landed = true;
    const std::vector<uint16_t> kMatched = {kMatchStateMatched, kMatchStateMatched,
                                            kMatchStateMatched, kMatchStateAdded};
    EXPECT_EQ(States(), kMatched);
    // Raised to the latest post date of the rows it matched (the Added row is not written).
    EXPECT_EQ(CAccnt(account_).GetLastMatchedTx(), Day(-5));
  }
}

TEST_F(MarkAllMatchedTest, NeedsTheAccountsLockAndWritesNothingWhenAllAreMatched) {
  CAccnt account(account_);
  EXPECT_FALSE(MarkAllMatched(account));
  ASSERT_EQ(EdListElementAcquireLockNoMsg(account), 1);
  ASSERT_TRUE(MarkAllMatched(account));
  // Taken after the first run has matched A, B and C, so an equal digest at the end means the
  // second run wrote nothing, not even the account's last matched date.
  const std::string before = Host::CompanyDigest();
  account.InternalDataRefresh();
  ASSERT_TRUE(MarkAllMatched(account));
  EXPECT_EQ(Host::CompanyDigest(), before);
  account.ReleaseWriteLock();
}

}  // namespace

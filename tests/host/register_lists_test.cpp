// Target locks and the writes and change units they allow, lines read alone with their place
// in the transaction, and register lists with their callbacks, both kinds following the
// register's writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/trancore.h"
#include "host/txnlib.h"
#include "hostenv/company.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

class RegisterListsTest : public LxTest::HostFixture {
 protected:
  // A transaction of the lines (account, cents) dated date; answers its first target.
  static uint32_t Record(DateType32 date, std::vector<std::pair<int32_t, int64_t>> lines,
                         DateType32 firstLineDate = {}) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(3);
    edit->SetDate(date);
    edit->SetTotTargets(static_cast<short>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
      TargType* t = edit->GetTarget(static_cast<short>(i));
      t->SetAccnt(lines[i].first);
      t->SetAmount(BalType::FromCents(lines[i].second));
      if (i == 0) t->SetDate(firstLineDate);
    }
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    return edit->GetTarget(0)->GetThisTarg();
  }
  static int32_t TransOf(uint32_t target) {
    TargType t;
    EXPECT_TRUE(t.ReadThis(target));
    return t.GetTransNum();
  }
};

class SetCleared : public CTargChange::TargChangeUnit {
 public:
  explicit SetCleared(uint8_t state) : m_state(state) {}
  bool Apply(TargType& target) override {
    target.SetClearedState(m_state);
    return m_state != 9;
  }

 private:
  uint8_t m_state;
};

TEST_F(RegisterListsTest, WritesNeedTheTargetsLockAndChangeUnitsApplyUnderIt) {
  uint32_t first = Record({5, 1, 2026}, {{1, -100}, {2, 60}, {3, 40}});
  TargType line;
  ASSERT_TRUE(line.ReadThis(first));
  EXPECT_TRUE(line.GetLinkedLines());
  TargType second;
  ASSERT_TRUE(second.ReadThis(line.GetNextTarg()));
  EXPECT_FALSE(second.GetLinkedLines());
  TargType third;
  ASSERT_TRUE(third.ReadThis(second.GetNextTarg()));
  EXPECT_EQ(third.GetNextTarg(), first);  // the chain comes back to the first line

  line.SetStrMemo("changed");
  EXPECT_EQ(line.Write(0, 1), 0);  // no lock applied
  LockReturnInfoType info;
  std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, first, -2, 3, 0));
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->GetMasterNum(), line.GetMasterNum());
  lock->ApplyTo(line);
  EXPECT_TRUE(line.IsReallyWriteLocked());
  EXPECT_EQ(line.Write(0, 1), 1);
  EXPECT_TRUE(CTargChange::ExecuteChangeUnit(lock.get(), new SetCleared(kClearedDownloaded)));
  EXPECT_FALSE(CTargChange::ExecuteChangeUnit(lock.get(), new SetCleared(9)));  // no change
  TargType stored;
  ASSERT_TRUE(stored.ReadThis(first));
  EXPECT_EQ(stored.GetStrMemo(), "changed");
  EXPECT_EQ(stored.GetClearedState(), kClearedDownloaded);
  lock.reset();
  EXPECT_FALSE(line.IsReallyWriteLocked());
  EXPECT_EQ(line.Write(0, 1), 0);
}

// A unit handed its target as the caller read it applies to that copy; one handed another
// target's reads its own.
TEST_F(RegisterListsTest, ChangeUnitsTakeTheTargetsTheirCallerReadInTheSameWrite) {
  uint32_t first = Record({5, 1, 2026}, {{1, -100}});
  uint32_t second = Record({6, 1, 2026}, {{1, -200}});
  LockReturnInfoType info;
  std::unique_ptr<TargLock> firstLock(TargLock::AcquireLock(&info, first, -2, 3, 0));
  std::unique_ptr<TargLock> secondLock(TargLock::AcquireLock(&info, second, -2, 3, 0));
  ASSERT_TRUE(firstLock && secondLock);
  TargType asRead;
  ASSERT_TRUE(asRead.ReadThis(first));
  std::vector<CTargChange::LockedUnit> units;
  units.push_back(
      {firstLock.get(), std::make_unique<SetCleared>(kClearedDownloaded), false, &asRead});
  units.push_back({secondLock.get(), std::make_unique<SetCleared>(kClearedDownloaded), false,
                   &asRead});  // another target's: read again
  ASSERT_TRUE(CTargChange::ExecuteChangeUnits(units));
  EXPECT_TRUE(units[0].landed);
  EXPECT_TRUE(units[1].landed);
  TargType stored;
  ASSERT_TRUE(stored.ReadThis(first));
  EXPECT_EQ(stored.GetClearedState(), kClearedDownloaded);
  ASSERT_TRUE(stored.ReadThis(second));
  EXPECT_EQ(stored.GetClearedState(), kClearedDownloaded);
}

class SetMemo : public CTargChange::TargChangeUnit {
 public:
  explicit SetMemo(std::string memo) : m_memo(std::move(memo)) {}
  bool Apply(TargType& target) override {
    target.SetStrMemo(m_memo.c_str());
    return true;
  }

 private:
  std::string m_memo;
};

// Lines of one batch that change different columns each keep their own values, and each
// transaction's write count rises by the units that landed on its line.
TEST_F(RegisterListsTest, ChangeUnitsOfDifferentColumnsInOneBatchLandOnTheirOwnLines) {
  const std::vector<uint32_t> targets = {Record({5, 1, 2026}, {{1, -100}}),
                                         Record({6, 1, 2026}, {{1, -200}}),
                                         Record({7, 1, 2026}, {{1, -300}})};
  std::vector<std::unique_ptr<TargLock>> locks;
  std::vector<int32_t> countsBefore;
  for (uint32_t target : targets) {
    LockReturnInfoType info;
    locks.emplace_back(TargLock::AcquireLock(&info, target, -2, 3, 0));
    ASSERT_TRUE(locks.back());
    TransTag trans;
    ASSERT_EQ(trans.ReadTrans(TransOf(target), 0, 0), 1);
    countsBefore.push_back(trans.GetWriteCount());
  }
  TargType asRead;
  ASSERT_TRUE(asRead.ReadThis(targets[1]));
  const std::string quoted = "O'Brien \"caf\xC3\xA9\" 50% ?";
  std::vector<CTargChange::LockedUnit> units;
  units.push_back({locks[0].get(), std::make_unique<SetMemo>(quoted), false, nullptr});
  units.push_back(
      {locks[1].get(), std::make_unique<SetCleared>(kClearedDownloaded), false, &asRead});
  units.push_back(
      {locks[0].get(), std::make_unique<SetCleared>(kClearedDownloaded), false, nullptr});
  units.push_back({locks[2].get(), std::make_unique<SetMemo>("plain"), false, nullptr});
  ASSERT_TRUE(CTargChange::ExecuteChangeUnits(units));
  for (const auto& unit : units) EXPECT_TRUE(unit.landed);
  struct Expected {
    std::string memo;
    uint8_t cleared;
    int32_t writes;
  };
  const Expected expected[] = {
      {quoted, kClearedDownloaded, 2}, {"", kClearedDownloaded, 1}, {"plain", 0, 1}};
  for (size_t i = 0; i < targets.size(); ++i) {
    TargType stored;
    ASSERT_TRUE(stored.ReadThis(targets[i]));
    EXPECT_EQ(stored.GetStrMemo(), expected[i].memo) << i;
    EXPECT_EQ(stored.GetClearedState(), expected[i].cleared) << i;
    TransTag trans;
    ASSERT_EQ(trans.ReadTrans(TransOf(targets[i]), 0, 0), 1);
    EXPECT_EQ(trans.GetWriteCount(), countsBefore[i] + expected[i].writes) << i;
  }
}

TEST_F(RegisterListsTest, TargetLocksAreTheTransactionsAndTellWhyTheyAreRefused) {
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  uint32_t first = Record({5, 1, 2026}, {{1, -100}, {2, 100}});
  TargType line;
  ASSERT_TRUE(line.ReadThis(first));
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType info;
  // Bob edits the transaction: its second line cannot be locked either.
  std::unique_ptr<TransLock> editing(
      TransLock::AcquireLock(&info, 1, static_cast<int32_t>(first), -1, line.GetMasterNum(), 3));
  ASSERT_TRUE(editing);
  Host::ActAsSession("");
  std::unique_ptr<TargLock> mine(TargLock::AcquireLock(&info, line.GetNextTarg(), -2, 0, 0));
  EXPECT_FALSE(mine);
  EXPECT_EQ(info.lockState, kLockStateInUse);
  Host::ActAsSession(bob);
  editing.reset();
  Host::ActAsSession("");
  // A write count that is not the transaction's: changed (2); a target that is gone: 5.
  mine.reset(TargLock::AcquireLock(&info, first, line.GetMasterNum() + 99, 0, 0));
  EXPECT_FALSE(mine);
  EXPECT_EQ(info.lockState, kLockStateChanged);
  mine.reset(TargLock::AcquireLock(&info, 4711, -2, 0, 0));
  EXPECT_FALSE(mine);
  EXPECT_EQ(info.lockState, kLockStateDeleted);
}

// Targets locked together come out as one at a time would lock them; the locks given back
// together go, a lock held twice staying until its second hold is given back.
TEST_F(RegisterListsTest, TargetsLockedTogetherAsOneAtATime) {
  auto secondOf = [](uint32_t first) {
    TargType line;
    EXPECT_TRUE(line.ReadThis(first));
    return line.GetNextTarg();
  };
  Record({4, 1, 2026}, {{1, -10}, {2, 5}, {3, 5}});  // target ids run ahead of transactions
  uint32_t mine = Record({5, 1, 2026}, {{1, -100}, {2, 100}});
  uint32_t bobs = Record({5, 1, 2026}, {{1, -200}, {2, 200}});
  uint32_t carols = Record({5, 1, 2026}, {{1, -300}, {2, 300}});
  uint32_t lost = Record({5, 1, 2026}, {{1, -400}, {2, 400}});
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  std::string carol = Host::SimulateOtherSession("carol", Host::UnusedPid());  // dead
  auto takeAs = [](const std::string& session, uint32_t target) {
    LockReturnInfoType info;
    Host::ActAsSession(session);
    std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, target, -2, 0, 0));
    Host::ActAsSession("");
    return lock;
  };
  std::unique_ptr<TargLock> bobsLock = takeAs(bob, bobs);
  std::unique_ptr<TargLock> carolsLock = takeAs(carol, carols);
  std::unique_ptr<TargLock> lostLock = takeAs(bob, lost);
  ASSERT_TRUE(bobsLock && carolsLock && lostLock);
  // A lock whose session is no longer recorded: nobody can give it back.
  ASSERT_TRUE(Host::SetCompanyColumn("mu_locks", "session", "99999", "key", lost));

  std::vector<TargLock::Request> requests = {
      {secondOf(mine), 3, 0}, {secondOf(bobs), 3, 0}, {carols, 3, 0},
      {mine, 3, 77},          {4711, 3, 0},           {secondOf(lost), 3, 0},
  };
  std::vector<std::unique_ptr<TargLock>> locks;
  std::vector<LockReturnInfoType> results;
  ASSERT_TRUE(TargLock::AcquireLocks(requests, locks, results));
  ASSERT_EQ(locks.size(), requests.size());
  const int32_t kStates[] = {kLockStateGranted, kLockStateInUse,   kLockStateGranted,
                             kLockStateGranted, kLockStateDeleted, kLockStateGranted};
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].lockState, kStates[i]);
    EXPECT_EQ(locks[i] != nullptr, kStates[i] == kLockStateGranted);
    EXPECT_TRUE(!locks[i] || locks[i]->HoldsLock());
  }
  EXPECT_EQ(WhoHasTheLock(results[1]), "bob");
  EXPECT_EQ(results[0].holderSession, results[2].holderSession);
  EXPECT_FALSE(carolsLock->HoldsLock());
  // A master the caller does not give is the target's transaction.
  EXPECT_EQ(locks[0]->GetTargNum(), secondOf(mine));
  EXPECT_EQ(locks[0]->GetMasterNum(), TransOf(mine));
  EXPECT_EQ(locks[3]->GetMasterNum(), 77);

  auto bobMayTake = [&](uint32_t target) { return takeAs(bob, target) != nullptr; };
  EXPECT_FALSE(bobMayTake(mine));
  CLockBase::UnlockAll({locks[0].get(), nullptr});
  EXPECT_FALSE(locks[0]->HoldsLock());
  EXPECT_TRUE(locks[3]->HoldsLock());  // taken twice, given back once
  EXPECT_FALSE(bobMayTake(mine));
  CLockBase::UnlockAll({locks[2].get(), locks[3].get(), locks[5].get(), locks[0].get()});
  for (uint32_t target : {mine, carols, lost}) EXPECT_TRUE(bobMayTake(target)) << target;
  EXPECT_TRUE(bobsLock->HoldsLock());

  // One lock taken alone over a session no longer recorded holds too.
  ASSERT_TRUE(Host::SetCompanyColumn("mu_locks", "session", "99998", "key", bobs));
  std::unique_ptr<TargLock> alone = takeAs("", bobs);
  ASSERT_TRUE(alone);
  EXPECT_TRUE(alone->HoldsLock());
}

struct Filled {
  std::vector<unsigned> events;
  std::vector<int32_t> indexes;
  bool idOrder = false;  // the list asks for its targets' id order rather than their dates'
};

long Callback(TxListTag* list, unsigned event, void* data) {
  auto* filled = static_cast<Filled*>(TxListGetRefCon(list));
  filled->events.push_back(event);
  if (event == kTxListEventFill) {
    auto* fill = static_cast<TxListFillData*>(data);
    filled->indexes.push_back(fill->index);
    fill->entry->amount = fill->target->GetAmount();
    fill->entry->date = fill->target->GetDate();
  }
  if (event == kTxListEventFetchNeeds) static_cast<TCritType*>(data)->SetFetch(kFetchClearedState);
  return event == kTxListEventDateOrder && filled->idOrder ? 0 : 1;
}

TEST_F(RegisterListsTest, ListsHoldTheAccountsLinesInDateOrderWithinTheRange) {
  uint32_t late = Record({5, 20, 2026}, {{1, -300}});
  uint32_t early = Record({5, 3, 2026}, {{1, -100}, {2, 100}});
  uint32_t outside = Record({4, 1, 2026}, {{1, -500}});
  // A line with a date of its own is listed by it.
  uint32_t ownDate = Record({5, 1, 2026}, {{1, -200}}, {5, 10, 2026});
  Record({5, 5, 2026}, {{2, -900}});  // another account
  (void)outside;
  TCritType criteria;
  criteria.search.account = 1;
  criteria.lowDate = DateType32(5, 1, 2026);
  Filled filled;
  TxListTag* list = CreateTxList(&criteria, Callback, &filled, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(TxListGetCount(list), 3);
  EXPECT_EQ(TxListGetEntry(list, 0)->targNum, early);
  EXPECT_EQ(TxListGetEntry(list, 1)->targNum, ownDate);
  EXPECT_EQ(TxListGetEntry(list, 2)->targNum, late);
  EXPECT_EQ(TxListGetEntry(list, 1)->date, DateType32(5, 10, 2026));
  EXPECT_EQ(TxListGetEntry(list, 2)->amount.ToCents(), -300);
  EXPECT_EQ(TxListGetEntry(list, 3), nullptr);
  EXPECT_TRUE(criteria.Fetches(kFetchClearedState | kFetchAmount));
  const std::vector<unsigned> kEvents = {kTxListEventFetchNeeds, kTxListEventDateOrder,
                                         kTxListEventFillAtOnce, kTxListEventKeepCurrent,
                                         kTxListEventFill,       kTxListEventFill,
                                         kTxListEventFill};
  EXPECT_EQ(filled.events, kEvents);
  EXPECT_EQ(filled.indexes, (std::vector<int32_t>{0, 1, 2}));
  TargType target;
  ASSERT_EQ(TxListTargRead(list, 2, &target), 1);
  EXPECT_EQ(target.GetThisTarg(), late);
  EXPECT_EQ(TxListTargRead(list, 7, &target), 0);
  EXPECT_TRUE(target.IsBlank());
  CloseTxList(list);
}

// What a list hands its owner for each entry: the target (a copy) and the entry's write count.
struct Handed {
  bool idOrder = false;
  std::vector<TargType> targets;
  std::vector<int32_t> writeCounts;
};

long HandedCallback(TxListTag* list, unsigned event, void* data) {
  auto* handed = static_cast<Handed*>(TxListGetRefCon(list));
  if (event == kTxListEventFill) {
    auto* fill = static_cast<TxListFillData*>(data);
    handed->targets.push_back(*fill->target);
    handed->writeCounts.push_back(fill->entry->writeCount);
  }
  return event == kTxListEventDateOrder && handed->idOrder ? 0 : 1;
}

// Every list, of one account or of any in either order, hands each line with the fields a read
// of that line alone gives: accounts whose transactions interleave, a transaction with two
// lines in the account, texts, a line without a stored date of its own (it takes its
// transaction's, yet is ordered by what is stored) and a transaction written again.
TEST_F(RegisterListsTest, ListsHandEachLineWithTheFieldsItsOwnReadGives) {
  auto linesOf = [](uint32_t first) {
    std::vector<uint32_t> ids{first};
    TargType t;
    while (t.ReadThis(ids.back()) && t.GetNextTarg() != 0 && t.GetNextTarg() != first)
      ids.push_back(t.GetNextTarg());
    return ids;
  };
  std::vector<uint32_t> t1 = linesOf(Record({5, 3, 2026}, {{1, -100}, {2, 100}}));
  std::vector<uint32_t> t2 = linesOf(Record({5, 2, 2026}, {{2, -50}, {1, 20}, {1, 30}}));
  uint32_t t3 = Record({5, 8, 2026}, {{1, -70}});
  uint32_t t4 = Record({5, 6, 2026}, {{1, -10}});
  ASSERT_EQ(t1.size(), 2u);
  ASSERT_EQ(t2.size(), 3u);
  const int32_t written = TransOf(t3);
  SqlOnClosedFile(
      "UPDATE reg_targets SET document = '1042', memo = "
      "'a memo longer than the room a short text has in place' WHERE id = " +
      std::to_string(t3) + "; UPDATE reg_targets SET memo = 'short' WHERE id = " +
      std::to_string(t2[2]) + "; UPDATE reg_targets SET date = 0 WHERE id = " + std::to_string(t4) +
      "; UPDATE reg_trans SET write_count = 7 WHERE number = " + std::to_string(written) + ";");
  ReopenCompany();

  struct Case {
    int32_t account;
    bool idOrder;
    std::vector<uint32_t> expected;
  };
  const Case kCases[] = {
      {1, false, {t4, t2[1], t2[2], t1[0], t3}},
      {0, false, {t4, t2[0], t2[1], t2[2], t1[0], t1[1], t3}},
      {1, true, {t1[0], t2[1], t2[2], t3, t4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "account " << c.account << (c.idOrder ? " by id" : ""));
    TCritType criteria;
    criteria.search.account = c.account;
    Handed handed;
    handed.idOrder = c.idOrder;
    TxListTag* list = CreateTxList(&criteria, HandedCallback, &handed, nullptr);
    ASSERT_NE(list, nullptr);
    std::vector<uint32_t> ids;
    for (const TargType& t : handed.targets) ids.push_back(t.GetThisTarg());
    EXPECT_EQ(ids, c.expected);
    for (size_t i = 0; i < handed.targets.size(); ++i) {
      const TargType& got = handed.targets[i];
      TargType alone;
      ASSERT_TRUE(alone.ReadThis(got.GetThisTarg()));
      EXPECT_EQ(got.GetTransNum(), alone.GetTransNum());
      EXPECT_EQ(got.GetIndex(), alone.GetIndex());
      EXPECT_EQ(got.GetType(), alone.GetType());
      EXPECT_EQ(got.GetAccnt(), alone.GetAccnt());
      EXPECT_EQ(got.GetName(), alone.GetName());
      EXPECT_EQ(got.GetAmount().ToCents(), alone.GetAmount().ToCents());
      EXPECT_EQ(got.GetDate(), alone.GetDate());
      EXPECT_EQ(got.GetOnlineState(), alone.GetOnlineState());
      EXPECT_EQ(got.GetOnlineFlags(), alone.GetOnlineFlags());
      EXPECT_EQ(got.GetDocument(), alone.GetDocument());
      EXPECT_EQ(got.GetStrMemo(), alone.GetStrMemo());
      EXPECT_EQ(got.GetClearedState(), alone.GetClearedState());
      EXPECT_EQ(handed.writeCounts[i] == 7, got.GetThisTarg() == t3);
    }
    CloseTxList(list);
  }
  TargType undated;
  ASSERT_TRUE(undated.ReadThis(t4));
  EXPECT_EQ(undated.GetDate(), DateType32(5, 6, 2026));
  TargType texts;
  ASSERT_TRUE(texts.ReadThis(t3));
  EXPECT_EQ(texts.GetDocument(), "1042");
}

// A list opened inside the dates of the one before it, with nothing written between, holds
// what a read of its own would; a write between, or another search, is read afresh.
TEST_F(RegisterListsTest, ListsInsideAnEarlierOnesDatesHoldWhatTheRegisterHolds) {
  uint32_t a = Record({5, 3, 2026}, {{1, -100}, {2, 100}});
  uint32_t b = Record({5, 12, 2026}, {{1, -200}});
  uint32_t c = Record({5, 1, 2026}, {{1, -300}}, {5, 20, 2026});
  Record({5, 14, 2026}, {{2, -900}});
  auto targets = [](int32_t account, DateType32 low, DateType32 high) {
    TCritType criteria;
    criteria.search.account = account;
    criteria.lowDate = low;
    criteria.highDate = high;
    Filled filled;
    std::vector<uint32_t> found;
    TxListTag* list = CreateTxList(&criteria, Callback, &filled, nullptr);
    for (int32_t i = 0; i < TxListGetCount(list); ++i)
      found.push_back(TxListGetEntry(list, i)->targNum);
    CloseTxList(list);
    return found;
  };
  const DateType32 kFirst(1, 1, 1901);
  const DateType32 kLast(12, 31, 9999);
  EXPECT_EQ(targets(1, kFirst, kLast), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(targets(1, {5, 10, 2026}, {5, 20, 2026}), (std::vector<uint32_t>{b, c}));
  EXPECT_EQ(targets(1, {5, 4, 2026}, {5, 19, 2026}), (std::vector<uint32_t>{b}));
  EXPECT_EQ(targets(2, {5, 1, 2026}, {5, 31, 2026}).size(), 2u);
  uint32_t d = Record({5, 15, 2026}, {{1, -400}});
  EXPECT_EQ(targets(1, {5, 10, 2026}, {5, 20, 2026}), (std::vector<uint32_t>{b, d, c}));
  // Wider than what was read last: read again.
  EXPECT_EQ(targets(1, kFirst, kLast), (std::vector<uint32_t>{a, b, d, c}));
}

// Rows read ahead with their transactions' shapes serve the next two lists of the account inside
// those dates as reads of their own would, with the fields the owner is handed; a third list, a
// write before a list or a list in date order reads the register.
TEST_F(RegisterListsTest, RowsReadAheadServeTheNextListsAsTheRegisterWould) {
  uint32_t a = Record({5, 3, 2026}, {{1, -100}, {2, 100}});
  uint32_t b = Record({5, 12, 2026}, {{1, -200}});
  uint32_t c = Record({5, 1, 2026}, {{1, -300}}, {5, 20, 2026});
  Record({5, 14, 2026}, {{2, -900}});
  using Rows = std::vector<std::pair<uint32_t, int64_t>>;
  auto rows = [](DateType32 low, DateType32 high, bool idOrder) {
    TCritType criteria;
    criteria.search.account = 1;
    criteria.lowDate = low;
    criteria.highDate = high;
    criteria.flags |= kCritFollowChanges;
    Filled filled;
    filled.idOrder = idOrder;
    Rows found;
    TxListTag* list = CreateTxList(&criteria, Callback, &filled, nullptr);
    for (int32_t i = 0; i < TxListGetCount(list); ++i)
      found.emplace_back(TxListGetEntry(list, i)->targNum,
                         TxListGetEntry(list, i)->amount.ToCents());
    CloseTxList(list);
    return found;
  };
  const DateType32 kFirst(1, 1, 1901);
  const DateType32 kLast(12, 31, 9999);
  const DateType32 kLow(5, 10, 2026);
  const DateType32 kHigh(5, 20, 2026);
  auto readAhead = [&](size_t transactions) {
    EXPECT_EQ(ReadTransShapes(1, kFirst, kLast).size(), transactions);
  };
  readAhead(3);
  EXPECT_EQ(rows(kFirst, kLast, true), (Rows{{a, -100}, {b, -200}, {c, -300}}));
  EXPECT_EQ(rows(kLow, kHigh, true), (Rows{{b, -200}, {c, -300}}));
  EXPECT_EQ(rows({5, 4, 2026}, {5, 19, 2026}, true), (Rows{{b, -200}}));
  readAhead(3);
  uint32_t d = Record({5, 15, 2026}, {{1, -400}});
  EXPECT_EQ(rows(kLow, kHigh, true), (Rows{{b, -200}, {c, -300}, {d, -400}}));
  readAhead(4);
  EXPECT_EQ(rows(kLow, kHigh, false), (Rows{{b, -200}, {d, -400}, {c, -300}}));
}

// What a list's owner heard after the list was made: each code with the target it named.
// The targets of a list read together are what reading them one at a time gives: their own
// fields and their place in a transaction of one, two or three lines; an index outside the
// list is not read.
TEST_F(RegisterListsTest, TargetsReadTogetherAreReadAsOneAtATime) {
  Record({5, 2, 2026}, {{1, -100}, {1, 60}, {2, 40}});
  Record({5, 3, 2026}, {{1, -250}, {2, 250}});
  Record({5, 4, 2026}, {{1, -75}});
  TCritType criteria;
  criteria.search.account = 1;
  Filled filled;
  TxListTag* list = CreateTxList(&criteria, Callback, &filled, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(TxListGetCount(list), 4);
  const std::vector<int32_t> kIndexes = {3, 0, 9, 2, 1};
  std::vector<TargType> together;
  std::vector<bool> found;
  ASSERT_TRUE(TxListTargReadMany(list, kIndexes, together, found));
  ASSERT_EQ(together.size(), kIndexes.size());
  for (size_t i = 0; i < kIndexes.size(); ++i) {
    SCOPED_TRACE("index " + std::to_string(kIndexes[i]));
    TargType alone;
    bool read = TxListTargRead(list, kIndexes[i], &alone) == 1;
    ASSERT_EQ(found[i], read);
    const TargType& t = together[i];
    EXPECT_EQ(t.GetThisTarg(), alone.GetThisTarg());
    EXPECT_EQ(t.GetTransNum(), alone.GetTransNum());
    EXPECT_EQ(t.GetIndex(), alone.GetIndex());
    EXPECT_EQ(t.GetAccnt(), alone.GetAccnt());
    EXPECT_EQ(t.GetOtherAccnt(), alone.GetOtherAccnt());
    EXPECT_EQ(t.GetAmount().ToCents(), alone.GetAmount().ToCents());
    EXPECT_EQ(t.GetDate(), alone.GetDate());
    EXPECT_EQ(t.GetType(), alone.GetType());
    EXPECT_EQ(t.GetLinkedLines(), alone.GetLinkedLines());
    EXPECT_EQ(t.GetNextTarg(), alone.GetNextTarg());
  }
  EXPECT_FALSE(found[2]);
  EXPECT_TRUE(found[0] && found[1] && found[3] && found[4]);
  CloseTxList(list);
}

// A list keeps the targets its fill read for reads of them together, until the file is
// written: a target written since is read as it now stands.
TEST_F(RegisterListsTest, TargetsReadTogetherAfterAWriteAreReadAsWritten) {
  uint32_t alone = Record({5, 4, 2026}, {{1, -75}});
  Record({5, 5, 2026}, {{1, -80}, {2, 80}});
  TCritType criteria;
  criteria.search.account = 1;
  Filled filled;
  TxListTag* list = CreateTxList(&criteria, Callback, &filled, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(TxListGetCount(list), 2);
  auto memos = [list] {
    std::vector<TargType> together;
    std::vector<bool> found;
    EXPECT_TRUE(TxListTargReadMany(list, {0, 1}, together, found));
    EXPECT_TRUE(found[0] && found[1]);
    EXPECT_FALSE(together[0].GetLinkedLines());
    EXPECT_EQ(together[0].GetNextTarg(), 0u);
    EXPECT_TRUE(together[1].GetLinkedLines());
    return std::make_pair(together[0].GetStrMemo(), together[1].GetStrMemo());
  };
  EXPECT_EQ(memos(), std::make_pair(std::string(), std::string()));
  LockReturnInfoType info;
  std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, alone, -2, 3, 0));
  ASSERT_TRUE(lock);
  TargType line;
  ASSERT_TRUE(line.ReadThis(alone));
  lock->ApplyTo(line);
  line.SetStrMemo("a memo longer than the room a short text has in place");
  ASSERT_EQ(line.Write(0, 1), 1);
  EXPECT_EQ(memos(), std::make_pair(line.GetStrMemo(), std::string()));
  CloseTxList(list);
}

struct Heard {
  std::vector<std::pair<int32_t, uint32_t>> changes;
  uint8_t lastCleared = 0;
  bool closeOnChange = false;
  bool filled = false;
};

int64_t LiveProc(TxListTag* list, int32_t code, void* data, int64_t extra) {
  auto* heard = static_cast<Heard*>(TxListGetRefCon(static_cast<const TxListTag*>(list)));
  if (code == kTxListFill) heard->filled = true;
  if (code == kTxListAdded || code == kTxListDeleted || code == kTxListChanged ||
      code == kTxListLeft) {
    heard->changes.emplace_back(code, static_cast<uint32_t>(extra));
    heard->lastCleared = static_cast<const TargType*>(data)->GetClearedState();
  }
  return 0;
}

long FollowingCallback(TxListTag* list, unsigned event, void* data) {
  auto* heard = static_cast<Heard*>(TxListGetRefCon(list));
  if (event == kTxListEventFill) heard->filled = true;
  if (event != kTxListEventAdded && event != kTxListEventDeleted && event != kTxListEventChanged)
    return 0;
  auto* change = static_cast<TxListChangeData*>(data);
  const TargType* named = change->after ? change->after : change->before;
  heard->changes.emplace_back(static_cast<int32_t>(event), named->GetThisTarg());
  heard->lastCleared = named->GetClearedState();
  if (event == kTxListEventChanged) {
    EXPECT_EQ(change->before->GetClearedState(), kClearedNot);
  }
  if (heard->closeOnChange) CloseTxList(list);
  return 0;
}

TEST_F(RegisterListsTest, BothKindsOfListFollowEveryWriteAndMayCloseOnTheWay) {
  uint32_t first = Record({5, 1, 2026}, {{1, -100}});
  TCritType* live = GetTCrit();
  live->search.account = 1;
  Heard liveHeard;
  TxListTag* liveList = CreateTxList(live, LiveProc, &liveHeard, 0);
  FreeTCrit(live);
  TCritType following;
  following.search.account = 1;
  following.flags |= kCritFollowChanges;
  Heard registerHeard;
  TxListTag* registerList = CreateTxList(&following, FollowingCallback, &registerHeard, nullptr);
  Heard closerHeard;
  closerHeard.closeOnChange = true;
  ASSERT_NE(CreateTxList(&following, FollowingCallback, &closerHeard, nullptr), nullptr);
  ASSERT_TRUE(liveList && registerList);
  EXPECT_TRUE(liveHeard.filled && registerHeard.filled && closerHeard.filled);
  EXPECT_EQ(OpenTxListCount(), 3);

  // A change unit under the target's lock is a write as much as recording is.
  LockReturnInfoType info;
  std::unique_ptr<TargLock> lock(TargLock::AcquireLock(&info, first, -2, 3, 0));
  ASSERT_TRUE(lock);
  ASSERT_TRUE(CTargChange::ExecuteChangeUnit(lock.get(), new SetCleared(kClearedDownloaded)));
  lock.reset();
  EXPECT_EQ(liveHeard.lastCleared, kClearedDownloaded);
  EXPECT_EQ(OpenTxListCount(), 2) << "the list that closed itself on its first change";

  uint32_t second = Record({5, 2, 2026}, {{1, -200}});
  // Moved to another account, the second leaves both lists; deleted, the first is gone.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> move(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(move.get(), TransOf(second), 1, 0), 1);
  move->GetTrans()->GetTargetByIndex(0)->SetAccnt(2);
  ASSERT_EQ(TransTag::Record(move->GetTrans(), move.get(), 1, nullptr), 1);
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> drop(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(drop.get(), TransOf(first), 1, 0), 1);
  ASSERT_EQ(DeleteTrans(drop.get()), 1);

  using Changes = std::vector<std::pair<int32_t, uint32_t>>;
  EXPECT_EQ(liveHeard.changes, (Changes{{kTxListChanged, first},
                                        {kTxListAdded, second},
                                        {kTxListLeft, second},
                                        {kTxListDeleted, first}}));
  EXPECT_EQ(registerHeard.changes, (Changes{{kTxListChanged, first},
                                            {kTxListAdded, second},
                                            {kTxListDeleted, second},
                                            {kTxListDeleted, first}}));
  EXPECT_EQ(closerHeard.changes, (Changes{{kTxListChanged, first}}));
  EXPECT_EQ(TxListGetCount(liveList), 0);

  // The lists close with the company file; their makers still release them.
  Host::CloseCompany();
  EXPECT_EQ(OpenTxListCount(), 0);
  CloseTxList(liveList);
  CloseTxList(registerList);
}

}  // namespace

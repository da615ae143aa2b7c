// Target locks and the writes and change units they allow, lines read alone with their place
// in the transaction, and register lists with their callbacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/trancore.h"
#include "hostenv/hostenv.h"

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

struct Filled {
  std::vector<unsigned> events;
  std::vector<int32_t> indexes;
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
  return 1;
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

}  // namespace

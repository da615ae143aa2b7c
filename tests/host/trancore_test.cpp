// The register: transactions recorded and read back with their targets, the search for
// targets, internal locks between users (in use, changed, deleted), edit locks and deletion,
// the register's open edit windows and the multi-user notices.
#include "host/trancore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/txnlib.h"
#include "hostenv/company.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

struct Line {
  int32_t account;
  int64_t cents;
  uint8_t onlineState;
};

// Records a transaction of the view with its lines; answers the transaction number.
int32_t Record(int32_t view, const std::vector<Line>& lines, DateType32 date = {3, 5, 2026}) {
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(view);
  edit->SetDate(date);
  EXPECT_TRUE(edit->SetTotTargets(static_cast<short>(lines.size())));
  for (size_t i = 0; i < lines.size(); ++i) {
    TargType* t = edit->GetTarget(static_cast<short>(i));
    t->SetAccnt(lines[i].account);
    t->SetAmount(BalType::FromCents(lines[i].cents));
    t->SetDate(date);
    t->SetOnlineState(lines[i].onlineState);
  }
  EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  return edit->GetTrans()->GetNumber();
}

uint32_t FirstTargetOf(int32_t number) {
  TransTag trans;
  EXPECT_EQ(trans.ReadTrans(number, 0, 0), 1);
  return trans.GetTargetByIndex(0)->GetThisTarg();
}

class TrancoreTest : public LxTest::HostFixture {
 protected:
  void OpenMultiUser() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }
};

class Notices : public CNotify<CNotifyDataMUTarg> {
 public:
  void OnNotify(const CNotifyDataMUTarg* data) override {
    seen.push_back({data->GetID(), data->GetKind()});
  }
  std::vector<std::pair<uint32_t, int32_t>> seen;
};

}  // namespace

TEST_F(TrancoreTest, ATransferReadsBackWithItsCounterAccountAndSurvivesReopening) {
  int32_t number = Record(kViewTransfer, {{7, -12345, kOnlineStateToSend}, {9, 12345, 0}});
  uint32_t first = FirstTargetOf(number);
  ReopenCompany();
  TargType t;
  ASSERT_EQ(t.Read(first, 1, kViewTransfer), 1);
  EXPECT_EQ(t.GetTransNum(), number);
  EXPECT_EQ(t.GetIndex(), 1);
  EXPECT_NE(t.GetThisTarg(), first);
  EXPECT_EQ(t.GetAccnt(), 9);
  EXPECT_EQ(t.GetOtherAccnt(), 7);
  EXPECT_EQ(t.GetAmount().ToCents(), 12345);
  EXPECT_EQ(t.GetDate(), DateType32(3, 5, 2026));
  ASSERT_EQ(t.Read(first, 0, 0), 1);
  EXPECT_EQ(t.GetOnlineState(), kOnlineStateToSend);
  EXPECT_EQ(t.GetType(), kViewTransfer);

  // Another view, an index beyond the targets or an unknown id read nothing.
  EXPECT_EQ(t.Read(first, 0, kViewBillPayment), 0);
  EXPECT_TRUE(t.IsBlank());
  EXPECT_EQ(t.Read(first, 2, 0), 0);
  EXPECT_EQ(t.Read(first + 100, 0, 0), 0);
  EXPECT_TRUE(TargExists(first));
  EXPECT_FALSE(TargExists(first + 100));
}

// The shapes read in one pass say of each transaction what reading it alone says: its line
// count, its first line's name, and for each of its lines the account of the last other line.
TEST_F(TrancoreTest, TransactionShapesAgreeWithEachTransactionReadAlone) {
  struct Shaped {
    std::vector<Line> lines;
    DateType32 date;
  };
  const DateType32 inRange(3, 5, 2026);
  const DateType32 before(1, 2, 2026);
  // Account 7 is the register read; 8 and 9 are others.
  const Shaped kTransactions[] = {
      {{{7, -100, 0}}, inRange},                            // one line
      {{{7, -200, 0}, {8, 200, 0}}, inRange},               // a check and its expense
      {{{9, -300, 0}, {7, 300, 0}}, inRange},               // 7 on the last line
      {{{7, -600, 0}, {8, 100, 0}, {9, 500, 0}}, inRange},  // split
      {{{7, -50, 0}, {7, 20, 0}, {8, 30, 0}}, inRange},     // two lines of 7
      {{{7, -400, 0}, {8, 400, 0}}, before},                // out of range
      {{{8, -700, 0}, {9, 700, 0}}, inRange},               // not of 7
  };
  std::vector<int32_t> numbers;
  for (const Shaped& t : kTransactions) {
    numbers.push_back(Record(kViewTransfer, t.lines, t.date));
    // Names on every line, the first line's told apart.
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    ASSERT_EQ(FillTEditBuffer(edit.get(), numbers.back(), 1, 0), 1);
    for (short i = 0; TargType* line = edit->GetTarget(i); ++i)
      line->SetName(100 * numbers.back() + i);
    ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  }

  // A payment links the second transaction's expense line to the third's first line; one
  // between two lines of the split links it to nothing.
  auto line = [&](size_t t, short i) {
    TransTag trans;
    EXPECT_EQ(trans.ReadTrans(numbers[t], 0, 0), 1);
    return std::to_string(trans.GetTargetByIndex(i)->GetThisTarg());
  };
  SqlOnClosedFile("INSERT INTO reg_applied(payer, paid, amount_cents) VALUES(" + line(1, 1) + ", " +
                  line(2, 0) + ", 100), (" + line(3, 1) + ", " + line(3, 2) + ", 100)");
  ReopenCompany();

  std::vector<TransShape> shapes =
      ReadTransShapes(7, DateType32(3, 1, 2026), DateType32(3, 31, 2026));
  ASSERT_EQ(shapes.size(), 5u);
  for (size_t i = 0; i < shapes.size(); ++i) {
    const TransShape& shape = shapes[i];
    EXPECT_EQ(shape.trans, numbers[i]);
    TransTag trans;
    ASSERT_EQ(trans.ReadTrans(shape.trans, 0, 0), 1);
    EXPECT_EQ(shape.lineCount, trans.GetNumTargets()) << i;
    EXPECT_EQ(shape.firstName, trans.GetTargetByIndex(0)->GetName()) << i;
    for (short l = 0; l < trans.GetNumTargets(); ++l) {
      const TargType* own = trans.GetTargetByIndex(l);
      int32_t other = 0;
      for (short k = 0; k < trans.GetNumTargets(); ++k)
        if (k != l) other = trans.GetTargetByIndex(k)->GetAccnt();
      EXPECT_EQ(shape.lastLine != own->GetThisTarg() ? shape.lastAccount : shape.beforeLastAccount,
                other)
          << i << " line " << l;
    }
    EXPECT_EQ(shape.linked, !ReadLinksTrans2Trans(shape.trans).empty()) << i;
    EXPECT_EQ(shape.linked, i == 1 || i == 2) << i;
  }
  // Any account, every date; no file, nothing.
  EXPECT_EQ(ReadTransShapes(0, DateType32(), DateType32()).size(), numbers.size());
  Host::CloseCompany();
  EXPECT_TRUE(ReadTransShapes(7, DateType32(), DateType32()).empty());
}

TEST_F(TrancoreTest, TheChangeMarkMovesWithWritesOfEitherProcessAndAnotherFile) {
  int32_t number = Record(kViewTransfer, {{7, -100, 0}, {8, 100, 0}});
  int64_t mark = CompanyChangeMark();
  EXPECT_NE(mark, 0);
  EXPECT_EQ(CompanyChangeMark(), mark);
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), number, 1, 0), 1);
  edit->GetTarget(0)->SetStrMemo("changed");
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  EXPECT_NE(CompanyChangeMark(), mark);
  mark = CompanyChangeMark();
  ReopenCompany();
  EXPECT_NE(CompanyChangeMark(), mark);
  mark = CompanyChangeMark();
  // A commit of another connection.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(CompanyFile().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(other, "UPDATE reg_targets SET memo = 'theirs'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(other);
  EXPECT_NE(CompanyChangeMark(), mark);
  Host::CloseCompany();
  EXPECT_EQ(CompanyChangeMark(), 0);
}

TEST_F(TrancoreTest, RecordingAgainKeepsTargetIdsAndCountsTheWrite) {
  int32_t number = Record(kViewOnlineBillPayment, {{3, -500, kOnlineStateToSend}});
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), number, 1, 0), 1);
  uint32_t id = edit->GetTarget(0)->GetThisTarg();
  int32_t writes = edit->GetTrans()->GetWriteCount();
  edit->GetTarget(0)->SetOnlineState(kOnlineStateSent);
  edit->GetTarget(0)->SetDocument("1001");
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  EXPECT_EQ(edit->GetTrans()->GetWriteCount(), writes + 1);
  TargType t;
  ASSERT_EQ(t.Read(id, 0, 0), 1);
  EXPECT_EQ(t.GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(t.GetDocument(), "1001");
}

TEST_F(TrancoreTest, FindTargsSelectsByAccountViewAndOnlineState) {
  int32_t pay = Record(kViewOnlineBillPayment, {{3, -500, kOnlineStateToSend}});
  int32_t sent = Record(kViewBillPayment, {{3, -700, kOnlineStateSent}});
  int32_t xfer = Record(kViewTransfer, {{3, -100, kOnlineStateToSend}, {4, 100, 0}});
  Record(kViewOnlineBillPayment, {{5, -900, kOnlineStateToSend}});
  struct Case {
    const char* name;
    TargCriteria criteria;
    std::vector<uint32_t> expected;
  };
  uint32_t xferTo = FirstTargetOf(xfer) + 1;
  const Case kCases[] = {
      {"payments of 3",
       {3, {kViewBillPayment, kViewOnlineBillPayment}, -1},
       {FirstTargetOf(pay), FirstTargetOf(sent)}},
      {"payments of 3 to send",
       {3, {kViewBillPayment, kViewOnlineBillPayment}, 1},
       {FirstTargetOf(pay)}},
      {"transfers of 4", {4, {kViewTransfer}, -1}, {xferTo}},
      {"nothing of 8", {8, {}, -1}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindTargs(c.criteria), c.expected);
  }
}

TEST_F(TrancoreTest, InternalLocksRefuseAnotherUserWhileHeldAndNameThem) {
  OpenMultiUser();
  int32_t number = Record(kViewOnlineBillPayment, {{3, -500, kOnlineStateToSend}});
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  std::unique_ptr<TransTag, void (*)(TransTag*)> theirs(NewTrans(1), FreeTrans);
  ASSERT_EQ(theirs->ReadTrans(number, 0, 0), 1);
  Host::ActAsSession(bob);
  LockReturnInfoType r;
  ASSERT_EQ(TransTag::AcquireInternalLocksWithRetry(theirs.get(), &r), 1);
  Host::ActAsSession("");

  std::unique_ptr<TransTag, void (*)(TransTag*)> mine(NewTrans(1), FreeTrans);
  ASSERT_EQ(mine->ReadTrans(number, 0, 0), 1);
  LockReturnInfoType refused;
  EXPECT_EQ(TransTag::AcquireInternalLocksWithRetry(mine.get(), &refused), 0);
  EXPECT_EQ(refused.lockState, kLockStateInUse);
  EXPECT_EQ(std::string(WhoHasTheLock(refused).c_str()), "bob");

  TransTag::ReleaseInternalLocks(theirs.get());
  LockReturnInfoType granted;
  EXPECT_EQ(TransTag::AcquireInternalLocksWithRetry(mine.get(), &granted), 1);
  EXPECT_TRUE(mine->HoldsInternalLocks());
}

TEST_F(TrancoreTest, InternalLocksTellAChangedOrDeletedTransaction) {
  int32_t number = Record(kViewOnlineBillPayment, {{3, -500, kOnlineStateToSend}});
  uint32_t id = FirstTargetOf(number);
  std::unique_ptr<TransTag, void (*)(TransTag*)> stale(NewTrans(1), FreeTrans);
  ASSERT_EQ(stale->ReadTrans(number, 0, 0), 1);

  // Another write since it was read: changed.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), number, 1, 0), 1);
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  LockReturnInfoType changed;
  EXPECT_EQ(TransTag::AcquireInternalLocksWithRetry(stale.get(), &changed), 0);
  EXPECT_EQ(changed.lockState, kLockStateChanged);

  // Deleted since: deleted.
  LockReturnInfoType lock;
  ASSERT_EQ(LockTEditForEditing(edit.get(), &lock), 1);
  ASSERT_EQ(DeleteTrans(edit.get()), 1);
  TEditReleaseAllLocks(edit.get());
  LockReturnInfoType deleted;
  EXPECT_EQ(TransTag::AcquireInternalLocksWithRetry(stale.get(), &deleted), 0);
  EXPECT_EQ(deleted.lockState, kLockStateDeleted);
  EXPECT_FALSE(TargExists(id));
  EXPECT_EQ(FillTEditBuffer(edit.get(), number, 1, 0), 0);
  // Ids of deleted targets are never given again.
  EXPECT_GT(FirstTargetOf(Record(kViewBillPayment, {{3, -1, 0}})), id);
}

TEST_F(TrancoreTest, AnEditLockIsRefusedWhileAnotherUserHoldsTheTransactionLock) {
  OpenMultiUser();
  int32_t number = Record(kViewTransfer, {{3, -100, kOnlineStateToSend}, {4, 100, 0}});
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType r;
  std::unique_ptr<TransLock> theirs(TransLock::AcquireLock(
      &r, 1, static_cast<int32_t>(FirstTargetOf(number)), -2, 0, kViewTransfer));
  Host::ActAsSession("");
  ASSERT_TRUE(theirs);

  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  ASSERT_EQ(FillTEditBuffer(edit.get(), number, 1, kViewTransfer), 1);
  LockReturnInfoType refused;
  EXPECT_EQ(LockTEditForEditing(edit.get(), &refused), 0);
  EXPECT_EQ(refused.lockState, kLockStateInUse);
  theirs.reset();
  EXPECT_EQ(LockTEditForEditing(edit.get(), &refused), 1);
}

TEST_F(TrancoreTest, AnOpenFormSavesOrClosesAndIsFoundByItsView) {
  EXPECT_EQ(FindTransactionForm(kViewOnlineBillPayment), nullptr);
  TransFormTag* clean = OpenTransactionForm(5, kViewOnlineBillPayment, false);
  EXPECT_EQ(FindTransactionForm(kViewOnlineBillPayment), clean);
  EXPECT_EQ(GetTransactionFormNumber(clean), 5);
  EXPECT_FALSE(TransactionFormSaveNClose(clean));  // nothing to keep: it closes
  EXPECT_FALSE(TransactionFormIsOpen(clean));

  TransFormTag* edited = OpenTransactionForm(6, kViewOnlineBillPayment, true);
  EXPECT_TRUE(TransactionFormSaveNClose(edited));  // unrecorded edits: it stays
  EXPECT_TRUE(TransactionFormIsOpen(edited));
  TransactionFormAbort(edited);
  EXPECT_EQ(FindTransactionForm(kViewOnlineBillPayment), nullptr);
}

TEST_F(TrancoreTest, NoticesReachEverySinkWithTheirKind) {
  Notices sink;
  PostMUTargChanged(41, 0);
  PostMUTargDeleted(42);
  ASSERT_EQ(sink.seen.size(), 2u);
  EXPECT_EQ(sink.seen[0], std::make_pair(41u, 0));
  EXPECT_EQ(sink.seen[1], std::make_pair(42u, 1));
}

TEST_F(TrancoreTest, TheEditWindowShowsTheTransactionOfTheTarget) {
  CAccnt account;
  account.SetName("Checking");
  ASSERT_TRUE(account.Save());
  int32_t number = Record(kViewOnlineBillPayment, {{account.GetRecNum(), -4250, 1}});
  EXPECT_EQ(EditTrans(FirstTargetOf(number), kViewOnlineBillPayment), 1);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Edit Transaction");
  EXPECT_EQ(user_.Shown()[0].prompt.lines.at(0),
            "Transaction " + std::to_string(number) + " of Checking");
  EXPECT_EQ(user_.Shown()[0].prompt.lines.at(1), "Date 03/05/2026, amount -42.50");
  EXPECT_EQ(EditTrans(FirstTargetOf(number) + 50, 0), 0);
  EXPECT_EQ(user_.Shown().size(), 1u);
}

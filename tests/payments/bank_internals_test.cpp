// The send context of a bank: the order in which the items fill the send queue, the refusals
// of an empty context and an unknown bank, and the locks of a send: all given back on failure
// (with message 117/98) and after the session, which sees its context registered.
#include "payments/bank_internals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/queues.h"

#include "hostenv/company_doors.h"
#include "payments/outbox_items.h"
#include "payments/outbox_test_support.h"
#include "payments/payment_instructions.h"
#include "shell/module_state.h"

namespace {

using OutboxTest::kBank;

// Compared as a whole with the first line of the message shown, so spacing counts too, including
// the two spaces between the sentences.
constexpr char kNoLocks[] =
    "Lorvanix was unable to obtain the necessary locks to send one or more of your online "
    "transactions.  Please try again later to send these requests.";

// A send context whose session is a probe: it records what the session would see.
class ProbedBank : public BankInternals {
 public:
  // What the probe returns in place of a real session's answer. The default is one that SendItems
  // reports as success.
  short answer = 0x0101;
  bool ran = false;
  BankInternals* sawContext = nullptr;
  std::vector<bool> sawInternalLocks;
  // Items for the probe to inspect, not owned. This list is separate from the one AddItem fills,
  // so a test that wants locks recorded must set both.
  std::vector<OutboxListItem*> items;

 protected:
  // Takes the place of the real session, so nothing is sent. What it sees has to be recorded here,
  // because SendItems takes the context and the locks away again before it returns.
  short RunSendSession() override {
    ran = true;
    sawContext = Module().onlineManager->GetSendingBankContext();
    for (OutboxListItem* item : items) {
      // Payments and transfers each have their own GetTransaction, so the item is tried as both.
      // An item of another kind, or one without a transaction, is recorded as false.
      auto* pay = dynamic_cast<BillPaymentOutboxListItem*>(item);
      auto* xfer = dynamic_cast<XferOutboxListItem*>(item);
      TransTag* trans = pay ? pay->GetTransaction() : xfer ? xfer->GetTransaction() : nullptr;
      sawInternalLocks.push_back(trans && trans->HoldsInternalLocks());
    }
    return answer;
  }
};

class BankInternalsTest : public OutboxTest::Fixture {
 protected:
  // Whether another user could take the internal locks of the target's transaction now.
  static bool InternalLocksFree(const TargType& target) {
    // The attempt is made in a separate session, so that it competes with the test's own session
    // for the locks as another user would.
    std::string probe = OtherUser("probe");
    std::unique_ptr<TransTag, void (*)(TransTag*)> trans(NewTrans(1), FreeTrans);
    trans->ReadTrans(target.GetTransNum(), 0, 0);
    Host::ActAsSession(probe);
    LockReturnInfoType r;
    bool free = TransTag::AcquireInternalLocksWithRetry(trans.get(), &r) != 0;
    // Releases whatever the attempt took while still acting as the probe, so that asking the
    // question does not change the answer for later calls.
    TransTag::ReleaseInternalLocks(trans.get());
    Host::ActAsSession("");
    Host::EndSession(probe);
    return free;
  }
};

}  // namespace

TEST_F(BankInternalsTest, RequestsGoFirstThenPaymentsAndCancellationsInListOrder) {
  TargType payment = Payment(100);
  TargType cancelled = Payment(200);
  TargType transfer = Transfer(300);
  BillPaymentOutboxListItem pay(payment), cancel(cancelled);
  // The cancellation starts from an ordinary payment; only this mark makes it a cancellation, seen
  // below as action 'D'.
  cancel.SetCancel(1);
  StmtOutboxListItem statement(checking_);
  XferOutboxListItem xfer(transfer);
  BankInternals bank;
  bank.SetBankName(kBank);
  // Added as payment, statement, cancellation, transfer. The queue must hold statement, transfer,
  // payment, cancellation: two groups, each keeping the order of adding.
  for (OutboxListItem* item : std::vector<OutboxListItem*>{&pay, &statement, &cancel, &xfer})
    bank.AddItem(item);

  SendQ queue(kBank);
  ASSERT_EQ(bank.CreateSendQ(&queue), 1);
  ASSERT_EQ(queue.NumItems(), 4);
  EXPECT_EQ(queue.GetItem(0)->GetKind(), OnlineQItem::kAcctStmt);
  EXPECT_EQ(queue.GetItem(1)->GetKind(), OnlineQItem::kIntraXfer);
  auto* third = dynamic_cast<OnlineQItemPmt*>(queue.GetItem(2));
  auto* fourth = dynamic_cast<OnlineQItemPmt*>(queue.GetItem(3));
  ASSERT_TRUE(third && fourth);
  // A queued payment points into an instruction list by index, so the check follows that index.
  // The register id shows that this is the payment of 100 and not the one to be cancelled.
  EXPECT_EQ(third->GetList()->GetInstruction(third->GetIndex())->GetTxRegisterIDFrom(),
            payment.GetThisTarg());
  EXPECT_EQ(fourth->GetList()->GetInstruction(fourth->GetIndex())->GetTxAction(), 'D');
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(BankInternalsTest, NothingIsQueuedWithoutItemsOrForABankTheEngineDoesNotKnow) {
  StmtOutboxListItem statement(checking_);
  SendQ queue(kBank);
  BankInternals empty;
  empty.SetBankName(kBank);
  EXPECT_EQ(empty.CreateSendQ(&queue), 0);
  // Without items the answer comes before the queue is needed, so even a null queue gives 0.
  EXPECT_EQ(empty.CreateSendQ(nullptr), 0);
  EXPECT_TRUE(user_.Shown().empty()) << "an empty context says nothing";

  BankInternals unknown;
  unknown.SetBankName("Renamed Bank");
  // With an item in it, the context is not empty, so the refusal and its message can only be due
  // to the bank's name.
  unknown.AddItem(&statement);
  EXPECT_EQ(unknown.CreateSendQ(&queue), 0);
  EXPECT_EQ(queue.NumItems(), 0);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "The name of the financial institution you are using is unrecognized by Lorvanix.  "
            "This may be due to a change in the name of the financial institution.  Close the "
            "data file, re-open the data file, and try again.  If this does not help, contact "
            "Brenvo Technical Support.");

  // An item's own refusal leaves the answer as it is.
  BankInternals known;
  known.SetBankName(kBank);
  HBMailOutboxListItem unsaved;
  known.AddItem(&unsaved);
  // An answer of 1 does not mean that something was queued: the unsaved message adds nothing and
  // the queue stays empty.
  EXPECT_EQ(known.CreateSendQ(&queue), 1);
  EXPECT_EQ(queue.NumItems(), 0);
}

TEST_F(BankInternalsTest, ItemsStayTheOutboxsWhenRemovedOrCleared) {
  auto statement = std::make_unique<StmtOutboxListItem>(checking_);
  auto other = std::make_unique<StmtOutboxListItem>(savings_);
  BankInternals bank;
  EXPECT_EQ(bank.NumItems(), 0u);
  bank.RemoveItem(statement.get());  // no list yet: nothing happens
  bank.AddItem(statement.get());
  bank.AddItem(other.get());
  bank.RemoveItem(statement.get());
  // Removing an item that is no longer in the list must leave the other one in place.
  bank.RemoveItem(statement.get());
  ASSERT_EQ(bank.NumItems(), 1u);
  EXPECT_EQ(bank.GetItem(0), other.get());
  bank.ClearItems();
  EXPECT_EQ(bank.NumItems(), 0u);
  // The unique_ptrs still own both items. If the bank deleted them, these calls would use freed
  // memory and the items would be freed twice.
  EXPECT_EQ(statement->GetItemKind(), 0);  // both still alive
  EXPECT_EQ(other->GetItemKind(), 0);
  // A name of 100 characters is cut to 63.
  bank.SetBankName(std::string(100, 'x').c_str());
  EXPECT_EQ(std::string(bank.GetBankName()).size(), 63u);
}

TEST_F(BankInternalsTest, ALockThatFailsGivesEveryLockBackAndSaysSoOnce) {
  OpenMultiUser();
  // The locked transaction belongs to the middle item, so the failure comes with one item before
  // it and one after it.
  TargType first = Payment(100);
  TargType second = Payment(200);
  TargType third = Transfer(300);
  // Another user is recording the second transaction.
  std::string bob = OtherUser("bob");
  std::unique_ptr<TransTag, void (*)(TransTag*)> theirs(NewTrans(1), FreeTrans);
  ASSERT_EQ(theirs->ReadTrans(second.GetTransNum(), 0, 0), 1);
  // The locks are taken in bob's session, and the test then returns to its own, so SendItems meets
  // them as another user's.
  Host::ActAsSession(bob);
  LockReturnInfoType r;
  ASSERT_EQ(TransTag::AcquireInternalLocksWithRetry(theirs.get(), &r), 1);
  Host::ActAsSession("");

  BillPaymentOutboxListItem a(first), b(second);
  XferOutboxListItem c(third);
  ProbedBank bank;
  bank.SetBankName(kBank);
  for (OutboxListItem* item : std::vector<OutboxListItem*>{&a, &b, &c}) bank.AddItem(item);
  EXPECT_EQ(bank.SendItems(), 0);
  EXPECT_FALSE(bank.ran);
  // The first item comes before the one that fails, so it is the one that would still hold its
  // transaction if the locks were not given back.
  EXPECT_EQ(a.GetTransaction(), nullptr);
  TransTag::ReleaseInternalLocks(theirs.get());
  EXPECT_TRUE(InternalLocksFree(first));
  EXPECT_TRUE(InternalLocksFree(third));
  EXPECT_EQ(Module().onlineManager->GetSendingBankContext(), nullptr);
  // One message for the whole send, although three items were in it.
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Online Data In Use");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0], kNoLocks);
}

TEST_F(BankInternalsTest, TheSessionRunsWithTheContextAndTheLocksWhichGoAfterwards) {
  TargType payment = Payment(100);
  TargType transfer = Transfer(300);
  BillPaymentOutboxListItem pay(payment);
  XferOutboxListItem xfer(transfer);
  struct Case {
    short answer;
    unsigned char result;
  };
  // The result follows the low byte of the answer: 0x0101 and 1 give 1, while 0x0100 and 0 give 0,
  // although 0x0100 as a whole is not zero.
  const Case kCases[] = {{0x0101, 1}, {0x0100, 0}, {1, 1}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    // A new bank for each case, since the probe appends to its record of locks. The items are
    // shared, so each later case also needs the locks of the one before to be gone.
    ProbedBank bank;
    bank.answer = c.answer;
    bank.items = {&pay, &xfer};
    bank.SetBankName(kBank);
    bank.AddItem(&pay);
    bank.AddItem(&xfer);
    EXPECT_EQ(bank.SendItems(), c.result);
    ASSERT_TRUE(bank.ran);
    EXPECT_EQ(bank.sawContext, &bank);
    EXPECT_EQ(bank.sawInternalLocks, (std::vector<bool>{true, true}));
    EXPECT_EQ(Module().onlineManager->GetSendingBankContext(), nullptr);
    // Checked for failing answers as well: the locks go whatever the session returned.
    EXPECT_EQ(pay.GetTransaction(), nullptr);
    EXPECT_TRUE(InternalLocksFree(payment));
  }
}

TEST_F(BankInternalsTest, WithoutExclusiveUseNothingIsSentAndNoContextStaysRegistered) {
  OpenMultiUser();
  std::string bob = OtherUser("bob");
  CFeatureLock theirs;
  Host::ActAsSession(bob);
  LockReturnInfoType r;
  // Bob holds this feature lock until the test ends, so the send cannot get exclusive use.
  ASSERT_TRUE(theirs.AcquireLock(&r, LxTest::ModuleInstance(), 13, 0));
  Host::ActAsSession("");
  user_.SetAffirmativeWhenEmpty(true);

  TargType payment = Payment(100);
  BillPaymentOutboxListItem pay(payment);
  ProbedBank bank;
  bank.SetBankName(kBank);
  bank.AddItem(&pay);
  // Refused before the session starts; the context and the payment's locks are checked below
  // because neither may stay behind.
  EXPECT_EQ(bank.SendItems(), 0);
  EXPECT_FALSE(bank.ran);
  EXPECT_EQ(Module().onlineManager->GetSendingBankContext(), nullptr);
  EXPECT_TRUE(InternalLocksFree(payment));
}

TEST_F(BankInternalsTest, TheManagerGivesBackTheLocksOfTheBankBeingSent) {
  TargType payment = Payment(100);
  BillPaymentOutboxListItem pay(payment);
  BankInternals bank;
  bank.AddItem(&pay);
  LockReturnInfoType r;
  // The item takes its locks directly, without SendItems, so there is something to give back while
  // no bank is registered.
  ASSERT_TRUE(pay.AcquireInternalLocks(&r));
  LXBOnlineManager* manager = Module().onlineManager.get();
  manager->ReleaseSendingItemLocks();  // no bank being sent: nothing happens
  EXPECT_NE(pay.GetTransaction(), nullptr);
  manager->SetSendingBankContext(&bank);
  manager->ReleaseSendingItemLocks();
  // Cleared by hand because SendItems, which does this itself, is not used; the manager must not
  // keep the address of a local bank.
  manager->SetSendingBankContext(nullptr);
  EXPECT_EQ(pay.GetTransaction(), nullptr);
}

// Outbox items: their list texts, kinds and queries, ticking with the locks of another user,
// what each puts into the send queue, deleting with its questions and the support override,
// the stored messages they read, and a bank's outbox built from the company file.
#include "payments/outbox_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/instructions.h"
#include "host/olengine/queues.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "payments/mail_records.h"
#include "payments/online_payee.h"
#include "payments/online_payment.h"
#include "payments/outbox_list.h"
#include "payments/outbox_messages.h"
#include "payments/outbox_test_support.h"
#include "payments/payment_instructions.h"
#include "payments/queue_items.h"

namespace {

using OutboxTest::kBank;
using OutboxTest::kBid;

// Fills the buffer with "untouched" first, so a caller can tell an item that wrote nothing from
// one that wrote an empty text.
std::string ListText(OutboxListItem& item) {
  char text[kOutboxListTextSize] = "untouched";
  item.GetListText(text);
  return text;
}

// Builds a message to the bank without storing it; PutMailRecord does that. The bank id can sit in
// bid or in the 16-bit field, and the reader test stores one record with it only in the latter.
// Account number 1111 is the checking account's, by which a read message finds its account.
StoredMailRecord HomeBanking(uint32_t id, int16_t state, const char* subject, uint32_t bid,
                             uint16_t bank16 = 0) {
  StoredMailRecord r;
  r.id = id;
  r.state = state;
  r.subject = subject;
  r.text = "Please call me.";
  r.bid = bid;
  r.bank16 = bank16;
  r.accountNumber = "1111";
  r.routingNumber = "021000021";
  return r;
}

// Records the kind and id of mail notices in the order they arrive. Constructing one is all a test
// does to receive them, so it must exist before the deletion it is to observe.
class Sink : public CNotify<CNotifyDataOLEMail> {
 public:
  void OnNotify(const CNotifyDataOLEMail* data) override {
    seen.emplace_back(data->GetKind(), data->GetID());
  }
  std::vector<std::pair<int32_t, uint32_t>> seen;
};

// Records which account's list entry was told to refresh, and how: kind 0 for a change, 1 for a
// deletion.
class ListSink : public CNotify<CNotifyDataEdListElement> {
 public:
  void OnNotify(const CNotifyDataEdListElement* data) override {
    seen.emplace_back(data->GetRecNum(), data->GetKind());
  }
  std::vector<std::pair<int32_t, int32_t>> seen;
};

// Adds a message id counter and a send queue to the shared outbox fixture, which supplies the
// checking and savings accounts and the scripted user. Answers are queued on user_ before the call
// that asks, and what was asked is read back from Shown().
class OutboxItemsTest : public OutboxTest::Fixture {
 protected:
  void SetUp() override {
    OutboxTest::Fixture::SetUp();
    // Messages get their ids from the mail-id counter, the first record of the mail list.
    ASSERT_EQ(LXBStore(nullptr, 0).GetNextEmailID(), 1u);
  }
  // The send queue of the bank, as the online manager would make it.
  std::unique_ptr<SendQ> Queue() { return std::make_unique<SendQ>(kBank); }
};

}  // namespace

// Checks the wording of each class, and for payments how the stored instruction bits choose it: a
// waiting stop payment reads "Cancel payment", a waiting inquiry reads "Payment Inquiry for
// check", and with neither it is a plain payment.
TEST_F(OutboxItemsTest, ListTextsNameWhatEachItemSends) {
  TargType payment = Payment(12345);
  TargType stopped = Payment(500);
  // The bits are stored before the item is built below, since they and not the transaction itself
  // make this a cancellation.
  StoreBits(stopped, kTxTypeAtBank | kTxTypeStopPending);
  TargType inquired = Payment(700);
  StoreBits(inquired, kTxTypeAtBank | kTxTypeInquiryPending);
  TargType transfer = Transfer(250075);
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(7, 0, "Card fees", kBid)), 1);

  StmtOutboxListItem statement(checking_);
  XferOutboxListItem xfer(transfer);
  BillPaymentOutboxListItem pay(payment), stop(stopped), inquiry(inquired);
  HBMailOutboxListItem mail(7);
  // The item is built from its id alone; loading brings in the subject that the text shows.
  ASSERT_TRUE(mail.LoadMessage());
  PIMailOutboxListItem question;
  std::strcpy(question.m_checkNumber, "1042");
  // A negative amount is listed without its sign: -9900 cents reads 99.00.
  question.m_amount = BalType::FromCents(-9900);
  BroadcastMailOutboxListItem broadcast(3);
  struct Case {
    OutboxListItem* item;
    const char* text;
  };
  const Case kCases[] = {
      {&statement, " Download Bank Data for account: Checking"},
      {&xfer, " Transfer 2,500.75 from Checking to Savings"},
      {&pay, " Payment to Power Company for 123.45 on 03/05/2026"},
      {&stop, " Cancel payment to Power Company for 5.00 on 03/05/2026"},
      {&inquiry, " Payment Inquiry for check to Power Company for 7.00 on 03/05/2026"},
      {&mail, " Message Re: Card fees"},
      {&question, " Payment Inquiry Message: Check #1042, 99.00"},
      {&broadcast, "Broadcast Email"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListText(*c.item), c.text);
  }

  // A payment of an account without a valid online bank id writes nothing.
  CAccnt offline;
  offline.SetName("Cash");
  ASSERT_TRUE(offline.Save());
  BillPaymentOutboxListItem orphan(Payment(100, kOnlineStateToSend, &offline));
  EXPECT_EQ(ListText(orphan), "untouched");
}

// Checks the kind numbers and the two service queries. A payment's kind depends on its state: 4
// with an inquiry waiting, 5 with a stop payment waiting, otherwise 6.
TEST_F(OutboxItemsTest, KindsAndQueriesArePerClassAndACancelFlagMakesACancellation) {
  TargType inquired = Payment(700);
  StoreBits(inquired, kTxTypeAtBank | kTxTypeInquiryPending);
  TargType stopped = Payment(500);
  StoreBits(stopped, kTxTypeAtBank | kTxTypeStopPending);
  StmtOutboxListItem statement(checking_);
  XferOutboxListItem xfer(Transfer(100));
  HBMailOutboxListItem mail;
  PIMailOutboxListItem question;
  BroadcastMailOutboxListItem broadcast;
  BillPaymentOutboxListItem inquiry(inquired), stop(stopped), plain(Payment(100)),
      cancelled(Payment(100));
  // No bits are stored for this payment, so the flag on the item alone turns its kind from 6 to 5.
  cancelled.SetCancel(1);
  struct Case {
    const char* name;
    OutboxListItem* item;
    short kind;
    bool banking, billPay;
  };
  // Transfers, statements and messages serve banking, the payment kinds serve bill pay, and the
  // broadcast serves both. A caller that filters by service therefore meets the broadcast under
  // either one.
  const Case kCases[] = {
      {"statement", &statement, 0, true, false},
      {"transfer", &xfer, 1, true, false},
      {"message", &mail, 2, true, false},
      {"inquiry message", &question, 3, false, true},
      {"payment inquiry", &inquiry, 4, false, true},
      {"stop payment", &stop, 5, false, true},
      {"cancel flag", &cancelled, 5, false, true},
      {"payment", &plain, 6, false, true},
      {"broadcast", &broadcast, 8, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item->GetItemKind(), c.kind);
    EXPECT_EQ(c.item->ServesBanking(), c.banking);
    EXPECT_EQ(c.item->ServesBillPay(), c.billPay);
    EXPECT_FALSE(c.item->IsFromBank());
    EXPECT_TRUE(c.item->IsSelectable());
  }
  // A payment goes by the id of its target. A statement request has no record of its own, so it
  // reports kNoID.
  EXPECT_EQ(plain.GetID(), plain.GetTarget().GetThisTarg());
  EXPECT_EQ(statement.GetID(), OutboxListItem::kNoID);
}

// Ticking a statement request needs the write lock of its account. When another session holds it,
// the item stays unticked and the user is told who has it.
TEST_F(OutboxItemsTest, TickingAStatementRequestWhoseAccountAnotherUserEditsNamesThem) {
  OpenMultiUser();
  std::string bob = OtherUser("bob");
  CAccnt theirs(checking_.GetRecNum());
  // Acts as bob just long enough to take the lock, then returns to the test's own session. Without
  // the return, the ticking below would run as bob, who holds the lock himself.
  Host::ActAsSession(bob);
  ASSERT_TRUE(theirs.AcquireWriteLock());
  Host::ActAsSession("");

  StmtOutboxListItem statement(checking_);
  statement.ToggleSelected();
  EXPECT_FALSE(statement.IsSelected());
  // The notice is not shown during ToggleSelected but when messages are pumped, so clearing here
  // does not lose it.
  user_.ClearShown();
  Host::PumpMessages();
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Online Data In Use");
  EXPECT_EQ(Shown()[0],
            "bob is currently editing your Checking account information. You can not request "
            "statement information for an account while it is in use.");

  // Free again: ticking takes the account's write lock, unticking gives it back.
  Host::ActAsSession(bob);
  // The release has to happen in bob's session too, as he is the holder.
  theirs.ReleaseWriteLock();
  Host::ActAsSession("");
  statement.ToggleSelected();
  EXPECT_TRUE(statement.IsSelected());
  // The lock is held by the item's own account object, so the test asks that object and not
  // checking_.
  EXPECT_TRUE(statement.GetAccount().IsWriteLocked());
  statement.ToggleSelected();
  EXPECT_FALSE(statement.IsSelected());
  EXPECT_FALSE(statement.GetAccount().IsWriteLocked());
}

// Feeds lock results straight to the delayed message, so no second user is needed. A change or a
// deletion shows its text and tells the list which account to refresh; a granted lock does
// neither.
TEST_F(OutboxItemsTest, AccountLockMessagesTellChangesAndDeletionsAndRefreshTheList) {
  ListSink sink;
  struct Case {
    int32_t state;
    const char* text;
    int32_t kind;
  };
  const Case kCases[] = {
      {kLockStateChanged,
       "Another user has made changes to this account. Lorvanix will now refresh the Online "
       "Center to reflect current information.  Please try selecting this item again.",
       0},
      {kLockStateDeleted,
       "Sorry, another user has deleted this account.  Lorvanix will now refresh the Online "
       "Center to reflect current information.",
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.state);
    // Both records are emptied per case, so the counts of 1 belong to this case alone.
    user_.ClearShown();
    sink.seen.clear();
    LockReturnInfoType result;
    result.lockState = c.state;
    // The test keeps no pointer to the message: it is created, left waiting and acts when messages
    // are pumped. Nothing is shown or notified before that.
    new DelayedOutboxAccntLockedMsg(result, checking_);
    Host::PumpMessages();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], c.text);
    ASSERT_EQ(sink.seen.size(), 1u);
    // The pair is the account's record number and the kind, 0 for changed and 1 for deleted, so
    // the list knows whether the account still exists.
    EXPECT_EQ(sink.seen[0], std::make_pair(checking_.GetRecNum(), c.kind));
  }
  LockReturnInfoType granted;
  granted.lockState = kLockStateGranted;
  user_.ClearShown();
  new DelayedOutboxAccntLockedMsg(granted, checking_);
  Host::PumpMessages();
  EXPECT_TRUE(user_.Shown().empty());
}

// The counterpart for transactions: the notice carries the target id where the account message
// carries a record number, again with kind 0 for a change and 1 for a deletion.
TEST_F(OutboxItemsTest, ItemLockMessagesTellChangesAndDeletionsOfTheTransaction) {
  struct Notices : CNotify<CNotifyDataMUTarg> {
    void OnNotify(const CNotifyDataMUTarg* d) override {
      seen.emplace_back(d->GetID(), d->GetKind());
    }
    std::vector<std::pair<uint32_t, int32_t>> seen;
  } notices;
  LockReturnInfoType changed;
  changed.lockState = kLockStateChanged;
  LockReturnInfoType deleted;
  deleted.lockState = kLockStateDeleted;
  // Both messages wait before the first pump, which then handles them in the order they were made:
  // 41 is first in the texts and in the notices.
  new DelayedOutboxItemLockedMsg(changed, 41);
  new DelayedOutboxItemLockedMsg(deleted, 42);
  Host::PumpMessages();
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0],
            "Another user has made changes to this transaction. Lorvanix will now refresh the "
            "Online Center to reflect current information. Please try selecting this item again.");
  EXPECT_EQ(Shown()[1],
            "Sorry, another user has deleted this transaction. Lorvanix will now refresh the "
            "Online Center to reflect all current transactions marked to send.");
  EXPECT_EQ(user_.Shown()[1].prompt.title, "Online Data Deleted");
  EXPECT_EQ(notices.seen, (std::vector<std::pair<uint32_t, int32_t>>{{41, 0}, {42, 1}}));
}

// Payments and transfers lock the transaction instead of an account, and both must refuse the tick
// with the same wording when another user holds it.
TEST_F(OutboxItemsTest, TickingAPaymentOrTransferAnotherUserEditsNamesThemAndLeavesItUnticked) {
  OpenMultiUser();
  std::string bob = OtherUser("bob");
  TargType payment = Payment(100);
  TargType transfer = Transfer(100);
  // The fixture keeps bob's locks in theirs_, so they last until that is cleared further down.
  LockAs(bob, payment);
  LockAs(bob, transfer);
  BillPaymentOutboxListItem pay(payment);
  XferOutboxListItem xfer(transfer);
  for (OutboxListItem* item : std::vector<OutboxListItem*>{&pay, &xfer}) {
    // Cleared per item, so the single text expected below comes from this item's refusal.
    user_.ClearShown();
    item->ToggleSelected();
    EXPECT_FALSE(item->IsSelected());
    Host::PumpMessages();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0],
              "bob is currently editing this transaction. You can not select it to send while it "
              "is in use.");
  }

  // Once free, ticking holds the transaction against others and unticking gives it back.
  theirs_.clear();
  // Bob's locks are gone now, so the same item that was refused before can be ticked; the refusal
  // left no lasting mark on it.
  pay.ToggleSelected();
  ASSERT_TRUE(pay.IsSelected());
  // Asks from another session's side, which shows that the tick holds a real lock and doesn't just
  // set a flag on the item.
  EXPECT_FALSE(FreeForOthers(payment));
  pay.ToggleSelected();
  EXPECT_FALSE(pay.IsSelected());
  EXPECT_TRUE(FreeForOthers(payment));
}

// Unticking is refused for a transaction the bank has yet to confirm, unless an inquiry waits on
// it. Then the item in the outbox is the inquiry, and the user may still leave that out.
TEST_F(OutboxItemsTest, APendingTickedItemUnticksOnlyWhenItIsAnInquiry) {
  struct Case {
    const char* name;
    bool transfer;
    uint16_t bits;
    bool staysTicked;
  };
  // The pending bit decides, not the sent state, which all five rows share. The second and third
  // rows differ only in the inquiry bit, and that turns the result around.
  const Case kCases[] = {
      {"pending transfer", true, kTxTypeAtBank | kTxTypePending, true},
      {"pending payment", false, kTxTypeAtBank | kTxTypePending, true},
      {"pending inquiry", false, kTxTypeAtBank | kTxTypePending | kTxTypeInquiryPending, false},
      {"transfer not pending", true, kTxTypeAtBank, false},
      {"payment not pending", false, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TargType target = c.transfer ? Transfer(100, kOnlineStateSent) : Payment(100, kOnlineStateSent);
    // Bits of 0 mean that no instruction is stored at all, which counts as not pending.
    if (c.bits) StoreBits(target, c.bits);
    std::unique_ptr<OutboxListItem> item;
    if (c.transfer) {
      item = std::make_unique<XferOutboxListItem>(target);
    } else {
      item = std::make_unique<BillPaymentOutboxListItem>(target);
    }
    // The first toggle ticks the item in each row, pending or not; only the second one, the
    // untick, can be refused.
    item->ToggleSelected();
    ASSERT_TRUE(item->IsSelected());
    item->ToggleSelected();
    EXPECT_EQ(item->IsSelected(), c.staysTicked);
  }
}

// Eleven items are offered and four get in. The others lack something to send: an account that was
// never stored, an amount of zero, a blank transaction, a missing counter account or a message id
// of 0. A broadcast is refused even with an id. Refusals are silent, so a caller learns of them
// only from the queue's count.
TEST_F(OutboxItemsTest, StatementsTransfersAndMessagesGoIntoTheQueueOnlyWithData) {
  auto queue = Queue();
  CAccnt gone;  // never stored
  // Most items here are temporaries that are gone by the end of their line, so what the queue
  // holds must not point back into them.
  StmtOutboxListItem(checking_).AddItemToSendQ(queue.get());
  StmtOutboxListItem(gone).AddItemToSendQ(queue.get());
  XferOutboxListItem(Transfer(2500)).AddItemToSendQ(queue.get());
  XferOutboxListItem(Transfer(0)).AddItemToSendQ(queue.get());  // zero amount
  XferOutboxListItem(TargType()).AddItemToSendQ(queue.get());   // blank
  // Only the checking line is written, so there is no account for the money to go to.
  TargType oneSided = Record(kViewTransfer, {Line(checking_, -100, kOnlineStateToSend)});
  XferOutboxListItem(oneSided).AddItemToSendQ(queue.get());  // no counter account
  HBMailOutboxListItem().AddItemToSendQ(queue.get());        // not stored: id 0
  // Message 12 is not in the store either. A nonzero id is enough to be queued, as the item passes
  // on the id and not the text.
  HBMailOutboxListItem(12).AddItemToSendQ(queue.get());
  PIMailOutboxListItem question;
  question.m_messageId = 13;
  question.AddItemToSendQ(queue.get());
  BroadcastMailOutboxListItem(14).AddItemToSendQ(queue.get());  // never sent

  // Asserted before the items are fetched by index, since the casts below rely on these four
  // places in the order of adding.
  ASSERT_EQ(queue->NumItems(), 4);
  auto* statement = dynamic_cast<LXBOnlineQItemAcctStmt*>(queue->GetItem(0));
  ASSERT_NE(statement, nullptr);
  EXPECT_EQ(statement->AcctRef(), checking_.GetRecNum());
  auto* transfer = dynamic_cast<LXBOnlineQItemIntraXfer*>(queue->GetItem(1));
  ASSERT_NE(transfer, nullptr);
  OlXfer* instruction = transfer->GetTransfer();
  // The direction matters: the transfer leaves checking and arrives in savings, with its amount as
  // positive cents.
  EXPECT_EQ(instruction->GetAccountFrom(), checking_.GetRecNum());
  EXPECT_EQ(instruction->GetAccountTo(), savings_.GetRecNum());
  EXPECT_EQ(instruction->GetAmount(), 2500);
  EXPECT_EQ(instruction->GetTxAction(), 'A');
  auto* mail = dynamic_cast<LXBOnlineQItemHBEmail*>(queue->GetItem(2));
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->GetMailID(), 12u);
  auto* inquiry = dynamic_cast<LXBOnlineQItemPIEmail*>(queue->GetItem(3));
  ASSERT_NE(inquiry, nullptr);
  EXPECT_EQ(inquiry->GetMailID(), 13u);
}

// Payments go into one bill pay list per account, so four from checking and one from savings make
// two lists. Each payment also gets a queue item of its own, which finds it through its list and
// index.
TEST_F(OutboxItemsTest, PaymentsOfOneAccountShareTheirListAndCarryTheirAction) {
  auto queue = Queue();
  TargType first = Payment(100);
  TargType second = Payment(200);
  TargType inquired = Payment(300);
  StoreBits(inquired, kTxTypeAtBank | kTxTypeInquiryPending);
  TargType other = Payment(400, kOnlineStateToSend, &savings_);
  BillPaymentOutboxListItem a(first), b(second), c(inquired), d(other), cancel(Payment(500));
  // Only the flag is set and no stop payment is stored, yet the payment must be queued as a
  // cancellation.
  cancel.SetCancel(1);
  for (OutboxListItem* item : std::vector<OutboxListItem*>{&a, &b, &c, &d, &cancel})
    item->AddItemToSendQ(queue.get());

  NPCBillPay* billPay = queue->GetNPCBpObject();
  ASSERT_NE(billPay, nullptr);
  ASSERT_EQ(billPay->NumBillPayLists(), 2);
  auto* checkingList = dynamic_cast<LXBillPayList*>(billPay->GetBillPayList(0));
  ASSERT_NE(checkingList, nullptr);
  EXPECT_EQ(checkingList->GetAccountRecNum(), checking_.GetRecNum());
  EXPECT_EQ(checkingList->GetAccount(), 65535);
  EXPECT_EQ(checkingList->GetNumInstructions(), 4);
  ASSERT_EQ(queue->NumItems(), 5);
  struct Expect {
    char action;
    uint16_t electronicType;
    bool inquiryItem;
  };
  const Expect kExpected[] = {
      {'A', 0, false}, {'A', 0, false}, {'I', 0x21, true}, {'A', 0, false}, {'D', 4, false}};
  for (short i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* item = dynamic_cast<OnlineQItemPmt*>(queue->GetItem(i));
    ASSERT_NE(item, nullptr);
    // Only the inquiry uses the derived queue item, and the test also checks that the other four
    // do not.
    EXPECT_EQ(dynamic_cast<LXBOnlineQItemPmtInq*>(item) != nullptr, kExpected[i].inquiryItem);
    // The index counts within the account's list, not within the queue. The cancellation has place
    // 4 in the queue, counted from 0, but checking's list has just four instructions, so its queue
    // place could not be used there.
    auto* payment = dynamic_cast<LXBpPayment*>(item->GetList()->GetInstruction(item->GetIndex()));
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->GetTxAction(), kExpected[i].action);
    EXPECT_EQ(payment->GetElectronicType(), kExpected[i].electronicType);
  }
  auto* firstPayment = dynamic_cast<LXBpPayment*>(checkingList->GetInstruction(0));
  EXPECT_EQ(firstPayment->GetAmount(), 100);
  // The instruction carries the id of the register transaction, which ties it back to the payment
  // it was made from.
  EXPECT_EQ(firstPayment->GetTxRegisterIDFrom(), first.GetThisTarg());
  EXPECT_EQ(std::string(firstPayment->GetPayeeName().c_str()), "Power Company");
  EXPECT_EQ(firstPayment->GetDueDate(), OEDateTime(2026, 3, 5));
}

// Runs one item through three rounds against the same queue: edits kept, edits given up, and a
// form with no edits. The form must be closed whenever the payment is queued and stay open when it
// is not.
TEST_F(OutboxItemsTest, APaymentOpenWithEditsIsSentOnlyWhenTheUserGivesTheEditsUp) {
  TargType payment = Payment(100);
  BillPaymentOutboxListItem item(payment);
  TransFormTag* form = OpenTransactionForm(payment.GetTransNum(), kViewOnlineBillPayment, true);
  auto queue = Queue();
  // The answer is queued ahead because the question is asked inside AddItemToSendQ.
  user_.Queue("No");
  item.AddItemToSendQ(queue.get());
  // "No" leaves both sides as they were: nothing queued and the form still open with its edits.
  EXPECT_EQ(queue->NumItems(), 0);
  EXPECT_TRUE(TransactionFormIsOpen(form));
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Sending Transaction While Editing");

  user_.Queue("Yes");
  item.AddItemToSendQ(queue.get());
  EXPECT_EQ(queue->NumItems(), 1);
  EXPECT_FALSE(TransactionFormIsOpen(form));

  // A window without edits on it closes without a question.
  user_.ClearShown();
  form = OpenTransactionForm(payment.GetTransNum(), kViewOnlineBillPayment, false);
  item.AddItemToSendQ(queue.get());
  // The count is 2 because the second round already queued this payment. The item does not check
  // for that, so a caller has to add each item just once.
  EXPECT_EQ(queue->NumItems(), 2);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_FALSE(TransactionFormIsOpen(form));
}

// What Delete removes depends on what waits. With a stop payment or an inquiry, only that request
// is withdrawn, after a question, and the transaction stays. With neither, the transaction itself
// goes.
TEST_F(OutboxItemsTest, DeletingAPaymentAsksWhatItWithdrawsOrDeletesTheTransaction) {
  TargType stopped = Payment(500);
  StoreBits(stopped, kTxTypeAtBank | kTxTypeStopPending);
  TargType inquired = Payment(700);
  StoreBits(inquired, kTxTypeAtBank | kTxTypeInquiryPending);
  TargType plain = Payment(900);

  user_.Queue("No");
  BillPaymentOutboxListItem(stopped).Delete();
  EXPECT_TRUE(OnlinePayment::IsStopPaymentPending(stopped.GetThisTarg()));
  user_.Queue("Yes");
  // A new item on the same payment asks again, as the "No" before it changed nothing.
  BillPaymentOutboxListItem(stopped).Delete();
  EXPECT_FALSE(OnlinePayment::IsStopPaymentPending(stopped.GetThisTarg()));
  // The payment was already sent, so withdrawing the request must leave it in the register.
  EXPECT_TRUE(TargExists(stopped.GetThisTarg()));

  user_.Queue("Yes");
  BillPaymentOutboxListItem(inquired).Delete();
  EXPECT_FALSE(OnlinePayment::IsPaymentInquiry(inquired.GetThisTarg()));
  EXPECT_TRUE(TargExists(inquired.GetThisTarg()));

  BillPaymentOutboxListItem(plain).Delete();  // no question
  EXPECT_FALSE(TargExists(plain.GetThisTarg()));
  // Three questions in all: two for the stop payment, answered No and Yes, and one for the
  // inquiry. That puts the inquiry's at index 2 and shows the plain payment asked none.
  ASSERT_EQ(user_.Shown().size(), 3u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Delete Cancel Payment Instruction");
  EXPECT_EQ(Shown()[0], "Are you sure you want to delete this cancel payment instruction?");
  EXPECT_EQ(user_.Shown()[2].prompt.title, "Delete Payment Inquiry");

  XferOutboxListItem transfer(Transfer(100));
  // The item is ticked first to show that being chosen for sending does not keep a transfer from
  // being deleted.
  transfer.ToggleSelected();
  transfer.Delete();
  EXPECT_FALSE(TargExists(transfer.GetTarget().GetThisTarg()));
}

// Delete on a pending transaction does not remove it in any of these cases. The user gets the
// notice, and with Ctrl held and the right granted also a second question, whose "Yes" clears the
// pending state.
TEST_F(OutboxItemsTest, APendingItemIsKeptAndOnlyCtrlWithTheOnlineBankingRightLiftsIt) {
  struct Case {
    const char* name;
    bool ctrl;
    bool right;
    bool lifted;
  };
  const Case kCases[] = {
      {"no Ctrl", false, true, false},
      {"Ctrl without the right", true, false, false},
      {"Ctrl with the right", true, true, true},
  };
  for (bool isTransfer : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (isTransfer ? " transfer" : " payment"));
      TargType target =
          isTransfer ? Transfer(100, kOnlineStateSent) : Payment(100, kOnlineStateSent);
      StoreBits(target, kTxTypeAtBank | kTxTypePending);
      // Key and right are set anew each round, since both outlast the item and would carry over
      // from the case before.
      Host::SetKeyDown(VK_CONTROL, c.ctrl);
      ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, c.right));
      user_.ClearShown();
      user_.Queue("OK");
      // The second answer is queued only where a second question is expected. Elsewhere it would
      // stay unused and answer a prompt of a later round.
      if (c.lifted) user_.Queue("Yes");
      if (isTransfer) {
        XferOutboxListItem(target).Delete();
      } else {
        BillPaymentOutboxListItem(target).Delete();
      }
      // Holds for the lifted case too: the override ends the waiting but leaves the transaction,
      // which would take another Delete to remove.
      EXPECT_TRUE(TargExists(target.GetThisTarg()));
      ASSERT_GE(user_.Shown().size(), 1u);
      EXPECT_EQ(Shown()[0],
                "This transaction was sent to your financial institution and has not been "
                "confirmed yet. It can not be deleted until your financial institution has "
                "acknowledged it.");
      EXPECT_EQ(user_.Shown().size(), c.lifted ? 2u : 1u);
      // A lifted transaction no longer counts as pending, while the other two cases leave the
      // instruction as it was.
      EXPECT_EQ(OnlinePayment(&target).IsTransPending(), !c.lifted);
    }
  }
  EXPECT_TRUE(Host::LogContains("support override taken"));
}

// Deleting a message needs a stored record and a "Yes". Home banking messages then notify the mail
// sinks, once per deletion.
TEST_F(OutboxItemsTest, MessagesAreDeletedOnlyWhenStoredAndConfirmed) {
  Sink sink;
  HBMailOutboxListItem unsaved;
  // An item without an id has nothing to delete, so both calls return without a question or a
  // notice.
  unsaved.Delete();
  unsaved.DeleteMessage();
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_TRUE(sink.seen.empty());

  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(21, 0, "Fees", kBid)), 1);
  HBMailOutboxListItem mail(21);
  user_.Queue("No");
  mail.Delete();
  // After "No" the record can still be loaded, and the sink has heard nothing: its single entry
  // below comes from the "Yes".
  EXPECT_TRUE(mail.LoadMessage());
  user_.Queue("Yes");
  mail.Delete();
  EXPECT_FALSE(mail.LoadMessage());
  EXPECT_EQ(sink.seen, (std::vector<std::pair<int32_t, uint32_t>>{{kOLEMailDeleted, 21}}));
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Delete Message");
  EXPECT_EQ(Shown()[0], "Are you sure you want to delete this message?");

  // An inquiry message's deletion tells no sink.
  StoredMailRecord inquiry;
  // Inquiry messages keep their id as hexadecimal text, so "1F" is the message that the item below
  // opens as 0x1F.
  inquiry.idText = "1F";
  inquiry.accountNumber = "1111";
  ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, inquiry), 1);
  PIMailOutboxListItem question(0x1F);
  user_.Queue("Yes");
  question.Delete();
  EXPECT_FALSE(question.LoadMessage());
  // Still the one notice from the home banking message above.
  EXPECT_EQ(sink.seen.size(), 1u);
}

// The readers walk the store with a cursor: the first call opens it, each next call moves on, and
// id 0 ends the walk. A record must match the bank and have a state named in the mask.
TEST_F(OutboxItemsTest, MailReadersFilterByBankAndState) {
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(1, 0, "saved", kBid)), 1);
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(2, 1, "sent", kBid)), 1);
  // Its bid names bank 99 and only the 16-bit field names the bank under test, yet the bank's
  // reader must return it.
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(3, 0, "16-bit field", 99, kBid)), 1);
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(4, 5, "other bank", 99)), 1);
  struct Case {
    const char* bank;
    MAIL_FLAGS mask;
    std::vector<uint32_t> ids;
  };
  // State 0 answers to the saved flag and state 1 to the sent flag. Message 4 belongs to another
  // bank and appears in no row, and an unknown bank name gives an empty walk.
  const Case kCases[] = {
      {kBank, kMailSaved, {1, 3}},
      {kBank, kMailSent | kMailReceived, {2}},
      {kBank, kMailSaved | kMailSent | kMailReceived, {1, 2, 3}},
      {"Unknown Bank", kMailSaved, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.bank) + " " + std::to_string(c.mask));
    StoreCursor store;
    std::vector<uint32_t> ids;
    for (uint32_t id = ReadFirstHBMailForBank(store, c.bank, c.mask, nullptr); id != 0;
         id = ReadNextHBMailForBank(store, c.bank, c.mask, nullptr))
      ids.push_back(id);
    // The caller closes the cursor itself after the walk, here and after the other reads below.
    store.Close();
    EXPECT_EQ(ids, c.ids);
  }
  StoreCursor none;
  // Asking for the next message on a cursor that was never opened gives 0 and does not open it, so
  // a walk has to begin with the first call.
  EXPECT_EQ(ReadNextHBMailForBank(none, kBank, kMailSaved, nullptr), 0u);
  EXPECT_FALSE(none.IsOpen());

  HBMailOutboxListItem read;
  StoreCursor store;
  // With an item passed in, the reader fills it as well as returning the id; the loops above pass
  // null and get the ids alone.
  EXPECT_EQ(ReadFirstHBMailForBank(store, kBank, kMailSaved, &read), 1u);
  store.Close();
  EXPECT_STREQ(read.m_subject, "saved");
  EXPECT_EQ(read.m_mailState, kMailSaved);
  // The record holds only account number 1111; the reader has found the account that goes with it.
  EXPECT_EQ(read.m_account.GetRecNum(), checking_.GetRecNum());
}

// An inquiry message names no bank here, so the reader goes by its account number: 2222 is savings
// at this bank, while 9999 belongs to none of its accounts.
TEST_F(OutboxItemsTest, InquiryMessagesAreFoundByTheirAccountsBankAndTheirIdText) {
  GetPDynPrefs()->SetOnlineEver(true);
  TargType payment = Payment(4200);
  StoredMailRecord r;
  r.idText = "2A";
  r.accountNumber = "2222";  // savings, at the bank
  r.checkNumber = 1042;
  r.amountCents = 4200;
  // Longer than the item's field on purpose: 60 characters go in and 41 are kept.
  r.payee = std::string(60, 'P');
  // Links the message to the register payment, which the reader loads into m_payment.
  r.registerId = payment.GetThisTarg();
  ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, r), 1);
  StoredMailRecord elsewhere;
  elsewhere.idText = "2B";
  elsewhere.accountNumber = "9999";
  ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, elsewhere), 1);

  StoreCursor store;
  PIMailOutboxListItem read;
  EXPECT_EQ(ReadFirstPIMailForBank(store, kBank, kMailSaved, &read), 0x2Au);
  // Message 2B is skipped because its account is not at the bank, so the walk ends after one.
  EXPECT_EQ(ReadNextPIMailForBank(store, kBank, kMailSaved, nullptr), 0u);
  store.Close();
  EXPECT_STREQ(read.m_checkNumber, "1042");
  EXPECT_EQ(std::string(read.m_payee).size(), 41u);
  EXPECT_EQ(read.m_payment.GetThisTarg(), payment.GetThisTarg());
  EXPECT_EQ(ListText(read), " Payment Inquiry Message: Check #1042, 42.00");

  // An id text longer than 22 characters is cut so that "0x" and it fit 24 characters.
  ASSERT_EQ(DeleteMailRecord(kMailTypePaymentInquiry, 0x2A), 1);
  StoredMailRecord longId;
  // Twenty zeros and "2AFF" make 24 characters. The first 22 are the zeros and "2A", so the id
  // reads 0x2A and the "FF" is lost.
  longId.idText = std::string(20, '0') + "2AFF";
  longId.accountNumber = "2222";
  ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, longId), 1);
  EXPECT_EQ(ReadFirstPIMailForBank(store, kBank, kMailSaved, nullptr), 0x2Au);
  store.Close();
  // Looking a message up by id cuts the text in the same way as reading through the bank's
  // messages; otherwise the id just returned would not find its record.
  EXPECT_TRUE(PIMailOutboxListItem(0x2A).LoadMessage());
}

// Stores eight records and expects five items. The plain sent payment, the other bank's payment
// and the message already sent stay out.
TEST_F(OutboxItemsTest, TheBanksOutboxHoldsWhatWaitsToBeSentTickedUnlessLocked) {
  OpenMultiUser();
  GetPDynPrefs()->SetOnlineEver(true);
  CAccnt elsewhere = Linked("Elsewhere", OutboxTest::kOtherBank, "3333");
  TargType toSend = Payment(100);
  Payment(200, kOnlineStateSent);  // sent: not in the outbox
  TargType stopped = Payment(300, kOnlineStateSent);
  // This payment is sent as well, but the stop payment waiting on it still has to go to the bank,
  // so it is listed, with kind 5.
  StoreBits(stopped, kTxTypeAtBank | kTxTypeStopPending);
  TargType transfer = Transfer(400);
  Payment(500, kOnlineStateToSend, &elsewhere);  // another bank's account
  TargType locked = Payment(600);
  // A payment another user is editing is listed but left unticked, so it is visible without being
  // sent.
  LockAs(OtherUser("bob"), locked);
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(9, 0, "Hello", kBid)), 1);
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, HomeBanking(10, 1, "Already sent", kBid)), 1);

  OutboxItems items;
  EXPECT_EQ(BuildBankOutbox(kBank, items), 5u);
  struct Expect {
    uint32_t id;
    short kind;
    bool ticked;
  };
  // The order is part of the check: payments first, then the transfer, then the message, and the
  // payments in the order they were made.
  const Expect kExpected[] = {{toSend.GetThisTarg(), 6, true},
                              {stopped.GetThisTarg(), 5, true},
                              {locked.GetThisTarg(), 6, false},
                              {transfer.GetThisTarg(), 1, true},
                              {9, 2, true}};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->GetID(), kExpected[i].id);
    EXPECT_EQ(items[i]->GetItemKind(), kExpected[i].kind);
    EXPECT_EQ(items[i]->IsSelected(), kExpected[i].ticked);
  }
  // Building the outbox ticks its items, and each ticked transaction is held against other users
  // for as long as its item lives.
  EXPECT_FALSE(FreeForOthers(toSend));
  items.clear();  // the outbox goes: its locks with it
  EXPECT_TRUE(FreeForOthers(toSend));
}

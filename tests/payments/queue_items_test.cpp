// The payee item of the send queue: the payees of a bank's payee answer become payee alerts,
// one per payee, and a deleted payee withdraws its alert.
#include "payments/queue_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/payees.h"
#include "host/olengine/queues.h"
#include "host/toollib/records.h"

#include "connect/online_manager.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "payments/payment_inquiry.h"
#include "payments/payments_test_support.h"
#include "shell/module_state.h"

namespace {

// Tests of payee notices. Each test hands a payee and a tag to one queue item and looks at the
// module's alert list, which starts empty and is where the item files or withdraws its alerts.
class PayeeQueueItemTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    Module().onlineManager->ReleaseAlertList();
    // Alerts filed by the item carry this bank and user, which the first test reads back from each
    // alert.
    item_.SetBankAndUser(PaymentsTest::kBid, "USER1");
  }

  // Builds the payee in memory only. Unlike the fixture's Payee(), it stores nothing in the
  // engine's payee file.
  static BpPayee Engine(int32_t id, const char* name) {
    BpPayee payee;
    payee.SetPayeeId(id);
    payee.SetName(name);
    return payee;
  }

  // Asked for on each use, so that no reference is held across a ReleaseAlertList.
  static OLBAlertList& Alerts() { return Module().onlineManager->GetAlertList(); }

  // Made with bank 0; SetUp gives it the real bank and user before a test runs.
  LXBOnlineQItemPayee item_{0, OEString("")};
};

class PIEmailQueueItemTest : public PaymentsTest::Fixture {};

}  // namespace

TEST_F(PayeeQueueItemTest, EachNoticeFilesOrLeavesAnAlertByItsTagAndFlag) {
  struct Case {
    const char* name;
    int32_t id;
    OETagID tag;
    short newPayee;
    const char* title;  // "" no alert
  };
  // The flag decides the wording, not the tag: 530 flagged new reads as a new payee, and 532
  // flagged known as a modification. The tag still matters for id 10000, which files nothing under
  // 530 but does under 532. Titles show the name in capitals, while the alert keeps it as given.
  const Case kCases[] = {
      {"changed", 44, 530, 0, "Modification to payee named POWER CO detected"},
      {"changed but flagged new", 44, 530, 1, "Payee named POWER CO detected"},
      {"new", 44, 532, 1, "Payee named POWER CO detected"},
      {"new but flagged known", 44, 532, 0, "Modification to payee named POWER CO detected"},
      {"changed, a processing-centre id", 10000, 530, 0, ""},
      {"new, a processing-centre id", 10000, 532, 1, "Payee named POWER CO detected"},
      {"another tag", 44, 600, 0, ""},
      {"payee id 0", 0, 530, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Module().onlineManager->ReleaseAlertList();
    BpPayee payee = Engine(c.id, "Power Co");
    item_.NotifyClientNewPayee(&payee, c.tag, c.newPayee);
    if (!*c.title) {
      EXPECT_EQ(Alerts().Count(), 0u);
      continue;
    }
    ASSERT_EQ(Alerts().Count(), 1u);
    // The cast is unchecked. It holds because the list was just emptied and only the payee item
    // has filed anything since.
    auto* alert = static_cast<OLBPayeeAlert*>(Alerts().At(0));
    EXPECT_EQ(alert->GetTitle(), c.title);
    // rfind with position 0 tests whether the title starts with the word, so the expected flag
    // comes from the title and needs no column of its own.
    EXPECT_EQ(alert->GetIsModification(), std::string(c.title).rfind("Modification", 0) == 0);
    EXPECT_EQ(alert->GetPayeeId(), c.id);
    EXPECT_EQ(alert->GetPayeeName(), "Power Co");
    EXPECT_EQ(alert->GetBankId(), PaymentsTest::kBid);
    EXPECT_EQ(alert->GetUserId(), "USER1");
  }
  // Nothing is checked afterwards: the call only has to return when there is no payee.
  item_.NotifyClientNewPayee(nullptr, 530, 0);
}

TEST_F(PayeeQueueItemTest, ASecondNoticeFilesNothingAndADeletionWithdrawsTheAlert) {
  BpPayee payee = Engine(45, "Water Works");
  item_.NotifyClientNewPayee(&payee, 532, 1);
  ASSERT_EQ(Alerts().Count(), 1u);
  // The record number is kept now because the alert object is gone after the deletion, and the
  // number is then the only way to look for its record.
  int32_t stored = Alerts().At(0)->GetRecordNumber();
  EXPECT_NE(stored, OLBAlert::kNotStored);
  EXPECT_EQ(Alerts().At(0)->GetText(),
            "A payee named WATER WORKS needs to be added to your data file.");

  item_.NotifyClientNewPayee(&payee, 530, 0);
  ASSERT_EQ(Alerts().Count(), 1u);
  // The second notice, a change, neither adds an alert nor turns the first into a modification:
  // the payee is still one to be added.
  EXPECT_EQ(static_cast<OLBPayeeAlert*>(Alerts().At(0))->GetIsModification(), 0);

  item_.NotifyClientNewPayee(&payee, 524, 0);
  EXPECT_EQ(Alerts().Count(), 0u);
  OLBPayeeAlert reread;
  // A fresh object reads by the old number; 0 means that no such record is left.
  EXPECT_EQ(reread.ReadFromDB(stored), 0) << "the stored record goes with the alert";

  // A deletion of a payee without an alert files nothing.
  item_.NotifyClientNewPayee(&payee, 524, 0);
  EXPECT_EQ(Alerts().Count(), 0u);
}

// The payment-inquiry message of the send queue writes itself into the summary by its state:
// its text, then the payment it asks about.
TEST_F(PIEmailQueueItemTest, TheMessageAndItsPaymentGoUnderTheHeadingOfItsState) {
  struct Case {
    int16_t state;
    const char* heading;  // nullptr: nothing written
  };
  const Case kCases[] = {{0, nullptr},
                         {1, "E-mail message about payment:"},
                         {2, "E-mail message about payment acknowledgement:"}};
  CName payee = Vendor("Power Co");
  TargType payment =
      Payment(4250, kOnlineStateSent, payee.GetRecNum(), PaymentsTest::D(2027, 3, 15));
  // One message serves all the rows, with only its state changed. Its two lines are looked for
  // separately below, so the test does not depend on how the summary joins them.
  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Was it paid?\nThanks", 0);
  ASSERT_GT(id, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.state);
    // The state is written to the stored record before the item is made, since the item is given
    // nothing but the message id.
    ASSERT_EQ(SetMailRecordState(kMailTypePaymentInquiry, static_cast<uint32_t>(id), c.state), 1);
    LXBOnlineQItemPIEmail item(static_cast<uint32_t>(id));
    OnlineSummary summary;
    EXPECT_EQ(item.AddToSummary(&summary), c.heading ? 1 : 0);
    EBStatus status = kEBStatusOk;
    TagBuff record;
    StretchyString text;
    // The summary is built for state 0 as well, to show that the text is really absent and not
    // just that AddToSummary answered 0.
    summary.BuildSummary(status, record, text);
    std::string shown = text.c_str();
    if (!c.heading) {
      EXPECT_EQ(shown.find("Was it paid?"), std::string::npos) << shown;
      continue;
    }
    // The payment's 4250 cents appear as 42.50 and its date with two-digit month and day, so both
    // come from the register payment and not from the message text.
    for (const char* expected : {c.heading, "Was it paid?", "Thanks", "Payee: Power Co",
                                 "Amount: 42.50", "Payment date: 03/15/2027"})
      EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in\n" << shown;
  }
}

TEST_F(PIEmailQueueItemTest, ThePayeeNameIsThatOfTheRegisterPaymentAndAReplyIsAnAnswerOfIt) {
  CName payee = Vendor("Power Co");
  TargType payment =
      Payment(4250, kOnlineStateSent, payee.GetRecNum(), PaymentsTest::D(2027, 3, 15));
  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Was it paid?", 0);
  ASSERT_GT(id, 0);
  LXBOnlineQItemPIEmail item(static_cast<uint32_t>(id));
  OEPIPayeeName named;
  // Filled beforehand so that a call that leaves the buffer untouched would show up in the
  // comparison.
  std::strcpy(named.payeeName, "left over");
  item.FillPayeeName(named);
  EXPECT_STREQ(named.payeeName, "Power Co");
  LXBOnlineQItemPIEmail none(static_cast<uint32_t>(id) + 99);
  none.FillPayeeName(named);
  EXPECT_STREQ(named.payeeName, "") << "no such message: no payee";

  // Only sender and text are given, so the register id and account number found in the stored
  // answer have to come from the message it replies to.
  OEEmailMessage reply;
  reply.from = "Payment Services";
  reply.text = "Delivered on 03/15/2027.";
  ASSERT_EQ(item.RecordEmailReply(reply), 1);
  StoredMailRecord sent;
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id), sent));
  EXPECT_EQ(sent.text, "Was it paid?\n") << "the message sent stays as it was";
  StoredMailRecord answer;
  // The reply is a record of its own under the next id. This relies on no other mail being saved
  // since the message was.
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id) + 1, answer));
  EXPECT_EQ(answer.state, kMailStateReceivedNew);
  EXPECT_EQ(answer.text, reply.text);
  EXPECT_EQ(answer.from, "Payment Services");
  EXPECT_EQ(answer.registerId, sent.registerId) << "about the same payment";
  EXPECT_EQ(answer.accountNumber, sent.accountNumber) << "listed under the same bank";
}

// The engine keeps a reply in the write of the message's answer: the inbox lists hear of it
// once that write is committed, and of a reply whose write was undone not at all.
TEST_F(PIEmailQueueItemTest, AReplyIsAnnouncedOnlyOnceItsWriteIsCommitted) {
  // Counts announcements of mail changes. Nothing registers it explicitly, so constructing it is
  // what subscribes it. It copies the id out and does not keep the pointer it is given.
  class Sink : public CNotify<CNotifyDataOLEMail> {
   public:
    void OnNotify(const CNotifyDataOLEMail* data) override { seen.push_back(data->GetID()); }
    std::vector<uint32_t> seen;
  };
  TargType payment =
      Payment(4250, kOnlineStateSent, Vendor("Power Co").GetRecNum(), PaymentsTest::D(2027, 3, 15));
  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Was it paid?", 0);
  ASSERT_GT(id, 0);
  OEEmailMessage reply;
  reply.text = "Delivered on 03/15/2027.";
  // The undone write comes first. Sink and item are new in each round, so a count of 1 in the
  // second round belongs to the committed reply alone.
  for (bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "committed" : "undone");
    Sink sink;
    LXBOnlineQItemPIEmail item(static_cast<uint32_t>(id));
    {
      // The reply is recorded inside an open write, as the engine does it, and the scope must end
      // before the item is told of the commit.
      CompanyWriteScope write;
      ASSERT_TRUE(write.Began());
      ASSERT_EQ(item.RecordEmailReply(reply), 1);
      EXPECT_TRUE(sink.seen.empty()) << "announced before its write was kept";
      // End answers whether the write was kept, so it is false when asked to undo and true when
      // asked to commit.
      ASSERT_EQ(write.End(committed), committed);
    }
    // Called in both rounds on purpose: after an undone write even this call must announce
    // nothing.
    item.EmailReplyCommitted();
    EXPECT_EQ(sink.seen.size(), committed ? 1u : 0u);
  }
}

// A plain TEST without the fixture, as these value types need neither a started module nor a bank.
TEST(EngineValueExportsTest, NestedObjectsAndBankListsCopyAndCompare) {
  EBNestedObject a;
  EBNestedObject b(a);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b) << "inequality answers the opposite of equality";
  VEBBList list;
  list.Add(19500);
  list.Add(19501);
  VEBBList copy(list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetAt(1), 19501u);
  // The copy holds two banks at indexes 0 and 1, so index 2 is just past the end and answers 0.
  EXPECT_EQ(copy.GetAt(2), 0u);
}

// Payment inquiries: the payment's status line by its dates and the bank's payment-date model,
// and an inquiry saved plain or as a message.
#include "payments/payment_inquiry.h"

#include <gtest/gtest.h>

#include <string>

#include "host/preflib.h"

#include "accounts/lock_manager.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;
using PaymentsTest::Text;

// Tests of the inquiry functions against a register payment and its stored instruction. A test
// records the payment with Payment(), gives it its bank state and due date with
// StoreInstruction(), then calls the inquiry code and reads back the inquiry flag, the mail record
// or the scripted user's prompts.
class PaymentInquiryTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    // The bank takes messages about payments: the window's message part can be used.
    EBBankProfile p;
    // The stored profile is read and put back with one flag changed, so the payment-date model,
    // lead days and cut-off from the base SetUp stay as they were. A failed ASSERT here keeps the
    // test body from running.
    ASSERT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, p));
    p.billPayEmail = true;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }
};

}  // namespace

TEST_F(PaymentInquiryTest, TheStatusNamesTheDeliveryDateAndTheWithdrawalWhenTheyDiffer) {
  // The due date goes into the stored instruction; the register payment has the same date in each
  // row, so the rows differ only in the gap between the two dates and in the bank's model.
  struct Case {
    const char* name;
    short model;
    DateType32 due;
    std::string expected;
  };
  const DateType32 paid = D(2027, 3, 15);
  // The texts are compared whole, blanks included: a delivery date alone ends in a blank, and with
  // two dates a blank and a line break stand between the parts. With a due date three days after
  // the register date, model 1 names both dates while model 2 leaves out the delivery line,
  // although the dates are the same as in the row before.
  const Case kCases[] = {
      {"one date", 1, paid, "Scheduled for delivery on: " + Text(paid) + " "},
      {"two dates", 1, D(2027, 3, 18),
       "Scheduled for delivery on: " + Text(D(2027, 3, 18)) +
           " \nFunds scheduled to be withdrawn on: " + Text(paid)},
      {"two dates at a bank of model 2", 2, D(2027, 3, 18),
       "Funds scheduled to be withdrawn on: " + Text(D(2027, 3, 18))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // SetBank starts from the profile already stored, so the message flag set in SetUp survives
    // the change of model.
    SetBank(c.model, 0, 0);
    TargType payment = Payment(2500, kOnlineStateSent, 0, paid);
    StoreInstruction(payment, kTxTypeAtBank, c.due);
    EXPECT_EQ(PaymentInquiryStatus(payment), c.expected);
  }
}

TEST_F(PaymentInquiryTest, AnEmptyMessageIsAPlainInquiryAndATextIsStoredWithItsLineBreak) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
  StoreInstruction(payment, kTxTypeAtBank, D(2027, 3, 15));
  // The result tells the two kinds of inquiry apart: 0 for a plain one, which leaves only a flag
  // on the payment, and a positive record id for a stored message.
  EXPECT_EQ(SavePaymentInquiry(PaymentsTest::kBank, payment, "", 0), 0);
  EXPECT_TRUE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()));

  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Where is it?", 0);
  // The id must be positive before it is cast to the unsigned key of the mail record, hence ASSERT
  // and not EXPECT.
  ASSERT_GT(id, 0);
  EXPECT_FALSE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()))
      << "the message takes the plain inquiry's place";
  StoredMailRecord record;
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id), record));
  // The text was passed without a line break and is stored with one at its end.
  EXPECT_EQ(record.text, "Where is it?\n");
  EXPECT_EQ(record.from, "Lorvanix User");
  EXPECT_EQ(record.subject, "Lorvanix Payment Inquiry");
  // The record is tied to the payment by the register id of its target, which is also the key
  // IsPaymentInquiry is asked with.
  EXPECT_EQ(record.registerId, payment.GetThisTarg());
}

TEST_F(PaymentInquiryTest, TheSenderIsTheCompanysNameWhenItHasOne) {
  // The name has to be set before the inquiry is saved, because the sender is checked in the
  // record that the save writes. Its ampersand stays single there, unlike in the window's lines,
  // where it is doubled.
  PrefGetPrefHandle()->SetCompanyName("Acme Tools & Dies");
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Where is it?", 0);
  ASSERT_GT(id, 0);
  StoredMailRecord record;
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id), record));
  EXPECT_EQ(record.from, "Acme Tools & Dies");
}

// The inquiry window with a scripted user: what it shows, and what each way of leaving it
// saves.
TEST_F(PaymentInquiryTest, TheInquiryWindowSavesAPlainInquiryOrTheMessageTyped) {
  // The ampersand in the name is deliberate input: the window's payee line must show it doubled.
  CName payee = Vendor("Salt & Pepper Co");
  TargType payment = Payment(2500, kOnlineStateSent, payee.GetRecNum(), D(2027, 3, 15));
  StoreInstruction(payment, kTxTypeAtBank, D(2027, 3, 15));

  // The window runs inside the call that opens it, so the user's answer is queued beforehand.
  user_.Queue("button=Cancel");
  EXPECT_EQ(CreatePaymentInquiry(payment), nullptr);
  ASSERT_FALSE(user_.Shown().empty());
  // This refers into the recorded exchanges, so everything wanted from the prompt is read before
  // the next window is opened.
  const Host::Prompt& shown = user_.Shown().back().prompt;
  EXPECT_EQ(shown.formId, 421);
  std::string lines;
  // Joining the lines lets each expected text be found wherever its line stands in the window.
  for (const std::string& line : shown.lines) lines += line + "\n";
  EXPECT_NE(lines.find("Payee: Salt && Pepper Co"), std::string::npos) << lines;
  // Payment() records the 2500 cents as a negative register amount; the window shows 25.00 without
  // the sign.
  EXPECT_NE(lines.find("Amount: 25.00"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Current status: Scheduled for delivery on: " +
                       PaymentsTest::Text(D(2027, 3, 15))),
            std::string::npos)
      << lines;
  EXPECT_FALSE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg())) << "cancelled: nothing";
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(7)) << "the window gave exclusive use back";

  user_.Queue("button=OK");
  CreatePaymentInquiry(payment);
  EXPECT_TRUE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg())) << "a plain inquiry";

  // The check box ticked but no text: still a plain inquiry, no message stored.
  user_.Queue("Include text message (optional)=yes\tbutton=OK");
  // This entry also takes the bank's name. The payment still has the plain inquiry from the step
  // before, and a ticked box with no text must leave it in place.
  OpenPaymentInquiryForPayment(PaymentsTest::kBank, payment);
  EXPECT_TRUE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()));

  // A queued answer is a row of name=value parts separated by tabs, ending with the button
  // pressed.
  user_.Queue("Include text message (optional)=yes\tMessage:=Was it delivered?\tbutton=OK");
  CreatePaymentInquiry(payment);
  EXPECT_FALSE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()))
      << "the message replaces the plain inquiry";
}

TEST_F(PaymentInquiryTest, AStopPendingOrAMissingRightOpensNoWindow) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
  // The two bits are combined: the bank holds the payment and a stop for it is still pending,
  // which is the state that must keep the window from opening.
  StoreInstruction(payment, kTxTypeAtBank | kTxTypeStopPending, D(2027, 3, 15));
  // Earlier prompts are dropped so that the count below covers this one call.
  user_.ClearShown();
  EXPECT_EQ(CreatePaymentInquiry(payment), nullptr);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_NE(user_.Shown()[0].prompt.formId, 421) << "a warning, no window";
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(7));
}

TEST_F(PaymentInquiryTest, AStoredInquiryOpensWithItsTextAndTheReplyReadOnly) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
  StoreInstruction(payment, kTxTypeAtBank, D(2027, 3, 15));
  // Saving directly gives a message with a known id, without going through the window that other
  // tests cover.
  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Where is it?", 0);
  ASSERT_GT(id, 0);
  user_.ClearShown();
  // The queued text replaces the whole message field, so the changed record holds only the new
  // sentence and its line break.
  user_.Queue("Message:=Where is it now?\tbutton=OK");
  OpenPaymentInquiryMsg(PaymentsTest::kBank, static_cast<uint32_t>(id));
  ASSERT_FALSE(user_.Shown().empty());
  bool shownText = false;
  // The text is looked for in the values of all the prompt's fields, so the test does not depend
  // on which field carries it.
  for (const Host::PromptField& f : user_.Shown()[0].prompt.fields)
    shownText = shownText || f.value.find("Where is it?") != std::string::npos;
  EXPECT_TRUE(shownText) << "the stored text is in the window";
  StoredMailRecord record;
  // The record is read again under the same id: an edit overwrites the message and does not add a
  // second one.
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id), record));
  EXPECT_EQ(record.text, "Where is it now?\n") << "the same message, changed";

  user_.ClearShown();
  // This window is left with Close, not OK, and is told from the editable one by its form id.
  user_.Queue("button=Close");
  OpenPIReadOnlyMsg(PaymentsTest::kBank, static_cast<uint32_t>(id));
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.formId, 423);
}

// Payment inquiries: the payment's status line by its dates and the bank's payment-date model,
// and an inquiry saved plain or as a message.
#include "payments/payment_inquiry.h"

#include <gtest/gtest.h>

#include <string>

#include "accounts/mail_records.h"
#include "payments/online_payment.h"
#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;
using PaymentsTest::Text;

class PaymentInquiryTest : public PaymentsTest::Fixture {};

}  // namespace

TEST_F(PaymentInquiryTest, TheStatusNamesTheDeliveryDateAndTheWithdrawalWhenTheyDiffer) {
  struct Case {
    const char* name;
    short model;
    DateType32 due;
    std::string expected;
  };
  const DateType32 paid = D(2027, 3, 15);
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
    SetBank(c.model, 0, 0);
    TargType payment = Payment(2500, kOnlineStateSent, 0, paid);
    StoreInstruction(payment, kTxTypeAtBank, c.due);
    EXPECT_EQ(PaymentInquiryStatus(payment), c.expected);
  }
}

TEST_F(PaymentInquiryTest, AnEmptyMessageIsAPlainInquiryAndATextIsStoredWithItsLineBreak) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
  StoreInstruction(payment, kTxTypeAtBank, D(2027, 3, 15));
  EXPECT_EQ(SavePaymentInquiry(PaymentsTest::kBank, payment, "", 0), 0);
  EXPECT_TRUE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()));

  int64_t id = SavePaymentInquiry(PaymentsTest::kBank, payment, "Where is it?", 0);
  ASSERT_GT(id, 0);
  EXPECT_FALSE(OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()))
      << "the message takes the plain inquiry's place";
  StoredMailRecord record;
  ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, static_cast<uint32_t>(id), record));
  EXPECT_EQ(record.text, "Where is it?\n");
  EXPECT_EQ(record.from, "Lorvanix User");
  EXPECT_EQ(record.subject, "Lorvanix Payment Inquiry");
  EXPECT_EQ(record.registerId, payment.GetThisTarg());
}

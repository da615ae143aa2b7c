// The bill-payment instruction object: its empty form filled from the engine's store, the
// electronic type of a cancellation, the extended payment it owns until it hands it on, and
// the lists of one account's payments.
#include "payments/payment_instructions.h"

#include <gtest/gtest.h>

#include "host/olengine/instructions.h"

#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;

// An extended payment that counts its destruction.
class CountedExtendedPayment : public OEExtendedPayment {
 public:
  explicit CountedExtendedPayment(int* destroyed) : m_destroyed(destroyed) {}
  ~CountedExtendedPayment() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

class PaymentInstructionTest : public PaymentsTest::Fixture {};

}  // namespace

TEST_F(PaymentInstructionTest, AnEmptyInstructionTakesAStoredOneAndItsElectronicType) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2028, 12, 27));
  StoreInstruction(payment, 0x41, D(2028, 12, 27));

  LXBpPayment empty;
  EXPECT_EQ(empty.GetTransLock(), nullptr);
  EXPECT_EQ(empty.IsCancel(), 0);
  EXPECT_EQ(empty.GetExtendedPayment(), nullptr);
  EXPECT_FALSE(empty.HasExtendedPayment());
  EXPECT_FALSE(empty.IsExtendedPaymentShared());
  ASSERT_EQ(VEBOnlineInstruction::Get(payment.GetThisTarg(), &empty, 0), 1);
  EXPECT_EQ(empty.GetElectronicType(), 0x41) << "the base's answer";
  EXPECT_EQ(empty.GetDueDate(), OEDateTime(2028, 12, 27));

  // A cancellation answers 4, whatever the stored bits say.
  LXBpPayment cancel(&payment, nullptr, 1);
  EXPECT_EQ(cancel.IsCancel(), 1);
  EXPECT_EQ(cancel.GetElectronicType(), kTxTypeStopPending);
}

TEST_F(PaymentInstructionTest, TheExtendedPaymentIsDeletedWithTheInstructionUnlessHandedOn) {
  int destroyed = 0;
  {
    LXBpPayment owner;
    owner.SetExtendedPayment(new CountedExtendedPayment(&destroyed));
    owner.SetExtendedPayment(new CountedExtendedPayment(&destroyed));  // the first one goes
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);

  CountedExtendedPayment* handedOn = new CountedExtendedPayment(&destroyed);
  {
    LXBpPayment owner;
    owner.SetExtendedPayment(handedOn);
    owner.MarkExtendedPaymentShared();
  }
  EXPECT_EQ(destroyed, 2) << "its new owner frees it";
  delete handedOn;
  { LXBpPayment none; }  // nothing to delete
  EXPECT_EQ(destroyed, 3);
}

TEST_F(PaymentInstructionTest, ABillPayListKeepsItsAccountButAnswersNoneAsTheEnginesAccount) {
  LXBillPayList empty;
  EXPECT_EQ(empty.GetAccountRecNum(), 0);
  EXPECT_EQ(empty.GetAccount(), 65535);
  LXBillPayList ofAccount(account_);
  EXPECT_EQ(ofAccount.GetAccountRecNum(), account_.GetRecNum());
  EXPECT_EQ(ofAccount.GetAccount(), 65535);
  EXPECT_EQ(ofAccount.InsertInstruction(new LXBpPayment(), 0), 1);
  EXPECT_EQ(ofAccount.GetNumInstructions(), 1);
}

// The bill-payment instruction object: its empty form filled from the engine's store, the
// electronic type of a cancellation, the extended payment it owns until it hands it on, and
// the lists of one account's payments.
#include "payments/payment_instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/olengine/instructions.h"

#include "connect/online_manager.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payments_test_support.h"
#include "shell/module_state.h"

namespace {

using PaymentsTest::D;

// An extended payment that counts its destruction.
class CountedExtendedPayment : public OEExtendedPayment {
 public:
  explicit CountedExtendedPayment(int* destroyed) : m_destroyed(destroyed) {}
  // Runs through the base class's virtual destructor, so deletion through a base pointer is
  // counted too.
  ~CountedExtendedPayment() override { ++*m_destroyed; }

 private:
  // Borrowed from the test; the counter has to outlive every object that points to it.
  int* m_destroyed;
};

class PaymentInstructionTest : public PaymentsTest::Fixture {};

}  // namespace

TEST_F(PaymentInstructionTest, AnEmptyInstructionTakesAStoredOneAndItsElectronicType) {
  TargType payment = Payment(2500, kOnlineStateSent, 0, D(2028, 12, 27));
  StoreInstruction(payment, 0x41, D(2028, 12, 27));

  LXBpPayment empty;
  // An instruction made without a payment starts with neutral answers, so whatever is read after
  // Get below must have come from the store.
  EXPECT_EQ(empty.GetTransLock(), nullptr);
  EXPECT_EQ(empty.IsCancel(), 0);
  EXPECT_EQ(empty.GetExtendedPayment(), nullptr);
  EXPECT_FALSE(empty.HasExtendedPayment());
  EXPECT_FALSE(empty.IsExtendedPaymentShared());
  // Get looks the record up by the payment's register id and fills the object passed in; 1 means
  // it was found.
  ASSERT_EQ(VEBOnlineInstruction::Get(payment.GetThisTarg(), &empty, 0), 1);
  EXPECT_EQ(empty.GetElectronicType(), 0x41) << "the base's answer";
  EXPECT_EQ(empty.GetDueDate(), OEDateTime(2028, 12, 27));

  // A cancellation answers 4, whatever the stored bits say.
  LXBpPayment cancel(&payment, nullptr, 1);
  // The third constructor argument is the cancel flag. The same payment still has 0x41 stored, so
  // the type checked next comes from the flag and not from the store.
  EXPECT_EQ(cancel.IsCancel(), 1);
  EXPECT_EQ(cancel.GetElectronicType(), kTxTypeStopPending);
}

TEST_F(PaymentInstructionTest, TheExtendedPaymentIsDeletedWithTheInstructionUnlessHandedOn) {
  // One counter runs through all the steps: 1 when the second object replaces the first, 2 when
  // the owner goes out of scope, still 2 after an owner whose payment was handed on, and 3 after
  // the test's own delete.
  int destroyed = 0;
  {
    LXBpPayment owner;
    owner.SetExtendedPayment(new CountedExtendedPayment(&destroyed));
    owner.SetExtendedPayment(new CountedExtendedPayment(&destroyed));  // the first one goes
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);

  // Created outside the block so that the pointer is still at hand once the instruction is gone.
  CountedExtendedPayment* handedOn = new CountedExtendedPayment(&destroyed);
  {
    LXBpPayment owner;
    owner.SetExtendedPayment(handedOn);
    // From here the instruction's destructor leaves the object alone, and whoever holds the
    // pointer has to delete it. Without the mark, the delete below would free it a second time.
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
  // The engine's account number is 65535 for an empty list and for one made for an account alike,
  // so callers have to use GetAccountRecNum to learn whose payments these are.
  EXPECT_EQ(empty.GetAccount(), 65535);
  LXBillPayList ofAccount(account_);
  EXPECT_EQ(ofAccount.GetAccountRecNum(), account_.GetRecNum());
  EXPECT_EQ(ofAccount.GetAccount(), 65535);
  EXPECT_EQ(ofAccount.InsertInstruction(new LXBpPayment(), 0), 1);
  EXPECT_EQ(ofAccount.GetNumInstructions(), 1);
}

TEST_F(PaymentInstructionTest, ActionFollowsTheCancelFlagAndTheStoredBits) {
  // The rows pair the stored type bits with the cancel flag, the two inputs that decide the action
  // letter.
  struct Case {
    const char* name;
    uint16_t bits;  // 0: nothing stored
    unsigned char cancel;
    char action;
  };
  // The rows fix an order of precedence. The cancel flag wins over everything stored, then a
  // pending cancel (0x04) gives D, a pending modification (0x10) C, and a pending inquiry (0x20)
  // I. So 0x01, 0x10 and 0x20 together give C. The held bit 0x01 is needed for the inquiry to
  // count: 0x20 alone is still a new payment, A.
  const Case kCases[] = {
      {"new payment", 0, 0, 'A'},
      {"held, modification and inquiry pending", 0x01 | 0x10 | 0x20, 0, 'C'},
      {"held, cancel and modification pending", 0x01 | 0x04 | 0x10, 0, 'D'},
      {"inquiry without the bank holding it", 0x20, 0, 'A'},
      {"held, inquiry pending", 0x01 | 0x20, 0, 'I'},
      {"a stop payment, whatever is stored", 0x01 | 0x10, 1, 'D'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TargType payment = Payment(2500, kOnlineStateToSend, 0, D(2028, 12, 27));
    // With 0 no record is written at all, so the first row tests a payment unknown to the store
    // and not one stored with empty bits.
    if (c.bits) StoreInstruction(payment, c.bits, D(2028, 12, 27));
    LXBpPayment instruction(&payment, nullptr, c.cancel);
    EXPECT_EQ(instruction.GetTxAction(), c.action);
    // The register amount is -2500 cents, and the instruction answers it as a positive sum.
    EXPECT_EQ(instruction.GetAmount(), 2500);
  }
}

TEST_F(PaymentInstructionTest, MemoIsSplitIntoLinesOfSeventyPrintableCharacters) {
  struct Case {
    const char* name;
    std::string memo;
    std::vector<std::string> lines;
  };
  const std::string a70(70, 'a');
  // 150 characters give lines of 70, 70 and 10. In "first part " plus 65 letters, 76 in all, the
  // limit falls inside the second word, so the break goes back to the blank at position 11, which
  // is dropped. The tab and the byte 0x80 each become a blank, and the one at the end is kept. Of
  // 1400 characters only the first 16 lines, 1120 characters, remain.
  const Case kCases[] = {
      {"150 characters without a blank",
       std::string(150, 'x'),
       {std::string(70, 'x'), std::string(70, 'x'), std::string(10, 'x')}},
      {"a blank at position 71 breaks there and goes", a70 + " " + "rest", {a70, "rest"}},
      {"the last blank before the limit",
       "first part " + std::string(65, 'b'),
       {"first part", std::string(65, 'b')}},
      {"characters outside 32 to 126 become blanks", "tab\there\x80", {"tab here "}},
      {"never more than sixteen lines", std::string(70 * 20, 'z'),
       std::vector<std::string>(16, std::string(70, 'z'))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TargType payment = Payment(1000, kOnlineStateToSend, 0, D(2028, 12, 27));
    payment.SetStrMemo(c.memo.c_str());
    LXBpPayment instruction(&payment, nullptr, 0);
    // Clearing first makes sure that only the lines added by the next call are compared, whatever
    // the constructor has put there.
    instruction.ClearMemoLines();
    instruction.AddMemoLines(payment);
    std::vector<std::string> lines;
    for (short i = 0; i < instruction.GetNumMemoLines(); ++i) {
      // A memo line consists of text alone, so its flag and amount stay at 0.
      EXPECT_EQ(instruction.GetMemoLine(i).flag, 0);
      EXPECT_EQ(instruction.GetMemoLine(i).cents, 0);
      lines.push_back(instruction.GetMemoLine(i).text);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(PaymentInstructionTest, AnswerAboutAPaymentNotHeldAsSentFilesAnAlert) {
  struct Case {
    const char* name;
    bool registerIdKept;
    int64_t registerCents;  // the register's amount; the answer is for 25.00
    bool knownByServerId;
    const char* title;  // "" no alert
  };
  // The answer is for 2500 cents in each row. Only a kept register id together with an equal
  // amount counts as a known payment and gives a status change; 2600 in the register, or a missing
  // id, gives an unrecorded payment. In the last row the answer's server id is already stored, and
  // nothing is filed even though id and amount match.
  const Case kCases[] = {
      {"held with the same account and amount", true, 2500, false,
       "Status change for payment of $25.00 to POWER CO"},
      {"amount changed in the register", true, 2600, false,
       "Unrecorded payment of $25.00 to POWER CO, check number 7001"},
      {"no register id", false, 2500, false,
       "Unrecorded payment of $25.00 to POWER CO, check number 7001"},
      {"stored under its server id", true, 2500, true, ""},
  };
  int row = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each answer is stored under its server id, so each row's is new.
    const std::string serverId = "SRV-NEW-" + std::to_string(++row);
    // The list is shared through the online manager, so it is emptied for each row before its
    // alerts are counted.
    Module().onlineManager->ReleaseAlertList();
    TargType payment = Payment(c.registerCents, kOnlineStateSent, 0, D(2028, 12, 27));
    // Held and stop-pending, not pending at the bank: the register does not hold it as sent.
    StoreInstruction(payment, kTxTypeAtBank | kTxTypeStopPending, D(2028, 12, 27));
    if (c.knownByServerId) {
      BpPayment stored;
      // The stored instruction is fetched, given a server id and put back, so its other values
      // stay and the answer below, with the same id, is recognised.
      ASSERT_EQ(VEBOnlineInstruction::Get(payment.GetThisTarg(), &stored, 0), 1);
      stored.SetServerID("SRV-KNOWN");
      ASSERT_EQ(VEBBillPay(nullptr).Put(&stored), 1);
    }
    LXBpPayment answer(&payment, nullptr, 0);
    answer.SetTxAction(OnlineInstruction::INSTRUCTION_ADD);
    // Set explicitly because the instruction was built from the register payment, whose amount is
    // 2600 in one row.
    answer.SetAmount(2500);
    answer.SetStandardName("POWER CO");
    answer.SetCheckNumString("7001");
    answer.SetServerID(c.knownByServerId ? "SRV-KNOWN" : serverId.c_str());
    answer.SetProcessingState(0);
    answer.SetCurrentRsStatus(kEBStatusOk);
    // The register id came from the payment at construction; overwriting it makes an answer that
    // cannot be matched to the register.
    if (!c.registerIdKept) answer.SetTxRegisterIDFrom(kNoRegisterID);
    // The result is 1 in each row, with or without an alert, so it only says that the answer was
    // taken.
    EXPECT_EQ(answer.HandleRecordInApp(OnlineInstruction::INSTRUCTION_ANSWERED, 0), 1);
    OLBAlertList& alerts = Module().onlineManager->GetAlertList();
    if (*c.title) {
      ASSERT_EQ(alerts.Count(), 1u);
      EXPECT_EQ(alerts.At(0)->GetTitle(), c.title);
      EXPECT_NE(alerts.At(0)->GetText().find("An online banking payment of $25.00 to POWER CO "
                                             "was recorded at your financial institution for "
                                             "processing"),
                std::string::npos)
          << alerts.At(0)->GetText();
    } else {
      EXPECT_EQ(alerts.Count(), 0u);
    }
    // The local payment is a copy from before the answer, so the register is read again. In the
    // row with 2600 cents this shows that the bank's 2500 did not overwrite it.
    TargType after;
    ASSERT_TRUE(after.ReadThis(payment.GetThisTarg()));
    EXPECT_EQ(after.GetAmount(), payment.GetAmount()) << "the register is left alone";
  }
}

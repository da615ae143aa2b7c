// The online payment rules: what the engine's instruction bits say of a payment, the stop
// payment and inquiry requests and their withdrawal, cancelled payments, whether a payment can
// still be stopped and why not, its due date, and the alert a change of payment-date model
// files.
#include "payments/online_payment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/records.h"
#include "hostenv/log_capture.h"

#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payments_test_support.h"
#include "shell/module_state.h"

namespace {

using PaymentsTest::D;

// Gives each test a sent payment of 125.00 to Power Co, dated 12/27/2028, with the clock a week
// earlier at 12/20/2028. The engine holds no instruction for it at this point, so a test that
// needs one calls StoreInstruction first.
class OnlinePaymentTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    // The payee comes before the payment, which takes its record number.
    payee_ = Payee("Power Co", 2, 4);
    Today(D(2028, 12, 20));
    payment_ = Payment(12500, kOnlineStateSent, payee_.GetRecNum(), D(2028, 12, 27));
  }

  // Reads the stored bits by target id without going through OnlinePayment, so a test sees what a
  // request really wrote and not what the rules object reports.
  static uint16_t Bits(uint32_t id) { return VEBBillPay(nullptr).GetTxElectronicType(id); }

  CName payee_;
  TargType payment_;
};

}  // namespace

TEST_F(OnlinePaymentTest, InstructionBitsTellStopPaymentsInquiriesAndPaymentsPendingAtTheBank) {
  struct Row {
    uint16_t bits;
    bool stop;
    bool inquiry;
    bool pending;
  };
  // 0x04 tells a stop payment, 0x20 an inquiry and 0x40 a pending transaction, each on its own:
  // 0x65 is 0x40 + 0x20 + 0x04 + 0x01 and turns all three answers on. 0x01 and 0x10 turn none on.
  const Row kRows[] = {{0, false, false, false},   {0x01, false, false, false},
                       {0x04, true, false, false}, {0x20, false, true, false},
                       {0x40, false, false, true}, {0x65, true, true, true},
                       {0x10, false, false, false}};
  // One object serves all the rows while the stored instruction changes under it, so its answers
  // must come from the store at each call. An answer kept from an earlier row would fail here.
  OnlinePayment rules(&payment_);
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.bits);
    StoreInstruction(payment_, r.bits, D(2028, 12, 27));
    EXPECT_EQ(rules.IsStopPaymentPending(), r.stop);
    EXPECT_EQ(OnlinePayment::IsStopPaymentPending(payment_.GetThisTarg()), r.stop);
    EXPECT_EQ(rules.IsPaymentInquiry(), r.inquiry);
    EXPECT_EQ(rules.IsTransPending(), r.pending);
    EXPECT_EQ(OnlinePayment::LXBIsOLTransPending(payment_.GetThisTarg()), r.pending);
  }
  EXPECT_FALSE(OnlinePayment::LXBIsOLTransPending(999999)) << "no such target";

  // Pending only at a bank served over OFX.
  EBBankProfile bank;
  ASSERT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, bank));
  bank.ofx = false;
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  EXPECT_FALSE(rules.IsTransPending());
}

TEST_F(OnlinePaymentTest, StopPaymentsAndInquiriesAreAskedAndWithdrawnOnlyWhenWaiting) {
  // 0x01 alone is an instruction with no request waiting. Each request adds its own bit and each
  // withdrawal takes only that bit away, so the value has to come back to 0x01 after each pair.
  StoreInstruction(payment_, 0x01, D(2028, 12, 27));
  OnlinePayment rules(&payment_);
  rules.MakeStopPayment();
  // 0x01 with the stop bit 0x04 added.
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x05);
  rules.UndoPaymentInquiry();  // none waits: the stop payment stays
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x05);
  rules.UndoStopPayment();
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x01);

  // The inquiry is asked through the static form that takes a transaction line. The stop payment
  // further down is asked by target id, and both must reach the same stored instruction.
  CTarget target(payment_);
  OnlinePayment::MakePaymentInquiry(&target);
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x21);
  rules.UndoStopPayment();  // none waits: the inquiry stays
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x21);
  rules.UndoPaymentInquiry();
  EXPECT_EQ(Bits(payment_.GetThisTarg()), 0x01);

  OnlinePayment::MakeStopPayment(payment_.GetThisTarg());
  EXPECT_TRUE(rules.IsStopPaymentPending());
  // Drops the instruction as a whole, not just the waiting stop payment, so the type reads 0
  // afterwards.
  rules.DeleteSentBillPay();
  EXPECT_EQ(VEBOnlineInstruction::GetTxType(payment_.GetThisTarg()), 0);
}

TEST_F(OnlinePaymentTest, ASentPaymentFlaggedCancelledOrOfNoAmountIsCancelled) {
  struct Row {
    uint8_t state;
    uint8_t flags;
    int64_t cents;
    bool cancelled;
  };
  // The sent state is required, and then either the flag or a zero amount is enough. The last two
  // rows carry the flag in another state and are not cancelled, even with an amount of 0.
  const Row kRows[] = {{kOnlineStateSent, kOnlineFlagCancelled, 100, true},
                       {kOnlineStateSent, 0, 0, true},
                       {kOnlineStateSent, 0, 100, false},
                       {kOnlineStateToSend, kOnlineFlagCancelled, 0, false},
                       {kOnlineStateAnswered, kOnlineFlagCancelled, 100, false}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::to_string(r.state) + "/" + std::to_string(r.flags));
    TargType t;
    // Each row starts from a fresh copy of the stored payment, so the state, flags and amount of
    // the previous row don't carry over. The changes are made to this copy only.
    ASSERT_TRUE(t.ReadThis(payment_.GetThisTarg()));
    t.SetOnlineState(r.state);
    t.SetOnlineFlags(r.flags);
    t.SetAmount(r.cents ? BalType::FromCents(r.cents) : BalType());
    EXPECT_EQ(OnlinePayment::IsCanceledPayment(t), r.cancelled);
    EXPECT_EQ(OnlinePayment(&t).IsCanceledPayment(), r.cancelled);
    CTarget line(t);
    EXPECT_EQ(OnlinePayment::IsCanceledPayment(&line), r.cancelled);
  }
  EXPECT_FALSE(OnlinePayment::IsCanceledPayment(TargType())) << "a blank target";
  // The cast picks the overload that takes a line, since a bare nullptr would not name its type. A
  // null line counts as not cancelled.
  EXPECT_FALSE(OnlinePayment::IsCanceledPayment(static_cast<const CTarget*>(nullptr)));
}

TEST_F(OnlinePaymentTest, APaymentCanBeStoppedUntilItsDayUnlessAnAlertOrAStopWaits) {
  // The bank's date model is 4 and its cut-off is 16 * 60 = 960 minutes after midnight, which is
  // 16:00. Hour 9 in the rows is therefore before it and hour 17 after it.
  SetBank(4, 3, 5, 16 * 60);
  CName stranger;
  stranger.SetName("Not Online");
  ASSERT_TRUE(stranger.Save());
  struct Row {
    const char* what;
    uint16_t bits;
    DateType32 due;
    int hour;
    bool alert;
    const CName* payee;
    bool answer;
    int reason;  // -1: untouched
  };
  // A refusal gives 771 when the day or its cut-off has passed, 789 when a stop payment waits and
  // 800 when an alert waits. The last two rows are refused without a reason: the caller's variable
  // keeps its value, so a caller must set it beforehand.
  const Row kRows[] = {
      {"due next week", 0x41, D(2028, 12, 27), 9, false, &payee_, true, -1},
      {"due today before the cut-off", 0x41, D(2028, 12, 20), 9, false, &payee_, true, -1},
      {"due today after the cut-off", 0x41, D(2028, 12, 20), 17, false, &payee_, false, 771},
      {"due yesterday", 0x41, D(2028, 12, 19), 9, false, &payee_, false, 771},
      {"a stop already asked for", 0x45, D(2028, 12, 27), 9, false, &payee_, false, 789},
      {"a status change waits", 0x41, D(2028, 12, 27), 9, true, &payee_, false, 800},
      {"no instruction", 0, D(2028, 12, 27), 9, false, &payee_, false, -1},
      {"a payee the payee file lacks", 0x41, D(2028, 12, 27), 9, false, &stranger, false, -1},
  };
  LXBOnlineManager& manager = *Module().onlineManager;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    Today(D(2028, 12, 20), r.hour);
    // Clears the previous row's instruction, because the row with bits 0 stands for a payment that
    // has none.
    VEBBillPay(nullptr).Delete(payment_.GetThisTarg());
    if (r.bits) StoreInstruction(payment_, r.bits, r.due);
    // An alert left from the "status change" row would also meet the rows after it, which expect
    // none.
    manager.ReleaseAlertList();
    if (r.alert)
      manager.AddAlert(new OLBPmtModAlert(PaymentsTest::kBid, "u", payment_.GetThisTarg(),
                                          "Status change", "The bank changed it."),
                       false);
    int reason = -1;
    EXPECT_EQ(OnlinePayment(&payment_).CanStopPayeePayment(*r.payee, &reason), r.answer);
    EXPECT_EQ(reason, r.reason);
    // The reason is optional: with a null pointer the answer is the same.
    EXPECT_EQ(OnlinePayment::CanStopPayeePayment(payment_.GetThisTarg(), *r.payee, nullptr),
              r.answer);
  }
}

TEST_F(OnlinePaymentTest, TheDueDateIsTheInstructionsAndAMissingOneIsReported) {
  // Starts as "x" so that the empty string afterwards proves the buffer is cleared on failure, not
  // merely left alone.
  char text[kDateTextSize] = "x";
  EXPECT_FALSE(OnlinePayment(&payment_).GetPaymentDueDateString(text));
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(Host::LogContains("oVEB.Get(m_pTarg->GetThisTarg(),pPmt)"));
  EXPECT_FALSE(OnlinePayment::GetPaymentDueDateString(payment_.GetThisTarg(), text));
  EXPECT_TRUE(Host::LogContains("oVEB.Get(srcTarg,pPmt)"));

  // The instruction's date differs from the 12/27/2028 the payment was made with, so the text
  // shows which of the two is used.
  StoreInstruction(payment_, 0x41, D(2029, 1, 2));
  EXPECT_TRUE(OnlinePayment::GetPaymentDueDateString(payment_.GetThisTarg(), text));
  EXPECT_STREQ(text, "01/02/2029");
}

// The code depends on the direction of the change: 1 to 4 files code 2, while 4 back to 1 files
// code 5. Models 4 and 5 count alike, so a change between them files nothing, nor does a change to
// or from 0 or 3.
TEST_F(OnlinePaymentTest, AModelChangeFilesAGoodFundsAlertWithItsCode) {
  // Codes by (old, new); 0: no alert.
  const uint16_t kCodes[6][6] = {
      {0, 0, 0, 0, 0, 0},  // old 0
      {0, 0, 1, 0, 2, 2},  // old 1
      {0, 4, 0, 0, 3, 3},  // old 2
      {0, 0, 0, 0, 0, 0},  // old 3
      {0, 5, 6, 0, 0, 0},  // old 4
      {0, 5, 6, 0, 0, 0},  // old 5
  };
  LXBOnlineManager& manager = *Module().onlineManager;
  for (int from = 0; from <= 5; ++from) {
    for (int to = 0; to <= 5; ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      // Emptied for each pair, so that a count of 1 means this change filed the alert.
      manager.ReleaseAlertList();
      OnlinePayment::WarnUserOfPaymentModelChange(
          PaymentsTest::kBid, static_cast<PmtDateModel>(from), static_cast<PmtDateModel>(to));
      OLBAlertList& list = manager.GetAlertList();
      if (kCodes[from][to] == 0) {
        EXPECT_EQ(list.Count(), 0u);
        continue;
      }
      ASSERT_EQ(list.Count(), 1u);
      // The cast is unchecked. It relies on the list holding just the one alert filed above, whose
      // kind is compared next.
      auto* alert = static_cast<OLBGoodFundAlert*>(list.At(0));
      EXPECT_EQ(alert->GetKind(), OLBAlert::kAlertGoodFund);
      EXPECT_EQ(alert->GetChangeCode(), kCodes[from][to]);
      EXPECT_EQ(alert->GetBankId(), PaymentsTest::kBid);
      EXPECT_EQ(alert->GetTitle(), "Payment Processing Change");
      EXPECT_EQ(alert->GetText(), "Please notice the change in good fund.");
      EXPECT_EQ(alert->GetDate(), D(2028, 12, 20));
      EXPECT_TRUE(DBRecord(1, 39, alert->GetRecordNumber()).Exists()) << "stored at once";
    }
  }
  manager.ReleaseAlertList();
  OnlinePayment::WarnUserOfPaymentModelChange(77777, kPmtDateModelDateAsGiven,
                                              kPmtDateModelTwoDatesBankLead);
  EXPECT_EQ(manager.GetAlertList().Count(), 0u) << "a bank the engine does not know";
}

TEST_F(OnlinePaymentTest, GoodFundsAreInUseWhereABillPayBankTakesTwoDates) {
  // Good funds are in use for models 4 and 5 and not for 1 to 3. The model is read both by bank id
  // and through the payment, and the two must agree.
  for (short model = 1; model <= 5; ++model) {
    SetBank(model, 3, 5);
    EXPECT_EQ(OnlinePayment::GoodFundsInUse(), model >= 4) << model;
    EXPECT_EQ(OnlinePayment::GetPaymentDateModel(PaymentsTest::kBid), model);
    EXPECT_EQ(OnlinePayment(&payment_).GetPaymentDateModel(), model);
  }
  // An unknown bank id gives the "none" model instead of an error.
  EXPECT_EQ(OnlinePayment::GetPaymentDateModel(77777), kPmtDateModelNone);
}

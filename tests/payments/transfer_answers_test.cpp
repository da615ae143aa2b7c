// A transfer between two accounts of one bank: the due date it is sent with, and what the
// bank's answers leave in the register (the transfer dated and marked sent, one made for a
// transfer the bank made) or in the alert list (one the register lacks).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/sessions.h"
#include "host/trancore.h"

#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payment_instructions.h"
#include "payments/payments_test_support.h"
#include "shell/module_state.h"

namespace {

using PaymentsTest::D;

// Adds a second account at the same bank and a fixed day. Tests either start from a register
// transfer made by Transfer() or fill in a bank answer by hand, pass it to HandleRecordInApp, then
// compare the register and the alert list.
class TransferAnswerTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    savings_ = LinkedBillPayAccount("Savings", "2222");
    // A Friday: the next business day is the Monday after.
    Today(D(2027, 3, 12));
  }

  // A register transfer of the amount from checking to savings on the date.
  TargType Transfer(int64_t cents, DateType32 date) {
    // The custom deleter frees the edit on every way out of the function; the target is returned
    // as a copy and so outlives it.
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kViewTransfer);
    edit->SetDate(date);
    // A transfer is one transaction with two targets, checking with the negative amount first and
    // savings with the positive one second, so that they add up to zero.
    EXPECT_TRUE(edit->SetTotTargets(2));
    TargType* from = edit->GetTarget(0);
    from->SetAccnt(account_.GetRecNum());
    from->SetAmount(BalType::FromCents(-cents));
    from->SetDate(date);
    from->SetOnlineState(kOnlineStateToSend);
    TargType* to = edit->GetTarget(1);
    to->SetAccnt(savings_.GetRecNum());
    to->SetAmount(BalType::FromCents(cents));
    to->SetDate(date);
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
    // The source side is returned, so the tests hold the checking target's register id.
    return *edit->GetTrans()->GetTargetByIndex(0);
  }

  static void SetBankOFX(bool ofx) {
    EBBankProfile p;
    // Read, changed and stored again, so that only the OFX setting differs and the rest of the
    // bank's profile stays.
    ASSERT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, p));
    p.ofx = ofx;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }

  // Counts target rows and not transactions, so one transfer adds two.
  static size_t RegisterLines() { return Host::CompanyTableRows("reg_targets").size(); }

  // The destination of the tests' transfers; the fixture's account_ is the source.
  CAccnt savings_;
};

}  // namespace

TEST_F(TransferAnswerTest, ATransferDatedNextMonthIsSentForTheNextBusinessDay) {
  TargType transfer = Transfer(12500, D(2027, 4, 20));
  LXBOlXfer instruction(&transfer);
  EXPECT_TRUE(instruction.IsFromRegister());
  EXPECT_EQ(instruction.GetTxAction(), OnlineInstruction::INSTRUCTION_ADD);
  EXPECT_EQ(instruction.GetAccountFrom(), account_.GetRecNum());
  EXPECT_EQ(instruction.GetAccountTo(), savings_.GetRecNum());
  // The source target holds -12500 cents; the instruction answers the sum without its sign, and
  // the direction lies in the two accounts.
  EXPECT_EQ(instruction.GetAmount(), 12500);
  EXPECT_EQ(instruction.GetTxRegisterIDFrom(), transfer.GetThisTarg());
  // The register date is 20 April, but the due date is Monday 15 March, the first business day
  // after the pinned Friday 12 March.
  OEDateTime due = instruction.GetDueDate();
  EXPECT_EQ(due.GetYear(), 2027);
  EXPECT_EQ(due.GetMonth(), 3);
  EXPECT_EQ(due.GetDay(), 15);
}

TEST_F(TransferAnswerTest, AnAcceptedAnswerDatesTheRegisterTransferAndMarksItSent) {
  struct Case {
    const char* name;
    bool ofx;
    EBStatus status;
    const char* document;  // nullptr: the register is left alone
  };
  // The kind of bank picks the document text: a fixed one at an OFX bank, the answer's transaction
  // id otherwise. The general OK status does not count as acceptance of a transfer, so the last
  // row leaves the register untouched.
  const Case kCases[] = {
      {"posted at an OFX bank", true, kEBStatusXferPosted, "OXfr"},
      {"scheduled at a processing-centre bank", false, kEBStatusXferScheduled, "UID-42"},
      {"accepted", true, kEBStatusXferAccepted, "OXfr"},
      {"refused", true, kEBStatusOk, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetBankOFX(c.ofx);
    TargType transfer = Transfer(5000, D(2027, 3, 12));
    LXBOlXfer answer(&transfer);
    // The transaction id and posting date are set in the refused row too, so that only the status
    // can be the reason for the register staying as it was.
    answer.SetTransUID("UID-42");
    answer.SetPostingDate(OEDateTime(2027, 3, 16));
    answer.SetCurrentRsStatus(c.status);
    EXPECT_EQ(answer.HandleRecordInApp(OnlineInstruction::INSTRUCTION_ANSWERED, 0),
              c.document ? 1 : 0);
    // The register is read again because the local transfer is a copy taken before the answer was
    // handled.
    TargType after;
    ASSERT_TRUE(after.ReadThis(transfer.GetThisTarg()));
    if (!c.document) {
      EXPECT_EQ(after.GetOnlineState(), kOnlineStateToSend);
      EXPECT_EQ(after.GetDate(), D(2027, 3, 12));
      continue;
    }
    EXPECT_EQ(after.GetDocument(), c.document);
    // The posting date from the answer, 16 March, replaces the 12 March the transfer was entered
    // with.
    EXPECT_EQ(after.GetDate(), D(2027, 3, 16));
    EXPECT_EQ(after.GetOnlineState(), kOnlineStateSent);
  }
}

TEST_F(TransferAnswerTest, AnAcceptedTransferTheRegisterLacksFilesAnAlertAndAddsNothing) {
  Module().onlineManager->ReleaseAlertList();
  // Taken before the answer so that the check below can show that no row was added.
  size_t before = RegisterLines();
  LXBOlXfer answer;
  answer.SetAccountFrom(account_.GetRecNum());
  answer.SetAccountTo(savings_.GetRecNum());
  answer.SetAmount(7550);
  answer.SetTxAction(OnlineInstruction::INSTRUCTION_ADD);
  // No register id together with the action to add describes a transfer that was sent from here
  // but is no longer found in the register.
  answer.SetTxRegisterIDFrom(kNoRegisterID);
  answer.SetPostingDate(OEDateTime(2027, 3, 16));
  answer.SetCurrentRsStatus(kEBStatusXferPosted);
  // The answer counts as taken, with result 1, although its only effect is an alert.
  EXPECT_EQ(answer.HandleRecordInApp(OnlineInstruction::INSTRUCTION_ANSWERED, 0), 1);
  EXPECT_EQ(RegisterLines(), before);
  OLBAlertList& alerts = Module().onlineManager->GetAlertList();
  ASSERT_EQ(alerts.Count(), 1u);
  EXPECT_EQ(alerts.At(0)->GetTitle(), "A transfer has happened. Check your records.");
  // The text is put together from the answer: 7550 cents as $75.50, the two account names with the
  // source first, and the posting date without leading zeros.
  EXPECT_EQ(alerts.At(0)->GetText(),
            "An online transfer of $75.50 from Checking account to Savings was recorded at your "
            "financial institution on 3/16/2027. However, this transaction is not in your data "
            "file. Please make sure your records are up-to-date.");
}

TEST_F(TransferAnswerTest, ATransferTheBankMadeIsCreatedDestinationFirst) {
  size_t before = RegisterLines();
  LXBOlXfer answer;
  answer.SetAccountFrom(account_.GetRecNum());
  answer.SetAccountTo(savings_.GetRecNum());
  answer.SetAmount(3000);
  answer.SetTxRegisterIDFrom(kNoRegisterID);
  // The id has 25 characters, and the register's document keeps the first 20, as checked below.
  answer.SetServerID("SERVER-ID-OF-TWENTY-FIVE!");
  answer.SetPostingDate(OEDateTime(2027, 3, 16));
  answer.SetCurrentRsStatus(kEBStatusXferPosted);
  // The event is RECORDED and not ANSWERED, and that is what makes the handler create the transfer
  // where the test above only got an alert.
  EXPECT_EQ(answer.HandleRecordInApp(OnlineInstruction::INSTRUCTION_RECORDED, 0), 1);
  ASSERT_EQ(RegisterLines(), before + 2);
  // The handler writes the new transaction's register id back into the answer. The reads below
  // depend on it, hence ASSERT.
  ASSERT_NE(answer.GetTxRegisterIDFrom(), kNoRegisterID);
  TargType first;
  // Target 0 is savings with +3000 cents and target 1 is checking with -3000, the reverse of the
  // order in which Transfer() enters them.
  ASSERT_EQ(first.Read(answer.GetTxRegisterIDFrom(), 0, 0), 1);
  EXPECT_EQ(first.GetAccnt(), savings_.GetRecNum());
  EXPECT_EQ(first.GetAmount(), BalType::FromCents(3000));
  EXPECT_EQ(first.GetDocument(), "SERVER-ID-OF-TWENTY-");
  EXPECT_EQ(first.GetDate(), D(2027, 3, 16));
  EXPECT_EQ(first.GetOnlineState(), kOnlineStateSent);
  TargType second;
  ASSERT_EQ(second.Read(answer.GetTxRegisterIDFrom(), 1, 0), 1);
  EXPECT_EQ(second.GetAccnt(), account_.GetRecNum());
  EXPECT_EQ(second.GetAmount(), BalType::FromCents(-3000));

  // Accounts that are gone: nothing is made and the answer is not taken.
  LXBOlXfer orphan;
  // Only the source account is missing; the destination exists, so a single unknown account is
  // enough to turn the answer down.
  orphan.SetAccountFrom(9999);
  orphan.SetAccountTo(savings_.GetRecNum());
  orphan.SetAmount(100);
  orphan.SetTxRegisterIDFrom(kNoRegisterID);
  orphan.SetCurrentRsStatus(kEBStatusXferPosted);
  EXPECT_EQ(orphan.HandleRecordInApp(OnlineInstruction::INSTRUCTION_RECORDED, 0), 0);
  // Still only the two rows of the first transfer: no half of the refused one has been left in the
  // register.
  EXPECT_EQ(RegisterLines(), before + 2);
}

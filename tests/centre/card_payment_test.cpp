// Paying a card statement: the closing information as the window shows it, and the payment
// dialog's amount, method and paying account turning into a register payment.
#include "centre/card_payment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/olengine/store.h"
#include "host/trancore.h"

#include "base/date_adapter.h"
#include "payments/outbox_test_support.h"

namespace {

using OutboxTest::kBank;

// Every test starts with a credit card linked at kBank and a closing stored for it. A test queues
// the answers the windows will get in user_, runs a CreditCardStmtInboxListItem, and then reads
// the register back through Payments().
class CardPaymentTest : public OutboxTest::Fixture {
 protected:
  void SetUp() override {
    OutboxTest::Fixture::SetUp();
    card_ = Linked("Visa Card", kBank, "4444");
    // The type has to be saved, because the tests open the card again by its record number instead
    // of using card_.
    card_.SetType(kAccntTypeCreditCard);
    ASSERT_TRUE(card_.Save());
    CCStatementClosing closing;
    closing.closingDate = LXBDate::DateType32ToPackedDate(DateType32(3, 5, 2026));
    closing.dueDate = LXBDate::DateType32ToPackedDate(DateType32(3, 28, 2026));
    // Amounts are in cents: 2500 must appear as 25.00 and 15000 as 150.00. The queued answers
    // "Minimum Amount ($25.00)" and "Full Amount ($150.00)" repeat these figures, so change them
    // together.
    closing.minimumPayment = 2500;
    closing.balanceDue = 15000;
    ASSERT_TRUE(VEBBank().PutCreditCardClosing(card_.GetRecNum(), closing));
  }

  // The lines of the register's payments drawn on the account: amount, memo, document and
  // online state of each, then the amount of the transaction's second line.
  std::vector<std::string> Payments(const CAccnt& account) {
    std::vector<std::string> out;
    TargCriteria criteria;
    criteria.account = account.GetRecNum();
    for (uint32_t id : FindTargs(criteria)) {
      TargType line;
      EXPECT_TRUE(line.ReadThis(id));
      TargType second;
      // Index 1 is the second line of the same transaction. Its amount is the first line's with
      // the sign turned, so "-2500 ... / 2500" shows that the payment balances.
      second.Read(id, 1, 0);
      out.push_back(std::to_string(line.GetAmount().ToCents()) + " " + line.GetStrMemo() + " [" +
                    line.GetDocument() + "] state " + std::to_string(line.GetOnlineState()) +
                    " / " + std::to_string(second.GetAmount().ToCents()));
    }
    return out;
  }

  const Host::Prompt* Form(int id) const {
    // Later prompts replace earlier ones, so a dialog that came up several times is judged by its
    // last state. The result is null when the form never appeared.
    const Host::Prompt* last = nullptr;
    for (const auto& e : user_.Shown())
      if (e.prompt.formId == id) last = &e.prompt;
    return last;
  }

  CAccnt card_;
  CreditCardPaymentUIDataTag dialog_;
};

TEST_F(CardPaymentTest, TheWindowShowsTheClosingAndOKMakesNoPayment) {
  CreditCardStmtInboxListItem item(CAccnt(card_.GetRecNum(), 1), &dialog_);
  EXPECT_TRUE(item.HasClosingInfo());
  user_.Queue("OK");
  // Closing the statement window with OK counts as no payment, hence false; only the "Make
  // Payment" answer leads on to the dialog.
  EXPECT_FALSE(item.MakePayment());
  const Host::Prompt* form = Form(2000);
  ASSERT_NE(form, nullptr);
  std::vector<std::string> expected = {"3/5/2026", "3/28/2026", "25.00", "150.00"};
  for (const std::string& value : expected)
    EXPECT_NE(std::find(form->lines.begin(), form->lines.end(), value), form->lines.end()) << value;
  EXPECT_TRUE(Payments(checking_).empty());

  // A card at a bank not served over OFX has no closing information.
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19590, "Paper Bank", false, false)),
            kUnknownBankHandle);
  // This card gets a closing record as well, so the false below does not come from a missing
  // record.
  CAccnt paper = Linked("Store Card", "Paper Bank", "7777");
  ASSERT_TRUE(VEBBank().PutCreditCardClosing(paper.GetRecNum(), CCStatementClosing{}));
  EXPECT_FALSE(CreditCardStmtInboxListItem(paper, &dialog_).HasClosingInfo());
}

TEST_F(CardPaymentTest, TheChosenAmountAndMethodBecomeARegisterPayment) {
  struct Case {
    std::vector<std::string> answers;
    std::string payment;
  };
  // The first case names no method and gets a check to print. A handwritten check has an empty
  // document, and an online payment has online state 1. Typed amounts may hold a thousands
  // separator and a single decimal: "1,040.5" becomes 104050 cents.
  const std::vector<Case> cases = {
      {{"Amount To Pay=Minimum Amount ($25.00)\tbutton=OK"},
       "-2500 Credit Card Payment [To Print] state 0 / 2500"},
      {{"Amount To Pay=Full Amount ($150.00)\tPayment Will Be=Handwritten Check\tbutton=OK"},
       "-15000 Credit Card Payment [] state 0 / 15000"},
      {{"Amount To Pay=Other Amount:\tPayment Will Be=Online Payment\tOther amount=1,040.5"},
       "-104050 Credit Card Payment [] state 1 / 104050"},
  };
  // Payments of earlier cases stay in the register, so the expected number grows by one per case
  // and the newest payment is the last.
  size_t made = 0;
  for (const Case& c : cases) {
    CreditCardStmtInboxListItem item(CAccnt(card_.GetRecNum(), 1), &dialog_);
    user_.Queue("Make Payment");
    for (const std::string& answer : c.answers) user_.Queue(answer);
    user_.Queue("Record");
    EXPECT_TRUE(item.MakePayment());
    std::vector<std::string> payments = Payments(checking_);
    ASSERT_EQ(payments.size(), ++made);
    EXPECT_EQ(payments.back(), c.payment);
  }
}

TEST_F(CardPaymentTest, ThePayingAccountDecidesWhetherItCanPayOnline) {
  CAccnt box;
  box.SetName("Cash Box");
  ASSERT_TRUE(box.Save());
  // One item serves both rounds. The first is refused twice, for the account "Nowhere" and for the
  // amount "ten", and each warning takes an OK before the dialog accepts new values; 10 from Cash
  // Box then gives -1000 cents.
  CreditCardStmtInboxListItem item(CAccnt(card_.GetRecNum(), 1), &dialog_);
  user_.Queue("Make Payment");
  // The account is refused with the host's warning, and online payment is taken back.
  user_.Queue("Payment Will Be=Online Payment\tBank Account:=Nowhere");
  user_.Queue("OK");
  user_.Queue("Amount To Pay=Other Amount:\tOther amount=ten");  // refused: not an amount
  user_.Queue("OK");
  user_.Queue("Bank Account:=Cash Box\tOther amount=10");
  user_.Queue("Record");
  EXPECT_TRUE(item.MakePayment());
  EXPECT_TRUE(user_.WasShown("Choose a valid bank account to pay from."));
  EXPECT_TRUE(user_.WasShown("Enter the amount to pay"));
  EXPECT_EQ(Payments(box),
            std::vector<std::string>{"-1000 Credit Card Payment [To Print] state 0 / 1000"})
      << "an account without online services falls back to a printed check";
  // Form() gives the last showing of the payment dialog, the one that came up after both refusals.
  const Host::Prompt* form = Form(2006);
  ASSERT_NE(form, nullptr);
  bool offered = false;
  for (const Host::PromptField& f : form->fields)
    for (const Host::PromptOption& o : f.options)
      if (o.text == "Online Payment") offered = o.enabled;
  EXPECT_FALSE(offered) << "online payment is not offered from an account without it";

  // Cancelled with a valid account: nothing is prepared and nothing is said.
  user_.ClearShown();
  user_.Queue("Make Payment");
  user_.Queue("Cancel");
  // Cancel returns false like OK does. The shown prompts were cleared before this round, so the
  // next check looks at this round alone.
  EXPECT_FALSE(item.MakePayment());
  EXPECT_FALSE(user_.WasShown("Please select a valid account to make payments."));
}

}  // namespace

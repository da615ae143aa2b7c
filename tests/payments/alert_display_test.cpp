// Each alert kind as the user opens it: the explanation of a bank's new payment dating by its
// change code, the void of a payment whose status the bank changed, and a payee the bank
// changed or added recorded into a name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/trancore.h"

#include "payments/alerts.h"
#include "payments/online_payee.h"
#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;

class AlertDisplayTest : public PaymentsTest::Fixture {
 protected:
  static BpPayee BankPayee(int32_t id) {
    BpPayee payee = PaymentsTest::PowerCompany();
    payee.SetPayeeId(id);
    BpPayeeAddress a = payee.GetAddress();
    a.account = "778";
    payee.SetAddress(a);
    EXPECT_EQ(VEBEPay().Add(payee), 1);
    return payee;
  }

  static std::unique_ptr<OLBPayeeAlert> PayeeAlert(int32_t id, bool modification) {
    auto alert = std::make_unique<OLBPayeeAlert>();
    alert->SetBankId(PaymentsTest::kBid);
    alert->SetPayeeId(id);
    alert->SetIsModification(modification ? 1 : 0);
    alert->SetText("A payee named POWER COMPANY needs to be added to your data file.");
    return alert;
  }
};

}  // namespace

TEST_F(AlertDisplayTest, AGoodFundsAlertExplainsTheChangeByItsCode) {
  struct Case {
    uint16_t code;
    const char* starts;  // the first paragraph's opening after the bank's name
    const char* ends;
  };
  const Case kCases[] = {
      {1, "withdrawn from your account and payment processing to begin", "memorized transactions."},
      {2, "enter the delivery date.", "displayed in the Write Checks form.\n"},
      {3, "enter the delivery date.", "displayed in the Write Checks form.\n"},
      {4, "like funds to be delivered.", "memorized transactions."},
      {5, "like funds to be delivered.", "memorized transactions."},
      {6, "withdrawn from your account and payment processing to begin", "memorized transactions."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    OLBGoodFundAlert alert;
    alert.SetBankId(PaymentsTest::kBid);
    alert.SetChangeCode(c.code);
    alert.SetTitle("Payment Processing Change");
    alert.SetText("Please notice the change in good fund.");
    alert.Display(0);
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0];
    EXPECT_EQ(text.rfind(std::string(PaymentsTest::kBank) + " has changed its method", 0), 0u)
        << text;
    EXPECT_NE(text.find(c.starts), std::string::npos) << text;
    EXPECT_EQ(text.find("Please notice the change"), std::string::npos);
    ASSERT_GE(text.size(), std::string(c.ends).size());
    EXPECT_EQ(text.substr(text.size() - std::string(c.ends).size()), c.ends);
    EXPECT_TRUE(alert.IsShown());
  }

  OLBGoodFundAlert unknown;
  unknown.SetBankId(4242);
  unknown.SetChangeCode(1);
  unknown.Display(0);
  EXPECT_TRUE(Shown().empty()) << "a bank the engine does not list shows nothing";
  EXPECT_TRUE(unknown.IsShown());
}

TEST_F(AlertDisplayTest, RecordingAStatusChangeVoidsACancelledPaymentOnly) {
  struct Case {
    const char* name;
    uint16_t bits;
    const char* answer;
    bool voided;
  };
  const Case kCases[] = {
      {"cancelled, yes", kTxTypeAtBank | kTxTypeStopPending, "Yes", true},
      {"cancelled, no", kTxTypeAtBank | kTxTypeStopPending, "No", false},
      {"held by the bank only, yes", kTxTypeAtBank, "Yes", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TargType payment = Payment(4000, kOnlineStateSent, 0, D(2027, 3, 15));
    StoreInstruction(payment, c.bits, D(2027, 3, 15));
    OLBPmtModAlert alert(PaymentsTest::kBid, "USER1", payment.GetThisTarg(), "Status change",
                         "The payment was cancelled.");
    user_.Queue(c.answer);
    alert.Display(0);
    std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "The payment was cancelled.\n\nDo you wish to record the status change?");
    EXPECT_EQ(alert.IsResolved(), c.voided);
    TargType after;
    ASSERT_TRUE(after.ReadThis(payment.GetThisTarg()));
    if (c.voided) {
      EXPECT_EQ(after.GetAmount(), BalType::FromCents(0));
      EXPECT_EQ(after.GetStrMemo(), "VOID: by request of online banking payment");
    } else {
      EXPECT_EQ(after.GetAmount(), payment.GetAmount());
    }
  }
}

TEST_F(AlertDisplayTest, AChangedPayeeIsRecordedIntoItsNameOrDeclined) {
  CName name = Vendor("Power Co");
  BankPayee(name.GetRecNum());

  // Declined: nothing changes, the alert stays but may be deleted.
  auto declined = PayeeAlert(name.GetRecNum(), true);
  user_.Queue("OK");
  user_.Queue("No");
  declined->Display(0);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].rfind("The following online payee information will be recorded into the "
                           "record named Power Co.\n\nPOWER COMPANY\n1 Grid Way\nSpringfield, IL  "
                           "62701\nAccount # 778\n\n",
                           0),
            0u)
      << shown[1];
  EXPECT_FALSE(declined->IsResolved());
  EXPECT_TRUE(declined->IsRecorded());
  EXPECT_EQ(declined->CanDelete(), 1);
  EXPECT_EQ(CName(name.GetRecNum()).GetDetails().city, "");

  // Queued payments to the name hold the change back.
  Payment(1000, kOnlineStateToSend, name.GetRecNum(), D(2027, 3, 15));
  auto held = PayeeAlert(name.GetRecNum(), true);
  user_.Queue("OK");
  user_.Queue("OK");
  held->Display(0);
  shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].rfind("The following online payee information cannot be recorded", 0), 0u);
  EXPECT_FALSE(held->IsResolved());
  EXPECT_FALSE(held->IsRecorded());

  // Taken: the name gets the bank's address and its payee record.
  CName other = Vendor("Power Two");
  BankPayee(other.GetRecNum());
  auto taken = PayeeAlert(other.GetRecNum(), true);
  user_.Queue("OK");
  user_.Queue("Yes");
  taken->Display(0);
  EXPECT_TRUE(taken->IsResolved());
  CName recorded(other.GetRecNum());
  EXPECT_EQ(recorded.GetDetails().address[1], "1 Grid Way");
  EXPECT_EQ(recorded.GetDetails().city, "Springfield");
  EXPECT_EQ(ReadPayee(recorded, nullptr), 1);
}

TEST_F(AlertDisplayTest, ANewPayeeIsRecordedIntoTheNamePicked) {
  CName online = Vendor("Gas Co");
  BankPayee(online.GetRecNum());
  CName fresh = Vendor("Power Co");
  BankPayee(20001);
  auto alert = PayeeAlert(20001, false);
  user_.Queue("Name=Gas Co\tbutton=OK");
  user_.Queue("OK");  // already an online payee
  user_.Queue("Name=Power Co\tbutton=OK");
  user_.Queue("Yes");
  alert->Display(0);
  std::vector<std::string> shown = Shown();
  bool warned = false;
  for (const std::string& s : shown)
    warned = warned || s == "This payee is already an online payee - please select a non-online "
                            "payee.";
  EXPECT_TRUE(warned);
  EXPECT_TRUE(alert->IsResolved());
  BpPayee stored;
  ASSERT_EQ(VEBEPay::GetCache(fresh.GetRecNum(), &stored), 1);
  EXPECT_EQ(VEBEPay::GetCache(20001, &stored), 0) << "the bank's id gives way to the name's";
  EXPECT_EQ(CName(fresh.GetRecNum()).GetDetails().address[1], "1 Grid Way");
}

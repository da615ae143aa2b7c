// The questions around online payees: a name made valid with the user's help, the bank's
// placeholder address, what keeps a payment from being deleted, and the payee file checked.
#include "payments/payee_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/problems.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "payments/payments_test_support.h"

namespace {

using PaymentsTest::D;

class PayeePromptsTest : public PaymentsTest::Fixture {
 protected:
  static NameDetails Good() {
    NameDetails d;
    d.address[0] = "Power Co";
    d.address[1] = "12 Main Street";
    d.city = "Springfield";
    d.state = "IL";
    d.zip = "62701";
    d.phone = "217 555 0100";
    d.accountNumber = "A-1";
    return d;
  }
};

}  // namespace

TEST_F(PayeePromptsTest, AnInvalidNameIsExplainedAndAValidOneWritten) {
  NameDetails d = Good();
  d.phone = "555";
  d.city.clear();
  CName name = Vendor("Power Co", d);
  user_.Queue("No");
  EXPECT_EQ(MakePayeeValid(nullptr, name, 1), 0);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("\"555\" is an invalid phone number", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("There is no city for this online payee."), std::string::npos);
  EXPECT_EQ(shown[0].substr(shown[0].size() - 31), "\n\nDo you want to set it up now?");
  EXPECT_FALSE(IsPayeeOnline(&name));
  EXPECT_EQ(MakePayeeValid(nullptr, name, 0), 0);
  EXPECT_TRUE(Shown().empty()) << "not interactive: nothing is asked";

  CName good = Vendor("Water Works", Good());
  EXPECT_EQ(MakePayeeValid(nullptr, good, 1), 1);
  EXPECT_TRUE(IsPayeeOnline(&good));
  EXPECT_TRUE(VerifyPayee(good, 0));
}

TEST_F(PayeePromptsTest, ThePlaceholderAddressAsksForTheBillingAddress) {
  NameDetails d = Good();
  d.city = "Pay On-Line";
  CName name = Vendor("Power Co", d);
  PayeeTag tag;
  ASSERT_EQ(ValidateOnlinePayee(2, name, &tag, nullptr, nullptr), 1);
  EXPECT_EQ(PayeeAddrIsKSV(name, &tag, 0), 1);
  user_.Queue("No");
  EXPECT_EQ(PayeeAddrIsKSV(name, &tag, 1), 1);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("You need to enter the correct billing address for Power Co."),
            std::string::npos);
  std::strcpy(tag.state, "IN");
  EXPECT_EQ(PayeeAddrIsKSV(name, &tag, 1), 0);
}

TEST_F(PayeePromptsTest, APendingCancelOrInquiryKeepsAPaymentFromBeingDeleted) {
  struct Case {
    uint16_t bits;
    int32_t status;
    const char* warning;
  };
  const Case kCases[] = {
      {kTxTypeAtBank | kTxTypeStopPending, kCancelPendingStatus,
       "You cannot delete this payment because you have a cancel payment instruction pending."},
      {kTxTypeAtBank | kTxTypeInquiryPending, kInquiryPendingStatus,
       "You cannot delete this payment because you have a payment inquiry instruction pending."},
      {kTxTypeAtBank, kNothingPending, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    TargType payment = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 15));
    StoreInstruction(payment, c.bits, D(2027, 3, 15));
    EXPECT_EQ(NoOnlinePendingForTarg(payment.GetThisTarg(), account_, 1), c.status);
    std::vector<std::string> shown = Shown();
    if (c.warning) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.warning);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(PayeePromptsTest, VerifyingThePayeeFileLogsAnOrphanAndDeletesItOnlyOnRebuild) {
  CName good = Vendor("Water Works", Good());
  ASSERT_EQ(MakePayeeValid(nullptr, good, 0), 1);
  BpPayee orphan;
  orphan.SetPayeeId(777);
  orphan.SetName("NOBODY");
  ASSERT_EQ(VEBEPay().Add(orphan), 1);
  Host::TakeLogLines();
  ProblemCheckpoint::Clear();
  EXPECT_EQ(VerifyOnlinePayeeCache(0), 1);
  EXPECT_TRUE(Host::LogContains("Orphan payee found in Online cache"));
  // The host's problem checkpoint keeps the problem with the payee, and then its repair.
  std::vector<FileCheckProblem> found = ProblemCheckpoint::Problems();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "Orphan payee found in Online cache.");
  EXPECT_EQ(found[0].argument, 777);
  EXPECT_FALSE(found[0].fixed);
  BpPayee read;
  EXPECT_EQ(VEBEPay::GetCache(777, &read), 1) << "without rebuild nothing is deleted";
  ProblemCheckpoint::Clear();
  EXPECT_EQ(VerifyOnlinePayeeCache(1), 1);
  EXPECT_EQ(VEBEPay::GetCache(777, &read), 0);
  found = ProblemCheckpoint::Problems();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].fixed);
  EXPECT_EQ(VerifyOnlinePayeeCache(0), 0) << "the name's own payee matches it";
}

TEST_F(PayeePromptsTest, ANineDigitZipIsWrittenWithItsHyphen) {
  char zip[12] = "627010001";
  BeautifyZip(zip);
  EXPECT_STREQ(zip, "62701-0001");
}

TEST_F(PayeePromptsTest, ARefusedWriteKeepsThePayeeAndIsReported) {
  struct Case {
    const char* what;
    const char* vendor;
    void (*change)(NameDetails&);  // of the name written before
  };
  const Case kCases[] = {
      {"the same payee with a new street", "Power Co",
       [](NameDetails& d) { d.address[1] = "99 Elm Road"; }},
      {"another account number, so another payee", "Gas Co",
       [](NameDetails& d) { d.accountNumber = "B-2"; }},
  };
  for (const Case& c : kCases) {
    CName name = Vendor(c.vendor, Good());
    ASSERT_EQ(MakePayeeValid(nullptr, name, 0), 1);
    NameDetails d = Good();
    c.change(d);
    CName changed(name.GetRecNum());
    changed.SetDetails(d);
    ASSERT_TRUE(changed.Save());
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(n));
      const std::string digest = Host::CompanyDigest();
      Host::FailNthWrite(n);
      bool updated = UpdatePayee(CName(name.GetRecNum()));
      bool failed = Host::InjectedWriteFailed();
      Host::FailNthWrite(0);
      PayeeTag stored;
      ASSERT_EQ(ReadPayeeEx(CName(name.GetRecNum()), &stored, 0), 1) << "the payee is never lost";
      if (!failed) {
        EXPECT_TRUE(updated);
        EXPECT_STREQ(stored.addr1, d.address[1].c_str());
        EXPECT_STREQ(stored.account, d.accountNumber.c_str());
        break;
      }
      EXPECT_FALSE(updated) << "a refused write is not reported as done";
      EXPECT_EQ(Host::CompanyDigest(), digest);
      EXPECT_STREQ(stored.addr1, "12 Main Street");
      EXPECT_STREQ(stored.account, "A-1");
    }
  }
}

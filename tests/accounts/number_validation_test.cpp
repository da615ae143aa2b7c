// Validation of routing, account and customer numbers: each number with the warning that
// refuses it (or none), for an OFX bank, an older direct bank and a bank of cards only; and
// the services an account type may have at a bank.
#include "accounts/number_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "hostenv/hostui.h"

#include "accounts/account_queries.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kOfx = "Ofx Bank";
constexpr const char* kDirect = "Direct Bank";
constexpr const char* kCards = "Card Bank";

class ValidationTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19500, kOfx, true, true)),
              kUnknownBankHandle);
    EBBankProfile direct = LxTest::BankProfile(19502, kDirect, true, false);
    direct.enrollBOLForPOL = true;
    direct.bankingAccountTypes = 0x0B;  // no credit card
    ASSERT_NE(EBCache::AddBankProfile(direct), kUnknownBankHandle);
    EBBankProfile cards = LxTest::BankProfile(19503, kCards, false, true);
    cards.creditCardOnly = true;
    ASSERT_NE(EBCache::AddBankProfile(cards), kUnknownBankHandle);
  }

  // The host warning shown last, by its text's number; 0 when none was shown.
  size_t Warnings() const { return user_.Shown().size(); }
};

TEST_F(ValidationTest, RoutingNumbersAreNineDigits) {
  struct Case {
    const char* number;
    const char* bank;
    int32_t message;
  };
  const Case kCases[] = {
      {"121000248", kOfx, 0},
      {"12100024", kOfx, kMsgRoutingLength},
      {"1210002481", kDirect, kMsgRoutingLength},
      {"", kOfx, kMsgRoutingLength},
      {"12100024A", kOfx, kMsgRoutingDigits},  // a letter wins over the length
      {"12100-248", kDirect, kMsgRoutingDigits},
      {"123456789", kOfx, 0},  // no check digit is asked for
      {"", kCards, 0},         // a bank of cards only needs none
      {"not a number", kCards, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.number) + " at " + c.bank);
    user_.ClearShown();
    EXPECT_EQ(LXOLValidateRoutingNum(c.number, 1, c.bank), c.message ? 1 : 0);
    EXPECT_EQ(LXBCheckNumber(0, c.number, c.bank, 0), c.message);
    EXPECT_EQ(Warnings(), c.message ? 1u : 0u);
  }
  user_.ClearShown();
  EXPECT_EQ(LXOLValidateRoutingNum("1", 0, kOfx), 1);
  EXPECT_EQ(Warnings(), 0u) << "nothing shown unless asked";
}

TEST_F(ValidationTest, AccountNumbersHaveTheirBanksLimits) {
  struct Case {
    const char* number;
    const char* bank;
    bool billPay;
    int32_t message;
  };
  const std::string n22(22, '7'), n23(23, '7'), n26(26, '7'), n27(27, '7'), n40(40, '7');
  const Case kCases[] = {
      {"1234-5678-9012-34", kDirect, true, 0},  // three dashes leave 14 characters
      {"12-34-56-78-90-12", kDirect, true, kMsgTooManySeparators},
      {"12 34 56 78 90 12", kDirect, false, kMsgTooManySeparators},
      {"123456789012345", kDirect, true, kMsgAccountLengthBillPay},
      {n22.c_str(), kDirect, false, 0},
      {n23.c_str(), kDirect, false, kMsgAccountLengthDirect},
      {n40.c_str(), kDirect, false, kMsgAccountLengthDirect},  // longer than the buffer
      {"1-2-3-4-5-6-7-8-9-0-1-2-3-4-5-6-7-8-9-0-1-2-3", kDirect, false, kMsgAccountLengthDirect},
      {n26.c_str(), kOfx, false, 0},
      {n27.c_str(), kOfx, false, kMsgAccountLengthOfx},
      {"12-3", kOfx, false, 0},  // an OFX bank's number is taken as typed
      {"123", kOfx, false, kMsgAccountLengthOfx},
      {"123", kDirect, false, kMsgAccountLengthDirect},
      {"123", kDirect, true, kMsgAccountLengthBillPay},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.number) + " at " + c.bank);
    user_.ClearShown();
    int32_t message = -1;
    EXPECT_EQ(LXOLValidateAccountNum(c.number, c.bank, 1, c.billPay, &message), c.message ? 1 : 0);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Warnings(), c.message ? 1u : 0u);
  }
  EXPECT_EQ(LXOLValidateAccountNum("1234", kOfx, 0, 0, nullptr), 0);
  char out[32] = "untouched";
  StripDashesAndSpaces("12 - 34-5", out);
  EXPECT_STREQ(out, "12345");
  StripDashesAndSpaces("", out);
  EXPECT_STREQ(out, "");
}

TEST_F(ValidationTest, ACustomerIdMustMatchTheBanksOtherAccounts) {
  // With fewer than two accounts at the bank any id is taken.
  LxTest::LinkedAccount("First", kAccntTypeBank, 0, kDirect, "121000248", "11112222");
  LXBChangeSSNForAccntsAtBank(kDirect, "123-45-6789");
  EXPECT_EQ(LXOLValidateTaxID("999", kDirect), 0);
  LxTest::LinkedAccount("Second", kAccntTypeBank, 0, kDirect, "121000248", "33334444");
  LXBChangeSSNForAccntsAtBank(kDirect, "123-45-6789");
  struct Case {
    const char* id;
    int32_t answer;
  };
  const Case kDirectCases[] = {{"123-45-6789", 0}, {"123456789", 0}, {"12-3456-789", 0},
                               {"123456780", 1},   {"", 1},          {"123 45 6789", 1}};
  for (const Case& c : kDirectCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LXOLValidateTaxID(c.id, kDirect), c.answer);
  }
  LxTest::LinkedAccount("Third", kAccntTypeBank, 0, kOfx, "121000248", "55556666");
  LxTest::LinkedAccount("Fourth", kAccntTypeBank, 0, kOfx, "121000248", "77778888");
  LXBChangeSSNForAccntsAtBank(kOfx, "user-1");
  EXPECT_EQ(LXOLValidateTaxID("user-1", kOfx), 0);
  EXPECT_EQ(LXOLValidateTaxID("user1", kOfx), 1) << "an OFX bank's id is compared exactly";
  EXPECT_EQ(LXBCheckNumber(2, "user1", kOfx, 0), -1);
}

TEST_F(ValidationTest, ServicesTheBankDoesNotOfferForTheTypeAreSwitchedOff) {
  unsigned char banking = 1, billPay = 1;
  EXPECT_EQ(LXBValidateAccntTypeForSvcs(kLXBCreditCard, &banking, &billPay, kDirect), 1);
  EXPECT_EQ(banking, 0);
  EXPECT_EQ(billPay, 1) << "bill payment is not examined once banking was refused";
  EXPECT_TRUE(user_.WasShown(
      "Direct Bank does not support Online Account Access for Credit Card accounts. You must "
      "choose a different account type to apply for Online Account Access at Direct Bank."));

  banking = 0;
  billPay = 1;
  user_.ClearShown();
  EXPECT_EQ(LXBValidateAccntTypeForSvcs(kLXBLineOfCredit, &banking, &billPay, kOfx), 1);
  EXPECT_EQ(billPay, 0) << "a line of credit never pays bills";
  EXPECT_TRUE(
      user_.WasShown("Ofx Bank does not support online banking payment for use with Line "
                     "of Credit accounts."));

  banking = 1;
  billPay = 0;
  EXPECT_EQ(LXBValidateAccntTypeForSvcs(kLXBChecking, &banking, &billPay, nullptr), 1);
  EXPECT_EQ(banking, 0) << "no bank, no service";

  // Bill payment alone at a bank that wants online banking with it: banking is switched on.
  banking = 0;
  billPay = 1;
  user_.ClearShown();
  EXPECT_EQ(LXBValidateSvcsForAccntType(kLXBChecking, &banking, &billPay, kDirect), 1);
  EXPECT_EQ(banking, 1);
  EXPECT_EQ(billPay, 1);
  EXPECT_TRUE(
      user_.WasShown("In order to use the online banking payment service, Direct Bank "
                     "requires you to enroll for online account access for this account "
                     "as well."));
  EXPECT_EQ(LXBValidateSvcsForAccntType(kLXBChecking, &banking, &billPay, kDirect), 0);
}

}  // namespace

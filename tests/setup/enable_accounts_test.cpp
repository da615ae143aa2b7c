// The account rules of the Enable Accounts pages, asked without a form: what each check
// refuses, the warning it names with its texts, and what it lets through.
#include "setup/interview/enable_accounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"

#include "accounts/account_pick_lists.h"
#include "accounts/account_queries.h"
#include "support/module_fixture.h"

namespace {

using namespace ActivateWarning;

constexpr uint32_t kBid = 90010;
constexpr const char* kBank = "Rule Bank";
constexpr const char* kOtherBank = "Other Bank";
constexpr short kNone = 0;

class EnableAccountsRulesTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Banking for checking and savings only, no bill payment.
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.bankingAccountTypes = 0x03;
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(90011, kOtherBank)), kUnknownBankHandle);
    listed_ = LxTest::LinkedAccount("Listed", kAccntTypeBank, 0, kBank, "121000248", "5550001");
    elsewhere_ =
        LxTest::LinkedAccount("Elsewhere", kAccntTypeBank, 0, kOtherBank, "021000021", "7770001");
    plain_ = NewAccount("Reserve", kAccntTypeBank);
    salesTax_ = NewAccount("Sales Tax Payable", kAccntTypeBank, true);
    expense_ = NewAccount("Office Supplies", kAccntTypeExpense);
    card_ = NewAccount("Visa", kAccntTypeCreditCard);
  }

  static int32_t NewAccount(const char* name, short type, bool salesTax = false) {
    CAccnt account;
    account.SetName(name);
    account.SetType(type);
    account.SetSalesTaxAccount(salesTax);
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }

  static OnlineAccntInfoTag Info(short onlineType, bool access, bool payment) {
    OnlineAccntInfoTag info{};
    info.onlineType = onlineType;
    info.access = access ? 1 : 0;
    info.payment = payment ? 1 : 0;
    return info;
  }

  static void ExpectVerdict(const EnableAccountsVerdict& verdict, short warning,
                            const std::vector<std::string>& texts = {}) {
    EXPECT_EQ(verdict.warning, warning);
    EXPECT_FALSE(verdict.held);
    EXPECT_EQ(verdict.Refused(), warning != kNone);
    if (!texts.empty()) {
      EXPECT_EQ(verdict.texts, texts);
    }
  }

  int32_t listed_ = 0;
  int32_t elsewhere_ = 0;
  int32_t plain_ = 0;
  int32_t salesTax_ = 0;
  int32_t expense_ = 0;
  int32_t card_ = 0;
};

}  // namespace

TEST_F(EnableAccountsRulesTest, APickedAccountMustBeFreeForTheBank) {
  COnlineBankAccnts list(kBid);
  ASSERT_EQ(list.GetCount(), 1);
  struct Case {
    const char* name;
    int32_t account;
    bool editingListed;
    short warning;
    std::vector<std::string> texts;
  };
  const Case kCases[] = {
      {"no such account", 99999, false, kWarnNoAccount, {}},
      {"a sales tax account", salesTax_, false, kWarnSalesTax, {}},
      {"an account the list has", listed_, false, kWarnDesignated, {}},
      {"the listed account edited", listed_, true, kNone, {}},
      {"an account online at another bank",
       elsewhere_,
       false,
       kWarnEnrolledElsewhere,
       {kOtherBank}},
      {"a type the bank does not serve",
       expense_,
       false,
       kWarnTypeNotServed,
       {kBank, HostTypeName(kAccntTypeExpense)}},
      {"a card, which the bank serves for nothing", card_, false, kWarnTypeNotServed, {}},
      {"a bank account of nobody's", plain_, false, kNone, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectVerdict(CheckPickedAccount(CAccnt(c.account), list, c.editingListed), c.warning, c.texts);
  }
}

TEST_F(EnableAccountsRulesTest, ANewAccountNeedsAFreeNameAndARealParent) {
  struct Case {
    const char* name;
    std::string account;
    bool subaccount;
    int32_t parent;
    bool editingListed;
    short warning;
  };
  const Case kCases[] = {
      {"no name", "", false, 0, false, kWarnNoName},
      {"a name in use", "Reserve", false, 0, false, kWarnNameUsed},
      {"the listed account keeps its own name", "Reserve", false, 0, true, kNone},
      {"a subaccount without a parent", "Petty Cash", true, 0, false, kWarnNoParent},
      {"a subaccount of a parent that is gone", "Petty Cash", true, 99999, false, kWarnNoParent},
      {"a subaccount named as its parent", "Reserve", true, plain_, true, kWarnOwnParent},
      {"a subaccount", "Petty Cash", true, plain_, false, kNone},
      {"an account of a new name", "Petty Cash", false, 0, false, kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectVerdict(CheckNewAccount(c.account, c.subaccount, c.parent, c.editingListed), c.warning);
  }
  // A subaccount takes its parent's type; an account without a parent keeps its own.
  EXPECT_EQ(SubaccountTypeOf(kAccntTypeBank, true, card_), kAccntTypeCreditCard);
  EXPECT_EQ(SubaccountTypeOf(kAccntTypeBank, false, card_), kAccntTypeBank);
  EXPECT_EQ(SubaccountTypeOf(kAccntTypeBank, true, 0), kAccntTypeBank);
}

TEST_F(EnableAccountsRulesTest, ABankAccountNeedsATypeANumberAndAServiceTheBankGives) {
  COnlineBankAccnts list(kBid);
  const std::string typeName = OnlineTypeName(kLXBCreditCard);
  struct Case {
    const char* name;
    OnlineAccntInfoTag info;
    std::string number;
    short at;
    bool numberAccepted;
    short warning;
    std::vector<std::string> texts;
  };
  const Case kCases[] = {
      {"no online type",
       Info(OnlineTypeFor(kAccntTypeBank), true, false),
       "0123",
       -1,
       true,
       kWarnNoOnlineType,
       {kBank}},
      {"no number", Info(kLXBChecking, true, false), "", -1, true, kWarnNoNumber, {}},
      {"no service", Info(kLXBChecking, false, false), "0123", -1, true, kWarnNoService, {}},
      {"a number another account has",
       Info(kLXBChecking, true, false),
       "5550001",
       -1,
       true,
       kWarnNumberUsed,
       {}},
      {"the listed account's own number",
       Info(kLXBChecking, true, false),
       "5550001",
       0,
       true,
       kNone,
       {}},
      {"the same number as savings",
       Info(kLXBSavings, true, false),
       "5550001",
       -1,
       true,
       kNone,
       {}},
      {"banking for a type the bank has not",
       Info(kLXBCreditCard, true, false),
       "0123",
       -1,
       true,
       kWarnNoAccess,
       {kBank, typeName, kBank}},
      {"payment at a bank without it",
       Info(kLXBChecking, false, true),
       "0123",
       -1,
       true,
       kWarnNoPayment,
       {}},
      {"a new checking account", Info(kLXBChecking, true, false), "0123", -1, true, kNone, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    EnableAccountsVerdict verdict = CheckBankAccountInfo(c.info, c.number, list, c.at, [&] {
      asked = true;
      return c.numberAccepted;
    });
    ExpectVerdict(verdict, c.warning, c.texts);
    // The number's own check runs only on a number of an account with a type.
    EXPECT_EQ(asked, c.warning != kWarnNoOnlineType && c.warning != kWarnNoNumber);
  }
  // A number its own check refuses holds the page with the focus on the number: that check has
  // told the user why.
  EnableAccountsVerdict refused =
      CheckBankAccountInfo(Info(kLXBChecking, true, false), "0123", list, -1, [] { return false; });
  EXPECT_TRUE(refused.held);
  EXPECT_TRUE(refused.Refused());
  EXPECT_EQ(refused.warning, kNone);
  EXPECT_NE(refused.object, 0);
}

TEST_F(EnableAccountsRulesTest, OtherAndBillPayAccountNumbersKeepToTheirLengths) {
  COnlineBankAccnts list(kBid);
  const std::string fifteen(15, '1');
  const std::string twentyThree(23, '2');
  struct Case {
    const char* name;
    OnlineAccntInfoTag info;
    std::string number;
    std::string routing;
    bool billPay;
    short warning;
  };
  const Case kCases[] = {
      {"bill pay without a type", Info(OnlineTypeFor(kAccntTypeBank), false, true), "0123",
       "121000248", true, kWarnNoOnlineType},
      {"bill pay without a routing number", Info(kLXBChecking, false, true), "0123", "", true,
       kWarnNoRouting},
      {"no number", Info(kLXBChecking, true, false), "", "", false, kWarnNoNumber},
      {"a payment account of 15 digits", Info(kLXBChecking, false, true), fifteen, "121000248",
       true, kWarnNumber14},
      {"15 digits for banking alone", Info(kLXBChecking, true, false), fifteen, "", false, kNone},
      {"23 characters", Info(kLXBChecking, true, false), twentyThree, "", false, kWarnNumber22},
      {"a number another account has", Info(kLXBChecking, true, false), "5550001", "", false,
       kWarnNumberUsed},
      {"a bill-pay account", Info(kLXBChecking, false, true), std::string(14, '3'), "121000248",
       true, kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectVerdict(CheckOtherAccountInfo(c.info, c.number, c.routing, list, -1, c.billPay),
                  c.warning);
  }
}

TEST_F(EnableAccountsRulesTest, TheBillPayReviewChecksEveryListedAccount) {
  COnlineBankAccnts list(kBid);
  ASSERT_EQ(list.GetCount(), 1);
  ExpectVerdict(CheckBillPayReview(list), kNone);
  struct Case {
    const char* name;
    const char* routing;
    std::string number;
    bool payment;
    short warning;
  };
  const Case kCases[] = {
      {"no routing number", "", "5550001", true, kWarnMissingRouting},
      {"no number", "121000248", "", true, kWarnNoNumber},
      {"a payment account of 15 digits", "121000248", std::string(15, '1'), true, kWarnNumber14},
      {"15 digits without payment", "121000248", std::string(15, '1'), false, kNone},
      {"23 characters", "121000248", std::string(23, '2'), false, kWarnNumber22},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OnlineAccntInfoTag row{};
    list.GetNthAccntInfo(0, &row);
    std::memset(row.routing, 0, sizeof row.routing);
    std::memcpy(row.routing, c.routing, std::strlen(c.routing));
    std::memset(row.number, 0, sizeof row.number);
    std::memcpy(row.number, c.number.data(), c.number.size());
    row.payment = c.payment ? 1 : 0;
    list.UpdateNthAccntInfo(0, &row);
    ExpectVerdict(CheckBillPayReview(list), c.warning);
  }
}

TEST(EnableAccountsRules, TheBankPagesAndTheCustomerId) {
  struct BankCase {
    const char* routing;
    const char* customerId;
    bool routingAsked;
    short warning;
  };
  const BankCase kBankCases[] = {
      {"", "CUST01", true, kWarnNoRouting},
      {"", "CUST01", false, kNone},
      {"121000248", "", true, kWarnNoCustomerId},
      {"121000248", "CUST01", true, kNone},
  };
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(std::string(c.routing) + " / " + c.customerId);
    EXPECT_EQ(CheckBankInfo(c.routing, c.customerId, c.routingAsked).warning, c.warning);
  }

  struct IdCase {
    std::string id;
    bool ofx;
    bool valid;
  };
  const IdCase kIds[] = {
      {"CUST01", true, true},
      {"CUST 01", true, false},            // a blank inside
      {std::string(32, 'C'), true, true},  // up to 32 characters
      {std::string(33, 'C'), true, false},
      {"123-45-6789", false, true},  // a tax id: nine digits, dashes allowed
      {"12345678", false, false},
      {"CUST01", false, false},
      {"caf\xE9", true, false},  // printable ASCII only
  };
  for (const IdCase& c : kIds) {
    SCOPED_TRACE(c.id + (c.ofx ? " (OFX)" : ""));
    EXPECT_EQ(CustomerIdValid(c.id, c.ofx), c.valid);
  }
  EXPECT_EQ(NormalizedCustomerId(" \tCUST 01\t "), "CUST 01");
  EXPECT_EQ(NormalizedCustomerId(" \t "), "");

  EXPECT_EQ(OnlineTypeFor(kAccntTypeCreditCard), kLXBCreditCard);
  EXPECT_EQ(OnlineTypeFor(kAccntTypeOtherCurrentLiability), kLXBLineOfCredit);
  EXPECT_EQ(OnlineTypeFor(kAccntTypeBank), 6) << "a bank account's type is the user's choice";
}

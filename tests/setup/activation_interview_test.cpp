// The online banking setup interview driven by a scripted user: both subsections end to end
// with a second account made on the way, Leave and resume, the refusals of the Enable
// Accounts pages, and the bill-pay service's own pages.
#include "setup/interview/activation_interview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/account_queries.h"
#include "accounts/known_banks.h"
#include "centre/center_state.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "lxonline/entry_points.h"
#include "support/module_fixture.h"

namespace {

constexpr uint32_t kBankBid = 90000;
constexpr const char* kBank = "First Bank";

const std::vector<std::string> kApplyNow = {
    "Next >",
    "Set up=A bank account or the bill-pay service\tbutton=Next >",
    "Applied=Yes, I have already applied\tbutton=Next >",
    "Next >",
};

class ActivationInterviewTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    AddBank(kBankBid, kBank, false);
    checking_ = NewAccount("Checking", kAccntTypeBank);
  }
  void TearDown() override {
    // A finished interview opens the classic centre on the bank, once the messages ran.
    Host::PumpMessages();
    if (HWND centre = FindOurWindow(kWindowTypeForm, 200, LxTest::ModuleInstance()))
      FormWinAbort(centre);
    Host::PumpMessages();
    LxTest::ModuleFixture::TearDown();
  }

  static void AddBank(uint32_t bid, const char* name, bool billPay, const char* site = nullptr) {
    EBBankProfile profile = LxTest::BankProfile(bid, name, billPay);
    profile.hasFIProfile = true;
    if (site) {
      profile.webConnectPreferred = true;
      profile.webConnectBankingSite = site;
    }
    ASSERT_NE(EBCache::AddBankProfile(profile), kUnknownBankHandle);
  }

  // A new company file with the bank and the accounts, so that no interview resumes.
  void FreshCompany() {
    Host::CloseCompany();
    std::filesystem::remove(CompanyFile());
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), true).Succeeded());
    AddBank(kBankBid, kBank, false);
    checking_ = NewAccount("Checking", kAccntTypeBank);
    NewAccount("Payroll", kAccntTypeBank);
  }

  static int32_t NewAccount(const char* name, short type) {
    CAccnt account;
    account.SetName(name);
    account.SetType(type);
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }

  void Run(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) user_.Queue(a);
    LorvanixOnlineSetup(0, 0, 0, 0);
  }

  // The pages to the bank's information page (1041) of the first bank.
  static std::vector<std::string> ToBankInfo() {
    std::vector<std::string> a = kApplyNow;
    a.insert(a.end(), {"Next >", "Bank=1\tFinancial institution=First Bank\tbutton=Next >",
                       "Letter=1\tbutton=Next >"});
    return a;
  }
  static std::vector<std::string> ToSelectAccount() {
    std::vector<std::string> a = ToBankInfo();
    a.push_back("Routing number=121000248\tCustomer ID=CUST01\tbutton=Next >");
    return a;
  }

  // The titles of the pages and messages shown, in order.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& e : user_.Shown()) titles.push_back(e.prompt.title);
    return titles;
  }

  int32_t checking_ = 0;
};

TEST_F(ActivationInterviewTest, BothSubsectionsSetUpAnExistingAndANewAccount) {
  std::vector<std::string> a = ToSelectAccount();
  a.insert(a.end(),
           {"Account=1\tExisting account=Checking\tbutton=Next >",
            "Account type=Checking\tAccount number=0123456789\tonline account access=yes\t"
            "button=Next >",
            // The review table edits the listed account in place.
            "Number[1]=0123456788\tAnother account=Yes\tbutton=Next >", "Account=2\tbutton=Next >",
            "Type=Bank\tName=Reserve\tbutton=Next >",
            "Account type=Savings\tAccount number=9876543210\tonline account access=yes\t"
            "button=Next >",
            "Another account=No\tbutton=Next >", "OK", "Another bank=No\tbutton=Next >", "Leave"});
  Run(a);
  EXPECT_EQ(user_.Remaining(), 0u);
  std::vector<std::string> titles = Titles();
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), "Congratulations!  You are now ready to use online banking.");
  EXPECT_TRUE(user_.WasShown("First Bank Information"));
  EXPECT_TRUE(user_.WasShown("Enter additional information about your Checking account."));

  CAccnt checking(checking_);
  ASSERT_TRUE(checking.ReadOnlineInfo());
  EXPECT_TRUE(checking.GetOnlineEnabled());
  EXPECT_EQ(checking.GetOnlineBankID(), kBankBid);
  EXPECT_TRUE(checking.GetOnlineBanking());
  EXPECT_STREQ(checking.GetOnlineAccntNum().c_str(), "0123456788");
  EXPECT_STREQ(checking.GetOnlineRoutingNum().c_str(), "121000248");

  int32_t reserve = EdListFindDuplicate(kListTypeAccounts, "Reserve", 0);
  ASSERT_GT(reserve, 0);
  CAccnt made(reserve);
  ASSERT_TRUE(made.ReadOnlineInfo());
  EXPECT_TRUE(made.GetOnlineEnabled());
  EXPECT_EQ(made.GetOnlineAccntType(), 1);  // savings
  EXPECT_EQ(LXBGetNumAllAccntsForBank(kBank), 2);
  // The finished interview opens the centre for the bank.
  LXOnlineBanking::SetBID(0);
  Host::PumpMessages();
  EXPECT_EQ(LXOnlineBanking::GetBID(), 90000u);
  EXPECT_FALSE(Host::LogContains("no host command runs"));
}

// The interview's end sets its accounts up in one write: a file that refuses the account's
// update or the engine's records of the link (as a trigger of the file refusing every one of
// them would) links nothing, holds the review page with the reason instead of congratulating,
// and the run says its end was not written.
TEST_F(ActivationInterviewTest, AnEndTheFileRefusesLinksNothingAndSaysSo) {
  for (const char* table : {"records", "accounts"}) {
    SCOPED_TRACE(table);
    FreshCompany();
    user_.ClearShown();
    std::vector<std::string> a = ToSelectAccount();
    a.insert(a.end(), {"Account=1\tExisting account=Checking\tbutton=Next >",
                       "Account type=Checking\tAccount number=0123456789\tonline account "
                       "access=yes\tbutton=Next >",
                       "Another account=No\tbutton=Next >", "OK", "OK", "Leave", "Yes"});
    Host::RefuseWritesTo(table);
    Run(a);
    Host::RefuseWritesTo("");
    EXPECT_EQ(user_.Remaining(), 0u);
    EXPECT_TRUE(user_.WasShown("could not be set up for online banking"));
    EXPECT_FALSE(user_.WasShown("Your accounts are set up for online banking."));
    EXPECT_EQ(LXBSetupInterviewOutcome(), kLXBInterviewNotWritten);
    CAccnt checking(checking_);
    EXPECT_FALSE(checking.GetOnlineEnabled()) << "no account half linked";
    EXPECT_EQ(LXBGetNumAllAccntsForBank(kBank), 0);
    LXBAccntTag engine{};
    EXPECT_FALSE(LXBReadAccount(checking, &engine));
  }
}

TEST_F(ActivationInterviewTest, LeaveKeepsThePageAndBackReturns) {
  std::vector<std::string> a = ToBankInfo();
  a.insert(a.end(), {"< Back", "Next >", "Leave", "Yes"});
  Run(a);
  EXPECT_EQ(user_.Remaining(), 0u);
  EXPECT_TRUE(user_.WasShown("You are about to leave"));
  std::vector<std::string> titles = Titles();
  ASSERT_GE(titles.size(), 3u);
  // Back from the bank's page leads to the letter page, Next to the bank's page again.
  EXPECT_EQ(titles[titles.size() - 3],
            "Are you ready to enter the information provided in your confirmation letter?");

  user_.ClearShown();
  Run({"Leave", "Yes"});
  ASSERT_FALSE(user_.Shown().empty());
  EXPECT_EQ(user_.Shown().front().prompt.title, "First Bank Information");

  // No at the question keeps the interview on its page.
  user_.ClearShown();
  Run({"Leave", "No", "Leave", "Yes"});
  EXPECT_EQ(Titles().size(), 4u);
}

TEST_F(ActivationInterviewTest, EnableAccountsPagesRefuseWhatIsMissing) {
  struct Case {
    const char* name;
    std::vector<std::string> to;  // the pages before the refused one
    const char* answer;
    const char* warning;
  };
  std::vector<std::string> bankPage = kApplyNow;
  bankPage.push_back("Next >");
  std::vector<std::string> accountInfo = ToSelectAccount();
  accountInfo.push_back("Account=1\tExisting account=Checking\tbutton=Next >");
  std::vector<std::string> newAccount = ToSelectAccount();
  newAccount.push_back("Account=2\tbutton=Next >");
  const Case kCases[] = {
      {"no bank", bankPage, "Bank=1\tbutton=Next >",
       "You must select a financial institution to continue."},
      {"no routing number", ToBankInfo(), "Customer ID=CUST01\tbutton=Next >",
       "No routing number.  You must enter a valid routing number."},
      {"no customer id", ToBankInfo(), "Routing number=121000248\tbutton=Next >",
       "You must enter a valid Customer ID"},
      {"no account picked", ToSelectAccount(), "Account=1\tbutton=Next >",
       "You must select an existing Lorvanix account or create a new one."},
      {"no online type", accountInfo, "Account number=0123456789\tbutton=Next >",
       "You must enter the First Bank account type for this account."},
      {"no account number", accountInfo, "Account type=Checking\tbutton=Next >",
       "No account number.  You must enter a valid account number."},
      {"no service", accountInfo, "Account type=Checking\tAccount number=0123456789\tbutton=Next >",
       "You must choose Online Account Access, Online Payment or both"},
      {"a new account without a name", newAccount, "Type=Bank\tbutton=Next >",
       "The name can not be blank."},
      {"a name in use", newAccount, "Type=Bank\tName=Payroll\tbutton=Next >",
       "This name is already in use.  Please use another name."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FreshCompany();
    std::vector<std::string> a = c.to;
    a.insert(a.end(), {c.answer, "OK", "Leave", "Yes"});
    user_.ClearShown();
    Run(a);
    EXPECT_TRUE(user_.WasShown(c.warning));
    // The page held: the last page shown before leaving is the refusing one again.
    std::vector<std::string> titles = Titles();
    ASSERT_GE(titles.size(), 4u);
    EXPECT_EQ(titles[titles.size() - 2], titles[titles.size() - 4]);
  }
}

TEST_F(ActivationInterviewTest, TheBillPayServiceTakesItsOwnPages) {
  AddBank(11001, "Bill Pay Service", true);
  std::vector<std::string> a = kApplyNow;
  a.insert(a.end(),
           {"Next >", "Bank=1\tFinancial institution=Bill Pay Service\tbutton=Next >",
            "Letter=1\tbutton=Next >", "Customer ID=CUST02\tbutton=Next >",
            "Account=1\tExisting account=Checking\tbutton=Next >",
            "Account type=Checking\tAccount number=0123456789\tbutton=Next >", "OK",
            "Account type=Checking\tRouting number=121000248\tAccount number=0123456789\t"
            "button=Next >",
            "Another account=No\tbutton=Next >", "OK", "Another bank=No\tbutton=Next >", "Leave"});
  Run(a);
  EXPECT_TRUE(user_.WasShown("Confirm Customer ID"));
  EXPECT_TRUE(user_.WasShown("No routing number."));  // the account page asks for its own
  EXPECT_FALSE(user_.WasShown("Bill Pay Service Information"));
  CAccnt checking(checking_);
  ASSERT_TRUE(checking.ReadOnlineInfo());
  EXPECT_EQ(checking.GetOnlineBankID(), 11001u);
  EXPECT_TRUE(checking.GetOnlineBillPmt());
  EXPECT_FALSE(checking.GetOnlineBanking());
}

TEST_F(ActivationInterviewTest, ABankOfWebConnectOpensItsSiteAndLeavesWithoutAsking) {
  AddBank(90002, "Site Bank", false, "https://www.site-bank.example/statements");
  std::vector<std::string> opened;
  Host::SetBrowserLauncher([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  std::vector<std::string> a = kApplyNow;
  a.insert(a.end(), {"Next >", "Bank=1\tFinancial institution=Site Bank\tbutton=Next >",
                     "Letter=1\tbutton=Next >", "Go Online"});
  Run(a);
  Host::SetBrowserLauncher(nullptr);
  EXPECT_EQ(user_.Remaining(), 0u);
  EXPECT_TRUE(user_.WasShown("Site Bank Account Setup"));
  EXPECT_FALSE(user_.WasShown("You are about to leave"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://www.site-bank.example/statements");
}

TEST_F(ActivationInterviewTest, ThePresetOfTheMakersCardStartsOnItsChoice) {
  std::ofstream(Host::SettingsDir() + "/features.json", std::ios::trunc)
      << R"({ "LXCC": { "BIDInfo1": { "BID": 11002, "Visible": "TRUE" } } })";
  LXKnownBidInfo::LXBIDsInit();
  AddBank(11002, "Card Bank", false);
  user_.Queue("Next >");  // the card preset on the choice page
  user_.Queue("Card=I have not applied yet\tbutton=Next >");
  user_.Queue("Leave");
  user_.Queue("Yes");
  LorvanixOnlineSetup(0, 0, 1, 1);
  std::vector<std::string> titles = Titles();
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[0], "What do you want to setup for online access?");
  EXPECT_EQ(titles[1], "Have you already received your Lorvanix credit card?");
  EXPECT_EQ(titles[2], "You need to apply for a Lorvanix Credit Card before continuing ");
}

}  // namespace

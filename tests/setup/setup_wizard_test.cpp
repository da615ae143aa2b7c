#include "setup/wizard/setup_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/account_queries.h"
#include "directory/fi_directory_update.h"
#include "hostenv/host_doors.h"
#include "lxonline/entry_points.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_launch.h"
#include "setup/setup_support.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"
#include "support/time_zone.h"

namespace {

using Data = COLBSetupData;
constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";

// The directory the wizard offers: the test bank, an institution of Web Connect alone and a
// parent of two branches, one listed twice.
const char* const kDirectory[] = {
    "19501\t1\t19501\t19501\tLorvanix Test Bank\thttps://www.testbank.example/\t800-555-0101\t"
    "https://enroll.testbank.example/\tACTIVE\t&DIRECT BANKING ACCOUNTINFO\tNA",
    "19601\t2\t19601\t19601\tHarbor Web Bank\thttps://www.harborweb.example/login?a=1&b=2\t"
    "800-555-0102\thttps://enroll.harborweb.example/\tACTIVE\t&WEB-CONNECT BANKING CREDIT\tNA",
    "19700\tNONE\t19700\t19700\tSummit Federal\thttps://www.summit.example/\t800-555-0130\t"
    "https://www.summit.example/signup\tACTIVE\t&DIRECT BANKING\tNA",
    "19701\t31\t19700\t19701\tSummit Federal - North\thttps://n.summit.example/\t800-555-0131\t"
    "https://n.summit.example/signup\tACTIVE\t&DIRECT BANKING ACCOUNTINFO\tNA",
    "19702\t32\t19700\t19702\tSummit Federal - South\thttps://s.summit.example/\t800-555-0132\t"
    "https://s.summit.example/signup\tACTIVE\t&DIRECT BANKING ACCOUNTINFO\tNA",
};

// A whole setup by the wizard against the test bank, its pages answered by a scripted user.
class SetupWizardTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.url = server_.Url();
    bank.fiOrg = kBank;
    bank.fiId = "19501";
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    EBBankProfile web = LxTest::BankProfile(19601, "Harbor Web Bank");
    web.url = server_.Url();
    web.fiOrg = "Harbor Web Bank";
    web.fiId = "19601";
    ASSERT_NE(EBCache::AddBankProfile(web), kUnknownBankHandle);
    server_.ExpectSignOn("user1", "secret1");
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    WriteDirectory(true);
    CAccnt account;
    account.SetName("Checking");
    account.SetType(kAccntTypeBank);
    ASSERT_TRUE(account.Save());
    account_ = account.GetRecNum();
  }
  void TearDown() override {
    COLBSetupMasterController::GetInstance().Reset();
    ModuleFixture::TearDown();
    roots_.reset();
  }
  static void WriteDirectory(bool readable) {
    std::filesystem::create_directories(GetFIListDirectory());
    std::ofstream list(GetFIListFilePath(), std::ios::trunc);
    if (readable) {
      list << "FILIST\tthe test directory\t2026-12-28\n" << std::size(kDirectory) << "\n";
      for (const char* line : kDirectory) list << line << "\n";
    } else {
      list << "not a directory\n";
    }
    list.close();
    std::filesystem::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fiblueprint.xml",
                               GetFIBlueprintFilePath(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Runs the wizard for the account, the user's answers queued first.
  void Run(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) user_.Queue(answer);
    SetSetupWizardAccount(static_cast<uint32_t>(account_));
    LxTest::ScopedTimeZone zone("UTC");
    RunSetupWizard();
  }
  bool Trailed(const std::string& name) const {
    for (const Util::TString& entry : COLBSetupMasterController::GetInstance().GetStepTrail())
      if (name == entry.c_str()) return true;
    return false;
  }
  // The pages the wizard showed, by their headings' first line.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& exchange : user_.Shown())
      if (exchange.prompt.formId != 0) titles.push_back(exchange.prompt.title);
    return titles;
  }
  bool Showed(const std::string& text) const { return user_.WasShown(text); }
  size_t Statements() const {
    size_t count = 0;
    for (const auto& request : server_.Requests()) count += request.Count("STMTTRNRQ");
    return count;
  }

  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  int32_t account_ = 0;
};

const char* const kPickTestBank = "Financial Institution=Lorvanix Test Bank\tbutton=Next >";
const char* const kSignIn =
    "Customer ID=user1\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In";

TEST_F(SetupWizardTest, ADirectConnectSetupLinksDownloadsAndStoresTheBillPayChoice) {
  // Each online session ends with its transmission summary, closed.
  Run({kPickTestBank, "Close", kSignIn, "Close", "938=1\tbutton=Next >", "Close", "button=Finish"});
  EXPECT_EQ(LastSetupWizardOutcome(), 1);
  EXPECT_TRUE(Showed("Select the Financial Institution for this account"));
  EXPECT_TRUE(Showed("Sign in to Lorvanix Test Bank"));
  EXPECT_TRUE(Showed("Everyday Checking-1234567890"));
  EXPECT_TRUE(
      Showed("During the setup process, Lorvanix downloaded 5 transactions from Everyday "
             "Checking-1234567890."));
  EXPECT_TRUE(Trailed("CloseSetup"));
  CAccnt linked(account_);
  EXPECT_TRUE(linked.GetOnlineEnabled());
  EXPECT_EQ(linked.GetOnlineBankID(), kBid);
  EXPECT_STREQ(linked.GetOnlineAccntNum().c_str(), "1234567890");
  EXPECT_STREQ(linked.GetOnlineRoutingNum().c_str(), "121000248");
  EXPECT_STREQ(linked.GetOnlineSSN().c_str(), "user1");
  EXPECT_FALSE(linked.GetOnlineBillPmt());
  EXPECT_EQ(Statements(), 1u);  // the first download, once
  // No personal value of the sign-in lies in the clear in the company file or the log.
  for (const std::string& path : {Host::CompanyPath(), Host::CompanyPath() + "-wal"}) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("user1"), std::string::npos) << path;
    EXPECT_EQ(bytes.str().find("secret1"), std::string::npos) << path;
  }
  for (const Host::LogLine& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find("secret1"), std::string::npos) << line.text;
}

TEST_F(SetupWizardTest, TheBranchesOfASetupRunEndWhereTheyShould) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    const char* shown;    // a text the run must have shown
    const char* trailed;  // a step the run must have reached
    bool linked;          // whether the account is online at the end
  };
  const Case kCases[] = {
      // A parent of branches asks for the branch (OK without one warns and stays); the branch
      // chosen is the institution from then on (its profile, not served here, is asked for).
      {"branch",
       {"Financial Institution=Summit Federal\tbutton=Next >", "button=OK", "OK",
        "Branch=Summit Federal - North\tbutton=OK", "Cancel"},
       "[OLSU-1011]",
       "SelectFinancialInstitutionBranch",
       false},
      // A sign-in with another customer id than the institution's linked account is refused.
      {"other customer id",
       {kPickTestBank, "Close",
        "Customer ID=other\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In", "OK",
        "Cancel"},
       "The Customer ID you used previously is user1.",
       "CancelSetup",
       false},
      // The comparison is exact: the same id in other letters is another id.
      {"customer id in other letters",
       {kPickTestBank, "Close",
        "Customer ID=USER1\tPassword=secret1\tConfirm Password=secret1\tbutton=Sign In", "OK",
        "Cancel"},
       "The Customer ID you used previously is user1.",
       "CancelSetup",
       false},
      // Passwords that differ are refused before anything goes online.
      {"passwords differ",
       {kPickTestBank, "Close",
        "Customer ID=user1\tPassword=secret1\tConfirm Password=Secret1\tbutton=Sign In", "OK",
        "Cancel"},
       "The passwords you entered do not match.",
       "CancelSetup",
       false},
      // Back on the sign-in goes back to the institution page.
      {"back",
       {kPickTestBank, "Close", "button=< Back", "Cancel"},
       "Select the Financial Institution for this account",
       "CancelSetup",
       false},
      // Cancel on the sign-in ends the run and leaves no link.
      {"cancel",
       {kPickTestBank, "Close", "Cancel"},
       "Sign in to Lorvanix Test Bank",
       "CancelSetup",
       false},
      // Next on the account list without a choice warns and stays.
      {"no account chosen",
       {kPickTestBank, "Close", kSignIn, "Close", "button=Next >", "OK", "Cancel"},
       "Please select an account from the list.",
       "CancelSetup",
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.ClearShown();
    if (std::string(c.name) == "other customer id") {
      int32_t other =
          LxTest::LinkedAccount("Savings", kAccntTypeBank, 1, kBank, "121000248", "2345678901");
      ASSERT_EQ(LXOLSetBankNewUserID(kBank, "user1"), 0);
      ASSERT_GT(other, 0);
    }
    Run(c.answers);
    EXPECT_TRUE(Showed(c.shown));
    EXPECT_TRUE(Trailed(c.trailed));
    EXPECT_EQ(CAccnt(account_).GetOnlineEnabled(), c.linked);
    EXPECT_EQ(user_.Remaining(), 0u);
    if (std::string(c.name) == "branch") {
      EXPECT_STREQ(COLBSetupMasterController::GetInstance().GetData().m_strFIName.c_str(),
                   "Summit Federal - North");
    }
    if (std::string(c.name) == "back") {
      size_t institutionPages = 0;
      for (const auto& exchange : user_.Shown())
        for (const std::string& line : exchange.prompt.lines)
          if (line.find("Select the Financial Institution") != std::string::npos)
            ++institutionPages;
      EXPECT_EQ(institutionPages, 2u);
    }
    COLBSetupMasterController::GetInstance().Reset();
  }
}

TEST_F(SetupWizardTest, AnAccountOnlineAlreadyIsRefusedAndKeepsItsLink) {
  struct Case {
    const char* bank;
    std::vector<std::string> answers;  // what a wizard that went on would be answered
  };
  const Case kCases[] = {
      // Online at another bank: the wizard would link it to the test bank instead.
      {"Harbor Web Bank",
       {kPickTestBank, "Close", kSignIn, "Close", "938=1\tbutton=Next >", "Close",
        "button=Finish"}},
      // Online at the institution chosen: the branding fails (no profile served) and Cancel
      // would undo the link the account had before the run.
      {kBank, {kPickTestBank, "OK", "Cancel"}},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bank);
    if (std::string(c.bank) == kBank) server_.SetFault(LxTest::OfxServer::Fault::kHttp500);
    const std::string name = "Online " + std::to_string(++n);
    int32_t online =
        LxTest::LinkedAccount(name.c_str(), kAccntTypeBank, 0, c.bank, "121000248", "5550001");
    user_.ClearShown();
    for (const std::string& answer : c.answers) user_.Queue(answer);
    SetSetupWizardAccount(static_cast<uint32_t>(online));
    {
      LxTest::ScopedTimeZone zone("UTC");
      RunSetupWizard();
    }
    EXPECT_TRUE(
        Showed("You have entered an account that has already been set up for online "
               "services."));
    EXPECT_TRUE(Titles().empty());  // no page of the wizard was shown
    EXPECT_EQ(LastSetupWizardOutcome(), 0);
    CAccnt account(online);
    EXPECT_TRUE(account.GetOnlineEnabled());
    EXPECT_EQ(account.GetOnlineBankID(), EBCache::MapBankNameToBID(c.bank));
    EXPECT_STREQ(account.GetOnlineAccntNum().c_str(), "5550001");
    LXBAccntTag record{};
    ASSERT_TRUE(LXBReadAccount(account, &record));
    EXPECT_STREQ(record.bankName, c.bank);
    COLBSetupMasterController::GetInstance().Reset();
  }
}

TEST_F(SetupWizardTest, AWrongPinIsSaidSoWithTheNumberAfterIt) {
  Run({kPickTestBank, "Close",
       "Customer ID=user1\tPassword=wrong1\tConfirm Password=wrong1\tbutton=Sign In", "Cancel"});
  bool said = false;
  for (const auto& exchange : user_.Shown())
    for (const std::string& line : exchange.prompt.lines) {
      size_t words = line.find("The user ID or PIN is not correct.");
      size_t number = line.find("[OLSU-1013]");
      said = said || (words != std::string::npos && number != std::string::npos && words < number);
    }
  EXPECT_TRUE(said);
  EXPECT_FALSE(CAccnt(account_).GetOnlineEnabled());
}

TEST_F(SetupWizardTest, AllAccountsAlreadyLinkedEndsOnTheErrorPage) {
  // Both of the bank's accounts are linked to other host accounts already.
  LxTest::LinkedAccount("One", kAccntTypeBank, 0, kBank, "121000248", "1234567890");
  LxTest::LinkedAccount("Two", kAccntTypeBank, 1, kBank, "121000248", "2345678901");
  ASSERT_EQ(LXOLSetBankNewUserID(kBank, "user1"), 0);
  Run({kPickTestBank, "Close", kSignIn, "Close", "Cancel"});
  EXPECT_TRUE(Trailed("OnError"));
  EXPECT_TRUE(Showed("[OLSU-1015]"));
  EXPECT_FALSE(CAccnt(account_).GetOnlineEnabled());
  EXPECT_EQ(Statements(), 0u);
}

TEST_F(SetupWizardTest, ADemandedPinChangeTakesANewPinThatDiffers) {
  // The bank's profile demands the change before the first connection.
  std::string dce = Host::SettingsDir() + "/dce.ini";
  _UtilWritePrivateProfileString("Values", "DisablePinChangeFix", "1", dce.c_str());
  server_.SetResponseFile("PROFTRNRQ", "profile_pinfirst_xml_211.ofx");
  // The same PIN again, then one of 23 characters, are refused; then the change is made.
  Run({kPickTestBank, "Close", kSignIn,
       "New Password=secret1\tConfirm New Password=secret1\tbutton=OK", "OK",
       "New Password=abcdefghijklmnopqrstuvw\tConfirm New "
       "Password=abcdefghijklmnopqrstuvw\tbutton=OK",
       "OK", "New Password=fresh123\tConfirm New Password=fresh123\tbutton=OK", "Close",
       "938=1\tbutton=Next >", "Close", "button=Finish"});
  EXPECT_TRUE(Showed("Your new password cannot be the same as your previous password."));
  EXPECT_TRUE(Showed("The password you entered is invalid.  Please try again."));
  bool changed = false;
  for (const auto& request : server_.Requests())
    changed = changed || request.Field("PINCHTRNRQ", "PINCHRQ/NEWUSERPASS") == "fresh123";
  EXPECT_TRUE(changed);
  EXPECT_EQ(LastSetupWizardOutcome(), 1);
}

TEST_F(SetupWizardTest, WebConnectOpensTheInstitutionsSiteAndItsHelp) {
  std::vector<std::string> opened;
  Host::SetBrowserLauncher([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Run({"Financial Institution=Harbor Web Bank\tbutton=Next >", "Close",
       "button=Go to My Bank’s Web site"});
  EXPECT_EQ(LastSetupWizardOutcome(), 2);
  EXPECT_TRUE(Trailed("FinalizeSetup"));
  EXPECT_TRUE(Trailed("CancelSetup"));  // the wizard closes as a cancel does
  EXPECT_FALSE(CAccnt(account_).GetOnlineEnabled());
  // The site opens once the wizard has returned, its address whole with its own query.
  Host::PumpMessages();
  Host::SetBrowserLauncher(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://www.harborweb.example/login?a=1&b=2");
}

TEST_F(SetupWizardTest, ABlueprintErrorAndCancelUpdateTheDirectory) {
  std::ofstream(GetFIBlueprintFilePath(), std::ios::trunc) << "<EBBIDS><unclosed>";
  Run({kPickTestBank, "OK", "Cancel", "OK"});
  EXPECT_TRUE(Showed("[OLSU-1036]"));
  EXPECT_TRUE(Trailed("CancelSetup"));
  // The update server cannot be reached here: the user is asked to start again all the same.
  EXPECT_TRUE(Showed("restart the Vero Reviz Setup Wizard"));
}

TEST_F(SetupWizardTest, AnUnreadableDirectoryIsUpdatedAndTheUserAskedToRestart) {
  WriteDirectory(false);
  Run({"OK", "OK"});
  EXPECT_TRUE(Showed("[OLSU-1022]"));
  // The update server cannot be reached here: the user is asked to start again all the same.
  EXPECT_TRUE(Showed("restart the Vero Reviz Setup Wizard"));
  EXPECT_TRUE(Titles().empty());  // the wizard's window never opened
}

}  // namespace

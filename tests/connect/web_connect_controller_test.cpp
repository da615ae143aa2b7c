// The Web Connect road: the import's statuses and their messages, exclusive use and Web
// Connect mode let go on every way out, the follow-up after an import, the sign-in question
// of the advanced mode, the save-for-later loop and its rename, the association written only
// when asked, and the bank's page opened in the browser.
#include "connect/web_connect_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/messages.h"

#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "centre/center_state.h"
#include "connect/online_manager.h"
#include "connect/rest_client.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

// The profile, the linked account and the alerts of the last test name the bank by this id or
// name, so the two must stay the same throughout the file for GoOnline to find them together.
constexpr uint32_t kBid = 19520;
constexpr const char* kBank = "Web Connect Road Bank";
// A scripted answer is a row of label=value fields parted by tabs, with the button as a field of
// its own. More fields can be appended after another tab, as the save test does for its check box.
constexpr const char* kSaveChoice =
    "New transactions=Save transactions to a file (you will be asked for a file name).\tbutton=OK";

// Joins the path without looking at the disk, which lets the unreadable case pass a name that does
// not exist.
std::string DataFile(const std::string& name) {
  return std::string(LX_TEST_DATA_DIR) + "/ofx/" + name;
}

bool ImportContextHeld() {
  return OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextWebConnectImport);
}

// Gives each test a bank, one linked checking account and a scripted user. The tests queue answers
// in user_, call the controller, and then read what was shown and which locks or modes are still
// held.
class WebConnectRoadTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The bank goes into the cache before the account, because the account is linked to it by
    // name.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
    checking_ =
        LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "123456780", "000111222333");
    PrefGetPrefHandle()->SetBankFeedsMode(1);
    // A question without a queued answer is accepted, so imports run through unattended. Tests
    // that check a cancel or a precise run of questions turn this off first.
    user_.SetAffirmativeWhenEmpty(true);
    SetFeatBridgeFolder(LX_LIB_DIR);
  }

  void TearDown() override {
    // The mode outlives a test, so one that fails halfway with it on would hand it to the next. It
    // is cleared before the base fixture takes the module down.
    SetWebConnectMode(false);
    ModuleFixture::TearDown();
  }

  // Goes through the controller, not the session, so warnings, locks and the follow-up are part of
  // what is tested. The temporary path string lives until the call has returned, which keeps
  // c_str() valid for it.
  int32_t Import(const std::string& file) {
    return WebConnectController::LXImportWebConnectFile(DataFile(file).c_str(), 1);
  }

  int32_t checking_ = 0;
};

TEST_F(WebConnectRoadTest, StatusesTheirMessagesAndTheFollowUp) {
  struct Case {
    const char* file;
    int32_t status;
    bool unreadableWarning;  // 107/120
  };
  // The rows share one company file and depend on their order: the second gets its status only
  // because the first has already stored the same transactions.
  const Case kCases[] = {
      {"wc_bank_sgml.ofx", kEBStatusOk, false},
      {"wc_bank_sgml.ofx", kEBStatusNoNewTransactions, false},  // the same file again
      {"wc_refused.ofx", kEBStatusFIRefused, true},
      {"wc_cut.ofx", kEBStatusDamagedFile, true},
      {"wc_no_such_file.ofx", kEBStatusUnreadable, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    user_.ClearShown();
    // The flag is put back before each import. Without this the cut file, which follows the
    // refused one, would find the true that the refused one left and fail its check.
    GetPDynPrefs()->SetMatchingView(false);
    Host::PumpMessages();
    EXPECT_EQ(Import(c.file), c.status);
    EXPECT_EQ(user_.WasShown("We can’t read the file your financial institution sent."),
              c.unreadableWarning);
    EXPECT_EQ(user_.WasShown("Error Code: OL-222"), c.unreadableWarning);
    EXPECT_FALSE(ImportContextHeld()) << "exclusive use 15 is let go";
    EXPECT_FALSE(IsWebConnectMode());
    // A refused file counts as imported here although it also brings the warning, so this is not
    // simply the opposite of unreadableWarning: for wc_refused.ofx both are true.
    bool imported = c.status == kEBStatusOk || c.status == kEBStatusNoNewTransactions ||
                    c.status == kEBStatusFIRefused;
    EXPECT_EQ(GetPDynPrefs()->GetMatchingView(), imported) << "one bank: the matching view";
  }
}

// OL-222 speaks of a file that could not be read: any other failure says what happened.
TEST_F(WebConnectRoadTest, AFailureOfAnotherCauseSaysThatCause) {
  struct Case {
    const char* what;
    const char* file;
    int failingWrite;  // 0: none
    Host::WriteFailure failure;
    int32_t status;
    const char* said;
  };
  // The last two rows can use the same file in the same company because a failed write leaves none
  // of its statement behind. Had the full-disk row stored the transactions, the row after it would
  // find nothing new to write.
  const Case kCases[] = {
      {"the account choice cancelled", "wc_card_xml.ofx", 0, Host::WriteFailure::kIoError,
       kEBStatusNotSetUp, "and the choice of an account for it was cancelled"},
      {"a full disk", "wc_bank_sgml.ofx", 3, Host::WriteFailure::kDiskFull, kEBStatusNotStored,
       "is full"},
      {"an insert refused", "wc_bank_sgml.ofx", 3, Host::WriteFailure::kIoError, kEBStatusNotStored,
       "could not be stored"},
  };
  // With automatic acceptance on, the account choice could be answered with yes once the queue is
  // empty; here only the queued Cancel may answer it.
  user_.SetAffirmativeWhenEmpty(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    user_.ClearShown();
    if (c.failingWrite == 0) user_.Queue("Cancel");
    // A count of 0 arms nothing, so the cancelled row runs through the same line without a write
    // failure.
    Host::FailNthWrite(c.failingWrite, c.failure);
    EXPECT_EQ(Import(c.file), c.status);
    // Disarmed straight after the import, so that no later write, of this row's checks or of the
    // next import, can meet the failure.
    Host::FailNthWrite(0);
    EXPECT_FALSE(user_.WasShown("OL-222"));
    EXPECT_TRUE(user_.WasShown("Lorvanix did not import your Web Connect file."));
    EXPECT_TRUE(user_.WasShown(c.said));
    EXPECT_FALSE(ImportContextHeld());
  }
}

TEST_F(WebConnectRoadTest, TheAdvancedModeAsksForTheSignInFirst) {
  // The fixture chose mode 1. Mode 2 together with both switches in the ini file is what brings
  // the sign-in question up.
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  _UtilWritePrivateProfileString("AdvancedOnlineBanking", "FeatureEnabled", "1",
                                 GetLXDataIniFileName());
  _UtilWritePrivateProfileString("AdvancedOnlineBanking", "CategorizationEnabled", "1",
                                 GetLXDataIniFileName());
  // The settings are read once and then kept, so the values just written count only after this
  // reset.
  ResetAdvancedBankFeedsSettingsForTest();
  // Stands in for the categorization that follows a download in this mode, and reports success so
  // that no failure message joins the import.
  SetDownloadCategorizer([] { return true; });
  user_.SetAffirmativeWhenEmpty(false);
  user_.Queue("Cancel");
  // The cancel ends the import before anything is stored. That is why the same file gives
  // kEBStatusOk further down and not the status for no new transactions.
  EXPECT_EQ(Import("wc_bank_sgml.ofx"), -1);
  EXPECT_TRUE(user_.WasShown("sign in with your Brenvo account"));
  EXPECT_FALSE(ImportContextHeld());
  EXPECT_FALSE(IsWebConnectMode());

  // OK shows the bridge's sign-in; signing in there lets the import go on.
  user_.Queue("OK");
  // Two answers are needed in this order: the first accepts the question, the second fills in the
  // sign-in form.
  user_.Queue("User ID=someone\tAccess token=secret-token");
  EXPECT_EQ(Import("wc_bank_sgml.ofx"), kEBStatusOk);
  // A header that is no longer empty shows that the sign-in reached the client that sends the
  // requests, and did not merely close the form.
  EXPECT_FALSE(GetOAuth2HeaderCPP().empty());
  // The categorizer is kept outside the fixture, and this fixture's TearDown does not clear it, so
  // the test has to.
  SetDownloadCategorizer(nullptr);
}

TEST_F(WebConnectRoadTest, NoPathAsksForTheFileAndACancelLetsEverythingGo) {
  user_.SetAffirmativeWhenEmpty(false);
  user_.Queue("");  // no file chosen
  // A null path is the request for the open dialog; the empty answer queued above counts as
  // leaving it without a file, and the import returns -1.
  EXPECT_EQ(WebConnectController::LXImportWebConnectFile(nullptr, 1), -1);
  EXPECT_TRUE(user_.WasShown("Open Online Data File"));
  EXPECT_FALSE(ImportContextHeld());
  EXPECT_FALSE(IsWebConnectMode());
}

// A file chosen in the open dialog is imported only after the bank-feeds Transactions List,
// which shows the account as it was, has closed.
TEST_F(WebConnectRoadTest, AChosenFileClosesTheTransactionsListFirst) {
  // Its address lies within this test program; GetBinaryFolder is given it at the end to work out
  // the folder to put back.
  static const char kAnchor = 0;
  SetNetBridgeFolder(LX_LIB_DIR);
  COLBWorkflowMasterController& workflow = *COLBWorkflowMasterController::GetInstance();
  // The workflow takes the account's record number as text.
  ASSERT_EQ(workflow.RunOLBWorkflow(std::to_string(checking_).c_str()), 0);
  // A precondition: if the list had never opened, the null check after the import would pass
  // without proving anything.
  ASSERT_NE(WorkflowForms().transListForm, nullptr);
  user_.Queue(DataFile("wc_bank_sgml.ofx"));
  EXPECT_EQ(WebConnectController::LXImportWebConnectFile(nullptr, 1), kEBStatusOk);
  EXPECT_TRUE(user_.WasShown("Open Online Data File"));
  EXPECT_EQ(WorkflowForms().transListForm, nullptr);
  EXPECT_EQ(workflow.CloseTransactionsList(), -101) << "none is open any more";
  SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
}

// The result and the failed flag are read together. False means that the caller goes on to import;
// true means that there is nothing to import now, with failed telling why: 0 when the file was
// saved or the user cancelled, 1 when it could not be written and the caller should ask again.
TEST_F(WebConnectRoadTest, SaveForLaterMovesTheFileOrAsksAgain) {
  std::string downloaded = dir_.File("download.lxo");
  // Saving moves the file away, so the test works on a copy and leaves the shared data file alone.
  std::filesystem::copy_file(DataFile("wc_bank_sgml.ofx"), downloaded);
  std::string target = dir_.File("kept");
  short failed = 0;
  user_.SetAffirmativeWhenEmpty(false);

  // Import now: nothing moves, the caller imports.
  user_.Queue("OK");
  EXPECT_FALSE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_TRUE(user_.WasShown("Lorvanix has received new transaction data."));

  // Save, but no file given: the question again with its defaults; then a file.
  user_.ClearShown();
  // Four answers serve one call: save, no name, save again with the check box cleared, then the
  // name. The empty name must not end the call, or the last two answers would stay in the queue
  // and upset the steps that follow.
  user_.Queue(kSaveChoice);
  user_.Queue("");
  user_.Queue(std::string(kSaveChoice) +
              "\tAlways give me the option of saving to a file when I download Web Connect "
              "data.=0");
  user_.Queue(target);
  EXPECT_TRUE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(std::filesystem::exists(target + ".lxo")) << "the default extension is added";
  EXPECT_FALSE(std::filesystem::exists(downloaded));
  EXPECT_EQ(WebConnectController::LXAskIfSaving(), 0) << "the check box is kept";
  EXPECT_FALSE(IsWebConnectMode());

  // An existing file is replaced only when the user says so.
  std::filesystem::copy_file(target + ".lxo", downloaded);
  user_.Queue(kSaveChoice);
  user_.Queue(target + ".lxo");
  user_.Queue("No");  // keep it: the question again
  // The refusal to replace leads back to the first question, and importing now is the answer that
  // ends the loop; hence the false result below.
  user_.Queue("New transactions=Import new transactions now.\tbutton=OK");
  EXPECT_FALSE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_TRUE(user_.WasShown("Do you want to replace it?"));

  // A file that cannot be written: warning 107/113 and the caller's loop asks again.
  user_.Queue(kSaveChoice);
  // The folder does not exist, so the write is bound to fail whatever rights the test runs with.
  user_.Queue(dir_.File("no such folder") + "/kept.lxo");
  EXPECT_TRUE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(
      user_.WasShown("The file " + dir_.File("no such folder") +
                     "/kept.lxo could not be saved.  A file with that name already exists"));
  EXPECT_TRUE(std::filesystem::exists(downloaded)) << "nothing lost";

  // Cancel, confirmed: nothing is imported.
  user_.Queue("Cancel");
  user_.Queue("OK");
  EXPECT_TRUE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_TRUE(user_.WasShown("get out of sync"));
  // The flag still held 1 from the failed save, so a 0 here shows that the call sets it anew.
  EXPECT_EQ(failed, 0);
}

TEST_F(WebConnectRoadTest, SaveForLaterAcrossFileSystemsReplacesTheChosenFileWhole) {
  // The statement arrives on a tmpfs and is kept on the test folder's file system.
  char made[] = "/dev/shm/lxtest-XXXXXX";
  if (!::mkdtemp(made)) GTEST_SKIP() << "no tmpfs at /dev/shm";
  std::string shm = made;
  struct stat source {};
  struct stat kept {};
  // A rename works only within one file system. With equal device numbers the move could be a
  // plain rename, and the copying this test is about would not run, so the test is skipped.
  if (::stat(shm.c_str(), &source) != 0 || ::stat(dir_.path().c_str(), &kept) != 0 ||
      source.st_dev == kept.st_dev) {
    // The folder lies outside the fixture's own, so nothing else would remove it on this early way
    // out.
    std::filesystem::remove_all(shm);
    GTEST_SKIP() << "/dev/shm is on the test folder's file system";
  }
  std::string downloaded = shm + "/download.lxo";
  std::filesystem::copy_file(DataFile("wc_bank_sgml.ofx"), downloaded);
  std::string target = dir_.File("kept.lxo");
  // The temporary stream closes at the end of the statement, so the old contents are on disk
  // before the save begins.
  std::ofstream(target) << "the user's own file";
  short failed = 0;
  user_.SetAffirmativeWhenEmpty(false);
  user_.Queue(kSaveChoice);
  user_.Queue(target);
  user_.Queue("Yes");  // replace it
  EXPECT_TRUE(WebConnectController::LXSaveWebConnectToFile(downloaded.c_str(), failed));
  EXPECT_EQ(failed, 0);
  // The bytes are compared whole: a replacement that kept part of the old text or stopped early
  // would show here.
  std::ifstream in(target, std::ios::binary);
  std::ifstream original(DataFile("wc_bank_sgml.ofx"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string(std::istreambuf_iterator<char>(original), {}));
  EXPECT_FALSE(std::filesystem::exists(downloaded)) << "moved, not copied";
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".lxmove"), std::string::npos)
        << "no copy is left behind";
  std::filesystem::remove_all(shm);
}

TEST_F(WebConnectRoadTest, TheAssociationIsWrittenOnlyWhenAsked) {
  std::string home = dir_.File("xdg data");
  // Points the association at the test's folder instead of the user's own data folder. The folder
  // is not created here, so its mere existence later proves that something was written.
  ASSERT_EQ(::setenv("XDG_DATA_HOME", home.c_str(), 1), 0);
  VerifyAssociationsMsg* check = new VerifyAssociationsMsg();  // the host frees it
  (void)check;
  // The check is a posted message and runs only when the queue is pumped.
  Host::PumpMessages();
  EXPECT_FALSE(WebConnectController::IsAssociated());
  EXPECT_FALSE(std::filesystem::exists(home)) << "the check writes nothing";

  EXPECT_EQ(WebConnectController::LXCheckAssociations(), 1);
  EXPECT_TRUE(WebConnectController::IsAssociated());
  std::ifstream entry(home + "/applications/lorvanix-web-connect.desktop");
  std::string text((std::istreambuf_iterator<char>(entry)), {});
  EXPECT_NE(text.find("MimeType=application/vnd.bren.lxo;"), std::string::npos);
  // The leading quote closes the program's path. The file placeholder has to stand outside quotes,
  // as the desktop entry format does not allow field codes inside a quoted argument.
  EXPECT_NE(text.find("\" \"import\" \"--later\" %f"), std::string::npos) << text;
  std::ifstream mime(home + "/mime/packages/lorvanix-web-connect.xml");
  std::string types((std::istreambuf_iterator<char>(mime)), {});
  EXPECT_NE(types.find("<glob pattern=\"*.lxo\"/>"), std::string::npos);
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(WebConnectRoadTest, GoingOnlineOpensTheBanksPageForItsAccountKind) {
  std::vector<std::string> opened;
  // The launcher holds a reference to the local list, so it has to be taken out again before the
  // test returns.
  Host::SetBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  OLBItemList nothing;
  user_.ClearShown();
  EXPECT_FALSE(WebConnectController::GoOnline(nothing, kBank));
  EXPECT_TRUE(user_.WasShown("You haven't selected anything to send from your outbox."));
  EXPECT_TRUE(opened.empty());

  // With this flag on, the empty outbox no longer stops the call, and it gets as far as looking
  // for the bank's page.
  Module().onlineManager->SetLocalSessionRequest(1);  // the local-file flag: on regardless
  EXPECT_FALSE(WebConnectController::GoOnline(nothing, kBank)) << "the bank has no page";
  EXPECT_TRUE(user_.WasShown("There is no Web Connect page"));
  EXPECT_TRUE(opened.empty());

  EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
  bank.webConnectBankingSite = "https://bank.example/wc";
  // Adding a profile with an id already in the cache brings the bank up to date; the same call
  // that failed above now finds a page.
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  EXPECT_TRUE(WebConnectController::GoOnline(nothing, kBank));
  EXPECT_EQ(opened, std::vector<std::string>{"https://bank.example/wc"});
  Module().onlineManager->SetLocalSessionRequest(0);
  Host::SetBrowserLauncher(nullptr);
}

TEST_F(WebConnectRoadTest, GoingOnlineIsRefusedByTheBanksAlerts) {
  EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
  bank.webConnectBankingSite = "https://bank.example/wc";
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  std::vector<std::string> opened;
  Host::SetBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Set so that the empty outbox cannot be the reason for a refusal below; only the alerts are
  // left.
  Module().onlineManager->SetLocalSessionRequest(1);
  struct Case {
    const char* name;
    std::function<void()> state;
    const char* shown;
  };
  const Case kCases[] = {
      {"an unhandled change of the bank's service provider",
       [] {
         auto* alert =
             new OLBMigrationAlert(kBid, kBank, "Done.", "Hello.", "https://b.example/", "1");
         // State 0 with a failed cancel is the combination that brings up the message about the
         // payment service.
         alert->SetState(0);
         alert->SetCancelFailed(true);
         Module().onlineManager->AddAlert(alert, true);
       },
       "You encountered an error while updating your payment service."},
      {"a blocking alert",
       [] {
         auto* alert = new OLBAlert();
         // The alert has to carry the bank's id to concern this bank.
         alert->SetBankId(kBid);
         alert->SetState(1);
         alert->SetTitle("Read me first");
         Module().onlineManager->AddAlert(alert, true);
       },
       "You have an alert that must be handled before you can continue Send/Receive."},
  };
  OLBItemList nothing;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.state();
    user_.ClearShown();
    EXPECT_FALSE(WebConnectController::GoOnline(nothing, kBank));
    EXPECT_TRUE(user_.WasShown(c.shown));
    EXPECT_TRUE(opened.empty()) << "the bank's page is not opened";
    // The list is emptied from the front, index 0 each time, because a removal shortens it. An
    // alert left over from the first case could refuse the second one for the wrong reason.
    OLBAlertList& alerts = Module().onlineManager->GetAlertList();
    while (alerts.Count() > 0) Module().onlineManager->RemoveAlertEx(alerts.At(0), 1);
  }
  // The same call with the alerts gone succeeds, which shows that they alone caused the refusals
  // above.
  EXPECT_TRUE(WebConnectController::GoOnline(nothing, kBank)) << "the alerts handled";
  EXPECT_EQ(opened.size(), 1u);
  Module().onlineManager->SetLocalSessionRequest(0);
  Host::SetBrowserLauncher(nullptr);
}

}  // namespace

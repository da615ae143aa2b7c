/*
 * Drives the one shared setup controller through whole runs and single calls, with a fake data
 * provider answering in place of the institution. A run starts with Init on a host account, takes
 * an institution name, and moves on with RunSetupStep until a page waits for input or an error
 * ends it. The tests then compare the returned code, the page, the step trail, the log and the
 * saved host account. Because the controller outlives each test, the fixture resets it and takes
 * its factories and front end away again.
 */
#include "setup/engine/setup_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/log_capture.h"

#include "accounts/account_queries.h"
#include "directory/setup_logs.h"
#include "setup/engine/setup_launch.h"
#include "setup/setup_support.h"
#include "support/module_fixture.h"

namespace {

using Data = COLBSetupData;

class SetupControllerTest : public LxTest::ModuleFixture {
 protected:
  // The factory has to be in place before a test calls Init. The fake provider holds a pointer to
  // answers_, so a test can change an answer in the middle of a run. The saved account has no
  // online link, which makes it fit for a new one.
  void SetUp() override {
    ModuleFixture::SetUp();
    COLBSetupMasterController::SetProviderFactory(
        [this] { return std::make_unique<LxTest::FakeSetupProvider>(&answers_); });
    CAccnt account;
    account.SetName("Operating");
    account.SetType(kAccntTypeBank);
    ASSERT_TRUE(account.Save());
    account_ = account.GetRecNum();
  }
  // Reset comes first, while answers_ still exists for the provider that points to it. The factory
  // captures this fixture, so leaving it installed would give the next user of the controller a
  // dangling pointer.
  void TearDown() override {
    controller().Reset();
    COLBSetupMasterController::SetProviderFactory(nullptr);
    SetSetupFrontEnd(nullptr);
    ModuleFixture::TearDown();
  }
  static COLBSetupMasterController& controller() {
    return COLBSetupMasterController::GetInstance();
  }
  // Compares whole entries, so an entry with added detail, such as the HandleError line with its
  // error text, must be given in full.
  bool Trailed(const std::string& name) const {
    for (const Util::TString& entry : controller().GetStepTrail())
      if (name == entry.c_str()) return true;
    return false;
  }

  LxTest::FakeSetupProvider::Answers answers_;
  int32_t account_ = 0;
};

// The texts are keyed by the negative error code, and the number shown is 1000 plus its absolute
// value: -1 shows 1001, -10 shows 1010 and -36 shows 1036. Code -38 has an entry with an empty
// text. A missing key would make at() throw and fail the test.
TEST_F(SetupControllerTest, InitFillsTheErrorTextsOfList130) {
  ASSERT_EQ(controller().Init(0), kOLBSetupSuccess);
  const auto& texts = controller().GetErrorTexts();
  EXPECT_EQ(texts.size(), 37u);
  EXPECT_NE(texts.at(-1).c_str(), std::string());
  EXPECT_NE(std::string(texts.at(-1).c_str()).find("[OLSU-1001]"), std::string::npos);
  EXPECT_NE(std::string(texts.at(-10).c_str()).find("Please click </b>Back</b> to try again."),
            std::string::npos);
  EXPECT_NE(std::string(texts.at(-10).c_str()).find("[OLSU-1010]"), std::string::npos);
  EXPECT_NE(std::string(texts.at(-36).c_str()).find("[OLSU-1036]"), std::string::npos);
  EXPECT_STREQ(texts.at(-38).c_str(), "");
  // A code without a text gives entry 1 with its placeholder unfilled.
  controller().SelectFIAccount(5);  // -4 has its text
  EXPECT_NE(std::string(controller().GetErrorText().c_str()).find("[OLSU-1004]"),
            std::string::npos);
}

TEST_F(SetupControllerTest, TheLogPathsOfTheFirstInsertionStay) {
  // The paths are shared by the whole process, and an earlier Init may have filled them. They are
  // cleared so that the next insertion counts as the first.
  SetupLogs::Get().ClearPaths();
  // Must come before Init: path 1 then keeps the verification file, and Init does not replace it
  // with its own. After the second clearing Init is first, and path 1 becomes the parsing log.
  COLBSetupMasterController::EnableFIDirVerificationLogs();
  controller().Init(0);
  const auto& paths = SetupLogs::Get().Paths();
  EXPECT_STREQ(paths.at(0).c_str(), "components\\olb\\OLB_Setup.log");
  EXPECT_STREQ(paths.at(1).c_str(), "Logs\\FIDir_MissingRequiredFields.txt");
  EXPECT_STREQ(paths.at(3).c_str(), "Logs\\FIDir_OtherErrors.txt");
  SetupLogs::Get().ClearPaths();
  controller().Init(0);
  EXPECT_STREQ(SetupLogs::Get().Paths().at(1).c_str(), "components\\olb\\FIDir_Parsing.log");
}

// No bank profile is added here, so the name cannot be found. The limit of 20 trail entries
// catches a run that keeps moving between the failing step and the error step.
TEST_F(SetupControllerTest, AnUnknownInstitutionEndsInTheErrorStepNotALoop) {
  ASSERT_EQ(controller().Init(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  controller().SetSelectedFIName("No Such Bank");
  EXPECT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupErrorFINotFound);
  EXPECT_TRUE(Trailed("InitializeSetup"));
  EXPECT_TRUE(Trailed("GoOnlineToGetFinancialInstitutionInfo"));
  EXPECT_TRUE(Trailed("OnError"));
  EXPECT_EQ(controller().GetData().m_ePage, Data::kSetupPageError);
  EXPECT_LT(controller().GetStepTrail().size(), 20u);
}

TEST_F(SetupControllerTest, ADirectConnectRunReachesTheDownload) {
  // Two accounts are offered so that picking index 1 can be told from a default to the first; the
  // link checked at the end must carry number 200.
  answers_.fiAccounts = {LxTest::FIAccount("100", "123456789", 0),
                         LxTest::FIAccount("200", "123456789", 1)};
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(42, "Direct Bank")), kUnknownBankHandle);
  ASSERT_EQ(controller().Init(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  ASSERT_NE(controller().GetData().GetSelectedLXAccount(), nullptr);
  // Init on an account number takes the write lock at once, before an institution is known.
  EXPECT_TRUE(controller().GetData().GetSelectedLXAccount()->IsWriteLocked());
  controller().SetSelectedFIName("Direct Bank");
  // Steps 1, 3 and 7 go on by themselves; step 17 waits for the sign-in.
  ASSERT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupSuccess);
  EXPECT_EQ(controller().GetData().m_ePage, Data::kSetupPageUserNamePIN);
  EXPECT_EQ(controller().GetOLBTargetBID(), 42u);
  controller().SetUserID("user");
  controller().SetPin("secret");
  EXPECT_TRUE(controller().IsUserEntryValid(kOLBSetupValidateUserID));
  ASSERT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupSuccess);  // to step 8
  ASSERT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupSuccess);  // to step 9
  EXPECT_EQ(controller().GetData().m_ePage, Data::kSetupPageAccountInfo);
  EXPECT_EQ(controller().SelectFIAccount(1), kOLBSetupSuccess);
  // An index past the two accounts is refused without losing the earlier pick, since account 200
  // is still the one linked below.
  EXPECT_EQ(controller().SelectFIAccount(7), kOLBSetupErrorFIAccountIndex);
  // The refused pick left its error in the controller; it is cleared so that the next step starts
  // without it.
  controller().ClearError();
  ASSERT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupSuccess);  // to step 19
  EXPECT_TRUE(controller().IsSetupSuccessful());
  EXPECT_TRUE(Trailed("DownloadAcctTransactions"));
  // The chosen institution account is the host account's link, with the sign-in's id.
  CAccnt linked(account_);
  // The account is loaded again by its record number, so these checks see what the run saved and
  // not an object it still holds.
  EXPECT_TRUE(linked.GetOnlineEnabled());
  EXPECT_EQ(linked.GetOnlineBankID(), 42u);
  EXPECT_STREQ(linked.GetOnlineAccntNum().c_str(), "200");
  EXPECT_STREQ(linked.GetOnlineSSN().c_str(), "user");
  // The PIN entered above must not appear in a log line, whichever step wrote it.
  for (const auto& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find("secret"), std::string::npos);
}

// The first calls are made with no run started: handling an error then succeeds and leaves the
// trail empty, and a user entry counts as not valid, with a log line giving the reason.
TEST_F(SetupControllerTest, AFailedStepIsHandledAndResetEndsTheRun) {
  EXPECT_EQ(controller().HandleError(), kOLBSetupSuccess);
  EXPECT_TRUE(controller().GetStepTrail().empty());
  EXPECT_FALSE(controller().IsUserEntryValid(kOLBSetupValidateUserID));
  EXPECT_TRUE(Host::LogContains(
      "Error inside IsUserEntryValid(): Setup Rule Engine is not set, returning false."));
  // Set before the step runs, so that reading the institution list fails. The code must come back
  // from RunSetupStep unchanged, and its text must stand in the trail.
  answers_.readList = kOLBSetupErrorReadingFIDir;
  controller().Init(static_cast<uint32_t>(account_));
  EXPECT_EQ(controller().RunSetupStep(Data::kActionNext), kOLBSetupErrorReadingFIDir);
  EXPECT_TRUE(Trailed("HandleError called - error: " +
                      std::string(controller().GetErrorTexts().at(-22).c_str())));
  EXPECT_TRUE(user_.WasShown("[OLSU-1022]"));  // the step said why, then updated the files
  // The second call meets a controller that is already empty and must leave it so: no data, no
  // error and no trail.
  controller().Reset();
  controller().Reset();
  EXPECT_FALSE(controller().HasData());
  EXPECT_EQ(controller().GetError(), kOLBSetupSuccess);
  EXPECT_TRUE(controller().GetStepTrail().empty());
}

TEST_F(SetupControllerTest, TheTestSwitchAloneKeepsTheRealProvider) {
  // The fixture's factory is removed first, as otherwise Init would take the fake provider
  // whatever the ini switch says. The cast gives null for a provider of another type.
  COLBSetupMasterController::SetProviderFactory(nullptr);
  _UtilWritePrivateProfileString("Online", "TestFramework", "1", GetLXDataIniFileName());
  controller().Init(0);
  EXPECT_NE(dynamic_cast<COLBSetupDataProvider*>(controller().GetDataProvider()), nullptr);
}

TEST_F(SetupControllerTest, RemovingALeftOverLinkNeedsTheSessionsAccount) {
  ASSERT_EQ(controller().Init(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  controller().SetSelectedFIName("Direct Bank");
  // The session's account has no online record: nothing to undo.
  EXPECT_EQ(controller().RemoveLXOnlineAccntInfo(), kOLBSetupSuccess);
  controller().Reset();
  // After the reset there is no selected account, which is an error, unlike an account that merely
  // has nothing to remove.
  EXPECT_EQ(controller().RemoveLXOnlineAccntInfo(), kOLBSetupErrorInvalidAccount);
}

TEST_F(SetupControllerTest, OnlyALinkTheRunMadeIsUndone) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(42, "Direct Bank")), kUnknownBankHandle);
  // This account is online with number 300 before Init sees it, so the run must treat its link as
  // foreign.
  int32_t online =
      LxTest::LinkedAccount("Linked", kAccntTypeBank, 0, "Direct Bank", "123456789", "300");
  // A run held on an account that was online before it: it is neither linked again nor undone.
  controller().Init(static_cast<uint32_t>(online));
  // The status reports the unfit account, yet the session keeps its data, so the calls below can
  // still be tried on it.
  EXPECT_EQ(controller().GetData().m_eStatus, kOLBSetupErrorInvalidAccount);
  controller().SetSelectedFIName("Direct Bank");
  // Profile and accounts are put in directly, skipping the steps. The write then has all it needs,
  // and its refusal can only be due to the account.
  controller().GetMutableData().SetFIProfile({{"Bank ID", "42"}});
  controller().GetMutableData().SetFIAccounts({LxTest::FIAccount("100", "123456789", 0)});
  controller().SelectFIAccount(0);
  EXPECT_EQ(controller().WriteLXAccntInfo(), kOLBSetupErrorInvalidAccount);
  controller().CancelSetup();
  EXPECT_EQ(controller().RemoveLXOnlineAccntInfo(), kOLBSetupSuccess);
  // Both the cancel and the explicit removal have run by now, and the old link must still be there
  // with its number.
  CAccnt kept(online);
  EXPECT_TRUE(kept.GetOnlineEnabled());
  EXPECT_STREQ(kept.GetOnlineAccntNum().c_str(), "300");
  // The run's own link is undone by a cancel.
  ASSERT_EQ(controller().Init(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  controller().SetSelectedFIName("Direct Bank");
  controller().GetMutableData().SetFIProfile({{"Bank ID", "42"}});
  controller().GetMutableData().SetFIAccounts({LxTest::FIAccount("100", "123456789", 0)});
  controller().SelectFIAccount(0);
  ASSERT_EQ(controller().WriteLXAccntInfo(), kOLBSetupSuccess);
  EXPECT_TRUE(CAccnt(account_).GetOnlineEnabled());
  // Selecting the same account again, now that it is online, must not make it look like one linked
  // before the run; the cancel below would then leave the link in place.
  EXPECT_EQ(controller().SetSelectedLXAccount(static_cast<uint32_t>(account_)), kOLBSetupSuccess);
  controller().CancelSetup();
  EXPECT_FALSE(CAccnt(account_).GetOnlineEnabled());
  // Undoing the run's link must not reach the other account at the same bank.
  EXPECT_TRUE(CAccnt(online).GetOnlineEnabled());
}

TEST_F(SetupControllerTest, ALinkedAccountWithoutAStoredCustomerIdFailsTheLoginCheck) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(42, "Direct Bank")), kUnknownBankHandle);
  int32_t linked =
      LxTest::LinkedAccount("Linked", kAccntTypeBank, 0, "Direct Bank", "123456789", "300");
  // The engine's record knows a customer id; the host account keeps none, as a file written
  // before the two were kept together holds it.
  LXBAccntTag record{};
  // Only the engine's record is changed. The empty GetOnlineSSN afterwards confirms that the host
  // account still has no id, which is the state this test needs.
  ASSERT_TRUE(LXBReadAccount(CAccnt(linked), &record));
  Util::CopyToField(record.customerId, "user");
  ASSERT_TRUE(LXBWriteAccount(CAccnt(linked), &record, 1));
  ASSERT_STREQ(CAccnt(linked).GetOnlineSSN().c_str(), "");
  // The run is held on the unlinked account, so the check has to find the linked one through the
  // bank number 42.
  controller().Init(static_cast<uint32_t>(account_));
  controller().GetMutableData().SetFIProfile({{"Bank ID", "42"}});
  controller().SetUserID("user");
  // Starts with a text so that the failed check is seen to empty it.
  Util::TString stored = "before";
  EXPECT_FALSE(controller().CheckLoginAgainstLinkedAccounts(stored));
  EXPECT_STREQ(stored.c_str(), "");

  // The bank's customer id given as the console gives it lands where the check reads it.
  ASSERT_EQ(LXBChangeSSNForAccntsAtBank("Direct Bank", "user"), 0);
  // The same call now succeeds and hands back the stored id, so the earlier failure was due to the
  // missing id alone.
  EXPECT_TRUE(controller().CheckLoginAgainstLinkedAccounts(stored));
  EXPECT_STREQ(stored.c_str(), "user");
}

// A wizard that counts the fills of its institution pick list.
class CountingUI : public IOLBSetupUI {
 public:
  // Keeps a pointer to the caller's counter without owning it, so the counter must outlive the
  // wizard.
  explicit CountingUI(int* fills) : m_fills(fills) {}
  int32_t EnsureWizardWindow() override { return 0; }
  int32_t CloseWizardModalDlg() override { return 0; }
  int32_t RunSelectFIBranchDialog() override { return 0; }
  int32_t RunChangePinDialog() override { return 0; }
  bool GetBillPaySelection() const override { return false; }
  void FillFIPickList() override { ++*m_fills; }

 private:
  int* m_fills;
};

TEST_F(SetupControllerTest, ADirectoryThatCannotBeReadLeavesThePickListAsItWas) {
  int fills = 0;
  COLBSetupMasterController::SetUIFactory(
      [&fills] { return std::make_unique<CountingUI>(&fills); });
  controller().Init(static_cast<uint32_t>(account_));
  // Before a wizard exists the refresh still succeeds and has no list to fill; it does not create
  // one.
  EXPECT_EQ(controller().RefreshFIList(), kOLBSetupSuccess);
  EXPECT_EQ(fills, 0);  // no wizard yet: nothing to fill
  ASSERT_NE(controller().GetUIController(), nullptr);
  answers_.readList = kOLBSetupErrorReadingFIDir;
  // The failed read is reported and the fill is skipped, so the list on screen keeps its entries.
  EXPECT_EQ(controller().RefreshFIList(), kOLBSetupErrorReadingFIDir);
  EXPECT_EQ(fills, 0);
  answers_.readList = kOLBSetupSuccess;
  EXPECT_EQ(controller().RefreshFIList(), kOLBSetupSuccess);
  EXPECT_EQ(fills, 1);
  // Ends the run while the local counter still exists, then removes the factory that captured it
  // by reference.
  controller().Reset();
  COLBSetupMasterController::SetUIFactory(nullptr);
}

TEST_F(SetupControllerTest, TheEntryQueuesTheCentreAfterASuccessfulRun) {
  // The function stands in for the wizard: RunOLBSetupEx calls it, then judges the run by what it
  // left in the controller. Bank ID "42" in the profile becomes BID=42 in the queued command.
  SetSetupFrontEnd([this] {
    controller().Init(static_cast<uint32_t>(account_));
    Data::TextMap profile;
    profile["Bank ID"] = "42";
    controller().GetMutableData().SetFIProfile(profile);
    controller().SetSetupSuccessful(true);
  });
  RunOLBSetupEx(0, 0);
  EXPECT_TRUE(Host::LogContains("OLB::RunOLBSetupEx: queued lxw:online_banking_select?BID=42"));
  EXPECT_FALSE(controller().HasData());  // the run was reset
  // Empties the log; the first run's line would otherwise make the checks below fail.
  Host::TakeLogLines();

  SetSetupFrontEnd([this] {
    controller().Init(static_cast<uint32_t>(account_));
    controller().SetSetupSuccessful(true);
    controller().SetRestoreDesktop(false);  // a Web Connect finish restores it itself
  });
  RunOLBSetupEx(0, 0);
  EXPECT_FALSE(Host::LogContains("online_banking_select"));
  // A front end that does nothing leaves no successful run, so nothing is queued.
  SetSetupFrontEnd([] {});
  RunOLBSetupEx(0, 0);
  EXPECT_FALSE(Host::LogContains("online_banking_select"));
}

}  // namespace

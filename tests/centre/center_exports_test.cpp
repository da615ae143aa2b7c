// The centre's exports in single- and multi-user mode, what the module start registers and the
// stop releases, and the credit-card FI id map with its log lines.
#include "centre/center_exports.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"

#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "centre/center_commands.h"
#include "centre/center_state.h"
#include "centre/center_window.h"
#include "centre/master_controller.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

// Only the address counts. TearDown passes it to GetBinaryFolder to find the folder of this
// binary.
const char kAnchor = 0;  // this binary's folder, where no bridge is

using Centre = COLBCenterMasterController::Centre;

// Tests start from a reset controller, a bank and one account linked to it. TearDown also undoes
// what a test that stopped halfway may have left: handlers, the centre's lock and the bridge
// folder.
class CenterExportsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    Controller()->Reset();
    SetNetBridgeFolder(LX_LIB_DIR);  // the express and advanced centres' front end
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    // A centre opens only with a bank that has online accounts.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19501, "Lorvanix Test Bank")),
              kUnknownBankHandle);
    // The bank name has to match the profile added above. The edit window test relies on this
    // account too, on its name and on the last four digits, 7890.
    LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, "Lorvanix Test Bank", "121000248",
                          "1234567890");
  }
  void TearDown() override {
    // The recording handlers hold this fixture's pointer, and the controller outlives the fixture,
    // so they are removed before the fixture goes away.
    for (const char* name : kCommands) Controller()->SetCommandHandler(name, nullptr);
    Controller()->Reset();
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    LxTest::ModuleFixture::TearDown();
  }
  static COLBCenterMasterController* Controller() {
    return COLBCenterMasterController::GetInstance();
  }

  // Front-end commands that record what they were given; RunGoOnline takes the centre's lock
  // as the front end's going online does, and answers goOnline.
  void RecordCommands(long goOnline) {
    for (const char* name : kCommands)
      Controller()->SetCommandHandler(name, [this, name, goOnline](Util::TString& text) -> long {
        // The entry is the command's name with its argument in brackets, so one vector shows the
        // order of the commands and what each one received.
        ran_.push_back(std::string(name) + "(" + text.c_str() + ")");
        if (std::string(name) != "RunGoOnline") return 0;
        // The lock is taken before the answer is given, also when goOnline is an error, so the
        // caller has a lock to release in both cases.
        OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0);
        return goOnline;
      });
  }

  static constexpr const char* kCommands[] = {"HandleFISelectionChange",
                                              "UpdateOnlineAccountsCollection", "RunGoOnline"};
  std::vector<std::string> ran_;
};

// The export passes the bank to the first command, the accounts to the second and the bank again
// to the third, and returns the third one's answer. The round with -5 shows that the lock is
// released after a failure too.
TEST_F(CenterExportsTest, RefreshRunsTheThreeCommandsAndGivesTheCentreBack) {
  for (long answer : {0L, -5L}) {
    SCOPED_TRACE(answer);
    ran_.clear();
    // Without this the second round could find the centre left by the first, and the check of
    // LastRun would prove nothing.
    Controller()->Reset();
    RecordCommands(answer);
    char bank[] = "Lorvanix Test Bank";
    char accounts[] = "<ACCOUNTS/>";
    EXPECT_EQ(LXRefreshDirectConnect(bank, accounts), answer);
    EXPECT_EQ(ran_, (std::vector<std::string>{
                        "HandleFISelectionChange(Lorvanix Test Bank)",
                        "UpdateOnlineAccountsCollection(<ACCOUNTS/>)",
                        "RunGoOnline(Lorvanix Test Bank)",
                    }));
    EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
    // The centre was built without being shown.
    EXPECT_NE(Controller()->LastRun(), Centre::kNone);
    // The display stays switched off after the refresh. LXReset is what turns it on again, as the
    // reset test below shows.
    EXPECT_FALSE(Controller()->GetDisplay());
    EXPECT_EQ(Controller()->ShownCount(), 0);
  }
}

TEST_F(CenterExportsTest, RefreshIsRefusedInMultiUserMode) {
  // The same company file is opened again in the other mode, so it has to be closed first.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  RecordCommands(0);
  char bank[] = "Lorvanix Test Bank";
  char accounts[] = "";
  EXPECT_EQ(LXRefreshDirectConnect(bank, accounts), -183);
  EXPECT_TRUE(ran_.empty());
  // The display being still on shows that the refusal comes before the export switches it off, so
  // a refused refresh leaves nothing to undo.
  EXPECT_TRUE(Controller()->GetDisplay());
  EXPECT_EQ(Controller()->LastRun(), Centre::kNone);
}

// The native centre is not running after its call, so LXReset tears it down and LastRun falls back
// to kNone. The other two are still running and keep their value.
TEST_F(CenterExportsTest, ResetShowsAgainAndTearsDownOnlyACentreThatIsNotRunning) {
  struct Case {
    const char* name;
    long (COLBCenterMasterController::*run)(const char*, int32_t);
    Centre after;
  };
  const Case kCases[] = {
      {"native", &COLBCenterMasterController::RunOLBCenter, Centre::kNone},
      {"front end", &COLBCenterMasterController::RunWPFOLBCenter, Centre::kWPF},
      {"advanced", &COLBCenterMasterController::RunAdvancedOLBCenter, Centre::kAdvanced},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Controller()->Reset();
    (Controller()->*c.run)(nullptr, 0);
    // Switched off by hand, so that the check below can succeed only through LXReset.
    Controller()->SetDisplay(false);
    LXReset();
    EXPECT_TRUE(Controller()->GetDisplay());
    EXPECT_EQ(Controller()->LastRun(), c.after);
  }
}

// The steps depend on each other: the commands and the handler are used while the module runs, and
// the stop comes last because it clears the handler that makes new toolbar commands.
TEST_F(CenterExportsTest, StartRegistersAndStopReleases) {
  for (const char* command : {"online_banking_select", "SetCheckReorder", "SetKMAccountUniqueID"})
    EXPECT_NE(LXCommands.Find(command), nullptr) << command;
  ASSERT_NE(_PLxxCommandsMgr, nullptr);
  EXPECT_NE(_PLxxCommandsMgr->Find(kAccountsXMLAddress), nullptr);
  EXPECT_NE(_PLxxCommandsMgr->Find(kPVSAccountsXMLAddress), nullptr);
  EXPECT_NE(CheckReorderSink(), nullptr);
  ASSERT_NE(g_olbcToolbarHandler, nullptr);
  EXPECT_EQ(FindToolbarHandler(kCentreBatchCommandType), g_olbcToolbarHandler);

  // The centre window's event 81 answers a new reopen command of the toolbar.
  auto* command =
      reinterpret_cast<BatchCommand*>(OLBFormProc(nullptr, kCentreEventReopenCommand, 0, 0));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->GetType(), 51);
  EXPECT_EQ(command->DefaultIconID(), 10153);
  EXPECT_EQ(command->DefaultFeatureArea(), 5);
  EXPECT_EQ(command->GetIconType(), 13);
  command->Run();  // opens the centre of the company's mode
  EXPECT_NE(Controller()->LastRun(), Centre::kNone);
  delete command;

  // Without the right to online banking the toolbar command opens nothing.
  Controller()->Reset();
  ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, false));
  std::unique_ptr<BatchCommand> refused(g_olbcToolbarHandler->MakeCommand());
  refused->Run();
  EXPECT_EQ(Controller()->LastRun(), Centre::kNone);

  StopModule();
  EXPECT_EQ(_PLxxCommandsMgr->Find(kAccountsXMLAddress), nullptr);
  EXPECT_EQ(_PLxxCommandsMgr->Find(kPVSAccountsXMLAddress), nullptr);
  EXPECT_EQ(g_olbcToolbarHandler, nullptr);
  EXPECT_EQ(FindToolbarHandler(kCentreBatchCommandType), nullptr);
  EXPECT_EQ(CheckReorderSink(), nullptr);
  // With the handler gone the event answers 0, so whoever sends it has to be ready for a null
  // command.
  EXPECT_EQ(OLBFormProc(nullptr, kCentreEventReopenCommand, 0, 0), 0);
}

// ---- the credit-card FI id map ---------------------------------------------------------------

void SetBankIDMap(const char* text) {
  // GetCCFiID looks at this entry at each call, which lets the cases below change the map between
  // calls without restarting the module.
  _UtilWritePrivateProfileString("OlbEWC", "BankIDMap", text,
                                 (Host::SettingsDir() + "/dce.ini").c_str());
}

TEST_F(CenterExportsTest, CreditCardFIIdsMapByTheConfiguredPairs) {
  struct Case {
    const char* map;
    unsigned long ccFiId;
    bool found;
    unsigned long fiId;
    const char* logged;  // "" for no line
  };
  // Blanks around a number and letters after it are skipped, so " 11 : 21xyz" maps 11 to 21. One
  // bad pair spoils the whole map: with "10:20,11" even 10 is not found. A value that is no
  // number, is too large or is negative is logged as an exception, and a value of 0 is refused
  // after parsing. An unlisted id and an empty map fail without a log line.
  const Case kCases[] = {
      {"10:20,11:21", 10, true, 20, ""},
      {"10:20,11:21", 11, true, 21, ""},
      {" 10:20, 11 : 21xyz", 11, true, 21, ""},
      {"10:20,11:21", 12, false, 0, ""},
      {"10:20,10:21", 10, false, 0,
       "ccscrap.EWC.C ParseCCBankIDMap: DCE Parsing for OLB EWC bankID parsing failed. Key (10) "
       "already present!"},
      {"10:20,11", 10, false, 0,
       "ccscrap.EWC.C ParseCCBankIDMap: DCE Parsing for OLB EWC bankID parsing failed!"},
      {"10:abc", 10, false, 0, "ccscrap.EWC.C Exception during parsing bankID map"},
      {"10:99999999999", 10, false, 0, "ccscrap.EWC.C Exception during parsing bankID map"},
      {"10:-1", 10, false, 0, "ccscrap.EWC.C Exception during parsing bankID map"},
      {"10:0", 10, false, 0,
       "ccscrap.EWC.C GetInstitutionRequest - ccFiId: 0 should not be non - positive!"},
      {"", 10, false, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.map) + " / " + std::to_string(c.ccFiId));
    SetBankIDMap(c.map);
    Host::TakeLogLines();
    // It starts at 0 and has to be 0 again in the cases that find nothing.
    unsigned long fiId = 0;
    EXPECT_EQ(GetCCFiID(c.ccFiId, fiId), c.found);
    EXPECT_EQ(fiId, c.fiId);
    std::vector<Host::LogLine> lines = Host::TakeLogLines();
    if (*c.logged) {
      // The count has to stop the test if it is wrong, because the next lines read the first
      // entry.
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, c.logged);
      EXPECT_EQ(lines[0].level, 4);
      EXPECT_EQ(lines[0].eventType, 5);
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

// Pairs read before the repeated key are thrown away as well, so 3:4 does not survive. A key of -1
// is accepted and wraps to 4294967295, whereas -1 as a value is refused in the cases above.
TEST_F(CenterExportsTest, ARepeatedKeyEmptiesTheMapAndNoPairsFail) {
  std::map<unsigned long, unsigned long> map;
  EXPECT_FALSE(ParseCCBankIDMap("1:2,3:4,1:5", map));
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(ParseCCBankIDMap("", map));
  EXPECT_TRUE(ParseCCBankIDMap("-1:7", map));
  EXPECT_EQ(map.at(0xFFFFFFFFul), 7ul);
}

}  // namespace

namespace {

// The account's edit window, on its Online Services tab, with what that tab shows; only for a
// user who may edit the account, and an account that is there.
TEST_F(CenterExportsTest, EditAccountOpensTheHostsEditWindowOnItsOnlineServicesTab) {
  const int32_t checking = EdListViewIter(kListTypeAccounts).First();
  ASSERT_GT(checking, 0);
  // The window is looked up anew at each call, so the same check serves before it opens, while it
  // is open and after it has closed.
  auto window = [] { return FindOurWindow(kWindowTypeForm, 2200, nullptr); };

  LXOLBCenter_EditAccount(checking + 100);
  EXPECT_EQ(window(), nullptr) << "no such account";
  Host::SetUserName("Clerk");
  ASSERT_TRUE(Host::SetUserRight("Clerk", 91, 5, false));
  LXOLBCenter_EditAccount(checking);
  EXPECT_EQ(window(), nullptr) << "no right to edit the account";
  // The user who may edit has to be back before the call that is expected to open the window.
  Host::SetUserName("Admin");

  LXOLBCenter_EditAccount(checking);
  HWND form = window();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FormMgrGetObjTitle(form, 2201), "Checking");
  SubTabHandle tabs = FOSubTabGetSubTabHandle(form, kAccountEditTabs);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(FOSubTabGetActiveTab(tabs), kAccountEditOnlineTab);
  // The user sees the tab's page, the number of the account only by its end, and closes it.
  user_.ClearShown();
  // The answer is queued before the window runs, since RunWindow has to find it there to close the
  // window and return.
  user_.Queue("Cancel");
  Host::RunWindow(form);
  EXPECT_TRUE(user_.WasShown("Financial institution: Lorvanix Test Bank"));
  EXPECT_TRUE(user_.WasShown("Account number: ...7890"));
  EXPECT_FALSE(user_.WasShown("1234567890"));
  EXPECT_EQ(window(), nullptr);
}

}  // namespace

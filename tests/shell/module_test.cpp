// Module start and stop, the branding question and the exit reminders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/paykit.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"
#include "host/win.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "accounts/profiles.h"
#include "base/module_instance.h"
#include "base/usage_event.h"
#include "centre/center_state.h"
#include "centre/master_controller.h"
#include "hostenv/company_doors.h"
#include "hostenv/payroll_data.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "shell/module_queries.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

std::vector<std::string> ModuleCommands() { return LXCommands.NamesOf(LxTest::ModuleInstance()); }

class ModuleTest : public LxTest::ModuleFixture {};

}  // namespace

TEST_F(ModuleTest, StartHandsTheEngineItsAdaptersAndRegistersTheCommandsInOrder) {
  const EngineGlobals& g = GetEngineGlobals();
  ModuleState& m = Module();
  EXPECT_EQ(g.classes, m.classFactory.get());
  EXPECT_EQ(g.files, m.fileAdapter.get());
  EXPECT_EQ(g.memory, m.memoryAdapter.get());
  EXPECT_EQ(g.ui, m.uiAdapter.get());
  EXPECT_EQ(g.util, m.utilityAdapter.get());
  EXPECT_EQ(g.dates, m.dateAdapter.get());
  EXPECT_EQ(g.test, m.testAdapter.get());
  ASSERT_NE(m.onlineManager, nullptr);
  EXPECT_EQ(g.session, m.onlineManager->GetSession());
  EXPECT_EQ(g.profBrand, m.onlineManager->GetProfBrand());
  EXPECT_NE(g.session, nullptr);
  EXPECT_NE(m.openFileSink, nullptr);
  EXPECT_EQ(m.uiAdapter->progressFlag, 0);
  EXPECT_EQ(m.prefs, PrefGetPrefHandle());
  EXPECT_EQ(ModuleCommands(), (std::vector<std::string>{"matching", "osu_link_geterror",
                                                        "UpdateLorvanix", "SetKMAccountUniqueID",
                                                        "SetCheckReorder", "online_banking_select",
                                                        "online_signup", "download_transactions"}));
}

TEST_F(ModuleTest, StopReleasesEveryObject) {
  StopModule();
  ModuleState& m = Module();
  EXPECT_EQ(m.classFactory, nullptr);
  EXPECT_EQ(m.fileAdapter, nullptr);
  EXPECT_EQ(m.uiAdapter, nullptr);
  EXPECT_EQ(m.utilityAdapter, nullptr);
  EXPECT_EQ(m.dateAdapter, nullptr);
  EXPECT_EQ(m.memoryAdapter, nullptr);
  EXPECT_EQ(m.testAdapter, nullptr);
  EXPECT_EQ(m.onlineManager, nullptr);
  EXPECT_EQ(m.openFileSink, nullptr);
  EXPECT_EQ(CNotify<CNotifyDataOpenSystem>::List(), nullptr);
}

TEST_F(ModuleTest, StopClosesTheWindowsTheHostLeftOpen) {
  // A window of the module's whose procedure outlived the module would be called into code
  // that is gone; the stop closes each, and its data goes with it.
  static int destroyed = 0;
  destroyed = 0;
  FormProcPtr proc = [](HWND, short event, int32_t, intptr_t) -> long {
    if (event == kFormEventDestroy) ++destroyed;
    return 0;
  };
  constexpr int32_t kCentreForm = 200;
  HWND form = FormWinCreate(GetOnlineInstance(), kCentreForm, proc, nullptr, nullptr, nullptr,
                            false, nullptr);
  ASSERT_TRUE(FormWinIsOpen(form));
  StopModule();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance()), nullptr);
}

TEST_F(ModuleTest, ASecondProcessAttachKeepsTheFirstHandle) {
  HINSTANCE first = GetOnlineInstance();
  HINSTANCE other = LXRegisterModule("other", nullptr);
  DllMain(other, DLL_PROCESS_ATTACH, nullptr);
  EXPECT_EQ(GetOnlineInstance(), first);
  DllMain(other, DLL_PROCESS_DETACH, nullptr);
  EXPECT_EQ(Module().attachCount, 1);
  LXUnregisterModule(other);
}

class ModuleStartFailureTest : public LxTest::HostFixture {
 protected:
  void TearDown() override {
    OnlineTermModule();
    LXCommands.RemoveCommandsOf(LxTest::ModuleInstance());
    ResetMakers();
    HostFixture::TearDown();
  }
};

TEST_F(ModuleStartFailureTest, AnyMissingObjectFailsStartBeforeTheEngineOrCommands) {
  struct Case {
    const char* name;
    void (*breakIt)(ModuleMakers&);
  };
  const Case kCases[] = {
      {"class factory",
       [](ModuleMakers& m) { m.classFactory = [] { return std::unique_ptr<LXBClass>(); }; }},
      {"file adapter",
       [](ModuleMakers& m) { m.fileAdapter = [] { return std::unique_ptr<LXBFile>(); }; }},
      {"UI adapter",
       [](ModuleMakers& m) { m.uiAdapter = [] { return std::unique_ptr<LXBUI>(); }; }},
      {"utility adapter",
       [](ModuleMakers& m) { m.utilityAdapter = [] { return std::unique_ptr<LXBUtil>(); }; }},
      {"date adapter",
       [](ModuleMakers& m) { m.dateAdapter = [] { return std::unique_ptr<LXBDate>(); }; }},
      {"memory adapter",
       [](ModuleMakers& m) { m.memoryAdapter = [] { return std::unique_ptr<LXBMem>(); }; }},
      {"test adapter",
       [](ModuleMakers& m) { m.testAdapter = [] { return std::unique_ptr<LXBTest>(); }; }},
      {"online manager",
       [](ModuleMakers& m) {
         m.onlineManager = [] { return std::unique_ptr<LXBOnlineManager>(); };
       }},
      {"session",
       [](ModuleMakers& m) { m.session = [] { return std::unique_ptr<LXBSession>(); }; }},
      {"profile and branding",
       [](ModuleMakers& m) { m.profBrand = [] { return std::unique_ptr<LXBProfBrand>(); }; }},
  };
  LxTest::ModuleInstance();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetMakers();
    c.breakIt(Makers());
    int initsBefore = GetEngineGlobals().initCount;
    EXPECT_EQ(LXBankInitModule(), 0);
    EXPECT_EQ(GetEngineGlobals().initCount, initsBefore);
    EXPECT_TRUE(ModuleCommands().empty());
    EXPECT_EQ(Module().openFileSink, nullptr);
    OnlineTermModule();  // releases whatever was made
    EXPECT_EQ(Module().classFactory, nullptr);
    EXPECT_EQ(Module().onlineManager, nullptr);
  }
}

TEST_F(ModuleTest, BrandingAsksOnlyWhenBanksWaitAndTheMandatoryFormCountsTheAnswer) {
  OlBIDRequestList* waiting = OlBIDRequestList::TheOlBIDRequestList();
  waiting->Clear();
  EXPECT_EQ(IsBrandingNecessary(), 0);
  EXPECT_EQ(DoBrandingIfNecessary(1), 1);
  EXPECT_TRUE(user_.Shown().empty());

  waiting->AddBID(1001);
  EXPECT_EQ(IsBrandingNecessary(), 1);
  user_.Queue("No");
  EXPECT_EQ(DoBrandingIfNecessary(0), 1);  // not mandatory: true whatever the answer
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Update Financial Institutions");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
            "You need to do Send/Receive to update information about your Financial "
            "Institutions.  Would you like to do this now?");

  user_.Queue("No");
  EXPECT_EQ(DoBrandingIfNecessary(1), 0);
  EXPECT_TRUE(user_.WasShown("in order to proceed with online related activities.\nDo you want"));
  user_.Queue("Yes");
  EXPECT_EQ(DoBrandingIfNecessary(1), 1);
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(14));  // context 14 was released
  waiting->Clear();
}

TEST_F(ModuleTest, BrandingAfterAnUpgradeIsSkippedOnce) {
  OlBIDRequestList* waiting = OlBIDRequestList::TheOlBIDRequestList();
  waiting->AddBID(1001);
  SkipNextBranding();
  EXPECT_EQ(DoBrandingIfNecessary(1), 0);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(waiting->GetNumBIDs(), 1);
  user_.Queue("Yes");
  EXPECT_EQ(DoBrandingIfNecessary(1), 1);
  EXPECT_EQ(user_.Shown().size(), 1u);
  waiting->Clear();
}

TEST_F(ModuleTest, ExitReminderLetsTheHostGoWhenNothingWaits) {
  EXPECT_EQ(OnlineRemindersOnExit(), 1);
  GetPDynPrefs()->SetOnlineEver(true);
  EXPECT_EQ(OnlineRemindersOnExit(), 1);
  EXPECT_EQ(OnlineRemindersOnLeavingOLBCenter(), 1);
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(ModuleTest, ExitReminderStopsForUnsentPaychecks) {
  // A paycheck waiting to be sent: the payroll prompt comes first and may keep the user.
  ASSERT_TRUE(Host::CompanyIsOpen());
  ASSERT_TRUE(Host::AddUnsentPaycheck("Pat Doe", 123456));
  user_.Queue("Yes");
  EXPECT_EQ(OnlineRemindersOnExit(), 0);
  user_.Queue("No");
  EXPECT_EQ(OnlineRemindersOnExit(), 1);
}

TEST_F(ModuleTest, ExitReminderClearsTheCentresRemindFlag) {
  COLBCenterMasterController::GetInstance()->SetRemindOnLeaving(true);
  EXPECT_EQ(OnlineRemindersOnExit(), 1);
  // The centre window is not open: the flag stays.
  EXPECT_TRUE(COLBCenterMasterController::GetInstance()->GetRemindOnLeaving());
}

// A company that has been online with an account whose message to the bank is not sent.
class UnsentItemsTest : public ModuleTest {
 protected:
  static constexpr uint32_t kBid = 19560;
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, "Reminder Bank")),
              kUnknownBankHandle);
    LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, "Reminder Bank", "021000021", "1111");
    GetPDynPrefs()->SetOnlineEver(true);
    StoredMailRecord mail;
    mail.id = 31;
    mail.state = 0;  // saved, not sent
    mail.subject = "Card fees";
    mail.text = "Please call me.";
    mail.bid = kBid;
    mail.accountNumber = "1111";
    mail.routingNumber = "021000021";
    ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, mail), 1);
    GetPDynPrefs()->SetLastOnlineBank(0);
    Host::TakePostedCommands();
  }
  void TearDown() override {
    EBCache::ResetBankInfoList();
    ModuleTest::TearDown();
  }
};

TEST_F(UnsentItemsTest, TheFormsAnswersDecideWhetherTheUserGoesOn) {
  struct Case {
    const char* answer;  // "" closes the form
    unsigned char goOn;
    bool toCentre;
  };
  const Case kCases[] = {{"Send Now", 0, true}, {"No", 1, false}, {"", 0, false}};
  for (bool leaving : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(leaving ? "leaving the centre: " : "exit: ") + c.answer);
      user_.ClearShown();
      if (*c.answer) user_.Queue(c.answer);
      unsigned char answer =
          leaving ? OnlineRemindersOnLeavingOLBCenter() : OnlineRemindersOnExit();
      EXPECT_EQ(answer, c.goOn);
      ASSERT_EQ(user_.Shown().size(), 1u);
      EXPECT_EQ(user_.Shown()[0].prompt.formId, leaving ? 4200 : 250);
      EXPECT_TRUE(user_.WasShown(leaving ? "before leaving the Online Center?"
                                         : "before exiting Lorvanix?"));
      std::vector<Host::PostedCommand> posted = Host::TakePostedCommands();
      if (c.toCentre) {
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].command, 757);
        EXPECT_EQ(GetPDynPrefs()->GetLastOnlineBank(), kBid);
      } else {
        EXPECT_TRUE(posted.empty());
      }
      GetPDynPrefs()->SetLastOnlineBank(0);
    }
  }
}

TEST_F(UnsentItemsTest, ASampleFileLetsTheUserGoWithoutAsking) {
  PrefGetPrefHandle()->SetCurrentFileIsSample(true);
  EXPECT_EQ(OnlineRemindersOnExit(), 1);
  EXPECT_EQ(OnlineRemindersOnLeavingOLBCenter(), 1);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_TRUE(Host::TakePostedCommands().empty());
}

TEST_F(ModuleTest, TheOpenFileSinkKeepsHouseOnlyForAFileReopenedThatWasOnline) {
  ASSERT_NE(CNotify<CNotifyDataOpenSystem>::List(), nullptr);
  struct Case {
    bool again;
    bool onlineEver;
    bool housekeeping;
  };
  const Case kCases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.again) + "/" + std::to_string(c.onlineEver));
    GetPDynPrefs()->SetOnlineEver(c.onlineEver);
    Host::TakeLogLines();
    CNotifyDataOpenSystem data(c.again);
    CNotify<CNotifyDataOpenSystem>::NotifyAll(&data);
    EXPECT_EQ(Host::LogContains("OLB::COnlineSystemHandler: housekeeping"), c.housekeeping);
  }
}

TEST_F(ModuleTest, NewFileAndSmallQueries) {
  EXPECT_EQ(OnlineReminderOnNewFile(), 1);
  EXPECT_EQ(CalculateNumberOfAccounts(), 0u);
  EXPECT_EQ(IsLXKnownBID(0), 1);  // the known-bank list's placeholder
  EXPECT_EQ(IsLXKnownBID(11001), 0);
  EXPECT_EQ(IsLXCCAlreadySetup(), 0);
  EXPECT_EQ(LXPayeeDeleteNotify(42), 1);
  EXPECT_EQ(LXNewPayeeAlertExistInInbox(nullptr), 0);
  ErrorRecovery recovery;
  recovery.SetUpgrade(3);
  EXPECT_EQ(recovery.IsUpgrade(), 3);
}

TEST_F(ModuleTest, PayeeAlertsOfTheInboxAreFoundAndDroppedByPayee) {
  LXBOnlineManager* manager = Module().onlineManager.get();
  auto* alert = new OLBPayeeAlert();
  alert->SetPayeeName("Harbor Electric");
  alert->SetPayeeId(77);
  alert->SetIsModification(0);  // the payee needs to be added
  ASSERT_GE(manager->AddAlert(alert, true), 0);

  CName payee;
  payee.SetName("Harbor Electric");
  ASSERT_TRUE(payee.Save());
  EXPECT_EQ(LXNewPayeeAlertExistInInbox(&payee), 1);
  CName other;
  other.SetName("Water Works");
  ASSERT_TRUE(other.Save());
  EXPECT_EQ(LXNewPayeeAlertExistInInbox(&other), 0);

  EXPECT_EQ(LXPayeeDeleteNotify(77), 1);
  EXPECT_EQ(manager->FindPayeeAlert(77), nullptr);
  manager->LoadStoredAlerts();  // the stored record was kept
  EXPECT_NE(manager->FindPayeeAlert(77), nullptr);
  EXPECT_EQ(LXPayeeDeleteNotify(12345), 1);
}

TEST_F(ModuleTest, OnlineSignupCountsAndQueuesTheSetupLaunch) {
  EXPECT_EQ(LXCommands.Execute("online_signup", CArguments()), 0);
  EXPECT_EQ(Host::PendingMessages(), 1u);
  Host::PumpMessages();
  EXPECT_TRUE(Host::LogContains("RunOLBSetupEx: setup requested for account 0"));
  char path[4096];
  ASSERT_TRUE(LXGetMetricIniFileName(path));
  EXPECT_EQ(std::string(path), Host::SettingsDir() + "/olbmtrc.ini");
  EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "ApplyRoute", 0, path), 3);
  EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "SignupTimes", 0, path), 1);
  // The sign-up asks nothing itself; the setup it launched runs the wizard, which finds no
  // account of this company to set up and says so.
  EXPECT_TRUE(user_.WasShown("Please select an Account.")) << user_.Shown().size();
}

TEST_F(ModuleTest, SignupCounterRestartsAfter999) {
  char path[4096];
  ASSERT_TRUE(LXGetMetricIniFileName(path));
  struct Case {
    const char* before;
    int after;
  };
  const Case kCases[] = {{nullptr, 1}, {"998", 999}, {"999", 1}, {"5000", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.before ? c.before : "absent");
    _UtilWritePrivateProfileString("Online", "SignupTimes", c.before, path);
    LXCommands.Execute("online_signup", CArguments());
    Host::PumpMessages();
    EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "SignupTimes", 0, path), c.after);
  }
}

TEST_F(ModuleTest, DownloadCommandRefusesUnusableAccountsAndSignsUpOthers) {
  CAccnt hidden;
  hidden.SetName("Old Checking");
  hidden.SetHidden(true);
  ASSERT_TRUE(hidden.Save());
  CArguments withHidden;
  withHidden.PutEdListElem("Account", &hidden);
  EXPECT_EQ(LXCommands.Execute("download_transactions", withHidden), 1);
  EXPECT_TRUE(user_.Shown().empty());

  CAccnt card;
  card.SetName("Visa");
  card.SetType(kAccntTypeCreditCard);
  ASSERT_TRUE(card.Save());
  CArguments withCard;
  withCard.PutEdListElem("Account", &card);
  user_.Queue("No");
  EXPECT_EQ(LXCommands.Execute("download_transactions", withCard), 0);
  EXPECT_TRUE(user_.WasShown("Would you like to run the Vero Reviz Setup Wizard now?"));
  EXPECT_EQ(Host::PendingMessages(), 0u);  // declined: nothing launched
}

// The Options tab: whether the user may turn automatic update off, the usage event of saving
// with it off, Mark All and Revert, and the default shared folder beside the company file.
#include "update/options_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/tracking.h"

#include "base/module_instance.h"
#include "base/usage_event.h"
#include "support/module_fixture.h"

namespace {

class OptionsScreenTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ResetAutoUpdateSelectDecision();
    SetUsageTracker([this](int32_t code, const std::string& text) {
      events_.push_back(std::to_string(code) + " " + text);
    });
  }
  void TearDown() override {
    SetUsageTracker(nullptr);
    ::unsetenv("LXDT_SKIP_AU_DISABLE");
    ResetAutoUpdateSelectDecision();
    if (HWND w = FindOurWindow(kWindowTypeForm, UpdateForms::kWindow, GetOnlineInstance()))
      FormWinAbort(w);
    ModuleFixture::TearDown();
  }
  OSUOptionsScreen& Screen() {
    EXPECT_TRUE(ShowOneStepUpdateDlg());
    OneStepUpdateDlg* window = CurrentUpdateDlg();
    FOSubTabSetActiveTab(FOSubTabGetSubTabHandle(window->GetForm(), UpdateForms::kSubTabs),
                         UpdateForms::kTabOptions, true);
    return *window->GetOptions();
  }
  std::vector<std::string> events_;
};

TEST_F(OptionsScreenTest, AutomaticUpdateMayBeTurnedOffOnlyWhereTheConfigurationLetsIt) {
  struct Case {
    const char* select;
    const char* provider;
    bool variable;
    bool may;
    const char* event;  // the usage event's action, or ""
  };
  const Case kCases[] = {
      {"DISABLE", "Hosting Co", true, true, ""},
      {"", "NA", false, false, ""},
      {"", "Hosting Co", false, true, "LXUpdate Host Provider Disabled"},
      {"", "NA", true, true, "AU Disabled"},
      {"skip_hp", "Hosting Co", false, false, ""},
      {"skip_hp", "Hosting Co", true, true, "AU Disabled"},
      {"skip_env", "NA", true, false, ""},
      {"skip_hp_env", "Hosting Co", true, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.select) + "/" + c.provider + "/" + std::to_string(c.variable));
    std::ofstream(Host::SettingsDir() + "/dce.ini")
        << "[LXDTAutoUpdateOptions]\nSelect=" << c.select << "\n";
    _UtilWritePrivateProfileString("Hosting", "Provider", c.provider, GetLXDataIniFileName());
    if (c.variable)
      ::setenv("LXDT_SKIP_AU_DISABLE", "", 1);
    else
      ::unsetenv("LXDT_SKIP_AU_DISABLE");
    ResetAutoUpdateSelectDecision();
    events_.clear();
    EXPECT_EQ(ShouldSkipDisableAutoUpdateSelect(), c.may);
    EXPECT_EQ(ShouldSkipDisableAutoUpdateSelect(), c.may);  // decided once
    if (*c.event) {
      ASSERT_EQ(events_.size(), 1u);
      EXPECT_NE(events_[0].find(std::string("242 Event=LX_UPDATE_DISABLE,UserAction=") + c.event +
                                ",AccessPoint=HELP_UPDATE_UI,"),
                std::string::npos)
          << events_[0];
    } else {
      EXPECT_TRUE(events_.empty());
    }
  }
}

TEST_F(OptionsScreenTest, SavingWithAutomaticUpdateOffSendsOneTrackingEvent) {
  std::ofstream(Host::SettingsDir() + "/dce.ini") << "[LXDTAutoUpdateOptions]\nSelect=disable\n";
  _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
  Host::TakeTrackedEvents();
  OSUOptionsScreen& screen = Screen();
  screen.OnObjClick(3449);  // Unmark All
  screen.GetData()->automaticUpdate = 0;
  EXPECT_TRUE(screen.IsDirty());
  screen.OnObjClick(3450);  // Save
  EXPECT_FALSE(screen.IsDirty());
  std::vector<Host::TrackedEvent> tracked = Host::TakeTrackedEvents();
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].event, 242);
  EXPECT_EQ(tracked[0].text, "TARGETED_PATCH AutoUpdate=Disabled MAJOR_VER=34 CURRENT_RELEASE=1");
  for (int32_t i = 0; i < screen.GetData()->rowCount; ++i)
    EXPECT_EQ(screen.GetData()->rows[i]->enabled, 0);
  EXPECT_EQ(screen.GetData()->automaticUpdate, 0);
}

TEST_F(OptionsScreenTest, RevertBringsBackWhatWasSavedAndTheLockKeepsAutomaticUpdateOn) {
  OSUOptionsScreen& screen = Screen();
  EXPECT_EQ(screen.GetData()->automaticUpdate, 1);
  HWND page = screen.GetSubForm();
  EXPECT_FALSE(FormMgrIsObjEnabled(page, 3444));  // No: locked
  screen.OnObjClick(3448);                        // Mark All
  screen.OnObjChange(3441);                       // Shared Yes: the folder beside the file
  EXPECT_EQ(std::string(screen.GetData()->downloadFolder.c_str()), DefaultSharedFolder());
  screen.OnObjClick(3451);  // Revert
  EXPECT_FALSE(screen.IsDirty());
  EXPECT_EQ(screen.GetData()->sharedDownload, 0);
  EXPECT_EQ(std::string(screen.GetData()->downloadFolder.c_str()),
            Host::SettingsDir() + "/Update/");
}

TEST_F(OptionsScreenTest, TheDefaultSharedFolderIsBesideAnOpenCompanyFileOnly) {
  std::string folder = CompanyFile().substr(0, CompanyFile().find_last_of('/') + 1);
  EXPECT_EQ(DefaultSharedFolder(), folder + "DownloadLX34/");
  Host::CloseCompany();
  EXPECT_EQ(DefaultSharedFolder(), "");
  ReopenCompany();
}

}  // namespace

// The update window with a scripted user: one window at a time with the agent's version, its
// three tabs, the question when the Options tab is left with changes, the help topics, and no
// window without channels.
#include "update/update_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "host/formlib.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"

#include "base/module_instance.h"
#include "support/module_fixture.h"
#include "update/update_commands.h"

namespace {

std::string State(const char* section, const char* key) {
  char value[256] = {};
  _UtilGetPrivateProfileString(section, key, "", value, sizeof value,
                               (Host::SettingsDir() + "/Update/update.ini").c_str());
  return value;
}

class UpdateDialogTest : public LxTest::ModuleFixture {
 protected:
  HWND Window() {
    return FindOurWindow(kWindowTypeForm, UpdateForms::kWindow, GetOnlineInstance());
  }

  // Opens the window and answers it with the lines, then leaves it (its Close).
  void Run(std::initializer_list<const char*> answers) {
    for (const char* a : answers) user_.Queue(a);
    LXUpdateService();
    Host::RunWindow(Window());
  }

  std::string Topic(int32_t tab) {
    FOSubTabSetActiveTab(FOSubTabGetSubTabHandle(Window(), UpdateForms::kSubTabs), tab, true);
    Util::TString topic;
    OneStepUpdateDlg::FormProc(Window(), 69, 0, reinterpret_cast<intptr_t>(&topic));
    return topic.c_str();
  }
};

TEST_F(UpdateDialogTest, OneWindowAtATimeShowsTheAgentsVersionAndTheOverview) {
  EXPECT_TRUE(ShowOneStepUpdateDlg());
  OneStepUpdateDlg* first = CurrentUpdateDlg();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(ShowOneStepUpdateDlg());
  EXPECT_EQ(CurrentUpdateDlg(), first);

  user_.Queue("Close");
  Host::RunWindow(Window());
  ASSERT_FALSE(user_.Shown().empty());
  const Host::Prompt& shown = user_.Shown()[0].prompt;
  EXPECT_EQ(shown.title, "Update Lorvanix Desktop");
  EXPECT_TRUE(user_.WasShown("v.1.4.2"));
  EXPECT_TRUE(user_.WasShown("Automatic Update is ON"));
  EXPECT_TRUE(user_.WasShown("Select the Options tab to turn off Automatic Updates"));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(CurrentUpdateDlg(), nullptr);
}

TEST_F(UpdateDialogTest, LeavingOptionsWithChangesAsksOnceYesSavesNoReverts) {
  struct Case {
    const char* answer;
    const char* shared;
  };
  const Case kCases[] = {{"Yes", "1"}, {"No", "0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    _UtilWritePrivateProfileString("Service", "Shared", "0",
                                   (Host::SettingsDir() + "/Update/update.ini").c_str());
    user_.ClearShown();
    Run({"Tab=Options", "Shared Download=Yes", "Tab=Update Now", c.answer, "Tab=Overview",
         "Close"});
    int asked = 0;
    for (const auto& exchange : user_.Shown())
      for (const std::string& line : exchange.prompt.lines)
        if (line.find("You have made changes to your update options") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(State("Service", "Shared"), c.shared);
    EXPECT_EQ(Window(), nullptr);
  }
}

TEST_F(UpdateDialogTest, TheHelpTopicAndTheTabsAnswersFollowTheTab) {
  ASSERT_TRUE(ShowOneStepUpdateDlg());
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Topic(UpdateForms::kTabOptions), "HAP_LX_UPDATE_OPTIONS");
  EXPECT_EQ(Topic(UpdateForms::kTabUpdateNow), "HAP_LX_UPDATE_NOW");
  EXPECT_EQ(Topic(UpdateForms::kTabOverview), "HAP_LX_UPDATE_OV");

  OneStepUpdateDlg* window = CurrentUpdateDlg();
  FormProcPtr procedure = nullptr;
  EXPECT_EQ(window->OnGetSubFormProc(UpdateForms::kTabOverview, &procedure), 1);
  EXPECT_NE(procedure, nullptr);
  EXPECT_EQ(window->OnGetSubFormProc(UpdateForms::kTabOptions, &procedure), 1);
  EXPECT_EQ(window->OnGetSubFormProc(UpdateForms::kTabUpdateNow, &procedure), 0);
  EXPECT_NE(procedure, nullptr);
  EXPECT_EQ(window->OnGetSubFormProc(4000, &procedure), 0);
  FormWinAbort(Window());
  OneStepUpdateDlg none;  // no tab shown yet
  Util::TString topic;
  EXPECT_EQ(none.OnGetHelpTopic(topic), 0);
  EXPECT_EQ(std::string(topic.c_str()), "HAP_NO_HAP_ID");
  EXPECT_EQ(CurrentUpdateDlg(), nullptr);
}

TEST_F(UpdateDialogTest, WithoutChannelsNoWindowOpens) {
  _UtilWritePrivateProfileString("Service", "Channels", "",
                                 (Host::SettingsDir() + "/Update/update.ini").c_str());
  EXPECT_TRUE(ShowOneStepUpdateDlg());
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(CurrentUpdateDlg(), nullptr);
}

TEST_F(UpdateDialogTest, TheCommandOpensTheWindowWhenTheUserMay) {
  ASSERT_NE(LXCommands.Find("UpdateLorvanix"), nullptr);
  EXPECT_EQ(ExecuteCommand("UpdateLorvanix"), 0);
  EXPECT_NE(Window(), nullptr);
  FormWinAbort(Window());
}

}  // namespace

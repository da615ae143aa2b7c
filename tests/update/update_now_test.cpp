// The Update Now tab and its data manager against the tests' update server: each channel's row
// (selection, links, last check, status), Get Updates for each answer of the server, Stop
// within its polls, Reset with its confirmation, the restart prompts, the activity box and the
// mandatory updates, and ULIP.ini's names for the release.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/utilcore/ini.h"
#include "host/winuser.h"

#include "base/module_instance.h"
#include "hostenv/update_doors.h"
#include "support/module_fixture.h"
#include "support/second_process.h"
#include "support/time_zone.h"
#include "support/update_server.h"
#include "update/update_dialog.h"
#include "update/update_now_screen.h"

namespace {

using LxTest::UpdateServer;

void SetState(const std::string& section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section.c_str(), key, value,
                                 (Host::SettingsDir() + "/Update/update.ini").c_str());
}

class UpdateNowTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    server_.Configure(Host::SettingsDir());
    Host::SetSleepHook([this](uint32_t) { ++sleeps_; });
  }
  void TearDown() override {
    Host::SetSleepHook(nullptr);
    Host::SetKeyDown(VK_CONTROL, false);
    if (HWND w = FindOurWindow(kWindowTypeForm, UpdateForms::kWindow, GetOnlineInstance()))
      FormWinAbort(w);
    ModuleFixture::TearDown();
  }

  // The window on its Update Now tab.
  OSUUpdateNowScreen& Screen() {
    EXPECT_TRUE(ShowOneStepUpdateDlg());
    OneStepUpdateDlg* window = CurrentUpdateDlg();
    FOSubTabSetActiveTab(FOSubTabGetSubTabHandle(window->GetForm(), UpdateForms::kSubTabs),
                         UpdateForms::kTabUpdateNow, true);
    return *window->GetUpdateNow();
  }

  static const OSUUpdateNowRowData* Row(OSUUpdateNowScreen& screen, const char* channel) {
    const OSUUpdateNowScreenData* data = screen.GetData();
    for (int32_t i = 0; data && i < data->rowCount; ++i)
      if (data->rows[i]->channelName == channel) return data->rows[i];
    return nullptr;
  }

  static UpdateServer::Channel Channel(const char* name, const char* version,
                                       UpdateServer::Serve serve = UpdateServer::Serve::kSigned) {
    UpdateServer::Channel c;
    c.name = name;
    c.version = version;
    c.files = {{"data.txt", version}};
    c.serve = serve;
    return c;
  }

  UpdateServer server_;
  int sleeps_ = 0;
};

TEST_F(UpdateNowTest, EachRowShowsItsChannelsSelectionLastCheckAndStatus) {
  LxTest::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  SetState("Service", "Channels", "Patch,Message,ULIP0,Forms,Fresh,Always,Payroll,Secret");
  SetState("Channel Patch", "Error", "12029");
  SetState("Channel Patch", "Description", "https://x.example/p?a=1&modal=yes");
  for (const char* c : {"Message", "Fresh"})
    SetState(std::string("Channel ") + c, "Foreground", "1");
  SetState("Channel Message", "LastUpdate", "2020_05_17_13_45_00");
  SetState("Channel Message", "NewData", "2020_05_17_13_45_00");
  SetState("Channel ULIP0", "InstallPending", "1");
  SetState("Channel Forms", "Active", "0");
  SetState("Channel Always", "AlwaysUpdate", "1");
  SetState("Channel Secret", "Hidden", "1");
  ParentScreenDataManager parent;
  UpdateNowDataManager manager;
  OSUUpdateNowScreenData* table = nullptr;
  manager.GetData(&table, false);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::string(table->statusText.c_str()), "Ready...");
  struct Case {
    const char* channel;
    int selected;
    const char* lastCheck;
    const char* status;
  };
  const Case kCases[] = {
      {"Patch", 0, "Never Updated", "Error #12029"},
      {"Message", 1, "Sun, 05/17/2020 01:45 PM", "New files installed"},
      {"ULIP0", 0, "Never Updated", "Install pending"},
      {"Forms", 0, "Never Updated", "Update is not available"},
      {"Fresh", 1, "Never Updated", "Nothing new downloaded"},
      {"Always", 1, "Never Updated", "Nothing new downloaded"},
  };
  ASSERT_EQ(table->rowCount, 6);  // not the payroll channel, not the hidden one
  for (int32_t i = 0; i < table->rowCount; ++i) {
    const Case& c = kCases[i];
    const OSUUpdateNowRowData& row = *table->rows[i];
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(std::string(row.channelName.c_str()), c.channel);
    EXPECT_EQ(row.selected, c.selected);
    EXPECT_EQ(std::string(row.lastUpdateText.c_str()), c.lastCheck);
    EXPECT_EQ(std::string(row.statusField.text.c_str()), c.status);
    std::string error = std::string(c.channel) == "Patch" ? "12029" : "0";
    EXPECT_EQ(std::string(row.statusField.link.c_str()),
              "lxw:osu_link_geterror?error=" + error + "&Status=" + c.status);
  }
  // The page's address cannot add arguments to the browser's command.
  EXPECT_EQ(std::string(table->rows[0]->nameField.link.c_str()),
            "lxw:lxbrowser?url=https%3A%2F%2Fx.example%2Fp%3Fa%3D1%26modal%3Dyes&unique=y&"
            "XOffset=8&Yoffset=8&HideURL=Y");
  EXPECT_EQ(table->rows[5]->alwaysUpdate, 1);
}

TEST_F(UpdateNowTest, GetUpdatesInstallsWhatIsSignedAndKeepsWhatWasThereOtherwise) {
  struct Case {
    const char* name;
    UpdateServer::Serve serve;
    const char* status;
    const char* data;
  };
  const Case kCases[] = {
      {"signed", UpdateServer::Serve::kSigned, "New files installed", "M1"},
      {"damaged", UpdateServer::Serve::kDamaged, "Error #15202", "M1"},
      {"wrongly signed", UpdateServer::Serve::kWronglySigned, "Error #15222", "M1"},
      {"unreachable", UpdateServer::Serve::kSigned, "Error #12029", "M1"},
  };
  OSUUpdateNowScreen& screen = Screen();
  std::string file = Host::SettingsDir() + "/Update/Message/data.txt";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.Offer(Channel("Message", std::string(c.name) == "signed" ? "M1" : "M2", c.serve));
    if (std::string(c.name) == "unreachable")
      server_.Configure(Host::SettingsDir(), UpdateServer::UnreachableAddress());
    screen.GetUpdates();
    EXPECT_EQ(UpdateInProgress, 1);
    EXPECT_EQ(std::string(screen.GetData()->statusText.c_str()), "Checking connection...");
    Host::PumpMessages();
    EXPECT_EQ(UpdateInProgress, 0);
    EXPECT_EQ(std::string(screen.GetData()->statusText.c_str()), "Update Complete.");
    ASSERT_NE(Row(screen, "Message"), nullptr);
    EXPECT_EQ(std::string(Row(screen, "Message")->statusField.text.c_str()), c.status);
    std::ifstream in(file);
    std::string data;
    std::getline(in, data);
    EXPECT_EQ(data, c.data);
  }
}

TEST_F(UpdateNowTest, StopEndsTheUpdateWithinItsPolls) {
  OSUUpdateNowScreen& screen = Screen();
  EXPECT_EQ(screen.GetManager()->CancelUpdate(*screen.GetData()), 0);  // nothing runs
  EXPECT_EQ(sleeps_, 0);

  server_.Offer(Channel("Message", "M1"));
  screen.GetUpdates();
  EXPECT_EQ(screen.CancelUpdate(), 1);
  EXPECT_EQ(sleeps_, 1);  // this process's agent stops at once
  EXPECT_EQ(UpdateInProgress, 0);
  EXPECT_EQ(std::string(screen.GetData()->statusText.c_str()), "Updates Cancelled...");
  Host::PumpMessages();
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);
  EXPECT_EQ(std::string(Row(screen, "Message")->statusField.text.c_str()), "Error #15101");

  // Another process's update that does not stop: thirty polls, then the tab gives up on it.
  LxTest::SecondProcess other({[] {
    if ((new DeliverySystemServiceManager)->UpdateNow("Message") != kDSOk) ::_exit(2);
  }});
  ASSERT_TRUE(other.Next());
  sleeps_ = 0;
  UpdateInProgress = 1;
  EXPECT_GE(screen.GetManager()->CancelUpdate(*screen.GetData()), 0);
  EXPECT_EQ(sleeps_, 30);
  EXPECT_EQ(other.Wait(), 0);
}

TEST_F(UpdateNowTest, ClosingTheWindowDuringAnUpdateSaysSoAndStopsIt) {
  server_.Offer(Channel("Message", "M1"));
  OSUUpdateNowScreen& screen = Screen();
  screen.GetUpdates();
  CurrentUpdateDlg()->OnObjClick(UpdateForms::kClose);
  EXPECT_TRUE(
      user_.WasShown("An update is in progress. Lorvanix stops it before the window closes."));
  EXPECT_EQ(UpdateInProgress, 0);
  EXPECT_EQ(CurrentUpdateDlg(), nullptr);
  Host::PumpMessages();
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);
}

TEST_F(UpdateNowTest, CtrlClickResetsAfterItsConfirmation) {
  server_.Offer(Channel("Message", "M1"));
  OSUUpdateNowScreen& screen = Screen();
  screen.GetUpdates();
  Host::PumpMessages();
  ASSERT_EQ(server_.PackageRequests("Message"), 1u);

  Host::SetKeyDown(VK_CONTROL, true);
  user_.Queue("Cancel");
  screen.GetUpdates();
  EXPECT_TRUE(user_.WasShown("Reset Update downloads every file of the selected updates again."));
  EXPECT_EQ(screen.GetData()->resetRequested, 0);
  EXPECT_EQ(UpdateInProgress, 0);

  user_.Queue("OK");
  screen.GetUpdates();
  Host::SetKeyDown(VK_CONTROL, false);
  Host::PumpMessages();
  EXPECT_EQ(server_.PackageRequests("Message"), 2u);  // the same version, downloaded again
  EXPECT_EQ(screen.GetData()->resetRequested, 0);
}

TEST_F(UpdateNowTest, AReleaseAsksToRestartAndProgramUpdatesSayWhatWaits) {
  UpdateServer::Channel patch = Channel("Patch", "R12");
  patch.display = "Maintenance Releases";
  patch.restart = true;
  patch.release = 12;
  server_.Offer(patch);
  UpdateServer::Channel ulip = Channel("ULIP0", "U3");
  ulip.restart = true;
  ulip.files = {{"ULIP.ini", "[ULIPApplicability]\nR1=lxw,lxd\n"}};
  server_.Offer(ulip);
  OSUUpdateNowScreen& screen = Screen();
  screen.GetUpdates();
  Host::PumpMessages();
  EXPECT_TRUE(screen.GetManager()->MaintenanceReleaseSeen());
  EXPECT_TRUE(screen.GetManager()->UlipUpdated());
  EXPECT_TRUE(user_.WasShown("A new maintenance release has been downloaded."));
  EXPECT_FALSE(user_.WasShown("The update is complete."));  // the release asked already

  // Program updates alone: with one Lorvanix running the plain restart message, with others
  // running the one that names them, as ULIP.ini lists names for this release.
  SetState("Channel Patch", "InstallPending", "0");
  EXPECT_EQ(OSUUpdateNowScreen::AskToRestartForPatch(), 0);
  for (int32_t running : {1, 3}) {
    user_.ClearShown();
    Host::SetHostProcessCount(running);
    EXPECT_EQ(OSUUpdateNowScreen::AskToRestartForUlipFiles(), 1);
    EXPECT_EQ(user_.WasShown("Close Lorvanix on every window of this computer"), running > 1);
    EXPECT_EQ(user_.WasShown("Exit and restart Lorvanix to start using the new files."),
              running == 1);
  }
  Host::SetHostProcessCount(-2);
  std::set<std::string> names;
  ReadULIPApplicability((Host::SettingsDir() + "/Update/ULIP0/.update/.target/").c_str(), names);
  EXPECT_EQ(names, (std::set<std::string>{"lxd", "lxw"}));
}

TEST_F(UpdateNowTest, ULIPIniNamesWhatAppliesToTheRelease) {
  std::string folder = Host::SettingsDir() + "/ulip/";
  std::filesystem::create_directories(folder);
  std::string longList(1500, 'a');
  std::ofstream(folder + "ULIP.ini")
      << "[ULIPApplicability]\nR12=one,two,,one\nP7=seven\nA1=" << longList << ",b\n";
  struct Case {
    uint32_t build;
    std::set<std::string> names;
  };
  const Case kCases[] = {{4012, {"one", "two"}},
                         {1007, {"seven"}},
                         {2001, {longList, "b"}},
                         {5012, {}},
                         {4013, {}},
                         {0, {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.build);
    Host::SetHostFileBuild(c.build);
    std::set<std::string> names;
    ReadULIPApplicability(folder.c_str(), names);
    EXPECT_EQ(names, c.names);
  }
  Host::SetHostFileBuild(4012);
  std::set<std::string> none;
  ReadULIPApplicability((Host::SettingsDir() + "/nowhere/").c_str(), none);
  EXPECT_TRUE(none.empty());
  Host::SetHostFileBuild(4001);
}

TEST_F(UpdateNowTest, TheActivityBoxIsRedUntilProgressThenGreenAndWhite) {
  OSUUpdateNowScreen& screen = Screen();
  HWND page = screen.GetSubForm();
  ASSERT_NE(page, nullptr);
  struct Step {
    bool busy;
    uint32_t color;
    int32_t state;
  };
  const Step kSteps[] = {
      {true, 255, 2}, {false, 65280, 0}, {false, 0xFFFFFF, 1}, {false, 65280, 0}, {true, 255, 2}};
  for (const Step& s : kSteps) {
    screen.SetActivityIndicator(s.busy);
    EXPECT_EQ(FormWinGetObjColor(page, 3459), s.color);
    EXPECT_EQ(screen.IndicatorState(), s.state);
  }
  // A status event with a progress of one character only moves the box.
  screen.GetManager()->OnChannelStatus(static_cast<UpdateNowScreenSink*>(&screen),
                                       "Service Messages", "x");
  EXPECT_EQ(screen.IndicatorState(), 0);
  EXPECT_NE(std::string(screen.GetData()->statusText.c_str()), "Service Messages x");
}

TEST_F(UpdateNowTest, AnAlwaysUpdatedChannelCannotBeLeftOut) {
  SetState("Service", "Channels", "Message,Always");
  SetState("Channel Always", "DisplayName", "Security Fixes");
  SetState("Channel Always", "AlwaysUpdate", "1");
  Screen();
  user_.Queue("Select[2]=no");
  user_.Queue("OK");
  user_.Queue("Close");
  Host::RunWindow(CurrentUpdateDlg()->GetForm());
  EXPECT_TRUE(
      user_.WasShown("The Security Fixes update is required: Lorvanix always downloads it."));
}

}  // namespace

// Manage Exclusions of the Update Now tab: offered only where its switches, the hosting and the
// antivirus say so, the antivirus asked with one fixed command, and a click that needs the
// administrator's right and adds exactly the program and the download folders.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/delivery.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"

#include "base/module_instance.h"
#include "base/usage_event.h"
#include "hostenv/update_doors.h"
#include "support/module_fixture.h"
#include "update/update_dialog.h"
#include "update/update_now_screen.h"

namespace {

class ExclusionsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    SetUsageTracker([this](int32_t, const std::string& text) { events_.push_back(text); });
    Host::SetSystemCommandRunner([this](const std::string& command,
                                        const std::vector<std::string>& arguments,
                                        std::string& output) {
      commands_.push_back(command);
      for (const std::string& a : arguments) commands_.push_back(a);
      output = defender_;
      return true;
    });
    LXCommands.Add(new LXGenericCommand(reinterpret_cast<HINSTANCE>(this), "SystemConfiguration",
                                        [this](const CArguments& args, const LXCommandMap*) {
                                          configured_.push_back(args.Items());
                                          return 0L;
                                        }));
    for (const char* key : {"KeldoEnabled", "KeldoUpgrade", "DoDefenderCheck"})
      _UtilWritePrivateProfileString("KELDOConfig", key, "1", GetLXDataIniFileName());
  }
  void TearDown() override {
    SetUsageTracker(nullptr);
    Host::SetSystemCommandRunner(nullptr);
    Host::SetUserIsAdmin(-1);
    LXCommands.RemoveCommandsOf(reinterpret_cast<HINSTANCE>(this));
    ModuleFixture::TearDown();
  }
  bool Sent(const std::string& action) const {
    for (const std::string& e : events_)
      if (e.find("UserAction=" + action + ",") != std::string::npos) return true;
    return false;
  }

  OneStepUpdateDlg window_;
  std::vector<std::string> events_;
  std::vector<std::string> commands_;
  std::vector<std::vector<std::pair<std::string, std::string>>> configured_;
  std::string defender_ = "AntivirusEnabled : true";
};

TEST_F(ExclusionsTest, OfferedWhereTheSwitchesHostingAndAntivirusSaySo) {
  OSUUpdateNowScreen screen(&window_);
  EXPECT_TRUE(screen.showManageExclusions());
  EXPECT_EQ(commands_, (std::vector<std::string>{"Get-MpComputerStatus", "AntivirusEnabled"}));
  EXPECT_TRUE(Sent("Defender AntiVirus is Enabled"));

  defender_ = "AntivirusEnabled : False";
  EXPECT_FALSE(screen.showManageExclusions());
  EXPECT_TRUE(Sent("Defender AntiVirus is Disabled"));

  // Without the check the antivirus counts as on, and nothing runs.
  _UtilWritePrivateProfileString("KELDOConfig", "DoDefenderCheck", "0", GetLXDataIniFileName());
  commands_.clear();
  EXPECT_TRUE(screen.showManageExclusions());
  EXPECT_TRUE(commands_.empty());

  _UtilWritePrivateProfileString("Hosting", "Provider", "Hosting Co", GetLXDataIniFileName());
  EXPECT_FALSE(screen.showManageExclusions());
  _UtilWritePrivateProfileString("Hosting", "Provider", "NA", GetLXDataIniFileName());
  _UtilWritePrivateProfileString("KELDOConfig", "KeldoUpgrade", "0", GetLXDataIniFileName());
  EXPECT_FALSE(screen.showManageExclusions());
}

TEST_F(ExclusionsTest, TheConfiguredPropertyIsOneArgumentOfAFixedCommand) {
  struct Case {
    const char* configured;
    const char* asked;
  };
  const Case kCases[] = {{"RealTimeProtectionEnabled", "RealTimeProtectionEnabled"},
                         {"AntivirusEnabled; Remove-Item C:\\ -Recurse", "AntivirusEnabled"},
                         {"x | Stop-Computer", "AntivirusEnabled"},
                         {"", "AntivirusEnabled"}};
  OSUUpdateNowScreen screen(&window_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.configured);
    std::ofstream(Host::SettingsDir() + "/dce.ini")
        << "[KELDOConfig]\nMpPropertyName=" << c.configured << "\n";
    commands_.clear();
    screen.isDefenderEnabled();
    EXPECT_EQ(commands_, (std::vector<std::string>{"Get-MpComputerStatus", c.asked}));
  }
}

TEST_F(ExclusionsTest, AClickNeedsTheRightAndAddsExactlyTheProgramAndDownloadFolders) {
  ASSERT_TRUE(ShowOneStepUpdateDlg());
  OSUUpdateNowScreen& screen = *CurrentUpdateDlg()->GetUpdateNow();
  std::string program = Host::InstallDir();
  while (program.size() > 1 && program.back() == '/') program.pop_back();

  Host::SetUserIsAdmin(0);
  screen.OnObjClick(3462);
  EXPECT_TRUE(configured_.empty());
  EXPECT_TRUE(Sent("ManageExclusion Disabled.User is NonAdmin"));

  Host::SetUserIsAdmin(1);
  user_.Queue("View exclusions");
  screen.OnObjClick(3462);
  ASSERT_EQ(configured_.size(), 2u);
  EXPECT_EQ(
      configured_[0],
      (std::vector<std::pair<std::string, std::string>>{
          {"cmd", "AddExclusion"},
          {"ExclusionPath", "\"" + program + "\",\"" + Host::SettingsDir() + "/Update/Patch\""}}));
  EXPECT_EQ(configured_[1],
            (std::vector<std::pair<std::string, std::string>>{{"cmd", "Antivirus"}}));
  EXPECT_TRUE(Sent("Display AntiVirus Configuration"));

  // A download folder that would break out of its quotes is left out.
  DeliverySystemServiceManager service;
  service.SetSharedDownloadDir("/srv/a\",\"b", TRUE);
  configured_.clear();
  user_.Queue("OK");
  screen.OnObjClick(3462);
  ASSERT_EQ(configured_.size(), 1u);
  EXPECT_EQ(configured_[0][1].second, "\"" + program + "\"");
  EXPECT_TRUE(Sent("Invalid Patch path received"));
  EXPECT_TRUE(Sent("No AntiVirus Configuration Display"));
  FormWinAbort(CurrentUpdateDlg()->GetForm());
}

}  // namespace

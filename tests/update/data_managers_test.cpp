// The update window's data managers over the delivery service: the shared object and its
// users, the channels the Options tab lists, what saving writes and announces, the Overview's
// texts and the edition's channel, and the agent's version.
#include "update/data_managers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/merchlib.h"
#include "host/utilcore/ini.h"

#include "support/module_fixture.h"
#include "support/update_server.h"

namespace {

// Drives the update window's data managers against a state file that the tests write and read
// directly. The fixture seeds Update/update.ini with one channel for each case of interest; a test
// then loads, edits or saves through a manager and compares the screen data, the file and the
// counts of announcements and reloads. Managers keep what they loaded until asked to refresh, so
// the flag passed to GetData decides whether a change in the file is seen.
class HuntingCount : public CNotify<CNotifyLxmsHunting> {
 public:
  void OnNotify(const CNotifyLxmsHunting*) override { ++count; }
  int count = 0;
};

// Stands in for the Options screen: it counts the reloads a manager asks for and reports each as
// done.
class ReloadCount : public OptionsScreenSink {
 public:
  bool ReloadOptions(bool) override {
    ++count;
    return true;
  }
  int count = 0;
};

// Writes straight to the state file, past the managers, so a test can change the state behind a
// manager's back.
void SetState(const char* section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section, key, value,
                                 (Host::SettingsDir() + "/Update/update.ini").c_str());
}

// A missing key and an empty value both read as "", and a value longer than 255 characters is cut
// to the buffer.
std::string State(const char* section, const char* key) {
  char value[256] = {};
  _UtilGetPrivateProfileString(section, key, "", value, sizeof value,
                               (Host::SettingsDir() + "/Update/update.ini").c_str());
  return value;
}

class DataManagersTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The order here is the order of the rows the Options tests expect. Payroll has no Background
    // key and is expected to show as off, while Patch and Message are set to on.
    SetState("Service", "Channels", "Patch,Payroll,Always,Secret,Message,Blank");
    SetState("Channel Patch", "DisplayName", "Maintenance Releases");
    SetState("Channel Patch", "Background", "1");
    SetState("Channel Payroll", "DisplayName", "Payroll Updates");
    SetState("Channel Always", "AlwaysUpdate", "1");
    SetState("Channel Secret", "Hidden", "1");
    SetState("Channel Message", "DisplayName", "Service Messages");
    SetState("Channel Message", "Background", "1");
    SetState("Channel Blank", "DisplayName", "");
    // Made last, so that the manager starts over a state file that already holds the channels.
    parent_ = std::make_unique<ParentScreenDataManager>();
  }
  void TearDown() override {
    // The manager goes before the base fixture takes down what it was built on, the reverse of
    // SetUp.
    parent_.reset();
    ModuleFixture::TearDown();
  }

  // Loads afresh and turns each row into text such as "Patch=Maintenance Releases on", so one
  // comparison covers order, names and switches. No data gives an empty list.
  std::vector<std::string> OptionsRows(OptionsDataManager& manager) {
    OSUOptionsScreenData* data = nullptr;
    manager.GetData(&data, true);
    std::vector<std::string> rows;
    if (data)
      for (int32_t i = 0; i < data->rowCount; ++i)
        rows.push_back(std::string(data->rows[i]->channelName.c_str()) + "=" +
                       data->rows[i]->displayName.c_str() +
                       (data->rows[i]->enabled ? " on" : " off"));
    return rows;
  }

  std::unique_ptr<ParentScreenDataManager> parent_;
};

TEST(SharedObjectTest, TheLastUserDeletesTheObjectAndOneTooManyIsRefused) {
  // The user count is shared by the whole process, so a user left behind by an earlier test would
  // upset every check below; the test stops here in that case.
  ASSERT_EQ(BaseDataManager::UserCount(), 0);
  BaseDataManager::AttachDSSME();
  DeliverySystemServiceManagerChannelWithEvents* first = BaseDataManager::GetDSSME();
  BaseDataManager::AttachDSSME();
  EXPECT_EQ(BaseDataManager::GetDSSME(), first);
  // Two users are attached: the first detach leaves the object in place, the second deletes it,
  // and the third returns false and leaves the count at 0 instead of taking it to -1.
  EXPECT_TRUE(BaseDataManager::DetachDSSME());
  EXPECT_NE(BaseDataManager::GetDSSME(), nullptr);
  EXPECT_TRUE(BaseDataManager::DetachDSSME());
  EXPECT_EQ(BaseDataManager::GetDSSME(), nullptr);
  EXPECT_FALSE(BaseDataManager::DetachDSSME());
  EXPECT_EQ(BaseDataManager::UserCount(), 0);
}

TEST_F(DataManagersTest, TheOptionsTabListsTheChannelsTheUserMayChoose) {
  ReloadCount screen;
  OptionsDataManager manager(&screen);
  // Hidden and always-updated channels are not the user's to choose; an empty display name
  // shows the channel's name.
  EXPECT_EQ(
      OptionsRows(manager),
      (std::vector<std::string>{"Patch=Maintenance Releases on", "Payroll=Payroll Updates off",
                                "Message=Service Messages on", "Blank=Blank off"}));
  // With this key in the edition's file the Payroll row drops out, and the other rows keep their
  // order.
  _UtilWritePrivateProfileString("Edition", "BehaviourKeys", "NUN_HidePayrollChannelsDuringUpdate",
                                 GetLXDataIniFileName());
  OptionsDataManager hiding(&screen);
  EXPECT_EQ(OptionsRows(hiding),
            (std::vector<std::string>{"Patch=Maintenance Releases on",
                                      "Message=Service Messages on", "Blank=Blank off"}));
}

TEST_F(DataManagersTest, SavingWritesWhatChangedAndAnnouncesMessageAndAutomaticChanges) {
  ReloadCount screen;
  OptionsDataManager manager(&screen);
  OSUOptionsScreenData* data = nullptr;
  ASSERT_GE(manager.GetData(&data, false), 0);
  ASSERT_NE(data, nullptr);
  HuntingCount hunting;

  // One copy collects all the edits, so each save carries the earlier ones too, and the
  // announcement count runs on through the test: 0, 0, 1, 2.
  OSUOptionsScreenData edited(*data);
  ASSERT_GE(manager.SaveData(edited), 0);  // nothing changed
  EXPECT_EQ(hunting.count, 0);

  // Rows follow the listed order without Always and Secret: Patch is 0, Payroll 1, Message 2,
  // Blank 3. Switching Patch is written but not announced.
  edited.rows[0]->enabled = 0;  // Patch
  ASSERT_GE(manager.SaveData(edited), 0);
  EXPECT_EQ(hunting.count, 0);
  EXPECT_EQ(State("Channel Patch", "Background"), "0");

  edited.rows[2]->enabled = 0;  // Message
  ASSERT_GE(manager.SaveData(edited), 0);
  EXPECT_EQ(hunting.count, 1);
  EXPECT_EQ(State("Channel Message", "Background"), "0");

  // Three settings change in one save, yet the count rises by just one, from 1 to 2. The automatic
  // switch goes to Background in the Service section, apart from the channels' own Background
  // keys.
  edited.automaticUpdate = 0;
  edited.sharedDownload = 1;
  edited.downloadFolder = "/srv/lorvanix";
  ASSERT_GE(manager.SaveData(edited), 0);
  EXPECT_EQ(hunting.count, 2);
  EXPECT_EQ(State("Service", "Background"), "0");
  EXPECT_EQ(State("Service", "SharedDir"), "/srv/lorvanix");
  EXPECT_EQ(State("Service", "Shared"), "1");

  // Refreshing makes the manager load again, so the values checked below have made the round trip
  // through the file.
  ASSERT_GE(manager.GetData(&data, true), 0);
  EXPECT_EQ(data->automaticUpdate, 0);
  EXPECT_EQ(std::string(data->downloadFolder.c_str()), "/srv/lorvanix");
}

TEST_F(DataManagersTest, TheOptionsScreenFollowsUpdatesThatEnd) {
  LxTest::UpdateServer server;
  ASSERT_TRUE(server.Started());
  server.Configure(Host::SettingsDir());
  ReloadCount screen;
  OptionsDataManager manager(&screen);
  DeliverySystemServiceManager service;
  // Nothing was offered, so the server's listing is empty; the update still ends with kDSOk, and
  // the screen is told once.
  ASSERT_EQ(service.UpdateNow("Message"), kDSOk);
  // Messages are pumped before the count is read, so that a reload waiting in the queue is
  // counted.
  Host::PumpMessages();
  EXPECT_EQ(screen.count, 1);
}

TEST_F(DataManagersTest, TheOverviewSaysWhetherAutomaticUpdateIsOn) {
  OverviewDataManager overview;
  OSUOverviewScreenData* data = nullptr;
  overview.GetData(&data, false);
  ASSERT_NE(data, nullptr);
  // SetUp writes no Background key for the Service section, so this also fixes the default:
  // automatic update is on until it is switched off.
  EXPECT_EQ(std::string(data->statusText.c_str()), "Automatic Update is ON");
  EXPECT_EQ(std::string(data->hintText.c_str()),
            "Select the Options tab to turn off Automatic Updates");
  SetState("Service", "Background", "0");
  overview.GetData(&data, false);  // kept
  EXPECT_EQ(std::string(data->statusText.c_str()), "Automatic Update is ON");
  // The file has said "0" since before the previous call; only the refresh picks it up.
  overview.GetData(&data, true);
  EXPECT_EQ(std::string(data->statusText.c_str()), "Automatic Update is OFF");
  EXPECT_EQ(std::string(data->hintText.c_str()),
            "Select the Options tab to turn on Automatic Updates");
}

TEST_F(DataManagersTest, TheEditionsChannelIsShownWhileAnOverviewLives) {
  struct Case {
    const char* flavour;
    const char* channel;
  };
  // The flavour gets a capital first letter and small ones after it, and is filled up with zeros
  // to five characters: "xy" becomes "Xy000" and an empty one "00000". A longer one is not cut, as
  // "Abcdef" shows.
  const Case kCases[] = {{"xy", "Xy000"}, {"ABCDEF", "Abcdef"}, {"", "00000"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flavour);
    _UtilWritePrivateProfileString("Edition", "Flavor", c.flavour, GetLXDataIniFileName());
    SetState("Service", "Channels", (std::string("Patch,") + c.channel).c_str());
    std::string section = std::string("Channel ") + c.channel;
    SetState(section.c_str(), "Hidden", "1");
    {
      // Constructing the manager is enough to show the channel, with no GetData call, and leaving
      // the scope hides it again. The section starts at "1" so that both changes can be seen in
      // the file.
      OverviewDataManager overview;
      EXPECT_EQ(State(section.c_str(), "Hidden"), "0");
    }
    EXPECT_EQ(State(section.c_str(), "Hidden"), "1");
  }
}

TEST_F(DataManagersTest, TheAgentsVersionIsReadWhenAsked) {
  Util::TString text;
  // Without a refresh the call still succeeds and gives the "Not set" text; the version appears
  // only after the second call asks for it.
  EXPECT_EQ(parent_->GetAgentVersionText(text, false), 0);
  EXPECT_EQ(std::string(text.c_str()), "v.Not set");
  EXPECT_EQ(parent_->GetAgentVersionText(text, true), 0);
  EXPECT_EQ(std::string(text.c_str()), "v.1.4.2");
}

}  // namespace

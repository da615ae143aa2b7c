// The delivery service against the tests' update server: what the agent brings for each
// answer of the server, that a package is written only after its signature and contents were
// checked, the channels' settings and their commits, and one agent at a time.
#include "host/delivery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/messages.h"

#include "support/host_fixture.h"
#include "support/update_server.h"

namespace {

using LxTest::UpdateServer;

// Records the agent's events.
class Recorder : public AbstractSubscriber {
 public:
  LONG OnChannelUpdatesComplete(void*) override {
    ++completed;
    return 0;
  }
  LONG OnChannelStatus(void*, const char* text, const char* progress) override {
    statuses.push_back(std::string(text) + " " + progress);
    return 0;
  }
  LONG OnChannelEvent(void*) override { return 0; }
  int completed = 0;
  std::vector<std::string> statuses;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DeliveryTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    server_.Configure(Host::SettingsDir());
    service_.SetReportEventChannelUpdatesComplete(&events_, nullptr);
    service_.SetReportEventChannelStatus(&events_, nullptr);
  }

  // Runs an update of the channels to its end.
  LONG Update(const char* channels) {
    LONG started = service_.UpdateNow(channels);
    Host::PumpMessages();
    return started;
  }

  std::string Folder(const char* channel) {
    char folder[512] = {};
    service_.GetChannelDownloadDir(channel, folder, sizeof folder);
    return folder;
  }

  LONG Error(const char* channel) {
    LONG error = -1;
    service_.GetError(channel, &error);
    return error;
  }

  std::string Text(LONG (DeliverySystemServiceManager::*get)(const char*, char*, DWORD),
                   const char* channel) {
    char text[512] = {};
    (service_.*get)(channel, text, sizeof text);
    return text;
  }

  UpdateServer server_;
  DeliverySystemServiceManagerChannelWithEvents service_;
  Recorder events_;
};

UpdateServer::Channel Message(const char* version, UpdateServer::Serve serve) {
  UpdateServer::Channel c;
  c.name = "Message";
  c.display = "Service Messages";
  c.version = version;
  c.files = {{"inbox/notes.txt", std::string("notes of ") + version}};
  c.serve = serve;
  return c;
}

TEST_F(DeliveryTest, EachAnswerOfTheServerLeavesTheChannelAsItShould) {
  struct Case {
    const char* name;
    UpdateServer::Serve serve;
    LONG error;
    bool installed;
  };
  const Case kCases[] = {
      {"signed", UpdateServer::Serve::kSigned, 0, true},
      {"damaged", UpdateServer::Serve::kDamaged, kDSErrorInvalidPackage, false},
      {"wrongly signed", UpdateServer::Serve::kWronglySigned, kDSErrorSignature, false},
      {"missing", UpdateServer::Serve::kMissing, kDSErrorMissingPackage, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(service_.ResetChannel("Message"), kDSOk);
    std::filesystem::remove_all(Folder("Message"));
    server_.Offer(Message("M7", c.serve));
    events_.completed = 0;
    ASSERT_EQ(Update("Message"), kDSOk);
    EXPECT_EQ(events_.completed, 1);
    EXPECT_EQ(Error("Message"), c.error);
    std::string file = Folder("Message") + "inbox/notes.txt";
    EXPECT_EQ(std::filesystem::exists(file), c.installed);
    // Nothing but the installed files is left in the channel's folder.
    EXPECT_FALSE(std::filesystem::exists(Folder("Message") + ".update/.incoming"));
    std::string stamp = Text(&DeliverySystemServiceManager::GetLastUpdate, "Message");
    EXPECT_EQ(stamp.size(), 19u);
    EXPECT_EQ(Text(&DeliverySystemServiceManager::GetNewData, "Message") == stamp, c.installed);
    EXPECT_EQ(Text(&DeliverySystemServiceManager::GetInstalledVersion, "Message"),
              c.installed ? "M7" : "");
  }
}

TEST_F(DeliveryTest, AFailedPackageKeepsWhatWasInstalledAndACurrentOneIsNotFetchedAgain) {
  server_.Offer(Message("M1", UpdateServer::Serve::kSigned));
  ASSERT_EQ(Update("Message"), kDSOk);
  std::string file = Folder("Message") + "inbox/notes.txt";
  ASSERT_EQ(ReadFile(file), "notes of M1");

  // The same version again: nothing is asked for or written.
  ASSERT_EQ(Update("Message"), kDSOk);
  EXPECT_EQ(server_.PackageRequests("Message"), 1u);
  EXPECT_NE(Text(&DeliverySystemServiceManager::GetNewData, "Message"), "");

  for (UpdateServer::Serve bad :
       {UpdateServer::Serve::kWronglySigned, UpdateServer::Serve::kDamaged}) {
    server_.Offer(Message("M2", bad));
    ASSERT_EQ(Update("Message"), kDSOk);
    EXPECT_NE(Error("Message"), 0);
    EXPECT_EQ(ReadFile(file), "notes of M1");
    EXPECT_EQ(Text(&DeliverySystemServiceManager::GetInstalledVersion, "Message"), "M1");
  }
}

TEST_F(DeliveryTest, APackageThatWouldLeaveItsFolderOrIsAnotherChannelsIsRefused) {
  struct Case {
    const char* name;
    const char* path;
    const char* packageChannel;  // the channel the signed package names
  };
  const Case kCases[] = {
      {"a path up", "../../outside.txt", ""},
      {"an absolute path", "/outside.txt", ""},
      {"a part of dots", "inbox/./../notes.txt", ""},
      {"another channel's package", "notes.txt", "Payroll"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UpdateServer::Channel channel = Message("M3", UpdateServer::Serve::kSigned);
    channel.files = {{c.path, "x"}};
    channel.packageChannel = c.packageChannel;
    server_.Offer(channel);
    ASSERT_EQ(Update("Message"), kDSOk);
    EXPECT_EQ(Error("Message"), kDSErrorInvalidPackage);
    EXPECT_FALSE(std::filesystem::exists(Host::SettingsDir() + "/outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Message") + "notes.txt"));
  }
}

TEST_F(DeliveryTest, APackageForTheRestartIsStagedAndNamesItsRelease) {
  UpdateServer::Channel patch;
  patch.name = "Patch";
  patch.display = "Maintenance Releases";
  patch.version = "R12";
  patch.release = 12;
  patch.restart = true;
  patch.files = {{"lxpatch.dat", "patch"}};
  server_.Offer(patch);
  ASSERT_EQ(Update("Patch"), kDSOk);
  EXPECT_EQ(ReadFile(Folder("Patch") + ".update/.target/lxpatch.dat"), "patch");
  EXPECT_FALSE(std::filesystem::exists(Folder("Patch") + "lxpatch.dat"));
  BOOL pending = FALSE;
  service_.GetInstallPending("Patch", &pending);
  EXPECT_TRUE(pending);
  EXPECT_TRUE(PatchType::IsNewPatchAvailable(1));
  EXPECT_EQ(PatchType::GetDownloadedPatchReleaseNumber(), 12);
  // The download's progress came as status events of the channel's display name.
  ASSERT_FALSE(events_.statuses.empty());
  EXPECT_EQ(events_.statuses.back(), "Maintenance Releases downloaded");
}

TEST_F(DeliveryTest, AnUnreachableOrUnconfiguredServer) {
  server_.Configure(Host::SettingsDir(), UpdateServer::UnreachableAddress());
  ASSERT_EQ(Update("Message"), kDSOk);
  EXPECT_EQ(Error("Message"), 12029);
  EXPECT_EQ(service_.CheckAvailable(), kDSServerFacility | 12029);

  _UtilWritePrivateProfileString("Update", "Address", "http://127.0.0.1/", GetLXDataIniFileName());
  EXPECT_EQ(service_.UpdateNow("Message"), kDSNotConfigured);
  EXPECT_EQ(service_.CheckAvailable(), kDSNotConfigured);
}

TEST_F(DeliveryTest, WithoutItsPublicKeyNothingIsUpdated) {
  _UtilWritePrivateProfileString("Update", "PublicKeyFile",
                                 (Host::SettingsDir() + "/none.key").c_str(),
                                 GetLXDataIniFileName());
  EXPECT_EQ(service_.UpdateNow("Message"), kDSNotConfigured);
  BOOL busy = TRUE;
  service_.GetUpdateNowBusy(&busy);
  EXPECT_FALSE(busy);
}

TEST_F(DeliveryTest, TheListingNamesWhatIsAvailableAndWhatIsNot) {
  server_.Offer(Message("M9", UpdateServer::Serve::kSigned));
  UpdateServer::Channel extra = Message("X1", UpdateServer::Serve::kSigned);
  extra.name = "Forms";
  extra.display = "Tax Forms";
  extra.description = "help/forms.html";
  server_.Offer(extra);
  ASSERT_EQ(service_.CheckAvailable(), kDSOk);
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetAvailableVersion, "Message"), "M9");
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetAvailableVersion, "Patch"), "");
  // A channel the server adds is kept with its name and page.
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetDisplayName, "Forms"), "Tax Forms");
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetHTMLDescriptionFile, "Forms"),
            server_.Address() + "help/forms.html");
  ASSERT_EQ(service_.SetCurrentChannel("Patch"), kDSOk);
  BOOL active = TRUE;
  service_.GetChannelActive(&active);
  EXPECT_FALSE(active);
}

TEST_F(DeliveryTest, SettingsWaitForTheirCommit) {
  ASSERT_EQ(service_.SetCurrentChannel("Payroll"), kDSOk);
  BOOL on = TRUE;
  service_.GetChannelBackgroundDownloadEnabled(&on);
  EXPECT_FALSE(on);
  service_.SetChannelBackgroundDownloadEnabled(TRUE);
  DeliverySystemServiceManagerChannel other;
  other.SetCurrentChannel("Payroll");
  other.GetChannelBackgroundDownloadEnabled(&on);
  EXPECT_FALSE(on);
  ASSERT_EQ(service_.CommitChannelBackgroundServices(), kDSOk);
  other.GetChannelBackgroundDownloadEnabled(&on);
  EXPECT_TRUE(on);

  service_.SetGlobalBackgroundDownloadEnabled(FALSE);
  other.GetGlobalBackgroundDownloadEnabled(&on);
  EXPECT_TRUE(on);
  service_.SetCommitBackgroundState();
  other.GetGlobalBackgroundDownloadEnabled(&on);
  EXPECT_FALSE(on);

  // A shared folder takes every channel's downloads.
  service_.SetSharedDownloadDir("/srv/shared", TRUE);
  EXPECT_EQ(Folder("Patch"), "/srv/shared/Patch/");
  service_.SetSharedDownloadDir("/srv/shared", FALSE);
  EXPECT_EQ(Folder("Patch"), Host::SettingsDir() + "/Update/Patch/");
  EXPECT_EQ(service_.SetCurrentChannel("Nonesuch"), kDSNoChannel);
}

TEST_F(DeliveryTest, OneUpdateAtATimeAndAStopEndsItAtOnce) {
  server_.Offer(Message("M4", UpdateServer::Serve::kSigned));
  ASSERT_EQ(service_.UpdateNow("Message"), kDSOk);
  EXPECT_EQ(service_.UpdateNow("Message"), kDSBusy);
  EXPECT_EQ(service_.ResetChannel("Message"), kDSBusy);
  BOOL busy = FALSE;
  service_.GetUpdateNowBusy(&busy);
  EXPECT_TRUE(busy);
  ASSERT_EQ(service_.CancelUpdates(), kDSOk);
  service_.GetUpdateNowBusy(&busy);
  EXPECT_FALSE(busy);
  Host::PumpMessages();
  EXPECT_EQ(events_.completed, 1);
  EXPECT_EQ(Error("Message"), kDSErrorCancelled);
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);

  // Another process's update: its lock names a live process, and a stop request waits for it.
  std::ofstream(Host::SettingsDir() + "/Update/agent.lock") << 1;
  EXPECT_EQ(service_.UpdateNow("Message"), kDSBusy);
  EXPECT_EQ(service_.CancelUpdates(), kDSOk);
  EXPECT_TRUE(std::filesystem::exists(Host::SettingsDir() + "/Update/stop.request"));
  std::filesystem::remove(Host::SettingsDir() + "/Update/agent.lock");
  service_.GoodbyKiss();
  EXPECT_FALSE(std::filesystem::exists(Host::SettingsDir() + "/Update/stop.request"));
}

}  // namespace

// The delivery service against the tests' update server: what the agent brings for each
// answer of the server, that a package is written only after its signature and contents were
// checked, the channels' settings and their commits, and one agent at a time.
#include "host/delivery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "hostenv/update_doors.h"
#include "hostenv/updates.h"
#include "support/host_fixture.h"
#include "support/second_process.h"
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

// A file that is missing or cannot be opened reads as an empty string, so comparing the result
// with non-empty text also checks that the file is there.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins a test update server, the service under test and a recorder of its events. A test offers a
// channel on the server, runs Update, then reads the outcome from the channel's error, its version
// and the files in its folder; UpdateNow's own result just says whether the update began.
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
    // UpdateNow starts the work and returns; pumping the messages carries it to its end, including
    // the completion event that the recorder counts.
    LONG started = service_.UpdateNow(channels);
    Host::PumpMessages();
    return started;
  }

  // The path ends with a slash, so callers append a file name directly. The buffer starts zeroed,
  // which gives an empty string if the call writes nothing.
  std::string Folder(const char* channel) {
    char folder[512] = {};
    service_.GetChannelDownloadDir(channel, folder, sizeof folder);
    return folder;
  }

  LONG Error(const char* channel) {
    // -1 stands until the call writes a code, so a call that sets nothing cannot pass for the 0 of
    // a good update.
    LONG error = -1;
    service_.GetError(channel, &error);
    return error;
  }

  // One helper for the getters that fill a text buffer: the caller names the getter as a member
  // pointer of the base class, and it is called on service_, which derives from that class.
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
  // The text names the version, so reading the file tells which package was installed.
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
    // The rounds offer the same version M7; without the reset, a round after a successful one
    // would find it current and fetch nothing. Removing the folder then makes the file's presence
    // this round's own doing.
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
    // The last-update stamp is set by failed attempts too, while the new-data stamp goes with
    // files that were installed, so the two agree just in the signed case.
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
  // Still 1 after two updates: the installed version is compared with the listing before a package
  // is asked for.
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
  // The third path would resolve to notes.txt inside the folder: a part made of dots is refused
  // for its form, wherever it leads.
  const Case kCases[] = {
      {"a path up", "../../outside.txt", ""},
      {"an absolute path", "/outside.txt", ""},
      {"a part of dots", "inbox/./../notes.txt", ""},
      {"another channel's package", "notes.txt", "Payroll"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Signed properly, so the signature check passes and the refusal must come from what the
    // package holds: kDSErrorInvalidPackage, not kDSErrorSignature.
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
  // A restart package goes into .update/.target below the channel's folder, and the live file must
  // not appear yet. The pending flag and PatchType report what waits.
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

// The sequence gives the order of releases and serves as the release number too. Both files hold
// the same text, so a test can see whether an install changed one without the other.
UpdateServer::Channel Patch(const char* version, uint32_t sequence, const char* data) {
  UpdateServer::Channel c;
  c.name = "Patch";
  c.display = "Maintenance Releases";
  c.version = version;
  c.sequence = sequence;
  c.release = static_cast<int>(sequence);
  c.files = {{"lxpatch.dat", data}, {"bin/lxw.dat", data}};
  return c;
}

TEST_F(DeliveryTest, APackageNotNewerThanWhatIsInstalledIsRefused) {
  server_.Offer(Patch("R12", 12, "twelve"));
  ASSERT_EQ(Update("Patch"), kDSOk);
  ASSERT_EQ(ReadFile(Folder("Patch") + "lxpatch.dat"), "twelve");
  struct Case {
    const char* name;
    const char* version;
    uint32_t sequence;
  };
  // Newer is decided by the sequence, not the version text: R11 has 11 against the installed 12,
  // and R12b has the same 12 under another version. Both must end in kDSErrorOlderPackage with
  // both files untouched.
  const Case kCases[] = {{"an older release, properly signed", "R11", 11},
                         {"another version of the same order", "R12b", 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.Offer(Patch(c.version, c.sequence, "older"));
    ASSERT_EQ(Update("Patch"), kDSOk);
    EXPECT_EQ(Error("Patch"), kDSErrorOlderPackage);
    EXPECT_EQ(ReadFile(Folder("Patch") + "lxpatch.dat"), "twelve");
    EXPECT_EQ(ReadFile(Folder("Patch") + "bin/lxw.dat"), "twelve");
    EXPECT_EQ(Text(&DeliverySystemServiceManager::GetInstalledVersion, "Patch"), "R12");
  }
  // Reset asks for the version held again, whole; that is no downgrade.
  server_.Offer(Patch("R12", 12, "twelve again"));
  ASSERT_EQ(service_.ResetChannel("Patch"), kDSOk);
  ASSERT_EQ(Update("Patch"), kDSOk);
  EXPECT_EQ(Error("Patch"), 0);
  EXPECT_EQ(ReadFile(Folder("Patch") + "lxpatch.dat"), "twelve again");
}

TEST_F(DeliveryTest, ThePackageNotTheListingSaysWhenItIsInstalledAndWhatItBrings) {
  UpdateServer::Channel patch = Patch("R12", 12, "patch");
  patch.restart = true;
  // The listing contradicts the package here: no restart and release 99 against a restart and
  // release 12. The staged file and the number 12 show that the package's own values win.
  patch.listedRestart = false;
  patch.listedRelease = 99;
  server_.Offer(patch);
  ASSERT_EQ(Update("Patch"), kDSOk);
  EXPECT_EQ(ReadFile(Folder("Patch") + ".update/.target/lxpatch.dat"), "patch");
  EXPECT_FALSE(std::filesystem::exists(Folder("Patch") + "lxpatch.dat"));
  EXPECT_EQ(PatchType::GetDownloadedPatchReleaseNumber(), 12);

  UpdateServer::Channel now = Patch("R13", 13, "at once");
  now.listedRestart = true;
  server_.Offer(now);
  ASSERT_EQ(Update("Patch"), kDSOk);
  EXPECT_EQ(ReadFile(Folder("Patch") + "lxpatch.dat"), "at once");
  EXPECT_FALSE(PatchType::IsNewPatchAvailable(1));
  // The newer package went in at once: the older one that waited is gone.
  EXPECT_FALSE(std::filesystem::exists(Folder("Patch") + ".update/.target"));
}

TEST_F(DeliveryTest, AFileThatCannotLandLeavesTheChannelAsItWas) {
  UpdateServer::Channel m1 = Message("M1", UpdateServer::Serve::kSigned);
  m1.files = {{"a.dat", "old a"}};
  server_.Offer(m1);
  ASSERT_EQ(Update("Message"), kDSOk);
  // A folder stands where the package's second file would go.
  std::filesystem::create_directories(Folder("Message") + "b.dat");
  std::ofstream(Folder("Message") + "b.dat/keep.txt") << "kept";
  UpdateServer::Channel m2 = Message("M2", UpdateServer::Serve::kSigned);
  // M2 has to count as newer than M1, or the update would end in kDSErrorOlderPackage instead of
  // reaching the file that cannot land.
  m2.sequence = 2;
  m2.files = {{"a.dat", "new a"}, {"b.dat", "new b"}};
  server_.Offer(m2);
  ASSERT_EQ(Update("Message"), kDSOk);
  EXPECT_EQ(Error("Message"), kDSErrorDiskFull);
  // a.dat comes first and could have been replaced, so its old text shows that the install takes
  // effect whole or not at all.
  EXPECT_EQ(ReadFile(Folder("Message") + "a.dat"), "old a");
  EXPECT_EQ(ReadFile(Folder("Message") + "b.dat/keep.txt"), "kept");
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetInstalledVersion, "Message"), "M1");
  // Nothing of the attempt is left beside the channel's folder.
  for (const auto& entry : std::filesystem::directory_iterator(Folder("")))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

TEST_F(DeliveryTest, ALinkInTheChannelsFolderRefusesTheInstall) {
  LxTest::TempDir shared;
  LxTest::TempDir outside;
  ASSERT_EQ(service_.SetSharedDownloadDir(shared.path().c_str(), TRUE), kDSOk);
  struct Case {
    const char* name;
    const char* link;  // below the shared folder, to the outside folder
    bool restart;
  };
  const Case kCases[] = {
      {"the channel's folder", "Message", false},
      {"a folder in it", "Message/inbox", false},
      {"the agent's folder in it", "Message/.update", false},
      {"the channel's folder, for the restart", "Message", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The order matters: the channel's folder is made first so that a link below it has a parent,
    // then whatever stands at the link's place is removed, which in the first and last cases is
    // the folder just made. Where remove_all meets a link from the round before, it deletes the
    // link and leaves its target alone.
    std::filesystem::remove_all(shared.File("Message"));
    std::filesystem::create_directories(shared.File("Message"));
    std::filesystem::remove_all(shared.File(c.link));
    std::filesystem::create_directory_symlink(outside.path(), shared.File(c.link));
    UpdateServer::Channel channel = Message("M6", UpdateServer::Serve::kSigned);
    channel.restart = c.restart;
    server_.Offer(channel);
    ASSERT_EQ(service_.ResetChannel("Message"), kDSOk);
    ASSERT_EQ(Update("Message"), kDSOk);
    EXPECT_EQ(Error("Message"), kDSErrorUnsafeFolder);
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
  }
}

// A folder in which nothing can be made for the time it lives (the file system's immutable
// flag, which binds the superuser too); false when this file system or user cannot set it.
class FrozenFolder {
 public:
  // Opens the folder and adds the immutable bit to the flags it already has. The descriptor stays
  // open because the destructor needs it to take the bit off again. A failure in opening, reading
  // or setting leaves m_frozen false, which callers must check before relying on the folder.
  explicit FrozenFolder(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags |= FS_IMMUTABLE_FL;
    m_frozen = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // Reads the flags afresh and clears just the immutable bit, if this object set it. Without this
  // the folder could not be emptied or deleted when the test's files are cleared away.
  ~FrozenFolder() {
    int flags = 0;
    if (m_frozen && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
    }
    if (m_fd >= 0) ::close(m_fd);
  }
  FrozenFolder(const FrozenFolder&) = delete;
  FrozenFolder& operator=(const FrozenFolder&) = delete;
  bool Frozen() const { return m_frozen; }

 private:
  int m_fd;
  bool m_frozen = false;
};

// A folder the agent cannot make for another cause than a link is a failed write, and is not
// logged as a link.
TEST_F(DeliveryTest, AFolderThatCannotBeMadeIsAFailedWriteNotALink) {
  std::filesystem::create_directories(Folder("Message"));
  FrozenFolder frozen(Folder("Message"));
  if (!frozen.Frozen()) GTEST_SKIP() << "this file system or user keeps no immutable folder";
  UpdateServer::Channel channel = Message("M6", UpdateServer::Serve::kSigned);
  channel.restart = true;
  server_.Offer(channel);
  Host::TakeLogLines();
  ASSERT_EQ(Update("Message"), kDSOk);
  EXPECT_EQ(Error("Message"), kDSErrorDiskFull);
  EXPECT_FALSE(Host::LogContains("holds a link"));
}

// A reset that cannot take the lock, or cannot write the channel's keys, says so and keeps the
// package that waits for the restart, as the keys still say.
TEST_F(DeliveryTest, AResetThatCannotBeDoneKeepsWhatWaits) {
  struct Case {
    const char* name;
    bool lockIsAFolder;  // else the folder of the keys is frozen
  };
  const Case kCases[] = {{"the lock cannot be had", true}, {"the keys cannot be written", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UpdateServer::Channel patch = Patch("R12", 12, "twelve");
    patch.restart = true;
    server_.Offer(patch);
    // Forgets the R12 of the round before, so that it is fetched and staged again.
    ASSERT_EQ(service_.ResetChannel("Patch"), kDSOk);
    ASSERT_EQ(Update("Patch"), kDSOk);
    std::string root = Host::SettingsDir() + "/Update/";
    if (c.lockIsAFolder) {
      // With a folder in the lock file's place the lock cannot be taken, so ResetChannel must
      // refuse and leave alone what waits.
      std::filesystem::remove(root + "agent.lock");
      std::filesystem::create_directory(root + "agent.lock");
      EXPECT_EQ(service_.ResetChannel("Patch"), kDSNoResource);
      std::filesystem::remove(root + "agent.lock");
    } else {
      // Lives just in this block, so the folder takes writes again before the checks below.
      FrozenFolder frozen(root);       // the keys' file is written by a rename in it
      if (!frozen.Frozen()) continue;  // no immutable folder here
      EXPECT_EQ(service_.ResetChannel("Patch"), kDSNoResource);
    }
    EXPECT_TRUE(std::filesystem::exists(Folder("Patch") + ".update/.target/lxpatch.dat"));
    BOOL pending = FALSE;
    service_.GetInstallPending("Patch", &pending);
    EXPECT_TRUE(pending);
  }
}

TEST_F(DeliveryTest, WhatWaitsForTheRestartIsCheckedAgainAndInstalledAtTheNextStart) {
  // Installed at once, R11 is what the refused package must leave in place. The tampered case
  // comes first because the good one replaces R11.
  UpdateServer::Channel r11 = Patch("R11", 11, "eleven");
  server_.Offer(r11);
  ASSERT_EQ(Update("Patch"), kDSOk);
  struct Case {
    const char* name;
    bool tamper;  // the waiting package is changed on the disk
    const char* after;
    LONG error;
  };
  const Case kCases[] = {{"changed while it waited", true, "eleven", kDSErrorSignature},
                         {"as it came", false, "twelve", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UpdateServer::Channel r12 = Patch("R12", 12, "twelve");
    r12.restart = true;
    server_.Offer(r12);
    ASSERT_EQ(Update("Patch"), kDSOk);
    ASSERT_TRUE(PatchType::IsNewPatchAvailable(1));
    // The package is kept inside the staged tree, beside its signature, and is what the next start
    // can check again.
    std::string waiting = Folder("Patch") + ".update/.target/.update/package.lxu";
    ASSERT_TRUE(std::filesystem::exists(waiting));
    if (c.tamper) {
      std::string bytes = ReadFile(waiting);
      // Quotes included, the old and new texts are 5 characters each, so the length stays the same
      // and the signature is what no longer fits. If the text were not found, replace would throw
      // instead of leaving the package unchanged.
      bytes.replace(bytes.find("\"R12\""), 5, "\"R13\"");
      std::ofstream(waiting, std::ios::trunc) << bytes;
    }
    std::vector<Host::StagedUpdate> done = Host::InstallStagedUpdates();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].channel, "Patch");
    EXPECT_EQ(done[0].error, c.error);
    EXPECT_EQ(Error("Patch"), c.error);
    EXPECT_EQ(ReadFile(Folder("Patch") + "lxpatch.dat"), c.after);
    EXPECT_EQ(ReadFile(Folder("Patch") + "bin/lxw.dat"), c.after);
    // Nothing waits any more: no prompt to restart, nothing to install at the start after.
    EXPECT_FALSE(PatchType::IsNewPatchAvailable(1));
    EXPECT_FALSE(std::filesystem::exists(Folder("Patch") + ".update/.target"));
    EXPECT_TRUE(Host::InstallStagedUpdates().empty());
  }
  EXPECT_EQ(Text(&DeliverySystemServiceManager::GetInstalledVersion, "Patch"), "R12");
}

// Each channel that waited for the restart is logged with its own reason, not one of a channel
// before it.
TEST_F(DeliveryTest, EachChannelThatWaitedSaysItsOwnReason) {
  UpdateServer::Channel patch = Patch("R12", 12, "twelve");
  patch.restart = true;
  UpdateServer::Channel message = Message("M2", UpdateServer::Serve::kSigned);
  message.restart = true;
  for (const UpdateServer::Channel& c : {patch, message}) {
    server_.Offer(c);
    ASSERT_EQ(Update(c.name.c_str()), kDSOk);
  }
  // What waits for Message is Patch's package, properly signed.
  for (const char* file : {"package.lxu", "package.lxu.sig"})
    std::filesystem::copy_file(Folder("Patch") + ".update/.target/.update/" + file,
                               Folder("Message") + ".update/.target/.update/" + file,
                               std::filesystem::copy_options::overwrite_existing);
  Host::TakeLogLines();
  std::vector<Host::StagedUpdate> done = Host::InstallStagedUpdates();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].error, 0);
  // The signature was copied along with its package and still verifies, so this refusal rests on
  // the channel named in the package: kDSErrorInvalidPackage, not kDSErrorSignature.
  EXPECT_EQ(done[1].error, kDSErrorInvalidPackage);
  EXPECT_TRUE(Host::LogContains("the package that waits is Patch's"));
  EXPECT_FALSE(Host::LogContains("could not be installed"));
}

TEST_F(DeliveryTest, AnInstallCutShortLeavesTheOldFilesOrTheNewOnesWhole) {
  // These names must match what the install passes to its step hook; the exit code 3 below proves
  // that the named step was reached.
  for (const char* step : {"tree written", "old tree moved aside", "swapped"}) {
    SCOPED_TRACE(step);
    // Each round begins with a reset and without the folder, then offers R11 to be live and R12 to
    // wait, so a round does not build on the files of the one before.
    ASSERT_EQ(service_.ResetChannel("Patch"), kDSOk);
    std::filesystem::remove_all(Folder("Patch"));
    server_.Offer(Patch("R11", 11, "eleven"));
    ASSERT_EQ(Update("Patch"), kDSOk);
    UpdateServer::Channel r12 = Patch("R12", 12, "twelve");
    r12.restart = true;
    // R12 alone brings this file, so its presence tells which tree stands in the channel's folder
    // after the cut.
    r12.files.push_back({"new.dat", "twelve"});
    server_.Offer(r12);
    ASSERT_EQ(Update("Patch"), kDSOk);
    // The host starts, and its process ends in the middle of the install.
    std::string at = step;
    // The install runs in a process of its own because the hook leaves through _exit, which runs
    // no destructors or exit handlers, much like a process that is killed. The lambdas hold the
    // step's name by value.
    LxTest::SecondProcess crash({[at] {
      // With the exchange of two folders in one rename refused, the install has to move the old
      // tree aside and then the new one in, which is what gives the cut in between its step.
      Host::SetRenameExchangeRefused(true);
      Host::SetInstallStepHook([at](const std::string& now) {
        if (now == at) ::_exit(3);
      });
      Host::InstallStagedUpdates();
    }});
    EXPECT_FALSE(crash.Next());
    EXPECT_EQ(crash.Wait(), 3);
    std::string patch = Folder("Patch");
    // Three states are allowed: the new tree with new.dat, the old tree without it, or no folder
    // at all when the cut fell between the two moves. What may not occur is old text beside
    // new.dat.
    if (std::filesystem::exists(patch + "new.dat")) {
      EXPECT_EQ(ReadFile(patch + "lxpatch.dat"), "twelve");
    } else if (std::filesystem::exists(patch)) {
      EXPECT_EQ(ReadFile(patch + "lxpatch.dat"), "eleven");
    }
    // The next start puts back what the cut left and installs what still waits.
    std::vector<Host::StagedUpdate> done = Host::InstallStagedUpdates();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].error, 0);
    for (const char* file : {"lxpatch.dat", "bin/lxw.dat", "new.dat"})
      EXPECT_EQ(ReadFile(patch + file), "twelve") << file;
  }
}

TEST_F(DeliveryTest, AnUnreachableOrUnconfiguredServer) {
  // UpdateNow starts even though the server cannot be reached; the failure shows up as the
  // channel's error. CheckAvailable returns the same code combined with kDSServerFacility.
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
  // Starts as TRUE, so the check shows that the call wrote FALSE and that the refused start left
  // no update running.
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
  // Patch was not offered, so it has no available version and is inactive below, though it is
  // still a known channel that can be selected.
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
  // A second object sees just what was committed: service_ keeps its change to itself until the
  // commit, which makes other the witness in the checks below.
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
  // Called directly rather than through Update: without pumping, the update stays started and
  // unfinished, which is the state the busy answers need.
  ASSERT_EQ(service_.UpdateNow("Message"), kDSOk);
  EXPECT_EQ(service_.UpdateNow("Message"), kDSBusy);
  EXPECT_EQ(service_.ResetChannel("Message"), kDSBusy);
  BOOL busy = FALSE;
  service_.GetUpdateNowBusy(&busy);
  EXPECT_TRUE(busy);
  ASSERT_EQ(service_.CancelUpdates(), kDSOk);
  service_.GetUpdateNowBusy(&busy);
  EXPECT_FALSE(busy);
  // The completion event is still delivered, once, even though the update was stopped before it
  // asked for a package.
  Host::PumpMessages();
  EXPECT_EQ(events_.completed, 1);
  EXPECT_EQ(Error("Message"), kDSErrorCancelled);
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);
}

// Another process's update, stopped through the folder: the stop waits in it until that
// update's next step, which ends it without fetching anything.
TEST_F(DeliveryTest, AStopReachesTheUpdateOfAnotherProcess) {
  server_.Offer(Message("M4", UpdateServer::Serve::kSigned));
  // Set in the second process by its first step; made with new, so the object and its update
  // outlive that step.
  DeliverySystemServiceManagerChannelWithEvents* other = nullptr;
  LxTest::SecondProcess process({[&] {
                                   other = new DeliverySystemServiceManagerChannelWithEvents;
                                   if (other->UpdateNow("Message") != kDSOk) ::_exit(2);
                                 },
                                 [] { Host::PumpMessages(); }});
  // Once the first step is done the other update is started but idle, as its process pumps no
  // messages until the second step. The stop therefore arrives before anything is fetched.
  ASSERT_TRUE(process.Next());
  BOOL busy = FALSE;
  service_.GetUpdateNowBusy(&busy);
  EXPECT_TRUE(busy);
  EXPECT_EQ(service_.UpdateNow("Message"), kDSBusy);
  ASSERT_EQ(service_.CancelUpdates(), kDSOk);
  ASSERT_TRUE(process.Next());
  EXPECT_EQ(process.Wait(), 0);
  service_.GetUpdateNowBusy(&busy);
  EXPECT_FALSE(busy);
  EXPECT_EQ(Error("Message"), kDSErrorCancelled);
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);
  // The request must be gone once it has been obeyed, or it would be there to stop the next update
  // too.
  EXPECT_FALSE(std::filesystem::exists(Host::SettingsDir() + "/Update/stop.request"));
}

// Two users whose downloads share one folder: the lock is the folder's, so the second waits
// for the first although their settings folders differ.
TEST_F(DeliveryTest, TwoUsersOfOneSharedFolderDoNotInstallAtOnce) {
  LxTest::TempDir shared;
  LxTest::TempDir otherSettings;
  server_.Configure(otherSettings.path());
  server_.Offer(Message("M5", UpdateServer::Serve::kSigned));
  LxTest::SecondProcess process({[&] {
    Host::SetSettingsDir(otherSettings.path());
    auto* other = new DeliverySystemServiceManager;
    other->SetSharedDownloadDir(shared.path().c_str(), TRUE);
    if (other->UpdateNow("Message") != kDSOk) ::_exit(2);
  }});
  ASSERT_TRUE(process.Next());
  ASSERT_EQ(service_.SetSharedDownloadDir(shared.path().c_str(), TRUE), kDSOk);
  EXPECT_EQ(service_.UpdateNow("Message"), kDSBusy);
  // The other update never finishes: its process just ends, and with it the lock goes, so the
  // update below can start.
  EXPECT_EQ(process.Wait(), 0);
  EXPECT_EQ(Update("Message"), kDSOk);
  EXPECT_EQ(ReadFile(shared.File("Message/inbox/notes.txt")), "notes of M5");
}

}  // namespace

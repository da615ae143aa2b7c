// Product update at the console against the tests' update server: the status lists what the
// server offers, Get Updates downloads with its progress and installs once, a tampered package
// changes nothing, the options are saved, and a critical update answers its result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/console_run.h"
#include "support/host_fixture.h"
#include "support/update_server.h"

namespace {

using LxTest::RunOnCompany;

// Runs the console's update command as a user would and judges it by exit status, printed text,
// files in the settings folder and the number of packages the server was asked for. Set-up makes a
// sample company and points its settings at a local server. Each fixture test offers a channel and
// then runs commands on that same folder, so what one run installs or saves is there for the next
// run of the test. Every test gets a fresh folder and server. The key tool is tested without the
// fixture, through the shell.
class UpdateConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ASSERT checks end the set-up at the first failure, and gtest then skips the test body,
    // so no command runs against a server that did not start or a company that was not made.
    ASSERT_TRUE(server_.Started());
    ASSERT_EQ(RunOnCompany(dir_, {"sample"}).status, 0);
    server_.Configure(dir_.File("settings"));
  }
  // Builds a channel with one file whose text carries the version: "M7" gives "notes M7", so
  // Notes() tells which version is installed. The server knows nothing of the channel until the
  // test passes it to Offer().
  LxTest::UpdateServer::Channel Message(
      const char* version,
      LxTest::UpdateServer::Serve serve = LxTest::UpdateServer::Serve::kSigned) {
    LxTest::UpdateServer::Channel c;
    c.name = "Message";
    c.display = "Service Messages";
    c.version = version;
    c.files = {{"notes.txt", std::string("notes ") + version}};
    c.serve = serve;
    return c;
  }
  // Reads the installed file whole. A missing file gives an empty text, so a comparison with
  // "notes M7" fails normally instead of throwing.
  std::string Notes() {
    std::ifstream in(dir_.File("settings/Update/Message/notes.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Declared before the server, so it is destroyed after it: the folder outlives the server that
  // was configured into it.
  LxTest::TempDir dir_;
  LxTest::UpdateServer server_;
};

TEST_F(UpdateConsoleTest, TheStatusShowsTheOverviewAndWhatTheServerOffers) {
  LxTest::UpdateServer::Channel message;
  message.name = "Message";
  message.display = "Service Messages";
  message.version = "M7";
  message.files = {{"notes.txt", "notes"}};
  server_.Offer(message);
  LxTest::RunResult r = RunOnCompany(dir_, {"update", "--status"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Update Lorvanix Desktop"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Automatic Update is ON"), std::string::npos);
  EXPECT_NE(r.out.find("v.1.4.2"), std::string::npos);
  EXPECT_NE(r.out.find("Message    Service Messages         Never Updated"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("M7 (new)"), std::string::npos);
  // The status downloads nothing.
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);

  // The same settings now name an address where nothing answers. The command then fails with
  // status 1 and gives its reason on the error stream.
  server_.Configure(dir_.File("settings"), LxTest::UpdateServer::UnreachableAddress());
  r = RunOnCompany(dir_, {"update", "--status"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not say what it offers (error 12029)"), std::string::npos) << r.err;
}

TEST_F(UpdateConsoleTest, GetUpdatesDownloadsWithProgressAndInstallsOnce) {
  server_.Offer(Message("M7"));
  LxTest::RunResult r = RunOnCompany(dir_, {"update", "--now", "--channel", "Message"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("  Service Messages 100% of 1 KB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Update Complete."), std::string::npos);
  EXPECT_NE(r.out.find("New files installed"), std::string::npos);
  EXPECT_EQ(Notes(), "notes M7");
  EXPECT_EQ(server_.PackageRequests("Message"), 1u);

  // The offer is unchanged, so this run must succeed without a download: the count of package
  // requests stays 1, where a second download would make it 2.
  r = RunOnCompany(dir_, {"update", "--now", "--channel", "Message"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server_.PackageRequests("Message"), 1u);
  EXPECT_EQ(Notes(), "notes M7");
}

TEST_F(UpdateConsoleTest, ATamperedPackageChangesNothing) {
  server_.Offer(Message("M7"));
  // A good M7 goes in first, so that the loop has an installed version which a bad package could
  // spoil.
  ASSERT_EQ(RunOnCompany(dir_, {"update", "--now", "--channel", "Message"}).status, 0);
  for (LxTest::UpdateServer::Serve bad :
       {LxTest::UpdateServer::Serve::kWronglySigned, LxTest::UpdateServer::Serve::kDamaged}) {
    // The bad package is offered as M8. Offered as M7 again it would not even be fetched, and the
    // check of the package would not be reached.
    server_.Offer(Message("M8", bad));
    LxTest::RunResult r = RunOnCompany(dir_, {"update", "--now", "--channel", "Message"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("Message was not updated (error"), std::string::npos) << r.err;
    EXPECT_EQ(Notes(), "notes M7");
  }
  // The refused packages must leave no half-received folder behind either.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("settings/Update/Message/.update/.incoming")));
}

TEST_F(UpdateConsoleTest, TheOptionsAreSavedAndALockedAutomaticUpdateIsSaid) {
  LxTest::RunResult r =
      RunOnCompany(dir_, {"update", "--options", "--shared", "on", "--folder", "/srv/updates"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Download Location: /srv/updates"), std::string::npos) << r.out;
  // With the settings as the set-up left them, switching automatic update off is refused with
  // status 2, and nothing but the file written next changes that.
  r = RunOnCompany(dir_, {"update", "--options", "--auto", "off"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("automatic update cannot be turned off here"), std::string::npos) << r.err;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next run reads it. With Select=disable the command refused above succeeds.
  std::ofstream(dir_.File("settings/dce.ini")) << "[LXDTAutoUpdateOptions]\nSelect=disable\n";
  r = RunOnCompany(dir_, {"update", "--options", "--auto", "off"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Automatic Update:\n    1) ( ) Yes\n    2) (*) No"), std::string::npos)
      << r.out;
  // The shared folder the user saved stays, window after window.
  EXPECT_NE(r.out.find("Download Location: /srv/updates"), std::string::npos) << r.out;
}

TEST_F(UpdateConsoleTest, ACriticalUpdateAnswersItsResult) {
  server_.Offer(Message("M7"));
  // The blanks around the name are deliberate: the channel is found without them.
  LxTest::RunResult r = RunOnCompany(dir_, {"update", "--critical", " Message "});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The critical update is complete."), std::string::npos);
  EXPECT_EQ(Notes(), "notes M7");
  // "~" separates the names. An empty name between two separators makes the list malformed, while
  // "Message~Bogus" below is a proper list with an unknown channel; both end with status 2 but
  // with different messages.
  r = RunOnCompany(dir_, {"update", "--critical", "Message~~Patch"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("is not a list of channel names"), std::string::npos) << r.err;
  r = RunOnCompany(dir_, {"update", "--critical", "Message~Bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("there is no update channel Bogus"), std::string::npos) << r.err;
  r = RunOnCompany(dir_, {"update", "--stop"});
  EXPECT_EQ(r.out, "No update runs.\n");
}

// As the README shows it: one lorvanix updates, a second one on the same company file stops it.
TEST_F(UpdateConsoleTest, StopReachesTheUpdateOfAnotherLorvanixOnTheSameCompanyFile) {
  server_.Offer(Message("M7"));
  // The delay keeps the first update busy long enough for the second process to start and stop it.
  server_.SetDelay(std::chrono::milliseconds(3000));
  LxTest::RunResult updating;
  // The thread writes into the result by reference, so it may be read only after the join.
  std::thread first([&] {
    updating = RunOnCompany(dir_, {"update", "--now", "--channel", "Message"});
  });
  while (!server_.ListingAsked()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  LxTest::TempDir second;
  // Sent only once the server was asked for its listing, since an earlier stop could find no
  // update running. The second process has a folder of its own but takes the company arguments and
  // settings folder of the first.
  LxTest::RunResult stopped = LxTest::RunLorvanix(
      second, LxTest::CompanyArgs(dir_, {"update", "--stop"}), "", dir_.File("settings"));
  // Joining comes before any check: it makes the result of the first run complete, and a thread
  // destroyed while still joinable would end the whole test program.
  first.join();
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_EQ(stopped.out, "The update stopped.\n");
  EXPECT_EQ(updating.status, 1);
  EXPECT_NE(updating.err.find("Message was not updated (error 15101"), std::string::npos)
      << updating.err;
  // The stop came after the listing was asked for and before any package was.
  EXPECT_EQ(server_.PackageRequests("Message"), 0u);
}

TEST_F(UpdateConsoleTest, AReleaseThatWaitsForTheRestartIsInstalledByTheNextLorvanixThatWrites) {
  LxTest::UpdateServer::Channel patch;
  patch.name = "Patch";
  patch.display = "Maintenance Releases";
  patch.version = "R12";
  patch.sequence = 12;
  patch.release = 12;
  // This flag makes the run below end with status 0 and "Install pending" while the file is not
  // yet in place.
  patch.restart = true;
  patch.files = {{"lxpatch.dat", "patch R12"}};
  server_.Offer(patch);
  LxTest::RunResult r = RunOnCompany(dir_, {"update", "--now", "--channel", "Patch"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Install pending"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("settings/Update/Patch/lxpatch.dat")));
  // A command that only reads writes nothing in the settings folder: the release waits on.
  r = RunOnCompany(dir_, {"accounts"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("waited for a restart"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("settings/Update/Patch/lxpatch.dat")));
  // The status command does write, so it installs the waiting release first, says so on the error
  // stream, and then lists it as installed.
  r = RunOnCompany(dir_, {"update", "--status"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Maintenance Releases R12, which waited for a restart, is installed."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("R12 (installed)"), std::string::npos) << r.out;
  EXPECT_EQ(LxTest::Slurp(dir_.File("settings/Update/Patch/lxpatch.dat")), "patch R12");
}

// lxupdatekey as the README shows it: a key pair in a folder it makes, never over another one,
// and no package the agent would refuse.
TEST(UpdateKeyToolTest, MakesKeysOnceAndOnlyPackagesTheAgentTakes) {
  LxTest::TempDir dir;
  // Runs the tool through the shell and returns its exit code. Both output streams go to the file
  // "out", which each call overwrites, so a message has to be read before the next call. Arguments
  // are pasted in as they are; callers quote paths themselves.
  auto tool = [&](const std::string& args) {
    std::string command = std::string(LX_BIN_DIR) + "/lxupdatekey " + args + " >" +
                          LxTest::Quote(dir.File("out")) + " 2>&1";
    return WEXITSTATUS(std::system(command.c_str()));
  };
  std::string keys = dir.File("new/keys");
  ASSERT_EQ(tool("keygen " + LxTest::Quote(keys)), 0) << LxTest::Slurp(dir.File("out"));
  struct stat info {};
  ASSERT_EQ(::stat((keys + "/update_private.key").c_str(), &info), 0);
  // The mask drops the file type bits; what remains must let only the owner read and write the
  // private key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string privateKey = LxTest::Slurp(keys + "/update_private.key");
  // A second keygen must fail and leave the key as it was, which the comparison of the contents
  // below proves.
  EXPECT_EQ(tool("keygen " + LxTest::Quote(keys)), 1);
  EXPECT_NE(LxTest::Slurp(dir.File("out")).find("exists already"), std::string::npos);
  EXPECT_EQ(LxTest::Slurp(keys + "/update_private.key"), privateKey);

  std::ofstream(dir.File("data.txt")) << "data";
  std::string data = LxTest::Quote(dir.File("data.txt"));
  std::string package = LxTest::Quote(dir.File("p.lxu"));
  // One path for each way out of bounds: climbing up, absolute, with a "." step, and inside the
  // .update folder.
  for (const char* path : {"../up.txt", "/etc/abs.txt", "a/./b.txt", ".update/installed"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(tool("pack --channel Patch --version R1 --sequence 1 " + package + " " +
                   LxTest::Quote(std::string(path) + "=" + dir.File("data.txt"))),
              1);
    EXPECT_NE(LxTest::Slurp(dir.File("out")).find("is no path in a channel's folder"),
              std::string::npos);
  }
  // 65 bytes is one more than the limit; the tab is refused with the same message although
  // "R1\tbeta" is short.
  for (const std::string& version : {std::string(65, 'R'), std::string("R1\tbeta")}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(tool("pack --channel Patch --version " + LxTest::Quote(version) + " --sequence 1 " +
                   package + " " + data),
              1);
    EXPECT_NE(LxTest::Slurp(dir.File("out")).find("a version is at most 64 bytes"),
              std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("p.lxu")));
  EXPECT_EQ(tool("pack --channel Patch --version R1 " + package + " " + data), 2);  // no order
  // The data path is already quoted, and the shell joins it with the bare prefix "bin/x.txt=" into
  // one argument.
  EXPECT_EQ(tool("pack --channel Patch --version R1 --sequence 1 --restart " + package + " " +
                 "bin/x.txt=" + data),
            0);
  EXPECT_EQ(
      tool("sign " + package + " --private-key " + LxTest::Quote(keys + "/update_private.key")), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("p.lxu.sig")));
}

}  // namespace

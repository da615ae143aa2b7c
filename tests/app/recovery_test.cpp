// The console host's download against the loopback bank: its exit status for what was done,
// and an interrupted download: the process killed while its statement request is at the bank,
// then the next download completes that connection first, with the same transaction id and
// the same PIN, says so, and stores every row once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/console_run.h"
#include "support/ofx_server.h"

namespace {

namespace fs = std::filesystem;
using LxTest::RunResult;

class RecoveryConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    // An installation of its own whose root list trusts the test bank: the console's files
    // linked into it, since the module and the list are found beside the program.
    std::string root = dir_.File("install");
    for (const char* sub : {"bin", "lib", "share/lorvanix"})
      fs::create_directories(root + "/" + sub);
    for (const char* file :
         {"bin/lorvanix", "lib/liblxonline.so", "lib/liblxhost.so", "lib/liblxtestaccess.so"}) {
      std::string from = std::string(LX_BIN_DIR) + "/../" + file;
      std::error_code error;
      fs::create_hard_link(from, root + "/" + file, error);
      if (error) fs::copy_file(from, root + "/" + file);
    }
    std::ofstream(root + "/share/lorvanix/test-ca.der", std::ios::binary) << server_.CaDer();
    std::ofstream(root + "/share/lorvanix/ofxroots.ini")
        << "; the test bank's root\nofxroots.crt 1\n2001 test-ca.der\n";
    program_ = root + "/bin/lorvanix";
    server_.ExpectSignOn("user1", "secret1");

    ASSERT_EQ(Run("sample").status, 0);
    RunResult bank = Run("bank add 'Loopback Bank' --url " + LxTest::Quote(server_.Url()) +
                         " --org 'Lorvanix Test Bank' --fid 19501");
    ASSERT_EQ(bank.status, 0) << bank.err;
    RunResult link =
        Run("account link Checking --bank 'Loopback Bank' --acctid 1234567890 --bankid 121000248");
    ASSERT_EQ(link.status, 0) << link.err;
  }

  std::string Command(const std::string& args, const std::string& answers) {
    std::ofstream(dir_.File("answers")) << answers;
    return LxTest::Quote(program_) + " --settings " + LxTest::Quote(dir_.File("settings")) +
           " --company " + LxTest::Quote(dir_.File("company.lxc")) + " --answers " +
           LxTest::Quote(dir_.File("answers")) + " " + args + " </dev/null >" +
           LxTest::Quote(dir_.File("out")) + " 2>" + LxTest::Quote(dir_.File("err"));
  }

  RunResult Run(const std::string& args, const std::string& answers = "") {
    int raw = std::system(Command(args, answers).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, LxTest::Slurp(dir_.File("out")),
            LxTest::Slurp(dir_.File("err"))};
  }

  // The account's downloaded rows: the lines of the listing as values, less its header line.
  size_t RowsOfChecking() {
    RunResult r = Run("downloaded Checking --csv");
    size_t lines = 0;
    for (size_t at = r.out.find('\n'); at != std::string::npos; at = r.out.find('\n', at + 1))
      ++lines;
    return lines > 0 ? lines - 1 : 0;
  }

  // A download of Checking killed while the bank holds its answer back; answers the
  // transaction id of the request left in flight.
  std::string InterruptDownload() {
    server_.SetDelay(std::chrono::seconds(20));
    std::string background = Command("download Checking --user user1", "PIN=secret1\n") +
                             " & echo $! >" + LxTest::Quote(dir_.File("pid"));
    EXPECT_EQ(std::system(background.c_str()), 0);
    EXPECT_TRUE(server_.WaitForRequests(1, std::chrono::seconds(60)))
        << LxTest::Slurp(dir_.File("out")) << LxTest::Slurp(dir_.File("err"));
    pid_t pid = static_cast<pid_t>(std::stol(LxTest::Slurp(dir_.File("pid"))));
    EXPECT_EQ(::kill(pid, SIGKILL), 0);
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server_.SetDelay(std::chrono::milliseconds(0));
    return server_.RequestCount() > 0 ? server_.Requests()[0].Field("STMTTRNRQ", "TRNUID") : "";
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
  std::string program_;
};

TEST_F(RecoveryConsoleTest, TheExitStatusOfADownloadSaysWhatWasDone) {
  struct Row {
    const char* args;
    const char* answers;
    int status;
    const char* said;  // on standard output for 0, on standard error else
  };
  const Row kRows[] = {
      {"download Checking --user user1", "PIN=secret1\nClose\n", 0,
       "Statement download for Checking completed."},
      {"download Checking", "", 2, "No PIN was given; nothing was sent."},
      {"download Savings", "PIN=secret1\n", 2, "Savings is not an online account"},
      {"download Nowhere", "", 2, "no account named Nowhere"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.args);
    RunResult r = Run(row.args, row.answers);
    EXPECT_EQ(r.status, row.status) << r.out << r.err;
    EXPECT_NE((row.status == 0 ? r.out : r.err).find(row.said), std::string::npos)
        << r.out << r.err;
  }
}

TEST_F(RecoveryConsoleTest, ADownloadKilledMidSessionIsCompletedByTheNextRun) {
  size_t before = RowsOfChecking();
  std::string inFlight = InterruptDownload();
  ASSERT_FALSE(inFlight.empty());

  // One PIN signs on both the completed connection and the new request.
  RunResult r = Run("download Checking", "PIN=secret1\nClose\nClose\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(r.out, "PIN: "), 1u) << r.out;
  EXPECT_NE(r.out.find("The last online connection with Loopback Bank was not completed; it is "
                       "completed first."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1 request was sent again as before"), std::string::npos) << r.out;
  ASSERT_GE(server_.RequestCount(), 3u);
  EXPECT_EQ(server_.Requests()[1].Field("STMTTRNRQ", "TRNUID"), inFlight);
  EXPECT_EQ(server_.Repeats(), std::vector<std::string>{inFlight});
  size_t after = RowsOfChecking();
  EXPECT_EQ(after - before, 5u) << "each downloaded row once";

  // Nothing is left in flight: the next download is an ordinary one.
  RunResult again = Run("download Checking", "PIN=secret1\nClose\n");
  EXPECT_EQ(again.out.find("not completed"), std::string::npos) << again.out;
  EXPECT_EQ(RowsOfChecking(), after);
}

TEST_F(RecoveryConsoleTest, ACompletedConnectionIsWorkDoneWhenTheNewRequestFails) {
  // Savings is at a bank that cannot be reached.
  ASSERT_EQ(Run("bank add 'Closed Bank' --url https://127.0.0.1:1/ofx --bid 19502").status, 0);
  ASSERT_EQ(Run("account link Savings --bank 'Closed Bank' --acctid 555 --bankid 121000248").status,
            0);
  size_t before = RowsOfChecking();
  ASSERT_FALSE(InterruptDownload().empty());

  RunResult r = Run("download Savings --user user2", "PIN=secret1\nClose\nPIN=other\n");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("The interrupted connection with Loopback Bank was completed"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("the statement download for Savings that followed it was not completed"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(RowsOfChecking() - before, 5u);
}

}  // namespace

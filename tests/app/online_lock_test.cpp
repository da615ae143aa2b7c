// Exclusive use of online banking between lorvanix processes sharing one company file: the
// second is refused with the holder named, and gets it once the first has exited, also after
// the first was killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/console_run.h"

namespace {

constexpr int kWaitMs = 60000;  // sanitizer builds start slowly on a busy machine

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One lorvanix process: standard input is a pipe held open until CloseInput, standard output
// a pipe read as it comes, standard error a file.
class Lorvanix {
 public:
  Lorvanix(const std::vector<std::string>& args, const std::string& errFile) : m_errFile(errFile) {
    std::string program = std::string(LX_BIN_DIR) + "/lorvanix";
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    LxTest::ExportTestClock();
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err, 2);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(err);
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    m_output = out[0];
  }

  ~Lorvanix() {
    if (m_pid > 0 && !m_exited) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
    CloseInput();
    if (m_output >= 0) ::close(m_output);
  }

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }

  // Reads standard output until it holds the text; false when the process ends or time runs
  // out first.
  bool WaitForOutput(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (m_out.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }

  void CloseInput() {
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
  }

  void Kill() { ::kill(m_pid, SIGKILL); }

  // The exit status (-1 when it did not exit normally); the output is read to its end.
  int Wait() {
    while (ReadSome(kWaitMs)) {
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Out() const { return m_out; }
  std::string Err() const { return Slurp(m_errFile); }

 private:
  bool ReadSome(int timeoutMs) {
    if (m_output < 0) return false;
    pollfd p{m_output, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(m_output, buffer, sizeof buffer);
    if (n <= 0) return false;
    m_out.append(buffer, static_cast<size_t>(n));
    return true;
  }

  std::string m_errFile;
  pid_t m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  bool m_exited = false;
  std::string m_out;
};

class OnlineLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LxTest::RunResult made =
        LxTest::RunLorvanix(dir_, "--company " + dir_.File("company.lxc") + " start");
    ASSERT_EQ(made.status, 0) << made.err;
  }

  std::vector<std::string> Args(const std::string& user, bool multiUser,
                                const std::string& command = "online-lock") {
    std::vector<std::string> args{"--settings", dir_.File("settings"), "--company",
                                  dir_.File("company.lxc")};
    if (multiUser) args.push_back("--multi-user");
    args.insert(args.end(), {"--yes", "--user", user, command});
    return args;
  }

  std::string ErrFile(const std::string& user) { return dir_.File(user + ".err"); }

  static std::string HeldBy(const std::string& user) {
    return "Exclusive use of online banking is held by " + user + ".";
  }

  // A second user who finds the lock taken: refused, with the holder named.
  void ExpectRefused(const std::string& holder) {
    Lorvanix bob(Args("bob", true), ErrFile("bob"));
    ASSERT_TRUE(bob.Started());
    bob.CloseInput();
    EXPECT_NE(bob.Wait(), 0);
    EXPECT_NE(bob.Out().find("[Vero Reviz In Use]"), std::string::npos) << bob.Out();
    EXPECT_NE(bob.Out().find("Only one user at a time is allowed to do bank feeds. " + holder +
                             " must Release Exclusive Use from the Vero Reviz menu"),
              std::string::npos)
        << bob.Out();
    EXPECT_NE(bob.Out().find("lorvanix: exclusive use is given back when the holder's lorvanix "
                             "command ends"),
              std::string::npos)
        << bob.Out();
    EXPECT_EQ(bob.Out().find(HeldBy("bob")), std::string::npos);
    EXPECT_NE(bob.Err().find("not granted"), std::string::npos) << bob.Err();
  }

  // A second user who finds the lock free: takes it, and gives it back at the end of input.
  void ExpectGranted() {
    Lorvanix bob(Args("bob", true), ErrFile("bob"));
    ASSERT_TRUE(bob.Started());
    bob.CloseInput();
    EXPECT_EQ(bob.Wait(), 0) << bob.Err();
    EXPECT_NE(bob.Out().find(HeldBy("bob")), std::string::npos) << bob.Out();
    EXPECT_NE(bob.Out().find("Exclusive use of online banking released."), std::string::npos);
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(OnlineLockTest, SecondHolderIsRefusedUntilTheFirstExits) {
  Lorvanix alice(Args("alice", true), ErrFile("alice"));
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(alice.WaitForOutput(HeldBy("alice"))) << alice.Out() << alice.Err();
  // In multi-user mode the question was put (and answered by --yes).
  EXPECT_NE(alice.Out().find("you need to have exclusive use of the Vero Reviz features"),
            std::string::npos);
  ExpectRefused("alice");

  alice.CloseInput();
  EXPECT_EQ(alice.Wait(), 0) << alice.Err();
  EXPECT_NE(alice.Out().find("Exclusive use of online banking released."), std::string::npos);
  ExpectGranted();
}

TEST_F(OnlineLockTest, TheConsoleRunsOnTheClockItIsGiven) {
  const std::string command = "--company " + dir_.File("company.lxc") + " --yes online-lock";
  ::setenv("LORVANIX_CLOCK", "1830297600", 1);  // 2028-01-01 00:00:00 UTC
  LxTest::RunResult late = LxTest::RunLorvanix(dir_, command);
  ::setenv("LORVANIX_CLOCK", std::to_string(LxTest::kTestClockStart).c_str(), 1);
  EXPECT_NE(late.status, 0);
  EXPECT_NE(late.out.find("greater than December 31, 2027"), std::string::npos) << late.out;

  LxTest::RunResult onTheTestsDay = LxTest::RunLorvanix(dir_, command);
  EXPECT_EQ(onTheTestsDay.status, 0) << onTheTestsDay.err;
  EXPECT_NE(onTheTestsDay.out.find("Exclusive use of online banking released."), std::string::npos)
      << onTheTestsDay.out;
}

TEST_F(OnlineLockTest, AKilledHolderLeavesNoLockBehind) {
  Lorvanix alice(Args("alice", true), ErrFile("alice"));
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(alice.WaitForOutput(HeldBy("alice"))) << alice.Out() << alice.Err();
  ExpectRefused("alice");
  alice.Kill();
  EXPECT_EQ(alice.Wait(), -1);
  ExpectGranted();
}

TEST_F(OnlineLockTest, ASingleUserSessionKeepsEveryoneElseOut) {
  Lorvanix alice(Args("alice", false), ErrFile("alice"));
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(alice.WaitForOutput(HeldBy("alice"))) << alice.Out() << alice.Err();
  EXPECT_EQ(alice.Out().find("[Lorvanix Vero Reviz Features]"), std::string::npos);  // no question

  struct Case {
    bool multiUser;
    const char* command;
  };
  const Case kCases[] = {{false, "accounts"}, {true, "accounts"}, {true, "online-lock"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.command) + (c.multiUser ? " multi-user" : " single-user"));
    Lorvanix bob(Args("bob", c.multiUser, c.command), ErrFile("bob"));
    ASSERT_TRUE(bob.Started());
    bob.CloseInput();
    EXPECT_NE(bob.Wait(), 0);
    EXPECT_NE(bob.Err().find("is in use by alice (process"), std::string::npos) << bob.Err();
  }
  alice.CloseInput();
  EXPECT_EQ(alice.Wait(), 0) << alice.Err();
  ExpectGranted();
}

TEST_F(OnlineLockTest, TheUsersOwnOtherProcessIsNamedAsSuch) {
  // Single-user: the file itself is refused; multi-user: exclusive use is. Both times the holder
  // is the same user, who is told it is their own other process rather than to ask themselves.
  for (bool multiUser : {false, true}) {
    SCOPED_TRACE(multiUser ? "multi-user" : "single-user");
    Lorvanix first(Args("alice", multiUser), ErrFile("first"));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForOutput(HeldBy("alice"))) << first.Out() << first.Err();
    Lorvanix second(Args("alice", multiUser), ErrFile("second"));
    ASSERT_TRUE(second.Started());
    second.CloseInput();
    EXPECT_NE(second.Wait(), 0);
    std::string own = "lorvanix: alice is you: it is your own other lorvanix process (process " +
                      std::to_string(first.Pid()) + "); end it, then try again.";
    EXPECT_NE((second.Out() + second.Err()).find(own), std::string::npos)
        << second.Out() << second.Err();
    first.CloseInput();
    EXPECT_EQ(first.Wait(), 0) << first.Err();
  }
}

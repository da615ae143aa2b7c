// A second process of a test, forked from it: it runs its steps one at a time, each when the
// test lets it (Next), as another lorvanix on the same folders would. A step may end the
// process itself (as a crash would); otherwise it stays, holding what its steps took, until the
// test lets it go (Wait).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

namespace LxTest {

class SecondProcess {
 public:
  explicit SecondProcess(std::vector<std::function<void()>> steps) {
    int go[2];
    int done[2];
    if (::pipe2(go, O_CLOEXEC) != 0) return;
    if (::pipe2(done, O_CLOEXEC) != 0) {
      ::close(go[0]);
      ::close(go[1]);
      return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(go[1]);
      ::close(done[0]);
      char byte = 0;
      // No exit handlers run: the test's objects are the parent's.
      for (const std::function<void()>& step : steps) {
        if (::read(go[0], &byte, 1) != 1) ::_exit(0);
        step();
        if (::write(done[1], &byte, 1) != 1) ::_exit(1);
      }
      while (::read(go[0], &byte, 1) == 1) {
      }
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(done[1]);
    m_go = go[1];
    m_done = done[0];
  }
  SecondProcess(const SecondProcess&) = delete;
  SecondProcess& operator=(const SecondProcess&) = delete;
  ~SecondProcess() {
    if (m_pid > 0 && m_status == kRunning) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
    if (m_go >= 0) ::close(m_go);
    if (m_done >= 0) ::close(m_done);
  }

  bool Started() const { return m_pid > 0; }
  // Runs the next step: true once it is done, false when the process ended first.
  bool Next() {
    char byte = 1;
    return m_pid > 0 && ::write(m_go, &byte, 1) == 1 && ::read(m_done, &byte, 1) == 1;
  }
  // The exit status once it ended (-1 when it did not exit by itself).
  int Wait() {
    if (m_status != kRunning || m_pid <= 0) return m_status;
    if (m_go >= 0) ::close(m_go);
    m_go = -1;
    int raw = 0;
    if (::waitpid(m_pid, &raw, 0) < 0 && errno == EINTR) ::waitpid(m_pid, &raw, 0);
    m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return m_status;
  }

 private:
  static constexpr int kRunning = -2;
  pid_t m_pid = -1;
  int m_go = -1;
  int m_done = -1;
  int m_status = kRunning;
};

}  // namespace LxTest

// The payroll tests' host: a started module, a company with payroll data to send and a payroll
// service ID, and a user that presses buttons of the payroll windows by their ids (the questions
// of other windows go to the scripted user). The loopback payroll service is the test bank's
// server answering the service's paths.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "hostenv/payroll_data.h"
#include "lxonline/payroll_entry_points.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"

namespace LxTest {

// One answer to a window of the form: a button pressed after the fields (a list's rows are
// clicked by number from 1); look sees the window as it stands first.
struct Press {
  Press(int f, int b, std::vector<std::pair<int, std::string>> given = {},
        std::function<void(const Host::Prompt&)> seen = {})
      : form(f), button(b), fields(std::move(given)), look(std::move(seen)) {}
  int form;
  int button;
  std::vector<std::pair<int, std::string>> fields;
  std::function<void(const Host::Prompt&)> look;
};

class PressingUser : public Host::User {
 public:
  explicit PressingUser(Host::User* others) : m_others(others) {}
  void Queue(Press press) { m_presses.push_back(std::move(press)); }
  size_t Remaining() const { return m_presses.size(); }
  // How often a window of the form was put to the user.
  int TimesShown(int form) const {
    int n = 0;
    for (int f : m_forms) n += f == form;
    return n;
  }
  Host::Answer Ask(const Host::Prompt& prompt) override {
    if (prompt.kind == Host::Prompt::Kind::kForm) m_forms.push_back(prompt.formId);
    if (!m_presses.empty() && prompt.kind == Host::Prompt::Kind::kForm &&
        prompt.formId == m_presses.front().form) {
      Press press = std::move(m_presses.front());
      m_presses.pop_front();
      if (press.look) press.look(prompt);
      Host::Answer answer;
      answer.given = true;
      answer.button = press.button;
      answer.fields = press.fields;
      return answer;
    }
    return m_others ? m_others->Ask(prompt) : Host::Answer{};
  }

 private:
  Host::User* m_others;
  std::deque<Press> m_presses;
  std::vector<int> m_forms;
};

constexpr int kCentre = 890;
constexpr int kView = 404;
constexpr int kPinForm = 851;
constexpr int kDebugForm = 852;
constexpr int kMessagesWindow = 853;
constexpr int kClose = 51;
constexpr int kOk = 51;
constexpr int kCancel = 52;
constexpr int kSendAll = 865;
constexpr int kViewDetails = 868;
constexpr int kViewReceived = 870;
constexpr int kDeleteReceived = 871;
constexpr int kReceivedList = 861;
constexpr int kPinField = 879;
constexpr int kPrint = 420;

class PayrollFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    Host::SetUser(&pressing_);
    ASSERT_TRUE(Host::SetPayrollServiceId("PS-20001"));
    ASSERT_TRUE(Host::SetPayrollServiceValue("ServiceKind", "Assisted"));
  }

  // The payroll service answers a send with this body (status 200).
  void ServiceAnswers(const std::string& body, int status = 200) {
    server_.SetAnswer("/payroll/send", status, "application/json", body);
    UseService(server_.Url("/payroll"));
  }
  void UseService(const std::string& address) {
    _UtilWritePrivateProfileString("PayrollService", "Address", address.c_str(),
                                   GetLXDataIniFileName());
    _UtilWritePrivateProfileString("WebServices", "TrustedRootsFile", server_.CaFile().c_str(),
                                   GetLXDataIniFileName());
  }

  // Opens the send centre and runs it with the presses queued.
  void RunCentre() {
    OLPayrollService(true, true);
    Host::PumpMessages();
  }
  // Closes the send centre at its next showing, keeping it as the user saw it in centre_.
  void QueueClose() {
    pressing_.Queue({kCentre, kClose, {}, [this](const Host::Prompt& p) { centre_ = p; }});
  }
  // A press of Send All whose PIN prompt is answered.
  void QueueSend(const std::string& pin = "secret123") {
    pressing_.Queue({kCentre, kSendAll});
    pressing_.Queue({kPinForm, kOk, {{kPinField, pin}}});
  }

  // The sends that reached the service (its usage-data posts apart).
  size_t Sends() const {
    size_t sends = 0;
    for (const OfxServer::Request& r : server_.Requests()) sends += r.path == "/payroll/send";
    return sends;
  }

  // Whether some line of the prompt holds the text.
  static bool Shows(const Host::Prompt& prompt, const std::string& text) {
    for (const std::string& line : prompt.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  PressingUser pressing_{&user_};
  OfxServer server_;
  Host::Prompt centre_;
};

}  // namespace LxTest

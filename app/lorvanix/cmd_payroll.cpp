// "payroll [--send or --details or --view N or --print N or --delete N or --messages]": the
// payroll send centre. The module opens its window (Send/Receive Data) on the payroll tab; the
// console presses what the option asks for (Send All, the View buttons, Print, Delete), leaves
// every other question (the PIN, a confirmation, a message) to the user, prints the tab as it
// then stands and closes the window. --messages opens the payroll messages window at the
// terminal instead.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"
#include "hostenv/printing.h"

#include "console.h"
#include "lxonline/payroll_entry_points.h"
#include "markup_text.h"
#include "output.h"

namespace {

constexpr int kSendCentreForm = 890;
constexpr int kViewForm = 404;
constexpr int kMessagesForm = 853;
constexpr int kInboxList = 861;
constexpr int kSendAll = 865;
constexpr int kViewDetails = 868;
constexpr int kViewInbox = 870;
constexpr int kDelete = 871;
constexpr int kClose = 51;
constexpr int kPrint = 420;
constexpr int kMaxCentrePrompts = 8;

// The prompt's lines, rendered, each line of a text on its own.
void PrintLines(const Host::Prompt& prompt) {
  for (const std::string& line : prompt.lines) {
    const std::string text = RenderMarkup(line);
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start || end < text.size())
        std::printf("%s\n", EscapeText(text.substr(start, end - start)).c_str());
      start = end + 1;
    }
  }
}

// The rows the prompt's list offers (0 when it shows none).
int RowsOf(const Host::Prompt& prompt, int list) {
  for (const Host::PromptField& f : prompt.fields) {
    if (f.id != list) continue;
    size_t at = f.label.find("(1-");
    return at == std::string::npos ? 0 : std::atoi(f.label.c_str() + at + 3);
  }
  return 0;
}

// Answers the send centre's window as the option asks and hands every other question to the
// console's user.
class CentreDriver : public Host::User {
 public:
  CentreDriver(Host::User* user, std::string action, int row)
      : m_user(user), m_action(std::move(action)), m_row(row) {}

  Host::Answer Ask(const Host::Prompt& prompt) override {
    if (prompt.kind == Host::Prompt::Kind::kForm && prompt.formId == kSendCentreForm)
      return Centre(prompt);
    if (prompt.kind == Host::Prompt::Kind::kForm && prompt.formId == kViewForm && !m_action.empty())
      return View(prompt);
    return m_user ? m_user->Ask(prompt) : Host::Answer{};
  }

  bool Opened() const { return m_prompts > 0; }
  const std::string& Refusal() const { return m_refusal; }

 private:
  static Host::Answer Press(int button) {
    Host::Answer answer;
    answer.given = true;
    answer.button = button;
    return answer;
  }

  Host::Answer Centre(const Host::Prompt& prompt) {
    if (m_prompts++ == 0 && !m_action.empty() && m_prompts < kMaxCentrePrompts) {
      if (m_action == "--send") return Press(kSendAll);
      if (m_action == "--details") return Press(kViewDetails);
      int rows = RowsOf(prompt, kInboxList);
      if (m_row < 1 || m_row > rows) {
        m_refusal = "the payroll tab has no item received numbered " + std::to_string(m_row) +
                    (rows ? " (1-" + std::to_string(rows) + ")" : " (it has none)");
        return Press(kClose);
      }
      Host::Answer answer = Press(m_action == "--delete" ? kDelete : kViewInbox);
      answer.fields.push_back({kInboxList, std::to_string(m_row)});
      return answer;
    }
    std::printf("%s\n", EscapeText(RenderMarkup(prompt.title)).c_str());
    PrintLines(prompt);
    return Press(kClose);
  }

  // The message view: printed when asked, then shown (--view) or closed.
  Host::Answer View(const Host::Prompt& prompt) {
    if (m_action == "--print" && !m_printed) {
      m_printed = true;
      return Press(kPrint);
    }
    PrintLines(prompt);
    return Press(kClose);
  }

  Host::User* m_user;
  std::string m_action;
  int m_row;
  int m_prompts = 0;
  bool m_printed = false;
  std::string m_refusal;
};

// What Send All did, as the send centre and the payroll library logged it: only a send the
// service took and the company file recorded whole is said to be sent.
int SendOutcome(const std::vector<Host::LogLine>& lines) {
  auto logged = [&](const char* text) {
    for (const Host::LogLine& line : lines)
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  };
  if (logged("Send data failed")) return Fail("the payroll data was not sent");
  const std::string inPart = "PayrollService: the send was done in part: ";
  for (const Host::LogLine& line : lines) {
    size_t at = line.text.find(inPart);
    if (at != std::string::npos) return DoneInPart(line.text.substr(at + inPart.size()));
  }
  if (logged("PayrollService: the service took the payroll data")) {
    std::printf("The payroll data was sent.\n");
    return kExitDone;
  }
  if (logged("LX - Send Center: Nothing to send.")) {
    std::printf("No payroll data waits to be sent: nothing was sent.\n");
    return kExitDone;
  }
  if (logged("LX - Send Center: No legal address"))
    return Fail(
        "the payroll data was not sent: the company's legal address (street, city, state and "
        "zip) is not complete");
  return Fail("the payroll data was not sent");
}

int RunMessagesWindow(Console& console) {
  auto open = LX_MODULE_ENTRY(console.module(), OLPayrollBasicMsgs);
  if (!open) return Fail("the online module has no payroll messages window");
  open();
  Host::PumpMessages();
  HWND window = FindOurWindow(kWindowTypeForm, kMessagesForm, console.module().Instance());
  if (!window) return Fail("the payroll messages window did not open");
  Host::RunWindow(window);
  Host::PumpMessages();
  std::printf("The payroll messages window is closed.\n");
  return kExitDone;
}

int CmdPayroll(Console& console, const ParsedArgs& args) {
  std::string action;
  for (const char* option : {"--send", "--details", "--view", "--print", "--delete", "--messages"})
    if (args.Has(option)) action = option;
  if (action == "--messages") return RunMessagesWindow(console);
  int row = 0;
  if (action == "--view" || action == "--print" || action == "--delete") {
    char* end = nullptr;
    const std::string given = args.Value(action);
    long n = std::strtol(given.c_str(), &end, 10);
    if (given.empty() || !end || *end || n < 1 || n > 100000)
      return Fail("an item received is given by its number in the list (1 for the first)");
    row = static_cast<int>(n);
  }
  auto open = LX_MODULE_ENTRY(console.module(), OLPayrollService);
  if (!open) return Fail("the online module has no payroll send centre");

  CentreDriver driver(Host::GetUser(), action, row);
  Host::User* user = Host::GetUser();
  Host::SetUser(&driver);
  Host::TakeLogLines();
  Host::TakePrintedFiles();
  open(true, true);
  Host::PumpMessages();
  Host::SetUser(user);
  console.ReportPostedCommands();
  if (!driver.Opened()) return Fail("the payroll send centre did not open");
  if (!driver.Refusal().empty()) return Fail(driver.Refusal());
  if (action == "--print") {
    std::vector<std::string> printed = Host::TakePrintedFiles();
    if (printed.empty()) return Fail("the item could not be printed");
    std::printf("Printed item %d to %s\n", row, printed.back().c_str());
  }
  if (action == "--send") return SendOutcome(Host::TakeLogLines());
  return kExitDone;
}

CommandRegistrar kPayrollCommands({
    {139,
     "payroll",
     {Flag("--send",
           "presses Send All: the payroll data goes to the payroll service (the PIN is asked "
           "without echo), and its answer shows among the items received")
          .OneOf(1)
          .Writes(),
      Flag("--details", "shows the details of the payroll data waiting to be sent").OneOf(1),
      Option("--view", "N", "shows item received N (a service message in a message box)").OneOf(1),
      Option("--print", "N", "writes item received N to a PDF file and says where").OneOf(1),
      Option("--delete", "N", "deletes item received N after its question").OneOf(1).Writes(),
      Flag("--messages", "opens the payroll messages window at the terminal").OneOf(1)},
     "shows the payroll send centre's tab, after sending or acting on an item",
     "Opens the payroll send centre (Send/Receive Data) on its payroll tab and prints it: the\n"
     "items received from the payroll service (its answers and messages, numbered, \"new\"\n"
     "beside a service message not read yet) and the items to send (the payroll data that\n"
     "waits). The payroll service is lxw.ini's [PayrollService] Address (https).\n",
     CompanyUse::kExisting,
     true,
     CmdPayroll},
});

}  // namespace

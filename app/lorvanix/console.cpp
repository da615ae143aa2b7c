// The console host's session: the user, the company file and the module's life.
#include "console.h"

#include <cstdio>
#include <fstream>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "terminal_user.h"

namespace {

using StartFn = unsigned char (*)();
using VoidFn = void (*)();

}  // namespace

int Fail(const std::string& message) {
  std::fprintf(stderr, "lorvanix: %s\n", message.c_str());
  return 1;
}

std::string PrintableSummary(const std::string& cp1252) {
  std::string text = Util::Cp1252ToUtf8(cp1252);
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool ParseDate(const std::string& text, DateType32& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) == 3 ||
      std::sscanf(text.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) == 3) {
    date = DateType32(m, d, y);
    return y >= 1900 && date.IsValid();
  }
  return false;
}

bool ParseAmount(const std::string& text, int64_t& cents) {
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '$' && i == 0) continue;
    if (c == ',') continue;
    digits += c;
  }
  size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  if (whole.empty() || whole.size() > 12 || fraction.size() > 2 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos)
    return false;
  while (fraction.size() < 2) fraction += '0';
  cents = std::stoll(whole) * 100 + std::stoll(fraction);
  return cents > 0;
}

int32_t FindAccountNamed(const std::string& name) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (Util::CompareStrings(account.GetName().c_str(), name.c_str(), 0) == Util::kEqual)
      return recNum;
  }
  return 0;
}

int32_t FindNameNamed(const std::string& name) {
  EdListViewIter names(kListTypeNames);
  for (int32_t recNum = names.First(); recNum > 0; recNum = names.Next()) {
    CName each(recNum);
    if (Util::CompareStrings(each.GetName().c_str(), name.c_str(), 0) == Util::kEqual)
      return recNum;
  }
  return 0;
}

bool Console::SetUpUser(std::string& error) {
  if (!m_options.answersFile.empty()) {
    std::ifstream in(m_options.answersFile);
    if (!in) {
      error = "cannot read the answers file " + m_options.answersFile;
      return false;
    }
    auto user = std::make_unique<Host::ScriptedUser>();
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '#') continue;
      user->Queue(line);
    }
    user->SetAffirmativeWhenEmpty(m_options.yes);
    user->SetEcho(stdout, stderr);
    m_user = std::move(user);
  } else if (m_options.yes) {
    auto user = std::make_unique<Host::ScriptedUser>();
    user->SetAffirmativeWhenEmpty(true);
    user->SetEcho(stdout, stderr);
    m_user = std::move(user);
  } else {
    m_user = std::make_unique<TerminalUser>();
  }
  Host::SetUser(m_user.get());
  return true;
}

bool Console::OpenCompany(std::string& error) {
  Util::Status status = Host::OpenCompany(
      m_options.company, true,
      m_options.multiUser ? Host::OpenMode::kMultiUser : Host::OpenMode::kSingleUser);
  if (status.Failed()) {
    error = status.GetText();
    return false;
  }
  return true;
}

bool Console::StartModule(std::string& error) {
  if (!m_module.Load(DefaultModulePath(), error)) return false;
  auto start = m_module.FindAs<StartFn>("LXBankInitModule");
  if (!start) {
    error = "the online module has no LXBankInitModule";
    return false;
  }
  if (!start()) {
    error = "the online module did not start";
    StopModule();
    return false;
  }
  m_started = true;
  CNotifyDataOpenSystem opened(false);
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&opened);
  Host::PumpMessages();
  return true;
}

void Console::StopModule() {
  if (!m_module.IsLoaded()) return;
  Host::PumpMessages();
  if (m_started) {
    if (auto close = m_module.FindAs<VoidFn>("LXBankCloseSystem")) close();
  }
  if (auto stop = m_module.FindAs<VoidFn>("OnlineTermModule")) stop();
  m_started = false;
  m_module.Unload();
}

void Console::ReportPostedCommands() {
  for (const Host::PostedCommand& c : Host::TakePostedCommands())
    std::printf("posted host command %d (%d, %d)\n", c.command, c.arg1, c.arg2);
}

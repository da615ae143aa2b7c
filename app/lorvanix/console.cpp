// The console host's session: the user, the company file and the module's life.
#include "console.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/company.h"
#include "hostenv/messages.h"

#include "answers_user.h"
#include "console_notes.h"
#include "markup_text.h"
#include "output.h"
#include "store_failure.h"
#include "terminal_user.h"

// Takes a console run from installing the user who answers questions, through opening a company
// file and starting the online module, to stopping it again, and supplies the checks and messages
// used on the way. SwitchCompany shows the order the session depends on: stop the module, close
// the company, open the next one, start the module on it. The session methods return false with
// the reason in error, while the text checks return a problem, or an empty string when there is
// none. Fail and DoneInPart turn a message into lines on standard error and an exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "lorvanix: %s\n", message.c_str());
  // A refused write explains most failures that follow it, whatever the command took it for.
  std::string cause = UnsaidWriteFailure();
  if (!cause.empty())
    std::fprintf(stderr, "lorvanix: the company file refused a write: %s\n", cause.c_str());
  return kExitRefused;
}

// Unlike Fail it looks up no write failure and yields no exit status, so DoneInPart can use it for
// both of its lines.
void Advise(const std::string& message) { std::fprintf(stderr, "lorvanix: %s\n", message.c_str()); }

int DoneInPart(const std::string& message) {
  // Flushes buffered results first, so that where both streams share a terminal they appear ahead
  // of the message about what was left undone.
  std::fflush(stdout);
  Advise("done in part: " + message);
  std::string cause = UnsaidWriteFailure();
  if (!cause.empty()) Advise("the company file refused a write: " + cause);
  return kExitPartly;
}

std::string PrintableSummary(const std::string& cp1252) {
  // The text becomes UTF-8 before the markup is rendered, and the notes below are looked up in
  // this rendered text, not in the escaped copy.
  std::string text = RenderMarkup(Util::Cp1252ToUtf8(cp1252));
  std::string out;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The carriage return of a "\r\n" ending goes before EscapeText sees the line; otherwise it
    // would be escaped as a control character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += EscapeText(line) + "\n";
    start = end + 1;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (const std::string& note : ConsoleNotesFor(text)) out += "\n" + note;
  return out;
}

// Works on the text in stages: sign, dollar sign, split at the period, grouping, then size.
// "-$1,234.56" gives whole "1,234" and fraction "56", hence -123456 cents. "$-5" is refused,
// because the sign is looked for only ahead of the dollar sign. Use cents only when the result is
// empty: the zero and sign refusals come after it has been assigned.
std::string AmountProblem(const std::string& text, bool negativeAllowed, int64_t& cents) {
  const char* kNotANumber = "is not a number (such as 1,234.56)";
  std::string rest = text;
  bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.erase(0, 1);
  if (!rest.empty() && rest[0] == '$') rest.erase(0, 1);
  size_t point = rest.find('.');
  std::string whole = rest.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : rest.substr(point + 1);
  // Either side of the period may be missing, but not both: ".5" is 50 cents and "5." is 500.
  if (whole.empty() && fraction.empty()) return kNotANumber;
  if (whole.find_first_not_of("0123456789,") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos)
    return kNotANumber;
  if (whole.find(',') != std::string::npos) {
    // A comma only groups thousands: "12,50" is not read as 12.50, nor as 1250.
    size_t first = whole.find(',');
    if (first == 0 || first > 3) return kNotANumber;
    // From the first comma on, each fourth character must be a comma with three digits after it.
    // "1,2345" passes at index 1 and fails at index 5, where a digit stands.
    for (size_t at = first; at < whole.size(); at += 4)
      if (whole[at] != ',' || whole.size() - at < 4 ||
          whole.substr(at + 1, 3).find(',') != std::string::npos)
        return std::string(kNotANumber) + ": a comma groups thousands, cents follow a period";
    whole.erase(std::remove(whole.begin(), whole.end(), ','), whole.end());
  }
  if (fraction.size() > 2) return "has more than two decimals (amounts are in cents)";
  while (!whole.empty() && whole[0] == '0' && whole.size() > 1) whole.erase(0, 1);
  // Counted after commas and leading zeros are gone. Twelve digits keep std::stoll from throwing
  // and leave room in 64 bits for the multiplication by 100.
  if (whole.size() > 12) return "is too large (at most 999,999,999,999.99)";
  while (fraction.size() < 2) fraction += '0';
  cents = (whole.empty() ? 0 : std::stoll(whole)) * 100 + std::stoll(fraction);
  if (cents == 0) return "is zero; an amount other than zero is needed";
  if (negative && !negativeAllowed) return "is negative; give the amount without a sign";
  if (negative) cents = -cents;
  return "";
}

std::string LettersNotHeld(const std::string& utf8) {
  std::u16string units = Util::Utf8ToUtf16(utf8);
  std::vector<std::string> letters;
  for (size_t i = 0; i < units.size(); ++i) {
    // A high surrogate takes the next unit with it, so a character beyond U+FFFF is tested and
    // listed whole rather than as two halves.
    size_t length = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
    std::string letter = Util::Utf16ToUtf8(units.substr(i, length));
    i += length - 1;
    // A letter is held if it survives the round trip through Windows-1252 unchanged: in "Łódź" the
    // ó and d do, while Ł and ź do not.
    if (Util::Cp1252ToUtf8(Util::Utf8ToCp1252(letter)) == letter) continue;
    if (std::find(letters.begin(), letters.end(), letter) == letters.end())
      letters.push_back(letter);
  }
  std::string listed;
  for (const std::string& l : letters) listed += (listed.empty() ? "" : ", ") + l;
  return listed;
}

std::string TextNotHeld(const std::string& what, const std::string& utf8) {
  std::string letters = LettersNotHeld(utf8);
  if (letters.empty()) return "";
  return what + " " + utf8 + " has letters the company file cannot hold (it keeps Western " +
         "European text, Windows-1252): " + letters;
}

bool Confirm(const std::string& title, const std::string& question) {
  constexpr int kYes = 6;  // the message box's own button ids
  constexpr int kNo = 7;
  Host::Prompt prompt;
  prompt.title = title;
  prompt.lines.push_back(question);
  // No default button: at the terminal, Enter alone does not say Yes to a change.
  prompt.buttons = {{kYes, "Yes", false, false}, {kNo, "No", false, true}};
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  // Anything but a given answer with the Yes button counts as No.
  return answer.given && answer.button == kYes;
}

// Walks the account list and returns the first match; a record number of zero or less ends the
// walk.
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

std::string ReadOnlyRefusal(const std::string& changer) {
  if (Host::CompanyReadOnly().empty()) return "";
  // The text brings its own "lorvanix: " for the second line, since Fail puts the prefix on the
  // first line only.
  return changer + " changes the company file, which is open for reading only; nothing was " +
         "done\nlorvanix: " + StoreFailureReason(ProbeCompanyFile(Host::CompanyPath()));
}

bool Console::SetUpUser(std::string& error) {
  // Either option selects the scripted user; with --yes alone no file is loaded. If loading fails,
  // the user installed before stays in place.
  if (!m_options.answersFile.empty() || m_options.yes) {
    auto user = std::make_unique<AnswersFileUser>();
    if (!m_options.answersFile.empty() && !user->Load(m_options.answersFile, error)) return false;
    user->SetAffirmativeWhenEmpty(m_options.yes);
    m_user = std::move(user);
  } else {
    m_user = std::make_unique<TerminalUser>();
  }
  // The host receives a plain pointer while m_user keeps ownership, so this Console must live as
  // long as the host may still ask questions.
  Host::SetUser(m_user.get());
  return true;
}

bool Console::OpenCompany(bool create, const std::string& changer, std::string& error,
                          bool toRead) {
  Host::OpenMode mode =
      m_options.multiUser ? Host::OpenMode::kMultiUser : Host::OpenMode::kSingleUser;
  // create wins over toRead, since making a file means writing it.
  Util::Status status = toRead && !create ? Host::OpenCompanyToRead(m_options.company, mode)
                                          : Host::OpenCompany(m_options.company, create, mode);
  if (status.Failed()) {
    // The host names the cause; what it cannot know is that the holder is this user's own
    // other process.
    error = status.GetText();
    Host::SessionInfo blocker;
    std::string own = Host::LastOpenBlocker(blocker) ? OwnProcessNote(blocker) : "";
    if (!own.empty()) error += "\n" + own;
    return false;
  }
  if (!Host::CompanyReadOnly().empty()) {
    // A command that would change it is refused before anything is asked or sent.
    if (!changer.empty()) {
      // The refusal is composed before the company is closed, because ReadOnlyRefusal asks the
      // host about the file that is open.
      error = ReadOnlyRefusal(changer);
      Host::CloseCompany();
      return false;
    }
    // A file that cannot be written (an archive, a backup) is still read; the user is told.
    std::fprintf(stderr, "lorvanix: the company file %s is open for reading only: %s.\n",
                 Host::CompanyPath().c_str(), Host::CompanyReadOnly().c_str());
  }
  // Without its key nothing enciphered can be read: every command says why.
  Util::Status key = DataAccessKeyStatus();
  // A key failure is only reported; the open still succeeds, so commands that need nothing
  // enciphered can go on.
  if (key.Failed()) std::fprintf(stderr, "lorvanix: %s\n", key.GetText().c_str());
  return true;
}

bool Console::StartModule(std::string& error) {
  if (!m_module.Load(DefaultModulePath(), error)) return false;
  auto start = LX_MODULE_ENTRY(m_module, LXBankInitModule);
  if (!start) {
    error = "the online module has no LXBankInitModule";
    return false;
  }
  if (!start()) {
    error = "the online module did not start";
    // m_started is still false here, so StopModule skips LXBankCloseSystem but still calls
    // OnlineTermModule and unloads.
    StopModule();
    return false;
  }
  // Set before the notification, so that any later StopModule also closes the company for the
  // module.
  m_started = true;
  CNotifyDataOpenSystem opened(false);
  CNotify<CNotifyDataOpenSystem>::NotifyAll(&opened);
  Host::PumpMessages();
  return true;
}

// Does nothing when no module is loaded, so it may be called repeatedly. Messages are pumped while
// the module can still handle them; the entry points are then called before Unload, after which
// their addresses are no longer valid.
void Console::StopModule() {
  if (!m_module.IsLoaded()) return;
  Host::PumpMessages();
  if (m_started) {
    if (auto close = LX_MODULE_ENTRY(m_module, LXBankCloseSystem)) close();
  }
  if (auto stop = LX_MODULE_ENTRY(m_module, OnlineTermModule)) stop();
  m_started = false;
  m_module.Unload();
}

bool Console::SwitchCompany(const std::string& path, const std::string& changer,
                            std::string& error) {
  StopModule();
  Host::CloseCompany();
  // The new path stays in the options even if opening it fails; the earlier company is not
  // reopened.
  m_options.company = path;
  if (!OpenCompany(false, changer, error)) return false;
  // Decided before the module starts, but acted on only afterwards, because the conversion needs
  // the started module. A read-only file is left out, as converting would write to it.
  bool convert = Host::CompanyReadOnly().empty() && OnlineDataIsOlder();
  if (!StartModule(error)) {
    Host::CloseCompany();
    return false;
  }
  if (convert) ConvertOnlineData();
  return true;
}

namespace {

// A command the module posted to the application, in the user's words; "" for one a user has
// no use to hear of.
std::string PostedCommandWords(const Host::PostedCommand& posted) {
  // The host's own command ids, as the module posts them.
  constexpr int32_t kOpenCentre = 757;
  constexpr int32_t kExit = 117;
  switch (posted.command) {
    case kOpenCentre:
      return "The online banking centre has news to show: lorvanix centre shows it.";
    case kExit:
      return "Lorvanix is asked to close.";
    default:
      return "";
  }
}

}  // namespace

// Takes the pending commands from the host and prints their wording on standard output. Repeats
// are dropped by wording within one call only; a later call can say the same line again.
void Console::ReportPostedCommands() {
  std::set<std::string> said;  // the same request posted again tells the user nothing new
  for (const Host::PostedCommand& c : Host::TakePostedCommands()) {
    std::string words = PostedCommandWords(c);
    if (!words.empty() && said.insert(words).second) std::printf("%s\n", words.c_str());
  }
}

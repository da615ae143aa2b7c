// The host's command map, command arguments and posted menu commands.
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/appbase.h"
#include "host/browlib.h"
#include "host/formlib.h"
#include "host/uicmd.h"
#include "hostenv/messages.h"

#include "uicmd/host_commands.h"

// Turns a command's text into a call. ParseCommand splits the text into a name and CArguments, and
// ExecuteCommand looks the name up in this map first, then among the host's own commands. Modules
// fill the map and remove their commands by instance, and the map owns the command objects it
// holds. Menu commands take another path: PostCommand only queues them and DoMenuCommand records
// and runs them, each with a list of its own that a Take call in Host empties.
LXCommandMap LXCommands;

namespace {

std::vector<Host::PostedCommand>& Posted() {
  static std::vector<Host::PostedCommand> posted;
  return posted;
}

bool SameName(const std::string& a, const char* b) {
  return Util::CompareStrings(a.c_str(), b, 0) == Util::kEqual;
}

// A percent sign counts only with two hex digits after it: "%41" gives "A", while the sign in "5%"
// or "%4" is kept as it stands. A literal plus must arrive as "%2B", since a bare one becomes a
// blank.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// Appends without looking for the name. The getters stop at the first match, so of two values put
// under one name the earlier is the one read.
void CArguments::PutString(const char* name, const char* value) {
  m_items.emplace_back(name ? name : "", value ? value : "");
}

void CArguments::PutInt(const char* name, int32_t value) {
  m_items.emplace_back(name ? name : "", std::to_string(value));
}

// The pointer is kept as given, in a list apart from the strings: GetString and GetInt do not look
// there, but Has searches both.
void CArguments::PutEdListElem(const char* name, CAbstractEdListElement* element) {
  m_elements.emplace_back(name ? name : "", element);
}

bool CArguments::GetString(const char* name, Util::TString& value) const {
  for (const auto& [key, text] : m_items) {
    if (SameName(key, name)) {
      value = text.c_str();
      return true;
    }
  }
  value.Release();
  return false;
}

// Leading digits are enough, so "12abc" gives 12. When the name is absent or its text does not
// start with a number, value is left untouched and a default set by the caller survives, unlike
// GetString, which clears its output.
bool CArguments::GetInt(const char* name, int32_t& value) const {
  for (const auto& [key, text] : m_items) {
    if (!SameName(key, name)) continue;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

CAbstractEdListElement* CArguments::GetEdListElem(const char* name) const {
  for (const auto& [key, element] : m_elements)
    if (SameName(key, name)) return element;
  return nullptr;
}

bool CArguments::Has(const char* name) const {
  for (const auto& item : m_items)
    if (SameName(item.first, name)) return true;
  for (const auto& item : m_elements)
    if (SameName(item.first, name)) return true;
  return false;
}

LXCommand::LXCommand(HINSTANCE instance, const char* name)
    : m_instance(instance), m_name(name ? name : "") {}

LXCommand::~LXCommand() = default;

LXGenericCommand::LXGenericCommand(HINSTANCE instance, const char* name, Handler handler)
    : LXCommand(instance, name), m_handler(std::move(handler)) {}

long LXGenericCommand::Execute(const CArguments& args, const LXCommandMap* map) {
  return m_handler ? m_handler(args, map) : 0;
}

LXCommandMap::~LXCommandMap() = default;

// Takes ownership at once, so a command refused because its name is taken is deleted here; the
// caller must not use the pointer after false. The first command of a name stays, whereas
// HostCommands::Register lets the later one win.
bool LXCommandMap::Add(LXCommand* command) {
  std::unique_ptr<LXCommand> owned(command);
  if (!command || Find(command->GetName())) return false;
  m_commands.push_back(std::move(owned));
  return true;
}

LXCommand* LXCommandMap::Find(const char* name) const {
  for (const auto& c : m_commands)
    if (SameName(c->GetName(), name)) return c.get();
  return nullptr;
}

// Deletes the commands as well as unlisting them, so a pointer that Find gave for one of them is
// dead afterwards.
void LXCommandMap::RemoveCommandsOf(HINSTANCE instance) {
  std::erase_if(m_commands, [instance](const std::unique_ptr<LXCommand>& c) {
    return c->GetInstance() == instance;
  });
}

std::vector<std::string> LXCommandMap::Names() const {
  std::vector<std::string> names;
  for (const auto& c : m_commands) names.emplace_back(c->GetName());
  return names;
}

std::vector<std::string> LXCommandMap::NamesOf(HINSTANCE instance) const {
  std::vector<std::string> names;
  for (const auto& c : m_commands)
    if (c->GetInstance() == instance) names.emplace_back(c->GetName());
  return names;
}

// -1 stands for an unknown name, but a command may return it too, as FormCommand does without a
// front window.
long LXCommandMap::Execute(const char* name, const CArguments& args) const {
  LXCommand* command = Find(name);
  return command ? command->Execute(args, this) : -1;
}

namespace {

// The host's own browser command: the address of the "url" argument opens in a browser
// window of the host (the user's browser here).
long RunHostBrowser(const CArguments& args) {
  Util::TString url;
  if (!args.GetString("url", url) || url.IsEmpty()) return 0;
  LXWebBrowser window(GetLXWinInstance(), 0, nullptr, nullptr, 0, 0, 0);
  return window.StartBrowsing(url.c_str(), -1, -1, 0, 0, 0) == 1 ? 1 : 0;
}

}  // namespace

namespace HostCommands {

namespace {

// Built on first call, so a Registrar that runs during static initialisation finds the list ready
// whatever the order of the source files.
std::vector<std::pair<std::string, Handler>>& Handlers() {
  static std::vector<std::pair<std::string, Handler>> handlers;
  return handlers;
}

}  // namespace

void Register(const char* name, Handler handler) {
  if (!name || !handler) return;
  for (auto& [known, h] : Handlers()) {
    if (SameName(known, name)) {
      h = handler;
      return;
    }
  }
  Handlers().emplace_back(name, handler);
}

Handler Find(const char* name) {
  if (!name) return nullptr;
  for (const auto& [known, h] : Handlers())
    if (SameName(known, name)) return h;
  return nullptr;
}

}  // namespace HostCommands

// The initialiser makes this specialisation a definition; without it the line would only declare
// the pointer.
template <>
NotifyLinkedList* CNotify<CNotifyNudgeHighlighter>::s_pNotifyList = nullptr;

// The map is asked first, so a module's command takes precedence over a host command of the same
// name, "lxbrowser" included. A name found nowhere falls through to the map's Execute and yields
// -1.
long ExecuteCommand(const char* name, const CArguments& args) {
  if (name && !LXCommands.Find(name)) {
    if (std::string(name) == "lxbrowser") return RunHostBrowser(args);
    if (HostCommands::Handler handler = HostCommands::Find(name)) return handler(args);
  }
  return LXCommands.Execute(name, args);
}

namespace {

// The command's name, its query's arguments put into args.
std::string ParseCommand(const char* commandWithArguments, CArguments& args) {
  std::string text = commandWithArguments ? commandWithArguments : "";
  if (text.rfind("lxw:", 0) == 0) text.erase(0, 4);
  std::string name = text.substr(0, text.find('?'));
  if (size_t q = text.find('?'); q != std::string::npos) {
    std::string query = text.substr(q + 1);
    size_t start = 0;
    while (start <= query.size()) {
      size_t amp = query.find('&', start);
      std::string pair =
          query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      if (!pair.empty()) {
        size_t eq = pair.find('=');
        // Without "=" the whole pair becomes the name, with an empty value.
        args.PutString(PercentDecode(pair.substr(0, eq)).c_str(),
                       eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1)).c_str());
      }
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
  }
  return name;
}

}  // namespace

long ExecuteCommand(const char* commandWithArguments) {
  CArguments args;
  std::string name = ParseCommand(commandWithArguments, args);
  return ExecuteCommand(name.c_str(), args);
}

long ExecuteCommandInCurrentContext(const char* commandWithArguments, const CArguments& args) {
  // The caller's arguments are copied first and the text's are appended, so on equal names the
  // caller's value is the one read.
  CArguments all = args;
  std::string name = ParseCommand(commandWithArguments, all);
  return ExecuteCommand(name.c_str(), all);
}

void PostCommand(HWND /*window*/, int32_t command, int32_t arg1, int32_t arg2) {
  Posted().push_back({command, arg1, arg2});
}

namespace {

std::vector<Host::PostedCommand>& RunMenuCommands() {
  static std::vector<Host::PostedCommand> run;
  return run;
}

std::function<void(int)>& MenuCommandHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

// The command is recorded before its handler runs, so the record exists even with no handler set.
// The handler gets only the command number; both arguments stay in the record.
void DoMenuCommand(const MenuMessage& message) {
  RunMenuCommands().push_back({message.command, message.arg1, message.arg2});
  // The headless host has no menus of its own: what a command does is its handler's.
  if (MenuCommandHandler()) MenuCommandHandler()(message.command);
}

namespace Host {

// The swap leaves the shared list empty, so each record is handed out once.
std::vector<PostedCommand> TakeRunMenuCommands() {
  std::vector<PostedCommand> taken;
  taken.swap(RunMenuCommands());
  return taken;
}

void SetMenuCommandHandler(std::function<void(int command)> handler) {
  MenuCommandHandler() = std::move(handler);
}

std::vector<PostedCommand> TakePostedCommands() {
  std::vector<PostedCommand> taken;
  taken.swap(Posted());
  return taken;
}

}  // namespace Host

// The form is looked up when the command runs, not when it is added.
long FormCommand::Execute(const CArguments& args, const LXCommandMap* map) {
  HWND form = WMFrontWindow();
  return form ? ExecuteOnForm(args, map, form) : -1;
}

// The desktop shell on Linux: xdg-open started directly (posix_spawnp, the address as one
// argument), and file types as a shared-MIME-info package and a desktop entry in the user's
// data folder. The headless host only records the addresses until the console lets it open
// them, so tests never start a browser.
#include "host/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"
#include "hostenv/hostenv.h"

extern char** environ;

namespace {

struct ShellState {
  bool launches = false;
  std::vector<std::string> opened;
};

ShellState& State() {
  static ShellState state;
  return state;
}

bool WebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  for (char c : url)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) return false;
  return starts("https://") || starts("http://");
}

// An argument of a desktop entry's command: quoted, with the characters the format reserves
// inside quotes escaped, and "%" doubled so that no field code is read into it.
std::string ExecArgument(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  // The desktop entry format escapes every backslash once more.
  std::string escaped;
  for (char c : out) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

bool Safe(const std::string& text) {
  for (char c : text)
    if (c == '\n' || c == '\r' || c == '\0') return false;
  return true;
}

std::string EntryPath(const ShellFileType& type) {
  return ShellDataHome() + "/applications/" + type.entryName + ".desktop";
}

std::string MimePath(const ShellFileType& type) {
  return ShellDataHome() + "/mime/packages/" + type.entryName + ".xml";
}

std::string XmlText(const std::string& text) {
  Util::TString converted(text.c_str());
  CLXXMLBuilder::ConvertReservedChars(converted);
  return converted.c_str();
}

bool MakeFolders(const std::string& path) {
  std::string folder;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    folder = path.substr(0, i);
    int made = Util::_LX_mkdir(folder.c_str());
    if (made != 0 && made != EEXIST) return false;
  }
  return true;
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::string ShellDataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.local/share";
}

bool ShellOpenUrl(const char* url) {
  std::string address = url ? url : "";
  if (!WebAddress(address)) return false;
  ShellState& state = State();
  state.opened.push_back(address);
  if (!state.launches) return true;
  std::vector<char*> argv = {const_cast<char*>("xdg-open"), address.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       "shell: the browser could not be started (xdg-open)");
    return false;
  }
  int status = 0;
  ::waitpid(child, &status, 0);  // xdg-open hands the address on and ends
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ShellWriteFileType(const ShellFileType& type) {
  if (type.entryName.empty() || type.entryName.find('/') != std::string::npos ||
      type.command.empty() || !Safe(type.title) || !Safe(type.comment) || !Safe(type.mimeType) ||
      !Safe(type.pattern))
    return false;
  std::ostringstream exec;
  for (const std::string& word : type.command) {
    if (!Safe(word)) return false;
    exec << ExecArgument(word) << ' ';
  }
  exec << "%f";
  std::ostringstream entry;
  entry << "[Desktop Entry]\nType=Application\nName=" << type.title << "\nExec=" << exec.str()
        << "\nMimeType=" << type.mimeType << ";\nNoDisplay=true\nTerminal=false\n";
  std::ostringstream mime;
  mime << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
       << "  <mime-type type=\"" << XmlText(type.mimeType) << "\">\n"
       << "    <comment>" << XmlText(type.comment) << "</comment>\n"
       << "    <glob pattern=\"" << XmlText(type.pattern) << "\"/>\n"
       << "  </mime-type>\n</mime-info>\n";
  std::string entryPath = EntryPath(type);
  std::string mimePath = MimePath(type);
  std::string entryText = entry.str();
  std::string mimeText = mime.str();
  return MakeFolders(Folder(entryPath)) && MakeFolders(Folder(mimePath)) &&
         Util::_LXWriteFileAtomically(entryPath.c_str(), entryText.data(), entryText.size()) &&
         Util::_LXWriteFileAtomically(mimePath.c_str(), mimeText.data(), mimeText.size());
}

bool ShellHasFileType(const ShellFileType& type) {
  std::ifstream entry(EntryPath(type));
  std::string line;
  while (std::getline(entry, line))
    if (line == "MimeType=" + type.mimeType + ";")
      return Util::_LX_stat(MimePath(type).c_str()) == 0;
  return false;
}

namespace Host {

void SetShellLaunches(bool on) { State().launches = on; }

std::vector<std::string> TakeOpenedUrls() {
  std::vector<std::string> taken;
  taken.swap(State().opened);
  return taken;
}

}  // namespace Host

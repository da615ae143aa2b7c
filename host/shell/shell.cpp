// The desktop shell on Linux: file types as a shared-MIME-info package and a desktop entry in
// the user's data folder.
#include "host/shell.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/files.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

namespace {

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

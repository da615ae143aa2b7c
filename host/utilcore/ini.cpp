// INI files with Windows semantics: sections and keys ignore case, an absent key gives the
// default, a value is the text after '=' without surrounding blanks. Writes replace the file
// atomically and keep the lines they do not touch.
#include "host/utilcore/ini.h"

#include <sys/stat.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/win.h"
#include "hostenv/folders.h"

#include "hostenv/internal.h"

namespace {

// The carriage return is included, so that a stray one never becomes part of a name or value.
std::string Trim(const std::string& s) { return Host::Trimmed(s, " \t\r"); }

bool SameName(const std::string& a, const std::string& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kEqual;
}

// A bare name such as "lxw.ini" is looked up in the settings folder. A name with a slash or
// backslash in it is used as a path of its own.
std::string IniPath(const char* file) {
  std::string path = file ? file : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.find('/') == std::string::npos) path = Host::SettingsDir() + "/" + path;
  return Host::NormalizePath(path);
}

// One reading of a file, kept as plain lines so that comments and blank lines survive a write.
// Each function below builds its own, so nothing is cached between calls; the writer edits lines
// and saves Text().
struct IniFile {
  std::vector<std::string> lines;
  // Tells a missing file from an empty one, as bytes is empty for both.
  bool existed = false;
  std::string bytes;  // as read, so that a write that changes nothing is left out

  explicit IniFile(const std::string& path) {
    if (!Host::ReadWholeFile(path, bytes)) return;
    existed = true;
    std::stringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
      // Handles files with CRLF line ends. Text() does not put the carriage return back.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }

  static bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    // Blanks inside the brackets and any text after them are ignored: "[ Main ] x" names "Main".
    name = Trim(t.substr(1, close - 1));
    return true;
  }

  // Splits at the first '=' only, so "a=b=c" has the key "a" and the value "b=c". Comments,
  // headers and lines without '=' are not keys.
  static bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    // Removes one pair of quotes after trimming, so quotes are the way to keep outer blanks: k=" x
    // " gives " x " with its blanks. The size test stops a single quote character from matching
    // itself.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return true;
  }

  // Lines [begin, end) of the section's body; false when it is absent.
  bool FindSection(const std::string& section, size_t& header, size_t& end) const {
    // The first section of that name wins, and a later one with the same name is not seen. header
    // and end are set only when the result is true.
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (SectionName(lines[i], name) && SameName(name, section)) {
        header = i;
        end = i + 1;
        while (end < lines.size() && !SectionName(lines[end], name)) ++end;
        return true;
      }
    }
    return false;
  }

  // Names come in file order, and a repeated section is listed each time.
  std::vector<std::string> Sections() const {
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : lines)
      if (SectionName(line, name)) names.push_back(name);
    return names;
  }

  std::vector<std::string> Keys(const std::string& section) const {
    std::vector<std::string> keys;
    size_t header, end;
    if (!FindSection(section, header, end)) return keys;
    std::string key, value;
    for (size_t i = header + 1; i < end; ++i)
      if (KeyValue(lines[i], key, value)) keys.push_back(key);
    return keys;
  }

  // The first matching key wins. An absent key leaves value as it was, which ReadIniStrings relies
  // on.
  bool Get(const std::string& section, const std::string& key, std::string& value) const {
    size_t header, end;
    if (!FindSection(section, header, end)) return false;
    std::string k, v;
    for (size_t i = header + 1; i < end; ++i) {
      if (KeyValue(lines[i], k, v) && SameName(k, key)) {
        value = v;
        return true;
      }
    }
    return false;
  }

  std::string Text() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
};

// Copies a list of NUL-terminated names ending with a second NUL, as Windows does; a list
// that does not fit is cut and still ends with two NULs.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  // "a" and "bc" make 5 bytes with their terminators and need a buffer of 6; the result is 5. With
  // a buffer of 5, three bytes are copied, two NULs follow and the result is 3.
  std::string all;
  for (const std::string& name : names) {
    all += name;
    all += '\0';
  }
  // Two NULs do not fit here, so at most a single one is written.
  if (size < 2) {
    if (size) buffer[0] = '\0';
    return 0;
  }
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    // An empty list has no name whose terminator could be the first of the two NULs, so the second
    // is written here.
    if (all.empty()) buffer[1] = '\0';
    return static_cast<DWORD>(all.size());
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

}  // namespace

DWORD _UtilGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                   char* buffer, DWORD size, const char* file) {
  if (!buffer || size == 0) return 0;
  IniFile ini(IniPath(file));
  // A null section lists the sections and a null key lists the keys of one section. The section is
  // tested first, so with both null the sections are listed.
  if (!section) return CopyList(ini.Sections(), buffer, size);
  if (!key) return CopyList(ini.Keys(section), buffer, size);
  std::string value;
  if (!ini.Get(section, key, value)) value = Trim(defaultValue ? defaultValue : "");
  // A value that is too long is cut and still terminated: five characters in a buffer of 4 give
  // three and the result 3. A result of size - 1 may therefore mean a cut value.
  DWORD n = static_cast<DWORD>(std::min<size_t>(value.size(), size - 1));
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return n;
}

void Host::ReadIniStrings(const char* file, const char* section,
                          std::initializer_list<std::pair<const char*, std::string*>> keys) {
  IniFile ini(IniPath(file));
  // Reads the file once for all the keys. Strings whose key is absent keep their content, so
  // callers can put defaults in them beforehand.
  for (const auto& [key, value] : keys) ini.Get(section, key, *value);
}

int32_t _UtilGetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                                  const char* file) {
  IniFile ini(IniPath(file));
  std::string value;
  if (!section || !key || !ini.Get(section, key, value)) return defaultValue;
  // The default is only for an absent key. A value that does not start with a number gives 0, and
  // "12abc" gives 12.
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

// A null key removes the whole section and a null value removes the key. Otherwise the key is
// replaced or added, and its section is created if need be.
BOOL _UtilWritePrivateProfileString(const char* section, const char* key, const char* value,
                                    const char* file) {
  if (!section) return FALSE;
  std::string path = IniPath(file);
  IniFile ini(path);
  size_t header, end;
  bool present = ini.FindSection(section, header, end);
  if (!key) {
    if (present) ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + end);
  } else {
    if (!present) {
      // There is nothing to remove from an absent section, so the file is neither created nor
      // touched.
      if (!value) return TRUE;
      ini.lines.push_back(std::string("[") + section + "]");
      header = ini.lines.size() - 1;
      end = ini.lines.size();
    }
    std::string k, v;
    // end doubles as the mark for "not found", as the loop never reaches it.
    size_t at = end;
    for (size_t i = header + 1; i < end; ++i) {
      if (IniFile::KeyValue(ini.lines[i], k, v) && SameName(k, key)) {
        at = i;
        break;
      }
    }
    if (!value) {
      if (at != end) ini.lines.erase(ini.lines.begin() + at);
    } else if (at != end) {
      // Replaces the whole line, so the key takes the caller's spelling. No quotes are added
      // around the value.
      ini.lines[at] = std::string(key) + "=" + value;
    } else {
      // New keys go after the section's last non-blank line.
      size_t insert = end;
      while (insert > header + 1 && Trim(ini.lines[insert - 1]).empty()) --insert;
      // The blank lines that separate this section from the next stay below the new key.
      ini.lines.insert(ini.lines.begin() + insert, std::string(key) + "=" + value);
    }
  }
  // A value set again as it stands writes nothing: no temporary file, sync or rename.
  std::string text = ini.Text();
  // existed is needed because a missing file and an empty one both have empty bytes.
  if (ini.existed && text == ini.bytes) return TRUE;
  size_t slash = path.find_last_of('/');
  // The first write may come before the folder exists.
  if (slash != std::string::npos) Host::MakeDirectories(path.substr(0, slash));
  bool written = Host::WriteFileAtomically(path, text);
  Host::NoteIniWritten();
  return written ? TRUE : FALSE;
}

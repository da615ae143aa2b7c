// The registry as text files under the settings folder: Registry/HKEY_LOCAL_MACHINE.reg, its
// 32-bit view HKEY_LOCAL_MACHINE-32.reg and HKEY_CURRENT_USER.reg. Each file lists its keys
// as [path] sections with their values ("name"="text", "name"=dword:0000002a,
// "name"=hex(type):01,02, @ for the default value); texts are Windows-1252 in memory and
// UTF-8 in the file. A change reads the file under a lock, changes it and writes it anew
// atomically, so several processes share it; a file that does not read as a registry is
// neither read nor overwritten (ERROR_BADDB).
//   Store:    the hive in memory, its text form and its file.
//   Handles:  open keys, their access rights and the keys they stand for.
//   Calls:    the registry functions.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/winreg.h"
#include "hostenv/folders.h"

#include "hostenv/internal.h"

namespace {

// ---- store --------------------------------------------------------------------------------

constexpr char kMagic[] = "Lorvanix Registry 1";
constexpr size_t kMaxKeyName = 255;
// As deep as a key may lie on Windows; each level is kept with the path of every key above it.
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueName = 16383;

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A key's path within its hive: "" (the root) or names of 1 to 255 characters joined by
// backslashes, at most kMaxKeyDepth of them.
bool FitsKeyPath(const std::string& path) {
  if (path.empty()) return true;
  size_t depth = 0;
  for (size_t at = 0;; ++depth) {
    size_t next = path.find('\\', at);
    size_t length = (next == std::string::npos ? path.size() : next) - at;
    if (length == 0 || length > kMaxKeyName || depth >= kMaxKeyDepth) return false;
    if (next == std::string::npos) return true;
    at = next + 1;
  }
}

struct Value {
  std::string name;
  DWORD type;
  std::string data;
};

// Its values in the order first set, found by their lower-case names through an index, so
// that a key of many values reads in time linear in them.
struct KeyData {
  std::string path;  // as created
  std::vector<Value> values;
  std::unordered_map<std::string, size_t> places;

  Value* Find(const std::string& name) {
    auto found = places.find(Lower(name));
    return found == places.end() ? nullptr : &values[found->second];
  }
  // The value in place of the one of its name, else after the others.
  void Set(Value value) {
    auto [place, added] = places.try_emplace(Lower(value.name), values.size());
    if (added)
      values.push_back(std::move(value));
    else
      values[place->second] = std::move(value);
  }
  void Erase(const Value* value) {
    values.erase(values.begin() + (value - values.data()));
    places.clear();
    for (size_t i = 0; i < values.size(); ++i) places.emplace(Lower(values[i].name), i);
  }
};

// The keys of one hive by their lower-case path; the hive's root is "".
struct Hive {
  std::map<std::string, KeyData> keys;

  KeyData* Find(const std::string& path) {
    auto found = keys.find(Lower(path));
    return found == keys.end() ? nullptr : &found->second;
  }
  // The key and its missing ancestors; whether the key itself was new. A key's ancestors are
  // there whenever it is, so they are looked for from the deepest up.
  bool Add(const std::string& path) {
    if (keys.count(Lower(path))) return false;
    std::vector<size_t> ends{path.size()};
    for (size_t at = path.rfind('\\'); at != std::string::npos && at > 0;
         at = path.rfind('\\', at - 1)) {
      if (keys.count(Lower(path.substr(0, at)))) break;
      ends.push_back(at);
    }
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
      std::string prefix = path.substr(0, *end);
      keys.emplace(Lower(prefix), KeyData{prefix, {}, {}});
    }
    return true;
  }
  std::vector<const KeyData*> Children(const std::string& path) const {
    std::vector<const KeyData*> out;
    std::string prefix = path.empty() ? "" : Lower(path) + "\\";
    for (auto it = keys.lower_bound(prefix); it != keys.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      if (it->first.size() > prefix.size() &&
          it->first.find('\\', prefix.size()) == std::string::npos) {
        out.push_back(&it->second);
      }
    }
    return out;
  }
};

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A text value written as a quoted UTF-8 text when it reads back unchanged that way.
bool TextForm(const std::string& cp1252, std::string* utf8) {
  for (unsigned char c : cp1252) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  *utf8 = Util::Cp1252ToUtf8(cp1252);
  return Util::Utf8ToCp1252(*utf8) == cp1252;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i != 0) out += ',';
    out += two;
  }
  return out;
}

std::string ValueLine(const Value& v) {
  std::string line = v.name.empty() ? "@" : Quoted(Util::Cp1252ToUtf8(v.name));
  line += '=';
  std::string text;
  bool terminated = !v.data.empty() && v.data.back() == '\0';
  std::string body = terminated ? v.data.substr(0, v.data.size() - 1) : v.data;
  if (v.type == REG_SZ && terminated && body.find('\0') == std::string::npos &&
      TextForm(body, &text)) {
    return line + Quoted(text);
  }
  if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t number;
    std::memcpy(&number, v.data.data(), 4);
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", number);
    return line + digits;
  }
  if (v.type == REG_BINARY) return line + "hex:" + Hex(v.data);
  return line + "hex(" + std::to_string(v.type) + "):" + Hex(v.data);
}

std::string Serialise(const Hive& hive, const char* hiveName) {
  std::string out = std::string(kMagic) + "\n; " + hiveName + "\n";
  for (const auto& [lower, key] : hive.keys) {
    out += "\n[" + Util::Cp1252ToUtf8(key.path) + "]\n";
    for (const Value& v : key.values) out += ValueLine(v) + "\n";
  }
  return out;
}

// A quoted text at text[at]; at moves behind it.
bool ReadQuoted(const std::string& text, size_t& at, std::string* out) {
  if (at >= text.size() || text[at] != '"') return false;
  out->clear();
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c == '\\') {
      if (++at >= text.size()) return false;
      c = text[at];
    }
    *out += c;
  }
  return false;
}

bool ReadHex(const std::string& text, std::string* out) {
  out->clear();
  size_t at = 0;
  while (at < text.size()) {
    if (at + 2 > text.size()) return false;
    char* end = nullptr;
    std::string two = text.substr(at, 2);
    long byte = std::strtol(two.c_str(), &end, 16);
    if (end != two.c_str() + 2) return false;
    *out += static_cast<char>(byte);
    at += 2;
    if (at < text.size()) {
      if (text[at] != ',') return false;
      ++at;
    }
  }
  return true;
}

bool ParseValue(const std::string& line, Value* v) {
  size_t at = 0;
  std::string name;
  if (line[0] == '@') {
    at = 1;
  } else if (!ReadQuoted(line, at, &name)) {
    return false;
  }
  v->name = Util::Utf8ToCp1252(name);
  if (at >= line.size() || line[at] != '=') return false;
  std::string rest = line.substr(at + 1);
  if (!rest.empty() && rest[0] == '"') {
    size_t from = 0;
    std::string text;
    if (!ReadQuoted(rest, from, &text) || from != rest.size()) return false;
    v->type = REG_SZ;
    v->data = Util::Utf8ToCp1252(text) + '\0';
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    std::string digits = rest.substr(6);
    char* end = nullptr;
    unsigned long number = std::strtoul(digits.c_str(), &end, 16);
    if (digits.size() != 8 || end != digits.c_str() + 8) return false;
    auto word = static_cast<uint32_t>(number);
    v->type = REG_DWORD;
    v->data.assign(reinterpret_cast<const char*>(&word), 4);
    return true;
  }
  if (rest.compare(0, 4, "hex:") == 0) {
    v->type = REG_BINARY;
    return ReadHex(rest.substr(4), &v->data);
  }
  if (rest.compare(0, 4, "hex(") == 0) {
    size_t close = rest.find("):");
    if (close == std::string::npos) return false;
    std::string digits = rest.substr(4, close - 4);
    char* end = nullptr;
    unsigned long type = std::strtoul(digits.c_str(), &end, 10);
    if (digits.empty() || end != digits.c_str() + digits.size()) return false;
    v->type = static_cast<DWORD>(type);
    return ReadHex(rest.substr(close + 2), &v->data);
  }
  return false;
}

bool Parse(const std::string& bytes, Hive* hive) {
  std::istringstream in(bytes);
  std::string line;
  if (!std::getline(in, line)) return true;  // an empty file is an empty hive
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kMagic) return false;
  KeyData* current = nullptr;
  hive->Add("");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return false;
      std::string path = Util::Utf8ToCp1252(line.substr(1, line.size() - 2));
      if (!FitsKeyPath(path)) return false;
      hive->Add(path);
      current = hive->Find(path);
      continue;
    }
    Value v;
    if (current == nullptr || !ParseValue(line, &v)) return false;
    current->Set(std::move(v));
  }
  return true;
}

struct HiveFile {
  std::string path;
  const char* name;
};

HiveFile FileOf(HKEY root, bool view32) {
  std::string folder = Host::SettingsDir() + "/Registry/";
  if (root == HKEY_CURRENT_USER) return {folder + "HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER"};
  if (view32) return {folder + "HKEY_LOCAL_MACHINE-32.reg", "HKEY_LOCAL_MACHINE (32-bit view)"};
  return {folder + "HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE"};
}

// The hive of one call: read, and for a change written back, under the file's lock.
class HiveSession {
 public:
  HiveSession(HKEY root, bool view32, bool change) : m_file(FileOf(root, view32)) {
    if (change) {
      Host::MakeDirectories(Host::SettingsDir() + "/Registry");
      m_lock = ::open((m_file.path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) {
        m_status = ERROR_CANTWRITE;
        return;
      }
    }
    std::string bytes;
    if (Host::ReadWholeFile(m_file.path, bytes) && !Parse(bytes, &m_hive)) {
      m_status = ERROR_BADDB;
      return;
    }
    m_hive.Add("");
  }
  ~HiveSession() {
    if (m_lock >= 0) ::close(m_lock);  // releases the lock
  }
  HiveSession(const HiveSession&) = delete;
  HiveSession& operator=(const HiveSession&) = delete;

  LSTATUS status() const { return m_status; }
  Hive& hive() { return m_hive; }
  LSTATUS Save() {
    std::string text = Serialise(m_hive, m_file.name);
    return Host::WriteFileAtomically(m_file.path, text, 0600) ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }

 private:
  HiveFile m_file;
  int m_lock = -1;
  LSTATUS m_status = ERROR_SUCCESS;
  Hive m_hive;
};

// ---- handles ------------------------------------------------------------------------------

struct OpenKey {
  HKEY root;
  bool view32;
  std::string path;
  REGSAM access;
};

std::mutex g_mutex;
std::set<OpenKey*> g_open;

bool IsRoot(HKEY key) { return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER; }

// What a handle stands for; false for a handle that is neither a root nor open.
bool Resolve(HKEY key, OpenKey* out) {
  if (IsRoot(key)) {
    *out = {key, false, "", KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (g_open.count(open) == 0) return false;
  *out = *open;
  return true;
}

// Joins a sub-key path to a key's, checking each name: false for an empty name inside the
// path, a name over 255 characters or a key deeper than 512 levels. A trailing backslash is
// allowed.
bool Join(const std::string& base, const char* subKey, std::string* out) {
  std::string sub = subKey != nullptr ? subKey : "";
  if (!sub.empty() && sub.back() == '\\') sub.pop_back();
  *out = base;
  if (sub.empty()) return true;
  size_t at = 0;
  while (true) {
    size_t next = sub.find('\\', at);
    std::string name = sub.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (name.empty() || name.size() > kMaxKeyName) return false;
    if (!out->empty()) *out += '\\';
    *out += name;
    if (next == std::string::npos) return FitsKeyPath(*out);
    at = next + 1;
  }
}

bool Allowed(const OpenKey& key, REGSAM right) { return (key.access & right) == right; }

HKEY NewHandle(const OpenKey& key) {
  auto* open = new (std::nothrow) OpenKey(key);
  if (open == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_open.insert(open);
  return reinterpret_cast<HKEY>(open);
}

// The stored path of the key a handle stands for (its case as created).
KeyData* KeyOf(HiveSession& session, const OpenKey& key) { return session.hive().Find(key.path); }

LSTATUS CopyOut(const std::string& bytes, BYTE* data, DWORD* dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) {
    *dataSize = size;
    return ERROR_SUCCESS;
  }
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

LSTATUS CopyName(const std::string& name, char* out, DWORD* size) {
  if (out == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(out, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

std::string LastName(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs the body on the stored key a handle stands for, after the checks every call makes:
// the handle, the right it needs, the hive's file and the key still being there.
template <typename Body>
LSTATUS OnKey(HKEY key, REGSAM right, bool change, Body&& body) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if (!Allowed(open, right)) return ERROR_ACCESS_DENIED;
  HiveSession session(open.root, open.view32, change);
  if (session.status() != ERROR_SUCCESS) return session.status();
  KeyData* stored = KeyOf(session, open);
  if (stored == nullptr) return ERROR_KEY_DELETED;
  return body(session, open, *stored);
}

LSTATUS OpenOrCreate(HKEY key, const char* subKey, REGSAM access, bool create, HKEY* result,
                     DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey parent;
  if (!Resolve(key, &parent)) return ERROR_INVALID_HANDLE;
  OpenKey child{parent.root, IsRoot(key) ? (access & KEY_WOW64_32KEY) != 0 : parent.view32, "",
                access};
  if (!Join(parent.path, subKey, &child.path)) return ERROR_INVALID_PARAMETER;
  HiveSession session(child.root, child.view32, create);
  if (session.status() != ERROR_SUCCESS) return session.status();
  if (!IsRoot(key) && KeyOf(session, parent) == nullptr) return ERROR_KEY_DELETED;
  KeyData* found = session.hive().Find(child.path);
  if (found == nullptr) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    if (!Allowed(parent, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    session.hive().Add(child.path);
    LSTATUS saved = session.Save();
    if (saved != ERROR_SUCCESS) return saved;
    if (disposition != nullptr) *disposition = REG_CREATED_NEW_KEY;
  } else {
    child.path = found->path;
    if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
  }
  *result = NewHandle(child);
  return *result == nullptr ? ERROR_OUTOFMEMORY : ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM access,
                      HKEY* result) {
  return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, const char* /*keyClass*/,
                        DWORD /*options*/, REGSAM access, const void* /*security*/, HKEY* result,
                        DWORD* disposition) {
  return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  if (IsRoot(key)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (g_open.erase(open) == 0) return ERROR_INVALID_HANDLE;
  delete open;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                         DWORD* dataSize) {
  return OnKey(key, KEY_QUERY_VALUE, false, [&](HiveSession&, const OpenKey&, KeyData& stored) {
    Value* value = stored.Find(name != nullptr ? name : "");
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    return CopyOut(value->data, data, dataSize);
  });
}

LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD dataSize) {
  std::string value_name = name != nullptr ? name : "";
  if (value_name.size() > kMaxValueName || (data == nullptr && dataSize != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  return OnKey(key, KEY_SET_VALUE, true,
               [&](HiveSession& session, const OpenKey&, KeyData& stored) {
                 std::string bytes(reinterpret_cast<const char*>(data), dataSize);
                 if (Value* same = stored.Find(value_name)) {
                   same->type = type;  // the name keeps the letters it was first set with
                   same->data = std::move(bytes);
                 } else {
                   stored.Set(Value{value_name, type, std::move(bytes)});
                 }
                 return session.Save();
               });
}

LSTATUS RegDeleteValueA(HKEY key, const char* name) {
  return OnKey(key, KEY_SET_VALUE, true,
               [&](HiveSession& session, const OpenKey&, KeyData& stored) {
                 Value* value = stored.Find(name != nullptr ? name : "");
                 if (value == nullptr) return ERROR_FILE_NOT_FOUND;
                 stored.Erase(value);
                 return session.Save();
               });
}

LSTATUS RegDeleteKeyA(HKEY key, const char* subKey) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!Join(open.path, subKey, &path)) return ERROR_INVALID_PARAMETER;
  if (path.empty()) return ERROR_ACCESS_DENIED;  // a hive's root stays
  HiveSession session(open.root, open.view32, true);
  if (session.status() != ERROR_SUCCESS) return session.status();
  if (!IsRoot(key) && KeyOf(session, open) == nullptr) return ERROR_KEY_DELETED;
  if (session.hive().Find(path) == nullptr) return ERROR_FILE_NOT_FOUND;
  if (!session.hive().Children(path).empty()) return ERROR_ACCESS_DENIED;
  session.hive().keys.erase(Lower(path));
  return session.Save();
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* /*reserved*/,
                      char* keyClass, DWORD* classSize, void* /*lastWriteTime*/) {
  return OnKey(key, KEY_ENUMERATE_SUB_KEYS, false,
               [&](HiveSession& session, const OpenKey& open, KeyData&) {
                 std::vector<const KeyData*> children = session.hive().Children(open.path);
                 if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
                 if (keyClass != nullptr && classSize != nullptr && *classSize > 0)
                   keyClass[0] = '\0';
                 if (classSize != nullptr) *classSize = 0;
                 return CopyName(LastName(children[index]->path), name, nameSize);
               });
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* /*reserved*/,
                      DWORD* type, BYTE* data, DWORD* dataSize) {
  return OnKey(key, KEY_QUERY_VALUE, false, [&](HiveSession&, const OpenKey&, KeyData& stored) {
    if (index >= stored.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = stored.values[index];
    LSTATUS status = CopyName(value.name, name, nameSize);
    if (status != ERROR_SUCCESS) return status;
    if (type != nullptr) *type = value.type;
    return CopyOut(value.data, data, dataSize);
  });
}

}  // extern "C"

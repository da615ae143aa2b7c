// Persistent value stores and the token store of the host, both files of the settings folder.
// Values are kept in "values.ini", one section per store; tokens in "authtokens", which only
// its owner may read, written whole by a temporary file renamed into place.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/oleauto.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"

#include "company/company_file.h"
#include "hostenv/door_hooks.h"
#include "hostenv/internal.h"

bool (*DoorHooks::refuseValueStores)() = nullptr;

namespace {

std::string ValuesFile() { return Host::SettingsDir() + "/values.ini"; }
std::string TokensFile() { return Host::SettingsDir() + "/authtokens"; }

constexpr const char* kLongMark = "long:";
constexpr const char* kTextMark = "text:";

// The token file's lines "name=token"; false when it may not be read.
bool ReadTokens(std::vector<std::pair<std::string, std::string>>& tokens) {
  tokens.clear();
  std::string path = TokensFile();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;  // none kept yet
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    Util::GetOps().Log(Util::kLevelWarning, Util::kEventDiagnostic, LX_HERE,
                       "The token store " + path +
                           " is not its owner's alone (or not a plain file); it is not read.");
    return false;
  }
  std::string bytes;
  if (!Host::ReadWholeFile(path, bytes)) return false;
  std::stringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    tokens.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return true;
}

// A run that only reads its company file leaves the settings folder as it found it: the values
// it would write are written by the next run that opens the file to change it.
bool ReadsOnly() { return Company::OpenToRead(); }

}  // namespace

// ---- persistent values --------------------------------------------------------------------

CPersistentAggregateValueManager* CPersistentAggregateValueManager::Create(const char* name,
                                                                           int32_t /*kind*/) {
  if ((DoorHooks::refuseValueStores && DoorHooks::refuseValueStores()) || !name || !*name ||
      Host::SettingsDir().empty())
    return nullptr;
  if (!ReadsOnly() && !Host::MakeDirectories(Host::SettingsDir())) return nullptr;
  return new CPersistentAggregateValueManager(name);
}

void CPersistentAggregateValueManager::Destroy(CPersistentAggregateValueManager* store) {
  delete store;
}

bool CPersistentAggregateValueManager::ReadValue(const char* name, Util::Variant& value) const {
  if (!name || !*name) return false;
  char buffer[1024] = {};
  _UtilGetPrivateProfileString(m_name.c_str(), name, "", buffer, sizeof buffer,
                               ValuesFile().c_str());
  std::string stored = buffer;
  if (stored.rfind(kLongMark, 0) == 0) {
    value.SetLong(static_cast<int32_t>(std::strtol(stored.c_str() + 5, nullptr, 10)));
    return true;
  }
  if (stored.rfind(kTextMark, 0) == 0) {
    value.SetText(stored.substr(5));
    return true;
  }
  return false;
}

bool CPersistentAggregateValueManager::WriteValue(const char* name, const Util::Variant& value) {
  if (!name || !*name || ReadsOnly()) return false;
  std::string stored;
  if (value.GetType() == Util::Variant::Type::kLong)
    stored = kLongMark + value.GetText();
  else if (value.GetType() == Util::Variant::Type::kText)
    stored = kTextMark + value.GetText();
  for (char c : stored)
    if (c == '\n' || c == '\r') return false;
  return _UtilWritePrivateProfileString(m_name.c_str(), name,
                                        stored.empty() ? nullptr : stored.c_str(),
                                        ValuesFile().c_str()) != 0;
}

bool CPersistentAggregateValueManager::Save(int32_t /*behaviour*/) {
  // Every value was written as it was set.
  return true;
}

int32_t CPersistentAggregateValueManager::SetValue(const char* name, const VARIANT& value) {
  if (value.vt != VT_BSTR) return -1;
  return WriteValue(name, Util::Variant(VariantText(value))) ? 0 : -1;
}

int32_t CPersistentAggregateValueManager::GetValue(const char* name, VARIANT* value) const {
  Util::Variant stored;
  if (!value || !ReadValue(name, stored)) return -1;
  *value = MakeTextVariant(stored.GetText().c_str());
  return value->vt == VT_BSTR ? 0 : -1;
}

CAccessGlobalValueCache::CAccessGlobalValueCache()
    : m_manager(SystemIsOpen() ? CPersistentAggregateValueManager::Create("Global", 3) : nullptr) {}

CAccessGlobalValueCache::~CAccessGlobalValueCache() {
  CPersistentAggregateValueManager::Destroy(m_manager);
}

// ---- tokens --------------------------------------------------------------------------------

SimpleAuthTokenStore& SimpleAuthTokenStore::GetInstance() {
  static SimpleAuthTokenStore store;
  return store;
}

bool SimpleAuthTokenStore::GetSimpleAuthToken(const char* name, std::string& token) const {
  std::vector<std::pair<std::string, std::string>> tokens;
  if (!name || !ReadTokens(tokens)) return false;
  for (const auto& [key, value] : tokens)
    if (key == name && !value.empty()) {
      token = value;
      return true;
    }
  return false;
}

bool SimpleAuthTokenStore::SetSimpleAuthToken(const char* name, const std::string& token) {
  std::string key = name ? name : "";
  if (key.empty() || key.find_first_of("=\n\r") != std::string::npos ||
      token.find_first_of("\n\r") != std::string::npos)
    return false;
  std::vector<std::pair<std::string, std::string>> tokens;
  if (!ReadTokens(tokens) && ::access(TokensFile().c_str(), F_OK) == 0) return false;
  std::erase_if(tokens, [&key](const auto& entry) { return entry.first == key; });
  if (!token.empty()) tokens.emplace_back(key, token);
  std::string bytes;
  for (const auto& [k, v] : tokens) bytes += k + "=" + v + "\n";
  if (!Host::MakeDirectories(Host::SettingsDir())) return false;
  bool ok = Host::WriteFileAtomically(TokensFile(), bytes, 0600);
  if (ok) ::chmod(TokensFile().c_str(), 0600);  // a file made before keeps no wider mode
  return ok;
}

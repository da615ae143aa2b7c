// Company and user preferences by key in the prefs table of the company file, under prefixes of
// their own so that they never meet the host's named preferences there; a user's keys carry
// the user's id. Keys come from the front end, so they travel only as bound parameters.
#include <sqlite3.h>

#include <string>

#include "host/appbase.h"
#include "host/genprefstore.h"

#include "company/company_file.h"

namespace {

std::string StoredKey(const char* key) { return std::string("company.") + key; }

std::string UserKey(const char* key) {
  const CUser* user = GetCurrentUser();
  return "user." + std::to_string(user ? user->GetUserID() : 0) + "." + key;
}

Util::Status Get(const char* key, const std::string& stored, Util::TString& value) {
  value.Clear();
  if (!key) return Util::Status::Failure(Util::kStatusNullParameter, "no preference key");
  if (!Company::Db()) return Util::Status::Failure(kStatusNoCompanyFile, "no company file open");
  Company::Stmt q("SELECT value FROM prefs WHERE key = ?");
  q.Bind(1, stored);
  if (q.Step() != SQLITE_ROW)
    return Util::Status::Failure(kStatusPreferenceNotFound, std::string("no preference ") + key);
  std::string text = q.Text(0);
  value = Util::TString(text.data(), text.size());
  return Util::Status::GetSucceeded();
}

Util::Status Set(const char* key, const std::string& stored, const char* value) {
  if (!key) return Util::Status::Failure(Util::kStatusNullParameter, "no preference key");
  if (!Company::Db()) return Util::Status::Failure(kStatusNoCompanyFile, "no company file open");
  Company::Stmt w("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)");
  w.Bind(1, stored).Bind(2, std::string(value ? value : ""));
  if (!w.Run())
    return Util::Status::Failure(kStatusPreferenceNotWritten,
                                 std::string("preference not written: ") + key);
  return Util::Status::GetSucceeded();
}

}  // namespace

Util::Status DBPreferences::GetCompanyDBPreference(const char* key, Util::TString& value) {
  value.Clear();
  return Get(key, key ? StoredKey(key) : std::string(), value);
}

Util::Status DBPreferences::SetCompanyDBPreference(const char* key, const char* value) {
  return Set(key, key ? StoredKey(key) : std::string(), value);
}

Util::Status DBPreferences::GetUserDBPreference(const char* key, Util::TString& value) {
  value.Clear();
  return Get(key, key ? UserKey(key) : std::string(), value);
}

Util::Status DBPreferences::SetUserDBPreference(const char* key, const char* value) {
  return Set(key, key ? UserKey(key) : std::string(), value);
}

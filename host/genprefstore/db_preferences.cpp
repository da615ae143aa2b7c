// Company preferences by key in the prefs table of the company file, under a prefix of their
// own so that they never meet the host's named preferences there.
#include <sqlite3.h>

#include <string>

#include "host/genprefstore.h"

#include "company/company_file.h"

namespace {

std::string StoredKey(const char* key) { return std::string("company.") + key; }

}  // namespace

Util::Status DBPreferences::GetCompanyDBPreference(const char* key, Util::TString& value) {
  value.Clear();
  if (!key) return Util::Status::Failure(Util::kStatusNullParameter, "no preference key");
  if (!Company::Db()) return Util::Status::Failure(kStatusNoCompanyFile, "no company file open");
  Company::Stmt q("SELECT value FROM prefs WHERE key = ?");
  q.Bind(1, StoredKey(key));
  if (q.Step() != SQLITE_ROW)
    return Util::Status::Failure(kStatusPreferenceNotFound, std::string("no preference ") + key);
  std::string text = q.Text(0);
  value = Util::TString(text.data(), text.size());
  return Util::Status::GetSucceeded();
}

Util::Status DBPreferences::SetCompanyDBPreference(const char* key, const char* value) {
  if (!key) return Util::Status::Failure(Util::kStatusNullParameter, "no preference key");
  if (!Company::Db()) return Util::Status::Failure(kStatusNoCompanyFile, "no company file open");
  Company::Stmt w("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)");
  w.Bind(1, StoredKey(key)).Bind(2, std::string(value ? value : ""));
  if (!w.Run())
    return Util::Status::Failure(kStatusPreferenceNotWritten,
                                 std::string("preference not written: ") + key);
  return Util::Status::GetSucceeded();
}

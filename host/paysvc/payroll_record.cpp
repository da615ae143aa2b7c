// The payroll service record of the company file.
#include "paysvc/payroll_record.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

#include "host/preflib.h"

#include "company/company_file.h"
#include "preflib/personal_values.h"

namespace PaySvc {

std::string Value(const char* key) {
  if (!Company::Db() || !key) return "";
  Company::Stmt q("SELECT value FROM payroll_service WHERE key = ?");
  q.BindText(1, key);
  return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

bool Flag(const char* key) { return Value(key) == "1"; }

bool SetValue(const char* key, const std::string& value) {
  if (!Company::Db() || !key) return false;
  Company::Stmt w("INSERT OR REPLACE INTO payroll_service(key, value) VALUES(?, ?)");
  return w.BindText(1, key).Bind(2, value).Run();
}

bool IsServiceId(const std::string& id) {
  if (id.empty() || id.size() > kMaxServiceIdLength) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

bool ServiceId(std::string& id) { return Prefs::OpenPersonal(Value(kKeyServiceId), id); }

bool SetServiceId(const std::string& id) {
  if (!IsServiceId(id)) return false;
  std::string sealed;
  return Prefs::SealPersonal(id, sealed) && SetValue(kKeyServiceId, sealed);
}

bool ReEncipherServiceId(const unsigned char* oldKey, size_t oldKeyLength,
                         const unsigned char* newKey) {
  std::string stored = Value(kKeyServiceId);
  if (stored.empty()) return true;
  std::string resealed;
  return Prefs::ReSealPersonal(stored, resealed, oldKey, oldKeyLength, newKey) &&
         SetValue(kKeyServiceId, resealed);
}

std::string CompanyFileId() {
  if (!Company::Db()) return "";
  Company::Stmt q("SELECT value FROM meta WHERE key = 'file_id'");
  return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

}  // namespace PaySvc

bool HasPayrollData() {
  std::string id;
  bool known = PaySvc::ServiceId(id) && !id.empty();
  Prefs::WipeText(id);
  return known;
}

bool ConvertPSMSFields() { return Company::Db() != nullptr; }

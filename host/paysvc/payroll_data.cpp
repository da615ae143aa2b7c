// The payroll data of the console's sample and the tests, written into the payroll library.
#include "hostenv/payroll_data.h"

#include <sqlite3.h>

#include <string>

#include "host/preflib.h"

#include "company/company_file.h"
#include "hostenv/internal.h"
#include "olengine/payroll_auth.h"
#include "paysvc/payroll_exchange.h"
#include "paysvc/payroll_record.h"

namespace Host {

bool AddUnsentPaycheck(const std::string& employee, int64_t amountCents) {
  Company::Stmt w("INSERT INTO paychecks(employee, amount_cents) VALUES(?, ?)");
  return w.Bind(1, employee).Bind(2, amountCents).Run();
}

bool AddPayrollItem(int32_t line, const std::string& description, int64_t amountCents) {
  if (!Company::Db() || line < 0 || line > 8 || line == 3 || line == 4) return false;
  Company::Stmt w("INSERT INTO payroll_items(line, description, amount_cents) VALUES(?, ?, ?)");
  return w.Bind(1, line).Bind(2, description).Bind(3, amountCents).Run();
}

bool SetPayrollServiceValue(const std::string& key, const std::string& value) {
  return key != PaySvc::kKeyServiceId && PaySvc::SetValue(key.c_str(), value);
}

std::string PayrollServiceValue(const std::string& key) { return PaySvc::Value(key.c_str()); }

bool SetPayrollServiceId(const std::string& id) { return PaySvc::SetServiceId(id); }

int64_t AddPayrollServiceMessage(const std::string& header, const std::string& fileName,
                                 const std::string& body, DateType32 first, DateType32 second,
                                 int32_t contexts, bool promotion) {
  if (!Company::Db()) return 0;
  Company::Stmt w(
      "INSERT INTO payroll_messages(kind, header, file_name, body, first_date, second_date, "
      "contexts) VALUES(?, ?, ?, ?, ?, ?, ?)");
  if (!w.Bind(1, promotion ? 1 : 0)
           .Bind(2, header)
           .Bind(3, fileName)
           .Bind(4, body)
           .Bind(5, first.GetValue())
           .Bind(6, second.GetValue())
           .Bind(7, contexts)
           .Run())
    return 0;
  return Company::LastInsertRowId();
}

int32_t PayrollPatchChecks() { return PaySvc::PatchChecks(); }

bool ProvisionPayrollDebugCode(const std::string& code, int32_t iterations) {
  unsigned char salt[16];
  std::string line;
  if (!LXRandomBytes(salt, sizeof salt) ||
      !PayrollAuth::MakeValueLine(code.c_str(), salt, sizeof salt, iterations, line))
    return false;
  std::string path = PayrollAuth::FilePath();
  return MakeDirectories(path.substr(0, path.find_last_of('/'))) &&
         WriteFileAtomically(path, line, 0644);
}

}  // namespace Host

// The employees of the company's payroll: those the paychecks of the company file name.
#include <sqlite3.h>

#include "host/paykit.h"

#include "company/company_file.h"

CPayrollEmployee::CPayrollEmployee(int featureType) : m_featureType(featureType) {}
CPayrollEmployee::~CPayrollEmployee() = default;

int CPayrollEmployee::GetCount() const {
  if (!Company::Db()) return 0;
  Company::Stmt q("SELECT COUNT(DISTINCT employee) FROM paychecks");
  return q.Step() == SQLITE_ROW ? static_cast<int>(q.Int(0)) : 0;
}

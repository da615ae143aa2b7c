// Role-based data permissions: a user right of the company file marks a role that reaches only
// part of a kind of data.
#include <sqlite3.h>

#include "host/dlpengine.h"
#include "hostenv/company.h"

#include "company/company_file.h"

bool DLPEngine::ISDLPApplicableForType(int32_t type, int32_t action, void* /*context*/) {
  if (!Company::Db()) return false;
  Company::Stmt q("SELECT allowed FROM user_rights WHERE user = ? AND feature = ? AND action = ?");
  q.Bind(1, Host::UserName()).Bind(2, kDLPFeatureBase + type).Bind(3, action);
  return q.Step() == SQLITE_ROW && q.Int(0) != 0;
}

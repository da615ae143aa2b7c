// Host names (customers, vendors, employees, others) in the names table.
#include <sqlite3.h>

#include "host/listlib.h"

#include "company/company_file.h"

CName::CName(int32_t recNum) {
  m_recNum = recNum;
  Company::Stmt q("SELECT name, type FROM names WHERE recnum = ? AND deleted = 0");
  q.Bind(1, recNum);
  if (q.Step() == SQLITE_ROW) {
    m_name = q.Text(0).c_str();
    m_type = static_cast<short>(q.Int(1));
    m_valid = true;
  }
}

bool CName::Save() {
  if (m_recNum <= 0) {
    Company::Stmt w("INSERT INTO names(name, type) VALUES(?, ?)");
    w.BindText(1, m_name.c_str()).Bind(2, m_type);
    if (!w.Run()) return false;
    m_recNum = static_cast<int32_t>(Company::LastInsertRowId());
  } else {
    Company::Stmt w("UPDATE names SET name = ?, type = ? WHERE recnum = ?");
    w.BindText(1, m_name.c_str()).Bind(2, m_type).Bind(3, m_recNum);
    if (!w.Run() || Company::Changes() == 0) return false;
  }
  m_valid = true;
  return true;
}

short CName::StringToItem(const char* text, int /*mode*/, int /*flags*/) {
  if (!text || !*text) return 0;
  Company::Stmt q(
      "SELECT recnum FROM names WHERE name = ? AND deleted = 0 ORDER BY recnum LIMIT 1");
  q.BindText(1, text);
  if (q.Step() != SQLITE_ROW) return 0;
  *this = CName(static_cast<int32_t>(q.Int(0)));
  return IsValid() ? 1 : 0;
}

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

short CName::StringToItem(const char* text, int mode, int /*flags*/) {
  m_valid = false;
  m_recNum = kNoRecord;
  if (mode != 0 || !text || !*text) return 0;
  // Names have no sub-levels in this host, so a qualified name is the name itself.
  Company::Stmt q("SELECT recnum, name, type FROM names WHERE name = ? AND deleted = 0");
  q.BindText(1, text);
  if (q.Step() != SQLITE_ROW) return 0;
  m_recNum = static_cast<int32_t>(q.Int(0));
  m_name = q.Text(1).c_str();
  m_type = static_cast<short>(q.Int(2));
  m_valid = true;
  return 1;
}

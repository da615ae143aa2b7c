// Host accounts in the accounts table of the company file.
#include <sqlite3.h>

#include "host/listlib.h"

#include "company/company_file.h"

CAccnt::CAccnt(int32_t recNum, int /*feature*/) {
  m_recNum = recNum;
  Reload();
}

bool CAccnt::Reload() {
  m_valid = false;
  if (m_recNum <= 0) return false;
  Company::Stmt q(
      "SELECT name, type, deleted, hidden, online_enabled, online_bid FROM accounts WHERE recnum = "
      "?");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return false;
  m_name = q.Text(0).c_str();
  m_type = static_cast<short>(q.Int(1));
  m_deleted = q.Int(2) != 0;
  m_hidden = q.Int(3) != 0;
  m_onlineEnabled = q.Int(4) != 0;
  m_onlineBid = static_cast<uint32_t>(q.Int(5));
  m_valid = true;
  return true;
}

bool CAccnt::GetOnlineEnabled(bool /*includeDisabled*/) const { return m_valid && m_onlineEnabled; }

bool CAccnt::Save() {
  if (m_recNum <= 0) {
    Company::Stmt w(
        "INSERT INTO accounts(name, type, hidden, online_enabled, online_bid) VALUES(?, ?, ?, ?, "
        "?)");
    w.BindText(1, m_name.c_str()).Bind(2, m_type).Bind(3, m_hidden).Bind(4, m_onlineEnabled);
    w.Bind(5, m_onlineBid);
    if (!w.Run()) return false;
    m_recNum = static_cast<int32_t>(Company::LastInsertRowId());
  } else {
    Company::Stmt w(
        "UPDATE accounts SET name = ?, type = ?, hidden = ?, online_enabled = ?, online_bid = ? "
        "WHERE recnum = ?");
    w.BindText(1, m_name.c_str()).Bind(2, m_type).Bind(3, m_hidden).Bind(4, m_onlineEnabled);
    w.Bind(5, m_onlineBid).Bind(6, m_recNum);
    if (!w.Run() || Company::Changes() == 0) return false;
  }
  m_valid = true;
  return true;
}

EdListViewIter::EdListViewIter(short listType) : m_listType(listType) {}

int32_t EdListViewIter::First() {
  m_current = 0;
  return Next();
}

int32_t EdListViewIter::Next() {
  if (m_listType != kListTypeAccounts || m_current < 0) return -1;
  Company::Stmt q(
      "SELECT recnum FROM accounts WHERE recnum > ? AND deleted = 0 ORDER BY recnum LIMIT 1");
  q.Bind(1, m_current);
  m_current = q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : -1;
  return m_current;
}

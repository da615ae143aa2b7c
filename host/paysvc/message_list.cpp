// The payroll service's messages as the company file keeps them (payroll_messages): read whole
// by Init, each change written at once.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/paysvc.h"
#include "host/utilcore/diagnostics.h"

#include "company/company_file.h"
#include "formlib/messages.h"

namespace {

void Copy(char* buffer, size_t size, const std::string& text) {
  if (!buffer || size == 0) return;
  size_t n = std::min(size - 1, text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

void Write(const char* sql, int64_t value, int64_t row) {
  Company::Stmt w(sql);
  if (!w.Bind(1, value).Bind(2, row).Run())
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       "PayrollService: a message could not be changed");
}

}  // namespace

CMessageList::CMessageList(int32_t kind) : m_kind(kind) { Init(); }

CMessageList::~CMessageList() = default;

bool CMessageList::Init() {
  m_entries.clear();
  if (!Company::Db()) return false;
  Company::Stmt q(
      "SELECT id, unique_id, header, file_name, body, link, first_date, second_date, contexts, "
      "read, presented, display_index FROM payroll_messages WHERE kind = ? ORDER BY id");
  q.Bind(1, m_kind);
  while (q.Step() == SQLITE_ROW)
    m_entries.push_back({q.Int(0), static_cast<uint32_t>(q.Int(1)), q.Text(2), q.Text(3), q.Text(4),
                         q.Text(5), DateType32::FromValue(static_cast<uint32_t>(q.Int(6))),
                         DateType32::FromValue(static_cast<uint32_t>(q.Int(7))),
                         static_cast<int32_t>(q.Int(8)), q.Int(9) != 0, q.Int(10) != 0,
                         static_cast<int32_t>(q.Int(11))});
  return true;
}

const CMessageList::Entry* CMessageList::At(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

CMessageList::Entry* CMessageList::At(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

int32_t CMessageList::GetMessageCount() const { return static_cast<int32_t>(m_entries.size()); }

int32_t CMessageList::GetMessageIndex(uint32_t uniqueId) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (uniqueId != 0 && m_entries[i].uniqueId == uniqueId) return static_cast<int32_t>(i);
  return kAbsent;
}

int32_t CMessageList::GetMessageIndexFromDisplayIndex(int32_t displayIndex) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (displayIndex >= 0 && m_entries[i].displayIndex == displayIndex)
      return static_cast<int32_t>(i);
  return kAbsent;
}

uint32_t CMessageList::GetUniqueID(int32_t index) const {
  const Entry* e = At(index);
  return e ? e->uniqueId : 0;
}

void CMessageList::SetUniqueID(int32_t index, uint32_t uniqueId) {
  Entry* e = At(index);
  if (!e) return;
  e->uniqueId = uniqueId;
  Write("UPDATE payroll_messages SET unique_id = ? WHERE id = ?", uniqueId, e->row);
}

bool CMessageList::ShouldShowMessage(int32_t index, int32_t context) const {
  const Entry* e = At(index);
  if (!e || context < 0 || context > 1 || !(e->contexts & (1 << context))) return false;
  DateType32 today = GetSystemDate();
  return (e->first.IsNull() || e->first <= today) && (e->second.IsNull() || today <= e->second);
}

void CMessageList::SetDisplayIndex(int32_t index, int32_t displayIndex) {
  Entry* e = At(index);
  if (!e) return;
  e->displayIndex = displayIndex;
  Write("UPDATE payroll_messages SET display_index = ? WHERE id = ?", displayIndex, e->row);
}

void CMessageList::MarkAsPresented(int32_t index) {
  Entry* e = At(index);
  if (!e || e->presented) return;
  e->presented = true;
  Write("UPDATE payroll_messages SET presented = ? WHERE id = ?", 1, e->row);
}

void CMessageList::MarkAsRead(int32_t index) {
  Entry* e = At(index);
  if (!e || e->read) return;
  e->read = true;
  Write("UPDATE payroll_messages SET read = ? WHERE id = ?", 1, e->row);
}

bool CMessageList::HasBeenRead(int32_t index) const {
  const Entry* e = At(index);
  return e && e->read;
}

bool CMessageList::GetHeader(int32_t index, char* buffer, size_t size) const {
  const Entry* e = At(index);
  Copy(buffer, size, e ? e->header : std::string());
  return e != nullptr;
}

bool CMessageList::GetFileName(int32_t index, char* buffer, size_t size) const {
  const Entry* e = At(index);
  Copy(buffer, size, e ? e->fileName : std::string());
  return e != nullptr;
}

bool CMessageList::GetDates(int32_t index, DateType32& first, DateType32& second) const {
  const Entry* e = At(index);
  first = e ? e->first : NullDate();
  second = e ? e->second : NullDate();
  return e != nullptr;
}

void CMessageList::ShowMessage(int32_t index, int32_t /*flags*/, int32_t /*context*/) {
  const Entry* e = At(index);
  if (!e) return;
  Forms::AskMessage(e->header.empty() ? "Payroll Service Message" : e->header,
                    e->body.empty() ? e->header : e->body, {{1, "OK", true}}, 1);
  MarkAsRead(index);
}

bool CMessageList::DeleteMessage(int32_t index, int32_t /*confirm*/) {
  Entry* e = At(index);
  if (!e) return false;
  Company::Stmt w("DELETE FROM payroll_messages WHERE id = ?");
  if (!w.Bind(1, e->row).Run()) return false;
  m_entries.erase(m_entries.begin() + index);
  return true;
}

void CMessageList::DeleteExpiredMessages() {
  if (!Company::Db()) return;
  Company::Stmt w(
      "DELETE FROM payroll_messages WHERE kind = ? AND second_date <> 0 AND second_date < ?");
  if (!w.Bind(1, m_kind).Bind(2, GetSystemDate().GetValue()).Run()) return;
  Init();
}

CPromoMessageList::CPromoMessageList() : CMessageList(1) {}

int32_t CPromoMessageList::GetUserMessageCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < GetMessageCount(); ++i)
    if (ShouldShowMessage(i, 0)) ++count;
  return count;
}

int32_t CPromoMessageList::GetNextIndex() {
  int32_t n = GetMessageCount();
  for (int32_t step = 0; step < n; ++step) {
    int32_t index = (m_next + step) % n;
    if (!ShouldShowMessage(index, 0)) continue;
    m_next = index + 1;
    return index;
  }
  return -1;
}

Util::TString CPromoMessageList::GetHeader(int32_t index) const {
  const Entry* e = At(index);
  return Util::TString(e ? e->header.c_str() : "");
}

Util::TString CPromoMessageList::GetBrowserString(int32_t index) const {
  const Entry* e = At(index);
  return Util::TString(e ? e->link.c_str() : "");
}

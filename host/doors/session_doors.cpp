// The tests' doors into the sessions of the company file: sessions of other processes recorded
// as a second user's would be, locks taken for one of them, and a session ended as its process
// would end it.
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "host/toollib/records.h"

#include "company/company_file.h"
#include "company/sessions.h"
#include "hostenv/company_doors.h"

namespace Host {

std::string SimulateOtherSession(const std::string& userName, int64_t pid, OpenMode mode,
                                 int64_t startTime) {
  if (!Company::Db()) return "";
  std::string id = Company::RandomId();
  int64_t start = startTime >= 0 ? startTime : Company::ProcessStartTime(pid);
  int64_t number = 0;
  CompanyWriteScope write;
  if (!write.Began()) return "";
  bool ok = Company::InsertSession(id, userName, pid, start, mode == OpenMode::kMultiUser, &number);
  if (!write.End(ok) || !ok) return "";
  Company::MarkForeignSession(id);
  return id;
}

void ActAsSession(const std::string& sessionId) { Company::SetActingSession(sessionId); }

void EndSession(const std::string& sessionId) {
  if (sessionId == Company::OwnSessionId()) {
    Company::EndOwnSession();
    return;
  }
  CompanyWriteScope write;
  if (!write.Began()) return;
  int64_t number = 0;
  {
    Company::BookStmt q("SELECT number FROM mu_sessions WHERE id = ?");
    q.Bind(1, sessionId);
    if (q.Step() == SQLITE_ROW) number = q.Int(0);
  }
  write.End(number == 0 || Company::DeleteSession(number));
  if (Company::ActingSession().id == sessionId) Company::SetActingSession("");
}

int64_t UnusedPid() {
  // Process ids stay below pid_max, so pid_max itself never names a process.
  std::ifstream in("/proc/sys/kernel/pid_max");
  int64_t pidMax = 0;
  if (!(in >> pidMax) || pidMax <= 1) pidMax = 4194304;
  return pidMax;
}

}  // namespace Host

// The company file's metadata: its GUID is the file id the schema made at random with the file.
#include <sqlite3.h>

#include <cctype>
#include <string>

#include "host/appbase.h"
#include "host/dbmgr.h"

#include "company/company_file.h"

namespace {

// Answers for the currently open company file only, turning its stored 32-digit id into a braced,
// upper-case GUID.
constexpr size_t kFileIdDigits = 32;

bool IsHexId(const std::string& id) {
  if (id.size() != kFileIdDigits) return false;
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool DBMgr::GetFileMetaData(const char* path, FileMetaData& metaData) {
  metaData = FileMetaData();
  const char* open = GetLXCurDataFSSpec();
  // The paths are compared as text, so another spelling of the open file's path fails too.
  if (!path || !*path || !Company::Db() || !open || std::string(open) != path) return false;
  Company::Stmt q("SELECT value FROM meta WHERE key = 'file_id'");
  if (q.Step() != SQLITE_ROW) return false;
  std::string id = q.Text(0);
  // Guarantees 32 digits, since substr below would throw on an id shorter than its start position.
  if (!IsHexId(id)) return false;
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Groups of 8-4-4-4-12 digits; substr(20) takes the last twelve.
  metaData.guid = "{" + id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                  id.substr(16, 4) + "-" + id.substr(20) + "}";
  return true;
}

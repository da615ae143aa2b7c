// The reasons a company file refuses writes: the host's where it knows one, else found by
// looking at the file, its folder, its disk and who else has it open.
#include "store_failure.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"
#include "hostenv/folders.h"

#include "console_notes.h"

namespace {

// Less than this left on the disk counts as full: the file's journal needs room for pages.
constexpr uint64_t kFullBelowBytes = 256 * 1024;

std::string FolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

int WriteAccessError(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// The host's cause where it names one; else what the file, its folder and its disk show.
Host::StoreCause CauseOf(const StoreFacts& facts) {
  if (facts.hostCause != Host::StoreCause::kNone && facts.hostCause != Host::StoreCause::kLocked)
    return facts.hostCause;
  if (facts.fileError == EROFS || facts.folderError == EROFS)
    return Host::StoreCause::kReadOnlyFileSystem;
  if (facts.fileError != 0 && facts.fileError != ENOENT) return Host::StoreCause::kFileNotWritable;
  if (facts.freeBytes < kFullBelowBytes) return Host::StoreCause::kDiskFull;
  if (facts.folderError != 0) return Host::StoreCause::kFolderNotWritable;
  return facts.hostCause;
}

// The cause of a refused write is said once a run, by whichever message comes first.
bool g_writeFailureSaid = false;

}  // namespace

StoreFacts ProbeCompanyFile(const std::string& path) {
  StoreFacts facts;
  facts.path = path;
  std::string folder = FolderOf(path);
  if (::access(path.c_str(), F_OK) == 0) facts.fileError = WriteAccessError(path);
  facts.folderError = WriteAccessError(folder);
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0)
    facts.freeBytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  if (Host::CompanyIsOpen() && Host::CompanyPath() == path) {
    facts.others = Host::OtherSessions();
    facts.othersKnown = true;
    facts.hostCause = Host::CompanyStoreCause();
  }
  return facts;
}

std::string StoreFailureReason(const StoreFacts& facts) {
  const std::string& f = facts.path;
  switch (CauseOf(facts)) {
    case Host::StoreCause::kReadOnlyFileSystem:
      return "the company file " + f + " is on a read-only disk";
    case Host::StoreCause::kFileNotWritable:
      return "the company file " + f + " is read-only";
    case Host::StoreCause::kFolderNotWritable:
      return "the folder of the company file " + f +
             " is read-only (the file's journal is written beside it)";
    case Host::StoreCause::kDiskFull:
      return "the disk holding the company file " + f + " is full";
    case Host::StoreCause::kLocked:
    case Host::StoreCause::kNone:
      break;
  }
  for (const Host::SessionInfo& other : facts.others) {
    if (other.locks == 0 && other.multiUser) continue;
    std::string holder = Util::Cp1252ToUtf8(other.user) + " (process " + std::to_string(other.pid) +
                         " on " + other.host + ")";
    std::string own = OwnProcessNote(other);
    return "the company file " + f + " is locked by " +
           (own.empty() ? "another user, " + holder : "your own other lorvanix process, " + holder);
  }
  if (facts.hostCause == Host::StoreCause::kLocked)
    return "the company file " + f + " is locked by another program";
  return "";
}

std::string UnsaidWriteFailure() {
  // A check or trigger of the file's own refuses a write without a cause the host can name.
  if (g_writeFailureSaid || !Host::CompanyIsOpen() || !Host::CompanyReadOnly().empty() ||
      (Host::CompanyStoreCause() == Host::StoreCause::kNone && CompanyWritesRefused() == 0))
    return "";
  g_writeFailureSaid = true;
  std::string reason = StoreFailureReason(ProbeCompanyFile(Host::CompanyPath()));
  if (reason.empty())
    reason = "the company file " + Host::CompanyPath() + " gave no reason (the log in " +
             Host::LogDir() + " tells more)";
  return reason;
}

std::string NotStoredMessage(const std::string& what) {
  g_writeFailureSaid = true;
  std::string path = Host::CompanyPath();
  std::string reason = StoreFailureReason(ProbeCompanyFile(path));
  if (reason.empty())
    reason = "the company file " + path + " refused the write (the log in " + Host::LogDir() +
             " tells more)";
  return what + " could not be written: " + reason;
}

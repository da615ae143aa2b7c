// Keeping the root-certificate file built from its list. The list, the certificates it names
// and the database are trusted only while no other user can change them.
#include "connect/root_certificates.h"

#include <memory>

#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"

#include "base/log.h"
#include "connect/cert_file.h"

namespace {

// Works out where the root list and its database lie under the start-up folder and keeps the
// database built from the list. EnsureRootCertFile checks both files, then accepts the existing
// database or builds a new one through CertFile. RebuildMissingRootCertFile calls it only when the
// database is absent, and DiscardRootCertFile deletes the database so that the next check has to
// build it.
constexpr const char* kShareFolder = "share/lorvanix/";
constexpr const char* kListName = "ofxroots.ini";
constexpr const char* kDatabaseName = "ofxroots.crt";

std::string ListPath() { return RootCertFolder() + kListName; }
std::string DatabasePath() { return RootCertFolder() + kDatabaseName; }

}  // namespace

// Has to spell the same file as kShareFolder plus kDatabaseName: the session adapter opens the
// database by this name.
const char* const kRootCertFileName = "share/lorvanix/ofxroots.crt";

std::string RootCertFolder() {
  // "/opt/x" gives "/opt/x/share/lorvanix/"; with no start-up folder the result stays relative.
  std::string folder = GetStartupDir() ? GetStartupDir() : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kShareFolder;
}

bool EnsureRootCertFile() {
  std::string list = ListPath();
  std::string database = DatabasePath();
  Util::LXStatInfo listInfo;
  Util::LXStatInfo databaseInfo;
  bool haveList = Util::_LX_stat(list.c_str(), &listInfo) == 0;
  bool haveDatabase = Util::_LX_stat(database.c_str(), &databaseInfo) == 0;
  if (haveList && Util::OthersCanChangeFile(list.c_str())) {
    LogError(LX_HERE, "OLB::Roots: %s can be changed by other users; no root is trusted",
             list.c_str());
    return false;
  }
  if (haveDatabase && Util::OthersCanChangeFile(database.c_str())) {
    LogError(LX_HERE, "OLB::Roots: %s can be changed by other users; no root is trusted",
             database.c_str());
    return false;
  }
  if (!haveList) {
    if (!haveDatabase)
      LogError(LX_HERE, "OLB::Roots: neither %s nor %s is there; no root is trusted", list.c_str(),
               database.c_str());
    return haveDatabase;
  }
  // Equal times count as up to date: list 100 and database 100 keep the database, list 101
  // rebuilds it.
  if (haveDatabase && databaseInfo.modified >= listInfo.modified) return true;

  // The outdated database goes first, so a failed build does not leave it behind to be read.
  if (haveDatabase) LXunlink(database.c_str());
  std::unique_ptr<CertFile> file(CertFile::TheCertFile(nullptr));
  if (!file) return false;
  CfStatus status = file->Create(list.c_str());
  // The path is taken while the object still exists.
  std::string built = file->GetPath();
  file.reset();  // closes the database
  if (status != kCfSuccess) {
    LogError(LX_HERE, "OLB::Roots: the certificate file cannot be built from %s (status %d)",
             list.c_str(), static_cast<int>(status));
    if (!built.empty()) LXunlink(built.c_str());  // a later session tries again
    return false;
  }
  if (built != database) {
    LogError(LX_HERE, "OLB::Roots: %s names the database %s; sessions read %s", list.c_str(),
             built.c_str(), database.c_str());
    return false;
  }
  LogProgress(LX_HERE, "OLB::Roots: built %s from %s", database.c_str(), list.c_str());
  return true;
}

void RebuildMissingRootCertFile() {
  if (Util::_LX_stat(DatabasePath().c_str()) != 0) EnsureRootCertFile();
}

void DiscardRootCertFile() {
  if (Util::_LX_stat(ListPath().c_str()) == 0) LXunlink(DatabasePath().c_str());
}

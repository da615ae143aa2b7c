// Folders of the host: the installation folder, the settings folder with the data and debug
// INI files, and the redirected folders by id.
#include "hostenv/folders.h"

#include <set>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "hostenv/internal.h"

namespace Util {

std::string ReDirectFile::GetDirectoryFromId(int id) {
  switch (id) {
    case 0:
    case 1:
      return Host::InstallDir();
    case 11:
      Host::MakeDirectories(Host::LogDir());
      return Host::LogDir();
    case 9:
    default:
      Host::MakeDirectories(Host::SettingsDir());
      return Host::SettingsDir();
  }
}

std::string ReDirectFile::GetRedirectedFileWithSourceInfo(const char* path,
                                                          const SourceContext& source) {
  if (!path || !*path) {
    GetOps().Log(kLevelError, kEventDiagnostic, source, "ReDirectFile: no path to redirect");
    return {};
  }
  return Host::NormalizePath(path);
}

}  // namespace Util

namespace {

// The paths handed out stay valid for the life of the process, as callers keep them.
const char* Interned(std::string path) {
  static std::set<std::string> paths;
  return paths.insert(std::move(path)).first->c_str();
}

}  // namespace

const char* GetLXDataIniFileName() { return Interned(Host::SettingsDir() + "/lxw.ini"); }

const char* GetLXDebugIniFileName() { return Interned(Host::SettingsDir() + "/lxwdebug.ini"); }

const char* GetStartupDir() { return Interned(Host::InstallDir() + "/"); }

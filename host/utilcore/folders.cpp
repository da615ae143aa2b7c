// Folders of the host: the installation folder, the settings folder with the data and debug
// INI files, and the redirected folders by id.
#include <string>

#include "host/utilcore.h"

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

}  // namespace Util

const char* GetLXDataIniFileName() {
  static std::string path;
  path = Host::SettingsDir() + "/lxw.ini";
  return path.c_str();
}

const char* GetLXDebugIniFileName() {
  static std::string path;
  path = Host::SettingsDir() + "/lxwdebug.ini";
  return path.c_str();
}

const char* GetStartupDir() {
  static std::string path;
  path = Host::InstallDir() + "/";
  return path.c_str();
}

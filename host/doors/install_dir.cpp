// This library lies in lib/doors/, a folder below the shipped one: its installation is the one
// the shipped library beside it would find, above lib/, unless the program names another.
#include <string>

#include "hostenv/folders.h"

namespace {

[[maybe_unused]] const bool kInstallDir = [] {
  const std::string& below = Host::InstallDir();
  size_t slash = below.find_last_of('/');
  if (slash != std::string::npos && slash > 0) Host::SetInstallDir(below.substr(0, slash));
  return true;
}();

}  // namespace

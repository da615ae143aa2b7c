// utilcore: the host's known folders.
#pragma once

#include <string>

#include "host/utilcore/diagnostics.h"

#pragma GCC visibility push(default)

namespace Util {

class ReDirectFile {
 public:
  // 1 the program folder, 9 the data folder, 11 the log folder.
  static std::string GetDirectoryFromId(int id);
  // The path a file of the path is really found at (backslashes made Linux-style, names found
  // ignoring case); the caller's source names it in a log line when the path is empty.
  static std::string GetRedirectedFileWithSourceInfo(const char* path, const SourceContext& source);
};

}  // namespace Util

#pragma GCC visibility pop

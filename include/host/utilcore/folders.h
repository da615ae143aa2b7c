// utilcore: the host's known folders.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace Util {

class ReDirectFile {
 public:
  // 1 the program folder, 9 the data folder, 11 the log folder.
  static std::string GetDirectoryFromId(int id);
};

}  // namespace Util

#pragma GCC visibility pop

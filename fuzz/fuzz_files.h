// The work files of the fuzz targets that read files: one private folder per process, and the
// input written to a file of it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace LxFuzz {

// A folder made once for the process from the prefix, with its trailing '/'.
inline const std::string& Folder(const char* prefix) {
  static const std::string folder = [prefix] {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return std::string(made ? made : "/tmp") + "/";
  }();
  return folder;
}

// The input as the file of that name in the folder; its path.
inline std::string WriteInput(const char* prefix, const char* name, const uint8_t* data,
                              size_t size) {
  std::string path = Folder(prefix) + name;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  return path;
}

}  // namespace LxFuzz

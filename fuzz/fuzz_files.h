// The work files of the fuzz targets that read files: one private folder per process, and the
// input written to a file of it. The folders go when the process ends, so that the replays
// ctest runs leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace LxFuzz {

inline std::vector<std::string>& FoldersMade() {
  static auto* folders = new std::vector<std::string>();  // outlives every static destructor
  return *folders;
}

// Makes a private folder from the pattern (ending in XXXXXX), removed with all it holds when
// the process exits; answers it without a trailing '/', or "" when it cannot be made.
inline std::string MakeFolder(std::string pattern) {
  if (!::mkdtemp(pattern.data())) return "";
  if (FoldersMade().empty())
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& folder : FoldersMade()) std::filesystem::remove_all(folder, ignored);
    });
  FoldersMade().push_back(pattern);
  return pattern;
}

// A folder made once for the process from the prefix, with its trailing '/'.
inline const std::string& Folder(const char* prefix) {
  static const std::string folder = [prefix] {
    std::string made = MakeFolder(std::string("/tmp/") + prefix + "-XXXXXX");
    return (made.empty() ? std::string("/tmp") : made) + "/";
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

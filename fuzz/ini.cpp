// INI files as a user or another program may leave them: every section and key the file
// names is read back, and a few are written, through the host's INI layer.
#include "host/utilcore/ini.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"

namespace {

std::string File() {
  static const std::string path = LxFuzz::Folder("lx-fuzz-ini") + "fuzz.ini";
  return path;
}

// The names in a list of NUL-separated names ending in a double NUL.
std::vector<std::string> Names(const std::vector<char>& list) {
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size() && list[at];) {
    std::string name(&list[at]);
    at += name.size() + 1;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = File();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::vector<char> sections(4096, '\0');
  _UtilGetPrivateProfileString(nullptr, nullptr, "", sections.data(),
                               static_cast<uint32_t>(sections.size()), path.c_str());
  std::vector<std::string> names = Names(sections);
  for (size_t s = 0; s < names.size() && s < 32; ++s) {
    std::vector<char> keys(4096, '\0');
    _UtilGetPrivateProfileString(names[s].c_str(), nullptr, "", keys.data(),
                                 static_cast<uint32_t>(keys.size()), path.c_str());
    for (const std::string& key : Names(keys)) {
      char value[256];
      _UtilGetPrivateProfileString(names[s].c_str(), key.c_str(), "", value, sizeof value,
                                   path.c_str());
      _UtilGetPrivateProfileInt(names[s].c_str(), key.c_str(), 0, path.c_str());
    }
  }
  _UtilWritePrivateProfileString("Online", "SessionType", "Local", path.c_str());
  _UtilWritePrivateProfileString(names.empty() ? "Fuzz" : names[0].c_str(), "Key", nullptr,
                                 path.c_str());
  return 0;
}

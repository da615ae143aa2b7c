// The registry's hive files as another program or an older release may leave them: the input is
// the current user's hive file, its keys and values are read through the registry's calls, a
// value is set and read back. Nothing may crash; a file that reads keeps what was set in it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/winreg.h"
#include "hostenv/folders.h"

#include "fuzz_files.h"

namespace {

constexpr const char* kPrefix = "lx-fuzz-registry";
constexpr DWORD kMaxItems = 4;  // each call reads the whole file again

// The first sub-keys and values of the key, and those of its first sub-keys.
void Walk(HKEY key, int depth) {
  for (DWORD i = 0; i < kMaxItems; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    BYTE data[512];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
      break;
  }
  for (DWORD i = 0; depth < 2 && i < kMaxItems; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    Walk(child, depth + 1);
    RegCloseKey(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Host::SetSettingsDir(LxFuzz::Folder(kPrefix) + "settings");
  std::error_code ignored;
  std::filesystem::create_directories(Host::SettingsDir() + "/Registry", ignored);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::WriteInput(kPrefix, "settings/Registry/HKEY_CURRENT_USER.reg", data, size);
  Walk(HKEY_CURRENT_USER, 0);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return 0;  // a file that does not read as a registry is left as it is
  const char kText[] = "set \"here\"\\";
  if (RegSetValueExA(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(kText), sizeof kText) ==
      ERROR_SUCCESS) {
    char back[sizeof kText + 8] = {};
    DWORD backSize = sizeof back;
    DWORD type = 0;
    if (RegQueryValueExA(key, "Value", nullptr, &type, reinterpret_cast<BYTE*>(back), &backSize) !=
            ERROR_SUCCESS ||
        type != REG_SZ || backSize != sizeof kText || std::memcmp(back, kText, sizeof kText) != 0)
      std::abort();
  }
  RegCloseKey(key);
  return 0;
}

// The registry as files under the settings folder: keys and values as Windows gives them
// (names ignoring case, sizes, enumeration, rights, deleted keys), the 32-bit view, and the
// files themselves, which a user can read and edit and which a damaged copy does not replace.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/winreg.h"

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Host::SetSettingsDir(dir_.File("settings")); }
  void TearDown() override {
    for (HKEY key : open_) RegCloseKey(key);
  }

  HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS,
              DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, disposition),
              ERROR_SUCCESS);
    open_.push_back(key);
    return key;
  }
  HKEY Open(HKEY root, const char* path, REGSAM access, LSTATUS expected = ERROR_SUCCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(root, path, 0, access, &key), expected);
    if (key != nullptr) open_.push_back(key);
    return key;
  }
  static LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }
  static std::string Text(HKEY key, const char* name) {
    char buffer[512] = {};
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
      return "<none>";
    return buffer;
  }
  std::string HiveFile(const char* name) const {
    return dir_.File("settings") + "/Registry/" + name + ".reg";
  }

  LxTest::TempDir dir_;
  std::vector<HKEY> open_;
};

TEST_F(RegistryTest, KeysAndValuesAsWindowsGivesThem) {
  DWORD disposition = 0;
  HKEY common =
      Create(HKEY_LOCAL_MACHINE, "Software\\Brenvo\\LorvanixCommon", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  Create(HKEY_LOCAL_MACHINE, "software\\brenvo\\LORVANIXCOMMON", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(SetText(common, "CommonFilesPath", "/opt/lorvanix/common"), ERROR_SUCCESS);
  DWORD number = 42;
  ASSERT_EQ(RegSetValueExA(common, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(SetText(common, nullptr, "default"), ERROR_SUCCESS);

  HKEY reader = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brenvo\\LorvanixCommon", KEY_READ);
  EXPECT_EQ(Text(reader, "commonfilespath"), "/opt/lorvanix/common");
  EXPECT_EQ(Text(reader, ""), "default");
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(reader, "CommonFilesPath", nullptr, &type, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 21u);
  char small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(reader, "CommonFilesPath", nullptr, &type,
                             reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 21u);
  EXPECT_EQ(RegQueryValueExA(reader, "Missing", nullptr, &type, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // A key opened to read refuses writes.
  EXPECT_EQ(SetText(reader, "Other", "x"), ERROR_ACCESS_DENIED);
  Open(HKEY_LOCAL_MACHINE, "Software\\Nobody", KEY_READ, ERROR_FILE_NOT_FOUND);
  Open(HKEY_LOCAL_MACHINE, "Software\\\\Brenvo", KEY_READ, ERROR_INVALID_PARAMETER);

  // Values in the order they were set, sub-keys by name.
  char name[64];
  DWORD length = sizeof name;
  std::vector<std::string> values;
  for (DWORD i = 0; RegEnumValueA(reader, i, name, &(length = sizeof name), nullptr, nullptr,
                                  nullptr, nullptr) == ERROR_SUCCESS;
       ++i)
    values.push_back(name);
  EXPECT_EQ(values, (std::vector<std::string>{"CommonFilesPath", "Count", ""}));
  HKEY brenvo = Open(HKEY_LOCAL_MACHINE, "Software\\Brenvo", KEY_ALL_ACCESS);
  Create(brenvo, "Lorvanix\\40.0");
  Create(brenvo, "Lorvanix\\9.0");
  HKEY product = Open(brenvo, "Lorvanix", KEY_READ);
  std::vector<std::string> children;
  for (DWORD i = 0; RegEnumKeyExA(product, i, name, &(length = sizeof name), nullptr, nullptr,
                                  nullptr, nullptr) == ERROR_SUCCESS;
       ++i)
    children.push_back(name);
  EXPECT_EQ(children, (std::vector<std::string>{"40.0", "9.0"}));
  length = 2;
  EXPECT_EQ(RegEnumKeyExA(product, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyExA(product, 2, name, &(length = 64), nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  // A key with sub-keys stays; a deleted key's handles are refused.
  EXPECT_EQ(RegDeleteKeyA(brenvo, "Lorvanix"), ERROR_ACCESS_DENIED);
  HKEY nine = Open(brenvo, "Lorvanix\\9.0", KEY_ALL_ACCESS);
  EXPECT_EQ(RegDeleteKeyA(brenvo, "Lorvanix\\9.0"), ERROR_SUCCESS);
  EXPECT_EQ(SetText(nine, "x", "y"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteValueA(common, "Count"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(common, "Count"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&disposition)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HivesAndViewsAreFilesOfTheirOwn) {
  HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Brenvo");
  HKEY view32 = Create(HKEY_LOCAL_MACHINE, "Software\\Brenvo", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  HKEY user = Create(HKEY_CURRENT_USER, "Software\\Brenvo");
  SetText(machine, "Where", "machine");
  SetText(view32, "Where", "32-bit view");
  SetText(user, "Where", "user");
  EXPECT_EQ(Text(Open(HKEY_LOCAL_MACHINE, "Software\\Brenvo", KEY_READ), "Where"), "machine");
  EXPECT_EQ(Text(Open(HKEY_LOCAL_MACHINE, "Software\\Brenvo", KEY_READ | KEY_WOW64_32KEY), "Where"),
            "32-bit view");
  EXPECT_EQ(Text(Open(HKEY_CURRENT_USER, "Software\\Brenvo", KEY_READ), "Where"), "user");
  // A child of a 32-bit view key is in that view.
  HKEY child = Create(view32, "Child");
  SetText(child, "In", "view");
  EXPECT_EQ(LxTest::Slurp(HiveFile("HKEY_LOCAL_MACHINE-32")).find("[Software\\Brenvo\\Child]") !=
                std::string::npos,
            true);
}

TEST_F(RegistryTest, TheFilesCanBeReadAndEditedAndSurviveDamage) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Brenvo\\LorvanixCommon");
  SetText(key, "CommonFilesPath",
          "C:\\Donn\xe9"
          "es\\\"Lorvanix\"");
  BYTE blob[] = {0, 1, 0xFE};
  RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, 3);
  BYTE unterminated[] = {'a', 'b'};
  RegSetValueExA(key, "Raw", 0, REG_SZ, unterminated, 2);
  DWORD number = 7;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4);
  std::string text = LxTest::Slurp(HiveFile("HKEY_LOCAL_MACHINE"));
  EXPECT_NE(text.find("[Software\\Brenvo\\LorvanixCommon]\n"), std::string::npos);
  // Windows-1252 in the registry, UTF-8 in the file.
  EXPECT_NE(text.find("\"CommonFilesPath\"=\"C:\\\\Donn\xc3\xa9"
                      "es\\\\\\\"Lorvanix\\\"\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Blob\"=hex:00,01,fe\n"), std::string::npos);
  EXPECT_NE(text.find("\"Raw\"=hex(1):61,62\n"), std::string::npos);
  EXPECT_NE(text.find("\"Number\"=dword:00000007\n"), std::string::npos);

  // A value written by hand is read.
  std::ofstream(HiveFile("HKEY_LOCAL_MACHINE"), std::ios::app)
      << "\n[Software\\Brenvo\\Lorvanix\\40.0]\n\"Edited\"=\"by hand\"\n";
  EXPECT_EQ(Text(Open(HKEY_LOCAL_MACHINE, "Software\\Brenvo\\Lorvanix\\40.0", KEY_READ), "Edited"),
            "by hand");
  // A damaged file is neither read nor overwritten.
  std::ofstream(HiveFile("HKEY_LOCAL_MACHINE"), std::ios::app) << "garbage line\n";
  std::string damaged = LxTest::Slurp(HiveFile("HKEY_LOCAL_MACHINE"));
  EXPECT_EQ(SetText(key, "New", "value"), ERROR_BADDB);
  Open(HKEY_LOCAL_MACHINE, "Software\\Brenvo", KEY_READ, ERROR_BADDB);
  EXPECT_EQ(LxTest::Slurp(HiveFile("HKEY_LOCAL_MACHINE")), damaged);
}

TEST_F(RegistryTest, KeysAsDeepAndNamesAsLongAsWindowsAllowsAndNoMore) {
  std::string deep;
  for (int i = 0; i < 512; ++i) deep += (i ? "\\" : "") + std::string("k");
  HKEY deepest = Create(HKEY_CURRENT_USER, deep.c_str());
  EXPECT_EQ(SetText(deepest, "v", "at 512"), ERROR_SUCCESS);
  HKEY key = nullptr;
  EXPECT_EQ(
      RegCreateKeyExA(deepest, "one more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Text(Open(HKEY_CURRENT_USER, deep.c_str(), KEY_READ), "v"), "at 512");

  // The same bounds for a file: a key past them, or a name inside a path left empty, is no
  // registry, which keeps each line's cost to what Windows itself allows.
  const std::string kCases[] = {
      "[" + deep + "\\k]\n",
      "[" + std::string(256, 'n') + "]\n",
      "[a\\\\b]\n",
  };
  for (const std::string& section : kCases) {
    SCOPED_TRACE(section.substr(0, 40));
    std::ofstream(HiveFile("HKEY_CURRENT_USER"), std::ios::trunc) << "Lorvanix Registry 1\n"
                                                                  << section;
    Open(HKEY_CURRENT_USER, "a", KEY_READ, ERROR_BADDB);
  }
}

TEST_F(RegistryTest, AKeyOfManyValuesKeepsTheirOrderAndTheLastOfAName) {
  std::string file = "Lorvanix Registry 1\n[Many]\n";
  for (int i = 0; i < 50000; ++i)
    file += "\"v" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
  file += "\"V7\"=\"again\"\n";
  std::filesystem::create_directories(dir_.File("settings") + "/Registry");
  std::ofstream(HiveFile("HKEY_CURRENT_USER"), std::ios::trunc) << file;
  HKEY many = Open(HKEY_CURRENT_USER, "Many", KEY_ALL_ACCESS);
  EXPECT_EQ(Text(many, "v19999"), "19999");
  EXPECT_EQ(Text(many, "v7"), "again");
  ASSERT_EQ(RegDeleteValueA(many, "v3"), ERROR_SUCCESS);
  char name[32];
  DWORD size = sizeof name;
  ASSERT_EQ(RegEnumValueA(many, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "v4");
  EXPECT_EQ(Text(many, "V5"), "5");
}

}  // namespace

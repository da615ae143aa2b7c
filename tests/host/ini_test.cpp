// INI files as the host keeps them: defaults, case, enumeration, writes that keep the rest.
#include "host/utilcore/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "host/win.h"

#include "support/host_fixture.h"

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::SetSettingsDir(dir_.File("settings"));
    path_ = dir_.File("test.ini");
  }
  std::string Get(const char* section, const char* key, const char* def = "none") {
    char buffer[256];
    _UtilGetPrivateProfileString(section, key, def, buffer, sizeof buffer, path_.c_str());
    return buffer;
  }
  LxTest::TempDir dir_;
  std::string path_;
};

}  // namespace

TEST_F(IniTest, ReadsIgnoringCaseWithDefaults) {
  std::ofstream(path_) << "; comment\n[Online]\r\nSessionType = Local \nSignonVersion=1205\n"
                          "[ONLINE2]\nQuoted=\"a b\"\n";
  EXPECT_EQ(Get("online", "sessiontype"), "Local");
  EXPECT_EQ(Get("ONLINE", "SignOnVersion"), "1205");
  EXPECT_EQ(Get("Online", "Missing"), "none");
  EXPECT_EQ(Get("Nowhere", "SessionType", "dflt "), "dflt");
  EXPECT_EQ(Get("Online2", "quoted"), "a b");
  EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "SignonVersion", 7, path_.c_str()), 1205);
  EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "Missing", 7, path_.c_str()), 7);
  EXPECT_EQ(_UtilGetPrivateProfileInt("Online", "SessionType", 7, path_.c_str()), 0);

  char small[4];
  EXPECT_EQ(
      _UtilGetPrivateProfileString("Online", "SessionType", "", small, sizeof small, path_.c_str()),
      3u);
  EXPECT_STREQ(small, "Loc");
}

TEST_F(IniTest, ListsSectionsAndKeys) {
  std::ofstream(path_) << "[A]\nx=1\ny=2\n[B]\n";
  char buffer[64];
  DWORD n =
      _UtilGetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, path_.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("A\0B\0", 4));
  n = _UtilGetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, path_.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("x\0y\0", 4));
}

TEST_F(IniTest, WritesKeepOtherLinesAndDeleteOnNull) {
  std::ofstream(path_) << "; keep me\n[Online]\nA=1\n\n[Other]\nB=2\n";
  EXPECT_TRUE(_UtilWritePrivateProfileString("ONLINE", "a", "9", path_.c_str()));
  EXPECT_TRUE(_UtilWritePrivateProfileString("Online", "C", "3", path_.c_str()));
  EXPECT_TRUE(_UtilWritePrivateProfileString("New", "D", "4", path_.c_str()));
  EXPECT_EQ(Get("Online", "A"), "9");
  EXPECT_EQ(Get("Online", "C"), "3");
  EXPECT_EQ(Get("New", "D"), "4");
  EXPECT_EQ(Get("Other", "B"), "2");
  EXPECT_TRUE(_UtilWritePrivateProfileString("Online", "C", nullptr, path_.c_str()));
  EXPECT_EQ(Get("Online", "C"), "none");
  EXPECT_TRUE(_UtilWritePrivateProfileString("Other", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(Get("Other", "B"), "none");
  std::ifstream in(path_);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "; keep me");
}

// A write is a temporary file, a sync and a rename: one that changes nothing is left out.
TEST_F(IniTest, ValueSetAgainAsItStandsRewritesNothing) {
  auto inode = [this] {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_TRUE(_UtilWritePrivateProfileString("Online", "A", "1", path_.c_str()));
  ino_t first = inode();
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(_UtilWritePrivateProfileString("online", "A", "1", path_.c_str()));
  EXPECT_TRUE(_UtilWritePrivateProfileString("Online", "Missing", nullptr, path_.c_str()));
  EXPECT_EQ(inode(), first);
  EXPECT_TRUE(_UtilWritePrivateProfileString("Online", "A", "2", path_.c_str()));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(Get("Online", "A"), "2");
}

TEST_F(IniTest, BareFileNamesLiveInTheSettingsFolder) {
  EXPECT_TRUE(_UtilWritePrivateProfileString("Online", "SessionType", "Local", "lxw.ini"));
  EXPECT_EQ(std::string(GetLXDataIniFileName()), Host::SettingsDir() + "/lxw.ini");
  char buffer[32];
  _UtilGetPrivateProfileString("Online", "SessionType", "", buffer, sizeof buffer,
                               GetLXDataIniFileName());
  EXPECT_STREQ(buffer, "Local");
}

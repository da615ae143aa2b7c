// The update folders: the channels' download folders, the patch folder beside the company file
// when background download is off, and the switch that turns it off.
#include "update/update_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "host/appbase.h"
#include "host/delivery.h"

#include "support/module_fixture.h"

namespace {

class UpdatePathsTest : public LxTest::ModuleFixture {};

TEST_F(UpdatePathsTest, BackgroundDownloadIsOnUnlessTheParameterSaysOtherwise) {
  CAppParameters::DeleteValueNameData(0, 2, "DisableBackgroundDownload");
  EXPECT_EQ(GetBackgroundDownloadFlag(), 1);
  const uint32_t kCases[][2] = {{1, 0}, {0, 1}, {7, 0}};
  for (const auto& c : kCases) {
    CAppParameters::WriteValueData(0, 2, "DisableBackgroundDownload", c[0]);
    EXPECT_EQ(GetBackgroundDownloadFlag(), static_cast<int>(c[1])) << c[0];
  }
}

TEST_F(UpdatePathsTest, ThePatchFolderIsTheChannelsOrBesideTheCompanyFile) {
  std::string company = CompanyFile().substr(0, CompanyFile().find_last_of('/') + 1);
  std::string channel = Host::SettingsDir() + "/Update/Patch/";
  struct Case {
    const char* name;
    uint32_t disabled;
    unsigned char flag;
    std::string folder;
  };
  const Case kCases[] = {
      {"background on", 0, 0, channel},
      {"background off", 1, 0, company + "INET/"},
      {"the company file's asked for", 0, 1, company + "INET/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CAppParameters::WriteValueData(0, 2, "DisableBackgroundDownload", c.disabled);
    char path[kPatchPathSize] = {};
    GetPatchPath(path, c.flag);
    EXPECT_EQ(path, c.folder);
    GetPatchIniFileName(path, c.flag);
    EXPECT_EQ(path, c.folder + "patch.ini");
  }
  char folder[300] = {};
  GetDownloadDirectory(folder, sizeof folder);
  EXPECT_EQ(folder, channel);
  EXPECT_EQ(GetULIPDownloadDirectory(folder, sizeof folder), kDSOk);
  EXPECT_EQ(folder, Host::SettingsDir() + "/Update/ULIP0/");
  // A folder too long for the caller's buffer is cut, never written past it.
  char small[8] = {};
  GetDownloadDirectory(small, sizeof small);
  EXPECT_EQ(std::string(small).size(), 7u);

  char help[260] = {};
  GetInternetClientSetupHelpPath(help);
  EXPECT_EQ(std::string(help).substr(std::string(help).size() - 14), "bin/Iclx20.hlp");
}

}  // namespace

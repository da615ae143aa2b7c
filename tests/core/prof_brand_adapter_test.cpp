// The profile-and-branding adapter: the server addresses in their order of precedence (test
// switch, accountant-access library, configuration, built-in setting), the shipped branding
// file, and the values the sign-on names the application by.
#include "core/prof_brand_adapter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/appbase.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostenv.h"

#include "core/module_state.h"
#include "core/online_manager.h"
#include "support/module_fixture.h"

namespace {

const char kAnchor = 0;

class ProfBrandTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    SetAcctAccessFolder(Util::GetBinaryFolder(&kAnchor).c_str());
    ModuleFixture::TearDown();
  }
  LXBProfBrand& Adapter() { return *Module().onlineManager->GetProfBrand(); }
  static void SetConfig(const char* name, const char* value) {
    _UtilWritePrivateProfileString("Values", name, value,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
  }
  static void SetLibrary(const char* key, const char* value) {
    _UtilWritePrivateProfileString("AcctAccess", key, value, GetLXDebugIniFileName());
  }
  std::string Ask(short (LXBProfBrand::*get)(OEString&)) {
    OEString url;
    return (Adapter().*get)(url) ? url.c_str() : "(none)";
  }
};

TEST_F(ProfBrandTest, AddressesResolveInTheirOrderOfPrecedence) {
  // Nothing set: the built-in addresses.
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  EXPECT_EQ(Ask(&LXBProfBrand::GetBrandingServerURL),
            "https://branding.lorvanix.example/ofx/branding");

  SetConfig("FISELECT_URL_config", "https://config.example/select");
  SetConfig("FIADD_URL_config", "");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx")
      << "an empty value gives the built-in page";

  // The accountant-access library, installed beside the module, wins over the configuration;
  // an address that is not https is not taken from it.
  SetAcctAccessFolder(LX_LIB_DIR);
  SetLibrary("URL1", "https://accountant.example/select");
  SetLibrary("URL2", "http://accountant.example/add");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFIAddURL),
            "https://fidir.lorvanix.example/lx3400/FrameFilist.aspx");
  SetAcctAccessFolder("relative/lib");
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://config.example/select")
      << "a library is never searched for";
  SetAcctAccessFolder(LX_LIB_DIR);

  // In test mode the test switch wins over both.
  RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
  LxTest::SetTestMode(true);
  _UtilWritePrivateProfileString("FISelect", "FISite", "https://test.example/select",
                                 GetLXDataIniFileName());
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://test.example/select");
  LxTest::SetTestMode(false);
  EXPECT_EQ(Ask(&LXBProfBrand::GetFISelectURL), "https://accountant.example/select");
}

TEST_F(ProfBrandTest, TheShippedBrandingFileAndTheSignOnValues) {
  OEString path("untouched");
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 0);
  EXPECT_EQ(std::string(path.c_str()), "untouched");
  std::string file = Host::InstallDir() + "/branding.ofx";
  std::ofstream(file) << "OFXHEADER:100\n";
  EXPECT_EQ(Adapter().GetStartupBrandingPathName(path), 1);
  EXPECT_EQ(std::string(path.c_str()), file);
  std::remove(file.c_str());

  EXPECT_EQ(std::string(Adapter().GetProductCode().c_str()), "LX");
  EXPECT_EQ(std::string(Adapter().GetPlatformCode().c_str()), "W");
  EXPECT_EQ(Adapter().BillPaySPChangeOK(), 250);
  const CLXSysVersion* version = GetCurrentSystemVersion();
  char expected[16];
  std::snprintf(expected, sizeof expected, "%02d%02d", version->major, version->minor);
  _UtilWritePrivateProfileString("Online", "SignonVersion", "9912", GetLXDataIniFileName());
  EXPECT_EQ(std::string(Adapter().GetProductVersion().c_str()), expected)
      << "the setting counts in test mode only";
}

}  // namespace

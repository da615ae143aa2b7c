// The test-server switch: on only with all six keys set (whatever their values), Enable and
// Disable through its dialog writing the six keys, the dialog's status text and colour, and the
// exact "1" of the two test flags.
#include "connect/olb_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "host/formlib.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"

#include "support/module_fixture.h"

namespace {

class OLBToolsTest : public LxTest::ModuleFixture {
 protected:
  static void Set(const char* section, const char* key, const char* value) {
    _UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName());
  }
  static std::string Get(const char* section, const char* key) {
    char value[512] = {};
    _UtilGetPrivateProfileString(section, key, "", value, sizeof value, GetLXDataIniFileName());
    return value;
  }
  // The status line the dialog showed in the n-th prompt.
  std::string StatusShown(size_t n) const {
    const Host::Prompt& prompt = user_.Shown().at(n).prompt;
    return prompt.lines.size() >= 3 ? prompt.lines[2] : "";
  }
};

TEST_F(OLBToolsTest, SwitchIsOnOnlyWithAllSixKeysSet) {
  const OLBTools::SwitchKey* keys = OLBTools::SwitchKeys();
  for (int skipped = 0; skipped < OLBTools::kSwitchKeyCount; ++skipped) {
    SCOPED_TRACE(keys[skipped].key);
    for (int k = 0; k < OLBTools::kSwitchKeyCount; ++k)
      Set(keys[k].section, keys[k].key, k == skipped ? "" : "any value");
    EXPECT_FALSE(OLBTools::IsServerZorbEnabled());
  }
  // Other values than the test ones count as set.
  Set(keys[OLBTools::kSwitchKeyCount - 1].section, keys[OLBTools::kSwitchKeyCount - 1].key, "7");
  EXPECT_TRUE(OLBTools::IsServerZorbEnabled());
}

TEST_F(OLBToolsTest, DialogEnablesAndDisablesTheSixKeys) {
  user_.Queue("Enable");
  user_.Queue("OK");
  OLBTools::LaunchServerZorbEnabler();
  ASSERT_EQ(user_.Shown().size(), 2u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Server Zorb Enabler");
  EXPECT_EQ(StatusShown(0), "Disabled");
  EXPECT_EQ(StatusShown(1), "Enabled");
  EXPECT_TRUE(OLBTools::IsServerZorbEnabled());
  EXPECT_EQ(Get("Online", "ConnlogLevel"), "100");
  EXPECT_EQ(Get("Online", "SkipSecureURL"), "Y");
  for (const char* address : {"BrandingServerURL", "FISite", "FISiteAdd", "FIListURL"}) {
    SCOPED_TRACE(address);
    std::string value = Get(address[0] == 'B' ? "OFX" : "FISelect", address);
    EXPECT_EQ(value.rfind("https://", 0), 0u) << value;  // test servers speak TLS too
  }

  user_.ClearShown();
  user_.Queue("Disable");
  user_.Queue("OK");
  OLBTools::LaunchServerZorbEnabler();
  EXPECT_EQ(StatusShown(0), "Enabled");
  EXPECT_EQ(StatusShown(1), "Disabled");
  EXPECT_FALSE(OLBTools::IsServerZorbEnabled());
  for (int k = 0; k < OLBTools::kSwitchKeyCount; ++k)
    EXPECT_EQ(Get(OLBTools::SwitchKeys()[k].section, OLBTools::SwitchKeys()[k].key), "");
}

TEST_F(OLBToolsTest, StatusTextTakesItsColour) {
  OLBTools::ServerZorbEnabler enabler;
  HWND form = FormWinCreate(LxTest::ModuleInstance(), 4025,
                            &OLBTools::ServerZorbEnabler::ServerZorbEnablerFormProc, &enabler,
                            nullptr, nullptr, false, nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FormMgrGetObjTitle(form, 4026), "Disabled");
  EXPECT_EQ(FormWinGetObjColor(form, 4026), 255u);
  FormWinAbort(form);
  enabler.Enable();
  form = FormWinCreate(LxTest::ModuleInstance(), 4025,
                       &OLBTools::ServerZorbEnabler::ServerZorbEnablerFormProc, &enabler, nullptr,
                       nullptr, false, nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FormMgrGetObjTitle(form, 4026), "Enabled");
  EXPECT_EQ(FormWinGetObjColor(form, 4026), 8821596u);
  FormWinAbort(form);
}

TEST_F(OLBToolsTest, TestFlagsAreExactlyOne) {
  struct Case {
    const char* value;
    bool on;
  };
  // The INI keeps blanks inside quotes only.
  const Case kCases[] = {
      {"1", true}, {"\" 1\"", false}, {"01", false}, {"yes", false}, {"", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    Set("Online", "TestFramework", c.value);
    Set("Online", "OLBSetupLogging", c.value);
    EXPECT_EQ(OLBTools::IsTestFrameworkEnabled(nullptr), c.on);
    EXPECT_EQ(OLBTools::IsOLBSetupLoggingEnabled(nullptr), c.on);
  }
}

}  // namespace

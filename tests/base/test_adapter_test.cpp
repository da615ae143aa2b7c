// The engine's test switches: gated switches answer from the INI files only in test mode,
// which the test-access library beside the module switches on.
#include "base/test_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"

#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;

void SetData(const char* section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName());
}

void SetDebug(const char* section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section, key, value, GetLXDebugIniFileName());
}

class TestAdapterTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    folder_ = LxTest::MakeTestAccessFolder(dir_.File("module"));
    library_ = folder_ + "/" + LXBTest::kTestAccessLibrary;
  }

  static void SetTestMode(bool on) { LxTest::SetTestMode(on); }

  // Every gated switch set to its "on" value in the INI files.
  void SetAllSwitches() {
    SetData("OFX", "BrandingServerURL", "https://branding.test/ofx");
    SetData("FISelect", "FISite", "https://fi.test/select");
    SetData("FISelect", "FISiteAdd", "https://fi.test/add");
    SetData("FISelect", "FIListURL", "https://fi.test/list");
    SetData("OFX", "ProfileUpdateInterval", "3");
    SetData("OFX", "BrandingUpdateInterval", "4");
    SetDebug("Online", "NewSPNagInterval", "12");
    SetData("ONLINE", "ForceErrorRecovery", "2");
    for (const char* key :
         {"SkipSecureURL", "SkipSyncSessions", "SkipSyncWrappers", "SkipMarketingMessageSessions",
          "UseLiteSyncRefresh", "ForcePayeeSyncRefresh", "UseCertID", "UseDistName", "LogSendFile"})
      SetData("Online", key, "Yes");
    SetData("Online", "LoggingInterval", "30");
  }

  struct Gated {
    const char* name;
    std::function<int(LXBTest&)> ask;
    int off;
    int on;
  };

  static std::vector<Gated> GatedSwitches() {
    auto url = [](short (LXBTest::*get)(OEString&)) {
      return [get](LXBTest& t) {
        OEString value;
        return (t.*get)(value) ? static_cast<int>(value.GetLength()) : -1;
      };
    };
    auto interval = [](short (LXBTest::*get)(short&)) {
      return [get](LXBTest& t) {
        short value = -7;
        short answer = (t.*get)(value);
        return answer * 1000 + value;
      };
    };
    auto flag = [](short (LXBTest::*get)()) { return [get](LXBTest& t) { return (t.*get)(); }; };
    return {
        {"GetTestBrandingServerURL", url(&LXBTest::GetTestBrandingServerURL), -1, 25},
        {"GetTestFISelectURL", url(&LXBTest::GetTestFISelectURL), -1, 22},
        {"GetTestFIAddURL", url(&LXBTest::GetTestFIAddURL), -1, 19},
        {"GetTestFIListURL", url(&LXBTest::GetTestFIListURL), -1, 20},
        {"GetProfileUpdateInterval", interval(&LXBTest::GetProfileUpdateInterval), -7, 1003},
        {"GetBrandingUpdateInterval", interval(&LXBTest::GetBrandingUpdateInterval), -7, 1004},
        {"GetNewSPNagInterval", interval(&LXBTest::GetNewSPNagInterval), 1, 1012},
        {"ForceErrorRecovery", [](LXBTest& t) { return static_cast<int>(t.ForceErrorRecovery()); },
         0, 2},
        {"SkipSecureURL", flag(&LXBTest::SkipSecureURL), 0, 1},
        {"SkipSyncSessions", flag(&LXBTest::SkipSyncSessions), 0, 1},
        {"SkipSyncWrappers", flag(&LXBTest::SkipSyncWrappers), 0, 1},
        {"SkipMarketingMessageSessions", flag(&LXBTest::SkipMarketingMessageSessions), 0, 1},
        {"UseLiteSyncRefresh", flag(&LXBTest::UseLiteSyncRefresh), 0, 1},
        {"ForcePayeeSyncRefresh", flag(&LXBTest::ForcePayeeSyncRefresh), 0, 1},
        {"UseCertID", flag(&LXBTest::UseCertID), 0, 1},
        {"UseSSLDistinguishedName", flag(&LXBTest::UseSSLDistinguishedName), 0, 1},
        {"LogSendFile", flag(&LXBTest::LogSendFile), 0, 1},
        {"GetLoggingInterval", [](LXBTest& t) { return static_cast<int>(t.GetLoggingInterval()); },
         7, 30},
    };
  }

  std::string folder_;
  std::string library_;
};

}  // namespace

TEST_F(TestAdapterTest, OutsideTestModeEveryGatedSwitchGivesItsNormalAnswer) {
  SetAllSwitches();
  SetTestMode(false);
  LXBTest test(folder_);
  EXPECT_EQ(test.IsQAMode(), 0);
  for (const Gated& g : GatedSwitches()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.ask(test), g.off);
  }
}

TEST_F(TestAdapterTest, InTestModeTheGatedSwitchesAnswerFromTheIniFiles) {
  SetAllSwitches();
  SetTestMode(true);
  LXBTest test(folder_);
  EXPECT_EQ(test.IsQAMode(), 1);
  for (const Gated& g : GatedSwitches()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.ask(test), g.on);
  }
  OEString url;
  EXPECT_EQ(test.GetTestFISelectURL(url), 1);
  EXPECT_STREQ(url.c_str(), "https://fi.test/select");
}

TEST_F(TestAdapterTest, TestModeNeedsTheLibraryInAFolderOnlyItsOwnerCanChange) {
  SetTestMode(true);
  LXBTest test(folder_);
  ASSERT_EQ(test.IsQAMode(), 1);
  ::chmod(folder_.c_str(), 0777);
  EXPECT_EQ(test.IsQAMode(), 0);
  ::chmod(folder_.c_str(), 0700);
  ::chmod(library_.c_str(), 0666);
  EXPECT_EQ(test.IsQAMode(), 0);
  ::chmod(library_.c_str(), 0755);
  EXPECT_EQ(test.IsQAMode(), 1);
  fs::remove(library_);
  EXPECT_EQ(test.IsQAMode(), 0);
  EXPECT_EQ(LXBTest("relative/folder").IsQAMode(), 0);
  EXPECT_EQ(LXBTest("").IsQAMode(), 0);
}

TEST_F(TestAdapterTest, UngatedSwitchesAnswerInEveryMode) {
  LXBTest test(folder_);
  EXPECT_EQ(test.GetLogLevel(), 1);
  SetData("ONLINE", "ConnLogLevel", "3");
  EXPECT_EQ(test.GetLogLevel(), 3);
  EXPECT_EQ(test.UseTestBanks(), 0);
  SetDebug("Online", "UseTestBanks", "yes");
  EXPECT_EQ(test.UseTestBanks(), 1);
  SetDebug("Online", "UseTestBanks", "no");
  PrefGetPrefHandle()->SetCurrentFileIsSample(true);
  EXPECT_EQ(test.UseTestBanks(), 1) << "a sample company file uses the test banks";
  EXPECT_EQ(test.IsQAMode(), 0);
}

TEST_F(TestAdapterTest, TestBanksAreTheBids19500To19999) {
  LXBTest test(folder_);
  for (uint32_t bid : {19500u, 19750u, 19999u}) EXPECT_EQ(test.IsBankBidATestBank(bid), 0) << bid;
  for (uint32_t bid : {19499u, 20000u, 9500u, 0u})
    EXPECT_EQ(test.IsBankBidATestBank(bid), 1) << bid;
}

TEST_F(TestAdapterTest, ForcedRecoveryTakesOnlyTheKnownKinds) {
  SetTestMode(true);
  LXBTest test(folder_);
  struct Case {
    const char* value;
    int expected;
  };
  const Case kCases[] = {{"3", 3}, {"1", 1}, {"0", 0}, {"5", 0}, {"-1", 0}, {"", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    SetData("ONLINE", "ForceErrorRecovery", c.value);
    EXPECT_EQ(static_cast<int>(test.ForceErrorRecovery()), c.expected);
  }
}

TEST_F(TestAdapterTest, YesIsAValueStartingWithY) {
  SetTestMode(true);
  LXBTest test(folder_);
  struct Case {
    const char* value;
    short expected;
  };
  const Case kCases[] = {{"yes", 1}, {"Y", 1}, {"yup", 1}, {"No", 0}, {"1", 0}, {"", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    SetData("Online", "UseCertID", c.value);
    EXPECT_EQ(test.UseCertID(), c.expected);
  }
  // The INI reader trims blanks around values, so a leading blank must come quoted.
  SetData("Online", "UseCertID", "\" yes\"");
  EXPECT_EQ(test.UseCertID(), 0);
}

TEST_F(TestAdapterTest, IntervalsNeedAValueAndKeepTheirDefaultsWithout) {
  SetTestMode(true);
  LXBTest test(folder_);
  EXPECT_EQ(test.GetLoggingInterval(), 7);
  SetData("Online", "LoggingInterval", "");
  EXPECT_EQ(test.GetLoggingInterval(), 7);
  SetData("Online", "LoggingInterval", "30");
  EXPECT_EQ(test.GetLoggingInterval(), 30);
  short interval = 42;
  EXPECT_EQ(test.GetProfileUpdateInterval(interval), 0);
  EXPECT_EQ(interval, 42);
  EXPECT_EQ(test.GetNewSPNagInterval(interval), 0);
  EXPECT_EQ(interval, 1);
  short engineDefault = 5;
  EXPECT_EQ(static_cast<AppTest&>(test).GetLoggingInterval(engineDefault), 0);
}

TEST_F(TestAdapterTest, LogPrintfWritesTheFormattedTextUnchanged) {
  LXBTest test(folder_);
  Host::TakeLogLines();
  char format[] = "sent %d items, %s";
  EXPECT_EQ(test.LogPrintf(format, 3, "100% done %s%n"), 1);
  std::vector<Host::LogLine> lines = Host::TakeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "sent 3 items, 100% done %s%n");
  EXPECT_EQ(lines[0].level, 0);
  EXPECT_EQ(lines[0].eventType, 6);
}

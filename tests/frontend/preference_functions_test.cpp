// The preferences, configuration and logs of the flat interface: values kept for the front
// end (enciphered where asked, never in the clear when that fails), the bank-feeds
// configuration document, the remote values, and logs posted to the configured https service
// alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/tracking.h"

#include "connect/rest_client.h"
#include "frontend/frontend_support.h"
#include "lxonline/frontend.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"

namespace {

namespace fs = std::filesystem;

class PreferenceFunctionsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    previousInstall_ = Host::InstallDir();
    Host::SetInstallDir(dir_.File("install"));
  }
  void TearDown() override {
    Host::SetInstallDir(previousInstall_);
    SetFeatBridgeFolder(LX_BIN_DIR);
    ModuleFixture::TearDown();
  }
  void WriteFeedsConfig(const std::string& text) {
    fs::create_directories(dir_.File("install") + "/Components/online");
    std::ofstream(dir_.File("install") + "/Components/online/BankFeeds.dat") << text;
  }
  std::string Config() {
    std::vector<char> buffer(static_cast<size_t>(GetVellumarkConfigForBankFeeds(nullptr, 0)));
    EXPECT_EQ(GetVellumarkConfigForBankFeeds(buffer.data(), static_cast<uint32_t>(buffer.size())),
              static_cast<int32_t>(buffer.size()));
    return buffer.data();
  }
  std::string Read(const char* key, bool decrypt) {
    char buffer[64] = "untouched";
    int32_t needed = ReadPreferencesFromDB(key, buffer, sizeof buffer, decrypt);
    return needed == 0 ? "(none)" : buffer;
  }

  std::string previousInstall_;
};

TEST_F(PreferenceFunctionsTest, CompanyPreferencesRoundTripPlainAndEnciphered) {
  EXPECT_EQ(Read("FE_KEY", false), "(none)");
  WritePreferencesToDB("FE_KEY", "plain value", false);
  EXPECT_EQ(Read("FE_KEY", false), "plain value");
  WritePreferencesToDB("FE_SECRET", "token-123", true);
  EXPECT_EQ(Read("FE_SECRET", true), "token-123");
  Util::TString stored;
  ASSERT_TRUE(DBPreferences::GetCompanyDBPreference("FE_SECRET", stored).Succeeded());
  EXPECT_EQ(std::string(stored.c_str()).find("token-123"), std::string::npos);
  // A value the cipher cannot take stores nothing: the old value stays, nothing in the clear.
  const std::string tooLong(40, 'x');
  WritePreferencesToDB("FE_SECRET", tooLong.c_str(), true);
  EXPECT_EQ(Read("FE_SECRET", true), "token-123");
  ASSERT_TRUE(DBPreferences::GetCompanyDBPreference("FE_SECRET", stored).Succeeded());
  EXPECT_EQ(std::string(stored.c_str()).find(tooLong), std::string::npos);
  // A plain value read as enciphered gives the empty text.
  EXPECT_EQ(Read("FE_KEY", true), "");
  // Keys are data, not SQL.
  WritePreferencesToDB("k'); DROP TABLE prefs; --", "v", false);
  EXPECT_EQ(Read("k'); DROP TABLE prefs; --", false), "v");
  EXPECT_EQ(Read("FE_KEY", false), "plain value");
}

TEST_F(PreferenceFunctionsTest, BuffersAreFilledOnlyWhenTheValueFits) {
  WritePreferencesToDB("FE_LONG", "a value of 24 characters", false);
  char small[8] = "keep";
  EXPECT_EQ(ReadPreferencesFromDB("FE_LONG", small, sizeof small, false), 25);
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(ReadPreferencesFromDB("FE_LONG", nullptr, 0, false), 25);

  // The user's buffer holds the default; a shorter stored value leaves only itself.
  char buffer[32] = "the default";
  EXPECT_EQ(GetUserDBPreferences("FE_USER", buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "the default");
  SetUserDBPreferences("FE_USER", "mine");
  EXPECT_EQ(GetUserDBPreferences("FE_USER", buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "mine");
  // Another user of the file has a value of its own.
  Util::TString other;
  EXPECT_TRUE(DBPreferences::GetCompanyDBPreference("FE_USER", other).Failed());

  SetHidePromotionMessagePref(2);
  EXPECT_EQ(Read("HIDE_AOLB_PROMOTIONAL_MESSAGE", false), "true");
  SetHidePromotionMessagePref(0);
  EXPECT_EQ(Read("HIDE_AOLB_PROMOTIONAL_MESSAGE", false), "false");
  SetAolbCustomizedCol("Date,Payee,Amount");
  EXPECT_EQ(LxTest::TakeLocal(GetAolbCustomizedCol()), "Date,Payee,Amount");
}

TEST_F(PreferenceFunctionsTest, TheConfigurationDocumentTakesTheFilesValuesEscaped) {
  const std::string kDefault =
      "<VellumarkConfig><LoggingEnabled>1</LoggingEnabled><WebserviceUrl>https://"
      "contributedreports.brenvo.example/fspserver/api/v1.0/bankfeeds</WebserviceUrl>"
      "</VellumarkConfig>";
  EXPECT_EQ(Config(), kDefault);
  char none[4] = "abc";
  EXPECT_EQ(GetVellumarkConfigForBankFeeds(none, 0), static_cast<int32_t>(kDefault.size() + 1));
  EXPECT_STREQ(none, "abc");
  WriteFeedsConfig("[BankFeeds_Config]\nLoggingEnabled=0\n");
  EXPECT_EQ(Config(), "<VellumarkConfig><LoggingEnabled>0</LoggingEnabled>" +
                          kDefault.substr(kDefault.find("<WebserviceUrl>")));
  WriteFeedsConfig("[BankFeeds_Config]\nWebserviceUrl=https://logs.example/in?a=1&b=<2>\n");
  const std::string document = Config();
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(document.c_str())) << document;
  EXPECT_STREQ(parsed.child("VellumarkConfig").child_value("WebserviceUrl"),
               "https://logs.example/in?a=1&b=<2>");
}

TEST_F(PreferenceFunctionsTest, RemoteValuesAndTheirDefaults) {
  EXPECT_EQ(GetCharacterLimitRestrictionForKERNs(), 150);
  EXPECT_EQ(GetCountOfTopBankURLsRequired(), 4);
  _UtilWritePrivateProfileString("WQM_Instrumentation", "CharacterLimitFromKERNs", "many",
                                 GetLXDataIniFileName());
  _UtilWritePrivateProfileString("WQM_Instrumentation", "CountOfTopBanksRequired", "7",
                                 GetLXDataIniFileName());
  EXPECT_EQ(GetCharacterLimitRestrictionForKERNs(), 0);
  EXPECT_EQ(GetCountOfTopBankURLsRequired(), 7);

  _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
  Host::TakeTrackedEvents();
  InsightsLogsToKPD("insight text");
  std::vector<Host::TrackedEvent> events = Host::TakeTrackedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 216);
  EXPECT_EQ(events[0].text, "insight text");
}

TEST_F(PreferenceFunctionsTest, LogsArePostedToTheConfiguredHttpsServiceAlone) {
  LxTest::OfxServer server;
  ASSERT_TRUE(server.Started());
  server.SetAnswer("/fspserver/api/v1.0/bankfeeds", 200, "application/json", "{}");
  _UtilWritePrivateProfileString("WebServices", "TrustedRootsFile", server.CaFile().c_str(),
                                 GetLXDataIniFileName());
  SetFeatBridgeFolder(LX_LIB_DIR);
  const std::string configured = server.Url("/fspserver/api/v1.0/bankfeeds");
  WriteFeedsConfig("[BankFeeds_Config]\nWebserviceUrl=" + configured + "\n");
  const char* kLog = "<Logs><Line>matched</Line></Logs>";

  ASSERT_TRUE(PostBankFeedsLogsToCloud(configured.c_str(), kLog));
  ASSERT_EQ(server.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server.Requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, kLog);
  EXPECT_EQ(request.Header("Content-Type"), "application/xml");

  // Any other address is refused before anything leaves: another scheme, host or port.
  const std::string port = std::to_string(server.Port());
  for (const std::string& refused :
       {"http://127.0.0.1:" + port + "/fspserver/api/v1.0/bankfeeds",
        std::string("https://collector.example/fspserver/api/v1.0/bankfeeds"),
        std::string("https://127.0.0.1:1/fspserver/api/v1.0/bankfeeds"),
        std::string("file:///etc/passwd"), std::string()}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(PostBankFeedsLogsToCloud(refused.c_str(), kLog));
  }
  EXPECT_EQ(server.RequestCount(), 1u);
  // A service answering with an error status is no success.
  server.SetAnswer("/fspserver/api/v1.0/bankfeeds", 500, "text/plain", "down");
  EXPECT_FALSE(PostBankFeedsLogsToCloud(configured.c_str(), kLog));
}

}  // namespace

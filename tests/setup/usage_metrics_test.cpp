// The metrics INI file: the banks with recorded accounts each once, an account's fingerprint
// once per bank (never its number), and the anonymous installation id made once.
#include "setup/interview/usage_metrics.h"

#include <gtest/gtest.h>

#include <string>

#include "host/utilcore/ini.h"

#include "base/usage_event.h"
#include "centre/center_state.h"
#include "support/module_fixture.h"

namespace {

class UsageMetricsTest : public LxTest::ModuleFixture {
 protected:
  static std::string Value(const char* key) {
    char path[4096] = {};
    EXPECT_TRUE(LXGetMetricIniFileName(path));
    char value[1024] = {};
    _UtilGetPrivateProfileString("Main", key, "", value, sizeof value, path);
    return value;
  }
};

TEST_F(UsageMetricsTest, BanksAndAccountsAreRecordedOnce) {
  RecordOnlineAccountMetric(11001, "0123456789", "121000248", 0, 1);
  RecordOnlineAccountMetric(11001, "0123456789", "121000248", 0, 1);
  RecordOnlineAccountMetric(1100, "555", "121000248", 1, 2);
  EXPECT_EQ(Value("BIDS"), "11001-1100");
  std::string fingerprint = AccountFingerprint(11001, "0123456789", "121000248");
  ASSERT_EQ(fingerprint.size(), 40u);
  EXPECT_EQ(Value("EAID_11001"), fingerprint + "-0-1");
  // The number itself is never kept.
  EXPECT_EQ(Value("EAID_11001").find("0123456789"), std::string::npos);
  EXPECT_NE(AccountFingerprint(11001, "0123456780", "121000248"), fingerprint);
}

TEST_F(UsageMetricsTest, APostMakesTheInstallationIdOnce) {
  OLDirectPostMetricData("SIDAPPLY=1");
  std::string id = Value("OLBANONGUID");
  ASSERT_EQ(id.size(), 38u);
  EXPECT_EQ(id.front(), 'X');
  EXPECT_EQ(id.back(), 'X');
  OLDirectPostMetricData("SIDAPPLY=2");
  EXPECT_EQ(Value("OLBANONGUID"), id);
}

}  // namespace

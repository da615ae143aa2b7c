// Company preferences by key: kept in the company file under exact keys, apart from the
// host's own named preferences.
#include "host/genprefstore.h"

#include <gtest/gtest.h>

#include "host/preflib.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

class GenPrefStoreTest : public LxTest::HostFixture {};

TEST_F(GenPrefStoreTest, ValuesTravelWithTheCompanyFile) {
  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("olbLoggingEnabled", "1").Succeeded());
  ASSERT_TRUE(
      DBPreferences::SetCompanyDBPreference("AcctStatmentPref", "7=2026-12-01").Succeeded());
  ASSERT_TRUE(
      DBPreferences::SetCompanyDBPreference("AcctStatmentPref", "8=2026-12-02").Succeeded());
  ReopenCompany();
  Util::TString value;
  ASSERT_TRUE(DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value).Succeeded());
  EXPECT_STREQ(value.c_str(), "1");
  ASSERT_TRUE(DBPreferences::GetCompanyDBPreference("AcctStatmentPref", value).Succeeded());
  EXPECT_STREQ(value.c_str(), "8=2026-12-02");
}

TEST_F(GenPrefStoreTest, AbsentKeysFailAndKeysCompareExactly) {
  Util::TString value("stale");
  Util::Status absent = DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value);
  EXPECT_EQ(absent.GetCode(), kStatusPreferenceNotFound);
  EXPECT_STREQ(value.c_str(), "");

  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("olbLoggingEnabled", nullptr).Succeeded());
  value = "stale";
  EXPECT_TRUE(DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value).Succeeded());
  EXPECT_STREQ(value.c_str(), "");  // stored empty, not absent
  EXPECT_EQ(DBPreferences::GetCompanyDBPreference("OLBLOGGINGENABLED", value).GetCode(),
            kStatusPreferenceNotFound);

  EXPECT_EQ(DBPreferences::GetCompanyDBPreference(nullptr, value).GetCode(),
            Util::kStatusNullParameter);
  EXPECT_EQ(DBPreferences::SetCompanyDBPreference(nullptr, "1").GetCode(),
            Util::kStatusNullParameter);
}

TEST_F(GenPrefStoreTest, HostPreferencesOfTheSameNameAreOthers) {
  PrefGetPrefHandle()->SetCurrentFileIsSample(true);
  Util::TString value;
  EXPECT_FALSE(DBPreferences::GetCompanyDBPreference("SampleFile", value).Succeeded());
  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference("SampleFile", "0").Succeeded());
  EXPECT_TRUE(PrefGetPrefHandle()->GetCurrentFileIsSample());
}

TEST_F(GenPrefStoreTest, WithoutACompanyFileNothingIsReadOrWritten) {
  Host::CloseCompany();
  Util::TString value("stale");
  EXPECT_EQ(DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value).GetCode(),
            kStatusNoCompanyFile);
  EXPECT_STREQ(value.c_str(), "");
  EXPECT_EQ(DBPreferences::SetCompanyDBPreference("olbLoggingEnabled", "1").GetCode(),
            kStatusNoCompanyFile);
}

TEST_F(GenPrefStoreTest, ARefusedWriteIsReported) {
  Host::FailNthWrite(1);
  EXPECT_EQ(DBPreferences::SetCompanyDBPreference("olbLoggingEnabled", "1").GetCode(),
            kStatusPreferenceNotWritten);
  Host::FailNthWrite(0);
  Util::TString value;
  EXPECT_FALSE(DBPreferences::GetCompanyDBPreference("olbLoggingEnabled", value).Succeeded());
}

}  // namespace

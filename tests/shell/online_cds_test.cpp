// The online context data source: its one value through the host's context manager, the
// refusal of other names, one registration however often it is made and none left once it
// ends, and the tracking line of event 205 only when the host asks for kind 5 and tracks it.
#include "shell/online_cds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/acm.h"
#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/variant.h"
#include "hostenv/tracking.h"

#include "hostenv/host_doors.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kValue = "OnlineBanking.GetNumBanksWithOnlineAccnts";

class OnlineCDSTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    OnlineCDS::UninitComponent();
    Host::SetAppContextManagerAvailable(true);
    ModuleFixture::TearDown();
  }

  static void Track(const char* disabled = "") {
    _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
    _UtilWritePrivateProfileString("Tracking", "ClientId", "4242", GetLXDataIniFileName());
    _UtilWritePrivateProfileString("Tracking", "DisabledEvents", disabled, GetLXDataIniFileName());
  }

  static std::vector<Host::TrackedEvent> AskForTracking(int32_t kind) {
    Host::TakeTrackedEvents();
    CNotifyTracking asked(kind);
    CNotify<CNotifyTracking>::NotifyAll(&asked);
    return Host::TakeTrackedEvents();
  }
};

TEST_F(OnlineCDSTest, ContextManagerAsksTheSourceOnce) {
  OnlineCDS::InitComponent();
  OnlineCDS::InitComponent();
  ACM::IAppContextManager* manager = ACM::GetAppContextManager();
  ASSERT_NE(manager, nullptr);
  Util::Variant value;
  ASSERT_TRUE(manager->GetValue(kValue, value).Succeeded());
  EXPECT_EQ(value, Util::Variant(0));  // the company never went online

  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19541, "Context Bank")),
            kUnknownBankHandle);
  LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, "Context Bank", "123456780", "4440001111");
  ASSERT_TRUE(manager->GetValue(kValue, value).Succeeded());
  EXPECT_EQ(value.GetLong(), 1);

  // Another name under the pattern is refused and the value left as it was.
  Util::Variant untouched(std::string("kept"));
  Util::Status other = manager->GetValue("OnlineBanking.GetNumAccounts", untouched);
  EXPECT_EQ(other.GetCode(), ACM::kStatusUnknownValue);
  EXPECT_EQ(other.GetText(), "Unknown Value");
  EXPECT_EQ(untouched.GetText(), "kept");
}

TEST_F(OnlineCDSTest, EndedSourceIsNoLongerAsked) {
  OnlineCDS::InitComponent();
  OnlineCDS::UninitComponent();
  Util::Variant value;
  EXPECT_EQ(ACM::GetAppContextManager()->GetValue(kValue, value).GetCode(),
            ACM::kStatusUnknownValue);
}

TEST_F(OnlineCDSTest, TrackingLineGoesOutForKindFiveWhenEventIsTracked) {
  OnlineCDS::InitComponent();
  EXPECT_TRUE(AskForTracking(kTrackingSessionSummary).empty());  // tracking is off

  Track();
  std::vector<Host::TrackedEvent> events = AskForTracking(kTrackingSessionSummary);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 205);
  EXPECT_EQ(events[0].text, "ID=\"4242\" OnlineBanking.GetNumBanksWithOnlineAccnts=\"0\"");
  EXPECT_TRUE(AskForTracking(4).empty());

  Track("197, 205");
  EXPECT_TRUE(AskForTracking(kTrackingSessionSummary).empty());
}

TEST_F(OnlineCDSTest, WithoutContextManagerTrackingStillWorks) {
  Host::SetAppContextManagerAvailable(false);
  OnlineCDS::InitComponent();
  Track();
  EXPECT_EQ(AskForTracking(kTrackingSessionSummary).size(), 1u);
  Util::Variant value;
  ASSERT_TRUE(OnlineCDS::GetInstance().GetValue(kValue, value).Succeeded());
  EXPECT_EQ(value.GetLong(), 0);
}

}  // namespace

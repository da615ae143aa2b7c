// The classic centre's state: its window data as made and destroyed, the chosen banks, the
// usage-tracking line with its session id, the string splitter and the metrics INI path.
#include "centre/center_state.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/trancore.h"
#include "host/utilcore/ini.h"

#include "accounts/lock_manager.h"
#include "base/usage_event.h"
#include "payments/bank_internals.h"
#include "support/module_fixture.h"

namespace {

// The tracker and the two bank choices are process-wide, so TearDown puts them back to none for
// the tests that follow. The usage test's tracker also captures a local vector by reference and
// must not outlive it.
class CenterStateTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    SetUsageTracker(nullptr);
    LXOnlineBanking::SetBID(0);
    LXOnlineBanking::ResetAdviseBID();
    LxTest::ModuleFixture::TearDown();
  }
};

// Counts the items released through FreeCounted; a test sets it to 0 before adding its own.
int g_freed = 0;
// Items arrive as void*, so the cast must match how they were made: only pointers to an int from
// new may be released through it.
void FreeCounted(void* item) {
  ++g_freed;
  delete static_cast<int*>(item);
}

bool SameColour(const GlueColorTag& a, const GlueColorTag& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

TEST_F(CenterStateTest, ANewWindowDataHasEmptyListsItsCriteriaColoursAndNothingElse) {
  // Declared outside the inner block so that the handle values can still be looked up after the
  // window data is gone.
  short handles[OnlineBankingType::kColourHandles] = {};
  {
    OnlineBankingType data;
    EXPECT_EQ(data.m_selectedBank, 0);
    EXPECT_EQ(data.m_selectedInboxRow, 0);
    EXPECT_EQ(data.m_selectedOutboxRow, 0);
    ASSERT_TRUE(data.m_inbox && data.m_outbox);
    EXPECT_EQ(data.m_inbox->Count(), 0u);
    EXPECT_EQ(data.m_outbox->Count(), 0u);
    EXPECT_EQ(data.m_transferCriteria->search.views, std::vector<int32_t>{kViewTransfer});
    EXPECT_EQ(data.m_paymentCriteria->search.views,
              (std::vector<int32_t>{kViewBillPayment, kViewOnlineBillPayment}));
    EXPECT_TRUE(data.m_thirdCriteria->search.views.empty());
    EXPECT_EQ(data.m_transferCriteria->selector, 1);
    EXPECT_EQ(data.m_paymentCriteria->selector, 1);
    EXPECT_EQ(data.m_thirdCriteria->selector, 2);
    EXPECT_TRUE(SameColour(data.m_colours[0], GetRGBForColor(3)));
    EXPECT_TRUE(SameColour(data.m_colours[3], GlueColorFromRGB(255, 255, 192)));
    EXPECT_TRUE(SameColour(data.m_colours[5], GlueColorFromRGB(0, 64, 128)));
    GlueColorTag colour{};
    // The lookup succeeds while the data lives; the loop at the end expects the same call to fail
    // for the copied handles.
    ASSERT_TRUE(GetTollaColor(data.m_colourHandles[2], colour));
    EXPECT_TRUE(SameColour(colour, GlueColorFromRGB(255, 251, 240)));
    std::copy(std::begin(data.m_colourHandles), std::end(data.m_colourHandles), handles);
    EXPECT_EQ(data.m_bankContext, nullptr);
    EXPECT_EQ(data.m_form, nullptr);
    EXPECT_EQ(data.m_pendingUpdate, nullptr);
    EXPECT_EQ(data.m_lockedItems, 0);
    EXPECT_EQ(data.m_inboxChanged, 0);

    g_freed = 0;
    // Two owned items and one borrowed: the destructor must call FreeCounted for the first two, so
    // g_freed ends at 2.
    data.m_outbox->Add(new int(1), FreeCounted);
    data.m_outbox->Add(new int(2), FreeCounted);
    int borrowed = 3;
    // The false marks the item as borrowed. It lives on the stack, so freeing it with the list
    // would delete memory that never came from new.
    data.m_inbox->Add(&borrowed, FreeCounted, false);
    // Gives the destructor a bank context to release too, where the fresh data had none.
    data.m_bankContext = std::make_unique<BankInternals>();
  }
  EXPECT_EQ(g_freed, 2) << "owned items go with the data, borrowed ones stay";
  GlueColorTag colour{};
  for (short h : handles) EXPECT_FALSE(GetTollaColor(h, colour)) << "colour handle " << h;
}

TEST_F(CenterStateTest, TheWindowsDataReleasesTheCentresExclusiveUseAndADownloadsDoesNot) {
  // Taken by hand, so the two blocks below differ only in how the data was constructed. Each
  // object is destroyed at its closing brace: the one built with false leaves the lock, the
  // default one releases it.
  OLBLockMgr::LockContext(LxEnumerations::kOLBContextCenter);
  { OnlineBankingType download(false); }
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  { OnlineBankingType window; }
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
}

TEST_F(CenterStateTest, TheChosenAndPreselectedBanks) {
  LXOnlineBanking::SetBID(19500);
  LXOnlineBanking::SetAdviseBID(123456);
  EXPECT_EQ(LXOnlineBanking::GetBID(), 19500u);
  EXPECT_EQ(LXOnlineBanking::GetAdviseBID(), 123456u);
  // Resetting the preselected bank must leave the chosen one alone; the two are kept apart.
  LXOnlineBanking::ResetAdviseBID();
  EXPECT_EQ(LXOnlineBanking::GetAdviseBID(), 0u);
  EXPECT_EQ(LXOnlineBanking::GetBID(), 19500u);
}

TEST_F(CenterStateTest, UsageEventsNameTheirPartsAndOneSessionIdPerProcess) {
  std::vector<std::pair<int32_t, std::string>> events;
  SetUsageTracker([&](int32_t code, const std::string& text) { events.emplace_back(code, text); });
  // The parameters keep their leading space, which is why the expected text reads "PARAMS=
  // UserId=7".
  LogUsageEvent(242, "FEATURE_DISCOVERY", "ImprovedBankFeedsLaunched", "ImprovedBankFeeds",
                " UserId=7");
  // With all four parts empty, the session id is left alone in the text, without a comma before
  // it. That lets the pattern below be anchored at both ends.
  LogUsageEvent(197, "", "", "", "");
  LogUsageEvent(197, "", "Clicked", "", "");
  ASSERT_EQ(events.size(), 3u);
  std::smatch id;
  ASSERT_TRUE(std::regex_search(events[1].second, id,
                                std::regex("^SessionID=([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                           "[0-9a-f]{4}-[0-9a-f]{12})$")));
  // The match refers into events[1].second, so the id is copied out before it is used to build the
  // other expected texts.
  const std::string session = id[1];
  EXPECT_EQ(events[0].first, 242);
  EXPECT_EQ(events[0].second,
            "Event=FEATURE_DISCOVERY,UserAction=ImprovedBankFeedsLaunched,AccessPoint="
            "ImprovedBankFeeds,PARAMS= UserId=7,SessionID=" +
                session);
  // Empty parts are left out together with their names, and the id equals the earlier one, so it
  // was not made anew for this event.
  EXPECT_EQ(events[2].second, "UserAction=Clicked,SessionID=" + session);

  SetUsageTracker(nullptr);
  LogUsageEvent(197, "dropped", "", "", "");  // no tracker: nothing happens
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(CenterStateTest, SplittingKeepsEmptyPiecesButNoTrailingOne) {
  struct Row {
    const char* text;
    std::vector<std::string> parts;
  };
  // A separator ends a piece, and a last piece is added only if text follows: ",," ends two empty
  // pieces and gives {"", ""}, while "a," gives just {"a"} and an empty text gives none.
  const Row kRows[] = {{"a,,b", {"a", "", "b"}}, {"a,", {"a"}},   {",a", {"", "a"}}, {"", {}},
                       {"abc", {"abc"}},         {",,", {"", ""}}};
  for (const Row& r : kRows) {
    // The element already there must survive, which shows that the splitter appends to the
    // caller's vector and does not clear it.
    std::vector<std::string> parts = {"kept"};
    SplitString(r.text, ',', parts);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), r.parts.begin(), r.parts.end());
    EXPECT_EQ(parts, expected) << r.text;
  }
}

TEST_F(CenterStateTest, TheMetricsFileSitsBesideTheDataIniFile) {
  std::string ini = GetLXDataIniFileName();
  char path[1024] = {};
  ASSERT_TRUE(LXGetMetricIniFileName(path));
  // The expected path keeps everything up to and including the last slash: "/d/x.ini" would give
  // "/d/olbmtrc.ini". If there were no slash, npos + 1 wraps to 0 and the bare file name is
  // expected.
  EXPECT_EQ(std::string(path), ini.substr(0, ini.find_last_of('/') + 1) + "olbmtrc.ini");
  EXPECT_FALSE(LXGetMetricIniFileName(nullptr));
}

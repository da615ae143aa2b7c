// The known-bank list read from the feature flags file: what each shape of the "LXCC"
// feature gives, a missing or damaged file, and the profile requests for the known banks.
#include "accounts/known_banks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "support/module_fixture.h"

namespace {

// The tests write a feature flags file, have the module build its list of known banks from it, and
// check the list or the queries that run over it. The list is static state of the module and
// starts with a placeholder node of BID 0 that is visible. A new flags file takes effect when Read
// initialises the list again, so Flags comes before Read.
class KnownBanksTest : public LxTest::ModuleFixture {
 protected:
  // The file is opened with truncation, so nothing of an earlier one remains. The stream is a
  // temporary that closes at the end of the statement, so the text is complete on disk before the
  // next read.
  void Flags(const std::string& json) {
    std::ofstream(Host::SettingsDir() + "/features.json", std::ios::trunc) << json;
  }

  // The list as (BID, visible) pairs after reading it again.
  std::vector<std::pair<uint32_t, int>> Read() {
    // Initialising replaces the old list and does not append to it, which lets a test read several
    // files in turn.
    LXKnownBidInfo::LXBIDsInit();
    std::vector<std::pair<uint32_t, int>> nodes;
    for (LXKnownBidInfo* n = LXKnownBidInfo::KnownBIDs(); n; n = n->Next())
      nodes.emplace_back(n->GetBID(), n->GetVisible());
    return nodes;
  }
};

using Nodes = std::vector<std::pair<uint32_t, int>>;

TEST_F(KnownBanksTest, TheFeatureGivesTheBanksAfterThePlaceholder) {
  struct Case {
    const char* name;
    const char* json;  // null: no file
    Nodes nodes;
    // An empty text means that the log is not checked, not that nothing was logged.
    const char* logged;
  };
  // Entries are read by number from 1, so with BIDInfo2 missing, 11003 in BIDInfo3 is not reached.
  // An entry with an unusable BID is passed over instead, and the entry after it still counts. A
  // BID may be a number or a string of digits. "Visible" has to be "TRUE" exactly: "true" or no
  // value gives 0.
  const Case kCases[] = {
      {"no flags file", nullptr, {{0, 1}}, ""},  // traced only: the file is optional
      {"a damaged file", "{ \"LXCC\": { \"BIDInfo1\": ", {{0, 1}}, "cannot be read"},
      {"nested too deep",
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
       {{0, 1}},
       "nests deeper"},
      {"no LXCC feature", "{ \"Other\": { \"BIDInfo1\": { \"BID\": 5 } } }", {{0, 1}}, ""},
      {"a gap ends the list",
       R"({ "LXCC": { "BIDInfo1": { "BID": 11001, "Visible": "TRUE" },
                      "BIDInfo3": { "BID": 11003, "Visible": "TRUE" } } })",
       {{0, 1}, {11001, 1}},
       ""},
      {"visible only as TRUE",
       R"({ "LXCC": { "BIDInfo1": { "BID": "11001", "Visible": "true" },
                      "BIDInfo2": { "BID": 11002 },
                      "BIDInfo3": { "BID": 11003, "Visible": "TRUE" } } })",
       {{0, 1}, {11001, 0}, {11002, 0}, {11003, 1}},
       ""},
      {"a BID that is no number is left out",
       R"({ "LXCC": { "BIDInfo1": { "BID": "eleven", "Visible": "TRUE" },
                      "BIDInfo2": { "BID": 11002, "Visible": "TRUE" } } })",
       {{0, 1}, {11002, 1}},
       "BIDInfo1 of LXCC has no BID"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The previous case's file is removed so that a case with null runs without one. The log is
    // emptied before reading, so a matching line comes from this case.
    std::remove((Host::SettingsDir() + "/features.json").c_str());
    if (c.json) Flags(c.json);
    Host::TakeLogLines();
    EXPECT_EQ(Read(), c.nodes);
    if (*c.logged) {
      EXPECT_TRUE(Host::LogContains(c.logged));
    }
  }
}

TEST_F(KnownBanksTest, QueriesCountThePlaceholderAndSkipHiddenBanks) {
  Read();  // no file: the placeholder alone
  // The argument 0 counts the whole list and 1 the visible nodes. The placeholder is visible and
  // so is in both, although it does not make the module have known banks.
  EXPECT_EQ(LXKnownBidInfo::GetNumberKnownBIDs(0), 1);
  EXPECT_EQ(LXKnownBidInfo::GetNumberKnownBIDs(1), 1);
  EXPECT_EQ(LXKnownBidInfo::GetFirstKnownBID(), 0u);
  EXPECT_FALSE(LXKnownBidInfo::HasKnownBIDs());
  EXPECT_TRUE(LXKnownBidInfo::IsKnownBID(0));
  EXPECT_FALSE(LXKnownBidInfo::IsHiddenBID(0));

  Flags(R"({ "LXCC": { "BIDInfo1": { "BID": 11001, "Visible": "FALSE" },
                       "BIDInfo2": { "BID": 11002, "Visible": "TRUE" } } })");
  Read();
  // The list is now 0, 11001 hidden and 11002 visible, which gives 3 nodes in total and 2 visible
  // ones. The first known bank skips both the placeholder and the hidden bank, and a hidden bank
  // does not count as known.
  EXPECT_EQ(LXKnownBidInfo::GetNumberKnownBIDs(0), 3);
  EXPECT_EQ(LXKnownBidInfo::GetNumberKnownBIDs(1), 2);
  EXPECT_TRUE(LXKnownBidInfo::HasKnownBIDs());
  EXPECT_TRUE(LXKnownBidInfo::HasSingleKnownBID());
  EXPECT_EQ(LXKnownBidInfo::GetFirstKnownBID(), 11002u);
  EXPECT_TRUE(LXKnownBidInfo::IsHiddenBID(11001));
  EXPECT_FALSE(LXKnownBidInfo::IsKnownBID(11001));
  EXPECT_TRUE(LXKnownBidInfo::IsKnownBID(11002));
}

TEST_F(KnownBanksTest, ProfilesOfKnownBanksAreRequestedForTheNextSession) {
  Flags(R"({ "LXCC": { "BIDInfo1": { "BID": 11001, "Visible": "TRUE" },
                       "BIDInfo2": { "BID": 11002, "Visible": "FALSE" } } })");
  Read();
  EBBankProfile known = LxTest::BankProfile(11001, "Known Bank");
  known.hasFIProfile = true;
  ASSERT_NE(EBCache::AddBankProfile(known), kUnknownBankHandle);
  OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();

  // 11001 already has its profile in the cache, so with 0 just 11002 is requested, even though it
  // is hidden.
  LXKnownBidInfo::RequestKnownBankProfiles(0);
  ASSERT_EQ(requests->GetNumBIDs(), 1);
  EXPECT_EQ(requests->GetBID(0), 11002u);

  // With 1 the bank that has a profile is requested as well. 11002 is not entered twice, so the
  // list grows from one to two.
  LXKnownBidInfo::RequestKnownBankProfiles(1);
  ReopenCompany();  // saved with the company file
  // The list is fetched again after the reopening instead of using the pointer from before it.
  requests = OlBIDRequestList::TheOlBIDRequestList();
  ASSERT_EQ(requests->GetNumBIDs(), 2);
  EXPECT_EQ(requests->GetBID(1), 11001u);
}

}  // namespace

// Marketing messages: the index file beside the company file and its sections, the expiration
// with its 90-day cap in 64-bit time (past 2038 too), the items' content types and local files
// (names that would leave the bank's folder refused), the primary bank, and a whole update from
// a loopback marketing server whose index names an item that tries to climb out.
#include "payments/mkt_msg_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/olengine/values.h"
#include "host/utilcore/ini.h"
#include "hostenv/clock.h"

#include "connect/online_manager.h"
#include "payments/mkt_msg_item.h"
#include "payments/mkt_msg_settings.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;

// A fixed "now" at midnight, so that an expiresOn given as a bare date lies a whole number of days
// ahead and the tests can state each distance as a multiple of kDay.
constexpr int64_t kJune2025 = 1748736000;  // 2025-06-01 00:00:00 UTC
constexpr int64_t kJan2040 = 2208988800;   // 2040-01-01 00:00:00 UTC, past 32-bit time
constexpr int64_t kDay = 86400;

// Fixture for the index file, its items and their local names. The tests write index files by hand
// and read them through LXParseMktMsgIndex, so no server takes part here.
class MktMsgTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    // Host::SetClock is not tied to the fixture object, so a time set by one test would still hold
    // in the next. It is put back to 0 before the base class takes its own state down.
    Host::SetClock(0);
    ModuleFixture::TearDown();
  }

  // parent_path() gives the folder without a separator at its end; the slash is added here so that
  // callers can append a file name directly.
  std::string Folder() const { return fs::path(CompanyFile()).parent_path().string() + "/"; }

  // Replaces whatever index file was there. The stream is a temporary that closes at the end of
  // the statement, so the text is on disk before the reader under test looks for it.
  static void WriteIndex(LXParseMktMsgIndex& index, const std::string& text) {
    std::ofstream(index.GetIndexFileName().c_str()) << text;
  }

  // Reads the expiration without a ParseIndex() call first: the date comes from the index file's
  // settings and does not depend on the items. As 64-bit seconds it can be compared past the
  // 32-bit limit of 2147483647.
  static int64_t Expiration(LXParseMktMsgIndex& index) {
    OEDateTime date;
    index.GetIndexExpirationDate(date);
    return date.ToSecondsSince1970();
  }
};

TEST_F(MktMsgTest, IndexFileLiesBesideTheCompanyFile) {
  // The bank number is padded with zeros to five digits, so 42 becomes 00042. Five is a minimum
  // width and not a limit: the six digits of 123456 below are kept whole.
  EXPECT_EQ(std::string(LXParseMktMsgIndex(42).GetIndexFileName().c_str()),
            Folder() + "mkx00042.ini");
  EXPECT_EQ(std::string(LXParseMktMsgIndex(123456).GetIndexFileName().c_str()),
            Folder() + "mkx123456.ini");
}

TEST_F(MktMsgTest, SectionsOfKnownFeaturesMakeItems) {
  LXParseMktMsgIndex index(42);
  // Five sections stand beside the settings. "Other" lacks the ID_ prefix, and SAVEGOAL and
  // BILLMIND have it but still make no item, which leaves SPLASH and OLCLOGO.
  WriteIndex(index,
             "[INDEX SETTING]\nRefreshInterval=7\n"
             "[ID_SPLASH]\nURL=https://bank.example/mkt/splash.htm\n"
             "linkURL=https://bank.example/offers\nexpiresOn=20250701\n"
             "lastModified=20250515120000\n"
             "[Other]\nURL=https://bank.example/other.htm\n"
             "[id_olclogo]\nURL=https://bank.example/mkt/logo.png\n"
             "[ID_SAVEGOAL]\nURL=https://bank.example/goal.htm\n"
             "[ID_BILLMIND]\nURL=https://bank.example/bill.htm\n");
  ASSERT_EQ(index.ParseIndex(), 1);
  int made = 0;
  // Asks for every id below kMaxMarketingFeatures, so an item filed under an unexpected feature
  // would raise the count above 2 even though the checks by id below would miss it.
  for (uint16_t id = 0; id < kMaxMarketingFeatures; ++id) made += index.GetItemForFeature(id) != 0;
  EXPECT_EQ(made, 2);
  OnlineQItemMktMsgs* splash = index.GetItemForFeature(1);
  ASSERT_NE(splash, nullptr);
  const MarketingFeature& feature = splash->GetMarketingFeature();
  EXPECT_STREQ(feature.GetSourceAddress().c_str(), "https://bank.example/mkt/splash.htm");
  EXPECT_STREQ(feature.GetLinkURL().c_str(), "https://bank.example/offers");
  // Both date forms are read: expiresOn has eight digits and means midnight, while lastModified
  // has fourteen and carries the time, here noon.
  EXPECT_EQ(feature.GetExpirationDate(), OEDateTime(2025, 7, 1));
  EXPECT_EQ(feature.GetTimeStamp(), OEDateTime(2025, 5, 15, 12, 0, 0));
  ASSERT_NE(index.GetItemForFeature(12), nullptr);  // letter case of the prefix is ignored
  EXPECT_EQ(index.GetItemForFeature(24), nullptr);
  // An id far beyond the feature range must give null like a feature without an item, so callers
  // can pass a 16-bit id without checking it first.
  EXPECT_EQ(index.GetItemForFeature(65535), nullptr);
  // A second parse replaces the items (the reader frees those of the first).
  ASSERT_EQ(index.ParseIndex(), 1);
  EXPECT_NE(index.GetItemForFeature(1), nullptr);
}

// The result is the earlier of what the settings ask for and now plus 90 days. A refresh of 3 days
// gives 3 * 86400 = 259200 seconds; one of 200 days is cut to 90 * 86400 = 7776000.
TEST_F(MktMsgTest, IndexExpiresOnTimeAndNeverLaterThanNinetyDays) {
  struct Case {
    const char* name;
    int64_t now;
    std::string settings;
    int64_t expected;  // seconds from now
  };
  // The cap is tested on its edge: a date exactly 90 days ahead stands, and one second more is cut
  // back to the same value. The refresh of 2147483647 days would overflow 32 bits when turned into
  // seconds, yet must still end at the cap. An expiresOn that cannot be read gives 0 and does not
  // fall back to the RefreshInterval beside it.
  const Case kCases[] = {
      {"expiresOn in 30 days", kJune2025, "expiresOn=20250701", 30 * kDay},
      {"expiresOn past the cap", kJune2025, "expiresOn=20260101", 90 * kDay},
      {"exactly the cap", kJune2025, "expiresOn=20250830", 90 * kDay},
      {"one second past the cap", kJune2025, "expiresOn=20250830000001", 90 * kDay},
      {"refresh of 3 days", kJune2025, "RefreshInterval=3", 3 * kDay},
      {"refresh of 200 days", kJune2025, "RefreshInterval=200", 90 * kDay},
      {"a huge refresh", kJune2025, "RefreshInterval=2147483647", 90 * kDay},
      {"nothing said", kJune2025, "", 0},
      {"expiresOn unreadable", kJune2025, "expiresOn=soon\nRefreshInterval=3", 0},
      {"after 2038", kJan2040, "expiresOn=20400201", 31 * kDay},
      {"after 2038, capped", kJan2040, "RefreshInterval=365", 90 * kDay},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The clock is set before the index is asked, because both the refresh interval and the cap
    // count from the current time.
    Host::SetClock(c.now);
    LXParseMktMsgIndex index(77);
    WriteIndex(index, "[INDEX SETTING]\n" + c.settings + "\n");
    EXPECT_EQ(Expiration(index) - c.now, c.expected);
    // A distance of 0 means the index expires at this very second, and that already counts as
    // expired. An index without usable settings is therefore due for a fetch at once.
    EXPECT_EQ(index.HasIndexExpired(), c.expected > 0 ? 0 : 1);
  }
}

TEST_F(MktMsgTest, IndexExpiresOnceItsDateHasPassed) {
  Host::SetClock(kJune2025);
  LXParseMktMsgIndex index(78);
  // A missing file counts as expired, so a bank whose index was never fetched needs no case of its
  // own.
  EXPECT_EQ(index.HasIndexExpired(), 1);  // no index file yet
  WriteIndex(index, "[INDEX SETTING]\nexpiresOn=20250610\n");
  EXPECT_EQ(index.HasIndexExpired(), 0);
  // The date lies nine days after the start. One second before it the index still holds; at the
  // exact second it has expired, so the comparison includes the date itself.
  Host::SetClock(kJune2025 + 9 * kDay - 1);
  EXPECT_EQ(index.HasIndexExpired(), 0);
  Host::SetClock(kJune2025 + 9 * kDay);
  EXPECT_EQ(index.HasIndexExpired(), 1);
  ASSERT_EQ(index.DeleteIndexFile(), 1);
  EXPECT_FALSE(fs::exists(index.GetIndexFileName().c_str()));
}

TEST_F(MktMsgTest, ContentTypeComesFromTheAnswerOrTheAddress) {
  struct Case {
    const char* address;
    const char* answerType;
    MarketingContentType expected;
  };
  // With an empty answer type the extension in the address decides, in any letter case. An answer
  // type wins over the extension: the .gif address answered as IMAGE/PNG is a PNG. Parameters
  // after the semicolon, such as the charset, are ignored.
  const Case kCases[] = {
      {"https://bank.example/a.JPEG", "", kMktContentJpeg},
      {"https://bank.example/a.jpg", "", kMktContentJpeg},
      {"https://bank.example/a.Html", "", kMktContentHtml},
      {"https://bank.example/a.bmp", "", kMktContentBmp},
      {"https://bank.example/a.gif", "", kMktContentNone},
      {"https://bank.example/page", "text/html; charset=utf-8", kMktContentHtml},
      {"https://bank.example/a.gif", "IMAGE/PNG", kMktContentPng},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    LXOnlineQItemMktMsgs item(42, 1);
    item.SetFeatureURL(c.address);
    item.SetContentType(c.answerType);
    EXPECT_EQ(item.GetMarketingFeature().GetContentType(), c.expected);
  }
}

TEST_F(MktMsgTest, LocalFileStaysInTheBanksFolder) {
  struct Case {
    const char* address;
    const char* file;  // "" when refused
  };
  // The last part of the address is percent-decoded, checked, and given the content type's own
  // extension, so "Spring%20Offer.png" becomes "Spring Offer.PNG" and .jpeg becomes .JPG. A
  // decoded name that holds a slash or backslash, starts with a dot, or has a NUL or non-ASCII
  // byte is refused whole. It is not trimmed to a usable rest: "..%2F..%2Fevil.htm" gives no name,
  // not "evil.HTM".
  const Case kCases[] = {
      {"https://bank.example/mkt/splash.htm", "00042/splash.HTM"},
      {"https://bank.example/mkt/Spring%20Offer.png", "00042/Spring Offer.PNG"},
      {"https://bank.example/mkt/offer.png?v=2", ""},  // the text after the last dot is no type
      {"https://bank.example/mkt/banner.jpeg", "00042/banner.JPG"},
      {"https://bank.example/mkt/..%2F..%2Fevil.htm", ""},
      {"https://bank.example/mkt/%2E%2E.htm", ""},
      {"https://bank.example/mkt/..%5Cevil.htm", ""},
      {"https://bank.example/mkt/a%2Fb.htm", ""},
      {"https://bank.example/mkt/.profile.htm", ""},
      {"https://bank.example/mkt/nul%00.htm", ""},
      {"https://bank.example/mkt/%C3%A9t%C3%A9.htm", ""},
      {"https://bank.example/", ""},
      {"https://bank.example/mkt/picture.gif", ""},  // a content type the host cannot show
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    LXOnlineQItemMktMsgs item(42, 1);
    item.SetFeatureURL(c.address);
    item.SetContentType("");
    // A refused name is an empty string and not the bare folder, so a caller can tell refusal by
    // testing for empty.
    std::string expected = *c.file ? Folder() + c.file : "";
    EXPECT_EQ(std::string(item.GetLocalFileName().c_str()), expected);
  }
  // The test did not create the bank's folder itself; it comes into being while the items work out
  // their local names, so a later write finds it in place.
  EXPECT_TRUE(fs::is_directory(Folder() + "00042"));

  LXOnlineQItemMktMsgs embedded(42, 1);
  embedded.SetFeatureURL("https://bank.example/mkt/page.png");
  embedded.SetContentType("");
  // For embedded content the number is put between name and extension with two digits, so 3 turns
  // page.PNG into page03.PNG. This keeps it apart from the file of the plain item.
  embedded.GetMarketingFeature().SetImbeddedContent(true, 3);
  EXPECT_EQ(std::string(embedded.GetLocalFileName().c_str()), Folder() + "00042/page03.PNG");
}

TEST_F(MktMsgTest, ItemIsFetchedAgainWhenItsAddressChanged) {
  MarketingFeature stored(42, 1);
  stored.SetSourceAddress("https://bank.example/mkt/old.htm");
  stored.SetLocalFile((Folder() + "00042/old.HTM").c_str());
  // The stored record and the file on disk are both set up, so the two items below differ from it
  // in nothing but the address they ask for.
  ASSERT_TRUE(stored.WriteFeatureData());
  fs::create_directories(Folder() + "00042");
  std::ofstream(Folder() + "00042/old.HTM") << "<html/>";

  LXOnlineQItemMktMsgs same(42, 1);
  same.SetFeatureURL("https://bank.example/mkt/old.htm");
  EXPECT_EQ(same.IsValidItem(), 0);  // stored, and the engine's own test says no
  LXOnlineQItemMktMsgs moved(42, 1);
  moved.SetFeatureURL("https://bank.example/mkt/new.htm");
  // A result of 1 means the item is to be fetched. The address no longer matches the stored one,
  // so the old file does not count for this item although it is still there.
  EXPECT_EQ(moved.IsValidItem(), 1);
}

// Fixture for choosing the primary bank. The choice is made by counting accounts in the cache, so
// each test first builds its banks with Bank() and then asks through Primary().
class MktMsgSettingsTest : public LxTest::ModuleFixture {
 protected:
  // A bank with accounts: banking alone, and bill payment (with banking).
  static void Bank(uint32_t bid, const char* name, int banking, int billPay) {
    // The profile goes in before the accounts, because MapBIDToHandle() below needs the bank to be
    // known before it can give the handle stored in each account.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(bid, name, true)), kUnknownBankHandle);
    for (int i = 0; i < banking + billPay; ++i) {
      EBAcctSetupItem item{};
      // Ten times the bank number plus the index keeps record numbers apart between banks as long
      // as a bank has at most ten accounts.
      item.recordNumber = static_cast<int32_t>(bid * 10 + static_cast<uint32_t>(i));
      item.bid = bid;
      item.bankingEnabled = true;
      // Accounts from index "banking" on also get bill payment. Bank(19563, "Third", 1, 2) makes
      // three accounts with banking, of which the last two have bill payment: 3 online, 2 bill
      // pay.
      item.billPayEnabled = i >= banking;
      item.bankHandle = EBCache::MapBIDToHandle(bid);
      EBCache::AddAcctInfo(item);
    }
  }
  static uint32_t Primary(LXMktMsgSettings& settings, int32_t* status = nullptr) {
    // The choice is worked out afresh on each call, so a test may change the settings or the
    // source bank between two calls and see the effect.
    settings.DeterminePrimaryFI();
    uint32_t bid = 0;
    settings.GetPrimaryFI(&bid, status);
    return bid;
  }
};

TEST_F(MktMsgSettingsTest, UniqueLeaderOfTheSecondKindWinsATie) {
  Bank(19561, "First", 0, 1);   // 1 online, 1 bill pay
  Bank(19562, "Second", 3, 0);  // 3 online, 0 bill pay
  Bank(19563, "Third", 1, 2);   // 3 online, 2 bill pay
  LXMktMsgSettings settings;
  int32_t status = 0;
  // Second and Third tie at 3 online accounts, so that count names no single leader. Bill payment
  // does, with 2 against 1 and 0, and Third is chosen.
  EXPECT_EQ(Primary(settings, &status), 19563u);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(settings.AreMktMsgsEnabled(), 1);
}

TEST_F(MktMsgSettingsTest, EqualCountsChooseTheLastBankAndASourceBankNeedsNoWalk) {
  Bank(19564, "One", 1, 1);
  Bank(19565, "Two", 1, 1);
  LXMktMsgSettings settings;
  EXPECT_EQ(Primary(settings), 19565u);
  // A source bank overrides the counts. They alone would still choose 19565, as the check above
  // shows, and the status changes from the 2 of a counted choice to 1.
  settings.SetSourceFI(19564, 2);
  int32_t status = 0;
  EXPECT_EQ(Primary(settings, &status), 19564u);
  EXPECT_EQ(status, 1);
}

// Fixture for whole updates. The module is restarted with test access and pointed at the loopback
// server, whose certificate authority is installed as a branding root so that its secure addresses
// are accepted.
class MktMsgUpdateTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    // The base class goes first, since dir_ and the module restarted below come from it. A failed
    // ASSERT here makes the test framework skip the test body.
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    LxTest::SetTestMode(true);  // the branding server of a test installation
    RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
    auto set = [](const char* section, const char* key, const std::string& value) {
      _UtilWritePrivateProfileString(section, key, value.c_str(), GetLXDataIniFileName());
    };
    // The test server's root is a branding root of the module's certificate file.
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{1001, server_.CaDer()}});
    set("OFX", "BrandingServerURL", server_.Url("/branding/"));
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19570, "Offer Bank")),
              kUnknownBankHandle);
  }

  std::string Folder() const { return fs::path(CompanyFile()).parent_path().string() + "/"; }

  LxTest::OfxServer server_;
  // Built in SetUp, because it needs the install folder and the server's certificate, and kept as
  // a member so that the installed root lasts through the test.
  std::unique_ptr<LxTest::InstalledRoots> roots_;
};

TEST_F(MktMsgUpdateTest, ItemsAreStoredInTheBanksFolderAndNamesThatClimbOutAreRefused) {
  server_.SetAnswer("/branding/mkx19570.ini", 200, "text/plain",
                    "[INDEX SETTING]\nRefreshInterval=30\n"
                    "[ID_SPLASH]\nURL=" +
                        server_.Url("/content/splash.htm") + "\n" + "[ID_OLCLOGO]\nURL=" +
                        server_.Url("/content/..%2F..%2F..%2Fevil.png") + "\n" +
                        "[ID_REGLOGO]\nURL=" + server_.Url("/content/..%2Fescape.png") + "\n");
  server_.SetAnswer("/content/splash.htm", 200, "text/html", "<html>offer</html>");
  // The bad names get proper answers with a valid image type. Their refusal can then come from the
  // name alone and not from a missing page or a wrong type.
  server_.SetAnswer("/content/..%2F..%2F..%2Fevil.png", 200, "image/png", "PNG!");
  server_.SetAnswer("/content/..%2Fescape.png", 200, "image/png", "PNG!");

  MktMsgReport report = UpdateMarketingMessages(19570, false);
  ASSERT_EQ(report.status, 0) << report.error;
  EXPECT_TRUE(report.indexFetched);
  EXPECT_EQ(report.indexFile, Folder() + "mkx19570.ini");
  // Stops the test here if the count differs, since the lines below index into the list. The
  // refused items stay in the report, in the order of the index.
  ASSERT_EQ(report.items.size(), 3u);
  EXPECT_EQ(report.items[0].keyName, "SPLASH");
  EXPECT_EQ(report.items[0].outcome, MktMsgItemReport::Outcome::kFetched);
  EXPECT_EQ(report.items[0].localFile, Folder() + "19570/splash.HTM");
  for (size_t i : {1u, 2u}) {
    SCOPED_TRACE(report.items[i].keyName);
    EXPECT_EQ(report.items[i].outcome, MktMsgItemReport::Outcome::kRefused);
    EXPECT_TRUE(report.items[i].localFile.empty());
  }
  std::string stored;
  std::ifstream in(Folder() + "19570/splash.HTM");
  std::getline(in, stored);
  EXPECT_EQ(stored, "<html>offer</html>");
  // Nothing was written anywhere but the bank's folder.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CompanyFile()).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
  // One step up from the folder 19570 is the company file's folder, and the extension would be in
  // capitals, so this is the path the second bad name would have reached.
  EXPECT_FALSE(fs::exists(Folder() + "escape.PNG"));

  // Before the index expires nothing is fetched again, and stored content stays.
  size_t requests = server_.RequestCount();
  // The clock has hardly moved against a refresh of 30 days, so the index on disk is still good.
  // Neither it nor the stored splash page costs a request.
  MktMsgReport again = UpdateMarketingMessages(19570, false);
  EXPECT_FALSE(again.indexFetched);
  EXPECT_EQ(again.items[0].outcome, MktMsgItemReport::Outcome::kUpToDate);
  EXPECT_EQ(server_.RequestCount(), requests + 2);  // only the two refused items are tried
}

// A branding run of the Web Connect road that asks for marketing brings the bank's offers as
// well; one that does not, leaves them.
TEST_F(MktMsgUpdateTest, ABrandingRunWithMarketingBringsTheBanksOffers) {
  server_.SetAnswer("/branding/mkx19570.ini", 200, "text/plain",
                    "[INDEX SETTING]\nRefreshInterval=30\n[ID_SPLASH]\nURL=" +
                        server_.Url("/content/splash.htm") + "\n");
  server_.SetAnswer("/content/splash.htm", 200, "text/html", "<html>offer</html>");
  LXBSession& session = *Module().onlineManager->GetSession();
  SetWebConnectMode(true);
  // The run without marketing has to come first: the index file left by the other run would still
  // be there and the check for its absence would mean nothing.
  session.StartBrandAndProfSession(19570, nullptr, 0);
  EXPECT_FALSE(fs::exists(Folder() + "mkx19570.ini"));
  session.StartBrandAndProfSession(19570, nullptr, 1);
  SetWebConnectMode(false);
  EXPECT_TRUE(fs::exists(Folder() + "mkx19570.ini"));
  EXPECT_TRUE(fs::exists(Folder() + "19570/splash.HTM"));
}

TEST_F(MktMsgUpdateTest, MissingIndexIsAClearFailure) {
  server_.SetAnswer("/branding/mkx19570.ini", 404, "text/plain", "no index");
  MktMsgReport report = UpdateMarketingMessages(19570, true);
  EXPECT_NE(report.status, 0);
  EXPECT_NE(report.error.find("could not be fetched"), std::string::npos) << report.error;
  // A failed index fetch ends the update with an error and no items, even though the 404 answer
  // carried a body that could have been taken for an index.
  EXPECT_TRUE(report.items.empty());
}

}  // namespace

// Discovery messages: customer groups by the company's banks or forced by the flags, the
// experiment group drawn once and kept across runs, the content component's message read with
// bounded fields, links only to the maker's https addresses (never able to add arguments to the
// host's browser command), the pop-up with its check box, and copies that own their texts.
#include "payments/discovery_opportunity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/variant.h"
#include "hostenv/folders.h"

#include "hostenv/host_doors.h"
#include "lxonline/entry_points.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kComponent = "{E1A173E3-D957-4C3E-A098-43756A3DB454}";
// The content key read for a company without bill pay in experiment group A. It is only used when
// the kept group is 1, so tests that write content here call KeepExperiment(1) as well.
constexpr const char* kKeyA = "LXCCBPDiscovery.LMWD.BillpayNonUserA.0";

// The tests steer the code through what it reads: flags in dce.ini, messages in content.ini, the
// experiment group in the persistent store, and the engine's banks and accounts.
class DiscoveryTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    GetPDynPrefs()->SetOnlineEver(true);
  }
  void TearDown() override {
    // Switched off here and not in the test, so the setting does not reach the next test even when
    // an assertion ends this one early.
    Host::FailAggregateValueStores(false);
    ModuleFixture::TearDown();
  }

  static void Flag(const char* name, const char* value) {
    _UtilWritePrivateProfileString("TSBSettings", name, value,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
  }
  static void Content(const std::string& key, const std::string& text) {
    _UtilWritePrivateProfileString(kComponent, key.c_str(), text.c_str(),
                                   (Host::SettingsDir() + "/content.ini").c_str());
  }
  // The experiment group as the store keeps it.
  static void KeepExperiment(int32_t group) {
    // The store's name and number must be the same as where the groups are read back below, or the
    // value would land in another store.
    CPersistentAggregateValueManager* store =
        CPersistentAggregateValueManager::Create("LXCCBP Discovery AVM Cache", 3);
    ASSERT_NE(store, nullptr);
    store->WriteValue("AB1", Util::Variant(group));
    // Given back before the pop-up under test opens the same store.
    CPersistentAggregateValueManager::Destroy(store);
  }
  // A bank of online bill payment with one bill-pay account.
  static void BillPayBank(uint32_t bid, const char* name) {
    // The name matters, not only the id: the tests get another customer group for a bank called
    // "Lorvanix Bill Pay" than for one with another name.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(bid, name, true)), kUnknownBankHandle);
    EBAcctSetupItem item{};
    // The bank id doubles as the record number, so the two banks of one test get different
    // accounts.
    item.recordNumber = static_cast<int32_t>(bid);
    item.bid = bid;
    item.bankingEnabled = true;
    item.billPayEnabled = true;
    // Looked up after the profile has been added, since that is what gives the bank its handle.
    item.bankHandle = EBCache::MapBIDToHandle(bid);
    EBCache::AddAcctInfo(item);
  }
  static std::string Link(const LXCCBPDiscoveryMessage* message, int32_t direct) {
    char link[kDiscoveryLinkSize];
    // Filled with x and no terminating zero, so a link that was not written or not terminated
    // would not pass as an empty or correct one.
    std::memset(link, 'x', sizeof link);
    LXCCBPDiscoveryMessage::getLinkURL(message, link, direct);
    return link;
  }
  // The current message after timeForDiscoveryMessaging, with content for experiment A.
  std::string DynamicLink(const std::string& content, int32_t direct) {
    // The group and the content must be in place before the pop-up asks. Without the kept group 1
    // the experiment would be drawn, and the content of group A might not be read.
    KeepExperiment(1);
    Content(kKeyA, content);
    LearnMoreWhenDonePopup popup;
    EXPECT_EQ(popup.timeForDiscoveryMessaging(), 1);
    // The link is returned as a string of its own, because the message belongs to the local
    // pop-up.
    return Link(popup.GetCurrentMessage(), direct);
  }
};

TEST_F(DiscoveryTest, CompanyWithoutBillPayGetsTheBuiltInMessage) {
  LearnMoreWhenDonePopup popup;
  EXPECT_EQ(popup.getCustomerGroup("LXBPGroup"), BillpayNonUser);
  ASSERT_EQ(popup.timeForDiscoveryMessaging(), 1);
  const LXCCBPDiscoveryMessage* message = popup.GetCurrentMessage();
  // Compared by address: the pop-up hands out the built-in message itself, not a copy.
  ASSERT_EQ(message, &BuiltInDiscoveryMessage());
  char text[256];
  message->getText1(text, sizeof text);
  EXPECT_EQ(std::string(text).rfind("Online bill payment with Lorvanix Bill Pay", 0), 0u);
  // A size of 6 leaves room for five characters and the terminating zero.
  message->getText2(text, 6);
  EXPECT_STREQ(text, "Learn");                            // cut to the buffer
  EXPECT_EQ(Link(message, 0), "lxw:BillPayServiceInfo");  // no tag
}

TEST_F(DiscoveryTest, CustomerGroupFollowsTheBanksOrTheFlags) {
  LearnMoreWhenDonePopup popup;
  BillPayBank(19580, "Other Bank");
  EXPECT_EQ(popup.getCustomerGroup("LXBPGroup"), FIBillpayUser);
  EXPECT_EQ(popup.timeForDiscoveryMessaging(), 0);
  // For a group that gets no message, the current message is null, so callers must look at the
  // answer first.
  EXPECT_EQ(popup.GetCurrentMessage(), nullptr);

  // The first bank is still there, so the maker's own service takes precedence over a bill-paying
  // bank.
  BillPayBank(19581, "Lorvanix Bill Pay");
  EXPECT_EQ(popup.getCustomerGroup("LXBPGroup"), LXBPUser);
  Util::Variant kept;
  CPersistentAggregateValueManager* store =
      CPersistentAggregateValueManager::Create("LXCCBP Discovery AVM Cache", 3);
  // Working out the group also keeps it in the store, under the same name that was asked for.
  ASSERT_TRUE(store && store->ReadValue("LXBPGroup", kept));
  EXPECT_EQ(kept.GetLong(), LXBPUser);
  CPersistentAggregateValueManager::Destroy(store);

  // Both banks remain, and by them the company would be an LXBPUser, so the message can only come
  // from the flag. The same pop-up is used throughout, which shows that the flags are read again
  // each time.
  Flag("LXBP.DiscoveryGroup", "BillpayNonUser");
  EXPECT_EQ(popup.timeForDiscoveryMessaging(), 1);
  Flag("LXBP.DiscoveryGroup", "FIBillpayUser");
  EXPECT_EQ(popup.timeForDiscoveryMessaging(), 0);
  // The credit card group has its own flag: the bill-pay flag set above does not affect it.
  EXPECT_EQ(popup.getCustomerGroup("LXCCGroup"), LXCCNonUser);
  Flag("LXCC.DiscoveryGroup", "LXCCUser");
  EXPECT_EQ(popup.getCustomerGroup("LXCCGroup"), LXCCUser);
}

TEST_F(DiscoveryTest, ExperimentGroupIsDrawnOnceAndKeptAcrossRuns) {
  LearnMoreWhenDonePopup first;
  LXCCBPDiscoveryExperimentalGroup drawn = first.ensureABtestGroup();
  // The draw is random, so either group is right; what counts is that it stays the same.
  ASSERT_TRUE(drawn == kExperimentalGroupA || drawn == kExperimentalGroupB);
  // A group drawn anew could match by chance, so several restarts make it less likely that this
  // goes unnoticed.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    StopModule();  // the module ends with the host, and the host starts again
    ReopenCompany();
    ASSERT_NE(LXBankInitModule(), 0);
    started_ = true;
    LearnMoreWhenDonePopup later;
    EXPECT_EQ(later.ensureABtestGroup(), drawn);
  }
  // Stores the group that was not drawn: 2 when it was A, otherwise 1. The next pop-up must then
  // differ, which shows that the value is read from the store.
  KeepExperiment(drawn == kExperimentalGroupA ? 2 : 1);
  EXPECT_NE(LearnMoreWhenDonePopup().ensureABtestGroup(), drawn);
}

TEST_F(DiscoveryTest, StoreThatCannotOpenIsReportedOnce) {
  Host::FailAggregateValueStores(true);
  LearnMoreWhenDonePopup popup;
  EXPECT_EQ(popup.timeForDiscoveryMessaging(), 1);  // groups are computed without the store
  // The second call meets the same failure and must still answer, without a second warning.
  EXPECT_EQ(popup.timeForDiscoveryMessaging(), 1);
  int warnings = 0;
  // Counts matching lines over all prompts, so a repeated warning is noticed wherever it was
  // shown.
  for (const auto& shown : user_.Shown())
    for (const std::string& line : shown.prompt.lines)
      warnings += line.find("could not open the store") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(DiscoveryTest, DynamicMessageChoosesItsLinkKind) {
  // A number in place of an address selects a built-in page: 2 gives the credit card page, and the
  // unknown 7 falls back to the bill-pay page.
  EXPECT_EQ(DynamicLink("text1:Pay online|text2:More|URL:2", 1), "lxw:CreditCardServiceInfo");
  EXPECT_EQ(DynamicLink("text1:Pay online|text2:More|URL:7", 1), "lxw:BillPayServiceInfo");
  EXPECT_EQ(DynamicLink("text1:Pay online|text2:More|URL:https://bill.brenvo.example/offer", 1),
            "https://bill.brenvo.example/offer?tag=o1_k4_g4_s1_d");
  // The address already has a query, so the tag is joined with & instead of ?.
  EXPECT_EQ(DynamicLink("text1:a|text2:b|URL:https://bill.brenvo.example/offer?src=lx", 1),
            "https://bill.brenvo.example/offer?src=lx&tag=o1_k4_g4_s1_d");
  // Without direct, the address becomes the url argument of the host's browser command. It is
  // escaped as a whole, tag included: the ? before the tag turns into %3F and the = into %3D.
  EXPECT_EQ(DynamicLink("text1:a|text2:b|URL:https://bill.brenvo.example/o", 0),
            "lxw:lxbrowser?unique=y&hideurl=y&url=https%3A%2F%2Fbill.brenvo.example%2Fo%3Ftag%3Do1_"
            "k4_g4_s1_d");
  Flag("TSB.DiscoveryAlwaysOn", "true");
  // With the flag set, hideurl=y is missing from the command. Only the beginning is compared,
  // because the rest was checked above.
  EXPECT_EQ(DynamicLink("text1:a|text2:b|URL:https://bill.brenvo.example/o", 0)
                .rfind("lxw:lxbrowser?unique=y&url=", 0),
            0u);
}

TEST_F(DiscoveryTest, ContentAddressesOutsideTheMakersHttpsAreNotOpened) {
  // Each address fails in its own way: not https, a foreign host, the maker's name as the mere
  // start of a longer host, other schemes, and a maker's name before the @, where the host is
  // really evil.test. The answer is the built-in link, not an empty one.
  for (const char* address :
       {"http://bill.brenvo.example/o", "https://evil.test/o", "https://brenvo.example.evil.test/",
        "file:///etc/passwd", "lxw:online_banking_select?BID=1",
        "https://bill.brenvo.example@evil.test/"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(DynamicLink(std::string("text1:a|text2:b|URL:") + address, 0),
              "lxw:BillPayServiceInfo");
  }
  // An address of the maker's cannot add arguments to the browser command.
  std::string link =
      DynamicLink("text1:a|text2:b|URL:https://bill.brenvo.example/o&title=Evil&modal=y", 0);
  // A bare & would end the url argument and start a new one in the browser command, so it must not
  // appear unescaped in the link.
  EXPECT_EQ(link.find("&title"), std::string::npos) << link;
  EXPECT_EQ(link.find("&modal"), std::string::npos) << link;
}

TEST_F(DiscoveryTest, ContentIsReadWithBoundedFields) {
  KeepExperiment(1);
  struct Case {
    std::string content;
    bool dynamic;
  };
  // A missing address, an empty text, an empty address or a misspelt field name discards the whole
  // content in favour of the built-in message. A text that is merely too long, here 5000
  // characters, is accepted and cut.
  const Case kCases[] = {
      {"text1:a|text2:b", false},
      {"text1:|text2:b|URL:1", false},
      {"text1:a|text2:b|URL:", false},
      {"texta:a|text2:b|URL:1", false},
      {"text1:" + std::string(5000, 'w') + "|text2:b|URL:1", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    Content(kKeyA, c.content);
    LearnMoreWhenDonePopup popup;
    ASSERT_EQ(popup.timeForDiscoveryMessaging(), 1);
    EXPECT_EQ(popup.GetCurrentMessage()->dynamic != 0, c.dynamic);
    // Much larger than the limit checked below, so the text must have been cut when it was read
    // and not by this buffer.
    char text[2048];
    popup.GetCurrentMessage()->getText1(text, sizeof text);
    EXPECT_LT(std::strlen(text), 512u);
  }
}

TEST_F(DiscoveryTest, PopUpShowsTheMessageAndKeepsTheChoice) {
  LearnMoreWhenDonePopup popup;
  // There is no message yet, so rendering fails with E_FAIL. The cast is needed because 0x80004005
  // does not fit a positive int32_t.
  EXPECT_EQ(popup.renderDiscoveryMessaging(nullptr), static_cast<int32_t>(0x80004005));
  ASSERT_EQ(popup.timeForDiscoveryMessaging(), 1);
  // The queued answer sets control 3404 to 1 and then presses Close; the flag read below must be 1
  // because of it.
  user_.Queue("3404=1\tbutton=Close");
  ASSERT_EQ(popup.renderDiscoveryMessaging(nullptr), 0);
  EXPECT_TRUE(popup.IsRendered());
  EXPECT_EQ(popup.GetLearnMoreWhenDone(), 1);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Online Bank Payment");
  EXPECT_TRUE(user_.WasShown("Online bill payment with Lorvanix Bill Pay"));

  user_.Queue("Close");
  ASSERT_EQ(popup.renderDiscoveryMessaging(nullptr), 0);
  EXPECT_EQ(popup.GetLearnMoreWhenDone(), 1);  // the box starts as the flag was
}

TEST_F(DiscoveryTest, CopiesOwnTheirTexts) {
  KeepExperiment(1);
  Content(kKeyA, "text1:Own text|text2:b|URL:https://bill.brenvo.example/o");
  // Held by pointer so that the original can be destroyed while the copies live on.
  auto popup = std::make_unique<LearnMoreWhenDonePopup>();
  ASSERT_EQ(popup->timeForDiscoveryMessaging(), 1);
  LXCCBPDiscoveryMessage copy = *popup->GetCurrentMessage();
  // Both ways of copying are covered, the message alone and the whole pop-up. Sharing the
  // original's texts would leave either copy reading freed memory.
  LearnMoreWhenDonePopup popupCopy = *popup;
  popup.reset();  // frees the original's texts
  char text[64];
  copy.getText1(text, sizeof text);
  EXPECT_STREQ(text, "Own text");
  popupCopy.GetCurrentMessage()->getText1(text, sizeof text);
  EXPECT_STREQ(text, "Own text");
  // Assigning over a copy that has its own texts must also take over the mark, or the built-in
  // message would be treated as a dynamic one.
  copy = BuiltInDiscoveryMessage();
  EXPECT_EQ(copy.dynamic, 0);
}

}  // namespace

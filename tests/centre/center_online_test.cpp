// Going online from the centre against the loopback bank: the send list kind after kind with
// the user's marks and other users' locks, the three roads, and the refusals before anything
// goes out.
#include "centre/center_online.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/download_notifications.h"
#include "centre/model/center_data.h"
#include "connect/connect_test_support.h"
#include "hostenv/company_doors.h"
#include "payments/bank_messages.h"
#include "payments/outbox_items.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;

const DateType32 kDue(3, 15, 2027);  // a Monday

// Collects the accounts announced as downloaded, in the order of the announcements. The tests make
// it before the run, so that it is there to hear them, and an empty list means that nothing was
// announced.
class DownloadedSink : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  void OnNotify(const CNotifyDataTranxDownloaded* data) override {
    accounts.push_back(data->GetAccountRecNum());
  }
  std::vector<int32_t> accounts;
};

// The value is never read. Its address lies in this binary, which is how GetBinaryFolder finds the
// folder.
const char kAnchor = 0;  // this binary's folder, where no bridge is

class CenterOnlineTest : public ConnectTest::Fixture {
 protected:
  void TearDown() override {
    // Some tests point the bridge folder at the real library. It is set back here so that a later
    // test does not reach the bridge without asking for it.
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    ConnectTest::Fixture::TearDown();
    ResetAdvancedBankFeedsSettingsForTest();
  }

  // Starts each run with a fresh report, so that items or flags of an earlier run cannot satisfy a
  // check. Without data there are no centre records for the run to update, and default marks leave
  // the full list to go.
  long Run(const CentreSendMarks& marks = CentreSendMarks(), COLBCenterData* data = nullptr) {
    report_ = CentreGoOnlineReport();
    return CentreRunGoOnline(kBank, marks, data, &report_);
  }

  // Puts the tick in front of each item and drops the padding before its text. An item's text must
  // have at least one character that is not a space; otherwise the search gives npos and substr
  // throws.
  std::vector<std::string> ItemTexts() const {
    std::vector<std::string> texts;
    for (const auto& item : report_.items)
      texts.push_back(std::string(item.selected ? "[x] " : "[ ] ") +
                      item.text.substr(item.text.find_first_not_of(' ')));
    return texts;
  }

  static bool HasText(const std::vector<std::string>& texts, const std::string& words) {
    for (const std::string& t : texts)
      if (t.find(words) != std::string::npos) return true;
    return false;
  }

  // The account's data comes from the Web Connect provider under this id.
  static void ServeByProvider(int32_t account, const char* providerId) {
    EBAcctSetupItem item{};
    // A failed assertion leaves only this helper and not the calling test, which would go on with
    // the account unchanged.
    ASSERT_TRUE(EBCache::GetAcctSetupItem(account, item));
    std::snprintf(item.providerAccountId, sizeof item.providerAccountId, "%s", providerId);
    // The item above is a copy, so the new provider id takes effect only once it is put back into
    // the cache.
    EBCache::AddAcctInfo(item);
  }

  // Looks at the log lines gathered since they were last taken. The tests therefore take and drop
  // them just before the run, and then call this once for the entry they want.
  static std::vector<std::string> BridgeLines(const char* entry) {
    std::vector<std::string> lines;
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.text.find(entry) != std::string::npos) lines.push_back(line.text);
    return lines;
  }

  CentreGoOnlineReport report_;
};

}  // namespace

TEST_F(CenterOnlineTest, DirectConnectSendsEveryKindInOrderInOneSession) {
  TargType payment = Payment(2500, kDue, "March");
  TargType transfer = Transfer(10000);
  ASSERT_NE(LXBQueueBankMessage(kBank, 0, "Card fees", "Why was I charged?"), 0u);
  // The answers are used in the order in which they are queued, so this OK has to stand before the
  // PIN: the note about the memo comes up before the bank session asks for it.
  user_.Queue("OK");  // the bank takes no bill details: the payment's memo goes alone
  user_.Queue("PIN=secret1");
  DownloadedSink downloaded;

  EXPECT_EQ(Run(), 0) << report_.sessionText;
  EXPECT_EQ(report_.road, CentreGoOnlineReport::Road::kDirectConnect);
  EXPECT_TRUE(report_.sent);
  std::vector<std::string> items = ItemTexts();
  // Two statement downloads, then the payment, the transfer and the message. The checks below go
  // by index, so they fix the order of the kinds as well as their number.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], "[x] Download Bank Data for account: Checking");
  EXPECT_EQ(items[1], "[x] Download Bank Data for account: Savings");
  EXPECT_NE(items[2].find("[x] Payment to Power Company for 25.00"), std::string::npos) << items[2];
  EXPECT_NE(items[3].find("[x] "), std::string::npos) << items[3];
  EXPECT_EQ(report_.items[3].kind, OutboxListItem::kItemTransfer);
  EXPECT_NE(items[4].find("Card fees"), std::string::npos) << items[4];
  // One request carries everything, which is why the PIN is queued once. The counts below then
  // show that each listed item became its own transaction in that request.
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Count("STMTTRNRQ"), 2u);
  EXPECT_EQ(request.Count("PMTTRNRQ"), 1u);
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/MEMO"), "March");
  EXPECT_EQ(request.Count("INTRATRNRQ"), 1u);
  EXPECT_EQ(request.Count("MAILTRNRQ"), 1u);
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(Reread(transfer).GetOnlineState(), kOnlineStateSent);
  EXPECT_EQ(report_.unmatchedBefore, 0);
  EXPECT_GT(report_.unmatchedAfter, 0) << "the statements brought rows to review";
  // Without an account open in the bank-feeds workflow nothing is announced.
  EXPECT_TRUE(downloaded.accounts.empty());
  EXPECT_FALSE(IsCentreLiveConnection());
}

// The marks come from the centre's records and not from the outbox itself: both payments are
// waiting to be sent, but only the one whose record is marked may go.
TEST_F(CenterOnlineTest, OnlyWhatTheCentresDataMarksGoes) {
  TargType kept = Payment(2500, kDue);
  TargType sent = Payment(4000, kDue);
  COLBCenterData data;
  ASSERT_EQ(data.SetSelectedFIName(kBank), 0);
  for (const TargType* target : {&kept, &sent}) {
    auto record = std::make_unique<COLBPaymentOutboxItem>(COLBPaymentOutboxItem::OnlinePayment());
    // The record is tied to the real payment by its target number. With another number the mark
    // would not reach the payment.
    record->ItemID = target->GetThisTarg();
    record->ToBeSent = target == &sent ? 1 : 0;
    ASSERT_EQ(data.AddOrUpdateOnlinePayment(std::move(record)), 0);
  }
  // Only the savings account is chosen for download.
  COLBOnlineAccountItem savings;
  savings.RecNum = savings_;
  ASSERT_EQ(data.AddOrUpdateOnlineAccount(savings), 0);
  // Checking has no entry in the download map, so it falls back to the default flag, which starts
  // off. That is why one statement request is expected and not two.
  ASSERT_EQ(data.SelectAccountForDownload(savings_, 1), 0);
  user_.Queue("PIN=secret1");

  EXPECT_EQ(Run(MarksFromCenterData(data), &data), 0) << report_.sessionText;
  std::vector<std::string> items = ItemTexts();
  // One statement and one payment: what the user unmarked is not listed at all. A locked payment,
  // in the next test, is listed without its tick instead.
  ASSERT_EQ(items.size(), 2u) << ::testing::PrintToString(items);
  EXPECT_EQ(items[0], "[x] Download Bank Data for account: Savings");
  EXPECT_NE(items[1].find("40.00"), std::string::npos) << items[1];
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].Count("STMTTRNRQ"), 1u);
  EXPECT_EQ(server_.Requests()[0].Field("PMTTRNRQ", "PMTRQ/PMTINFO/TRNAMT"), "40.00");
  EXPECT_EQ(Reread(kept).GetOnlineState(), kOnlineStateToSend) << "left for the next send";
  // A run that answered 0 marks every online payment to be sent again.
  COLBPaymentOutboxItem* record = nullptr;
  ASSERT_EQ(data.FindOnlinePayment(kept.GetThisTarg(), record), 0);
  EXPECT_EQ(record->ToBeSent, 1);
}

TEST_F(CenterOnlineTest, APaymentAnotherUserEditsGoesUntickedWithOneNoteAndTheRestIsSent) {
  TargType payment = Payment(2500, kDue);
  OpenMultiUser();
  std::string theirs = Host::SimulateOtherSession("ann", ::getpid());
  // The lock must be taken as the other session, and the identity changed back before the run.
  // Otherwise the run would meet a lock of its own session and not one of another user.
  Host::ActAsSession(theirs);
  LockReturnInfoType result;
  // Held by this pointer until the test ends, so the payment stays locked throughout the run.
  std::unique_ptr<TransLock> held(
      TransLock::AcquireLock(&result, 1, payment.GetTransNum(), -1, 0, 0));
  Host::ActAsSession("");
  ASSERT_TRUE(held);
  user_.Queue("OK");   // the note of the item left unticked
  user_.Queue("Yes");  // exclusive use
  user_.Queue("PIN=secret1");

  EXPECT_EQ(Run(), 0) << report_.sessionText;
  EXPECT_TRUE(report_.lockFailed);
  std::vector<std::string> items = ItemTexts();
  ASSERT_EQ(items.size(), 3u);
  // Searching backwards from position 0 can match only at the start, so this checks that the line
  // begins with the empty tick box.
  EXPECT_EQ(items[2].rfind("[ ] Payment to Power Company", 0), 0u) << items[2];
  int notes = 0;
  for (const std::string& shown : Shown())
    if (shown.find("another user.  You will not be able to send these transactions") !=
        std::string::npos)
      ++notes;
  EXPECT_EQ(notes, 1);
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].Count("STMTTRNRQ"), 2u) << "the statements still go";
  EXPECT_EQ(server_.Requests()[0].Count("PMTTRNRQ"), 0u);
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateToSend);
}

TEST_F(CenterOnlineTest, RefusalsComeBeforeAnythingGoesOut) {
  struct Case {
    std::string name;
    long expected;
  };
  // The pair of 64 and 63 characters shows the order of the checks: the longer name fails on its
  // length, while the shorter passes that check and fails because no bank id is known for it.
  const Case kCases[] = {
      {std::string(64, 'B'), kCentreNameTooLongOrNoBank},
      {std::string(63, 'B'), kCentreNoBID},
      {"No Such Bank", kCentreNoBID},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CentreGoOnlineReport report;
    EXPECT_EQ(CentreRunGoOnline(c.name, CentreSendMarks(), nullptr, &report), c.expected);
    EXPECT_TRUE(report.items.empty());
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// The wrong PIN is noticed only by the bank, after the session has begun. The payment must still
// be waiting to be sent, and the live-connection flag must be down again on this path too.
TEST_F(CenterOnlineTest, AWrongPinAnswersTheEnginesErrorAndChangesNothing) {
  TargType payment = Payment(2500, kDue);
  user_.Queue("PIN=wrong");
  user_.SetAffirmativeWhenEmpty(true);
  long r = Run();
  EXPECT_NE(r, 0);
  EXPECT_FALSE(report_.sent);
  EXPECT_NE(report_.sessionText.find("not correct"), std::string::npos) << report_.sessionText;
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateToSend);
  EXPECT_FALSE(IsCentreLiveConnection());
}

TEST_F(CenterOnlineTest, WebConnectOpensTheBanksPageAndSendsNoRequest) {
  EBAcctSetupItem item{};
  ASSERT_TRUE(EBCache::GetAcctSetupItem(checking_, item));
  // Only checking is changed and savings keeps its setting: one account that prefers Web Connect
  // is enough to send the whole bank down that road.
  item.webConnectPreferred = 1;
  EBCache::AddAcctInfo(item);
  user_.SetAffirmativeWhenEmpty(true);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(report_.road, CentreGoOnlineReport::Road::kWebConnect);
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CenterOnlineTest, TheProviderRoadGoesThroughTheBridgeWithTheCustomerIdKeptOutOfTheLog) {
  SetNetBridgeFolder(LX_LIB_DIR);
  ServeByProvider(checking_, "TP-CHK-1");
  DateType32 lastUpdated(3, 7, 2027);
  // Only checking gets a date; savings gets an empty one. The two log lines below thus cover both
  // forms of the dates.
  CentreSendMarks marks;
  marks.lastUpdated = [&](int32_t recNum) {
    return recNum == checking_ ? lastUpdated : DateType32();
  };
  Host::TakeLogLines();
  EXPECT_EQ(Run(marks), 0) << "the provider's road answers 0 whatever the bridge says";
  EXPECT_EQ(report_.road, CentreGoOnlineReport::Road::kProviderBridge);
  // Both accounts go through the bridge, although only checking was given a provider id.
  std::vector<std::string> downloads = BridgeLines("DownloadTransactionsFromEWC");
  ASSERT_EQ(downloads.size(), 2u);
  // The log says "customer given" in place of the id. The last update appears as the start of its
  // day, in the form that ProviderStartText makes.
  EXPECT_NE(
      downloads[0].find("TP-CHK-1 | Lorvanix Test Bank | 19501 | " + std::to_string(checking_) +
                        " | customer given | " + "2027-03-07T00:00:00 | 2027-03-02T10:00:00"),
      std::string::npos)
      << downloads[0];
  EXPECT_NE(downloads[1].find("| customer given | (none) | (none)"), std::string::npos)
      << "no last update: no dates" << downloads[1];
  for (const std::string& line : downloads)
    EXPECT_EQ(line.find("user1"), std::string::npos) << "the customer id is never logged";
  EXPECT_FALSE(Host::LogContains("user1"));
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CenterOnlineTest, TheBankFeedsRouteRefreshesAndAnnouncesEveryAccountMarked) {
  SetNetBridgeFolder(LX_LIB_DIR);
  _UtilWritePrivateProfileString("OLBEWC_V2", (std::to_string(kBid) + ".isFDPSupported").c_str(),
                                 "1", GetLXDataIniFileName());
  // The provider serves an account of the bank that is not marked for download.
  ServeByProvider(savings_, "TP-SAV-1");
  CentreSendMarks marks;
  // Checking is marked but savings is the one the provider serves. The run still takes the feeds
  // road, and the marks alone decide which account is refreshed: one widget, for checking.
  marks.download = [&](int32_t recNum) { return recNum == checking_; };
  DownloadedSink downloaded;
  Host::TakeLogLines();
  EXPECT_EQ(Run(marks), 0);
  EXPECT_EQ(report_.road, CentreGoOnlineReport::Road::kProviderFeeds);
  std::vector<std::string> widgets = BridgeLines("LaunchRefreshWidget");
  ASSERT_EQ(widgets.size(), 1u);
  EXPECT_NE(widgets[0].find(std::to_string(checking_) + " 19501"), std::string::npos);
  // The refresh did not succeed: the account is announced all the same.
  EXPECT_EQ(downloaded.accounts, (std::vector<int32_t>{checking_}));
}

TEST(CenterOnlineDatesTest, ProviderDatesHaveTwoDigitFields) {
  // Single digits are filled up with a zero, month 3 and day 7 giving 03-07, and the time is
  // always midnight. The second date has two digits already and must not change.
  EXPECT_EQ(ProviderStartText(DateType32(3, 7, 2019)), "2019-03-07T00:00:00");
  EXPECT_EQ(ProviderStartText(DateType32(12, 31, 2026)), "2026-12-31T00:00:00");
}

TEST_F(CenterOnlineTest, TheFrontEndsCommandNeedsItsArgumentAndInTheAdvancedModeASignIn) {
  // Gives the run something to send, so that the request count of 0 at the end comes from the
  // refusals and not from an empty outbox.
  Payment(2500, kDue);
  COLBCenterData data;
  ASSERT_EQ(data.SetSelectedFIName(kBank), 0);
  Util::TString empty;
  EXPECT_EQ(RunGoOnlineCommand(empty, data), kCentreNoInput);

  // Nobody is signed in: Cancel on the question goes nowhere and answers 0.
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  _UtilWritePrivateProfileString("AdvancedOnlineBanking", "FeatureEnabled", "1",
                                 GetLXDataIniFileName());
  _UtilWritePrivateProfileString("AdvancedOnlineBanking", "CategorizationEnabled", "1",
                                 GetLXDataIniFileName());
  // Must follow the two writes, so that the new settings are taken up. TearDown makes the same
  // call, so that they do not stay for the next test.
  ResetAdvancedBankFeedsSettingsForTest();
  user_.Queue("Cancel");
  // The argument carries the command in and the reply out, which is why it is a variable and is
  // checked again after the call.
  Util::TString argument("go");
  EXPECT_EQ(RunGoOnlineCommand(argument, data), 0);
  EXPECT_TRUE(AnyContains(Shown(), "sign in with your Brenvo account"));
  EXPECT_EQ(std::string(argument.c_str()), "go") << "the reply is unchanged";
  EXPECT_EQ(server_.RequestCount(), 0u);
}

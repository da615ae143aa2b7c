// The centre's notification sinks: each change made elsewhere reaches the front end of a shown
// centre through the bridge's entries, and nothing reaches a centre that is not shown.
#include "centre/center_sinks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/utilcore/files.h"
#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "base/download_notifications.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "lxonline/entry_points.h"
#include "payments/mail_records.h"
#include "support/module_fixture.h"

namespace {

// Its value is not read here: TearDown passes its address to Util::GetBinaryFolder, so the bridge
// folder stops pointing at LX_LIB_DIR once a test is over.
const char kAnchor = 0;  // this binary's folder, where no bridge is
constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";
constexpr uint32_t kOtherBid = 19502;
constexpr const char* kOtherBank = "Other Bank";

COLBCenterMasterController* Controller() { return COLBCenterMasterController::GetInstance(); }

// Sets up two banks with one linked account each, so that a notice about the selected bank's
// account can be told from one about another bank's. The controller is a shared instance and is
// reset on both sides of a test, or one test's open centres would still hear the next one's
// notices.
class CenterSinksTest : public LxTest::ModuleFixture {
 protected:
  // The profiles go in before the accounts, because Linked names its bank to
  // LXBLinkAccountOnlineEx and expects 0 back. A fatal failure here makes gtest skip the test
  // body, though TearDown still runs.
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    Controller()->Reset();
    SetNetBridgeFolder(LX_LIB_DIR);
    // Mode 0 is what the case table relies on: under it a payment change reaches the express
    // entries, while under mode 2 it reaches the summary entry instead.
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kOtherBid, kOtherBank)),
              kUnknownBankHandle);
    here_ = Linked("Checking", kBank, "1234567890");
    there_ = Linked("Elsewhere", kOtherBank, "9999");
  }
  void TearDown() override {
    Controller()->Reset();
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    LxTest::ModuleFixture::TearDown();
  }

  // The account is saved before it is linked because the link is made by record number. The checks
  // are EXPECT, not ASSERT, since gtest's fatal assertions can't be used in a function that
  // returns a value.
  static int32_t Linked(const char* name, const char* bank, const char* number) {
    CAccnt account;
    account.SetName(name);
    account.SetType(kAccntTypeBank);
    account.SetOnlineAccntType(0);
    EXPECT_TRUE(account.Save());
    EXPECT_EQ(LXBLinkAccountOnlineEx(account.GetRecNum(), bank, "121000248", number, 0), 0);
    return account.GetRecNum();
  }

  // Both centres open, shown or built hidden, on the bank.
  static void OpenCentres(bool shown) {
    // Set before either centre runs, so that both are opened under the same setting.
    Controller()->SetDisplay(shown);
    ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
    ASSERT_EQ(Controller()->RunAdvancedOLBCenter(nullptr, 0), 0);
    ASSERT_NE(Controller()->GetCenterData(), nullptr);
    // The centre's data must exist by now, hence the null check above. Choosing kBank makes here_
    // an account of the selected bank and there_ an account of another, which the two balance
    // cases depend on.
    Controller()->GetCenterData()->SetSelectedFIName(kBank);
    // Opening the centres may log as well; those lines are dropped so that they don't count as the
    // effect of a notice.
    Host::TakeLogLines();
  }

  // The bridge's entries the notice reached, in order.
  static std::vector<std::string> EntriesCalled(const std::function<void()>& notice) {
    // Lines logged earlier are discarded, so what is taken after notice() belongs to it alone. No
    // messages are pumped in between, so the entries must be reached before notice() returns.
    Host::TakeLogLines();
    notice();
    std::vector<std::string> entries;
    for (const Host::LogLine& line : Host::TakeLogLines()) {
      const std::string prefix = "NetBridge: ";
      // rfind with position 0 matches at the start of the line only, so a line that merely
      // mentions the prefix further on is skipped.
      if (line.text.rfind(prefix, 0) != 0) continue;
      std::string rest = line.text.substr(prefix.size());
      // Keeps the first word after the prefix: "NetBridge: LoadOLBCenterData 3" would give
      // "LoadOLBCenterData". With no space, find returns npos and the whole rest is kept.
      entries.push_back(rest.substr(0, rest.find(' ')));
    }
    return entries;
  }

  // Record numbers of the two linked accounts, filled by SetUp.
  int32_t here_ = 0;
  int32_t there_ = 0;
};

// The payload's type picks the CNotify channel, so a notice goes out under exactly the type that
// is passed. The payload is often a temporary and lives until the end of the caller's statement.
template <class Data>
void Tell(const Data& data) {
  CNotify<Data>::NotifyAll(&data);
}

void TellListChange(int32_t kind, int32_t listKind, CAbstractEdListElement& element,
                    bool isNew = false) {
  CNotifyDataEdListElementForUI data;
  data.kind = kind;
  // Points at this function's own parameter, so the payload is good for the length of the call and
  // must not be kept by a receiver.
  data.listKind = &listKind;
  data.newElement = isNew ? 1 : 0;
  data.element = &element;
  Tell(data);
}

void TellBalance(int32_t recNum) {
  CAccnt account(recNum);
  CNotifyDataAccntBalChanged data;
  data.account = &account;
  Tell(data);
}

void TellTransaction(int32_t kind, int32_t view, uint8_t state) {
  TransTag trans;
  trans.SetView(view);
  // The target has to exist before its state can be set: one target makes index 0 valid.
  trans.SetTotTargets(1);
  trans.GetTargetByIndex(0)->SetOnlineState(state);
  Tell(CNotifyDataTransChanged(kind, nullptr, &trans));
}

const char kExpress[] = "HandleOLBCenterNotification";
const char kExpressLoad[] = "LoadOLBCenterData";
const char kAdvancedLoad[] = "LoadAdvanceBankfeedsData";
const char kSummary[] = "HandleAdvanceBankfeedsAccountSummaryDataNotification";

}  // namespace

TEST_F(CenterSinksTest, EachSinkRefreshesAShownCentreOnly) {
  CName payee;
  payee.SetName("Power Company");
  ASSERT_TRUE(payee.Save());
  // Saved but never linked, so its notice is expected at the list entry and not at the account
  // entry that the linked account's notice reaches.
  CAccnt unlinked;
  unlinked.SetName("Cash");
  unlinked.SetType(kAccntTypeBank);
  ASSERT_TRUE(unlinked.Save());
  CAccnt here(here_);
  using Entries = std::vector<std::string>;
  // One notice with its expected effect. The entries are compared as vectors, so their order
  // counts as well as their names.
  struct Case {
    const char* name;
    std::function<void()> notice;
    Entries shown;  // the entries reached while both centres are shown
    bool dirty;     // the data left marked for the next reload
  };
  const Entries kExpressReload = {kExpress, kExpressLoad};
  // Most notices are paired with a near miss that must reach nothing, such as payment kind
  // kEPmtChanged against kind 1, or mail kind 2 against 3. The lambdas capture the local records
  // by reference, so those must outlive the loop below.
  const Case kCases[] = {
      {"a name saved",
       [&] { TellListChange(kEdListNoticeSaved, kEdListKindNames, payee); },
       {kExpress, kExpressLoad, "HandleAdvancedBankfeedsEdListNotification"},
       false},
      {"a name added",
       [&] { TellListChange(kEdListNoticeAdded, kEdListKindNames, payee); },
       {},
       false},
      {"an online account saved",
       [&] { TellListChange(kEdListNoticeSaved, kEdListKindAccounts, here); },
       {kExpress, kExpressLoad, "HandleAdvancedBankfeedsAccountNotification"},
       false},
      {"an account without a bank saved",
       [&] { TellListChange(kEdListNoticeSaved, kEdListKindAccounts, unlinked); },
       {kExpress, kExpressLoad, "HandleAdvancedBankfeedsEdListNotification"},
       false},
      {"a payment changed", [] { Tell(CNotifyDataEPmt(kEPmtChanged, 7)); }, kExpressReload, false},
      {"a payment notice of another kind", [] { Tell(CNotifyDataEPmt(1, 7)); }, {}, false},
      {"mail deleted", [] { Tell(CNotifyDataOLEMail(2, 4)); }, kExpressReload, false},
      {"mail of another kind", [] { Tell(CNotifyDataOLEMail(3, 4)); }, {}, false},
      {"the company file opened", [] { Tell(CNotifyDataOpenSystem()); }, {}, true},
      {"transactions downloaded",
       [&] { Tell(CNotifyDataTranxDownloaded(here_)); },
       {kExpress, kExpressLoad, kAdvancedLoad},
       false},
      {"a Web Connect import completed", [] { Tell(CNotifyDataWebConnectImportCompleted()); },
       kExpressReload, false},
      {"the selected bank's balance",
       [&] { TellBalance(here_); },
       {kExpress, kExpressLoad, "HandleAdvancedBankFeedsActBalChangedNotification", kSummary},
       false},
      {"another bank's balance", [&] { TellBalance(there_); }, {}, false},
      {"a check changed", [] { TellTransaction(0, 3, kOnlineStateNone); }, kExpressReload, false},
      {"a transaction sent", [] { TellTransaction(2, 26, kOnlineStateSent); }, kExpressReload,
       false},
      {"a transaction deleted", [] { TellTransaction(1, 3, kOnlineStateToSend); }, {}, false},
      {"a deposit changed", [] { TellTransaction(0, 26, kOnlineStateNone); }, {}, false},
  };
  for (bool shown : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (shown ? ", shown" : ", hidden"));
      // Starting over for each case keeps the mark left by the opened company file from showing up
      // as dirty in the next one.
      Controller()->Reset();
      OpenCentres(shown);
      EXPECT_EQ(EntriesCalled(c.notice), shown ? c.shown : Entries{});
      // Opening the company file is the one case that reaches no entry yet leaves the mark, and a
      // hidden centre does not get even that.
      EXPECT_EQ(Controller()->IsDirty(), shown && c.dirty);
    }
  }
}

TEST_F(CenterSinksTest, ADirtyCentreIsHandedOverOnceByTheNextReload) {
  OpenCentres(true);
  Tell(CNotifyDataOpenSystem());
  ASSERT_TRUE(Controller()->IsDirty());
  // The notice itself only set the mark; this reload passes the data on and clears it. The second
  // reload below finds nothing marked and must stay silent.
  EXPECT_EQ(EntriesCalled([] { Controller()->ReloadOLBCenterData(); }),
            (std::vector<std::string>{kExpress, kExpressLoad}));
  EXPECT_FALSE(Controller()->IsDirty());
  EXPECT_TRUE(EntriesCalled([] { Controller()->ReloadOLBCenterData(); }).empty());
}

TEST_F(CenterSinksTest, PaymentChangesInTheAdvancedModeNeverTouchTheExpressCentre) {
  OpenCentres(true);
  // Switched after both centres were opened, so the express centre is open and shown and still
  // must hear nothing: the mode at the time of the notice decides.
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  EXPECT_EQ(EntriesCalled([] { Tell(CNotifyDataEPmt(kEPmtChanged, 7)); }),
            (std::vector<std::string>{kSummary}));
}

TEST_F(CenterSinksTest, TheSinksLiveWhileACentreIsOpen) {
  EXPECT_EQ(Controller()->GetNotifySinks(), nullptr);
  OpenCentres(true);
  COLBCenterNotifySinks* sinks = Controller()->GetNotifySinks();
  ASSERT_NE(sinks, nullptr);
  EXPECT_EQ(sinks->Count(), 11);
  // Deleting the sinks leaves the holder in place, empty, and a second call on the empty holder
  // must be harmless.
  sinks->DeleteAll();
  EXPECT_EQ(sinks->Count(), 0);
  sinks->DeleteAll();
  EXPECT_EQ(sinks->Count(), 0);
  // With the sinks gone the centres are still open, yet a notice that normally reloads the express
  // centre reaches no entry.
  EXPECT_TRUE(EntriesCalled([] { Tell(CNotifyDataWebConnectImportCompleted()); }).empty());
  // Reset drops the holder itself, which is why the pointer is asked for again and not read
  // through sinks.
  Controller()->Reset();
  EXPECT_EQ(Controller()->GetNotifySinks(), nullptr);
}

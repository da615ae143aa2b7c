// The service-provider migration wizard: its panes in order and back, the user id it takes,
// the payments it stops, and what finishing writes into the bank's accounts.
#include "payments/migration_wizard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/profiles.h"
#include "host/utilcore/memory.h"

#include "hostenv/host_doors.h"
#include "payments/alerts.h"
#include "payments/online_payment.h"
#include "payments/payments_test_support.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

using PaymentsTest::D;
using Wiz = CWizOLMigration;

class MigrationWizardTest : public PaymentsTest::Fixture {
 protected:
  void SetUp() override {
    PaymentsTest::Fixture::SetUp();
    Today(D(2027, 3, 12));
    // The dash and the blank are there on purpose: they show whether finishing strips the id,
    // replaces it or leaves it alone.
    SetCustomerId(account_, "123-45 6789");
  }

  // Writes through its own account object, opened by record number, and not through the caller's
  // copy.
  static void SetCustomerId(CAccnt& account, const char* id) {
    CAccnt a(account.GetRecNum(), 1);
    ASSERT_EQ(a.SetOnlineSSN(id), 0);
    ASSERT_TRUE(a.WriteOnlineInfo());
  }

  // Opens the account anew, so the value comes from what was written and not from the fixture's
  // older object.
  static std::string CustomerId(const CAccnt& account) {
    return CAccnt(account.GetRecNum(), 1).GetOnlineSSN().c_str();
  }

  // The bank announces a change of the type; the alert as the branding files it.
  static std::unique_ptr<OLBMigrationAlert> Announce(int32_t type) {
    EBBankProfile p;
    EXPECT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, p));
    p.spChange = true;
    p.spMigrationType = type;
    EXPECT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
    return std::make_unique<OLBMigrationAlert>(PaymentsTest::kBid, PaymentsTest::kBank, "All set.",
                                               "We moved to a new provider.",
                                               "https://bank.example/update", "800 555 0100");
  }
};

}  // namespace

TEST_F(MigrationWizardTest, PanesFollowTheTypeAndThereIsNoWayBackFromTheLast) {
  auto alert = Announce(2);
  Wiz wizard(alert.get());
  EXPECT_EQ(wizard.GetFirstPane(Wiz::kPaneIntro), Wiz::kPaneIntro);
  uint16_t to = 0;
  wizard.GetNextPane(Wiz::kPaneIntro, to);
  EXPECT_EQ(to, Wiz::kPaneUserId) << "no payments to redirect";
  wizard.GetPreviousPane(Wiz::kPaneUserId, to);
  EXPECT_EQ(to, Wiz::kPaneIntro);
  // The last pane names itself as the one before it, which keeps the user there.
  wizard.GetPreviousPane(Wiz::kPaneFinish, to);
  EXPECT_EQ(to, Wiz::kPaneFinish);
  EXPECT_EQ(wizard.GetButtonState(Wiz::kPaneFinish, 0), Wiz::kButtonOn);
  EXPECT_EQ(wizard.GetButtonState(Wiz::kPaneFinish, 1), Wiz::kButtonOff);
  EXPECT_EQ(wizard.GetButtonState(Wiz::kPaneIntro, 0), Wiz::kButtonOff);

  // A user id of 30 characters is taken, one of 31 keeps the pane.
  wizard.SetEntry(std::string(31, 'u'));
  wizard.GetNextPane(Wiz::kPaneUserId, to);
  EXPECT_EQ(to, Wiz::kPaneUserId);
  wizard.SetEntry(std::string(30, 'u'));
  wizard.GetNextPane(Wiz::kPaneUserId, to);
  EXPECT_EQ(to, Wiz::kPaneFinish);

  auto other = Announce(1);
  Wiz direct(other.get());
  direct.GetNextPane(Wiz::kPaneIntro, to);
  EXPECT_EQ(to, Wiz::kPaneFinish);
}

TEST_F(MigrationWizardTest, ThePaymentsTheOldProviderHoldsAreListedAndTheSentOnesStopped) {
  // The old provider's server, which the stop requests go to from inside the wizard.
  LxTest::OfxServer server;
  ASSERT_TRUE(server.Started());
  // The server's own root is installed so that the secure connection to it can be verified.
  LxTest::InstalledRoots roots(dir_.File("install"), {{2001, server.CaDer()}});
  EBBankProfile bank;
  ASSERT_TRUE(EBCache::GetBankProfile(PaymentsTest::kBid, bank));
  // This has to come before Announce, which reads the profile back and changes two fields, so the
  // address is still in place when the stop requests go out.
  bank.url = server.Url();
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  TargType sent = Payment(2500, kOnlineStateSent, 0, D(2027, 3, 20));
  StoreInstruction(sent, kTxTypeAtBank, D(2027, 3, 20));
  {
    // The server's id for the payment is what the stop request names, as the SRVRTID check below
    // shows. The block ends the store object before the wizard starts working.
    BpPayment stored;
    VEBBillPay store(nullptr);
    ASSERT_EQ(store.Get(sent.GetThisTarg(), &stored), 1);
    stored.SetServerID(OEString("SRV-1"));
    ASSERT_EQ(store.Put(&stored), 1);
  }
  // This one was sent as well, but an inquiry about it is pending, so it is listed and not
  // stopped. The next one has not been sent, so there is nothing at the bank to stop.
  TargType inquired = Payment(1500, kOnlineStateSent, 0, D(2027, 3, 21));
  StoreInstruction(inquired, kTxTypeAtBank | kTxTypeInquiryPending, D(2027, 3, 21));
  TargType unsent = Payment(500, kOnlineStateToSend, 0, D(2027, 3, 22));
  auto alert = Announce(2);
  Wiz wizard(alert.get());
  uint16_t to = 0;
  wizard.GetNextPane(Wiz::kPaneIntro, to);
  EXPECT_EQ(to, Wiz::kPaneRedirect) << "payments wait to be redirected";
  EXPECT_EQ(wizard.GetPayments().size(), 3u);
  // Leaving the redirect pane starts a session with the bank, and this answers its PIN prompt.
  user_.Queue("PIN=secret1");
  wizard.GetNextPane(Wiz::kPaneRedirect, to);
  EXPECT_EQ(to, Wiz::kPaneUserId);
  ASSERT_EQ(server.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server.Requests()[0];
  EXPECT_EQ(request.Count("PMTCANCTRNRQ"), 1u) << "the sent payment alone is stopped";
  EXPECT_EQ(request.Field("PMTCANCTRNRQ", "PMTCANCRQ/SRVRTID"), "SRV-1");
  EXPECT_EQ(request.Count("PAYEESYNCRQ"), 0u) << "a provider change's session asks nothing else";
  EXPECT_FALSE(EBCache::MigrationInSession());
  EXPECT_FALSE(alert->IsCancelFailed());
  EXPECT_FALSE(OnlinePayment::IsStopPaymentPending(inquired.GetThisTarg()));
  EXPECT_FALSE(OnlinePayment::IsStopPaymentPending(unsent.GetThisTarg()));

  // Back and Next again: the stopped payment is not stopped a second time.
  wizard.GetPreviousPane(Wiz::kPaneUserId, to);
  // Going back from the user id pane must skip the redirect pane, or this Next would lead to the
  // user id again and not to the list of payments.
  wizard.GetNextPane(to, to);
  ASSERT_EQ(to, Wiz::kPaneRedirect);
  user_.Queue("PIN=secret1");
  wizard.GetNextPane(Wiz::kPaneRedirect, to);
  EXPECT_EQ(to, Wiz::kPaneUserId);
  // Counted over all requests and not by their number, since a second session is allowed as long
  // as it carries no further stop.
  size_t stops = 0;
  for (const LxTest::OfxServer::Request& r : server.Requests()) stops += r.Count("PMTCANCTRNRQ");
  EXPECT_EQ(stops, 1u);
}

TEST_F(MigrationWizardTest, FinishingWritesTheUserIdByTheTypeOfChange) {
  struct Case {
    const char* name;
    int32_t type;
    const char* typed;  // nullptr: none typed
    const char* expected;
  };
  // Type 1 takes the dash and the blank out of the present id, so 123-45 6789 becomes 123456789.
  // Type 2 writes the typed id, or changes nothing when none was typed. With type 0 even a typed
  // id is ignored.
  const Case kCases[] = {
      {"type 1: the bank's own, stripped", 1, nullptr, "123456789"},
      {"type 2 typed", 2, "NEWUSER7", "NEWUSER7"},
      {"type 2 with nothing typed", 2, nullptr, "123-45 6789"},
      {"another type keeps the accounts", 0, "IGNORED", "123-45 6789"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, because the case before may have rewritten it.
    SetCustomerId(account_, "123-45 6789");
    auto alert = Announce(c.type);
    if (c.typed) alert->EnterNewUserId(c.typed);
    alert->FinishMigration();
    EXPECT_TRUE(alert->IsProcessed());
    EXPECT_TRUE(alert->IsResolved());
    EXPECT_EQ(CustomerId(account_), c.expected);
    // The search hands over an object the caller must delete, hence the unique_ptr; null means no
    // change is waiting any more.
    std::unique_ptr<SPChangeInfo> change(SPChangeInfo::FindSPChangeInfo(PaymentsTest::kBid));
    EXPECT_EQ(change, nullptr) << "the new provider is current";
    OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
    bool requested = false;
    for (int32_t i = 0; i < requests->GetNumBIDs(); ++i)
      requested = requested || requests->GetBID(i) == PaymentsTest::kBid;
    EXPECT_TRUE(requested) << "the bank's information is fetched with the next send";
  }
}

TEST_F(MigrationWizardTest, TheWizardRunsInTheTerminalAndResumesWhereTheUserLeft) {
  auto alert = Announce(2);
  user_.Queue("button=Next >");
  // Cancel keeps the alert open and remembers the pane, so the second run can go on from there.
  user_.Queue("User ID=FRESH1\tbutton=Cancel");
  DoMigrationWizard(alert.get());
  EXPECT_FALSE(alert->IsResolved());
  EXPECT_EQ(alert->GetWizardPane(), Wiz::kPaneUserId);

  // No answer for the introduction is queued this time. If the wizard started from the beginning,
  // the answers would meet the wrong panes and the id would not be written.
  user_.Queue("User ID=FRESH1\tbutton=Next >");
  user_.Queue("button=Finish");
  user_.ClearShown();
  DoMigrationWizard(alert.get());
  bool userIdPaneFirst = !user_.Shown().empty();
  EXPECT_TRUE(userIdPaneFirst);
  EXPECT_TRUE(alert->IsResolved());
  EXPECT_EQ(CustomerId(account_), "FRESH1");
}

TEST_F(MigrationWizardTest, TheBanksSiteOpensOnlyAtASecureAddress) {
  std::vector<std::string> opened;
  Host::SetBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto alert = Announce(2);
  Wiz wizard(alert.get());
  // One navigation is queued, so the embedded browser serves the first call only. The second call
  // finds none and goes to the launcher, which records the address.
  Host::QueueBrowserNavigation({}, 0);
  EXPECT_EQ(wizard.BrowseFIOnline(), 0) << "the embedded browser when there is one";
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(wizard.BrowseFIOnline(), 1) << "else the user's own browser";
  EXPECT_EQ(opened, std::vector<std::string>{"https://bank.example/update"});

  auto plain = std::make_unique<OLBMigrationAlert>(PaymentsTest::kBid, PaymentsTest::kBank, "", "",
                                                   "http://bank.example/update", "");
  Wiz refusing(plain.get());
  EXPECT_EQ(refusing.BrowseFIOnline(), 2);
  EXPECT_EQ(opened.size(), 1u) << "an address that is not https is not opened";
  // The launcher refers to a local variable of this test, so it must not stay set after the test
  // ends.
  Host::SetBrowserLauncher(nullptr);
}

TEST_F(MigrationWizardTest, TheRedirectPaneListsEachPaymentOnceWithItsAmountAndDates) {
  CName payee = Vendor("Power Co");
  TargType sent = Payment(2500, kOnlineStateSent, payee.GetRecNum(), D(2027, 3, 20));
  StoreInstruction(sent, kTxTypeAtBank, D(2027, 3, 20));
  Payment(990, kOnlineStateToSend, 0, D(2027, 3, 22));
  auto alert = Announce(2);
  Wiz wizard(alert.get());
  wizard.FillPaymentList();
  CPaymentList& list = wizard.PaymentList();
  ASSERT_EQ(list.GetRowCount(), 2);
  wizard.FillPaymentList();
  EXPECT_EQ(list.GetRowCount(), 2) << "filled again, each payment once";
  // The list hands out text that the caller must free through the host's memory manager, so it is
  // copied into a string first.
  auto cell = [&](int32_t row, int32_t column) {
    char* text = list.GetColText(row, column);
    std::string value = text ? text : "(null)";
    Util::GetMemoryManager()->Free(text);
    return value;
  };
  // The order of the rows is not promised here. The row with the payee's name is looked for, since
  // the other payment has no payee.
  int32_t first = cell(0, 0) == "Power Co" ? 0 : 1;
  EXPECT_EQ(cell(first, 0), "Power Co");
  EXPECT_NE(cell(first, 1).find("25.00"), std::string::npos) << cell(first, 1);
  EXPECT_EQ(cell(first, 2), "03/20/2027");
  // Two payments fill rows 0 and 1, so row 2 is the first one outside. It gives an empty text and
  // not a null, which would read "(null)".
  EXPECT_EQ(cell(2, 0), "") << "a row outside the list is empty";

  // The pane shows the list's rows to the user.
  user_.Queue("button=Next >");
  // Cancelling on the redirect pane ends the run before a session to stop payments starts, so this
  // test needs no server.
  user_.Queue("button=Cancel");
  DoMigrationWizard(alert.get());
  EXPECT_TRUE(user_.WasShown("Power Co"));
  EXPECT_TRUE(user_.WasShown("9.90"));
}

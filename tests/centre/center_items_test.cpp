// The centre's item commands, the commands that open host forms, whether a centre may open and
// the access gate, over the loopback bank's company file: what each reads and changes, and that
// every refusal leaves the company file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/uicmd.h"
#include "hostenv/log_capture.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/module_instance.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "connect/connect_test_support.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "payments/outbox_items.h"

namespace {

using ConnectTest::kBank;

// The controller is one shared object that outlives a test, so state left in it would reach the
// next test. SetUp and TearDown both reset it for that reason.
COLBCenterMasterController* Controller() { return COLBCenterMasterController::GetInstance(); }

// The instance the test's host commands are added under, so that they are removed again.
HINSTANCE TestInstance() {
  // The address of a static belongs to no other object in the process, so it serves as a handle
  // that cannot equal that of a loaded module. The value of the char is not used.
  static char anchor = 0;
  return reinterpret_cast<HINSTANCE>(&anchor);
}

// Each test starts with a fresh centre data object for the loopback bank, filled by hand rather
// than loaded from the company file. Tests that go through the console's doors first set it to
// null so that LXBCentreOpen builds its own.
class CenterItemsTest : public ConnectTest::Fixture {
 protected:
  void SetUp() override {
    ConnectTest::Fixture::SetUp();
    Controller()->Reset();
    auto data = std::make_unique<COLBCenterData>();
    data->SetSelectedFIName(Util::TString(kBank));
    Controller()->SetCenterData(std::move(data));
  }
  void TearDown() override {
    // The centre data goes before the base fixture takes down the company file and the module
    // beneath it.
    Controller()->SetCenterData(nullptr);
    Controller()->Reset();
    // The commands added by a test hold a reference to that test's local vector. One left
    // registered would write to a dead vector when it ran.
    LXCommands.RemoveCommandsOf(TestInstance());
    ConnectTest::Fixture::TearDown();
  }

  // Dereferences without a check, so call it only while the centre data is set, not after a test
  // has closed the centre.
  static COLBCenterData& Data() { return *Controller()->GetCenterData(); }

  // The command takes its argument and gives its answer through the same string: what went in as
  // the argument comes out as a document or an error text. The reply is copied out whatever the
  // result, so a test can check the text of a refusal too.
  static long Run(const char* command, const std::string& argument, std::string* reply = nullptr) {
    Util::TString text(argument.c_str());
    long result = Controller()->ExecuteCommand(command, text);
    if (reply) *reply = text.c_str();
    return result;
  }

  // A queued bill payment of the centre data over a register payment; its item id.
  uint32_t QueuedBillPayment(int64_t cents) {
    // The payment is recorded in the register first because the outbox item borrows its id. That
    // shared id is what lets a delete or edit command reach the register payment.
    TargType payment = Payment(cents, GetSystemDate());
    auto record = std::make_unique<COLBPaymentOutboxItem>(kOutboxBillPayment);
    record->ItemID = payment.GetThisTarg();
    record->PayeeName = "Power Company";
    record->Amount = BalType::FromCents(cents);
    record->ListItem.reset(std::make_unique<BillPaymentOutboxListItem>(payment));
    Data().AddOrUpdateBillPayment(std::move(record));
    // The id is taken from the payment, since the record was moved into the centre data and the
    // local pointer is now null.
    return payment.GetThisTarg();
  }

  // Adds a record with no register payment and no list item behind it. That is enough for listing
  // and marking, and it leaves the company file untouched.
  static void AddBillPaymentRecord(uint32_t id) {
    auto record = std::make_unique<COLBPaymentOutboxItem>(kOutboxBillPayment);
    record->ItemID = id;
    Data().AddOrUpdateBillPayment(std::move(record));
  }

  static uint8_t BillPaymentMark(uint32_t id) {
    COLBPaymentOutboxItem* record = nullptr;
    EXPECT_EQ(Data().FindBillPayment(id, record), 0) << id;
    // 255 stands for a missing record. It differs from both marks, 0 and 1, so the caller's
    // comparison fails as well instead of a null pointer being read.
    return record ? record->ToBeSent : 255;
  }

  // Builds the row document the update commands read. An empty flag leaves the element out
  // altogether: {"5", ""} gives a Table holding just ItemID 5, which is how a missing flag is
  // tested. Texts go in unescaped, so they must not contain markup characters.
  static std::string Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string doc = "<NewDataSet>";
    for (const auto& [id, sent] : rows) {
      doc += "<Table><ItemID>" + id + "</ItemID>";
      if (!sent.empty()) doc += "<ToBeSent>" + sent + "</ToBeSent>";
      doc += "</Table>";
    }
    return doc + "</NewDataSet>";
  }
};

TEST_F(CenterItemsTest, CommandsWithoutCentreDataOrItemAreRefusedWritingNothing) {
  const std::string before = Host::CompanyDigest();
  struct Case {
    const char* command;
    const char* argument;
    long result;
  };
  // An empty argument answers -305. An id with no item behind it answers -117 from most of these
  // commands but -311 from DeletePCItem, while viewing an alert that is not there counts as
  // success with 0. Callers cannot rely on one code for "not found".
  const Case kEmptyArgument[] = {
      {"DeleteBillPaymentItem", "", -305},
      {"DeleteAlertItem", "", -305},
      {"OpenLXFormForEditingTransferItem", "", -305},
      {"OpenCCPaymentInfoForm", "", -305},
      {"DeleteBillPaymentItem", "99", -117},
      {"DeleteTransferItem", "12abc", -117},
      {"DeletePCItem", "99", -311},
      {"OpenLXFormForEditingBillPaymentItem", "99", -117},
      {"OpenLXFormForEditingSentTransaction", "99", -117},
      {"OpenLXFormPaymentInquiry", "99", -117},
      {"OpenLXFormPaymentCancellation", "99", -117},
      {"OpenCCPaymentInfoForm", "99", -117},
      {"OpenLXFormForViewingAlertItem", "99", 0},
  };
  for (const Case& c : kEmptyArgument) {
    SCOPED_TRACE(std::string(c.command) + " '" + c.argument + "'");
    EXPECT_EQ(Run(c.command, c.argument), c.result);
  }
  // Once the centre is closed nothing is there to act on.
  Controller()->SetCenterData(nullptr);
  for (const char* command :
       {"GetOutboxBillPaymentsCollectionXML", "UpdateOutboxTransfersCollection",
        "UpdateOnlineAccountsCollection", "DeleteMessageItem", "OpenLXFormForEditingPIItem",
        "SetDownloadForAllFIs"}) {
    SCOPED_TRACE(command);
    std::string reply;
    // Without centre data the commands answer alike whatever they would have done with the 7. The
    // text is compared exactly, spelling included.
    EXPECT_EQ(Run(command, "7", &reply), -319);
    EXPECT_EQ(reply, "Initilization problem has occured.");
  }
  EXPECT_EQ(Host::CompanyDigest(), before);
  // Shown hands over what was put on screen since it was last called, so this covers every command
  // run above: none opened a form or a message.
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CenterItemsTest, ListingWritesTheCollectionAsItStands) {
  AddBillPaymentRecord(7);
  std::string reply;
  ASSERT_EQ(Run("GetOutboxBillPaymentsCollectionXML", "ignored", &reply), 0);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(reply.c_str())) << reply;
  // Looking for the id between angle brackets finds an element whose whole text is 7, without
  // tying the test to the element's name. An id such as 17 would not match.
  EXPECT_NE(reply.find(">7<"), std::string::npos) << reply;
}

TEST_F(CenterItemsTest, MarkingAnswersTheLastRowsOutcome) {
  for (uint32_t id : {7u, 8u}) AddBillPaymentRecord(id);
  const std::string before = Host::CompanyDigest();
  std::string reply;
  // An unknown item before the last row is not reported.
  EXPECT_EQ(Run("UpdateOutboxBillPaymentsCollection",
                Rows({{"7", "TRUE"}, {"99", "TRUE"}, {"8", "FALSE"}}), &reply),
            0);
  // Rows are applied one by one: 7 is set, 99 is passed over, and 8 is cleared. As the last row
  // succeeded, the result is 0 although 99 does not exist.
  EXPECT_EQ(BillPaymentMark(7), 1);
  EXPECT_EQ(BillPaymentMark(8), 0);
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(reply.c_str())) << reply;  // the centre document
  // The last row unknown: the other rows' marks stay set.
  EXPECT_EQ(Run("UpdateOutboxBillPaymentsCollection",
                Rows({{"7", "FALSE"}, {"8", "true"}, {"99", "TRUE"}}), &reply),
            -311);
  EXPECT_EQ(reply, "Item not found.");
  // The call answered -311 for row 99, yet 7 went from 1 to 0 and 8 from 0 to 1. A failing result
  // therefore does not mean that nothing changed, and the lower-case "true" counts as well.
  EXPECT_EQ(BillPaymentMark(7), 0);
  EXPECT_EQ(BillPaymentMark(8), 1);
  // A document that does not read changes nothing.
  EXPECT_NE(Run("UpdateOutboxBillPaymentsCollection", "<NewDataSet><Table>", &reply), 0);
  // Item 8 was left at 1 by the call before, so a mark cleared by the unreadable document would
  // show here.
  EXPECT_EQ(BillPaymentMark(8), 1);
  EXPECT_EQ(Host::CompanyDigest(), before);  // marks live in the centre data only
}

TEST_F(CenterItemsTest, AMissingSendFlagMarksAnInquiryButNotATransfer) {
  COLBInquiryOutboxItem inquiry;
  inquiry.ItemID = 5;
  // Starting from 0 makes the 1 found later the command's own doing, not a default. The transfer
  // carries the same id, 5, so the two commands differ only in the collection they act on.
  inquiry.ToBeSent = 0;
  Data().AddOrUpdatePaymentInquiry(inquiry);
  auto transfer = std::make_unique<COLBTransferOutboxItem>();
  transfer->ItemID = 5;
  Data().AddOrUpdateTransfer(std::move(transfer));

  EXPECT_EQ(Run("UpdateOutboxPICollection", Rows({{"5", ""}})), 0);
  EXPECT_EQ(Run("UpdateOutboxTransfersCollection", Rows({{"5", ""}})), 0);
  std::vector<COLBInquiryOutboxItem> inquiries;
  Data().GetPaymentInquiryItems(inquiries);
  ASSERT_EQ(inquiries.size(), 1u);
  EXPECT_EQ(inquiries[0].ToBeSent, 1);
  COLBTransferOutboxItem* found = nullptr;
  ASSERT_EQ(Data().FindTransfer(5, found), 0);
  EXPECT_EQ(found->ToBeSent, 0);
}

TEST_F(CenterItemsTest, OneAccountAtMostIsChosenForDownload) {
  for (int32_t recNum : {123, 124}) {
    COLBOnlineAccountItem account;
    account.RecNum = recNum;
    Data().AddOrUpdateOnlineAccount(account);
  }
  struct Case {
    const char* argument;
    uint8_t first;
  };
  // The argument is a record number, then an optional flag after '#'. Without a flag the account
  // is chosen, and repeated '#' signs are skipped, so "##123##1" reads like "123#1". The order of
  // cases matters: "123#0" and "#" each follow a case that left the account chosen, so their 0
  // shows that the mark was taken away.
  const Case kCases[] = {{"123#1", 1}, {"123", 1}, {"123#0", 0}, {"##123##1", 1}, {"#", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(Run("UpdateOnlineAccountsCollection", c.argument), 0);
    std::vector<COLBOnlineAccountItem> accounts;
    Data().GetOnlineAccounts(accounts);
    // Guards the two index reads below. Account 124 is expected to stay unchosen throughout.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].Download, c.first);
    EXPECT_EQ(accounts[1].Download, 0);
  }
}

TEST_F(CenterItemsTest, DeletingAQueuedBillPaymentDeletesItsRegisterPayment) {
  uint32_t id = QueuedBillPayment(4250);
  TargType before;
  ASSERT_TRUE(before.ReadThis(id));
  // The letter after the id does not stop it from being read: digits up to the first other
  // character are enough.
  EXPECT_EQ(Run("DeleteBillPaymentItem", std::to_string(id) + "x"), 0);
  TargType after;
  EXPECT_FALSE(after.ReadThis(id));
}

TEST_F(CenterItemsTest, EditingAQueuedPaymentOpensItsForm) {
  uint32_t id = QueuedBillPayment(1999);
  // Discards whatever recording the payment may have shown, so that the check below sees the form
  // alone.
  Shown();
  EXPECT_EQ(Run("OpenLXFormForEditingBillPaymentItem", std::to_string(id)), 0);
  EXPECT_FALSE(Shown().empty());
}

TEST_F(CenterItemsTest, CardPaymentNeedsTheLinesPaymentInformation) {
  COLBInboxSummaryItem line;
  // The inbox line exists and its account is the plain checking account, so the command gets past
  // the lookup, which answers -117 for an unknown line, and fails on what the line lacks.
  line.InboxItemType = 1;
  line.RecNum = checking_;
  line.Account = CAccnt(checking_);
  Data().AddOrUpdateInboxSummary(line);
  const std::string before = Host::CompanyDigest();
  std::string reply;
  EXPECT_EQ(Run("OpenCCPaymentInfoForm", std::to_string(checking_), &reply), -314);
  EXPECT_EQ(reply, "Wrong Item Type.");
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(CenterItemsTest, ClosingGivesTheCentreBackAndAsksOnceToRelease) {
  // Single-user comes first because the switch to multi-user is not undone within the loop.
  for (bool multiUser : {false, true}) {
    SCOPED_TRACE(multiUser);
    if (multiUser) OpenMultiUser();
    // The fixture sets centre data without taking the lock, so the test takes it here. Otherwise
    // the check that closing frees it would pass without proving anything.
    OLBLockMgr::LockContext(LxEnumerations::kOLBContextCenter);
    Shown();
    // The answer is queued before the command because the question is asked while the command
    // runs. In single-user there is nothing to release and no question.
    if (multiUser) user_.Queue("No");
    EXPECT_EQ(Run("ClosingOLBCenter", ""), 0);
    EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
    EXPECT_EQ(Controller()->GetCenterData(), nullptr);
    EXPECT_TRUE(Controller()->IsFdpReloadPending());
    std::vector<std::string> shown = Shown();
    EXPECT_EQ(shown.size(), multiUser ? 1u : 0u);
    EXPECT_EQ(AnyContains(shown, "Release exclusive use of Vero Reviz now?"), multiUser);
    EXPECT_EQ(Host::PendingMessages(), 0u);  // "No" posts no release
  }
}

TEST_F(CenterItemsTest, ClosingTheFormNeedsAForm) {
  std::string reply;
  EXPECT_EQ(Run("DoCloseLXForm", "", &reply), -324);
  EXPECT_EQ(reply, "Error in closing OLB Center");
}

// ---- host forms --------------------------------------------------------------------------------

TEST_F(CenterItemsTest, WriteChecksOpensTheFormOrQueuesTheHostsCommand) {
  std::vector<std::string> ran;
  for (const char* name : {"check", "transfer", "Paybills"})
    LXCommands.Add(new LXGenericCommand(TestInstance(), name,
                                        [&ran, name](const CArguments&, const LXCommandMap*) {
                                          ran.push_back(name);
                                          return 1L;
                                        }));
  // The bank has online accounts: the check form opens at once.
  EXPECT_EQ(Run("OpenLXFormWriteChecks", kBank), 0);
  EXPECT_TRUE(AnyContains(Shown(), "New Transaction"));
  EXPECT_EQ(Host::PendingMessages(), 0u);
  // No online account at the bank: the host's own command, after the command returned.
  EXPECT_EQ(Run("OpenLXFormWriteChecks", "Nobody's Bank"), 0);
  EXPECT_EQ(Run("OpenLXFormTransferFunds", "ignored"), 0);
  EXPECT_EQ(Run("OpenLXFormPayBills", "Nobody's Bank"), 0);
  // All three commands have returned, yet none of the host's has run: they wait in the message
  // queue until it is pumped, and then run in the order requested.
  EXPECT_TRUE(ran.empty());
  Host::PumpMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"check", "transfer", "Paybills"}));
  EXPECT_TRUE(Shown().empty());
  // The bank pays bills online: Pay Bills opens for its first bill-payment account.
  EXPECT_EQ(Run("OpenLXFormPayBills", kBank), 0);
  EXPECT_TRUE(AnyContains(Shown(), "open bills"));
}

TEST_F(CenterItemsTest, InstitutionNamesOfSixtyFourCharactersAreRefused) {
  // The limit lies between these two: 63 characters is the longest name accepted and 64 the first
  // refused.
  const std::string name63(63, 'B');
  const std::string name64(64, 'B');
  const std::string before = Host::CompanyDigest();
  Host::TakeLogLines();
  for (const char* command :
       {"OpenLXFormWriteChecks", "OpenLXFormPayBills", "OpenLXFormCreateMessage"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Run(command, name64), -304);
    // The bank of 63 letters does not exist, so the command may still fail or fall back to a host
    // command. What matters is that it is not refused for its length.
    EXPECT_NE(Run(command, name63), -304);
    // Runs whatever the accepted name queued, so that it does not wait into the next command's
    // turn.
    Host::PumpMessages();
  }
  int logged = 0;
  for (const Host::LogLine& line : Host::TakeLogLines())
    if (line.text.find("The FI name seems to be longer than expected.") != std::string::npos)
      ++logged;
  EXPECT_EQ(logged, 2);  // Pay Bills and the message, not Write Checks
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(CenterItemsTest, NewMessageNeedsTheMessagesRight) {
  // A right withdrawn from Admin counts for this command, whereas the access gate tested further
  // down lets Admin in even with a feature refused.
  ASSERT_TRUE(Host::SetUserRight("Admin", 70, 0, false));
  std::string reply;
  EXPECT_EQ(Run("OpenLXFormCreateMessage", kBank, &reply), -322);
  EXPECT_EQ(reply, "Permission not available");
}

// ---- may a centre open, and the access gate -----------------------------------------------------

TEST_F(CenterItemsTest, OKToOpenTakesTheCentreWhileABankHasOnlineAccounts) {
  EXPECT_EQ(Controller()->OKToOpen(), 1);
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CenterItemsTest, OKToOpenWithoutOnlineAccountsExplainsOrOffersTheSetup) {
  // Both conditions are cleared on both accounts: the online link, so that no bank counts as
  // having online accounts, and the online tab, which decides between the offer to set up and the
  // explanation.
  for (int32_t recNum : {checking_, savings_}) {
    ASSERT_EQ(LXBUnlinkAccountOnline(recNum), 0);
    CAccnt account(recNum);
    account.SetShowOnlineTab(false);
    ASSERT_TRUE(account.Save());
  }
  ASSERT_EQ(GetNumBanksWithOnlineAccnts(kServiceEither), 0);
  // "No" to the set-up gives the centre back.
  user_.Queue("No");
  EXPECT_EQ(Controller()->OKToOpen(), 0);
  EXPECT_TRUE(AnyContains(Shown(), "You have not set up any accounts for online services."));
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));

  // An account showing its online tab: the explanation, and the centre stays taken.
  CAccnt account(checking_);
  // One account showing its tab is enough to change the answer, though it is still not linked.
  // OKToOpen returns 0 both times, so the lock is what tells the two outcomes apart.
  account.SetShowOnlineTab(true);
  ASSERT_TRUE(account.Save());
  EXPECT_EQ(Controller()->OKToOpen(), 0);
  EXPECT_TRUE(AnyContains(Shown(), "currently not enabled.  Before you can use"));
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
}

TEST_F(CenterItemsTest, AccessGateAsksTheRightsOfOnlineAccountsAndTheCentre) {
  struct Case {
    const char* name;
    const char* user;
    int32_t feature;
    int32_t action;
    bool restricted;
  };
  // A feature of 0 leaves the rights alone. The last case shares feature 23 with the third and
  // differs in the action, 3 instead of 5, which shows that the gate asks for particular actions
  // and not for the feature as a whole.
  const Case kCases[] = {
      {"administrator refused a feature", "Admin", 17, 1, false},
      {"user with every right", "Clerk", 0, 0, false},
      {"user refused a centre feature", "Clerk", 23, 5, true},
      {"user refused the banking accounts", "Clerk", 80, 2, true},
      {"user refused a right the gate does not ask", "Clerk", 23, 3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Host::SetUserName(c.user);
    if (c.feature) {
      ASSERT_TRUE(Host::SetUserRight(c.user, c.feature, c.action, false));
    }
    EXPECT_EQ(IsOLBCenterAccessRestricted(), c.restricted);
    if (c.feature) {
      // Gives the right back so that the next case for the same user starts with every right and
      // its result depends on one refusal.
      ASSERT_TRUE(Host::SetUserRight(c.user, c.feature, c.action, true));
    }
  }
  Host::SetUserName("Admin");
}

}  // namespace

namespace {

// Line callback for the console's doors: the context is the caller's vector, which must outlive
// the call. A null text is kept as an empty line, because a string cannot be built from a null
// pointer.
void KeepLine(void* context, const char* text) {
  static_cast<std::vector<std::string>*>(context)->push_back(text ? text : "");
}

// The console's doors: the centre opened on the bank with its outbox loaded from the company
// file, an item unmarked and deleted by its id, the centre closed again.
TEST_F(CenterItemsTest, ConsoleDoorsLoadTheBanksOutboxAndActOnItsItems) {
  Controller()->SetCenterData(nullptr);
  // Recorded before the centre opens, since opening is what loads the outbox from the company
  // file.
  TargType payment = Payment(3100, GetSystemDate());
  ASSERT_EQ(LXBCentreOpen(kBank), 0);
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  std::vector<std::string> lines;
  EXPECT_EQ(LXBCentreItem("unmark", payment.GetThisTarg(), KeepLine, &lines), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is not marked to be sent."), std::string::npos) << lines[0];
  EXPECT_EQ(LXBCentreItem("mark", 987654, KeepLine, &lines), -311);
  EXPECT_EQ(LXBCentreItem("delete", payment.GetThisTarg(), KeepLine, &lines), 0);
  EXPECT_NE(lines.back().find("was deleted."), std::string::npos) << lines.back();
  // The deletion reached the register, not just the outbox: read again, the payment is blank.
  EXPECT_TRUE(Reread(payment).IsBlank());
  LXBCentreClose();
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  EXPECT_EQ(Controller()->GetCenterData(), nullptr);
}

// A queued payment or transfer whose deletion the company file refuses is kept, whatever write
// is refused, and the centre says it was not deleted, so that nobody takes it for gone.
TEST_F(CenterItemsTest, AQueuedItemTheFileWillNotDeleteIsReportedNotDeleted) {
  Controller()->SetCenterData(nullptr);
  struct Case {
    const char* kind;
    std::function<TargType()> make;
  };
  const Case kCases[] = {{"payment", [this] { return Payment(3100, GetSystemDate()); }},
                         {"transfer", [this] { return Transfer(2500); }}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    TargType item = c.make();
    // Refuses the first write, then the second, and so on, until a deletion finishes before the
    // chosen write is reached. If a deletion took three writes, rounds 1 to 3 would fail and round
    // 4 would succeed and end the loop. The same item serves each round, as every refused deletion
    // must leave it in place.
    for (int n = 1;; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " refused");
      ASSERT_EQ(LXBCentreOpen(kBank), 0);
      // Taken after the centre has opened, so the comparison covers the deletion and the closing,
      // not the opening.
      const std::string before = Host::CompanyDigest();
      std::vector<std::string> lines;
      Host::FailNthWrite(n);
      int32_t result = LXBCentreItem("delete", item.GetThisTarg(), KeepLine, &lines);
      // Asked before the injection is switched off, and switched off before closing, so that
      // neither the answer nor the refusal spills over into the close.
      bool fired = Host::InjectedWriteFailed();
      Host::FailNthWrite(0);
      LXBCentreClose();
      ASSERT_FALSE(lines.empty());
      if (!fired) {
        EXPECT_EQ(result, 0);
        EXPECT_NE(lines.back().find("was deleted."), std::string::npos) << lines.back();
        break;
      }
      EXPECT_NE(result, 0);
      EXPECT_NE(lines.back().find("was not deleted"), std::string::npos) << lines.back();
      EXPECT_FALSE(Reread(item).IsBlank());
      EXPECT_EQ(Host::CompanyDigest(), before);
    }
  }
}

}  // namespace

namespace {

// A host that stops the module with the centre still open, as one that exits without closing
// it does: the stop closes the centre while what it holds is there to close.
TEST_F(CenterItemsTest, TheModulesStopClosesACentreLeftOpen) {
  Controller()->SetCenterData(nullptr);
  ASSERT_EQ(LXBCentreOpen(kBank), 0);
  // Shows that opening did set a data provider; without this, finding it null after the stop would
  // prove nothing.
  ASSERT_NE(Controller()->GetDataProvider(), nullptr);
  StopModule();
  EXPECT_EQ(Controller()->GetCenterData(), nullptr);
  EXPECT_EQ(Controller()->GetDataProvider(), nullptr);
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  // What the process's end would do with a centre still held.
  Controller()->Reset();
}

}  // namespace

// Inbox items: each kind lists itself with its text, is viewed and deleted with its question,
// and a bank's inbox is built from the downloads, the stored messages and the alerts.
#include "centre/inbox_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olbstore.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "accounts/statement_rows.h"
#include "base/date_adapter.h"
#include "centre/center_window.h"
#include "centre/inbox_list.h"
#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "payments/outbox_test_support.h"
#include "shell/module_state.h"

namespace {

using OutboxTest::kBank;
using OutboxTest::kBid;

// Tests inbox items one by one and as the list BuildBankInbox makes for a bank. Items read the
// stores when asked, so rows or records added after an item was made change its text and its
// unread state. View takes an address as an integer, and what it points to depends on the kind: an
// OnlineBankingType for statements and alerts, the bank's name for messages. ListText fills its
// buffer with "untouched" first, so an item that writes an empty text is told apart from one that
// writes nothing.
std::string ListText(InboxListItem& item) {
  char text[kInboxListTextSize] = "untouched";
  item.GetListText(text);
  return text;
}

class InboxItemsTest : public OutboxTest::Fixture {
 protected:
  void SetUp() override {
    OutboxTest::Fixture::SetUp();
    GetPDynPrefs()->SetOnlineEver(true);
    // Statements are viewed in mode 1; a test below switches to 0 and sees that View then shows
    // nothing.
    PrefGetPrefHandle()->SetBankFeedsMode(1);
  }

  // The account's downloaded statement: its balance (cents) as of 12/20/2026.
  static void Statement(const CAccnt& account, int64_t balance) {
    // The statement is stored under the account's record number and the account object itself
    // stays as it is, so any CAccnt of the same record finds it.
    AcctStmtInfo info;
    info.hasOnlineBalance = true;
    info.onlineBalance = balance;
    info.balanceDate = LXBDate::DateType32ToPackedDate(DateType32(12, 20, 2026));
    ASSERT_TRUE(VEBBank().PutAcctInfo(account.GetRecNum(), info));
  }

  // Rows differ just in their identifier and match state, because the tests ask whether unmatched
  // rows exist, not what is in them.
  static void DownloadedRow(const CAccnt& account, uint32_t id, uint16_t state) {
    DMOnlineBanking::IDBOnlineBankingTxn record;
    record.SetTxnId(id);
    record.SetAccountId(static_cast<uint32_t>(account.GetRecNum()));
    record.SetPostDate("2026-12-18");
    record.SetTransDate("2026-12-18");
    record.SetAmountAmt("-12.50");
    record.SetMatchedStateType(state);
    record.SetPayee("Corner Shop");
    ASSERT_TRUE(record.Add().Succeeded());
  }

  // A message in the state "received, new", which lists as unread. A test that needs another state
  // changes the record before storing it.
  static StoredMailRecord Received(uint32_t id, const char* from, const char* subject) {
    StoredMailRecord r;
    r.id = id;
    r.state = kMailStateReceivedNew;
    r.bid = kBid;
    r.from = from;
    r.subject = subject;
    r.text = "Your new card is on its way.";
    r.time = 1797638400;  // 12/19/2026
    r.accountNumber = "1111";
    r.routingNumber = "021000021";
    return r;
  }

  // Builds the list anew from the stores, so a deletion shows in the next call and not in a list
  // already held. The items are given the address of dialog_, which is a member so that it stays
  // valid for the whole test.
  InboxItems Inbox() {
    InboxItems items;
    BuildBankInbox(kBank, items, &dialog_);
    return items;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& item : Inbox()) texts.push_back(ListText(*item));
    return texts;
  }

  CreditCardPaymentUIDataTag dialog_;
};

TEST_F(InboxItemsTest, AStatementListsItsBalanceByWhetherRowsWaitToBeMatched) {
  // Balances are given in cents: 393059 is listed as 3,930.59.
  Statement(checking_, 393059);
  StmtInboxListItem statement(checking_);
  EXPECT_EQ(statement.GetItemKind(), InboxListItem::kInboxStatement);
  EXPECT_EQ(ListText(statement), "Checking online balance.   (3,930.59 as of 12/20/2026)");
  EXPECT_FALSE(statement.IsUnread());

  // The item is not made again: one unmatched row is enough to turn "online balance." into "Bank
  // Data." and to make the same object unread.
  DownloadedRow(checking_, 501, kMatchStateUnmatched);
  EXPECT_EQ(ListText(statement), "Checking Bank Data.   (3,930.59 as of 12/20/2026)");
  EXPECT_TRUE(statement.IsUnread());
  EXPECT_EQ(statement.GetListDate(), DateType32(12, 20, 2026));

  // A card's balance is owed: its sign is turned, and an overdrawn account keeps its minus.
  CAccnt visa = OutboxTest::Fixture::Linked("Visa Card", kBank, "4444");
  // The type has to be saved, since the item below is made from an account read afresh by its
  // record number and would otherwise not be a card.
  visa.SetType(kAccntTypeCreditCard);
  ASSERT_TRUE(visa.Save());
  Statement(visa, -15000);
  EXPECT_EQ(ListText(*std::make_unique<StmtInboxListItem>(CAccnt(visa.GetRecNum(), 1))),
            "Visa Card online balance.   (150.00 as of 12/20/2026)");
  Statement(savings_, -2500);
  EXPECT_EQ(ListText(*std::make_unique<StmtInboxListItem>(savings_)),
            "Savings online balance.   (-25.00 as of 12/20/2026)");

  // Without a downloaded statement the text stays empty.
  CAccnt none = OutboxTest::Fixture::Linked("Unused", kBank, "5555");
  EXPECT_EQ(ListText(*std::make_unique<StmtInboxListItem>(none)), "");
}

TEST_F(InboxItemsTest, ViewingAStatementShowsItsBalanceOrItsRowsToMatch) {
  Statement(checking_, 393059);
  StmtInboxListItem statement(checking_);
  OnlineBankingType centre(false);  // a view's alone: the centre's exclusive use stays
  // With no unmatched rows there is nothing to match, so the view is a plain message with the
  // balance.
  statement.View(reinterpret_cast<int64_t>(&centre));
  EXPECT_TRUE(
      user_.WasShown("The latest downloaded statement balance as of 12/20/2026 is "
                     "3,930.59."));

  DownloadedRow(checking_, 501, kMatchStateUnmatched);
  user_.ClearShown();
  statement.View(reinterpret_cast<int64_t>(&centre));
  EXPECT_TRUE(user_.WasShown("Match Transactions")) << "the row opens the matching window";

  PrefGetPrefHandle()->SetBankFeedsMode(0);
  // Shown() must be empty after the next view, so what the earlier views showed has to be cleared
  // first.
  user_.ClearShown();
  statement.View(reinterpret_cast<int64_t>(&centre));
  EXPECT_TRUE(user_.Shown().empty()) << "only the classic mode views a statement";
}

TEST_F(InboxItemsTest, DeletingAStatementMarksItsRowsMatchedAndTakesItOffTheInbox) {
  Statement(checking_, 393059);
  Statement(savings_, 100);
  // Both accounts have a stored statement, so both are listed even without downloaded rows.
  ASSERT_EQ(Texts().size(), 2u);

  // Without unmatched rows nothing is asked.
  StmtInboxListItem(savings_).Delete();
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(Texts(), std::vector<std::string>{"Checking online balance.   (3,930.59 as of "
                                              "12/20/2026)"});

  DownloadedRow(checking_, 501, kMatchStateUnmatched);
  DownloadedRow(checking_, 502, kMatchStateUnmatched);
  // The answer is queued before Delete because the question is asked and answered inside that
  // call.
  user_.Queue("No");
  StmtInboxListItem(checking_).Delete();
  EXPECT_TRUE(user_.WasShown("There are transactions in this Norlistatement that are not yet"));
  // "No" leaves the rows as they were, so the same statement can be deleted again below.
  EXPECT_TRUE(UnmatchedTxExist(checking_));
  user_.Queue("Yes");
  StmtInboxListItem(checking_).Delete();
  // A single "Yes" marks both rows, 501 and 502; one left unmatched would keep this true.
  EXPECT_FALSE(UnmatchedTxExist(checking_));
  EXPECT_TRUE(Texts().empty());
  // Delete needs the account's write lock, as the next test shows, and has to give it back. A
  // fresh CAccnt is asked so that the answer does not come from an object used before.
  EXPECT_FALSE(CAccnt(checking_.GetRecNum(), 1).IsWriteLocked());

  // New unmatched rows bring the statement back.
  DownloadedRow(checking_, 503, kMatchStateUnmatched);
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(InboxItemsTest, AStatementAnotherUserHoldsIsNotDeleted) {
  Statement(checking_, 393059);
  DownloadedRow(checking_, 501, kMatchStateUnmatched);
  std::string maria = OtherUser("Maria");
  // The lock has to belong to another session, so the test acts as the second user while taking it
  // and switches back before Delete. The account object stays in scope until the end of the test.
  Host::ActAsSession(maria);
  CAccnt held(checking_.GetRecNum(), 1);
  ASSERT_TRUE(held.AcquireWriteLock());
  Host::ActAsSession("");

  StmtInboxListItem(checking_).Delete();
  // Runs the messages still queued before looking for the notice that names the holder of the
  // lock.
  Host::PumpMessages();
  EXPECT_TRUE(user_.WasShown("Maria is using this account"));
  // The refusal comes before anything is changed: the row is still unmatched.
  EXPECT_TRUE(UnmatchedTxExist(checking_));
}

TEST_F(InboxItemsTest, MessagesListViewAndDeleteWithTheirQuestion) {
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, Received(31, "Card Services", "Your card")), 1);
  StoredMailRecord answer;
  // The identifier is hexadecimal text: "2A" is listed as item 0x2A, which is 42.
  answer.idText = "2A";
  answer.state = kMailStateReceivedNew;
  answer.accountNumber = "1111";
  answer.checkNumber = 1042;
  answer.amountCents = 4200;
  answer.text = "The payment was delivered on 3/9.";
  ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, answer), 1);
  // The broadcast names neither a bank nor an account and is still listed in this bank's inbox.
  StoredMailRecord broadcast;
  broadcast.id = 77;
  broadcast.state = kMailStateReceivedNew;
  broadcast.text = "Our branches close early on 12/24.";
  ASSERT_EQ(PutMailRecord(kMailTypeBroadcast, broadcast), 1);
  // A message still to send is the outbox's, not the inbox's.
  StoredMailRecord saved = Received(32, "Admin", "Question");
  saved.state = 0;
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, saved), 1);

  InboxItems items = Inbox();
  // Three of the four records: the one with state 0 is left out.
  ASSERT_EQ(items.size(), 3u);
  struct Expected {
    short kind;
    uint32_t id;
    const char* text;
    const char* viewed;
  };
  // The order is by kind, not by time of storing: the inquiry answer comes first although the
  // home-banking message was stored before it. The amount of 4200 cents reads 42.00.
  const Expected kItems[] = {
      {InboxListItem::kInboxPaymentInquiryMail, 0x2A,
       " Payment Inquiry Message: Check #1042, 42.00", "The payment was delivered on 3/9."},
      {InboxListItem::kInboxHomeBankingMail, 31, "Message from Card Services, Re: Your card",
       "Your new card is on its way."},
      {InboxListItem::kInboxBroadcastMail, 77, "Broadcast Message",
       "Our branches close early on 12/24."},
  };
  // A std::string and not the constant itself, because View is handed the address of the
  // characters.
  std::string bank = kBank;
  for (size_t i = 0; i < items.size(); ++i) {
    const Expected& e = kItems[i];
    SCOPED_TRACE(e.text);
    InboxListItem& item = *items[i];
    EXPECT_EQ(item.GetItemKind(), e.kind);
    EXPECT_EQ(item.GetID(), e.id);
    EXPECT_EQ(ListText(item), e.text);
    EXPECT_TRUE(item.IsUnread());
    // Clears the texts of the item before, so the check below can be met just by this item's own
    // view.
    user_.ClearShown();
    item.View(reinterpret_cast<int64_t>(bank.data()));
    // A message of the bank opens its reading window; the user reads and closes it.
    if (HWND window = WMFrontWindow()) Host::RunWindow(window);
    EXPECT_TRUE(user_.WasShown(e.viewed));
    EXPECT_FALSE(item.IsUnread()) << "viewed, it reads as read";
  }
  EXPECT_EQ(items[1]->GetListDate(), DateType32(12, 19, 2026));

  // The first round answers "No" and must change nothing; the second uses the same item objects
  // with "Yes", so a refused deletion leaves an item usable.
  for (size_t i = 0; i < items.size(); ++i) {
    user_.Queue("No");
    items[i]->Delete();
  }
  EXPECT_EQ(Inbox().size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    user_.Queue("Yes");
    items[i]->Delete();
  }
  EXPECT_TRUE(Inbox().empty());
  EXPECT_TRUE(HBMailOutboxListItem(32).LoadMessage()) << "the saved message stays";
}

TEST_F(InboxItemsTest, AlertsOfTheBankAreViewedAndDeletedOnlyOnceActedOn) {
  LXBOnlineManager* manager = Module().onlineManager.get();
  // The raw pointer is kept because the manager holds this very object: SetResolved called through
  // it below changes what the listed item does. The test does not delete it.
  auto* payee = new OLBPayeeAlert();
  payee->SetBankId(kBid);
  payee->SetTitle(OEString("New payee from your bank"));
  payee->SetText(OEString("Add the payee Power Company?"));
  payee->SetIsModification(1);  // to be viewed and acted on before it may go
  ASSERT_GE(manager->AddAlert(payee, true), 0);
  // An alert under another bank's identifier; it is in the same manager and must not appear in
  // this bank's list.
  auto* other = new OLBPmtAlert(OutboxTest::kOtherBid, OEString("u"), OEString("Elsewhere"),
                                OEString("Another bank's"));
  ASSERT_GE(manager->AddAlert(other, true), 0);

  InboxItems items = Inbox();
  ASSERT_EQ(items.size(), 1u) << "only the bank's own alerts";
  InboxListItem& alert = *items[0];
  EXPECT_EQ(alert.GetItemKind(), InboxListItem::kInboxAlert);
  EXPECT_EQ(ListText(alert), "New payee from your bank");

  OnlineBankingType centre(false);  // a view's alone: the centre's exclusive use stays
  alert.View(reinterpret_cast<int64_t>(&centre));
  EXPECT_TRUE(user_.WasShown("Add the payee Power Company?"));
  // View writes through the address it was given, here into the refresh member.
  EXPECT_EQ(centre.refresh, 1);
  EXPECT_EQ(Inbox().size(), 1u) << "not acted on: it stays";

  // Clearing first makes sure that the refusal text comes from Delete and not from the view before
  // it.
  user_.ClearShown();
  alert.Delete();
  EXPECT_TRUE(
      user_.WasShown("You cannot delete this item.  You must view the item and take "
                     "action on it in order to delete it."));
  EXPECT_EQ(Inbox().size(), 1u);

  // Once the alert is resolved, it is the next View that removes it; no call of Delete is needed.
  payee->SetResolved(true);
  alert.View(reinterpret_cast<int64_t>(&centre));
  EXPECT_TRUE(Inbox().empty()) << "acted on and viewed, it is removed";
  alert.Delete();  // gone already: nothing happens
}

TEST_F(InboxItemsTest, ACardStatementIsItsOwnKindWithoutClosingInformation) {
  CAccnt visa = OutboxTest::Fixture::Linked("Visa Card", kBank, "4444");
  Statement(visa, -15000);
  // Made directly instead of through Inbox(). Statement() stores a balance but no closing data, so
  // HasClosingInfo is false, the closing date is invalid and MakePayment declines by returning
  // false.
  CreditCardStmtInboxListItem card(visa, &dialog_);
  EXPECT_EQ(card.GetItemKind(), InboxListItem::kInboxCreditCardStatement);
  EXPECT_FALSE(card.HasClosingInfo());
  EXPECT_FALSE(card.GetClosing().closingDate.IsValid());
  EXPECT_FALSE(card.MakePayment());
}

}  // namespace

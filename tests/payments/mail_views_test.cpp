// The message windows with a scripted user: writing a message (its checks, the 60 by 18 wrap
// for a bank not served over OFX, one writing window at a time), reading a sent message and a
// broadcast, printing, and the exclusive use of context 4 while a window is open.
#include "payments/mail_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "hostenv/clock.h"
#include "hostenv/hostui.h"
#include "hostenv/printing.h"

#include "accounts/lock_manager.h"
#include "base/module_instance.h"
#include "connect/connect_test_support.h"
#include "payments/mail_records.h"
#include "payments/outbox_items.h"

namespace {

constexpr uint32_t kPlainBid = 19777;
constexpr const char* kPlainBank = "Plain Bank";

// Opens the message windows on the connect fixture's bank and plays the user through queued
// answers. The answers have to be queued before RunWindow, which works through them until the
// window closes.
class MailViewsTest : public ConnectTest::Fixture {
 protected:
  void SetUp() override {
    ConnectTest::Fixture::SetUp();
    // The profile is read, changed and added again, so the rest of the bank's settings stay as the
    // base fixture made them.
    EBBankProfile bank;
    ASSERT_TRUE(EBCache::GetBankProfile(ConnectTest::kBid, bank));
    bank.homeBankingEmail = true;
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    // The name has 40 characters, more than the sender field takes, so the first test can see
    // where it is cut.
    PrefGetPrefHandle()->SetCompanyName("Lorvanix Test Company of Springfield Ltd");
  }

  // Opens a window for a new message, which is what id 0 asks for. The name is copied because the
  // call takes a writable character pointer.
  static HWND Write(const char* bank = ConnectTest::kBank) {
    std::string name = bank;
    return DisplayHomeBankingMsg(name.data(), 0);
  }
  static HWND Form(int32_t id) { return FindOurWindow(kWindowTypeForm, id, GetOnlineInstance()); }
  static bool Locked() {
    return OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextMessage);
  }

  // The newest stored message to the bank.
  static std::unique_ptr<HBMailOutboxListItem> Newest(const char* bank = ConnectTest::kBank) {
    auto found = std::make_unique<HBMailOutboxListItem>();
    StoreCursor cursor;
    HBMailOutboxListItem each;
    for (uint32_t id = ReadFirstHBMailForBank(cursor, bank, kMailSaved, &each); id != 0;
         id = ReadNextHBMailForBank(cursor, bank, kMailSaved, &each))
      if (id > found->m_messageId) found->m_messageId = id;
    // The cursor is closed before LoadMessage goes to the store for the chosen message.
    cursor.Close();
    if (found->m_messageId) found->LoadMessage();
    return found;
  }

  // A message from Pat to the test bank about the account, kept to send; its id.
  static uint32_t Kept(const char* subject, const char* text, int32_t account) {
    HBMailOutboxListItem message;
    std::snprintf(message.m_to, sizeof message.m_to, "%s", ConnectTest::kBank);
    std::snprintf(message.m_from, sizeof message.m_from, "%s", "Pat");
    std::snprintf(message.m_subject, sizeof message.m_subject, "%s", subject);
    std::snprintf(message.m_text, sizeof message.m_text, "%s", text);
    message.m_account = CAccnt(account, 1);
    return message.SaveMessage();
  }

  // A plain (not OFX) bank with a linked account that takes messages.
  void AddPlainBank() {
    EBBankProfile bank = LxTest::BankProfile(kPlainBid, kPlainBank, false, false);
    bank.homeBankingEmail = true;
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    LxTest::LinkedAccount("Plain Checking", 0, 0, kPlainBank, "121000248", "4444");
  }
};

}  // namespace

TEST_F(MailViewsTest, AWrittenMessageIsCheckedThenKeptToSendAsTyped) {
  HWND form = Write();
  ASSERT_TRUE(form);
  EXPECT_TRUE(Locked()) << "context 4 while the window is open";
  EXPECT_EQ(FormMgrGetObjTitle(form, 412), "Lorvanix Test Company of Spring") << "31 characters";
  EXPECT_FALSE(FormMgrIsObjEnabled(form, 420)) << "nothing to print yet";
  struct Case {
    const char* answer;
    const char* warning;
  };
  // Each answer leaves one field empty. A warning must keep the window open, because the next
  // answer goes to the same window, and only the fourth one, with all fields filled, closes it.
  const Case kCases[] = {
      {"From=\tSubject=S\tMessage=T\tbutton=OK", "enter a name in the from field"},
      {"From=Me\tSubject=\tMessage=T\tbutton=OK", "enter a subject"},
      {"From=Me\tSubject=S\tMessage=\tbutton=OK", "enter text in the message field"},
  };
  for (const Case& c : kCases) {
    user_.Queue(c.answer);
    user_.Queue("OK");  // the warning
  }
  user_.Queue("From=Me\tSubject=Card fee\tMessage=Line one\nline two\tbutton=OK");
  Host::RunWindow(form);
  std::vector<std::string> shown = Shown();
  for (const Case& c : kCases) EXPECT_TRUE(AnyContains(shown, c.warning)) << c.warning;
  EXPECT_FALSE(Form(kFormMessageToBank));
  EXPECT_FALSE(Locked()) << "closing gives context 4 back";
  std::unique_ptr<HBMailOutboxListItem> kept = Newest();
  ASSERT_NE(kept->m_messageId, 0u);
  EXPECT_STREQ(kept->m_subject, "Card fee");
  EXPECT_STREQ(kept->m_text, "Line one\nline two") << "an OFX bank takes the text as typed";
  EXPECT_STREQ(kept->m_to, ConnectTest::kBank);
  EXPECT_EQ(kept->m_account.GetRecNum(), checking_) << "the bank's first online account";
  EXPECT_TRUE(kept->m_mailState & 1) << "kept to send";
}

TEST_F(MailViewsTest, OneWritingWindowAtATime) {
  HWND form = Write();
  ASSERT_TRUE(form);
  // The second call opens nothing new: it warns and hands back the window that is already there.
  EXPECT_EQ(Write(), form);
  EXPECT_TRUE(AnyContains(Shown(), "Please save the open message before opening another"));
  Host::RunWindow(form);  // no answer: Cancel
  EXPECT_FALSE(Form(kFormMessageToBank));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Newest()->m_messageId, 0u) << "a cancelled message is not kept";
}

TEST_F(MailViewsTest, APlainBankGetsLineFeedsAndEighteenLinesOfSixty) {
  AddPlainBank();
  HWND form = Write(kPlainBank);
  ASSERT_TRUE(form);
  std::string text;
  // The lines come in with carriage returns and line feeds, as typed in a window; the stored text
  // must have line feeds only.
  for (int line = 0; line < 20; ++line) text += "line " + std::to_string(line) + "\r\n";
  user_.Queue("From=Me\tSubject=Long\tMessage=" + text + "\tbutton=OK");
  user_.Queue("OK");  // truncated
  Host::RunWindow(form);
  EXPECT_TRUE(AnyContains(Shown(), "Message will be truncated."));
  std::string stored = Newest(kPlainBank)->m_text;
  EXPECT_EQ(stored.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 18);
  EXPECT_EQ(stored.find("line 18"), std::string::npos);
}

TEST_F(MailViewsTest, PickingABankWithoutMessagesKeepsTheBank) {
  // Unlike AddPlainBank, this profile does not get homeBankingEmail set. The linked account is
  // still added, so the bank can be picked and then refused.
  EBBankProfile other = LxTest::BankProfile(kPlainBid, kPlainBank, false, true);
  ASSERT_NE(EBCache::AddBankProfile(other), kUnknownBankHandle);
  LxTest::LinkedAccount("Plain Checking", 0, 0, kPlainBank, "121000248", "4444");
  HWND form = Write();
  ASSERT_TRUE(form);
  // This answer changes the bank without pressing a button, and the OK after it closes the
  // refusal. With no answers left, the window then ends as cancelled.
  user_.Queue("Message to=" + std::string(kPlainBank));
  user_.Queue("OK");
  Host::RunWindow(form);
  EXPECT_TRUE(AnyContains(Shown(), "Plain Bank does not support Vero Reviz Messages."));
}

TEST_F(MailViewsTest, ASentMessageOpensForReadingAndPrints) {
  uint32_t id = Kept("Card fee", "Please refund\nthe fee.", checking_);
  ASSERT_NE(id, 0u);
  // The state decides which window opens: a sent message gets the reading form, while the same
  // kind of record left unsent opens for editing in the last test.
  ASSERT_TRUE(SetMailRecordState(kMailTypeHomeBanking, id, 1));  // sent
  std::string bank = ConnectTest::kBank;
  HWND form = DisplayHomeBankingMsg(bank.data(), id);
  ASSERT_TRUE(form);
  EXPECT_EQ(FormWinGetFormId(form), kFormMessageFromBank);
  EXPECT_EQ(EmailFormProc(form, 18, 430, 0), 2) << "two lines";
  // Clears files printed earlier, so the count of one below belongs to this window's Print.
  Host::TakePrintedFiles();
  user_.Queue("Print");
  Host::RunWindow(form);
  ASSERT_FALSE(user_.Shown().empty());
  const Host::Prompt& shown = user_.Shown().front().prompt;
  std::string lines;
  // Joined into one string so the checks do not depend on which line of the window a field is
  // shown on.
  for (const std::string& l : shown.lines) lines += l + "\n";
  EXPECT_NE(lines.find("Message from: Pat"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Subject: Card fee"), std::string::npos);
  EXPECT_NE(lines.find("Regarding: Checking Account"), std::string::npos);
  EXPECT_NE(lines.find("Please refund"), std::string::npos);
  EXPECT_EQ(Host::TakePrintedFiles().size(), 1u);
  EXPECT_FALSE(Locked());
}

TEST_F(MailViewsTest, ABroadcastOpensWithoutTheLockAndGivesContextFourBack) {
  StoredMailRecord record;
  record.id = 41;
  record.state = 2;
  record.bid = ConnectTest::kBid;
  record.to = ConnectTest::kBank;
  record.text = "Branch closed Monday.";
  record.time = LxTest::Utc(2027, 3, 1, 12, 0);
  ASSERT_EQ(PutMailRecord(kMailTypeBroadcast, record), 1);
  // The test takes context 4 itself, because opening a broadcast does not. The window has to open
  // although the context is held, and closing it has to release what it never took.
  OLBLockMgr::LockForContext(LxEnumerations::kOLBContextMessage, 0);
  std::string bank = ConnectTest::kBank;
  HWND form = DisplayBroadcastMsg(bank.data(), 41);
  ASSERT_TRUE(form);
  EXPECT_EQ(DisplayBroadcastMsg(bank.data(), 41), form) << "one broadcast window";
  EXPECT_EQ(FormMgrGetObjTitle(form, 430), "Branch closed Monday.");
  EXPECT_EQ(FormMgrGetObjTitle(form, 418), "Date Sent: 03/01/2027");
  Host::RunWindow(form);
  EXPECT_FALSE(Locked()) << "closing a broadcast releases context 4 all the same";
}

TEST_F(MailViewsTest, TheDateShowsATwelveHourClock) {
  struct Case {
    int hour;
    int minute;
    const char* shown;
  };
  // The edges of the twelve-hour clock: hour 0 shows as 12 AM, hour 12 stays 12 but PM, and 13
  // becomes 01.
  const Case kCases[] = {
      {13, 5, "01:05 PM"}, {9, 30, "09:30 AM"}, {0, 10, "12:10 AM"}, {12, 0, "12:00 PM"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    Host::SetClock(LxTest::Utc(2027, 3, 2, c.hour, c.minute));
    HWND form = Write();
    ASSERT_TRUE(form);
    std::string date = FormMgrGetObjTitle(form, 410);
    // The time is the last 8 characters of the field, as in "01:05 PM"; the date before it is not
    // compared.
    EXPECT_EQ(date.substr(date.size() - 8), c.shown) << date;
    // Only one writing window can be open, so without this the next round would get the same
    // window back with the old time.
    FormWinAbort(form);
  }
}

TEST_F(MailViewsTest, TheAccountListIsTheBanksAndFollowsTheHostsAccounts) {
  PickListHandle list = BuildOnlineAccntPickList(ConnectTest::kBank);
  ASSERT_TRUE(list);
  ASSERT_EQ(PickListCountItems(list), 2);
  EXPECT_STREQ(PickListGetItemText(list, 0), "Checking");
  EXPECT_STREQ(PickListGetItemText(list, 1), "Savings");
  // The caller owns the list it was given and deletes it. A bank without accounts here gives no
  // list at all.
  PickListDelete(list);
  EXPECT_FALSE(BuildOnlineAccntPickList("No Such Bank"));

  HWND form = Write();
  ASSERT_TRUE(form);
  // Saving the account must reach the open window by itself. The refresh count is compared as
  // greater and not as an exact number, so more than one refresh is fine.
  int32_t before = FormMgrObjRefreshCount(form, 414);
  CAccnt savings(savings_, 1);
  savings.SetName("Savings Plus");
  ASSERT_TRUE(savings.Save());
  EXPECT_GT(FormMgrObjRefreshCount(form, 414), before) << "the picker was rebuilt";
  // The list is fetched from the field again after the rebuild, not kept from before it.
  ASSERT_EQ(PickListCountItems(FormMgrGetObjPickListHandle(form, 414)), 2);
  EXPECT_STREQ(PickListGetItemText(FormMgrGetObjPickListHandle(form, 414), 1), "Savings Plus");
  FormWinAbort(form);
  EXPECT_FALSE(Locked());
}

TEST_F(MailViewsTest, AnUnsentMessageOpensForEditingAndIsChangedInPlace) {
  // The savings account is used because a new message starts with the checking account. A window
  // that fell back to that default would fail the account check at the end.
  uint32_t id = Kept("Draft", "First words", savings_);
  ASSERT_NE(id, 0u);
  std::string bank = ConnectTest::kBank;
  HWND form = DisplayHomeBankingMsg(bank.data(), id);
  ASSERT_TRUE(form);
  EXPECT_EQ(FormWinGetFormId(form), kFormMessageToBank);
  EXPECT_EQ(FormMgrGetObjTitle(form, 412), "Pat");
  EXPECT_EQ(FormMgrGetObjTitle(form, 413), "Draft");
  EXPECT_EQ(FormMgrGetObjTitle(form, 415), "First words");
  EXPECT_TRUE(FormMgrIsObjEnabled(form, 420)) << "a message with text prints";
  // Only the subject is answered, so the other fields must be saved as the window loaded them.
  user_.Queue("Subject=Final\tbutton=OK");
  Host::RunWindow(form);
  HBMailOutboxListItem changed(id);
  ASSERT_TRUE(changed.LoadMessage());
  EXPECT_STREQ(changed.m_subject, "Final");
  EXPECT_STREQ(changed.m_text, "First words");
  EXPECT_EQ(changed.m_account.GetRecNum(), savings_) << "the message's own account stays";
  // Newest gives the highest id, so a copy stored as a new message would show up here.
  EXPECT_EQ(Newest()->m_messageId, id) << "changed in place, no second message";
}

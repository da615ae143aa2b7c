// The matching window's state: its target lists, the buttons for the selected row, the
// register pane going to a matched row's transaction, and the window's rows when it opens.
#include "matching/matching_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/uicmd.h"
#include "host/win.h"

#include "base/module_instance.h"
#include "matching/match_links.h"
#include "matching/matching_commands.h"
#include "matching/matching_fixture.h"
#include "matching/statement_lists.h"

namespace {

using LxTest::Day;
using LxTest::MatchingFixture;

// Checks the matching window's state without running the window: a small form built from the
// test's own resources stands in for it, and the button, click and command code is called directly
// on it. The fixture supplies the DownloadDataTag, which the code reaches through the form's ref
// con or through the list's, so a test sets these before it sends a click or runs a command. Going
// to a transaction is put off until messages are pumped, so the checks come after
// Host::PumpMessages. The list test needs no form, and the last two tests load their state from
// stored rows with MakeDownloadData.
std::vector<uint32_t> Numbers(const RecNumList& list) {
  return std::vector<uint32_t>(list.numbers.get(), list.numbers.get() + list.count);
}

// With room for three, 7, 8 and 7 go in and 9 is dropped without a word. Removing 5, which is not
// there, changes nothing; removing 7 takes the first one and leaves 8, 7, so a number entered
// twice has to be removed twice.
TEST(RecNumListTest, FullListsDropAndRemovalTakesTheFirstOnly) {
  auto list = RecNumList::Make(3);
  for (uint32_t n : {7u, 8u, 7u, 9u}) list->Append(n);
  EXPECT_EQ(Numbers(*list), (std::vector<uint32_t>{7, 8, 7}));
  EXPECT_FALSE(list->Contains(9));
  RemoveRecNumFromList(list.get(), 5);
  EXPECT_EQ(Numbers(*list), (std::vector<uint32_t>{7, 8, 7}));
  RemoveRecNumFromList(list.get(), 7);
  EXPECT_EQ(Numbers(*list), (std::vector<uint32_t>{8, 7}));
  EXPECT_TRUE(list->Contains(7));
  RemoveRecNumFromList(list.get(), 7);
  EXPECT_FALSE(list->Contains(7));
  // A reload to more rows keeps the numbers and makes room.
  auto bigger = RecNumList::Replace(std::move(list), 5);
  EXPECT_EQ(bigger->capacity, 5);
  // The one number kept, 8, and these four fill the five places exactly.
  for (uint32_t n : {1u, 2u, 3u, 4u}) bigger->Append(n);
  EXPECT_EQ(Numbers(*bigger), (std::vector<uint32_t>{8, 1, 2, 3, 4}));
  // A missing list is accepted and left alone.
  RemoveRecNumFromList(nullptr, 1);
}

// A form with the matching window's buttons and a register pane, in resources of the test's
// own.
constexpr int32_t kTestForm = 9300;
// The number after "form" repeats kTestForm, and the object numbers have to be those the tests
// look up through the kMatchObj constants, so a change on one side needs the same change on the
// other.
constexpr char kTestFormText[] =
    "form 9300 \"Matching\"\n"
    "button 254 \"Ma&tch\"\nbutton 255 \"U&nmatch\"\nbutton 256 \"Add Multi&ple...\"\n"
    "button 310 \"&Add One to Register\"\nbutton 11902 \"Recor&d\"\nregister 11901\n"
    "list 303\nbutton 52 \"Done\" cancel\n";

HINSTANCE TestResources() {
  // The tables are static because the registered module keeps pointing at them; the module is
  // registered once, on the first call, and the same instance is handed out afterwards.
  static const LXResourceEntry kEntries[] = {{kResTypeForm, kTestForm,
                                              reinterpret_cast<const unsigned char*>(kTestFormText),
                                              sizeof kTestFormText}};
  static const LXResourceSection kSection = {1, kEntries};
  static HINSTANCE instance = LXRegisterModule("matching-test-forms", &kSection);
  return instance;
}

class MatchingWindowTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    form_ = FormWinCreate(TestResources(), kTestForm, nullptr, nullptr, nullptr, nullptr, false,
                          nullptr);
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override {
    // The form is closed while the window's state still exists, since the base TearDown frees that
    // state.
    FormWinAbort(form_);
    MatchingFixture::TearDown();
  }
  // One digit for each button in the order add multiple, unmatch, add one, match: "1011" means
  // that only Unmatch is disabled.
  std::string Enabled() const {
    std::string on;
    for (int32_t object : {kMatchObjAddMultiple, kMatchObjUnmatch, kMatchObjAddOne, kMatchObjMatch})
      on += FormMgrIsObjEnabled(form_, object) ? "1" : "0";
    return on;
  }
  HWND form_ = nullptr;
};

TEST_F(MatchingWindowTest, ButtonsFollowTheSelectedRow) {
  DownloadDataTag& data =
      Window(MakeAccount("Checking"), {Row(Day(0), -100, "A"), Row(Day(0), -200, "B"),
                                       Row(Day(0), -300, "C", 1, "", "", kMatchStateNotRecorded)});
  data.reg.form = form_;
  data.rows[1].MatchedStateType = kMatchStateMatched;
  // Window() counted A and B as Unmatched; B has just been made Matched by hand, so the count is
  // put right by hand too.
  data.unmatchedCount = 1;
  struct Case {
    const char* why;
    uint8_t showRegister;
    uint8_t notRecorded;
    int32_t selected;
    std::string before;  // add multiple, unmatch, add one, match
    std::string after;
  };
  // The buttons a case should turn on start disabled and those it should turn off start enabled,
  // so a update that did nothing would fail. The case with no row and the register hidden is the
  // exception: its buttons are already right and have to stay so.
  const Case kCases[] = {
      {"not-recorded flag", 1, 1, 0, "1111", "0000"},
      {"no row, register hidden", 0, 0, -1, "1010", "1010"},
      {"no row, register shown", 1, 0, -1, "0000", "1111"},
      {"matched row", 1, 0, 1, "0000", "1100"},
      {"unmatched row", 1, 0, 0, "0000", "1011"},
      {"not recorded row", 1, 0, 2, "1111", "0000"},
      {"any row, register hidden", 0, 0, 0, "1111", "0000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    for (int i = 0; i < 4; ++i) {
      // The same order as in Enabled(), so that character i of before and of after stand for the
      // same button.
      int32_t object = std::vector<int32_t>{kMatchObjAddMultiple, kMatchObjUnmatch, kMatchObjAddOne,
                                            kMatchObjMatch}[static_cast<size_t>(i)];
      if (c.before[static_cast<size_t>(i)] == '1')
        FormMgrEnableObj(form_, object);
      else
        FormMgrDisableObj(form_, object);
    }
    // Takes away the bold font an earlier case may have left on Record; otherwise the check below
    // could pass or fail on that case's result.
    FormObjSendMessage(FormWinGetObjHandle(form_, kMatchObjRecord), kObjMsgSetFont, 0);
    data.showRegister = c.showRegister;
    data.notRecorded = c.notRecorded;
    MatchingUpdateButtons(&data, c.selected);
    EXPECT_EQ(Enabled(), c.after);
    bool bold = FormObjGetFont(FormWinGetObjHandle(form_, kMatchObjRecord)) == GetTollaFontBold();
    // Record turns bold when the update disables the last of the four buttons, as in "1111" to
    // "0000", and stays plain while one of them is still enabled.
    EXPECT_EQ(bold, c.after == "0000" && c.before != "0000");
  }
}

TEST_F(MatchingWindowTest, ClickingAMatchedRowLetsTheRegisterSelectItsTransaction) {
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-1), -100, 0);
  DownloadDataTag& data = Window(account, {Row(Day(-1), -100, "A"), Row(Day(0), -200, "B")});
  data.reg.form = form_;
  data.showRegister = 1;
  data.showMatched = 1;
  FormWinSetRefCon(form_, &data);
  // The window's state owns the list; this pointer is kept only to reach the derived type's
  // methods.
  auto* list = new OnlineStmtTabList();
  data.statementList.reset(list);
  list->SetRefCon(&data);
  ASSERT_TRUE(
      list->SetFormObj(form_, kMatchObjStatementList, GetOnlineInstance(), kStatementListColumns));
  list->SetRowCount(2);
  TargType t = Target(target);
  LockReturnInfoType info;
  ASSERT_TRUE(DownloadLinkTarget(form_, &data, &data.rows[0], &t, 0, &info, true));
  FormObjHandle pane = FormWinGetObjHandle(form_, kMatchObjRegister);
  // Linking may have sorted the rows, so the Matched one is looked up instead of being taken to be
  // row 0; with two rows the other is 1 - matched.
  int32_t matched = data.rows[0].MatchedStateType == kMatchStateMatched ? 0 : 1;
  list->FormMsgHandler(kListMsgClick, 1 - matched, 1);  // the unmatched row: nothing to go to
  Host::PumpMessages();
  EXPECT_EQ(RegObjGetCurTarget(pane), 0u);
  list->FormMsgHandler(kListMsgClick, matched, 1);
  EXPECT_EQ(RegObjGetCurTarget(pane), 0u);  // it goes once the handler has returned
  Host::PumpMessages();
  EXPECT_EQ(RegObjGetCurTarget(pane), target);
  // With matched rows hidden nothing is selected.
  RegObjGotoTarget(pane, 0, 1, 0, 0);
  data.showMatched = 0;
  list->FormMsgHandler(kListMsgClick, matched, 1);
  Host::PumpMessages();
  EXPECT_EQ(RegObjGetCurTarget(pane), 0u);
  // The form lets go of the state here, before TearDown closes the one and frees the other.
  FormWinSetRefCon(form_, nullptr);
}

TEST_F(MatchingWindowTest, GotoOpensTheRegisterWindowOnceAndBringsItBackOnScreen) {
  int32_t account = MakeAccount("Checking");
  int32_t acme = MakeName("Acme");
  uint32_t target = MakeTxn(account, Day(-1), -100, acme);
  DownloadDataTag& data = Window(account, {});
  FormWinSetRefCon(form_, &data);
  // The command takes the account and the name for its title from the transaction the pane stands
  // on, so the pane is sent there first.
  ASSERT_EQ(RegObjGotoTarget(FormWinGetObjHandle(form_, kMatchObjRegister), target, 1, 0, 0), 1);
  MatchGotoCommand command(GetOnlineInstance());
  CArguments args;
  EXPECT_EQ(command.ExecuteOnForm(args, nullptr, form_), 0);
  HWND window = data.registerWindow;
  ASSERT_TRUE(FormWinIsOpen(window));
  EXPECT_EQ(FormMgrGetObjTitle(window, 2101), "Register of Checking at Acme");
  // Moved off the screen, it comes back centred on its parent, keeping its size.
  WMSetWindowRect(form_, {200, 100, 1000, 700});
  // The window is 640 by 480 and its parent's centre is at 600, 400, so centring gives left 600 -
  // 320 = 280 and top 400 - 240 = 160.
  WMSetWindowRect(window, {-300, 50, 340, 530});
  // The parent is brought to the front so that the check on WMFrontWindow shows the command
  // raising the register window again.
  WMSelectWindow(form_);
  EXPECT_EQ(command.ExecuteOnForm(args, nullptr, form_), 0);
  EXPECT_EQ(data.registerWindow, window);
  EXPECT_EQ(WMFrontWindow(), window);
  LXWindowRect rect = WMGetWindowRect(window);
  EXPECT_EQ(rect.left, 280);
  EXPECT_EQ(rect.top, 160);
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  FormWinAbort(window);
  FormWinSetRefCon(form_, nullptr);
}

TEST_F(MatchingWindowTest, NewAndClearGoToTheFormEngine) {
  FormMgrDisableObj(form_, kMatchObjMatch);
  MatchClearCommand clear(GetOnlineInstance());
  CArguments args;
  EXPECT_EQ(clear.ExecuteOnForm(args, nullptr, form_), 0);
  EXPECT_TRUE(FormMgrIsObjEnabled(form_, kMatchObjMatch));  // as the resource made it
  MatchNewCommand save(GetOnlineInstance());
  EXPECT_EQ(save.ExecuteOnForm(args, nullptr, form_), 0);
  EXPECT_STREQ(save.GetName(), "matching_new");
}

TEST_F(MatchingFixture, WindowStateOpensWithTheAccountsRowsInOrderAndFreshWindowFields) {
  int32_t account = MakeAccount("Checking");
  StoreRow(account, Row(Day(-1), -100, "Later"));
  // The earliest of the three by date, but Matched: by date alone it would come first, so its
  // place at the end shows that the state is compared before the date.
  StoreRow(account, Row(Day(-5), -200, "Earlier", 1, "", "", kMatchStateMatched));
  StoreRow(account, Row(Day(-3), -300, "Middle"));
  std::unique_ptr<DownloadDataTag> data = MakeDownloadData(CAccnt(account));
  ASSERT_EQ(data->rows.size(), 3u);
  EXPECT_STREQ(data->rows[0].Payee, "Middle");  // Unmatched first while matched are hidden
  EXPECT_STREQ(data->rows[1].Payee, "Later");
  EXPECT_STREQ(data->rows[2].Payee, "Earlier");
  EXPECT_EQ(data->unmatchedCount, 2);
  EXPECT_TRUE(data->excludedTargets);  // never matched before
  for (const OnlineStmtTxTag& row : data->rows) {
    EXPECT_EQ(row.MatchFlag, 1);
    EXPECT_EQ(row.MatchTime, 0u);
    EXPECT_EQ(row.MatchedTargets, nullptr);
  }
  // MatchingFreeDownloadData takes the raw pointer over, so the unique_ptr has to release it or
  // the state would be freed twice. Null is accepted.
  MatchingFreeDownloadData(data.release());
  MatchingFreeDownloadData(nullptr);
}

// The file finds an account's rows by their post dates; rows the window's order takes as alike
// (same day, same number) still come in the order of their ids.
TEST_F(MatchingFixture, RowsAlikeInTheWindowsOrderKeepTheOrderOfTheirIds) {
  int32_t account = MakeAccount("Checking");
  OnlineStmtTxTag first = Row(Day(-2), -100, "First");
  // Row() gives all three the same transaction date and rising ids; only the post dates are set
  // apart. By post date the file yields Second, Third, First, so the expected First, Second, Third
  // can come only from the ids settling the tie.
  first.PostDate = Day(-1);
  OnlineStmtTxTag second = Row(Day(-2), -200, "Second");
  second.PostDate = Day(-4);
  OnlineStmtTxTag third = Row(Day(-2), -300, "Third");
  third.PostDate = Day(-3);
  for (const OnlineStmtTxTag& row : {first, second, third}) StoreRow(account, row);
  std::unique_ptr<DownloadDataTag> data = MakeDownloadData(CAccnt(account));
  ASSERT_EQ(data->rows.size(), 3u);
  EXPECT_STREQ(data->rows[0].Payee, "First");
  EXPECT_STREQ(data->rows[1].Payee, "Second");
  EXPECT_STREQ(data->rows[2].Payee, "Third");
  MatchingFreeDownloadData(data.release());
}

}  // namespace

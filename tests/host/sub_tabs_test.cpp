// Sub-tab controls of the form engine: the start tab among the tabs left, a page made once and
// told each time it is shown again, a tab without a page, answers that go to the page shown,
// and the window told of its end before its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/formlib.h"
#include "hostenv/hostui.h"

namespace {

const char kWindowForm[] =
    "form 700 \"Window\"\n"
    "subtab 701 \"Tab\"\n"
    "tab 702 \"Gone\" form=710\n"
    "tab 703 \"&First\" form=710\n"
    "tab 704 \"Second\" form=711\n"
    "tab 705 \"Empty\" form=0\n"
    "button 52 \"Close\" cancel\n";
const char kFirstPage[] =
    "form 710 \"First\"\n"
    "edit 720 \"Note\"\n"
    "button 721 \"Go\"\n";
const char kSecondPage[] =
    "form 711 \"Second\"\n"
    "edit 730 \"Other\"\n";

const LXResourceEntry kEntries[] = {
    {kResTypeForm, 700, reinterpret_cast<const unsigned char*>(kWindowForm), sizeof kWindowForm},
    {kResTypeForm, 710, reinterpret_cast<const unsigned char*>(kFirstPage), sizeof kFirstPage},
    {kResTypeForm, 711, reinterpret_cast<const unsigned char*>(kSecondPage), sizeof kSecondPage},
};
const LXResourceSection kSection = {3, kEntries};

HINSTANCE Instance() {
  static HINSTANCE instance = LXRegisterModule("subtabs", &kSection);
  return instance;
}

// What the window, its control and its pages heard, as "who:event".
struct Heard {
  std::vector<std::string> log;
  HWND window = nullptr;
  SubTabHandle control = nullptr;
  bool pageSawItsWindow = true;  // each page event found its window and control
  char note[32] = {};
};
Heard* g_heard = nullptr;

long PageProc(HWND page, short event, int32_t object, intptr_t param) {
  std::string who = FormWinGetFormId(page) == 710 ? "first" : "second";
  g_heard->log.push_back(who + ":" + std::to_string(event));
  if (event == kFormEventSubFormInit) {
    g_heard->pageSawItsWindow = g_heard->pageSawItsWindow &&
                                reinterpret_cast<HWND>(param) == page &&
                                SubFormGetParentObjHandle(page) == g_heard->control;
    if (who == "first") SubFormSetOffsets(page, {{kBindText, 720, g_heard->note, 32}});
  }
  if (event != kFormEventDestroy)
    g_heard->pageSawItsWindow =
        g_heard->pageSawItsWindow && FormMgrGetWindow(page) == g_heard->window;
  if (event == kFormEventButton && object == 721) g_heard->log.push_back("first:pressed");
  return 0;
}

long WindowProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event == kFormEventInit) {
    g_heard->window = form;
    g_heard->control = FOSubTabGetSubTabHandle(form, 701);
    FOSubTabRemoveTab(g_heard->control, 702);  // the start tab's index counts the tabs left
  }
  if (event == kFormEventDestroy) g_heard->log.push_back("window:29");
  return 0;
}

long ControlProc(SubTabHandle control, short message, int32_t tab, FormProcPtr* procedure) {
  if (message == kSubTabMsgGetStartTab) return 1;  // Second
  g_heard->log.push_back("asked:" + std::to_string(tab));
  *procedure = tab == 705 ? nullptr : PageProc;
  EXPECT_EQ(FOSubGetDataHandle(control), g_heard);
  return 1;
}

class SubTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_heard = &heard_;
    Host::SetUser(&user_);
  }
  void TearDown() override {
    Host::SetUser(nullptr);
    g_heard = nullptr;
  }
  void Run() {
    FormBinding tabs{kBindSubTab, 701, &heard_, 0};
    tabs.subTabProc = ControlProc;
    FormWinCreate(Instance(), 700, WindowProc, &heard_, nullptr, nullptr, true, nullptr, {tabs});
  }
  static const Host::PromptField* Field(const Host::Prompt& p, int32_t id) {
    for (const Host::PromptField& f : p.fields)
      if (f.id == id) return &f;
    return nullptr;
  }

  Heard heard_;
  Host::ScriptedUser user_;
};

}  // namespace

TEST_F(SubTabsTest, APageIsMadeOnceToldEachShowingAndEndsAfterItsWindow) {
  user_.Queue("Tab=First");
  user_.Queue("Tab=Empty");
  user_.Queue("Tab=Second");
  Run();
  const std::vector<std::string> expected = {
      // the start tab, then First made and shown
      "asked:704", "second:79", "second:0", "second:33", "second:77", "second:144",  //
      "asked:703", "first:79", "first:0", "first:33", "first:77", "first:144",
      // a tab without a page, then Second again: only its showing
      "asked:705", "asked:704", "second:144",
      // the window first, then its pages
      "window:29", "first:29", "second:29"};
  EXPECT_EQ(heard_.log, expected);
  EXPECT_TRUE(heard_.pageSawItsWindow);

  ASSERT_EQ(user_.Shown().size(), 4u);
  // The tabs left are a choice, the page shown is part of the window; the empty tab shows none.
  const Host::Prompt& start = user_.Shown()[0].prompt;
  const Host::PromptField* tabs = Field(start, 701);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->options.size(), 3u);
  EXPECT_EQ(tabs->options[0].text, "First");
  EXPECT_EQ(tabs->value, "Second");
  EXPECT_NE(Field(start, 730), nullptr);
  EXPECT_EQ(Field(start, 720), nullptr);
  const Host::Prompt& empty = user_.Shown()[2].prompt;
  EXPECT_EQ(Field(empty, 720), nullptr);
  EXPECT_EQ(Field(empty, 730), nullptr);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 710, Instance()), nullptr);
}

TEST_F(SubTabsTest, AnAnswerGoesInOrderToTheWindowOrThePageShownThen) {
  // One answer switches the tab, then fills the page it shows and presses that page's button.
  struct OneAnswer : Host::User {
    int asked = 0;
    Host::Answer Ask(const Host::Prompt&) override {
      Host::Answer answer;
      if (asked++ > 0) return answer;  // then the window is left
      answer.given = true;
      answer.fields = {{701, "703"}, {720, "hello"}};
      answer.button = 721;
      return answer;
    }
  } user;
  Host::SetUser(&user);
  Run();
  EXPECT_STREQ(heard_.note, "hello");
  int pressed = 0;
  for (const std::string& e : heard_.log) pressed += e == "first:pressed";
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(user.asked, 2);
}

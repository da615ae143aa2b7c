// Lists of the headless form engine: rows drawn column by column into the form's question and
// clicked by number; and the host's action and one-time messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/memory.h"
#include "host/win.h"
#include "hostenv/hostui.h"

#include "support/host_fixture.h"

namespace {

constexpr char kForm[] =
    "form 9400 \"Fruit\"\nlist 9401\nbutton 9402 \"Eat\"\nbutton 52 \"Done\" cancel\n";
constexpr char kColumns[] =
    "form 9410 \"Columns\"\ncolumn 0 \"Name\" width=40 just=0\ncolumn 1 \"Count\" width=24 "
    "just=2\n";

HINSTANCE Resources() {
  static const LXResourceEntry kEntries[] = {
      {kResTypeForm, 9400, reinterpret_cast<const unsigned char*>(kForm), sizeof kForm},
      {kResTypeForm, 9410, reinterpret_cast<const unsigned char*>(kColumns), sizeof kColumns}};
  static const LXResourceSection kSection = {2, kEntries};
  static HINSTANCE instance = LXRegisterModule("tab-list-test", &kSection);
  return instance;
}

class Fruit : public CTabList {
 public:
  std::vector<std::string> names = {"apple", "pear", "plum"};
  std::vector<int> clicks;
  char* GetColText(int32_t row, int32_t column) override {
    std::string text = column == 0 ? names[static_cast<size_t>(row)] : std::to_string(row * 10);
    auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
  }
  void Click(int32_t row, bool select) override {
    clicks.push_back(row);
    CTabList::Click(row, select);
  }
};

Fruit* g_fruit = nullptr;

long FruitProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  if (event == kFormEventInit) {
    g_fruit->SetRowCount(3);
    EXPECT_TRUE(g_fruit->SetFormObj(form, 9401, Resources(), 9410));
  }
  if (event == kFormEventButton && object == 9402) {
    g_fruit->names.erase(g_fruit->names.begin() + g_fruit->GetSelRow());
    g_fruit->SetRowCount(static_cast<int32_t>(g_fruit->names.size()));
    return -1;
  }
  return 0;
}

class TabListTest : public LxTest::HostFixture {};

TEST_F(TabListTest, RowsAreShownByTheirColumnsAndClickedByNumber) {
  Fruit fruit;
  g_fruit = &fruit;
  user_.Queue("9401=2");  // a row alone: nothing is pressed
  user_.Queue("9401=3\tbutton=Eat");
  user_.Queue("Done");
  FormWinCreate(Resources(), 9400, FruitProc, nullptr, nullptr, nullptr, true, nullptr);
  g_fruit = nullptr;
  ASSERT_EQ(user_.Shown().size(), 3u);
  const Host::Prompt& first = user_.Shown()[0].prompt;
  EXPECT_EQ(first.lines,
            (std::vector<std::string>{"     Name         Count", "  1. apple            0",
                                      "  2. pear            10", "  3. plum            20"}));
  ASSERT_EQ(first.fields.size(), 1u);
  EXPECT_EQ(first.fields[0].id, 9401);
  EXPECT_EQ(fruit.clicks, (std::vector<int>{1, 2}));
  EXPECT_EQ(fruit.names, (std::vector<std::string>{"apple", "pear"}));
  EXPECT_EQ(user_.Shown()[2].prompt.lines.size(), 3u);
}

TEST_F(TabListTest, ActionMessagesAnswerTheChosenActionAndOneTimeMessagesRememberTheBox) {
  ActMsgText text;
  text.text = "Lorvanix does not recognize the payee \"X\".";
  user_.Queue("Set Up");
  EXPECT_EQ(LXActionMessageWithHelpO(nullptr, 15151, text, "HAP_TEST"), 52);
  const Host::Prompt& prompt = user_.Shown().back().prompt;
  EXPECT_EQ(prompt.helpTopic, "HAP_TEST");
  EXPECT_EQ(prompt.lines[0].rfind("Lorvanix does not recognize the payee \"X\".\n\na.", 0), 0u);
  EXPECT_EQ(LXActionMessageWithHelpO(nullptr, 15154, text, ""), 0);  // no answer: cancelled

  user_.Queue("No");
  EXPECT_EQ(OneTimeMessage(nullptr, 2241, "Accept?", "Always accept"), 2);
  EXPECT_FALSE(OneTimeMessageAsked(2241));
  user_.Queue("Do not ask again=yes\tbutton=No");
  EXPECT_EQ(OneTimeMessage(nullptr, 2241, "Accept?", "Always accept"), 2);
  EXPECT_TRUE(OneTimeMessageAsked(2241));
  size_t shown = user_.Shown().size();
  EXPECT_EQ(OneTimeMessage(nullptr, 2241, "Accept?", "Always accept"), 1);
  EXPECT_EQ(user_.Shown().size(), shown);
}

}  // namespace

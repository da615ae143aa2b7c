// The payee lookup and the name-not-found prompt with each of its answers, as a user at the
// host gives them.
#include "matching/payee_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "host/listlib.h"
#include "host/preflib.h"
#include "hostenv/hostui.h"

#include "matching/alias_store.h"
#include "matching/matching_fixture.h"

namespace {

using LxTest::MatchingFixture;

class PayeeLookupTest : public MatchingFixture {
 protected:
  // The name-not-found prompt the user saw.
  const Host::Prompt* NameNotFoundPrompt() const {
    for (const auto& e : user_.Shown())
      if (e.prompt.title == "Name Not Found") return &e.prompt;
    return nullptr;
  }
};

TEST_F(PayeeLookupTest, NamesAndAliasesAreFoundWithoutAQuestionAndColonsAreDropped) {
  int32_t smith = MakeName("SmithJohn");
  int32_t cash = MakeName("Cash", kNameKindOther);
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias("atm withdrawal", cash));
  CName name;
  FindNameForPayee(name, "Smith:John");
  EXPECT_TRUE(name.IsValid());
  EXPECT_EQ(name.GetRecNum(), smith);
  FindNameForPayee(name, "ATM WITHDRAWAL");
  EXPECT_EQ(name.GetRecNum(), cash);
  EXPECT_TRUE(user_.Shown().empty());
}

// The four forms of the prompt: quick add offered or not, aliasing on or off.
TEST_F(PayeeLookupTest, PromptTakesItsFormFromQuickAddAndAliasing) {
  struct Case {
    bool quickAddAllowed;
    bool aliasingOff;
    const char* help;
    std::vector<std::string> buttons;
    bool solutions;
  };
  const Case kCases[] = {
      {true,
       false,
       "HAP_AMSG_OLBC_NAME_NOT_FOUND",
       {"Create Alias", "Quick Add", "Set Up", "Cancel"},
       true},
      {true,
       true,
       "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_ALIAS",
       {"Quick Add", "Set Up", "Cancel"},
       false},
      {false,
       false,
       "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_QUICK_ADD",
       {"Create Alias", "Set Up", "Cancel"},
       true},
      {false,
       true,
       "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_ALIAS_NO_QUICK_ADD",
       {"Set Up", "Cancel"},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.help);
    GetNameListPtr()->SetListSettings(c.quickAddAllowed ? kEdListQuickAddAllowed : 0);
    PrefGetPrefHandle()->SetOlbDisableAliasing(c.aliasingOff);
    user_.ClearShown();
    user_.Queue("Cancel");
    CName name;
    FindNameForPayee(name, "Corner Cafe");
    EXPECT_FALSE(name.IsValid());
    const Host::Prompt* prompt = NameNotFoundPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->helpTopic, c.help);
    std::vector<std::string> buttons;
    for (const Host::PromptButton& b : prompt->buttons) buttons.push_back(b.text);
    EXPECT_EQ(buttons, c.buttons);
    const std::string& text = prompt->lines.front();
    EXPECT_EQ(text.rfind("Lorvanix does not recognize the payee \"Corner Cafe\".", 0), 0u);
    EXPECT_EQ(text.find("(see solution a.)") != std::string::npos, c.solutions);
  }
  // A text too long for a name is not offered for quick add; other modes use other help.
  GetNameListPtr()->SetListSettings(kEdListQuickAddAllowed);
  PrefGetPrefHandle()->SetOlbDisableAliasing(false);
  PrefGetPrefHandle()->SetBankFeedsMode(0);
  user_.ClearShown();
  user_.Queue("Cancel");
  CName name;
  FindNameForPayee(name, std::string(50, 'Q').c_str());
  ASSERT_NE(NameNotFoundPrompt(), nullptr);
  EXPECT_EQ(NameNotFoundPrompt()->helpTopic, "HAP_AMSG_OLB_NAME_NOT_FOUND_NO_QUICK_ADD");
}

TEST_F(PayeeLookupTest, QuickAddAndSetUpMakeANameOfTheKindChosen) {
  user_.Queue("Quick Add");
  user_.Queue("Customer");
  CName name;
  FindNameForPayee(name, "Corner Cafe");
  ASSERT_TRUE(name.IsValid());
  EXPECT_EQ(std::string(name.GetName().c_str()), "Corner Cafe");
  EXPECT_EQ(name.GetType(), kNameKindCustomer);

  // Set up: the user edits the text in the new-name window.
  user_.Queue("Set Up");
  user_.Queue("Employee");
  user_.Queue("Name=Dana Lee\tbutton=OK");
  FindNameForPayee(name, "DANA LEE PAYROLL");
  ASSERT_TRUE(name.IsValid());
  EXPECT_EQ(std::string(name.GetName().c_str()), "Dana Lee");
  EXPECT_EQ(name.GetType(), kNameKindEmployee);

  // Cancelling the kind, or the window, makes no name.
  user_.Queue("Quick Add");
  user_.Queue("Cancel");
  FindNameForPayee(name, "Nobody Inc");
  EXPECT_FALSE(name.IsValid());
  user_.Queue("Set Up");
  user_.Queue("Vendor");
  user_.Queue("Cancel");
  FindNameForPayee(name, "Nobody Inc");
  EXPECT_FALSE(name.IsValid());
  CName none;
  EXPECT_FALSE(none.StringToItem("Nobody Inc"));
}

TEST_F(PayeeLookupTest, CreateAliasMakesTheTextAnAliasOfTheChosenName) {
  int32_t cash = MakeName("Cash", kNameKindOther);
  // No name typed: the dialog refuses OK (505) and stays; then a real name; then Yes.
  user_.Queue("Create Alias");
  user_.Queue("button=OK");
  user_.Queue("OK");  // error 505
  user_.Queue("Payee=Cash\tbutton=OK");
  user_.Queue("Yes");
  CName name;
  FindNameForPayee(name, "ATM WITHDRAWAL");
  EXPECT_TRUE(user_.WasShown("Choose a name before you click OK."));
  EXPECT_TRUE(
      user_.WasShown("You have successfully created \"ATM WITHDRAWAL\" as an alias for "
                     "\"Cash\"."));
  ASSERT_TRUE(name.IsValid());
  EXPECT_EQ(name.GetRecNum(), cash);
  EXPECT_EQ(OnlineBanking::AliasMgr::DoesPayeeExist("atm withdrawal"), cash);

  // Answer No to the confirmation: the new alias goes again.
  user_.Queue("Create Alias");
  user_.Queue("Payee=Cash\tbutton=OK");
  user_.Queue("No");
  FindNameForPayee(name, "CASH MACHINE");
  EXPECT_FALSE(name.IsValid());
  EXPECT_FALSE(OnlineBanking::Alias::Exists("cash machine"));

  // A refused alias (the text is already one) shows 504.
  user_.ClearShown();
  DisplayCreateAlias(name, "ATM WITHDRAWAL");  // no answers left: cancelled
  EXPECT_FALSE(name.IsValid());
  user_.Queue("Payee=Cash\tbutton=OK");
  user_.Queue("OK");
  DisplayCreateAlias(name, "atm withdrawal");
  EXPECT_FALSE(name.IsValid());
  EXPECT_TRUE(user_.WasShown("Lorvanix could not create the alias."));
}

TEST_F(PayeeLookupTest, TickingTheBoxAcceptsLaterAliasesWithoutAsking) {
  MakeName("Cash", kNameKindOther);
  user_.Queue("Payee=Cash\tbutton=OK");
  user_.Queue("Do not ask again=yes\tbutton=Yes");
  CName name;
  DisplayCreateAlias(name, "ATM ONE");
  ASSERT_TRUE(name.IsValid());
  user_.ClearShown();
  user_.Queue("Payee=Cash\tbutton=OK");
  DisplayCreateAlias(name, "ATM TWO");
  ASSERT_TRUE(name.IsValid());
  EXPECT_EQ(user_.Shown().size(), 1u);  // the dialog, no confirmation
  EXPECT_TRUE(OnlineBanking::Alias::Exists("atm two"));
}

}  // namespace

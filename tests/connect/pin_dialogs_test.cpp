// The PIN entry and PIN change dialogs over the headless form engine: the bank's character
// rules, the change form's checks and mismatch messages, the one- and two-entry PIN forms.
#include "connect/pin_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/pins.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "hostenv/hostui.h"

#include "support/module_fixture.h"

namespace {

constexpr const char* kBank = "First Bank";

// Tests script the user first and call the dialog afterwards. Answers queued in user_ are taken in
// order, one for each form or message box that appears. An answer is either a button's text or a
// tab-separated list of "Label=value" entries, which fills those fields and submits the form. A
// test therefore has to queue its answers in the exact order the prompts come up.
class PinDialogsTest : public LxTest::ModuleFixture {
 protected:
  // A form is recorded once for each time it is shown, so a result of size 2 means that the same
  // form came up twice. The pointers lead into the record kept by user_, so use them before
  // ClearShown() or a further dialog changes that record.
  std::vector<const Host::Prompt*> Forms(int formId) const {
    std::vector<const Host::Prompt*> forms;
    for (const auto& e : user_.Shown())
      if (e.prompt.formId == formId) forms.push_back(&e.prompt);
    return forms;
  }

  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // at(0) throws for a message box without text, so such a box fails the test instead of being
    // read out of bounds.
    for (const auto& e : user_.Shown())
      if (e.prompt.kind == Host::Prompt::Kind::kMessage) texts.push_back(e.prompt.lines.at(0));
    return texts;
  }
};

// The whole caption has to match, including case and the blank after the slash in "PIN/ Password".
bool HasButton(const Host::Prompt& prompt, const std::string& text) {
  for (const Host::PromptButton& b : prompt.buttons)
    if (b.text == text) return true;
  return false;
}

TEST_F(PinDialogsTest, ValidatePinAppliesTheBanksRulesInOrder) {
  struct Case {
    const char* name;
    // As the rows show, type 0 takes letters only, 1 digits only, 2 any mix, and 3 demands at
    // least one of each. Equal min and max change the wording from "at least" to "exactly".
    short min, max, type;
    bool spaces, special;
    const char* pin;
    const char* message;  // null: the PIN passes silently
  };
  // Some rows break two rules to fix the order: "12 a" has a blank and a letter under digits only,
  // and the blank is reported. An empty PIN passes despite the minimum of 4, so asking for a
  // missing PIN is left to the dialogs. Byte E9 counts as a letter: it is refused among digits,
  // yet passes where non-alphanumeric characters are forbidden. Its literal is split before the
  // "4" because a hex escape takes in all hex digits that follow it.
  const Case kCases[] = {
      {"empty passes", 4, 4, 1, false, false, "", nullptr},
      {"exact length", 4, 4, 2, false, true, "12",
       "First Bank requires the Online Account Access PIN/ Password to be at exactly 4 "
       "characters."},
      {"minimum length", 4, 8, 2, false, true, "12",
       "First Bank requires the Online Account Access PIN/ Password to be at least 4 characters."},
      {"both kinds: digits only", 1, 32, 3, false, true, "1234",
       "First Bank requires the Online Account Access PIN/ Password to contain numbers and "
       "alphabet letters only."},
      {"both kinds: letters only", 1, 32, 3, false, true, "abcd",
       "First Bank requires the Online Account Access PIN/ Password to contain numbers and "
       "alphabet letters only."},
      {"both kinds: mixed", 1, 32, 3, false, true, "ab12", nullptr},
      {"letters only", 1, 32, 0, false, true, "ab1c",
       "First Bank requires the Online Account Access PIN/ Password to contain alphabet letters "
       "only."},
      {"numbers only", 1, 32, 1, false, true, "12a4",
       "First Bank requires the Online Account Access PIN/ Password to contain numbers only."},
      {"a host letter is a letter", 1, 32, 1, false, true,
       "12\xE9"
       "4",
       "First Bank requires the Online Account Access PIN/ Password to contain numbers only."},
      {"host letters only", 1, 32, 0, false, false, "\xE9t\xE9", nullptr},
      {"blank before type", 1, 32, 1, false, true, "12 a",
       "First Bank does not allow spaces in the Online Account Access PIN/ Password."},
      {"blank allowed", 1, 32, 1, true, true, "12 34", nullptr},
      {"special refused", 1, 32, 2, false, false, "ab#1",
       "First Bank does not allow non-alphanumeric characters in the Online Account Access PIN/ "
       "Password."},
      {"special allowed", 1, 32, 2, false, true, "ab#1", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // user_ lives as long as the test, so without this a silent row would still see the message of
    // the row before.
    user_.ClearShown();
    PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
    // The last two arguments say whether the bank allows a PIN change and whether it requires one.
    // Neither matters to the character rules tested here.
    item.SetRules(c.min, c.max, c.type, c.spaces, c.special, true, false);
    EXPECT_EQ(ValidatePin(c.pin, kBank, &item), c.message == nullptr);
    if (c.message) {
      // Comparing the whole list also proves that checking stops at the first broken rule, since a
      // second message would make the lists differ.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(user_.Shown().empty());
    }
  }
}

TEST_F(PinDialogsTest, ChangeFormChecksItsEntriesAndNamesTheMismatch) {
  struct Case {
    const char* name;
    const char* current;
    const char* fresh;
    const char* again;
    const char* message;
  };
  // The rows pin down the order of the checks. "old1"/"old1"/"zzzz" also has a wrong confirmation,
  // but the old-equals-new message wins. "abcd"/"abcde" starts the same, but the length is
  // reported. "abcd1234"/"ABCD1234" differs in case alone. "abc"/"abd" shares two characters and
  // still gets the general message, while the longer "ab123456"/"ab999999" is told that the
  // beginnings agree.
  const Case kCases[] = {
      {"an empty field first", "", "abcd", "abcd",
       "First Bank requires your current, new, and new confirmation Online Account Access PIN/ "
       "Password for the change to be completed."},
      {"new equal to old", "old1", "old1", "zzzz",
       "First Bank requires your new and old Online Account Access PIN/ Password to differ."},
      {"lengths differ first", "old1", "abcd", "abcde",
       "Your new Online Account Access PIN/ Password entries do not match.  One pin is longer than "
       "the other.  Pins are case sensitive and need to match exactly."},
      {"case only", "old1", "abcd1234", "ABCD1234",
       "Your new Online Account Access PIN/ Password entries do not match.  The pins are "
       "identical, except for case.  Pins are case sensitive and need to match exactly."},
      {"short entries", "old1", "abc", "abd",
       "Your new Online Account Access PIN/ Password entries do not match.  Please re-enter them "
       "both.  Pins are case sensitive and need to match exactly."},
      {"same beginning", "old1", "ab123456", "ab999999",
       "Your new Online Account Access PIN/ Password entries do not match.  The pins started off "
       "the same, but differ after the beginning.  Pins are case sensitive and need to match "
       "exactly."},
      {"different beginning", "old1", "xb123456", "ab123456",
       "Your new Online Account Access PIN/ Password entries do not match.  Please re-enter them "
       "both.  Pins are case sensitive and need to match exactly."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.ClearShown();
    PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
    // One answer sets all three fields. An empty value, as in the first row, really empties its
    // field.
    user_.Queue(std::string("Existing PIN=") + c.current + "\tNew PIN=" + c.fresh +
                "\tNew PIN again=" + c.again);
    user_.Queue("OK");  // the message
    // A refused entry brings the form back, so it takes this second answer to end the dialog. That
    // makes two showings of form 150: the refused one and the cancelled one.
    user_.Queue("Cancel");
    // The marker text shows that a cancelled dialog leaves the output argument alone, which an
    // empty string could not tell apart from being cleared.
    Util::TString newPin = "untouched";
    EXPECT_FALSE(ShowChangePinDialog(kBank, &item, "", newPin));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Forms(150).size(), 2u);  // the form stayed open
    EXPECT_STREQ(newPin.c_str(), "untouched");
  }
}

TEST_F(PinDialogsTest, ChangeFormStartsWithTheExistingPinAndHandsOutTheNewOne) {
  PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
  // The answer leaves out the existing PIN on purpose. The form is accepted only because that
  // field already holds "old123"; were it empty, the form would ask for all three entries and stay
  // open.
  user_.Queue("New PIN=fresh1\tNew PIN again=fresh1");
  Util::TString newPin;
  ASSERT_TRUE(ShowChangePinDialog(kBank, &item, "old123", newPin));
  EXPECT_STREQ(newPin.c_str(), "fresh1");
  ASSERT_EQ(Forms(150).size(), 1u);
  // The vector returned by Forms() dies at the end of this statement, but the prompt it points to
  // belongs to user_, so the reference stays good.
  const Host::Prompt& form = *Forms(150)[0];
  EXPECT_EQ(form.title,
            "Change Online Account Access PIN/ Password for First Bank Online Account Access");
  EXPECT_EQ(form.lines,
            (std::vector<std::string>{"Existing Online Account Access PIN/ Password",
                                      "New Online Account Access PIN/ Password",
                                      "Re-Enter new Online Account Access PIN/ Password"}));
  ASSERT_EQ(form.fields.size(), 3u);
  for (const Host::PromptField& f : form.fields) EXPECT_TRUE(f.secret);
  EXPECT_EQ(form.fields[0].value, "old123");
}

TEST_F(PinDialogsTest, OneSignOnGivesItsPinThroughTheSecretField) {
  PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
  // The longest PIN is 6 and changes are not allowed. The first limits the entry field, the second
  // removes the change button.
  item.SetRules(1, 6, 2, false, true, false, false);
  // OK on the empty field is refused with a message, and the form comes back for the third answer.
  // This is why form 125 is counted twice below.
  user_.Queue("OK");
  user_.Queue("OK");  // the message
  user_.Queue("PIN=123456789");
  ASSERT_TRUE(GetPinFromUser(kBank, &item, 1, 1));
  EXPECT_STREQ(item.GetPin(), "123456");  // the field takes no more than the bank's longest

  auto forms = Forms(125);
  ASSERT_EQ(forms.size(), 2u);
  const Host::Prompt& form = *forms[0];
  EXPECT_EQ(form.title, "Access to First Bank Online Account Access");
  EXPECT_EQ(form.lines, std::vector<std::string>{"Enter your Online Account Access PIN/ Password"});
  ASSERT_EQ(form.fields.size(), 1u);  // the second sign-on's objects are hidden
  EXPECT_TRUE(form.fields[0].secret);
  EXPECT_FALSE(HasButton(form, "Change PIN/ Password"));  // the bank allows no change
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "First Bank requires you to enter a Online Account Access PIN/ "
                            "Password to do Send/Receive."});
}

TEST_F(PinDialogsTest, ARefusedPinCannotBeTakenByOK) {
  PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
  item.SetRules(4, 8, 2, false, true, true, false);
  // "PIN=12" is refused and its message closed, then a plain OK on the reopened form is refused
  // again and that message closed, and Cancel ends it. The second message is again about length,
  // not about a missing PIN, so the refused "12" is still in the field when the form returns.
  for (const char* answer : {"PIN=12", "OK", "OK", "OK", "Cancel"}) user_.Queue(answer);
  EXPECT_FALSE(GetPinFromUser(kBank, &item, 1, 1));
  // A refused entry must not reach the item, not even after the form is cancelled.
  EXPECT_FALSE(item.HasPin());
  const std::string tooShort =
      "First Bank requires the Online Account Access PIN/ Password to be at least 4 characters.";
  EXPECT_EQ(Messages(), (std::vector<std::string>{tooShort, tooShort}));
}

TEST_F(PinDialogsTest, ARequiredChangeComesFirstAndItsCancelClearsThePinStatus) {
  {
    SCOPED_TRACE("change taken: no PIN form");
    PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
    item.SetRules(1, 32, 2, false, true, true, true);
    user_.Queue("OK");  // the note
    // The change form supplies both the PIN to sign on with and its replacement, so nothing is
    // left for the PIN form to ask.
    user_.Queue("Existing PIN=old1\tNew PIN=new2\tNew PIN again=new2");
    ASSERT_TRUE(GetPinFromUser(kBank, &item, 1, 1));
    EXPECT_STREQ(item.GetPin(), "old1");
    EXPECT_STREQ(item.GetNewPin(), "new2");
    EXPECT_TRUE(Forms(125).empty());
    ASSERT_FALSE(user_.Shown().empty());
    EXPECT_EQ(user_.Shown()[0].prompt.title, "Information");
    EXPECT_EQ(user_.Shown()[0].prompt.lines[0],
              "First Bank requires that you change your Online Account Access PIN/ Password.");
  }
  {
    SCOPED_TRACE("change cancelled: the PIN form follows");
    // The blocks share user_ but not the item, so the prompts recorded by the block before have to
    // be dropped.
    user_.ClearShown();
    PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
    item.SetRules(1, 32, 2, false, true, true, true);
    // A nonzero start value is needed to see that cancelling the change resets the status to 0.
    item.SetPinStatus(5);
    user_.Queue("OK");      // the note
    user_.Queue("Cancel");  // the change form
    // Declining a required change does not end the sign-on: the current PIN is asked for as usual
    // and no new PIN is stored.
    user_.Queue("PIN=4321");
    ASSERT_TRUE(GetPinFromUser(kBank, &item, 1, 1));
    EXPECT_EQ(item.GetPinStatus(), 0);
    EXPECT_STREQ(item.GetPin(), "4321");
    EXPECT_STREQ(item.GetNewPin(), "");
  }
  {
    SCOPED_TRACE("no change allowed, no PIN asked");
    user_.ClearShown();
    PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
    item.SetRules(1, 32, 2, false, true, true, true);
    // With both flags 0 the call returns false without a prompt, even though the item has a
    // required change pending.
    EXPECT_FALSE(GetPinFromUser(kBank, &item, 0, 0));
    EXPECT_TRUE(user_.Shown().empty());
  }
}

TEST_F(PinDialogsTest, AChangeFromTheOneEntryFormClosesItAsAccepted) {
  PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
  // No answer is queued for a second PIN form. After the change is taken, the one-entry form has
  // to close by itself with success, using the existing PIN typed in the change form.
  user_.Queue("Change PIN/ Password");
  user_.Queue("Existing PIN=old1\tNew PIN=new2\tNew PIN again=new2");
  ASSERT_TRUE(GetPinFromUser(kBank, &item, 1, 1));
  EXPECT_STREQ(item.GetPin(), "old1");
  EXPECT_STREQ(item.GetNewPin(), "new2");
  EXPECT_EQ(Forms(125).size(), 1u);
  EXPECT_EQ(Forms(150).size(), 1u);
}

TEST_F(PinDialogsTest, ABankWithPasscodesGetsThePasscodeChange) {
  PinListItem item(1234, "jdoe", "realm", 1);  // account access, default rules
  // The bank's name alone selects the variant: the item is set up as in the other tests, but the
  // PIN form is 135 instead of 125 and the wording says "Passcode". The change form keeps its
  // number, 150, and differs in its texts.
  const OEString bank = "Bank of America";
  user_.Queue("Change Passcode");
  user_.Queue("Existing PIN=old1\tNew PIN=new2\tNew PIN again=new2");
  ASSERT_TRUE(GetPinFromUser(bank, &item, 1, 1));
  ASSERT_EQ(Forms(135).size(), 1u);
  ASSERT_EQ(Forms(150).size(), 1u);
  EXPECT_EQ(Forms(150)[0]->title,
            "Change Online Account Access Passcode for Bank of America Online Account Access");
  EXPECT_STREQ(item.GetNewPin(), "new2");
}

TEST_F(PinDialogsTest, TwoSignOnsGiveBothPins) {
  PinListItem access(1234, "jdoe", "realm", 1);
  access.SetServiceTypes(PinListItem::kServiceAccountAccess);
  PinListItem billPay(1234, "jdoe", "realm", 1);
  billPay.SetServiceTypes(PinListItem::kServiceBillPayment);
  // The first answer fills one of the two fields, so the form is refused with a message naming the
  // service whose PIN is missing. The later answer gives the second PIN alone, and "1111" has to
  // survive the reopening.
  user_.Queue("PIN=1111");
  user_.Queue("OK");  // the message
  user_.Queue("Second PIN=2222");
  ASSERT_TRUE(CollectTwoPins(kBank, &access, &billPay));
  EXPECT_STREQ(access.GetPin(), "1111");
  EXPECT_STREQ(billPay.GetPin(), "2222");

  auto forms = Forms(125);
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0]->title, "Access to First Bank Online");  // the services differ
  EXPECT_EQ(forms[0]->fields.size(), 2u);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "First Bank requires you to enter a Online Banking Payment PIN/ "
                            "Password to do Send/Receive."});
}

TEST_F(PinDialogsTest, AChangeFromTheTwoEntryFormKeepsItOpen) {
  PinListItem access(1234, "jdoe", "realm", 1);
  access.SetServiceTypes(PinListItem::kServiceAccountAccess);
  PinListItem billPay(1234, "jdoe", "realm", 1);
  billPay.SetServiceTypes(PinListItem::kServiceAccountAccess);
  user_.Queue("Change PIN/ Password");  // the first sign-on's button
  user_.Queue("Existing PIN=old1\tNew PIN=new2\tNew PIN again=new2");
  // The change has already supplied the first sign-on's PIN, so this answer needs to give the
  // second one alone. With two sign-ons the form cannot close after one change, because the other
  // PIN is still missing.
  user_.Queue("Second PIN=2222");
  ASSERT_TRUE(CollectTwoPins(kBank, &access, &billPay));
  EXPECT_STREQ(access.GetPin(), "old1");  // the existing PIN typed in the change form
  EXPECT_STREQ(access.GetNewPin(), "new2");
  EXPECT_STREQ(billPay.GetPin(), "2222");
  auto forms = Forms(125);
  ASSERT_EQ(forms.size(), 2u);
  // Both sign-ons serve account access here, so the title names that service; with differing
  // services it ends at "Online".
  EXPECT_EQ(forms[0]->title, "Access to First Bank Online Account Access");
}

TEST_F(PinDialogsTest, TwoRequiredChangesBothTakenNeedNoPinForm) {
  PinListItem access(1234, "jdoe", "realm", 1);
  access.SetServiceTypes(PinListItem::kServiceAccountAccess);
  PinListItem billPay(1234, "jdoe", "realm", 1);
  billPay.SetServiceTypes(PinListItem::kServiceBillPayment);
  access.SetChangePinRequired(1);
  billPay.SetChangePinRequired(1);
  // Each required change brings a note and then its form, the first sign-on's pair before the
  // second's. Swapped answers would give the new PINs to the wrong items.
  user_.Queue("OK");
  user_.Queue("Existing PIN=old1\tNew PIN=new1\tNew PIN again=new1");
  user_.Queue("OK");
  user_.Queue("Existing PIN=old2\tNew PIN=new2\tNew PIN again=new2");
  ASSERT_TRUE(CollectTwoPins(kBank, &access, &billPay));
  EXPECT_TRUE(Forms(125).empty());
  EXPECT_STREQ(access.GetNewPin(), "new1");
  EXPECT_STREQ(billPay.GetPin(), "old2");
  EXPECT_STREQ(billPay.GetNewPin(), "new2");
}

TEST_F(PinDialogsTest, ACancelledSecondChangeAfterATakenFirstOneStillAsksThePins) {
  PinListItem access(1234, "jdoe", "realm", 1);
  PinListItem billPay(1234, "jdoe", "realm", 1);
  billPay.SetServiceTypes(PinListItem::kServiceBillPayment);
  access.SetChangePinRequired(1);
  billPay.SetChangePinRequired(1);
  user_.Queue("OK");
  user_.Queue("Existing PIN=old1\tNew PIN=new1\tNew PIN again=new1");
  user_.Queue("OK");
  user_.Queue("Cancel");
  // One taken change does not spare the PIN form, which asks for both PINs. The "1111" typed here
  // replaces "old1" from the change form as the current PIN, while "new1" is kept as the new one.
  user_.Queue("PIN=1111\tSecond PIN=2222");
  ASSERT_TRUE(CollectTwoPins(kBank, &access, &billPay));
  EXPECT_EQ(Forms(125).size(), 1u);
  EXPECT_STREQ(access.GetPin(), "1111");
  EXPECT_STREQ(access.GetNewPin(), "new1");
  EXPECT_STREQ(billPay.GetPin(), "2222");
  EXPECT_STREQ(billPay.GetNewPin(), "");  // its change was cancelled
}

TEST_F(PinDialogsTest, FormProceduresAnswerTheEnginesOtherEvents) {
  PrefsTag* prefs = PrefGetPrefHandle();
  ASSERT_NE(prefs, nullptr);
  struct Case {
    int32_t mode;
    const char* enter;
    const char* change;
  };
  // Mode 1 alone selects the OLBC help topics. Modes 0 and 2 share the others, so the choice is a
  // test for 1 and not for nonzero.
  const Case kCases[] = {
      {1, "HAP_OLBC_ENTER_PASSWORD_DIRECT", "HAP_OLBC_CHANGE_PASSWORD_DIRECT"},
      {0, "HAP_OLB_ENTER_PASSWORD_DIRECT", "HAP_OLB_CHANGE_PASSWORD_DIRECT"},
      {2, "HAP_OLB_ENTER_PASSWORD_DIRECT", "HAP_OLB_CHANGE_PASSWORD_DIRECT"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    prefs->SetBankFeedsMode(c.mode);
    // For the help event the procedure returns the address of the topic's name in its integer
    // result, hence the cast. It answers without an open form, so a null handle will do.
    EXPECT_STREQ(reinterpret_cast<const char*>(PinFormProc(nullptr, kFormEventHelp, 0, 0)),
                 c.enter);
    EXPECT_STREQ(reinterpret_cast<const char*>(ChangePinFormProc(nullptr, kFormEventHelp, 0, 0)),
                 c.change);
  }
  // The list compiles only while both procedures have the same signature.
  for (auto proc : {PinFormProc, ChangePinFormProc}) {
    EXPECT_EQ(proc(nullptr, 14, 0, 0), 1);
    // The last argument decides the answer to a close query: 0 gives 1 and 1 gives 0.
    EXPECT_EQ(proc(nullptr, kFormEventQueryClose, 0, 0), 1);
    EXPECT_EQ(proc(nullptr, kFormEventQueryClose, 0, 1), 0);
  }
}

}  // namespace

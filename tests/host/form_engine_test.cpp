// The headless form engine and the scripted user: forms put to the user, bound fields,
// standard buttons, the close control, message boxes from string lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "hostenv/hostui.h"

#include "support/host_fixture.h"

namespace {

// The User ID is limited to 8 characters, which matches the nine-byte buffer bound to it in the
// first test. Object 51 is the default button and 52 the cancel button.
const char kPinForm[] =
    "form 125 \"Enter PIN\"\n"
    "text 1 \"Enter the PIN for \\\"Bank\\\".\"\n"
    "edit 126 \"User ID\" max=8\n"
    "password 127 \"PIN\"\n"
    "button 51 \"&OK\" default\n"
    "button 52 \"Cancel\" cancel\n"
    "button 130 \"Help\"\n"
    "close 53\n";

// A choice of two radios, a field whose changes the procedure may refuse, a check box.
const char kPayForm[] =
    "form 126 \"Pay\"\n"
    "choice 10 \"Method\"\n"
    "radio 11 \"Check\"\n"
    "radio 12 \"Online\"\n"
    "edit 13 \"Account\" notify\n"
    "check 14 \"Remind me\"\n"
    "button 51 \"OK\" default\n"
    "button 52 \"Cancel\" cancel\n"
    "button 130 \"Help\"\n";

// A string list: entry 1 "Title", entry 2 "Question?".
const unsigned char kList[] = {1,   0,   'T', 'i', 't', 'l', 'e', 0,   2, 0, 'Q',
                               'u', 'e', 's', 't', 'i', 'o', 'n', '?', 0, 0};

const LXResourceEntry kEntries[] = {
    {kResTypeForm, 125, reinterpret_cast<const unsigned char*>(kPinForm), sizeof kPinForm},
    {kResTypeStringList, 900, kList, sizeof kList},
    {kResTypeForm, 126, reinterpret_cast<const unsigned char*>(kPayForm), sizeof kPayForm},
};
// The count must match the number of entries in kEntries.
const LXResourceSection kSection = {3, kEntries};

// Registers the module on the first call and returns the same handle from then on. The tests share
// this instance, so a window left open by one test could be found by another.
HINSTANCE Instance() {
  static HINSTANCE instance = LXRegisterModule("test", &kSection);
  return instance;
}

// Reaches the procedure as the reference value of the form. It has to outlive the form, because
// events are recorded up to and including the destroy event.
struct Seen {
  std::vector<short> events;
  std::vector<int32_t> buttons;
  bool closeOnOK = true;
  int refuse = 0;        // refuse this many validations
  int refuseCloses = 0;  // refuse this many close requests
};

// Notes each event before deciding, so refused ones are recorded too. A nonzero result refuses.
// The counters run down, so with refuse = 1 the first validation fails and the next one passes.
long Proc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* seen = static_cast<Seen*>(FormWinGetRefCon(form));
  seen->events.push_back(event);
  if (event == kFormEventValidate && seen->refuse > 0) {
    --seen->refuse;
    return 1;
  }
  if (event == kFormEventOK) return seen->closeOnOK ? 0 : 1;
  if (event == kFormEventCloseRequest && seen->refuseCloses > 0) {
    --seen->refuseCloses;
    return 1;
  }
  if (event == kFormEventButton) seen->buttons.push_back(object);
  return 0;
}

class FormEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Host::SetUser(&user_); }
  // Takes the user away again before the member is destroyed, so the host is not left with a
  // dangling pointer.
  void TearDown() override { Host::SetUser(nullptr); }
  Host::ScriptedUser user_;
};

}  // namespace

TEST_F(FormEngineTest, ModalFormShowsItsObjectsAndStoresTypedFields) {
  Seen seen;
  char userId[9] = "old";
  char pin[33] = {};
  // One queued line answers one prompt, with tabs between its fields. No button is named, so the
  // default button, OK, is taken.
  user_.Queue("User ID=jdoe12345\tPIN=secret");
  // The form is modal, so the call returns only when it has closed, and the bound buffers can be
  // read straight after it.
  FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, true, nullptr,
                {{kBindText, 126, userId, sizeof userId}, {kBindText, 127, pin, sizeof pin}});
  ASSERT_EQ(user_.Shown().size(), 1u);
  const Host::Prompt& p = user_.Shown()[0].prompt;
  EXPECT_EQ(p.title, "Enter PIN");
  EXPECT_EQ(p.lines, std::vector<std::string>{"Enter the PIN for \"Bank\"."});
  ASSERT_EQ(p.fields.size(), 2u);
  EXPECT_EQ(p.fields[0].value, "old");  // bound text shows the caller's value
  EXPECT_TRUE(p.fields[1].secret);
  // "jdoe12345" has nine characters and the field allows eight, so the last digit is dropped.
  EXPECT_STREQ(userId, "jdoe1234");  // cut to the field's length
  EXPECT_STREQ(pin, "secret");
  // OK has events of its own and is not reported as a button event.
  EXPECT_TRUE(seen.buttons.empty());
  EXPECT_EQ(seen.events.front(), kFormEventInit);
  EXPECT_NE(std::find(seen.events.begin(), seen.events.end(), kFormEventClosedOK),
            seen.events.end());
  ASSERT_GE(seen.events.size(), 4u);
  EXPECT_EQ(seen.events[1], kFormEventGetData);       // the form fills its objects before it idles
  EXPECT_EQ(seen.events[2], kFormEventInitialFocus);  // and names its first focus (0: none)
  EXPECT_EQ(seen.events[3], kFormEventFirstIdle);
  EXPECT_EQ(p.focus, 0);
  EXPECT_EQ(seen.events.back(), kFormEventDestroy);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, Instance()), nullptr);
}

TEST_F(FormEngineTest, AFormNamesTheObjectOfItsFirstFocus) {
  struct Case {
    long answer;
    int focus;
  };
  const Case kCases[] = {{127, 127}, {9999, 0}, {0, 0}};  // an object of the form, none, none
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    // The procedure is passed as a plain function, so the lambda cannot capture. A static local
    // can be used without capture, but it is initialized just once and has to be set again for
    // each case.
    static long answer = 0;
    answer = c.answer;
    user_.ClearShown();
    // Closes the modal form so that the loop can go on; the focus was already noted in the prompt.
    user_.Queue("Cancel");
    FormWinCreate(Instance(), 125,
                  [](HWND, short event, int32_t, intptr_t) -> long {
                    return event == kFormEventInitialFocus ? answer : 0;
                  },
                  nullptr, nullptr, nullptr, true, nullptr, {});
    ASSERT_EQ(user_.Shown().size(), 1u);
    EXPECT_EQ(user_.Shown()[0].prompt.focus, c.focus);
  }
}

// The procedure refuses the radio "Online" and the account "none"; the check box is bound
// through a binder.
long PayProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  // Unlike Proc, this notes the object that changed and not the event. The new text is already in
  // place when the procedure is asked, which is how it can read "none" from object 13 and refuse
  // it.
  auto* seen = static_cast<Seen*>(FormWinGetRefCon(form));
  if (event == kFormEventButton) seen->buttons.push_back(object);
  if (event != kFormEventValueChanged) return 0;
  seen->events.push_back(static_cast<short>(object));
  if (object == 12) return 1;
  return object == 13 && FormMgrGetObjTitle(form, 13) == "none" ? 1 : 0;
}

TEST_F(FormEngineTest, ProceduresMayRefuseRadiosAndNotifyingFieldsAndBindersTakeChecks) {
  Seen seen;
  unsigned char remind = 0;
  // The two functions hold remind by reference, so the variable must outlive the form that owns
  // the binder.
  auto* binder = new FOBinder<unsigned char, unsigned char, const unsigned char&>(
      [&remind] { return remind; },
      [&remind](const unsigned char& value) {
        remind = value;
        return int32_t{0};
      });
  user_.Queue("Method=Check\tRemind me=yes\tbutton=Help");
  user_.Queue("Method=Online");                // refused: Check stays chosen
  user_.Queue("Account=none\tRemind me=yes");  // refused at the account
  user_.Queue("Account=1234\tRemind me=yes");  // the tick is unchanged: no click
  short result = -1;
  FormWinCreate(Instance(), 126, PayProc, &seen, nullptr, nullptr, true, &result,
                {{kBindBinder, 14, binder, 0}});  // the form deletes the binder
  EXPECT_EQ(result, kFormObjOK);
  ASSERT_EQ(user_.Shown().size(), 4u);
  const Host::Prompt& last = user_.Shown()[3].prompt;
  // The two radios count as one field, the choice, whose value is the label of the chosen radio.
  // The account and the check box are the other two.
  ASSERT_EQ(last.fields.size(), 3u);
  EXPECT_EQ(last.fields[0].kind, Host::PromptField::Kind::kChoice);
  EXPECT_EQ(last.fields[0].value, "Check");
  EXPECT_EQ(last.fields[1].value, "none") << "a refused text stays for the user to mend";
  EXPECT_EQ(remind, 1);
  // Round one clicks 11 and 14 and presses Help (130), and round two clicks 12. A refused click is
  // still reported. Rounds three and four add nothing, since the box is already ticked.
  EXPECT_EQ(seen.buttons, (std::vector<int32_t>{11, 14, 130, 12})) << "one click of the check box";
  // The changes by object: 11 and 14 in round one, the refused 12 in round two, then 13 twice, for
  // "none" and for "1234".
  EXPECT_EQ(seen.events, (std::vector<short>{11, 14, 12, 13, 13}));
}

TEST_F(FormEngineTest, OkIsAcceptedOnlyWhenTheProcedureAgrees) {
  Seen seen;
  seen.closeOnOK = false;  // the procedure keeps the form open on OK
  short result = -1;
  user_.Queue("ok");
  user_.Queue("Cancel");
  FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, true, &result);
  EXPECT_EQ(result, kFormObjCancel);
  // The refused OK brought the form up a second time, and the Cancel then closed it.
  EXPECT_EQ(user_.Shown().size(), 2u);

  Seen accepting;
  user_.Queue("ok");
  FormWinCreate(Instance(), 125, Proc, &accepting, nullptr, nullptr, true, &result);
  EXPECT_EQ(result, kFormObjOK);
}

TEST_F(FormEngineTest, RefusedFieldsAndOtherButtonsAskAgain) {
  Seen seen;
  seen.refuse = 1;
  user_.Queue("PIN=bad");
  user_.Queue("Help");
  user_.Queue("PIN=good");
  FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, true, nullptr);
  // "PIN=bad" fails the single refused validation, Help is reported and leaves the form open, and
  // "PIN=good" closes it. That makes three prompts.
  EXPECT_EQ(user_.Shown().size(), 3u);
  EXPECT_EQ(seen.buttons, (std::vector<int32_t>{130}));
}

TEST_F(FormEngineTest, NoAnswerTakesTheCancelButton) {
  Seen seen;
  short result = -1;
  // Nothing is queued, so the user gives no answer. Taking the cancel button keeps a modal form
  // from waiting forever.
  FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, true, &result);
  EXPECT_EQ(result, kFormObjCancel);
  EXPECT_FALSE(user_.Shown()[0].answer.given);
}

TEST_F(FormEngineTest, ModelessFormsAreFoundUntilAborted) {
  Seen seen;
  // A modeless form returns its handle at once and puts nothing to the user, so it stays open
  // until it is aborted.
  HWND form = FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, false, nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, Instance()), form);
  EXPECT_EQ(WMFrontChildWindow(), form);
  FormMgrSetObjTitle(form, 1, "changed");
  EXPECT_EQ(FormMgrGetObjTitle(form, 1), "changed");
  FormWinAbort(form);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, Instance()), nullptr);
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(FormEngineTest, EveryWindowOfAnInstanceClosesTogether) {
  // Both modules use the same resources and so the same form ids. The instance is what tells their
  // windows apart.
  HINSTANCE other = LXRegisterModule("other", &kSection);
  Seen first, second, theirs;
  FormWinCreate(Instance(), 125, Proc, &first, nullptr, nullptr, false, nullptr);
  FormWinCreate(Instance(), 126, Proc, &second, nullptr, nullptr, false, nullptr);
  HWND kept = FormWinCreate(other, 125, Proc, &theirs, nullptr, nullptr, false, nullptr);
  FormWinAbortAll(Instance());
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, Instance()), nullptr);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 126, Instance()), nullptr);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, other), kept);
  for (const Seen* seen : {&first, &second})
    EXPECT_EQ(std::count(seen->events.begin(), seen->events.end(), kFormEventDestroy), 1);
  EXPECT_EQ(std::count(theirs.events.begin(), theirs.events.end(), kFormEventDestroy), 0);
  // Closed while its Seen is still in scope and before its module is unregistered.
  FormWinAbort(kept);
  LXUnregisterModule(other);
}

// A window that asked to be asked keeps itself open while it refuses; one that did not ask is
// never asked.
TEST_F(FormEngineTest, AWindowAskedBeforeClosingMayStayOpen) {
  for (bool ask : {true, false}) {
    SCOPED_TRACE(ask);
    Seen seen;
    // Set in both rounds. In the round that did not ask, the refusal is never used, because no
    // close request is sent.
    seen.refuseCloses = 1;
    HWND form = FormWinCreate(Instance(), 125, Proc, &seen, nullptr, nullptr, false, nullptr);
    ASSERT_NE(form, nullptr);
    FormWinAskBeforeClose(form, ask);
    user_.ClearShown();
    user_.Queue("Cancel");
    // With asking on, the first Cancel uses up the single refusal and the second one closes the
    // window: two requests and two prompts. With asking off, one Cancel is enough.
    if (ask) user_.Queue("Cancel");  // the first Cancel was refused
    Host::RunWindow(form);
    EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), kFormEventCloseRequest),
              ask ? 2 : 0);
    EXPECT_EQ(user_.Shown().size(), ask ? 2u : 1u);
    EXPECT_EQ(FindOurWindow(kWindowTypeForm, 125, Instance()), nullptr);
    // No answer is left over, so the window took exactly as many as were expected.
    EXPECT_EQ(user_.Remaining(), 0u);
  }
}

TEST_F(FormEngineTest, MissingFormIsReportedNotShown) {
  Seen seen;
  // An unknown form gives null before the procedure hears of anything, not even the init event.
  EXPECT_EQ(FormWinCreate(Instance(), 999, Proc, &seen, nullptr, nullptr, true, nullptr), nullptr);
  EXPECT_TRUE(seen.events.empty());
}

TEST_F(FormEngineTest, YesNoQuestionsComeFromStringLists) {
  user_.Queue("yes");
  // Entries 1 and 2 of string list 900 supply the title and the question.
  EXPECT_EQ(MessageContextContainer::YesNoMsgO(Instance(), 900, 1, 2, 1, false), 1);
  user_.Queue("No");
  EXPECT_EQ(MessageContextContainer::YesNoMsgO(Instance(), 900, 1, 2, 1, false), 0);
  // With nothing queued the result is 0, the same as for No, so a caller cannot tell the two
  // apart.
  EXPECT_EQ(MessageContextContainer::YesNoMsgO(Instance(), 900, 1, 2, 1, false), 0);  // no answer
  ASSERT_EQ(user_.Shown().size(), 3u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "Title");
  EXPECT_EQ(user_.Shown()[0].prompt.lines[0], "Question?");
}

TEST(AnswerLineTest, MatchesButtonsFieldsAndFiles) {
  Host::Prompt form;
  form.kind = Host::Prompt::Kind::kForm;
  using Kind = Host::PromptField::Kind;
  // One label ends with the other, so a field has to be matched by its whole name and "new pin"
  // must not fill "PIN".
  form.fields = {{Kind::kText, 127, "PIN", "", true, 0, true, {}, {}},
                 {Kind::kText, 128, "New PIN", "", true, 0, true, {}, {}}};
  form.buttons = {
      {51, "&OK", true, false}, {52, "Cancel", false, true}, {60, "Send Now", false, false}};
  struct Case {
    const char* line;
    bool ok;
    int button;
    size_t fields;
  };
  // Case and the "&" of a label do not count, so "OK" finds "&OK". A line with only fields takes
  // the default button, 51, unless it names another. A word that is no button and a field that the
  // form lacks are both errors.
  const Case kCases[] = {{"send now", true, 60, 0},
                         {"OK", true, 51, 0},
                         {"PIN=1\tnew pin=2", true, 51, 2},
                         {"PIN=1\tbutton=Cancel", true, 52, 1},
                         {"Maybe", false, 0, 0},
                         {"Color=red", false, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Host::Answer answer;
    std::string error;
    EXPECT_EQ(Host::ParseAnswerLine(form, c.line, answer, error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      // After a failed parse only the message is checked; the answer itself is not looked at.
      continue;
    }
    EXPECT_EQ(answer.button, c.button);
    EXPECT_EQ(answer.fields.size(), c.fields);
  }
  Host::Prompt file;
  file.kind = Host::Prompt::Kind::kOpenFile;
  Host::Answer answer;
  std::string error;
  // For a file prompt the whole line is the path, with the spaces around it removed.
  ASSERT_TRUE(Host::ParseAnswerLine(file, " /tmp/stmt.lxo ", answer, error));
  EXPECT_EQ(answer.path, "/tmp/stmt.lxo");
}

// Host messages the module asks by number: error messages, the error handler's report,
// confirmations from the module's lists, action messages whose buttons choose what happens
// next, and one-time messages with a "do not ask again" box.
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "hostenv/hostui.h"

#include "formlib/messages.h"
#include "preflib/prefs_store.h"

namespace {

constexpr short kHostErrors = 4500;
constexpr short kHostActionMessages = 4600;
// Both a button id and the answer returned when there is no usable choice, so callers read 0 as
// "do nothing further".
constexpr int kCancelAction = 0;
constexpr int kCheckField = 1;
constexpr short kHostNotices = 4100;
constexpr int32_t kPreferencesNotice = 2344;

// The id of a button is also the value the caller gets back when it is pressed, so changing one
// here changes what callers act on.
struct ActionMessage {
  int32_t id;
  const char* title;
  std::vector<Forms::MessageButton> buttons;
};

// The host's action messages: the buttons each offers, with the action each answers.
const std::vector<ActionMessage>& ActionMessages() {
  static const std::vector<ActionMessage> messages = {
      {15151,
       "Name Not Found",
       {{50, "Create Alias", false},
        {51, "Quick Add", true},
        {52, "Set Up", false},
        {kCancelAction, "Cancel", false}}},
      {15152,
       "Name Not Found",
       {{51, "Quick Add", true}, {52, "Set Up", false}, {kCancelAction, "Cancel", false}}},
      {15153,
       "Name Not Found",
       {{50, "Create Alias", false}, {52, "Set Up", true}, {kCancelAction, "Cancel", false}}},
      {15154, "Name Not Found", {{52, "Set Up", true}, {kCancelAction, "Cancel", false}}},
      {3810, "Select Account", {{kCancelAction, "OK", true}}},
      {3811, "Select Account", {{kCancelAction, "OK", true}}},
      {3284, "Unable to send data", {{35, "Create PIN", true}, {kCancelAction, "Skip", false}}},
  };
  return messages;
}

// Reading and writing both build the preference name here, e.g. "OneTimeMessage.2344"; a changed
// prefix would leave stored answers unfound and show the messages again.
std::string OneTimeKey(int32_t messageId) { return "OneTimeMessage." + std::to_string(messageId); }

// Case is ignored, so "Yes" and "X" count; anything else, the empty string included, is unticked.
// The cast to unsigned char is needed because tolower is undefined for negative values, which
// letters above 127 can be.
bool Ticked(const std::string& value) {
  std::string v;
  for (char c : value) v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "1" || v == "x" || v == "y" || v == "yes" || v == "true" || v == "on";
}

}  // namespace

void LXErrorMsgO(int32_t number) {
  Util::TString text = GetIndString(GetLXWinInstance(), kHostErrors, static_cast<short>(number));
  // An error number without an entry in the list still shows something: 12 gives "Lorvanix error
  // 12."
  if (text.IsEmpty()) text.Format("Lorvanix error %d.", number);
  Forms::AskMessage("Error", text.c_str(), {{1, "OK", true}}, 1);
}

// Shows nothing to the user and returns to the caller even when abort is true; the flag only adds
// ", aborted" to the logged line.
void ErrorHandler(int32_t id, int32_t code, bool abort) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     "host error " + std::to_string(id) + " (" + std::to_string(code) + ")" +
                         (abort ? ", aborted" : ""));
}

short ConfirmMsgO(HINSTANCE instance, short list, short titleEntry, short textEntry) {
  Util::TString title = GetIndString(instance, list, titleEntry);
  Util::TString text = GetIndString(instance, list, textEntry);
  int answer =
      Forms::AskMessage(title.c_str(), text.c_str(), {{1, "OK", true}, {2, "Cancel", false}}, 2);
  // Callers get 1 or 0, not the button's id: Cancel is button 2 but comes back as 0.
  return static_cast<short>(answer == 1 ? 1 : 0);
}

// Returns the id of the pressed button. A messageId that is not in the table is still shown, under
// the host's name with a single OK that answers 0.
short LXActionMessageWithHelpO(HINSTANCE /*instance*/, int32_t messageId, const ActMsgText& text,
                               const char* helpId) {
  const ActionMessage* message = nullptr;
  for (const ActionMessage& m : ActionMessages())
    if (m.id == messageId) message = &m;
  std::string body = text.text.c_str();
  Util::TString more =
      GetIndString(GetLXWinInstance(), kHostActionMessages, static_cast<short>(messageId));
  // The host's text follows the caller's after a blank line, or stands alone when the caller gave
  // none. Both are joined before the conversion to UTF-8.
  if (!more.IsEmpty()) body += std::string(body.empty() ? "" : "\n\n") + more.c_str();
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kMessage;
  prompt.title = message ? message->title : "Lorvanix";
  prompt.lines.push_back(Util::Cp1252ToUtf8(body));
  prompt.helpTopic = helpId ? helpId : "";
  std::vector<Forms::MessageButton> buttons =
      message ? message->buttons : std::vector<Forms::MessageButton>{{kCancelAction, "OK", true}};
  // The cancel flag follows from the id, so the lone OK of 3810 is affirmative and cancel at once.
  for (const Forms::MessageButton& b : buttons)
    prompt.buttons.push_back({b.id, b.text, b.affirmative, b.id == kCancelAction});
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given) return kCancelAction;
  // Only a button that was offered is passed on; any other number falls through to cancel.
  for (const Forms::MessageButton& b : buttons)
    if (b.id == answer.button) return static_cast<short>(b.id);
  return kCancelAction;
}

bool OneTimeMessageAsked(int32_t messageId) {
  return Prefs::ReadString(OneTimeKey(messageId).c_str(), "") == "1";
}

void SetOneTimeMessageAsked(int32_t messageId, bool asked) {
  Prefs::WriteString(OneTimeKey(messageId).c_str(), asked ? "1" : "0");
}

// Returns 1 for the first button and 2 for the second. Once the box has been ticked, later calls
// return 1 without asking, even if the user pressed No when ticking it.
short OneTimeMessage(HWND /*owner*/, int32_t messageId, const char* text, const char* checkText) {
  if (OneTimeMessageAsked(messageId)) return 1;
  // A caller that gives no text shows the host's own notice of that number.
  Util::TString notice;
  // Declared outside the condition because its characters are still read when the prompt's line is
  // built.
  if (!text) notice = GetIndString(GetLXWinInstance(), kHostNotices, static_cast<short>(messageId));
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kMessage;
  prompt.title = "Lorvanix";
  prompt.lines.push_back(Util::Cp1252ToUtf8(text ? text : notice.c_str()));
  if (checkText && *checkText) prompt.lines.push_back("[ ] " + Util::Cp1252ToUtf8(checkText));
  Host::PromptField box;
  box.id = kCheckField;
  box.label = "Do not ask again";
  box.value = "no";
  prompt.fields.push_back(box);
  // The multi-currency notice of the bank feeds offers the preferences as its second answer;
  // closing it unanswered is the first.
  const bool offersPreferences = messageId == kPreferencesNotice;
  if (offersPreferences) {
    prompt.buttons.push_back({1, "OK", true, true});
    prompt.buttons.push_back({2, "Preferences", false, false});
  } else {
    prompt.buttons.push_back({1, "Yes", true, false});
    prompt.buttons.push_back({2, "No", false, true});
  }
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  // Leaves before the fields are read, so an unanswered message never stores the tick and is asked
  // again.
  if (!answer.given) return offersPreferences ? 1 : 2;
  for (const auto& [id, value] : answer.fields)
    if (id == kCheckField && Ticked(value)) SetOneTimeMessageAsked(messageId, true);
  return static_cast<short>(answer.button == 1 ? 1 : 2);
}

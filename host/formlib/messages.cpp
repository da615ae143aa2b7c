// Message boxes of the form engine, put to the user as prompts with their buttons.
#include "formlib/messages.h"

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "hostenv/hostui.h"

#include "preflib/prefs_store.h"

namespace Forms {

// Puts message boxes to the user as prompts and turns the answer into a button id. The functions
// below take their title and text from string lists or from the caller's pointers and go through
// AskMessage, which asks the current user. The cancelId they pass is the result when there is no
// user or no answer, so it decides what silence means for each question. OneTimeMessage also keeps
// a preference that stops it from asking twice.
int AskMessage(const std::string& title, const std::string& text,
               const std::vector<MessageButton>& buttons, int cancelId) {
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kMessage;
  prompt.title = Util::Cp1252ToUtf8(title);
  prompt.lines.push_back(Util::Cp1252ToUtf8(text));
  for (const MessageButton& b : buttons) {
    Host::PromptButton pb;
    pb.id = b.id;
    pb.text = b.text;
    pb.affirmative = b.affirmative;
    // The cancel button is found by its id. When no button has cancelId, as with the 0 of
    // LXMessageWithButtonsO, none is marked.
    pb.cancel = b.id == cancelId;
    prompt.buttons.push_back(pb);
  }
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given) return cancelId;
  // Only the id of an offered button is passed on. Any other id counts as no answer, so callers
  // need to handle just their own ids and cancelId.
  for (const MessageButton& b : buttons)
    if (b.id == answer.button) return b.id;
  return cancelId;
}

}  // namespace Forms

short MessageContextContainer::YesNoMsgO(HINSTANCE instance, short list, short titleEntry,
                                         short textEntry, short defaultButton, bool /*withHelp*/) {
  // Both strings are held in locals so that their c_str pointers last through the call.
  Util::TString title = GetIndString(instance, list, titleEntry);
  Util::TString text = GetIndString(instance, list, textEntry);
  return YesNoMsgTextO(title.c_str(), text.c_str(), defaultButton);
}

short MessageContextContainer::YesNoMsgTextO(const char* title, const char* text,
                                             short /*defaultButton*/) {
  // No has the id 0 and is also the cancelId, so a user who gives no answer has said No. Null
  // pointers become empty texts, as a std::string cannot be made from null.
  int answer = Forms::AskMessage(title ? title : "", text ? text : "",
                                 {{1, "Yes", true}, {0, "No", false}}, 0);
  return static_cast<short>(answer == 1 ? 1 : 0);
}

short MessageContextContainer::YesNoCancelMsgO(HINSTANCE instance, short list, short titleEntry,
                                               short textEntry, short /*defaultButton*/) {
  Util::TString title = GetIndString(instance, list, titleEntry);
  Util::TString text = GetIndString(instance, list, textEntry);
  // Here a missing answer is kCancel's case rather than No, so the caller can tell a refusal from
  // a question left open.
  return static_cast<short>(Forms::AskMessage(
      title.c_str(), text.c_str(),
      {{kAnswerYes, "Yes", true}, {kAnswerNo, "No", false}, {kAnswerCancel, "Cancel", false}},
      kAnswerCancel));
}

void MessageContextContainer::InfoMsgTextO(const char* title, const char* text) {
  Forms::AskMessage(title ? title : "", text ? text : "", {{1, "OK", true}}, 1);
}

short MessageContextContainer::LXMSG_MessageO(HINSTANCE /*instance*/, HWND /*owner*/,
                                              int /*iconType*/, int buttonSet, short /*list*/,
                                              const char* caption, const char* text) {
  // Only this button set offers a choice, with 2 for Cancel or no answer. Any other value gives a
  // lone OK, and the result is then 1 whatever the user does.
  if (buttonSet == kMessageButtonsOKCancel)
    return static_cast<short>(Forms::AskMessage(caption ? caption : "", text ? text : "",
                                                {{1, "OK", true}, {2, "Cancel", false}}, 2));
  return static_cast<short>(
      Forms::AskMessage(caption ? caption : "", text ? text : "", {{1, "OK", true}}, 1));
}

void WarnMsgO(HINSTANCE instance, short list, short entry, const char* param) {
  Util::TString text;
  FormatTString(text, GetIndString(instance, list, entry), param ? param : "");
  Forms::AskMessage("Warning", text.c_str(), {{1, "OK", true}}, 1);
}

void LXWarnMsgWithTitle02(HINSTANCE instance, short list, short titleEntry, short textEntry) {
  Util::TString title = GetIndString(instance, list, titleEntry);
  Util::TString text = GetIndString(instance, list, textEntry);
  // Only the title has a fallback; an absent text entry still brings up the box.
  Forms::AskMessage(title.IsEmpty() ? "Warning" : title.c_str(), text.c_str(), {{1, "OK", true}},
                    1);
}

void LXWarnMsgWithTitleText(const char* title, const char* text) {
  // The null test must come before the look at the first character. Null and empty titles both
  // become "Warning".
  Forms::AskMessage(title && *title ? title : "Warning", text ? text : "", {{1, "OK", true}}, 1);
}

void LXWarnMsgO(int32_t number) {
  Util::TString text = GetIndString(GetLXWinInstance(), 4000, static_cast<short>(number));
  // A number without an entry in the list is still reported, with the number itself in the text.
  if (text.IsEmpty()) text.Format("Lorvanix warning %d.", number);
  Forms::AskMessage("Warning", text.c_str(), {{1, "OK", true}}, 1);
}

void OneTimeMessage(HWND /*owner*/, int32_t messageId) {
  // Each message has its own preference: id 7 is kept under OneTimeMessage.7.
  std::string key = "OneTimeMessage." + std::to_string(messageId);
  if (Prefs::ReadString(key.c_str(), "") == "1") return;
  Util::TString text = GetIndString(GetLXWinInstance(), 4100, static_cast<short>(messageId));
  // A message without a text is not marked as shown, so it can still appear once its entry exists.
  if (text.IsEmpty()) return;
  Forms::AskMessage("Lorvanix Information", text.c_str(), {{1, "OK", true}}, 1);
  // Marked only after the user was asked, and whatever the answer was, even none.
  Prefs::WriteString(key.c_str(), "1");
}

short LXMessageWithButtonsO(const char* caption, const char* text,
                            const std::vector<std::string>& buttons) {
  std::vector<Forms::MessageButton> offered;
  // Ids count from 1 in the order given, which leaves 0 free to mean no answer: the second of
  // three buttons returns 2. The first is the affirmative one.
  for (size_t i = 0; i < buttons.size(); ++i)
    offered.push_back({static_cast<int>(i + 1), buttons[i], i == 0});
  return static_cast<short>(
      Forms::AskMessage(caption ? caption : "", text ? text : "", offered, 0));
}

// Message boxes whose texts the caller gives directly: confirmations, warnings, errors, notes,
// warnings with a help topic and Yes/No questions. Each names its caller in the host's log.
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "hostenv/hostui.h"

#include "formlib/messages.h"

namespace {

constexpr short kHostTexts = 12100;
constexpr short kApplicationNameEntry = 7;

void Trace(const Util::SourceContext& source, const char* kind) {
  Util::GetOps().Log(Util::kLevelTrace, Util::kEventFlow, source,
                     std::string("formlib: ") + kind + " shown");
}

// A text flagged as HTML is handed on as it is: the front end that shows it renders its markup
// (the console into plain text, a link with its address).
std::string TextOf(const char* text, bool /*html*/) { return text ? text : ""; }

void Show(const char* title, const std::string& text) {
  Forms::AskMessage(title, text, {{1, "OK", true}}, 1);
}

std::string ApplicationName() {
  return GetIndString(GetLXWinInstance(), kHostTexts, kApplicationNameEntry).c_str();
}

}  // namespace

unsigned char LXConfirmMsgO(short /*style*/, const Util::SourceContext& source, const char* text) {
  Trace(source, "confirmation");
  int answer = Forms::AskMessage(ApplicationName(), TextOf(text, false),
                                 {{1, "OK", true}, {2, "Cancel", false}}, 2);
  return answer == 1 ? 1 : 0;
}

void LXWarnMsgO(HWND /*owner*/, const Util::SourceContext& source, const char* text, bool html) {
  Trace(source, "warning");
  Show("Warning", TextOf(text, html));
}

void LXErrorMsgO(HWND /*owner*/, const Util::SourceContext& source, const char* text, bool html) {
  Trace(source, "error");
  Show("Error", TextOf(text, html));
}

void LXInfoMsgO(HWND /*owner*/, const Util::SourceContext& source, const char* text, bool html) {
  Trace(source, "note");
  Show("Information", TextOf(text, html));
}

void WarnMsgWithHelpO(HINSTANCE /*instance*/, short messageId, const char* text,
                      const char* helpTopic, bool html) {
  Util::GetOps().Log(Util::kLevelTrace, Util::kEventFlow, LX_HERE,
                     "formlib: warning " + std::to_string(messageId) + " with help shown");
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kMessage;
  prompt.title = "Warning";
  prompt.lines.push_back(Util::Cp1252ToUtf8(TextOf(text, html)));
  prompt.helpTopic = helpTopic ? helpTopic : "";
  prompt.buttons.push_back({1, "OK", true, true});
  if (Host::User* user = Host::GetUser()) user->Ask(prompt);
}

short MessageContextContainer::YesNoMsgO(HINSTANCE instance, short list, short titleEntry,
                                         const char* text, short defaultButton, bool /*withHelp*/) {
  Util::TString title = GetIndString(instance, list, titleEntry);
  std::string shown = title.IsEmpty() ? ApplicationName() : std::string(title.c_str());
  return YesNoMsgTextO(shown.c_str(), text, defaultButton);
}

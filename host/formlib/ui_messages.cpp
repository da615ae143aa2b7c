// Message boxes whose texts the caller gives directly: confirmations, warnings, errors, notes,
// warnings with a help topic and Yes/No questions. Each names its caller in the host's log.
#include <cctype>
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

// The words of an HTML text: paragraphs and line breaks become line ends, the other tags go,
// and the common entities become their characters.
std::string PlainText(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      std::string tag;
      for (size_t k = i + 1; k < end && tag.size() < 4; ++k) {
        char t = html[k];
        if (t == ' ' || t == '/') {
          if (!tag.empty()) break;
          continue;
        }
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
      }
      if (tag == "br") out += '\n';
      if (tag == "p" && !out.empty() && out.back() != '\n') out += '\n';
      i = end;
    } else if (c == '&') {
      static const struct {
        const char* entity;
        char character;
      } kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                       {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
      bool taken = false;
      for (const auto& e : kEntities) {
        if (html.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
          out += e.character;
          i += std::char_traits<char>::length(e.entity) - 1;
          taken = true;
          break;
        }
      }
      if (!taken) out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::string TextOf(const char* text, bool html) {
  std::string plain = text ? text : "";
  return html ? PlainText(plain) : plain;
}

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

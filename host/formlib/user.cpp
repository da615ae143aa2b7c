// The user behind the headless form engine: the current Host::User, the text of a prompt,
// answer lines and the scripted user of tests and answers files.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "hostenv/hostui.h"

namespace Host {
namespace {

User* g_user = nullptr;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Button texts match ignoring case and the '&' of mnemonics.
std::string Plain(const std::string& s) {
  std::string out;
  for (char c : Trim(s))
    if (c != '&') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const PromptButton* ButtonByText(const Prompt& prompt, const std::string& text) {
  std::string want = Plain(text);
  for (const PromptButton& b : prompt.buttons)
    if (Plain(b.text) == want) return &b;
  return nullptr;
}

const PromptField* FieldByName(const Prompt& prompt, const std::string& name) {
  std::string want = Plain(name);
  for (const PromptField& f : prompt.fields) {
    if (Plain(f.label) == want || std::to_string(f.id) == want) return &f;
  }
  return nullptr;
}

std::string Describe(const Answer& answer, const Prompt& prompt) {
  if (!answer.given) return "(no answer)";
  if (prompt.kind == Prompt::Kind::kOpenFile || prompt.kind == Prompt::Kind::kSaveFile)
    return answer.path.empty() ? "(cancel)" : answer.path;
  std::string text;
  for (const auto& [id, value] : answer.fields) {
    bool secret = false;
    std::string label = std::to_string(id);
    for (const PromptField& f : prompt.fields) {
      if (f.id == id) {
        secret = f.secret;
        label = f.label;
      }
    }
    text += label + "=" + (secret ? std::string(value.size(), '*') : value) + "  ";
  }
  for (const PromptButton& b : prompt.buttons)
    if (b.id == answer.button) text += b.text;
  return text;
}

}  // namespace

void SetUser(User* user) { g_user = user; }

User* GetUser() { return g_user; }

const PromptButton* AffirmativeButton(const Prompt& prompt) {
  for (const PromptButton& b : prompt.buttons)
    if (b.affirmative) return &b;
  for (const PromptButton& b : prompt.buttons)
    if (!b.cancel) return &b;
  return prompt.buttons.empty() ? nullptr : &prompt.buttons.front();
}

const PromptButton* CancelButton(const Prompt& prompt) {
  for (const PromptButton& b : prompt.buttons)
    if (b.cancel) return &b;
  return prompt.buttons.empty() ? nullptr : &prompt.buttons.back();
}

std::string DescribePrompt(const Prompt& prompt) {
  std::ostringstream out;
  switch (prompt.kind) {
    case Prompt::Kind::kOpenFile:
      out << "[Open file] ";
      break;
    case Prompt::Kind::kSaveFile:
      out << "[Save file] ";
      break;
    default:
      break;
  }
  out << "[" << prompt.title << "]\n";
  for (const std::string& line : prompt.lines) {
    std::istringstream lines(line);
    std::string part;
    while (std::getline(lines, part)) out << "  " << part << "\n";
  }
  for (const PromptField& f : prompt.fields) {
    if (f.check) {
      out << "  [" << (f.value == "1" ? "x" : " ") << "] " << f.label << "\n";
      continue;
    }
    out << "  " << f.label << ": " << (f.secret ? std::string(f.value.size(), '*') : f.value)
        << "\n";
  }
  if (!prompt.filter.empty()) out << "  files: " << prompt.filter << "\n";
  if (!prompt.buttons.empty()) {
    out << " ";
    for (const PromptButton& b : prompt.buttons) out << " [" << b.text << "]";
    out << "\n";
  }
  return out.str();
}

bool ParseAnswerLine(const Prompt& prompt, const std::string& rawLine, Answer& answer,
                     std::string& error) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  answer = Answer{};
  if (prompt.kind == Prompt::Kind::kOpenFile || prompt.kind == Prompt::Kind::kSaveFile) {
    answer.given = true;
    answer.path = Trim(line);
    return true;
  }
  if (const PromptButton* b = ButtonByText(prompt, line)) {
    answer.given = true;
    answer.button = b->id;
    return true;
  }
  // field=value pairs, separated by tabs; button=TEXT picks the button.
  const PromptButton* button = nullptr;
  std::istringstream pairs(line);
  std::string pair;
  bool any = false;
  while (std::getline(pairs, pair, '\t')) {
    if (Trim(pair).empty()) continue;
    size_t eq = pair.find('=');
    if (eq == std::string::npos) {
      error = "no button or field matches \"" + pair + "\"";
      return false;
    }
    std::string name = pair.substr(0, eq);
    std::string value = pair.substr(eq + 1);
    if (Plain(name) == "button") {
      button = ButtonByText(prompt, value);
      if (!button) {
        error = "no button \"" + value + "\"";
        return false;
      }
      continue;
    }
    const PromptField* f = FieldByName(prompt, name);
    if (!f) {
      error = "no field \"" + Trim(name) + "\"";
      return false;
    }
    answer.fields.emplace_back(f->id, value);
    any = true;
  }
  if (!any && !button) {
    error = "no button or field matches \"" + line + "\"";
    return false;
  }
  if (!button) button = AffirmativeButton(prompt);
  answer.given = true;
  answer.button = button ? button->id : 0;
  return true;
}

bool ScriptedUser::WasShown(const std::string& text) const {
  for (const Exchange& e : m_shown) {
    if (e.prompt.title.find(text) != std::string::npos) return true;
    for (const std::string& line : e.prompt.lines)
      if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

Answer ScriptedUser::Ask(const Prompt& prompt) {
  Answer answer;
  if (m_out) std::fputs(DescribePrompt(prompt).c_str(), m_out);
  while (!m_answers.empty() && !answer.given) {
    std::string line = m_answers.front();
    m_answers.pop_front();
    std::string error;
    if (!ParseAnswerLine(prompt, line, answer, error) && m_err)
      std::fprintf(m_err, "answer \"%s\" does not fit [%s]: %s\n", line.c_str(),
                   prompt.title.c_str(), error.c_str());
  }
  if (!answer.given && m_affirmative) {
    if (const PromptButton* b = AffirmativeButton(prompt)) {
      answer.given = true;
      answer.button = b->id;
    }
  }
  if (!answer.given && m_err)
    std::fprintf(m_err, "no answer left for [%s]: cancelled\n", prompt.title.c_str());
  if (m_out) std::fprintf(m_out, "> %s\n", Describe(answer, prompt).c_str());
  m_shown.push_back({prompt, answer});
  return answer;
}

}  // namespace Host

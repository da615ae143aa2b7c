// Answers from a file, taken as the terminal takes typed ones.
#include "answers_user.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "console_notes.h"
#include "output.h"

namespace {

// Ask works through a queue that Load fills once, so Load has to come first; it also sets the path
// that complaints name. Each prompt takes lines from the front: a line is tried as a button
// number, except in file dialogs, and then as fields or a path by Host::ParseAnswerLine. A refused
// line is reported and dropped, and the next one is tried on the same prompt. With the queue
// empty, m_affirmative decides between the affirmative button and no answer. Prompts and echoed
// answers go to stdout, complaints to stderr.
constexpr size_t kEchoBytes = 200;  // an echoed line is cut after this many bytes
constexpr size_t kMaxAnswerLines = 100000;

bool IsFileDialog(const Host::Prompt& prompt) {
  return prompt.kind == Host::Prompt::Kind::kOpenFile ||
         prompt.kind == Host::Prompt::Kind::kSaveFile;
}

}  // namespace

const Host::PromptButton* ButtonByNumber(const Host::Prompt& prompt, const std::string& line) {
  // Only one to three plain digits pass, so strtoul meets no sign, space or overflow: "007" names
  // button 7, "1000" names none.
  if (line.empty() || line.size() > 3 || line.find_first_not_of("0123456789") != std::string::npos)
    return nullptr;
  size_t number = std::strtoul(line.c_str(), nullptr, 10);
  // With three buttons "3" gives index 2, while "0" and "4" give null.
  if (number < 1 || number > prompt.buttons.size()) return nullptr;
  // The pointer is into the prompt's own list, so it must not outlive the prompt.
  return &prompt.buttons[number - 1];
}

std::string DescribeAnswer(const Host::Prompt& prompt, const Host::Answer& answer) {
  if (!answer.given) return "(no answer)";
  if (IsFileDialog(prompt))
    return answer.path.empty() ? "(cancel)" : EscapeText(answer.path, kEchoBytes);
  std::string text;
  for (const auto& [id, value] : answer.fields) {
    // The id stands in as the label when no field of the prompt has it.
    std::string label = std::to_string(id);
    std::string shown = value;
    bool secret = false;
    for (const Host::PromptField& f : prompt.fields) {
      if (f.id != id) continue;
      label = f.label;
      secret = f.secret;
      // A choice is echoed as the user reads it, not by its number.
      for (const Host::PromptOption& o : f.options)
        if (std::to_string(o.id) == value) shown = o.text;
      // A check box echoes "yes" only for "1"; any other value reads "no".
      if (f.kind == Host::PromptField::Kind::kCheck) shown = value == "1" ? "yes" : "no";
    }
    // The mask is built from the raw value, one asterisk per byte: "1234" becomes "****".
    text += label + "=" + (secret ? std::string(value.size(), '*') : shown) + "  ";
  }
  for (const Host::PromptButton& b : prompt.buttons)
    if (b.id == answer.button) text += b.text;
  return EscapeText(text, kEchoBytes);
}

std::string AnswerLineForMessage(const std::string& line) {
  std::string shown;
  std::istringstream pairs(line);
  std::string pair;
  bool first = true;
  while (std::getline(pairs, pair, '\t')) {
    // The cut is at the first '=', so "code=12=34" shows as "code=..."; a piece without '=' is
    // shown whole.
    size_t eq = pair.find('=');
    if (!first) shown += '\t';
    shown += eq == std::string::npos ? pair : pair.substr(0, eq + 1) + "...";
    first = false;
  }
  return EscapeText(shown, kEchoBytes);
}

bool AnswersFileUser::Load(const std::string& path, std::string& error) {
  // A folder opens as a stream that reads nothing: it would pass for a file of no answers.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot read the answers file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "the answers file " + path + " is a folder, not a file of answers";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the answers file " + path + ": " + std::strerror(errno);
    return false;
  }
  m_path = path;
  std::string line;
  // Skipped lines count too, so the number in a message is the one an editor shows.
  for (size_t number = 1; std::getline(in, line); ++number) {
    // The mark goes before the '#' test, or a comment on the first line would be taken for an
    // answer.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The '#' counts only in the first column; an indented one is an answer line.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    if (m_lines.size() >= kMaxAnswerLines) {
      error = "the answers file " + path + " holds more than " + std::to_string(kMaxAnswerLines) +
              " answers";
      return false;
    }
    m_lines.push_back({number, line});
  }
  // getline stops alike at the end and on a read error; bad() tells them apart.
  if (in.bad()) {
    error = "cannot read the answers file " + path + " to its end";
    return false;
  }
  return true;
}

Host::Answer AnswersFileUser::Ask(const Host::Prompt& prompt) {
  std::string described = DescribeWithNotes(prompt);
  std::fputs(described.c_str(), stdout);
  Host::Answer answer;
  while (!m_lines.empty() && !answer.given) {
    Line line = m_lines.front();
    // The line leaves the queue before it is tried, so a refused one is not met again and the loop
    // must end.
    m_lines.pop_front();
    // In a file dialog a bare number may be a file name, so it goes to the parser as text.
    if (!IsFileDialog(prompt)) {
      if (const Host::PromptButton* b = ButtonByNumber(prompt, line.text)) {
        answer.given = true;
        answer.button = b->id;
        break;
      }
    }
    std::string error;
    if (!Host::ParseAnswerLine(prompt, line.text, answer, error))
      std::fprintf(stderr, "lorvanix: %s line %zu (%s) does not answer [%s]: %s\n", m_path.c_str(),
                   line.number, AnswerLineForMessage(line.text).c_str(),
                   EscapeText(prompt.title, kEchoBytes).c_str(),
                   EscapeText(error, kEchoBytes).c_str());
  }
  // The key joins form id and shown text. A form that returns unchanged fails the second insert
  // and gets its cancel button; one with changed text is new and gets the affirmative again.
  // Windows answered by file lines are not recorded.
  if (!answer.given && m_affirmative) {
    // A window shown again just as --yes answered it before would loop: its cancel ends it.
    bool again = prompt.kind == Host::Prompt::Kind::kForm &&
                 !m_affirmedWindows.insert(std::to_string(prompt.formId) + described).second;
    const Host::PromptButton* b =
        again ? Host::CancelButton(prompt) : Host::AffirmativeButton(prompt);
    // A prompt without the wanted button stays unanswered and falls to the cancelled message
    // below.
    if (b) {
      answer.given = true;
      answer.button = b->id;
      if (again)
        std::fprintf(stderr, "lorvanix: --yes: [%s] came again with nothing new: %s\n",
                     EscapeText(prompt.title, kEchoBytes).c_str(),
                     EscapeText(b->text, kEchoBytes).c_str());
    }
  }
  if (!answer.given)
    std::fprintf(stderr, "lorvanix: no answer left for [%s]: cancelled\n",
                 EscapeText(prompt.title, kEchoBytes).c_str());
  std::printf("> %s\n", DescribeAnswer(prompt, answer).c_str());
  // stdout may be buffered where stderr is not; the flush puts the echo out before the caller goes
  // on.
  std::fflush(stdout);
  return answer;
}

// Terminal answers: a button by its text or number, fields one by one, a path for files.
#include "terminal_user.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "answers_user.h"
#include "console_notes.h"
#include "output.h"

namespace {

bool ReadLine(std::string& line, bool secret) {
  // Echo is only touched when standard input is a terminal; a secret piped in is read like any
  // other line.
  bool tty = secret && ::isatty(STDIN_FILENO);
  termios saved{};
  if (tty) {
    ::tcgetattr(STDIN_FILENO, &saved);
    // The change is made on a copy, so the saved settings can be put back unaltered whether or not
    // the read succeeded.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter that ended the hidden line was not echoed, so the cursor has to be moved to a new
    // line here.
    std::fputs("\n", stdout);
  }
  // Input with CRLF line ends leaves a carriage return that would otherwise become part of the
  // answer.
  if (ok && !line.empty() && line.back() == '\r') line.pop_back();
  return ok;
}

// Input ended before an answer: the question is cancelled, and the user told so.
Host::Answer InputEnded(const Host::Prompt& prompt) {
  std::fputs("\n", stdout);
  // Flushed before writing to stderr, so the message follows the prompt it belongs to.
  std::fflush(stdout);
  std::fprintf(stderr, "lorvanix: no answer for [%s] (input ended): cancelled\n",
               EscapeText(prompt.title, 200).c_str());
  return Host::Answer{};
}

}  // namespace

bool ReadTerminalLine(std::string& line, bool secret) { return ReadLine(line, secret); }

Host::Answer TerminalUser::Ask(const Host::Prompt& prompt) {
  std::fputs(DescribeWithNotes(prompt).c_str(), stdout);
  Host::Answer answer;
  std::string line;
  if (prompt.kind == Host::Prompt::Kind::kOpenFile ||
      prompt.kind == Host::Prompt::Kind::kSaveFile) {
    std::fputs("file> ", stdout);
    std::fflush(stdout);
    if (!ReadLine(line, false)) return InputEnded(prompt);
    // An empty path returns the answer with given left as it was constructed.
    if (line.empty()) return answer;
    answer.given = true;
    answer.path = line;
    return answer;
  }
  for (const Host::PromptField& f : prompt.fields) {
    if (!f.enabled || f.kind == Host::PromptField::Kind::kTable) continue;
    // A field that shows a value keeps it on an empty line; a choice takes its number.
    bool keeps = f.kind != Host::PromptField::Kind::kText || !f.value.empty();
    std::printf("%s%s> ", f.label.c_str(), keeps ? " (empty keeps it)" : "");
    std::fflush(stdout);
    if (!ReadLine(line, f.secret)) return InputEnded(prompt);
    if (line.empty() && keeps) continue;
    Host::Answer one;
    std::string error;
    // Choices go through ParseAnswerLine as "label=line"; text skips it and is stored under the
    // field's id exactly as typed.
    if (f.kind != Host::PromptField::Kind::kText &&
        !Host::ParseAnswerLine(prompt, f.label + "=" + line, one, error)) {
      std::printf("  %s\n", error.c_str());
      continue;
    }
    if (f.kind == Host::PromptField::Kind::kText)
      answer.fields.emplace_back(f.id, line);
    else
      answer.fields.insert(answer.fields.end(), one.fields.begin(), one.fields.end());
  }
  for (;;) {
    std::fputs("> ", stdout);
    std::fflush(stdout);
    if (!ReadLine(line, false)) return InputEnded(prompt);
    // Enter takes the first affirmative button in the prompt's order, along with the fields
    // collected above.
    if (line.empty()) {
      // Enter takes the default button; a question without one (a removal) wants an answer.
      for (const Host::PromptButton& b : prompt.buttons) {
        if (!b.affirmative) continue;
        answer.given = true;
        answer.button = b.id;
        return answer;
      }
      std::printf("  type a button's text or number\n");
      continue;
    }
    // A button number is tried before the line is parsed as an answer.
    if (const Host::PromptButton* b = ButtonByNumber(prompt, line)) {
      answer.given = true;
      answer.button = b->id;
      return answer;
    }
    Host::Answer typed;
    std::string error;
    if (Host::ParseAnswerLine(prompt, line, typed, error)) {
      // A line that sets no fields or cells itself carries the ones entered above; a line that
      // sets some is returned with just those.
      if (typed.fields.empty() && typed.cells.empty()) typed.fields = answer.fields;
      return typed;
    }
    std::printf("  %s\n", EscapeText(error, 200).c_str());
  }
}

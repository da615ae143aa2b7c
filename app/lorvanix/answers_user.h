// The user of an answers file (--answers FILE): each question is printed and answered by the
// next line of the file, read as the terminal reads a typed answer. With --yes, questions
// after the last line get their affirmative button, a window once for each thing it shows (one
// shown again as it was, after its affirmative, gets its cancel button: nothing new came of
// it); without, their cancel button.
#pragma once

#include <deque>
#include <set>
#include <string>

#include "hostenv/hostui.h"

// The button a typed number names (1 for the first), or null.
const Host::PromptButton* ButtonByNumber(const Host::Prompt& prompt, const std::string& line);
// The answer as the console echoes it: the button's text, fields as label=value (secret ones
// hidden), or the path; escaped and cut to a line.
std::string DescribeAnswer(const Host::Prompt& prompt, const Host::Answer& answer);
// A line of an answers file as the console names it in a message: escaped, cut, and with the
// values of field=value pairs hidden (one may be a PIN).
std::string AnswerLineForMessage(const std::string& line);

class AnswersFileUser : public Host::User {
 public:
  // Reads the file: a byte-order mark and CRLF line ends are taken, blank lines and lines
  // starting with '#' skipped. False when it cannot be read.
  bool Load(const std::string& path, std::string& error);
  void SetAffirmativeWhenEmpty(bool on) { m_affirmative = on; }
  Host::Answer Ask(const Host::Prompt& prompt) override;

 private:
  struct Line {
    size_t number;  // in the file, from 1
    std::string text;
  };
  std::deque<Line> m_lines;
  std::string m_path;
  bool m_affirmative = false;
  std::set<std::string> m_affirmedWindows;  // windows --yes answered, as they were shown
};

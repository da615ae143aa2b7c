// The user at the host: every form and message box of the headless form engine is put to a
// Host::User. Tests install a ScriptedUser (queued answers, a record of what was shown); the
// console host installs the terminal or an answers file.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/win.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// One choice of a choice or list field: radios of a group, items of a pick list.
struct PromptOption {
  int id = 0;
  std::string text;
  bool selected = false;
  bool enabled = true;
};

// A table's rows as texts; the user changes a cell by its column's title and row number.
struct PromptTable {
  std::vector<std::string> columns;
  std::vector<bool> editable;  // per column, of the rows shown
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<bool>> enabled;  // per row and column
  int selectedRow = -1;
};

struct PromptField {
  // kText a typed value; kChoice one of its options (radios); kCheck yes or no; kList one of
  // its options (a pick list); kTable cells of the table.
  enum class Kind { kText, kChoice, kCheck, kList, kTable };
  Kind kind = Kind::kText;
  int id = 0;
  std::string label;
  std::string value;
  bool secret = false;
  int maxLength = 0;
  bool enabled = true;
  std::vector<PromptOption> options;
  PromptTable table;
};

struct PromptButton {
  int id = 0;
  std::string text;
  bool affirmative = false;
  bool cancel = false;
};

struct Prompt {
  enum class Kind { kMessage, kForm, kOpenFile, kSaveFile };
  Kind kind = Kind::kMessage;
  int formId = 0;
  std::string title;
  std::vector<std::string> lines;
  std::vector<PromptField> fields;
  std::vector<PromptButton> buttons;
  std::string helpTopic;
  std::string filter;  // file dialogs: the file types offered
  int focus = 0;       // the field the form put the focus on (0 none)
};

// A changed table cell: the table field's id, the row (from 0) and the column (from 0).
struct CellAnswer {
  int table = 0;
  int row = 0;
  int column = 0;
  std::string value;
};

struct Answer {
  bool given = false;  // false: the user gave no answer (nothing left, end of input)
  int button = 0;
  // Field values in the order given: typed text; the option's id for choice and list
  // fields; "1" or "0" for check boxes.
  std::vector<std::pair<int, std::string>> fields;
  std::vector<CellAnswer> cells;
  std::string path;  // file dialogs
};

class User {
 public:
  virtual ~User() = default;
  virtual Answer Ask(const Prompt& prompt) = 0;
};

// Puts a modeless form to the current user until it closes (the console's window loop);
// the form is destroyed when it has closed. A form that is not open returns at once.
void RunWindow(HWND form);

// The current user; without one every question gets its cancel answer.
void SetUser(User* user);
User* GetUser();

// The text of a prompt as a person reads it (UTF-8; secret values hidden).
std::string DescribePrompt(const Prompt& prompt);
const PromptButton* AffirmativeButton(const Prompt& prompt);
const PromptButton* CancelButton(const Prompt& prompt);
// Turns one answer line into an answer for the prompt: a button's text, a file path, or
// field=value pairs separated by tabs (optionally with button=TEXT). A choice or list takes an
// option's text or its number as shown; a check box yes or no; a table cell is named
// COLUMN[ROW] (rows from 1). False when the line fits nothing the prompt offers.
bool ParseAnswerLine(const Prompt& prompt, const std::string& line, Answer& answer,
                     std::string& error);

class ScriptedUser : public User {
 public:
  ScriptedUser() = default;
  void Queue(std::string answer) { m_answers.push_back(std::move(answer)); }
  // Answers every question with its affirmative button once the queue is empty.
  void SetAffirmativeWhenEmpty(bool on) { m_affirmative = on; }
  // Prints every question and the answer taken (the console host's answers file).
  void SetEcho(FILE* out, FILE* err) {
    m_out = out;
    m_err = err;
  }
  size_t Remaining() const { return m_answers.size(); }

  struct Exchange {
    Prompt prompt;
    Answer answer;
  };
  const std::vector<Exchange>& Shown() const { return m_shown; }
  void ClearShown() { m_shown.clear(); }
  // The prompts shown whose lines or title contain the text.
  bool WasShown(const std::string& text) const;

  Answer Ask(const Prompt& prompt) override;

 private:
  std::deque<std::string> m_answers;
  std::vector<Exchange> m_shown;
  bool m_affirmative = false;
  FILE* m_out = nullptr;
  FILE* m_err = nullptr;
};

}  // namespace Host

#pragma GCC visibility pop

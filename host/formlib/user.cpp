// The user behind the headless form engine: the current Host::User, the text of a prompt,
// answer lines and the scripted user of tests and answers files.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "hostenv/hostui.h"

#include "hostenv/internal.h"

namespace Host {
namespace {

// Turns prompts into text and answer lines into Answers, and keeps the pointer to the current
// user. ScriptedUser::Ask writes the prompt with DescribePrompt, takes queued lines until
// ParseAnswerLine accepts one, and records the exchange for WasShown. The parser resolves names
// against the prompt itself, so the numbers printed for options and table rows must stay the ones
// that OptionNamed and CellNamed count by. Helpers that find a button, field or option return
// pointers into the prompt, which must outlive them.
User* g_user = nullptr;

std::string Trim(const std::string& s) { return Trimmed(s, " \t\r\n"); }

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
    // A table has no single value; its cells are answered as COLUMN[ROW], which CellNamed reads.
    if (f.kind == PromptField::Kind::kTable) continue;
    if (Plain(f.label) == want || std::to_string(f.id) == want) return &f;
  }
  return nullptr;
}

bool IsDigits(const std::string& text) {
  // Five digits at most, so std::stoi on an accepted text cannot overflow an int.
  return !text.empty() && text.size() < 6 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The option a value names: its text, or its number as shown (from 1).
const PromptOption* OptionNamed(const PromptField& field, const std::string& value) {
  std::string want = Plain(value);
  for (const PromptOption& o : field.options)
    if (Plain(o.text) == want) return &o;
  // Texts are tried first: among options "3", "2" and "1" the value "3" names the first, not the
  // third. The number is a position in the list, not the option's id.
  if (IsDigits(want)) {
    size_t n = static_cast<size_t>(std::stoi(want));
    if (n >= 1 && n <= field.options.size()) return &field.options[n - 1];
  }
  return nullptr;
}

// "yes"/"no" and their kin; -1 for anything else.
int Truth(const std::string& value) {
  std::string v = Plain(value);
  if (v == "yes" || v == "y" || v == "on" || v == "true" || v == "1" || v == "x") return 1;
  // An empty value counts as no, so "NAME=" turns a check box off.
  if (v == "no" || v == "n" || v == "off" || v == "false" || v == "0" || v.empty()) return 0;
  return -1;
}

// The value of a field's answer as the form engine takes it; false with the reason.
// A field disabled now can be answered after others of the same line, whose values the form
// takes first and which may enable it.
bool FieldValue(const PromptField& field, const std::string& value, std::string& out,
                std::string& error, bool afterOthers) {
  if (!field.enabled && !afterOthers) {
    error = "\"" + field.label + "\" cannot be changed now";
    return false;
  }
  switch (field.kind) {
    case PromptField::Kind::kChoice:
    case PromptField::Kind::kList: {
      const PromptOption* o = OptionNamed(field, value);
      if (!o) {
        error = "\"" + field.label + "\" has no choice \"" + value + "\"";
        return false;
      }
      if (!o->enabled) {
        error = "\"" + o->text + "\" cannot be chosen now";
        return false;
      }
      // The form gets the option's id and not what was typed: with ids 10 and 20, choosing by the
      // number 2 gives "20".
      out = std::to_string(o->id);
      return true;
    }
    case PromptField::Kind::kCheck: {
      int t = Truth(value);
      if (t < 0) {
        error = "\"" + field.label + "\" takes yes or no";
        return false;
      }
      out = t ? "1" : "0";
      return true;
    }
    default:
      // Text is passed on untrimmed, blanks included.
      out = value;
      return true;
  }
}

// A table cell named COLUMN[ROW]; false when the name is not of that form.
bool CellNamed(const Prompt& prompt, const std::string& name, CellAnswer& cell,
               std::string& error) {
  std::string text = Trim(name);
  // "Qty[2]" gives column "qty" and row "2", stored as row 1. The last '[' counts, so a column
  // title may hold brackets itself, as in "Net [kg][3]".
  size_t open = text.rfind('[');
  if (open == std::string::npos || text.empty() || text.back() != ']') return false;
  std::string column = Plain(text.substr(0, open));
  // The '[' lies before the closing ']', so the length cannot fall below zero; "Qty[]" gives an
  // empty row, which IsDigits refuses.
  std::string row = Trim(text.substr(open + 1, text.size() - open - 2));
  if (!IsDigits(row)) return false;
  int r = std::stoi(row);
  for (const PromptField& f : prompt.fields) {
    if (f.kind != PromptField::Kind::kTable) continue;
    for (size_t c = 0; c < f.table.columns.size(); ++c) {
      if (Plain(f.table.columns[c]) != column) continue;
      // True with an error set means that the name was a cell's but the cell cannot be taken; the
      // caller tells this from false, which an unknown column gives.
      if (r < 1 || static_cast<size_t>(r) > f.table.rows.size()) {
        error = "the table has no row " + row;
        return true;
      }
      size_t rowIndex = static_cast<size_t>(r - 1);
      // Column, table and cell must all permit the change, and a flag missing from a short vector
      // counts as a no.
      bool editable = c < f.table.editable.size() && f.table.editable[c] && f.enabled &&
                      rowIndex < f.table.enabled.size() && c < f.table.enabled[rowIndex].size() &&
                      f.table.enabled[rowIndex][c];
      if (!editable) {
        error = "\"" + f.table.columns[c] + "\" of row " + row + " cannot be changed";
        return true;
      }
      cell.table = f.id;
      cell.row = r - 1;
      cell.column = static_cast<int>(c);
      return true;
    }
  }
  return false;
}

std::string CellText(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  return out + std::string(width - out.size(), ' ');
}

void DescribeTable(std::ostringstream& out, const PromptField& f) {
  const PromptTable& t = f.table;
  std::vector<size_t> widths;
  for (size_t c = 0; c < t.columns.size(); ++c) {
    size_t w = t.columns[c].size();
    for (const std::vector<std::string>& row : t.rows)
      if (c < row.size()) w = std::max(w, row[c].size());
    // The longest text sets the width, up to 34 characters, beyond which CellText cuts.
    widths.push_back(std::min<size_t>(w, 34));
  }
  out << "  " << f.label << ":\n";
  out << "      #  ";
  for (size_t c = 0; c < t.columns.size(); ++c) out << CellText(t.columns[c], widths[c]) << "  ";
  out << "\n";
  for (size_t r = 0; r < t.rows.size(); ++r) {
    char number[32];
    // Four characters of marker, three of number and two blanks make nine, as in the heading, so
    // '#' stands above the last digit for rows up to 999.
    std::snprintf(number, sizeof number, "%s%3zu  ",
                  static_cast<int>(r) == t.selectedRow ? "   >" : "    ", r + 1);
    out << number;
    for (size_t c = 0; c < t.columns.size(); ++c)
      out << CellText(c < t.rows[r].size() ? t.rows[r][c] : "", widths[c]) << "  ";
    out << "\n";
  }
  if (t.rows.empty()) out << "      (no rows)\n";
}

void DescribeField(std::ostringstream& out, const PromptField& f) {
  const char* off = f.enabled ? "" : "  (not available)";
  switch (f.kind) {
    case PromptField::Kind::kChoice:
    case PromptField::Kind::kList: {
      out << "  " << f.label << ":" << off << "\n";
      for (size_t i = 0; i < f.options.size(); ++i) {
        const PromptOption& o = f.options[i];
        out << "    " << (i + 1) << ") " << (o.selected ? "(*) " : "( ) ")
            << (o.text.empty() && o.id == 0 ? "(none)" : o.text)
            << (o.enabled ? "" : "  (not available)") << "\n";
      }
      break;
    }
    case PromptField::Kind::kCheck:
      out << "  " << f.label << ": " << (f.value == "1" ? "yes" : "no") << off << "\n";
      break;
    case PromptField::Kind::kTable:
      DescribeTable(out, f);
      break;
    default:
      out << "  " << f.label << ": " << (f.secret ? std::string(f.value.size(), '*') : f.value)
          << off << "\n";
      break;
  }
}

std::string Describe(const Answer& answer, const Prompt& prompt) {
  if (!answer.given) return "(no answer)";
  if (prompt.kind == Prompt::Kind::kOpenFile || prompt.kind == Prompt::Kind::kSaveFile)
    return answer.path.empty() ? "(cancel)" : answer.path;
  std::string text;
  // Ids are turned back into what the user saw: the value "20" of a field "Color" whose option 20
  // is "Red" reads "Color=Red". An id that the prompt lacks stays a number.
  for (const auto& [id, value] : answer.fields) {
    bool secret = false;
    std::string label = std::to_string(id);
    std::string shown = value;
    for (const PromptField& f : prompt.fields) {
      if (f.id != id) continue;
      secret = f.secret;
      label = f.label;
      for (const PromptOption& o : f.options)
        if (std::to_string(o.id) == value) shown = o.text;
      if (f.kind == PromptField::Kind::kCheck) shown = value == "1" ? "yes" : "no";
    }
    text += label + "=" + (secret ? std::string(value.size(), '*') : shown) + "  ";
  }
  for (const CellAnswer& c : answer.cells) {
    std::string column = std::to_string(c.column);
    for (const PromptField& f : prompt.fields)
      if (f.id == c.table && static_cast<size_t>(c.column) < f.table.columns.size())
        column = f.table.columns[static_cast<size_t>(c.column)];
    text += column + "[" + std::to_string(c.row + 1) + "]=" + c.value + "  ";
  }
  for (const PromptButton& b : prompt.buttons)
    if (b.id == answer.button) text += b.text;
  return text;
}

}  // namespace

// The pointer is kept without ownership: the user must live until another, or null, is set.
void SetUser(User* user) { g_user = user; }

User* GetUser() { return g_user; }

// A button flagged affirmative comes first, then the first that does not cancel, then the first of
// all. That last fallback can be a cancel button, which ParseAnswerLine checks for; null means
// that the prompt has no buttons.
const PromptButton* AffirmativeButton(const Prompt& prompt) {
  for (const PromptButton& b : prompt.buttons)
    if (b.affirmative) return &b;
  for (const PromptButton& b : prompt.buttons)
    if (!b.cancel) return &b;
  return prompt.buttons.empty() ? nullptr : &prompt.buttons.front();
}

// With none flagged the last button stands in, so a message with OK alone gives OK.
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
  bool choices = false;
  bool table = false;
  for (const PromptField& f : prompt.fields) {
    DescribeField(out, f);
    choices = choices || f.kind != PromptField::Kind::kText;
    table = table || f.kind == PromptField::Kind::kTable;
  }
  if (!prompt.filter.empty()) out << "  files: " << prompt.filter << "\n";
  if (!prompt.buttons.empty()) {
    out << " ";
    for (const PromptButton& b : prompt.buttons) out << " [" << b.text << "]";
    out << "\n";
  }
  if (choices) {
    // How to answer a form of choices, said where the form is read.
    out << "  (answer with NAME=VALUE pairs separated by tabs: a choice by its text or number";
    if (table) out << ", a table cell as COLUMN[ROW]=VALUE";
    out << "; end with button=BUTTON, or give a button alone)\n";
  }
  return out.str();
}

// Tries the line as a path, then as a button's text, then as tab-separated pairs. On false the
// reason is in error and answer.given stays false, though fields read before the failing pair may
// already be in answer.
bool ParseAnswerLine(const Prompt& prompt, const std::string& rawLine, Answer& answer,
                     std::string& error) {
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  answer = Answer{};
  if (prompt.kind == Prompt::Kind::kOpenFile || prompt.kind == Prompt::Kind::kSaveFile) {
    answer.given = true;
    // The whole line is the path, so even an empty one is an answer; Describe shows it as a
    // cancel.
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
    // The first '=' splits the pair, so "Filter=a=b" gives the value "a=b".
    size_t eq = pair.find('=');
    if (eq == std::string::npos) {
      error = "no button or field matches \"" + pair + "\"";
      return false;
    }
    std::string name = pair.substr(0, eq);
    std::string value = pair.substr(eq + 1);
    // "button" is taken before field names, so a field of that label can be reached only by its
    // number. A later button pair replaces an earlier one.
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
      CellAnswer cell;
      // CellNamed reports through error, and text left there by the caller would make a good cell
      // look refused.
      error.clear();
      if (CellNamed(prompt, name, cell, error)) {
        if (!error.empty()) return false;
        cell.value = value;
        answer.cells.push_back(cell);
        any = true;
        continue;
      }
      error = "no field \"" + Trim(name) + "\"";
      return false;
    }
    std::string taken;
    // Here any says that an earlier pair of this line was accepted: after "Use=yes" the pair
    // "Name=x" may fill a Name still disabled in the prompt, while "Name=x" put first is refused.
    if (!FieldValue(*f, value, taken, error, any)) return false;
    answer.fields.emplace_back(f->id, taken);
    any = true;
  }
  if (!any && !button) {
    error = "no button or field matches \"" + line + "\"";
    return false;
  }
  // Fields alone press the form's affirmative button; never a cancel button, which would
  // throw the values away: with none other offered the form is asked again.
  if (!button) {
    const PromptButton* affirmative = AffirmativeButton(prompt);
    if (affirmative && !affirmative->cancel) button = affirmative;
  }
  answer.given = true;
  answer.button = button ? button->id : 0;
  return true;
}

// Looks for the text as a case-sensitive part of titles and lines; fields and buttons are not
// searched.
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
  // A line that does not fit is used up and the next is tried: for a Yes/No question, "maybe" then
  // "yes" reports the first and answers with the second.
  while (!m_answers.empty() && !answer.given) {
    std::string line = m_answers.front();
    m_answers.pop_front();
    std::string error;
    if (!ParseAnswerLine(prompt, line, answer, error) && m_err)
      std::fprintf(m_err, "answer \"%s\" does not fit [%s]: %s\n", line.c_str(),
                   prompt.title.c_str(), error.c_str());
  }
  // When no line has fitted, m_affirmative presses the default button; a prompt without buttons
  // still goes unanswered.
  if (!answer.given && m_affirmative) {
    if (const PromptButton* b = AffirmativeButton(prompt)) {
      answer.given = true;
      answer.button = b->id;
    }
  }
  if (!answer.given && m_err)
    std::fprintf(m_err, "no answer left for [%s]: cancelled\n", prompt.title.c_str());
  if (m_out) std::fprintf(m_out, "> %s\n", Describe(answer, prompt).c_str());
  // Recorded even when no answer was given, so WasShown finds unanswered prompts too.
  m_shown.push_back({prompt, answer});
  return answer;
}

}  // namespace Host

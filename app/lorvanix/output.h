// How the console writes what it shows: texts from files and banks with their control
// characters escaped, tables in columns, comma-separated values for a spreadsheet, and long
// listings through a pager when standard output is a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The UTF-8 text with control characters shown as escapes (\n, \t, \x1b ...), cut after
// maxBytes with "..." when longer (0: not cut). Malformed UTF-8 bytes are escaped too.
std::string EscapeText(const std::string& utf8, size_t maxBytes = 0);

// Columns as the terminal shows them: each as wide as its widest cell (in characters), cells of
// a right-aligned column padded on the left.
class TextTable {
 public:
  struct Column {
    std::string title;
    bool right = false;
    size_t maxWidth = 0;  // longer cells are cut to it (0: never)
  };
  explicit TextTable(std::vector<Column> columns) : m_columns(std::move(columns)) {}
  // Cells are UTF-8; they are escaped here.
  void Add(std::vector<std::string> cells);
  size_t Rows() const { return m_rows.size(); }
  // The header line and the rows, two spaces between columns, no trailing spaces.
  std::string Render() const;

 private:
  std::vector<Column> m_columns;
  std::vector<std::vector<std::string>> m_rows;
};

// One field of a comma-separated line: quoted when it holds a comma, a quote or a line break.
// A text field that a spreadsheet would take for a formula (=, +, -, @ first) starts with a
// quote mark, so that a bank's text cannot run in it; numbers are passed as they are.
std::string CsvText(const std::string& utf8);
std::string CsvLine(const std::vector<std::string>& fields);

// Writes the text to standard output; through $PAGER (else "less -FRX") when standard output
// is a terminal and the text is longer than its screen, as it is otherwise.
void Page(const std::string& text);

// The cells of a line of tab-separated columns, as the module lists its tables: one more than
// its tabs.
std::vector<std::string> Cells(const std::string& line);

// The lines of a text that hold something, without the blanks and carriage returns that end
// them: the paragraphs of a message the module gives, for indenting one a line.
std::vector<std::string> NonEmptyLines(const std::string& text);

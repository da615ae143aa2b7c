// The console's output: escaping, columns, comma-separated values and the pager.
#include "output.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The length of the UTF-8 sequence that starts at text[i], 0 when it is malformed.
size_t SequenceLength(const std::string& text, size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// The code point of the well-formed UTF-8 sequence of that length at text[i].
char32_t CodePointAt(const std::string& text, size_t i, size_t length) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  char32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k)
    point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return point;
}

// The columns a terminal gives the character: 2 for East Asian wide and full-width ones (and
// the wide emoji), 0 for combining marks, else 1.
size_t Columns(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) return 0;
  struct Range {
    char32_t first;
    char32_t last;
  };
  static const Range kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  for (const Range& r : kWide)
    if (c >= r.first && c <= r.last) return 2;
  return 1;
}

// The columns a UTF-8 text takes on a terminal (a malformed byte, shown escaped, is counted as
// one).
size_t Width(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = SequenceLength(text, i);
    if (length == 0) {
      ++width;
      ++i;
      continue;
    }
    width += Columns(CodePointAt(text, i, length));
    i += length;
  }
  return width;
}

// The text cut to at most width columns, never inside a character.
std::string CutToWidth(const std::string& text, size_t width) {
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = SequenceLength(text, i);
    size_t columns = length == 0 ? 1 : Columns(CodePointAt(text, i, length));
    if (used + columns > width) return text.substr(0, i);
    used += columns;
    i += length == 0 ? 1 : length;
  }
  return text;
}

size_t ScreenRows() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  const char* lines = std::getenv("LINES");
  long rows = lines ? std::strtol(lines, nullptr, 10) : 0;
  return rows > 0 ? static_cast<size_t>(rows) : 24;
}

}  // namespace

std::string EscapeText(const std::string& utf8, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    if (maxBytes && out.size() >= maxBytes) return out + "...";
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t length = SequenceLength(utf8, i);
    bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (c1) {  // a C1 control: some terminals act on it as on an escape
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(utf8[i + 1]));
      out += hex;
      i += 2;
      continue;
    }
    if (length > 1) {
      out.append(utf8, i, length);
      i += length;
      continue;
    }
    ++i;
    if (length == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void TextTable::Add(std::vector<std::string> cells) {
  cells.resize(m_columns.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = EscapeText(cells[i]);
    if (m_columns[i].maxWidth && Width(cells[i]) > m_columns[i].maxWidth)
      cells[i] = CutToWidth(cells[i], m_columns[i].maxWidth);
  }
  m_rows.push_back(std::move(cells));
}

std::string TextTable::Render() const {
  std::vector<size_t> widths;
  for (const Column& c : m_columns) widths.push_back(Width(c.title));
  for (const auto& row : m_rows)
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string pad(widths[i] - Width(cells[i]), ' ');
      if (i) text += "  ";
      text += m_columns[i].right ? pad + cells[i] : cells[i] + pad;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\n";
  };
  std::vector<std::string> titles;
  for (const Column& c : m_columns) titles.push_back(c.title);
  std::string text = line(titles);
  for (const auto& row : m_rows) text += line(row);
  return text;
}

std::string CsvText(const std::string& utf8) {
  if (!utf8.empty() && std::string("=+-@\t\r").find(utf8[0]) != std::string::npos)
    return "'" + utf8;
  return utf8;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    if (i) line += ",";
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += "\"";
    for (char c : f) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += "\"";
  }
  return line + "\n";
}

void Page(const std::string& text) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!::isatty(STDOUT_FILENO) || lines < ScreenRows()) {
    std::fputs(text.c_str(), stdout);
    return;
  }
  const char* pager = std::getenv("PAGER");
  std::string command = pager && *pager ? pager : "less -FRX";
  std::fflush(stdout);
  // A pager the user quits early closes the pipe: that ends the listing, not the program.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  FILE* out = ::popen(command.c_str(), "w");
  if (!out) {
    std::fputs(text.c_str(), stdout);
  } else {
    std::fputs(text.c_str(), out);
    ::pclose(out);
  }
  ::sigaction(SIGPIPE, &saved, nullptr);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(line.substr(start, tab - start));
  cells.push_back(line.substr(start));
  return cells;
}

std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// OFX header parsing for both generations of the format.
#include "olengine/ofx/ofx_header.h"

#include <cctype>
#include <vector>

namespace Ofx {
namespace {

// Turns the header text of either OFX generation into a Header, then picks from it the charset for
// reading the values. ParseSgmlHeader handles a KEY:VALUE block and TakeProcessingInstruction one
// instruction at a time; both store OFX entries through SetField. DeclaredCharset reads the filled
// Header, so it belongs after them. Odd entries become warnings in the caller's IssueList and do
// not stop the parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int ToInt(std::string_view s) {
  // Zero stands for anything that is not a plain number. The six-digit limit keeps the sum within
  // int: "102" builds up as 1, 10, 102.
  if (s.empty() || s.size() > 6) return 0;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Sets one header entry; answers whether the key is one of the standard's.
bool SetField(Header& header, const std::string& key, std::string value, IssueList& issues) {
  // Keys are compared exactly, so callers pass them in upper case. A repeated key overwrites the
  // earlier value.
  if (key == "OFXHEADER") {
    header.headerVersion = ToInt(value);
  } else if (key == "VERSION") {
    header.version = ToInt(value);
    if (header.version == 0) {
      issues.Warn(IssueKind::kHeader, "VERSION",
                  "header VERSION \"" + value + "\" is not a number");
    }
  } else if (key == "DATA") {
    header.dataKind = std::move(value);
  } else if (key == "ENCODING") {
    header.encoding = std::move(value);
  } else if (key == "CHARSET") {
    header.charset = std::move(value);
  } else if (key == "SECURITY") {
    header.security = std::move(value);
  } else if (key == "COMPRESSION") {
    header.compression = std::move(value);
  } else if (key == "OLDFILEUID") {
    header.oldFileUid = std::move(value);
  } else if (key == "NEWFILEUID") {
    header.newFileUid = std::move(value);
  } else {
    return false;
  }
  return true;
}

// KEY="value" pairs of a processing instruction.
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view s) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t keyStart = i;
    while (i < s.size() && s[i] != '=' && !IsBlank(s[i])) ++i;
    std::string key = Upper(s.substr(keyStart, i - keyStart));
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size() || s[i] != '=') {
      // A key without '=' is kept with an empty value; an empty key here only means that trailing
      // blanks ended the input.
      if (!key.empty()) out.emplace_back(std::move(key), std::string());
      continue;
    }
    ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::string value;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
      char quote = s[i++];
      size_t end = s.find(quote, i);
      // A missing closing quote makes the value run to the end. The index then lands one past the
      // size, which the loop's bounds tests accept.
      if (end == std::string_view::npos) end = s.size();
      value = std::string(s.substr(i, end - i));
      i = end + 1;
    } else {
      size_t valueStart = i;
      while (i < s.size() && !IsBlank(s[i])) ++i;
      value = std::string(s.substr(valueStart, i - valueStart));
    }
    out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

}  // namespace

bool ParseSgmlHeader(std::string_view block, Header& header, IssueList& issues) {
  // A UTF-8 byte order mark is noise before the header.
  if (block.substr(0, 3) == "\xEF\xBB\xBF") block.remove_prefix(3);
  size_t start = block.find("OFXHEADER");
  if (start == std::string_view::npos) return false;
  std::string_view before = block.substr(0, start);
  for (char c : before) {
    if (!IsBlank(c)) {
      issues.Warn(IssueKind::kHeader, "", "text before the OFX header was skipped");
      break;
    }
  }
  // Entries collect in a fresh local, so a false return leaves the caller's header untouched and a
  // true one replaces it whole.
  Header h;
  h.present = true;
  size_t i = start;
  while (i < block.size()) {
    while (i < block.size() && IsBlank(block[i])) ++i;
    size_t end = i;
    while (end < block.size() && !IsBlank(block[end])) ++end;
    if (end == i) break;
    // Any blank ends an entry, so "OFXHEADER:100 DATA:OFXSGML" on one line still gives two.
    std::string_view entry = block.substr(i, end - i);
    i = end;
    // Only the first colon separates, so "NEWFILEUID:a:b" keeps the value "a:b".
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
      issues.Warn(IssueKind::kHeader, "", "header entry \"" + std::string(entry) + "\" has no ':'");
      continue;
    }
    std::string key = Upper(entry.substr(0, colon));
    std::string value(entry.substr(colon + 1));
    if (!SetField(h, key, value, issues)) {
      issues.Warn(IssueKind::kHeader, key, "header entry " + key + " is not a standard one");
    }
  }
  // Also warns when the value was unreadable, since ToInt then left 0.
  if (h.headerVersion != 100) {
    issues.Warn(IssueKind::kHeader, "OFXHEADER", "header OFXHEADER is not 100");
  }
  if (!h.dataKind.empty() && Upper(h.dataKind) != "OFXSGML") {
    issues.Warn(IssueKind::kHeader, "DATA", "header DATA is \"" + h.dataKind + "\", not OFXSGML");
  }
  header = std::move(h);
  return true;
}

void TakeProcessingInstruction(std::string_view content, Header& header, IssueList& issues) {
  size_t nameEnd = 0;
  while (nameEnd < content.size() && !IsBlank(content[nameEnd])) ++nameEnd;
  std::string target = Upper(content.substr(0, nameEnd));
  auto attributes = Attributes(content.substr(nameEnd));
  if (target == "XML") {
    header.xml = true;
    // Only the encoding is taken: the XML declaration's own version must not land in
    // header.version, which holds the OFX one.
    for (auto& [key, value] : attributes) {
      if (key == "ENCODING") header.encoding = Upper(value);
    }
    if (header.encoding.empty()) header.encoding = "UTF-8";
  } else if (target == "OFX") {
    header.present = true;
    header.xml = true;
    header.dataKind = "OFXXML";
    // An encoding from an earlier XML declaration is kept, because the header is added to across
    // calls, not reset.
    if (header.encoding.empty()) header.encoding = "UTF-8";
    for (auto& [key, value] : attributes) {
      if (!SetField(header, key, value, issues)) {
        issues.Warn(IssueKind::kHeader, key, "header entry " + key + " is not a standard one");
      }
    }
    if (header.headerVersion != 200) {
      issues.Warn(IssueKind::kHeader, "OFXHEADER", "header OFXHEADER is not 200");
    }
  }
}

Charset DeclaredCharset(const Header& header, IssueList& issues) {
  std::string encoding = Upper(header.encoding);
  std::string charset = Upper(header.charset);
  // A KEY:VALUE block that announces version 200 follows the 2.x rules too, where CHARSET plays no
  // part.
  if (header.xml || header.headerVersion == 200) {
    if (encoding.empty() || encoding == "UTF-8" || encoding == "UTF8") return Charset::kUtf8;
    // US-ASCII is a subset of 1252, and ISO-8859-1 differs from it only in the control range 0x80
    // to 0x9F, so one decoder serves all of these labels.
    if (encoding == "WINDOWS-1252" || encoding == "CP1252" || encoding == "ISO-8859-1" ||
        encoding == "LATIN1" || encoding == "US-ASCII" || encoding == "USASCII") {
      return Charset::kWindows1252;
    }
    issues.Warn(IssueKind::kHeader, "encoding",
                "encoding \"" + header.encoding + "\" is not supported; read as UTF-8");
    return Charset::kUtf8;
  }
  // ENCODING outranks CHARSET here: "UTF-8" with CHARSET 1252 is read as UTF-8.
  if (encoding == "UTF-8" || encoding == "UNICODE") return Charset::kUtf8;
  // An unknown ENCODING only warns; CHARSET is still examined below and may add a warning of its
  // own.
  if (!encoding.empty() && encoding != "USASCII") {
    issues.Warn(IssueKind::kHeader, "ENCODING",
                "header ENCODING \"" + header.encoding + "\" is not a standard one");
  }
  // ISO-8859-1 files carry 1252's extra characters as often as not; 1252 reads both.
  if (charset.empty() || charset == "1252" || charset == "ISO-8859-1" || charset == "8859-1" ||
      charset == "NONE" || charset == "WINDOWS-1252") {
    return Charset::kWindows1252;
  }
  issues.Warn(IssueKind::kHeader, "CHARSET",
              "header CHARSET \"" + header.charset + "\" is not supported; read as 1252");
  return Charset::kWindows1252;
}

}  // namespace Ofx

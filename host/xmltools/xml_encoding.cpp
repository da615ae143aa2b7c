// A document's text at the host's boundary: host text (Windows-1252) out as UTF-8, and bytes of
// whatever encoding a document declares in as host text, its declaration kept truthful.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/utilcore/codepage.h"
#include "host/xmltools.h"

namespace Util {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The declaration's parts as its grammar has them: "<?xml", then pseudo-attributes (name,
// blanks, '=', blanks, a quoted value), each after a blank, then "?>". Where the encoding's value
// stands (its offset and length), and where an encoding goes that it lacks: after the version,
// which must come first, else right after "<?xml"; both places stand between whole letters. The
// declaration ends at end (just after "?>"); npos when there is none.
struct DeclarationParts {
  size_t end = std::string_view::npos;
  size_t valueAt = std::string_view::npos;
  size_t valueLength = 0;
  size_t encodingGoesAt = 5;
};

DeclarationParts FindDeclaration(std::string_view doc) {
  DeclarationParts parts;
  if (doc.substr(0, 5) != "<?xml" || doc.size() < 6 || !IsBlank(doc[5])) return parts;
  size_t close = doc.find("?>");
  if (close == std::string_view::npos) return parts;
  parts.end = close + 2;
  std::string_view inside = doc.substr(0, close);
  auto skipBlanks = [&](size_t i) {
    while (i < inside.size() && IsBlank(inside[i])) ++i;
    return i;
  };
  bool first = true;
  // Each pseudo-attribute in turn, up to the first that does not read as one.
  for (size_t i = 5; i < inside.size() && IsBlank(inside[i]); first = false) {
    size_t name = skipBlanks(i);
    size_t nameEnd = name;
    while (nameEnd < inside.size() && !IsBlank(inside[nameEnd]) && inside[nameEnd] != '=' &&
           inside[nameEnd] != '"' && inside[nameEnd] != '\'')
      ++nameEnd;
    size_t equals = skipBlanks(nameEnd);
    if (nameEnd == name || equals >= inside.size() || inside[equals] != '=') break;
    size_t quote = skipBlanks(equals + 1);
    if (quote >= inside.size() || (inside[quote] != '"' && inside[quote] != '\'')) break;
    size_t endQuote = inside.find(inside[quote], quote + 1);
    if (endQuote == std::string_view::npos) break;
    std::string_view attribute = inside.substr(name, nameEnd - name);
    if (attribute == "encoding" && parts.valueAt == std::string_view::npos) {
      parts.valueAt = quote + 1;
      parts.valueLength = endQuote - quote - 1;
    }
    if (attribute == "version" && first) parts.encodingGoesAt = endQuote + 1;
    i = endQuote + 1;
  }
  return parts;
}

// The document with its declaration naming the encoding; one is put in front when missing.
std::string WithDeclaredEncoding(std::string doc, const char* encoding) {
  DeclarationParts parts = FindDeclaration(doc);
  if (parts.end == std::string::npos)
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n" + doc;
  if (parts.valueAt != std::string::npos)
    return doc.replace(parts.valueAt, parts.valueLength, encoding);
  return doc.insert(parts.encodingGoesAt, std::string(" encoding=\"") + encoding + "\"");
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

bool Utf16ToUtf8Bytes(std::string_view bytes, bool bigEndian, std::string& utf8,
                      std::string& error) {
  if (bytes.size() % 2) {
    error = "the UTF-16 text has an odd number of bytes";
    return false;
  }
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    wide += static_cast<char16_t>(hi << 8 | lo);
  }
  utf8 = Utf16ToUtf8(wide);
  return true;
}

// Any other encoding the system's converter knows.
bool IconvToUtf8(std::string_view bytes, const std::string& encoding, std::string& utf8,
                 std::string& error) {
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "the encoding " + encoding + " is not known";
    return false;
  }
  std::string in(bytes);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  utf8.assign(in.size() * 4 + 16, '\0');
  char* outPtr = utf8.data();
  size_t outLeft = utf8.size();
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  int failure = errno;
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) {
    error = "the bytes are not " + encoding + " (" + std::strerror(failure) + ")";
    return false;
  }
  utf8.resize(utf8.size() - outLeft);
  return true;
}

}  // namespace

std::string XMLDeclaredEncoding(std::string_view document) {
  DeclarationParts parts = FindDeclaration(document);
  if (parts.valueAt == std::string_view::npos) return "";
  return std::string(document.substr(parts.valueAt, parts.valueLength));
}

std::string XMLDocumentToUtf8(std::string_view hostDocument) {
  return WithDeclaredEncoding(Cp1252ToUtf8(hostDocument), "UTF-8");
}

bool XMLDocumentToHostText(std::string_view bytes, std::string& hostText, size_t* replaced,
                           std::string& error) {
  std::string utf8;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8 = bytes.substr(3);
  } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    if (!Utf16ToUtf8Bytes(bytes.substr(2), bytes[0] == '\xFE', utf8, error)) return false;
  } else {
    std::string encoding = Lower(XMLDeclaredEncoding(bytes));
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
      utf8 = bytes;
    } else if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "us-ascii" ||
               encoding == "ascii") {
      utf8 = Cp1252ToUtf8(bytes);
    } else if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "latin-1") {
      utf8 = Latin1ToUtf8(bytes);
    } else if (!IconvToUtf8(bytes, encoding, utf8, error)) {
      return false;
    }
  }
  if (!IsValidUtf8(utf8)) {
    error = "the bytes are not UTF-8";
    return false;
  }
  std::string host = Utf8ToCp1252(utf8);
  if (replaced) {
    // A '?' of the host text that was no '?' of the document was a character it cannot hold.
    auto marks = [](std::string_view s) {
      return static_cast<size_t>(std::count(s.begin(), s.end(), '?'));
    };
    *replaced = marks(host) - marks(utf8);
  }
  // A declaration is kept truthful; none is added, so the lines stay the lines of the file.
  hostText = FindDeclaration(host).end == std::string::npos
                 ? std::move(host)
                 : WithDeclaredEncoding(std::move(host), "windows-1252");
  return true;
}

}  // namespace Util

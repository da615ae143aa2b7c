// The console's one renderer of markup: the HTML of the module's pages and messages (tags of
// text, paragraphs and lists, links, images and entities) as plain text for a terminal.
#include "markup_text.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/utilcore/codepage.h"

namespace {

// The tags the texts use. Anything else after a '<' is not markup: it stays as written.
constexpr const char* kTextTags[] = {"b",    "i",     "u",      "s",     "em",   "strong", "font",
                                     "span", "tt",    "code",   "small", "big",  "sup",    "sub",
                                     "nobr", "label", "center", "html",  "body", "head",   "title"};
constexpr const char* kBlockTags[] = {"p",  "div", "h1", "h2", "h3",    "h4",         "h5", "h6",
                                      "ul", "ol",  "tr", "hr", "table", "blockquote", "pre"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool OneOf(const std::string& name, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (name == names[i]) return true;
  return false;
}

template <size_t N>
bool OneOf(const std::string& name, const char* const (&names)[N]) {
  return OneOf(name, names, N);
}

bool KnownTag(const std::string& name) {
  return OneOf(name, kTextTags) || OneOf(name, kBlockTags) || name == "br" || name == "a" ||
         name == "img" || name == "li" || name == "td" || name == "th";
}

// The entity at text[at] ('&'): its characters into out and its length, or 0 when it is none
// this renderer knows.
size_t Entity(const std::string& text, size_t at, std::string& out) {
  constexpr size_t kLongest = 10;  // from the '&' to the ';'
  size_t semicolon = std::string_view(text).substr(at, kLongest + 1).find(';');
  if (semicolon == std::string_view::npos) return 0;
  semicolon += at;
  const std::string name = text.substr(at + 1, semicolon - at - 1);
  if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
      return 0;
    unsigned long c = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    Util::AppendUtf8(out, static_cast<char32_t>(c));
    return semicolon - at + 1;
  }
  static const struct {
    const char* name;
    char32_t character;
  } kNamed[] = {{"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
                {"apos", '\''},     {"nbsp", ' '},     {"ndash", 0x2013}, {"mdash", 0x2014},
                {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
                {"hellip", 0x2026}, {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122},
                {"euro", 0x20AC},   {"bull", 0x2022}};
  for (const auto& e : kNamed) {
    if (Lower(name) != e.name) continue;
    Util::AppendUtf8(out, e.character);
    return semicolon - at + 1;
  }
  return 0;
}

std::string Entities(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t taken = text[i] == '&' ? Entity(text, i, out) : 0;
    if (taken) {
      i += taken - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case
  size_t length = 0;                                            // of the whole tag
  std::string Attribute(const std::string& wanted) const {
    for (const auto& [n, v] : attributes)
      if (n == wanted) return v;
    return "";
  }
};

// The tag at whole[at] ('<'), or false when what follows is no tag this renderer knows. A tag
// ends before the next '<', so an unclosed one costs no more than the text up to it.
bool ReadTag(const std::string& whole, size_t at, Tag& tag) {
  const std::string_view text = std::string_view(whole).substr(0, whole.find('<', at + 1));
  size_t i = at + 1;
  if (i < text.size() && text[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t nameStart = i;
  while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
  if (i == nameStart || !std::isalpha(static_cast<unsigned char>(text[nameStart]))) return false;
  tag.name = Lower(std::string(text.substr(nameStart, i - nameStart)));
  if (!KnownTag(tag.name)) return false;
  if (i < text.size() && text[i] != '>' && text[i] != '/' &&
      !std::isspace(static_cast<unsigned char>(text[i])))
    return false;
  for (;;) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '/'))
      ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>') break;
    size_t attrStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != '>' && text[i] != '/' &&
           !std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    std::string name = Lower(std::string(text.substr(attrStart, i - attrStart)));
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos) return false;
        value = text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        size_t valueStart = i;
        while (i < text.size() && text[i] != '>' &&
               !std::isspace(static_cast<unsigned char>(text[i])))
          ++i;
        value = text.substr(valueStart, i - valueStart);
      }
    }
    if (!name.empty()) tag.attributes.emplace_back(name, Entities(value));
  }
  tag.length = i - at + 1;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// Where a link leads, as the user can follow it: the page a browser command of the host opens
// ("lxks2://lxw:lxbrowser?url=..."), else the address itself; nothing for a script or an
// anchor of the same page.
std::string Address(const std::string& href) {
  const std::string lower = Lower(href);
  if (href.empty() || href[0] == '#' || lower.rfind("javascript:", 0) == 0) return "";
  if (lower.rfind("lxks2://lxw:lxbrowser", 0) == 0) {
    size_t query = href.find('?');
    for (size_t at = query; at != std::string::npos; at = href.find('&', at + 1)) {
      size_t start = at + 1;
      if (Lower(href.substr(start, 4)) != "url=") continue;
      size_t end = href.find('&', start);
      return PercentDecoded(
          href.substr(start + 4, end == std::string::npos ? end : end - start - 4));
    }
  }
  return href;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void StartLine(std::string& out) {
  if (!out.empty() && out.back() != '\n') out += '\n';
}

// Lines without blanks at their ends, and at most one empty line in a row.
std::string Tidied(const std::string& text) {
  std::string out;
  size_t emptyLines = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    bool last = end == text.size();
    if (line.empty()) {
      if (!out.empty() && !last && ++emptyLines < 2) out += '\n';
    } else {
      emptyLines = 0;
      out += line;
      if (!last) out += '\n';
    }
    start = end + 1;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

std::string RenderMarkup(const std::string& utf8) {
  std::string out;
  bool marked = false;
  struct Link {
    std::string address;
    size_t textStart;
  };
  std::vector<Link> links;
  // Blanks that open a line are the text's own after a line end of the text, markup's after
  // one of the markup (a <br>, a paragraph): those go, as do non-breaking ones at any line start.
  bool markupLine = false;
  auto lineStart = [&out] { return out.empty() || out.back() == '\n'; };
  for (size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (c == '&') {
      std::string entity;
      size_t taken = Entity(utf8, i, entity);
      if (taken) {
        marked = true;
        i += taken - 1;
        if (!(entity == " " && lineStart())) out += entity;
        continue;
      }
    }
    Tag tag;
    if (c != '<' || !ReadTag(utf8, i, tag)) {
      if (c == '\n' && markupLine && lineStart() && !out.empty()) {
        markupLine = false;  // the markup's line end stands for the text's own
        continue;
      }
      if (c == '\n') markupLine = false;
      if ((c == ' ' || c == '\t') && markupLine && lineStart()) continue;
      out += c;
      continue;
    }
    marked = true;
    i += tag.length - 1;
    if (tag.name == "br") {
      out += '\n';
      markupLine = true;
    } else if (OneOf(tag.name, kBlockTags)) {
      StartLine(out);
      markupLine = true;
    } else if (tag.name == "li" && !tag.closing) {
      StartLine(out);
      markupLine = true;
      out += "- ";
    } else if ((tag.name == "td" || tag.name == "th") && !tag.closing) {
      if (!out.empty() && out.back() != '\n') out += "  ";
    } else if (tag.name == "img") {
      out += tag.Attribute("alt");
    } else if (tag.name == "a" && !tag.closing) {
      links.push_back({Address(tag.Attribute("href")), out.size()});
    } else if (tag.name == "a" && !links.empty()) {
      Link link = links.back();
      links.pop_back();
      std::string text = Trimmed(out.substr(link.textStart));
      if (link.address.empty() || text == link.address) continue;
      if (text.empty()) {
        out += link.address;
      } else {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += " (" + link.address + ")";
      }
    }
  }
  return marked ? Tidied(out) : utf8;
}

Host::Prompt RenderedPrompt(const Host::Prompt& prompt) {
  Host::Prompt shown = prompt;
  shown.title = RenderMarkup(prompt.title);
  for (std::string& line : shown.lines) line = RenderMarkup(line);
  return shown;
}

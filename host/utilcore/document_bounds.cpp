// The one measure of a document's size, depth and count before it is parsed, compiled into the
// host and the module alike.
#include "host/utilcore/document_bounds.h"

namespace Util {
namespace DocumentMeasure {
namespace {

// Scans the text once, following only strings, brackets and separators. It does not check that the
// JSON is well formed; that stays with the parser. An empty result means within bounds, otherwise
// it is the reason for refusal.
template <class Char>
std::string Json(std::basic_string_view<Char> text, const DocumentBounds& bounds) {
  // Counts bytes, not characters: ten UTF-16 units measure 20.
  if (text.size() * sizeof(Char) > bounds.maxBytes)
    return "it is larger than " + std::to_string(bounds.maxBytes) + " bytes";
  int depth = 0;
  // The root value has no comma or colon before it, so it is counted here. {"a":1,"b":2} comes to
  // 4: the root, two colons and a comma.
  size_t items = text.empty() ? 0 : 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == Char('\\'))
        ++i;
      else if (c == Char('"'))
        inString = false;
      continue;
    }
    if (c == Char('"')) {
      inString = true;
    } else if (c == Char('{') || c == Char('[')) {
      // Raised before the comparison: with maxDepth 2, "[[" passes and "[[[" is refused.
      if (++depth > bounds.maxDepth)
        return "it nests deeper than " + std::to_string(bounds.maxDepth) + " levels";
    } else if (c == Char('}') || c == Char(']')) {
      --depth;
    } else if (c == Char(',') || c == Char(':')) {
      // Each comma starts a value, each colon a member's value: the parser makes a node of each.
      if (++items > bounds.maxItems)
        return "it holds more than " + std::to_string(bounds.maxItems) + " values";
    }
  }
  return {};
}

}  // namespace

std::string CheckJson(std::string_view text, const DocumentBounds& bounds) {
  return Json(text, bounds);
}

std::string CheckJson(std::u16string_view text, const DocumentBounds& bounds) {
  return Json(text, bounds);
}

// Counts elements and their nesting. Comments, CDATA sections, processing instructions and
// declarations are stepped over, so a '<' inside a comment or CDATA section is not taken for an
// element.
std::string CheckXml(std::string_view text, const DocumentBounds& bounds) {
  if (text.size() > bounds.maxBytes)
    return "it is larger than " + std::to_string(bounds.maxBytes) + " bytes";
  // An unterminated construct yields the end of the text, so the next search finds nothing and the
  // loop ends.
  auto skipPast = [&](size_t from, std::string_view end) {
    size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
  };
  int depth = 0;
  size_t items = 0;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    std::string_view rest = text.substr(i);
    if (rest.substr(0, 4) == "<!--") {
      i = skipPast(i + 4, "-->");
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      i = skipPast(i + 9, "]]>");
    } else if (rest.substr(0, 2) == "<?") {
      i = skipPast(i + 2, "?>");
    } else if (rest.substr(0, 2) == "<!") {
      // A declaration, with an internal subset in brackets.
      size_t close = text.find_first_of("[>", i + 2);
      // Moves on to the closing bracket, because the declarations inside the subset have '>'
      // characters of their own.
      if (close != std::string_view::npos && text[close] == '[') close = text.find(']', close);
      i = close == std::string_view::npos ? text.size() : skipPast(close, ">");
    } else if (rest.substr(0, 2) == "</") {
      --depth;
      i = skipPast(i + 2, ">");
    } else {
      if (++items > bounds.maxItems)
        return "it holds more than " + std::to_string(bounds.maxItems) + " elements";
      // Holds the open quote character, so that a '>' in an attribute value does not end the tag.
      // The other kind of quote inside it is plain text.
      char quote = 0;
      size_t j = i + 1;
      for (; j < text.size(); ++j) {
        char c = text[j];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      // <a/> counts as an item but adds no depth, as no end tag will follow to take it off again.
      bool empty = j < text.size() && text[j - 1] == '/';
      if (!empty && ++depth > bounds.maxDepth)
        return "it nests deeper than " + std::to_string(bounds.maxDepth) + " levels";
      i = j;
    }
  }
  return {};
}

}  // namespace DocumentMeasure
}  // namespace Util

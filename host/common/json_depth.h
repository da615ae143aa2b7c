// How deep a JSON text nests its objects and arrays, outside strings: the host's readers of JSON
// from outside refuse a text that nests deeper than they allow before they parse it.
#pragma once

#include <algorithm>
#include <string_view>

namespace JsonText {

inline int NestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace JsonText

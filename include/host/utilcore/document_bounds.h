// utilcore: the bounds a JSON or XML document from outside keeps before anything parses it: its
// size, how deep it nests and how many values or elements it holds. The measure is one pass
// without recursion, so a recursive parser (and the recursive destructor of its tree) only ever
// sees a document it can take. The host and the module measure with the same code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)

namespace Util {

struct DocumentBounds {
  size_t maxBytes;
  int maxDepth;     // objects and arrays (JSON), elements (XML)
  size_t maxItems;  // values (JSON), elements (XML)
};

namespace DocumentMeasure {

// Why the text passes a bound ("it nests deeper than 16 levels"), or empty when it keeps them;
// the measure stops at the first bound it passes. JSON: depth counts objects and arrays, values
// are counted by their separators. A UTF-16 text's size is counted in bytes.
std::string CheckJson(std::string_view text, const DocumentBounds& bounds);
std::string CheckJson(std::u16string_view text, const DocumentBounds& bounds);
// XML: comments, CDATA sections, declarations and processing instructions are skipped whole,
// quoted attribute values too; every other element counts, and nests until its end tag.
std::string CheckXml(std::string_view text, const DocumentBounds& bounds);

}  // namespace DocumentMeasure
}  // namespace Util

#pragma GCC visibility pop

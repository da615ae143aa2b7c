// utilcore: the one reader of JSON documents from outside. A text is measured against its
// bounds (document_bounds.h) before the parser sees it, so that no document it cannot take
// reaches the parser or the tree it builds; the host, the module and the console read JSON
// through it alike.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/utilcore/document_bounds.h"

#pragma GCC visibility push(default)

namespace Util {
namespace JsonReader {

// Why a document was not read; none when it was.
struct Refusal {
  std::string why;           // "it nests deeper than 8 levels", "it is not JSON (...)"
  bool outOfBounds = false;  // the measure refused it: the parser never saw it
  explicit operator bool() const { return !why.empty(); }
};

// The document into out (null when it is refused): refused when it passes one of the bounds,
// or when it is not JSON, with the parser's reason.
Refusal Read(std::string_view text, const DocumentBounds& bounds, nlohmann::json& out);
// A UTF-16 text, measured in its own bytes and read as its UTF-8 (a lone surrogate is U+FFFD).
Refusal Read(std::u16string_view text, const DocumentBounds& bounds, nlohmann::json& out);
// The document's events handed to sax in document order, without a tree; refused as Read.
Refusal Walk(std::string_view text, const DocumentBounds& bounds, nlohmann::json::json_sax_t& sax);

// A scalar as the text of documents that carry their numbers as strings: a string as it
// stands, a number in decimal, "true" or "false", "null"; false for an object or an array.
bool ScalarText(const nlohmann::json& value, std::string& text);

}  // namespace JsonReader
}  // namespace Util

#pragma GCC visibility pop

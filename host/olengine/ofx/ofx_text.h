// Text values of OFX files turned into UTF-8: character references, entities, and the charset
// the header names, which banks often get wrong, so each value is checked against its bytes.
#pragma once

#include <string>
#include <string_view>

namespace Ofx {

enum class Charset { kUtf8, kWindows1252 };

struct DecodeNotes {
  bool utf8UnderOtherLabel = false;  // labelled single-byte, but the bytes were UTF-8
  bool invalidUtf8 = false;          // labelled UTF-8, but the bytes were not; read as 1252
  bool rawAmpersand = false;         // an '&' that starts no reference, kept as it is
};

// Decodes one raw value: trims ASCII blanks, decodes &amp; &lt; &gt; &quot; &apos; &nbsp; and
// numeric references, and converts the rest from `declared` to UTF-8. A value whose bytes
// contradict the label is read the way its bytes make sense, and `notes` says so.
std::string DecodeText(std::string_view raw, Charset declared, DecodeNotes& notes);
// The same into out (not the text raw views), replacing what it held but keeping its buffer.
void DecodeTextInto(std::string_view raw, Charset declared, DecodeNotes& notes, std::string& out);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Escapes '&', '<' and '>' for writing a value into a document.
std::string EscapeText(std::string_view text);

// UTF-8 to Windows-1252; a character that has no byte there becomes '?' and sets `lossy`.
std::string Utf8ToWindows1252(std::string_view text, bool& lossy);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace Ofx

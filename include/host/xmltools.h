// xmltools: the host's XML text builder, as the module calls it for the documents it hands
// to the hosted front ends, and the conversion of a document's text where it leaves or enters
// the host (host text is Windows-1252; files and pipes carry the encoding they declare).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

// Orders attribute names as the host compares them: letter case ignored.
struct CLXNoCaseLess {
  bool operator()(const Util::TString& a, const Util::TString& b) const {
    return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
  }
};
// The attributes of an element: name to value, written in the map's order.
using CLXAttributeMap = std::map<Util::TString, Util::TString, CLXNoCaseLess>;
// The attributes of an element in the order they are written.
using CLXAttributeList = std::vector<std::pair<Util::TString, Util::TString>>;

// The builder's text: the characters written so far, followed by a NUL.
class CLXBuffer {
 public:
  const char* GetBufferPointer() const { return m_text.c_str(); }
  // The number of characters, without the NUL.
  size_t GetBufferSize() const { return m_text.size(); }

 private:
  friend class CLXXMLBuilder;
  std::string m_text;
};

// Writes an XML document element by element, in host text. Names are written as given and
// values as given: callers escape values first (ConvertReservedChars). Each element stands on
// a line of its own, indented by its depth; an element holding text keeps it on its line, and
// one without content is written as an empty-element tag.
class CLXXMLBuilder {
 public:
  enum Declaration { kNoDeclaration, kWithDeclaration };
  // kWithDeclaration starts the text with the declaration of version 1.0 in Windows-1252,
  // the encoding of host text.
  explicit CLXXMLBuilder(Declaration declaration = kNoDeclaration);

  // Opens an element, with attributes (name="value", one blank before each, in map order).
  void AddAggregate(const char* name);
  void AddAggregate(const char* name, const CLXAttributeMap& attributes);
  // The attributes in the list's order.
  void AddAggregateInOrder(const char* name, const CLXAttributeList& attributes);
  // Closes the innermost open element. False (and the innermost element closed all the same,
  // so the text stays well-formed) when the name is not the innermost element's, or nothing is
  // open.
  bool EndAggregate(const char* name);
  // Adds text to the innermost open element.
  void AddText(const char* text);
  // A complete element holding text.
  void AddStringElement(const char* name, const char* value);
  // The argument as a tag: "<" text ">" (a declaration or processing instruction).
  void AddStringElement(const char* tag);
  // A complete element holding a decimal integer.
  void AddIntElement(const char* name, int32_t value);

  // The elements still open, innermost last.
  size_t OpenElements() const { return m_open.size(); }
  const CLXBuffer& GetBuffer() const { return m_buffer; }

  // Replaces in place what XML reserves by entities ("&amp;", "&lt;", "&gt;", "&quot;",
  // "&apos;"), and a carriage return by "&#13;" so that it survives a reader's line-end
  // handling. The other control characters that XML 1.0 cannot carry at all become '?',
  // except the form feed (0x0C) and DC3 (0x13), which the bank-feeds documents mark with their
  // own escape after this conversion.
  static void ConvertReservedChars(Util::TString& text);

 private:
  struct Open {
    std::string name;
    bool hasText = false;
    bool hasChildren = false;
  };
  void CloseStartTag();
  void BeginLine();
  CLXBuffer m_buffer;
  std::vector<Open> m_open;
  bool m_startTagOpen = false;  // "<name attrs" written, ">" not yet
};

namespace Util {

// A document of host text as UTF-8, its XML declaration naming UTF-8 (one is put in front
// when it has none). Characters of the five bytes Windows-1252 leaves undefined travel as the
// C1 controls Windows reads them as.
std::string XMLDocumentToUtf8(std::string_view hostDocument);

// Document bytes read in the encoding their byte-order mark or XML declaration names (UTF-8
// when neither names one) into host text; a declaration then names Windows-1252.
// Characters Windows-1252 cannot hold become '?', counted in replaced (may be null). False,
// with the reason, when the bytes are not of that encoding or the encoding is not known.
bool XMLDocumentToHostText(std::string_view bytes, std::string& hostText, size_t* replaced,
                           std::string& error);

// The encoding an XML declaration names ("" when the text has no declaration or the
// declaration names none).
std::string XMLDeclaredEncoding(std::string_view document);

}  // namespace Util

#pragma GCC visibility pop

// The XML text builder: elements written as they are opened and closed, so a document is one
// pass over the caller's data and never held twice.
#include <cstdio>
#include <string>

#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
constexpr size_t kIndentPerLevel = 2;

}  // namespace

CLXXMLBuilder::CLXXMLBuilder(Declaration declaration) {
  if (declaration == kWithDeclaration) m_buffer.m_text = kDeclaration;
}

void CLXXMLBuilder::CloseStartTag() {
  if (!m_startTagOpen) return;
  m_buffer.m_text += '>';
  m_startTagOpen = false;
}

// A new line for an element or tag at the current depth; none before the first.
void CLXXMLBuilder::BeginLine() {
  CloseStartTag();
  if (!m_open.empty()) m_open.back().hasChildren = true;
  // Inside an element that holds text a line break would become part of its text.
  if (!m_open.empty() && m_open.back().hasText) return;
  if (!m_buffer.m_text.empty()) m_buffer.m_text += '\n';
  m_buffer.m_text.append(m_open.size() * kIndentPerLevel, ' ');
}

void CLXXMLBuilder::AddAggregate(const char* name) { AddAggregate(name, CLXAttributeMap()); }

void CLXXMLBuilder::AddAggregate(const char* name, const CLXAttributeMap& attributes) {
  CLXAttributeList list(attributes.begin(), attributes.end());
  AddAggregateInOrder(name, list);
}

void CLXXMLBuilder::AddAggregateInOrder(const char* name, const CLXAttributeList& attributes) {
  BeginLine();
  std::string& text = m_buffer.m_text;
  text += '<';
  text += name ? name : "";
  for (const auto& [attribute, value] : attributes) {
    text += ' ';
    text += attribute.c_str();
    text += "=\"";
    text += value.c_str();
    text += '"';
  }
  m_open.push_back(Open{name ? name : ""});
  m_startTagOpen = true;
}

bool CLXXMLBuilder::EndAggregate(const char* name) {
  if (m_open.empty()) return false;
  Open closing = m_open.back();
  m_open.pop_back();
  std::string& text = m_buffer.m_text;
  if (m_startTagOpen) {
    text += "/>";
    m_startTagOpen = false;
  } else {
    if (closing.hasChildren && !closing.hasText) {
      text += '\n';
      text.append(m_open.size() * kIndentPerLevel, ' ');
    }
    text += "</";
    text += closing.name;
    text += '>';
  }
  return name && closing.name == name;
}

void CLXXMLBuilder::AddText(const char* value) {
  if (m_open.empty() || !value || !*value) return;
  CloseStartTag();
  m_open.back().hasText = true;
  m_buffer.m_text += value;
}

void CLXXMLBuilder::AddStringElement(const char* name, const char* value) {
  AddAggregate(name);
  AddText(value);
  EndAggregate(name);
}

void CLXXMLBuilder::AddStringElement(const char* tag) {
  BeginLine();
  m_buffer.m_text += '<';
  m_buffer.m_text += tag ? tag : "";
  m_buffer.m_text += '>';
}

void CLXXMLBuilder::AddIntElement(const char* name, int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  AddStringElement(name, digits);
}

void CLXXMLBuilder::ConvertReservedChars(Util::TString& text) {
  if (text.IsEmpty()) return;
  std::string out;
  out.reserve(text.GetLength() + 16);
  for (const char* p = text.c_str(); *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
      case '\n':
      case 0x0C:
      case 0x13:
        out += static_cast<char>(c);
        break;
      default:
        // XML 1.0 has no form, not even a character reference, for the other C0 controls.
        out += c < 0x20 ? '?' : static_cast<char>(c);
    }
  }
  text = out.c_str();
}

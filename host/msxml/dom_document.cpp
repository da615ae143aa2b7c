// The DOM over pugixml. pugixml keeps an unknown entity as text and lets repeated attributes,
// control characters and a document type through; the platform's DOM refuses them, so entities
// stay raw in the parse and one walk after it decodes, checks and applies the bounds.
#include <algorithm>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/document_bounds.h"

namespace MSXML2 {

struct DOMDocumentData {
  pugi::xml_document document;
};

namespace {

constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                 pugi::parse_fragment;
constexpr size_t kMaxSourceText = 200;
constexpr size_t kMaxAttributes = 256;

pugi::xml_node NodeOf(void* node) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
}
pugi::xml_attribute AttributeOf(void* attribute) {
  return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(attribute));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string text) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The code point of the UTF-8 sequence at i (text known to be valid UTF-8); i moves past it.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : 4;
  char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
  for (int k = 1; k < len && i + k < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

struct Refusal {
  HRESULT code = 0;
  std::string reason;
  ptrdiff_t offset = 0;
};

// pugixml reads a fragment so that text outside the document element reaches the check
// below instead of being dropped.
// Decodes XML's five entities and character references; any other reference is refused, as
// is a character XML cannot hold.
bool DecodeText(std::string_view raw, std::string& out, Refusal& refusal) {
  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    if (raw[i] != '&') {
      size_t at = i;
      char32_t c = NextCodePoint(raw, i);
      if (!IsXmlChar(c)) {
        refusal = {XML_E_INVALID_CHARACTER, "An invalid character was found in text content.",
                   static_cast<ptrdiff_t>(at)};
        return false;
      }
      out.append(raw.substr(at, i - at));
      continue;
    }
    size_t semi = raw.find(';', i);
    if (semi == std::string_view::npos || semi - i > 12) {
      refusal = {XML_E_SYNTAX, "An entity reference is not terminated by ';'.",
                 static_cast<ptrdiff_t>(i)};
      return false;
    }
    std::string_view name = raw.substr(i + 1, semi - i - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x';
      std::string_view digits = name.substr(hex ? 2 : 1);
      char32_t c = 0;
      bool good = !digits.empty();
      for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0 || c > 0x10FFFF) {
          good = false;
          break;
        }
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
      }
      if (!good || !IsXmlChar(c)) {
        refusal = {XML_E_INVALID_CHARACTER,
                   "The character reference &" + std::string(name) + "; is not a legal character.",
                   static_cast<ptrdiff_t>(i)};
        return false;
      }
      Util::AppendUtf8(out, c);
    } else {
      refusal = {XML_E_UNDEFINED_ENTITY,
                 "Reference to undefined entity '" + std::string(name) + "'.",
                 static_cast<ptrdiff_t>(i)};
      return false;
    }
    i = semi + 1;
  }
  return true;
}

bool CheckChars(std::string_view text, Refusal& refusal, ptrdiff_t offset) {
  for (size_t i = 0; i < text.size();) {
    if (!IsXmlChar(NextCodePoint(text, i))) {
      refusal = {XML_E_INVALID_CHARACTER, "An invalid character was found in text content.",
                 offset};
      return false;
    }
  }
  return true;
}

// Decodes and checks every text and attribute, applies the bounds and the document's shape.
bool Finish(pugi::xml_document& doc, Refusal& refusal) {
  size_t nodes = 0;
  size_t elements = 0;
  std::vector<std::pair<pugi::xml_node, size_t>> pending;
  for (pugi::xml_node child = doc.last_child(); child; child = child.previous_sibling())
    pending.emplace_back(child, 1);
  std::string decoded;
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    ptrdiff_t at = node.offset_debug() < 0 ? 0 : node.offset_debug();
    if (++nodes > kMaxDocumentNodes) {
      refusal = {XML_E_TOO_MANY_NODES, "The document has more than 500000 nodes.", at};
      return false;
    }
    if (depth > kMaxDocumentDepth) {
      refusal = {XML_E_TOO_DEEP, "The document nests elements more than 64 deep.", at};
      return false;
    }
    switch (node.type()) {
      case pugi::node_doctype:
        refusal = {XML_E_DTD_REFUSED, "A document type declaration is not accepted.", at};
        return false;
      case pugi::node_pcdata:
        if (depth == 1) {
          refusal = {XML_E_SYNTAX, "Text is not allowed outside the document element.", at};
          return false;
        }
        if (!DecodeText(node.value(), decoded, refusal)) {
          refusal.offset += at;
          return false;
        }
        node.set_value(decoded.c_str());
        break;
      case pugi::node_cdata:
      case pugi::node_comment:
      case pugi::node_pi:
        if (!CheckChars(node.value(), refusal, at)) return false;
        break;
      case pugi::node_element: {
        if (depth == 1 && ++elements > 1) {
          refusal = {XML_E_SYNTAX, "Only one top level element is allowed in an XML document.", at};
          return false;
        }
        size_t count = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          if (++count > kMaxAttributes) {
            refusal = {XML_E_TOO_MANY_NODES, "An element has more than 256 attributes.", at};
            return false;
          }
          for (pugi::xml_attribute b = node.first_attribute(); b != a; b = b.next_attribute()) {
            if (std::strcmp(a.name(), b.name()) == 0) {
              refusal = {XML_E_SYNTAX, std::string("Duplicate attribute '") + a.name() + "'.", at};
              return false;
            }
          }
          if (!DecodeText(a.value(), decoded, refusal)) {
            refusal.offset = at;
            return false;
          }
          a.set_value(decoded.c_str());
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
          pending.emplace_back(child, depth + 1);
        break;
      }
      default:
        break;
    }
  }
  if (elements == 0) {
    refusal = {XML_E_NO_ROOT, "XML document must have a top level element.", 0};
    return false;
  }
  return true;
}

// Line, position and the line's text of a byte offset.
void Locate(std::string_view text, ptrdiff_t offset, IXMLDOMParseError& error) {
  size_t at = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
  size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = (lineStart == std::string_view::npos || at == 0) ? 0 : lineStart + 1;
  error.line = 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + lineStart, '\n'));
  int32_t pos = 1;
  for (size_t i = lineStart; i < at;) {
    NextCodePoint(text, i);
    ++pos;
  }
  error.linepos = pos;
  error.filepos = static_cast<int64_t>(at);
  size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  // Around the error when the line is long, cut on a character boundary.
  size_t from = lineStart;
  if (lineEnd - lineStart > kMaxSourceText && at > lineStart + kMaxSourceText / 2)
    from = at - kMaxSourceText / 2;
  while (from > lineStart && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
  size_t to = std::min(lineEnd, from + kMaxSourceText);
  while (to > from && to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
    --to;
  error.srcText = std::string(text.substr(from, to - from));
  if (!error.srcText.empty() && error.srcText.back() == '\r') error.srcText.pop_back();
}

void CollectText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element)
      CollectText(child, out);  // depth is bounded when the document loads
  }
}

}  // namespace

// ---- nodes ----------------------------------------------------------------------------------

namespace {

// The checks of every property that answers a text, before it is read.
template <class Read>
HRESULT ReadText(bool hasNode, std::string* out, Read&& read) {
  if (!out) return E_POINTER;
  out->clear();
  if (!hasNode) return E_POINTER;
  return read(*out);
}

}  // namespace

HRESULT IXMLDOMNode::Wrap(void* node, IXMLDOMNode* out) const {
  if (!node) return S_FALSE;
  out->m_data = m_data;
  out->m_node = node;
  return S_OK;
}

HRESULT IXMLDOMNode::get_nodeType(DOMNodeType* type) const {
  if (!type) return E_POINTER;
  *type = NODE_INVALID;
  if (!m_data) return E_POINTER;
  if (m_attribute) {
    *type = NODE_ATTRIBUTE;
    return S_OK;
  }
  switch (NodeOf(m_node).type()) {
    case pugi::node_element:
      *type = NODE_ELEMENT;
      break;
    case pugi::node_pcdata:
      *type = NODE_TEXT;
      break;
    case pugi::node_cdata:
      *type = NODE_CDATA_SECTION;
      break;
    case pugi::node_pi:
      *type = NODE_PROCESSING_INSTRUCTION;
      break;
    case pugi::node_comment:
      *type = NODE_COMMENT;
      break;
    case pugi::node_document:
      *type = NODE_DOCUMENT;
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT IXMLDOMNode::get_nodeName(std::string* name) const {
  return ReadText(m_data != nullptr, name, [&](std::string& out) {
    if (m_attribute) {
      out = AttributeOf(m_attribute).name();
      return S_OK;
    }
    pugi::xml_node node = NodeOf(m_node);
    switch (node.type()) {
      case pugi::node_pcdata:
        out = "#text";
        break;
      case pugi::node_cdata:
        out = "#cdata-section";
        break;
      case pugi::node_comment:
        out = "#comment";
        break;
      case pugi::node_document:
        out = "#document";
        break;
      default:
        out = node.name();
    }
    return S_OK;
  });
}

HRESULT IXMLDOMNode::get_nodeValue(std::string* value) const {
  return ReadText(m_data != nullptr, value, [&](std::string& out) {
    if (m_attribute) {
      out = AttributeOf(m_attribute).value();
      return S_OK;
    }
    pugi::xml_node node = NodeOf(m_node);
    if (node.type() == pugi::node_element || node.type() == pugi::node_document) return S_FALSE;
    out = node.value();
    return S_OK;
  });
}

HRESULT IXMLDOMNode::get_text(std::string* text) const {
  return ReadText(m_data != nullptr, text, [&](std::string& out) {
    if (m_attribute) {
      out = AttributeOf(m_attribute).value();
      return S_OK;
    }
    pugi::xml_node node = NodeOf(m_node);
    switch (node.type()) {
      case pugi::node_element:
      case pugi::node_document: {
        std::string joined;
        CollectText(node, joined);
        out = Trimmed(std::move(joined));
        break;
      }
      case pugi::node_pcdata:
        out = Trimmed(node.value());
        break;
      default:
        out = node.value();
    }
    return S_OK;
  });
}

HRESULT IXMLDOMNode::get_xml(std::string* xml) const {
  return ReadText(m_data != nullptr, xml, [&](std::string& out) {
    std::ostringstream printed;
    if (!m_attribute) {
      NodeOf(m_node).print(printed, "", pugi::format_raw, pugi::encoding_utf8);
      out = printed.str();
      return S_OK;
    }
    pugi::xml_document scratch;
    scratch.append_child("a").append_copy(AttributeOf(m_attribute));
    scratch.first_child().print(printed, "", pugi::format_raw, pugi::encoding_utf8);
    std::string element = printed.str();  // <a name="value"/>
    size_t from = element.find(' ');
    size_t to = element.rfind('/');
    if (from != std::string::npos && to != std::string::npos)
      out = element.substr(from + 1, to - from - 1);
    return S_OK;
  });
}

HRESULT IXMLDOMNode::get_firstChild(IXMLDOMNode* child) const {
  if (!child) return E_POINTER;
  *child = IXMLDOMNode();
  if (!m_data) return E_POINTER;
  return m_attribute ? S_FALSE : Wrap(NodeOf(m_node).first_child().internal_object(), child);
}

HRESULT IXMLDOMNode::get_nextSibling(IXMLDOMNode* sibling) const {
  if (!sibling) return E_POINTER;
  *sibling = IXMLDOMNode();
  if (!m_data) return E_POINTER;
  return m_attribute ? S_FALSE : Wrap(NodeOf(m_node).next_sibling().internal_object(), sibling);
}

HRESULT IXMLDOMNode::selectSingleNode(const char* expression, IXMLDOMNode* node) const {
  if (!node || !expression) return E_POINTER;
  *node = IXMLDOMNode();
  if (!m_data || m_attribute) return E_POINTER;
  try {
    pugi::xpath_query query(expression);
    pugi::xpath_node found = query.evaluate_node(NodeOf(m_node));
    if (!found) return S_FALSE;
    node->m_data = m_data;
    if (found.attribute()) {
      node->m_node = found.parent().internal_object();
      node->m_attribute = found.attribute().internal_object();
    } else {
      node->m_node = found.node().internal_object();
    }
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;  // not an XPath expression, or one that selects no nodes
  }
}

HRESULT IXMLDOMNode::getNamedItem(const char* name, IXMLDOMNode* attribute) const {
  if (!attribute || !name) return E_POINTER;
  *attribute = IXMLDOMNode();
  if (!m_data || m_attribute) return E_POINTER;
  pugi::xml_node element = NodeOf(m_node);
  if (element.type() != pugi::node_element) return E_INVALIDARG;
  pugi::xml_attribute found = element.attribute(name);
  if (!found) return S_FALSE;
  attribute->m_data = m_data;
  attribute->m_node = m_node;
  attribute->m_attribute = found.internal_object();
  return S_OK;
}

HRESULT IXMLDOMNode::QueryElement(IXMLDOMElement* element) const {
  if (!element) return E_POINTER;
  *element = IXMLDOMElement();
  if (!m_data) return E_POINTER;
  if (m_attribute || NodeOf(m_node).type() != pugi::node_element) return E_NOINTERFACE;
  static_cast<IXMLDOMNode&>(*element) = *this;
  return S_OK;
}

// ---- the document ---------------------------------------------------------------------------

IXMLDOMDocument2::IXMLDOMDocument2() = default;
IXMLDOMDocument2::~IXMLDOMDocument2() = default;

HRESULT IXMLDOMDocument2::put_async(bool async) { return async ? E_INVALIDARG : S_OK; }
HRESULT IXMLDOMDocument2::put_validateOnParse(bool validate) {
  return validate ? E_INVALIDARG : S_OK;
}
HRESULT IXMLDOMDocument2::put_resolveExternals(bool resolve) {
  return resolve ? E_INVALIDARG : S_OK;
}

HRESULT IXMLDOMDocument2::loadXML(std::string_view text, bool* successful) {
  if (!successful) return E_POINTER;
  *successful = false;
  m_data.reset();
  m_error = IXMLDOMParseError();
  Refusal refusal;
  auto data = std::make_shared<DOMDocumentData>();
  if (text.size() > kMaxDocumentBytes) {
    refusal = {XML_E_TOO_LARGE, "The document is larger than 8 MiB.", 0};
  } else if (static_cast<size_t>(std::count(text.begin(), text.end(), '<')) > kMaxDocumentNodes) {
    // Every node but a text begins with '<': a cheap bound before anything is allocated.
    refusal = {XML_E_TOO_MANY_NODES, "The document has more than 500000 nodes.", 0};
  } else if (!Util::DocumentMeasure::CheckXml(
                  text, {kMaxDocumentBytes, static_cast<int>(kMaxDocumentDepth), kMaxDocumentNodes})
                  .empty()) {
    // Size and elements are bounded above: what passes here nests too deep. Measured before
    // the parse, with the measure every reader of documents shares.
    refusal = {XML_E_TOO_DEEP, "The document nests elements more than 64 deep.", 0};
  } else if (!Util::IsValidUtf8(text)) {
    refusal = {XML_E_INVALID_CHARACTER, "The text is not UTF-8.", 0};
  } else {
    pugi::xml_parse_result parsed =
        data->document.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    if (!parsed)
      refusal = {XML_E_SYNTAX, parsed.description(), parsed.offset};
    else
      Finish(data->document, refusal);
  }
  if (refusal.code != 0) {
    m_error.errorCode = refusal.code;
    m_error.reason = refusal.reason;
    Locate(text, refusal.offset, m_error);
    return S_FALSE;
  }
  m_data = std::move(data);
  *successful = true;
  return S_OK;
}

HRESULT IXMLDOMDocument2::get_parseError(IXMLDOMParseError* error) const {
  if (!error) return E_POINTER;
  *error = m_error;
  return S_OK;
}

HRESULT IXMLDOMDocument2::get_documentElement(IXMLDOMElement* root) const {
  if (!root) return E_POINTER;
  *root = IXMLDOMElement();
  if (!m_data) return S_FALSE;
  pugi::xml_node element = m_data->document.document_element();
  if (!element) return S_FALSE;
  root->m_data = m_data;
  root->m_node = element.internal_object();
  return S_OK;
}

}  // namespace MSXML2

namespace Util {
namespace MSXML_XML {

HRESULT CreateDOMDocument(std::unique_ptr<MSXML2::IXMLDOMDocument2>* document) {
  if (!document) return E_POINTER;
  *document = std::make_unique<MSXML2::IXMLDOMDocument2>();
  return S_OK;
}

}  // namespace MSXML_XML
}  // namespace Util

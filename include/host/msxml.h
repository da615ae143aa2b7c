// msxml: the host's XML DOM as the module calls it, in the platform DOM's manner (UTF-8 texts):
// nodes walked child by child, a node's text, single-node selection by XPath. Nothing outside
// the text is read (no document type, no entities but XML's own), and documents are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Host-internal, named by the contract only as an opaque pointer: not exported.
namespace MSXML2 {
struct DOMDocumentData;
}

#pragma GCC visibility push(default)

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace MSXML2 {

enum DOMNodeType : int32_t {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

// Codes of the parse error of a document that did not load.
constexpr HRESULT XML_E_SYNTAX = static_cast<HRESULT>(0xC00CE500);
constexpr HRESULT XML_E_DTD_REFUSED = static_cast<HRESULT>(0xC00CE501);
constexpr HRESULT XML_E_UNDEFINED_ENTITY = static_cast<HRESULT>(0xC00CE502);
constexpr HRESULT XML_E_INVALID_CHARACTER = static_cast<HRESULT>(0xC00CE503);
constexpr HRESULT XML_E_TOO_LARGE = static_cast<HRESULT>(0xC00CE504);
constexpr HRESULT XML_E_TOO_DEEP = static_cast<HRESULT>(0xC00CE505);
constexpr HRESULT XML_E_TOO_MANY_NODES = static_cast<HRESULT>(0xC00CE506);
constexpr HRESULT XML_E_NO_ROOT = static_cast<HRESULT>(0xC00CE507);

// The bounds of a document.
constexpr size_t kMaxDocumentBytes = 8u << 20;
constexpr size_t kMaxDocumentDepth = 64;
constexpr size_t kMaxDocumentNodes = 500000;

class IXMLDOMElement;

// A node of a loaded document (an element, attribute, text, CDATA section, comment or
// processing instruction), shared like an interface pointer: a copy names the same node and
// keeps its document alive. A default node is null; calls on a null node answer E_POINTER.
class IXMLDOMNode {
 public:
  IXMLDOMNode() = default;
  explicit operator bool() const { return m_data != nullptr; }

  HRESULT get_nodeType(DOMNodeType* type) const;
  // An element's or attribute's name; "#text", "#cdata-section", "#comment", "#document", or
  // a processing instruction's target.
  HRESULT get_nodeName(std::string* name) const;
  // The value of an attribute, text, CDATA section, comment or processing instruction; ""
  // (and S_FALSE) for an element.
  HRESULT get_nodeValue(std::string* value) const;
  // The text of the node and its descendants: the texts and CDATA sections in document
  // order, joined, without white space at either end (white space is not preserved).
  HRESULT get_text(std::string* text) const;
  // The node written as XML.
  HRESULT get_xml(std::string* xml) const;
  // S_FALSE, and a null node, when there is none.
  HRESULT get_firstChild(IXMLDOMNode* child) const;
  HRESULT get_nextSibling(IXMLDOMNode* sibling) const;
  // The first node the XPath expression selects relative to this one; S_FALSE and a null
  // node when it selects none, E_FAIL for an expression that is no XPath.
  HRESULT selectSingleNode(const char* expression, IXMLDOMNode* node) const;
  // An element's attribute of that name; S_FALSE and a null node when it has none.
  HRESULT getNamedItem(const char* name, IXMLDOMNode* attribute) const;
  // The element interface: E_NOINTERFACE for a node that is no element.
  HRESULT QueryElement(IXMLDOMElement* element) const;

 protected:
  friend class IXMLDOMDocument2;
  // Answers out as that node of this document (S_FALSE and null for no node).
  HRESULT Wrap(void* node, IXMLDOMNode* out) const;
  std::shared_ptr<DOMDocumentData> m_data;
  void* m_node = nullptr;       // the node, or the element of an attribute
  void* m_attribute = nullptr;  // the attribute, for an attribute node
};

class IXMLDOMElement : public IXMLDOMNode {};

struct IXMLDOMParseError {
  HRESULT errorCode = 0;  // 0: no error
  std::string reason;
  std::string srcText;  // the line of the error, at most 200 characters of it
  int32_t line = 0;     // 1 for the first line
  int32_t linepos = 0;  // 1 for the first character
  int64_t filepos = 0;
};

class IXMLDOMDocument2 {
 public:
  IXMLDOMDocument2();
  ~IXMLDOMDocument2();
  IXMLDOMDocument2(const IXMLDOMDocument2&) = delete;
  IXMLDOMDocument2& operator=(const IXMLDOMDocument2&) = delete;

  // Loading is always synchronous, never validates and never resolves anything external:
  // asking for more answers E_INVALIDARG.
  HRESULT put_async(bool async);
  HRESULT put_validateOnParse(bool validate);
  HRESULT put_resolveExternals(bool resolve);
  // Loads the text (UTF-8; an encoding it declares is not read). S_OK with successful set
  // when it loaded; S_FALSE with successful clear and the parse error set when it did not.
  HRESULT loadXML(std::string_view text, bool* successful);
  HRESULT get_parseError(IXMLDOMParseError* error) const;
  // S_FALSE and a null element when no document is loaded.
  HRESULT get_documentElement(IXMLDOMElement* root) const;

 private:
  std::shared_ptr<DOMDocumentData> m_data;
  IXMLDOMParseError m_error;
};

}  // namespace MSXML2

namespace Util {
namespace MSXML_XML {
// A new empty document; the caller owns it.
HRESULT CreateDOMDocument(std::unique_ptr<MSXML2::IXMLDOMDocument2>* document);
}  // namespace MSXML_XML
}  // namespace Util

#pragma GCC visibility pop

// The host's DOM: the platform DOM's text rules, walking and selecting nodes, and the refusal of
// what a well-formed document may not hold or a hostile one would need (a document type,
// undefined entities, characters XML cannot carry, documents beyond the bounds).
#include "host/msxml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using MSXML2::IXMLDOMElement;
using MSXML2::IXMLDOMNode;

// Loads small XML texts through the host's DOM and checks what can be read from the tree, or which
// error code a refused text gives. Load gathers the document, its root and its parse error in one
// Loaded, and the tests then go on from the root with Select and TextOf. The later tests cover the
// size, depth and node limits, the position reported for an error and the settings a new document
// accepts.
struct Loaded {
  std::unique_ptr<MSXML2::IXMLDOMDocument2> document;
  IXMLDOMElement root;
  MSXML2::IXMLDOMParseError error;
  bool ok = false;
};

// A text that does not parse is reported as S_FALSE with ok false, which is still a success code,
// so callers must look at ok and not just at SUCCEEDED. The error and the root are fetched in both
// cases.
Loaded Load(const std::string& text) {
  Loaded l;
  EXPECT_EQ(Util::MSXML_XML::CreateDOMDocument(&l.document), S_OK);
  HRESULT hr = l.document->loadXML(text, &l.ok);
  EXPECT_EQ(hr, l.ok ? S_OK : S_FALSE);
  l.document->get_parseError(&l.error);
  l.document->get_documentElement(&l.root);
  return l;
}

std::string TextOf(const IXMLDOMNode& node) {
  std::string text;
  EXPECT_TRUE(SUCCEEDED(node.get_text(&text)));
  return text;
}

// The result code is dropped on purpose: when nothing matches, found stays empty and tests as
// false.
IXMLDOMNode Select(const IXMLDOMNode& node, const char* path) {
  IXMLDOMNode found;
  node.selectSingleNode(path, &found);
  return found;
}

TEST(DOMDocumentTest, TextJoinsDescendantsWithoutWhiteSpaceAtTheEnds) {
  Loaded l = Load(
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
      "<Root>\n  <A>  one &amp; two  </A>\n  <B><![CDATA[<raw> ]]>x<C>y</C></B>"
      "<D>&#xE9;&#183;&lt;&gt;&quot;&apos;</D><E/></Root>");
  ASSERT_TRUE(l.ok) << l.error.reason;
  EXPECT_EQ(TextOf(Select(l.root, "A")), "one & two");
  // CDATA, plain text and the text of the child C are joined in document order. The blank after
  // "<raw>" survives because it lies inside the joined text, not at an end.
  EXPECT_EQ(TextOf(Select(l.root, "B")), "<raw> xy");
  // The character references come back as UTF-8, two bytes each: E9 becomes C3 A9 and 183 becomes
  // C2 B7.
  EXPECT_EQ(TextOf(Select(l.root, "D")), "\xC3\xA9\xC2\xB7<>\"'");
  EXPECT_EQ(TextOf(Select(l.root, "E")), "");
  EXPECT_FALSE(Select(l.root, "Missing"));
}

TEST(DOMDocumentTest, ChildrenAreWalkedWithCommentsAndTextButNotBlankText) {
  Loaded l = Load("<R>\n <!-- note --> <A k=\"v\"/>text<?pi data?></R>");
  ASSERT_TRUE(l.ok) << l.error.reason;
  struct Seen {
    MSXML2::DOMNodeType type;
    const char* name;
  };
  // The blanks around the comment must not appear as text nodes, so the first child is the comment
  // and the element follows it directly.
  const Seen kSeen[] = {{MSXML2::NODE_COMMENT, "#comment"},
                        {MSXML2::NODE_ELEMENT, "A"},
                        {MSXML2::NODE_TEXT, "#text"},
                        {MSXML2::NODE_PROCESSING_INSTRUCTION, "pi"}};
  IXMLDOMNode child;
  EXPECT_EQ(l.root.get_firstChild(&child), S_OK);
  for (const Seen& s : kSeen) {
    ASSERT_TRUE(child) << s.name;
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    std::string name;
    child.get_nodeType(&type);
    child.get_nodeName(&name);
    EXPECT_EQ(type, s.type);
    EXPECT_EQ(name, s.name);
    IXMLDOMElement element;
    // Only an element can be had as IXMLDOMElement; comments, text and processing instructions
    // answer E_NOINTERFACE.
    EXPECT_EQ(child.QueryElement(&element), s.type == MSXML2::NODE_ELEMENT ? S_OK : E_NOINTERFACE);
    IXMLDOMNode next;
    child.get_nextSibling(&next);
    child = next;
  }
  EXPECT_FALSE(child);
  IXMLDOMNode attribute;
  EXPECT_EQ(Select(l.root, "A").getNamedItem("k", &attribute), S_OK);
  std::string value;
  attribute.get_nodeValue(&value);
  EXPECT_EQ(value, "v");
  // A missing attribute is S_FALSE and not a failure, so SUCCEEDED would not notice it.
  EXPECT_EQ(Select(l.root, "A").getNamedItem("other", &attribute), S_FALSE);
}

TEST(DOMDocumentTest, SelectionReachesAGrandchildAndRefusesWhatIsNoXPath) {
  Loaded l = Load("<R><S><U>yes</U></S></R>");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(TextOf(Select(l.root, "S/U")), "yes");
  IXMLDOMNode found;
  // An empty or malformed path is an error, E_FAIL, while a proper path that finds nothing is
  // S_FALSE.
  EXPECT_EQ(l.root.selectSingleNode("", &found), E_FAIL);
  EXPECT_EQ(l.root.selectSingleNode("S[", &found), E_FAIL);
  EXPECT_EQ(l.root.selectSingleNode("Nothing", &found), S_FALSE);
  std::string xml;
  Select(l.root, "S").get_xml(&xml);
  EXPECT_EQ(xml, "<S><U>yes</U></S>");
}

TEST(DOMDocumentTest, RefusesWhatAWellFormedOrSafeDocumentCannotHold) {
  struct Case {
    const char* name;
    std::string text;
    HRESULT code;
  };
  // Both texts with a document type expect XML_E_DTD_REFUSED and not an entity error, so the
  // declaration itself is what stops them.
  const Case kCases[] = {
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
       "<r>&x;</r>",
       MSXML2::XML_E_DTD_REFUSED},
      {"entity expansion", "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><r>&b;</r>",
       MSXML2::XML_E_DTD_REFUSED},
      {"undefined entity", "<r>&nbsp;</r>", MSXML2::XML_E_UNDEFINED_ENTITY},
      {"undefined entity in an attribute", "<r a=\"&x;\"/>", MSXML2::XML_E_UNDEFINED_ENTITY},
      {"unterminated reference", "<r>a & b</r>", MSXML2::XML_E_SYNTAX},
      {"reference to a control character", "<r>&#1;</r>", MSXML2::XML_E_INVALID_CHARACTER},
      {"raw control character", "<r>a\x01z</r>", MSXML2::XML_E_INVALID_CHARACTER},
      {"not UTF-8", "<r>\xE9</r>", MSXML2::XML_E_INVALID_CHARACTER},
      {"repeated attribute", "<r a=\"1\" a=\"2\"/>", MSXML2::XML_E_SYNTAX},
      {"two document elements", "<a/><b/>", MSXML2::XML_E_SYNTAX},
      {"text outside the element", "<a/>tail", MSXML2::XML_E_SYNTAX},
      {"no element", "<!-- only -->", MSXML2::XML_E_NO_ROOT},
      {"empty", "", MSXML2::XML_E_NO_ROOT},
      {"unclosed", "<a><b></a>", MSXML2::XML_E_SYNTAX},
      {"not XML", "Payee,Amount\nCafe,-3.00", MSXML2::XML_E_SYNTAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Loaded l = Load(c.text);
    EXPECT_FALSE(l.ok);
    EXPECT_FALSE(l.root);
    EXPECT_EQ(l.error.errorCode, c.code) << l.error.reason;
    EXPECT_FALSE(l.error.reason.empty());
  }
}

TEST(DOMDocumentTest, ParseErrorNamesItsLineAndPosition) {
  Loaded l = Load("<r>\n  <a>ok</a>\n  <b>&bad;</b>\n</r>");
  ASSERT_FALSE(l.ok);
  // Lines and positions count from 1: on the third line two blanks and "<b>" take positions 1 to
  // 5, which puts the ampersand at 6.
  EXPECT_EQ(l.error.line, 3);
  EXPECT_EQ(l.error.linepos, 6);
  EXPECT_EQ(l.error.srcText, "  <b>&bad;</b>");
  EXPECT_EQ(l.error.reason, "Reference to undefined entity 'bad'.");
}

TEST(DOMDocumentTest, DocumentsBeyondTheBoundsAreRefusedBeforeTheyCostMuch) {
  std::string deep;
  // The loop runs to the limit inclusive, so the document is one level deeper than allowed.
  for (size_t i = 0; i <= MSXML2::kMaxDocumentDepth; ++i) deep += "<d>";
  for (size_t i = 0; i <= MSXML2::kMaxDocumentDepth; ++i) deep += "</d>";
  EXPECT_EQ(Load(deep).error.errorCode, MSXML2::XML_E_TOO_DEEP);
  // Cutting 3 characters from the front and 4 from the end removes one "<d>" and one "</d>", which
  // leaves exactly the permitted depth.
  std::string justDeepEnough = deep.substr(3, deep.size() - 7);
  EXPECT_TRUE(Load(justDeepEnough).ok);

  std::string many = "<r>";
  // The children alone reach the limit, and the element around them takes the count past it.
  for (size_t i = 0; i < MSXML2::kMaxDocumentNodes; ++i) many += "<a/>";
  many += "</r>";
  EXPECT_EQ(Load(many).error.errorCode, MSXML2::XML_E_TOO_MANY_NODES);

  // The text fills the byte limit by itself, so the 7 bytes of tags push the document over.
  std::string large = "<r>" + std::string(MSXML2::kMaxDocumentBytes, 'x') + "</r>";
  EXPECT_EQ(Load(large).error.errorCode, MSXML2::XML_E_TOO_LARGE);
}

TEST(DOMDocumentTest, OnlyTheSafeLoadingIsOffered) {
  std::unique_ptr<MSXML2::IXMLDOMDocument2> document;
  ASSERT_EQ(Util::MSXML_XML::CreateDOMDocument(&document), S_OK);
  EXPECT_EQ(document->put_async(false), S_OK);
  EXPECT_EQ(document->put_resolveExternals(false), S_OK);
  EXPECT_EQ(document->put_validateOnParse(false), S_OK);
  // Switching these settings on is refused with E_INVALIDARG instead of being silently ignored, so
  // a caller learns that it did not get what it asked for.
  EXPECT_EQ(document->put_resolveExternals(true), E_INVALIDARG);
  EXPECT_EQ(document->put_async(true), E_INVALIDARG);
  IXMLDOMElement root;
  // Before anything is loaded there is no root, which is S_FALSE, whereas a call on an empty node
  // is the error E_POINTER.
  EXPECT_EQ(document->get_documentElement(&root), S_FALSE);
  IXMLDOMNode null;
  std::string text;
  EXPECT_EQ(null.get_text(&text), E_POINTER);
}

}  // namespace

// The XML text builder (nesting, attributes, empty elements, the declaration), the escaping of
// reserved and control characters, and the conversion of a document at the host's boundary.
#include "host/xmltools.h"

#include <gtest/gtest.h>

#include <string>

#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"

namespace {

// The tests give the builder and the converters fixed input and compare the complete result, down
// to blanks and line ends. In the builder tests AddAggregate opens an element, text or children
// follow, and EndAggregate closes it; this helper then copies the buffer by pointer and size, so
// stray bytes at the end would show up. The conversion tests walk tables of input and expected
// output and use SCOPED_TRACE to say which row failed. No state is carried from one test to the
// next.
std::string Text(const CLXXMLBuilder& builder) {
  return std::string(builder.GetBuffer().GetBufferPointer(), builder.GetBuffer().GetBufferSize());
}

TEST(XMLBuilderTest, WritesNestedElementsOneALineWithTextKeptOnItsLine) {
  CLXXMLBuilder builder(CLXXMLBuilder::kWithDeclaration);
  builder.AddAggregate("Root");
  CLXAttributeMap attributes;
  // The attributes go in as visible, then order, and come out as order, then visible: the map
  // sorts them, so the caller's order does not matter.
  attributes.emplace("visible", "TRUE");
  attributes.emplace("order", "-1");
  builder.AddAggregate("Key", attributes);
  builder.AddText("Caption");
  // EndAggregate returns true because Key is the innermost open element. Since Key holds text and
  // no child elements, its closing tag stays on the same line.
  EXPECT_TRUE(builder.EndAggregate("Key"));
  builder.AddAggregate("Row");
  // An empty string gives the short form <Empty/>, not a pair of tags with nothing between them.
  builder.AddStringElement("Empty", "");
  builder.AddIntElement("Count", -7);
  builder.EndAggregate("Row");
  builder.EndAggregate("Root");
  EXPECT_EQ(builder.OpenElements(), 0u);
  EXPECT_EQ(Text(builder),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<Root>\n"
            "  <Key order=\"-1\" visible=\"TRUE\">Caption</Key>\n"
            "  <Row>\n"
            "    <Empty/>\n"
            "    <Count>-7</Count>\n"
            "  </Row>\n"
            "</Root>");
}

TEST(XMLBuilderTest, AttributesFollowTheMapsOrderIgnoringCase) {
  CLXXMLBuilder builder;
  CLXAttributeMap attributes;
  // The names are inserted in exactly the reverse of the expected order, so a map that kept
  // insertion order would fail here.
  for (const char* name : {"value", "type", "operation", "NextLogicalOperator"})
    attributes.emplace(name, "x");
  builder.AddAggregate("Condition", attributes);
  builder.EndAggregate("Condition");
  EXPECT_EQ(Text(builder),
            "<Condition NextLogicalOperator=\"x\" operation=\"x\" type=\"x\" value=\"x\"/>");
}

TEST(XMLBuilderTest, AClosingNameThatIsNotTheInnermostStillClosesIt) {
  CLXXMLBuilder builder;
  builder.AddAggregate("A");
  builder.AddAggregate("B");
  // With A and B open, this call closes B, the innermost, and returns false because the name
  // differs. The second call finds A innermost and returns true. The third has nothing to close
  // and returns false. A false result therefore does not mean that nothing was closed.
  EXPECT_FALSE(builder.EndAggregate("A"));
  EXPECT_TRUE(builder.EndAggregate("A"));
  EXPECT_FALSE(builder.EndAggregate("A"));  // nothing open
  EXPECT_EQ(Text(builder), "<A>\n  <B/>\n</A>");
}

TEST(ConvertReservedCharsTest, EntitiesForReservedAndNothingXmlCannotCarry) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A carriage return becomes &#13; while line feed and tab pass unchanged. Bell, escape and
  // vertical tab each become one question mark, and bytes from 0x80 up stay as they are. Some
  // literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\x07esc" would read the e as part of the number.
  const Case kCases[] = {
      {"", ""},
      {"A&B <c> \"d\" 'e'", "A&amp;B &lt;c&gt; &quot;d&quot; &apos;e&apos;"},
      {"line\r\nnext\ttab", "line&#13;\nnext\ttab"},
      {"bell\x07"
       "esc\x1B"
       "vt\x0B",
       "bell?esc?vt?"},
      // The bank-feeds documents mark these two themselves, after this conversion.
      {"ff\x0C"
       "dc3\x13",
       "ff\x0C"
       "dc3\x13"},
      {"Caf\xE9 \xB7 \x80 \x81", "Caf\xE9 \xB7 \x80 \x81"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    // The conversion rewrites its argument in place, so each row works on its own copy.
    Util::TString text(c.in);
    CLXXMLBuilder::ConvertReservedChars(text);
    EXPECT_STREQ(text.c_str(), c.out);
  }
}

TEST(XMLDocumentEncodingTest, HostTextGoesOutAsUtf8DeclaredSo) {
  // The declaration's parts are found by its grammar: an encoding is put after the version, never
  // inside a value or between the bytes of a letter (once, before "standalone" wherever it stood).
  struct Case {
    const char* what;
    const char* host;
    const char* utf8;
  };
  // A named encoding has only its value replaced; its quotes and blanks stay. A missing one is
  // inserted after the version, or directly after "<?xml" when there is no version. Text without a
  // declaration gets a whole new one on its own line, and so does "<?xmlfoo?>", whose name merely
  // begins with xml. Host letters grow on the way out: the one byte E9 becomes C3 A9, and 80, the
  // euro sign, becomes E2 82 AC.
  const Case kCases[] = {
      {"an encoding named", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>Caf\xE9</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>Caf\xC3\xA9</a>"},
      {"blanks around '='", "<?xml version = \"1.0\"  encoding = 'ascii' ?><a/>",
       "<?xml version = \"1.0\"  encoding = 'UTF-8' ?><a/>"},
      {"standalone after the version", "<?xml version='1.0' standalone='yes'?><a/>",
       "<?xml version='1.0' encoding=\"UTF-8\" standalone='yes'?><a/>"},
      {"a blank before the end", "<?xml version=\"1.0\" ?><a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a/>"},
      {"a letter before standalone", "<?xml version=\"1.0\"\xE9standalone=\"yes\"?><a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"\xC3\xA9standalone=\"yes\"?><a/>"},
      {"standalone in a value", "<?xml version='1.0' x='\xE9standalone'?><a/>",
       "<?xml version='1.0' encoding=\"UTF-8\" x='\xC3\xA9standalone'?><a/>"},
      {"encoding in a value", "<?xml version='1.0' x=\"encoding='ascii'\"?><a/>",
       "<?xml version='1.0' encoding=\"UTF-8\" x=\"encoding='ascii'\"?><a/>"},
      {"no version", "<?xml standalone='no'?><a/>",
       "<?xml encoding=\"UTF-8\" standalone='no'?><a/>"},
      {"nothing that reads", "<?xml \xE9standalone?><a/>",
       "<?xml encoding=\"UTF-8\" \xC3\xA9standalone?><a/>"},
      {"no declaration", "<a>\x80</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xE2\x82\xAC</a>"},
      {"a processing instruction", "<?xmlfoo?><a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xmlfoo?><a/>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string utf8 = Util::XMLDocumentToUtf8(c.host);
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_TRUE(Util::IsValidUtf8(utf8));
  }
}

TEST(XMLDocumentEncodingTest, BytesComeInByTheirMarkOrDeclaration) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string host;  // after the declaration, when there is one
    size_t replaced;
  };
  // The UTF-16 rows state their length because the zero bytes would otherwise end the literal: 2
  // bytes of mark and 8 characters of 2 bytes make 18. In ISO-8859-1 byte 80 is a control
  // character that windows-1252 has no place for, so it becomes a question mark and counts as one
  // replacement. In the last row only the snowman is counted; the question mark already in the
  // text is not.
  const Case kCases[] = {
      {"undeclared UTF-8", "<a>Caf\xC3\xA9 \xC2\xB7</a>", "<a>Caf\xE9 \xB7</a>", 0},
      {"UTF-8 mark", "\xEF\xBB\xBF<a>\xE2\x82\xAC</a>", "<a>\x80</a>", 0},
      {"UTF-16LE mark", std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18), "<a>\xE9</a>", 0},
      {"UTF-16BE mark", std::string("\xFE\xFF\0<\0a\0>\0\xE9\0<\0/\0a\0>", 18), "<a>\xE9</a>", 0},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\x80\xB7</a>",
       "<a>\x80\xB7</a>", 0},
      {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\x80</a>", "<a>\xE9?</a>",
       1},
      {"ISO-8859-15 by the system's converter",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4</a>", "<a>\x80</a>", 0},
      {"a character host text cannot hold", "<a>\xE2\x98\x83 ?</a>", "<a>? ?</a>", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string host;
    std::string error;
    // The odd starting value proves that the count is written even when nothing was replaced.
    size_t replaced = 99;
    ASSERT_TRUE(Util::XMLDocumentToHostText(c.bytes, host, &replaced, error)) << error;
    size_t declaration = host.find("?>");
    // The declaration is cut off before comparing, so a row states only the text after it.
    EXPECT_EQ(declaration == std::string::npos ? host : host.substr(declaration + 2), c.host);
    EXPECT_EQ(replaced, c.replaced);
    if (declaration != std::string::npos) {
      // Whatever encoding the bytes declared, the result must name the one it is now in: the
      // ISO-8859-1 row comes back declaring windows-1252.
      EXPECT_EQ(Util::XMLDeclaredEncoding(host), "windows-1252");
    }
  }
}

TEST(XMLDocumentEncodingTest, BytesNotOfTheirEncodingAreRefused) {
  std::string host;
  std::string error;
  // Bytes with no mark and no declaration are read as UTF-8, where E9 must be followed by two
  // continuation bytes; here a "<" follows. The null pointer shows that a caller may do without
  // the count.
  EXPECT_FALSE(Util::XMLDocumentToHostText("<a>\xE9</a>", host, nullptr, error));
  EXPECT_EQ(error, "the bytes are not UTF-8");
  EXPECT_FALSE(Util::XMLDocumentToHostText("<?xml version=\"1.0\" encoding=\"no-such\"?><a/>", host,
                                           nullptr, error));
  EXPECT_EQ(error, "the encoding no-such is not known");
  // Five bytes are the mark, one whole character and half of another, so the UTF-16 text ends
  // inside a character.
  EXPECT_FALSE(Util::XMLDocumentToHostText(std::string("\xFF\xFE<\0a", 5), host, nullptr, error));
}

}  // namespace

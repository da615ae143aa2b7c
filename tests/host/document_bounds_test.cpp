// The measure of a document before it is parsed: each bound with a text just inside it and one
// just past it, in JSON (8- and 16-bit) and XML, and what the measure does not count.
#include "host/utilcore/document_bounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& unit, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Depth n takes 2n bytes, so five levels are ten bytes and the size bound cannot refuse them
// first.
std::string NestedJson(int depth) { return Repeat("[", depth) + Repeat("]", depth); }

std::string NestedXml(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += "<e>";
  for (int i = 0; i < depth; ++i) out += "</e>";
  return out;
}

// The fields are bytes, nesting levels and values, in that order. The refusal texts below quote
// these numbers, so a change here must be carried into the texts and the sizes of the cases.
constexpr Util::DocumentBounds kBounds = {64, 4, 5};

TEST(DocumentBoundsTest, JsonJustInsideAndJustPastEachBound) {
  struct Case {
    const char* what;
    std::string text;
    const char* refusal;  // empty: read
  };
  // The two quotes count towards the size: 62 letters make 64 bytes, 63 make 65. An enclosing
  // array adds nothing to the values, since [1,2,3,4,5] passes a bound of five, while three
  // members make six. In the case that closes too much, five surplus closings come before four
  // openings, so a depth that wrapped below zero would be refused.
  const Case kCases[] = {
      {"64 bytes", "\"" + std::string(62, 'x') + "\"", ""},
      {"65 bytes", "\"" + std::string(63, 'x') + "\"", "it is larger than 64 bytes"},
      {"4 levels", NestedJson(4), ""},
      {"5 levels", NestedJson(5), "it nests deeper than 4 levels"},
      {"5 values", "[1,2,3,4,5]", ""},
      {"6 values", "[1,2,3,4,5,6]", "it holds more than 5 values"},
      {"members count their names and values", "{\"a\":1,\"b\":2,\"c\":3}",
       "it holds more than 5 values"},
      {"brackets, commas and quotes in strings", "[\"[[[[[,,,,,\\\"]]]]\"]", ""},
      {"closing more than it opened", "]]]]][[[[", ""},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Util::DocumentMeasure::CheckJson(c.text, kBounds), c.refusal);
  }
}

// A char16_t unit is two bytes, so 32 digits are exactly 64 bytes and 33 are 66. The bound is on
// bytes, not on characters.
TEST(DocumentBoundsTest, SixteenBitJsonCountsItsBytes) {
  EXPECT_EQ(Util::DocumentMeasure::CheckJson(std::u16string(32, u'1'), kBounds), "");
  EXPECT_EQ(Util::DocumentMeasure::CheckJson(std::u16string(33, u'1'), kBounds),
            "it is larger than 64 bytes");
  EXPECT_EQ(Util::DocumentMeasure::CheckJson(u"[[[[[]]]]]", kBounds),
            "it nests deeper than 4 levels");
}

TEST(DocumentBoundsTest, XmlJustInsideAndJustPastEachBound) {
  // XML gets a larger size bound because the case with comments and CDATA is longer than 64 bytes
  // and must pass on what it holds.
  constexpr Util::DocumentBounds kXml = {200, 4, 5};
  struct Case {
    const char* what;
    std::string text;
    const char* refusal;
  };
  // The root counts as an element: <a> with four <b/> makes five, with five it makes six. Tags
  // inside quotes, comments, CDATA and instructions would break the depth bound if they were
  // counted. The unclosed tag passes because the measure does not judge whether the text is well
  // formed.
  const Case kCases[] = {
      {"4 levels", NestedXml(4), ""},
      {"5 levels", NestedXml(5), "it nests deeper than 4 levels"},
      {"5 elements", "<a>" + Repeat("<b/>", 4) + "</a>", ""},
      {"6 elements", "<a>" + Repeat("<b/>", 5) + "</a>", "it holds more than 5 elements"},
      {"201 bytes", std::string(201, ' '), "it is larger than 200 bytes"},
      {"empty elements nest nothing", "<a><b/><b /><b x='/'/></a>", ""},
      {"'>' in a quoted value", "<a x=\"<b><b><b><b>\"><c/></a>", ""},
      {"comments, CDATA, declarations, instructions",
       "<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a><!-- <b><b><b><b><b> -->"
       "<![CDATA[<b><b><b><b><b>]]><?pi <b><b><b><b><b>?></a>",
       ""},
      {"an unclosed tag at the end", "<a><b", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Util::DocumentMeasure::CheckXml(c.text, kXml), c.refusal);
  }
}

}  // namespace

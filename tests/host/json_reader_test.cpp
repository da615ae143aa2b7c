// The one reader of JSON: nested, oversize and crowded documents refused by the bound they pass
// before the parser sees them, texts that are no JSON refused by the parser, in 8- and 16-bit
// text and as events; and the text of a scalar as documents with numbers in strings read it.
#include "host/utilcore/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

namespace {

constexpr Util::DocumentBounds kBounds = {200000, 8, 20};

// A list of count values.
std::string List(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += i ? ",1" : "1";
  return out + "]";
}

// Counts the events it is handed.
class CountEvents : public nlohmann::json::json_sax_t {
 public:
  bool null() override { return Count(); }
  bool boolean(bool) override { return Count(); }
  bool number_integer(number_integer_t) override { return Count(); }
  bool number_unsigned(number_unsigned_t) override { return Count(); }
  bool number_float(number_float_t, const string_t&) override { return Count(); }
  bool string(string_t&) override { return Count(); }
  bool binary(binary_t&) override { return Count(); }
  bool start_object(std::size_t) override { return Count(); }
  bool key(string_t&) override { return Count(); }
  bool end_object() override { return Count(); }
  bool start_array(std::size_t) override { return Count(); }
  bool end_array() override { return Count(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
  int events = 0;

 private:
  bool Count() {
    ++events;
    return true;
  }
};

TEST(JsonReaderTest, DocumentsPastABoundOrNoJsonAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* refusal;  // empty: read
    bool outOfBounds;
  };
  const Case kCases[] = {
      {"8 levels", std::string(8, '[') + std::string(8, ']'), "", false},
      {"9 levels", std::string(9, '[') + std::string(9, ']'), "it nests deeper than 8 levels",
       true},
      {"100,000 levels, never closed", std::string(100000, '['), "it nests deeper than 8 levels",
       true},
      {"200,001 bytes", "\"" + std::string(199999, 'x') + "\"", "it is larger than 200000 bytes",
       true},
      {"20 values", List(20), "", false},
      {"21 values", List(21), "it holds more than 20 values", true},
      {"no JSON", "{\"a\":", "it is not JSON", false},
      {"a lone surrogate", "\"\\ud800\"", "it is not JSON", false},
      {"empty", "", "it is not JSON", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nlohmann::json out = 1;
    Util::JsonReader::Refusal refused = Util::JsonReader::Read(c.text, kBounds, out);
    EXPECT_EQ(refused.why.substr(0, std::string(c.refusal).size()), c.refusal);
    EXPECT_EQ(static_cast<bool>(refused), *c.refusal != '\0');
    EXPECT_EQ(refused.outOfBounds, c.outOfBounds);
    if (refused) {
      EXPECT_TRUE(out.is_null());
    }

    // The same in UTF-16, whose size counts twice the bytes.
    Util::JsonReader::Refusal wide =
        Util::JsonReader::Read(Util::Utf8ToUtf16(c.text), {400000, 8, 20}, out);
    EXPECT_EQ(static_cast<bool>(wide), static_cast<bool>(refused));
    EXPECT_EQ(wide.outOfBounds, c.outOfBounds);

    CountEvents events;
    Util::JsonReader::Refusal walked = Util::JsonReader::Walk(c.text, kBounds, events);
    EXPECT_EQ(walked.why.substr(0, std::string(c.refusal).size()), c.refusal);
    if (c.outOfBounds) {
      EXPECT_EQ(events.events, 0) << "the parser never saw it";
    }
  }
}

TEST(JsonReaderTest, ReadDocumentsKeepTheirTypesAndWalksTheirOrder) {
  nlohmann::json out;
  ASSERT_FALSE(Util::JsonReader::Read(u"{\"a\":[1,\"\u00e9\"]}", kBounds, out));
  EXPECT_EQ(out["a"][1], "\xC3\xA9");
  EXPECT_TRUE(out["a"][0].is_number());
  CountEvents events;
  ASSERT_FALSE(Util::JsonReader::Walk("{\"b\":1,\"a\":[true,null]}", kBounds, events));
  EXPECT_EQ(events.events, 9);
}

TEST(JsonReaderTest, ScalarsGiveTheirTextContainersNone) {
  struct Case {
    const char* json;
    bool scalar;
    const char* text;
  };
  const Case kCases[] = {
      {"\"12ab\"", true, "12ab"}, {"12", true, "12"},
      {"-7", true, "-7"},         {"12.5", true, "12.5"},
      {"1e2", true, "100.0"},     {"true", true, "true"},
      {"null", true, "null"},     {"18446744073709551615", true, "18446744073709551615"},
      {"[]", false, ""},          {"{\"a\":1}", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    std::string text;
    EXPECT_EQ(Util::JsonReader::ScalarText(nlohmann::json::parse(c.json), text), c.scalar);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace

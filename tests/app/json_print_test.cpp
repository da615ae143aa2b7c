// The console's printer of the JSON a front-end call gave back: the library's own indented form
// for what the module could have written, and the text as it came for what nests deeper, is no
// JSON container, or is too large; a preference nested 16,000 deep once printed 512 MB.
#include "json_print.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/console_run.h"

namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonPrintTest, ContainersPrintIndentedAsTheLibraryWouldAndTheRestNot) {
  struct Case {
    const char* what;
    std::string text;
    bool printed;
  };
  const Case kCases[] = {
      {"members in their order", R"({"z":1,"a":[true,null,-2.5,"x\"y"],"m":{},"e":[]})", true},
      {"letters and escapes", "[\"Caf\xC3\xA9\",\"a\\u0001\\/b\",18446744073709551615,1e2]", true},
      {"16 levels", Nested(16), true},
      {"17 levels", Nested(17), false},
      {"16,000 levels", Nested(16000), false},
      {"a lone number", "12", false},
      {"no JSON", "{\"a\":", false},
      {"plain text", "Checking", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string out = "left over";
    EXPECT_EQ(PrettyJson(c.text, out), c.printed);
    if (c.printed) {
      EXPECT_EQ(out, nlohmann::ordered_json::parse(c.text).dump(2));
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(JsonPrintTest, ADeepPreferencePrintsAsItCame) {
  LxTest::TempDir dir;
  ASSERT_EQ(LxTest::RunOnCompany(dir, {"sample"}).status, 0);
  std::string deep = Nested(16000);
  LxTest::RunResult run =
      LxTest::RunOnCompany(dir, {"frontend", "GetUserDBPreferences", "K", deep});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == "GetUserDBPreferences\nvalue: " + deep + "\n") << run.out.size();
  run = LxTest::RunOnCompany(dir, {"frontend", "GetUserDBPreferences", "K", "{\"a\":[1]}"});
  EXPECT_EQ(run.out, "GetUserDBPreferences\nvalue:\n{\n  \"a\": [\n    1\n  ]\n}\n");
}

}  // namespace

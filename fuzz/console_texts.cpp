// What the console reads of the user's typing and of texts it lays out: an amount, the
// letters a name holds, a table of cells of any bytes, the markup of a page or a bank's message
// it renders and a JSON document pretty-printed. None may crash; an amount taken is within the
// company file's bound, a rendering never grows a text without markup, and what is printed
// indented stays within a bounded multiple of the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console.h"
#include "json_print.h"
#include "markup_text.h"
#include "output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int64_t cents = 0;
  if (AmountProblem(text, true, cents).empty() &&
      (cents == 0 || cents > 99'999'999'999'999 || cents < -99'999'999'999'999))
    std::abort();
  (void)TextNotHeld("the name", text);
  size_t half = size / 2;
  TextTable table({{"A", false, 7}, {"B", true}});
  table.Add({text.substr(0, half), text.substr(half)});
  (void)table.Render();
  if (text.find_first_of("<&") == std::string::npos && RenderMarkup(text) != text) std::abort();
  std::string pretty;
  // Each value on a line of its own, indented at most 16 levels.
  if (PrettyJson(text, pretty) && pretty.size() > 40 * (size + 1)) std::abort();
  return 0;
}

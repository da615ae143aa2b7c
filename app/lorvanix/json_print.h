// The console's printing of a JSON document a call gave back: indented by two spaces a level,
// members in the order they came, in time linear in what is printed.
#pragma once

#include <string>
#include <string_view>

// The object or array of the text pretty-printed into out; false (out empty) for a text that
// is no JSON object or array, or one past the bounds of what the module reads (16 levels,
// 16 MiB, a million values), which the caller shows as it came: printed indented, a text
// nested d levels deep takes 2·d² bytes.
bool PrettyJson(std::string_view text, std::string& out);

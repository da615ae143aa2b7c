// "%1" to "%3" in a message text of a fixed buffer, filled with the caller's parameters.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/toollib/strings.h"

void ParamString(char* text, size_t size, const char* p1, const char* p2, const char* p3) {
  if (!text || size == 0) return;
  const char* params[] = {p1, p2, p3};
  size_t length = strnlen(text, size);
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '%' && i + 1 < length && text[i + 1] >= '1' && text[i + 1] <= '3') {
      const char* p = params[text[i + 1] - '1'];
      out += p ? p : "";
      ++i;
    } else {
      out += text[i];
    }
  }
  size_t n = std::min(out.size(), size - 1);
  std::memcpy(text, out.data(), n);
  text[n] = '\0';
}

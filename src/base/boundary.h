// The guard at every edge the host or the engine calls: no exception crosses it. Whatever
// the standard library or the JSON library throws inside is logged with its area prefix and turned
// into the edge's failure value.
#pragma once

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

#include "base/log.h"

template <class Result, class Body>
Result Guarded(const Util::SourceContext& context, const char* what, Result failure, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& e) {
    LogError(context, "%s: %s", what, e.what());
  } catch (...) {
    LogError(context, "%s: unknown exception", what);
  }
  return failure;
}

template <class Body>
void GuardedVoid(const Util::SourceContext& context, const char* what, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& e) {
    LogError(context, "%s: %s", what, e.what());
  } catch (...) {
    LogError(context, "%s: unknown exception", what);
  }
}

// Hands a text out into the caller's buffer of size bytes: cut to fit, always ended.
inline void CopyOutText(char* out, size_t size, std::string_view text) {
  if (!out || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

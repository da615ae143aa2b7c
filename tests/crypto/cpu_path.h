// Runs a test body on the portable table code and, where the processor has them, on the
// paths over its AES and SHA instructions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "crypto/toolkit/cpu_features.h"

namespace crypto_test {

// Contexts initialised while it lives take the portable code.
class PortableScope {
 public:
  explicit PortableScope(bool on) { TkTestForcePortable(on); }
  ~PortableScope() { TkTestForcePortable(false); }
  PortableScope(const PortableScope&) = delete;
  PortableScope& operator=(const PortableScope&) = delete;
};

inline void ForEachPath(uint32_t feature, const std::function<void()>& body) {
  {
    SCOPED_TRACE("portable path");
    PortableScope portable(true);
    body();
  }
  if (TkCpuFeaturesPresent() & feature) {
    SCOPED_TRACE("processor path");
    PortableScope processor(false);
    body();
  }
}

}  // namespace crypto_test

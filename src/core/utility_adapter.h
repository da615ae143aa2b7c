// The engine's utility adapter: money texts, message texts and account set-up.
#pragma once

#include "host/olengine.h"

class LXBUtil : public AppUtil {
 public:
  LXBUtil() = default;
  ~LXBUtil() override = default;
};

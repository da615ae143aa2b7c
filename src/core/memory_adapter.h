// The engine's memory adapter: engine blocks come from the host's memory manager.
#pragma once

#include "host/olengine.h"

class LXBMem : public AppMem {
 public:
  LXBMem() = default;
  ~LXBMem() override = default;
};

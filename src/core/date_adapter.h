// The engine's date adapter: the engine's dates go through the host's calendar.
#pragma once

#include "host/olengine.h"

class LXBDate : public AppDate {
 public:
  LXBDate() = default;
  ~LXBDate() override = default;
};

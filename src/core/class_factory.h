// The engine's class factory: every object the engine makes for the host comes from here.
#pragma once

#include "host/olengine.h"

class LXBClass : public AppClass {
 public:
  LXBClass() = default;
  ~LXBClass() override = default;
};

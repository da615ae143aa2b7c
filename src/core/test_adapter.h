// The engine's test switches, which count only in test mode.
#pragma once

#include "host/olengine.h"

class LXBTest : public AppTest {
 public:
  LXBTest() = default;
  ~LXBTest() override = default;
};

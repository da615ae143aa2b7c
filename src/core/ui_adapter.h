// The engine's UI adapter: the engine's messages, questions and progress reach the user here.
#pragma once

#include <cstdint>

#include "host/olengine.h"

class LXBUI : public AppUI {
 public:
  LXBUI() = default;
  ~LXBUI() override = default;

  // Set by the company-file upgrade while it converts online data.
  int32_t progressFlag = 0;
};

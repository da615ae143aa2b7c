// The engine's session adapter: sign-on values, status and results of a session.
#pragma once

#include "host/olengine.h"

class LXBSession : public AppSession {
 public:
  LXBSession() = default;
  ~LXBSession() override = default;
};

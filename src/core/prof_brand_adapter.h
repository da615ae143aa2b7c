// The engine's profile-and-branding adapter: server addresses and branding of banks.
#pragma once

#include "host/olengine/adapters.h"

class LXBProfBrand : public AppProfBrand {
 public:
  LXBProfBrand() = default;
  ~LXBProfBrand() override = default;
};

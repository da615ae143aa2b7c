// The engine's file-name and file adapter.
#pragma once

#include "host/olengine.h"

class LXBFile : public AppFileClass {
 public:
  LXBFile() = default;
  ~LXBFile() override = default;
};

// utilcore: the resource manager: resource blocks and string lists of a module.
#pragma once

#include <cstdint>

#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

namespace Util {

class IResourceManager {
 public:
  virtual ~IResourceManager() = default;
  virtual const LXResourceEntry* FindResource(HINSTANCE instance, uint32_t type, int32_t id) = 0;
  // One entry of a string list (resource type 319).
  virtual Status LoadIndString(HINSTANCE instance, short listId, short index, TString& out,
                               uint32_t type) = 0;
};

IResourceManager* GetResourceManager();

}  // namespace Util

#pragma GCC visibility pop

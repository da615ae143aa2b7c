// The update packages that wait for the host program's restart (the channels' "Install
// pending"), installed as the console starts. The module never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

struct StagedUpdate {
  std::string channel;
  std::string display;  // the channel's display name (Windows-1252)
  std::string version;  // the version that waited ("" when its package could not be read)
  int32_t error = 0;    // 0: installed; else the channel's error number
};

// Each package that waits is checked again (its signature with the settings' public key, its
// channel, that it is not older than what the channel's folder holds) and installed whole; one
// that fails its check is dropped, one that could not be written waits for the next start.
// Nothing runs while an update runs in another process.
std::vector<StagedUpdate> InstallStagedUpdates();

}  // namespace Host

#pragma GCC visibility pop

// The receiver of test mode: the engine's local access that answers a session from files in
// the program folder instead of the network. The class factory makes it only in test mode.
#pragma once

#include "host/olengine/net.h"

class LXBReceiverAccess : public ReceiverAccess {
 public:
  LXBReceiverAccess() = default;
  ~LXBReceiverAccess() override = default;
  // An LXBReceiverRequest that knows this access (the caller owns it); null when it cannot be
  // made.
  OENetRequest* NewNetRequest() override;
};

class LXBReceiverRequest : public ReceiverRequest {
 public:
  LXBReceiverRequest() = default;
  ~LXBReceiverRequest() override = default;
  // The receiver file of that name in the program folder, into path (kLXMaxPath bytes). Only
  // a bare file name is taken, and only in test mode: otherwise path is emptied and the
  // answer is null.
  char* GetReceiverFilePath(const char* name, char* path) override;
  // The host's Yes/No message box; 1 for Yes.
  unsigned short RRYesNoMsg(const char* text) override;
};

// The module's instance, kept from the library entry's first process attach.
#include "base/module_instance.h"

HINSTANCE& OnlineInstance() {
  static HINSTANCE instance = nullptr;
  return instance;
}

extern "C" LX_EXPORT HINSTANCE GetOnlineInstance() { return OnlineInstance(); }

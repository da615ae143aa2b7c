// Entries of the module's string lists through the host's string loader.
#include "base/string_loader.h"

#include "host/toollib/strings.h"

#include "base/module_instance.h"

char* LoadOnlineIndString(char* buffer, short listId, short index) {
  if (!buffer) return buffer;
  return GetIndStringC(buffer, GetOnlineInstance(), listId, index);
}

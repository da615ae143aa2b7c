// Entries of the module's string lists through the host's string loader.
#include "base/string_loader.h"

#include "host/toollib/strings.h"
#include "host/utilcore/tstring.h"

#include "base/module_instance.h"
#include "base/string_lists.h"

char* LoadOnlineIndString(char* buffer, short listId, short index) {
  if (!buffer) return buffer;
  return GetIndStringC(buffer, GetOnlineInstance(), listId, index);
}

namespace {

constexpr unsigned short kResourceTextId = 22104;
constexpr short kResourceTextEntry = 101;

}  // namespace

std::string EngineMessageText(unsigned short id) {
  HINSTANCE instance = GetOnlineInstance();
  if (id == kResourceTextId)
    return GetIndString(instance, StringList::kEngineLongTexts, kResourceTextEntry).c_str();
  if (id <= 0x7FFF)
    return GetIndString(instance, StringList::kEngineMessages, static_cast<short>(id)).c_str();
  return "";
}

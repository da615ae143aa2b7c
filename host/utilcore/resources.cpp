// Module instances and their resource sections: the host's loader registers each loaded
// module, and the resource manager reads its string lists (type 319: entries of a 16-bit
// index, NUL-terminated text, padding to an even length).
#include "host/utilcore/resources.h"

#include <cstring>
#include <list>
#include <string>

#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

struct HINSTANCE__ {
  std::string path;
  const LXResourceSection* resources;
};

namespace {

std::list<HINSTANCE__>& Modules() {
  static std::list<HINSTANCE__> modules;
  return modules;
}

class SectionResourceManager final : public Util::IResourceManager {
 public:
  const LXResourceEntry* FindResource(HINSTANCE instance, uint32_t type, int32_t id) override {
    return FindResourceEntry(instance, type, id);
  }

  Util::Status LoadIndString(HINSTANCE instance, short listId, short index, Util::TString& out,
                             uint32_t type) override {
    const LXResourceEntry* list = FindResourceEntry(instance, type, listId);
    if (!list)
      return Util::Status::Failure(-1, "string list " + std::to_string(listId) + " not found");
    const unsigned char* p = list->data;
    const unsigned char* end = p + list->size;
    while (p + 2 < end) {
      auto entry = static_cast<uint16_t>(p[0] | (p[1] << 8));
      const char* text = reinterpret_cast<const char*>(p + 2);
      size_t length = strnlen(text, static_cast<size_t>(end - p - 2));
      if (entry == static_cast<uint16_t>(index)) {
        out = Util::TString(text, length);
        return Util::Status::GetSucceeded();
      }
      size_t total = 2 + length + 1;
      p += total + (total % 2);
    }
    return Util::Status::Failure(-1, "entry " + std::to_string(index) + " of string list " +
                                         std::to_string(listId) + " not found");
  }
};

}  // namespace

extern "C" {

BOOL DisableThreadLibraryCalls(HMODULE module) { return module ? TRUE : FALSE; }

HINSTANCE LXRegisterModule(const char* path, const LXResourceSection* resources) {
  Modules().push_back(HINSTANCE__{path ? path : "", resources});
  return &Modules().back();
}

void LXUnregisterModule(HINSTANCE instance) {
  Modules().remove_if([instance](const HINSTANCE__& m) { return &m == instance; });
}

const LXResourceSection* LXModuleResources(HINSTANCE instance) {
  return instance ? instance->resources : nullptr;
}

const char* LXModulePath(HINSTANCE instance) { return instance ? instance->path.c_str() : ""; }

const LXResourceEntry* FindResourceEntry(HINSTANCE instance, uint32_t type, int32_t id) {
  if (!instance || !instance->resources) return nullptr;
  const LXResourceSection* section = instance->resources;
  for (uint32_t i = 0; i < section->count; ++i) {
    const LXResourceEntry& e = section->entries[i];
    if (e.type == type && e.id == id && e.data) return &e;
  }
  return nullptr;
}

}  // extern "C"

namespace Util {

IResourceManager* GetResourceManager() {
  static SectionResourceManager manager;
  return &manager;
}

}  // namespace Util

// The console host's loader of liblxonline.so.
#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "host/uicmd.h"
#include "hostenv/messages.h"

std::string DefaultModulePath() {
  char self[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string exe = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./lorvanix");
  std::string bin = exe.substr(0, exe.find_last_of('/'));
  std::string root = bin.substr(0, bin.find_last_of('/'));
  return root + "/lib/liblxonline.so";
}

bool ModuleLoader::Load(const std::string& path, std::string& error) {
  if (path.empty() || path[0] != '/') {
    error = "the module must be opened by an absolute path: " + path;
    return false;
  }
  // Its calls bind at first use: the module links with --no-undefined against the host, so
  // none can be missing, and a listing calls few of its thousands.
  m_handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!m_handle) {
    const char* why = ::dlerror();
    error = "cannot load the online module " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  auto* resources =
      static_cast<const LXResourceSection*>(::dlsym(m_handle, LX_RESOURCE_SECTION_SYMBOL));
  m_instance = LXRegisterModule(path.c_str(), resources);
  if (auto entry = LX_MODULE_ENTRY(*this, DllMain)) entry(m_instance, DLL_PROCESS_ATTACH, nullptr);
  return true;
}

void ModuleLoader::Unload() {
  if (!m_handle) return;
  // Nothing of the module may outlive its code: its queued messages and its commands.
  Host::PumpMessages();
  LXCommands.RemoveCommandsOf(m_instance);
  if (auto entry = LX_MODULE_ENTRY(*this, DllMain)) entry(m_instance, DLL_PROCESS_DETACH, nullptr);
  ::dlclose(m_handle);
  LXUnregisterModule(m_instance);
  m_handle = nullptr;
  m_instance = nullptr;
}

void* ModuleLoader::Find(const char* name) const {
  return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

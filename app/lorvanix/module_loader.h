// Loads the online module as the Windows loader would: open the library by absolute path,
// map its resource section to an instance handle, call its entry point with process attach,
// and the reverse on unload.
#pragma once

#include <string>

#include "host/win.h"

#include "lxonline/entry_points.h"

class ModuleLoader {
 public:
  ModuleLoader() = default;
  ~ModuleLoader() { Unload(); }
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  bool Load(const std::string& path, std::string& error);
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }
  HINSTANCE Instance() const { return m_instance; }
  // An exported function of the module, or null.
  void* Find(const char* name) const;
  template <class F>
  F FindAs(const char* name) const {
    return reinterpret_cast<F>(Find(name));
  }

 private:
  void* m_handle = nullptr;
  HINSTANCE m_instance = nullptr;
};

// An entry point of the module by its declaration in lxonline/entry_points.h, typed as declared
// there, so that a changed signature fails to compile here; null when the module lacks it.
#define LX_MODULE_ENTRY(loader, name) (loader).FindAs<decltype(&name)>(#name)

// The module's path: lib/liblxonline.so beside the folder of this program's bin/.
std::string DefaultModulePath();

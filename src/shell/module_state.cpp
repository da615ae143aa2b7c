// The module-wide state and the makers of its single instances.
#include "shell/module_state.h"

#include <memory>
#include <new>

namespace {

template <class T>
std::function<std::unique_ptr<T>()> Make() {
  return [] { return std::unique_ptr<T>(new (std::nothrow) T()); };
}

void FillDefaultMakers(ModuleMakers& m) {
  m.classFactory = Make<LXBClass>();
  m.fileAdapter = Make<LXBFile>();
  m.uiAdapter = Make<LXBUI>();
  m.utilityAdapter = Make<LXBUtil>();
  m.dateAdapter = Make<LXBDate>();
  m.memoryAdapter = Make<LXBMem>();
  m.testAdapter = Make<LXBTest>();
  m.onlineManager = Make<LXBOnlineManager>();
}

}  // namespace

ModuleState& Module() {
  static ModuleState state;
  return state;
}

ModuleMakers& Makers() {
  static ModuleMakers makers = [] {
    ModuleMakers made;
    FillDefaultMakers(made);
    return made;
  }();
  return makers;
}

void ResetMakers() {
  FillDefaultMakers(Makers());
  ResetSessionMakers();
}

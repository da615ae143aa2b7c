// The module-wide state and the makers of its single instances.
#include "core/module_state.h"

#include <memory>
#include <new>

namespace {

template <class T>
std::function<std::unique_ptr<T>()> Make() {
  // With nothrow new, lack of memory gives the null that ModuleMakers promises; an exception from
  // the constructor still passes through.
  return [] { return std::unique_ptr<T>(new (std::nothrow) T()); };
}

ModuleMakers DefaultMakers() {
  return ModuleMakers{Make<LXBClass>(),    Make<LXBFile>(),          Make<LXBUI>(),
                      Make<LXBUtil>(),     Make<LXBDate>(),          Make<LXBMem>(),
                      Make<LXBTest>(),     Make<LXBOnlineManager>(), Make<LXBSession>(),
                      Make<LXBProfBrand>()};
}

}  // namespace

ModuleState& Module() {
  // Made on the first call, so DllMain can use it whatever the order of static initialisation.
  static ModuleState state;
  return state;
}

ModuleMakers& Makers() {
  static ModuleMakers makers = DefaultMakers();
  return makers;
}

// Assigns into the same static object, so references taken from Makers() earlier stay valid.
void ResetMakers() { Makers() = DefaultMakers(); }

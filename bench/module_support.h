// What the benchmarks of the module share: the module started over a company file of a scratch
// folder, as the host starts it, and stopped again.
#pragma once

#include <cstdio>

#include "host/uicmd.h"
#include "host/win.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "bench_support.h"
#include "lxonline/entry_points.h"

extern "C" const LXResourceSection LXResources;

namespace Bench {

// The settings and a first company file in the folder, and the module registered, attached
// and started; stops it again when it goes.
class StartedModule {
 public:
  explicit StartedModule(const ScratchDir& dir) {
    Host::SetSettingsDir(dir.Path() + "/settings");
    if (!Host::OpenCompany(dir.FreshFile("company.lxc"), true).Succeeded()) return;
    m_instance = LXRegisterModule("liblxonline.so", &LXResources);
    DllMain(m_instance, DLL_PROCESS_ATTACH, nullptr);
    m_started = LXBankInitModule() != 0;
    if (!m_started) std::fprintf(stderr, "the module did not start\n");
  }
  ~StartedModule() {
    if (m_started) {
      LXBankCloseSystem();
      OnlineTermModule();
      LXCommands.RemoveCommandsOf(m_instance);
    }
    Host::CloseCompany();
  }
  StartedModule(const StartedModule&) = delete;
  StartedModule& operator=(const StartedModule&) = delete;
  bool Started() const { return m_started; }

 private:
  HINSTANCE m_instance = nullptr;
  bool m_started = false;
};

}  // namespace Bench

// The module under test, linked in statically, started over a fresh host.
#include "support/module_fixture.h"

#include "host/uicmd.h"

#include "core/module_queries.h"
#include "core/module_state.h"

extern "C" const LXResourceSection LXResources;

namespace LxTest {

HINSTANCE ModuleInstance() {
  static HINSTANCE instance = [] {
    HINSTANCE made = LXRegisterModule("liblxonline.so", &LXResources);
    DllMain(made, DLL_PROCESS_ATTACH, nullptr);
    return made;
  }();
  return instance;
}

void ModuleFixture::SetUp() {
  HostFixture::SetUp();
  ModuleInstance();
  ResetMakers();
  started_ = LXBankInitModule() != 0;
  ASSERT_TRUE(started_);
}

void ModuleFixture::StopModule() {
  if (!started_) return;
  Host::PumpMessages();
  LXBankCloseSystem();
  OnlineTermModule();
  LXCommands.RemoveCommandsOf(ModuleInstance());
  started_ = false;
}

void ModuleFixture::TearDown() {
  StopModule();
  ResetMakers();
  HostFixture::TearDown();
}

}  // namespace LxTest

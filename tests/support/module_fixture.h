// A started module over a fresh host: the module's resources are registered as its instance,
// its entry point has seen one process attach, and LXBankInitModule has run.
#pragma once

#include "support/host_fixture.h"

namespace LxTest {

// The module's instance in the test process (registered and attached once).
HINSTANCE ModuleInstance();

class ModuleFixture : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Stops the module now (the fixture's tear-down then does nothing more).
  void StopModule();
  bool started_ = false;
};

}  // namespace LxTest

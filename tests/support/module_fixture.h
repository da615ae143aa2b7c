// A started module over a fresh host: the module's resources are registered as its instance,
// its entry point has seen one process attach, and LXBankInitModule has run.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/caches.h"
#include "host/win.h"

#include "support/host_fixture.h"

namespace LxTest {

// A bank served online for banking (and, with billPay, for bill payment) at a URL where
// nothing listens, so that no test connects by chance.
EBBankProfile BankProfile(uint32_t bid, const char* name, bool billPay = false, bool ofx = true);

// A host account of the name and types, saved and linked online to the bank's account; its
// record number.
int32_t LinkedAccount(const char* name, short hostType, short onlineType, const char* bank,
                      const char* routing, const char* number);

// Makes folder (the owner's only) with the test-access library in it, as the module's test
// adapter loads it; answers the folder.
std::string MakeTestAccessFolder(const std::string& folder);
// Test mode on or off in the debug INI.
void SetTestMode(bool on);

// The module's instance in the test process (registered and attached once).
HINSTANCE ModuleInstance();

class ModuleFixture : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Stops the module now (the fixture's tear-down then does nothing more).
  void StopModule();
  // Starts the module again, its test adapter reading the test-access library of folder.
  void RestartWithTestAccess(const std::string& folder);
  bool started_ = false;
};

}  // namespace LxTest

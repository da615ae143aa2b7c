// A connection an earlier run left interrupted, before and after the run that completes it.
#include "interrupted_connection.h"

#include <cstdio>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

// The bank of the interrupted connection (host text), empty when none is left.
std::string InterruptedBank(const ModuleLoader& module) {
  auto interrupted = LX_MODULE_ENTRY(module, LXBInterruptedConnection);
  char bank[65] = {};
  if (!interrupted || !interrupted(bank, sizeof bank)) return "";
  return bank;
}

}  // namespace

InterruptedConnection::InterruptedConnection(const ModuleLoader& module, const std::string& bank)
    : m_module(module) {
  std::string interrupted = InterruptedBank(module);
  if (interrupted.empty()) return;
  // Another bank's connection is not completed by a send to this one.
  if (!bank.empty() &&
      EBCache::MapBankNameToBID(bank.c_str()) != EBCache::MapBankNameToBID(interrupted.c_str()))
    return;
  m_bank = Util::Cp1252ToUtf8(interrupted);
  std::printf("The last online connection with %s was not completed; it is completed first.\n",
              m_bank.c_str());
}

bool InterruptedConnection::Completed() const {
  return !m_bank.empty() && InterruptedBank(m_module).empty();
}

void InterruptedConnection::SayCompleted(const std::string& summary) const {
  std::printf("The interrupted connection with %s was completed; what it brought is stored.\n",
              m_bank.c_str());
  if (!summary.empty()) std::printf("%s\n", summary.c_str());
  std::fflush(stdout);
}

int InterruptedConnection::RestNotDone(const std::string& summary, const std::string& why,
                                       const std::string& rerun) const {
  SayCompleted(summary);
  Fail(why);
  Advise("done in part: " + rerun);
  return kExitPartly;
}

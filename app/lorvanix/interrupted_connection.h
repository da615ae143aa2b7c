// A connection an earlier run left interrupted, as the commands that go online tell it: said
// before the run completes it, and asked again afterwards, so that what the run did is told
// apart from what it did not get to.
#pragma once

#include <string>

#include "module_loader.h"

class InterruptedConnection {
 public:
  // Asks whether a connection is left interrupted, with any bank or, when bank (host text) is
  // given, with that one only, and says so on standard output when one is.
  explicit InterruptedConnection(const ModuleLoader& module, const std::string& bank = "");
  // Whether the run completed it: interrupted before, and no longer.
  bool Completed() const;
  // Says that it was completed, with the run's summary (UTF-8) after it.
  void SayCompleted(const std::string& summary) const;
  // Says that it was completed but not what the run went on to do (why), and the command that
  // does the rest; answers kExitPartly.
  int RestNotDone(const std::string& summary, const std::string& why,
                  const std::string& rerun) const;

 private:
  const ModuleLoader& m_module;
  std::string m_bank;  // UTF-8, empty when none was interrupted
};

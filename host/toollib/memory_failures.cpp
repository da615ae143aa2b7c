// The host's answers to an exhausted heap.
#include "host/toollib/memory_failures.h"

#include <cstdlib>

#include "host/utilcore/diagnostics.h"

void MemFailAbort() {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     "Out of memory: Lorvanix must close.");
  std::abort();
}

void MemFailContinue() {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     "Out of memory: the operation was not completed.");
}

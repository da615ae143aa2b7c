// The console host's view of the last import or statement download: how it ended and what its
// summary counted, so that a run refused in part is told apart from one refused whole.
#include "base/boundary.h"
#include "connect/online_manager.h"
#include "lxonline/entry_points.h"

extern "C" LX_EXPORT unsigned char LXBGetLastRunOutcome(int32_t* status, int32_t* stored,
                                                        int32_t* failed) {
  return Guarded(LX_HERE, "OLB::LXBGetLastRunOutcome", static_cast<unsigned char>(0), [&] {
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    LXBSession* session = manager ? manager->GetSession() : nullptr;
    if (!session) return static_cast<unsigned char>(0);
    const LXBSession::LastRun& run = session->GetLastRun();
    if (status) *status = run.status;
    if (stored) *stored = run.statements;
    if (failed) *failed = run.errors;
    return static_cast<unsigned char>(1);
  });
}

// The module's sessions as the payments see them.
#include "payments/send_sessions.h"

namespace {

OLBSendSessions* g_sessions = nullptr;

}  // namespace

OLBSendSessions* ModuleSendSessions() { return g_sessions; }

void SetModuleSendSessions(OLBSendSessions* sessions) { g_sessions = sessions; }

OnlineSummary* RunningSessionSummary() {
  return g_sessions ? g_sessions->RunningSummary() : nullptr;
}

// The setup wizard's part in a session, as its controller handed it in.
#include "connect/setup_session.h"

namespace {

SetupSessionHooks g_hooks;

}  // namespace

void SetSetupSessionHooks(const SetupSessionHooks& hooks) { g_hooks = hooks; }

bool SetupSessionRunning() { return g_hooks.setupRunning && g_hooks.setupRunning(); }

void NoteSetupPinChangeDemanded() {
  if (g_hooks.pinChangeDemanded) g_hooks.pinChangeDemanded();
}

// The rooms' upward hooks, in one place: each lower room declares what it needs answered or
// done, and the shell hands it the higher room's function.
#include "core/hooks.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "accounts/recovery.h"
#include "accounts/statement_rows.h"
#include "core/module_state.h"
#include "payments/account_pending.h"
#include "payments/alerts.h"

namespace {

void ReloadModuleAlerts() {
  if (LXBOnlineManager* manager = Module().onlineManager.get()) manager->LoadStoredAlerts();
}

void CompleteRecovery() { RecoverIfNeeded(nullptr); }

}  // namespace

void RegisterRoomHooks() {
  SetPendingOnlineWorkQuestion(OnlineWorkPendingForAccnt);
  SetPayeeAlertCheck(VerifyPayeeAlert);
  SetExclusiveUseHooks({ReloadModuleAlerts, CompleteRecovery});
}

void ClearRoomHooks() {
  SetExclusiveUseHooks({});
  SetPayeeAlertCheck(nullptr);
  SetPendingOnlineWorkQuestion(nullptr);
}

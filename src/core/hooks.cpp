// The rooms' upward hooks, in one place: each lower room declares what it needs answered or
// done, and the shell hands it the higher room's function.
#include "core/hooks.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "accounts/recovery.h"
#include "accounts/statement_rows.h"
#include "core/module_state.h"
#include "payments/account_pending.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payment_instructions.h"
#include "payments/send_sessions.h"

namespace {

void ReloadModuleAlerts() {
  if (OLBAlerts* alerts = ModuleAlerts()) alerts->LoadStoredAlerts();
}

short OverrideTransactionNumber(uint32_t* number, uint32_t* second) {
  LXBUI* ui = Module().uiAdapter.get();
  return ui ? ui->OverrideTransactionNumber(number, second) : short{0};
}

void CompleteRecovery() { RecoverIfNeeded(nullptr); }

}  // namespace

void RegisterRoomHooks() {
  LXBOnlineManager* manager = Module().onlineManager.get();
  SetModuleAlerts(manager);
  SetModuleSendSessions(manager);
  SetTransactionNumberOverride(OverrideTransactionNumber);
  SetPendingOnlineWorkQuestion(OnlineWorkPendingForAccnt);
  SetPayeeAlertCheck(VerifyPayeeAlert);
  SetExclusiveUseHooks({ReloadModuleAlerts, CompleteRecovery});
}

void ClearRoomHooks() {
  SetExclusiveUseHooks({});
  SetPayeeAlertCheck(nullptr);
  SetPendingOnlineWorkQuestion(nullptr);
  SetTransactionNumberOverride(nullptr);
  SetModuleSendSessions(nullptr);
  SetModuleAlerts(nullptr);
}

// Small exported queries of the module and "online_signup".
#include "shell/module_queries.h"

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/profiles.h"
#include "host/olengine/values.h"
#include "host/paykit.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "accounts/profiles.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/string_lists.h"
#include "base/usage_event.h"
#include "centre/center_state.h"
#include "centre/signup.h"
#include "payments/alerts.h"
#include "payments/online_payee.h"
#include "shell/module_state.h"

namespace {

constexpr int32_t kFeatureOnlineSetup = 69;

}  // namespace

extern "C" LX_EXPORT unsigned char OnlineReminderOnNewFile() {
  return MessageUserOnAssistedFileCreate();
}

extern "C" LX_EXPORT ULONG CalculateNumberOfAccounts() { return hasOnlineEnabledAccounts(); }

extern "C" LX_EXPORT unsigned char LXNewPayeeAlertExistInInbox(CName* payee) {
  return Guarded(LX_HERE, "OLB::LXNewPayeeAlertExistInInbox", static_cast<unsigned char>(0), [&] {
    LXBOnlineManager* manager = Module().onlineManager.get();
    if (!payee || !manager || IsPayeeOnline(payee)) return static_cast<unsigned char>(0);
    OLBPayeeAlert* alert = manager->FindPayeeAlertByName(OEString(payee->GetName().c_str()));
    return static_cast<unsigned char>(alert && alert->GetIsModification() == 0 ? 1 : 0);
  });
}

extern "C" LX_EXPORT unsigned char LXPayeeDeleteNotify(LONG payeeId) {
  GuardedVoid(LX_HERE, "OLB::LXPayeeDeleteNotify", [payeeId] {
    LXBOnlineManager* manager = Module().onlineManager.get();
    if (!manager) return;
    if (OLBPayeeAlert* alert = manager->FindPayeeAlert(static_cast<uint32_t>(payeeId)))
      manager->RemoveAlertEx(alert, 0);  // the stored record stays
  });
  return 1;
}

long OnlineSignupCommand(const CArguments& /*args*/, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::online_signup", 0L, [] {
    if (!FeaturePermissionAvailable(kFeatureOnlineSetup, 0, 1)) return 0L;
    char path[4096];
    if (LXGetMetricIniFileName(path))
      _UtilWritePrivateProfileString("Online", "ApplyRoute", "3", path);
    OLSignUpOnlineBanking(0, 0, 0, 0, 0);
    return 0L;
  });
}

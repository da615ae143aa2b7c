// The going-online checks. Log lines name the check: "Success - <check>" or "Failed -
// <check>", at level 0 with event type 6, under the source context of CanGoOnline.
#include "connect/ol_connection_controller.h"

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/centre_notices.h"
#include "connect/online_manager.h"
#include "connect/recovery.h"
#include "payments/alerts.h"
#include "payments/bank_internals.h"
#include "payments/item_list.h"
#include "payments/outbox_items.h"

namespace {

// Decides whether a session may start, and logs the outcome of the checks. CanGoOnline goes from
// the application's state to the user's permission, the feature lock and then the bank's own
// obstacles, stopping at the first failure. The bank's checks include CheckForMigrationAlerts,
// which logs under the same context. HasItemsToSend stands apart and is called by the sender
// itself.
#define OLB_CONTEXT(name) \
  ::Util::SourceContext(__FILE__, __LINE__, "OLConnectionController::" name, __PRETTY_FUNCTION__)

constexpr int32_t kFeatureLaunch = 53;
constexpr int32_t kFeatureOnlineBanking = 68;
constexpr int32_t kMenuOpenCompany = 101;
constexpr short kWarnNothingSelected = 23;
constexpr short kWarnMigrationError = 85;
constexpr short kWarnBlockingAlert = 69;
constexpr short kWarnCompanyClosed = 122;
constexpr short kWarnSampleCompany = 123;
constexpr int32_t kCentrePasses = 2;

void Line(const Util::SourceContext& context, const char* outcome, const char* check) {
  Util::Ops::MessageFunctor(Util::GetOps(), context, Util::kLevelInfo, Util::kEventFlow)(
      "%s - %s", outcome, check);
}

void Passed(const Util::SourceContext& context, const char* check) {
  Line(context, "Success", check);
}

// Always false, so that a check can log its failure and leave in one return statement.
bool Failed(const Util::SourceContext& context, const char* check) {
  Line(context, "Failed", check);
  return false;
}

void Warn(short entry) { WarnMsgO(GetOnlineInstance(), StringList::kWarnings, entry); }

}  // namespace

bool olbIsSystemOpen() { return SystemIsOpen(); }

// A lock taken here is not given back when a later check fails; the caller releases it on its way
// out. Without a bank the answer is true once the general checks and the lock have passed.
bool OLConnectionController::CanGoOnline(SessionType type, BankInternals* bank, bool takeLock) {
  const Util::SourceContext here = OLB_CONTEXT("CanGoOnline");
  Util::Ops::MessageFunctor(Util::GetOps(), here, Util::kLevelInfo,
                            Util::kEventFlow)("Beginning System State check for Go Online");

  if (ApproveLaunchFeature(kFeatureLaunch, 0, true).ApproveAll().Failed())
    return Failed(here, "Feature restriction");
  Passed(here, "Feature restriction");

  if (!olbIsSystemOpen()) {
    MenuMessage open;
    open.command = kMenuOpenCompany;
    DoMenuCommand(open);
  }
  // Asked again because the menu command may leave no company open, for instance when the user
  // cancels.
  if (!olbIsSystemOpen()) {
    Failed(here, "Company file is open");
    Warn(kWarnCompanyClosed);
    return false;
  }
  Passed(here, "Company file is open");

  PrefsTag* prefs = PrefGetPrefHandle();
  if (prefs && prefs->GetCurrentFileIsSample()) {
    Failed(here, "Company is not Sample Company");
    Warn(kWarnSampleCompany);
    return false;
  }
  Passed(here, "Company is not Sample Company");

  if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 1))
    return Failed(here, "User has appropriate permissions");
  Passed(here, "User has appropriate permissions");

  if (takeLock) {
    // When any context is already locked, no second lock is taken and the check passes. A session
    // type other than Direct Connect or Web Connect maps to -1 and takes no lock either.
    if (!OLBLockMgr::IsLocked()) {
      int32_t context = type == kDirectConnect ? LxEnumerations::kOLBContextDirectConnect
                        : type == kWebConnect  ? LxEnumerations::kOLBContextWebConnectImport
                                               : -1;
      if (context >= 0 && !OLBLockMgr::LockForContext(context, 0))
        return Failed(here, "Feature lock is obtained");
    }
    Passed(here, "Feature lock is obtained");
  }

  if (!bank) return true;

  if (!CheckForMigrationAlerts(bank)) return false;

  LXBOnlineManager* manager = ModuleOnlineManager().get();
  // A missing manager passes this check, but a Direct Connect session is then refused by the next
  // one.
  if (manager && manager->HasBlockingAlert()) {
    Failed(here, "No Blocking Alerts");
    Warn(kWarnBlockingAlert);
    TellCentreEnter(kCentrePasses);
    return false;
  }
  Passed(here, "No Blocking Alerts");

  if (type == kDirectConnect) {
    if (!manager || !manager->CheckICConnection(0))
      return Failed(here, "Internet Client is set up");
    Passed(here, "Internet Client is set up");
  }

  char name[BankInternals::kBankNameSize] = {};
  Util::CopyToField(name, bank->GetBankName());
  // Anything but 0 from the recovery stops the session, so a new send does not start over an
  // unfinished one.
  if (RecoverIfNeeded(name) != 0) return Failed(here, "No Error Recovery Needed");
  Passed(here, "No Error Recovery Needed");
  // The bank leaves here empty, so callers add their items after this check, as GoOnline does;
  // items added earlier would be lost.
  bank->ClearItems();
  return true;
}

bool OLConnectionController::CheckForMigrationAlerts(const BankInternals* bank) {
  const Util::SourceContext here = OLB_CONTEXT("CanGoOnline");
  if (!bank) return true;
  BankInternals local;
  local.SetBankName(bank->GetBankName());
  OLBMigrationAlert* alert = FindMigrationAlert(GetPersistantID(local.GetBankName()));
  // An alert already processed no longer blocks. One still open is displayed and refuses the
  // session, and the extra warning comes first only if its cancel or refresh failed.
  if (alert && !alert->IsProcessed()) {
    if (alert->IsCancelFailed() || alert->IsRefreshFailed()) Warn(kWarnMigrationError);
    alert->Display(0);
    Failed(here, "No Migration Alerts");
    TellCentreUpdate(kCentrePasses);
    return false;
  }
  Passed(here, "No Migration Alerts");
  return true;
}

// One ticked item is enough, and null entries are skipped. This is more than a query: with nothing
// ticked, or an empty outbox, it warns the user, so calling it twice for one send would show the
// warning twice.
bool OLConnectionController::HasItemsToSend(const OLBItemList& outbox) {
  for (size_t i = 0; i < outbox.Count(); ++i) {
    auto* item = static_cast<OutboxListItem*>(outbox.At(i));
    if (item && item->IsSelected()) return true;
  }
  Util::Ops::MessageFunctor(Util::GetOps(), OLB_CONTEXT("HasItemsToSend"), Util::kLevelTrace,
                            Util::kEventDiagnostic)("Nothing to send");
  Warn(kWarnNothingSelected);
  return false;
}

// The rooms' upward hooks, in one place: each lower room declares what it needs answered or
// done, and the shell hands it the higher room's function.
#include "shell/hooks.h"

#include <memory>

#include "accounts/account_queries.h"
#include "accounts/bank_removal.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "base/pii_encryption.h"
#include "centre/data/center_data_provider.h"
#include "centre/data/center_view.h"
#include "centre/inbox_items.h"
#include "centre/master_controller.h"
#include "centre/model/center_document.h"
#include "connect/recovery.h"
#include "connect/setup_session.h"
#include "connect/web_connect_controller.h"
#include "connect/web_connect_import.h"
#include "matching/alias_store.h"
#include "payments/account_pending.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "payments/payment_instructions.h"
#include "payments/send_sessions.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_launch.h"
#include "setup/interview/page_secrets.h"
#include "setup/wizard/setup_wizard.h"
#include "shell/module_queries.h"
#include "shell/module_state.h"

namespace {

void ReloadModuleAlerts() {
  if (OLBAlerts* alerts = ModuleAlerts()) alerts->LoadStoredAlerts();
}

short OverrideTransactionNumber(uint32_t* number, uint32_t* second) {
  LXBUI* ui = Module().uiAdapter.get();
  return ui ? ui->OverrideTransactionNumber(number, second) : short{0};
}

void CompleteRecovery() { RecoverIfNeeded(nullptr); }

void SetupPinChangeDemanded() { COLBSetupMasterController::SetError15000(true); }

bool SignedInToMakersAccount() { return !GetOAuth2HeaderCPP().empty(); }

bool SignInToMakersAccount() { return XPPLoginAOLB(false, true, false, false, ""); }

bool AdvancedCentreRunning() {
  return COLBCenterMasterController::GetInstance()->IsAdvancedOLBCenterRunning();
}

void AdvancedTransactionListChanged() {
  COLBCenterMasterController::GetInstance()->NotifyAdvancedTransactionListChanged();
}

bool CentreHasFdpBanks() { return COLBCenterMasterController::GetInstance()->HasFdpBanks(); }

bool CentreFormMade() {
  COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
  return centre->CentreWindow() != nullptr || centre->AdvancedCentreWindow() != nullptr;
}

std::unique_ptr<InboxListItem> CentreAlertItem(OLBAlert* alert) {
  return std::make_unique<OLBAlertInboxListItem>(alert);
}

void CloseFeedsTransactionList() {
  COLBCenterMasterController::GetInstance()->CloseWorkflowTransactionList("");
}

// The native centre's form: leaving it reminds of what waits to be sent, unless the reminders
// were given already or the workflow the centre started runs.
bool NativeCentreMayClose() {
  COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
  if (centre->RefuseCloseWhileLive()) return false;
  if (!centre->GetRemindOnLeaving() || centre->IsWorkflowRunning()) return true;
  return OnlineRemindersOnLeavingOLBCenter() != 0;
}

void NativeCentreClosed(HWND form) {
  COLBCenterMasterController::GetInstance()->OnNativeCentreClosed(form);
}

void NativeCentreActivated() { COLBCenterMasterController::GetInstance()->ReloadOLBCenterData(); }

bool NativeCentrePopupOpen() {
  return COLBCenterMasterController::GetInstance()->IsPopupDialogOpen();
}

void NativeCentrePopupClosed() {
  Util::TString closed("FALSE");
  COLBCenterMasterController::GetInstance()->SetPopupDialogOpenState(closed);
}

// A classic alias added or deleted: its twin in the bank-feeds alias table follows.
bool ClassicAliasAdded(const Util::TString& key, int32_t nameRecNum) {
  COLBWorkflowDataProvider provider;
  return provider.TakeClassicAlias(key, nameRecNum) == 0;
}

bool ClassicAliasDeleted(const Util::TString& key, int32_t nameRecNum) {
  COLBWorkflowDataProvider provider;
  return provider.DropClassicAlias(key, nameRecNum) == 0;
}

}  // namespace

void RegisterRoomHooks() {
  LXBOnlineManager* manager = Module().onlineManager.get();
  SetModuleAlerts(manager);
  SetModuleSendSessions(manager);
  SetTransactionNumberOverride(OverrideTransactionNumber);
  SetPendingOnlineWorkQuestion(OnlineWorkPendingForAccnt);
  SetPayeeAlertCheck(VerifyPayeeAlert);
  SetBankMailRemoval(DeleteMailOfBank);
  SetExclusiveUseHooks({ReloadModuleAlerts, CompleteRecovery});
  SetSetupSessionHooks({COLBSetupMasterController::IsSetupRunning, SetupPinChangeDemanded});
  SetImportCategorization({IsCategorizationEnabled, SignedInToMakersAccount, SignInToMakersAccount,
                           CategorizeAllTransactions});
  SetAdvancedCentreListener({AdvancedCentreRunning, AdvancedTransactionListChanged});
  SetTransactionListCloser(CloseFeedsTransactionList);
  SetNativeCentreHooks({NativeCentreMayClose, NativeCentreClosed, NativeCentreActivated,
                        NativeCentrePopupOpen, NativeCentrePopupClosed});
  CenterDataProviderHooks provider;
  provider.hasFdpBanks = CentreHasFdpBanks;
  provider.hasCenterForm = CentreFormMade;
  provider.makeAlertItem = CentreAlertItem;
  COLBCenterDataProvider::SetHooks(provider);
  SetCenterDataLoadHook(LoadCentreDocumentData);
  SetInterviewPersonalDataPass([] { return SealStoredPageSecrets(); });
  // The setup entry's front end is the wizard, with its user interface.
  COLBSetupMasterController::SetUIFactory(MakeSetupUI);
  SetSetupFrontEnd(RunSetupWizard);
  SetClassicAliasHooks({ClassicAliasAdded, ClassicAliasDeleted});
}

void ClearRoomHooks() {
  SetClassicAliasHooks({});
  SetInterviewPersonalDataPass(nullptr);
  SetSetupFrontEnd(nullptr);
  COLBSetupMasterController::SetUIFactory(nullptr);
  SetCenterDataLoadHook(nullptr);
  COLBCenterDataProvider::SetHooks({});
  SetTransactionListCloser(nullptr);
  SetNativeCentreHooks({});
  SetAdvancedCentreListener({});
  SetImportCategorization({});
  SetSetupSessionHooks({});
  SetExclusiveUseHooks({});
  SetBankMailRemoval(nullptr);
  SetPayeeAlertCheck(nullptr);
  SetPendingOnlineWorkQuestion(nullptr);
  SetTransactionNumberOverride(nullptr);
  SetModuleSendSessions(nullptr);
  SetModuleAlerts(nullptr);
}

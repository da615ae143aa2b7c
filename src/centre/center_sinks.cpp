// What each of the centre's sinks asks of the controller. The controller's operations check
// that a centre window is shown; a sink without the data it needs does nothing.
#include "centre/center_sinks.h"

#include <string>

#include "host/toollib/money.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "bankfeeds/model/cell_format.h"
#include "centre/master_controller.h"
#include "setup/engine/setup_data.h"

namespace {

// Two separate numberings share these constants: 1, 2 and 4 are compared with a list element's
// kind, 3 and 14 with a transaction's view, so the 3 between 2 and 4 is no list kind.
constexpr int32_t kListAccounts = 1;
constexpr int32_t kListNames = 2;
constexpr int32_t kListClasses = 4;
constexpr int32_t kCheckView = 3;
constexpr int32_t kBillPaymentView = 14;

COLBCenterMasterController& Controller() { return *COLBCenterMasterController::GetInstance(); }

// The account's online bank is the centre's selected one (letter case ignored).
bool AtSelectedFI(const CAccnt& account) {
  char bank[65] = {};  // the size LXBCAccntToBankName fills
  LXBCAccntToBankName(account, bank);
  return Util::CompareStrings(bank, Controller().GetSelectedFIName().c_str(), 0) == Util::kEqual;
}

}  // namespace

// Other notice kinds are dropped. The true asks for the reload at once, where false leaves it for
// later.
void CNotifyEdListChanged::OnNotify(const CNotifyDataEdListElementForUI* data) {
  if (data && (data->kind == kEdListNoticeSaved || data->kind == kEdListNoticeDeleted))
    Controller().RequestRefresh(true);
}

// Of the payment notices only kEPmtChanged counts; a null notice is ignored.
void CNotifyChangeEPmt::OnNotify(const CNotifyDataEPmt* data) {
  if (data && data->GetKind() == kEPmtChanged) Controller().OnOnlineItemsChanged();
}

// Mail kinds 0, 1 and 2 count as a change of the online items; a negative kind or one from 3 up is
// ignored.
void CNotifyChangeMail::OnNotify(const CNotifyDataOLEMail* data) {
  if (data && data->GetKind() >= 0 && data->GetKind() <= 2) Controller().OnOnlineItemsChanged();
}

// The data is not read, so every such notice leads to a refresh, though without a reload now.
void CNotifyChangeSystem::OnNotify(const CNotifyDataOpenSystem* /*data*/) {
  Controller().RequestRefresh(false);
}

void COlbCenterTranxDownloadedHandler::OnNotify(const CNotifyDataTranxDownloaded* /*data*/) {
  Controller().RequestRefresh(true);
}

void COlbCenterWebConnectImportCompletedHandler::OnNotify(
    const CNotifyDataWebConnectImportCompleted* /*data*/) {
  Controller().RequestRefresh(true);
}

// A balance change at a bank other than the selected one costs no reload.
void COlbCenterAccountBalanceChanged::OnNotify(const CNotifyDataAccntBalChanged* data) {
  if (data && data->account && AtSelectedFI(*data->account)) Controller().RequestRefresh(true);
}

// Only notice kinds 0 and 2 that carry a transaction go further; the rest return before anything
// is read from it.
void COlbCenterTransChanged::OnNotify(const CNotifyDataTransChanged* data) {
  if (!data || (data->GetKind() != 0 && data->GetKind() != 2) || !data->GetTrans()) return;
  TransTag* trans = data->GetTrans();
  // The header's online state is its first target's.
  TargType* first = trans->GetNumTargets() > 0 ? trans->GetTargetByIndex(0) : nullptr;
  // A transaction without targets counts as kOnlineStateNone, so only its view can then make it
  // matter.
  uint8_t state = first ? first->GetOnlineState() : kOnlineStateNone;
  int32_t type = trans->GetView();
  // Either test is enough: a check (view 3) passes even with no online state, while a transaction
  // of another view passes only when its first target is to be sent or already sent.
  if (state == kOnlineStateToSend || state == kOnlineStateSent || type == kCheckView ||
      type == kBillPaymentView)
    Controller().OnOnlineItemsChanged();
}

// Unlike the plain download sink, this one needs the data, as it passes on which account received
// the downloads.
void CAdvancedBankFeedsTranxDownloadedHandler::OnNotify(const CNotifyDataTranxDownloaded* data) {
  if (data) Controller().OnAdvancedTransactionsDownloaded(data->GetAccountRecNum());
}

void CAdvancedBankFeedsNotifyEdListChanged::OnNotify(const CNotifyDataEdListElementForUI* data) {
  if (!data || !data->element ||
      (data->kind != kEdListNoticeSaved && data->kind != kEdListNoticeDeleted))
    return;
  // The notice's own list kind, when given, wins over the element's type.
  int32_t listKind = data->listKind ? *data->listKind : data->element->GetListType();
  // A saved element that existed before is a change; a new one is not.
  bool changed = data->newElement == 0;
  // Names and classes belong to no bank, so the enabled and selected flags go out as false.
  if (listKind == kListNames || listKind == kListClasses) {
    Controller().NotifyAdvancedEdListChanged(listKind, false, false, changed);
    return;
  }
  // The cast below relies on this test: only an element of the accounts list is treated as a
  // CAccnt.
  if (listKind != kListAccounts) return;
  const auto* account = static_cast<const CAccnt*>(data->element);
  bool selected = AtSelectedFI(*account);
  bool enabled = IsAccountTypeOnlineCapable(*account) && account->GetOnlineEnabled(false);
  // An account with an online bank id, or any deleted account, is refreshed by its record number;
  // the others only report a list change. For example, a new account saved with bank id 0 takes
  // the else branch with changed false, and the same account saved again later takes it with
  // changed true.
  if (account->GetOnlineBankID() != 0 || data->kind == kEdListNoticeDeleted)
    Controller().RefreshAdvancedAccount(kListAccounts, enabled, selected, account->GetRecNum());
  else
    Controller().NotifyAdvancedEdListChanged(kListAccounts, enabled, selected, changed);
}

void CAdvancedBankFeedsAccountBalanceChanged::OnNotify(const CNotifyDataAccntBalChanged* data) {
  if (!data || !data->account || !AtSelectedFI(*data->account)) return;
  BalType balance = data->account->GetTotalEndingBal();
  // Account types of sign -1 have their balance negated for display: a total of -250.00 goes out
  // as 250.00, and 250.00 as -250.00.
  if (data->account->GetATypeSign() == -1) balance = BalNegate(balance);
  Util::TString text = OLBFormatMoney(balance, true);
  Controller().NotifyAccountBalanceChanged(data->account->GetRecNum(), text.c_str());
}

// Members are built in the order the header declares them, whatever the order written here, so a
// new sink's place in the class sets its slot.
COLBCenterNotifySinks::COLBCenterNotifySinks()
    : m_edList(std::make_unique<CNotifyEdListChanged>()),
      m_ePmt(std::make_unique<CNotifyChangeEPmt>()),
      m_mail(std::make_unique<CNotifyChangeMail>()),
      m_system(std::make_unique<CNotifyChangeSystem>()),
      m_downloaded(std::make_unique<COlbCenterTranxDownloadedHandler>()),
      m_imported(std::make_unique<COlbCenterWebConnectImportCompletedHandler>()),
      m_balance(std::make_unique<COlbCenterAccountBalanceChanged>()),
      m_trans(std::make_unique<COlbCenterTransChanged>()),
      m_advancedDownloaded(std::make_unique<CAdvancedBankFeedsTranxDownloadedHandler>()),
      m_advancedEdList(std::make_unique<CAdvancedBankFeedsNotifyEdListChanged>()),
      m_advancedBalance(std::make_unique<CAdvancedBankFeedsAccountBalanceChanged>()) {}

// The explicit resets keep slot order; left to the compiler, the members would be destroyed in
// reverse. A new sink needs a line here and in Count.
void COLBCenterNotifySinks::DeleteAll() {
  m_edList.reset();
  m_ePmt.reset();
  m_mail.reset();
  m_system.reset();
  m_downloaded.reset();
  m_imported.reset();
  m_balance.reset();
  m_trans.reset();
  m_advancedDownloaded.reset();
  m_advancedEdList.reset();
  m_advancedBalance.reset();
}

int32_t COLBCenterNotifySinks::Count() const {
  return (m_edList ? 1 : 0) + (m_ePmt ? 1 : 0) + (m_mail ? 1 : 0) + (m_system ? 1 : 0) +
         (m_downloaded ? 1 : 0) + (m_imported ? 1 : 0) + (m_balance ? 1 : 0) + (m_trans ? 1 : 0) +
         (m_advancedDownloaded ? 1 : 0) + (m_advancedEdList ? 1 : 0) + (m_advancedBalance ? 1 : 0);
}

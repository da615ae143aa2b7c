// The service-provider migration wizard and the alert's migration operations. Each pane is a
// form of the headless form engine (1530 to 1533) with Back, Next (Finish on the last) and
// Cancel; the pane order and what each button does follow from the alert's progress, which
// the alert keeps in its record.
//
//   the pane order     CWizOLMigration::GetFirstPane, GetNextPane, GetPreviousPane
//   the work           OLBMigrationAlert::CancelOutstandingPayments, FinishMigration, ...
//   the frame          DoMigrationWizard
#include "payments/migration_wizard.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/browlib.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/netclient.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/tracklib.h"
#include "host/txnlib.h"
#include "host/utilcore/memory.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "accounts/number_validation.h"
#include "accounts/recovery_state.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/alerts.h"
#include "payments/bank_internals.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/send_sessions.h"

namespace {

constexpr int32_t kMigrationFeatureLock = 51;
constexpr size_t kMaxUserId = 30;
constexpr size_t kEntrySize = 31;
constexpr size_t kMaxWizardText = 900;
constexpr int32_t kUsageEvent = 197;
constexpr int kPendingDays = 10;

// The pane forms' objects.
constexpr int32_t kObjBack = 1601;
constexpr int32_t kObjNext = 1602;
constexpr int32_t kObjUserId = 1593;
constexpr int32_t kObjText = 1600;
constexpr int32_t kObjBrowse = 1590;
constexpr size_t kCellSize = 210;
constexpr short kMoneyFormat = 9216;
constexpr short kEntryBrowserTitle = 106;
constexpr uint32_t kBrowserOptions = 0x80834031;
constexpr int32_t kBrowserPosition = 3;
constexpr int32_t kLowestBrowser = 303;
// The recovery question's form and its buttons.
constexpr int32_t kRecoveryForm = 1597;
constexpr int32_t kRecoveryYes = 6;
constexpr int32_t kRecoveryNo = 7;
constexpr short kEntryGaveUp = 87;

// The bank's current user id, cut to the entry.
std::string CurrentUserId(uint32_t bid, const std::string& bank, bool stripped) {
  char id[36] = {};
  LXBGetSSNForBank(bid, bank.c_str(), id, sizeof id);
  if (stripped) {
    char clean[36] = {};
    StripDashesAndSpaces(id, clean);
    return clean;
  }
  return std::string(id).substr(0, kEntrySize);
}

// Every "%s" of the pane's own text takes the parameter.
std::string Filled(const char* format, const std::string& parameter) {
  std::string out = format;
  for (size_t at = out.find("%s"); at != std::string::npos;
       at = out.find("%s", at + parameter.size())) {
    out.replace(at, 2, parameter);
  }
  return out;
}

// The pending bill payments of the bank's accounts: sent or to send, due from today on.
std::vector<TargType> PendingPayments(const std::string& bank) {
  std::vector<TargType> rows;
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  DateType32 from = DateAdd(GetSystemDate(), -kPendingDays);
  TargCriteria criteria;
  criteria.views = {kViewBillPayment, kViewOnlineBillPayment};
  for (uint32_t id : FindTargs(criteria)) {
    TargType target;
    if (!target.ReadThis(id) || target.GetOnlineState() == kOnlineStateNone) continue;
    CAccnt account(target.GetAccnt(), 1);
    if (!account.IsValid() || account.GetOnlineBankID() != bid) continue;
    if (target.GetDate().IsValid() && from.IsValid() && target.GetDate() < from) continue;
    bool listed = false;
    for (const TargType& r : rows) listed = listed || r.GetThisTarg() == target.GetThisTarg();
    if (!listed) rows.push_back(target);
  }
  return rows;
}

// The wizard's own send of the stop requests: exclusive use for the send (unless it is held
// already), the bank's send queue, its PINs, the session; everything given back after.
bool SendStops(BankInternals& send) {
  OLBSendSessions* manager = ModuleSendSessions();
  if (!manager) return false;
  bool took = false;
  if (!OLBLockMgr::IsLocked()) {
    if (!OLBLockMgr::LockForContext(LxEnumerations::kOLBContextDirectConnect, 0)) return false;
    took = true;
  }
  char name[BankInternals::kBankNameSize] = {};
  std::snprintf(name, sizeof name, "%s", send.GetBankName());
  SendQ* sendQ = manager->SetBank(name);
  bool sent = false;
  if (sendQ && send.CreateSendQ(sendQ)) {
    if (manager->CollectPins(1, 1, nullptr)) sent = send.SendItems() != 0;
    manager->FreePinList();
  }
  if (took) OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextDirectConnect);
  return sent;
}

// The bank's interrupted connection completed by the module's sessions.
int32_t RecoverBank(const std::string& bank) {
  OLBSendSessions* sessions = ModuleSendSessions();
  return sessions ? sessions->RecoverBank(bank.c_str()) : kRecoverFailed;
}

struct PaneData {
  CWizOLMigration* wizard;
  uint16_t pane;
  std::string bankName;
};

// The embedded browser's answer to each of its events: go on.
int BrowseFIOnlineCEFCallback(int /*event*/, std::string& /*address*/, AppShellBrowser* /*browser*/,
                              void* /*reference*/) {
  return 1;
}

char* HostText(const std::string& text, size_t size) {
  auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(size));
  if (out) std::snprintf(out, size, "%s", text.c_str());
  return out;
}

// A pane: its texts when it opens; Back and Next close it with their object as the result
// (the user id typed on its pane kept), Cancel leaves the wizard.
long PaneProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<PaneData*>(FormProcGetDataHandle(form));
  if (!data) return 0;
  if (event == kFormEventInit) {
    FormMgrSetObjTitle(form, kObjText, data->wizard->PaneText(data->pane).c_str());
    if (data->pane == CWizOLMigration::kPaneIntro)
      FormMgrSetObjTitle(form, kObjBrowse, data->bankName.c_str());
    if (data->pane == CWizOLMigration::kPaneUserId)
      FormMgrSetObjTitle(form, kObjUserId, data->wizard->GetEntry().c_str());
    if (data->pane == CWizOLMigration::kPaneRedirect) {
      CPaymentList& list = data->wizard->PaymentList();
      if (list.SetFormObj(form, CPaymentList::kObject, GetOnlineInstance(), CPaymentList::kObject))
        FormMgrRefreshObj(form, CPaymentList::kObject);
    }
    return 0;
  }
  if (event == kFormEventButton && object == kObjBrowse) {
    // The pane stays open whatever the browser did.
    data->wizard->BrowseFIOnline();
    return 0;
  }
  if (event != kFormEventButton || (object != kObjBack && object != kObjNext)) return 0;
  if (data->pane == CWizOLMigration::kPaneUserId)
    data->wizard->SetEntry(FormMgrGetObjTitle(form, kObjUserId));
  FormWinSetResult(form, static_cast<short>(object));
  FormWinClose(form);
  return 0;
}

// The recovery question: Yes and No close it with their object as the result.
long RecoveryProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  if (event != kFormEventButton || (object != kRecoveryYes && object != kRecoveryNo)) return 0;
  FormWinSetResult(form, static_cast<short>(object));
  FormWinClose(form);
  return 0;
}

}  // namespace

// ---- the alert's migration operations --------------------------------------------------------

void OLBMigrationAlert::SetWizardState(uint16_t pane, const OEString& userId) {
  SetWizardPane(pane);
  SetNewUserId(userId);
  if (GetRecordNumber() != kNotStored) WriteToDB(GetRecordNumber());
}

void OLBMigrationAlert::EnterNewUserId(const OEString& userId) {
  SetNewUserId(userId);
  SetUserIdEntered(true);
}

bool OLBMigrationAlert::IsNewUserIdValid() const { return GetNewUserId().size() <= kMaxUserId; }

bool OLBMigrationAlert::CancelOutstandingPayments() {
  const std::string bank = GetFIName();
  BankInternals send;
  send.SetBankName(bank.c_str());
  std::vector<std::unique_ptr<BillPaymentOutboxListItem>> stops;
  SetMigrationSeen(0);
  for (const TargType& payment : PendingPayments(bank)) {
    // A payment stopped already (the bank confirmed it) is not stopped again when the user
    // comes back to this pane.
    if (payment.GetOnlineState() != kOnlineStateSent ||
        OnlinePayment::IsPaymentInquiry(payment.GetThisTarg()) ||
        OnlinePayment::IsCanceledPayment(payment))
      continue;
    auto item = std::make_unique<BillPaymentOutboxListItem>(payment);
    LockReturnInfoType lock;
    if (!item->AcquireLock(&lock)) continue;  // another user holds it: its stop waits
    // Asked once: a stop whose answer is still owed goes again as it was.
    if (!OnlinePayment::IsStopPaymentPending(payment.GetThisTarg()))
      OnlinePayment::MakeStopPayment(payment.GetThisTarg());
    item->ToggleSelected();
    item->SetCancel(1);
    send.AddItem(item.get());
    stops.push_back(std::move(item));
  }
  if (stops.empty()) return true;
  // The stop requests go now, in a session of the provider change, to the provider that has
  // the payments.
  EBCache::MigrationInSession(true);
  bool sent = SendStops(send);
  EBCache::MigrationInSession(false);
  send.ClearItems();
  for (auto& item : stops) item->ReleaseLock();
  RecoveryInfo info;
  if (GetMigrationSeen() || !GetRecoveryInfo(bank.c_str(), info))
    SetCancelFailed(false);
  else if (!sent)
    SetCancelFailed(true);
  SetMigrationSeen(0);
  return sent;
}

bool OLBMigrationAlert::RecoverCancel() {
  EBCache::MigrationInSession(true);
  int32_t status = RecoverBank(GetFIName());
  EBCache::MigrationInSession(false);
  if (status >= kRecoverFailed) return false;
  SetCancelFailed(false);
  return true;
}

void OLBMigrationAlert::ClearCancelError() {
  if (!IsCancelFailed()) return;
  ClearErrorRecovery(GetFIName().c_str());
  SetCancelFailed(false);
}

void OLBMigrationAlert::FinishMigration() {
  if (!IsRefreshFailed()) {
    std::unique_ptr<SPChangeInfo> change(SPChangeInfo::FindSPChangeInfo(GetBankId()));
    if (change) {
      change->MigrateNewSPToOldSP();
      change->SetMigrationStatus(3);
      change->WriteToVEB();
    }
  }
  EBCache::MigrationInSession(true);
  OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
  requests->AddBID(GetBankId());
  SetRefreshFailed(!requests->Save());
  EBCache::MigrationInSession(false);
  SetProcessed(true);
  SetResolved(true);
  UpdateAccountsForMigration();
  if (GetRecordNumber() != kNotStored) WriteToDB(GetRecordNumber());
}

void OLBMigrationAlert::UpdateAccountsForMigration() {
  std::string userId;
  const std::string bank = GetFIName();
  if (GetMigrationType() == 2) {
    if (!IsUserIdEntered()) return;
    userId = GetNewUserId();
  } else if (GetMigrationType() == 1) {
    userId = CurrentUserId(GetBankId(), bank, true);
    SetNewUserId(userId.c_str());
  } else {
    // Another kind of change keeps the accounts' user ids: an empty one would wipe them.
    return;
  }
  unsigned short count = AccountMapGetNumAccntsForBank(bank.c_str());
  for (unsigned short n = 0; n < count; ++n) {
    CAccnt found;
    if (!AccountMapGetNthAccntForBank(&found, n, bank.c_str())) continue;
    CAccnt account(found.GetRecNum(), 1);
    if (!account.IsValid() || !(account.GetOnlineBanking() || account.GetOnlineBillPmt())) continue;
    if (!account.AcquireWriteLock()) continue;
    LXBAccntTag record{};
    if (LXBReadAccount(account, &record)) {
      std::strncpy(record.customerId, userId.c_str(), sizeof record.customerId - 1);
      LXBWriteAccount(account, &record, 1);
    }
    account.SetOnlineSSN(userId.c_str());
    account.WriteOnlineInfo();
    account.ReleaseWriteLock();
  }
  EBCache::ResetAcctInfoList();
  EBCache::InitAcctInfoList();
}

// ---- the pane order --------------------------------------------------------------------------

CWizOLMigration::CWizOLMigration(OLBMigrationAlert* alert) : m_alert(alert) {
  if (m_alert) m_entry = CurrentUserId(m_alert->GetBankId(), m_alert->GetFIName(), false);
  if (m_alert && m_alert->IsUserIdEntered()) m_entry = m_alert->GetNewUserId();
}

uint16_t CWizOLMigration::GetFirstPane(uint16_t defaultPane) {
  if (m_alert->IsRefreshFailed()) return kPaneFinish;
  if (m_alert->IsCancelFailed()) return HandleError() ? kPaneFinish : kPaneRedirect;
  return m_alert->GetWizardPane() ? m_alert->GetWizardPane() : defaultPane;
}

bool CWizOLMigration::OnPaneEntered(uint16_t pane) {
  m_alert->SetWizardState(pane, m_alert->IsUserIdEntered() ? m_alert->GetNewUserId().c_str() : "");
  return true;
}

bool CWizOLMigration::GetNextPane(uint16_t pane, uint16_t& next) {
  next = pane;
  RecoveryInfo info;
  switch (pane) {
    case kPaneIntro:
      if (GetRecoveryInfo(m_alert->GetFIName().c_str(), info) &&
          RecoverBank(m_alert->GetFIName()) != kRecoverSucceeded)
        return true;
      if (m_alert->GetMigrationType() == 2) {
        // Payments still held by the old provider are redirected first.
        FillPaymentList();
        next = m_payments.empty() ? kPaneUserId : kPaneRedirect;
      } else {
        next = kPaneFinish;
      }
      return true;
    case kPaneUserId:
      m_alert->EnterNewUserId(m_entry.substr(0, kEntrySize).c_str());
      if (m_entry.size() <= kMaxUserId && m_alert->IsNewUserIdValid()) next = kPaneFinish;
      return true;
    case kPaneRedirect: {
      uint16_t after = m_alert->GetMigrationType() == 2 && !m_alert->IsUserIdEntered()
                           ? kPaneUserId
                           : kPaneFinish;
      bool done = !m_alert->IsCancelFailed() && !m_alert->IsRefreshFailed() &&
                  m_alert->CancelOutstandingPayments();
      if (done || HandleError()) next = after;
      return true;
    }
    default:
      return true;
  }
}

bool CWizOLMigration::GetPreviousPane(uint16_t pane, uint16_t& previous) {
  switch (pane) {
    case kPaneUserId:
      previous = kPaneIntro;
      break;
    case kPaneRedirect:
      previous = m_alert->GetMigrationType() == 2 ? kPaneUserId : kPaneIntro;
      break;
    default:
      previous = pane;  // no going back from the last pane
  }
  return true;
}

int32_t CWizOLMigration::GetButtonState(uint16_t pane, int which) const {
  bool last = pane == kPaneFinish;
  return (which == 0) == last ? kButtonOn : kButtonOff;
}

void CWizOLMigration::OnFinish() { m_alert->FinishMigration(); }

bool CWizOLMigration::HandleError() {
  RecoveryInfo info;
  if (!GetRecoveryInfo(m_alert->GetFIName().c_str(), info))
    return m_alert->CancelOutstandingPayments();
  short button = 0;
  FormWinCreate(GetOnlineInstance(), kRecoveryForm, RecoveryProc, nullptr, nullptr, nullptr, true,
                &button);
  if (button == kRecoveryYes) return m_alert->RecoverCancel();
  if (button == kRecoveryNo) {
    m_alert->ClearCancelError();
    WarnMsgO(GetOnlineInstance(), 107, kEntryGaveUp);
    return true;
  }
  return false;
}

std::string CWizOLMigration::PaneText(uint16_t pane) const {
  const std::string bank = m_alert->GetFIName();
  switch (pane) {
    case kPaneIntro:
      return Filled("%s", m_alert->GetIntroText().substr(0, kMaxWizardText)) +
             "\n\nYour financial institution has made changes to its Vero Reviz and/or online "
             "payment service. Before you can continue, make sure you have your PIN for this "
             "online account. Click Next to continue.\n\n" +
             Filled(
                 "If you would like to get more information about the update before you "
                 "continue, click this button to visit %s online.",
                 bank);
    case kPaneUserId:
      return Filled(
          "%s may have given you a new user ID for your online account. If so, enter "
          "it here, otherwise click Next.",
          bank);
    case kPaneRedirect: {
      // The payments themselves are the pane's list.
      return Filled(
          "The payment instructions listed below have not yet been delivered to payees. When "
          "you click Next, these instructions will be canceled and then redirected to the %s "
          "new service provider.",
          bank);
    }
    default:
      return "When you click Finish, Lorvanix will Send/Receive to complete the online service "
             "update. Lorvanix will then be set up to use your Financial Institution's updated "
             "service.\n\n" +
             Filled("%s", m_alert->GetFinishText().substr(0, kMaxWizardText));
  }
}

void CWizOLMigration::FillPaymentList() {
  m_payments = PendingPayments(m_alert->GetFIName());
  m_list.SetPayments(m_payments);
}

int CWizOLMigration::BrowseFIOnline() {
  return Guarded(LX_HERE, "OLB::CWizOLMigration::BrowseFIOnline", 2, [&] {
    std::string url = m_alert->GetFIUrl();
    MorphURL(url);
    // Only a secure address of the bank is opened.
    if (url.rfind("https://", 0) != 0) {
      LogWarning(LX_HERE, "OLB::The bank's address for the service update is not https.");
      return 2;
    }
    std::string title =
        GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kEntryBrowserTitle).c_str();
    ICSetStayConnected(0);
    int result = 2;
    AppShellBrowserBuilder builder("BrowseFIOnlineCEFCallback", BrowseFIOnlineCEFCallback, this);
    builder.SetStringArgument("WindowTitle", title.c_str())
        .SetStringArgument("url", url.c_str())
        .SetStringArgument("modal", "y")
        .SetStringArgument("ShowStatusBar", "0")
        .SetStringArgument("showExitBtn", "n")
        .SetStringArgument("ShowNavigationBar", "1")
        .SetStringArgument("ShowAddressBar", "0");
    if (builder.StartCEFBrowsing(url.c_str(), 0, 0, builder.Arguments()) == 0) {
      result = 0;
    } else if (GetIEVersion(1) >= kLowestBrowser) {
      // Without the embedded browser the site opens in the user's own browser: a window that
      // only shows it, so it watches no navigations.
      LXWebBrowser window(GetOnlineInstance(), kBrowserOptions, nullptr, nullptr, kBrowserPosition,
                          0, 0);
      window.SetTitle(title.c_str());
      window.SetRefCon(this);
      int32_t navigated = window.StartBrowsing(url.c_str(), 0, 0, 0, 0, 0);
      if (navigated != 0 && (navigated < -4 || navigated > -1)) {
        AppShellBrowserBuilder::EnableCEFBrowserTracking("IE_BROWSING", "BrowseFIOnlineCallback",
                                                         url.c_str());
        result = 1;
      }
    }
    ICSetStayConnected(1);
    return result;
  });
}

// ---- the payment list ------------------------------------------------------------------------

void CPaymentList::SetPayments(const std::vector<TargType>& payments) {
  m_rows.clear();
  for (const TargType& payment : payments) {
    bool listed = false;
    for (const Row& r : m_rows) listed = listed || r.payment.GetThisTarg() == payment.GetThisTarg();
    if (listed) continue;
    Row row{payment, payment.GetDate(), payment.GetDate()};
    if (CTransaction* trans =
            CTransaction::Create(payment.GetMasterNum(), new TXNConfirm(), 1, 0, 0)) {
      DateType32 delivery = trans->GetTrans()->GetMaster()->GetDeliveryDate();
      if (delivery.IsValid()) row.due = delivery;
      trans->Release();
    }
    m_rows.push_back(row);
  }
  SetRowCount(static_cast<int32_t>(m_rows.size()));
}

std::string CPaymentList::CellText(int32_t row, int32_t column, bool drawn) const {
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return std::string();
  const Row& r = m_rows[static_cast<size_t>(row)];
  char text[kCellSize] = {};
  switch (column) {
    case 0: {
      CName payee(r.payment.GetName());
      return payee.IsValid() ? payee.GetName().c_str() : "";
    }
    case 1:
      return Money2Str(text, drawn ? BalAbs(r.payment.GetAmount()) : r.payment.GetAmount(),
                       kMoneyFormat);
    case 2:
      return DateToString(text, r.date, 2);
    case 3:
      return drawn ? std::string() : std::string(DateToString(text, r.due, 2));
    default:
      return std::string();
  }
}

char* CPaymentList::GetColText(int32_t row, int32_t column) {
  return HostText(CellText(row, column, false), kCellSize);
}

void CPaymentList::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  int32_t row = LXDrawRecGetRow(draw);
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;  // not drawn
  DrawStr(draw, CellText(row, column, true).c_str(), rect, GetColJust(column));
}

// ---- the frame -------------------------------------------------------------------------------

void DoMigrationWizard(OLBMigrationAlert* alert) {
  GuardedVoid(LX_HERE, "OLB::DoMigrationWizard", [&] {
    if (!alert) return;
    CFeatureLock lock;
    LockReturnInfoType result;
    if (!lock.AcquireLock(&result, GetOnlineInstance(), kMigrationFeatureLock, 0)) return;
    CWizOLMigration wizard(alert);
    if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
      tracker->LogEvent(kUsageEvent, "OLB::Bank Alert migration started.", 0);
    uint16_t pane = wizard.GetFirstPane(CWizOLMigration::kPaneIntro);
    // Each pane once per step: a pane that keeps the user asks again.
    for (int steps = 0; steps < 64; ++steps) {
      wizard.OnPaneEntered(pane);
      if (pane == CWizOLMigration::kPaneRedirect) wizard.FillPaymentList();
      short button = 0;
      PaneData data{&wizard, pane, alert->GetFIName()};
      FormWinCreate(GetOnlineInstance(), pane, PaneProc, nullptr, &data, nullptr, true, &button);
      if (button == kObjNext && pane == CWizOLMigration::kPaneFinish) {
        wizard.OnFinish();
        return;
      }
      uint16_t to = pane;
      if (button == kObjNext) {
        wizard.GetNextPane(pane, to);
      } else if (button == kObjBack) {
        wizard.GetPreviousPane(pane, to);
      } else {
        return;  // left: the alert resumes on this pane
      }
      pane = to;
    }
  });
}

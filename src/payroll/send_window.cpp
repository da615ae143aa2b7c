// The send centre's window and the payroll entry points.
//
//   the sub-forms      COLSendSubForm, CPayrollSendForm and their procedure
//   opening            StartSendWindow: rights, PIN creation, an open window, locks, desktop
//   the window         display, the form and tab-strip procedures and the window's events
//   entry points       OLPayrollService, OLEFilePayService, OLPayrollBasicMsgs,
//                      OLPayrollCheckICConnection; module start and stop
#include "payroll/send_window.h"

#include <memory>

#include "host/appbase.h"
#include "host/browlib.h"
#include "host/editioncore.h"
#include "host/featbridge.h"
#include "host/formlib.h"
#include "host/paysvc.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/txnlib.h"
#include "host/uicmd.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/rest_client.h"
#include "payroll/payroll_form.h"

// Opens the modal send centre and the separate payroll messages window, and routes their events to
// the objects behind them. An exported entry point calls StartSendWindow, which checks rights,
// PIN, locks and desktop and then queues a message that owns the window object. When the host runs
// that message, DisplayUI stays in the modal loop while FormProc, SubTabProc and
// PayrollSubFormProc find the object again through the window's reference value. Both windows
// write to the module-wide state of PayrollState(), and m_bGoOnline keeps a second send centre
// from starting while one is shown.
template <>
NotifyLinkedList* CNotify<CNotifySentOnlinePayroll>::s_pNotifyList = nullptr;
// Emits the remaining members of the notification in this binary. The list pointer above is an
// explicit specialisation, so this instantiation does not produce it and it needs its own
// definition.
template class CNotify<CNotifySentOnlinePayroll>;

bool COLSendWnd::m_bGoOnline = false;

namespace {

constexpr int32_t kLaunchFeature = 68;
constexpr int32_t kPayrollRight = 41;
constexpr int32_t kCheckingRight = 16;
constexpr int32_t kCheckingActions[] = {1, 3, 5, 9};
constexpr int32_t kFeatureSeparateRights = 35;
constexpr int32_t kSendFeatureLock = 37;
constexpr int32_t kMessageNoRights = 128;
constexpr int32_t kOneTimeNoPayrollRight = 2393;
constexpr int32_t kOneTimeNoCheckingRight = 2394;
constexpr int32_t kOneTimeDirectDepositBasic = 2311;
constexpr int32_t kOneTimeDirectDeposit = 2240;
constexpr int32_t kActionCreatePin = 3284;
constexpr short kCreatePin = 35;
constexpr short kTextCreatePin = 60;
constexpr short kTextPayrollTab = 11;
// A user who keeps asking to create the PIN without ever making one is let through after this
// many rounds, so that an answer given to every question cannot hold the host for ever.
constexpr int kMaxPinRounds = 3;
constexpr const char* kLandingCommand =
    "lxw:PayrollOnlineOfflineLanding?Action=CLOUDS&AccessPoint=LaunchSendCenter";

// Chooses the direct deposit message and whether the desktop is saved, closed and restored.
// StartSendWindow and DisplayUI both ask it, so their halves of the desktop handling have to keep
// using the same test.
bool BasicPayrollEdition() { return CActiveSKU::Get().HasBehaviourKey(kEditionBasicPayroll); }

// The rights to open the send centre; false when they are refused. lockFlag: whether the
// multi-user lock of the send feature is to be taken.
bool RightsAllow(bool& lockFlag) {
  lockFlag = true;
  // Without separate rights the payroll right alone decides, and no feature lock is asked for.
  if (!IsFeatureAvailable(kFeatureSeparateRights)) {
    lockFlag = false;
    return FeaturePermissionAvailable(kPayrollRight, 0, 1);
  }
  bool payroll = FeaturePermissionAvailable(kPayrollRight, 0, 0);
  bool checking = true;
  // Each of the four checking actions must be granted; after the first refusal the others are no
  // longer asked. With action 5 refused, checking is false and action 9 is not looked at.
  for (int32_t action : kCheckingActions)
    checking = checking && FeaturePermissionAvailable(kCheckingRight, action, 0);
  // Only the lack of both rights refuses the window. With one of them the user gets a one-time
  // message and goes on: checking without payroll keeps lockFlag true, payroll without checking
  // clears it.
  if (!payroll && !checking) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kMessageNoRights);
    return false;
  }
  if (!payroll) {
    OneTimeMessage(nullptr, kOneTimeNoPayrollRight);
  } else if (!checking) {
    lockFlag = false;
    OneTimeMessage(nullptr, kOneTimeNoCheckingRight);
  }
  return true;
}

// Until the company has payroll service data: the landing page where the PIN is made, then
// the question whether to make it (again) or go on without.
void CreatePinIfNeeded() {
  // The data is tested before each round and again after the landing page, so a PIN made there
  // ends the loop without a question. Returning says nothing about success: StartSendWindow goes
  // on in either case. With no data and the create answer each time, the page opens for rounds 0,
  // 1 and 2 and then the loop stops.
  for (int round = 0; !HasPayrollData() && round < kMaxPinRounds; ++round) {
    ExecuteCommand(kLandingCommand);
    CloseTargetBrowserWindows("PayrollSignupSubscriptionWebBrowser");
    if (HasPayrollData()) return;
    ActMsgText text;
    text.text = GetIndString(GetOnlineInstance(), StringList::kPayrollTexts, kTextCreatePin);
    if (LXActionMessageWithHelpO(GetOnlineInstance(), kActionCreatePin, text,
                                 "HAP_PAY_UNDERSTAND_PAYSVCPIN") != kCreatePin)
      return;
  }
}

// The messages window's payroll object until its window ends (its destruction is the
// window's).
COLPayroll*& MessagesWindowObject() {
  // A function static handed out by reference, so that callers can assign it. OLPayrollBasicMsgs
  // compares it after creating the window to learn whether the object is still its own to delete.
  static COLPayroll* object = nullptr;
  return object;
}

}  // namespace

// ---- the sub-forms --------------------------------------------------------------------------

int32_t COLSendSubForm::OnGetHapID(Util::TString* topic) {
  if (topic) *topic = "HAP_PAYROLL_SEND_RECEIVE_DATA";
  return 1;
}

long COLSendSubForm::OnSubFormInit(HWND manager, short /*event*/, int32_t /*object*/,
                                   intptr_t subForm) {
  // The manager is kept before the binding is tried, so it is set even when the answer is 1 for a
  // failed binding.
  m_manager = manager;
  return BindFormData(reinterpret_cast<HWND>(subForm)) ? 0 : 1;
}

// Building the form already changes module-wide state: a new promo list replaces the old one and
// patchCheck is turned on, the opposite of what OLPayrollBasicMsgs sets. Both current rows start
// at 1, whereas the messages window starts its inbox row at -1.
CPayrollSendForm::CPayrollSendForm(COLSendWnd* owner) : COLSendSubForm(kFormPayrollSend, owner) {
  PayrollModuleState& state = PayrollState();
  state.promoList = std::make_unique<CPromoMessageList>();
  state.patchCheck = true;
  m_payroll = std::make_unique<COLPayroll>();
  m_payroll->m_curInboxRow = 1;
  m_payroll->m_curOutboxRow = 1;
  m_payroll->SetMessageList(std::make_unique<CMessageList>(0));
}

CPayrollSendForm::~CPayrollSendForm() {
  // The payroll object goes first, while the promo list in the module state still exists.
  m_payroll.reset();
  PayrollModuleState& state = PayrollState();
  state.promoList.reset();
  if (state.sent) new DelayedTTInstall();  // the host's queue owns it
}

bool CPayrollSendForm::HasItemsToSend() { return ExistPaychecksToSend(); }

// Only a result of exactly 1 counts as started; any other value makes COLSendWnd::Init withdraw
// the payroll tab.
bool CPayrollSendForm::Init(bool flag) { return m_payroll->Init(flag) == 1; }

FormProcPtr CPayrollSendForm::GetFormProc() { return PayrollSubFormProc; }

bool CPayrollSendForm::BindFormData(HWND subForm) {
  PayrollModuleState& state = PayrollState();
  // The outbox selection lives in the module state and is cleared at each binding, while the inbox
  // selection is a field of the payroll object. The bindings carry the addresses of these fields,
  // so the fields must outlive the page.
  state.outboxSelection = 0;
  FormBinding outbox{kBindListSelection, kPayrollObjOutbox, &state.outboxSelection,
                     sizeof state.outboxSelection};
  outbox.flags = kListSelectionOutbox;
  FormBinding inbox{kBindListSelection, kPayrollObjInbox, &m_payroll->m_curInboxRow,
                    sizeof m_payroll->m_curInboxRow};
  inbox.flags = kListSelectionInbox;
  return SubFormSetOffsets(subForm, {{kBindDate, kPayrollObjAccessDate, &m_payroll->m_accessDate,
                                      sizeof m_payroll->m_accessDate},
                                     outbox,
                                     inbox});
}

long PayrollSubFormProc(HWND manager, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: PayrollSubFormProc", 0L, [&]() -> long {
    // None once the window has been told of its end: the page's last events are dropped.
    COLSendSubForm* sub = COLSendWnd::GetSubFormObject(manager);
    if (!sub) return 0;
    if (event == kFormEventSubFormInit) return sub->OnSubFormInit(manager, event, object, param);
    // The page's payroll object is the sub-form's, which destroys it with itself.
    if (event == kFormEventDestroy) {
      sub->OnDestroy();
      return 0;
    }
    // The cast relies on this procedure being handed out by CPayrollSendForm::GetFormProc alone. A
    // sub-form of another class needs a procedure of its own.
    auto* payroll = static_cast<CPayrollSendForm*>(sub)->GetPayroll();
    return OLPayFormProc(payroll, manager, event, object, param);
  });
}

long PayrollMessagesProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: PayrollMessagesProc", 0L, [&]() -> long {
    auto* payroll = static_cast<COLPayroll*>(FormProcGetDataHandle(form));
    if (!payroll) return 0;
    // The pointer is cleared before OLPayFormProc handles the end of the window, with which the
    // object goes. OLPayrollBasicMsgs then sees that it no longer owns the object and does not
    // delete it a second time.
    if (event == kFormEventDestroy && MessagesWindowObject() == payroll)
      MessagesWindowObject() = nullptr;
    return OLPayFormProc(payroll, form, event, object, param);
  });
}

// ---- opening ----------------------------------------------------------------------------

void COLSendWnd::StartSendWindow(OL_SEND_TAB tab, bool initFlag, bool closeWindows) {
  // The checks run from those that only ask to those that change something, and each failure
  // simply returns. Rights messages and the PIN question therefore come before any lock is taken
  // or window closed.
  if (ApproveLaunchFeature(kLaunchFeature, 0, true).ApproveAll().Failed()) return;
  bool lockFlag = true;
  if (!RightsAllow(lockFlag)) return;
  // The e-file tab has no sub-form here, so such a request ends after the rights messages and
  // before the PIN, lock and desktop steps.
  if (tab == kSendTabEFilePay) return;
  if (IsDirectDepositApplied())
    OneTimeMessage(nullptr,
                   BasicPayrollEdition() ? kOneTimeDirectDepositBasic : kOneTimeDirectDeposit);
  CreatePinIfNeeded();
  if (HWND open = FindOurWindow(kWindowTypeForm, kFormPayrollSend, GetOnlineInstance())) {
    ChooseWindow(open);
    LogProgress(LX_HERE, "%s",
                "LX - Send Center -Existing  Window found ,  Form: NF_PAYROLLSERVICE. \n");
    return;
  }
  // Set by CreateOLSendWindowMsg while the modal window is up, so a command that arrives from
  // inside its loop starts no second one.
  if (m_bGoOnline) return;
  if (!ConvertPSMSFields()) return;
  LogProgress(LX_HERE, "%s",
              "LX - Send Center - No Existing window found, Creating new window. \n");
  // The window object is made before the locks because it holds them as members. On each return
  // below, the unique_ptr destroys it and gives back what was already taken.
  auto window = std::make_unique<COLSendWnd>(tab, true);
  if (lockFlag) {
    LockReturnInfoType info;
    if (!window->m_featureLock.AcquireLock(&info, GetLXWinInstance(), kSendFeatureLock, 0)) {
      MU_FeatureLockMsg(info, kSendFeatureLock).ShowMessage();
      return;
    }
  }
  // Taken whatever lockFlag says; that flag governs only the feature lock above.
  if (!window->m_payrollLock.LockFeature(nullptr, true)) return;
  bool restore = false;
  if (!BasicPayrollEdition() && closeWindows) {
    // The desktop is saved before anything closes, so that a window refusing to close, or a failed
    // Init, can be answered by putting the others back.
    SaveTemporaryDesktop();
    restore = true;
    if (!CloseAllWindows(true, false, nullptr)) {
      RestoreTemporaryDesktop();
      return;
    }
  }
  if (!window->Init(initFlag)) {
    // Nothing opens: the windows closed for it come back.
    if (restore) RestoreTemporaryDesktop();
    return;
  }
  // Ownership of the window and its locks moves into the message, so they stay held between this
  // return and the moment the host shows the window.
  new CreateOLSendWindowMsg(std::move(window));  // the host's queue owns it
}

void CreateOLSendWindowMsg::ProcessMsg() {
  // The flag is raised before the modal loop and lowered only after the window object is gone. A
  // new send centre can thus start only when the old one has given back its locks and its payroll
  // object.
  COLSendWnd::SetGoOnline(true);
  m_window->DisplayUI();
  m_window.reset();
  COLSendWnd::SetGoOnline(false);
}

void DelayedTTInstall::ProcessMsg() {
  // Asked again here because RightsAllow also admits a user who has the checking rights but not
  // the payroll right.
  if (FeaturePermissionAvailable(kPayrollRight, 0, 0)) UpdateTaxTableOnly(0);
}

// ---- the window -------------------------------------------------------------------------------

COLSendWnd::COLSendWnd(OL_SEND_TAB tab, bool payrollTab)
    : m_payrollSubForm(std::make_unique<CPayrollSendForm>(this)),
      m_startTab(tab),
      m_payrollOffered(payrollTab) {}

COLSendWnd::~COLSendWnd() = default;

bool COLSendWnd::DisplayUI() {
  // OnCreate sets m_form and OnDestroy leaves it set, so a window object is shown at most once.
  if (m_form) return false;
  m_payrollSubForm->OnBeforeDisplay();
  if (m_efilePaySubForm) m_efilePaySubForm->OnBeforeDisplay();
  FormBinding strip{kBindSubTab, kSendCentreObjTabs, this, 0};
  strip.subTabProc = SubTabProc;
  // The object travels twice: as the window's reference value for FormProc, and in the strip
  // binding for SubTabProc. The call returns when the modal window has closed, so the line after
  // it already belongs to the clean-up.
  FormWinCreate(GetOnlineInstance(), kFormSendCentre, FormProc, this, nullptr, WMFrontWindow(),
                true, nullptr, {strip});
  if (!BasicPayrollEdition()) RestoreTemporaryDesktop();
  return false;
}

bool COLSendWnd::Init(bool flag) {
  // A payroll tab that fails to start is withdrawn rather than reported. The result is false when
  // no tab is left, and StartSendWindow then opens nothing.
  if (m_payrollOffered && !m_payrollSubForm->Init(flag)) m_payrollOffered = false;
  return m_payrollOffered || m_efilePayOffered;
}

void COLSendWnd::ActivateTab(int tab) {
  // Usable only after OnCreate has stored the form, since the strip is looked up from it.
  FOSubTabSetActiveTab(FOSubTabGetSubTabHandle(m_form, kSendCentreObjTabs), tab, true);
}

COLSendSubForm* COLSendWnd::GetSubFormObject(HWND manager) {
  // The way leads from the form manager to its window, to the window's reference value and then to
  // the active tab. Null comes back when the window is gone, OnDestroy has cleared the value, or
  // the tab has no sub-form.
  HWND window = FormMgrGetWindow(manager);
  auto* owner = window ? static_cast<COLSendWnd*>(FormWinGetRefCon(window)) : nullptr;
  if (!owner) return nullptr;
  switch (FOSubTabGetActiveTab(SubFormGetParentObjHandle(manager))) {
    case kSendCentreTabPayroll:
      return owner->m_payrollSubForm.get();
    case kSendCentreTabEFilePay:
      return owner->m_efilePaySubForm.get();
    default:
      return nullptr;
  }
}

long COLSendWnd::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: COLSendWnd::FormProc", 0L, [&]() -> long {
    auto* window = static_cast<COLSendWnd*>(FormWinGetRefCon(form));
    if (!window) return 0;
    switch (event) {
      case kFormEventInit:
        if (window->OnCreate(form, static_cast<long>(param))) return 0;
        FormWinAbort(form);  // no tab to show
        return 1;
      case kFormEventHelp:
        return window->OnGetHapID(reinterpret_cast<Util::TString*>(param));
      case 14:
        return window->OnIsFormDirty() ? 1 : 0;
      case kFormEventQueryClose:
        // The close mode sits in the upper 16 bits of object: 0x00030000 gives mode 3.
        return window->OnQueryClose(static_cast<short>(static_cast<uint32_t>(object) >> 16),
                                    param != 0);
      case kFormEventButton:
        // The window's close control: the same question as its closing.
        if (object == kFormObjOK) return window->OnQueryClose(0, false);
        return 0;
      case kFormEventDestroy:
        window->OnDestroy();
        return 0;
      default:
        return 0;
    }
  });
}

long COLSendWnd::SubTabProc(SubTabHandle strip, short message, int32_t tab, FormProcPtr* proc) {
  return Guarded(LX_HERE, "LX - Send Center: COLSendWnd::SubTabProc", 0L, [&]() -> long {
    auto* window = static_cast<COLSendWnd*>(FOSubGetDataHandle(strip));
    if (!window) return 0;
    if (message == kSubTabMsgGetSubFormProc)
      return window->OnGetSubFormProc(strip, static_cast<short>(tab), proc) ? 1 : 0;
    if (message == kSubTabMsgGetStartTab) return window->OnGetStartTab(strip);
    return 0;
  });
}

bool COLSendWnd::OnCreate(HWND form, long /*a*/) {
  m_form = form;
  SubTabHandle strip = FOSubTabGetSubTabHandle(form, kSendCentreObjTabs);
  // Tabs that are not offered are removed before the strip is used. The title below is changed
  // only on the path where the payroll tab is still there.
  if (!m_efilePayOffered) FOSubTabRemoveTab(strip, kSendCentreTabEFilePay);
  if (!m_payrollOffered) {
    FOSubTabRemoveTab(strip, kSendCentreTabPayroll);
    return true;
  }
  if (PSTestServiceStatus(1, 28))
    FOSubTabSetTitle(
        strip, kSendCentreTabPayroll, 1,
        GetIndString(GetOnlineInstance(), StringList::kSendCentreTabs, kTextPayrollTab).c_str());
  return true;
}

long COLSendWnd::OnGetStartTab(SubTabHandle /*strip*/) {
  // Answers 0 only when payroll was asked for and is offered; a start tab of kSendTabEFilePay
  // gives 1.
  return m_startTab == kSendTabPayroll && m_payrollOffered ? 0 : 1;
}

bool COLSendWnd::OnGetSubFormProc(SubTabHandle /*strip*/, short tab, FormProcPtr* proc) {
  // The sub-form being left hears of it before the new one is entered. There is none on the first
  // call.
  if (m_currentSubForm) m_currentSubForm->OnLeave();
  COLSendSubForm* selected = nullptr;
  if (tab == kSendCentreTabPayroll) {
    selected = m_payrollSubForm.get();
  } else if (tab == kSendCentreTabEFilePay) {
    selected = m_efilePaySubForm.get();
  } else {
    if (proc) *proc = nullptr;
    m_currentSubForm = nullptr;
    return false;
  }
  if (!selected) return false;
  if (proc) *proc = selected->GetFormProc();
  // Remembered for the next change of tab and for OnGetHapID, which takes the help topic from the
  // current sub-form.
  m_currentSubForm = selected;
  m_currentSubForm->OnEnter();
  return true;
}

int COLSendWnd::OnGetHapID(Util::TString* topic) {
  if (m_currentSubForm) return m_currentSubForm->OnGetHapID(topic);
  if (topic) *topic = "HAP_NO_HAP_ID";
  return 0;
}

FormQueryCloseActionType COLSendWnd::OnQueryClose(short /*mode*/, bool /*flag*/) {
  LogProgress(LX_HERE, "%s", "LX - Send Center: Closing Send Center. \n");
  return kFormQueryCloseAllow;
}

// Runs inside the modal loop and frees nothing itself: the object still belongs to
// CreateOLSendWindowMsg, which destroys it after DisplayUI returns. The sub-forms are told first,
// and the reference value is cleared last.
void COLSendWnd::OnDestroy() {
  m_payrollSubForm->OnDestroy();
  PerformanceDataMonitor::ClearTrackingData();
  if (m_efilePaySubForm) m_efilePaySubForm->OnDestroy();
  DelayedDisplayConfirmationAndSendToBrenvoDialog::m_isQueued = false;
  // From here the page's events find no window object: they are dropped.
  FormWinSetRefCon(m_form, nullptr);
}

// ---- entry points ----------------------------------------------------------------------------

extern "C" LX_EXPORT void OLPayrollService(bool initFlag, bool closeWindows) {
  GuardedVoid(LX_HERE, "LX - Send Center: OLPayrollService", [&] {
    // This lock ends with the lambda, before the queued message shows the window. That is why the
    // window object takes a payroll lock of its own.
    LXPLock lock;
    PaycheckManagement::HistoricalPaychecksMarking::PrepareHistoricalPaychecksForCloudUpload();
    PaycheckManagement::EmployeeModForDOBSync::PrepareDataForEmployeeMod();
    DDSendHelper::ForceMarkPayrollEntities();
    if (lock.LockFeature(nullptr, true))
      COLSendWnd::StartSendWindow(kSendTabPayroll, initFlag, closeWindows);
  });
}

extern "C" LX_EXPORT void OLEFilePayService() {
  GuardedVoid(LX_HERE, "LX - Send Center: OLEFilePayService",
              [] { COLSendWnd::StartSendWindow(kSendTabEFilePay, false, true); });
}

extern "C" LX_EXPORT void OLPayrollBasicMsgs() {
  GuardedVoid(LX_HERE, "LX - Send Center: OLPayrollBasicMsgs", [] {
    if (ApproveLaunchFeature(kPayrollRight, 0, true).ApproveAll().Failed()) return;
    // An open messages window is brought forward instead, so the single pointer in
    // MessagesWindowObject is not overwritten while its object is in use.
    if (HWND open = FindOurWindow(kWindowTypeForm, kFormPayrollMessages, GetOnlineInstance())) {
      ChooseWindow(open);
      return;
    }
    auto messages = std::make_unique<CPayBasicMsg>();
    messages->DeleteQueue();
    // No row is current until the list has rows: its update makes the first one current.
    messages->m_curInboxRow = -1;
    messages->SetMessageList(std::make_unique<CMessageList>(0));
    PayrollModuleState& state = PayrollState();
    // Module-wide state is switched to the messages window: no promo list and no patch check.
    state.promoList.reset();
    state.patchCheck = false;
    COLPayroll* object = messages.release();  // the window's end destroys it
    // Recorded before the window is created, so that a destroy event arriving during creation can
    // already clear it.
    MessagesWindowObject() = object;
    FormBinding selection{kBindListSelection, kPayrollObjInbox, &object->m_curInboxRow,
                          sizeof object->m_curInboxRow};
    selection.flags = kListSelectionInbox;
    FormWinCreate(GetOnlineInstance(), kFormPayrollMessages, PayrollMessagesProc, nullptr, object,
                  nullptr, false, nullptr, {selection});
    // A window that was never made has had no end to destroy its object.
    if (MessagesWindowObject() == object &&
        !FindOurWindow(kWindowTypeForm, kFormPayrollMessages, GetOnlineInstance())) {
      MessagesWindowObject() = nullptr;
      delete object;
    }
  });
}

extern "C" LX_EXPORT unsigned char OLPayrollCheckICConnection(unsigned char /*unused*/) {
  return Guarded(LX_HERE, "LX - Send Center: OLPayrollCheckICConnection",
                 static_cast<unsigned char>(0), []() -> unsigned char {
                   // The bridge stays in scope until the call has returned. An entry that cannot
                   // be found counts as not connected and gives 0.
                   FeatBridgeForCall bridge;
                   auto connected = bridge.Entry<FeatGetInternetConnectedStateFn>(
                       kFeatBridgeGetInternetConnectedState);
                   return connected ? connected() : 0;
                 });
}

void PayrollInitMod() { PSSetServicePinPrompt(OLPayrollGetPin); }

void PayrollTermMod() {
  // The prompt is taken back first, so the payroll library no longer calls into this module once
  // its state is reset.
  PSSetServicePinPrompt(nullptr);
  ResetPayrollModuleState();
  COLSendWnd::SetGoOnline(false);
}

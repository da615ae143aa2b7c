// The payroll forms' procedure.
//
//   the list views   how the headless engine shows the lists: each row through the
//                    procedure's row requests, a click as the list's selection
//   set-up           fonts, colours, lists, the service's ID and tax table, the promotion
//   the send         Send All: the checks before it, the payroll library's send, the refresh
//   the procedure    OLPayFormProc
#include "payroll/payroll_form.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/dlpengine.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/payaux.h"
#include "host/paysvc.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payroll/send_window.h"

namespace {

constexpr auto kPayrollData = COnlineSendManager::kItemPayrollData;
constexpr int32_t kInboxColumns = 8610;
constexpr int32_t kOutboxColumns = 8630;
constexpr int32_t kServiceIdLength = 32;
constexpr short kWarnLegalAddressTitle = 71;
constexpr short kWarnLegalAddress = 70;
constexpr short kWarnRoleLimited = 51;
constexpr short kWarnNothingToSend = 21;
constexpr uint32_t kListFlagOwnDrawn = 0x4000;
constexpr uint32_t kListFlagRows = 0x800;
constexpr const char* kUsageDataCommand =
    "lxw:process_payroll_usage_data?sendUsageData=true&sendOnlyUsageData=true";

char* HostText(const std::string& text) {
  auto* out = static_cast<char*>(Util::GetMemoryManager()->Allocate(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// A list of the form as the headless engine draws it: each row is asked of the procedure.
class PayrollListView : public CTabList {
 public:
  PayrollListView(COLPayroll* payroll, HWND manager, int32_t object)
      : m_payroll(payroll), m_manager(manager), m_object(object) {}

  char* GetColText(int32_t row, int32_t column) override {
    PayrollRowRequest request;
    request.row = row;
    long bold = OLPayFormProc(m_payroll, m_manager, kPayrollEventRowText, m_object,
                              reinterpret_cast<intptr_t>(&request));
    if (m_object == kPayrollObjInbox && column == 0) return HostText(bold ? "new" : "");
    return HostText(request.text);
  }

 private:
  COLPayroll* m_payroll;
  HWND m_manager;
  int32_t m_object;
};

void SetFont(HWND form, int32_t object, HFONT font) {
  if (FormObjHandle handle = FormWinGetObjHandle(form, object))
    FormObjSendMessage(handle, kObjMsgSetFont, reinterpret_cast<intptr_t>(font));
}

std::unique_ptr<CTabList> MakeListView(COLPayroll* payroll, HWND manager, int32_t object,
                                       int32_t columns) {
  if (!FormWinGetObjHandle(manager, object)) return nullptr;
  auto view = std::make_unique<PayrollListView>(payroll, manager, object);
  if (!view->SetFormObj(manager, object, GetOnlineInstance(), columns)) return nullptr;
  OLPayFormProc(payroll, manager, kPayrollEventListSetUp, object, 0);
  return view;
}

void ShowPromotion(COLPayroll* payroll, HWND manager) {
  CPromoMessageList* promo = PayrollState().promoList.get();
  if (promo && promo->GetUserMessageCount() == 0) {
    FormWinHideObj(manager, kPayrollObjPromotion);
    return;
  }
  PayrollPromotionRequest request;
  if (OLPayFormProc(payroll, manager, kPayrollEventPromotion, kPayrollObjPromotion,
                    reinterpret_cast<intptr_t>(&request)) == 0)
    return;
  std::string text = request.first.c_str();
  if (!request.second.IsEmpty()) text += std::string(" (") + request.second.c_str() + ")";
  FormMgrSetObjTitle(manager, kPayrollObjPromotion, text.c_str());
}

void ShowServiceRecord(HWND manager) {
  Util::TString id = ESGService::GetEsPayServUserID(CachedClassicServiceRecord());
  std::string shown(id.c_str(), std::min<size_t>(id.GetLength(), kServiceIdLength));
  FormMgrSetObjTitle(manager, kPayrollObjServiceId, shown.c_str());
  std::unique_ptr<PayrollValidator> validator(PayrollValidator::GetPayrollValidator());
  Util::TString version;
  if (validator) validator->GetCurrentTaxTableVersion(version);
  FormMgrSetObjTitle(manager, kPayrollObjTaxTable, version.c_str());
  FormMgrRefreshObj(manager, kPayrollObjAccessDate);
}

long FormCreated(COLPayroll* payroll, HWND manager) {
  MakePayrollBoldListFont();
  payroll->SetEMailSink(std::make_unique<COLPayEMailHandler>(payroll, manager));
  payroll->TakeFonts();
  for (int32_t heading : {kPayrollObjInboxHeading, kPayrollObjOutboxHeading}) {
    SetFont(manager, heading, PayrollHeadingFont());
    FormMgrSetObjColor(manager, heading, payroll->m_white, 0, payroll->m_darkBlue, 1);
  }
  for (int32_t list : {kPayrollObjInbox, kPayrollObjOutbox})
    SetFont(manager, list, PayrollListFont());
  // The send form's picture is the module's image, which the headless host does not draw.
  FormMgrShowObj(manager, kPayrollObjPicture);
  for (int32_t object :
       {kPayrollObjInbox, kPayrollObjOutbox, kPayrollObjViewOutbox, kPayrollObjPreferences,
        kPayrollObjViewInbox, kPayrollObjDelete, kPayrollObjSendAll})
    FormMgrEnableObj(manager, object);
  payroll->SetListViews(MakeListView(payroll, manager, kPayrollObjInbox, kInboxColumns),
                        MakeListView(payroll, manager, kPayrollObjOutbox, kOutboxColumns));
  payroll->SyncServiceMessages();
  payroll->UpdateOutbox(manager);
  payroll->UpdateInbox(manager);
  ShowServiceRecord(manager);
  PSRestrictionsPasswordManager::Unsuspend();
  PSRestrictionsPasswordManager::UnsuspendLimitedRestrictions();
  ShowPromotion(payroll, manager);
  PayrollState().sent = false;
  return 0;
}

bool LegalAddressComplete() {
  PrefsTag* prefs = PrefGetPrefHandle();
  if (!prefs) return false;
  bool street = !prefs->GetLegalAddr1().IsEmpty() || !prefs->GetLegalAddr2().IsEmpty();
  return street && !prefs->GetLegalCity().IsEmpty() && prefs->GetLegalState() != 0 &&
         !prefs->GetLegalZip().IsEmpty();
}

void SendAll(COLPayroll* payroll, HWND manager) {
  HINSTANCE instance = GetOnlineInstance();
  if (Util::CompareStrings(GetPayrollServiceKind().c_str(), "DIY", 0) == Util::kEqual &&
      !LegalAddressComplete()) {
    LXWarnMsgWithTitle02(instance, StringList::kInterviewWarnings, kWarnLegalAddressTitle,
                         kWarnLegalAddress);
    LogProgress(LX_HERE, "%s", "LX - Send Center: No legal address, nothing sent. \n");
    return;
  }
  if (DLPEngine::ISDLPApplicableForType(2, 3, nullptr))
    WarnMsgO(instance, StringList::kPayrollTexts, kWarnRoleLimited);
  if (PSTestServiceStatus(1, 4)) LXPayItemsHaveStateID(true);
  if (payroll->IsThereNothingToSend()) {
    WarnMsgO(instance, StringList::kPayrollTexts, kWarnNothingToSend);
    LogProgress(LX_HERE, "%s", "LX - Send Center: Nothing to send. \n");
    return;
  }
  payroll->SetForcefullyCloseSendCenter(false);
  for (const UListEntry<PSOutboxItem>& e : payroll->m_outbox.Entries())
    if (e.item)
      payroll->EnableRequest(static_cast<COnlineSendManager::ItemType>(e.item->m_requestType),
                             e.item->IsSelected());
  bool sent = payroll->GoOnline();
  payroll->m_accessDate = payroll->GetAccessDate();
  payroll->ClearQueue();
  if (PSTestServiceStatus(1, 4)) payroll->CreateCompanyAdjustmentTxns();
  payroll->AddQueueItems(nullptr);
  payroll->ReInitRequestSummary(kPayrollData);
  payroll->ReInitResponseSummary(kPayrollData);
  if (!sent) {
    ExecuteCommandDelayed(kUsageDataCommand);
    LogProgress(LX_HERE, "%s",
                "LX - Send Center: Send data failed, trying to send using usage data. \n");
  }
  PayrollState().sent = true;
  payroll->UpdateOutbox(manager);
  payroll->SyncServiceMessages();
  payroll->UpdateInbox(manager);
  ShowServiceRecord(manager);
  FormMgrEnableObj(manager, kPayrollObjSendAll);
  if (payroll->GetForcefullyCloseSendCenter()) {
    FormWinClose(FormMgrGetWindow(manager));
    LogProgress(LX_HERE, "%s", "LX - Send Center: Trying to close send center Forcefully. \n");
  }
  // Told after every send, also one whose data did not go out: the sinks refresh what they
  // show of the payroll data either way.
  CNotifySentOnlinePayroll sentNotice;
  CNotify<CNotifySentOnlinePayroll>::NotifyAll(&sentNotice);
}

// The form grew (or shrank) to width by height: the inbox's buttons and the close button
// keep to its right edge, the inbox heading and list take the room.
long Resized(HWND manager, const FormEventValues* size) {
  if (!size) return 0;
  int32_t width = 0;
  int32_t height = 0;
  FormWinGetSize(manager, width, height);
  auto dw = static_cast<int32_t>(size->value1 - width);
  auto dh = static_cast<int32_t>(size->value2 - height);
  if (dw != 0)
    for (int32_t object : {kPayrollObjViewInbox, kPayrollObjDelete, kFormObjOK})
      FMOffsetObjRect(manager, object, dw, 0);
  if (dw != 0 || dh != 0) {
    LXRect heading = FormObjGetPosition(manager, kPayrollObjInboxHeading);
    heading.right += dw;
    FormObjPosition(manager, kPayrollObjInboxHeading, heading);
    LXRect inbox = FormObjGetPosition(manager, kPayrollObjInbox);
    inbox.right += dw;
    inbox.bottom += dh;
    FormObjPosition(manager, kPayrollObjInbox, inbox);
  }
  // The headless engine draws nothing, so there is no area to invalidate.
  FMSetSize(manager, static_cast<int32_t>(size->value1), static_cast<int32_t>(size->value2));
  return 1;
}

void ViewOutboxRow(COLPayroll* payroll) {
  PSOutboxItem* row = payroll->m_outbox.At(payroll->m_curOutboxRow);
  if (!row) return;
  Util::TString detail =
      payroll->GetRequestDetail(static_cast<COnlineSendManager::ItemType>(row->m_requestType));
  CopyOutText(row->m_detail, sizeof row->m_detail, detail.c_str());
  row->Edit(nullptr);
}

long Clicked(COLPayroll* payroll, HWND manager, int32_t object) {
  switch (object) {
    case kPayrollObjSendAll:
      SendAll(payroll, manager);
      break;
    case kPayrollObjViewOutbox:
      if (payroll->m_curOutboxRow >= 0) ViewOutboxRow(payroll);
      break;
    case kPayrollObjViewInbox:
      if (payroll->m_curInboxRow >= 0) payroll->ViewCurInboxItem();
      break;
    case kPayrollObjDelete:
      if (payroll->m_curInboxRow >= 0) {
        payroll->DeleteCurInboxItem();
        payroll->UpdateInbox(manager);
      }
      break;
    case kPayrollObjPreferences:
      DoPayrollServicesPreferences();
      break;
    default:
      break;
  }
  return 0;
}

void DrawOutboxRow(COLPayroll* payroll, PayrollRowDraw& draw) {
  if (draw.part != 4 || !payroll->m_outbox.At(draw.row)) return;
  draw.background = payroll->m_rowColour;
  draw.textColour = 13;
  draw.rect.bottom -= 3;
  draw.focus = false;
}

long Promotion(PayrollPromotionRequest* request) {
  CPromoMessageList* promo = PayrollState().promoList.get();
  if (!request || !promo || promo->GetUserMessageCount() < 1) return 0;
  int32_t index = promo->GetNextIndex();
  request->first = promo->GetHeader(index);
  request->second = promo->GetBrowserString(index);
  return 1;
}

void Destroyed(COLPayroll* payroll) {
  delete payroll;
  PayrollModuleState& state = PayrollState();
  state.promoList.reset();
  if (state.sent) new DelayedTTInstall();  // the host's queue owns it
}

}  // namespace

long OLPayFormProc(COLPayroll* payroll, HWND manager, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "LX - Send Center: OLPayFormProc", 0L, [&]() -> long {
    if (!payroll || event > kPayrollEventCreated) return 0;
    switch (event) {
      case kFormEventInit:
      case kPayrollEventCreated:
        return FormCreated(payroll, manager);
      case kFormEventButton:
        return Clicked(payroll, manager, object);
      case kPayrollEventRowText:
      case kPayrollEventRowText2: {
        auto* request = reinterpret_cast<PayrollRowRequest*>(param);
        if (!request) return 0;
        if (object == kPayrollObjInbox) return payroll->GetInboxListText(*request) ? 1 : 0;
        if (object == kPayrollObjOutbox) payroll->GetOutboxListText(*request);
        return 0;
      }
      case kPayrollEventRowCount:
        if (object == kPayrollObjInbox) return payroll->GetInboxCount();
        if (object == kPayrollObjOutbox) return static_cast<long>(payroll->m_outbox.Count());
        return 0;
      case kPayrollEventDrawRow: {
        auto* draw = reinterpret_cast<PayrollRowDraw*>(param);
        if (draw && object == kPayrollObjInbox) payroll->DrawInboxRow(*draw);
        if (draw && object == kPayrollObjOutbox) DrawOutboxRow(payroll, *draw);
        return 0;
      }
      case kFormEventDestroy:
        Destroyed(payroll);
        return 0;
      case kPayrollEventResized:
        return Resized(manager, reinterpret_cast<const FormEventValues*>(param));
      case kPayrollEventListWanted:
        return object == kPayrollObjInbox || object == kPayrollObjOutbox ? 1 : 0;
      case kPayrollEventListSetUp: {
        FormObjHandle list = FormWinGetObjHandle(manager, object);
        if (!list || (object != kPayrollObjInbox && object != kPayrollObjOutbox)) return 0;
        ListSetRowHeight(list, FormPosition2PixelV(8, 0) + 6, 0, true);
        FormMgrSetObjColor(manager, object, payroll->m_black, 1, payroll->m_listTextColour, 0);
        FormObjSetFlags(list, (FormObjGetFlags(list) & ~kListFlagOwnDrawn) | kListFlagRows);
        return 0;
      }
      case kPayrollEventDoubleClick:
        if (object == kPayrollObjInbox) return Clicked(payroll, manager, kPayrollObjViewInbox);
        if (object == kPayrollObjOutbox) return Clicked(payroll, manager, kPayrollObjViewOutbox);
        return 0;
      case kPayrollEventClose:
        FormWinClose(FormMgrGetWindow(manager));
        return 0;
      case kPayrollEventPromotion:
        return Promotion(reinterpret_cast<PayrollPromotionRequest*>(param));
      default:
        return 0;
    }
  });
}

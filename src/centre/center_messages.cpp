// The centre's entry and refresh messages. The refresh looks the window up again by its form
// id when it runs, since the messages drained before it may have closed the window; an outbox
// update relies on the window cancelling it when the window goes.
#include "centre/center_messages.h"

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "centre/center_lists.h"
#include "centre/center_state.h"
#include "payments/bank_internals.h"

namespace {

constexpr int32_t kCommandOpenCentre = 757;
constexpr int32_t kParameterKey = 4;
constexpr int32_t kParameterLevel = 0;
constexpr char kWebConnectLastBID[] = "WebConnectLastBID";
constexpr int32_t kLogoFeature = 13;

}  // namespace

// Does nothing when no centre window is open or its data has no bank context. The lists are not
// rebuilt here: the method settles the bank's name and ends by posting a DelayedUpdateOutboxMsg
// for it.
void DelayedOLBCUpdate::RefreshCentre() {
  HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance());
  if (!form) return;
  auto* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(form));
  if (!data || !data->m_bankContext) return;
  char name[DelayedUpdateOutboxMsg::kBankNameSize] = {};
  Util::CopyToField(name, data->m_bankContext->GetBankName());
  CDynamicPrefs* prefs = GetPDynPrefs();
  uint32_t lastBank = prefs ? prefs->GetLastOnlineBank() : 0;
  uint32_t named = 0;
  if (CAppParameters::ReadValueData(kParameterKey, kParameterLevel, kWebConnectLastBID, &named) ==
      0) {
    // Deleted once read and before it is judged, so a later refresh does not switch to the same
    // bank again.
    CAppParameters::DeleteValueNameData(kParameterKey, kParameterLevel, kWebConnectLastBID);
    const char* bank = named ? EBCache::MapBIDToBankName(named) : nullptr;
    // The centre switches when there was a last bank, the named one differs from it and its id
    // maps to a name. With last bank 5 and named 7 it goes to 7; with last bank 0, or named 5, the
    // window's present bank stays.
    if (named && lastBank && named != lastBank && bank) {
      if (prefs) prefs->SetLastOnlineBank(named);
      Util::CopyToField(name, bank);
      data->m_bankContext->SetBankName(name);
      uint16_t handle = EBCache::MapBIDToHandle(named);
      if (data->m_selectedBank != handle) {
        data->m_selectedBank = handle;
        OLBRefreshBankPickList(form, data);
      }
    }
  }
  PostOutboxUpdate(name, data, form);
}

void DelayedOLBCUpdate::Execute() { RefreshCentre(); }

void DelayedOLBCUpdate::Repost(int32_t passes, int32_t made) {
  new DelayedOLBCUpdate(passes, made);  // posted by its construction; the host frees it
}

void DelayedOLBCEntry::Execute() {
  PostCommand(WMFrontWindow(), kCommandOpenCentre, 1, 0);
  RefreshCentre();
}

void DelayedOLBCEntry::Repost(int32_t passes, int32_t made) {
  new DelayedOLBCEntry(passes, made);  // posted by its construction; the host frees it
}

DelayedUpdateOutboxMsg::DelayedUpdateOutboxMsg(const char* bank, OnlineBankingType* windowData,
                                               HWND windowForm)
    : AppMsg(nullptr), data(windowData), form(windowForm) {
  if (bank) Util::CopyToField(bankName, bank);
}

// A cancelled message must not touch data, which may have gone with its window. Otherwise the
// record is cleared if it still points here, so that PostOutboxUpdate does not mark a freed
// message.
DelayedUpdateOutboxMsg::~DelayedUpdateOutboxMsg() {
  if (!cancelled && data && data->m_pendingUpdate == this) data->m_pendingUpdate = nullptr;
}

void DelayedUpdateOutboxMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayedUpdateOutboxMsg::ProcessMsg", [this] {
    if (cancelled || !data) return;
    // The two list builders are passed no bank name, so the context must carry this message's bank
    // before they run.
    if (data->m_bankContext) data->m_bankContext->SetBankName(bankName);
    OLBBuildOutboxList(form, data);
    OLBBuildInboxList(form, data);
    void* logo = nullptr;
    GetBankBitmap(&logo, GetPersistantID(bankName), kLogoFeature);
    FormObjSendMessage(FormWinGetObjHandle(form, kCentreObjLogo), kObjMsgSetBitmap,
                       reinterpret_cast<intptr_t>(logo));
  });
}

void PostOutboxUpdate(const char* bankName, OnlineBankingType* data, HWND form) {
  if (!data) return;
  // The older message is marked, not freed: when it is delivered it returns at once, and its
  // destructor then leaves the newer one's record alone.
  if (data->m_pendingUpdate) data->m_pendingUpdate->cancelled = 1;
  data->m_pendingUpdate = new DelayedUpdateOutboxMsg(bankName, data, form);  // the host frees it
}

// The reminders of unsent online items when the host exits or the user leaves the centre.
// A failing precondition never keeps the user: only a recovery that asks to stay, "Send Now"
// and closing the form do.
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/paykit.h"
#include "host/uicmd.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "accounts/profiles.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "centre/master_controller.h"
#include "connect/recovery.h"
#include "lxonline/entry_points.h"
#include "payments/account_pending.h"
#include "shell/module_queries.h"
#include "shell/module_state.h"

namespace {

constexpr int32_t kExitForm = 250;
constexpr int32_t kLeaveCentreForm = 4200;
constexpr int32_t kCentreForm = 198;
constexpr int32_t kHostCommandOnlineCentre = 757;

enum ReminderAnswer : int32_t { kSendNow = 0, kNo = 1, kClosed = 2 };

// The form's data: a copy of the account and the answer.
struct ReminderRecord {
  CAccnt account;
  int32_t answer;
};

long ReminderFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* record = static_cast<ReminderRecord*>(FormProcGetDataHandle(form));
  if (!record) return 0;
  if (event == kFormEventInit) {
    uint32_t bid = record->account.GetOnlineBankID();
    void* bitmap = nullptr;
    if (bid != 0 && GetBankBitmap(&bitmap, bid, 13))
      FormObjSendMessage(FormWinGetObjHandle(form, 251), kObjMsgSetBitmap,
                         reinterpret_cast<intptr_t>(bitmap));
  } else if (event == kFormEventButton) {
    switch (object) {
      case 252:
        record->answer = kSendNow;
        break;
      case 253:
        record->answer = kNo;
        break;
      case 52:
        record->answer = kClosed;
        break;
      default:
        return 0;
    }
    FormWinAbort(form);
  }
  return 0;
}

// Steps shared by both reminders, from the online-use test on.
bool RemindOfUnsentItems(int32_t formId) {
  if (!GetPDynPrefs()->GetOnlineEver() || OLBLockMgr::IsInUse(0) || !DoBrandingIfNecessary(1))
    return true;
  short recovery = RecoverIfNeeded(nullptr);
  if (recovery == 1) return false;
  if (recovery != 0) return true;

  CAccnt account;
  bool found = false;
  for (short i = 0, n = static_cast<short>(GetNumOnlineAccts(kServiceEither)); i < n && !found;
       ++i) {
    GetNthOnlineAccnt(&account, 0, i, kServiceEither);
    found = OnlineWorkPendingForAccnt(account);
  }
  if (!found) return true;
  if (PrefGetPrefHandle()->GetCurrentFileIsSample()) return true;

  ReminderRecord record{account, kSendNow};
  FormWinCreate(GetOnlineInstance(), formId, ReminderFormProc, &record, &record, nullptr, true,
                nullptr);
  switch (record.answer) {
    case kSendNow: {
      char bankName[65] = {};
      uint32_t bid = 0;
      if (EBCache::AcctRefToBank(account.GetRecNum(), bankName, sizeof bankName))
        bid = GetPersistantID(bankName);
      GetPDynPrefs()->SetLastOnlineBank(bid);
      PostCommand(WMFrontWindow(), kHostCommandOnlineCentre, 1, 0);
      return false;
    }
    case kNo:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" LX_EXPORT unsigned char OnlineRemindersOnExit() {
  return Guarded(LX_HERE, "OLB::OnlineRemindersOnExit", true,
                 [] {
                   if (FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance()))
                     COLBCenterMasterController::GetInstance()->SetRemindOnLeaving(false);
                   if (!PromptUserToSendPaychecks(false)) return false;
                   return RemindOfUnsentItems(kExitForm);
                 })
             ? 1
             : 0;
}

extern "C" LX_EXPORT unsigned char OnlineRemindersOnLeavingOLBCenter() {
  return Guarded(LX_HERE, "OLB::OnlineRemindersOnLeavingOLBCenter", true,
                 [] { return RemindOfUnsentItems(kLeaveCentreForm); })
             ? 1
             : 0;
}

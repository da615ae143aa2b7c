// The one door to the online banking centres: which centre opens follows the company's
// bank-feeds mode (0 express, 1 classic, 2 advanced). Before it opens, the advised bank is
// adopted, the user's right checked, the housekeeping run, and for banks served through the
// bank-feeds service their accounts and transactions are fetched and the user's sign-in checked.
#include "centre/center_launcher.h"

#include <cstdio>
#include <memory>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/netclient.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/memory_failures.h"
#include "host/toollib/strings.h"
#include "host/tracklib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/usage_event.h"
#include "centre/center_lists.h"
#include "centre/center_state.h"
#include "centre/center_window.h"
#include "centre/master_controller.h"
#include "centre/signup.h"
#include "connect/olb_bridge.h"
#include "connect/recovery.h"

namespace {

constexpr int32_t kFeatureOnlineBanking = 68;
constexpr int32_t kAdvancedLaunchedMarker = 2660;
constexpr int32_t kModeExpress = 0;
constexpr int32_t kModeAdvanced = 2;
constexpr short kTextNotEnabled = 50;
constexpr short kTitleNoOnlineAccounts = 7;
constexpr short kTextNoOnlineAccounts = 8;
constexpr int32_t kEventCentreLaunched = 197;
constexpr int32_t kEventFeatureDiscovery = 242;
constexpr size_t kBankNameSize = 64;
constexpr const char* kSignInText =
    "You need to sign in to your Brenvo Account to access bank feeds";
constexpr const char* kSignInCaption = "Brenvo Account";

// Without a preferences handle the answer is 1, the classic centre. The launcher tests only for 0
// and 2, so any other value also ends up in OpenClassic and skips FdpPass.
int32_t Mode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs ? prefs->GetBankFeedsMode() : 1;
}

// Each mode has its own test: the two newer centres are asked of the controller, the classic one
// is looked for as a window. In advanced mode the answer is false whenever the advanced feature is
// not enabled. OnlineBankingCenter uses the result to skip FdpPass for a centre that is already
// up.
bool AlreadyOpen(int32_t mode) {
  COLBCenterMasterController* controller = COLBCenterMasterController::GetInstance();
  if (mode == kModeExpress) return controller->IsWPFOLBCenterRunning();
  if (mode == kModeAdvanced)
    return IsAdvancedOnlineBankingEnabled() && controller->IsAdvancedOLBCenterRunning();
  return FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance()) != nullptr;
}

// Goes only by whether an authorisation header exists; whether the service would accept it is not
// tested here.
bool SignedIn() { return !GetOAuth2HeaderCPP().empty(); }

bool Connected() {
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

// The bank-feeds service's pass: false when the launch ends here (no centre opens).
bool FdpPass() {
  // One bank that both prefers the web connection and is supported by the service is enough, so
  // the search stops at the first. Banks whose name cannot be read are passed over. With none
  // found the launch simply goes on.
  short banks = GetNumBanksWithOnlineAccnts(kServiceEither);
  bool found = false;
  for (short n = 0; n < banks && !found; ++n) {
    char name[kBankNameSize] = {};
    if (!GetNthBankWithOnlineAccntsName(kServiceEither, n, name, sizeof name)) continue;
    uint32_t bid = EBCache::MapBankNameToBID(name);
    found = EBCache::IsAnyAcctExpWebConnectPreferred(bid) && CBankFeedsService::IsFdpSupported(bid);
  }
  if (!found) return true;
  COLBCenterMasterController* controller = COLBCenterMasterController::GetInstance();
  controller->SetHasFdpBanks(true);
  bool signedIn = SignedIn();
  CBankFeedsService service;
  if (signedIn && Connected()) {
    // Cleared before the requests go out: clearing it afterwards could wipe out a completion
    // already reported.
    controller->SetAcquireTransactionCompleted(false);
    service.FireAcquireAccountsRequest();
    service.FireAcquireTransactionsRequest();
  }
  OLB_Bridge bridge;
  // Old widget answers must go before LaunchStatusWidget, or the test after it could take an
  // earlier launch's answer for a new one.
  bridge.ClearAllWidgetResponse();
  if (!controller->GetDisplay()) return true;
  service.LaunchStatusWidget();
  if (bridge.HasStatusConnectionResponse()) {
    // Here signedIn still holds the state from before the widget was shown. A user who was not
    // signed in then had no requests fired above, so they are fired now that the widget has
    // answered.
    if (!signedIn && bridge.HasStatusConnectionResponse()) {
      service.FireAcquireAccountsRequest();
      service.FireAcquireTransactionsRequest();
    }
    return true;
  }
  // The sign-in is asked for afresh, since the widget may have changed it. The message appears
  // only when the user is online and still signed out, but the launch ends here in every case.
  if (Connected() && !SignedIn())
    MessageContextContainer::InfoMsgTextO(kSignInCaption, kSignInText);
  return false;
}

// The default "xxxx" makes a missing entry count as chosen: only FALSE, in upper or lower case,
// selects the other express centre.
bool WPFCentreChosen() {
  char value[10] = {};
  _UtilGetPrivateProfileString("online", "OLBCENTERWPF", "xxxx", value, sizeof value,
                               GetLXDataIniFileName());
  return Util::CompareStrings(value, "FALSE", Util::kCaseInsensitive) != Util::kEqual;
}

// With open true the centre is running already, so neither the launch event nor the promotional
// message is due, and control goes on to RunAdvancedOLBCenter.
void OpenAdvanced(bool open) {
  COLBCenterMasterController* controller = COLBCenterMasterController::GetInstance();
  if (!open) {
    if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
      tracker->LogEvent(kEventCentreLaunched,
                        "AOLB::Vero Reviz Center launched, BankFeedsMode=AdvancedMode", 0);
  }
  // The discovery event is logged once. The same marker also ends the nudge in
  // OnlineBankingCenter, which is raised only while it is unset.
  if (!OneTimeMessageAsked(kAdvancedLaunchedMarker)) {
    SetOneTimeMessageAsked(kAdvancedLaunchedMarker, true);
    char params[32];
    std::snprintf(params, sizeof params, " UserId=%d", static_cast<int>(CurrentUserId()));
    LogUsageEvent(kEventFeatureDiscovery, "FEATURE_DISCOVERY", "ImprovedBankFeedsLaunched",
                  "ImprovedBankFeeds", params);
  }
  // When the promotional message reports true, the centre is not run in this call.
  if (controller->GetDisplay() && !open && LXOnlineBanking::ShowPromotionalMessage(true)) return;
  controller->RunAdvancedOLBCenter(nullptr, 0);
}

void OpenClassic() {
  if (HWND open = FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance())) {
    WMSelectWindow(open);
    return;
  }
  auto data = std::make_unique<OnlineBankingType>();
  if (!data->OKToOpen()) return;  // the data's destructor gives context 1 back
  // The form owns the data from here; its destroy event deletes it. The bank pick list
  // starts as "(none)" until the window's set-up fills it.
  FormWinCreate(GetOnlineInstance(), kCentreForm, OLBFormProc, nullptr, data.release(), nullptr,
                false, nullptr);
}

}  // namespace

// ---- the launcher -----------------------------------------------------------------------------

int16_t CurrentUserId() {
  const CUser* user = GetCurrentUser();
  return user ? user->GetUserID() : 0;
}

void LXOnlineBanking::OnlineBankingCenter(bool /*flag*/) {
  GuardedVoid(LX_HERE, "OLB::OnlineBankingCenter", [] {
    // The advice serves one launch: it is adopted if the bank has a profile and then cleared, so a
    // later launch without a name does not inherit it. This happens before the approval, so a
    // refused launch uses it up too. A BID of 0 leaves the choice to the pick list's set-up.
    m_BID = LXBBankHasProfile(m_adviseBID) ? m_adviseBID : 0;
    m_adviseBID = 0;
    if (ApproveLaunchFeature(kFeatureOnlineBanking, 0, true).ApproveAll().Failed()) return;
    OnlineHousekeeping();
    bool open = AlreadyOpen(Mode());
    if (IsAdvancedOnlineBankingEnabled() && Mode() != kModeAdvanced &&
        !OneTimeMessageAsked(kAdvancedLaunchedMarker)) {
      CNotifyNudgeHighlighter nudge("BankFeedsCenterOpen");
      CNotify<CNotifyNudgeHighlighter>::NotifyAll(&nudge);
    }
    // The mode is read again after the nudge, and once more after FdpPass, so that a change made
    // during either decides which centre opens.
    int32_t mode = Mode();
    if (!open && (mode == kModeExpress || mode == kModeAdvanced) && !FdpPass()) return;
    mode = Mode();
    COLBCenterMasterController* controller = COLBCenterMasterController::GetInstance();
    if (mode == kModeExpress) {
      if (WPFCentreChosen()) {
        controller->RunWPFOLBCenter(nullptr, 0);
      } else {
        controller->RunOLBCenter(nullptr, 0);
      }
    } else if (mode == kModeAdvanced) {
      OpenAdvanced(open);
    } else {
      OpenClassic();
    }
  });
}

// Only a stored "true", in any letter case, hides the message. A failed read or an exception gives
// 0, so the message is then not suppressed.
int LXOnlineBanking::GetHidePromotionMessagePref() {
  try {
    Util::TString value;
    if (DBPreferences::GetCompanyDBPreference("HIDE_AOLB_PROMOTIONAL_MESSAGE", value).Failed())
      return 0;
    return Util::CompareStrings(value.c_str(), "true", Util::kCaseInsensitive) == Util::kEqual ? 1
                                                                                               : 0;
  } catch (...) {
    return 0;
  }
}

bool LXOnlineBanking::ShowPromotionalMessage(bool flag) {
  if (GetHidePromotionMessagePref()) return false;
  return OLB_Bridge().ShowPromotionalMessage(flag);
}

// The centre's lock is taken first and is kept on success. On a refusal it is not released here:
// the caller must destroy the data object for that.
unsigned char OnlineBankingType::OKToOpen() {
  if (!OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0)) return 0;
  if (GetNumBanksWithOnlineAccnts(kServiceEither) != 0) return 1;
  EdListViewIter accounts(kListTypeAccounts);
  // Reached only when no bank has online accounts. One valid account that shows its online tab is
  // enough to refuse with a message, and sign-up is then not offered. A record number of -1 ends
  // the list.
  for (int32_t recNum = accounts.First(); recNum != -1; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && account.GetShowOnlineTab()) {
      MessageContextContainer::InfoMsgTextO(
          "", GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kTextNotEnabled).c_str());
      return 0;
    }
  }
  if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kTitleNoOnlineAccounts, kTextNoOnlineAccounts, 1,
                                         false) == 1)
    OLSignUpOnlineBanking(0, 0, 0, 0, 0);
  // The banks are counted again whatever the user answered: a sign-up that leads from 0 banks to 1
  // lets the centre open at once, while a declined or unfinished one still gives 0.
  return GetNumBanksWithOnlineAccnts(kServiceEither) > 0 ? 1 : 0;
}

extern "C" LX_EXPORT void LXBOpenOnlineBankingCenter(const char* bankName) {
  GuardedVoid(LX_HERE, "OLB::LXBOpenOnlineBankingCenter", [bankName] {
    if (bankName && *bankName) LXOnlineBanking::SetAdviseBID(GetPersistantID(bankName));
    LXOnlineBanking::OnlineBankingCenter(true);
  });
}

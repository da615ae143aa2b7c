// Sign-up: asks, counts the sign-ups in the metrics INI file and posts the launch of the
// setup interview, which checks the user's right, the sample file and open windows first.
#include "centre/signup.h"

#include <cstdio>

#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "accounts/lock_manager.h"
#include "accounts/profiles.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/usage_event.h"
#include "centre/center_state.h"
#include "connect/recovery.h"
#include "setup/engine/setup_launch.h"
#include "setup/interview/fi_selection.h"
#include "update/update_commands.h"

namespace {

constexpr int32_t kFeatureOnlineSetup = 69;
constexpr int32_t kFeatureFIDirectory = 1072;
constexpr int32_t kGettingStartedForm = 900;
constexpr int32_t kObjHeading = 906;
constexpr int32_t kObjTellMeMore = 901;
constexpr int32_t kObjDirectory = 902;
constexpr int32_t kObjInternetSetup = 905;
constexpr int32_t kObjApplication = 106;
constexpr int32_t kObjEnable = 107;
constexpr int32_t kModeClassic = 1;

// The help command of a topic; the classic centre's topics carry "OLBC".
void ShowHelpTopic(const char* classicTopic, const char* otherTopic) {
  PrefsTag* prefs = PrefGetPrefHandle();
  bool classic = prefs && prefs->GetBankFeedsMode() == kModeClassic;
  std::string command = std::string("lxw:lxhelp?action=show&hapid=") +
                        (classic ? classicTopic : otherTopic) + "&scope=topic&mode=default";
  ExecuteCommand(command.c_str());
}

long GettingStartedProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  if (event == kFormEventInit) {
    FormObjSendMessage(FormWinGetObjHandle(form, kObjHeading), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(GetTollaFontBold()));
  } else if (event == kFormEventButton) {
    switch (object) {
      case kObjApplication:
      case kObjEnable:
        new DelayedInterviewLaunch(static_cast<int16_t>(object), 0, 0, 0, 0);  // the queue owns it
        break;
      case kObjTellMeMore:
        ShowHelpTopic("HAP_OLBC_INFO_ONLINEBANK_BUTTON", "HAP_OLB_INFO_ONLINEBANK_BUTTON");
        break;
      case kObjDirectory:
        new DelayedFISelectLaunch(form);  // the queue owns it
        break;
      case kObjInternetSetup:
        OLUpdateConfigure();
        break;
      default:
        break;
    }
  }
  return 0;
}

struct SetUpPromptData {
  short result;
  int32_t accountRef;
};

long SetUpPromptProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event == kFormEventInit && FormProcGetDataHandle(form))
    FormMgrSetObjTitle(form, 4035,
                       GetIndString(GetOnlineInstance(), StringList::kWarnings, 124).c_str());
  return 0;
}

void CountSignup() {
  char path[4096];
  if (!LXGetMetricIniFileName(path)) return;
  int32_t times = _UtilGetPrivateProfileInt("Online", "SignupTimes", 0, path);
  times = times >= 999 ? 1 : times + 1;
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(times));
  _UtilWritePrivateProfileString("Online", "SignupTimes", text, path);
}

}  // namespace

extern "C" LX_EXPORT void OLSignUpOnlineBanking(unsigned char ask, unsigned char flag,
                                                OLInterviewFIUseCase useCase, int accountRef,
                                                unsigned char prompt) {
  if (ask && MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions,
                                                16, 18, 1, false) != 1)
    return;
  if (PrefGetPrefHandle()->GetUseMultiCurrency()) OneTimeMessage(nullptr, 2343);
  CountSignup();
  new DelayedInterviewLaunch(106, flag, useCase, accountRef, prompt);  // the queue owns it
}

extern "C" LX_EXPORT void LXOLSignupIntro() {
  RecoverIfNeeded(nullptr);
  if (HWND open = FindOurWindow(kWindowTypeForm, kGettingStartedForm, GetOnlineInstance())) {
    WMSelectWindow(open);
    return;
  }
  FormWinCreate(GetOnlineInstance(), kGettingStartedForm, GettingStartedProc, nullptr, nullptr,
                nullptr, false, nullptr);
}

extern "C" LX_EXPORT void OLAboutOnlineBanking() {
  ShowHelpTopic("HAP_OLBC_INFO_ONLINEBANK_MENU", "HAP_OLB_INFO_ONLINEBANK_MENU");
}

DelayedFISelectLaunch::DelayedFISelectLaunch(HWND window) : AppMsg(nullptr), m_window(window) {}

void DelayedFISelectLaunch::ProcessMsg() {
  if (ApproveLaunchFeature(kFeatureFIDirectory, 0, true).ApproveAll().Failed()) return;
  if (!DoBrandingIfNecessary(1)) return;
  HWND parent = nullptr;
  if (OLBLockMgr::IsLocked()) {
    OLBLockMgr::LockContext(LxEnumerations::kOLBContextFIInfoInternet);
    parent = FormWinIsOpen(m_window) ? m_window : nullptr;
  } else if (!OLBLockMgr::LockForContext(LxEnumerations::kOLBContextFIInfoInternet, 0)) {
    return;
  }
  DoFISelection(FISelect::Select, parent);
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextFIInfoInternet);
}

extern "C" LX_EXPORT void OLSignUpOnlineBankingConfirmLXCC() {
  if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions, 16, 17,
                                         1, false) == 1)
    OLSignUpOnlineBanking(0, 1, 1, 0, 0);
}

DelayedInterviewLaunch::DelayedInterviewLaunch(int16_t caller, uint8_t flag,
                                               OLInterviewFIUseCase useCase, int32_t accountRef,
                                               uint8_t prompt)
    : AppMsg(nullptr),
      m_caller(caller),
      m_flag(flag),
      m_useCase(useCase),
      m_accountRef(accountRef),
      m_prompt(prompt) {}

void DelayedInterviewLaunch::ProcessMsg() {
  PrefsTag* prefs = PrefGetPrefHandle();
  if (m_prompt) {
    if (ApproveLaunchFeature(kFeatureOnlineSetup, 0, false).ApproveAll().Failed()) return;
    SetUpPromptData data{kFormObjCancel, m_accountRef};
    FormWinCreate(GetOnlineInstance(), 1115, SetUpPromptProc, &data, &data, nullptr, true,
                  &data.result);
    if (data.result == kFormObjCancel) return;
    if (prefs->GetCurrentFileIsSample()) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, 123);
      return;
    }
  } else {
    if (ApproveLaunchFeature(kFeatureOnlineSetup, 0, true).ApproveAll().Failed()) return;
    if (prefs->GetCurrentFileIsSample()) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, 123);
      return;
    }
    if (WMFrontChildWindow() &&
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions, 21,
                                           22, 1, false) != 1)
      return;
  }
  RunOLBSetupEx(m_accountRef, 1);
}

// The setup wizard's entry and the console's way in.
#include "setup/wizard/setup_wizard.h"

#include "host/formlib.h"
#include "host/listlib.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_launch.h"
#include "setup/wizard/setup_ui_controller.h"

namespace {

using Data = COLBSetupData;

constexpr short kAccountAlreadyOnline = 66;
constexpr short kNoAccountChosen = 67;

uint32_t g_nextAccount = 0;
int32_t g_lastOutcome = 0;
int32_t g_nativePage = 0;
std::function<void(COLBSetupData&)> g_opening;

// The step that shows a page the wizard may open on; 0 for a page it may not.
int32_t StepOfNativePage(int32_t page) {
  switch (page) {
    case Data::kSetupPageIntro:
      return kStepSelectLXAcct;
    case Data::kSetupPageAskNeedSpecialFIAccess:
      return kStepAskFIAccess;
    case Data::kSetupPageAskNeedSpecialPIN:
      return kStepAskPIN;
    case Data::kSetupPageAskNeedSpecialPINFIAccess:
      return kStepAskPINAndFIAccess;
    default:
      return 0;
  }
}

// As the front end picks one: the first account that can go online and has no bank yet.
uint32_t FirstAccountToSetUp() {
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (account.IsValid() && !account.GetDeleted() && IsAccountTypeOnlineCapable(account) &&
        account.GetOnlineBankID() == 0)
      return static_cast<uint32_t>(rec);
  }
  return 0;
}

}  // namespace

void SetSetupWizardAccount(uint32_t recordNumber) { g_nextAccount = recordNumber; }

void SetSetupWizardNativePage(int32_t page) { g_nativePage = page; }

void SetSetupWizardOpening(std::function<void(COLBSetupData&)> prepare) {
  g_opening = std::move(prepare);
}

int32_t LastSetupWizardOutcome() { return g_lastOutcome; }

std::unique_ptr<IOLBSetupUI> MakeSetupUI() { return std::make_unique<COLBSetupUIController>(); }

void RunSetupWizard() {
  g_lastOutcome = 0;
  uint32_t record = g_nextAccount ? g_nextAccount : FirstAccountToSetUp();
  g_nextAccount = 0;
  int32_t nativePage = g_nativePage;
  g_nativePage = 0;
  COLBSetupMasterController& master = COLBSetupMasterController::GetInstance();
  master.Init(record);
  // The account must be one to set up: an account online already (at this institution or
  // another) is refused before any page, and its link stays as it is.
  const int32_t selection = master.GetData().m_eStatus;
  if (!master.GetData().GetSelectedLXAccount() || selection != kOLBSetupSuccess) {
    CAccnt account(static_cast<int32_t>(record));
    LogProgress(LX_HERE, "OLB::RunSetupWizard: account [%d] cannot be set up (status [%d])",
                static_cast<int>(record), static_cast<int>(selection));
    if (selection == kOLBSetupErrorAccountInUse) {
      auto text = master.GetErrorTexts().find(kOLBSetupErrorAccountInUse);
      if (text != master.GetErrorTexts().end())
        LXErrorMsgO(nullptr, LX_HERE, text->second.c_str(), true);
    } else {
      WarnMsgO(GetOnlineInstance(), StringList::kInterviewWarnings,
               account.IsValid() && account.GetOnlineEnabled() ? kAccountAlreadyOnline
                                                               : kNoAccountChosen);
    }
    return;
  }
  // Steps 1, 3 and 4: the directory read and the institution page. A directory that cannot be
  // read was updated on the way and the user was asked to start again.
  if (master.RunSetupStep(Data::kActionNext) != kOLBSetupSuccess &&
      master.GetCurrentStep() == kStepInitializeSetup)
    return;
  if (int32_t step = StepOfNativePage(nativePage)) {
    // The window opens on the page as its step would show it.
    master.SetCurrentStep(step);
    master.GetMutableData().m_ePage = nativePage;
    LogProgress(LX_HERE, "OLB::RunSetupWizard: the wizard opens on page [%d]", nativePage);
  }
  if (g_opening) g_opening(master.GetMutableData());
  master.SelectLXAcct();  // the wizard's window, until it closes
  const Data& data = master.GetData();
  if (master.IsSetupSuccessful()) {
    g_lastOutcome = 1;
  } else if (data.m_eConnectionType == Data::kConnectionTypeWebConnect &&
             master.GetCurrentStep() == kStepFinalize && master.GetError() == kOLBSetupSuccess) {
    g_lastOutcome = 2;  // handed over to the institution's site
  } else {
    // Left before the end: no link of this run stays half made.
    master.RemoveLXOnlineAccntInfo();
  }
  LogProgress(LX_HERE, "OLB::RunSetupWizard: the wizard ended, set up [%d]", g_lastOutcome);
}

extern "C" {

// Runs the setup wizard for the host account (0: the first that can go online and is not)
// through the setup entry; answers 1 when the account was set up
// and downloaded, 2 when Web Connect went on at the institution's site, else 0.
LX_EXPORT int32_t LXOLBRunSetupWizard(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::LXOLBRunSetupWizard", int32_t{0}, [&] {
    SetSetupWizardAccount(static_cast<uint32_t>(recordNumber > 0 ? recordNumber : 0));
    g_lastOutcome = 0;
    RunOLBSetupEx(recordNumber, 1);
    return g_lastOutcome;
  });
}

// Runs the setup wizard for the host account as LXOLBRunSetupWizard does, its window opened
// on the page (1 the introduction, 10 to 12 the questions of special access).
LX_EXPORT int32_t LXOLBRunNativeSetupWizard(int32_t recordNumber, int32_t page) {
  return Guarded(LX_HERE, "OLB::LXOLBRunNativeSetupWizard", int32_t{0}, [&] {
    if (!StepOfNativePage(page)) return int32_t{0};
    SetSetupWizardAccount(static_cast<uint32_t>(recordNumber > 0 ? recordNumber : 0));
    SetSetupWizardNativePage(page);
    g_lastOutcome = 0;
    RunOLBSetupEx(recordNumber, 1);
    g_nativePage = 0;
    return g_lastOutcome;
  });
}

}  // extern "C"

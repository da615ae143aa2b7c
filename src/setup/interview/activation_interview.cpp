// The activation interview's entry, manager and section. One interview runs at a time: its
// manager, section and entry arguments are the module's while it runs.
#include "setup/interview/activation_interview.h"

#include <cstdio>
#include <iterator>
#include <memory>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "connect/recovery.h"
#include "connect/web_connect_site.h"
#include "lxonline/entry_points.h"
#include "setup/interview/page_secrets.h"

namespace {

COnlineSetupIvMgr* g_manager = nullptr;
COnlineSetupSect* g_section = nullptr;
InterviewEntry g_entry;

constexpr uint32_t kSectionRecordSize = 84;
constexpr int16_t kBankAccountChoice[] = {kIvChosen, kIvNotChosen, kIvNotChosen, kIvNotChosen};
constexpr int16_t kOwnCardChoice[] = {kIvNotChosen, kIvChosen, kIvChosen, kIvNotChosen};
constexpr int16_t kOtherCardChoice[] = {kIvNotChosen, kIvChosen, kIvNotChosen, kIvChosen};
constexpr short kPageWelcome = 1015;
constexpr short kPageWhat = 1082;

// The section record: 0 the current subsection, 72 the carried byte, 76 the section's BID,
// 80 requestAllProfiles, 81 ownCardChosen, 82 choiceMade; the rest unused (zero).
constexpr IvDictEntry kSectionDict[] = {
    {kIvDictInt16, 0, 0}, {kIvDictChars, 65, 2},  {kIvDictVersion, 1, 0}, {kIvDictUnused4, 0, 68},
    {kIvDictByte, 0, 72}, {kIvDictVersion, 1, 0}, {kIvDictInt32, 0, 76},  {kIvDictByte, 0, 80},
    {kIvDictByte, 0, 81}, {kIvDictByte, 0, 82},   {kIvDictVersion, 1, 0}};

HFONT MakeTitleFont() { return GDrawCreateFont(GetDefFontName(), 12, 700); }

}  // namespace

InterviewEntry& InterviewArgs() { return g_entry; }

namespace {
// What the last run came to: whether it reached its closing page, whether its end was refused.
struct InterviewOutcome {
  bool finished = false;
  bool writeRefused = false;
} g_outcome;
}  // namespace

void NoteInterviewWriteRefused() { g_outcome.writeRefused = true; }

COnlineSetupIvMgr* CurrentInterviewManager() { return g_manager; }

COnlineBankAccnts* InterviewBankList() {
  if (!g_manager) return nullptr;
  IvSection* section = g_manager->FindSection(kSectionOnlineSetup);
  IvSubsect* sub =
      section ? section->GetSubsectionN(section->GetCurrentSubsectionIndex()) : nullptr;
  auto* setup = dynamic_cast<COnlineSetupSubsect*>(sub);
  return setup ? dynamic_cast<COnlineBankAccnts*>(setup->GetBank()) : nullptr;
}

// ---- the manager -----------------------------------------------------------------------------

COnlineSetupIvMgr::~COnlineSetupIvMgr() { DeleteObject(m_titleFont); }

HFONT COnlineSetupIvMgr::GetTitleFont() {
  if (!m_titleFont) m_titleFont = MakeTitleFont();
  return m_titleFont;
}

void COnlineSetupIvMgr::GotoSubsection(short id, short /*direction*/) {
  InterviewMgr::GotoSubsection(id, -1);
}

int64_t COnlineSetupIvMgr::IvMinorTabProc(HWND tabWindow, short message, int32_t tab,
                                          intptr_t flags) {
  if (message == 3 && !(flags & 1)) {
    if (InterviewMgr* manager = InterviewMgr::FromWindow(tabWindow))
      manager->SwitchSubsection(static_cast<short>(tab - kIvFirstTab), tab == kIvFirstTab ? 1 : -1);
    return 0;
  }
  return InterviewMgr::IvMinorTabProc(tabWindow, message, tab, flags);
}

int32_t COnlineSetupIvMgr::FlagQuery(short id) {
  if (id == 1051) return 1;
  if (id == 1077) {
    char value[8] = {};
    _UtilGetPrivateProfileString("Online", "DebugProfileConnection", "N", value, sizeof value,
                                 GetLXDebugIniFileName());
    return value[0] == 'Y' && value[1] == '\0' ? 1 : 0;
  }
  return 19902;
}

// ---- the section -------------------------------------------------------------------------------

COnlineSetupSect::COnlineSetupSect(COnlineSetupIvMgr* manager, HINSTANCE module, short id)
    : IvSection(manager, module, id),
      m_setupManager(manager),
      m_applyNow(this, module),
      m_enableAccounts(this, module) {
  InterviewEntry& entry = InterviewArgs();
  // The stored subsection is known before the subsections restore their page data: the one
  // not current drops its bank.
  if (SystemIsOpen()) ReadRecord(false);
  if (entry.preset) SetCurrentSubsectionIndex(0);
  manager->AddSection(this, 65535);
  manager->AddSubsection(kSectionOnlineSetup, &m_applyNow);
  manager->AddSubsection(kSectionOnlineSetup, &m_enableAccounts);

  SetCurrentSubsectionIndex(0);
  SetBID(0);
  m_ownCardChosen = 0;
  m_requestAllProfiles = 1;
  m_finished = 0;
  m_choiceMade = 0;
  if (SystemIsOpen() && ReadRecord(true)) {
    if (entry.preset) SetCurrentSubsectionIndex(0);
    IvSubsect* current = GetSubsectionN(GetCurrentSubsectionIndex());
    if (current) current->SetNextPage(current->GetResumePage());
  }
  if (entry.preset) {
    const int16_t* choice = nullptr;
    short page = kPageWelcome;
    switch (entry.useCase) {
      case 1:
        choice = kOwnCardChoice;
        page = kPageWhat;
        break;
      case 2:
        choice = kOtherCardChoice;
        break;
      case 0:
      case 3:
        choice = kBankAccountChoice;
        break;
      default:
        entry.preset = 0;
        break;
    }
    if (choice && m_applyNow.GetPageData()) {
      m_applyNow.SetNextPage(page);
      for (int i = 0; i < 4; ++i)
        SetPageInt16(m_applyNow.GetPageData(), kEnrollBankAccount + 2 * i, choice[i]);
    }
  } else if (manager->m_restart > 0 && GetCurrentSubsectionIndex() == 0) {
    m_applyNow.ClearPageHistory();
  }
  entry.preset = 0;
}

COnlineSetupSect::~COnlineSetupSect() {
  if (m_setupManager) {
    m_setupManager->m_finished = m_finished;
    m_setupManager->m_finalBID = m_finalBID;
  }
  DeleteObject(m_titleFont);
}

bool COnlineSetupSect::ReadRecord(bool all) {
  unsigned char record[kSectionRecordSize] = {};
  if (ReadSectRecord(kSectionDict, std::size(kSectionDict), record, sizeof record) != kDBFound)
    return false;
  int16_t current;
  std::memcpy(&current, record, 2);
  SetCurrentSubsectionIndex(current >= 0 && current < 2 ? current : 0);
  if (!all) return true;
  uint32_t bid;
  std::memcpy(&bid, record + 76, 4);
  SetBID(bid);
  m_carried = record[72];
  m_requestAllProfiles = record[80];
  m_ownCardChosen = record[81];
  m_choiceMade = record[82];
  return true;
}

short COnlineSetupSect::SaveSectInfo() {
  if (!SystemIsOpen()) return 1;
  unsigned char record[kSectionRecordSize] = {};
  int16_t current = GetCurrentSubsectionIndex();
  std::memcpy(record, &current, 2);
  record[72] = m_carried;
  uint32_t bid = GetBID();
  std::memcpy(record + 76, &bid, 4);
  record[80] = m_requestAllProfiles;
  record[81] = m_ownCardChosen;
  record[82] = m_choiceMade;
  return WriteSectRecord(kSectionDict, std::size(kSectionDict), record, sizeof record) ? 1 : 0;
}

HFONT COnlineSetupSect::GetTitleFont() {
  if (!m_titleFont) m_titleFont = MakeTitleFont();
  return m_titleFont;
}

void BringBrowserOnTopMsg::ProcessMsg() {
  if (m_window) ChooseWindow(m_window);
}

void CreateOnlineSetupSection(InterviewMgr* manager, unsigned int message) {
  GuardedVoid(LX_HERE, "OLB::CreateOnlineSetupSection", [&] {
    if (message == kIvCreate) {
      delete g_section;
      g_section = new COnlineSetupSect(static_cast<COnlineSetupIvMgr*>(manager),
                                       GetOnlineInstance(), kSectionOnlineSetup);
    } else if (message == kIvDestroy && g_section) {
      g_section->SaveSectInfo();
      manager->RemoveSection(g_section);
      delete g_section;
      g_section = nullptr;
    }
  });
}

// ---- the entry
// -----------------------------------------------------------------------------------

extern "C" LX_EXPORT void LorvanixOnlineSetup(ULONG bid, short restart, unsigned char preset,
                                              OLInterviewFIUseCase useCase) {
  GuardedVoid(LX_HERE, "OLB::LorvanixOnlineSetup", [&] {
    g_outcome = {};
    auto manager = std::make_unique<COnlineSetupIvMgr>();
    g_manager = manager.get();
    // A connection left to complete comes first: while it is, the accounts may not change.
    if (OLBLockMgr::LockForContext(LxEnumerations::kOLBContextSetupWizard, 0) &&
        OnlineHousekeeping() == kHouseKeepingOk) {
      g_entry.bid = bid;
      g_entry.preset = preset;
      g_entry.useCase = useCase;
      SaveTemporaryDesktop();
      if (CloseAllWindows(1, 0, nullptr)) {
        DisableReminders();
        manager->RegisterIvCreateProc(CreateOnlineSetupSection);
        manager->LoadFromResource(GetOnlineInstance(), kInterviewResource);
        manager->m_restart = restart;
        manager->RunInterview();
        EnableReminders(1);
      }
      RestoreTemporaryDesktop();
      new BringBrowserOnTopMsg(TakeWebConnectBrowserWindow());  // the queue owns it
      g_outcome.finished = manager->m_finished != 0;
      if (manager->m_finished) {
        if (GetNumOnlineAccts(kServiceEither) != 0) GetPDynPrefs()->SetMatchingView(true);
        char command[64];
        std::snprintf(command, sizeof command, "lxw:online_banking_select?BID=%d",
                      static_cast<int>(manager->m_finalBID));
        ExecuteCommandDelayed(command);
      }
    }
    if (OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextSetupWizard))
      OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextSetupWizard);
    g_manager = nullptr;
    manager.reset();
    ShowOnlineBankingIfActive();
    BuildAllMenus();
  });
  g_manager = nullptr;
}

extern "C" LX_EXPORT int32_t LXBSetupInterviewOutcome() {
  if (g_outcome.finished) return kLXBInterviewFinished;
  return g_outcome.writeRefused ? kLXBInterviewNotWritten : kLXBInterviewLeft;
}

extern "C" LX_EXPORT void UpdateOnlineBankingInterviews(ULONG flags) {
  GuardedVoid(LX_HERE, "OLB::UpdateOnlineBankingInterviews", [&] {
    const IvUpdateEntry kUpdates[] = {
        {kSubsectEnableAccounts, 550, kActivateDictOldest, kActivateDictCount, kActivateDictMiddle,
         kActivateDictCount, 39031},
        {kSubsectEnableAccounts, 700, kActivateDictMiddle, kActivateDictCount, kActivateDict,
         kActivateDictCount, 39032},
    };
    UpdateIVSubsects(kUpdates, std::size(kUpdates), flags);
    SealStoredPageSecrets();  // values an older release left in the clear
  });
}

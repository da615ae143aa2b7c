// The account activation interview ("Online Banking Setup Interview"): the classic, page by
// page setup of online banking. Its one section has two subsections, "Apply Now" and "Enable
// Accounts "; the interview engine runs them from this module's resources and keeps their
// page data and the section record in the company file, so a later sitting resumes there.
#pragma once

#include <cstdint>
#include <memory>

#include "host/appbase.h"
#include "host/intvlib.h"

#include "setup/interview/apply_now.h"
#include "setup/interview/enable_accounts.h"

using OLInterviewFIUseCase = int32_t;

constexpr int32_t kInterviewResource = 2;
constexpr short kSectionOnlineSetup = 105;
constexpr short kSubsectApplyNow = 106;
constexpr short kSubsectEnableAccounts = 107;

class COnlineSetupIvMgr : public InterviewMgr {
 public:
  COnlineSetupIvMgr() = default;
  ~COnlineSetupIvMgr() override;
  HFONT GetTitleFont() override;
  void GotoSubsection(short id, short direction) override;
  int64_t IvMinorTabProc(HWND tabWindow, short message, int32_t tab, intptr_t flags) override;
  // 1051 answers 1; 1077 whether [Online] DebugProfileConnection of the debug INI is "Y".
  int32_t FlagQuery(short id) override;

  short m_restart = 0;
  uint8_t m_finished = 0;
  uint32_t m_finalBID = 0;

 private:
  HFONT m_titleFont = nullptr;
};

class COnlineSetupSect : public IvSection {
 public:
  COnlineSetupSect(COnlineSetupIvMgr* manager, HINSTANCE module, short id);
  // Hands finished and the final BID to the manager.
  ~COnlineSetupSect() override;
  // Writes the section record (record kind 22, key = the section id) when a file is open.
  short SaveSectInfo() override;
  HFONT GetTitleFont() override;

  LXOLEnrollSubsect& ApplyNow() { return m_applyNow; }
  LXOLActivateSubsect& EnableAccounts() { return m_enableAccounts; }

  uint8_t m_carried = 0;
  uint8_t m_ownCardChosen = 0;
  uint8_t m_requestAllProfiles = 1;
  uint8_t m_finished = 0;
  uint8_t m_choiceMade = 0;
  uint32_t m_finalBID = 0;
  uint8_t m_leaveWithoutAsking = 0;

 private:
  // The stored section record into the fields; false when there is none.
  bool ReadRecord(bool all);

  COnlineSetupIvMgr* m_setupManager;
  HFONT m_titleFont = nullptr;
  LXOLEnrollSubsect m_applyNow;
  LXOLActivateSubsect m_enableAccounts;
};

// Brings the window to the front when processed (nothing for an empty handle).
class BringBrowserOnTopMsg : public SequencedAppMsg {
 public:
  explicit BringBrowserOnTopMsg(HWND window) : m_window(window) {}
  void ProcessMsg() override;

 private:
  HWND m_window;
};

// What one run of the interview was started with, for the section and the pages.
struct InterviewEntry {
  uint32_t bid = 0;
  uint8_t preset = 0;
  OLInterviewFIUseCase useCase = 0;
};
InterviewEntry& InterviewArgs();
// The company file refused the writes of the interview's end (its page was held and the user
// told): the run's outcome says so.
void NoteInterviewWriteRefused();
// The manager of the interview running now (null between runs).
COnlineSetupIvMgr* CurrentInterviewManager();
// The account list of the bank the current subsection works on; null when there is none.
COnlineBankAccnts* InterviewBankList();

extern "C" {
// Runs the interview modally. bid preselects the bank; restart > 0 restarts Apply Now at its
// first page when the interview resumes there; preset starts at Apply Now with the choice of
// useCase (0 and 3 a bank account, 1 the maker's own card, 2 another card).
LX_EXPORT void LorvanixOnlineSetup(ULONG bid, short restart, unsigned char preset,
                                   OLInterviewFIUseCase useCase);
// Upgrades stored Enable Accounts data of older layouts.
LX_EXPORT void UpdateOnlineBankingInterviews(ULONG flags);
// What the last run of the interview came to (lxonline/entry_points.h).
LX_EXPORT int32_t LXBSetupInterviewOutcome();
}

// The engine's section maker: 0 makes the section, 1 saves and removes it.
void CreateOnlineSetupSection(InterviewMgr* manager, unsigned int message);

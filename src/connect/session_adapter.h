// The engine's session adapter: the sign-on values and trusted roots of a connection, the
// start of each response message set, the status dialog with its progress, the starts of
// every kind of session and the display of their result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/net.h"
#include "host/olengine/pins.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/win.h"

// The kinds of session the online manager runs.
enum LXSessionType : int32_t {
  kLXSessionBrandProfile = 0,  // FI profile and branding
  kLXSessionSend = 1,          // the queued items
  kLXSessionRecovery = 2,      // error recovery
  kLXSessionAccountInfo = 3,   // account information
  kLXSessionFIList = 4,        // the list of institutions
};

// The brand-and-profile run a session makes.
enum BrandProfSessType : int32_t {
  kBrandProfNone = 0,
  kBrandProfInitial = 1,
  kBrandProfUpdate = 2,
  kBrandProfUpdateMarketing = 3,
  kBrandProfSingle = 4,
};

// The status dialog's animation states.
enum LXAnimationState : int32_t {
  kAnimNone = 0,
  kAnimStarting = 1,
  kAnimSending = 2,
  kAnimContacting = 3,
  kAnimReceiving = 4,
  kAnimStopped = 5,
  kAnimDone = 6,
};

// The status dialog: form 500 and its objects.
constexpr int32_t kStatusDialogForm = 500;
constexpr int32_t kStatusLineObject = 501;
constexpr int32_t kProgressObject = 503;
constexpr int32_t kAnimationAreaObject = 505;

// The status dialog's data for one run, from the host's memory manager, zeroed.
struct StatusDialogTag {
  class LXBSession* session;
  uint8_t progressShown;
  uint8_t running;
  EBStatus status;
  uint8_t started;
  HWND animation;
  HWND window;
  void* bitmap;
  uint8_t messagePending;  // the start message is queued and has not run
  uint8_t orphaned;        // the dialog is gone: the message releases the data
};

class LXBSession : public AppSession {
 public:
  LXBSession();
  ~LXBSession() override;
  LXBSession(const LXBSession&) = delete;
  LXBSession& operator=(const LXBSession&) = delete;

  // ---- the engine's calls, in slot order -----------------------------------------------
  void UpdateSessionStatus(OEOpCode opcode, void* a, void* b) override;
  void SetTransactionDesc(char* text) override;
  void SetBytesReceived(int64_t received, int64_t total) override;
  OnlineSummary* GetOnlineSummary() override;
  uint16_t GetProtocolVersion() override;
  short GetAppVer(uint32_t bid, char* buffer, uint16_t size) override;
  short GetAppID(uint32_t bid, char* buffer, uint16_t size) override;
  short BeginMessageSet(uint32_t bid, OEMessageSetRs* set, uint32_t mode,
                        const OEString& text) override;
  short BeginCCMessageSet(uint32_t bid, OEMessageSetRs* set, uint32_t mode, const OEString& text1,
                          const OEString& text2, int number) override;
  short AddBrenvoBrandingRoots(OENetRequest* request) override;
  short AddRSAServerRoots(OENetRequest* request) override;
  short AddVeriSignOFXCARoots(OENetRequest* request) override;
  short AddRootsByBase(OECallbackRootID group, OENetRequest* request) override;
  EBStatus InitStatusDialog() override;
  // Keeps the bank's messages, all or none, and tells the open windows of each.
  short ReceiveMail(uint32_t bid, const std::vector<OlReceivedMail>& mail) override;

  // ---- session starts: 1 success, 0 failure --------------------------------------------
  short StartSessions(uint32_t bid, SendQ* sendQ, PinList* pins);
  short StartSPChangeSession(uint32_t bid, SendQ* sendQ, PinList* pins);
  short StartRecoverySession(uint32_t bid, SendQ* sendQ, PinListItem* entry);
  short StartLocalSession(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ);
  short StartAccountInfoSession(uint32_t bid, OEString& userId, const OEString& pin, PinList* pins);
  short StartBrandAndProfSession(uint32_t bid, OEDynamicArrayString* bids, short withMarketing);
  short StartInitialBrandAndProfSession(uint32_t bid);
  short StartWebConnectBrandingSession(uint32_t bid, short unused);

  // Deletes the session manager and the summary.
  void FreeSessionData();
  // One run of the engine for the session's kind.
  EBStatus SendSessions(short& anySucceeded, StretchyString& errorText, int account);
  // The result of a run: the summary, or the error dialog where one is due.
  void ShowStatus(EBStatus status, short& anySucceeded, StretchyString& errorText);
  void SetWindowTitle();
  void ShowDescriptionAndStatus();

  // ---- imports of statement data: a Web Connect file, data of the customer centre -------
  // Status 89 when no session manager or summary could be made, else the run's last error.
  EBStatus ProcessWebConnectFile(const char* path, bool showSummary);
  // The last imported file again, without a summary.
  EBStatus ReProcessWebConnectFile();
  EBStatus ProcessCustomercenterStream(int bid, const char* data, bool showSummary, int account,
                                       const char* value1, const char* value2);
  // The path of the last Web Connect file imported ("" before the first).
  const std::string& GetLastImportedFile() const { return m_filePath; }

  // What the last run ended with, kept after its session data are freed: for callers that
  // report the result themselves (the console host).
  struct LastRun {
    EBStatus status = 0;
    short anySucceeded = 0;
    std::string errorText;    // the engine's text of the last error
    std::string summaryText;  // the summary's text, lines joined by "\r\n"
    int32_t statements = 0;   // statements the summary counts as stored
    int32_t errors = 0;       // requests the summary counts as failed
  };
  const LastRun& GetLastRun() const { return m_lastRun; }
  void ClearLastRun() { m_lastRun = LastRun(); }

  // ---- fields ---------------------------------------------------------------------------
  void SetSessionType(LXSessionType type) { m_sessionType = type; }
  LXSessionType GetSessionType() const { return m_sessionType; }
  void SetShowSummary(short show) { m_showSummary = show; }
  short GetShowSummary() const { return m_showSummary; }
  void SetBrandProfSessionType(BrandProfSessType type) { m_brandProfType = type; }
  BrandProfSessType GetBrandProfSessionType() const { return m_brandProfType; }
  HWND GetFormWin() const { return m_formWin; }
  void SetFormWin(HWND form) { m_formWin = form; }
  void SetAnimCtrl(HWND control) { m_animCtrl = control; }
  SessionMgr* GetSessionManager() const { return m_sessionMgr.get(); }
  OnlineSummary* GetSummary() const { return m_summary.get(); }
  int32_t GetElapsedSeconds() const { return m_elapsedSeconds; }
  void SetElapsedSeconds(int32_t seconds) { m_elapsedSeconds = seconds; }
  uint32_t GetReceivedByteCount() const { return m_receivedByteCount; }
  void SetReceivedByteCount(uint32_t count) { m_receivedByteCount = count; }
  short IsTransferRunning() const { return m_transferRunning; }
  void SetCurrentBank(uint16_t handle) { m_currentBank = handle; }
  uint32_t GetBID() const { return m_bid; }
  void SetBID(uint32_t bid) { m_bid = bid; }
  short IsConnected() const { return m_connected; }
  void SetConnected(short connected) { m_connected = connected; }
  short IsInteractive() const { return m_interactive; }
  void SetInteractive(short interactive) { m_interactive = interactive; }
  short IsLocal() const { return m_local; }
  // The animation state the dialog shows (the headless host draws none).
  LXAnimationState GetAnimationState() const { return m_animationState; }
  void SetAnimationState(LXAnimationState state);
  const StretchyString& GetDescription() const { return m_description; }
  const StretchyString& GetStatusText() const { return m_statusText; }
  void SetProgressShown(bool shown) { m_progressShown = shown; }
  bool IsProgressShown() const { return m_progressShown; }
  // The position last given to the progress bar (percent).
  int32_t GetProgressPercent() const { return m_progressPercent; }

 private:
  short AllocSessionData(uint32_t bid, SendQ* sendQ);
  EBStatus StartSending();
  // A branding and profile run of that type over the bids (null for the bank's own).
  short RunBrandAndProf(uint32_t bid, BrandProfSessType type, OEDynamicArrayString* bids);
  void GetCertFilePath(const char* name, OEString& path);

  short m_spChange = 0;
  short m_webConnectFile = 0;
  BrandProfSessType m_brandProfType = kBrandProfNone;
  short m_customerCentre = 0;
  std::string m_filePath;  // the last imported statement file
  HWND m_formWin = nullptr;
  HWND m_animCtrl = nullptr;
  std::unique_ptr<SessionMgr> m_sessionMgr;
  std::unique_ptr<OnlineSummary> m_summary;
  StretchyString m_description;
  StretchyString m_statusText;
  int32_t m_elapsedSeconds = 0;
  uint32_t m_receivedByteCount = 0;
  short m_transferRunning = 0;
  uint16_t m_currentBank = kUnknownBankHandle;
  OEDynamicArrayString* m_bidsToBrand = nullptr;  // borrowed for one run
  short m_accountInfo = 0;
  short m_local = 0;
  short m_recovery = 0;
  EBObjPtrArray* m_files = nullptr;  // borrowed for one run
  uint32_t m_bid = 0;
  OEString m_ccValue1;
  OEString m_ccValue2;
  short m_showSummary = 1;
  LXSessionType m_sessionType = kLXSessionBrandProfile;
  short m_interactive = 0;
  short m_connected = 0;
  SendQ* m_sendQ = nullptr;              // borrowed
  PinList* m_pinList = nullptr;          // borrowed
  PinListItem* m_recoveryPin = nullptr;  // borrowed
  LastRun m_lastRun;
  LXAnimationState m_animationState = kAnimNone;
  bool m_progressShown = false;
  int32_t m_progressPercent = 0;
};

// The session adapter: what the engine asks of the host during a session, the session starts
// of every kind, and the "Send/Receive" status dialog that runs a session while it is open.
#include "connect/session_adapter.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/net.h"
#include "host/olengine/pins.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/test_adapter.h"
#include "connect/cert_file.h"
#include "connect/online_manager.h"
#include "connect/root_certificates.h"
#include "connect/setup_session.h"
#include "connect/summary_window.h"
#include "payments/mail_records.h"

namespace {

// Runs the host's online sessions and answers the engine's questions while they run. A start
// method records the kind of session in members and calls StartSending, which goes through the
// status dialog in classic mode or straight to SendSessions; that method picks the SessionMgr call
// from those members. With the dialog, the first idle event queues a ConnectionStartMsg, which
// makes the SendSessions call, closes the form and shows the result. Progress reports reach the
// form only while the session is interactive. Since the members steer the next run too, start
// methods reset their special flags once a run is over.
constexpr short kStartingText = 2;    // "Starting Online Session"
constexpr short kFinishingText = 3;   // "Finishing Online Session"
constexpr short kStatusAtText = 4;    // "Online Status at %%1"
constexpr short kUpdatingFIText = 6;  // "Updating Financial Institution Information"
constexpr int32_t kClassicBankFeeds = 1;
constexpr int kBankBitmapSize = 13;

// Cuts to size - 1 characters and ends with a zero, so "LXIW " in a buffer of 5 arrives as "LXIW".
// A null buffer or a size of 0 is left alone.
void Copy(char* buffer, size_t size, const char* text) {
  if (!buffer || size == 0) return;
  size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

// False when there is no test adapter. The INI overrides in GetAppID and GetAppVer count only when
// this is true.
bool TestMode() {
  LXBTest* test = ModuleTestAdapter().get();
  return test && test->IsQAMode() == 1;
}

// Decides both whether a session runs inside the status dialog and whether a failure may open an
// error dialog; false when there are no preferences.
bool ClassicMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kClassicBankFeeds;
}

Util::TString SessionText(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kSessionStatus, entry);
}

// The types whose dialog names the bank (profile and FI-list sessions name no bank).
bool NamesBank(LXSessionType type) {
  return type != kLXSessionBrandProfile && type != kLXSessionFIList;
}

// The tag was built by placement new in a block of the memory manager, so its destructor is called
// by hand and the block goes back to that manager; a plain delete would not match.
void ReleaseTag(StatusDialogTag* tag) {
  if (!tag) return;
  tag->~StatusDialogTag();
  Util::GetMemoryManager()->Free(tag);
}

}  // namespace

// The start message of the status dialog: it runs the session while the dialog is open, then
// closes the dialog and shows the result.
class ConnectionStartMsg : public AppMsg {
 public:
  // messagePending says that a queued message still points at the tag. InitStatusDialog reads it
  // to decide which side frees the tag.
  explicit ConnectionStartMsg(StatusDialogTag* tag) : m_tag(tag) { tag->messagePending = 1; }
  // An orphaned tag has no other owner left, so it is freed here, whether or not ProcessMsg ever
  // ran.
  ~ConnectionStartMsg() override {
    m_tag->messagePending = 0;
    if (m_tag->orphaned) ReleaseTag(m_tag);
  }
  void ProcessMsg() override;

 private:
  StatusDialogTag* m_tag;
};

void ConnectionStartMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::ConnectionStartMsg::ProcessMsg", [this] {
    StatusDialogTag* tag = m_tag;
    // Cleared before the session runs: from here on InitStatusDialog takes tag->status as the
    // outcome instead of reporting a cancelled session.
    tag->messagePending = 0;
    if (tag->orphaned || !FormWinIsOpen(tag->window)) return;  // closed before it started
    LXBSession* session = tag->session;
    tag->running = 1;
    // Has to come before the description is set, because ShowDescriptionAndStatus does nothing
    // while the session is not interactive. For the same reason it is switched off below only
    // after the finishing text.
    session->SetInteractive(1);
    Util::TString starting = SessionText(kStartingText);
    // The cast is harmless here: SetTransactionDesc only reads the text.
    session->SetTransactionDesc(const_cast<char*>(starting.c_str()));
    session->SetAnimationState(kAnimStarting);
    short anySucceeded = 0;
    StretchyString errorText;
    // The status is kept in the tag because InitStatusDialog returns it to StartSending after the
    // form has closed.
    tag->status = session->SendSessions(anySucceeded, errorText, 0);
    if (SessionMgr* manager = session->GetSessionManager()) manager->EndConnection(nullptr, 1);
    Util::TString finishing = SessionText(kFinishingText);
    session->SetTransactionDesc(const_cast<char*>(finishing.c_str()));
    session->SetAnimationState(kAnimStopped);
    tag->running = 0;
    session->SetInteractive(0);
    session->SetConnected(0);
    // The status form goes first, so that a summary or error dialog does not open on top of it.
    FormWinClose(tag->window);
    session->ShowStatus(tag->status, anySucceeded, errorText);
  });
}

namespace {

long StatusDialogProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  auto* tag = static_cast<StatusDialogTag*>(FormWinGetRefCon(form));
  if (!tag || !tag->session) return 0;
  return Guarded(LX_HERE, "OLB::StatusDialogProc", 0L, [&]() -> long {
    LXBSession* session = tag->session;
    switch (event) {
      case kFormEventInit: {
        tag->window = form;
        if (NamesBank(session->GetSessionType())) {
          // A bank id of 0 costs only the bitmap; the rest of the setup still runs.
          if (Verify(session->GetBID() != 0, LX_HERE, "bid != BID_UNDEFINED")) {
            // The headless host draws no animation control over object 505; the session
            // keeps the animation state instead.
            GetBankBitmap(&tag->bitmap, session->GetBID(), kBankBitmapSize);
          }
        }
        if (tag->progressShown)
          FormObjSendMessage(FormWinGetObjHandle(form, kProgressObject), kObjMsgSetProgress, 0);
        // From here the session can write to the form. The destroy event takes the pointer back,
        // so later progress reports do not reach a form that is gone.
        session->SetFormWin(form);
        session->SetAnimCtrl(tag->animation);
        session->SetProgressShown(tag->progressShown != 0);
        // Returns at once without a form, so it has to follow SetFormWin.
        session->SetWindowTitle();
        return 0;
      }
      case kFormEventButton:
        // Any button of the dialog stops a connection that runs.
        if (tag->running && session->IsConnected()) {
          session->SetAnimationState(kAnimStopped);
          // SendSessions is still running when this is reached, since running is set only around
          // it. It returns by itself after the abort, and ProcessMsg then closes the form.
          if (SessionMgr* manager = session->GetSessionManager()) manager->AbortConnection();
          // Progress reports that still arrive after the abort no longer touch the status line or
          // the bar.
          session->SetInteractive(0);
          tag->running = 0;
          session->SetConnected(0);
        }
        return 0;
      case kFormEventDestroy:
        tag->bitmap = nullptr;
        session->SetFormWin(nullptr);
        session->SetAnimCtrl(nullptr);
        return 0;
      case kFormEventFirstIdle:
        if (!tag->started) {
          // Keeps a repeated idle event from queuing a second session. InitStatusDialog also reads
          // it: a form that closed without it never got as far as queuing one.
          tag->started = 1;
          new ConnectionStartMsg(tag);  // the host's queue owns it and runs it next
        }
        return 0;
      default:
        return 0;
    }
  });
}

}  // namespace

LXBSession::LXBSession() = default;

LXBSession::~LXBSession() = default;

// ---- progress and the status line ---------------------------------------------------------

void LXBSession::SetAnimationState(LXAnimationState state) { m_animationState = state; }

// The two pointers matter only while receiving. Texts and the connected flag are recorded in every
// case; what the form shows changes only in an interactive session.
void LXBSession::UpdateSessionStatus(OEOpCode opcode, void* a, void* b) {
  GuardedVoid(LX_HERE, "OLB::LXBSession::UpdateSessionStatus", [&] {
    LXAnimationState state = kAnimDone;
    bool refresh = true;
    switch (opcode) {
      case kOpContacting:
        m_statusText = "Contacting Internet";
        state = kAnimContacting;
        // Set while the connection is still being made, so that a button of the dialog can already
        // stop it.
        m_connected = 1;
        break;
      case kOpConnected:
        m_statusText = "";
        state = kAnimContacting;
        break;
      case kOpSending:
        m_statusText = "";
        state = kAnimSending;
        break;
      case kOpReceiving: {
        state = kAnimReceiving;
        // The pointer arguments carry plain byte counts here, not addresses.
        auto received = static_cast<int64_t>(reinterpret_cast<uintptr_t>(a));
        auto total = static_cast<int64_t>(reinterpret_cast<uintptr_t>(b));
        // A total of 0 means the length is not known, and the received count takes its place: 5000
        // of 0 becomes 5000 of 5000, which shows as 100 percent and counts as a finished transfer.
        SetBytesReceived(received, total ? total : received);
        break;
      }
      case kOpDone:
      case kOpDisconnected:
        state = kAnimDone;
        break;
      default:
        refresh = false;
        break;
    }
    if (!m_interactive) return;
    if (refresh) ShowDescriptionAndStatus();
    SetAnimationState(state);
  });
}

void LXBSession::SetTransactionDesc(char* text) {
  m_description = text ? text : "";
  // The detail belonged to the previous step, so a new description starts without one.
  m_statusText = "";
  ShowDescriptionAndStatus();
}

// Joins the two texts: "Starting Online Session" and "Contacting Internet" show as "Starting
// Online Session: Contacting Internet...". With both empty the line keeps its old text, so a lone
// "..." does not appear.
void LXBSession::ShowDescriptionAndStatus() {
  if (!m_interactive) return;
  std::string line = m_description.c_str();
  if (!m_statusText.IsEmpty()) line += std::string(": ") + m_statusText.c_str();
  if (line.empty()) return;
  line += "...";
  if (m_formWin) FormMgrSetObjTitle(m_formWin, kStatusLineObject, line.c_str());
}

void LXBSession::SetBytesReceived(int64_t received64, int64_t total64) {
  GuardedVoid(LX_HERE, "OLB::LXBSession::SetBytesReceived", [&] {
    if (!m_interactive) return;
    // Both counts are 32-bit, as the engine keeps them; the percentage is worked out in 64
    // bits, so that answers beyond 21 MB do not overflow it.
    auto received = static_cast<uint32_t>(received64);
    auto total = static_cast<uint32_t>(total64);
    FormObjHandle progress = m_formWin ? FormWinGetObjHandle(m_formWin, kProgressObject) : nullptr;
    // The previous transfer has ended, so this count opens a new one and the bar goes back to 0
    // first.
    if (!m_transferRunning && m_progressShown && progress) {
      FormObjSendMessage(progress, kObjMsgSetProgress, 0);
      m_progressPercent = 0;
    }
    // A repeated count leaves the bar as it is.
    if (received != m_receivedByteCount) {
      // 50,000,000 of 80,000,000 gives 5,000,000,000 / 80,000,000 = 62; the product alone would
      // not fit in 32 bits. A total of 0 gives 0 instead of a division by zero, and the line below
      // caps a count beyond the total at 100.
      uint64_t percent = total ? static_cast<uint64_t>(received) * 100u / total : 0;
      if (percent > 100) percent = 100;
      // The bar stays hidden until the first whole percent: 1,000 of 200,000 still gives 0.
      if (percent > 0) {
        if (!m_progressShown && m_formWin) {
          FormMgrShowObj(m_formWin, kProgressObject);
          m_progressShown = true;
        }
        if (progress)
          FormObjSendMessage(progress, kObjMsgSetProgress, static_cast<intptr_t>(percent));
        m_progressPercent = static_cast<int32_t>(percent);
      }
      m_receivedByteCount = received;
    }
    // Equal counts end the transfer, which makes the next report reset the bar.
    m_transferRunning = received != total ? 1 : 0;
  });
}

// Created on first request, and null when memory runs out. The session owns it: the pointer is
// good only until AllocSessionData replaces the summary or FreeSessionData drops it.
OnlineSummary* LXBSession::GetOnlineSummary() {
  if (!m_summary) m_summary.reset(new (std::nothrow) OnlineSummary());
  return m_summary.get();
}

void LXBSession::SetWindowTitle() {
  if (!m_formWin) return;
  Util::TString title;
  if (NamesBank(m_sessionType)) {
    // With no bank id, or with a bank the cache cannot name, the form keeps the title it has.
    if (!Verify(m_bid != 0, LX_HERE, "m_bid != BID_UNDEFINED")) return;
    const char* bank = EBCache::MapBIDToBankName(m_bid);
    if (!bank) return;
    title = SessionText(kStatusAtText);
    TStringReplaceAll(title, "%%1", bank, Util::kCaseSensitive);
  } else {
    title = SessionText(kUpdatingFIText);
  }
  FormMgrSetObjTitle(m_formWin, 0, title.c_str());  // object 0: the form itself
}

// ---- sign-on values -------------------------------------------------------------------------

short LXBSession::GetAppID(uint32_t bid, char* buffer, uint16_t size) {
  // The order of precedence is: no bank gives "LXW  " even in test mode, then comes the INI value
  // in test mode, then the kind of bank.
  return Guarded(LX_HERE, "OLB::LXBSession::GetAppID", static_cast<short>(0), [&]() -> short {
    std::string value;
    if (TestMode()) {
      char ini[8] = {};
      _UtilGetPrivateProfileString("Online", "SignOnAppID", "", ini, sizeof ini,
                                   GetLXDataIniFileName());
      if (ini[0]) {
        char padded[16];
        // Pads to five characters, the width of "LXW  ": "AB" becomes "AB" and three blanks. A
        // longer value is not cut here.
        std::snprintf(padded, sizeof padded, "%-5s", ini);
        value = padded;
      }
    }
    if (bid == 0) {
      value = "LXW  ";
    } else if (value.empty()) {
      uint16_t handle = EBCache::MapBIDToHandle(bid);
      // A bank the cache has no handle for is treated like an OFX bank; the handle is tested first
      // so that IsBankOFX is not asked about an unknown one.
      value = handle == kUnknownBankHandle || EBCache::IsBankOFX(handle) ? "LXW  " : "LXIW ";
    }
    Copy(buffer, size, value.c_str());
    return 1;
  });
}

// Three sources are tried in turn: the INI value in test mode, the configured value, then the
// host's own version. The first that is not empty wins.
short LXBSession::GetAppVer(uint32_t /*bid*/, char* buffer, uint16_t size) {
  return Guarded(LX_HERE, "OLB::LXBSession::GetAppVer", static_cast<short>(0), [&]() -> short {
    if (!buffer || size == 0) return 1;
    std::memset(buffer, 0, size);
    if (TestMode()) {
      char ini[8] = {};
      _UtilGetPrivateProfileString("Online", "SignonVersion", "", ini, sizeof ini,
                                   GetLXDataIniFileName());
      if (ini[0]) {
        // Cut to four characters, the usual length of the version text built below.
        ini[4] = '\0';
        Copy(buffer, size, ini);
        return 1;
      }
    }
    std::string configured = FileSystem::DCE::GetValue("LXVersion_config");
    if (!configured.empty()) {
      Copy(buffer, size, configured.c_str());
      return 1;
    }
    const CLXSysVersion* version = GetCurrentSystemVersion();
    char text[24];
    // Major 12 and minor 3 give "1203"; without version information the text is "0000".
    std::snprintf(text, sizeof text, "%02d%02d", version ? version->major : 0,
                  version ? version->minor : 0);
    Copy(buffer, size, text);
    return 1;
  });
}

uint16_t LXBSession::GetProtocolVersion() {
  int32_t version =
      _UtilGetPrivateProfileInt("ONLINE", "NPCProtocolVersion", 2, GetLXDataIniFileName());
  // 0, 1 and 2 pass; anything else, such as 7 or -1, becomes 2.
  return static_cast<uint16_t>(version > 2 || version < 0 ? 2 : version);
}

// ---- message sets ---------------------------------------------------------------------------

short LXBSession::BeginMessageSet(uint32_t bid, OEMessageSetRs* set, uint32_t mode,
                                  const OEString& text) {
  return Guarded(LX_HERE, "OLB::LXBSession::BeginMessageSet", static_cast<short>(0),
                 [&]() -> short {
                   VImportOFXRs import(bid, set);
                   // Mode 0 prepares any message set, mode 1 only one that holds statement data.
                   // Other modes, and mode 1 without statements, answer 0.
                   if (mode == 0) return import.PrepareForSession(text);
                   if (mode == 1)
                     return import.IsStatementData() ? import.PrepareForSession(text) : 0;
                   return 0;
                 });
}

short LXBSession::BeginCCMessageSet(uint32_t bid, OEMessageSetRs* set, uint32_t mode,
                                    const OEString& text1, const OEString& text2, int number) {
  return Guarded(
      LX_HERE, "OLB::LXBSession::BeginCCMessageSet", static_cast<short>(0), [&]() -> short {
        // Follows the same mode rules as BeginMessageSet. The import takes the number between the
        // two texts, not after them as in this method's own parameters.
        VImportOFXRs import(bid, set);
        if (mode == 0) return import.PrepareForCCSession(text1, number, text2);
        if (mode == 1)
          return import.IsStatementData() ? import.PrepareForCCSession(text1, number, text2) : 0;
        return 0;
      });
}

// ---- trusted roots --------------------------------------------------------------------------

void LXBSession::GetCertFilePath(const char* name, OEString& path) {
  // With neither a start-up folder nor a name the path is empty, which AddRootsByBase takes as
  // having no roots to add.
  const char* folder = GetStartupDir();
  std::string text = folder ? folder : "";
  if (!text.empty() && text.back() != '/') text += '/';
  path = (text + (name ? name : "")).c_str();
}

short LXBSession::AddRootsByBase(OECallbackRootID group, OENetRequest* request) {
  return Guarded(LX_HERE, "OLB::LXBSession::AddRootsByBase", short{0}, [&]() -> short {
    if (!request) return 0;
    // Every call passes this check, so a list that was changed between sessions is taken up before
    // the database is opened.
    if (!EnsureRootCertFile()) return 0;
    OEString path;
    GetCertFilePath(kRootCertFileName, path);
    if (path.IsEmpty()) return 0;
    std::unique_ptr<CertFile> file(CertFile::TheCertFile(path.c_str()));
    if (!file) return 0;
    short id = 0;
    const void* data = nullptr;
    uint16_t size = 0;
    CfStatus found = file->GetFirstCert(group, &id, &data, &size);
    if (found != kCfSuccess) {
      // A group without certificates is an ordinary answer. Other failures mean that the database
      // itself cannot be read, and only then is it given up for a rebuild.
      if (found != kCfNoCertInGroup) {
        LogError(LX_HERE, "OLB::LXBSession::AddRootsByBase: %s cannot be read (status %d)",
                 path.c_str(), static_cast<int>(found));
        // Closes the database before its file is removed.
        file.reset();
        DiscardRootCertFile();
      }
      return 0;
    }
    short result = 0;
    do {
      // A refused certificate ends the loop and makes the answer 0, even when earlier ones of the
      // group were accepted.
      result = request->AddRoot(data, size, static_cast<uint32_t>(id));
      if (!result) {
        LogError(LX_HERE, "OLB::LXBSession::AddRootsByBase: certificate %d is not a certificate",
                 id);
        break;
      }
    } while (file->GetNextCert(id, &id, &data, &size) == kCfSuccess);
    return result;  // the file closes with the instance; the next call reads it again
  });
}

short LXBSession::AddBrenvoBrandingRoots(OENetRequest* request) {
  return AddRootsByBase(kRootsBranding, request);
}

short LXBSession::AddRSAServerRoots(OENetRequest* request) {
  return AddRootsByBase(kRootsRSAServer, request);
}

// Each group is trusted on its own: a user may keep roots only in the second.
short LXBSession::AddVeriSignOFXCARoots(OENetRequest* request) {
  // Both calls are made before the results are joined; joining them with || would skip the second
  // group whenever the first succeeds.
  short first = AddRootsByBase(kRootsOFXCA, request);
  short second = AddRootsByBase(kRootsOFXCA2, request);
  return first ? first : second;
}

// ---- session data ---------------------------------------------------------------------------

short LXBSession::AllocSessionData(uint32_t bid, SendQ* sendQ) {
  // Both objects are built before any member changes, so running out of memory leaves the
  // session's previous manager, summary and bank id in place.
  std::unique_ptr<SessionMgr> manager(new (std::nothrow) SessionMgr());
  if (!manager) return 0;
  std::unique_ptr<OnlineSummary> summary(new (std::nothrow) OnlineSummary());
  if (!summary) return 0;
  // Without a bank the summary is left blank; there is no bank whose bill-pay accounts could be
  // looked up.
  if (bid) {
    summary->SetBID(bid);
    summary->SetIsBillPayAccountPresent(bid, sendQ);
  }
  m_sessionMgr = std::move(manager);
  m_summary = std::move(summary);
  m_bid = bid;
  return 1;
}

void LXBSession::FreeSessionData() {
  m_sessionMgr.reset();
  m_summary.reset();
}

// ---- session starts -------------------------------------------------------------------------

short LXBSession::StartSessions(uint32_t bid, SendQ* sendQ, PinList* pins) {
  // Manager and summary are kept after the run, unlike in the recovery and local starts, so the
  // session's results can still be read until FreeSessionData or the next AllocSessionData.
  return Guarded(LX_HERE, "OLB::LXBSession::StartSessions", static_cast<short>(0), [&]() -> short {
    if (!AllocSessionData(bid, sendQ)) return 0;
    m_local = 0;
    m_sendQ = sendQ;
    m_pinList = pins;
    EBStatus status = StartSending();
    if (status == kEBStatusAccountUnknown) RefreshTangleCaches();
    // While a setup session runs, a demanded PIN change is not a failure: it is noted and the
    // start answers 1. Outside setup the same status gives 0.
    if (SetupSessionRunning() && status == kEBStatusMustChangePin) {
      NoteSetupPinChangeDemanded();
      return 1;
    }
    return status == kEBStatusOk ? 1 : 0;
  });
}

short LXBSession::StartSPChangeSession(uint32_t bid, SendQ* sendQ, PinList* pins) {
  // StartSessions has no parameter for this, so the flag carries the request through to
  // SendSessions. It is cleared afterwards, or the next ordinary session could be sent as a
  // provider change.
  m_spChange = 1;
  short result = StartSessions(bid, sendQ, pins);
  m_spChange = 0;
  return result;
}

short LXBSession::StartRecoverySession(uint32_t bid, SendQ* sendQ, PinListItem* entry) {
  return Guarded(LX_HERE, "OLB::LXBSession::StartRecoverySession", static_cast<short>(0),
                 [&]() -> short {
                   // The queue is withheld from the summary only; the run itself gets it through
                   // m_sendQ.
                   if (!AllocSessionData(bid, nullptr)) return 0;
                   m_sendQ = sendQ;
                   m_local = 0;
                   m_recovery = 1;
                   m_recoveryPin = entry;
                   EBStatus status = StartSending();
                   // The run's figures outlive this call, since SendSessions has already copied
                   // them into m_lastRun.
                   FreeSessionData();
                   m_recovery = 0;
                   m_recoveryPin = nullptr;
                   return status == kEBStatusOk ? 1 : 0;
                 });
}

short LXBSession::StartLocalSession(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ) {
  return Guarded(LX_HERE, "OLB::LXBSession::StartLocalSession", static_cast<short>(0),
                 [&]() -> short {
                   if (!AllocSessionData(bid, sendQ)) return 0;
                   m_sendQ = sendQ;
                   // Steers three places: StartSending skips the dialog, SendSessions takes the
                   // local branch ahead of the others, and ShowStatus opens no error dialog.
                   m_local = 1;
                   // The list stays the caller's; the session only borrows the pointer until the
                   // run is over.
                   m_files = files;
                   EBStatus status = StartSending();
                   FreeSessionData();
                   m_local = 0;
                   m_files = nullptr;
                   return status == kEBStatusOk ? 1 : 0;
                 });
}

// The user id and PIN arguments are not used; the sign-on comes from the PIN list. The method
// catches exceptions itself so that the clean-up after the try block also runs after a failure.
short LXBSession::StartAccountInfoSession(uint32_t bid, OEString& /*userId*/,
                                          const OEString& /*pin*/, PinList* pins) {
  m_accountInfo = 1;
  m_local = 0;
  m_recovery = 0;
  m_bid = bid;
  m_sessionType = kLXSessionAccountInfo;
  m_pinList = pins;
  EBStatus status = kEBStatusInternal;
  try {
    PinListItem* entry = pins ? pins->GetItem(0) : nullptr;
    // The bank of the first PIN entry wins over the argument, and AllocSessionData stores it in
    // m_bid: with bid 7 and an entry for bank 9 the session runs for 9.
    if (AllocSessionData(entry ? entry->GetBID() : bid, nullptr)) status = StartSending();
  } catch (...) {
    LogError(LX_HERE, "Unknown error in LXBSession::StartAccountInfoSession");
    status = kEBStatusInternal;
  }
  FreeSessionData();
  m_accountInfo = 0;
  // Counts as success here whether or not a setup session is running, unlike in StartSessions.
  if (status == kEBStatusMustChangePin) {
    NoteSetupPinChangeDemanded();
    return 1;
  }
  return status == kEBStatusOk ? 1 : 0;
}

short LXBSession::RunBrandAndProf(uint32_t bid, BrandProfSessType type,
                                  OEDynamicArrayString* bids) {
  m_brandProfType = type;
  m_local = 0;
  m_recovery = 0;
  // Makes only a manager and no summary of its own; SendSessions and ShowStatus test for a summary
  // before they use one.
  m_sessionMgr.reset(new (std::nothrow) SessionMgr());
  if (!m_sessionMgr) {
    m_brandProfType = kBrandProfNone;
    return 0;
  }
  m_bid = bid;
  m_bidsToBrand = bids;
  EBStatus status = StartSending();
  m_sessionMgr.reset();
  m_bidsToBrand = nullptr;
  // SendSessions looks at this type before the other flags in its Web Connect branch, so a value
  // left behind would turn a later send into another profile update.
  m_brandProfType = kBrandProfNone;
  return status == kEBStatusOk ? 1 : 0;
}

short LXBSession::StartBrandAndProfSession(uint32_t bid, OEDynamicArrayString* bids,
                                           short withMarketing) {
  return Guarded(LX_HERE, "OLB::LXBSession::StartBrandAndProfSession", static_cast<short>(0),
                 [&]() -> short {
                   return RunBrandAndProf(
                       bid, withMarketing ? kBrandProfUpdateMarketing : kBrandProfUpdate, bids);
                 });
}

short LXBSession::StartInitialBrandAndProfSession(uint32_t bid) {
  return Guarded(LX_HERE, "OLB::LXBSession::StartInitialBrandAndProfSession", static_cast<short>(0),
                 [&]() -> short { return RunBrandAndProf(bid, kBrandProfInitial, nullptr); });
}

short LXBSession::StartWebConnectBrandingSession(uint32_t bid, short /*unused*/) {
  LXBOnlineManager* manager = ModuleOnlineManager().get();
  return manager ? manager->StartBrandingSession(bid) : 0;
}

// ---- a run ----------------------------------------------------------------------------------

EBStatus LXBSession::SendSessions(short& anySucceeded, StretchyString& errorText, int account) {
  // Both results are cleared first, so the early return below does not hand back values from a
  // previous run.
  anySucceeded = 0;
  errorText = "";
  Util::TString starting = SessionText(kStartingText);
  SetTransactionDesc(const_cast<char*>(starting.c_str()));
  SessionMgr* manager = m_sessionMgr.get();
  // AllocSessionData or RunBrandAndProf has to come first; without a manager there is nothing to
  // run.
  if (!manager) return kEBStatusInternal;
  LXBOnlineManager* online = ModuleOnlineManager().get();
  SessionParamBlock params;
  // Called as soon as the manager has finished with the items, so they do not stay locked while
  // the summary is put together.
  auto releaseItemLocks = [online] {
    if (online) online->ReleaseSendingItemLocks();
  };
  // Chooses by the session type alone and does not look at the flags for account information,
  // recovery or provider change.
  auto bySessionType = [&] {
    switch (m_sessionType) {
      case kLXSessionBrandProfile:
        manager->GetInitialBrandAndProfile(m_bid, params);
        break;
      case kLXSessionSend:
        // The migration wizard's own send is a session of the provider change.
        if (EBCache::MigrationInSession())
          manager->StartSPChangeSession(m_bid, m_sendQ, m_pinList, params);
        else
          manager->StartSessions(m_bid, m_sendQ, m_pinList, params);
        releaseItemLocks();
        break;
      case kLXSessionRecovery:
        manager->StartRecoverySession(m_bid, m_sendQ, m_recoveryPin, params);
        break;
      case kLXSessionAccountInfo:
        manager->StartAccountInfoSession(m_bid, m_pinList, params);
        break;
      case kLXSessionFIList:
        manager->GetFIList(params, m_sendQ);
        break;
    }
  };
  // Chooses by what the start methods left in the members, and the order is the precedence:
  // profile type, account information, provider change, statement file, recovery. A plain send is
  // what remains.
  auto byBrandProfile = [&] {
    switch (m_brandProfType) {
      case kBrandProfUpdate:
        manager->UpdateBrandAndProf(m_bid, m_bidsToBrand, params);
        return;
      case kBrandProfInitial:
        manager->GetInitialBrandAndProfile(m_bid, params);
        return;
      case kBrandProfUpdateMarketing:
        manager->UpdateBrandAndProfAndMarketing(m_bid, m_bidsToBrand, params);
        return;
      case kBrandProfSingle:
        manager->UpdateSingleBrand(m_bid, params);
        return;
      default:
        break;
    }
    if (m_accountInfo) {
      manager->StartAccountInfoSession(m_bid, m_pinList, params);
    } else if (m_spChange) {
      manager->StartSPChangeSession(m_bid, m_sendQ, m_pinList, params);
    } else if (m_webConnectFile) {
      // A statement file of any length costs the memory of one row: each is stored as read.
      manager->SetStoreWhileReading(true);
      manager->StartLocalMsgSetSessions(0, m_files, nullptr, 1, 1);
      releaseItemLocks();
    } else if (m_recovery) {
      manager->StartRecoverySession(m_bid, m_sendQ, m_recoveryPin, params);
    } else {
      manager->StartSessions(m_bid, m_sendQ, m_pinList, params);
    }
  };

  // The first match wins: local files, then a bank with accounts of the first preference, then one
  // with the plain Web Connect preference or the mode itself. A bank that meets both preferences
  // therefore takes the earlier branch, where only an initial profile and m_customerCentre are
  // handled apart from the session type.
  if (m_local) {
    manager->StartLocalSessions(m_bid, m_files, m_sendQ, 1);
  } else if (EBCache::IsAnyAcctExpWebConnectPreferred(m_bid)) {
    if (m_brandProfType == kBrandProfInitial) {
      manager->GetInitialBrandAndProfile(m_bid, params);
    } else if (m_customerCentre) {
      manager->StartLocalCCMsgSetSessions(m_bid, m_files, nullptr, 1, 1, account, m_ccValue1,
                                          m_ccValue2);
      releaseItemLocks();
    } else {
      bySessionType();
    }
  } else if (EBCache::IsAnyAcctWebConnectPreferred(m_bid) || IsWebConnectMode()) {
    byBrandProfile();
  } else {
    bySessionType();
  }

  // Has to come before the error count is read and the summary is built, or both would miss this
  // run's errors.
  if (m_summary) manager->AddSessionErrorsToSummary(m_summary.get());
  Util::TString finishing = SessionText(kFinishingText);
  SetTransactionDesc(const_cast<char*>(finishing.c_str()));
  anySucceeded = manager->AnySessionsSucceeded();
  EBStatus status = manager->GetLastOnlineError();
  // A send session hands back an empty text; its error text is still kept in m_lastRun below.
  if (m_sessionType != kLXSessionSend) errorText = manager->GetLastOnlineErrorString().c_str();
  LXBProfBrand* profBrand = online ? online->GetProfBrand() : nullptr;
  if (m_bid && profBrand && profBrand->CheckPendingSPChange(m_bid))
    profBrand->HandlePendingSPChange(m_bid, 0);

  // Filled from manager and summary while both exist, because several start methods free them
  // right after the run.
  m_lastRun.status = status;
  m_lastRun.anySucceeded = anySucceeded;
  m_lastRun.errorText = manager->GetLastOnlineErrorString().c_str();
  m_lastRun.summaryText.clear();
  m_lastRun.statements = m_summary ? m_summary->GetNumStatements() : 0;
  m_lastRun.errors = m_summary ? m_summary->GetNumErrors() : 0;
  if (m_summary) {
    // BuildSummary gets a copy, so whatever it does to its argument cannot change the status
    // returned here.
    EBStatus shown = status;
    TagBuff scratch;
    StretchyString text;
    if (m_summary->BuildSummary(shown, scratch, text)) {
      m_lastRun.summaryText = text.c_str();
      // A connected session is kept for a later look; imports report for themselves.
      if (!m_local && !m_webConnectFile && !m_customerCentre) SaveLastSummary(scratch);
    }
  }
  return status;
}

EBStatus LXBSession::StartSending() {
  if (ClassicMode() && !m_local) {
    // The dialog's start message runs the session and calls ShowStatus, so this branch does not
    // call it again.
    EBStatus status = InitStatusDialog();
    if (m_sessionType != kLXSessionBrandProfile || EBCache::MapBIDToBankName(m_bid)) return status;
    // A profile session of a bank the cache does not know yet runs once more without dialog.
    short anySucceeded = 0;
    StretchyString errorText;
    // No dialog or start message handles the connected flag for this second run, so it is set and
    // cleared around the call.
    m_connected = 1;
    status = SendSessions(anySucceeded, errorText, 0);
    m_connected = 0;
    return status;
  }
  short anySucceeded = 0;
  StretchyString errorText;
  m_connected = 1;
  EBStatus status = SendSessions(anySucceeded, errorText, 0);
  m_connected = 0;
  // Without the dialog nobody else reports the outcome, so it is shown from here.
  ShowStatus(status, anySucceeded, errorText);
  return status;
}

// Stores all the messages or reports failure: the first one that gets no id ends the write with
// false and the answer is 0, with no notice sent for those before it.
short LXBSession::ReceiveMail(uint32_t bid, const std::vector<OlReceivedMail>& mail) {
  return Guarded(LX_HERE, "OLB::LXBSession::ReceiveMail", short{0}, [&]() -> short {
    std::vector<uint32_t> ids;
    {
      CompanyWriteScope write;
      if (!write.Began()) return short{0};
      for (const OlReceivedMail& m : mail) {
        uint32_t id = StoreReceivedMessage(bid, m);
        if (id == 0) {
          write.End(false);
          return short{0};
        }
        ids.push_back(id);
      }
      if (!write.End(true)) return short{0};
    }
    // The notices wait until the write has ended successfully, so a listener that looks up an id
    // finds a stored message.
    for (uint32_t id : ids) {
      CNotifyDataOLEMail notice(kMailKindCreated, id);
      CNotify<CNotifyDataOLEMail>::NotifyAll(&notice);
    }
    if (m_summary && !ids.empty())
      m_summary->AddItem(
          "Messages", {std::to_string(ids.size()) + (ids.size() == 1 ? " message" : " messages") +
                       " from the financial institution arrived in the inbox."});
    return short{1};
  });
}

EBStatus LXBSession::InitStatusDialog() {
  void* block = Util::GetMemoryManager()->Allocate(sizeof(StatusDialogTag));
  if (!block) return kEBStatusNoDialogData;
  std::memset(block, 0, sizeof(StatusDialogTag));
  auto* tag = new (block) StatusDialogTag{};
  tag->session = this;
  short result = 0;
  // The lines below read the outcome from the tag, so they rely on this call returning only after
  // the form has closed.
  FormWinCreate(GetOnlineInstance(), kStatusDialogForm, StatusDialogProc, tag, nullptr,
                WMFrontWindow(), true, &result);
  // A dialog that closed before its start message ran has run no session.
  EBStatus status = !tag->started         ? kEBStatusNoDialogData
                    : tag->messagePending ? kEBStatusCancelled
                                          : tag->status;
  // A message still in the queue holds a pointer to the tag, so freeing it now would leave that
  // pointer dangling. The status was read above because the tag may be gone after this.
  if (tag->messagePending)
    tag->orphaned = 1;  // the queued message releases it
  else
    ReleaseTag(tag);
  return status;
}

void LXBSession::ShowStatus(EBStatus status, short& anySucceeded, StretchyString& errorText) {
  GuardedVoid(LX_HERE, "OLB::LXBSession::ShowStatus", [&] {
    bool due = false;
    // If anything succeeded, the summary reports the errors as well; an error dialog is due only
    // when the summary is switched off. If nothing succeeded, the statuses excluded below stay
    // silent.
    if (anySucceeded) {
      if (m_showSummary) {
        if (m_summary) m_summary->ShowSummary(status);
      } else {
        due = status != kEBStatusOk;
      }
    } else if (status != kEBStatusOk && status != kEBStatusProfileChanged &&
               status != kEBStatusCancelled && status != kEBStatusNothingToSend) {
      due = status != kEBStatusNoErrorDialog;
    }
    // The last gate for every case: outside classic mode, or for local files, a due error opens no
    // dialog and stays in the returned status and m_lastRun.
    if (due && ClassicMode() && !m_local) ShowErrorDialog(m_bid, status, errorText.c_str());
  });
  // Switching the summary off holds for one result only; the next run shows it again.
  m_showSummary = 1;
}

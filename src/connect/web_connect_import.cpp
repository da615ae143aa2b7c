// The session adapter's imports of statement data: each runs a local engine session on the
// data, shows the result with this module's messages, categorizes in the advanced mode and
// fires the notifications of downloaded data.
#include "connect/web_connect_import.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/download_notifications.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/session_adapter.h"

namespace {

// Entries of StringList::kWarnings and StringList::kCategorization that the import shows.
constexpr short kTitleText = 109;       // "Lorvanix Web Connect"
constexpr short kSucceededText = 110;   // the data were read
constexpr short kNothingNewText = 111;  // no new transactions
constexpr short kRefusedText = 112;     // "... (OL-222)."
constexpr short kCategorizationTitle = 17;
constexpr short kCategorizationFailed = 18;

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr int kIconInformation = 4;
constexpr int kButtonsOK = 1;

Util::TString Text(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry);
}

void MessageBox(short list, short titleEntry, short textEntry) {
  Util::TString title = Text(list, titleEntry);
  Util::TString text = Text(list, textEntry);
  MessageContextContainer::LXMSG_MessageO(GetOnlineInstance(), WMFrontWindow(), kIconInformation,
                                          kButtonsOK, list, title.c_str(), text.c_str());
}

ImportCategorization g_categorization;

// Categorizes the new downloads in the advanced bank-feeds mode; a failure only informs.
void CategorizeNewDownloads() {
  const ImportCategorization& categorization = GetImportCategorization();
  PrefsTag* prefs = PrefGetPrefHandle();
  if (!prefs || prefs->GetBankFeedsMode() != kAdvancedBankFeeds || !categorization.enabled ||
      !categorization.enabled() || !categorization.categorizeAll)
    return;
  if (!categorization.categorizeAll())
    MessageBox(StringList::kCategorization, kCategorizationTitle, kCategorizationFailed);
}

void NotifyDownloaded(int32_t account) {
  CNotifyDataTranxDownloaded data(account);
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&data);
}

// The host in Web Connect mode for the length of an import that was started outside it, so
// that the run reads the file and never starts another kind of session.
class WebConnectModeScope {
 public:
  WebConnectModeScope() : m_set(!IsWebConnectMode()) {
    if (m_set) SetWebConnectMode(true);
  }
  ~WebConnectModeScope() {
    if (m_set) SetWebConnectMode(false);
  }
  WebConnectModeScope(const WebConnectModeScope&) = delete;
  WebConnectModeScope& operator=(const WebConnectModeScope&) = delete;

 private:
  bool m_set;
};

}  // namespace

// ---- the imports ----------------------------------------------------------------------------

EBStatus LXBSession::ProcessWebConnectFile(const char* path, bool showSummary) {
  return Guarded(LX_HERE, "OLB::LXBSession::ProcessWebConnectFile", kEBStatusInternal, [&] {
    std::string file = path ? path : "";
    if (!AllocSessionData(0, nullptr)) return kEBStatusInternal;
    m_filePath = file;  // a growable path: any length is imported again as it was given
    m_webConnectFile = 1;
    // The queue and PINs of an earlier run are not this run's.
    m_sendQ = nullptr;
    m_pinList = nullptr;
    m_recoveryPin = nullptr;
    auto files = std::make_unique<EBObjPtrArray>(32);
    files->AddObject(new OEString(file.c_str()));  // the array deletes its elements
    m_files = files.get();
    struct Reset {
      LXBSession& s;
      ~Reset() {
        s.FreeSessionData();
        s.m_webConnectFile = 0;
        s.m_files = nullptr;
      }
    } reset{*this};

    EBCache::ResetAcctsToBeRefreshed();
    short anySucceeded = 0;
    StretchyString errorText;
    EBStatus status = kEBStatusOk;
    {
      WebConnectModeScope webConnect;
      status = SendSessions(anySucceeded, errorText, 0);
    }
    if (showSummary) {
      if (anySucceeded && status == kEBStatusOk) {
        CNotifyDataWebConnectImportCompleted completed;
        CNotify<CNotifyDataWebConnectImportCompleted>::NotifyAll(&completed);
        TagBuff record;
        StretchyString text;
        if (m_summary && m_summary->BuildSummary(status, record, text)) {
          if (status == kEBStatusNoNewTransactions && m_summary->GetNumStatements() == 0) {
            // Nothing in the file was a statement: the summary says why, not "already there".
            LXInfoMsgO(WMFrontWindow(), LX_HERE, text.c_str(), true);
          } else if (status == kEBStatusNoNewTransactions) {
            LXInfoMsgO(WMFrontWindow(), LX_HERE,
                       Text(StringList::kWarnings, kNothingNewText).c_str(), true);
          } else {
            MessageBox(StringList::kWarnings, kTitleText, kSucceededText);
          }
        }
      } else if (status == kEBStatusFIRefused) {
        MessageBox(StringList::kWarnings, kTitleText, kRefusedText);
      }
    }
    if (anySucceeded && status == kEBStatusOk) {
      CategorizeNewDownloads();
      std::vector<int32_t> accounts;
      EBCache::GetAcctsToBeRefreshed(accounts);
      for (int32_t account : accounts) NotifyDownloaded(account);
    }
    return status;
  });
}

EBStatus LXBSession::ReProcessWebConnectFile() {
  std::string path = m_filePath;
  return ProcessWebConnectFile(path.c_str(), false);
}

EBStatus LXBSession::ProcessCustomercenterStream(int bid, const char* data, bool showSummary,
                                                 int account, const char* value1,
                                                 const char* value2) {
  return Guarded(LX_HERE, "OLB::LXBSession::ProcessCustomercenterStream", kEBStatusInternal, [&] {
    m_customerCentre = 1;
    SetWebConnectMode(true);  // the caller leaves the mode
    struct Reset {
      LXBSession& s;
      ~Reset() {
        s.m_customerCentre = 0;
        s.m_files = nullptr;
      }
    } reset{*this};
    if (!AllocSessionData(0, nullptr)) return kEBStatusInternal;
    m_bid = static_cast<uint32_t>(bid);
    m_ccValue1 = value1;
    m_ccValue2 = value2;
    m_sendQ = nullptr;
    m_pinList = nullptr;
    m_recoveryPin = nullptr;
    // The stream is the data itself: it is not kept as the last imported file, which only a
    // file import sets and ReProcessWebConnectFile reads again.
    auto streams = std::make_unique<EBObjPtrArray>(32);
    streams->AddObject(new OEString(data));
    m_files = streams.get();

    EBCache::ResetAcctsToBeRefreshed();
    short anySucceeded = 0;
    StretchyString errorText;
    EBStatus status = SendSessions(anySucceeded, errorText, account);
    if (showSummary) {
      if (anySucceeded && status == kEBStatusOk) {
        CNotifyDataWebConnectImportCompleted completed;
        CNotify<CNotifyDataWebConnectImportCompleted>::NotifyAll(&completed);
        TagBuff record;
        StretchyString text;
        if (m_summary && m_summary->BuildSummary(status, record, text))
          MessageBox(StringList::kWarnings, kTitleText,
                     status == kEBStatusNoNewTransactions ? kNothingNewText : kSucceededText);
      } else if (status == kEBStatusFIRefused) {
        MessageBox(StringList::kWarnings, kTitleText, kRefusedText);
      }
    }
    if (anySucceeded && status == kEBStatusOk) {
      CategorizeNewDownloads();
      NotifyDownloaded(account);
    }
    // The session manager and summary stay until FreeSessionData.
    return status;
  });
}

void SetImportCategorization(const ImportCategorization& hooks) { g_categorization = hooks; }

const ImportCategorization& GetImportCategorization() { return g_categorization; }

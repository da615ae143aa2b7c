// The Web Connect road. An import holds exclusive use 15 from its checks to its end and keeps
// the host in Web Connect mode while it runs; both are let go on every way out.
#include "connect/web_connect_controller.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/shell.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/delayed_execution.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/centre_notices.h"
#include "connect/ol_connection_controller.h"
#include "connect/online_manager.h"
#include "connect/web_connect_import.h"
#include "directory/fi_directory_update.h"
#include "lxonline/entry_points.h"
#include "payments/bank_internals.h"
#include "payments/item_list.h"

namespace {

TransactionListCloser g_closeTransactionList = nullptr;

constexpr int32_t kParameterKey = 3;
constexpr int32_t kParameterLevel = 2;
constexpr const char* kSaveSetting = "SaveWebConnectData";
constexpr const char* kDefaultAppSetting = "LXDefaultApp";

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr int32_t kCentrePasses = 2;
constexpr int32_t kExitPasses = 2;
constexpr short kSignInCaption = 15;     // 133: "Brenvo account"
constexpr short kSignInText = 16;        // 133: sign in to download and import
constexpr short kEditAccountTitle = 23;  // 103
constexpr short kEditAccountText = 24;   // 103
constexpr short kCancelSaveText = 83;    // 107
constexpr short kNotSavedText = 113;     // 107
constexpr short kUnreadableText = 120;   // 107
constexpr short kNoPageText = 141;       // 107
constexpr short kNotImportedText = 142;  // 107: the file not imported, with the cause
constexpr int kIconInformation = 4;
constexpr int32_t kEditAccountForm = 100;
constexpr short kHostListsForm = 4900;
constexpr uint32_t kOpenPathSize = 500;
constexpr uint32_t kSavePathSize = 4096;  // the host's paths: a Linux path is longer than 256

constexpr int32_t kSaveForm = 330;
constexpr int32_t kObjImportNow = 332;
constexpr int32_t kObjSaveToFile = 333;
constexpr int32_t kObjAskAgain = 334;
constexpr short kResultOK = 51;
constexpr short kResultCancel = 52;

std::string g_lastSaved;  // the file the last save for later wrote

constexpr const char* kMimeType = "application/vnd.bren.lxo";
constexpr const char* kLauncherFile = "lxolauncher.dat";

Util::TString Text(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry);
}

void ReleaseImportContext() {
  if (OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextWebConnectImport))
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextWebConnectImport);
}

// Web Connect mode for the life of the scope.
class WebConnectMode {
 public:
  WebConnectMode() { SetWebConnectMode(true); }
  ~WebConnectMode() { SetWebConnectMode(false); }
  WebConnectMode(const WebConnectMode&) = delete;
  WebConnectMode& operator=(const WebConnectMode&) = delete;
};

// Exclusive use 15 let go at the end of the scope, when it is still marked.
class ImportContext {
 public:
  ImportContext() = default;
  ~ImportContext() { ReleaseImportContext(); }
  ImportContext(const ImportContext&) = delete;
  ImportContext& operator=(const ImportContext&) = delete;
};

// In the advanced bank-feeds mode with categorization, the import needs the user signed in.
bool SignedInWhereNeeded() {
  const ImportCategorization& categorization = GetImportCategorization();
  PrefsTag* prefs = PrefGetPrefHandle();
  if (!prefs || prefs->GetBankFeedsMode() != kAdvancedBankFeeds || !categorization.enabled ||
      !categorization.enabled())
    return true;
  if (categorization.signedIn && categorization.signedIn()) return true;
  Util::TString caption = Text(StringList::kCategorization, kSignInCaption);
  Util::TString text = Text(StringList::kCategorization, kSignInText);
  short answer = MessageContextContainer::LXMSG_MessageO(
      GetOnlineInstance(), WMFrontWindow(), kIconInformation, kMessageButtonsOKCancel,
      StringList::kCategorization, caption.c_str(), text.c_str());
  return answer == 1 && categorization.signIn && categorization.signIn();
}

// The host's Edit Account window is saved and closed first, when the user lets it.
bool EditAccountWindowClosed() {
  HWND window = FindOurWindow(kWindowTypeForm, kEditAccountForm, GetLXWinInstance());
  if (!window) return true;
  WMSelectWindow(window);
  if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kSignupQuestions,
                                         kEditAccountTitle, kEditAccountText, 1, false) != 1)
    return false;
  FormMgrSaveNClose(window, GetLXWinInstance(), kHostListsForm, 0, 0, 255, 0, 0, 0, 0);
  return true;
}

// Only a file the engine could not read (or a bank's file that reports an error) is "the file
// your financial institution sent" that OL-222 speaks of.
bool FileNotRead(int32_t status) {
  return status == kEBStatusReadReplyFailed || status == kEBStatusFIRefused ||
         status == kEBStatusNotOfx || status == kEBStatusDamagedFile ||
         status == kEBStatusUnreadable;
}

// The import's message after it failed: OL-222 for a file not read, what happened for any other
// failure (no account taking the statement, the company file refusing it); none after the
// user's own cancel.
void ShowImportFailure(int32_t status, const LXBSession& session) {
  if (status == kEBStatusOk || status == kEBStatusNoNewTransactions || status == kEBStatusCancelled)
    return;
  if (FileNotRead(status)) {
    LXWarnMsgO(WMFrontWindow(), LX_HERE, Text(StringList::kWarnings, kUnreadableText).c_str(),
               true);
    return;
  }
  std::string cause = session.GetLastRun().errorText;
  if (cause.empty()) cause = GetEBStatusText(status);
  std::string text = Text(StringList::kWarnings, kNotImportedText).c_str();
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, cause);
  LXWarnMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
}

bool Imported(int32_t status) {
  return status == kEBStatusOk || status == kEBStatusNoNewTransactions ||
         status == kEBStatusFIRefused;
}

// After an import: the centre is offered, and with one bank the matching view is switched on.
void FollowImport() {
  short banks = GetNumBanksWithOnlineAccnts(kServiceEither);
  if (banks <= 0) return;
  // The headless host has no main frame: no domain bar or menus to rebuild.
  // Written only when it changes: an import that stored nothing leaves the company file as it
  // was.
  if (banks == 1)
    if (CDynamicPrefs* prefs = GetPDynPrefs(); prefs && !prefs->GetMatchingView())
      prefs->SetMatchingView(true);
  TellCentreEnter(kCentrePasses);
}

// The host program as the desktop starts it for a file: the console with the open company.
std::vector<std::string> ViewerCommand() {
  char self[4096] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::vector<std::string> command;
  if (n <= 0) return command;
  command.emplace_back(self, static_cast<size_t>(n));
  std::string company = GetLXCurDataFSSpec();
  if (!company.empty()) {
    std::error_code ignored;
    std::string absolute = std::filesystem::absolute(company, ignored).string();
    if (!absolute.empty()) company = absolute;
    command.emplace_back("--company");
    command.push_back(company);
  }
  command.emplace_back("import");
  command.emplace_back("--later");
  return command;
}

ShellFileType WebConnectFileType() {
  ShellFileType type;
  type.mimeType = kMimeType;
  type.pattern = "*.lxo";
  type.comment = "Web Connect statement";
  type.entryName = "lorvanix-web-connect";
  type.title = "Lorvanix Web Connect";
  type.command = ViewerCommand();
  return type;
}

// The save question's procedure: the record follows the user's choice and check box.
long SaveDialogProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto& record = WebConnectController::SaveRecord();
  if (event == kFormEventInit) {
    FormObjSendMessage(FormWinGetObjHandle(form, kObjImportNow), kObjMsgSetValue,
                       record.choice == 0);
    FormObjSendMessage(FormWinGetObjHandle(form, kObjSaveToFile), kObjMsgSetValue,
                       record.choice == 1);
    FormObjSendMessage(FormWinGetObjHandle(form, kObjAskAgain), kObjMsgSetValue,
                       record.askAgain != 0);
    return 0;
  }
  if (event == kFormEventValueChanged && (object == kObjImportNow || object == kObjSaveToFile)) {
    record.choice = object == kObjSaveToFile ? 1 : 0;
    return 0;
  }
  if (event == kFormEventButton && object == kObjAskAgain) {
    record.askAgain =
        FormObjSendMessage(FormWinGetObjHandle(form, kObjAskAgain), kObjMsgGetValue, 0) != 0;
    return 0;
  }
  return 0;
}

// The file the user saves to; false when the user gave none.
bool AskForSavePath(char* buffer, uint32_t size) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = WMFrontWindow();
  ofn.lpstrFilter = "Web Connect Files (*.lxo)\0*.lxo\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = "Save Web Connect file for later import";
  // A file chosen by mistake is not replaced without a question.
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
  ofn.lpstrDefExt = "lxo";
  return GetSaveFileNameA(&ofn) != 0;
}

}  // namespace

void SetTransactionListCloser(TransactionListCloser close) { g_closeTransactionList = close; }

// ---- settings ---------------------------------------------------------------------------------

unsigned char WebConnectController::GetOnlineBooleanFlag(const char* name,
                                                         unsigned char defaultValue) {
  uint32_t value = 0;
  if (CAppParameters::ReadValueData(kParameterKey, kParameterLevel, name, &value) != 0)
    return defaultValue;
  return static_cast<unsigned char>(value & 0xFF);
}

void WebConnectController::SetOnlineBooleanFlag(const char* name, unsigned char value) {
  CAppParameters::WriteValueData(kParameterKey, kParameterLevel, name, value);
}

unsigned char WebConnectController::LXAskIfSaving() {
  return GetOnlineBooleanFlag(kSaveSetting, 1);
}

void WebConnectController::LXAskIfSaving(unsigned char value) {
  SetOnlineBooleanFlag(kSaveSetting, value);
}

unsigned char WebConnectController::LXVerifyAssociations() {
  return GetOnlineBooleanFlag(kDefaultAppSetting, 1);
}

void WebConnectController::LXVerifyAssociations(unsigned char value) {
  SetOnlineBooleanFlag(kDefaultAppSetting, value);
}

unsigned char WebConnectController::LXDontCloseLorvanix() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetCloseOnWebConnectCompletion() ? 1 : 0;
}

WebConnectController::SaveDialogRecord& WebConnectController::SaveRecord() {
  static SaveDialogRecord record;
  return record;
}

// ---- the association --------------------------------------------------------------------------

int WebConnectController::LXCheckAssociations() { return CreateAssociation(); }

int WebConnectController::CreateAssociation() {
  return Guarded(LX_HERE, "OLB::WebConnectController::CreateAssociation", 0, [] {
    ShellFileType type = WebConnectFileType();
    return !type.command.empty() && ShellWriteFileType(type) ? 1 : 0;
  });
}

bool WebConnectController::IsAssociated() {
  return Guarded(LX_HERE, "OLB::WebConnectController::IsAssociated", false,
                 [] { return ShellHasFileType(WebConnectFileType()); });
}

void VerifyAssociationsMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::VerifyAssociationsMsg::ProcessMsg", [] {
    if (!WebConnectController::LXVerifyAssociations()) return;
    std::string launcher = ShellDataHome() + "/lorvanix/" + kLauncherFile;
    if (Util::_LX_stat(launcher.c_str()) == 0) return;  // the launcher keeps the association
    if (!WebConnectController::IsAssociated())
      LogProgress(LX_HERE, "%s",
                  "Web Connect files are not associated with Lorvanix; the association is "
                  "written when the user asks for it");
  });
}

// ---- going online -------------------------------------------------------------------------------

short WebConnectController::GetBrowserCentricURL(const char* bankName, StretchyString& url,
                                                 OETagID tag) {
  return Guarded(LX_HERE, "OLB::WebConnectController::GetBrowserCentricURL", short{0}, [&] {
    uint32_t bid = GetPersistantID(bankName);
    if (tag == kTagSiteByAccount) {
      int32_t first = EBCache::GetNthAcctNumForBank(0, bankName);
      // The engine counts an investment account's downloads as banking, so its kind is asked
      // before the banking service.
      EBAcctSetupItem item{};
      if (first > 0 && EBCache::GetAcctSetupItem(first, item) && item.accountType == kEBInvestment)
        tag = kTagInvestmentSite;
      else if (first > 0 && EBCache::IsAcctBankOnline(first))
        tag = kTagBankingSite;
      else if (first > 0 && EBCache::IsAcctCreditCard(first))
        tag = kTagCardSite;
      else
        return short{0};  // no account of a kind with a site: url is left as it was
    }
    const char* feature = OETagDictionary::TheOETagDictionary()->GetTagString(tag);
    url = EBCache::GetWebConnectInfoForFeature(bid, feature).c_str();
    return short{0};
  });
}

bool WebConnectController::GoOnline(const OLBItemList& outbox, const char* bankName) {
  return Guarded(LX_HERE, "OLB::WebConnectController::GoOnline", false, [&] {
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    bool localFile = manager && manager->GetLocalSessionRequest() != 0;
    bool selected = OLConnectionController::HasItemsToSend(outbox);
    if (!selected && !localFile) return false;
    // The bank's context, so that its migration alert, blocking alerts and an interrupted
    // connection are checked as for every connection.
    BankInternals bank;
    bank.SetBankName(bankName ? bankName : "");
    if (!OLConnectionController::CanGoOnline(OLConnectionController::kWebConnect, &bank, false))
      return false;
    COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(false);
    char name[65] = {};
    std::snprintf(name, sizeof name, "%s", bankName ? bankName : "");
    StretchyString url;
    GetBrowserCentricURL(name, url, kTagSiteByAccount);
    // No page of the bank: nothing is opened, and the user is told rather than the centre
    // rebuilt as after a send.
    if (url.IsEmpty()) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kNoPageText);
      return false;
    }
    CArguments args;
    args.PutString("url", url.c_str());
    args.PutString("showToolbar", "0");
    args.PutString("modal", "0");
    args.PutString("title", "");
    args.PutString("unique", "0");
    return ExecuteCommand("lxbrowser", args) == 1;
  });
}

// ---- importing --------------------------------------------------------------------------------

int32_t WebConnectController::LXImportWebConnectFile(const char* path, short /*flag*/) {
  return Guarded(LX_HERE, "OLB::WebConnectController::LXImportWebConnectFile", int32_t{-1}, [&] {
    if (!OLConnectionController::CanGoOnline(OLConnectionController::kWebConnect, nullptr, true))
      return int32_t{-1};
    ImportContext context;
    if (!SignedInWhereNeeded() || !EditAccountWindowClosed()) return int32_t{-1};
    WebConnectMode mode;
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    LXBSession* session = manager ? manager->GetSession() : nullptr;
    if (!session) return int32_t{-1};
    std::string file = path ? path : "";
    if (!path) {
      std::vector<char> chosen(kOpenPathSize, '\0');
      if (!manager->ChooseOnlineDataFile(WMFrontWindow(), chosen.data(), kOpenPathSize))
        return int32_t{-1};
      if (g_closeTransactionList) g_closeTransactionList();
      file = chosen.data();
    }
    int32_t status = session->ProcessWebConnectFile(file.c_str(), true);
    ReleaseImportContext();
    if (Imported(status)) FollowImport();
    ShowImportFailure(status, *session);
    return status;
  });
}

long WebConnectController::LXImportCustomerCentertransactions(int a, const char* path, int b,
                                                              const char* c, const char* d) {
  return Guarded(LX_HERE, "OLB::WebConnectController::LXImportCustomerCentertransactions", 0L, [&] {
    if (!OLConnectionController::CanGoOnline(OLConnectionController::kWebConnect, nullptr, true))
      return 0L;
    ImportContext context;
    if (!EditAccountWindowClosed()) return 0L;
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    LXBSession* session = manager ? manager->GetSession() : nullptr;
    if (!session) return 0L;
    WebConnectMode mode;
    return static_cast<long>(session->ProcessCustomercenterStream(a, path ? path : "", false, b,
                                                                  c ? c : "", d ? d : ""));
  });
}

bool WebConnectController::LXSaveWebConnectToFile(const char* tempPath, short& saveFailed) {
  return Guarded(LX_HERE, "OLB::WebConnectController::LXSaveWebConnectToFile", true, [&] {
    std::vector<char> chosen(kSavePathSize, '\0');
    for (;;) {
      saveFailed = 0;
      SaveRecord() = SaveDialogRecord();
      short result = 0;
      FormWinCreate(GetOnlineInstance(), kSaveForm, SaveDialogProc, nullptr, nullptr, nullptr, true,
                    &result);
      LXAskIfSaving(SaveRecord().askAgain ? 1 : 0);
      if (result == kResultOK) {
        if (SaveRecord().choice == 0) return false;
        std::fill(chosen.begin(), chosen.end(), '\0');
        if (AskForSavePath(chosen.data(), kSavePathSize)) break;
        continue;
      }
      if (result == kResultCancel) {
        if (LXConfirmMsgO(kConfirmOKCancel, LX_HERE,
                          Text(StringList::kWarnings, kCancelSaveText).c_str())) {
          SetWebConnectMode(false);
          return true;
        }
        continue;
      }
      return true;
    }
    std::string target = chosen.data();
    std::string source = tempPath ? tempPath : "";
    // The file the user chose stays as it is unless the whole statement replaces it.
    if (LXMoveFile(source.c_str(), target.c_str()) != 0) {
      std::string text = Text(StringList::kWarnings, kNotSavedText).c_str();
      size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, target);
      LXWarnMsgO(WMFrontWindow(), LX_HERE, text.c_str(), false);
      saveFailed = 1;
    }
    if (!saveFailed) g_lastSaved = target;
    SetWebConnectMode(false);
    return true;
  });
}

// ---- the host's message -------------------------------------------------------------------------

LXImportWebConnectFileMsg::LXImportWebConnectFileMsg(const char* path) : m_path(path ? path : "") {}

void LXImportWebConnectFileMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::LXImportWebConnectFileMsg::ProcessMsg", [&] {
    bool saved = false;
    if (WebConnectController::LXAskIfSaving()) {
      short saveFailed = 0;
      do {
        saved = WebConnectController::LXSaveWebConnectToFile(m_path.c_str(), saveFailed);
      } while (saveFailed);
    }
    if (!saved) WebConnectController::LXImportWebConnectFile(m_path.c_str(), 1);
    if (IsWebConnectAutoCloseCheck() && !WebConnectController::LXDontCloseLorvanix())
      new DelayedAppExit(kExitPasses);  // posted by its construction; the host frees it
  });
}

// ---- the console host's entries ---------------------------------------------------------------

extern "C" LX_EXPORT int32_t LXBImportWebConnectFile(const char* path, char* result,
                                                     uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBImportWebConnectFile", static_cast<int32_t>(kEBStatusInternal),
                 [&]() -> int32_t {
                   CopyOutText(result, size, "");
                   LXBOnlineManager* manager = ModuleOnlineManager().get();
                   LXBSession* session = manager ? manager->GetSession() : nullptr;
                   if (!session) return -1;
                   session->ClearLastRun();
                   int32_t status = WebConnectController::LXImportWebConnectFile(path, 1);
                   OLBLockMgr::ReleaseExclusiveUse(0, CAccnt());  // kept while another needs it
                   if (status < 0) return -2;
                   const LXBSession::LastRun& run = session->GetLastRun();
                   std::string text = run.summaryText;
                   if (text.empty()) text = run.errorText;
                   if (status == kEBStatusInternal && text.empty())
                     text = "The import could not be run.";
                   CopyOutText(result, size, text);
                   return status;
                 });
}

extern "C" LX_EXPORT int32_t LXBSaveWebConnectFileForLater(const char* path, char* saved,
                                                           uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBSaveWebConnectFileForLater", int32_t{-1}, [&]() -> int32_t {
    CopyOutText(saved, size, "");
    g_lastSaved.clear();
    if (!WebConnectController::LXAskIfSaving()) return 0;
    short saveFailed = 0;
    bool handled = false;
    do {
      handled = WebConnectController::LXSaveWebConnectToFile(path, saveFailed);
    } while (saveFailed);
    if (!handled) return 0;
    if (g_lastSaved.empty()) return 2;
    CopyOutText(saved, size, g_lastSaved);
    return 1;
  });
}

extern "C" LX_EXPORT int32_t LXBWebConnectAssociation(int32_t write) {
  return Guarded(LX_HERE, "OLB::LXBWebConnectAssociation", int32_t{-1}, [&]() -> int32_t {
    if (write && !WebConnectController::LXCheckAssociations()) return -1;
    return WebConnectController::IsAssociated() ? 1 : 0;
  });
}

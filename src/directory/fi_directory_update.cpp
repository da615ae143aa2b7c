// The directory updater. A run: the file lists, the decision from index.ini, the request of
// the current files' digests, the progress form while the reply downloads, the signed reply's
// files and index.ini with the day of the update installed as one set (each renamed over the
// old one, the old ones put back when one cannot be), and the run's own temporary files
// removed. A reply that is damaged, not signed by the service's key or older than the set
// installed installs nothing; nor does a set with a file that cannot be replaced.
//   folders and the bundled copy ... decision ... request ... progress form ... reply ...
//   time stamp ... Execute
#include "directory/fi_directory_update.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "accounts/enumeration.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "directory/fi_record.h"

namespace {

constexpr int kDataFolder = 9;
constexpr int32_t kUpdateFailed = -37;  // kOLBSetupErrorUpdatingFIDir
constexpr int32_t kUnpackFailed = -3;   // kOLBSetupErrorUnexpectedCancel
// InitRequest's answer for an installation without an update service.
constexpr int32_t kNoService = 1;
constexpr int32_t kProgressForm = 500;
constexpr int32_t kObjText = 501;
constexpr int32_t kObjStop = 52;
constexpr uint16_t kDefaultAppVersion = 2024;
constexpr const char* kDefaultChannel = "fidir24";
constexpr const char* kServicePath = "/bin/onld/updatedir4.cgi";
constexpr const char* kSection = "UpdateDir";
// The LastUpdate text is cut to this many characters before it is parsed as a date.
constexpr size_t kMaxLastUpdate = 24;
// The position in this table is the frequency's value: ReadUpdateSettings stores the index and
// ShouldUpdate compares it with the kFrequency constants. The order must therefore match theirs;
// "WEEKLY" at index 3 has to equal kFrequencyWeekly.
constexpr const char* kFrequencies[] = {"NEVER",  "ALWAYS",  "DAILY",
                                        "WEEKLY", "MONTHLY", "QUARTERLY"};
// Indexed by the phase number of a progress report, 0 to 5. DownloadCallback checks that range
// before it looks here and falls back to "Downloading Data".
constexpr const char* kPhases[] = {"Looking Up Name",  "Contacting Host", "Uploading Data",
                                   "Downloading Data", "Data Ready",      "Completed"};

// Holds the one updater. GetInstance fills the pointer when it is empty and DeleteInstance empties
// it; being a function's static, it exists from the first call on.
std::unique_ptr<COLBUpdateFIDIR>& Instance() {
  static std::unique_ptr<COLBUpdateFIDIR> instance;
  return instance;
}
// An empty function means that no switch is set, so Execute tests it before calling it.
std::function<bool()>& ServerSwitch() {
  static std::function<bool()> query;
  return query;
}
// Shared by all runs until it is replaced. SetProgressText calls it only when it holds a function.
std::function<void(const char*)>& Observer() {
  static std::function<void(const char*)> observer;
  return observer;
}

// Makes each missing folder of the path (which ends with '/').
void MakeFolders(const std::string& path) {
  // Searching from position 1 skips the leading '/'. For "/a/b/" this makes "/a" and then "/a/b";
  // a last part without a '/' after it would not be made. Results are not checked, since most of
  // the folders usually exist.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    Util::_LX_mkdir(path.substr(0, at).c_str());
}

// Appends to text instead of replacing it, so callers pass an empty string. False means the file
// could not be opened, and text is then unchanged; WriteUpdatedTimeStamp relies on that to start
// from an empty index.ini.
bool ReadFile(const std::string& path, std::string& text) {
  FILE* in = Util::_LXfopen(path.c_str(), "rb", LX_HERE);
  if (!in) return false;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  std::fclose(in);
  return true;
}

// Tests by opening for reading, so a file that exists but cannot be read counts as missing too.
bool CanOpen(const std::string& path) {
  FILE* in = Util::_LXfopen(path.c_str(), "rb", LX_HERE);
  if (!in) return false;
  std::fclose(in);
  return true;
}

// A name the unpacker made: one plain file of the work folder.
bool IsBareName(const char* name) {
  // The name is appended to the work folder's path and the result is later moved or deleted, so
  // "." and "..", which name folders, are refused along with null and empty names. Refusing both
  // kinds of separator below keeps the path inside that one folder.
  if (!name || !*name || !std::strcmp(name, ".") || !std::strcmp(name, "..")) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') return false;
  return true;
}

// The progress form's procedure.
long ProgressProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/);

// Takes the start of the download out of the form's first-idle event and into the message queue.
// SendRequest can close the form through DownloadFinished, and this way the form procedure has
// returned by then. The Progress is borrowed from Execute, which owns it, so the message has to
// run while Execute is still waiting on the form.
class ConnectionStartMsg : public AppMsg {
 public:
  explicit ConnectionStartMsg(COLBUpdateFIDIR::Progress* progress) : m_progress(progress) {}
  void ProcessMsg() override {
    if (m_progress && m_progress->updater) m_progress->updater->SendRequest();
  }

 private:
  COLBUpdateFIDIR::Progress* m_progress;
};

long ProgressProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  // The Progress that Execute handed to FormWinCreate; an event that arrives without one is
  // ignored.
  auto* progress = static_cast<COLBUpdateFIDIR::Progress*>(FormWinGetRefCon(form));
  if (!progress) return 0;
  switch (event) {
    case kFormEventInit: {
      // From here on SetProgressText and DownloadFinished can reach the form.
      progress->form = form;
      // The headless host draws no animation; the logo is asked for as the form would show it.
      HBITMAP logo = nullptr;
      unsigned char own = 0;
      GetBankBitmap(&logo, 0, 13, &own);
      DestroyBankBitmap(logo);
      FormMgrHideObj(form, kObjStop);
      FormMgrSetObjTitle(form, 0, "Update Branding Files");
      return 0;
    }
    case kFormEventFirstIdle:
      new ConnectionStartMsg(progress);  // the host's queue owns it and runs it next
      return 0;
    case kFormEventDestroy:
      LogTrace(LX_HERE, "FRM_Destroy event called!");
      // The window is going away while the Progress lives on in Execute. Clearing the pointer
      // keeps later progress texts and a second DownloadFinished from using a closed form.
      progress->form = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Either separator at the end of the data folder is accepted, and one is added only when there is
// none. An empty data folder gets no '/', which would turn the result into a path from the root.
std::string GetFIListDirectory() {
  std::string folder = Util::ReDirectFile::GetDirectoryFromId(kDataFolder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "components/olb/branding/filist/";
}

std::string GetFIListFilePath() { return FIDirectoryFilePath(GetFIListDirectory(), "fidir.txt"); }

std::string GetFIBlueprintFilePath() {
  return FIDirectoryFilePath(GetFIListDirectory(), "fiblueprint.xml");
}

// A null startup folder is treated as an empty one, which leaves a relative path.
std::string BundledFIDirectory() {
  std::string bundled = GetStartupDir() ? GetStartupDir() : "";
  if (!bundled.empty() && bundled.back() != '/') bundled += '/';
  return bundled + "share/lorvanix/fidir/";
}

// Seeds only what is missing: a target that exists is left alone, whatever its content or age.
// Each file is handled by itself, so a failure with the first does not stop the second. True means
// that both are in place at the end.
bool EnsureBundledFIDirectory() {
  const std::string bundled = BundledFIDirectory();
  bool complete = true;
  for (const std::string& target : {GetFIListFilePath(), GetFIBlueprintFilePath()}) {
    if (Util::_LX_stat(target.c_str()) == 0) continue;
    std::string name = target.substr(target.find_last_of('/') + 1);
    std::string text;
    if (!ReadFile(FIDirectoryFilePath(bundled, name.c_str()), text)) {
      complete = false;
      continue;
    }
    MakeFolders(GetFIListDirectory());
    // Existence is the only test above, so a half-written copy would be taken for a good file on
    // the next call. That is why the text is written through the atomic helper and not straight
    // into the target.
    if (!Util::_LXWriteFileAtomically(target.c_str(), text.data(), text.size())) {
      LogError(LX_HERE, "OLB::EnsureBundledFIDirectory: %s could not be written", target.c_str());
      complete = false;
    }
  }
  return complete;
}

// The trailing '/' matters to MakeFolders, which makes only the parts that a '/' follows; without
// it the last folder would be left out.
COLBUpdateFIDIR::COLBUpdateFIDIR(std::string directory) : m_directory(std::move(directory)) {
  if (!m_directory.empty() && m_directory.back() != '/') m_directory += '/';
}

// The directory counts only when the instance is created. Later calls return the existing updater
// whatever folder they name, until DeleteInstance is called.
COLBUpdateFIDIR& COLBUpdateFIDIR::GetInstance(const std::string& directory) {
  if (!Instance()) Instance().reset(new COLBUpdateFIDIR(directory));
  return *Instance();
}

// References obtained from GetInstance are invalid after this.
void COLBUpdateFIDIR::DeleteInstance() { Instance().reset(); }

// Execute asks the query at the start of each run; when it answers true, the run ends with 0
// before any folder or request is made.
void COLBUpdateFIDIR::SetTestServerSwitch(std::function<bool()> query) {
  ServerSwitch() = std::move(query);
}

void COLBUpdateFIDIR::SetProgressObserver(std::function<void(const char*)> observer) {
  Observer() = std::move(observer);
}

std::string COLBUpdateFIDIR::Target(const std::string& name) const {
  return FIDirectoryFilePath(m_directory, name.c_str());
}

// The updater is reused from run to run, so everything the last run left is reset here. The file
// list is rebuilt as well, because ShouldUpdate may have added index.ini to it. The two handles
// are merely set to null: Execute has freed them at the end of the run that made them.
void COLBUpdateFIDIR::ResetFileLists() {
  m_vecTempFiles.clear();
  m_vecFiles = {"fidir.txt", "FIBlueprint.xml"};
  m_vecStaged.clear();
  m_issued.clear();
  m_outcome.clear();
  m_hRequest = nullptr;
  m_pReply = nullptr;
  // A run starts unfinished: a form that closes without a download end fails it.
  m_nDownloadStatus = kUpdateFailed;
  m_replyFile.clear();
}

// Keeps the first reason given and passes the result through, so a caller can return it in one
// statement. When UnpackReply has said that the signature is wrong, the general reason Execute
// offers afterwards changes nothing.
int32_t COLBUpdateFIDIR::Fail(int32_t result, std::string why) {
  if (m_outcome.empty()) m_outcome = std::move(why);
  return result;
}

// ---- the decision -------------------------------------------------------------------------

int32_t COLBUpdateFIDIR::ReadUpdateSettings(DateType32 today, int32_t& frequency,
                                            DateType32& lastUpdate) {
  std::string ini = Target("index.ini");
  // Each return of 1 in this method means that the settings cannot be used. ShouldUpdate then
  // treats an update as due and asks the service for index.ini as well.
  if (!CanOpen(ini)) return 1;
  // The section's key names, as the host lists them (NUL-separated).
  char keys[512] = {};
  _UtilGetPrivateProfileString(kSection, nullptr, "", keys, sizeof keys, ini.c_str());
  if (!keys[0]) return 1;
  bool haveFrequency = false;
  bool haveLast = false;
  // Steps from name to name until the empty string that ends the list. With "Frequency" and
  // "LastUpdate" in the buffer, key moves on by 10 and then by 11 and stops at the empty name.
  for (const char* key = keys; *key && key < keys + sizeof keys; key += std::strlen(key) + 1) {
    haveFrequency |= Util::CompareStrings(key, "Frequency", 0) == Util::kEqual;
    haveLast |= Util::CompareStrings(key, "LastUpdate", 0) == Util::kEqual;
  }
  if (!haveFrequency || !haveLast) return 1;
  char value[512] = {};
  _UtilGetPrivateProfileString(kSection, "Frequency", "", value, sizeof value, ini.c_str());
  if (!value[0]) return 1;
  // A word that is not in the table leaves -1, which makes the settings unusable; it is not taken
  // for NEVER.
  frequency = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFrequencies)); ++i)
    if (Util::CompareStrings(value, kFrequencies[i], 0) == Util::kEqual) frequency = i;
  if (frequency < 0) return 1;
  char last[512] = {};
  _UtilGetPrivateProfileString(kSection, "LastUpdate", "", last, sizeof last, ini.c_str());
  if (!last[0]) return 1;
  last[kMaxLastUpdate] = '\0';
  char todayText[kDateTextSize] = {};
  LogTrace(LX_HERE, "LastUpdate = %s, current date =%s", last, DateToString(todayText, today, 2));
  return StringToDateFormat(last, &lastUpdate, 0) ? 0 : 1;
}

// Called while the list holds just the two directory files: index.ini is added only on the path of
// ShouldUpdate that returns before this check.
bool COLBUpdateFIDIR::AnyFileMissing() const {
  for (const std::string& name : m_vecFiles)
    if (!CanOpen(Target(name))) return true;
  return false;
}

bool COLBUpdateFIDIR::ShouldUpdate(bool force) {
  m_dtToday = GetSystemDate();
  int32_t frequency = kFrequencyNever;
  DateType32 last;
  if (ReadUpdateSettings(m_dtToday, frequency, last) != 0) {
    // CreateRequest sends a digest for each name in this list, and UnpackReply accepts only
    // entries named in it. Without this line an index.ini in the reply would be passed over.
    m_vecFiles.push_back("index.ini");
    return true;
  }
  if (force || AnyFileMissing()) return true;
  DateType32 threshold;
  switch (frequency) {
    case kFrequencyNever:
      return false;
    case kFrequencyAlways:
      return true;
    case kFrequencyDaily:
      // After an update on the 10th the threshold is the 11th, so a second run on the 10th is not
      // due.
      threshold = DateAdd(last, 1);
      break;
    case kFrequencyWeekly:
      threshold = SameDayNextWeek(last);
      break;
    case kFrequencyMonthly:
      threshold = SameDayNextMonth(last);
      break;
    // Only quarterly is left here, because ReadUpdateSettings lets no index outside the table
    // through.
    default:
      threshold = SameDayNextQuarter(last);
      break;
  }
  char text[kDateTextSize] = {};
  LogTrace(LX_HERE, "Threshold date = %s", DateToString(text, threshold, 2));
  // Due on the threshold day itself and on later days; -1 stands for today lying before it.
  return DateCompare(m_dtToday, threshold) != -1;
}

// ---- the request --------------------------------------------------------------------------

int32_t COLBUpdateFIDIR::InitRequest(const char* defaultChannel) {
  std::string channel = FileSystem::DCE::GetValue("updateChannel_config");
  m_channel = channel.empty() ? defaultChannel : channel;
  // A configured URL is used as it stands. Otherwise it is built from the Address entry and the
  // service path.
  m_url = FileSystem::DCE::GetValue("updateDirURL_config");
  if (m_url.empty()) {
    char address[1024] = {};
    _UtilGetPrivateProfileString("FIDirUpdate", "Address", "", address, sizeof address,
                                 GetLXDataIniFileName());
    // Trailing slashes are dropped because kServicePath begins with one. An address made of
    // nothing but slashes ends up empty and counts as no service.
    std::string base = address;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.empty()) m_url = base + kServicePath;
  }
  if (m_url.empty()) return kNoService;  // the caller says so, by whether it was forced
  // The steps from here to ICConnect build on one another, and the first that fails ends the run.
  // Nothing is undone here: Execute disconnects and closes at its end, whichever step failed.
  if (DWORD status = ICInitialize(0)) {
    LogError(
        LX_HERE,
        "Error Updating branding file in function InitRequest(): ICInitialize error code [%d].",
        static_cast<int>(status));
    return kUpdateFailed;
  }
  if (DWORD status = ICOpenInet()) {
    LogError(LX_HERE,
             "Error Updating branding file in function InitRequest(): ICOpenInet error code [%d].",
             static_cast<int>(status));
    return kUpdateFailed;
  }
  // Only a cancel by the user stops here. After another result of the setup, ICConnect decides
  // whether there is a connection.
  if (ICNeedsInternetSetup()) {
    DWORD result = ICRunInternetSetup(nullptr, 0, 0);
    if (result == kICUserCancelled) {
      LogError(LX_HERE,
               "Error Updating branding file in function InitRequest(): User cancelled operation "
               "error code [%d].",
               static_cast<int>(result));
      return kUpdateFailed;
    }
  }
  if (DWORD status = ICConnect(0)) {
    LogError(LX_HERE,
             "Error Updating branding file in function InitRequest(): ICConnect error code [%d].",
             static_cast<int>(status));
    return kUpdateFailed;
  }
  return 0;
}

int32_t COLBUpdateFIDIR::CreateRequest() {
  // The work folder lies in the directory folder, so that its files are renamed into place
  // on the same file system.
  m_tempDir = MakePrivateTempFolder(".update", m_directory.c_str());
  // Names are appended directly to m_tempDir throughout the run, so the path must come back with
  // its trailing separator.
  if (m_tempDir.empty()) {
    LogError(LX_HERE,
             "Error Updating branding file in function CreateRequest(): GetTempPath failed with "
             "error [%d].",
             -1);
    return kUpdateFailed;
  }
  LogTrace(LX_HERE, "Temporary directory=%s, Update directory=%s", m_tempDir.c_str(),
           m_directory.c_str());
  // Runs parallel to m_vecFiles: entry i describes file i. A listed file that has no digest still
  // keeps its place in the request.
  std::vector<ICSFileDigest> digests(m_vecFiles.size());
  for (size_t i = 0; i < m_vecFiles.size(); ++i) {
    std::string path = Target(m_vecFiles[i]);
    ICSCalcFileDigest(&digests[i], path.c_str());
    // The request names the file as the list does, whatever its case on disk.
    std::snprintf(digests[i].name, sizeof digests[i].name, "%s", m_vecFiles[i].c_str());
    LogTrace(LX_HERE, "Digest for %s = %s", path.c_str(),
             digests[i].present ? digests[i].sha256 : "none");
  }
  uint16_t version = kDefaultAppVersion;
  std::string configured = FileSystem::DCE::GetValue("appIDVersion_config");
  char* end = nullptr;
  // The whole text must be a number that fits 16 bits. "2025" is used as 2025; "2025b" stops at
  // the 'b' and "70000" is above 65535, so both are logged and 2024 stays. An empty value or "0"
  // keeps 2024 without a log entry.
  unsigned long parsed = std::strtoul(configured.c_str(), &end, 10);
  if (!configured.empty() && (*end != '\0' || parsed > UINT16_MAX))
    LogError(LX_HERE,
             "Exception generated in parsing appIDversion_config from DCE config.json file");
  else if (parsed != 0)
    version = static_cast<uint16_t>(parsed);
  ICSUDParams params{2, 21, 2, "", version};
  DWORD error = 0;
  m_nRequestId = 0;
  m_hRequest = ICSBuildUDRequest(&error, &m_nRequestId, digests.data(),
                                 static_cast<uint16_t>(digests.size()), m_channel.c_str(), params);
  if (error || !m_hRequest) {
    LogError(LX_HERE,
             "Error Updating branding file in function CreateRequest(): ICSBuildUDRequest failed "
             "with error [%d].",
             static_cast<int>(error));
    return kUpdateFailed;
  }
  return 0;
}

// ---- the download and its progress --------------------------------------------------------

void COLBUpdateFIDIR::SendRequest() {
  // Runs from the queued ConnectionStartMsg once the form is up. The updater passes itself as the
  // context, which is how the static DownloadCallback finds it again.
  DWORD error = 0;
  uint32_t id = ICSSendUpdateRequest(&error, m_url.c_str(), m_hRequest, m_nRequestId,
                                     m_tempDir.c_str(), &COLBUpdateFIDIR::DownloadCallback, this);
  if (error || !id) {
    LogError(LX_HERE,
             "Error Updating branding file in function SendRequest(): ICSendDataRequest failed "
             "with error [%d].",
             static_cast<int>(error));
  } else if (DWORD started = ICSInitiateUpdate(id)) {
    LogError(LX_HERE,
             "Error Updating branding file in function SendRequest(): ICInitiate failed with "
             "error [%d].",
             static_cast<int>(started));
  } else {
    return;  // the callback has ended the download
  }
  // Both failures above end here, because Execute is waiting on the form: without this call
  // nothing would close it.
  DownloadFinished(kUpdateFailed);
}

// Receives both progress reports and the final report, and turns either into calls on the updater
// in info->context.
int COLBUpdateFIDIR::DownloadCallback(int kind, const ICSDownloadInfo* info) {
  if (!info || !info->context) return 0;
  auto* updater = static_cast<COLBUpdateFIDIR*>(info->context);
  if (kind == kICSProgress) {
    const char* phase =
        info->phase >= 0 && info->phase <= 5 ? kPhases[info->phase] : "Downloading Data";
    LogTrace(LX_HERE, "%s: Total read=%lld, Read subtotal=%lld, Err=%d", phase,
             static_cast<long long>(info->totalRead), static_cast<long long>(info->subtotalRead),
             info->error);
    // An error ends the download at once. Otherwise a phase is shown when bytes have been read in
    // it, or when it is one of the first two, which come before any data; phase 2 with a subtotal
    // of 0 shows nothing.
    if (info->error)
      updater->DownloadFinished(kUpdateFailed);
    else if (info->subtotalRead > 0 || info->phase <= 1)
      updater->ShowProgress(phase);
    return 0;
  }
  updater->m_replyFile = info->replyFile ? info->replyFile : "";
  LogTrace(LX_HERE, "Finished: Raw reply filename=%s, Err=%d", updater->m_replyFile.c_str(),
           info->error);
  // Listed before the error is looked at, so that the reply file of a failed download is removed
  // too.
  if (!updater->m_replyFile.empty()) updater->m_vecTempFiles.push_back(updater->m_replyFile);
  if (info->error) {
    ICShowError(nullptr, "A Server error occurred while updating the branding files!",
                static_cast<DWORD>(info->error));
    LogError(LX_HERE,
             "Error Updating branding file in function DownloadCallback(): SetReplyFileName file "
             "[%s] error code [%d].",
             updater->m_replyFile.c_str(), info->error);
    updater->DownloadFinished(kUpdateFailed);
  } else {
    // The text has to come first, since DownloadFinished closes the form.
    updater->ShowProgress("Completed");
    updater->DownloadFinished(0);
  }
  return 0;
}

// The result is kept twice: in the updater, and in the Progress that Execute reads once the form
// has closed. Without a Progress there is no form to close.
void COLBUpdateFIDIR::DownloadFinished(int32_t result) {
  m_nDownloadStatus = result;
  if (!m_pProgress) return;
  m_pProgress->status = result;
  SetProgressText("Download completed");
  // Closing the form is what lets Execute go on. The destroy event clears the form pointer, so a
  // further call finds nothing to close.
  if (m_pProgress->form && FormWinIsOpen(m_pProgress->form)) FormWinClose(m_pProgress->form);
}

void COLBUpdateFIDIR::ShowProgress(const char* text) {
  if (m_pProgress) SetProgressText(text);
}

// "Contacting Host" is shown as "Contacting Host ...". The observer gets the same text even when
// there is no form; the pointer is good only during the call, because the string is local.
void COLBUpdateFIDIR::SetProgressText(const char* text) {
  std::string shown = std::string(text ? text : "") + " ...";
  if (m_pProgress && m_pProgress->form)
    FormMgrSetObjTitle(m_pProgress->form, kObjText, shown.c_str());
  if (Observer()) Observer()(shown.c_str());
}

// ---- the reply ----------------------------------------------------------------------------

int32_t COLBUpdateFIDIR::UnpackReply() {
  DWORD error = 0;
  m_pReply = ICSUnpackUDReply(&error, m_replyFile.c_str(), m_tempDir.c_str());
  if (error || !m_pReply) {
    ICShowError(nullptr, "ICSUnpackUDReply Error", error);
    return Fail(kUnpackFailed, "the update service's reply could not be read");
  }
  // Whatever happens to the reply, the files its unpacking made are the run's to delete.
  for (uint16_t i = 0; i < m_pReply->count; ++i)
    if (IsBareName(m_pReply->entries[i].tempName))
      m_vecTempFiles.push_back(m_tempDir + m_pReply->entries[i].tempName);
  // A reply the service did not sign counts for nothing, not even as "nothing changed".
  if (m_pReply->signatureError)
    return Fail(kUpdateFailed, "the update service's reply is not signed by the service's key");
  // An older signed reply, replayed, would roll the directory back.
  m_issued.assign(m_pReply->issued, strnlen(m_pReply->issued, sizeof m_pReply->issued));
  char installed[sizeof m_pReply->issued] = {};
  _UtilGetPrivateProfileString(kSection, "Issued", "", installed, sizeof installed,
                               Target("index.ini").c_str());
  // This compares text, so the issue time needs a format whose alphabetical order is its order in
  // time. An equal time passes, which allows the same set again. Without an installed Issued entry
  // no reply is older; with one, a reply that has no issue time is refused.
  if (m_issued < installed) {
    LogError(LX_HERE,
             "OLB::COLBUpdateFIDIR: the reply was issued %s, before the directory installed (%s)",
             m_issued.c_str(), installed);
    return Fail(kUpdateFailed, "the update service's reply is older than the directory installed");
  }
  int32_t result = 0;
  for (uint16_t i = 0; i < m_pReply->count; ++i) {
    const ICSUDReplyEntry& e = m_pReply->entries[i];
    LogTrace(LX_HERE,
             "Unpacking file=%s, status=%c, unpacking error=%d, type=%d, signature auth error=%d",
             e.fileName, e.status ? e.status : '?', e.unpackError, e.type, e.signatureError);
    // Only a name the unpacker made inside this run's folder is ever moved or deleted.
    if (!IsBareName(e.tempName)) {
      // The loop goes on after a bad entry so that the rest are still traced. The result stays a
      // failure, and the first reason is the one kept.
      LogError(LX_HERE, "OLB::COLBUpdateFIDIR: a reply entry names no file of the work folder");
      result = Fail(kUpdateFailed, "the update service's reply names a file outside its folder");
      continue;
    }
    std::string temp = m_tempDir + e.tempName;
    // The name must equal a requested one exactly, including its case; CreateRequest sent the
    // names in this same spelling.
    bool listed = false;
    for (const std::string& name : m_vecFiles) listed |= name == e.fileName;
    // Entries that were not requested or have another status are passed over without failing the
    // reply, even if they carry an error of their own.
    if (!listed || (e.status != 'n' && e.status != 'u')) continue;
    if (e.unpackError || e.signatureError) {
      LogError(LX_HERE,
               "OLB::COLBUpdateFIDIR: %s is not installed: the reply did not %s; the old file "
               "stays",
               e.fileName, e.unpackError ? "unpack" : "verify with the service's key");
      result = Fail(kUpdateFailed, std::string(e.fileName) + " of the reply could not be unpacked");
      continue;
    }
    // The pair is the name in the directory folder and the path of the new file in the work
    // folder.
    m_vecStaged.emplace_back(e.fileName, temp);
  }
  if (result != 0) m_vecStaged.clear();  // nothing of a reply that fails is installed
  return result;
}

int32_t COLBUpdateFIDIR::WriteUpdatedTimeStamp() {
  // index.ini joins the set: the reply's own, when it brought one, else the folder's, with the
  // day of the update and the time of the reply.
  std::string copy = m_tempDir + "index.ini";
  std::string base = Target("index.ini");
  for (auto staged = m_vecStaged.begin(); staged != m_vecStaged.end(); ++staged) {
    if (staged->first != "index.ini") continue;
    // Copied before the erase, which destroys the pair. The entry is taken out because the stamped
    // copy is added at the end, and index.ini would otherwise be in the set twice. The loop must
    // stop after the erase, since the iterator is no longer valid.
    base = staged->second;
    m_vecStaged.erase(staged);
    break;
  }
  char date[kDateTextSize] = {};
  // The day that ShouldUpdate fetched, so a run that passes midnight records the day on which it
  // was decided.
  DateToString(date, m_dtToday, 2);
  // The base is read in full before the copy is written, so it does no harm if the reply's
  // index.ini already has the copy's path.
  std::string text;
  ReadFile(base, text);  // a missing index.ini starts empty
  if (!Util::_LXWriteFileAtomically(copy.c_str(), text.data(), text.size()))
    return Fail(kUpdateFailed, "index.ini could not be written");
  m_vecTempFiles.push_back(copy);
  // When the reply has no issue time, the Issued entry of the base stays as it is.
  if (!_UtilWritePrivateProfileString(kSection, "LastUpdate", date, copy.c_str()) ||
      (!m_issued.empty() &&
       !_UtilWritePrivateProfileString(kSection, "Issued", m_issued.c_str(), copy.c_str()))) {
    LogError(LX_HERE,
             "Error Updating branding file in function WriteUpdatedTimeStamp(): "
             "LXWritePrivateProfileString failed to write Temp Ini file [%s] with last update "
             "date [%s].",
             copy.c_str(), date);
    return Fail(kUpdateFailed, "index.ini could not be written");
  }
  // Added last, so InstallFiles moves it last: a run cut short before that leaves the old day, and
  // the next one is not put off by it. When the service sent no files, index.ini is the whole set
  // and the day still advances.
  m_vecStaged.emplace_back("index.ini", copy);
  return 0;
}

int32_t COLBUpdateFIDIR::InstallFiles() {
  // The two last fields tell rollBack what to undo. An empty backup means there is no old file to
  // put back, and done means the new file is in place.
  struct Move {
    std::string name;
    std::string target;
    std::string temp;
    std::string backup;  // where the old file waits until the set is in place
    bool done = false;
  };
  std::vector<Move> moves;
  // Every target must be a file (or absent) before anything is moved.
  for (const auto& [name, temp] : m_vecStaged) {
    Move move{name, Target(name), temp, "", false};
    Util::LXStatInfo info;
    if (Util::_LX_stat(move.target.c_str(), &info) == 0) {
      if (info.isFolder) {
        LogError(LX_HERE, "OLB::COLBUpdateFIDIR: %s is a folder; no file is replaced",
                 move.target.c_str());
        return Fail(kUpdateFailed, name + " cannot be replaced");
      }
      // The prefix keeps the old file apart from the new one in the same folder, as with
      // "old-index.ini" beside "index.ini".
      move.backup = m_tempDir + "old-" + name;
    }
    moves.push_back(std::move(move));
  }
  // The set goes in one file after another; the first that cannot puts back those before it.
  // An old file that cannot be put back is the only copy left: it stays where it waits, out of
  // the temporary files, and the outcome says where.
  auto rollBack = [&](size_t upTo) {
    std::string left;
    // Goes from upTo down to 0 inclusive: for upTo = 1, j is 1 and then 0. The failing entry
    // itself is included because its old file may already have been moved aside. Testing before
    // the decrement keeps the unsigned index from wrapping.
    for (size_t j = upTo + 1; j-- > 0;) {
      Move& m = moves[j];
      // There was no file here before the run, so undoing means deleting the new one.
      if (m.done && m.backup.empty()) LXunlink(m.target.c_str());
      if (!m.backup.empty() && Util::_LX_stat(m.backup.c_str()) == 0 &&
          LXrename(m.backup.c_str(), m.target.c_str()) != 0) {
        LogError(LX_HERE, "OLB::COLBUpdateFIDIR: %s could not be put back; the old file is %s",
                 m.target.c_str(), m.backup.c_str());
        std::erase(m_vecTempFiles, m.backup);
        left += "; the old " + m.target + " could not be put back: it is kept as " + m.backup;
      }
    }
    return left;
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    Move& m = moves[i];
    LogTrace(LX_HERE, "Moving temp file %s to %s", m.temp.c_str(), m.target.c_str());
    if (!m.backup.empty()) {
      // Once the set is in place, RemoveTemporaryFiles deletes the old file through this entry.
      m_vecTempFiles.push_back(m.backup);
      if (LXrename(m.target.c_str(), m.backup.c_str()) != 0) {
        // The old file is still at its target. With backup empty and done false, rollBack leaves
        // this entry alone and undoes those before it.
        m.backup.clear();
        return Fail(kUpdateFailed, m.name + " could not be replaced" + rollBack(i));
      }
    }
    if (LXrename(m.temp.c_str(), m.target.c_str()) != 0)
      return Fail(kUpdateFailed, m.name + " could not be replaced" + rollBack(i));
    m.done = true;
  }
  // index.ini is part of each set and is not reported. If it is the only one, the service sent
  // nothing new, and the outcome says so.
  std::string names;
  for (const Move& m : moves)
    if (m.name != "index.ini") names += (names.empty() ? "" : ", ") + m.name;
  m_outcome = names.empty() ? "the update service has nothing newer: the directory is current"
                            : "the directory was updated: " + names + " installed";
  return 0;
}

void COLBUpdateFIDIR::RemoveTemporaryFiles() {
  LogTrace(LX_HERE,
           "Deleting temporary files (total files = %d):", static_cast<int>(m_vecTempFiles.size()));
  // Files that were installed are still listed under their old work paths; nothing is left there
  // to delete. The folder comes last because it has to be empty to be removed.
  for (const std::string& file : m_vecTempFiles) {
    LogTrace(LX_HERE, "   Delete file = %s", file.c_str());
    LXunlink(file.c_str());
  }
  m_vecTempFiles.clear();
  if (!m_tempDir.empty()) LXrmdir(m_tempDir.c_str());
  m_tempDir.clear();
}

// A run goes from the decision through request, download and unpacking to the installation, each
// step only if the one before gave 0. The two early returns need no cleanup, as nothing has been
// opened by then. All later paths go through the common end, which removes the work files, frees
// the handles and disconnects.
int32_t COLBUpdateFIDIR::Execute(bool force) {
  ResetFileLists();
  if (ServerSwitch() && ServerSwitch()()) {
    m_outcome = "the test-server switch is on: the directory is not updated";
    return 0;
  }
  // The work folder is made inside this one, so it has to exist before CreateRequest.
  MakeFolders(m_directory);
  if (!ShouldUpdate(force)) {
    m_outcome = "no update of the directory is due";
    return 0;
  }
  LogProgress(LX_HERE, "OLB::COLBUpdateFIDIR::Execute: the directory in %s is due for an update",
              m_directory.c_str());
  int32_t r = InitRequest(kDefaultChannel);
  // An installation without an update service keeps its directory; only a forced update,
  // which the user asked for, fails.
  if (r == kNoService) {
    const char* why = "no update service is set ([FIDirUpdate] Address of lxw.ini)";
    if (force) {
      LogError(LX_HERE, "Error Updating branding file in function InitRequest(): %s.", why);
      r = Fail(kUpdateFailed, why);
    } else {
      LogProgress(LX_HERE, "OLB::COLBUpdateFIDIR::Execute: %s: the directory stays as it is", why);
      m_outcome = std::string(why) + ": the directory stays as it is";
      r = 0;
    }
  } else if (r == 0) {
    r = CreateRequest();
  } else {
    Fail(r, "the connection to the update service could not be set up");
  }
  if (r == 0 && m_hRequest) {
    auto progress = std::make_unique<Progress>();
    progress->updater = this;
    // Set before the form is created, because the download and its callbacks run while
    // FormWinCreate has control.
    m_pProgress = progress.get();
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kProgressForm, ProgressProc, progress.get(), nullptr,
                  WMFrontWindow(), true, &result);
    // A form that closed before the download ended has no reply: the run failed.
    r = progress->status;
    // The Progress is destroyed at the end of this block; with the pointer null, a late
    // DownloadFinished or ShowProgress does not touch it.
    m_pProgress = nullptr;
    // The reply is unpacked only if the form and the updater both record success. If the updater's
    // status alone is a failure, the next line makes it the result, so no date is written without
    // an unpacked reply.
    if (r == 0 && m_nDownloadStatus == 0) r = UnpackReply();
    if (r == 0 && m_nDownloadStatus != 0) r = m_nDownloadStatus;
    if (r == 0) r = WriteUpdatedTimeStamp();
    if (r == 0) r = InstallFiles();
    // Counts only when no step has given its own reason, as when the download failed or the form
    // was closed early.
    if (r != 0) Fail(r, "the update service could not be reached or did not answer");
  } else if (r != 0) {
    Fail(r, "the request to the update service could not be made");
  }
  RemoveTemporaryFiles();
  if (m_hRequest) ICSFreeRequest(m_hRequest);
  if (m_pReply) ICSFreeUDReply(m_pReply);
  m_hRequest = nullptr;
  m_pReply = nullptr;
  // Also reached when the connection was never made. An error here is shown to the user but does
  // not change r, since the directory has been settled by now.
  if (DWORD disconnected = ICDisconnect(0))
    ICShowError(nullptr, "ICDisconnect Error", disconnected);
  else if (DWORD closed = ICCloseInet())
    ICShowError(nullptr, "ICCloseInet Error", closed);
  LogProgress(LX_HERE, "OLB::COLBUpdateFIDIR::Execute: the directory update ended with [%d]: %s", r,
              m_outcome.c_str());
  return r;
}

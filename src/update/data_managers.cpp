// The shared delivery-service object and the data managers of the update window, its
// Overview and its Options tab.
//
//   the shared object     AttachDSSME, DetachDSSME, GetDSSME, GetChannelCount
//   the window            ParentScreenDataManager
//   Overview              OverviewDataManager
//   Options               OptionsDataManager: channel choice, the table, folders, saving
#include "update/data_managers.h"

#include <cctype>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/editioncore.h"
#include "host/merchlib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "base/log.h"
#include "update/update_errors.h"

// Keeps one delivery-service object alive for several data managers and moves update settings
// between that service and the records the screens show. The derived managers attach when built
// and detach when destroyed, so the object exists while the count of users is above zero. The
// service works on a current channel: code selects one, then asks for its name and flags, so a
// helper that selects channels disturbs its caller's selection. The Options manager answers later
// reads from its cached table, and a save writes to both the service and that cache.
uint8_t UpdateInProgress = 0;

namespace {

// The holder is a function-local static, built on first use. Returning a reference lets attach and
// detach replace or empty it in place.
std::unique_ptr<DeliverySystemServiceManagerChannelWithEvents>& Shared() {
  static std::unique_ptr<DeliverySystemServiceManagerChannelWithEvents> object;
  return object;
}

// Attaches not yet matched by a detach; it must change together with the object in Shared().
int32_t g_users = 0;

// Names are separated by a bare comma. IsPayrollChannel does not trim, so a blank after a comma
// would become part of the name and stop it matching.
constexpr const char* kPayrollChannels =
    "Payroll,EmpOrganizer,EFile,FedForms,FormsViewer,StateForms";

}  // namespace

// Zero and positive results count as success. Passing the result through lets a caller report and
// test a call in one expression.
int32_t Checked(int32_t result, int16_t error) {
  if (result < 0) SMGR_ERROR::DisplayModalMessage(error);
  return result;
}

// ---- the shared object -------------------------------------------------------------------------

BaseDataManager::BaseDataManager() { UpdateInProgress = 0; }

// Releases nothing: a derived manager that attaches has to detach in its own destructor, or the
// count stays too high and the shared object outlives its users.
BaseDataManager::~BaseDataManager() = default;

void BaseDataManager::AttachDSSME() {
  // The count is compared before it is raised, so the object is built on the step from 0 to 1 and
  // later users share it.
  if (g_users++ == 0) {
    Shared().reset();  // one left over
    Shared() = std::make_unique<DeliverySystemServiceManagerChannelWithEvents>();
  }
}

// With two users the first call lowers the count to 1 and keeps the object, the second lowers it
// to 0 and deletes it, and a third answers false with the count held at 0.
bool BaseDataManager::DetachDSSME() {
  if (g_users < 1) {
    g_users = 0;
    return false;
  }
  if (g_users-- == 1) Shared().reset();
  return true;
}

// The pointer is borrowed: it dangles once the last user detaches, so fetch it anew instead of
// storing it.
DeliverySystemServiceManagerChannelWithEvents* BaseDataManager::GetDSSME() {
  if (!Shared()) Verify(false, LX_HERE, "DSSME");
  return Shared().get();
}

int32_t BaseDataManager::UserCount() { return g_users; }

int32_t BaseDataManager::GetChannelCount(int32_t* count) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  LONG n = 0;
  // Without a shared object the count stays 0 and the call takes the same error path as a failing
  // service.
  int32_t result = dssme ? dssme->GetChannelCount(&n) : kUpdateFailed;
  *count = n;
  return Checked(result, UpdateError::kChannelCount);
}

// Walks the channels by index and leaves the last one selected, so a caller must select its own
// channel again afterwards.
int32_t BaseDataManager::CountListedChannels(int16_t selectError, ChannelTest listed,
                                             int32_t* count) {
  *count = 0;
  int32_t total = 0;
  int32_t result = GetChannelCount(&total);
  if (result < 0) return result;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  for (int32_t i = 0; i < total; ++i) {
    result = Checked(dssme->SetCurrentChannel(static_cast<LONG>(i)), selectError);
    if (result < 0) return result;
    char name[100] = {};
    // A name that cannot be read costs that one channel, whereas a failed selection above ends the
    // count.
    if (Checked(dssme->GetChannelName(name, sizeof name), UpdateError::kChannelName) < 0) continue;
    if (listed(*dssme, name)) ++*count;
  }
  return result;
}

// Whole entries are compared, so "Pay" does not match "Payroll". A null or empty name is refused
// first, since an empty entry, as after a trailing comma, would otherwise equal it.
bool IsPayrollChannel(const char* name) {
  if (!name || !*name) return false;
  char list[512];
  _UtilGetPrivateProfileString("Update", "PayrollChannels", kPayrollChannels, list, sizeof list,
                               GetLXDataIniFileName());
  std::string names = list;
  size_t at = 0;
  // For "Payroll,EFile" (13 characters) the first pass compares characters 0 to 6 and moves to 8.
  // The second finds no comma, takes 13 as the end and moves to 14, which ends the loop.
  while (at <= names.size()) {
    size_t comma = names.find(',', at);
    if (comma == std::string::npos) comma = names.size();
    if (names.compare(at, comma - at, name) == 0) return true;
    at = comma + 1;
  }
  return false;
}

void NotifyLxmsHunting() {
  CNotifyLxmsHunting notice;
  CNotify<CNotifyLxmsHunting>::NotifyAll(&notice);
}

// ---- the window ---------------------------------------------------------------------------------

ParentScreenDataManager::ParentScreenDataManager() : m_agentVersion("") {
  AttachDSSME();
  // Until a refresh has brought a version, GetAgentVersionText yields "v.Not set".
  m_agentVersion = "Not set";
}

ParentScreenDataManager::~ParentScreenDataManager() { DetachDSSME(); }

int32_t ParentScreenDataManager::GetAgentVersionText(Util::TString& text, bool refresh) {
  int32_t result = 0;
  if (refresh) {
    DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
    char version[255] = {};
    result = dssme ? dssme->GetAgentVer(version, sizeof version) : kUpdateFailed;
    if (result < 0) {
      SMGR_ERROR::DisplayHResultMessage(result);
      return result;
    }
    // A version shorter than two characters is not taken: text and the remembered version stay as
    // they were, though the result is still a success.
    if (std::strlen(version) < 2) return result;
    m_agentVersion = version;
  }
  text = Util::TString("v.") + m_agentVersion;
  return result;
}

// ---- Overview -----------------------------------------------------------------------------------

OverviewDataManager::OverviewDataManager()
    : m_loaded(false), m_data(std::make_unique<OSUOverviewScreenData>()) {
  AttachDSSME();
  ShowEditionChannel(true);
}

OverviewDataManager::~OverviewDataManager() {
  // The edition channel is hidden before the detach, because ShowEditionChannel needs the shared
  // object and this manager may be its last user.
  m_data.reset();
  ShowEditionChannel(false);
  DetachDSSME();
}

void OverviewDataManager::ShowEditionChannel(bool show) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme) return;
  // The channel name is the flavor name with a capital first letter, the rest in lower case,
  // filled with '0' to five characters: "PRO" becomes "Pro00".
  std::string name = CActiveSKU::Get().GetFlavorName();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  while (name.size() < 5) name += '0';
  // An edition without such a channel is no error here, so the failure is passed over without a
  // message.
  if (dssme->SetCurrentChannel(name.c_str()) < 0) return;
  BOOL hidden = FALSE;
  dssme->GetChannelHidden(&hidden);  // an unreadable flag counts as shown
  // Writes and commits only when the flag has to change: hidden while it should show, or shown
  // while it should hide.
  if ((hidden != 0) == show) {
    dssme->SetChannelHidden(show ? FALSE : TRUE);
    dssme->SetCommitService(name.c_str());
  }
}

int32_t OverviewDataManager::GetSMgrData() {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  BOOL on = FALSE;
  int32_t result = dssme ? dssme->GetGlobalBackgroundDownloadEnabled(&on) : kUpdateFailed;
  if (Checked(result, UpdateError::kGetAutomatic) < 0) return result;
  // Set after a successful read, so a failed first read is tried again by the next GetData.
  m_loaded = true;
  m_data->statusText = on ? "Automatic Update is ON" : "Automatic Update is OFF";
  m_data->hintText = on ? "Select the Options tab to turn off Automatic Updates"
                        : "Select the Options tab to turn on Automatic Updates";
  return 0;
}

// The record stays owned by this manager. On a failed read the caller gets null, even if an
// earlier read had filled the record.
void OverviewDataManager::GetData(OSUOverviewScreenData** out, bool refresh) {
  *out = nullptr;
  if (!refresh && m_loaded) {
    *out = m_data.get();
    return;
  }
  if (GetSMgrData() >= 0) *out = m_data.get();
}

// ---- Options ------------------------------------------------------------------------------------

OptionsDataManager::OptionsDataManager(OptionsScreenSink* screen)
    : m_screen(screen), m_loaded(false) {
  DataAllocateMemory();
  AttachDSSME();
  if (DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME())
    dssme->SetReportEventChannelUpdatesComplete(this, m_screen);
}

OptionsDataManager::~OptionsDataManager() {
  m_table.reset();
  // Unsubscribes while the service object is still there; a subscription left behind would point
  // to a destroyed manager.
  if (DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME())
    dssme->RemoveReportEventChannelUpdatesComplete(this);
  DetachDSSME();
}

namespace {

// Whether the current channel, of that name, is one the Options tab lists: not a payroll
// channel when the edition hides them, not hidden, not always updated.
bool ListedOnOptions(DeliverySystemServiceManagerChannelWithEvents& dssme, const char* name) {
  if (!*name) return false;
  // The name is compared with the payroll list only in editions that carry this behaviour key;
  // elsewhere payroll channels pass on to the flag tests.
  if (CActiveSKU::Get().HasBehaviourKey("NUN_HidePayrollChannelsDuringUpdate") &&
      IsPayrollChannel(name))
    return false;
  BOOL hidden = FALSE;
  // An unreadable flag leaves the channel out without a message, here and for the always-update
  // flag below.
  if (dssme.GetChannelHidden(&hidden) < 0 || hidden) return false;
  BOOL always = FALSE;
  if (dssme.GetChannelAlwaysUpdate(&always) < 0) return false;
  return always == 0;
}

}  // namespace

// Judges the channel that is current, so the caller selects it first. The name is cleared
// beforehand and handed back for the caller to use.
bool OptionsDataManager::IsOptionsChannel(char* name, uint32_t size) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme || size == 0) return false;
  std::memset(name, 0, size);
  if (Checked(dssme->GetChannelName(name, size), UpdateError::kChannelName) < 0) return false;
  return ListedOnOptions(*dssme, name);
}

// Uses the same test as IsOptionsChannel; GetSMgrTableData relies on both agreeing when it fills
// as many rows as were counted here.
int32_t OptionsDataManager::CountChannels(int32_t* count) {
  return CountListedChannels(UpdateError::kOptionsByIndex, ListedOnOptions, count);
}

void OptionsDataManager::DataAllocateMemory() {
  int32_t count = 0;
  // On failure the table stays null, and PrepareChannelTable makes it at the next table read.
  if (CountChannels(&count) < 0) return;
  if (count == 0 && !Verify(false, LX_HERE, "NumChannels != 0")) return;
  m_table = std::make_unique<OSUOptionsScreenData>(count);
}

// Works in two passes: PrepareChannelTable counts the listed channels and sizes the table, then
// the loop selects each index again and fills the next free row.
int32_t OptionsDataManager::GetSMgrTableData() {
  int32_t total = 0;
  int32_t result = PrepareChannelTable(*this, m_table, &total);
  if (result < 0) return result;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  int32_t k = 0;
  for (int32_t i = 0; i < total; ++i) {
    result = Checked(dssme->SetCurrentChannel(static_cast<LONG>(i)), UpdateError::kOptionsByIndex);
    if (result < 0) return result;
    char name[50];
    if (!IsOptionsChannel(name, sizeof name)) continue;
    // Guards the row array if the listed channels grew between the passes: with two rows counted,
    // a third listed channel arrives with k at 2 and ends the read.
    if (k >= m_table->rowCount) return kUpdateFailed;
    OSUOptionsRowData& row = *m_table->rows[k++];
    BOOL background = FALSE;
    result = Checked(dssme->GetChannelBackgroundDownloadEnabled(&background),
                     UpdateError::kChannelBackground);
    if (result < 0) return result;
    row.enabled = background == 1 ? 1 : 0;
    char display[255] = {};
    result =
        Checked(dssme->GetDisplayName(name, display, sizeof display), UpdateError::kDisplayName);
    if (result < 0) return result;
    row.channelName = name;
    // A channel without a display name appears under its channel name.
    row.displayName = *display ? display : name;
  }
  // Fewer rows filled than counted is a failure too, since the last rows would hold stale or empty
  // entries.
  return k == m_table->rowCount ? result : kUpdateFailed;
}

int32_t OptionsDataManager::GetDownloadDirs() {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme || !m_table) return kUpdateFailed;
  char folder[255] = {};
  BOOL shared = FALSE;
  int32_t result = Checked(dssme->GetSharedDownloadDir(folder, sizeof folder, &shared),
                           UpdateError::kGetSharedFolder);
  if (result < 0) return result;
  m_table->sharedDownload = shared != 0 ? 1 : 0;
  m_table->sharedFolder = folder;
  char local[255] = {};
  result =
      Checked(dssme->GetChannelDownloadDir("", local, sizeof local), UpdateError::kLocalFolder);
  if (result < 0) return result;
  m_table->localFolder = local;
  // Derived from the flag and both folders, so it has to come after all three are read.
  m_table->downloadFolder = m_table->sharedDownload ? m_table->sharedFolder : m_table->localFolder;
  return result;
}

int32_t OptionsDataManager::GetData(OSUOptionsScreenData** out, bool refresh) {
  *out = nullptr;
  int32_t result = 0;
  if (refresh || !m_loaded) {
    GetSMgrTableData();
    if (!m_table) return kUpdateFailed;
    DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
    BOOL on = FALSE;
    // An unreadable automatic setting is reported but does not stop the read; the table keeps its
    // former value.
    if (dssme && dssme->GetGlobalBackgroundDownloadEnabled(&on) >= 0)
      m_table->automaticUpdate = on ? 1 : 0;
    else
      SMGR_ERROR::DisplayModalMessage(UpdateError::kGetAutomatic);
    result = GetDownloadDirs();
    // Leaving before m_loaded is set makes the next call read the service again after a failed
    // first load.
    if (result < 0) return result;
  }
  if (!m_table) return kUpdateFailed;
  m_loaded = true;
  *out = m_table.get();
  return result;
}

// Refuses until GetData has succeeded once, so a screen does not take rows from a table that was
// merely allocated.
bool OptionsDataManager::CopyData(OSUOptionsScreenData& screen) {
  return m_loaded && m_table && screen.CopyRows(*m_table);
}

// Saves in steps: automatic update, shared folder, then channel marks. A failing step ends the
// save, but the steps before it stay in force in the service.
int32_t OptionsDataManager::SaveData(OSUOptionsScreenData& screen) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme || !m_table) return kUpdateFailed;
  m_table->downloadFolder = screen.downloadFolder;
  int32_t result = 0;
  if (screen.automaticUpdate != m_table->automaticUpdate) {
    result = dssme->SetGlobalBackgroundDownloadEnabled(screen.automaticUpdate ? TRUE : FALSE);
    if (result < 0) return result;
    result = Checked(dssme->SetCommitBackgroundState(), UpdateError::kSetAutomatic);
    if (result < 0) return result;
    NotifyLxmsHunting();
    // The cache follows after the commit, so after a failure the next save still sees a difference
    // and tries again.
    m_table->automaticUpdate = screen.automaticUpdate;
  }
  result = Checked(dssme->SetSharedDownloadDir(screen.downloadFolder.c_str(),
                                               screen.sharedDownload ? TRUE : FALSE),
                   UpdateError::kSetSharedFolder);
  if (result < 0) return result;
  m_table->sharedDownload = screen.sharedDownload;
  if (!screen.SameMarks(*m_table)) {
    result = SetSMgrTableData(screen);
    if (result < 0) return result;
    // Must follow SetSMgrTableData, which compares the screen's rows with the old marks in m_table
    // to notice a change of "Message".
    m_table->CopyRows(screen);
  }
  return result;
}

int32_t OptionsDataManager::SetSMgrTableData(const OSUOptionsScreenData& screen) {
  int32_t count = 0;
  int32_t result = CountChannels(&count);
  if (result < 0) return result;
  if (count == 0 && !Verify(false, LX_HERE, "NumChannels != 0")) return kUpdateFailed;
  // Channels are counted afresh, because rows loaded earlier may no longer match what the service
  // offers.
  if (screen.rowCount != count &&
      !Verify(false, LX_HERE,
              "!Error in number of channels, cannot save, please re-start the Update Lorvanix "
              "Screen"))
    return kUpdateFailed;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  bool messageChanged = false;
  for (int32_t i = 0; i < screen.rowCount; ++i) {
    const OSUOptionsRowData& row = *screen.rows[i];
    result =
        Checked(dssme->SetCurrentChannel(row.channelName.c_str()), UpdateError::kOptionsByName);
    if (result < 0) return result;
    // Rows are compared by position, so the index is checked against the cached table as well.
    if (Util::CompareStrings(row.channelName.c_str(), "Message", 0) == Util::kEqual && m_table &&
        i < m_table->rowCount && m_table->rows[i]->enabled != row.enabled)
      messageChanged = true;
    result = dssme->SetChannelBackgroundDownloadEnabled(row.enabled ? TRUE : FALSE);
    if (result < 0) return result;
  }
  // The commit comes once, after the loop; a failure on the way returns before it.
  result = Checked(dssme->CommitChannelBackgroundServices(), UpdateError::kSaveBackground);
  if (result < 0) return result;
  if (messageChanged) NotifyLxmsHunting();
  return result;
}

// The screen is told to reload even when the read failed; the result goes back to the service
// either way.
LONG OptionsDataManager::OnChannelUpdatesComplete(void* /*context*/) {
  int32_t result = GetSMgrTableData();
  if (m_screen) m_screen->ReloadOptions(true);
  return result;
}

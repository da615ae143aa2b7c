// The Update Now tab's data manager.
//
//   the table          IsUpdateNowChannel, CountChannels, GetSMgrTableData, GetChannelStatusText
//   the selection      SetSMgrTableData
//   an update          UpdateNow, ResetSelectedChannels, the events, FinishUpdate, CancelUpdate
#include "update/update_now_manager.h"

#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/netclient.h"
#include "host/utilcore/strings.h"

#include "base/log.h"
#include "update/update_errors.h"

namespace {

constexpr int32_t kCancelPolls = 30;
constexpr uint32_t kCancelPollMs = 1000;

// Whether the Update Now tab lists the current channel: any but a payroll channel (whatever
// the edition) that is not hidden; always-updated channels are listed.
bool ListedOnUpdateNow(DeliverySystemServiceManagerChannelWithEvents& dssme, const char* name) {
  if (!*name || IsPayrollChannel(name)) return false;
  BOOL hidden = FALSE;
  if (dssme.GetChannelHidden(&hidden) < 0) return false;
  return hidden == 0;
}

bool StartsWith(const char* text, const char* start) {
  return text && std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

std::string EncodeCommandValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

UpdateNowDataManager::UpdateNowDataManager()
    : m_loaded(false), m_maintenanceSeen(false), m_ulipUpdated(false) {
  DataAllocateMemory();
  if (m_table) m_table->statusText = "Ready...";
  AttachDSSME();
}

UpdateNowDataManager::~UpdateNowDataManager() {
  m_table.reset();
  Unsubscribe();
  DetachDSSME();
}

void UpdateNowDataManager::Unsubscribe() {
  if (DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME()) {
    dssme->RemoveReportEventChannelUpdatesComplete(this);
    dssme->RemoveReportEventChannelStatus(this);
  }
}

void UpdateNowDataManager::DataAllocateMemory() {
  int32_t count = 0;
  if (CountChannels(&count) < 0) return;
  if (count == 0 && !Verify(false, LX_HERE, "NumChannels != 0")) return;
  m_table = std::make_unique<OSUUpdateNowScreenData>(count);
}

bool UpdateNowDataManager::IsUpdateNowChannel(char* name, uint32_t size) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme || size == 0) return false;
  std::memset(name, 0, size);
  if (Checked(dssme->GetChannelName(name, size), UpdateError::kChannelName) < 0) return false;
  return ListedOnUpdateNow(*dssme, name);
}

int32_t UpdateNowDataManager::CountChannels(int32_t* count) {
  return CountListedChannels(UpdateError::kUpdateByIndex, ListedOnUpdateNow, count);
}

void UpdateNowDataManager::GetData(OSUUpdateNowScreenData** out, bool refresh) {
  *out = nullptr;
  if ((refresh || !m_loaded) && GetSMgrTableData() < 0) return;
  if (!m_table) return;
  m_loaded = true;
  *out = m_table.get();
}

bool UpdateNowDataManager::CopyStatusText(OSUUpdateNowScreenData& screen) {
  if (!m_loaded || !m_table) return false;
  screen.statusText = m_table->statusText;
  return true;
}

bool UpdateNowDataManager::CopyResetFlag(OSUUpdateNowScreenData& screen) {
  if (!m_loaded || !m_table) return false;
  screen.resetRequested = m_table->resetRequested;
  return true;
}

bool UpdateNowDataManager::CopyData(OSUUpdateNowScreenData& screen) {
  return m_loaded && m_table && screen.CopyRows(*m_table);
}

int32_t UpdateNowDataManager::GetChannelStatusText(const char* channel, int32_t error,
                                                   Util::TString lastUpdate,
                                                   Util::TString& status) {
  if (error != 0) {
    status = ("Error #" + std::to_string(error)).c_str();
    return 0;
  }
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  BOOL active = FALSE;
  int32_t result = Checked(dssme->GetChannelActive(&active), UpdateError::kActive);
  if (result < 0) return result;
  if (!active) {
    status = "Update is not available";
    return result;
  }
  BOOL pending = FALSE;
  result = Checked(dssme->GetInstallPending(channel, &pending), UpdateError::kInstallPending);
  if (result < 0) return result;
  if (pending) {
    status = "Install pending";
    return result;
  }
  char newData[255] = {};
  result = dssme->GetNewData(channel, newData, sizeof newData);
  if (result < 0) {
    SMGR_ERROR::DisplayModalMessage(UpdateError::kNewData);
  } else if (*newData && !lastUpdate.IsEmpty() &&
             Util::CompareStrings(newData, lastUpdate.c_str(), 0) == Util::kEqual) {
    status = "New files installed";
    return result;
  }
  status = "Nothing new downloaded";
  return result;
}

int32_t UpdateNowDataManager::GetSMgrTableData() {
  int32_t total = 0;
  int32_t result = PrepareChannelTable(*this, m_table, &total);
  if (result < 0) return result;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  int32_t k = 0;
  for (int32_t i = 0; i < total; ++i) {
    result = Checked(dssme->SetCurrentChannel(static_cast<LONG>(i)), UpdateError::kUpdateByIndex);
    if (result < 0) return result;
    char name[50];
    if (!IsUpdateNowChannel(name, sizeof name)) continue;
    if (k >= m_table->rowCount) return kUpdateFailed;
    OSUUpdateNowRowData& row = *m_table->rows[k++];
    BOOL foreground = FALSE;
    result = dssme->GetChannelForegroundDownloadEnabled(&foreground);
    if (result < 0) return result;
    row.selected = foreground == 1 ? 1 : 0;
    BOOL always = FALSE;
    result = dssme->GetAlwaysUpdate(name, &always);
    if (result < 0) return result;
    if (always) row.selected = row.alwaysUpdate = 1;
    char display[255] = {};
    result =
        Checked(dssme->GetDisplayName(name, display, sizeof display), UpdateError::kDisplayName);
    if (result < 0) return result;
    row.channelName = name;
    row.nameField.text = *display ? display : name;
    char page[255] = {};
    result = Checked(dssme->GetHTMLDescriptionFile(name, page, sizeof page),
                     UpdateError::kLinkInformation);
    if (result < 0) return result;
    // The page's address is a value of the command: encoded, it cannot add arguments.
    row.nameField.link = ("lxw:lxbrowser?url=" + EncodeCommandValue(page) +
                          "&unique=y&XOffset=8&Yoffset=8&HideURL=Y")
                             .c_str();
    LONG error = 0;
    result = dssme->GetError(name, &error);
    if (result < 0) return result;
    char last[255] = {};
    result = Checked(dssme->GetLastUpdate(name, last, sizeof last), UpdateError::kLastUpdated);
    if (result < 0) return result;
    if (std::strlen(last) < 2) {
      row.lastUpdate = "";
      row.lastUpdateText = "Never Updated";
    } else {
      row.lastUpdate = last;
      CVWTime time(last);  // the copy's '_' become blanks
      row.lastUpdateText = FormatLastUpdate(time.m_tm).c_str();
    }
    int32_t status = GetChannelStatusText(name, error, row.lastUpdate, row.statusField.text);
    if (Util::CompareStrings(std::string(name).substr(0, 5).c_str(), "ULIP0", 0) == Util::kEqual &&
        (row.statusField.text == "New files installed" ||
         row.statusField.text == "Install pending"))
      m_ulipUpdated = true;
    if (status < 0) return status;
    result = status;
    row.statusField.link = ("lxw:osu_link_geterror?error=" + std::to_string(error) +
                            "&Status=" + row.statusField.text.c_str())
                               .c_str();
  }
  return k != m_table->rowCount ? kUpdateFailed : result;
}

int32_t UpdateNowDataManager::SetSMgrTableData(const OSUUpdateNowScreenData& screen) {
  if (!m_table) return kUpdateFailed;
  m_table->resetRequested = screen.resetRequested;
  m_table->statusText = screen.statusText;
  if (screen.SameMarks(*m_table)) return 0;
  int32_t count = 0;
  int32_t result = CountChannels(&count);
  if (result < 0) return result;
  if (count == 0 && !Verify(false, LX_HERE, "NumChannels != 0")) return kUpdateFailed;
  if (m_table->rowCount != count &&
      !Verify(false, LX_HERE,
              "!Error in number of channels, cannot save, please re-start the Update Lorvanix "
              "Screen"))
    return kUpdateFailed;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  for (int32_t i = 0; i < m_table->rowCount && i < screen.rowCount; ++i) {
    const OSUUpdateNowRowData& row = *screen.rows[i];
    result = Checked(dssme->SetCurrentChannel(row.channelName.c_str()), UpdateError::kUpdateByName);
    if (result < 0) return result;
    if (row.selected == 1 || row.selected == 0) {
      result = dssme->SetChannelForegroundDownloadEnabled(row.selected ? TRUE : FALSE);
      if (result < 0) return result;
    }
  }
  result = Checked(dssme->CommitChannelForegroundServices(), UpdateError::kCommitRequests);
  if (result < 0) return result;
  m_table->CopyRows(screen);
  return result;
}

int32_t UpdateNowDataManager::ResetSelectedChannels(OSUUpdateNowScreenData& table,
                                                    UpdateNowScreenSink* screen) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  int32_t result = 0;
  for (int32_t i = 0; i < table.rowCount; ++i) {
    const OSUUpdateNowRowData& row = *table.rows[i];
    if (row.selected != 1) continue;
    if (m_table) m_table->statusText = Util::TString("Resetting ") + row.nameField.text;
    if (screen) screen->ReloadStatus(true);
    result = dssme->GoodbyKiss();
    if (result < 0) return result;
    result = dssme->ResetChannel(row.channelName.c_str());
    if (result < 0) return result;
  }
  return result;
}

int32_t UpdateNowDataManager::UpdateNow(const char* channel, UpdateNowScreenSink* screen,
                                        OSUUpdateNowScreenData& table) {
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme || !m_table) return kUpdateFailed;
  int32_t result = SetSMgrTableData(table);
  if (result < 0) return result;
  m_maintenanceSeen = false;
  m_ulipUpdated = false;
  if (m_table->resetRequested == 1) {
    result = ResetSelectedChannels(table, screen);
    if (result < 0) SMGR_ERROR::DisplayModalMessage(UpdateError::kReset);
  }
  if (result >= 0) {
    m_table->statusText = "Checking connection...";
    if (screen) screen->ReloadStatus(true);
    dssme->SetReportEventChannelUpdatesComplete(this, screen);
    dssme->SetReportEventChannelStatus(this, screen);
    if (ICNeedsInternetSetup() != 0 && ICRunInternetSetup(WMFrontWindow(), 0, 0) != 0) {
      result = kUpdateFailed;
      SMGR_ERROR::DisplayModalMessage(UpdateError::kConnection);
    } else {
      if (dssme->GoodbyKiss() < 0) SMGR_ERROR::DisplayModalMessage(UpdateError::kStatusOff);
      result = dssme->UpdateNow(channel ? channel : "");
      if (result >= 0) return result;  // the agent runs it; its events end it
      if (result == kUpdateFailed) {
        char version[255] = {};
        int32_t asked = dssme->GetAgentVer(version, sizeof version);
        result = asked < 0 ? asked : kUpdateFailed;
      }
      SMGR_ERROR::DisplayHResultMessage(result);
    }
  }
  // The start failed: it ends as an update does, said so.
  FinishUpdate(screen, "Update Error");
  return result;
}

LONG UpdateNowDataManager::OnChannelStatus(void* context, const char* text, const char* progress) {
  auto* screen = static_cast<UpdateNowScreenSink*>(context);
  if (screen) screen->SetActivityIndicator(false);
  if (!progress || std::strlen(progress) < 2) return 0;
  if (m_table) {
    m_table->statusText = (std::string(text ? text : "") + " " + progress).c_str();
    if (screen) screen->ReloadStatus(true);
  }
  if (!m_maintenanceSeen && text && StartsWith(text, "Maintenance Releases"))
    m_maintenanceSeen = true;
  return 0;
}

int32_t UpdateNowDataManager::FinishUpdate(UpdateNowScreenSink* screen, const char* text) {
  Unsubscribe();
  if (m_table) m_table->resetRequested = 0;
  int32_t result = GetSMgrTableData();
  if (m_table) m_table->statusText = text ? text : "";
  UpdateInProgress = 0;
  if (screen) {
    screen->ReloadStatus(true);
    screen->EnableUpdateStopButton(true, false);
    screen->ReloadUpdateList(true);
    int asked = m_maintenanceSeen ? screen->AskToRestart() : 0;
    if (m_ulipUpdated && asked == 0) screen->AskToRestartForUlip();
  }
  return result;
}

LONG UpdateNowDataManager::OnChannelUpdatesComplete(void* context) {
  return FinishUpdate(static_cast<UpdateNowScreenSink*>(context), "Update Complete.");
}

int32_t UpdateNowDataManager::CancelUpdate(OSUUpdateNowScreenData& /*table*/) {
  if (!UpdateInProgress) return 0;
  DeliverySystemServiceManagerChannelWithEvents* dssme = GetDSSME();
  if (!dssme) return kUpdateFailed;
  int32_t result = Checked(dssme->CancelUpdates(), UpdateError::kStopFailed);
  if (result < 0) return result;
  Unsubscribe();
  if (dssme->GoodbyKiss() < 0) SMGR_ERROR::DisplayModalMessage(UpdateError::kStatusOff);
  // The agent stops in its own time: at most 30 polls a second apart.
  for (int poll = 0; poll < kCancelPolls; ++poll) {
    BOOL busy = FALSE;
    dssme->GetUpdateNowBusy(&busy);
    Sleep(kCancelPollMs);
    if (!busy) break;
  }
  if (m_table) {
    m_table->statusText = "Updates Cancelled...";
    m_table->resetRequested = 0;
  }
  result = GetSMgrTableData();
  UpdateInProgress = 0;
  return result;
}

// The Update Now tab.
//
//   the screen          OnInit, LoadData, the reloads, the buttons' state, the activity box
//   the buttons         Get Updates, Stop Updates, Manage Exclusions
//   the table           TableProc
//   restarting          AskToRestartForPatch, AskToRestartForUlipFiles, ReadULIPApplicability
//   exclusions          showManageExclusions, isDefenderEnabled, ManageExclusions
#include "update/update_now_screen.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/delivery.h"
#include "host/hostmain.h"
#include "host/hostsystem.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/strings.h"
#include "host/uicmd.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "host/winuser.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/usage_event.h"
#include "update/table_rows.h"
#include "update/update_paths.h"

namespace {

// Objects of sub-form 3434.
constexpr int32_t kCaption = 3452;
constexpr int32_t kTable = 3453;
constexpr int32_t kReset = 3455;
constexpr int32_t kGetUpdates = 3456;
constexpr int32_t kStopUpdates = 3457;
constexpr int32_t kStatus = 3458;
constexpr int32_t kActivity = 3459;
constexpr int32_t kManageExclusions = 3462;

constexpr uint32_t kRed = 255;
constexpr uint32_t kGreen = 65280;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr int32_t kUsageCode = 242;
constexpr short kDesktopTitleEntry = 12;  // "Update Lorvanix Desktop" of the host's texts

// A row of the channel table as the form engine reads and writes it.
struct UpdateNowTableRow {
  uint8_t selected;
  char name[256];
  char lastChecked[101];
  char status[256];
};

Util::TString HostText(short list, short entry) {
  return GetIndString(GetLXWinInstance(), list, entry);
}

void KeldoEvent(const char* action) {
  LogUsageEvent(kUsageCode, "KELDO Upgrade Command", action, "Upgrade", "");
}

bool KeldoSwitch(const char* key) {
  return KillSwitchHelper::getInstance()->IsFeatureEnabled("KELDOConfig", key);
}

// A property name of the antivirus status, as the configuration may name one: letters and
// digits only, so that it can be nothing but one argument of the fixed command.
bool PropertyNameIsPlain(const std::string& name) {
  if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (unsigned char c : name)
    if (!std::isalnum(c)) return false;
  return true;
}

// A folder the exclusion may name: absolute, not the file system's root, and without the
// characters that would break out of its quoting in the exclusion's list.
bool FolderIsExcludable(const std::string& folder) {
  if (folder.size() < 2 || folder[0] != '/') return false;
  for (unsigned char c : folder)
    if (c < 0x20 || c == 0x7F || c == '"' || c == ',') return false;
  return true;
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

// ---- the screen -------------------------------------------------------------------------------

OSUUpdateNowScreen::OSUUpdateNowScreen(OneStepUpdateDlg* window)
    : UpdateUISubForm(window, UpdateForms::kUpdateNow),
      m_manager(std::make_unique<UpdateNowDataManager>()) {}

OSUUpdateNowScreen::~OSUUpdateNowScreen() {
  m_data.reset();
  m_manager.reset();
}

bool OSUUpdateNowScreen::OnInit(HWND subForm) {
  FormWinSetRefCon(subForm, this);
  if (!m_data) m_data = std::make_unique<OSUUpdateNowScreenData>(0);
  FormBinding table{kBindTable, kTable, nullptr, sizeof(UpdateNowTableRow)};
  table.tableProc = &OSUUpdateNowScreen::TableProc;
  bool bound = SubFormSetOffsets(subForm, {table,
                                           {kBindCheck, kReset, &m_data->resetRequested, 1},
                                           {kBindHostString, kStatus, &m_data->statusText, 100}});
  FormWinSetObjColor(subForm, kActivity, kRed);
  m_initialized = true;
  std::string caption = HostText(UpdateForms::kHostTexts, 3).c_str();
  m_showManageExclusions = showManageExclusions() ? 1 : 0;
  if (m_showManageExclusions)
    caption += std::string(HostText(UpdateForms::kHostTexts, 11).c_str()).substr(0, 2000);
  FormMgrSetObjTitle(subForm, kCaption, caption.substr(0, 4000).c_str());
  EnableUpdateStopButton(true, false);
  return bound;
}

bool OSUUpdateNowScreen::LoadData() {
  OSUUpdateNowScreenData* data = nullptr;
  m_manager->GetData(&data, false);
  if (!data) return false;
  bool copied = true;
  if (!m_data) {
    m_data = std::make_unique<OSUUpdateNowScreenData>(*data);
  } else {
    if (m_data->rowCount != data->rowCount) m_data->AllocateRows(data->rowCount);
    copied = m_data->Assign(*data);
  }
  if (IsInitialized()) Redraw();
  return copied;
}

bool OSUUpdateNowScreen::Redraw() {
  if (!m_subForm) return false;
  FormMgrRefreshObj(m_subForm, 0);
  return true;
}

bool OSUUpdateNowScreen::SetStatusText(const Util::TString& text, bool redraw) {
  if (m_data) m_data->statusText = text;
  return !redraw || Redraw();
}

bool OSUUpdateNowScreen::ReloadStatus(bool redraw) {
  if (!m_data || !m_manager->CopyStatusText(*m_data)) return false;
  return !redraw || Redraw();
}

bool OSUUpdateNowScreen::ReloadUpdateList(bool redraw) {
  if (!m_data || !m_manager->CopyData(*m_data) || !m_manager->CopyResetFlag(*m_data)) return false;
  return !redraw || Redraw();
}

bool OSUUpdateNowScreen::EnableUpdateStopButton(bool enable, bool redraw) {
  if (!IsInitialized()) return false;
  if (!m_showManageExclusions) {
    LogProgress(LX_HERE, "KELDO: Add Exclusions need to be hidden. Hiding Manage Exclusions");
    FormMgrHideObj(m_subForm, kManageExclusions);
  } else {
    FormMgrShowObj(m_subForm, kManageExclusions);
    if (Util::IsWindowsUserAnAdmin()) {
      KeldoEvent("ManageExclusion Enabled.User is Admin");
      LogProgress(LX_HERE, "KELDO: Login user is an Admin. Enabling Manage Exclusions.");
      FormMgrEnableObj(m_subForm, kManageExclusions);
    } else {
      KeldoEvent("ManageExclusion Disabled.User is NonAdmin");
      LogProgress(LX_HERE, "KELDO: Login user is not an Admin. Disabling Manage Exclusions.");
      FormMgrDisableObj(m_subForm, kManageExclusions);
    }
  }
  if (enable) {
    FormMgrHideObj(m_subForm, kActivity);
    FormMgrEnableObj(m_subForm, kReset);
    FormMgrEnableObj(m_subForm, kGetUpdates);
    FormMgrDisableObj(m_subForm, kStopUpdates);
  } else {
    FormMgrShowObj(m_subForm, kActivity);
    FormMgrDisableObj(m_subForm, kReset);
    FormMgrDisableObj(m_subForm, kGetUpdates);
    FormMgrEnableObj(m_subForm, kStopUpdates);
  }
  return !redraw || Redraw();
}

void OSUUpdateNowScreen::SetActivityIndicator(bool busy) {
  uint32_t color = kRed;
  if (busy) {
    m_indicatorState = 2;
  } else if (m_indicatorState != 0) {
    color = kGreen;
    m_indicatorState = 0;
  } else {
    color = kWhite;
    m_indicatorState = 1;
  }
  if (m_subForm) {
    FormWinSetObjColor(m_subForm, kActivity, color);
    FormMgrRefreshObj(m_subForm, kActivity);
  }
}

// ---- the buttons ------------------------------------------------------------------------------

long OSUUpdateNowScreen::OnObjClick(int32_t object) {
  switch (object) {
    case kGetUpdates:
      GetUpdates();
      break;
    case kStopUpdates:
      CancelUpdate();
      break;
    case kManageExclusions:
      ManageExclusions();
      break;
    default:
      break;
  }
  return 0;
}

void OSUUpdateNowScreen::GetUpdates() {
  if (!m_data) return;
  if (GetAsyncKeyState(VK_CONTROL) < 0) m_data->resetRequested = 1;  // Ctrl+click: reset
  if (UpdateInProgress) return;
  if (m_data->resetRequested &&
      ConfirmMsgO(GetLXWinInstance(), UpdateForms::kHostTexts, kDesktopTitleEntry, 4) != 1) {
    m_data->resetRequested = 0;
    Redraw();
    return;
  }
  SetStatusText("Checking connection...", true);
  UpdateInProgress = 1;
  SetActivityIndicator(true);
  EnableUpdateStopButton(false, true);
  m_manager->UpdateNow("", this, *m_data);
}

int OSUUpdateNowScreen::CancelUpdate() {
  SetStatusText("Cancelling Update...", true);
  int32_t result = m_data ? m_manager->CancelUpdate(*m_data) : -1;
  if (result >= 0) {
    EnableUpdateStopButton(true, true);
    ReloadStatus(false);
    ReloadUpdateList(true);
  }
  return result >= 0 ? 1 : 0;
}

// ---- the table --------------------------------------------------------------------------------

int64_t OSUUpdateNowScreen::TableProc(TollaTableTag* table, short message, intptr_t argument,
                                      void* data) {
  auto* screen = static_cast<OSUUpdateNowScreen*>(FormWinGetRefCon(TableGetForm(table)));
  // Row records go even without a screen: a page's tables end after their window.
  int64_t answer = 0;
  if (RowRecordMessage<UpdateNowTableRow>(message, data, screen && screen->m_tableEdited, 1,
                                          answer))
    return answer;
  if (!screen || !screen->m_data) return 0;
  OSUUpdateNowScreenData& rows = *screen->m_data;
  auto* record = static_cast<UpdateNowTableRow*>(data);
  auto row = static_cast<short>(argument);
  switch (message) {
    case kTableMsgRowCount:
      return rows.rowCount;
    case kTableMsgFetchRow:
      if (record && row >= 0 && row < rows.rowCount) {
        const OSUUpdateNowRowData& r = *rows.rows[row];
        record->selected = r.selected;
        CopyOutText(record->name, sizeof record->name, r.nameField.text.c_str());
        CopyOutText(record->lastChecked, sizeof record->lastChecked, r.lastUpdateText.c_str());
        CopyOutText(record->status, sizeof record->status, r.statusField.text.c_str());
        for (short column = 1; column <= 3; ++column) TableEnableColumn(table, column, false);
      }
      return 0;
    case kTableMsgStoreRow:
      if (record && row >= 0 && row < rows.rowCount) rows.rows[row]->selected = record->selected;
      return 0;
    case kTableMsgCellChanged:
      screen->m_tableEdited = true;
      return 0;
    case kTableMsgCheckToggled: {
      // A ticked box: an always-updated channel cannot be left out.
      short current = TableGetCurrentRow(table);
      if (!record || current < 0 || current >= rows.rowCount) return 1;
      OSUUpdateNowRowData& r = *rows.rows[current];
      if (r.alwaysUpdate) {
        std::string text = "The " + std::string(r.nameField.text.c_str()) + " update " +
                           HostText(UpdateForms::kHostTexts, 8).c_str();
        MessageContextContainer::LXMSG_MessageO(GetLXWinInstance(), nullptr, 4, 3,
                                                UpdateForms::kHostMessages, "Mandatory Update",
                                                text.c_str());
        record->selected = r.selected;
        return 1;
      }
      r.selected = record->selected;
      screen->m_tableEdited = true;
      return 0;
    }
    case kTableMsgColumns: {
      static const TableColumnDesc kColumns[] = {
          {kTableColumnCheck, 0, static_cast<int32_t>(offsetof(UpdateNowTableRow, selected)), 1},
          {kTableColumnText, 0, static_cast<int32_t>(offsetof(UpdateNowTableRow, name)), 256},
          {kTableColumnText, 0, static_cast<int32_t>(offsetof(UpdateNowTableRow, lastChecked)),
           101},
          {kTableColumnText, 0, static_cast<int32_t>(offsetof(UpdateNowTableRow, status)), 256}};
      TableSetOffsets(table, kColumns, 4);
      return 0;
    }
    default:
      return 0;
  }
}

// ---- restarting -------------------------------------------------------------------------------

int OSUUpdateNowScreen::AskToRestartForPatch() {
  if (!PatchType::IsNewPatchAvailable(1) || PatchType::GetDownloadedPatchReleaseNumber() == 0)
    return 0;
  LXInfoMsgO(nullptr, LX_HERE, HostText(UpdateForms::kHostMessages, 91).c_str(), true);
  return 1;
}

int OSUUpdateNowScreen::AskToRestartForUlipFiles() {
  short entry = 197;
  if (CountHostProcesses() > 1) {
    char folder[261] = {};
    if (GetULIPDownloadDirectory(folder, sizeof folder) >= 0) {
      std::set<std::string> names;
      ReadULIPApplicability((std::string(folder) + ".update/.target/").c_str(), names);
      if (!names.empty()) entry = 217;
    }
  }
  LXInfoMsgO(nullptr, LX_HERE, HostText(UpdateForms::kHostMessages, entry).c_str(), false);
  return 1;
}

void ReadULIPApplicability(const char* folder, std::set<std::string>& names) {
  std::string file = std::string(folder ? folder : "") + "ULIP.ini";
  if (Util::_LX_stat(file.c_str()) != 0) return;
  DWORD ms = 0;
  DWORD ls = 0;
  if (!GetHostFileVersion(&ms, &ls)) return;
  uint32_t build = ls >> 16;
  static const char* const kLetters[] = {"", "P", "A", "B", "R"};
  uint32_t letter = build / 1000;
  if (letter < 1 || letter > 4) return;
  std::string key = kLetters[letter] + std::to_string(build % 1000);
  // The value may be long: the buffer grows while the value fills it (up to 64 KiB).
  std::vector<char> value(512);
  for (;;) {
    DWORD length = _UtilGetPrivateProfileString("ULIPApplicability", key.c_str(), "", value.data(),
                                                static_cast<DWORD>(value.size()), file.c_str());
    if (length < value.size() - 2 || value.size() >= 65536) break;
    value.resize(value.size() + 512);
  }
  std::string list = value.data();
  size_t at = 0;
  while (at <= list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string name = list.substr(at, comma - at);
    if (!name.empty()) names.insert(name);
    at = comma + 1;
  }
}

// ---- exclusions -------------------------------------------------------------------------------

bool OSUUpdateNowScreen::showManageExclusions() const {
  if (!KeldoSwitch("KeldoEnabled") || !KeldoSwitch("KeldoUpgrade")) return false;
  const char* provider = HostingProviderName();
  if (provider && *provider && Util::CompareStrings(provider, "NA", 0) != Util::kEqual) {
    LogProgress(LX_HERE, "KELDO: LXDT is running with Hosted Provider.");
    return false;
  }
  if (isDefenderEnabled()) {
    KeldoEvent("Defender AntiVirus is Enabled");
    return true;
  }
  KeldoEvent("Defender AntiVirus is Disabled");
  LogProgress(LX_HERE, "KELDO: Defender is not enabled.");
  return false;
}

bool OSUUpdateNowScreen::isDefenderEnabled() const {
  if (!KeldoSwitch("DoDefenderCheck")) {
    LogProgress(LX_HERE, "KELDO: Defender check is not required.");
    return true;
  }
  std::string property;
  FileSystem::DCE::GetValue2("KELDOConfig", "MpPropertyName", property);
  if (property.empty()) property = "AntivirusEnabled";
  if (!PropertyNameIsPlain(property)) {
    LogError(LX_HERE, "KELDO: the configured property is not a plain name; AntivirusEnabled asked");
    property = "AntivirusEnabled";
  }
  LogProgress(LX_HERE, "KELDO: Doing Defender Enabled Check with property = %s", property.c_str());
  // One fixed command, the property its one argument: the configuration adds nothing else.
  std::string output;
  if (!executeSingleCommand("Get-MpComputerStatus", {property}, output)) return false;
  if (Util::FindString(output.c_str(), "true", 0, Util::kCaseSensitive)) {
    LogProgress(LX_HERE, "KELDO: Defender is enabled for property %s", property.c_str());
    return true;
  }
  LogProgress(LX_HERE, "KELDO: Defender is disabled for property %s", property.c_str());
  return false;
}

void OSUUpdateNowScreen::ManageExclusions() {
  try {
    // The right is the user's now, not when the button was drawn.
    if (!Util::IsWindowsUserAnAdmin()) {
      KeldoEvent("ManageExclusion Disabled.User is NonAdmin");
      return;
    }
    KeldoEvent("AddExclusion");
    CArguments args;
    args.PutString("cmd", "AddExclusion");
    std::string program = Util::ReDirectFile::GetDirectoryFromId(0);
    LogProgress(LX_HERE, "KELDO Update Application Execution Directory Path = %s", program.c_str());
    program = WithoutTrailingSlashes(program);
    if (!FolderIsExcludable(program)) {
      KeldoEvent("Error while adding exclusion");
      return;
    }
    std::string value = "\"" + program + "\"";
    char patch[kPatchPathSize] = {};
    GetPatchPath(patch, 0);
    // Exactly the folder downloads go to: not the folder above it, which may hold the company
    // file, nor a folder of another kind.
    std::string folder = WithoutTrailingSlashes(patch);
    if (!*patch) {
      KeldoEvent("Empty Patch path received");
    } else if (folder.find('/') == std::string::npos || !FolderIsExcludable(folder)) {
      KeldoEvent("Invalid Patch path received");
    } else {
      LogProgress(LX_HERE, "KELDO Update Adding Patch File Path = %s", folder.c_str());
      value += ",\"" + folder + "\"";
    }
    args.PutString("ExclusionPath", value.c_str());
    ExecuteCommand("SystemConfiguration", args);
    short chosen = LXMessageWithButtonsO(
        "Manage Exclusions",
        "You've added exclusions to Windows Defender. For a seamless update process, restart "
        "your computer and then begin the update.",
        {"OK", "View exclusions"});
    if (chosen == 2) {
      KeldoEvent("Display AntiVirus Configuration");
      CArguments show;
      show.PutString("cmd", "Antivirus");
      ExecuteCommand("SystemConfiguration", show);
    } else {
      KeldoEvent("No AntiVirus Configuration Display");
    }
  } catch (const std::exception&) {
    KeldoEvent("Error while adding exclusion");
  }
}

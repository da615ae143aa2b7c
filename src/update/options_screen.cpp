// The Options tab: its objects bound to the screen's copy of the options data, Save and Revert,
// Mark All and Unmark All, the channel table, the lock of automatic update and the usage event
// of saving with automatic update off.
#include "update/options_screen.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/appbase.h"
#include "host/hostmain.h"
#include "host/toollib/strings.h"
#include "host/tracklib.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/usage_event.h"
#include "update/table_rows.h"

namespace {

// Objects of sub-form 3433.
constexpr int32_t kCaption = 3440;
constexpr int32_t kSharedYes = 3441;
constexpr int32_t kSharedNo = 3442;
constexpr int32_t kAutomaticYes = 3443;
constexpr int32_t kAutomaticNo = 3444;
constexpr int32_t kFolder = 3445;
constexpr int32_t kTable = 3446;
constexpr int32_t kMarkAll = 3448;
constexpr int32_t kUnmarkAll = 3449;
constexpr int32_t kSave = 3450;
constexpr int32_t kRevert = 3451;
constexpr int32_t kListCaption = 3461;
constexpr uint32_t kFolderLength = 250;

constexpr int32_t kTrackingCode = 242;

// A row of the channel table as the form engine reads and writes it.
struct OptionsTableRow {
  uint8_t enabled;
  // The column table in TableProc repeats this size as 256; the two have to change together.
  char displayName[256];
};

// -1 means not decided yet, 0 that the lock applies, 1 that it is skipped. Kept for the process
// until ResetAutoUpdateSelectDecision.
int32_t g_skipDecision = -1;

Util::TString HostText(short entry) {
  return GetIndString(GetLXWinInstance(), UpdateForms::kHostTexts, entry);
}

void LogDisableEvent(const char* action) {
  LogUsageEvent(kTrackingCode, "LX_UPDATE_DISABLE", action, "HELP_UPDATE_UI", "");
}

}  // namespace

void TrackingLogEvent(int32_t code, const char* text) {
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker()) tracker->LogEvent(code, text, 0);
}

// Decides once and remembers it, so the usage events below are not logged at each call. "disable"
// skips the lock at once. "skip_hp" leaves out the hosting test, "skip_env" the environment test
// and "skip_hp_env" both; another value runs both.
bool ShouldSkipDisableAutoUpdateSelect() {
  if (g_skipDecision != -1) return g_skipDecision == 1;
  try {
    std::string value;
    FileSystem::DCE::GetValue2("LXDTAutoUpdateOptions", "Select", value);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Set after the value was read: an exception before this point leaves -1, so this call answers
    // false and the next one tries again.
    g_skipDecision = 0;
    if (value == "disable") {
      g_skipDecision = 1;
    } else {
      if (value != "skip_hp" && value != "skip_hp_env") {
        const char* provider = HostingProviderName();
        // A null provider is compared as an empty string, which differs from "NA" and so counts as
        // hosted.
        if (Util::CompareStrings(provider ? provider : "", "NA", 0) != Util::kEqual) {
          LogDisableEvent("LXUpdate Host Provider Disabled");
          g_skipDecision = 1;
        }
      }
      // Runs even when the hosting test has already decided, so one call can log both events.
      if (value != "skip_env" && value != "skip_hp_env" && std::getenv("LXDT_SKIP_AU_DISABLE")) {
        LogDisableEvent("AU Disabled");
        g_skipDecision = 1;
      }
    }
  } catch (const std::exception& e) {
    LogError(LX_HERE, "exception in ShouldSkipDisableAutoUpdateSelect : %s", e.what());
  } catch (...) {
    LogError(LX_HERE, "exception in ShouldSkipDisableAutoUpdateSelect");
  }
  return g_skipDecision == 1;
}

// The next question reads the setting again and may log its usage events again.
void ResetAutoUpdateSelectDecision() { g_skipDecision = -1; }

// Puts the folder beside the company file: "/srv/books/acme.dat" under major version 33 gives
// "/srv/books/DownloadLX33/". Without an open system or a file path the answer is empty.
std::string DefaultSharedFolder() {
  std::string path = SystemIsOpen() && GetLXCurDataFSSpec() ? GetLXCurDataFSSpec() : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  size_t slash = path.size() > 1 ? path.find_last_of('/') : std::string::npos;
  // Only a folder of an absolute path serves; a relative one would name a folder nobody
  // shares.
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return "";
  // Without version information the number is 0, giving "DownloadLX0/".
  const CLXSysVersion* version = GetCurrentSystemVersion();
  return path.substr(0, slash + 1) + "DownloadLX" + std::to_string(version ? version->major : 0) +
         "/";
}

// ---- the screen -------------------------------------------------------------------------------

OSUOptionsScreen::OSUOptionsScreen(OneStepUpdateDlg* window, int16_t id)
    : UpdateUISubForm(window, id),
      m_manager(std::make_unique<OptionsDataManager>(this)),
      m_defaultSharedFolder(DefaultSharedFolder().c_str()) {
  if (!LoadData())
    Verify(false, LX_HERE, "Options Screen could not get Data from Data Manager Layer");
  // A shared download without a folder takes the one beside the company file; a folder the
  // user saved stays as it is.
  if (m_data && m_data->sharedDownload && !m_defaultSharedFolder.IsEmpty() &&
      m_data->downloadFolder.IsEmpty()) {
    EnableSaveRevert(true, false);
    m_data->downloadFolder = m_defaultSharedFolder;
    m_manager->SaveData(*m_data);
    // Reads the manager's record back, so the screen shows what the manager holds after the save.
    LoadData();
    EnableSaveRevert(false, false);
  }
}

// The manager goes first: its destructor ends the subscription, so no end-of-update notice can
// call ReloadOptions on a screen that is being taken apart.
OSUOptionsScreen::~OSUOptionsScreen() {
  m_manager.reset();
  m_data.reset();
}

bool OSUOptionsScreen::OnInit(HWND subForm) {
  // TableProc is static and finds its screen through this pointer.
  FormWinSetRefCon(subForm, this);
  // The bindings below take addresses inside the record, so one must exist even when loading
  // failed; it then has no rows.
  if (!m_data) m_data = std::make_unique<OSUOptionsScreenData>(0);
  FormBinding table{kBindTable, kTable, nullptr, sizeof(OptionsTableRow)};
  table.tableProc = &OSUOptionsScreen::TableProc;
  // The Yes and No buttons of a choice are bound to the same byte. These addresses must stay valid
  // while the form lives, so m_data may be refilled but not replaced.
  bool bound = SubFormSetOffsets(
      subForm, {{kBindRadio, kAutomaticYes, &m_data->automaticUpdate, 1},
                {kBindRadio, kAutomaticNo, &m_data->automaticUpdate, 1},
                {kBindRadio, kSharedYes, &m_data->sharedDownload, 1},
                {kBindRadio, kSharedNo, &m_data->sharedDownload, 1},
                {kBindHostString, kFolder, &m_data->downloadFolder, kFolderLength},
                table});
  FormMgrSetObjTitle(subForm, kCaption, HostText(2).c_str());
  FormMgrSetObjTitle(subForm, kListCaption, HostText(10).c_str());
  // Comes before the calls below, which do nothing on a screen that is not initialized.
  m_initialized = true;
  EnableSaveRevert(false, false);
  EnableUpdateList(m_data->automaticUpdate != 0);
  // An update may already be running when the tab is first opened; its caption and locks are then
  // applied at once.
  if (UpdateInProgress) SetUpdateInProgress(true);
  return bound;
}

long OSUOptionsScreen::OnObjChange(int32_t object) {
  // A change of an object counts as an edit, whichever object it was, so Save and Revert are
  // enabled before the cases are told apart.
  long answer = EnableSaveRevert(true, false) ? 1 : 0;
  switch (object) {
    case kSharedYes:
      // Switching the shared choice replaces the folder shown, including one the user typed: Yes
      // takes the default shared folder, No the local folder last read.
      m_data->downloadFolder = m_defaultSharedFolder;
      Redraw();
      return 0;
    case kSharedNo:
      m_data->downloadFolder = m_data->localFolder;
      Redraw();
      return 0;
    case kAutomaticYes:
      EnableUpdateList(true);
      return 0;
    case kAutomaticNo:
      EnableUpdateList(false);
      return 0;
    default:
      return answer;
  }
}

long OSUOptionsScreen::OnObjClick(int32_t object) {
  switch (object) {
    case kMarkAll:
    case kUnmarkAll:
      // Changes the screen's copy alone; the service learns of the marks at Save.
      if (m_data) m_data->MarkAll(object == kMarkAll ? 1 : 0);
      EnableSaveRevert(true, false);
      Redraw();
      break;
    case kSave:
      Save(true);
      break;
    case kRevert:
      Revert(true);
      break;
    default:
      break;
  }
  return 0;
}

bool OSUOptionsScreen::Save(bool redraw) {
  if (m_data) m_manager->SaveData(*m_data);  // the manager reports its own failures
  // Runs whether or not the save succeeded and takes the manager's cached record, so the screen
  // falls back to the values the manager holds.
  LoadData();
  // Must follow LoadData: with redraw set, this call also tests the reloaded automatic setting and
  // sends the tracking text when it is off.
  if (redraw) EnableSaveRevert(false, true);
  m_dirty = false;
  return true;
}

// Undoes edits by copying the manager's cached record over the screen's; the service is not asked
// again.
bool OSUOptionsScreen::Revert(bool redraw) {
  LoadData();
  if (redraw) {
    EnableSaveRevert(false, false);
    // A click on Yes or No may have switched the list, so it is set again to suit the restored
    // value.
    EnableUpdateList(m_data && m_data->automaticUpdate != 0);
    Redraw();
  }
  m_dirty = false;
  return true;
}

bool OSUOptionsScreen::LoadData() {
  OSUOptionsScreenData* data = nullptr;
  m_manager->GetData(&data, false);
  if (!data) return false;
  bool copied = true;
  // A record is created only when there is none. Otherwise the same object is filled again, with
  // its rows resized first if the count differs, because the form holds addresses inside it.
  if (!m_data)
    m_data = std::make_unique<OSUOptionsScreenData>(*data);
  else if (m_data->rowCount != data->rowCount)
    m_data->AllocateRows(data->rowCount), copied = m_data->Assign(*data);
  else
    copied = m_data->Assign(*data);
  if (IsInitialized()) Redraw();
  return copied;
}

// The manager calls this when channel updates end. It takes over rows through CopyData and does
// not run the full LoadData.
bool OSUOptionsScreen::ReloadOptions(bool redraw) {
  if (!IsInitialized() || !m_data) return false;
  if (!m_manager->CopyData(*m_data)) return false;
  return !redraw || Redraw();
}

bool OSUOptionsScreen::Redraw() {
  if (!m_subForm) return false;
  FormMgrRefreshObj(m_subForm, 0);
  return true;
}

// Acts only on a real change of state, and m_dirty moves with the buttons. Asking for the state
// already in force answers true without drawing or tracking.
bool OSUOptionsScreen::EnableSaveRevert(bool enable, bool redraw) {
  if (!IsInitialized()) return false;
  bool changed = false;
  if (enable && !m_saveRevertEnabled) {
    FormMgrEnableObj(m_subForm, kSave);
    FormMgrEnableObj(m_subForm, kRevert);
    m_saveRevertEnabled = true;
    m_dirty = true;
    changed = true;
  } else if (!enable && m_saveRevertEnabled) {
    FormMgrDisableObj(m_subForm, kSave);
    FormMgrDisableObj(m_subForm, kRevert);
    m_saveRevertEnabled = false;
    m_dirty = false;
    changed = true;
  }
  // Beyond this point the buttons have just changed and the caller wanted a redraw; in this file
  // only Save(true) asks for that.
  if (!changed || !redraw) return true;
  bool drawn = Redraw();
  if (m_data && m_data->automaticUpdate == 0) {
    const CLXSysVersion* version = GetCurrentSystemVersion();
    // For major version 33 and release 4 the text ends in "MAJOR_VER=33 CURRENT_RELEASE=4";
    // without version information both numbers are 0.
    std::string text =
        Util::FormatString("TARGETED_PATCH AutoUpdate=Disabled MAJOR_VER=%d CURRENT_RELEASE=%d",
                           version ? version->major : 0, version ? version->release : 0);
    TrackingLogEvent(kTrackingCode, text.c_str());
  }
  return drawn;
}

bool OSUOptionsScreen::EnableUpdateList(bool enable) {
  if (!IsInitialized()) return false;
  // Repeated requests end here, which spares the form a needless refresh.
  if (m_listEnabled == enable) return true;
  for (int32_t object : {kTable, kMarkAll, kUnmarkAll}) {
    if (enable)
      FormMgrEnableObj(m_subForm, object);
    else
      FormMgrDisableObj(m_subForm, object);
  }
  m_listEnabled = enable;
  return Redraw();
}

// While an update runs, the caption changes and the list and both Yes/No choices are disabled; the
// end of the update reverses this.
bool OSUOptionsScreen::SetUpdateInProgress(bool flag) {
  if (!IsInitialized()) return false;
  FormMgrSetObjTitle(m_subForm, kCaption, HostText(flag ? 7 : 2).c_str());
  if (flag) EnableUpdateList(false);
  for (int32_t object : {kAutomaticYes, kAutomaticNo, kSharedYes, kSharedNo}) {
    if (flag)
      FormMgrDisableObj(m_subForm, object);
    else
      FormMgrEnableObj(m_subForm, object);
  }
  // The list comes back only with automatic update on, since its marks are disabled while that
  // choice is No.
  if (!flag && m_data && m_data->automaticUpdate) EnableUpdateList(true);
  return Redraw();
}

bool OSUOptionsScreen::ApplyAutoUpdateLock() {
  if (!IsInitialized()) return false;
  // A decision to skip leaves the choice free and still answers true.
  if (ShouldSkipDisableAutoUpdateSelect()) return true;
  // Sets the screen's copy only; the service gets the value with the next save.
  if (m_data) m_data->automaticUpdate = 1;  // Yes, and the choice locked
  FormMgrDisableObj(m_subForm, kAutomaticNo);
  FormMgrDisableObj(m_subForm, kAutomaticYes);
  return Redraw();
}

int64_t OSUOptionsScreen::TableProc(TollaTableTag* table, short message, intptr_t argument,
                                    void* data) {
  auto* screen = static_cast<OSUOptionsScreen*>(FormWinGetRefCon(TableGetForm(table)));
  // Row records go even without a screen: a page's tables end after their window.
  int64_t answer = 0;
  // Handled before the screen is looked at, so that row records are dealt with even when the form
  // no longer has one.
  if (RowRecordMessage<OptionsTableRow>(message, data, screen && screen->m_tableEdited, 0, answer))
    return answer;
  if (!screen || !screen->m_data) return 0;
  OSUOptionsScreenData& rows = *screen->m_data;
  auto* record = static_cast<OptionsTableRow*>(data);
  short row = static_cast<short>(argument);
  switch (message) {
    case kTableMsgRowCount:
      return rows.rowCount;
    case kTableMsgFetchRow:
      // The engine's row number is checked before use: with three rows, 0 to 2 are served and
      // others leave the record untouched.
      if (record && row >= 0 && row < rows.rowCount) {
        record->enabled = rows.rows[row]->enabled;
        CopyOutText(record->displayName, sizeof record->displayName,
                    rows.rows[row]->displayName.c_str());
        TableEnableColumn(table, 1, false);  // the names are not the user's to change
      }
      return 0;
    case kTableMsgStoreRow:
      // Only the mark is taken back, as the name column is disabled for editing.
      if (record && row >= 0 && row < rows.rowCount) rows.rows[row]->enabled = record->enabled;
      return 0;
    case kTableMsgCellChanged:
      screen->m_tableEdited = true;
      return 0;
    case kTableMsgCheckToggled: {
      // The engine hands a ticked box over here alone: the row takes it.
      short current = TableGetCurrentRow(table);
      if (record && current >= 0 && current < rows.rowCount)
        rows.rows[current]->enabled = record->enabled;
      screen->m_tableEdited = true;
      // A tick is an edit like a changed button, so Save and Revert become available without a
      // redraw.
      screen->EnableSaveRevert(true, false);
      return 0;
    }
    case kTableMsgColumns: {
      // Static, so the descriptions outlive this call. The offsets tie the columns to
      // OptionsTableRow: the check box to enabled, the text to displayName.
      static const TableColumnDesc kColumns[] = {
          {kTableColumnCheck, 0, static_cast<int32_t>(offsetof(OptionsTableRow, enabled)), 1},
          {kTableColumnText, 0, static_cast<int32_t>(offsetof(OptionsTableRow, displayName)), 256}};
      TableSetOffsets(table, kColumns, 2);
      return 0;
    }
    default:
      return 0;
  }
}

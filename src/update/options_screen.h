// The Options tab of the update window (sub-form 3433): automatic update, shared download,
// the download folder and the channels that download in the background. Changes wait in the
// screen's copy until Save hands them to the options data manager, or Revert reloads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"

#include "update/data_managers.h"
#include "update/update_dialog.h"

// Sends one usage-tracking event (code and text) through the host's tracker; nothing without
// one.
void TrackingLogEvent(int32_t code, const char* text);

// Whether the user may choose Automatic Update No: the configuration's "disable", else no
// hosting provider and no LXDT_SKIP_AU_DISABLE in the environment (each test skipped as the
// configuration says). Decided once per process.
bool ShouldSkipDisableAutoUpdateSelect();
// Forgets the decision (tests).
void ResetAutoUpdateSelectDecision();

// The folder shared downloads go to by default: the company file's folder (else the one the
// host's preferences name) followed by "DownloadLX<major version>/". Empty when no absolute
// path is known.
std::string DefaultSharedFolder();

class OSUOptionsScreen : public OneStepUpdateDlg::UpdateUISubForm, public OptionsScreenSink {
 public:
  OSUOptionsScreen(OneStepUpdateDlg* window, int16_t id = UpdateForms::kOptions);
  ~OSUOptionsScreen() override;

  bool OnInit(HWND subForm) override;
  long OnObjClick(int32_t object) override;
  long OnObjChange(int32_t object) override;
  bool Save(bool redraw) override;
  bool Revert(bool redraw) override;
  bool LoadData() override;
  bool ApplyAutoUpdateLock() override;
  bool SetUpdateInProgress(bool flag) override;
  bool ReloadOptions(bool redraw) override;
  bool EnableSaveRevert(bool enable, bool redraw);
  bool EnableUpdateList(bool enable);

  static int64_t TableProc(TollaTableTag* table, short message, intptr_t argument, void* data);

  OSUOptionsScreenData* GetData() const { return m_data.get(); }
  OptionsDataManager* GetManager() const { return m_manager.get(); }
  const Util::TString& GetDefaultSharedFolder() const { return m_defaultSharedFolder; }

 private:
  bool Redraw();

  std::unique_ptr<OSUOptionsScreenData> m_data;
  bool m_tableEdited = false;
  bool m_saveRevertEnabled = true;
  bool m_listEnabled = true;
  std::unique_ptr<OptionsDataManager> m_manager;
  Util::TString m_defaultSharedFolder;
};

// The Update Now tab of the update window (sub-form 3434): the update channels with their
// last check and status, the status line, the activity box, and Get Updates (Ctrl+click:
// reset first), Stop Updates, Reset Update and Manage Exclusions. The data manager's events
// drive the status line, the box and the buttons while an update runs; when it ends the user
// may be asked to restart.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"

#include "update/update_dialog.h"
#include "update/update_now_manager.h"

class OSUUpdateNowScreen : public OneStepUpdateDlg::UpdateUISubForm, public UpdateNowScreenSink {
 public:
  explicit OSUUpdateNowScreen(OneStepUpdateDlg* window);
  ~OSUUpdateNowScreen() override;

  BaseDataManager* GetDataManager() override { return m_manager.get(); }
  bool OnInit(HWND subForm) override;
  long OnObjClick(int32_t object) override;
  bool LoadData() override;

  bool SetStatusText(const Util::TString& text, bool redraw);
  bool ReloadStatus(bool redraw) override;
  bool ReloadUpdateList(bool redraw) override;
  bool EnableUpdateStopButton(bool enable, bool redraw) override;
  void SetActivityIndicator(bool busy) override;
  int AskToRestart() override { return AskToRestartForPatch(); }
  int AskToRestartForUlip() override { return AskToRestartForUlipFiles(); }

  // Get Updates and Stop Updates, as their clicks run them; CancelUpdate answers 1 when the
  // update stopped.
  void GetUpdates();
  int CancelUpdate();

  // The restart prompts: a downloaded maintenance release, or the program updates, whose
  // ULIP.ini names what applies to this release when other Lorvanix processes run.
  static int AskToRestartForPatch();
  static int AskToRestartForUlipFiles();

  // Manage Exclusions (the antivirus exclusions of the program and download folders).
  bool showManageExclusions() const;
  bool isDefenderEnabled() const;

  static int64_t TableProc(TollaTableTag* table, short message, intptr_t argument, void* data);

  OSUUpdateNowScreenData* GetData() const { return m_data.get(); }
  UpdateNowDataManager* GetManager() const { return m_manager.get(); }
  int32_t IndicatorState() const { return m_indicatorState; }

 private:
  bool Redraw();
  void ManageExclusions();

  std::unique_ptr<OSUUpdateNowScreenData> m_data;
  bool m_tableEdited = false;
  std::unique_ptr<UpdateNowDataManager> m_manager;
  int32_t m_indicatorState = 2;
  int32_t m_showManageExclusions = 0;
};

// The names ULIP.ini's [ULIPApplicability] lists for the host program's release, read from
// the folder; none when the file, the program's version or the key is missing.
void ReadULIPApplicability(const char* folder, std::set<std::string>& names);

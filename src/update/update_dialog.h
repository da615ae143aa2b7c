// The update window "Update Lorvanix Desktop" (form 3426): one window with the agent's version
// and a sub-tab control of three tabs, Overview, Options and Update Now, each a screen over
// its data manager. Here: the window object, the base of its screens, the procedures that
// route the form engine's events to them, the batch command that reopens the window, and the
// Overview screen. At most one window object exists.
#pragma once

#include <cstdint>
#include <memory>

#include "host/formlib.h"
#include "host/uicmd.h"
#include "host/utilcore/tstring.h"

#include "update/data_managers.h"
#include "update/screen_data.h"

class OSUOverviewScreen;
class OSUOptionsScreen;
class OSUUpdateNowScreen;

// Resource ids of the window and its tabs.
namespace UpdateForms {
constexpr int32_t kWindow = 3426;
constexpr int32_t kAgentVersion = 3427;
constexpr int32_t kSubTabs = 3428;
constexpr int32_t kTabOverview = 3429;
constexpr int32_t kTabOptions = 3430;
constexpr int32_t kTabUpdateNow = 3431;
constexpr int16_t kOverview = 3432;
constexpr int16_t kOptions = 3433;
constexpr int16_t kUpdateNow = 3434;
constexpr int32_t kClose = 3463;
// Host string lists: the window's texts, and the list its messages name.
constexpr short kHostTexts = 14501;
constexpr short kHostMessages = 5100;
}  // namespace UpdateForms

class OneStepUpdateDlg {
 public:
  // The base of the window's screens: a sub-form of the window with its data.
  class UpdateUISubForm {
   public:
    UpdateUISubForm(OneStepUpdateDlg* window, int16_t id) : m_id(id), m_window(window) {}
    virtual ~UpdateUISubForm();
    UpdateUISubForm(const UpdateUISubForm&) = delete;
    UpdateUISubForm& operator=(const UpdateUISubForm&) = delete;

    virtual BaseDataManager* GetDataManager() { return nullptr; }
    virtual bool IsInitialized() const { return m_initialized && m_subForm; }
    // Binds the sub-form's fields and sets its texts; the binding's success.
    virtual bool OnInit(HWND subForm) = 0;
    virtual long OnSubFormInit(HWND subForm);
    virtual long OnSubFormShown(HWND subForm);
    virtual long OnSubFormEvent59() { return -1; }
    virtual long OnSubFormQueryClose(int16_t /*value*/, bool flag) { return flag ? 0 : 1; }
    virtual long OnObjClick(int32_t /*object*/) { return 0; }
    virtual FormProcPtr GetSubFormProc();
    virtual bool Save(bool redraw);
    virtual bool Revert(bool redraw);
    virtual bool LoadData() { return false; }
    // The Options screen's: whether the user may turn automatic update off, applied each
    // time the tab is shown, and the lock while an update runs.
    virtual bool ApplyAutoUpdateLock() { return true; }
    virtual bool SetUpdateInProgress(bool /*flag*/) { return true; }
    // What a value change of a bound object does (the Options screen's).
    virtual long OnObjChange(int32_t /*object*/) { return 0; }

    int16_t GetId() const { return m_id; }
    bool IsDirty() const { return m_dirty; }
    HWND GetSubForm() const { return m_subForm; }
    OneStepUpdateDlg* GetWindow() const { return m_window; }

   protected:
    int16_t m_id;
    OneStepUpdateDlg* m_window;  // not owned
    HWND m_subForm = nullptr;
    bool m_dirty = false;
    bool m_initialized = false;
  };

  OneStepUpdateDlg();
  virtual ~OneStepUpdateDlg();
  OneStepUpdateDlg(const OneStepUpdateDlg&) = delete;
  OneStepUpdateDlg& operator=(const OneStepUpdateDlg&) = delete;

  bool Init(int16_t startCode);

  virtual bool OnFormCreate() { return false; }
  virtual long OnGetSubFormProc(int32_t tab, FormProcPtr* procedure);
  virtual bool OnIsFormDirty() const;
  virtual long OnClose();
  virtual long OnObjClick(int32_t object);
  virtual void OnDestroy();
  virtual long OnSaveAndClose();
  virtual long OnGetHelpTopic(Util::TString& topic) const;
  virtual long OnQueryClose(int16_t value, bool flag);
  virtual long OnSave();
  virtual long OnGetStartTab() const;
  virtual void OnSaveRestoreInfo(HWND window);
  virtual bool OnFormEvent80() { return false; }
  virtual BatchCommand* GetBatchCommand() const;

  static long FormProc(HWND form, short event, int32_t object, intptr_t param);
  static long SubTabProc(SubTabHandle subTab, short message, int32_t tab, FormProcPtr* procedure);
  // The procedure of the Overview and Update Now sub-forms; the Options sub-form adds its
  // value changes and its showing.
  static long SubFormProc(HWND subForm, short event, int32_t object, intptr_t param);
  // The screen a sub-form shows, found from its window and the tab shown; null none.
  static UpdateUISubForm* ScreenOf(HWND subForm);

  HWND GetForm() const { return m_form; }
  UpdateUISubForm* GetCurrentScreen() const { return m_current; }
  OSUOverviewScreen* GetOverview() const { return m_overview.get(); }
  OSUOptionsScreen* GetOptions() const { return m_options.get(); }
  OSUUpdateNowScreen* GetUpdateNow() const { return m_updateNow.get(); }
  ParentScreenDataManager* GetParentManager() const { return m_parentManager.get(); }
  Util::TString& AgentVersionText() { return m_agentVersion; }
  void SetForm(HWND form) { m_form = form; }

 private:
  HWND m_form = nullptr;
  int32_t m_startCode = 0;
  std::unique_ptr<OSUOverviewScreen> m_overview;
  std::unique_ptr<OSUOptionsScreen> m_options;
  std::unique_ptr<OSUUpdateNowScreen> m_updateNow;
  UpdateUISubForm* m_current = nullptr;
  std::unique_ptr<ParentScreenDataManager> m_parentManager;
  Util::TString m_agentVersion;
};

// The Overview tab (sub-form 3432): whether automatic update is on, and the Update Now button.
class OSUOverviewScreen : public OneStepUpdateDlg::UpdateUISubForm {
 public:
  explicit OSUOverviewScreen(OneStepUpdateDlg* window);
  ~OSUOverviewScreen() override;
  BaseDataManager* GetDataManager() override { return m_manager.get(); }
  bool OnInit(HWND subForm) override;
  long OnObjClick(int32_t object) override;
  bool LoadData() override;
  OverviewDataManager* GetManager() const { return m_manager.get(); }
  const OSUOverviewScreenData* GetData() const { return m_data.get(); }

 private:
  std::unique_ptr<OSUOverviewScreenData> m_data;
  std::unique_ptr<OverviewDataManager> m_manager;
};

// The command that opens the update window again ("lxw:update_service").
class LXUpdateLXCommandBatchCommand : public LXCommandBatchCommand {
 public:
  LXUpdateLXCommandBatchCommand();
  ~LXUpdateLXCommandBatchCommand() override;
  int32_t DefaultIconID() const override { return 10118; }
};

// Opens the update window or brings the open one to the front. True also when no window
// opened because there is no channel or the agent's version could not be read (the data
// manager has said why).
bool ShowOneStepUpdateDlg();
// The window object while one exists.
OneStepUpdateDlg* CurrentUpdateDlg();
// Closes the window at module stop.
void CloseUpdateDlg();

// The payroll send centre ("Send/Receive Data", form 890): a tab strip whose payroll tab shows
// the payroll sub-form (form 850) over a payroll object. The window is modal: a deferred message
// shows it after the opening command has returned, and the window object goes as soon as its
// modal loop ends, giving back its payroll and feature locks.
#pragma once

#include <cstdint>
#include <memory>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/payaux.h"
#include "host/toollib/locks.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "lxonline/payroll_entry_points.h"
#include "payroll/payroll_lists.h"

constexpr int32_t kFormSendCentre = 890;
constexpr int32_t kFormPayrollSend = 850;
constexpr int32_t kFormPayrollMessages = 853;
constexpr int32_t kSendCentreObjTabs = 891;
constexpr int32_t kSendCentreTabPayroll = 892;
constexpr int32_t kSendCentreTabEFilePay = 893;

// The tab a caller asks for.
enum OL_SEND_TAB : int32_t { kSendTabPayroll = 0, kSendTabEFilePay = 1 };

// What the window answers when it is asked whether it may close.
enum FormQueryCloseActionType : int32_t { kFormQueryCloseAllow = 0 };

// The news that payroll data was sent (carries nothing). Visible, so that the sink list of its
// notification, which sinks of other binaries join, is exported.
class __attribute__((visibility("default"))) CNotifySentOnlinePayroll {};
template <>
NotifyLinkedList* CNotify<CNotifySentOnlinePayroll>::s_pNotifyList;

class COLSendWnd;

// One tab's content.
class COLSendSubForm {
 public:
  COLSendSubForm(int32_t formId, COLSendWnd* owner) : m_formId(formId), m_owner(owner) {}
  virtual ~COLSendSubForm() = default;
  COLSendSubForm(const COLSendSubForm&) = delete;
  COLSendSubForm& operator=(const COLSendSubForm&) = delete;
  virtual void OnBeforeDisplay() {}
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnIdle() {}
  virtual bool HasItemsToSend() { return false; }
  virtual bool Init(bool /*flag*/) { return false; }
  virtual FormProcPtr GetFormProc() = 0;
  // The help topic of the payroll tab; 1.
  virtual int32_t OnGetHapID(Util::TString* topic);
  virtual void OnDestroy() { m_manager = nullptr; }
  virtual bool BindFormData(HWND subForm) = 0;
  // The sub-form's first event: its form manager is kept and its data bound; 0 when bound.
  virtual long OnSubFormInit(HWND manager, short event, int32_t object, intptr_t subForm);

  int32_t m_formId;
  COLSendWnd* m_owner;
  HWND m_manager = nullptr;
};

class CPayrollSendForm : public COLSendSubForm {
 public:
  explicit CPayrollSendForm(COLSendWnd* owner);
  ~CPayrollSendForm() override;
  bool HasItemsToSend() override;
  bool Init(bool flag) override;
  FormProcPtr GetFormProc() override;
  bool BindFormData(HWND subForm) override;
  COLPayroll* GetPayroll() const { return m_payroll.get(); }

 private:
  std::unique_ptr<COLPayroll> m_payroll;
};

class LX_EXPORT COLSendWnd {
 public:
  COLSendWnd(OL_SEND_TAB tab, bool payrollTab);
  // Copying would free the sub-forms twice: a window object is not copied.
  COLSendWnd(const COLSendWnd&) = delete;
  COLSendWnd& operator=(const COLSendWnd&) = delete;
  virtual ~COLSendWnd();
  virtual bool OnCreate(HWND form, long a);
  virtual int OnGetHapID(Util::TString* topic);
  virtual void OnDestroy();
  virtual bool OnIsFormDirty() { return false; }
  virtual FormQueryCloseActionType OnQueryClose(short mode, bool flag);
  virtual bool OnGetSubFormProc(SubTabHandle strip, short tab, FormProcPtr* proc);
  virtual long OnGetStartTab(SubTabHandle strip);

  // The rights, the PIN, the locks and the desktop; then the window shows after the caller.
  static void StartSendWindow(OL_SEND_TAB tab, bool initFlag, bool closeWindows);
  // Runs the modal window; false.
  bool DisplayUI();
  // Whether a tab is offered once the payroll tab's sub-form started.
  bool Init(bool flag);
  void ActivateTab(int tab);
  // The sub-form of the active tab of the window that owns the form manager; null once the
  // window has been told of its end.
  static COLSendSubForm* GetSubFormObject(HWND manager);
  static bool GetGoOnline() { return m_bGoOnline; }
  static void SetGoOnline(bool on) { m_bGoOnline = on; }
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);
  static long SubTabProc(SubTabHandle strip, short message, int32_t tab, FormProcPtr* proc);
  CPayrollSendForm* GetPayrollSubForm() const { return m_payrollSubForm.get(); }

  // True while a send centre is shown.
  static bool m_bGoOnline;

 private:
  COLSendSubForm* m_currentSubForm = nullptr;
  std::unique_ptr<CPayrollSendForm> m_payrollSubForm;
  std::unique_ptr<COLSendSubForm> m_efilePaySubForm;  // never made in this system
  HWND m_form = nullptr;
  LXPLock m_payrollLock;
  CFeatureLock m_featureLock;
  OL_SEND_TAB m_startTab;
  bool m_efilePayOffered = false;
  bool m_payrollOffered;
};

// Shows the send centre: posted by StartSendWindow, it owns the window object until then.
class CreateOLSendWindowMsg : public AppMsg {
 public:
  explicit CreateOLSendWindowMsg(std::unique_ptr<COLSendWnd> window)
      : m_window(std::move(window)) {}
  void ProcessMsg() override;

 private:
  std::unique_ptr<COLSendWnd> m_window;
};

// The tax tables brought up to date after a send centre in which payroll data was sent.
class DelayedTTInstall : public AppMsg {
 public:
  void ProcessMsg() override;
};

// The payroll sub-form procedure (form 850) and the messages window's (853).
long PayrollSubFormProc(HWND manager, short event, int32_t object, intptr_t param);
long PayrollMessagesProc(HWND form, short event, int32_t object, intptr_t param);

// Module start and stop: the payroll library asks its PIN through this module; at the stop the
// module-wide payroll state goes.
void PayrollInitMod();
void PayrollTermMod();

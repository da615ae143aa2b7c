// appbase: the host's application base as the module calls it: notifications, deferred
// application messages, user rights, the open company file and the application modes.
#pragma once

#include <cstdint>

#include "host/utilcore/status.h"
#include "host/win.h"

#pragma GCC visibility push(default)

// ---- notifications --------------------------------------------------------------------------

class CNotificationBase;

// The sinks of one notification kind; the first field counts them.
class NotifyLinkedList {
 public:
  int32_t m_count = 0;
  void Add(CNotificationBase* sink);
  void Remove(CNotificationBase* sink);
  CNotificationBase* At(int32_t index) const;

 private:
  struct Node;
  Node* m_head = nullptr;
};

class CNotificationBase {
 public:
  CNotificationBase() = default;
  virtual ~CNotificationBase() = default;
  virtual void NotifyPasser(CNotificationBase* sink, const void* data) = 0;
  // Calls every sink of the list with the data; a sink may leave while it is called.
  static void NotifyHelper(NotifyLinkedList* list, const void* data);
};

// One instantiation per notification kind. The library that owns a kind defines its sink
// list (s_pNotifyList), so sinks of every binary meet in one list.
template <class T>
class __attribute__((visibility("default"))) CNotify : public CNotificationBase {
 public:
  static void NotifyAll(const T* data) {
    if (s_pNotifyList) NotifyHelper(s_pNotifyList, data);
  }
  void NotifyPasser(CNotificationBase* sink, const void* data) override {
    static_cast<CNotify<T>*>(sink)->OnNotify(static_cast<const T*>(data));
  }
  virtual void OnNotify(const T* data) = 0;
  static NotifyLinkedList* List() { return s_pNotifyList; }

 protected:
  CNotify() {
    if (!s_pNotifyList) s_pNotifyList = new NotifyLinkedList();
    s_pNotifyList->Add(this);
  }
  ~CNotify() override {
    if (!s_pNotifyList) return;
    s_pNotifyList->Remove(this);
    if (s_pNotifyList->m_count == 0) {
      delete s_pNotifyList;
      s_pNotifyList = nullptr;
    }
  }

 private:
  static NotifyLinkedList* s_pNotifyList;
};

// A company file was opened (or is about to be reopened at once).
class CNotifyDataOpenSystem {
 public:
  explicit CNotifyDataOpenSystem(bool openAgainSoon = false) : m_openAgainSoon(openAgainSoon) {}
  bool OpenAgainSoon() const { return m_openAgainSoon; }

 private:
  bool m_openAgainSoon;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataOpenSystem>::s_pNotifyList;

// ---- deferred application messages ----------------------------------------------------------

// Constructing a message posts it to the host's queue; after the current handler returns,
// the host calls ProcessMsg once and then deletes the message.
class AppMsg {
 public:
  explicit AppMsg(void* userEvents = nullptr);
  virtual ~AppMsg();
  virtual void ProcessMsg() = 0;
  AppMsg(const AppMsg&) = delete;
  AppMsg& operator=(const AppMsg&) = delete;
};

// A message that keeps its place in the order of posting: each one carries the next number
// of the host's sequence.
class SequencedAppMsg : public AppMsg {
 public:
  SequencedAppMsg();
  ~SequencedAppMsg() override;
  uint64_t GetSequence() const { return m_sequence; }

 private:
  uint64_t m_sequence;
};

// ---- the host's frame and its windows --------------------------------------------------------
// The open windows are put aside (and brought back) around a task that needs the frame alone.
void SaveTemporaryDesktop();
void RestoreTemporaryDesktop();
// The host's reminders are held back while a modal task runs.
void DisableReminders();
void EnableReminders(int32_t showPending);
bool RemindersDisabled();
// Brings the window to the front of the host's windows.
void ChooseWindow(HWND window);
// The main frame's domain bar shows online banking when it is active; the menus are built
// again from the features in use.
void ShowOnlineBankingIfActive();
void BuildAllMenus();

// ---- switching the company file ------------------------------------------------------------
// Closes the open company file (asking first where the host would); false when it stays open.
bool CloseSystem(int32_t askSave, int32_t closeWindows, int32_t reserved, int32_t notify);
// Lets the user open a company file: 0 when one is open afterwards.
int32_t OpenSystem(int32_t mode);

// ---- rights and modes -----------------------------------------------------------------------

// Whether the current user may use the feature (action); with showRefusal set a refusal is
// explained to the user.
bool FeaturePermissionAvailable(int32_t feature, int32_t action, int32_t showRefusal);

// The gate before a feature is launched: the user's right, with the host's refusal message
// when showRefusal is set.
class ApproveLaunchFeature {
 public:
  ApproveLaunchFeature(int32_t feature, int32_t action, bool showRefusal)
      : m_feature(feature), m_action(action), m_showRefusal(showRefusal) {}
  Util::Status ApproveAll() const;

 private:
  int32_t m_feature;
  int32_t m_action;
  bool m_showRefusal;
};

bool MultiUserMode();
bool SystemIsOpen();
bool IsWebConnectMode();
void SetWebConnectMode(bool on);
// Full path of the open company file ("" when none).
const char* GetLXCurDataFSSpec();
// The host module's instance (its own resources).
HINSTANCE GetLXWinInstance();

struct CLXSysVersion {
  int32_t release;
  int32_t major;
  int32_t minor;
};
const CLXSysVersion* GetCurrentSystemVersion();

#pragma GCC visibility pop

// appbase: the host's application base as the module calls it: notifications, deferred
// application messages, user rights, the open company file and the application modes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "host/utilcore/status.h"
#include "host/utilcore/variant.h"
#include "host/win.h"

#pragma GCC visibility push(default)

// ---- notifications --------------------------------------------------------------------------

class CAbstractEdListElement;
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

// The company file is about to close.
class CNotifyDataCloseSystem {};
template <>
NotifyLinkedList* CNotify<CNotifyDataCloseSystem>::s_pNotifyList;

// The host asks the modules for usage-tracking information; kind 5 asks at the end of a
// session of the host.
class CNotifyTracking {
 public:
  explicit CNotifyTracking(int32_t kind) : m_kind(kind) {}
  int32_t GetKind() const { return m_kind; }

 private:
  int32_t m_kind;
};
constexpr int32_t kTrackingSessionSummary = 5;
template <>
NotifyLinkedList* CNotify<CNotifyTracking>::s_pNotifyList;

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

// ---- application parameters ---------------------------------------------------------------------

// The host's application parameters: 32-bit values under a main key, a level and a name, kept
// in the settings folder for the user, as the host keeps them in the registry. Each answers 0
// when it succeeded (a read: when the value was there).
class CAppParameters {
 public:
  static int32_t ReadValueData(int32_t mainKey, int32_t level, const char* name, uint32_t* value);
  static int32_t WriteValueData(int32_t mainKey, int32_t level, const char* name, uint32_t value);
  static int32_t DeleteValueNameData(int32_t mainKey, int32_t level, const char* name);
};
constexpr int32_t kAppParameterAbsent = 2;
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
// Asked for while work runs on the file, the close waits until that work has ended.
bool CloseSystem(int32_t askSave, int32_t closeWindows, int32_t reserved, int32_t notify);
// Lets the user open a company file: 0 when one is open afterwards. After a close that waits,
// 0 when the user chose another file, which opens when the close is carried out.
int32_t OpenSystem(int32_t mode);

// ---- rights and modes -----------------------------------------------------------------------

// A user of the company file. The company file keeps its users by name (the console's --user,
// else the login name); each gets the next 16-bit id the first time it opens the file, the
// first user 0.
class CUser {
 public:
  CUser(int16_t id, std::string name) : m_id(id), m_name(std::move(name)) {}
  int16_t GetUserID() const { return m_id; }
  const std::string& GetName() const { return m_name; }

 private:
  int16_t m_id;
  std::string m_name;
};
// The user of this session (user 0 while no company file is open or the file cannot record
// a new user); valid until the next call.
const CUser* GetCurrentUser();

// Whether the current user may use the feature (action); with showRefusal set a refusal is
// explained to the user.
bool FeaturePermissionAvailable(int32_t feature, int32_t action, int32_t showRefusal);
// Whether the current user is the company file's administrator (the user named "Admin"), who
// holds every right.
bool CurrentUserIsAdminUser();
// Whether the current user may use the account (action) of the account type: the rights of the
// register the type belongs to (credit cards, else banking); with showRefusal set a refusal is
// explained to the user.
bool AccountPermissionAvailable(int32_t accountType, int32_t accountRecNum, int32_t action,
                                int32_t showRefusal);
// Whether the current user may act on an element of a list (action 5: edit it) in the list's
// view: the rights of the list's feature, 90 plus the list's type (91 the accounts list);
// with showRefusal set a refusal is explained to the user.
bool ListPermissionAvailable(short listType, int32_t view, int32_t action,
                             const CAbstractEdListElement* element, bool showRefusal,
                             int32_t reserved);
// The program feature of a register view (transaction type), whose rights govern creating such
// transactions; 0 for a view the host does not know.
int32_t TViewToFeature(int32_t view);
// The display name of the permission area that holds the feature ("" for none).
std::string FeaturePermissionAreaName(int32_t feature);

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
// Whether the host was started to import one Web Connect file (and may close after it).
bool IsWebConnectAutoCloseCheck();
void SetWebConnectAutoCloseCheck(bool on);
// Full path of the open company file ("" when none).
const char* GetLXCurDataFSSpec();
// The host module's instance (its own resources).
HINSTANCE GetLXWinInstance();

// ---- persistent values and tokens -------------------------------------------------------------
struct VARIANT;

// A named store of values the host keeps from one run to the next (in the settings folder);
// each value is written as it is set, so nothing set is lost when the host ends abruptly.
class CPersistentAggregateValueManager {
 public:
  // The store of the name (kind 3: kept across runs); null when it cannot be opened.
  static CPersistentAggregateValueManager* Create(const char* name, int32_t kind);
  static void Destroy(CPersistentAggregateValueManager* store);
  // False when no value of the name is kept.
  bool ReadValue(const char* name, Util::Variant& value) const;
  // False when the value cannot be kept.
  bool WriteValue(const char* name, const Util::Variant& value);
  // Writes every value again (behaviour 1: at once); false when that fails.
  bool Save(int32_t behaviour);
  // The same values as texts of variants, as the global values' callers use them:
  // non-negative when stored or read (value set, the caller clears it), negative otherwise.
  int32_t SetValue(const char* name, const VARIANT& value);
  int32_t GetValue(const char* name, VARIANT* value) const;

  CPersistentAggregateValueManager(const CPersistentAggregateValueManager&) = delete;
  CPersistentAggregateValueManager& operator=(const CPersistentAggregateValueManager&) = delete;

 private:
  explicit CPersistentAggregateValueManager(std::string name) : m_name(std::move(name)) {}
  ~CPersistentAggregateValueManager() = default;
  std::string m_name;
};

// The host's store of the simple authentication tokens of the maker's services
// ("PayrollService"): a file of the settings folder that only its owner may read or change.
// Tokens are secrets: nothing here logs or shows one.
class SimpleAuthTokenStore {
 public:
  static SimpleAuthTokenStore& GetInstance();
  // The token of the name; false when none is kept, or the file can be read or changed by
  // anyone but its owner (it is then not read at all).
  bool GetSimpleAuthToken(const char* name, std::string& token) const;
  // Keeps the token of the name (an empty one removes it); false when it cannot be written or
  // holds a line break.
  bool SetSimpleAuthToken(const char* name, const std::string& token);

 private:
  SimpleAuthTokenStore() = default;
};

// ---- profile and global values --------------------------------------------------------------
// The host's profile values (the user's, kept in "profile.ini" of the settings folder) and the
// company's global values (a persistent store of their own), texts by key. The host defines
// the keys of its profile: the online services' status keys exist from the start with the
// value "suspended".
class CProfileManager {
 public:
  static CProfileManager* Create();
  // Non-negative with value set (the caller clears it) when the key holds a value; negative
  // when it holds none.
  int32_t GetValue(const char* key, VARIANT* value);
};

class CProfileManagerHelper {
 public:
  // Non-negative when stored (kept on disk when persist is set).
  static int32_t SetValue(const char* key, const VARIANT& value, bool persist);
};

// The company's store of global values (the store "Global" of the persistent values).
class CAccessGlobalValueCache {
 public:
  CAccessGlobalValueCache();
  ~CAccessGlobalValueCache();
  CAccessGlobalValueCache(const CAccessGlobalValueCache&) = delete;
  CAccessGlobalValueCache& operator=(const CAccessGlobalValueCache&) = delete;
  // Null while no company file is open.
  CPersistentAggregateValueManager* operator->() const { return m_manager; }
  CPersistentAggregateValueManager* Get() const { return m_manager; }

 private:
  CPersistentAggregateValueManager* m_manager;
};

struct CLXSysVersion {
  int32_t release;
  int32_t major;
  int32_t minor;
};
const CLXSysVersion* GetCurrentSystemVersion();

// What the host tells its windows of the display: smallDisplay is 1 on a screen below 1024 by
// 768 pixels (the windows take their smaller sizes), else 0.
struct LXSystemMetricsTag {
  int32_t smallDisplay;
};
const LXSystemMetricsTag* LXGetSystemMetrics();

#pragma GCC visibility pop

// The online banking centre's master controller: one instance for the life of the process.
// It runs the express centre (its front end, or the host's native form) and the advanced
// bank-feeds centre, and keeps the flags the launcher and the bank-feeds exports share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// A text handed to the centre's front end: a block of CoTaskMemAlloc with exactly the text's
// characters (no NUL after them) and their number.
struct _stXMLData {
  char* data = nullptr;
  uint32_t size = 0;
};

class COLBCenterMasterController {
 public:
  // Which centre a run operation built last.
  enum class Centre { kNone, kNative, kWPF, kAdvanced };

  static COLBCenterMasterController* GetInstance();
  // Whether the centre reminds of unsent items when it is left.
  void SetRemindOnLeaving(bool remind) { m_remindOnLeaving = remind; }
  bool GetRemindOnLeaving() const { return m_remindOnLeaving; }
  // Tells the advanced centre's front end that its transaction list changed, when its window
  // is shown. 0.
  // Not built yet: the front end's bridge (nothing is sent).
  long NotifyAdvancedTransactionListChanged() { return 0; }

  bool IsWPFOLBCenterRunning() const { return m_running == Centre::kWPF; }
  bool IsAdvancedOLBCenterRunning() const { return m_running == Centre::kAdvanced; }
  void SetHasFdpBanks(bool has) { m_hasFdpBanks = has; }
  bool GetHasFdpBanks() const { return m_hasFdpBanks; }
  // While clear the run operations build their centre without showing it.
  void SetDisplay(bool display) { m_display = display; }
  bool GetDisplay() const { return m_display; }
  void SetAcquireTransactionCompleted(bool done) { m_acquireCompleted = done; }
  bool IsAcquireTransactionCompleted() const { return m_acquireCompleted; }

  // Open the centre, or bring the open one up. text and flag are the callers' (null and 0).
  // Not built yet: the centres' windows themselves; the headless host records which centre
  // was built and whether it was shown.
  void RunOLBCenter(const char* text, int32_t flag);
  void RunWPFOLBCenter(const char* text, int32_t flag);
  void RunAdvancedOLBCenter(const char* text, int32_t flag);
  Centre LastRun() const { return m_running; }
  int32_t ShownCount() const { return m_shown; }
  // The centre was closed (and tests start over).
  void Reset();
  // Tears the centre down: what it built and the front end's state.
  void Cleanup() { m_running = Centre::kNone; }

  // The front end's commands, run by name with one text: the handler's answer, -1 when the
  // front end has no command of the name.
  // Not built yet: the front end's own commands ("HandleFISelectionChange",
  // "UpdateOnlineAccountsCollection", "RunGoOnline"); what the front end registers is run.
  using CommandHandler = std::function<long(const _stXMLData* data)>;
  long ExecuteCommand(const char* name, const _stXMLData* data);
  // Registers (an empty handler removes) the front end's command of the name.
  void SetCommandHandler(const std::string& name, CommandHandler handler);

 private:
  COLBCenterMasterController() = default;
  void Run(Centre centre);
  bool m_remindOnLeaving = true;
  bool m_hasFdpBanks = false;
  bool m_display = true;
  bool m_acquireCompleted = false;
  Centre m_running = Centre::kNone;
  int32_t m_shown = 0;
  std::map<std::string, CommandHandler> m_commands;
};

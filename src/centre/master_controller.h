// The online banking centre's master controller: one instance for the life of the process.
// It runs the express centre (its front end, or the host's native form) and the advanced
// bank-feeds centre, and keeps the flags the launcher and the bank-feeds exports share. The
// front end lives in the bridge library, held loaded while a centre is open; each centre is a
// modeless window of this module showing the lines the front end laid out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "lxonline/xml_buffer.h"

// A text handed to the centre's front end goes in a _stXMLData block with exactly the text's
// characters (no NUL after them) and their number.

class COLBCenterData;
class COLBCenterDataProvider;
class COLBCenterNotifySinks;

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
  long NotifyAdvancedTransactionListChanged();
  // Closes the bank-feeds Transactions List form of the workflow controller (the argument is
  // not read; the Web Connect import passes ""): 0, or -101 when no list is open.
  // Not built yet: the Transactions List form, which nothing opens yet, so the answer is -101;
  // the Web Connect import's call before a chosen file is read.
  long CloseWorkflowTransactionList(const char* argument);

  // The centre's window exists and its running flag is set.
  bool IsWPFOLBCenterRunning() const;
  bool IsAdvancedOLBCenterRunning() const;
  // The window exists and was shown (a run with the display flag clear builds it hidden).
  bool IsCentreVisible() const;
  bool IsAdvancedCentreVisible() const;
  void SetHasFdpBanks(bool has) { m_hasFdpBanks = has; }
  bool GetHasFdpBanks() const { return m_hasFdpBanks; }
  // While clear the run operations build their centre without showing it.
  void SetDisplay(bool display) { m_display = display; }
  bool GetDisplay() const { return m_display; }
  void SetAcquireTransactionCompleted(bool done) { m_acquireCompleted = done; }
  bool IsAcquireTransactionCompleted() const { return m_acquireCompleted; }

  // Open the centre, or bring the open one up; text is not read, mode goes to the front end
  // (callers pass null and 0). 0, -319 when the bridge cannot be loaded or has no front end,
  // -308 when it lacks the centre's entry, -312 (the advanced centre) when no bank has online
  // accounts. The express centre lists the banks with online accounts, their accounts and how
  // many items each has to send and has received; the advanced one each online account's
  // bank-feeds transactions, as the workflow controller loads them.
  // Not built yet: the access gate of restricted editions, the advanced centre's US-dollar
  // check and the account summary window.
  long RunOLBCenter(const char* text, int32_t mode);
  long RunWPFOLBCenter(const char* text, int32_t mode);
  long RunAdvancedOLBCenter(const char* text, int32_t mode);
  Centre LastRun() const { return m_running; }
  int32_t ShownCount() const { return m_shown; }
  // The centre's window of the front end (198) or of the advanced centre (229); null when none.
  HWND CentreWindow() const;
  HWND AdvancedCentreWindow() const;
  // The centre was closed (and tests start over): closes the windows, lets the bridge go.
  void Reset();
  // Tears the centre down: what it built and the front end's state.
  void Cleanup() {
    m_running = Centre::kNone;
    ReleaseCentreObjects();
  }
  // A centre window is being destroyed: forgets it and, with no centre left, lets the bridge
  // go.
  void OnCenterFormDestroyed(HWND form);

  // The front end's commands, run by name with one text: the handler's answer, -1 when the
  // front end has no command of the name.
  // Not built yet: the front end's own commands ("HandleFISelectionChange",
  // "UpdateOnlineAccountsCollection", "RunGoOnline"); what the front end registers is run.
  using CommandHandler = std::function<long(const _stXMLData* data)>;
  long ExecuteCommand(const char* name, const _stXMLData* data);
  // Registers (an empty handler removes) the front end's command of the name.
  void SetCommandHandler(const std::string& name, CommandHandler handler);

  // ---- the centre's data and its refresh (center_forms.cpp) --------------------------------
  // The centre's data and sinks live from the bridge's initialisation to the next Cleanup.
  COLBCenterData* GetCenterData() const { return m_centerData.get(); }
  COLBCenterDataProvider* GetDataProvider() const { return m_provider.get(); }
  COLBCenterNotifySinks* GetNotifySinks() const { return m_sinks.get(); }
  // The selected institution of the centre's data; empty while no centre is open.
  const Util::TString& GetSelectedFIName() const;
  // The centre's data must be loaded again before the front end hears of it next.
  bool IsDirty() const { return m_dirty; }
  // A change made elsewhere: while the centre's window is shown, marks the data dirty and,
  // with reloadNow, hands it over at once. 0.
  long RequestRefresh(bool reloadNow);
  // Payments, mail or online transactions changed: the account summary in the advanced mode,
  // else the centre's window when shown. 0.
  long OnOnlineItemsChanged();
  long OnAccountSummaryChanged();
  // The advanced centre, when shown: its bank-feeds data again (the record number is not
  // read); an account's new balance text; an account's refresh (-308 without its entry, else
  // the load's or conversion's code); a list's change. 0 unless said.
  long OnAdvancedTransactionsDownloaded(int32_t recNum);
  long NotifyAccountBalanceChanged(int32_t recNum, const char* balance);
  long RefreshAdvancedAccount(int32_t listKind, bool enabled, bool selected, int32_t recNum);
  long NotifyAdvancedEdListChanged(int32_t listKind, bool enabled, bool selected, bool changed);
  // While dirty: loads the data, converts it and hands it to the front end's entry (an empty
  // document after a failure), then clears dirty. The first entry's answer (-308 without it),
  // or the load's or conversion's code; 0 and nothing done while clean.
  long ReloadOLBCenterData();
  long ReloadAdvanceBankfeedsData();
  long ReloadAccountSummaryData();
  // The data converted as it stands (NotifyOLBCenterData) or loaded again first
  // (RefreshOLBCenterAndReply) into xml and handed to the front end: the entry's answer, -308
  // without it, -306 (nothing handed over) when loading or converting failed.
  long NotifyOLBCenterData(Util::TString& xml);
  long RefreshOLBCenterAndReply(Util::TString& reply);
  // Loads the centre's data by its provider: the banks, once the bank-feeds accounts (when
  // the company has bank-feeds banks), the accounts by both passes, the inbox and the outbox;
  // the first failing step's code. -306 while no centre is open.
  long LoadCenterData();
  // The bank-feeds workflow's account (decimal record number) has new downloads.
  void RefreshAccountFromManageConnection(const char* recNumText);

 private:
  COLBCenterMasterController() = default;
  // Makes the centre's data and registers its sinks; ReleaseCentreObjects deletes them.
  void MakeCentreObjects();
  void ReleaseCentreObjects();
  // The centre's data loaded and written as the centre's document: 0, or the code of the step
  // that failed (xml then empty).
  long LoadAndConvert(Util::TString& xml);
  std::unique_ptr<COLBCenterData> m_centerData;
  std::unique_ptr<COLBCenterDataProvider> m_provider;
  std::unique_ptr<COLBCenterNotifySinks> m_sinks;
  bool m_dirty = false;
  bool m_fdpReloadPending = true;
  // Loads the bridge (when not held) and checks that it has a front end; 0 or -319.
  long InitializeBridge();
  void* BridgeEntry(const char* name) const;
  // Hands the centre data to the front end's entry and shows its lines in a window of the
  // form; 0 or -308.
  long Open(Centre centre, const char* entry, const std::string& data, int32_t mode);
  void ReleaseBridge();
  void* m_bridge = nullptr;
  HWND m_centreForm = nullptr;
  HWND m_advancedForm = nullptr;
  bool m_centreShown = false;
  bool m_advancedShown = false;
  bool m_remindOnLeaving = true;
  bool m_hasFdpBanks = false;
  bool m_display = true;
  bool m_acquireCompleted = false;
  Centre m_running = Centre::kNone;
  int32_t m_shown = 0;
  std::map<std::string, CommandHandler> m_commands;
};

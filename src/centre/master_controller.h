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
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "lxonline/entry_points.h"
#include "lxonline/xml_buffer.h"

// The front end's buffer: on the way in its text ends at a NUL or at its byte count, whichever
// comes first; the reply travels in a new block of the reply's characters and a NUL, the count
// including the NUL.

// The centre's result codes; their texts are the entries of the module's string list 134.
constexpr long kCentreUnexpected = -301;
constexpr long kCentreNotImplemented = -303;
constexpr long kCentreNameTooLongOrNoBank = -304;
constexpr long kCentreNoInput = -305;
constexpr long kCentreXmlConversion = -306;
constexpr long kCentreDllEntry = -308;
constexpr long kCentreNoBID = -309;
constexpr long kCentreSendFailed = -310;
constexpr long kCentreItemNotFound = -311;
constexpr long kCentreWrongItemType = -314;
constexpr long kCentreCloseFailed = -324;
// The company file refused the change (beyond the list of texts: its text is the default one).
constexpr long kCentreNotWritten = kLXBCentreNotWritten;
constexpr long kCentreDataLoading = -313;
constexpr long kCentreNoMessages = -321;
constexpr long kCentreNoPermission = -322;
constexpr long kCentreInitialization = -319;
// The item lookups' code for a record the centre data lacks.
constexpr long kCentreRecordNotFound = -117;

class COLBCenterData;
class COLBCenterDataProvider;
class COLBCenterXMLConverterRuleEngine;

// The current user lacks a right the centre needs: one of an online account's, or one of the
// centre's features. An administrator never does.
bool IsOLBCenterAccessRestricted();

class COLBCenterNotifySinks;

class COLBCenterMasterController {
 public:
  // Which centre a run operation built last.
  enum class Centre { kNone, kNative, kWPF, kAdvanced };
  // A command's handler: the front end's text in, the reply out; 0 or a centre code.
  using Handler = long (COLBCenterMasterController::*)(Util::TString& inOut);
  // A handler put in place of a command's own (tests, and the console's doors).
  using CommandOverride = std::function<long(Util::TString& inOut)>;

  static COLBCenterMasterController* GetInstance();
  ~COLBCenterMasterController();
  COLBCenterMasterController(const COLBCenterMasterController&) = delete;
  COLBCenterMasterController& operator=(const COLBCenterMasterController&) = delete;

  // ---- the centre data: made when a centre opens, dropped by Cleanup. The commands that need
  // it answer -319 without it. ----
  COLBCenterData* GetCenterData() const { return m_centerData.get(); }
  void SetCenterData(std::unique_ptr<COLBCenterData> data);
  // The centre data's selected institution ("" without centre data).
  const Util::TString& GetSelectedFIName() const;
  COLBCenterDataProvider* GetDataProvider() const { return m_provider.get(); }
  void SetDataProvider(std::unique_ptr<COLBCenterDataProvider> provider);
  // The centre data loaded again from the company file by the provider, as when the centre
  // opens (the selected institution kept while it has online accounts): 0, -313 without data
  // or provider, or the failing load's code.
  long ReloadCentreData();

  // ---- flags ---------------------------------------------------------------------------------
  // Whether the centre reminds of unsent items when it is left.
  void SetRemindOnLeaving(bool remind) { m_remindOnLeaving = remind; }
  bool GetRemindOnLeaving() const { return m_remindOnLeaving; }
  void SetHasFdpBanks(bool has) { m_hasFdpBanks = has; }
  bool HasFdpBanks() const { return m_hasFdpBanks; }
  // While clear the run operations build their centre without showing it.
  void SetDisplay(bool display) { m_display = display; }
  bool GetDisplay() const { return m_display; }
  void SetAcquireTransactionCompleted(bool done) { m_acquireCompleted = done; }
  bool IsAcquireTransactionCompleted() const { return m_acquireCompleted; }
  bool IsPopupDialogOpen() const { return m_popupDialogOpen; }
  bool IsWorkflowRunning() const { return m_workflowRunning; }
  void SetWorkflowRunning(bool running) { m_workflowRunning = running; }
  // Set while going online talks to the bank: the centre's forms refuse to close.
  bool IsLiveConnection() const { return m_liveConnection; }
  void SetLiveConnection(bool live) { m_liveConnection = live; }
  bool GetXPPEnabledUI() const { return m_xppEnabledUI; }
  // The centre's data must be loaded again before the front end hears of it next.
  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool dirty) { m_dirty = dirty; }
  // Set by Cleanup: the next load of the centre data reads the bank-feeds banks once more.
  bool IsFdpReloadPending() const { return m_fdpReloadPending; }
  void SetFdpReloadPending(bool pending) { m_fdpReloadPending = pending; }

  // Tells the advanced centre's front end that its transaction list changed, when its window
  // is shown. 0.
  long NotifyAdvancedTransactionListChanged();

  // ---- the centres ---------------------------------------------------------------------------
  // The centre's window exists and its running flag is set.
  bool IsWPFOLBCenterRunning() const;
  bool IsAdvancedOLBCenterRunning() const;
  // The window exists and was shown (a run with the display flag clear builds it hidden).
  bool IsCentreVisible() const;
  bool IsAdvancedCentreVisible() const;

  // Open the centre, or bring the open one up; mode goes to the front end (the launcher passes
  // 0). Each run asks the access gate first (a user without the centre's rights is warned and
  // nothing opens: 0), then OKToOpen, which takes exclusive use of the centre; the first bank
  // with online accounts is selected (RunOLBCenter: the bank of the account named by text, when
  // given) and the centre's document handed to the front end. 0, -319 when the bridge cannot be
  // loaded or has no front end, -308 when it lacks the centre's entry, -312 (the advanced
  // centre) when no bank has online accounts. The advanced centre first asks for a US-dollar
  // account, and a second run brings up the account summary when it is open. The express
  // centre's window lists the banks with online accounts, their accounts and how many items
  // each has to send and has received; the advanced one each online account's downloaded
  // transactions as the store holds them.
  // The windows are forms of the module that show the front end's lines (CentreFormProc).
  long RunOLBCenter(const char* text, int32_t mode);
  long RunWPFOLBCenter(const char* text, int32_t mode);
  long RunAdvancedOLBCenter(const char* text, int32_t mode);
  Centre LastRun() const { return m_running; }
  int32_t ShownCount() const { return m_shown; }
  // The centre's window of the front end (198) or of the advanced centre (229); null when none.
  HWND CentreWindow() const;
  HWND AdvancedCentreWindow() const;
  // The centre was closed (and tests start over): closes the windows, drops the centre data and
  // its provider, lets the bridge go.
  void Reset();
  // Tears the centre down: what it built (its data, provider and sinks) and the front end's
  // state; the flags stay, and the bank-feeds banks are read again at the next load.
  void Cleanup();
  // A centre window is being destroyed: forgets it and, with no centre window left, closes the
  // bank feeds it showed and the centre as "ClosingOLBCenter" does (exclusive use given back,
  // the centre torn down, the bridge let go).
  void OnCenterFormDestroyed(HWND form);
  // The native centre's form (the host form that carries the front end's window) ended: the
  // centre closes as "ClosingOLBCenter" closes it.
  void OnNativeCentreClosed(HWND form);
  // While going online talks to the bank the centre's windows refuse to close: the user is told
  // why, and true is answered.
  bool RefuseCloseWhileLive() const;
  // The bridge's entry of that name without arguments, when it has it.
  void CallBridgeNotice(const char* entry) const;
  // The centre form's new size to the front end's main view.
  void OnGetRectForOlbCenterMain(int64_t value1, int64_t value2) const;
  // Whether a centre may open: takes exclusive use of the centre (context 1), which stays
  // taken until the centre closes; with no bank with online accounts it explains or offers the
  // set-up, and gives the context back when the user declines.
  unsigned char OKToOpen();

  // ---- the front end's commands ----------------------------------------------------------------
  // Runs one command with the front end's buffer: -303 for a name the table lacks (the buffer
  // untouched), -305 for a null buffer or text (nothing written); otherwise the handler's code,
  // with its reply, or the code's text, in a new block of the buffer.
  long ExecuteCommand(const char* name, _stXMLData* data);
  // The same on a text: -303 for a name the table lacks or a row without a handler (the text as
  // it was); a non-zero code puts its text in place of the reply. No exception leaves it: one
  // is logged and answers -301.
  long ExecuteCommand(const char* name, Util::TString& inOut);
  bool HasCommand(const char* name) const;
  // The names of the table, in its (case-blind) order.
  std::vector<std::string> CommandNames() const;
  // Puts a handler in place of the command's own (an empty one restores it); false when the
  // table has no command of the name.
  bool SetCommandHandler(const std::string& name, CommandOverride handler);
  // The text of a centre code: entry -code-300 of string list 134 for -302 to -324, entry 1
  // for any other code.
  static Util::TString GetErrorText(long code);

  // ---- handlers of the controller itself
  // ---------------------------------------------------------
  long SetPopupDialogOpenState(Util::TString& inOut);
  long SetDownloadForAllFIs(Util::TString& inOut);
  long SetXPPEnabledUI(Util::TString& inOut);
  // Runs the card offer's host command: only the host browser on an https address.
  long InvokeAMEXAppCard(Util::TString& inOut);
  // Goes online from the centre with its marks and download choices (center_online.cpp).
  long RunGoOnline(Util::TString& inOut);

  // ---- item commands (center_item_commands.cpp) ------------------------------------------------
  // Listing: the collection's document of the centre data as it stands.
  long GetOnlineAccountsCollectionXML(Util::TString& inOut);
  long GetOutboxOnlinePaymentsCollectionXML(Util::TString& inOut);
  long GetOutboxBillPaymentsCollectionXML(Util::TString& inOut);
  long GetOutboxTransfersCollectionXML(Util::TString& inOut);
  long GetOutboxMessagesCollectionXML(Util::TString& inOut);
  long GetOutboxPICollectionXML(Util::TString& inOut);
  long GetOutboxPCCollectionXML(Util::TString& inOut);
  long GetInboxMessageCollectionXML(Util::TString& inOut);
  long GetInboxPIResponseCollectionXML(Util::TString& inOut);
  long GetInboxAlertCollectionXML(Util::TString& inOut);
  long GetTransactionHistoryForPICreationXML(Util::TString& inOut);
  long GetTransactionHistoryForPCCreationXML(Util::TString& inOut);
  // Marking: a table document of rows with "ItemID" and "ToBeSent"; each row's mark is set, and
  // the last row's outcome is the command's (as the front end expects); then the centre
  // document is the reply.
  long UpdateOutboxOnlinePaymentsCollection(Util::TString& inOut);
  long UpdateOutboxBillPaymentsCollection(Util::TString& inOut);
  long UpdateOutboxTransfersCollection(Util::TString& inOut);
  long UpdateOutboxMessagesCollection(Util::TString& inOut);
  long UpdateOutboxPICollection(Util::TString& inOut);
  long UpdateOutboxPCCollection(Util::TString& inOut);
  // "record#flag": the one account chosen for download (or none).
  long UpdateOnlineAccountsCollection(Util::TString& inOut);
  // Deleting: an item id (-305 when empty); the item asks the user where it must.
  long DeleteOnlinePaymentItem(Util::TString& inOut);
  long DeleteBillPaymentItem(Util::TString& inOut);
  long DeleteTransferItem(Util::TString& inOut);
  long DeleteMessageItem(Util::TString& inOut);
  long DeletePIItem(Util::TString& inOut);
  long DeletePCItem(Util::TString& inOut);
  long DeleteMessageReceivedItem(Util::TString& inOut);
  long DeletePIResponseItem(Util::TString& inOut);
  long DeleteAlertItem(Util::TString& inOut);
  long ClosingOLBCenter(Util::TString& inOut);
  long DoCloseLXForm(Util::TString& inOut);
  long SetTestingEnvironment(Util::TString& inOut);
  // Closes the bank-feeds Transactions List form of the workflow controller (the argument is
  // not read; the Web Connect import passes ""): 0, or -101 when no list is open.
  long CloseWorkflowTransactionList(const char* argument);
  long CloseWorkflowTransactionList(Util::TString& inOut);

  // ---- host forms (center_host_forms.cpp) -------------------------------------------------------
  long OpenLXFormWriteChecks(Util::TString& inOut);
  long OpenLXFormTransferFunds(Util::TString& inOut);
  long OpenLXFormPayBills(Util::TString& inOut);
  long OpenLXFormCreateMessage(Util::TString& inOut);
  // An item id (-305 when empty).
  long OpenLXFormForEditingOnlinePaymentItem(Util::TString& inOut);
  long OpenLXFormForEditingBillPaymentItem(Util::TString& inOut);
  long OpenLXFormForEditingTransferItem(Util::TString& inOut);
  long OpenLXFormForEditingMessageItem(Util::TString& inOut);
  long OpenLXFormForEditingPIItem(Util::TString& inOut);
  long OpenLXFormForEditingSentTransaction(Util::TString& inOut);
  long OpenLXFormForEditingSentButNotDelieveredTransaction(Util::TString& inOut);
  long OpenLXFormPaymentInquiry(Util::TString& inOut);
  long OpenLXFormPaymentCancellation(Util::TString& inOut);
  long OpenLXFormForViewingMessageReceivedItem(Util::TString& inOut);
  long OpenLXFormForViewingPIResponseItem(Util::TString& inOut);
  long OpenLXFormForViewingAlertItem(Util::TString& inOut);
  // The account's record number of an inbox line.
  long OpenCCPaymentInfoForm(Util::TString& inOut);

  // ---- the centre's data and its refresh (center_forms.cpp) --------------------------------
  // The centre's data and sinks live from the bridge's initialisation to the next Cleanup.
  COLBCenterNotifySinks* GetNotifySinks() const { return m_sinks.get(); }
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
  // Selects the institution in the centre's data and loads the data again (its result is not
  // consulted): 0, -319 while no centre is open.
  long SelectFI(const char* name);
  // The front end's choice of institution: -315 for a name of 64 characters or more (nothing
  // selected); else the name selected and the centre's document as the reply.
  long HandleFISelectionChange(Util::TString& inOut);
  // The bank-feeds workflow's account (decimal record number) has new downloads.
  void RefreshAccountFromManageConnection(const char* recNumText);

 private:
  COLBCenterMasterController();
  struct Command {
    Handler handler = nullptr;
    CommandOverride override;
  };
  void InsertCommands();
  // Makes the centre's data and registers its sinks; ReleaseCentreObjects deletes them.
  void MakeCentreObjects();
  void ReleaseCentreObjects();
  // The centre's data loaded and written as the centre's document: 0, or the code of the step
  // that failed (xml then empty).
  long LoadAndConvert(Util::TString& xml);
  using DocumentWriter = int32_t (COLBCenterXMLConverterRuleEngine::*)(COLBCenterData& data,
                                                                       Util::TString& out);
  using SendFlagSetter = int32_t (COLBCenterData::*)(uint8_t flag, uint32_t itemId);
  using ItemOperation = long (*)(const Util::TString& id, COLBCenterData& data);
  long WriteDocument(Util::TString& inOut, DocumentWriter writer);
  // The centre document, not reloaded, as the reply; -306 when it cannot be written.
  long PushCentreDocument(Util::TString& reply);
  using SummaryRecount = long (COLBCenterDataProvider::*)(COLBCenterData& data);
  long MarkOutboxItems(Util::TString& inOut, SendFlagSetter setter, SendFlagSetter fallback,
                       bool unlessFalse, SummaryRecount recount);
  using HistoryBuilder = long (COLBCenterDataProvider::*)(COLBCenterData& data);
  long WriteHistory(Util::TString& inOut, HistoryBuilder build, DocumentWriter writer);
  long RefreshAfterDelete(Util::TString& reply);
  long DeleteItem(Util::TString& inOut, ItemOperation operation, bool refresh);
  long RunItemOperation(Util::TString& inOut, ItemOperation operation);
  // Loads the bridge (when not held) and checks that it has a front end; 0 or -319.
  long InitializeBridge();
  void* BridgeEntry(const char* name) const;
  // Hands the centre data to the front end's entry and shows its lines in a window of the
  // form; 0 or -308.
  long Open(Centre centre, const char* entry, const std::string& data, int32_t mode);
  // The centre running in its form, shown or built; without a form, the centre's exclusive use
  // goes back and the answer is -319.
  long Running(Centre centre, HWND form);
  void ReleaseBridge();
  void* m_bridge = nullptr;
  HWND m_centreForm = nullptr;
  HWND m_advancedForm = nullptr;
  bool m_centreShown = false;
  bool m_advancedShown = false;
  bool m_remindOnLeaving = true;
  bool m_hasFdpBanks = false;
  bool m_display = true;
  bool m_acquireCompleted = true;
  bool m_liveConnection = false;
  bool m_workflowRunning = false;
  bool m_popupDialogOpen = false;
  bool m_dirty = false;
  bool m_xppEnabledUI = false;
  bool m_fdpReloadPending = false;
  Centre m_running = Centre::kNone;
  int32_t m_shown = 0;
  std::unique_ptr<COLBCenterData> m_centerData;
  std::unique_ptr<COLBCenterDataProvider> m_provider;
  std::unique_ptr<COLBCenterNotifySinks> m_sinks;
  std::map<std::string, Command, bool (*)(const std::string&, const std::string&)> m_commands;
};

// The form procedure of the centre's windows: a close refused while going online, the help
// topic (the pointer to its name), Escape swallowed while a dialog of the front end is open,
// the smallest size, and the advanced centre's bank feeds focused when it is activated.
long CentreFormProc(HWND form, short event, int32_t object, intptr_t param);

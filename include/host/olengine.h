// olengine: the online engine as the module calls it: the bases of the host adapters the
// module hands it at start, its global request lists and its caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- adapter bases --------------------------------------------------------------------------
// The engine reaches the host only through these; the module derives its adapters from them.

class AppStore;
class OnlineQItemAcctStmt;
class OnlineQItemFullStmt;
class OnlineQItemIntraXfer;
class OnlineQItemPmt;
class OnlineQItemPmtInq;
class OnlineQItemPayee;
class OnlineQItemHBEmail;
class OnlineQItemPIEmail;
class OnlineQItemUpdateReq;
class OnlineQItemFIList;
class OnlineInstructionList;
class OlXfer;
class OEString;
class EBVoidPtrArray;
class BankTrans;
class BankTransList;
class OEDataObjFactory;
class AppIO;
class VEBBank;
class VEBXfer;
class BpPayment;
class OnlineQItemBroadcast;
class OnlineQItemMktMsgs;
class ParseMktMsgIndex;
class MktMsgSettings;
class OENetAccess;
using OETagID = int32_t;
// A marketing feature of a bank's marketing messages (the engine's numbering; 0 none).
using MarketingFeatureID = int32_t;

// The engine makes every host-specific object through this factory. An operation the host
// does not override makes the engine's own class.
class AppClass {
 public:
  virtual ~AppClass() = default;
  virtual AppStore* NewAppStore(char* name, short mode);
  virtual OnlineQItemPmt* NewOnlineQItemPmt(OnlineInstructionList* list, short count);
  virtual OnlineQItemPmtInq* NewOnlineQItemPmtInq(OnlineInstructionList* list, short count);
  virtual OnlineQItemPayee* NewOnlineQItemPayee(uint32_t id, const OEString& name);
  virtual OnlineQItemIntraXfer* NewOnlineQItemIntraXfer(OlXfer* transfer);
  virtual OnlineQItemFullStmt* NewOnlineQItemFullStmt(char* fileName);
  virtual OnlineQItemAcctStmt* NewOnlineQItemAcctStmt(int account);
  virtual OnlineQItemPIEmail* NewOnlineQItemPIEmail(uint32_t mailId);
  virtual OnlineQItemHBEmail* NewOnlineQItemHBEmail(uint32_t mailId);
  virtual OnlineQItemUpdateReq* NewOnlineQItemUpdateReq(const char* token, OETagID tag);
  virtual OnlineQItemFIList* NewOnlineQItemFIList(EBVoidPtrArray* list);
  // A downloaded statement transaction (record number -1 for a new one) and the list of one
  // account's (the host account's record number); the engine's own store nothing.
  virtual BankTrans* NewBankTrans(int recordNumber);
  virtual BankTransList* NewBankTransList(int accountRef);
  // A new OFX data-object factory (the caller owns it), and the factory the class factory
  // keeps and lends (version 0 asks for the current one).
  virtual OEDataObjFactory* NewOEDataObjFactory(unsigned short version);
  virtual OEDataObjFactory* GetOEDataObjFactory(unsigned short version);
  // The engine's own bank and transfer stores over the record store.
  virtual VEBBank* NewVEBBank(char* name);
  virtual VEBXfer* NewVEBXfer(char* name);
  // A file of the program folder or the company file's folder; the engine has no file class
  // of its own, so without the host's it opens nothing (null).
  virtual AppIO* NewAppIO(char* name, char* mode, short inProgramFolder);
  // Empty instructions and lists, into which stored ones are read.
  virtual BpPayment* NewBpPayment();
  virtual OnlineInstructionList* NewBillPayList();
  virtual OlXfer* NewOlXfer();
  virtual OnlineInstructionList* NewOlXferList();
  // A broadcast message of a bank (its BID and message id).
  virtual OnlineQItemBroadcast* NewOnlineQItemBroadcast(uint32_t bid, uint32_t messageId);
  // The marketing messages of a bank: the request of one feature, the reader of the bank's
  // message index and the settings kept for the messages.
  virtual OnlineQItemMktMsgs* NewOnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature);
  virtual ParseMktMsgIndex* NewParseMktMsgIndex(uint32_t bid);
  virtual MktMsgSettings* NewMktMsgSettings();
  // The network access of one session; the engine's own is its HTTPS access.
  virtual OENetAccess* NewNetAccess();
};

// The factory the engine uses: the host's, once InitGlobals has run, else the engine's own.
AppClass& EngineClasses();

class OEDateTime;
class OEString;

// The engine's date of an online record: the 16-bit packed date.
using ONLINE_DATE_TYPE = uint16_t;

// Names and places of the engine's files. The name operations write a full path (or a bare
// name) into the engine's buffer, which holds kLXMaxPath characters.
class AppFileClass {
 public:
  virtual ~AppFileClass() = default;
  virtual uint32_t GetNextMailId() = 0;
  virtual uint32_t GetNextTransferId() = 0;
  virtual short IsAccountRecord(int32_t recordNumber) = 0;
  virtual short PutTransferRecord(int32_t account, int32_t number, ONLINE_DATE_TYPE& date,
                                  int32_t amount) = 0;
  virtual short IsMerchFileInExe() = 0;
  virtual void GetMerchFileName(char* name) = 0;
  virtual short IsAcctKSV(int32_t /*accountRef*/) { return 0; }
  virtual short IsCurrentPmtSystemCF() { return 0; }
  virtual void GetNPCErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) = 0;
  virtual void GetNPCRecvFileName(char* path) = 0;
  virtual void GetNPCSendFileName(char* path) = 0;
  virtual void GetNPCLogFileName(char* path) = 0;
  virtual void GetNPCOldLogFileName(char* path) = 0;
  // The engine's own log handling: no size is kept, nothing lives beside the program.
  virtual uint32_t GetNPCLogFileSize() { return 0; }
  virtual short OpenNPCFileInExeDir() { return 0; }
  virtual short IsNPCErrorRecoveryInExe() { return 0; }
  virtual void GetOFXErrorRecoveryFileName(uint32_t bid, const OEString& name, char* path) = 0;
  virtual void GetOFXRecvFileName(char* path) = 0;
  virtual void GetOFXSendFileName(char* path) = 0;
  virtual void GetOFXLogFileName(char* path) = 0;
  virtual void GetOFXOldLogFileName(char* path) = 0;
  virtual uint32_t GetOFXLogFileSize() { return 0; }
  virtual short OpenOFXFileInExeDir() = 0;
  virtual short IsOFXErrorRecoveryInExe() = 0;
  virtual void GetConnLogFileName(char* path) = 0;
  virtual void GetOldConnLogFileName(char* path) = 0;
  virtual uint32_t GetConnLogFileSize() { return 0; }
  virtual short OpenConnLogFileInExeDir() = 0;
  virtual void GetVACLogFileName(char* path) {
    if (path) *path = 0;
  }
  virtual void GetVACOldLogFileName(char* path) {
    if (path) *path = 0;
  }
  virtual uint32_t GetVACLogFileSize() { return 0; }
  virtual short OpenVACFileInExeDir() { return 0; }
  virtual short SaveNextDownloadDate() { return 0; }
  virtual void GetMarketingMsgIndexFileName(char* path) {
    if (path) *path = 0;
  }
  virtual void GetSummaryFileName(char* path) {
    if (path) *path = 0;
  }
};

// One file the engine reads or writes; made by the class factory for each file it opens.
class AppIO {
 public:
  AppIO(const char* /*name*/, const char* /*mode*/, short /*inProgramFolder*/, short& /*ok*/) {}
  virtual ~AppIO() = default;
  virtual short Read(unsigned char* buffer, short size, short count) = 0;
  virtual short Write(unsigned char* buffer, short size, short count) = 0;
  virtual int Seek(int32_t offset, short origin) = 0;
  virtual int GetChar() = 0;
  virtual int UngetChar(char c) = 0;
  virtual short AtEnd() = 0;
  AppIO(const AppIO&) = delete;
  AppIO& operator=(const AppIO&) = delete;
};

class OnlineSummary;
class BpPayment;
class PinListItem;
using EBStatus = int32_t;

// What the engine does with a bill payment it is about to send.
enum UserSkipItemRetCode : int32_t {
  kUserSendItem = 0,
  kUserSkipItem = 1,     // skip this payment, send the other requests
  kUserStopSending = 2,  // stop the whole transmission
};

// The engine's questions, messages and progress display. The engine's own answers show
// nothing; the Reserved operations keep their places in the engine's order and answer the
// constant shown.
class AppUI {
 public:
  // The room of the buffer GetApplicationName fills.
  static constexpr size_t kAppNameSize = 64;

  virtual ~AppUI() = default;
  virtual void GetApplicationName(char* buffer) {
    if (buffer) *buffer = 0;
  }
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  // A new transaction number for a payment; 1 when one was taken (second is then cleared).
  virtual short OverrideTransactionNumber(uint32_t* /*number*/, uint32_t* /*second*/) { return 0; }
  virtual short Reserved5() { return 0; }
  // The engine's own prompt: without a host it has no way to ask, so no PIN is given.
  virtual short PromptForPIN(PinListItem* /*item*/) { return 0; }
  virtual short Reserved7() { return 0; }
  virtual short Reserved8() { return 0; }
  virtual short AUIConfirmMsg(unsigned short /*id*/) { return 0; }
  virtual void AUIWarnMsgHTML(const char* /*text*/) {}
  virtual void ErrorMsgHTML(const char* /*text*/) {}
  virtual void NoteMsg(char* /*text*/) {}
  virtual void NoteMsg(unsigned short /*id*/) {}
  virtual short YesNoMsg(const char* /*text*/) { return 0; }
  virtual short AskDebugLogOption() { return 2; }
  // The engine's own: the text and its detail as one message of the status.
  virtual void ErrorMsg(uint32_t /*code*/, const char* text, const char* detail, EBStatus status) {
    std::string message = text ? text : "";
    if (detail && *detail) message += std::string(message.empty() ? "" : "\n\n") + detail;
    ErrorMsg(message.c_str(), status);
  }
  // The engine's own: a warning with the help topic of the status.
  virtual void ErrorMsg(const char* text, EBStatus status);
  virtual void ErrorMsg(unsigned short /*id*/, EBStatus /*status*/) {}
  virtual short AUIWarnMsg(const char* /*text*/) { return 0; }
  virtual short AUIWarnMsg(unsigned short /*id*/) { return 0; }
  // The engine's own: the summary's text in a message box.
  virtual void ShowSummary(OnlineSummary* summary);
  // Non-zero when the user asked to stop.
  virtual unsigned char CheckUserBreak() { return 0; }
  virtual short BeginProgress(void* /*unused*/, unsigned short /*textIndex*/) { return 0; }
  virtual void EndProgress() {}
  virtual void Reserved25() {}
  virtual void Reserved26() {}
  virtual unsigned char SetProgressValue(void* /*unused*/, unsigned short /*value*/) { return 0; }
  virtual void Reserved28() {}
  virtual short Reserved29() { return 0; }
  virtual void Reserved30() {}
  virtual unsigned char StepProgressOne() { return 0; }
  // With null makes a busy cursor and answers it; with that cursor ends it and answers null.
  virtual void* BusyCursor(void* /*cursor*/) { return nullptr; }
  virtual short Reserved33() { return 0; }
  virtual void Reserved34() {}
  virtual short HandleVACFloppyDelivery() { return 0; }
  virtual void Reserved36() {}
  virtual short Reserved37() { return 0; }
  virtual short Reserved38() { return 0; }
  virtual UserSkipItemRetCode ConfirmBillPayment(BpPayment* /*payment*/, short /*unused*/) {
    return kUserSendItem;
  }
  virtual short ConfirmStatementDownload(const char* /*account*/) { return 0; }
  virtual short ConfirmStatementDownload(int /*account*/) { return 0; }
  virtual short Reserved42() { return 2; }
  virtual short Reserved43(uint32_t /*bid*/) { return 0; }
  virtual void StepProgress(unsigned short /*value*/) {}
  virtual void AddHelpQueryToErrorMsg(OEString& /*text*/, EBStatus /*status*/) {}
};

class OEPrecisionInteger;
class StretchyString;
class AccountData;

// One host account of the engine's account name list (48 bytes).
struct AcctNameListItem {
  int32_t value;  // not set by the host
  char name[44];  // at most 43 characters
};
static_assert(sizeof(AcctNameListItem) == 48, "the engine's account name list item");

// The engine's questions to the host about money texts, message texts, files and accounts.
// The slots are in the engine's order; the engine's own answers assume a host that has no
// accounts and no texts, and the Reserved operations keep their places and answer the
// constant shown.
class AppUtil {
 public:
  virtual ~AppUtil() = default;
  // The engine's own: the BID of a bank of its bank list (0 when unknown).
  virtual uint32_t MapBankNameToBID(const char* name);
  // Money texts of an engine decimal or of cents; style non-zero writes the size of the
  // amount without its sign.
  virtual void FormatAmount(OEString& /*text*/, const OEPrecisionInteger& /*amount*/,
                            short /*style*/) {}
  // Into *text (at least 21 bytes), or into a block of the host's memory manager when *text is
  // null (the caller frees it there); answers *text.
  virtual char* FormatCents(char** text, int /*cents*/, short /*style*/) {
    return text ? *text : nullptr;
  }
  virtual short Reserved4() { return 0; }
  virtual short Reserved5() { return 0; }
  // The text of an engine message id into text; answers its characters.
  virtual const char* GetMessageText(StretchyString& text, unsigned short id);
  virtual short Reserved7() { return 0; }
  // Files of the program folder or of the company file's folder, by name.
  virtual short DeleteAppFile(const char* /*name*/, short /*inProgramFolder*/) { return 0; }
  virtual short RenameAppFile(const char* /*name*/, const char* /*newName*/,
                              short /*inProgramFolder*/) {
    return 0;
  }
  virtual short GetAppFileSize(const char* /*name*/, uint32_t* size) {
    if (size) *size = 0;
    return 0;
  }
  virtual void GetDataFolder(OEString& path);
  // -1, 0 or 1 in the order of file names.
  virtual int CompareFileNames(const char* a, const char* b);
  virtual short BuildTxList() { return 0; }
  virtual void Reserved14() {}
  // The name of a payee as the engine shows it, into text (kPayeeDisplaySize bytes); answers
  // text.
  virtual char* GetPayeeForDisplay(char* text, const char* payee, uint32_t bid, short flags);
  virtual void AssertAtFailedLine(const char* /*file*/, int /*line*/) {}
  virtual short WriteOldStyleRecords() { return 0; }
  virtual short SupportsMultiSSN() { return 0; }
  virtual short ShowSummaryOnUpdate() { return 0; }
  virtual short RemoveFI(uint32_t /*bid*/) { return 0; }
  virtual void* GetConnLogCallback() { return nullptr; }
  virtual void AddConnLogMsg(const char* /*text*/) {}
  virtual void ConnLogPrintf(const char* /*format*/, ...) {}
  virtual short NewConnLogIfBig() { return 0; }
  virtual short DoConnLog() { return 0; }
  // A host account for an online account the bank reported (its record number into
  // recordNumber), or the link of an existing host account to it; non-zero when done.
  virtual short AutoSetupNewAccount(AccountData* /*data*/, int* recordNumber) {
    if (recordNumber) *recordNumber = -1;
    return 0;
  }
  virtual short AutoSetupExistingAccount(int /*recordNumber*/, AccountData* /*data*/) { return 0; }
  // The host's accounts by name: an array the caller frees with delete[] (null when there
  // are none); answers the count.
  virtual int GetAcctNameList(AcctNameListItem** list) {
    if (list) *list = nullptr;
    return 0;
  }
  virtual short IsUniqueAcctName(const char* /*name*/) { return 1; }
  virtual short IsValidAccount(int /*recordNumber*/) { return 0; }
  virtual short UpdateAcctSSN(int /*recordNumber*/, const char* /*customerId*/) { return 0; }
  virtual short IsCountry2() { return 0; }
  virtual short IsOLBLoggingEnabled() { return 0; }
  virtual void BeginCachingTransactions() {}
  virtual void EndCachingTransactions() {}
};

// The room of the text GetPayeeForDisplay writes: a payee name of at most 32 characters.
constexpr size_t kPayeeDisplaySize = 33;

// The engine's dates: engine date-times, 16-bit packed dates and the host's day numbers.
class AppDate {
 public:
  virtual ~AppDate() = default;
  virtual short JDateToPackedDate(unsigned short* packed, unsigned short dayNumber) = 0;
  virtual short NextBusinessDay(OEDateTime& date) = 0;
  virtual short NextBusinessDay(unsigned short* packed) = 0;
  virtual short PrevBusinessDay(OEDateTime& date) = 0;
  virtual short PrevBusinessDay(unsigned short* packed) = 0;
  virtual short GetToday(OEDateTime& date) = 0;
  virtual short GetToday(unsigned short* packed) = 0;
  virtual short AddDays(OEDateTime& date, short days) = 0;
  virtual short AddDaysMonthsYears(OEDateTime& date, short days, short months, short years) = 0;
  virtual int32_t DaysBetween(OEDateTime& a, OEDateTime& b) = 0;
  virtual short IsLastDayOfMonth(OEDateTime& date) = 0;
  virtual short IsBusinessDay(OEDateTime& date) = 0;
  virtual short IsBusinessDay(unsigned short* packed) = 0;
  virtual int32_t PackedDateToJDate(unsigned short* packed) = 0;
  virtual void DateToText(OEDateTime& date, OEString& text) = 0;
  virtual char* PackedDateToText(unsigned short* packed, char* text) = 0;
  // The engine's own answers: times taken as universal time, no offset.
  virtual int64_t ConvertToGMT(int64_t time) { return time; }
  virtual short GetTimeZoneOffset(short& /*hours*/) { return 0; }
  virtual short GetNow(OEDateTime& date) = 0;
  virtual short GetProcessingDaysOffMask(int accountRef) = 0;
};

// The engine's memory: blocks and growable arrays of fixed-size elements.
class AppMem {
 public:
  virtual ~AppMem() = default;
  virtual void* Alloc(int size) = 0;
  virtual void* NewBlock(int size) = 0;
  virtual void Free(void* block) = 0;
  virtual void* Alloc64(uint64_t size) = 0;
  virtual void FreeBlock(void* block) = 0;
  virtual void* Realloc(void* block, size_t size) = 0;
  virtual void Dispose(void* block) = 0;
  // Inserts element at index of an array holding count elements, growing its block by grow
  // elements when full; answers the (possibly moved) array, or null when it could not grow.
  virtual void* ArrayInsert(void* array, const void* element, unsigned short elementSize,
                            unsigned short index, unsigned short count, unsigned short grow) = 0;
  // Removes the element at index; the block keeps its size.
  virtual void* ArrayRemove(void* array, unsigned short elementSize, unsigned short index,
                            unsigned short count) = 0;
};

// What the engine recovers by force when a test asks for it; 1 to 3 are its recovery kinds.
enum ForceRecoveryRetCode : int32_t { kNoForcedRecovery = 0 };

// The engine's test switches. The engine's own answers keep normal behaviour.
class AppTest {
 public:
  virtual ~AppTest() = default;
  virtual short LogPrintf(char* format, ...) = 0;
  virtual short UseTestBanks() = 0;
  virtual short IsBankBidATestBank(uint32_t bid) { return bid >= 9500 && bid <= 9999 ? 0 : 1; }
  virtual short GetTestBrandingServerURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFISelectURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIAddURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIListURL(OEString& /*url*/) { return 0; }
  virtual short GetProfileUpdateInterval(short& /*interval*/) { return 0; }
  virtual short GetBrandingUpdateInterval(short& /*interval*/) { return 0; }
  virtual short GetNewSPNagInterval(short& /*interval*/) { return 0; }
  virtual ForceRecoveryRetCode ForceErrorRecovery() { return static_cast<ForceRecoveryRetCode>(1); }
  virtual short IsQAMode() = 0;
  virtual short SkipSecureURL() { return 0; }
  virtual short SkipSyncSessions() { return 0; }
  virtual short SkipSyncWrappers() { return 0; }
  virtual short SkipMarketingMessageSessions() { return 0; }
  virtual short UseLiteSyncRefresh() { return 0; }
  virtual short ForcePayeeSyncRefresh() { return 0; }
  virtual short UseCertID() { return 0; }
  virtual short UseSSLDistinguishedName() { return 0; }
  virtual unsigned short GetLogLevel() { return 1; }
  virtual short LogSendFile() { return 0; }
  virtual short GetLoggingInterval(short& /*interval*/) { return 0; }
  virtual short AutoUpdatePinChange() { return 0; }
  virtual short ContinueCallOnSignonError() { return 0; }
  virtual short GetErrorText(OEString& /*text*/) { return 0; }
  virtual short SetErrorText(const OEString& /*text*/) { return 0; }
  virtual short GetTestCustomerLoggingServerURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIBIDAddURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFIBIDURL(OEString& /*url*/) { return 0; }
  virtual short GetTestFILoggingServerURL(OEString& /*url*/) { return 0; }
  virtual short IsBankListTestModeEnabled() { return 0; }
  virtual short IsEnrollmentTestModeEnabled() { return 0; }
  virtual short IsGoodFundsUsability() { return 0; }
  virtual short ReadEnrollmentTestData() { return 0; }
  virtual short ShowPayeesInSendQ() { return 0; }
  virtual short ShowSignonPIN() { return 0; }
  virtual short UseAccountInfoSetup() { return 0; }
  virtual short UseNewBID() { return 0; }
  virtual short AreGoodFundsEnabled() { return 1; }
  virtual short SkipLoggingSessions() { return 1; }
  virtual short UseAnonymousSignon() { return 1; }
  virtual short UseCertFile() { return 1; }
};

class OEMessageSetRs;
class OENetRequest;
class PinList;
class SendQ;

// What a connection is doing, as the engine reports it to the session adapter.
enum OEOpCode : int32_t {
  kOpContacting = 0,  // connecting to the bank's server
  kOpConnected = 1,
  kOpSending = 2,
  kOpReceiving = 3,  // the arguments carry the bytes received and the total, as numbers
  kOpDone = 4,
  kOpDisconnected = 5,
};

// Groups of trusted roots of the root-certificate file.
enum OECallbackRootID : uint32_t {
  kRootsBranding = 1000,
  kRootsOFXCA = 2000,
  kRootsOFXCA2 = 3000,
  kRootsRSAServer = 4000,
};

// The host side of a session: sign-on values, trusted roots, the start of each response
// message set, and progress. The virtual slots are in the engine's order (0 to 21); the
// engine's own answers keep a session running without a host.
class AppSession {
 public:
  virtual ~AppSession() = default;
  virtual void* GetSessionCallback() { return nullptr; }
  virtual void UpdateSessionStatus(OEOpCode /*opcode*/, void* /*a*/, void* /*b*/) {}
  virtual void SetTransactionDesc(char* /*text*/) {}
  virtual void SetBytesReceived(int64_t /*received*/, int64_t /*total*/) {}
  // The summary of the running session; null when the host keeps none.
  virtual OnlineSummary* GetOnlineSummary() { return nullptr; }
  // The engine's own: asks the UI adapter for each sign-on still without a PIN; non-zero
  // when every one has one.
  virtual short CollectPins(PinList* pins);
  virtual uint16_t GetProtocolVersion() { return 2; }
  virtual short SupportsPinVault() { return 0; }
  virtual short NeedsClientSession() { return 0; }
  virtual short DoClientOnLineTasks() { return 0; }
  virtual short TerminateClientOnLineTasks() { return 0; }
  virtual short ConnectionActive() { return 0; }
  virtual short ConnectionTerminated() { return 0; }
  // The sign-on's APPVER (4 characters) and APPID (5 characters) into the buffer.
  virtual short GetAppVer(uint32_t bid, char* buffer, uint16_t size);
  virtual short GetAppID(uint32_t bid, char* buffer, uint16_t size);
  // A response message set is about to be delivered; 0 skips it. Mode 0 is a connected
  // session's response, mode 1 a file (only statements are taken).
  virtual short BeginMessageSet(uint32_t /*bid*/, OEMessageSetRs* /*set*/, uint32_t /*mode*/,
                                const OEString& /*text*/) {
    return 1;
  }
  // The same for data of the customer centre, with its two values and the host account.
  virtual short BeginCCMessageSet(uint32_t /*bid*/, OEMessageSetRs* /*set*/, uint32_t /*mode*/,
                                  const OEString& /*text1*/, const OEString& /*text2*/,
                                  int /*account*/) {
    return 1;
  }
  // Trusted roots for a connection, added to the request; non-zero when every root of the
  // group was accepted. The engine's own hand over none.
  virtual short AddBrenvoBrandingRoots(OENetRequest* /*request*/) { return 0; }
  virtual short AddRSAServerRoots(OENetRequest* /*request*/) { return 0; }
  virtual short AddVeriSignOFXCARoots(OENetRequest* /*request*/) { return 0; }
  virtual short AddRootsByBase(OECallbackRootID /*group*/, OENetRequest* /*request*/) { return 0; }
  virtual EBStatus InitStatusDialog() { return 0; }

  // One entry per sign-on that the queued requests of the bank need, with the PINs the
  // engine keeps for later sessions filled in (entries already in the list are kept);
  // answers 1 when entries were added, 2 when the list held every one the queue needs
  // already, 0 when the queue needs no sign-on.
  static short BuildPinList(AppSession* session, uint32_t bid, SendQ* sendQ, PinList* pins);
};

// The host side of profiles and brandings. The engine's own answers report no pending
// change of a bank's service provider.
class AppProfBrand {
 public:
  virtual ~AppProfBrand() = default;
  virtual short CheckPendingSPChange(uint32_t /*bid*/) { return 0; }
  virtual void HandlePendingSPChange(uint32_t /*bid*/, short /*ask*/) {}
};

// The nine adapters, in the engine's argument order (memory before UI).
void InitGlobals(AppClass* classes, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* test, AppSession* session, AppProfBrand* profBrand);

struct EngineGlobals {
  AppClass* classes = nullptr;
  AppFileClass* files = nullptr;
  AppMem* memory = nullptr;
  AppUI* ui = nullptr;
  AppUtil* util = nullptr;
  AppDate* dates = nullptr;
  AppTest* test = nullptr;
  AppSession* session = nullptr;
  AppProfBrand* profBrand = nullptr;
  int initCount = 0;
};
// What InitGlobals was given; cleared by EngineReleaseGlobals.
const EngineGlobals& GetEngineGlobals();
void EngineReleaseGlobals();

// ---- engine values: tagged buffers, strings, dates ------------------------------------------

// The engine's string: 8-bit host text.
class OEString {
 public:
  OEString() = default;
  OEString(const char* text) : m_text(text ? text : "") {}  // NOLINT: from C strings
  OEString& operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
  }
  const char* c_str() const { return m_text.c_str(); }
  size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  bool operator==(const OEString& other) const = default;

 private:
  std::string m_text;
};

// The engine's date-time: calendar date and time of day, each part 16-bit. The empty value
// (all parts 0) is not valid.
class OEDateTime {
 public:
  OEDateTime() = default;
  OEDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  virtual ~OEDateTime() = default;
  OEDateTime(const OEDateTime&) = default;
  OEDateTime& operator=(const OEDateTime&) = default;
  // A real day of the Gregorian calendar (years 1 to 9999) and a time of day.
  virtual bool IsValid() const;
  int16_t GetYear() const { return m_year; }
  int16_t GetMonth() const { return m_month; }
  int16_t GetDay() const { return m_day; }
  int16_t GetHour() const { return m_hour; }
  int16_t GetMinute() const { return m_minute; }
  int16_t GetSecond() const { return m_second; }
  bool operator==(const OEDateTime& other) const;

 private:
  int16_t m_year = 0;
  int16_t m_month = 0;
  int16_t m_day = 0;
  int16_t m_hour = 0;
  int16_t m_minute = 0;
  int16_t m_second = 0;
};

// Days of the week as bill-pay profiles name them.
enum OEDayOfWeek : int16_t {
  kOEMonday = 0,
  kOETuesday,
  kOEWednesday,
  kOEThursday,
  kOEFriday,
  kOESaturday,
  kOESunday
};

// The bill-pay message set of a bank's profile, as far as processing days go.
class OEBillPayMessageSetV1 {
 public:
  short GetNumProcessingDaysOff() const { return static_cast<short>(m_daysOff.size()); }
  OEDayOfWeek GetProcessingDaysOff(short index) const {
    return m_daysOff.at(static_cast<size_t>(index));
  }
  void AddProcessingDayOff(OEDayOfWeek day) { m_daysOff.push_back(day); }
  // The bank's payment-date model (1 to 5; 2: the bank names a processing date).
  short GetPmtDateModel() const { return m_pmtDateModel; }
  void SetPmtDateModel(short model) { m_pmtDateModel = model; }

 private:
  std::vector<OEDayOfWeek> m_daysOff;
  short m_pmtDateModel = 0;
};

// A growable engine string.
class StretchyString : public OEString {
 public:
  using OEString::OEString;
  StretchyString& operator=(const char* text) {
    OEString::operator=(text);
    return *this;
  }
  const char* GetString() const { return c_str(); }
};

// Value kinds of a tagged buffer. Text and string objects share one stored form, as do raw
// blocks and nested buffers, so each reads as the other.
enum TagKind : uint8_t {
  kTagText = 1,
  kTagString = 2,
  kTagRaw = 3,
  kTagU32 = 4,
  kTagI32 = 5,
  kTagI16 = 6,
  kTagU16 = 7,
  kTagU8 = 8,
  kTagDate = 9,
  kTagNested = 10,
  kTagU64 = 11,
};

// Results of the tagged-buffer operations: 0 is success.
constexpr short kTagOk = 0;
constexpr short kTagNotFound = 1;   // no such tag, no tag left, or no tag under the cursor
constexpr short kTagWrongKind = 2;  // the value is of another kind or does not fit the type
constexpr short kTagCorrupt = 3;    // the buffer is not a tagged buffer or is cut short
constexpr short kTagNoRoom = 4;     // the value does not fit the buffer given

constexpr short kTagBuffGrowable = 1;

// The engine's tagged buffer: values under 16-bit tag numbers. Stored form, little-endian:
// "T" and the format version 1, then per value the tag (u16), the kind (u8) and the value:
// u8 1 byte, i16/u16 2, i32/u32 4, u64 8, date 12 (six i16: year, month, day, hour, minute,
// second), and text, string, raw and nested as a u32 length and that many bytes (text
// without its NUL). Reads check every length against the buffer, so damaged data fails
// cleanly. Integer reads take any integer kind whose value fits the type asked for.
class TagBuff {
 public:
  // An empty buffer for writing that grows as needed.
  TagBuff();
  // An empty buffer for writing with room for capacity bytes (more with kTagBuffGrowable).
  TagBuff(uint32_t capacity, short flags);
  // A buffer over stored data, for reading (the data is copied).
  TagBuff(uint32_t length, const void* data, short flags);

  // False when the data given is not a tagged buffer; every read then fails.
  bool IsValid() const { return m_valid; }
  // Back to the first value for reading.
  void Rewind();
  // Empties the buffer for writing again.
  void Reset();

  // 0 when a value of the tag is present: it becomes the current value.
  short FindTag(uint16_t tag);
  // 0 when a further value is present: its tag is given and it becomes the current value;
  // non-zero when none is left (or the rest is damaged).
  short GetNextTag(uint16_t* tag);
  // Passes over the current value.
  short SkipTag();
  TagKind GetCurrentKind() const { return m_currentKind; }
  // The byte length of the current value (characters of a text).
  uint32_t GetCurrentLength() const { return m_currentLength; }

  // Reads of the current value; each answers 0 and moves past the value.
  short Read(uint8_t& value);
  short Read(int16_t& value);
  short Read(uint16_t& value);
  short Read(int32_t& value);
  short Read(uint32_t& value);
  short Read(uint64_t& value);
  short ReadDate(OEDateTime& value);
  // At most size - 1 characters and a NUL; a longer text is cut.
  short ReadText(char* buffer, uint32_t size);
  short ReadString(OEString& value);
  // The whole block, which must fit capacity; length receives its size.
  short ReadRaw(void* buffer, uint32_t capacity, uint32_t* length);
  short ReadNested(TagBuff& value);

  // Writes of a value under a tag; each answers 0 when the value was added.
  short PutU8(uint16_t tag, uint8_t value);
  short PutI16(uint16_t tag, int16_t value);
  short PutU16(uint16_t tag, uint16_t value);
  short PutI32(uint16_t tag, int32_t value);
  short PutU32(uint16_t tag, uint32_t value);
  short PutU64(uint16_t tag, uint64_t value);
  short PutDate(uint16_t tag, const OEDateTime& value);
  short PutText(uint16_t tag, const char* text);
  short PutString(uint16_t tag, const OEString& value);
  short PutRaw(uint16_t tag, const void* data, uint32_t length);
  short PutNested(uint16_t tag, const TagBuff& value);

  // The bytes written so far (the size to store) and where they are.
  uint32_t GetCurrentOffset() const { return static_cast<uint32_t>(m_bytes.size()); }
  const void* GetBufferPointer() const { return m_bytes.data(); }

 private:
  short ReadInteger(int64_t low, uint64_t high, uint64_t* value, bool* negative);
  short Append(uint16_t tag, TagKind kind, const void* value, uint32_t length, bool counted);
  void Clear();
  std::vector<unsigned char> m_bytes;
  uint32_t m_capacity = 0;
  bool m_growable = true;
  bool m_valid = true;
  size_t m_readPos = 2;       // the next value's header
  size_t m_currentValue = 0;  // the current value's bytes, when there is one
  size_t m_currentNext = 0;   // the header after the current value
  bool m_hasCurrent = false;
  TagKind m_currentKind = kTagText;
  uint32_t m_currentLength = 0;
};

// ---- the engine's record stores and account references -----------------------------------

// The engine's account types in account references.
enum EBAccountType : int32_t {
  kEBChecking = 0,
  kEBSavings = 1,
  kEBCreditCard = 2,
  kEBMoneyMarket = 3,
  kEBCreditLine = 4,
  kEBInvestment = 5,
};

// How a record is looked for when it is written; the record store passes it on.
enum VEB_SEARCH_METHOD : int32_t { kVEBSearchDefault = 0 };

// The engine's record store: every persistent record of the engine passes through one. The
// module derives its store from this base. The virtual slots are in the engine's order, from
// the destructor (slot 0) to IsModelId (slot 36). Operations the engine does not define
// answer 0 or do nothing.
class AppStore {
 public:
  AppStore(char* name, short mode);
  virtual ~AppStore();
  virtual short Open();
  virtual short Close();
  virtual void LightClose();
  virtual void Flush();
  virtual short Validate();
  virtual short Rebuild();
  virtual short OpenRebuildLog();
  virtual void CloseRebuildLog();
  // The largest engine data one record takes.
  virtual uint32_t GetMaxStorageRecordSize();
  virtual short PutRecord(uint64_t size, short engineType, uint32_t number, const char* key,
                          void* data, VEB_SEARCH_METHOD method, short useNumber);
  virtual short PutRecord1(uint64_t size, short engineType, uint32_t number, const char* key,
                           void* data, short useNumber, VEB_SEARCH_METHOD method);
  virtual short GetRecord(short engineType, uint32_t number, const char* key, void** data,
                          uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                          short unused);
  virtual short GetRecord0(short engineType, uint32_t number, void** data, uint32_t* size);
  virtual short GetRecord2(short engineType, uint32_t number, const char* key, void** data,
                           uint32_t* size, uint32_t* recordId, char* keyOut, short next,
                           short unused);
  virtual short FindRecord(short engineType, const char* key, uint32_t* recordId);
  virtual short FindNextRecord(short* engineType, uint32_t* recordId, char* key, short* done);
  virtual short FindNextRecord2(short* engineType, uint32_t* recordId, char* key, uint32_t* size,
                                short* done, short unused);
  virtual short ReadCurrentRecord(void* buffer, uint32_t size);
  virtual short ReadCurrentRecord0(void* buffer);
  virtual short DeleteRecord(short engineType, uint32_t number, const char* key, short unused);
  virtual short DeleteCurrentRecord();
  virtual void FreeBuffer(void* buffer);
  virtual int32_t GetNextNPCId(short count, int32_t unused, short* remaining);
  virtual short SetNextNPCId(int32_t value);
  virtual int32_t GetNextNPCModelId();
  virtual short SetNextNPCModelId(int32_t value);
  virtual int32_t GetNextNPCPayeeId();
  virtual void UpdateProgress();
  // The engine's name cipher: it enciphers with the store's personal-data cipher.
  virtual short EncryptString(const char* in, char* out, size_t outSize, short type);
  virtual short EncryptString(StretchyString& in, StretchyString& out, short type);
  virtual unsigned char EncryptPIIString(const char* in, char* out, size_t outSize);
  virtual unsigned char EncryptPIIString(StretchyString& in, StretchyString& out);
  virtual unsigned char DecryptPIIString(const char* in, char* out, size_t outSize);
  virtual short DecryptString(const char* in, char* out, size_t outSize, short type);
  virtual short DecryptString(StretchyString& in, StretchyString& out, short type);
  virtual short IsModelId(uint32_t id);

  AppStore(const AppStore&) = delete;
  AppStore& operator=(const AppStore&) = delete;
};

// The engine's record number of a key text: "0x" and hex digits, or decimal digits; 0 when
// the text is no such number or does not fit 32 bits.
uint32_t StringToUID(const char* text);

// The account setup information of an engine account record (engine type 953). The tags of
// the record's data are given beside each field; personal fields are kept enciphered there.
struct AcctSetupInfo {
  uint32_t unused0;
  uint32_t recordId;       // the record's id, not a tag
  char text101[31];        // 101 text
  char bankName[65];       // 102 text
  char identifier[33];     // 103 enciphered text
  char routingNumber[10];  // 104 enciphered text
  char accountNumber[27];  // 105 enciphered text
  char text113[9];         // 113 text
  char text118[9];         // 118 text
  int32_t value107;        // 107 i16
  uint32_t value126;       // 126 u32
  int16_t value108;        // 108 i16
  int16_t value125;        // 125 i16
  int32_t value111;        // 111 i16
  int32_t value110;        // 110 i16
  int32_t accountType;     // 112 i16 (5 = investment account)
  int32_t value119;        // 119 i16
  int32_t value120;        // 120 i16
  int32_t value121;        // 121 i32
  uint32_t bankId;         // 122 u32
  int64_t time123;         // 123 i32
  char brokerId[23];       // 124 text
  int32_t value127;        // 127 i16
  char text134[20];        // 134 text
  int16_t value128;        // 128 i16
  int16_t value129;        // 129 i16
  unsigned char unused6[6];
  char text131[33];  // 131 text
  char text132[27];  // 132 text
  char text133[10];  // 133 text
};

void ClearAcctSetupInfo(AcctSetupInfo* info);

// What the engine keeps of an online account's downloads (engine type 956, under the
// account's enciphered account reference): amounts in cents, dates as 16-bit packed dates.
struct AcctStmtInfo {
  uint16_t status = 0;
  bool hasOnlineBalance = false;  // the balance of the latest downloaded statement
  int64_t onlineBalance = 0;
  bool hasSecondBalance = false;
  int64_t secondBalance = 0;
  ONLINE_DATE_TYPE date1 = 0;  // the date of the latest download
  ONLINE_DATE_TYPE date2 = 0;
  ONLINE_DATE_TYPE balanceDate = 0;  // the date of the online balance
  uint32_t value = 0;
  uint16_t nextSequenceNumber = 0;  // sent with the next download
};

class VEBBank {
 public:
  // A bank store over the engine's record store (the name is not used).
  explicit VEBBank(const char* name = nullptr);
  // The download information of a host account (by record number); false when the engine
  // holds none for it.
  bool GetAcctInfo(AcctStmtInfo& info, int32_t recordNumber);
  // False when the account is not one of the engine's online accounts or the write failed.
  bool PutAcctInfo(int32_t recordNumber, const AcctStmtInfo& info);
  // The sequence number the account's next download sends.
  bool SetNextSequenceNumber(int32_t recordNumber, uint16_t number);
  // Reads the account setup information of an account record's data; the personal fields
  // are deciphered with the company's data access key (plain ones are taken as stored).
  // False when the data is not an account record.
  static bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                uint32_t size);
  // Writes the account setup information in the current layout, the personal fields
  // enciphered; false when a value cannot be written or enciphered.
  static bool WriteAcctSetupInfo(const AcctSetupInfo& info, TagBuff& buffer);
};

// Conversions between the BIDs of this system and the older numbering. This system has one
// numbering, so both conversions give the BID unchanged.
class OlBIDConverter {
 public:
  static uint32_t VblBIDFromLXBID(uint32_t bid);
  static uint32_t LXBIDFromVblBID(uint32_t bid);
  // The name of the first bank of the engine's bank list that occurs in the text (ignoring
  // case); false with name emptied when none does.
  static bool MatchBankNameInString(const char* text, char* name, size_t size);
};

// One account of the engine's account information, with the parts of its account reference
// (held in memory only).
struct EBAcctSetupItem {
  int32_t recordNumber;
  uint32_t bid;
  bool bankingEnabled;
  bool billPayEnabled;
  uint16_t bankHandle;
  char routing[10];
  EBAccountType accountType;
  char accountNumber[27];
  int32_t webConnectPreferred = 0;  // non-zero: the account's data come by Web Connect
  char providerAccountId[20] = {};  // the account's id at the Web Connect provider
  char customerId[33] = {};         // the bank's customer id for the account
};

// The longest account reference text (see EBCache::MakeAcctRefString).
constexpr size_t kMaxAcctRefLength = 44;
// The bank handle of a bank the engine does not know.
constexpr uint16_t kUnknownBankHandle = 65534;

// ---- network access of the engine --------------------------------------------------------
// One HTTPS exchange of the engine with a bank's OFX server: the request is posted as
// "application/x-ofx" and the whole answer read. The server's certificate and name are
// always verified: only https is spoken, at TLS 1.2 or later, and redirects are not followed.
// Trusted are the roots added to the request, those of the PEM file named by [Online]
// "TrustedRootsFile" of the data INI (relative to the settings folder) and, while the
// request's flag says so (the default), the system's trusted roots.

// What ended an exchange; kOk when the server's answer came whole with a success status.
enum class OENetError : int32_t {
  kOk = 0,
  kBadAddress,  // not an https address
  kSetup,       // the request could not be prepared (unreadable roots file, no memory)
  kResolve,     // the server's name did not resolve
  kConnect,     // no connection to the server
  kNotTrusted,  // the server's certificate is not trusted, or not for that name
  kHandshake,   // the TLS handshake failed otherwise
  kTimeout,
  kCutShort,    // the connection closed before the response was complete
  kTooLarge,    // the answer outgrew kOENetMaxResponseSize
  kHttpStatus,  // the server answered with an error (or redirect) status
  kAborted,     // aborted by the user
};

struct OENetResult {
  OENetError error = OENetError::kOk;
  std::string errorText;   // a sentence for the user; empty on success
  int32_t httpStatus = 0;  // 0 when no answer came
  std::string contentType;
  // The answer's body, whatever its label. Kept on success and with an error status (the
  // answer came whole); empty when the connection failed, so a partial answer never counts.
  std::string body;
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  int64_t milliseconds = 0;
  bool Succeeded() const { return error == OENetError::kOk; }
};

// Called as the answer arrives: bytes so far and the size announced (0 while unknown).
using OENetProgressProc = void (*)(void* context, uint64_t received, uint64_t total);
// Asked while the exchange runs; non-zero stops it as "aborted by the user".
using OENetAbortProc = short (*)(void* context);

constexpr uint32_t kOENetMaxRootSize = 6144;
constexpr uint64_t kOENetMaxResponseSize = 64ull << 20;
constexpr int32_t kOENetDefaultConnectTimeout = 30;  // seconds; [Online] "ConnectTimeout"
constexpr int32_t kOENetDefaultTimeout = 120;        // seconds; [Online] "Timeout"

// One request of the engine. The virtual slots are in the engine's order: the destructor,
// SetURL, SetBody, AddRoot (the session adapter adds each root of a root group through it),
// then Send.
class OENetRequest {
 public:
  OENetRequest();
  virtual ~OENetRequest();
  // Non-zero when the address is an https address; another is kept but refused by Send.
  virtual short SetURL(const char* url);
  // The OFX request; non-zero when taken.
  virtual short SetBody(const void* data, uint32_t size);
  // Adds one trusted root, a DER X.509 certificate of at most kOENetMaxRootSize bytes;
  // non-zero when accepted.
  virtual short AddRoot(const void* der, uint32_t size, uint32_t id);
  // Posts the body to the address and reads the answer; returns when it is complete, has
  // failed or was aborted.
  virtual OENetResult Send() = 0;

  // Also trust the system's roots (on by default; off once the module's root file serves).
  void SetTrustSystemRoots(bool on) { m_trustSystemRoots = on; }
  bool TrustsSystemRoots() const { return m_trustSystemRoots; }
  // Timeouts in milliseconds; 0 takes the INI's value or the default.
  void SetTimeouts(int32_t connectMs, int32_t totalMs);
  void SetProgress(OENetProgressProc proc, void* context);
  void SetAbortCheck(OENetAbortProc proc, void* context);

  const std::string& GetURL() const { return m_url; }
  const std::string& GetBody() const { return m_body; }
  size_t GetRootCount() const { return m_roots.size(); }

  OENetRequest(const OENetRequest&) = delete;
  OENetRequest& operator=(const OENetRequest&) = delete;

 protected:
  struct Root {
    uint32_t id;
    std::vector<unsigned char> der;
  };
  std::string m_url;
  std::string m_body;
  std::vector<Root> m_roots;
  bool m_trustSystemRoots = true;
  int32_t m_connectTimeoutMs = 0;
  int32_t m_timeoutMs = 0;
  OENetProgressProc m_progress = nullptr;
  void* m_progressContext = nullptr;
  OENetAbortProc m_abort = nullptr;
  void* m_abortContext = nullptr;
};

// The engine's real request: HTTPS through libcurl.
class VFNNetRequest : public OENetRequest {
 public:
  OENetResult Send() override;
};

// The network access of a session: it makes the session's requests.
class OENetAccess {
 public:
  virtual ~OENetAccess() = default;
  // A new request that the caller owns (delete it, or hand it to DeleteNetRequest).
  virtual OENetRequest* NewNetRequest() = 0;
  virtual void DeleteNetRequest(OENetRequest* request) { delete request; }
};

class VFNNetAccess : public OENetAccess {
 public:
  OENetRequest* NewNetRequest() override;
};

// The OFX text with the values of secret elements (USERPASS, NEWUSERPASS, keys, tokens and
// session cookies) replaced by "****"; SGML and XML alike.
std::string OENetMaskSecrets(const std::string& ofx);
// The exchange files "OFXSEND.DAT" and "OFXRECV.DAT" in the log folder, masked and readable
// by their owner only; false when not written. The session decides whether logging is on.
bool OENetWriteSendFile(const std::string& request);
bool OENetWriteRecvFile(const std::string& response);
// The address as logs show it: scheme, host, port and path, without user, password, query or
// fragment.
std::string OENetLogAddress(const char* url);
// Appends one line about an exchange to the connection log "CONNLOG.TXT" in the log folder
// (address, status, sizes, time, outcome; never a body). Beyond 1 MB the log becomes
// "CONNOLD.TXT" and a new one starts. Owner-only; false when not written.
bool OENetAppendConnLog(const char* url, const OENetResult& result);

// Local access: requests answered on this machine instead of over the network.
class LocalAccess : public OENetAccess {};

class ReceiverAccess;

// A request of the receiver, the local access for tests: the request's body (its secrets
// masked) is written to the receiver file kReceiverRequestFile, and the answer is read from
// the receiver file kReceiverAnswerFile that the tester put in place; while that file is
// missing the user is asked whether to look again. Which folder the files are in, and the
// question itself, are the host's.
class ReceiverRequest : public OENetRequest {
 public:
  static constexpr const char* kReceiverRequestFile = "RCVSEND.DAT";
  static constexpr const char* kReceiverAnswerFile = "RCVRECV.DAT";

  virtual void SetAccess(ReceiverAccess* access) { m_access = access; }
  // The path of the receiver file of that name into path (kLXMaxPath bytes); answers path, or
  // null when there is no such file place. The library's own has none.
  virtual char* GetReceiverFilePath(const char* /*name*/, char* path) {
    if (path) *path = 0;
    return nullptr;
  }
  // A Yes/No question to the user; 1 for Yes. The library's own asks nobody (No).
  virtual unsigned short RRYesNoMsg(const char* /*text*/) { return 0; }
  OENetResult Send() override;
  ReceiverAccess* GetAccess() const { return m_access; }

 private:
  ReceiverAccess* m_access = nullptr;
};

class ReceiverAccess : public LocalAccess {
 public:
  // A receiver request that knows this access (the caller owns it).
  OENetRequest* NewNetRequest() override;
};

// ---- send and receive queues and their items ----------------------------------------------

// The engine's result of a session or an item; 0 is success.
using EBStatus = int32_t;
// An OFX element (aggregate) tag of the engine's tag dictionary.
using OETagID = int32_t;

// Where the data of a queue item or a received statement comes from.
enum SessionDataSrc : int32_t {
  kDataSrcNone = 0,
  kDataSrcDirectConnect = 1,
  kDataSrcWebConnect = 2,
  kDataSrcCustomerCentre = 3,
  kDataSrcLocalFile = 4,
};

class SendQ;
class OEDataObj;
class NpcRecvBuff;
class OnlineInstructionList;
class OlXfer;
class NPCBillPay;
class OlAccessInfo;
class BpPayee;

// A growable array of objects (or plain pointers) of the engine, as its calls hand them
// around; it does not own its elements unless said.
class EBVoidPtrArray {
 public:
  EBVoidPtrArray() = default;
  explicit EBVoidPtrArray(int capacity) { m_items.reserve(static_cast<size_t>(capacity)); }
  virtual ~EBVoidPtrArray() = default;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  void* GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  void Add(void* item) { m_items.push_back(item); }
  void RemoveAll() { m_items.clear(); }
  int IsEmpty() const { return m_items.empty() ? 1 : 0; }

 private:
  std::vector<void*> m_items;
};

// The same for engine objects: the array owns them and deletes them when emptied.
class EBObjPtrArray : public EBVoidPtrArray {
 public:
  explicit EBObjPtrArray(int capacity) : EBVoidPtrArray(capacity) {}
  ~EBObjPtrArray() override { DeleteAll(); }
  void AddObject(OEString* object) { Add(object); }
  OEString* GetObject(int index) const { return static_cast<OEString*>(GetAt(index)); }
  void DeleteAll();
};

// One request of a send queue. Each kind carries what its OFX request needs; the host's
// adapters subclass the kinds (the class factory makes them).
class OnlineQItem {
 public:
  enum Kind : int32_t {
    kAcctStmt = 1,
    kFullStmt = 2,
    kIntraXfer = 3,
    kPmt = 4,
    kPmtInq = 5,
    kPayee = 6,
    kHBEmail = 7,
    kPIEmail = 8,
    kUpdateReq = 9,
    kFIList = 10,
    kMktMsgs = 11,
    kBroadcast = 12,
  };
  explicit OnlineQItem(Kind kind) : m_kind(kind) {}
  virtual ~OnlineQItem() = default;
  OnlineQItem(const OnlineQItem&) = delete;
  OnlineQItem& operator=(const OnlineQItem&) = delete;
  Kind GetKind() const { return m_kind; }

  SessionDataSrc GetDataSrc() const { return m_dataSrc; }
  void SetDataSrc(SessionDataSrc source) { m_dataSrc = source; }
  OETagID GetMsgID() const { return m_msgId; }
  void SetMsgID(OETagID id) { m_msgId = id; }
  short MatchesMsgID(OETagID id) const { return m_msgId == id ? 1 : 0; }
  virtual const OEString& GetTransUID() const { return m_transUid; }
  short MatchesTransUID(const OEString& uid) const { return GetTransUID() == uid ? 1 : 0; }
  void SetTransUID(const OEString& uid) { m_transUid = uid; }
  short NeedsSync() const { return m_needsSync; }
  void SetNeedsSync(short needs) { m_needsSync = needs; }
  unsigned char SessionType() const { return m_sessionType; }
  void SetSessionType(unsigned char type) { m_sessionType = type; }
  void SetItemCount(short count) { m_itemCount = count; }
  short GetItemCount() const { return m_itemCount; }
  // The status of the item after its session.
  EBStatus GetStatus() const { return m_status; }
  void SetStatus(EBStatus status) { m_status = status; }

  virtual EBStatus ProcessResponse(NpcRecvBuff* /*response*/) { return 93; }
  virtual short IsValidItem() { return 1; }
  virtual short IsStillValidItem() { return 1; }
  virtual short UserSkipItem() { return 1; }
  virtual short WantsResponse() { return 0; }

 private:
  Kind m_kind;
  SessionDataSrc m_dataSrc = kDataSrcNone;
  OETagID m_msgId = 0;
  OEString m_transUid;
  short m_needsSync = 0;
  unsigned char m_sessionType = 0;
  short m_itemCount = 0;
  EBStatus m_status = 0;
};

class OnlineQItemAcctStmt : public OnlineQItem {
 public:
  explicit OnlineQItemAcctStmt(int account) : OnlineQItem(kAcctStmt), m_account(account) {}
  // The host account (record number) whose statement is requested.
  int AcctRef() const { return m_account; }

 private:
  int m_account;
};

class OnlineQItemFullStmt : public OnlineQItem {
 public:
  explicit OnlineQItemFullStmt(const char* fileName)
      : OnlineQItem(kFullStmt), m_fileName(fileName ? fileName : "") {}
  const std::string& GetFileName() const { return m_fileName; }

 private:
  std::string m_fileName;
};

class OnlineQItemIntraXfer : public OnlineQItem {
 public:
  // Takes the transfer.
  explicit OnlineQItemIntraXfer(OlXfer* transfer) : OnlineQItem(kIntraXfer), m_transfer(transfer) {}
  ~OnlineQItemIntraXfer() override;
  OlXfer* GetTransfer() const { return m_transfer; }

 private:
  OlXfer* m_transfer;
};

class OnlineQItemPmt : public OnlineQItem {
 public:
  OnlineQItemPmt(OnlineInstructionList* list, short count)
      : OnlineQItem(kPmt), m_list(list), m_count(count) {}
  OnlineInstructionList* GetList() const { return m_list; }
  short GetIndex() const { return m_count; }

 protected:
  OnlineQItemPmt(Kind kind, OnlineInstructionList* list, short count)
      : OnlineQItem(kind), m_list(list), m_count(count) {}

 private:
  OnlineInstructionList* m_list;
  short m_count;
};

class OnlineQItemPmtInq : public OnlineQItemPmt {
 public:
  OnlineQItemPmtInq(OnlineInstructionList* list, short count)
      : OnlineQItemPmt(kPmtInq, list, count) {}
};

class OnlineQItemPayee : public OnlineQItem {
 public:
  OnlineQItemPayee(uint32_t id, const OEString& name)
      : OnlineQItem(kPayee), m_id(id), m_name(name) {}
  uint32_t GetPayeeID() const { return m_id; }
  const OEString& GetName() const { return m_name; }

 private:
  uint32_t m_id;
  OEString m_name;
};

class OnlineQItemMail : public OnlineQItem {
 public:
  uint32_t GetMailID() const { return m_mailId; }

 protected:
  OnlineQItemMail(Kind kind, uint32_t mailId) : OnlineQItem(kind), m_mailId(mailId) {}

 private:
  uint32_t m_mailId;
};

class OnlineQItemHBEmail : public OnlineQItemMail {
 public:
  explicit OnlineQItemHBEmail(uint32_t mailId) : OnlineQItemMail(kHBEmail, mailId) {}
};

class OnlineQItemPIEmail : public OnlineQItemMail {
 public:
  explicit OnlineQItemPIEmail(uint32_t mailId) : OnlineQItemMail(kPIEmail, mailId) {}
};

class OnlineQItemUpdateReq : public OnlineQItem {
 public:
  OnlineQItemUpdateReq(const char* token, OETagID tag)
      : OnlineQItem(kUpdateReq), m_token(token ? token : ""), m_tag(tag) {}
  const std::string& GetToken() const { return m_token; }
  OETagID GetTag() const { return m_tag; }

 private:
  std::string m_token;
  OETagID m_tag;
};

class OnlineQItemFIList : public OnlineQItem {
 public:
  // The array receives the institutions of the FI list; it stays the caller's.
  explicit OnlineQItemFIList(EBVoidPtrArray* list) : OnlineQItem(kFIList), m_list(list) {}
  EBVoidPtrArray* GetList() const { return m_list; }

 private:
  EBVoidPtrArray* m_list;
};

// The request of a bank's marketing messages of one feature.
class OnlineQItemMktMsgs : public OnlineQItem {
 public:
  OnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature)
      : OnlineQItem(kMktMsgs), m_bid(bid), m_feature(feature) {}
  uint32_t GetBID() const { return m_bid; }
  MarketingFeatureID GetFeature() const { return m_feature; }

 private:
  uint32_t m_bid;
  MarketingFeatureID m_feature;
};

// A broadcast message of a bank, by the bank's BID and the message's id.
class OnlineQItemBroadcast : public OnlineQItem {
 public:
  OnlineQItemBroadcast(uint32_t bid, uint32_t messageId)
      : OnlineQItem(kBroadcast), m_bid(bid), m_messageId(messageId) {}
  uint32_t GetBID() const { return m_bid; }
  uint32_t GetMessageID() const { return m_messageId; }

 private:
  uint32_t m_bid;
  uint32_t m_messageId;
};

// The reader of a bank's downloaded marketing-message index. The engine's own knows no
// section of the index: every key names no feature.
class ParseMktMsgIndex {
 public:
  explicit ParseMktMsgIndex(uint32_t bid) : m_bid(bid) {}
  virtual ~ParseMktMsgIndex() = default;
  ParseMktMsgIndex(const ParseMktMsgIndex&) = delete;
  ParseMktMsgIndex& operator=(const ParseMktMsgIndex&) = delete;
  uint32_t GetBID() const { return m_bid; }
  // The marketing feature of a section key of the index; 0 for a key it does not know.
  virtual MarketingFeatureID GetFeatureIDForKey(const char* /*key*/) const { return 0; }

 private:
  uint32_t m_bid;
};

// What the engine keeps about the marketing messages it showed. The engine's own keeps
// nothing.
class MktMsgSettings {
 public:
  MktMsgSettings() = default;
  virtual ~MktMsgSettings() = default;
  MktMsgSettings(const MktMsgSettings&) = delete;
  MktMsgSettings& operator=(const MktMsgSettings&) = delete;
};

// The queue of one bank's requests (send) or of what came back (receive). A queue owns its
// items and deletes them with itself.
class OnlineQ {
 public:
  explicit OnlineQ(uint32_t bid = 0) : m_bid(bid) {}
  virtual ~OnlineQ();
  OnlineQ(const OnlineQ&) = delete;
  OnlineQ& operator=(const OnlineQ&) = delete;
  uint32_t GetBID() const { return m_bid; }
  short IsEmpty() const { return m_items.empty() ? 1 : 0; }
  short NumItems() const { return static_cast<short>(m_items.size()); }
  OnlineQItem* GetItem(short index) const;
  // Takes the item; false (and the item deleted) when it cannot be queued.
  bool AddItem(OnlineQItem* item);
  void DeleteAllItems();

  // The queue fillers of the outbox; each makes its item through the class factory.
  static bool AddOneStmtItem(SendQ* queue, int account);
  static bool AddIntraXferItem(SendQ* queue, OlXfer* transfer);
  static bool AddOneFIListItem(SendQ* queue, EBVoidPtrArray* institutions);

 protected:
  void SetBID(uint32_t bid) { m_bid = bid; }

 private:
  uint32_t m_bid;
  std::vector<OnlineQItem*> m_items;
};

class SendQ : public OnlineQ {
 public:
  // The queue of the named bank (null: no particular bank).
  explicit SendQ(const char* bankName);
  ~SendQ() override;
  const std::string& GetBankName() const { return m_bankName; }
  // Non-zero when the queue cannot be sent as it is.
  short Validate(short flags, short quiet);
  static bool AddEmailItem(SendQ* queue, short kind, uint32_t mailId);
  static bool AddBillPayItem(SendQ* queue, OnlineInstructionList* list, short index);
  static NPCBillPay* CreateNPCBpObject(SendQ* queue);
  NPCBillPay* GetNPCBpObject() const { return m_billPay; }
  uint16_t GetSessionHandle() const { return m_sessionHandle; }
  void SetSessionHandle(uint16_t handle) { m_sessionHandle = handle; }

 private:
  std::string m_bankName;
  NPCBillPay* m_billPay = nullptr;
  uint16_t m_sessionHandle = 0;
};

class RecvQ : public OnlineQ {
 public:
  RecvQ() = default;
  SessionDataSrc GetDataSrcForQ() const { return m_dataSrc; }
  void SetDataSrcForQ(SessionDataSrc source) { m_dataSrc = source; }
  void SetAccessInfo(OlAccessInfo* info) { m_accessInfo = info; }
  OlAccessInfo* GetAccessInfo() const { return m_accessInfo; }

 private:
  SessionDataSrc m_dataSrc = kDataSrcNone;
  OlAccessInfo* m_accessInfo = nullptr;
};

// ---- online instructions: bill payments and transfers -------------------------------------
// An instruction is what the engine sends for one register payment or transfer and what it
// keeps of the bank's answers: action, state, type bits, accounts, amount, due date and the
// ids the bank gave it. The engine stores it under the register target's id (its register id).

class BpPayment;

// Bits of an instruction's type.
constexpr uint16_t kTxTypeAtBank = 0x01;          // the bank holds the payment
constexpr uint16_t kTxTypeStopPending = 0x04;     // a stop-payment (cancel) request waits
constexpr uint16_t kTxTypeModifyPending = 0x10;   // a modification waits
constexpr uint16_t kTxTypeInquiryPending = 0x20;  // a payment inquiry waits
constexpr uint16_t kTxTypePending = 0x40;         // sent, not yet confirmed by the bank
// The register id of an instruction that has no register target.
constexpr uint32_t kNoRegisterID = 0xFFFFFFFF;

class OnlineInstruction {
 public:
  enum INSTRUCTION_ACTION : char {
    INSTRUCTION_ADD = 'A',
    INSTRUCTION_MODIFY = 'C',
    INSTRUCTION_CANCEL = 'D',
    INSTRUCTION_INQUIRY = 'I',
  };
  // 0 new, 1 sent, 2 recorded by the engine, 3 answered by the bank.
  enum INSTRUCTION_STATE : int32_t {
    INSTRUCTION_NEW = 0,
    INSTRUCTION_SENT = 1,
    INSTRUCTION_RECORDED = 2,
    INSTRUCTION_ANSWERED = 3,
  };

  OnlineInstruction() = default;
  virtual ~OnlineInstruction() = default;
  OnlineInstruction(const OnlineInstruction&) = default;
  OnlineInstruction& operator=(const OnlineInstruction&) = default;

  // The instruction's own conversions, one for each class it may be.
  virtual OnlineInstruction* AsOnlineInstruction() { return this; }
  virtual BpPayment* AsBpPayment() { return nullptr; }
  virtual OlXfer* AsOlXfer() { return nullptr; }
  static OnlineInstruction* DynamicCast(OnlineInstruction* i) {
    return i ? i->AsOnlineInstruction() : nullptr;
  }
  // The type bits the engine sends the instruction with.
  virtual uint16_t GetElectronicType() { return m_txType; }
  // Called when the engine records the instruction in a state; 1 when the host took the
  // answer over. The engine's own instructions take nothing.
  virtual short HandleRecordInApp(INSTRUCTION_STATE /*state*/, int64_t /*extra*/) { return 0; }
  virtual short Modify() { return 0; }
  // The stored form: a tagged buffer of the fields below.
  virtual short WriteToTagBuff(TagBuff& buffer) const;
  virtual short LoadFromTagBuff(TagBuff& buffer);

  uint32_t GetTxRegisterIDFrom() const { return m_registerId; }
  void SetTxRegisterIDFrom(uint32_t id) { m_registerId = id; }
  char GetTxAction() const { return m_action; }
  void SetTxAction(char action) { m_action = action; }
  INSTRUCTION_STATE GetTxState() const { return m_state; }
  void SetTxState(INSTRUCTION_STATE state) { m_state = state; }
  uint16_t GetTxType() const { return m_txType; }
  void SetTxType(uint16_t bits) { m_txType = bits; }
  int32_t GetAccountFrom() const { return m_accountFrom; }
  void SetAccountFrom(int32_t account) { m_accountFrom = account; }
  int32_t GetAccountTo() const { return m_accountTo; }
  void SetAccountTo(int32_t account) { m_accountTo = account; }
  // The amount in cents.
  int64_t GetAmount() const { return m_amount; }
  void SetAmount(int64_t cents) { m_amount = cents; }
  const OEDateTime& GetDueDate() const { return m_dueDate; }
  void SetDueDate(const OEDateTime& date) { m_dueDate = date; }
  const OEString& GetTransUID() const { return m_transUid; }
  void SetTransUID(const OEString& uid) { m_transUid = uid; }
  const OEString& GetServerID() const { return m_serverId; }
  void SetServerID(const OEString& id) { m_serverId = id; }
  const OEString& GetNPCTransUID() const { return m_npcTransUid; }
  void SetNPCTransUID(const OEString& uid) { m_npcTransUid = uid; }
  int32_t GetCheckNumber() const { return m_checkNumber; }
  void SetCheckNumber(int32_t number) { m_checkNumber = number; }
  const OEString& GetCheckNumString() const { return m_checkNumString; }
  void SetCheckNumString(const OEString& text) { m_checkNumString = text; }
  short GetDoSummary() const { return m_doSummary; }
  void SetDoSummary(short on) { m_doSummary = on; }
  uint16_t GetTxLocalState() const { return m_localState; }
  void SetTxLocalState(uint16_t state) { m_localState = state; }
  EBStatus GetCurrentRsStatus() const { return m_status; }
  void SetCurrentRsStatus(EBStatus status) { m_status = status; }
  // The host's confirmation of a payment asks these.
  short IsAmountNegative() const { return m_amount <= 0 ? 1 : 0; }
  void SetAmountCents(int64_t cents) { m_amount = cents; }

 private:
  uint32_t m_registerId = kNoRegisterID;
  char m_action = INSTRUCTION_ADD;
  INSTRUCTION_STATE m_state = INSTRUCTION_NEW;
  uint16_t m_txType = 0;
  int32_t m_accountFrom = 0;
  int32_t m_accountTo = 0;
  int64_t m_amount = 0;
  OEDateTime m_dueDate;
  OEString m_transUid;
  OEString m_serverId;
  OEString m_npcTransUid;
  int32_t m_checkNumber = 0;
  OEString m_checkNumString;
  short m_doSummary = 1;
  uint16_t m_localState = 0;
  EBStatus m_status = 0;
};

// A bill payment: the instruction with its payee (the host name's record number and name).
class BpPayment : public OnlineInstruction {
 public:
  BpPayment* AsBpPayment() override { return this; }
  static BpPayment* DynamicCast(OnlineInstruction* i) { return i ? i->AsBpPayment() : nullptr; }
  short WriteToTagBuff(TagBuff& buffer) const override;
  short LoadFromTagBuff(TagBuff& buffer) override;
  // A payment inquiry waits for the payment.
  bool IsInquiry() const { return (GetTxType() & kTxTypeInquiryPending) != 0; }
  // Takes the payee of that id; false for none.
  bool LoadPayeeInfo(int32_t payeeId);
  int32_t GetPayeeID() const { return m_payeeId; }
  const OEString& GetPayeeName() const { return m_payeeName; }
  void SetPayeeName(const OEString& name) { m_payeeName = name; }

  // What the host's confirmation of a payment asks; the engine sets the checks when it weighs
  // the payment against the bank's dates and its online payees.
  OEString GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  OEString GetPhone() const { return m_phone; }
  void SetPhone(const OEString& phone) { m_phone = phone; }
  // The earliest date the bank takes for payments to the payee.
  OEDateTime GetEarliestDate() const { return m_earliestDate; }
  void SetEarliestDate(const OEDateTime& date) { m_earliestDate = date; }
  short IsTooLate() const { return m_tooLate; }
  void SetTooLate(short late) { m_tooLate = late; }
  short IsTooFarInFuture() const { return m_tooFar; }
  void SetTooFarInFuture(short far) { m_tooFar = far; }
  short IsNotOnlinePayee() const { return m_notOnlinePayee; }
  void SetNotOnlinePayee(short notOnline) { m_notOnlinePayee = notOnline; }

 private:
  int32_t m_payeeId = 0;
  OEString m_payeeName;
  OEString m_standardName;
  OEString m_phone;
  OEDateTime m_earliestDate;
  short m_tooLate = 0;
  short m_tooFar = 0;
  short m_notOnlinePayee = 0;
};

// A transfer between two accounts at one bank.
class OlXfer : public OnlineInstruction {
 public:
  OlXfer* AsOlXfer() override { return this; }
  static OlXfer* DynamicCast(OnlineInstruction* i) { return i ? i->AsOlXfer() : nullptr; }
  short Modify() override { return 1; }
  short WriteToTagBuff(TagBuff& buffer) const override;
  short LoadFromTagBuff(TagBuff& buffer) override;
  uint32_t GetTxRegisterIDTo() const { return m_registerIdTo; }
  void SetTxRegisterIDTo(uint32_t id) { m_registerIdTo = id; }
  int32_t GetBankBalanceFrom() const { return m_balanceFrom; }
  void SetBankBalanceFrom(int32_t balance) { m_balanceFrom = balance; }
  int32_t GetBankBalanceTo() const { return m_balanceTo; }
  void SetBankBalanceTo(int32_t balance) { m_balanceTo = balance; }

 private:
  uint32_t m_registerIdTo = kNoRegisterID;
  int32_t m_balanceFrom = 0;
  int32_t m_balanceTo = 0;
};

// The instructions of one account; the list owns them.
class OnlineInstructionList {
 public:
  OnlineInstructionList() = default;
  virtual ~OnlineInstructionList();
  OnlineInstructionList(const OnlineInstructionList&) = delete;
  OnlineInstructionList& operator=(const OnlineInstructionList&) = delete;
  // Takes the instruction and appends it; 1 when added (the flag is the engine's, 0 here).
  virtual short InsertInstruction(OnlineInstruction* instruction, short flags);
  // Replaces the instruction of the same register id; 1 when there was one.
  virtual short UpdateInstruction(OnlineInstruction* instruction, short flags);
  virtual short DeleteInstruction(short index);
  virtual OnlineInstruction* GetInstruction(short index) const;
  // The index of the instruction of that register id; -1 when none.
  virtual short FindInstruction(uint32_t registerId) const;
  virtual short HasTransmittable() { return 0; }
  virtual short IsSorted() { return 0; }
  // The account of the list: none (65535) unless a subclass keeps one.
  virtual int GetAccount() const { return 65535; }
  short GetNumInstructions() const { return static_cast<short>(m_instructions.size()); }

 private:
  std::vector<OnlineInstruction*> m_instructions;
};

// The bill payments of a send queue, one list per paying account; it owns the lists.
class NPCBillPay {
 public:
  NPCBillPay() = default;
  ~NPCBillPay();
  NPCBillPay(const NPCBillPay&) = delete;
  NPCBillPay& operator=(const NPCBillPay&) = delete;
  // Takes the list.
  void AddBillPayList(OnlineInstructionList* list);
  int NumBillPayLists() const { return static_cast<int16_t>(m_lists.size()); }
  // Null beyond the lists.
  OnlineInstructionList* GetBillPayList(short index) const;

 private:
  std::vector<OnlineInstructionList*> m_lists;
};

// ---- sign-ons and PINs of a session --------------------------------------------------------

// One sign-on that the queued requests of a session need: the bank, the user, the realm of
// the FI's sign-on profile and the rules of that profile for the PIN, with the PIN the user
// gives (never stored in the clear).
class PinListItem {
 public:
  // Service types a sign-on can serve.
  static constexpr int kServiceAccountAccess = 1;
  static constexpr int kServiceBillPayment = 2;
  // Character types of a PIN: 0 letters only, 1 digits only, 2 either, 3 both.
  PinListItem(uint32_t bid, const char* userId, const char* realm, short flags);
  ~PinListItem();
  PinListItem(const PinListItem&) = delete;
  PinListItem& operator=(const PinListItem&) = delete;

  uint32_t GetBID() const { return m_bid; }
  const std::string& GetUserID() const { return m_userId; }
  const std::string& GetRealm() const { return m_realm; }

  void SetPin(const char* pin);
  const char* GetPin() const;
  bool HasPin() const { return !m_pin.empty(); }
  void SetNewPin(const char* pin);
  const char* GetNewPin() const;
  // 0: no PIN change pending.
  void SetPinStatus(short status) { m_pinStatus = status; }
  short GetPinStatus() const { return m_pinStatus; }

  // The rules of the FI's sign-on profile.
  void SetRules(short minLength, short maxLength, short characterType, bool spaces, bool special,
                bool changeAllowed, bool changeFirst);
  short GetMinPassword() const { return m_minLength; }
  short GetMaxPassword() const { return m_maxLength; }
  short GetCharacterType() const { return m_characterType; }
  bool AllowsSpaceChar() const { return m_spaces; }
  bool AllowsSpecialChar() const { return m_special; }
  bool IsChangePinAllowed() const { return m_changeAllowed; }
  bool IsChangePinRequired() const { return m_changeRequired; }
  void SetChangePinRequired(short required) { m_changeRequired = required != 0; }

  // The services this sign-on serves (a bit set of kService* values).
  void SetServiceTypes(int services) { m_services = services; }
  bool MatchesServiceType(int service) const { return (m_services & service) != 0; }

 private:
  uint32_t m_bid;
  std::string m_userId;
  std::string m_realm;
  short m_flags;
  std::string m_pin;
  std::string m_newPin;
  short m_pinStatus = 0;
  short m_minLength = 1;
  short m_maxLength = 32;
  short m_characterType = 2;
  bool m_spaces = false;
  bool m_special = true;
  bool m_changeAllowed = true;
  bool m_changeRequired = false;
  int m_services = kServiceAccountAccess;
};

// The sign-ons of one session; the list owns its items.
class PinList {
 public:
  explicit PinList(short capacity);
  ~PinList();
  PinList(const PinList&) = delete;
  PinList& operator=(const PinList&) = delete;
  short GetCount() const { return static_cast<short>(m_items.size()); }
  PinListItem* GetItem(short index) const;
  void AddItem(PinListItem* item);  // takes it
  void RemoveAll();

 private:
  short m_capacity;
  std::vector<PinListItem*> m_items;
};

// ---- sessions of the engine ---------------------------------------------------------------
// A session is one exchange with one bank's OFX server for the requests of a send queue, or
// the reading of one OFX file (a statement file or data of the customer centre). The session
// manager runs the sessions of one run, hands each response message set to the session
// adapter, and keeps the outcome for the summary and the result display.

// The engine's results. The module acts on 0, 1, 2, 25, 82, 83, 89, 93, 132, the connection
// errors 203-232 (their help topics), 226, 236, 250 and 331; the others are shown with their
// text. The one table that maps the OFX status codes of a bank's answer to these is the
// engine's session code's.
constexpr EBStatus kEBStatusOk = 0;
constexpr EBStatus kEBStatusProfileChanged = 1;  // new branding or profile information taken
constexpr EBStatus kEBStatusNoDialogData = 2;
constexpr EBStatus kEBStatusCancelled = 25;      // stopped by the user; nothing to report
constexpr EBStatus kEBStatusNoErrorDialog = 82;  // nothing was lost; no error is shown
constexpr EBStatus kEBStatusNoNewTransactions = 83;
constexpr EBStatus kEBStatusInternal = 89;    // no session manager or summary, or an exception
constexpr EBStatus kEBStatusNotHandled = 93;  // a request the answer said nothing about
constexpr EBStatus kEBStatusNothingToSend = 132;
constexpr EBStatus kEBStatusConnectFailed = 203;
constexpr EBStatus kEBStatusBrokenLink = 204;  // no usable server address, or HTTP 404
constexpr EBStatus kEBStatusTimeout = 205;
constexpr EBStatus kEBStatusReadReplyFailed = 209;  // the answer was cut, damaged or not OFX
constexpr EBStatus kEBStatusFIRefused = 226;        // the bank refused the request
constexpr EBStatus kEBStatusProfileExpired = 231;
constexpr EBStatus kEBStatusBrandingExpired = 232;
constexpr EBStatus kEBStatusAccountUnknown = 236;  // the bank does not know the account
constexpr EBStatus kEBStatusSPChangeOK = 250;
constexpr EBStatus kEBStatusSignOnRefused = 330;  // wrong user ID or PIN
constexpr EBStatus kEBStatusMustChangePin = 331;
constexpr EBStatus kEBStatusPinLocked = 332;
constexpr EBStatus kEBStatusPinChangeFailed = 333;
constexpr EBStatus kEBStatusNotOfx = 340;       // a file that is not OFX
constexpr EBStatus kEBStatusDamagedFile = 341;  // a file cut short or damaged
constexpr EBStatus kEBStatusUnreadable = 342;   // a file that could not be read
constexpr EBStatus kEBStatusNotSetUp = 343;     // a queued request of an account not set up

// The engine's message-set tags of a bank's profile, as GetRealmForMsgSet takes them.
constexpr OETagID kOETagBankMsgSet = 102;
constexpr OETagID kOETagBankMsgSetV1 = 103;
constexpr OETagID kOETagCreditCardMsgSet = 104;
constexpr OETagID kOETagCreditCardMsgSetV1 = 105;
constexpr OETagID kOETagBillPayMsgSet = 212;
constexpr OETagID kOETagBillPayMsgSetV1 = 213;
constexpr OETagID kOETagSignupMsgSet = 654;
constexpr OETagID kOETagSignupMsgSetV1 = 655;

// A growable array of engine strings (the BIDs of a branding update, as text).
class OEDynamicArrayString {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const OEString& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  void Add(const OEString& text) { m_items.push_back(text); }

 private:
  std::vector<OEString> m_items;
};

// One transaction of a statement as the engine delivers it. Amounts are exact cents. The
// engine's downloaded transactions (BankTrans) derive from it.
struct OEBankStatementTx {
  OEBankStatementTx() = default;
  virtual ~OEBankStatementTx() = default;
  OEBankStatementTx(const OEBankStatementTx&) = default;
  OEBankStatementTx(OEBankStatementTx&&) = default;
  OEBankStatementTx& operator=(const OEBankStatementTx&) = default;
  OEBankStatementTx& operator=(OEBankStatementTx&&) = default;

  int32_t trnType = 16;  // TRNTYPE in the standard's order: 0 CREDIT ... 16 OTHER
  OEDateTime posted;
  OEDateTime user;  // not valid when the bank sent none
  int64_t amountCents = 0;
  std::string amount;  // as the bank wrote it
  std::string fitId;
  std::string checkNum;
  std::string refNum;
  std::string sic;
  std::string payeeId;
  std::string name;
  std::string memo;
};

// One response of a bank (or of a file) as the engine hands it to the session adapter: a
// statement with its account and transactions, or another aggregate by its name. The account
// number is held in memory only; messages name it by its last four characters.
class OEMessageSetRs {
 public:
  enum Kind : int32_t { kOther = 0, kBankStatement = 1, kCreditCardStatement = 2 };
  bool IsStatement() const { return kind != kOther; }
  // "...7890".
  std::string GetMaskedAccount() const;

  Kind kind = kOther;
  std::string messageSet;  // "BANKMSGSRSV1"
  std::string aggregate;   // "STMTTRNRS"
  std::string trnUid;
  int32_t statusCode = 0;  // the OFX STATUS of the response
  std::string bankId;      // routing number; empty for cards
  std::string acctId;
  std::string acctType;  // CHECKING, SAVINGS, MONEYMRKT, CREDITLINE, CD; empty for cards
  std::string curDef;
  std::string description;  // an account of an account-information answer: the bank's name for it
  std::string fiOrg;        // the ORG of the answer's sign-on, naming the bank of a file
  OEDateTime dtStart;
  OEDateTime dtEnd;
  bool hasLedgerBalance = false;
  int64_t ledgerBalanceCents = 0;
  OEDateTime ledgerBalanceDate;
  bool hasAvailableBalance = false;
  int64_t availableBalanceCents = 0;
  std::vector<OEBankStatementTx> transactions;
};

// The import of one response set: which host account a statement belongs to.
class VImportOFXRs {
 public:
  VImportOFXRs(uint32_t bid, OEMessageSetRs* set) : m_bid(bid), m_set(set) {}
  // Readies the import; text names the source (the bank or the file). Non-zero: deliver the
  // set. A statement of an account the engine does not know is delivered unlinked.
  short PrepareForSession(const OEString& text);
  // The same for data the customer centre hands over for one host account.
  short PrepareForCCSession(const OEString& text1, int account, const OEString& text2);
  bool IsStatementData() const { return m_set && m_set->IsStatement(); }
  // The host account (record number) of the statement; 0 when none matched.
  int32_t GetAccount() const { return m_account; }
  const std::string& GetSource() const { return m_source; }

 private:
  uint32_t m_bid;
  OEMessageSetRs* m_set;
  int32_t m_account = 0;
  std::string m_source;
};

// What the caller of a session run asks of it; empty asks for the engine's defaults.
class SessionParamBlock {
 public:
  // Days back from today that a first statement request asks for; 0 is the engine's 90.
  int32_t statementDays = 0;
};

// The summary of a run: what was sent and received, for the user. It is the engine's tagged
// record that the UI adapter shows: tag 1 the title, tag 2 headlines, tags 3 and 4 the lines
// of each item (an empty line ends an item), tag 7 the bill-payment receipt line.
class OnlineSummary : public TagBuff {
 public:
  static constexpr uint16_t kTagTitle = 1;
  static constexpr uint16_t kTagHeadline = 2;
  static constexpr uint16_t kTagHeading = 3;
  static constexpr uint16_t kTagLine = 4;
  static constexpr uint16_t kTagReceipt = 7;

  OnlineSummary();
  void SetBID(uint32_t bid) { m_bid = bid; }
  uint32_t GetBID() const { return m_bid; }
  // When the run started (seconds since 1970, the host's clock).
  int64_t GetSessionTime() const { return m_sessionTime; }
  void SetSessionTime(int64_t seconds) { m_sessionTime = seconds; }
  // Whether an account of the bank pays bills online (the receipt line is then offered).
  void SetIsBillPayAccountPresent(uint32_t bid, SendQ* sendQ);
  bool IsBillPayAccountPresent() const { return m_billPayAccount; }

  // A statement that was delivered.
  void AddStatement(const OEMessageSetRs& set);
  // A statement the host stored: added of its transactions are new, alreadyStored were stored
  // by an earlier download and left out. Only the new ones count as downloaded.
  void AddStatement(const OEMessageSetRs& set, int32_t added, int32_t alreadyStored);
  // Something else done, or something that failed, as one item.
  void AddItem(const std::string& heading, const std::vector<std::string>& lines);
  void AddError(const std::string& heading, const std::string& text);
  // A remark on what was not taken; the run still brought nothing new.
  void AddNotice(const std::string& heading, const std::string& text);
  int32_t GetNumStatements() const { return m_statements; }
  int32_t GetNumTransactions() const { return m_transactions; }
  int32_t GetNumErrors() const { return m_errors; }
  // The accounts of the delivered statements, by their last four characters.
  const std::vector<std::string>& GetAccounts() const { return m_accounts; }

  // Writes the record into buffer and its text (lines joined by "\r\n") into text. A run that
  // succeeded but brought statements without a single transaction makes status 83. Non-zero
  // when there is something to show.
  short BuildSummary(EBStatus& status, TagBuff& buffer, StretchyString& text);
  // Builds the record into the summary itself and has the UI adapter show it.
  void ShowSummary(EBStatus status);
  // The text of the record as BuildSummary wrote it last.
  const std::string& GetText() const { return m_text; }

 private:
  struct Item {
    std::string heading;
    std::vector<std::string> lines;
  };
  uint32_t m_bid = 0;
  int64_t m_sessionTime = 0;
  bool m_billPayAccount = false;
  std::vector<Item> m_items;
  std::vector<std::string> m_accounts;
  int32_t m_statements = 0;
  int32_t m_transactions = 0;
  int32_t m_errors = 0;
  int32_t m_otherItems = 0;
  std::string m_text;
};

// The engine's error dialog: the text (or the engine's text of the status when it is empty)
// through the UI adapter's warning with the status's help topic.
void ShowErrorDialog(uint32_t bid, EBStatus status, const char* text);
// The engine's text of a status, for a person.
std::string GetEBStatusText(EBStatus status);

// An institution of the FI list; GetFIList makes them with new and the receiver of the list
// deletes them.
struct OlFIListEntry {
  uint32_t bid = 0;
  char name[65] = {};
  bool ofx = false;
};

class SessionMgrImpl;

// The sessions of one run and their results.
class SessionMgr {
 public:
  // What one session ended with.
  struct SessionResult {
    uint32_t bid = 0;
    std::string what;  // "Statement download", "Online data file ..."
    EBStatus status = 0;
    std::string text;  // empty on success
    bool succeeded = false;
  };

  SessionMgr();
  ~SessionMgr();
  SessionMgr(const SessionMgr&) = delete;
  SessionMgr& operator=(const SessionMgr&) = delete;

  // The queued requests of a bank, over its OFX server.
  EBStatus StartSessions(uint32_t bid, SendQ* sendQ, PinList* pins,
                         const SessionParamBlock& params);
  // OFX files read as a bank's answer (every message set is offered).
  EBStatus StartLocalSessions(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ, short interactive);
  // Statement files (Web Connect): only statements are offered.
  EBStatus StartLocalMsgSetSessions(uint32_t bid, EBObjPtrArray* files, SendQ* sendQ,
                                    short interactive, short all);
  // OFX data the customer centre hands over for one host account, with its two values.
  EBStatus StartLocalCCMsgSetSessions(uint32_t bid, EBObjPtrArray* streams, SendQ* sendQ,
                                      short interactive, short all, int account,
                                      const OEString& value1, const OEString& value2);
  // Completes an interrupted connection; with no recovery data kept there is nothing to do.
  EBStatus StartRecoverySession(uint32_t bid, SendQ* sendQ, PinListItem* entry,
                                const SessionParamBlock& params);
  // The accounts the user has at the bank (entry 0 of the list signs on).
  EBStatus StartAccountInfoSession(uint32_t bid, PinList* pins, const SessionParamBlock& params);
  // The bank's FI profile (its sign-on rules and message-set servers).
  EBStatus GetInitialBrandAndProfile(uint32_t bid, const SessionParamBlock& params);
  EBStatus UpdateBrandAndProf(uint32_t bid, OEDynamicArrayString* bids,
                              const SessionParamBlock& params);
  EBStatus UpdateBrandAndProfAndMarketing(uint32_t bid, OEDynamicArrayString* bids,
                                          const SessionParamBlock& params);
  EBStatus UpdateSingleBrand(uint32_t bid, const SessionParamBlock& params);
  EBStatus StartSPChangeSession(uint32_t bid, SendQ* sendQ, PinList* pins,
                                const SessionParamBlock& params);
  // The institutions the engine knows, into the FI-list requests of the queue.
  EBStatus GetFIList(const SessionParamBlock& params, SendQ* sendQ);

  // Stops the exchange under way (it ends as cancelled).
  void AbortConnection();
  void EndConnection(void* reserved, short hangUp);
  short AlreadyConnected() const;

  void AddSessionErrorsToSummary(OnlineSummary* summary);
  short AnySessionsSucceeded() const;
  // The status of the last session that failed, 0 when none did.
  EBStatus GetLastOnlineError() const;
  OEString GetLastOnlineErrorString() const;
  const std::vector<SessionResult>& GetResults() const;
  // The statements delivered in this run.
  const std::vector<OEMessageSetRs>& GetStatements() const;
  // The accounts that account-information answers of this run listed (aggregate "ACCTINFO").
  const std::vector<OEMessageSetRs>& GetAccountInfo() const;

 private:
  std::unique_ptr<SessionMgrImpl> m_impl;
};

// ---- downloaded statements of the engine ---
// Each transaction of a received statement becomes a BankTrans and each statement's account a
// BankTransList, both made by the class factory: the host's subclasses store the transaction
// and answer whether one is stored already. Amounts travel as exact decimals.

namespace DMOnlineBanking {
class IDBOnlineBankingTxn;
}

// The company file refused the rows of a statement: none of them was kept.
constexpr EBStatus kEBStatusNotStored = 344;

// An exact decimal of the OFX objects: an integer value at a number of decimals (12.30 is 1230
// at two), wide enough for any amount a bank writes.
class OEPrecisionInteger {
 public:
  OEPrecisionInteger() = default;
  OEPrecisionInteger(int64_t value, int16_t decimals);
  // Reads "[+|-]digits[(.|,)digits]"; false, the number left 0, for any other text or for more
  // than 36 digits.
  bool SetFromString(const char* text);
  int16_t GetDecimals() const { return m_decimals; }
  bool IsZero() const { return m_value == 0 && !m_tooLarge; }
  bool IsNegative() const { return m_value < 0; }
  // One decimal less: the last digit goes (the value moves toward zero).
  void Div10();
  // One decimal more: the value times ten. A value past 36 digits is kept as too large.
  void Mul10InPlace();
  // The value when it fits 32 (64) bits; false leaves value alone.
  bool FitInASLong(int32_t* value) const;
  bool FitInASInt64(int64_t* value) const;
  bool operator==(const OEPrecisionInteger& other) const = default;

 private:
  __int128 m_value = 0;
  int16_t m_decimals = 0;
  bool m_tooLarge = false;
};

// What every OFX data object carries: the version of the message set it was made for.
class OEDataObj {
 public:
  void SetMsgSetVersion(uint16_t version) { m_msgSetVersion = version; }
  uint16_t GetMsgSetVersion() const { return m_msgSetVersion; }

 private:
  uint16_t m_msgSetVersion = 0;
};

// A downloaded statement transaction: the OFX statement transaction with what the engine adds
// (its account, debit or credit, sequence number, source and tagged data). The virtual
// operations are the engine's; its own store nothing and find nothing stored.
class BankTrans : public OEBankStatementTx, public OEDataObj {
 public:
  // The record number of a stored transaction, -1 for a new one.
  explicit BankTrans(int recordNumber) : m_recordNumber(recordNumber) {}
  ~BankTrans() override = default;
  BankTrans(const BankTrans&) = delete;
  BankTrans& operator=(const BankTrans&) = delete;

  // The transaction's fields as text, each line ended by the IO's terminator; 1 when written.
  virtual short Dump(AppIO* io);
  // Stores the transaction as a new downloaded row; non-zero when stored.
  virtual short StoreNewRow() { return 0; }
  // Keeps the transaction's tagged data (borrowed) and its length.
  virtual void SetTagBuff(const void* buffer, uint32_t length) {
    m_tagBuff = buffer;
    m_tagLength = length;
  }
  virtual void SetStatementId(uint32_t id) { m_statementId = id; }
  virtual uint32_t GetStatementId() const { return m_statementId; }
  // Takes the transaction type of a stored row; 1 when taken.
  virtual short SetTxTypeFromRow(int16_t /*type*/) { return 0; }
  // Fills a downloaded-transaction record from the transaction; 1 when filled.
  virtual short FillOnlineBankingTxn(DMOnlineBanking::IDBOnlineBankingTxn* /*record*/) { return 0; }

  // The delivered transaction's fields, the amount read exactly from the bank's text.
  void Assign(const OEBankStatementTx& delivered);

  const OEDateTime& GetDateTimePosted() const { return posted; }
  void SetDateTimePosted(const OEDateTime& date) { posted = date; }
  // Not valid when the bank sent no user date.
  const OEDateTime& GetDateTimeUser() const { return user; }
  void SetDateTimeUser(const OEDateTime& date) { user = date; }
  const OEPrecisionInteger& GetTxAmount() const { return m_amount; }
  void SetTxAmount(const OEPrecisionInteger& amount);
  int32_t GetTxType() const { return trnType; }
  void SetTxType(int32_t type) { trnType = type; }
  const char* GetCheckNum() const { return checkNum.c_str(); }
  void SetCheckNum(const char* text) { checkNum = text ? text : ""; }
  const char* GetName() const { return name.c_str(); }
  void SetName(const char* text) { name = text ? text : ""; }
  const char* GetFITId() const { return fitId.c_str(); }
  void SetFITId(const char* text) { fitId = text ? text : ""; }
  const char* GetSIC() const { return sic.c_str(); }
  void SetSIC(const char* text) { sic = text ? text : ""; }
  const char* GetMemo() const { return memo.c_str(); }
  void SetMemo(const char* text) { memo = text ? text : ""; }

  void SetDebitCredit(bool debit) { m_debit = debit; }
  bool IsDebit() const { return m_debit; }
  // The download sequence number the duplicate question on rows without a FITID compares.
  uint16_t GetSeqNumber() const { return m_seqNumber; }
  void SetSeqNumber(uint16_t number) { m_seqNumber = number; }
  // Where the transaction came from (a SessionDataSrc).
  int16_t GetTxSource() const { return m_txSource; }
  void SetTxSource(int16_t source) { m_txSource = source; }
  // The host account (record number) the transaction belongs to.
  int GetAccountRef() const { return m_accountRef; }
  void SetAccountRef(int accountRef) { m_accountRef = accountRef; }
  int GetRecordNumber() const { return m_recordNumber; }
  const void* GetTagBuff() const { return m_tagBuff; }
  uint32_t GetTagLength() const { return m_tagLength; }

 private:
  int m_recordNumber;
  int m_accountRef = 0;
  OEPrecisionInteger m_amount;
  bool m_debit = false;
  uint16_t m_seqNumber = 0;
  int16_t m_txSource = 0;
  uint32_t m_statementId = 0;
  const void* m_tagBuff = nullptr;
  uint32_t m_tagLength = 0;
};

// The downloaded transactions of one account: the engine asks it which transactions are
// stored already and has it rebuild the stored unmatched ones. The virtual operations are the
// engine's; its own find nothing stored.
class BankTransList {
 public:
  // The host account's record number.
  explicit BankTransList(int accountRef) : m_accountRef(accountRef) {}
  virtual ~BankTransList() = default;
  BankTransList(const BankTransList&) = delete;
  BankTransList& operator=(const BankTransList&) = delete;

  // Rebuilds the account's stored unmatched transactions dated after the start date (a 16-bit
  // packed date) into the list; 1 when read.
  virtual unsigned char ReadTransactionsFromStorage(void* /*reserved1*/, void* /*reserved2*/,
                                                    uint16_t* /*startDate*/) {
    return 0;
  }
  // Whether a row of the list's account has the transaction's posted date and FITID
  // (sequence number) already.
  virtual unsigned short IsFITIDStored(BankTrans* /*trans*/) { return 0; }
  virtual unsigned short IsSeqNumStored(BankTrans* /*trans*/) { return 0; }
  // The engine is about to ask of transactions posted from first to last (host dates). A list
  // may read the keys of the account's rows of those days once and answer from them; rows
  // stored after this call then do not count, as a statement's own rows never do.
  virtual void PrepareDuplicateQuestions(uint32_t /*first*/, uint32_t /*last*/) {}
  // A transaction of this (host) date was kept.
  virtual void NoteTransDate(uint32_t /*date*/) {}

  // A new transaction of the class factory for the list's account, or null; the caller owns it
  // until it hands it to AppendTrans.
  BankTrans* NewTransaction();
  // The list owns the transaction from here.
  void AppendTrans(BankTrans* trans);
  int GetAccountRef() const { return m_accountRef; }
  int GetCount() const { return static_cast<int>(m_transactions.size()); }
  BankTrans* GetTrans(int index) const {
    return m_transactions.at(static_cast<size_t>(index)).get();
  }

 private:
  int m_accountRef;
  std::vector<std::unique_ptr<BankTrans>> m_transactions;
};

// The OFX object library's factory of data objects, for one version of the objects.
class OEDataObjFactory {
 public:
  explicit OEDataObjFactory(uint16_t version) : m_version(version) {}
  virtual ~OEDataObjFactory() = default;
  OEDataObjFactory(const OEDataObjFactory&) = delete;
  OEDataObjFactory& operator=(const OEDataObjFactory&) = delete;
  uint16_t GetVersion() const { return m_version; }
  // A new statement transaction (a BankTrans) the caller owns, stamped with the version (0: the
  // factory's); null when it cannot be made.
  virtual OEBankStatementTx* NewBankStatementTx(uint16_t version);

 private:
  uint16_t m_version;
};

// The engine's factory over the library's.
class OlDataObjFactory : public OEDataObjFactory {
 public:
  using OEDataObjFactory::OEDataObjFactory;
};

// A record number that no record of the open company file uses and that is never given again
// (downloaded rows, statements); 0 when no company file is open or it refused the write.
uint32_t GetOneAvailableRecNum();

// ---- banks waiting for a profile and branding update ----------------------------------------

class OlBIDRequestList {
 public:
  static OlBIDRequestList* TheOlBIDRequestList();
  int32_t GetNumBIDs() const { return static_cast<int32_t>(m_bids.size()); }
  void AddBID(uint32_t bid);
  void RemoveBID(uint32_t bid);
  uint32_t GetBID(int32_t index) const { return m_bids.at(static_cast<size_t>(index)); }
  void Clear() { m_bids.clear(); }

 private:
  std::vector<uint32_t> m_bids;
};

// ---- error recovery ----------------------------------------------------------------------

// The engine's record of an interrupted connection. The module compiles the inline members
// it needs and exports them.
class ErrorRecovery {
 public:
  short IsUpgrade();
  void SetUpgrade(short upgrade);

 protected:
  short m_upgrade = 0;
};

// ---- caches and stores released when the company file closes --------------------------------

// One bank of the engine's bank list.
struct EBBankInfoItem {
  char name[65];
  bool hasBanking;
  bool hasBillPay;
};

// One account of the engine's account information list.
struct EBAcctInfo {
  int32_t recordNumber;
  bool bankingEnabled;
  bool billPayEnabled;
  uint32_t bid;
};

// Services of a bank (bits of EBBankProfile::services; IsServiceSupported takes the same).
constexpr int32_t kEBServiceBanking = 1;  // online account access
constexpr int32_t kEBServiceBillPay = 2;  // online bill payment

// A bank of the engine's bank list as its profile gives it. The engine keeps one profile
// record per bank: engine type 971 under the bank's BID and name.
struct EBBankProfile {
  uint32_t bid = 0;
  std::string name;  // at most 64 characters
  bool ofx = false;  // served over OFX, else through the processing centre
  bool fdr = false;  // served by the FDR processor
  bool creditCardOnly = false;
  int32_t services = 0;
  uint32_t bankingAccountTypes = 0;  // bit (1 << EBAccountType) for each type served
  uint32_t billPayAccountTypes = 0;
  std::vector<int32_t> bankingFunctions;  // engine functions offered with each service
  std::vector<int32_t> billPayFunctions;
  std::string fiOrg;
  std::string fiId;
  std::string url;                   // the OFX server
  std::string routing;               // the bank's routing number, when it has one for all accounts
  bool webConnectPreferred = false;  // the bank's branding prefers Web Connect
  bool homeBankingEmail = false;
  bool billPayEmail = false;
  bool emailDisclaimer = false;
  bool enrollRoutingRequired = false;
  bool enrollAllAccounts = false;
  bool enrollBOLForPOL = false;
  // The bank's FI profile, once one was received: its bill-pay message set's version (-1 for
  // none) and extended-payment value (engine tag 376); the branding's bill-pay processor.
  bool hasFIProfile = false;
  int16_t billPayMsgSetVersion = -1;
  int32_t extendedPayment = 0;
  std::string billPayProcessor;
};

// The engine's cache of banks and online accounts. It fills itself on first use after a
// company file opens, from the bank profiles (engine type 971) and account records (953) of
// the record store the class factory makes, and keeps them in memory until a reset. Without
// a store (the module not started) it holds only what the host side adds.
class EBCache {
 public:
  static int32_t GetNumBanks();
  static bool GetBankInfoItem(int32_t index, EBBankInfoItem& item);
  static int32_t GetAcctInfoList(std::vector<EBAcctInfo>& list, int flags);
  static int32_t GetNumAcctsBOL();
  static int32_t GetNumAcctsPOL();
  static int32_t GetNumAcctsEB();
  // The name of the bank of a host account (by record number); false when it has none.
  static bool AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size);

  // The bank list. A bank's handle is its position in the list.
  static int32_t GetNumBanksEB();
  static uint32_t MapBankNameToBID(const char* name);  // 0 when unknown; ignores case
  // The name into a buffer of 65 bytes; emptied and false when the BID is unknown.
  static bool MapBIDToBankName(char* name, uint32_t bid);
  static const char* MapBIDToBankName(uint32_t bid);  // null when unknown
  static uint32_t MapHandleToBID(uint16_t handle);    // 0 when unknown
  static uint16_t MapBIDToHandle(uint32_t bid);       // kUnknownBankHandle when unknown
  static uint16_t MapBankNameToHandle(const char* name);
  // Host side: adds a bank offering banking and bill payment as said (or refreshes the one
  // of that BID) and answers its handle.
  static uint16_t AddBank(const char* name, uint32_t bid, bool hasBanking, bool hasBillPay);
  // Host side: records a bank's profile (or refreshes the one of its BID) in the list and in
  // the record store; answers its handle, kUnknownBankHandle when it cannot be recorded.
  static uint16_t AddBankProfile(const EBBankProfile& profile);
  static bool GetBankProfile(uint32_t bid, EBBankProfile& profile);
  // The lowest BID from first to last that no bank has; 0 when all are taken.
  static uint32_t GetFreeBID(uint32_t first, uint32_t last);
  // The name of the bank of that handle; false (name emptied) when there is none.
  static bool GetNthBankName(int32_t index, char* name, size_t size);
  // The institution id account references take: the bank's handle.
  static uint16_t MapBankNameToFID(const char* name);

  // Questions about a bank; a bank the cache does not know answers false (0).
  static bool IsBankOFX(uint16_t handle);
  static bool IsBankOFX(const char* name);
  static bool IsBankFDR(const char* name);
  static bool IsBankCreditCardOnly(const char* name);
  // Service 1 online account access, 2 online bill payment.
  static bool IsServiceSupported(const char* name, short service);
  static bool IsAcctTypeSupportedForService(uint16_t handle, int32_t type, short service);
  static bool IsFunctionSupported(const char* name, short service, int32_t function);
  static bool IsBankEnabledForAnyEmail(uint32_t bid);
  static bool IsBankEnabledForHBEmail(uint32_t bid);
  static bool IsBankEnabledForBPEmail(uint32_t bid);
  static bool GetEmailDisclaimer(const char* name);
  static bool EnrollRoutingNumRequired(const char* name);
  // 0 when the bank asks for all accounts at enrolment, else 1.
  static short GetEnrollNumAccts(const char* name);
  static bool EnrollRequireBOLForPOL(const char* name);
  static int32_t GetMaxEmailLength();
  // A bank's service provider changed during the current session run.
  static bool MigrationInSession();
  // The bank's routing number: its profile's, else that of its first account with one.
  static bool GetRoutingNumForBank(const char* name, char* out, size_t size);
  // The customer id of the bank's first account that has one.
  static bool GetSSNForBank(const char* name, char* out, size_t size);
  // The bank of the latest account setup; false (emptied) when there was none.
  static bool GetLastBankName(char* out, size_t size);
  // Reads the bank list from the record store again.
  static void InitBankFileList();

  // Questions about an online account, by the host account's record number.
  static bool GetAcctSetupItem(int32_t recordNumber, EBAcctSetupItem& item);
  static bool IsAcctBankOnline(int32_t recordNumber);
  static bool IsAcctNPCBillPay(int32_t recordNumber, short flags);
  static bool IsAcctCreditCard(int32_t recordNumber);
  static bool IsWebConnectPreferred(int32_t recordNumber);
  // The account takes its data from the Web Connect provider (it has a provider account id).
  static bool IsExpWebConnectPreferred(int32_t recordNumber);
  static bool IsAnyAcctWebConnectPreferred(uint32_t bid);
  static bool IsAnyAcctExpWebConnectPreferred(uint32_t bid);
  static bool IsBrandingWebConnectPreferredB(uint32_t bid);
  static bool IsBrandingWebConnectPreferredS(const char* name);
  // The provider account id into a 20-byte buffer; false when the account has none.
  static bool GetTPAccountIdForExpWebConnect(int32_t recordNumber, char* id);
  // Record numbers of accounts; 0 when there is none.
  static int32_t GetFirstAcctRef(uint32_t bid, const char* routing, const char* number);
  static int32_t GetFirstPOLAcctWithAcctNum(const char* number);
  // The n-th (from 0) banking (bill-pay) account of the bank.
  static int32_t GetNthAcctNumForBank(uint16_t n, const char* name);
  static int32_t GetNthPOLAcctNumForBank(uint16_t n, const char* name);
  static int32_t GetNumAcctsBOL(const char* name);
  static int32_t GetNumAcctsPOL(const char* name);
  static int32_t GetNumAcctsEB(const char* name, short flags);

  // Account references. The text is "<handle>:<routing>:<type>:<number>": the bank handle in
  // decimal, the routing number (at most 9 characters), the account type as one digit and the
  // account number (at most 26 characters); at most 44 characters in all, so that it survives
  // every comparison of the account map whole. Routing and account number hold no ':'.
  static bool MakeAcctRefString(StretchyString& out, uint16_t handle, const char* routing,
                                EBAccountType type, const char* number);
  // False (outputs emptied) when the text is not an account reference.
  static bool DecodeAcctRefString(const char* text, uint16_t* handle, char routing[10],
                                  EBAccountType* type, char number[27]);
  // The host account's record number of an account reference; 0 when no account of the
  // engine's account information has it.
  static int32_t StringToAcctRef(const char* text);
  // Host side: adds an account to the account information (or replaces the one of its record
  // number).
  static void AddAcctInfo(const EBAcctSetupItem& item);

  // The host accounts (record numbers) whose downloaded transactions the engine changed since
  // the last reset, in the order it changed them; the engine adds each account once.
  static void ResetAcctsToBeRefreshed();
  static int32_t GetNumberOfAccountsToBeRefreshed();
  static void GetAcctsToBeRefreshed(std::vector<int32_t>& accounts);
  static void AddAcctToBeRefreshed(int32_t recordNumber);

  static void ResetAcctNameList();
  static void ResetAcctInfoList();
  static void ResetBankFileList();
  static void ResetBankInfoList();
  static void FreeOlFIInfoCache();
  // Drop every cached list so that the next use reads the company file again (another user
  // may have changed it), then refill the account and bank information.
  static void FreeCache();
  static void InitAcctInfoList();
  static void InitBankInfoList();
  // The bill-pay BID of an account reference, and that bank's bill-pay profile (null when the
  // engine holds none).
  static uint32_t AcctRefToBPBID(int32_t accountRef);
  static OEBillPayMessageSetV1* GetBillPayProfileForBID(uint32_t bid);
  // The payment-date model of a bill-pay bank's profile; 0 when the engine holds none.
  static short GetPmtDateModel(uint32_t bid) {
    const OEBillPayMessageSetV1* profile = GetBillPayProfileForBID(bid);
    return profile ? profile->GetPmtDateModel() : 0;
  }
};

// An online account as the engine's account setup takes it (340 bytes, zero-filled first).
struct OLACCT_INFO {
  int32_t recordNumber;         // 0: the host account's record number
  int16_t value4;               // 4
  int16_t billPayEnabled;       // 6
  int16_t bankingEnabled;       // 8
  int16_t investmentEnabled;    // 10
  int16_t engineFlag;           // 12
  int16_t engineWord;           // 14
  char accountName[31];         // 16
  char customerId[33];          // 47: the user id at the bank
  char text80[9];               // 80
  char text89[9];               // 89
  char routingNumber[10];       // 98
  char bankName[65];            // 108
  char accountNumber[27];       // 173
  int32_t accountType;          // 200: an EBAccountType
  int32_t engineValue1;         // 204
  int32_t engineValue2;         // 208
  unsigned char unused212[4];   // 212
  char brokerId[23];            // 216
  unsigned char unused239;      // 239
  int16_t value240;             // 240
  unsigned char unused242[2];   // 242
  int32_t webConnectPreferred;  // 244: non-zero when the account takes Web Connect
  char providerAccountId[20];   // 248
  unsigned char unused268[72];  // 268
};
static_assert(sizeof(OLACCT_INFO) == 340, "the engine's account setup record");

class EtSetup {
 public:
  static void EtCacheAcctFreeInfo();
  // The account setup of a host account from its engine account record; false (the record
  // left cleared) when there is none.
  static bool EbRetrieveAccount(int32_t recordNumber, OLACCT_INFO* info);
  // Writes the account's engine account record, keyed by its enciphered account reference.
  // isNew: the account was not online before; changed: its account reference is another
  // now. False when the bank is unknown, a value does not fit or the store refused.
  static bool EbSetupAccount(int32_t recordNumber, short isNew, short changed,
                             const OLACCT_INFO* info);
};

// Reads the engine's online accounts from the record store again.
void OlEtCacheAcctSetupInfo();

// ---- FI profiles and brandings of the banks ------------------------------------------------

// A bank's FI profile response, as far as its message sets go.
class OlProfileRs {
 public:
  // The version of the message set of the tags (212, 213: bill payment); -1 when absent.
  short FindMsgSetVer(int32_t tag, int32_t versionTag) const;
  OEBillPayMessageSetV1* GetBillPayMessageSetV1() {
    return m_billPayVersion >= 0 ? &m_billPay : nullptr;
  }
  // A value of the bill-pay message set by its engine tag (376: extended payments); false
  // when the set does not hold the tag.
  bool GetBillPayValue(int32_t tag, int32_t* value) const;

 private:
  friend class OlFIInfoList;
  short m_billPayVersion = -1;
  OEBillPayMessageSetV1 m_billPay;
  bool m_hasExtendedPayment = false;
  int32_t m_extendedPayment = 0;
};

class OlFIInfo {
 public:
  uint32_t GetBID() const { return m_bid; }
  OlProfileRs* GetProfileRs() { return &m_profile; }
  // The sign-on realm of the message set, by its tag and its version's tag (654 and 655:
  // sign-up); "" when the profile names none.
  std::string GetRealmForMsgSet(int32_t tag, int32_t versionTag) const;
  // Gives the entry the PIN rules of its realm's sign-on; false when the profile has none.
  bool ApplySignOnRules(PinListItem& item) const;

 private:
  friend class OlFIInfoList;
  uint32_t m_bid = 0;
  OlProfileRs m_profile;
};

// The FI information the engine holds, one entry per bank whose FI profile it received.
class OlFIInfoList {
 public:
  static OlFIInfoList* TheOlFIInfoList();
  // The entry of the bank (the user is not told apart here); null when there is none. The
  // entry lives until the next call or the cache is freed.
  OlFIInfo* GetFIInfo(uint32_t bid, const char* user);
  void Free();

 private:
  std::vector<std::unique_ptr<OlFIInfo>> m_entries;
};

// The branding details of a bank.
class OEBrenBrandDetails {
 public:
  const std::string& GetBillPayProcessorID() const { return m_billPayProcessor; }
  bool IsWebConnectPreferred() const { return m_webConnect; }

 private:
  friend class OlBrandList;
  std::string m_billPayProcessor;
  bool m_webConnect = false;
};

class OlBrandList {
 public:
  static OlBrandList* TheOlBrandList();
  // The branding of the bank; null when the engine has none. Valid until the next call.
  OEBrenBrandDetails* GetBrandDetails(uint32_t bid);

 private:
  OEBrenBrandDetails m_current;
};

class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);
};

// The engine's stored online instructions (payments, transfers) as a whole.
class VEBOnlineInstruction {
 public:
  // Cached instructions are read again from the company file on next use.
  static void SetCacheDirty();
  // The stored instruction of a register id, read into the instruction (a bill payment from
  // the bill-payment store, a transfer from the transfer store); 1 when found. The flags
  // (0, or 65 for the whole payment) are the engine's.
  static short Get(uint32_t id, OnlineInstruction* instruction, short flags);
  // Stores the instruction under its register id in the store of its class; 1 when stored.
  static short Put(OnlineInstruction* instruction);
  // The type bits stored for the id in either store; 0 when neither holds it.
  static uint16_t GetTxType(uint32_t id);
};

class OnlineInstructionStore {
 public:
  virtual ~OnlineInstructionStore() = default;
  // Drops the instructions cached from the closing company file.
  void CleanupOnFileClose();
};

class VEBBillPay : public OnlineInstructionStore {
 public:
  explicit VEBBillPay(const char* name);
  // The stored bill payment of a register id into the instruction; 1 when found.
  short Get(uint32_t id, OnlineInstruction* instruction);
  // Stores the instruction; an instruction answered by the bank (state 3) is no longer
  // pending. 1 when stored.
  short Put(OnlineInstruction* instruction);
  // The stored type bits of the id; 0 when the store holds no instruction for it.
  uint16_t GetTxElectronicType(uint32_t id);
  // Asks for a stop payment (event 7), a payment inquiry (3), or withdraws either (-1);
  // result receives the new type bits. 1 when the store holds the id.
  short Modify(uint32_t id, short event, int64_t amount, int32_t* result);
  short Delete(uint32_t id);
};

class VEBXfer : public OnlineInstructionStore {
 public:
  explicit VEBXfer(const char* name);
  short Get(uint32_t id, OnlineInstruction* instruction);
  short Put(OnlineInstruction* instruction);
  uint16_t GetTxElectronicType(uint32_t id);
  short Delete(uint32_t id);
};

// ---- payees of the engine ------------------------------------------------------------------

// A payee as the engine's payee file keeps it for a bank.
class BpPayee {
 public:
  const OEString& GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }

 private:
  OEString m_standardName;
  OEString m_nameNPC;
};

// The payee of that name in the engine's payee file of the bank: 1 when there is one (payee
// filled). The engine keeps no payee file yet, so no payee is found.
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

// ---- an online account the bank reported ------------------------------------------------------

// What the engine knows of an online account a bank reported (an account-information
// answer or a Web Connect file), for the host to make or link a host account for it.
class AccountData {
 public:
  // Web Connect as the account's connection type (WebConnectPreferred).
  static constexpr int32_t kConnectionWebConnect = 2;

  uint32_t BID() const { return m_bid; }
  void SetBID(uint32_t bid) { m_bid = bid; }
  EBAccountType AccountType() const { return m_accountType; }
  void SetAccountType(EBAccountType type) { m_accountType = type; }
  const char* RoutingNum() const { return m_routing.c_str(); }
  void RoutingNum(const char* routing) { m_routing = routing ? routing : ""; }
  const char* FileName() const { return m_fileName.c_str(); }
  void SetFileName(const char* name) { m_fileName = name ? name : ""; }
  short POLEnabled() const { return m_billPay; }
  void SetPOLEnabled(short on) { m_billPay = on; }
  short BOLEnabled() const { return m_banking; }
  void SetBOLEnabled(short on) { m_banking = on; }
  short IOLEnabled() const { return m_investment; }
  void SetIOLEnabled(short on) { m_investment = on; }
  const char* Name() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // The name cut to at most maxLength characters.
  std::string GetName(size_t maxLength) const { return m_name.substr(0, maxLength); }
  const char* UserID() const { return m_userId.c_str(); }
  void SetUserID(const char* id) { m_userId = id ? id : ""; }
  const char* AccountNum() const { return m_accountNum.c_str(); }
  void SetAccountNum(const char* number) { m_accountNum = number ? number : ""; }
  const char* BrokerID() const { return m_brokerId.c_str(); }
  void SetBrokerID(const char* id) { m_brokerId = id ? id : ""; }
  int32_t WebConnectPreferred() const { return m_connection; }
  void SetWebConnectPreferred(int32_t connection) { m_connection = connection; }
  // The account's id at the Web Connect provider.
  const char* TPAccountID() const { return m_tpAccountId.c_str(); }
  void SetTPAccountID(const char* id) { m_tpAccountId = id ? id : ""; }

 private:
  uint32_t m_bid = 0;
  EBAccountType m_accountType = kEBChecking;
  std::string m_routing;
  std::string m_fileName;
  short m_billPay = 0;
  short m_banking = 0;
  short m_investment = 0;
  std::string m_name;
  std::string m_userId;
  std::string m_accountNum;
  std::string m_brokerId;
  int32_t m_connection = 0;
  std::string m_tpAccountId;
};

// olengine: the bases of the host adapters the module hands the online engine at start,
// and the engine's globals that hold them. The engine reaches the host only through these;
// the module derives its adapters from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class AppStore;
class OnlineQItemAcctStmt;
class OnlineQItemFullStmt;
class OnlineQItemIntraXfer;
class OnlineQItemPmt;
class OnlineQItemPmtInq;
class OnlineQItemPayee;
class BpPayee;
class OnlineQItemHBEmail;
class OnlineQItemPIEmail;
class OnlineQItemUpdateReq;
class OnlineQItemFIList;
class OnlineInstructionList;
class OlXfer;
class OEString;
class OEBrenBrandDetails;
class OlProfileRs;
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

// The engine makes every host-specific object through this factory. An operation the host
// does not override makes the engine's own class.
class AppClass {
 public:
  virtual ~AppClass() = default;
  virtual AppStore* NewAppStore(char* name, short mode);
  virtual OnlineQItemPmt* NewOnlineQItemPmt(OnlineInstructionList* list, short count);
  virtual OnlineQItemPmtInq* NewOnlineQItemPmtInq(OnlineInstructionList* list, short count);
  virtual OnlineQItemPayee* NewOnlineQItemPayee(uint32_t id, const OEString& name);
  virtual OnlineQItemPayee* NewOnlineQItemPayee(const BpPayee& payee, uint32_t id,
                                                const OEString& name);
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
  // A downloaded statement names an online account no host account is set up for: the host
  // asks the user which host account takes it. 51 an existing one (its record number into
  // recordNumber), 54 a new one of the name now in data; any other answer imports nothing.
  virtual short ChooseAccountForDownload(int* /*recordNumber*/, AccountData* /*data*/) { return 0; }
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

// A message from the bank as a session received it (host text).
struct OlReceivedMail {
  std::string from;
  std::string to;
  std::string subject;
  std::string text;
  int64_t created = 0;  // seconds since 1970 UTC; 0 when the bank gave no date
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
  // The messages the bank has sent the user since the last session asked: 1 when each was
  // kept, so that the next session asks for the ones after them; 0 has them asked for again.
  virtual short ReceiveMail(uint32_t /*bid*/, const std::vector<OlReceivedMail>& /*mail*/) {
    return 0;
  }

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
  // The engine's own: FI lists live in the one database with the other FI information.
  virtual short SeparateFIListDB() { return 0; }
  virtual void HandlePendingSPChange(uint32_t /*bid*/, short /*ask*/) {}
  // The servers of branding and of the FI directory; 1 when url was filled.
  virtual short GetBrandingServerURL(OEString& /*url*/) { return 0; }
  virtual short GetFISelectURL(OEString& /*url*/) { return 0; }
  virtual short GetFIAddURL(OEString& /*url*/) { return 0; }
  // The branding file shipped with the program; 1 when it can be read.
  virtual short GetStartupBrandingPathName(OEString& /*path*/) { return 0; }
  // What the sign-on names the application by.
  virtual OEString GetProductCode() { return OEString(); }
  virtual OEString GetProductVersion() { return OEString(); }
  virtual OEString GetPlatformCode() { return OEString(); }
  virtual EBStatus BillPaySPChangeOK() { return 0; }
  // A bank's branding or FI profile was downloaded anew (the old one may be null). The
  // engine's own answers 0: it keeps what it downloaded and asks nothing more.
  virtual EBStatus NewBrandingInfo(OEBrenBrandDetails* /*oldBranding*/,
                                   OEBrenBrandDetails* /*newBranding*/, unsigned long /*bid*/) {
    return 0;
  }
  virtual EBStatus NewProfileInfo(OlProfileRs* /*oldProfile*/, OlProfileRs* /*newProfile*/,
                                  unsigned long /*bid*/, OEString& /*text*/) {
    return 0;
  }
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

#pragma GCC visibility pop

// paysvc: the payroll library as the online module calls it. The payroll data waiting to be
// sent, the company's payroll service record and the service's messages live in the company
// file; a send goes over HTTPS to the payroll service at lxw.ini's [PayrollService] "Address"
// (TLS 1.2 or later, the server's certificate and name verified against the system's roots and
// those of [WebServices] "TrustedRootsFile"). Texts are the host's (Windows-1252).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

// Host-internal, named by the contract only as a friend: not exported.
struct PayrollSend;

#pragma GCC visibility push(default)

class COnlineSendManager {
 public:
  // Kinds of requests to the payroll service (and of its answers).
  enum ItemType : int32_t {
    kItemNone = 0,
    kItemVendorPayments = 1,
    kItemPayrollData = 2,
  };
  // Lines of a request summary: what waits of one kind of payroll data.
  enum SummaryLineType : int32_t {
    kLineDirectDeposit = 0,  // direct deposit and usage data
    kLineStateTaxes = 1,
    kLineVendorDirectDeposit = 2,
    kLinePaychecks = 3,
    kLineReserved = 4,
    kLineLocalTaxes = 5,
    kLineDirectDepositForVendors = 6,
    kLineCloud = 7,    // the payroll data's copy at the service (shown whatever it holds)
    kLineCloudV2 = 8,  // the same, where the newer copy is offered
    kLineNothingToSend = 9,
  };
  static constexpr int32_t kSummaryLines = 10;
};

// Kinds of the service's answers (the response types of AddResponse).
constexpr int32_t kPayrollResponseAccountStatus = 1;
constexpr int32_t kPayrollResponseMessage = 2;
constexpr int32_t kPayrollResponseReply = 4;
constexpr int32_t kPayrollResponseWarning = 11;

// The answers of the last send, by request type, response type and index.
struct PayrollResponse {
  Util::TString summary;
  Util::TString detail;
};

// The payroll library's queue of requests to the payroll service and of the service's answers.
// The online module derives its send centre's model from it. Of its virtual operations the
// first two are the callbacks GoOnline makes on the derived object: one per answer of the
// service (with the index GetResponseSummary takes) and one per message it sent.
class COnlinePayroll {
 public:
  COnlinePayroll();
  virtual bool AddResponse(COnlineSendManager::ItemType type,
                           COnlineSendManager::ItemType responseType, short index) = 0;
  virtual void AddMessage(Util::TString* header, Util::TString* body) = 0;
  virtual ~COnlinePayroll();
  COnlinePayroll(const COnlinePayroll&) = delete;
  COnlinePayroll& operator=(const COnlinePayroll&) = delete;

  // 1 when the payroll object may start: a company file is open and its payroll service is
  // not switched off; 0 otherwise.
  int32_t Init(bool flag);
  // Empties the queue and the answers.
  void DeleteQueue();

  // What waits to be sent of a type: all its lines, each ended by a line feed ("" when nothing
  // waits); one line ("" when nothing of it waits); the details of every item that waits.
  Util::TString GetRequestSummary(COnlineSendManager::ItemType type) const;
  Util::TString GetRequestSummary(COnlineSendManager::ItemType type,
                                  COnlineSendManager::SummaryLineType line) const;
  Util::TString GetRequestDetail(COnlineSendManager::ItemType type) const;
  // An answer of the last send ("" for one there is none of).
  Util::TString GetResponseSummary(COnlineSendManager::ItemType type,
                                   COnlineSendManager::ItemType responseType, short index) const;
  Util::TString GetResponseDetail(COnlineSendManager::ItemType type,
                                  COnlineSendManager::ItemType responseType, short index) const;
  // The subject of the service's answer about direct deposits for vendors.
  Util::TString GetVendorResponseSummary() const;

  // True when the queue holds nothing to send.
  bool IsThereNothingToSend() const;
  // A type is sent when some row of it was enabled since the last send.
  void EnableRequest(COnlineSendManager::ItemType type, bool selected);
  // Sends the enabled requests: asks the payroll service PIN (through the prompt the online
  // module set), posts the requests and reads the answer, calling AddResponse and AddMessage
  // for what the service sent. True when the service took the data; the items it took are
  // recorded as sent, in one write of the company file. A failure is told to the user. A send
  // whose answer never came is repeated under the same batch id, so that the service can tell
  // the repeat.
  bool GoOnline();
  // The date the payroll service was last reached (the null date before).
  DateType32 GetAccessDate() const;
  void ClearQueue();
  // The company's adjustment transactions of a send (none in this library).
  void CreateCompanyAdjustmentTxns();
  // Fills the queue from the payroll data waiting in the company file (context unused).
  void AddQueueItems(void* context);
  // Builds the summaries of the type again from the queue; forgets the answers of the type.
  void ReInitRequestSummary(COnlineSendManager::ItemType type);
  void ReInitResponseSummary(COnlineSendManager::ItemType type);
  // Set by an answer that asks for the send centre to be closed.
  void SetForcefullyCloseSendCenter(bool close);
  bool GetForcefullyCloseSendCenter() const;
  // Looks for updates of the payroll library (kind 1: after a send centre closed); the
  // stand-in records that it was asked.
  void CheckForPatches(int32_t kind);

 private:
  const PayrollResponse* Response(int32_t type, int32_t responseType, short index) const;
  struct QueueItem {
    int64_t id;
    COnlineSendManager::SummaryLineType line;
    bool paycheck;
    std::string description;
    int64_t amountCents;
  };
  std::vector<QueueItem> m_queue;
  std::vector<Util::TString> m_summaries;
  std::map<std::pair<int32_t, int32_t>, std::vector<PayrollResponse>> m_responses;
  std::vector<int32_t> m_enabled;
  bool m_forceClose = false;
  friend struct PayrollSend;  // the send reads the queue and records the answers
};

// The payroll service's messages (service messages, context 0 and 1 are the send centre and the
// payroll messages window), as the company file keeps them: read by Init, each by its index
// from 0. A message's unique id ties it to the online module's stored record of it.
class CMessageList {
 public:
  static constexpr int32_t kAbsent = 0x7FFFFFFF;
  // kind 0: the service messages; 1: the promotional messages.
  explicit CMessageList(int32_t kind);
  virtual ~CMessageList();
  CMessageList(const CMessageList&) = delete;
  CMessageList& operator=(const CMessageList&) = delete;

  // Reads the messages again; false when no company file is open.
  bool Init();
  int32_t GetMessageCount() const;
  // The index of the message of the unique id; kAbsent for none.
  int32_t GetMessageIndex(uint32_t uniqueId) const;
  // The index of the message shown at the display index; kAbsent for none.
  int32_t GetMessageIndexFromDisplayIndex(int32_t displayIndex) const;
  uint32_t GetUniqueID(int32_t index) const;
  void SetUniqueID(int32_t index, uint32_t uniqueId);
  // Whether the message is to be shown in the context today: inside its two dates, and meant
  // for the context.
  bool ShouldShowMessage(int32_t index, int32_t context) const;
  void SetDisplayIndex(int32_t index, int32_t displayIndex);
  void MarkAsPresented(int32_t index);
  void MarkAsRead(int32_t index);
  bool HasBeenRead(int32_t index) const;
  // The header and the file name into a buffer of size bytes (cut to fit); false for no
  // message.
  bool GetHeader(int32_t index, char* buffer, size_t size) const;
  bool GetFileName(int32_t index, char* buffer, size_t size) const;
  // The first and the second date of the message (it is shown between them).
  bool GetDates(int32_t index, DateType32& first, DateType32& second) const;
  // Shows the message's text to the user, and marks it read.
  void ShowMessage(int32_t index, int32_t flags, int32_t context);
  // Deletes the message (confirm unused); false keeps it.
  bool DeleteMessage(int32_t index, int32_t confirm);
  // Deletes the messages whose second date has passed.
  void DeleteExpiredMessages();

 protected:
  struct Entry {
    int64_t row;
    uint32_t uniqueId;
    std::string header;
    std::string fileName;
    std::string body;
    std::string link;
    DateType32 first;
    DateType32 second;
    int32_t contexts;
    bool read;
    bool presented;
    int32_t displayIndex;
  };
  const Entry* At(int32_t index) const;
  Entry* At(int32_t index);
  std::vector<Entry> m_entries;
  int32_t m_kind;
};

// The promotional messages: the user messages offered in turn in the send centre's message
// area.
class CPromoMessageList : public CMessageList {
 public:
  CPromoMessageList();
  using CMessageList::GetHeader;
  int32_t GetUserMessageCount() const;
  // The next message's index, in turn (-1 when there is none).
  int32_t GetNextIndex();
  Util::TString GetHeader(int32_t index) const;
  // The address the message's link opens.
  Util::TString GetBrowserString(int32_t index) const;

 private:
  int32_t m_next = 0;
};

// Which lines of payroll data the send centre lists, as the company's payroll service says.
class COnlineFeatureSendStatus {
 public:
  static bool GetShowDDAndUsageDataInSendCenter();
  static bool GetShowDD4VInSendCenter();
  static bool GetIsCloudV2Offered();
  static bool GetShowCloudInSendCenter();
};

// Whether the company's payroll service of the type (1 payroll, 2 vendor payments) is in the
// status (4 active, 28 offers the payroll data tab's title).
bool PSTestServiceStatus(int32_t serviceType, int32_t status);
// Whether the payroll library offers the feature (34 the PIN reset, 35 the rights of payroll
// and of vendor direct deposits apart).
bool IsFeatureAvailable(int32_t feature);
bool IsDirectDepositApplied();
// Whether paychecks wait to be sent.
bool ExistPaychecksToSend();
// Brings the payroll tax tables up to date (flags unused).
void UpdateTaxTableOnly(int32_t flags);
// How often UpdateTaxTableOnly ran in this process.
int32_t TaxTableUpdateCount();
// Asks the user for the payroll service's preferences.
void DoPayrollServicesPreferences();

// The preparations before a send centre opens. The stand-in keeps no copy of the payroll data
// at the service, so they have nothing to prepare; their results are 0.
namespace PaycheckManagement {
namespace HistoricalPaychecksMarking {
int32_t PrepareHistoricalPaychecksForCloudUpload();
}
namespace EmployeeModForDOBSync {
int32_t PrepareDataForEmployeeMod();
}
}  // namespace PaycheckManagement
class DDSendHelper {
 public:
  static void ForceMarkPayrollEntities();
};
class PerformanceDataMonitor {
 public:
  // Forgets what was timed while the send centre was open.
  static void ClearTrackingData();
};

// The company's payroll service record, as the payroll library caches it.
class CClassicServiceRecord {
 public:
  // The payroll service ID (at most 32 characters), "" when the company has none.
  Util::TString serviceId;
};
CClassicServiceRecord CachedClassicServiceRecord();
class ESGService {
 public:
  static Util::TString GetEsPayServUserID(const CClassicServiceRecord& record);
};

// The payroll tax tables in use.
class PayrollValidator {
 public:
  // A new validator that the caller deletes.
  static PayrollValidator* GetPayrollValidator();
  // The version of the tax table in use ("" when none was installed).
  void GetCurrentTaxTableVersion(Util::TString& version) const;
};

// The payroll library's restrictions of the payroll data while it is being sent; the stand-in
// restricts nothing, so there is nothing to lift.
class PSRestrictionsPasswordManager {
 public:
  static void Unsuspend();
  static void UnsuspendLimitedRestrictions();
};

// A payroll warning the service sent, shown to the user.
class PayrollWarningMessageHandler {
 public:
  static void ShowMessage(Util::TString text);
};

// The payroll service PIN prompt of the online module: fills pin (at least 26 bytes) with the
// typed PIN, or leaves it empty; formId 851. The online module sets it at its start (null at
// its stop); without one, GoOnline sends nothing.
using PayrollPinPrompt = unsigned char (*)(char* pin, short formId);
void PSSetServicePinPrompt(PayrollPinPrompt prompt);

#pragma GCC visibility pop

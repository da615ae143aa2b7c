// Payroll texts between the payroll library, the send centre's lists and the message view:
// the stored payroll message (a tagged record of the engine's e-mail store, 2000, keyed by
// its message id), the outbox row of a kind of payroll data waiting to be sent, and the inbox
// row of an answer of the payroll service, a service message or a payroll warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "payments/inbox_item.h"
#include "payments/outbox_items.h"

constexpr short kPayrollMailStore = 2000;

// Kinds of a stored payroll message (and of an inbox row).
constexpr int32_t kPayrollKindServiceMessage = 8;
constexpr int32_t kPayrollKindWarning = 11;
// The outbox row kind of payroll data.
constexpr short kPayrollOutboxKindPayrollData = 11;
// Directions of a stored payroll message.
constexpr int16_t kPayrollCopyOfOutboxRow = 0;
constexpr int16_t kPayrollReceived = 2;

constexpr size_t kPayrollDetailSize = 16385;
constexpr size_t kPayrollSummarySize = 71;
constexpr size_t kPayrollSubjectSize = 255;

// A payroll message of the e-mail store. Times are the host's date-and-time values (seconds
// since 1970); dates host dates.
class PSMessage {
 public:
  int16_t m_direction = 0;
  int64_t m_receivedTime = 0;
  int64_t m_writtenTime = 0;
  uint32_t m_messageId = 0;
  std::string m_subject;
  std::string m_body;
  std::string m_sender;
  std::string m_extra;
  int32_t m_kind = 0;
  DateType32 m_firstDate;
  DateType32 m_secondDate;

  // Writes the record under the id (the message's id becomes it); the store's result, 0 when
  // it was not written.
  short Save(uint32_t messageId);
  // True when the record of the id was found and read.
  bool Load(uint32_t messageId);
  // Reads a stored record's data: tags in any order, unknown ones passed over, a date that
  // does not read taken as today. False when the data is not a tagged record.
  bool Read(const void* data, uint32_t size);
};

// Deletes the stored record of the id; non-zero when the store deleted it.
short DeletePayrollMessage(uint32_t messageId);
// The largest date a stored record can carry.
DateType32 PayrollMaxDate();

// A time as its date and time of day (universal time).
struct PayrollTimeParts {
  DateType32 date;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};
PayrollTimeParts SplitPayrollTime(int64_t time);

// A kind of payroll data waiting to be sent, or a row made to read a stored message.
class PSOutboxItem : public OutboxListItem {
 public:
  // A row made to read the stored message of the id.
  explicit PSOutboxItem(uint32_t messageId);
  // A row of payroll data of the request type and summary line.
  PSOutboxItem(int32_t requestType, int32_t summaryLine);
  ~PSOutboxItem() override;

  void AddItemToSendQ(SendQ* /*sendQ*/) override {}
  void GetListText(char* out) override;
  // Opens the row's message view; a payroll row first stores its copy (its detail, which the
  // caller filled from the payroll library).
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return false; }
  bool ServesBillPay() override { return false; }
  short GetItemKind() override;
  bool AcquireLock(LockReturnInfoType* /*result*/) override { return false; }
  bool AcquireInternalLocks(LockReturnInfoType* /*result*/) override { return false; }

  // Reads the stored record into the row; false without a message id.
  bool LoadMessage();

  bool m_summaryBuilt = false;
  char m_detail[kPayrollDetailSize] = {};
  char m_summary[kPayrollSummarySize] = {};
  char m_sender[33] = {};
  char m_extra[33] = {};
  PayrollTimeParts m_written;
  PayrollTimeParts m_received;
  uint32_t m_messageId = 0;
  bool m_loaded = false;
  int32_t m_requestType = 0;
  DateType32 m_firstDate;
  DateType32 m_secondDate;
  int32_t m_summaryLine = 9;
  HWND m_viewWindow = nullptr;

 private:
  void CopyFrom(const PSMessage& message);
};

// An answer of the payroll service, a service message or a payroll warning.
class PSResponseItem : public InboxListItem {
 public:
  // A service message of the payroll library's list: stored as a new message.
  PSResponseItem(const char* header, const char* fileName, DateType32 first, DateType32 second);
  // An answer of the kind with its summary and detail: stored as a new message.
  PSResponseItem(int32_t kind, const Util::TString& summary, const Util::TString& detail);
  // A stored message, for the inbox.
  explicit PSResponseItem(const PSMessage& message);

  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxHomeBankingMail; }
  void View(int64_t context) override;
  void Delete() override;
  uint32_t GetID() override { return m_messageId; }
  // The row's kind (the stored message's, as the inbox keeps it).
  int32_t GetKind() const { return m_kind; }
  Util::TString GetBodyText() const { return m_body; }

  int32_t m_kind = 0;
  PayrollTimeParts m_time;
  uint32_t m_messageId = 0;
  char m_subject[kPayrollSubjectSize] = {};
  Util::TString m_body;
  HWND m_viewWindow = nullptr;

 private:
  void StoreNew(int32_t kind, const std::string& subject, const std::string& body, DateType32 first,
                DateType32 second);
};

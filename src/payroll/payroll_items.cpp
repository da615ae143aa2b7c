// Stored payroll messages and the send centre's rows.
//
//   the stored message   PSMessage: its tags, saving, loading and reading
//   outbox rows          PSOutboxItem: list text, kind, the stored copy behind its view
//   inbox rows           PSResponseItem: made from a service message, an answer or a record
#include "payroll/payroll_items.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/olengine/values.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/record_store.h"
#include "base/string_lists.h"
#include "payments/mail_records.h"
#include "payroll/payroll_view.h"

namespace {

// Carries payroll messages between three forms: the PSMessage in memory, its tagged record in the
// e-mail store, and the rows of the send centre's lists. A message id ties them together, since
// saving, loading and deleting all derive the record's key from it. Views are opened with just
// that id, so a row's record must be written before its view opens. A payroll outbox row writes a
// copy when edited and removes it in its destructor, while an inbox row either stores a new
// message or wraps one already read.
enum PSMessageTag : uint16_t {
  kTagDirection = 0,
  kTagWrittenTime = 1,
  kTagId = 2,
  kTagSubject = 3,
  kTagBody = 4,
  kTagSender = 5,
  kTagExtra = 6,
  kTagReceivedTime = 7,
  kTagKind = 8,
  kTagFirstDate = 9,
  kTagSecondDate = 10,
};

// A starting size only: Save opens the buffer as growable, because an outbox detail alone may hold
// 16384 characters.
constexpr uint32_t kTagBuffInitialSize = 1024;
// These numbers index three different string lists, so equal values do not clash: 5 is a subject
// format in kPayrollTexts and the title of the delete question in kQuestions.
constexpr short kTextSender = 1;
constexpr short kTextAccountStatus = 4;
constexpr short kTextMessageSubject = 5;
constexpr short kTextReplySubject = 6;
constexpr short kTextRowFormat = 7;
constexpr short kTextOutboxMessage = 12;
constexpr short kQuestionTitleDelete = 5;
constexpr short kQuestionDelete = 6;
constexpr int32_t kRequestVendorPayments = 1;
constexpr int32_t kRequestPayrollData = 2;

// Upper-case hex without leading zeros, so id 255 gives "FF". Save, Load and DeletePayrollMessage
// must build the key the same way or a stored record is no longer found. A 32-bit id needs at most
// 8 digits, which fits the array.
std::string KeyOf(uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "%X", id);
  return key;
}

std::string DateText(DateType32 date, short yearFormat) {
  char text[kDateTextSize] = {};
  DateToString(text, date, yearFormat);
  return text;
}

// The text is parsed only after it was read, and the parsed date is returned only when both steps
// succeed. Everything else falls through to the system date.
DateType32 ReadDate(TagBuff& buffer) {
  char text[kDateTextSize + 8] = {};
  DateType32 date;
  if (buffer.ReadText(text, sizeof text) == 0 && StringToDateFormat(text, &date, 0)) return date;
  return GetSystemDate();
}

std::string ReadText(TagBuff& buffer) {
  OEString text;
  buffer.ReadString(text);
  return text.c_str();
}

Util::TString Text(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kPayrollTexts, entry);
}

// Separates rows that own a stored copy from rows made to read an existing message. The latter
// have request type 0, or 8 once CopyFrom has met a service message.
bool IsPayrollRequest(int32_t type) {
  return type == kRequestVendorPayments || type == kRequestPayrollData;
}

// Takes the handle by reference and clears it, so the row does not keep using a window that is
// gone. The user may have closed the view already, hence the test.
void CloseView(HWND& window) {
  if (window && FormWinIsOpen(window)) FormWinClose(window);
  window = nullptr;
}

// Brings the view forward when it is still open; false when it is not.
bool ShowOpenView(HWND window) {
  if (!window || !FormWinIsOpen(window)) return false;
  ChooseWindow(window);
  return true;
}

}  // namespace

// ---- the stored message ---------------------------------------------------------------------

DateType32 PayrollMaxDate() { return DateType32(12, 31, 9999); }

// A time of 0 or less, or one that does not convert, gives default parts with 0:00:00. For example
// 90061 is one day, one hour, one minute and one second after the start of 1970: 2 January 1970,
// 01:01:01.
PayrollTimeParts SplitPayrollTime(int64_t time) {
  PayrollTimeParts parts;
  LXTimeParts split;
  if (time <= 0 || !_LXgmtime64(time, split)) return parts;
  parts.date = DateType32(split.month, split.day, split.year);
  parts.hour = static_cast<uint16_t>(split.hour);
  parts.minute = static_cast<uint16_t>(split.minute);
  parts.second = static_cast<uint16_t>(split.second);
  return parts;
}

short PSMessage::Save(uint32_t messageId) {
  return Guarded(LX_HERE, "LX - Send Center: PSMessage::Save", short{0}, [&]() -> short {
    if (messageId == 0) return 0;
    // Set before the tags are written, because Read takes the id from the record's own tag and
    // inbox rows built from it view and delete by that id.
    m_messageId = messageId;
    TagBuff buffer(kTagBuffInitialSize, kTagBuffGrowable);
    // Each put gives 0 on success and the chain stops at the first failure, so a partly filled
    // buffer is never handed to the store. The dates go in as text that ReadDate must be able to
    // parse again.
    bool put = buffer.PutI16(kTagDirection, m_direction) == 0 &&
               buffer.PutU64(kTagReceivedTime, static_cast<uint64_t>(m_receivedTime)) == 0 &&
               buffer.PutU32(kTagId, m_messageId) == 0 &&
               buffer.PutU64(kTagWrittenTime, static_cast<uint64_t>(m_writtenTime)) == 0 &&
               buffer.PutText(kTagSubject, m_subject.c_str()) == 0 &&
               buffer.PutText(kTagBody, m_body.c_str()) == 0 &&
               buffer.PutText(kTagExtra, m_extra.c_str()) == 0 &&
               buffer.PutText(kTagSender, m_sender.c_str()) == 0 &&
               buffer.PutI32(kTagKind, m_kind) == 0 &&
               buffer.PutText(kTagFirstDate, DateText(m_firstDate, 1).c_str()) == 0 &&
               buffer.PutText(kTagSecondDate, DateText(m_secondDate, 1).c_str()) == 0;
    if (!put) return 0;
    LXBStore store(nullptr, 0);
    std::string key = KeyOf(messageId);
    return store.PutRecord(buffer.GetCurrentOffset(), kPayrollMailStore, messageId, key.c_str(),
                           const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0);
  });
}

bool PSMessage::Load(uint32_t messageId) {
  return Guarded(LX_HERE, "LX - Send Center: PSMessage::Load", false, [&] {
    if (messageId == 0) return false;
    LXBStore store(nullptr, 0);
    void* data = nullptr;
    uint32_t size = 0;
    uint32_t recordId = 0;
    std::string key = KeyOf(messageId);
    if (!store.GetRecord(kPayrollMailStore, messageId, key.c_str(), &data, &size, &recordId,
                         nullptr, 0, 0))
      return false;
    // Read copies every value into the message's own members, so the store's buffer can be freed
    // straight afterwards, whatever the result.
    bool read = Read(data, size);
    store.FreeBuffer(data);
    return read;
  });
}

// The message is reset first, so a tag the record lacks leaves the default and not a value from an
// earlier read. The result tells whether the data opened as a tag buffer.
bool PSMessage::Read(const void* data, uint32_t size) {
  *this = PSMessage();
  TagBuff buffer(size, data, 0);
  if (!buffer.IsValid()) return false;
  uint16_t tag = 0;
  while (buffer.GetNextTag(&tag) == 0) {
    switch (tag) {
      case kTagDirection:
        buffer.Read(m_direction);
        break;
      case kTagReceivedTime:
      case kTagWrittenTime: {
        // Save writes the times as unsigned 64-bit values, so they are read as such and cast back
        // to the signed members.
        uint64_t time = 0;
        buffer.Read(time);
        (tag == kTagReceivedTime ? m_receivedTime : m_writtenTime) = static_cast<int64_t>(time);
        break;
      }
      case kTagId:
        buffer.Read(m_messageId);
        break;
      case kTagSubject:
        m_subject = ReadText(buffer);
        break;
      case kTagBody:
        m_body = ReadText(buffer);
        break;
      case kTagSender:
        m_sender = ReadText(buffer);
        break;
      case kTagExtra:
        m_extra = ReadText(buffer);
        break;
      case kTagKind:
        buffer.Read(m_kind);
        break;
      case kTagFirstDate:
        m_firstDate = ReadDate(buffer);
        break;
      case kTagSecondDate:
        m_secondDate = ReadDate(buffer);
        break;
      default:
        // The value must be stepped over, or the next GetNextTag would not stand on a tag.
        buffer.SkipTag();
        break;
    }
  }
  return true;
}

short DeletePayrollMessage(uint32_t messageId) {
  return Guarded(LX_HERE, "LX - Send Center: DeleteEMMessage", short{0}, [&]() -> short {
    if (messageId == 0) return 0;
    LXBStore store(nullptr, 0);
    std::string key = KeyOf(messageId);
    return store.DeleteRecord(kPayrollMailStore, messageId, key.c_str(), 0);
  });
}

// ---- outbox rows ------------------------------------------------------------------------------

PSOutboxItem::PSOutboxItem(uint32_t messageId) : m_messageId(messageId) {}

// No message id is given here; the row gets one at its first Edit.
PSOutboxItem::PSOutboxItem(int32_t requestType, int32_t summaryLine)
    : m_requestType(requestType), m_summaryLine(summaryLine) {}

PSOutboxItem::~PSOutboxItem() {
  // The stored copy of a payroll row lives as long as the row.
  if (IsPayrollRequest(m_requestType) && m_messageId != 0) {
    CloseView(m_viewWindow);
    DeletePayrollMessage(m_messageId);
  }
}

// Gives 10 for vendor payments, 11 for payroll data and 9 for a row that reads a message.
// GetOutboxListText adds a summary only to kind 11.
short PSOutboxItem::GetItemKind() {
  switch (m_requestType) {
    case kRequestVendorPayments:
      return 10;
    case kRequestPayrollData:
      return kPayrollOutboxKindPayrollData;
    default:
      return 9;
  }
}

// The caller's buffer must hold kOutboxListTextSize characters. Payroll rows leave it empty, as
// the payroll object supplies their summary itself.
void PSOutboxItem::GetListText(char* out) {
  if (!out) return;
  out[0] = '\0';
  if (IsPayrollRequest(m_requestType)) return;
  Util::TString text;
  text.Format(
      GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kTextOutboxMessage).c_str(),
      m_summary);
  CopyOutText(out, kOutboxListTextSize, text.c_str());
}

void PSOutboxItem::Edit(char* /*bankName*/) {
  // An open view is only brought forward, so the copy it was opened on is not rewritten.
  if (ShowOpenView(m_viewWindow)) return;
  if (IsPayrollRequest(m_requestType)) {
    // The id is taken once and kept, so later edits save under the same id and the destructor has
    // a single record to remove.
    if (m_messageId == 0) m_messageId = LXBStore(nullptr, 0).GetNextEmailID();
    int64_t now = GetLXSystemTime64();
    m_written = SplitPayrollTime(now);
    PSMessage message;
    // This direction keeps the copy out of the inbox, since UpdateInbox passes over it.
    message.m_direction = kPayrollCopyOfOutboxRow;
    message.m_writtenTime = now;
    message.m_subject = m_summary;
    message.m_body = m_detail;
    message.m_sender = m_sender;
    message.m_extra = m_extra;
    message.m_kind = m_requestType;
    message.m_firstDate = NullDate();
    message.m_secondDate = PayrollMaxDate();
    message.Save(m_messageId);
  }
  m_viewWindow = OpenPayrollMessageView(true, m_messageId);
}

void PSOutboxItem::Delete() {
  if (m_messageId == 0) return;
  if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kQuestionTitleDelete, kQuestionDelete, 1, false) != 1)
    return;
  CloseView(m_viewWindow);
  DeletePayrollMessage(m_messageId);
  CNotifyDataOLEMail notice(kOLEMailDeleted, m_messageId);
  // Must stay the last step: the payroll object answers this notice by rebuilding its outbox,
  // which frees the rows there, so this row may be gone when the call returns.
  CNotify<CNotifyDataOLEMail>::NotifyAll(&notice);
}

// True means that there was an id and a load was tried. When the record is not found, the row's
// fields keep what they held.
bool PSOutboxItem::LoadMessage() {
  if (m_messageId == 0) return false;
  PSMessage message;
  if (message.Load(m_messageId)) CopyFrom(message);
  m_loaded = true;
  return true;
}

void PSOutboxItem::CopyFrom(const PSMessage& message) {
  // Only the service kind is taken over. Stored kinds 1 and 2 equal the payroll request types, and
  // copying them would make the destructor delete the message the row was made to read.
  if (message.m_kind == kPayrollKindServiceMessage) m_requestType = kPayrollKindServiceMessage;
  CopyOutText(m_detail, sizeof m_detail, message.m_body);
  CopyOutText(m_summary, sizeof m_summary, message.m_subject);
  CopyOutText(m_sender, sizeof m_sender, message.m_sender);
  CopyOutText(m_extra, sizeof m_extra, message.m_extra);
  m_written = SplitPayrollTime(message.m_writtenTime);
  m_received = PayrollTimeParts();
  if (message.m_direction != kPayrollCopyOfOutboxRow && message.m_direction != 1) {
    m_received = SplitPayrollTime(message.m_receivedTime);
    // A service message shows its own first date, with the time of day at which it was stored.
    if (message.m_kind == kPayrollKindServiceMessage) m_received.date = message.m_firstDate;
  }
  bool service = m_requestType == kPayrollKindServiceMessage;
  m_firstDate = service ? message.m_firstDate : NullDate();
  m_secondDate = service ? message.m_secondDate : PayrollMaxDate();
}

// ---- inbox rows --------------------------------------------------------------------------------

PSResponseItem::PSResponseItem(const char* header, const char* fileName, DateType32 first,
                               DateType32 second) {
  // The header is the subject as it stands: a service message's text is not a format.
  StoreNew(kPayrollKindServiceMessage, header ? header : "", fileName ? fileName : "", first,
           second);
}

// Kinds 2 and 4 put the summary into a format, kind 1 has a fixed subject, and the kinds listed
// together use the summary as it stands. Another kind, such as 3, gets the placeholder. The
// message is stored at once.
PSResponseItem::PSResponseItem(int32_t kind, const Util::TString& summary,
                               const Util::TString& detail) {
  Util::TString subject;
  switch (kind) {
    case 1:
      subject = Text(kTextAccountStatus);
      break;
    case 2:
      subject.Format(Text(kTextMessageSubject).c_str(), summary.c_str());
      break;
    case 4:
      subject.Format(Text(kTextReplySubject).c_str(), summary.c_str());
      break;
    case 5:
    case 6:
    case 7:
    case 9:
    case kPayrollKindWarning:
      subject = summary;
      break;
    default:
      subject = "(no subject)";
      break;
  }
  StoreNew(kind, subject.c_str(), detail.c_str(), NullDate(), PayrollMaxDate());
}

// Wraps a message without storing it again. Kinds other than service message and warning become 0,
// as the lists tell only those two apart: an answer stored with kind 2 comes back as 0.
PSResponseItem::PSResponseItem(const PSMessage& message) {
  m_kind = message.m_kind == kPayrollKindServiceMessage || message.m_kind == kPayrollKindWarning
               ? message.m_kind
               : 0;
  m_messageId = message.m_messageId;
  CopyOutText(m_subject, sizeof m_subject, message.m_subject);
  m_body = message.m_body.c_str();
  m_time = SplitPayrollTime(message.m_receivedTime);
  if (message.m_kind == kPayrollKindServiceMessage) m_time.date = message.m_firstDate;
}

void PSResponseItem::StoreNew(int32_t kind, const std::string& subject, const std::string& body,
                              DateType32 first, DateType32 second) {
  m_kind = kind;
  m_messageId = LXBStore(nullptr, 0).GetNextEmailID();
  int64_t now = GetLXSystemTime64();
  m_time = SplitPayrollTime(now);
  CopyOutText(m_subject, sizeof m_subject, subject);
  m_body = body.c_str();
  PSMessage message;
  message.m_direction = kPayrollReceived;
  message.m_kind = kind;
  message.m_receivedTime = now;
  message.m_writtenTime = now;
  // The row's fixed-size copy is stored, so the row and its record carry the same subject; the
  // body goes in at full length.
  message.m_subject = m_subject;
  message.m_body = body;
  message.m_sender = Text(kTextSender).c_str();
  message.m_firstDate = first;
  message.m_secondDate = second;
  // A failed write is not reported further: the row shows, and its view is empty.
  message.Save(m_messageId);
}

void PSResponseItem::GetListText(char* out) {
  if (!out) return;
  Util::TString text;
  // The argument order must match the row format held in the string list: date, hour, minute,
  // second, subject.
  text.Format(Text(kTextRowFormat).c_str(), DateText(m_time.date, 2).c_str(), m_time.hour,
              m_time.minute, m_time.second, m_subject);
  CopyOutText(out, kInboxListTextSize, text.c_str());
}

void PSResponseItem::View(int64_t /*context*/) {
  if (ShowOpenView(m_viewWindow)) return;
  m_viewWindow = OpenPayrollMessageView(false, m_messageId);
}

// Neither asks nor notifies; the caller has put the question. The row object stays in its list
// until the inbox is rebuilt.
void PSResponseItem::Delete() {
  if (m_messageId == 0) return;
  CloseView(m_viewWindow);
  DeletePayrollMessage(m_messageId);
}

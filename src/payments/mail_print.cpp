// Printing messages. Each job's data are texts of the report form's fields: they are gathered
// in a block of their own, then placed in the job's item block behind one descriptor per field,
// the block grown when they do not fit the room it starts with.
#include "payments/mail_print.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/online_payment.h"

namespace {

// These ids go to PrintGeneric as its fourth argument, beside the form ids of the header; each job
// pairs one form with one report.
constexpr int32_t kReportBroadcast = 64;
constexpr int32_t kReportHomeBanking = 60;
constexpr int32_t kReportInquiry = 61;

constexpr short kEntryMessageHeading = 83;  // "%s Message"
constexpr short kEntryRegarding = 87;       // "Regarding account #%s."
constexpr short kEntryBroadcastSent = 89;   // "Broadcast Message Sent %s"
constexpr short kEntryInquiryHeading = 90;  // "%s Payment Inquiry"
constexpr short kEntryCanceled = 97;
constexpr short kEntryScheduled = 98;  // "Scheduled for delivery on: %1 %2"

// Field numbers of the report forms. The broadcast and the account message share 726 for the
// heading and 732 for the text; the inquiry shares the heading alone and puts its text in 415.
constexpr uint16_t kFieldHeading = 726;
constexpr uint16_t kFieldDate = 727;
constexpr uint16_t kFieldFrom = 728;
constexpr uint16_t kFieldTo = 729;
constexpr uint16_t kFieldRegarding = 730;
constexpr uint16_t kFieldSubject = 731;
constexpr uint16_t kFieldText = 732;
constexpr uint16_t kFieldPayee = 425;
constexpr uint16_t kFieldAmount = 426;
constexpr uint16_t kFieldDelivery = 427;
constexpr uint16_t kFieldInquiryText = 415;

// The text is built in a local buffer and returned as a copy, so a caller may pass the c_str() of
// a temporary: it lives until the call has returned.
std::string Formatted(short entry, const char* a) {
  char text[kOutboxListTextSize] = {};
  FormatOutboxText(text, StringList::kOnlineTexts, entry, a);
  return text;
}

// A printout names the account as the screens do, by its last four characters.
std::string MaskedNumber(const char* number) {
  // strnlen stops at the field's size, so a number that fills the array without a terminator is
  // not read past its end. "123456789" gives "...6789", "123" gives "...123", and an empty number
  // gives an empty text without the dots.
  size_t length = strnlen(number, sizeof(EBAcctSetupItem::accountNumber));
  if (length == 0) return "";
  return "..." + std::string(number + (length > 4 ? length - 4 : 0), number + length);
}

std::string DateText(const MailTimeStamp& stamp) {
  char date[kDateTextSize] = {};
  DateToString(date, stamp.date, 2);
  return date;
}

}  // namespace

PrintFields::PrintFields() {
  // The maximum is clamped at 0 before the cast: a negative one would become a huge size_t and
  // reserve would throw.
  m_data.reserve(static_cast<size_t>(std::max(0, EBCache::GetMaxEmailLength())));
}

void PrintFields::Add(uint16_t field, const std::string& text) {
  // The terminator counts in the length. The descriptor's length has 16 bits, so the cap comes
  // before the cast: 70001 bytes become 65535, where a bare cast would wrap to 4465.
  size_t length = std::min<size_t>(text.size() + 1, 0xFFFF);
  if (!AddDataToPrint(m_descriptors, m_data, text.c_str(), static_cast<uint16_t>(length), field,
                      kPrintText))
    m_failed = true;
}

short PrintFields::Place(PrintGeneric& job) {
  // One field that failed in Add fails the whole job: nothing is placed and the answer is 0, so no
  // form is filled in part.
  return m_failed ? 0 : job.PlaceDataItems(m_descriptors, m_data);
}

// The item is kept as a bare pointer and must outlive the job; Print makes the job on its own
// stack from the item it runs on.
PrintBroadcast::PrintBroadcast(BroadcastMailOutboxListItem* item)
    : PrintGeneric(kPrintFormBroadcast, 11, 17, kReportBroadcast, 1, 0, 3000, 0, 1, 1,
                   StringList::kOnlineTexts, GetOnlineInstance()),
      m_item(item) {}

short PrintBroadcast::BuildPrintData() {
  return Guarded(LX_HERE, "OLB::PrintBroadcast::BuildPrintData", short{0}, [&] {
    PrintFields fields;
    fields.Add(kFieldHeading, Formatted(kEntryBroadcastSent, DateText(m_item->m_time1).c_str()));
    fields.Add(kFieldText, m_item->m_text);
    return fields.Place(*this);
  });
}

PrintHBEmail::PrintHBEmail(HBMailOutboxListItem* item)
    : PrintGeneric(kPrintFormHomeBanking, 11, 17, kReportHomeBanking, 1, 0, 3000, 0, 1, 1,
                   StringList::kOnlineTexts, GetOnlineInstance()),
      m_item(item) {}

short PrintHBEmail::BuildPrintData() {
  return Guarded(LX_HERE, "OLB::PrintHBEmail::BuildPrintData", short{0}, [&] {
    char bank[65] = {};
    // The message's account gives both the bank's name for the heading and the account number for
    // the regarding line.
    int32_t recNum = m_item->m_account.GetRecNum();
    EBCache::AcctRefToBank(recNum, bank, sizeof bank);
    EBAcctSetupItem account{};
    // When the account can't be looked up its number is made empty, and the regarding line is then
    // formatted with an empty number.
    if (!EBCache::GetAcctSetupItem(recNum, account)) account.accountNumber[0] = '\0';
    PrintFields fields;
    fields.Add(kFieldHeading, Formatted(kEntryMessageHeading, bank));
    fields.Add(kFieldDate, DateText(m_item->m_time1));
    fields.Add(kFieldFrom, m_item->m_from);
    fields.Add(kFieldTo, m_item->m_to);
    std::string masked = MaskedNumber(account.accountNumber);
    fields.Add(kFieldRegarding, Formatted(kEntryRegarding, masked.c_str()));
    fields.Add(kFieldSubject, m_item->m_subject);
    fields.Add(kFieldText, m_item->m_text);
    short placed = fields.Place(*this);
    // The full number is wiped once the fields are placed; they hold just the masked copy made
    // from it above.
    std::memset(account.accountNumber, 0, sizeof account.accountNumber);
    return placed;
  });
}

// The name is copied, so the caller's buffer need not last; null becomes an empty name, since a
// std::string can't be built from null.
PrintPIEmail::PrintPIEmail(PIMailOutboxListItem* item, const char* bankName)
    : PrintGeneric(kPrintFormInquiry, 11, 17, kReportInquiry, 1, 0, 3000, 0, 1, 1,
                   StringList::kOnlineTexts, GetOnlineInstance()),
      m_item(item),
      m_bankName(bankName ? bankName : "") {}

short PrintPIEmail::BuildPrintData() {
  return Guarded(LX_HERE, "OLB::PrintPIEmail::BuildPrintData", short{0}, [&] {
    char amount[kMoneyTextSize] = {};
    Money2Str(amount, m_item->m_amount, 0);
    std::string delivery;
    TargType& payment = m_item->m_payment;
    // The order of the tests matters: a blank payment or one gone from the register stops the
    // chain before OnlinePayment is asked about it.
    if (payment.IsNotBlank() && TargExists(payment.GetThisTarg()) &&
        OnlinePayment(&payment).IsCanceledPayment()) {
      delivery =
          GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kEntryCanceled).c_str();
    } else {
      // Also the way for an inquiry whose payment is blank or gone: the date comes from the
      // message itself. It fills %1, and %2 is replaced by nothing.
      char text[kOutboxListTextSize] = {};
      GetIndStringC(text, GetOnlineInstance(), StringList::kOnlineTexts, kEntryScheduled,
                    sizeof text);
      char date[kDateTextSize] = {};
      DateToString(date, m_item->m_paymentDate, 2);
      ParamString(text, sizeof text, date, "");
      delivery = text;
    }
    PrintFields fields;
    fields.Add(kFieldHeading, Formatted(kEntryInquiryHeading, m_bankName.c_str()));
    fields.Add(kFieldPayee, m_item->m_payee);
    fields.Add(kFieldAmount, amount);
    fields.Add(kFieldDelivery, delivery);
    fields.Add(kFieldInquiryText, m_item->m_text);
    return fields.Place(*this);
  });
}

// ---- the items' print operations ------------------------------------------------------------

void BroadcastMailOutboxListItem::Print() {
  GuardedVoid(LX_HERE, "OLB::BroadcastMailOutboxListItem::Print", [this] {
    // An item without an id has no stored message to print. LoadMessage sets m_loaded when it
    // succeeds, so a later print uses the texts already in the item.
    if (m_messageId == 0) return;
    if (!m_loaded) LoadMessage();
    PrintBroadcast job(this);
    job.PrintForm(nullptr, 0);
  });
}

void HBMailOutboxListItem::Print() {
  GuardedVoid(LX_HERE, "OLB::HBMailOutboxListItem::Print", [this] {
    if (m_messageId == 0) return;
    if (!m_loaded) LoadMessage();
    PrintHBEmail job(this);
    job.PrintForm(nullptr, 0);
  });
}

void PIMailOutboxListItem::Print(const char* bankName) {
  GuardedVoid(LX_HERE, "OLB::PIMailOutboxListItem::Print", [&] {
    if (m_messageId == 0) return;
    if (!m_loaded) LoadMessage();
    PrintPIEmail job(this, bankName);
    job.PrintForm(nullptr, 0);
  });
}

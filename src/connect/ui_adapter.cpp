// The engine's UI adapter: messages by text or by the engine's message id, connection errors
// with their help topics, bill payments that cannot be sent, the support override of a
// payment's transaction number, the progress display and the busy cursor.
#include "connect/ui_adapter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/progress.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "base/boundary.h"
#include "base/date_adapter.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/string_loader.h"
#include "connect/setup_session.h"

// Where the host's diagnostics name the adapter's messages.
#define LXBUI_HERE ::Util::SourceContext("lxbui", __LINE__, __func__, __PRETTY_FUNCTION__)

namespace {

// Most methods here turn an engine request into one host call: message ids become text first, then
// a message box, form or progress call follows. Questions come back as small numbers that the
// engine acts on, so each method reduces the host's answer to the codes its callers expect. Bodies
// that load text, open forms or show messages mostly run inside Guarded or GuardedVoid, whose
// fallback value is the cautious answer. Progress calls form a sequence: BeginProgress opens the
// display, the step and value calls move it, and EndProgress closes it.
constexpr short kHostTexts = 12100;
constexpr short kApplicationNameEntry = 7;
constexpr short kNumberRangeEntry = 30;
constexpr short kHelpMessageId = 2000;
constexpr short kYesNoTitleList = 2000;
constexpr short kYesNoTitleEntry = 1;

constexpr int32_t kTransactionNumberForm = 101;
constexpr int32_t kObjTransactionNumber = 102;
// Both bounds are inclusive, and they also fill the text shown when a number is refused, so the
// check and the message stay in step.
constexpr uint32_t kLowestTransactionNumber = 1;
constexpr uint32_t kHighestTransactionNumber = 99998;
constexpr int32_t kFeatureOnlineBanking = 68;
constexpr int32_t kClassicBankFeeds = 1;
// Stands for "no topic": ErrorMsg compares against it to choose between the warning with help and
// the plain one.
constexpr const char* kNoHelpTopic = "HAP_NO_HAP_ID";

// The text of an engine message id, as the utility adapter gives it (string list 100, and the
// long text of id 22104).
std::string MessageText(unsigned short id) { return EngineMessageText(id); }

// Without a preferences handle the answer is false, so the help topics of the other modes are
// used.
bool ClassicMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kClassicBankFeeds;
}

// The mode changes only the topic name, not which statuses have one; 204 has the same topic in
// both modes. A status not listed gets the sentinel rather than null, so the result can go
// straight to strcmp.
const char* HelpTopicOf(EBStatus status, bool classic) {
  switch (status) {
    case 203:
      return classic ? "HAP_OLBC_ERROR_CONNECT_FAIL" : "HAP_ONLINE_BANK_ERROR_CONNECT_FAIL";
    case 204:
      return "HAP_BROKEN_LINK";
    case 205:
      return classic ? "HAP_OLBC_ERROR_SEND_FAIL_TIMEOUT"
                     : "HAP_ONLINE_BANK_ERROR_SEND_FAIL_TIMEOUT";
    case 209:
      return classic ? "HAP_OLBC_ERROR_READ_REPLY_FAIL" : "HAP_ONLINE_BANK_ERROR_READ_REPLY_FAIL";
    case 231:
    case 232:
      return classic ? "HAP_OLBC_ERROR_BRPR_DATA_EXPIRED"
                     : "HAP_ONLINE_BANK_ERROR_BRPR_DATA_EXPIRED";
    default:
      return kNoHelpTopic;
  }
}

short Confirm(const Util::SourceContext& source, const char* text) {
  return LXConfirmMsgO(kConfirmOKCancel, source, text) ? 1 : 0;
}

// Clamps before narrowing, because a value above 32767 would turn negative as a short: 40000
// becomes 32767 here instead of -25536.
short ProgressSteps(unsigned short value) {
  return static_cast<short>(std::min<unsigned short>(value, 0x7FFF));
}

// The bill-payment texts: "%%1" takes the payee, "%%2" the date, in one pass, so that neither
// is read for placeholders itself.
std::string BillPayText(short entry, const std::string& payee, const std::string& date) {
  // The text is copied out of the host's string so that it outlives the temporary that
  // GetIndString returns.
  std::string format =
      GetIndString(GetOnlineInstance(), StringList::kUnsendablePayments, entry).c_str();
  std::string out;
  // Only the format is scanned, never the output, so a payee whose name contains "%%2" is copied
  // unchanged. The placeholders are three characters long, both percent signs included; adding 2
  // to i and then the loop's own step passes the whole placeholder. Near the end compare sees
  // fewer than three characters and simply does not match.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 3, "%%1") == 0) {
      out += payee;
      i += 2;
    } else if (format.compare(i, 3, "%%2") == 0) {
      out += date;
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string DateText(const OEDateTime& date) {
  // The conversion works on a copy, so the caller's date cannot be changed by it.
  OEDateTime copy = date;
  OEString text;
  // The module's date adapter may be null, in which case a temporary one does the conversion.
  if (ModuleDateAdapter()) {
    ModuleDateAdapter()->DateToText(copy, text);
  } else {
    LXBDate().DateToText(copy, text);
  }
  return text.c_str();
}

// A transaction number as typed: digits only, within the range the bank's processing takes.
bool ParseTransactionNumber(const char* text, uint32_t* value) {
  std::string digits = text ? text : "";
  size_t first = digits.find_first_not_of(' ');
  size_t last = digits.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  digits = digits.substr(first, last - first + 1);
  // The length is checked before the conversion: nine digits are at most 999999999, which fits 32
  // bits, so stoul can neither overflow nor throw. Leading zeros count towards the nine.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  uint32_t number = static_cast<uint32_t>(std::stoul(digits));
  if (number < kLowestTransactionNumber || number > kHighestTransactionNumber) return false;
  *value = number;
  return true;
}

// Checks the text now in the form's field and shows the allowed range when it is refused. The
// parsed value is dropped; OverrideTransactionNumber parses the bound text again once the form has
// closed.
bool TransactionNumberTaken(HWND form) {
  uint32_t value = 0;
  if (ParseTransactionNumber(FormMgrGetObjTitle(form, kObjTransactionNumber).c_str(), &value))
    return true;
  Util::TString text;
  FormatTString(text, GetIndString(GetLXWinInstance(), kHostTexts, kNumberRangeEntry),
                std::to_string(kLowestTransactionNumber).c_str(),
                std::to_string(kHighestTransactionNumber).c_str());
  LXWarnMsgO(nullptr, LXBUI_HERE, text.c_str(), false);
  return false;
}

// Returns 1 for a refused number and 0 otherwise, including for events it does not handle. The
// fallback is 1 as well, so a check that fails counts as a refusal.
long TransactionNumberProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::TransactionNumberProc", 1L, [&]() -> long {
    if (event == kFormEventValidate && object == kObjTransactionNumber)
      return TransactionNumberTaken(form) ? 0 : 1;
    // A number refused when its field was left cannot be taken by OK either.
    if (event == kFormEventOK) return TransactionNumberTaken(form) ? 0 : 1;
    return 0;
  });
}

// The support override is taken under a support person's direction, by a user who may bank
// online.
bool OverrideAllowed() { return FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 0); }

}  // namespace

// The buffer must have room for kAppNameSize characters, since that size is passed on whatever the
// caller supplied.
void LXBUI::GetApplicationName(char* buffer) {
  GuardedVoid(LX_HERE, "OLB::LXBUI::GetApplicationName", [&] {
    GetIndStringC(buffer, GetLXWinInstance(), kHostTexts, kApplicationNameEntry, kAppNameSize);
  });
}

// Returns 1 only when a new number was accepted. On every other way out, whether a null pointer,
// no right, a cancelled form or an unusable number, both of the caller's values stay as they were.
short LXBUI::OverrideTransactionNumber(uint32_t* number, uint32_t* second) {
  return Guarded(LX_HERE, "OLB::LXBUI::OverrideTransactionNumber", short{0}, [&] {
    if (!number || !second) return short{0};
    if (!OverrideAllowed()) {
      LogProgress(LX_HERE,
                  "OLB::LXBUI::OverrideTransactionNumber: refused without the online banking "
                  "right");
      return short{0};
    }
    LogProgress(LX_HERE,
                "OLB::LXBUI::OverrideTransactionNumber: support override of transaction number %u",
                *number);
    uint32_t working = *number;
    // Sixteen characters hold the largest 32-bit number, ten digits, with its null. The form
    // starts with the current number and its text object is bound to this same buffer, which is
    // read back below.
    char field[16];
    std::snprintf(field, sizeof field, "%u", working);
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kTransactionNumberForm, TransactionNumberProc, nullptr,
                  nullptr, WMFrontWindow(), true, &result,
                  {{kBindText, kObjTransactionNumber, field, sizeof field}});
    uint32_t value = 0;
    if (result != kFormObjOK || !ParseTransactionNumber(field, &value)) return short{0};
    // Logged before the assignment, while *number still holds the old value.
    LogProgress(LX_HERE, "OLB::LXBUI::OverrideTransactionNumber: transaction number %u set to %u",
                *number, value);
    *number = value;
    *second = 0;
    return short{1};
  });
}

short LXBUI::AUIConfirmMsg(unsigned short id) {
  // Taken outside the lambda because __func__ and __PRETTY_FUNCTION__ inside it would name the
  // lambda's call operator instead of this method. The other message methods do the same.
  const Util::SourceContext here = LXBUI_HERE;
  return Guarded(LX_HERE, "OLB::LXBUI::AUIConfirmMsg", short{0},
                 [&] { return Confirm(here, MessageText(id).c_str()); });
}

void LXBUI::AUIWarnMsgHTML(const char* text) {
  const Util::SourceContext here = LXBUI_HERE;
  GuardedVoid(LX_HERE, "OLB::LXBUI::AUIWarnMsgHTML",
              [&] { LXWarnMsgO(nullptr, here, text, true); });
}

void LXBUI::ErrorMsgHTML(const char* text) {
  const Util::SourceContext here = LXBUI_HERE;
  GuardedVoid(LX_HERE, "OLB::LXBUI::ErrorMsgHTML", [&] { LXErrorMsgO(nullptr, here, text, true); });
}

void LXBUI::NoteMsg(char* text) {
  const Util::SourceContext here = LXBUI_HERE;
  GuardedVoid(LX_HERE, "OLB::LXBUI::NoteMsg", [&] { LXInfoMsgO(nullptr, here, text, false); });
}

void LXBUI::NoteMsg(unsigned short id) {
  const Util::SourceContext here = LXBUI_HERE;
  GuardedVoid(LX_HERE, "OLB::LXBUI::NoteMsg",
              [&] { LXInfoMsgO(nullptr, here, MessageText(id).c_str(), false); });
}

short LXBUI::YesNoMsg(const char* text) { return CallYesNoMsg(text); }

// Returns 1 after a Yes to either question and 2 after No to both. A Yes to the first skips the
// second.
short LXBUI::AskDebugLogOption() {
  if (CallYesNoMsg("Do you Want to Set the Bill Payment ID?")) return 1;
  return CallYesNoMsg("Select Yes to Create A VEL Log.") ? 1 : 2;
}

void LXBUI::ErrorMsg(const char* text, EBStatus status) {
  const Util::SourceContext here = LXBUI_HERE;
  GuardedVoid(LX_HERE, "OLB::LXBUI::ErrorMsg", [&] {
    // The topic depends on the bank-feeds mode as well as the status, so it is worked out anew for
    // each error.
    const char* topic = HelpTopicOf(status, ClassicMode());
    // While the setup wizard runs it reports connection errors itself.
    if (SetupSessionRunning()) return;
    if (std::strcmp(topic, kNoHelpTopic) != 0) {
      WarnMsgWithHelpO(GetOnlineInstance(), kHelpMessageId, text, topic, false);
    } else {
      LXWarnMsgO(nullptr, here, text, false);
    }
  });
}

// Goes through the text overload, so errors given by id follow the same rules for help topics and
// the setup wizard.
void LXBUI::ErrorMsg(unsigned short id, EBStatus status) {
  GuardedVoid(LX_HERE, "OLB::LXBUI::ErrorMsg", [&] {
    std::string text = MessageText(id);
    ErrorMsg(text.c_str(), status);
  });
}

// Unlike AUIWarnMsgHTML, this asks OK or Cancel and returns the answer: 1 for OK, 0 for Cancel or
// a failure.
short LXBUI::AUIWarnMsg(const char* text) {
  const Util::SourceContext here = LXBUI_HERE;
  return Guarded(LX_HERE, "OLB::LXBUI::AUIWarnMsg", short{0}, [&] { return Confirm(here, text); });
}

short LXBUI::AUIWarnMsg(unsigned short id) {
  const Util::SourceContext here = LXBUI_HERE;
  return Guarded(LX_HERE, "OLB::LXBUI::AUIWarnMsg", short{0},
                 [&] { return Confirm(here, MessageText(id).c_str()); });
}

unsigned char LXBUI::CheckUserBreak() { return KeyboardOverride(kKeyUserBreak); }

// Returns 1 even when the display could not be opened, so a failure here is not reported to the
// engine.
short LXBUI::BeginProgress(void* /*unused*/, unsigned short textIndex) {
  GuardedVoid(LX_HERE, "OLB::LXBUI::BeginProgress", [&] {
    DoWorking(GetOnlineInstance(), static_cast<short>(textIndex), StringList::kOnlineTexts, 1, 1);
    Percent(1, false);
  });
  return 1;
}

void LXBUI::EndProgress() { EndWorking(); }

unsigned char LXBUI::SetProgressValue(void* /*unused*/, unsigned short value) {
  return PercentValue(ProgressSteps(value), false);
}

unsigned char LXBUI::StepProgressOne() { return Percent(1, false); }

// One method both starts and ends the cursor. A null argument creates a WaitCursor and hands its
// ownership to the caller, who must pass the same pointer back to have it deleted; anything else
// passed here would be deleted as a WaitCursor. If memory runs out the result is null, and there
// is nothing to give back.
void* LXBUI::BusyCursor(void* cursor) {
  if (!cursor) return new (std::nothrow) WaitCursor();
  delete static_cast<WaitCursor*>(cursor);
  return nullptr;
}

// OK skips this payment and Cancel stops the transmission; a payment with no problem is sent
// without a question. If the check itself fails, the fallback stops sending rather than letting an
// unchecked payment through.
UserSkipItemRetCode LXBUI::ConfirmBillPayment(BpPayment* payment, short /*unused*/) {
  const Util::SourceContext here = LXBUI_HERE;
  return Guarded(LX_HERE, "OLB::LXBUI::ConfirmBillPayment", kUserStopSending, [&] {
    if (!payment) return kUserSendItem;
    // The date model belongs to the bank behind the paying account, so it is looked up through
    // that account for each payment.
    short model = EBCache::GetPmtDateModel(EBCache::AcctRefToBPBID(payment->GetAccountFrom()));
    std::string text = BillPaymentProblemText(*payment, model);
    if (text.empty()) return kUserSendItem;
    return Confirm(here, text.c_str()) ? kUserSkipItem : kUserStopSending;
  });
}

// Does nothing unless progressFlag is set, unlike SetProgressPercent, which makes the same call
// unconditionally.
void LXBUI::StepProgress(unsigned short value) {
  if (progressFlag) Percent(ProgressSteps(value), false);
}

short LXBUI::GetSignOnText(int kind, char* buffer, unsigned short size) {
  return Guarded(LX_HERE, "OLB::LXBUI::GetSignOnText", short{0}, [&] {
    if (!buffer || size == 0) return short{0};
    // Emptied first, so an unknown kind leaves a valid empty text and returns 0.
    buffer[0] = '\0';
    if (kind == 1) {
      _UtilGetPrivateProfileString("online", "SignOnVersion", "0600", buffer, size,
                                   GetLXDataIniFileName());
    } else if (kind == 2) {
      // The text with its two trailing blanks needs six characters of room. A smaller buffer gets
      // a cut but terminated text: size 4 holds "LXW", and size 1 stays empty and so returns 0.
      std::snprintf(buffer, size, "%s", "LXW  ");
    }
    return static_cast<short>(buffer[0] != '\0' ? 1 : 0);
  });
}

unsigned char LXBUI::SetProgressPercent(unsigned short value) {
  return Percent(ProgressSteps(value), false);
}

// Reports only the first problem found, so the order of the tests decides which text a payment
// with several gets. Under date model 2, a payment that is too late gets entry 10 with the due
// date, entry 11 with the earliest possible date, then the closing entry 2.
std::string BillPaymentProblemText(const BpPayment& payment, short dateModel) {
  bool processingDates = dateModel == 2;
  std::string payee = payment.GetStandardName().c_str();
  std::string due = DateText(payment.GetDueDate());
  std::string text;
  if (payment.IsAmountNegative()) {
    text = BillPayText(1, payee, due);
  } else if (payment.IsTooLate()) {
    text = BillPayText(processingDates ? 10 : 3, payee, due) +
           BillPayText(processingDates ? 11 : 4, payee, DateText(payment.GetEarliestDate()));
  } else if (payment.IsTooFarInFuture()) {
    text = BillPayText(processingDates ? 12 : 5, payee, due) + BillPayText(6, payee, due);
  } else if (payment.IsNotOnlinePayee()) {
    text = BillPayText(7, payee, due);
  } else if (payment.GetPhone().IsEmpty()) {
    text = BillPayText(9, payee, due);
  } else {
    return std::string();
  }
  // Entry 2 ends every problem text. The return above skips it, since ConfirmBillPayment takes an
  // empty result to mean that the payment can be sent.
  return text + BillPayText(2, payee, due);
}

// Any answer other than 1 counts as No, and so does a failure to show the question.
short CallYesNoMsg(const char* text) {
  return Guarded(LX_HERE, "OLB::CallYesNoMsg", short{0}, [&] {
    short answer = MessageContextContainer::YesNoMsgO(GetLXWinInstance(), kYesNoTitleList,
                                                      kYesNoTitleEntry, text, 1, false);
    return static_cast<short>(answer == 1 ? 1 : 0);
  });
}

// The count is an upper limit and is tested before each character is read, so the text needs no
// null within it. A count of 5 over 'A', 'B', null, 'C', 'D' gives "AB"; a null pointer gives an
// empty string.
std::string WideToMultiByteString(const char16_t* text, unsigned int count) {
  if (!text) return std::string();
  size_t length = 0;
  while (length < count && text[length] != u'\0') ++length;
  return Util::Utf16ToCp1252(std::u16string_view(text, length));
}

// Returns the owning pointer by reference so that callers can set or reset it. It is null until
// set, so test it before use.
std::unique_ptr<LXBUI>& ModuleUIAdapter() {
  static std::unique_ptr<LXBUI> adapter;
  return adapter;
}

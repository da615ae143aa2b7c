// The windows of messages with the bank. A view loads the stored message by its id, fills its
// form, and on saving builds a message item from the form and lets the item store itself;
// the mail sinks hear of each saved message.
//
//   the views' shared operations   EmailView, EditableEmailView
//   writing a message              HBMEditView (form 400)
//   reading                        HBMReadOnlyView (401), BroadcastView (402)
//   the form procedure             EmailFormProc, the account list's change sink
//   entry points                   BuildOnlineAccntPickList, DisplayHomeBankingMsg, ...
#include "payments/mail_views.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/memory_failures.h"
#include "host/toollib/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/email.h"
#include "payments/mail_records.h"
#include "payments/outbox_items.h"
#include "payments/payment_inquiry.h"

using LxEnumerations::kOLBContextMessage;

namespace {

// Numbers of the warnings in StringList::kWarnings that WarnMsgO shows; they must stay in step
// with that string list.
constexpr short kWarnBankTakesNoMessages = 36;
constexpr short kWarnTruncated = 41;
constexpr short kWarnNoSender = 56;
constexpr short kWarnNoSubject = 57;
constexpr short kWarnNoText = 58;
constexpr short kWarnSaveOpenMessage = 127;
// Object ids on the forms. One id can serve several forms: kObjDate is set on the editing form and
// on the bank's message form. The text the user writes is bound to kObjText, while the reading
// forms bind theirs to kObjReadText.
constexpr int32_t kObjLabelTo = 411;
constexpr int32_t kObjDate = 410;
constexpr int32_t kObjFrom = 412;
constexpr int32_t kObjSubject = 413;
constexpr int32_t kObjAccount = 414;
constexpr int32_t kObjText = 415;
constexpr int32_t kObjLogo = 417;
constexpr int32_t kObjSentDate = 418;
constexpr int32_t kObjPrint = 420;
constexpr int32_t kObjBank = 429;
constexpr int32_t kObjReadText = 430;
// The upper limit of every message length here: BankMaxLength cuts the engine's figure to it, and
// the reading windows take it as it stands.
constexpr uint16_t kReadingMaxLength = 2000;
constexpr int32_t kBankLogoFeature = 13;
constexpr int32_t kPrintPermission = 70;
constexpr int32_t kMenuPrint = 107;
// Further event numbers that EmailFormProc answers. kEventEnablePrint is also raised by this code
// itself, after the message text has been loaded or changed, to bring the Print button up to date.
constexpr short kEventLineCount = 18;
constexpr short kEventEnablePrint = 99;
constexpr short kEventMenuCommand = 46;
constexpr short kEventEnableMenus = 45;
constexpr short kEventReserved = 86;
constexpr int32_t kPickListError = 1655;
constexpr int32_t kPickListErrorCode = 93;

// Cuts the text to fit and always ends it with a null: with size 32, at most 31 characters are
// kept. The size must be that of the real buffer, or smaller.
void Copy(char* out, size_t size, const std::string& text) {
  std::snprintf(out, size, "%s", text.c_str());
}

// The first bank with online accounts that offers any kind of messages, when none is named.
std::string BankOrFirst(const char* bankName) {
  // A named bank is taken as it is, with no check that it offers messages; the search below runs
  // for a null or empty name, and the answer is empty when no bank qualifies.
  if (bankName && *bankName) return bankName;
  short count = GetNumBanksWithOnlineAccnts(kServiceEither);
  for (short n = 0; n < count; ++n) {
    char name[64] = {};
    if (GetNthBankWithOnlineAccntsName(kServiceEither, n, name, sizeof name) &&
        BankDoesService(name, kLXBServiceAnyEmail))
      return name;
  }
  return "";
}

// The longest message text, from the engine's cache, kept within 0 to 2000 so that the cast to 16
// bits loses nothing. A cached 5000 gives 2000, 900 stays 900, and -1 gives 0.
uint16_t BankMaxLength() {
  int32_t most = EBCache::GetMaxEmailLength();
  return static_cast<uint16_t>(most <= 0 ? 0 : std::min<int32_t>(most, kReadingMaxLength));
}

// The record number of the bank's first online account, which the forms use as the account
// selected at first; 0 when there is none or it is not valid.
int32_t FirstAccountOf(uint32_t bankId) {
  CAccnt account;
  if (GetNthOnlineAccnt(&account, bankId, 0, kServiceEither) && account.IsValid())
    return account.GetRecNum();
  return 0;
}

// The bank pick list: each bank with online accounts by its BID.
PickListHandle BankPickList() {
  // The caller owns the list. CreateWindow keeps it in the form's record and Cleanup deletes it,
  // unlike the account list, which passes to the form.
  PickListHandle list = PickListNew();
  if (!list) MemFailAbort();
  short count = GetNumBanksWithOnlineAccnts(kServiceBanking);
  for (short n = 0; n < count; ++n) {
    char name[64] = {};
    // A bank whose name cannot be read is left out, so the list can be shorter than count and even
    // empty. CreateWindow opens no window for an empty list.
    if (!GetNthBankWithOnlineAccntsName(kServiceBanking, n, name, sizeof name)) continue;
    if (!PickListAddItem(list, static_cast<int32_t>(GetPersistantID(name)), name)) MemFailAbort();
  }
  return list;
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  DateToString(text, date, 2);
  return text;
}

// Today and the time on a 12-hour clock: "date  hh:mm AM".
std::string NowText() {
  LXTimeParts now;
  GetLXLocalTime(now);
  char date[kDateTextSize] = {};
  DateToString(date, DateType32(now.month, now.day, now.year), 4);
  // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM", 12:05 becomes "12:05 PM" and 13:05
  // becomes "01:05 PM".
  int hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%s  %02d:%02d %s", date, hour, now.minute,
                now.hour >= 12 ? "PM" : "AM");
  return text;
}

// The object is handed a pointer into the string. Callers pass temporaries, so the pointer is good
// only until this call returns.
void SetText(HWND form, int32_t object, const std::string& text) {
  FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgSetText,
                     reinterpret_cast<intptr_t>(text.c_str()));
}

// A null font, as when its creation failed, sends nothing and leaves the object with the font it
// has.
void SetFont(HWND form, int32_t object, HFONT font) {
  if (font)
    FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(font));
}

// The lines of a reading window's text (a last line without its line feed counts).
uint32_t LinesOf(const char* text) {
  uint32_t lines = 0;
  size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '\n') ++lines;
  // Counts a last line that has no line feed: "a\nb" holds one line feed and gives 2, "a\nb\n"
  // gives 2 as well, and an empty text gives 0.
  return length && text[length - 1] != '\n' ? lines + 1 : lines;
}

// Looks for a window of this form that is already open and brings it to the front. The window
// argument is written either way, and is null when the answer is false.
bool WindowOpen(int32_t formId, HWND& window) {
  window = FindOurWindow(kWindowTypeForm, formId, GetOnlineInstance());
  if (window) WMSelectWindow(window);
  return window != nullptr;
}

// Takes over the view. If no window comes up, the view is deleted here and a lock the caller took
// is released; otherwise the view lives on with its form, and the form's destroy event unlocks its
// context and deletes it.
HWND Open(EmailView* view, LxEnumerations::OLBContextType lockContext, bool locked) {
  HWND window = view->CreateWindow();
  if (!window) {
    delete view;
    if (locked) OLBLockMgr::UnlockContext(lockContext);
  }
  return window;
}

}  // namespace

// ---- the change sink of the host's account list -----------------------------------------------

class OLEmailEdListChanged : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  explicit OLEmailEdListChanged(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataEdListElementForUI* data) override {
    GuardedVoid(LX_HERE, "OLB::OLEmailEdListChanged", [&] { Changed(data); });
  }

 private:
  // Reacts to notices about the account list alone. A deleted account closes the form only if it
  // is the one the message is about; other kinds of change rebuild the form's account list.
  void Changed(const CNotifyDataEdListElementForUI* data) {
    if (!data || !data->listKind || *data->listKind != kEdListKindAccounts || !data->element)
      return;
    auto* record = static_cast<EmailEditTag*>(FormWinGetDataHandle(m_form));
    if (!record || !record->view) return;
    if (data->kind == kEdListNoticeDeleted) {
      if (data->element->GetRecNum() == record->account) FormWinAbort(m_form);
      return;
    }
    const char* bank = record->view->m_bankName;
    // Checked before the rebuild, because BuildOnlineAccntPickList gives no list for a bank
    // without accounts and the form would have nothing to offer.
    if (GetNumAccntsForBank(kServiceEither, bank) == 0) {
      FormWinClose(m_form);
      return;
    }
    PickListHandle fresh = BuildOnlineAccntPickList(bank);
    if (!fresh) return;
    // The selection goes back to the bank's first account. It is written to the record before the
    // refresh, since the account field is bound to that variable and shows what it holds.
    record->account = FirstAccountOf(record->view->m_bankId);
    FormMgrSetObjPickListHandle(m_form, kObjAccount, fresh);
    FormMgrRefreshObj(m_form, kObjAccount);
  }

  HWND m_form;
};

// ---- the views' shared operations ---------------------------------------------------------------

EmailView::EmailView(const char* bankName, uint32_t messageId, OnlineServiceType /*kind*/) {
  // The bank only gives the longest text: a stored message names its own bank.
  (void)BankOrFirst(bankName);
  m_maxLength = BankMaxLength();
  m_messageId = messageId;
  CreateHeaderFont();
}

// The form's objects use these fonts through SetFont, so the view has to last as long as its form;
// it is deleted in the form's destroy event.
EmailView::~EmailView() {
  if (m_headerFont) DeleteObject(m_headerFont);
  if (m_bodyFont) DeleteObject(m_bodyFont);
}

void EmailView::CreateHeaderFont() { m_headerFont = GDrawCreateFont(GetDefFontName(), 10, 700); }

void EmailView::CreateBodyFont() { m_bodyFont = GDrawCreateFont("Courier New", 10, 400); }

void EmailView::ShowBankLogo(HWND form) {
  HBITMAP logo = nullptr;
  // Without a bank id there is no lookup, logo stays null and the object is hidden, just as when
  // the bank has no picture.
  if (m_bankId != 0) GetBankBitmap(&logo, m_bankId, kBankLogoFeature);
  if (logo) {
    FormObjSendMessage(FormWinGetObjHandle(form, kObjLogo), kObjMsgSetBitmap,
                       reinterpret_cast<intptr_t>(logo));
    FormMgrShowObj(form, kObjLogo);
  } else {
    FormMgrHideObj(form, kObjLogo);
  }
}

// The conversion depends on the view's bank and longest length, so both must be set before a
// stored text is converted. LoadStoredText of the editing view copies the bank's name first for
// this reason.
std::string EmailView::WireTextToDisplay(const std::string& text) {
  return ::WireTextToDisplay(text, EBCache::IsBankOFX(m_bankName), m_maxLength);
}

// The opposite direction, used on saving. The user is warned when the text had to be cut to
// m_maxLength, and the shortened text is still returned, so the save goes on with it.
std::string EmailView::LXTextToNPCText(const std::string& text) {
  bool truncated = false;
  std::string out =
      ::LXTextToNPCText(text, EBCache::IsBankOFX(m_bankName), m_maxLength, &truncated);
  if (truncated) WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnTruncated);
  return out;
}

// The preference is read at each call, so a change of the mode shows in the next help request
// without reopening the window.
const char* EmailView::HelpTopic() const {
  return PrefGetPrefHandle()->GetBankFeedsMode() == 1 ? m_classicHelp : m_otherHelp;
}

EditableEmailView::EditableEmailView(const char* bankName, OnlineServiceType /*kind*/) {
  Copy(m_bankName, sizeof m_bankName, BankOrFirst(bankName));
  m_bankId = m_bankName[0] ? GetPersistantID(m_bankName) : 0;
  CreateHeaderFont();
  CreateBodyFont();
  // Stays 1 until the first successful Save, which uses it to announce the message as created and
  // not as changed.
  m_isNew = 1;
}

// The headless host has no menu bar: there are no menu items to enable or disable.
long EditableEmailView::EnableMenus() { return 0; }

// ---- writing a message
// ----------------------------------------------------------------------------

HWND HBMEditView::CreateWindow() {
  SetHelpTopics("HAP_OLBC_MESSAGE_CREATE_SEND", "HAP_OLB_MESSAGE_CREATE_SEND");
  // A stored message keeps no bank in its view; its own addressee gives the bank whose
  // accounts it may be about (with no bank there would be no account list and no window).
  if (m_messageId != 0 && !m_bankName[0]) {
    HBMailOutboxListItem message(m_messageId);
    if (message.LoadMessage()) {
      Copy(m_bankName, sizeof m_bankName, message.m_to);
      m_bankId = GetPersistantID(m_bankName);
    }
  }
  // The record is the storage behind the form's fields: the bindings below point into it. It
  // therefore has to outlive the form, and Cleanup frees it in the destroy event, or here when no
  // form comes up.
  auto* record = new EmailEditTag();
  record->view = this;
  record->banks = BankPickList();
  record->accounts = BuildOnlineAccntPickList(m_bankName);
  // A message needs a bank to go to and an account list to choose from. BuildOnlineAccntPickList
  // answers null for an empty bank name or a bank with no accounts, and then no window opens.
  if (PickListCountItems(record->banks) == 0 || !record->accounts) {
    Cleanup(record);
    return nullptr;
  }
  // The 4 is the size of the bound bank and account numbers. The account field gets no list here;
  // FillFields supplies it once the form exists.
  std::vector<FormBinding> bindings = {
      {kBindPickList, kObjBank, &record->bankId, 4, record->banks},
      {kBindText, kObjFrom, record->from, sizeof record->from},
      {kBindText, kObjSubject, record->subject, sizeof record->subject},
      {kBindText, kObjText, record->message, sizeof record->message},
      {kBindPickList, kObjAccount, &record->account, 4}};
  HWND form = FormWinCreate(GetOnlineInstance(), kFormMessageToBank, EmailFormProc, record, record,
                            nullptr, false, nullptr, bindings);
  if (!form) Cleanup(record);
  return form;
}

void HBMEditView::FillFields(HWND form) {
  auto* record = static_cast<EmailEditTag*>(FormProcGetDataHandle(form));
  // The form takes the account list and frees it with itself.
  FormMgrSetObjPickListHandle(form, kObjAccount, record->accounts);
  // Cleared because the form now owns the list: Cleanup deletes whatever the record still holds
  // and would otherwise free the same list a second time.
  record->accounts = nullptr;
  ShowBankLogo(form);
  SetText(form, kObjDate, "Date: " + NowText());
  if (!m_isNew) FormMgrInsertStrings(form, kObjLabelTo, m_bankName);
  SetFont(form, kObjLabelTo, m_headerFont);
  SetFont(form, kObjText, m_bodyFont);
  m_maxLength = BankMaxLength();
  FOEditChangeMaxLen(form, kObjText, m_maxLength);
}

void HBMEditView::Cleanup(void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  if (!record) return;
  PickListDelete(record->banks);
  PickListDelete(record->accounts);
  delete record;
}

// True means that a field is missing and the user has been warned, not that the message is valid.
// Fields are checked for OFX banks only. The first gap in the order sender, subject, text decides:
// with a sender but neither subject nor text, only kWarnNoSubject is shown.
bool HBMEditView::Validate(void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  if (!EBCache::IsBankOFX(m_bankName)) return false;
  short warning = !record->from[0]      ? kWarnNoSender
                  : !record->subject[0] ? kWarnNoSubject
                  : !record->message[0] ? kWarnNoText
                                        : 0;
  if (warning) WarnMsgO(GetOnlineInstance(), StringList::kWarnings, warning);
  return warning != 0;
}

long HBMEditView::LoadStoredText(void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  std::string company = PrefGetPrefHandle()->GetCompanyName().c_str();
  // Set before loading, so that the bank field shows the view's bank when there is no stored
  // message to name another.
  record->bankId = m_bankId;
  HBMailOutboxListItem message(m_messageId);
  // The message's own addressee replaces the view's bank. Name and id are changed together, and
  // before the text is converted, because WireTextToDisplay looks at m_bankName to choose the
  // conversion.
  if (m_messageId != 0 && message.LoadMessage()) {
    // A stored message names its bank.
    Copy(m_bankName, sizeof m_bankName, message.m_to);
    m_bankId = GetPersistantID(m_bankName);
    record->bankId = m_bankId;
    Copy(record->from, 32, message.m_from);
    Copy(record->subject, sizeof record->subject, message.m_subject);
    record->account = message.m_account.GetRecNum();
    Copy(record->message, sizeof record->message, WireTextToDisplay(message.m_text));
  } else {
    // A new message, or one that could not be loaded, starts with the company's name as its
    // sender, cut to 31 characters.
    Copy(record->from, 32, company);
    if (m_isNew) record->account = FirstAccountOf(m_bankId);
  }
  return 0;
}

// Compares the form with a freshly loaded copy of the stored message. With nothing loaded, the
// sender and account are left out, since LoadStoredText fills them in by itself and an untouched
// new message would count as changed; subject and text are then compared with those of a new item.
bool HBMEditView::HasChanged(void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  HBMailOutboxListItem message(m_messageId);
  bool loaded = m_messageId != 0 && message.LoadMessage();
  if (loaded && std::strcmp(message.m_from, record->from) != 0) return true;
  if (std::strcmp(message.m_subject, record->subject) != 0) return true;
  if (loaded && message.m_account.GetRecNum() != record->account) return true;
  // The stored text goes through the same conversion as when the form was filled, so a difference
  // in wire format alone does not count as an edit.
  return WireTextToDisplay(message.m_text) != record->message;
}

long HBMEditView::FieldDataChanged(HWND form, int32_t object, void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  if (object == kObjText) {
    // The Print button takes a message with text.
    EmailFormProc(form, kEventEnablePrint, 0, 0);
    return 0;
  }
  // The field is bound to record->bankId, which already holds the new pick, while m_bankId still
  // holds the bank in use. Equal values mean that there is nothing to switch.
  if (object != kObjBank || record->bankId == m_bankId) return 0;
  const char* picked = EBCache::MapBIDToBankName(record->bankId);
  if (picked && BankDoesService(picked, kLXBServiceHomeBankingEmail)) {
    // The id and name change before the steps below, which depend on them: the logo and the first
    // account are found by id, the account list by name.
    m_bankId = record->bankId;
    Copy(m_bankName, sizeof m_bankName, picked);
    ShowBankLogo(form);
    m_maxLength = BankMaxLength();
    FOEditChangeMaxLen(form, kObjText, m_maxLength);
    PickListHandle fresh = BuildOnlineAccntPickList(m_bankName);
    if (fresh) {
      record->account = FirstAccountOf(m_bankId);
      FormMgrSetObjPickListHandle(form, kObjAccount, fresh);
      FormMgrRefreshObj(form, kObjAccount);
    }
    return 0;
  }
  WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnBankTakesNoMessages,
           picked ? picked : "");
  // The refused pick is undone in the record first, and the refresh then shows the old bank again.
  // From here the two ids are equal, so a further change event for this value ends at the check
  // above.
  record->bankId = m_bankId;
  FormMgrRefreshObj(form, kObjBank);
  return 0;
}

long HBMEditView::Save(void* data) {
  auto* record = static_cast<EmailEditTag*>(data);
  HBMailOutboxListItem message(m_messageId);
  // Loading first keeps what the form does not show; the fields it does show are then overwritten.
  // A new message starts from an empty item.
  if (m_messageId != 0) message.LoadMessage();
  Copy(message.m_to, sizeof message.m_to, m_bankName);
  Copy(message.m_from, sizeof message.m_from, record->from);
  Copy(message.m_subject, sizeof message.m_subject, record->subject);
  message.m_account = CAccnt(record->account, 1);
  message.m_messageId = m_messageId;
  Copy(message.m_text, sizeof message.m_text, LXTextToNPCText(record->message));
  uint32_t id = message.SaveMessage();
  // Answers 1 when nothing was stored, and leaves the view's id and m_isNew alone so that a later
  // attempt is still a first save. 0 means stored.
  if (id == 0) return 1;
  // Keeping the id makes the next save update this message and not add another.
  m_messageId = id;
  // The kind is taken before m_isNew is cleared below: the first save of a new message is
  // announced as created (0), the next one as changed (1).
  CNotifyDataOLEMail notice(m_isNew ? kMailKindCreated : kMailKindChanged, id);
  CNotify<CNotifyDataOLEMail>::NotifyAll(&notice);
  m_isNew = 0;
  return 0;
}

void HBMEditView::Print(void* data) {
  // Printing works from the stored message, so what is in the form is saved first. When that
  // fails, nothing is printed.
  if (Save(data) != 0) return;
  HBMailOutboxListItem message(m_messageId);
  if (message.LoadMessage()) message.Print();
}

// ---- reading
// --------------------------------------------------------------------------------------

HWND HBMReadOnlyView::CreateWindow() {
  SetHelpTopics("HAP_ONLINE_BANK_MESSAGE_RECEIVE", "HAP_ONLINE_BANK_MESSAGE_RECEIVE");
  auto* record = new HBMReadTag();
  record->view = this;
  std::vector<FormBinding> bindings = {
      {kBindText, kObjReadText, record->message, sizeof record->message}};
  HWND form = FormWinCreate(GetOnlineInstance(), kFormMessageFromBank, EmailFormProc, record,
                            record, nullptr, false, nullptr, bindings);
  if (!form) Cleanup(record);
  return form;
}

void HBMReadOnlyView::FillFields(HWND form) {
  ShowBankLogo(form);
  HBMailOutboxListItem message(m_messageId);
  // Without its stored message the window gets no header texts; only the logo has been dealt with
  // by then.
  if (!message.LoadMessage()) return;
  FormMgrInsertStrings(form, kObjFrom, message.m_from);
  SetFont(form, kObjFrom, m_headerFont);
  SetFont(form, kObjText, m_bodyFont);
  SetText(form, kObjDate, "Date: " + DateText(message.m_time1.date));
  SetText(form, kObjSubject, std::string("Subject: ") + message.m_subject);
  // An account that is no longer valid gives an empty name. Otherwise the line reads, for an
  // account named Checking, "Regarding: Checking Account". The characters are copied into the
  // string within this statement, so no pointer to them is kept.
  std::string account = message.m_account.IsValid() ? message.m_account.GetName().c_str() : "";
  SetText(form, kObjAccount, "Regarding: " + account + " Account");
}

void HBMReadOnlyView::Cleanup(void* record) { delete static_cast<HBMReadTag*>(record); }

long HBMReadOnlyView::LoadStoredText(void* data) {
  auto* record = static_cast<HBMReadTag*>(data);
  HBMailOutboxListItem message(m_messageId);
  if (message.LoadMessage())
    Copy(record->message, sizeof record->message, WireTextToDisplay(message.m_text));
  // Counted on the copy in the record, after conversion and any cut, so the number fits the text
  // the window is bound to. The form procedure hands it out for kEventLineCount.
  record->lineCount = LinesOf(record->message);
  return 0;
}

long HBMReadOnlyView::EnableMenus() { return 0; }

void HBMReadOnlyView::Print(void* /*record*/) {
  HBMailOutboxListItem message(m_messageId);
  if (message.LoadMessage()) message.Print();
}

HWND BroadcastView::CreateWindow() {
  SetHelpTopics("HAP_OLBC_MESSAGE", "HAP_OLB_MESSAGE");
  auto* record = new BroadcastTag();
  record->view = this;
  std::vector<FormBinding> bindings = {
      {kBindText, kObjReadText, record->message, sizeof record->message}};
  HWND form = FormWinCreate(GetOnlineInstance(), kFormBroadcastMessage, EmailFormProc, record,
                            record, nullptr, false, nullptr, bindings);
  if (!form) Cleanup(record);
  return form;
}

void BroadcastView::FillFields(HWND form) {
  ShowBankLogo(form);
  SetFont(form, kObjLabelTo, m_headerFont);
  SetFont(form, kObjText, m_bodyFont);
  BroadcastMailOutboxListItem message(m_messageId);
  if (message.LoadMessage())
    SetText(form, kObjSentDate, "Date Sent: " + DateText(message.m_time1.date));
}

void BroadcastView::Cleanup(void* record) { delete static_cast<BroadcastTag*>(record); }

long BroadcastView::LoadStoredText(void* data) {
  auto* record = static_cast<BroadcastTag*>(data);
  BroadcastMailOutboxListItem message(m_messageId);
  if (message.LoadMessage())
    Copy(record->message, sizeof record->message, WireTextToDisplay(message.m_text));
  return 0;
}

long BroadcastView::EnableMenus() { return 0; }

void BroadcastView::Print(void* /*record*/) {
  BroadcastMailOutboxListItem message(m_messageId);
  if (message.LoadMessage()) message.Print();
}

// The module's broadcast picture is not among its resources: the logo stays hidden.
void BroadcastView::ShowBankLogo(HWND form) { FormMgrHideObj(form, kObjLogo); }

// ---- the form procedure
// ---------------------------------------------------------------------------

long EmailFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::EmailFormProc", 0L, [&]() -> long {
    void* record = FormProcGetDataHandle(form);
    // Reads the record's first bytes as the view pointer, without knowing which kind of record it
    // is. Every record type used with this procedure must therefore keep its view as its first
    // member.
    EmailView* view = record ? *static_cast<EmailView**>(record) : nullptr;
    if (!view) return 0;
    switch (event) {
      case kFormEventInit:
        view->FillFields(form);
        // The headless engine has no activation: the window listens for as long as it is open.
        view->m_listChangeSink = std::make_unique<OLEmailEdListChanged>(form);
        return 0;
      case kFormEventOK:
        // Validate answers true when it has shown a warning, so 1 reports an incomplete message
        // and 0 lets it pass.
        return view->Validate(record) ? 1 : 0;
      case kFormEventClosedOK:
        return view->Save(record);
      case kFormEventButton:
        if (object == kFormObjOK) return kFormAnswerAccept;
        if (object == kObjPrint) view->Print(record);
        return 0;
      case 14:
        return view->HasChanged(record) ? 1 : 0;
      case kFormEventValueChanged:
        return view->FieldDataChanged(form, object, record);
      case kEventLineCount:
        // Only the record of this form has a line count, so the form id is checked before the
        // cast; other forms answer 0.
        return FormWinGetFormId(form) == kFormMessageFromBank
                   ? static_cast<long>(static_cast<HBMReadTag*>(record)->lineCount)
                   : 0;
      case kFormEventDestroy:
        // The order matters: the lock context and the sink are reached through the view, and
        // Cleanup is a method of it, so the view is deleted last. Clearing the record's pointer
        // before Cleanup makes an event that arrives in between find no view and return 0.
        OLBLockMgr::UnlockContext(view->GetLockContext());
        view->m_listChangeSink.reset();
        *static_cast<EmailView**>(record) = nullptr;
        view->Cleanup(record);
        delete view;
        return 0;
      case kFormEventGetData: {
        long answer = view->LoadStoredText(record);
        // The bound variables have just been filled behind the form's back, so the fields are
        // redrawn from them. The list joins the ids of the different forms.
        for (int32_t id : {kObjFrom, kObjSubject, kObjText, kObjAccount, kObjBank, kObjReadText})
          FormMgrRefreshObj(form, id);
        EmailFormProc(form, kEventEnablePrint, 0, 0);
        return answer;
      }
      case kEventEnableMenus:
        return view->EnableMenus();
      case kEventMenuCommand:
        if (object == kMenuPrint && FeaturePermissionAvailable(kPrintPermission, 3, 1))
          view->Print(record);
        return 0;
      case kFormEventQueryClose:
        return view->QueryCloseMode(object != 0);
      case kFormEventHelp:
        return 1;
      case kEventReserved:
        return view->Reserved();
      case kEventEnablePrint:
        // Print is offered only while the message has text. The form id is checked first because
        // the cast holds for the editing form's record alone.
        if (FormWinGetFormId(form) == kFormMessageToBank) {
          if (static_cast<EmailEditTag*>(record)->message[0])
            FormMgrEnableObj(form, kObjPrint);
          else
            FormMgrDisableObj(form, kObjPrint);
        }
        return 0;
      default:
        return 0;
    }
  });
}

// ---- entry points
// ---------------------------------------------------------------------------------

PickListHandle BuildOnlineAccntPickList(const char* bankName) {
  // Null when there is no bank name, no account, or no memory. A list that is returned belongs to
  // the caller until it is handed to a form.
  if (!bankName || !*bankName) return nullptr;
  short count = GetNumAccntsForBank(kServiceEither, bankName);
  if (count <= 0) return nullptr;
  PickListHandle list = PickListNew();
  if (!list) {
    ErrorHandler(kPickListError, kPickListErrorCode, false);
    return nullptr;
  }
  uint32_t bankId = GetPersistantID(bankName);
  for (short n = 0; n < count; ++n) {
    CAccnt account;
    // Accounts that cannot be read are skipped, and so are all accounts of a bank not enabled for
    // home-banking messages. The list can thus be empty without being null.
    if (!GetNthOnlineAccnt(&account, bankId, n, kServiceEither) || !account.IsValid() ||
        !EBCache::IsBankEnabledForHBEmail(bankId))
      continue;
    if (!PickListAddItem(list, account.GetRecNum(), account.GetName().c_str())) {
      ErrorHandler(kPickListError, kPickListErrorCode, true);
      // A half-filled list is not handed out: it is deleted here, and the caller sees the same
      // null as for no accounts.
      PickListDelete(list);
      return nullptr;
    }
  }
  PickListSortItems(list);
  return list;
}

HWND DisplayHomeBankingMsg(char* bankName, uint32_t id) {
  return Guarded(LX_HERE, "OLB::DisplayHomeBankingMsg", static_cast<HWND>(nullptr), [&]() -> HWND {
    if (!OLBLockMgr::LockForContext(kOLBContextMessage, 0)) return nullptr;
    HWND open = nullptr;
    EmailView* view = nullptr;
    HBMailOutboxListItem message(id);
    // Id 0 is a new message and is not looked up. For a stored one the lowest bit of m_mailState
    // decides: 1 opens for editing, 2 for reading. A message that cannot be loaded goes to the
    // reading window.
    bool editable = id == 0 || (message.LoadMessage() && (message.m_mailState & 1) != 0);
    if (editable) {
      // One editing window at a time: if one is open, it comes to the front with a request to save
      // it, and the message asked for is not opened.
      if (WindowOpen(kFormMessageToBank, open)) {
        WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnSaveOpenMessage);
        return open;
      }
      if (id == 0)
        view = new HBMEditView(bankName, kServiceBanking);
      else
        view = new HBMEditView(bankName, id, kServiceBanking);
      view->m_maxLength = BankMaxLength();
    } else {
      if (WindowOpen(kFormMessageFromBank, open)) return open;
      view = new HBMReadOnlyView(bankName, id, kServiceEither);
      // Replaces the length the constructor took from the engine's cache, so a received message is
      // converted at the full 2000 even where the limit for writing is lower.
      view->m_maxLength = kReadingMaxLength;
    }
    return Open(view, kOLBContextMessage, true);
  });
}

HWND DisplayBroadcastMsg(char* bankName, uint32_t id) {
  return Guarded(LX_HERE, "OLB::DisplayBroadcastMsg", static_cast<HWND>(nullptr), [&]() -> HWND {
    HWND open = nullptr;
    if (WindowOpen(kFormBroadcastMessage, open)) return open;
    auto* view = new BroadcastView(bankName, id, kServiceEither);
    view->m_maxLength = kReadingMaxLength;
    // No lock was taken above, so false keeps Open from releasing one if the window fails to come
    // up.
    return Open(view, kOLBContextMessage, false);
  });
}

// ---- payment inquiries
// ----------------------------------------------------------------------------

// The inquiry windows live with the payment inquiries.
HWND DisplayPaymentInquiryMsg(char* bankName, uint32_t id) {
  return OpenPaymentInquiryMsg(bankName, id);
}

void DisplayPaymentInquiryForPayment(char* bankName, TargType* payment) {
  // Without a payment there is nothing to ask about, and the call does nothing.
  if (payment) OpenPaymentInquiryForPayment(bankName, *payment);
}

HWND DisplayPIReadOnlyMsg(char* bankName, uint32_t id) { return OpenPIReadOnlyMsg(bankName, id); }

// The PIN entry form (one or two sign-ons of a bank) and the PIN change form, their procedures
// and the bank's character rules for a PIN. Every record and form field that held a PIN is
// wiped before it is released.
#include "connect/pin_dialogs.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// Entries of the PIN texts.
constexpr short kTextOnline = 1;
constexpr short kTextPinPassword = 5;
constexpr short kTextMustChange = 6;
constexpr short kTextExactLength = 7;
constexpr short kTextMinLength = 8;
constexpr short kTextEnterPin = 9;
constexpr short kTextMustDiffer = 10;
constexpr short kTextNoMatch = 11;
constexpr short kTextAllThree = 12;
constexpr short kTextLettersOnly = 13;
constexpr short kTextNumbersOnly = 14;
constexpr short kTextLettersAndNumbers = 16;
constexpr short kTextAccessTitle = 17;
constexpr short kTextEnterLabel = 18;
constexpr short kTextChangeButton = 20;
constexpr short kTextChangeTitle = 21;
constexpr short kTextExisting = 22;
constexpr short kTextNew = 23;
constexpr short kTextReEnter = 24;
constexpr short kTextNoSpaces = 25;
constexpr short kTextNoSpecial = 26;
constexpr short kTextLengthDiffers = 27;
constexpr short kTextCaseDiffers = 28;
constexpr short kTextEndDiffers = 29;
constexpr short kTextPasscode = 30;

// Forms 125 and 135 share PinFormProc and the same record, so a change to the PIN form's objects
// or events concerns both. GetPinFromUser picks between them by the bank's name; CollectTwoPins
// uses 125 only.
constexpr int32_t kPinForm = 125;
constexpr int32_t kPinFormPasscode = 135;
constexpr int32_t kChangeForm = 150;

// Objects of the PIN form.
constexpr int32_t kObjForm = 0;  // its title
constexpr int32_t kObjLogo = 128;
constexpr int32_t kObjLabel1 = 129;
constexpr int32_t kObjPin1 = 130;
constexpr int32_t kObjChange1 = 131;
constexpr int32_t kObjLabel2 = 132;
constexpr int32_t kObjPin2 = 133;
constexpr int32_t kObjChange2 = 134;
constexpr int32_t kObjPasscode = 136;
// Objects of the change form.
constexpr int32_t kObjNewPin = 151;
constexpr int32_t kObjConfirmPin = 152;
constexpr int32_t kObjCurrentPin = 153;
constexpr int32_t kObjNewLabel = 154;
constexpr int32_t kObjConfirmLabel = 155;
constexpr int32_t kObjCurrentLabel = 156;

constexpr short kEventIdle = 14;
constexpr int kLogoFeature = 13;
// Must stay one less than the PIN arrays of PinDialogData (33 chars: 32 and the terminator).
// CopyText and CheckField are given kMaxPin + 1 as the size of those arrays, so raising this alone
// would write past their end.
constexpr size_t kMaxPin = 32;
// Tied in the same way to PinDialogData::bankName, which holds 65 chars; a longer bank name is cut
// to 64.
constexpr size_t kMaxBankName = 64;
constexpr int32_t kClassicBankFeeds = 1;

// Wipes the whole record as raw bytes before deleting it, which is valid only while PinDialogData
// holds plain arrays, flags and borrowed pointers; a std::string member would be destroyed after
// its insides were overwritten. The items pointed to are not touched.
struct RecordWiper {
  void operator()(PinDialogData* data) const {
    WipeSensitiveBuffer(data, sizeof *data);
    delete data;
  }
};
using Record = std::unique_ptr<PinDialogData, RecordWiper>;

// The braces zero the record: empty texts, flags at 0, null items. The forms and CollectTwoPins
// count on that start. Without memory the answer is null, which each caller checks.
Record NewRecord() { return Record(new (std::nothrow) PinDialogData{}); }

// Copies at most room - 1 chars and zeroes all the rest, so the target is terminated and a shorter
// PIN leaves no tail of a longer one behind it. A null text gives an empty target.
void CopyText(char* target, size_t room, const char* text) {
  size_t n = text ? strnlen(text, room - 1) : 0;
  std::memcpy(target, text, n);
  std::memset(target + n, 0, room - n);
}

void Clear(char* field, size_t room) { WipeSensitiveBuffer(field, room); }

std::string Text(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kPinTexts, entry).c_str();
}

// The entries' placeholders: "%s" takes the next text (nothing when none is left), "%d" the
// number. Typed and bank texts are never read as a format.
std::string Fill(const std::string& format, std::initializer_list<std::string> texts,
                 int number = 0) {
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    // Only the format is scanned, so a "%s" inside an inserted bank name stays as it is. "%%"
    // gives one percent sign, an unknown pair such as "%x" is kept whole, and a lone "%" at the
    // end was already copied above.
    char kind = format[++i];
    if (kind == 's') {
      if (next != texts.end()) out += *next++;
    } else if (kind == 'd') {
      out += std::to_string(number);
    } else {
      if (kind != '%') out += '%';
      out += kind;
    }
  }
  return out;
}

// 1 both services, 2 account access only, 3 bill payment only, 0 neither.
short ServiceKind(const PinListItem* item) {
  if (!item) return 0;
  bool access = item->MatchesServiceType(PinListItem::kServiceAccountAccess);
  bool billPay = item->MatchesServiceType(PinListItem::kServiceBillPayment);
  if (access && billPay) return 1;
  if (access) return 2;
  if (billPay) return 3;
  return 0;
}

std::string ServiceName(const PinListItem* item) {
  short kind = ServiceKind(item);
  return kind == 0 ? std::string() : Text(kind);
}

std::string CredentialName(const PinListItem* item, short wording = kTextPinPassword) {
  return ServiceName(item) + " " + Text(wording);
}

size_t MaxPinLength(const PinListItem* item) {
  // The bank's limit counts only from 1 to 32. A limit of 8 gives 8; 40 gives 32, as the record
  // holds no more; 0, a negative limit or no item gives 32.
  short max = item ? item->GetMaxPassword() : 0;
  return max > 0 ? std::min(static_cast<size_t>(max), kMaxPin) : kMaxPin;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A letter of the host's Windows-1252 text.
bool IsLetter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // Every byte not accepted here counts as a special character in ValidatePin. From 0xC0 upward
  // all are letters except 0xD7 and 0xF7, the multiplication and division signs.
  switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  }
}

// The form engine keeps what was typed into a field: overwrite it in place before it is
// replaced or the form is freed.
void SetFieldText(HWND form, int32_t field, const char* text) {
  FormObjHandle object = FormWinGetObjHandle(form, field);
  if (!object) return;
  const auto* old = reinterpret_cast<const char*>(FormObjSendMessage(object, kObjMsgGetText, 0));
  // The filler needs the length of the old text to cover all of it. As that text is overwritten
  // before the new one is set, the text argument must not point into what kObjMsgGetText answered.
  size_t length = old ? std::strlen(old) : 0;
  if (length > 0) {
    std::string filler(length, '*');
    FormObjSendMessage(object, kObjMsgSetText, reinterpret_cast<intptr_t>(filler.c_str()));
  }
  FormObjSendMessage(object, kObjMsgSetText, reinterpret_cast<intptr_t>(text ? text : ""));
}

void WipeFields(HWND form, std::initializer_list<int32_t> fields) {
  for (int32_t field : fields) SetFieldText(form, field, "");
}

// A field left: the text is cut to the sign-on's longest PIN, as the field takes no more, then
// checked by the bank's rules.
long CheckField(HWND form, int32_t field, char* text, const char* bankName, PinListItem* item) {
  size_t max = MaxPinLength(item);
  if (std::strlen(text) > max) {
    // Wiping the tail is also what ends the text at max, so the bytes left must be zeros. With a
    // longest PIN of 8, the 25 bytes from text[8] on are wiped and the field is then shown with
    // its first 8 characters.
    Clear(text + max, kMaxPin + 1 - max);
    SetFieldText(form, field, text);
  }
  // The sense turns round here: ValidatePin answers true for a good text, the form event answers 0
  // for it and 1 to refuse. An empty field passes, so the user can leave it without a message.
  return ValidatePin(text, bankName, item) ? 0 : 1;
}

bool ClassicMode() {
  // Without preferences the mode counts as not classic, and the help events answer the other
  // topic.
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kClassicBankFeeds;
}

// Only the low byte of the parameter counts: 0x100 answers 1 just as 0 does, and 0x101 answers 0.
long QueryClose(intptr_t param) { return static_cast<unsigned char>(param) == 0 ? 1 : 0; }

// The event's answer is the address itself, so the topic must outlive the call. The callers pass
// string literals; a local buffer or a temporary string would leave the answer dangling.
long HelpTopic(const char* topic) { return reinterpret_cast<long>(topic); }

// The procedure of the change form in the PIN/ Password or the Passcode wording.
long ChangeForm(HWND form, short event, int32_t object, intptr_t param, short wording) {
  // Idle, close and help are answered before the record is fetched, so they work for a form
  // without one. The later events all use the record and answer 0 when there is none.
  if (event == kEventIdle) return 1;
  if (event == kFormEventQueryClose) return QueryClose(param);
  if (event == kFormEventHelp)
    return HelpTopic(ClassicMode() ? "HAP_OLBC_CHANGE_PASSWORD_DIRECT"
                                   : "HAP_OLB_CHANGE_PASSWORD_DIRECT");
  auto* d = static_cast<PinDialogData*>(FormWinGetRefCon(form));
  if (!d) return 0;
  switch (event) {
    case kFormEventInit: {
      std::string credential = CredentialName(d->changeItem, wording);
      FormMgrSetObjTitle(
          form, kObjForm,
          Fill(Text(kTextChangeTitle), {credential, d->bankName, ServiceName(d->changeItem)})
              .c_str());
      FormMgrSetObjTitle(form, kObjCurrentLabel, Fill(Text(kTextExisting), {credential}).c_str());
      FormMgrSetObjTitle(form, kObjNewLabel, Fill(Text(kTextNew), {credential}).c_str());
      FormMgrSetObjTitle(form, kObjConfirmLabel, Fill(Text(kTextReEnter), {credential}).c_str());
      return 0;
    }
    case kFormEventOK: {
      // A text refused when its field was left cannot be taken by OK either.
      for (const char* text : {d->currentPin, d->newPin, d->confirmPin})
        if (!ValidatePin(text, d->bankName, d->changeItem)) return 1;
      // Emptiness needs its own test after the loop, because ValidatePin accepts an empty text.
      if (!d->newPin[0] || !d->confirmPin[0] || !d->currentPin[0]) {
        PinWarnMsg(d->changeItem, d->bankName, kTextAllThree, 0, 0);
        return 1;
      }
      if (std::strcmp(d->newPin, d->currentPin) == 0) {
        PinWarnMsg(d->changeItem, d->bankName, kTextMustDiffer, 0, 0);
        return 1;
      }
      if (std::strcmp(d->newPin, d->confirmPin) == 0) return 0;
      // The two new PINs differ from here on; the tests only choose the most helpful message, from
      // the plainest difference to the least. For "abcd1234" and "abcd1243" the lengths agree and
      // case is not the cause, but the first 8 / 4 = 2 characters match, so the message is
      // kTextEndDiffers. Below 4 characters the quarter would be 0, and comparing no characters
      // always matches, hence the length test.
      size_t length = std::strlen(d->newPin);
      short mismatch = kTextNoMatch;
      if (length != std::strlen(d->confirmPin)) {
        mismatch = kTextLengthDiffers;
      } else if (Util::CompareStrings(d->newPin, d->confirmPin, 0) == Util::kEqual) {
        mismatch = kTextCaseDiffers;
      } else if (length >= 4 && std::strncmp(d->newPin, d->confirmPin, length / 4) == 0) {
        mismatch = kTextEndDiffers;
      }
      // The null name makes the credential the first text put into the entry, so the mismatch
      // entries take no bank name.
      PinWarnMsg(d->changeItem, nullptr, mismatch, 0, 0);
      return 1;
    }
    case kFormEventClosedOK:
      // Set on the closed event and not on OK, since OK can still be refused above. OpenChangeForm
      // reads this flag to tell acceptance from cancelling.
      d->changeAccepted = 1;
      return 0;
    case kFormEventValidate:
      if (object == kObjCurrentPin)
        return CheckField(form, object, d->currentPin, d->bankName, d->changeItem);
      if (object == kObjNewPin)
        return CheckField(form, object, d->newPin, d->bankName, d->changeItem);
      if (object == kObjConfirmPin)
        return CheckField(form, object, d->confirmPin, d->bankName, d->changeItem);
      return 0;
    case kFormEventDestroy:
      // Clears the form's own copies. The record's copies must survive this, as TakeChange and
      // TakeChangedPins read them after the form has gone; they are wiped with the record.
      WipeFields(form, {kObjCurrentPin, kObjNewPin, kObjConfirmPin});
      return 0;
    default:
      return 0;
  }
}

long ChangePinProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::ChangePinFormProc", 1L,
                 [&] { return ChangeForm(form, event, object, param, kTextPinPassword); });
}

long ChangePasscodeProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::ChangePinFormProc", 1L,
                 [&] { return ChangeForm(form, event, object, param, kTextPasscode); });
}

// The change form for d.changeItem; true when it closed with OK.
bool OpenChangeForm(PinDialogData& d, HWND parent, bool passcode) {
  // One record can serve several runs of this form, for two sign-ons or for repeated presses of a
  // change button, so the last run's new PIN must not show again. The current PIN is kept because
  // ShowChangePinDialog fills it in beforehand.
  Clear(d.newPin, sizeof d.newPin);
  Clear(d.confirmPin, sizeof d.confirmPin);
  d.changeAccepted = 0;  // a change cancelled after an accepted one is no change
  // The record is the form's reference, and its arrays are bound to the fields. The flag is read
  // straight after this call, so the form has to run to its close within it.
  FormWinCreate(GetOnlineInstance(), kChangeForm, passcode ? ChangePasscodeProc : ChangePinProc, &d,
                nullptr, parent, true, nullptr,
                {{kBindText, kObjCurrentPin, d.currentPin, sizeof d.currentPin},
                 {kBindText, kObjNewPin, d.newPin, sizeof d.newPin},
                 {kBindText, kObjConfirmPin, d.confirmPin, sizeof d.confirmPin}});
  return d.changeAccepted != 0;
}

// The objects of one sign-on in the PIN form.
void ShowSignOn(HWND form, const PinListItem* item, int32_t label, int32_t changeButton) {
  FormMgrSetObjTitle(form, label, Fill(Text(kTextEnterLabel), {CredentialName(item)}).c_str());
  FormMgrSetObjTitle(form, changeButton,
                     Fill(Text(kTextChangeButton), {Text(kTextPinPassword)}).c_str());
  if (!item || !item->IsChangePinAllowed()) FormMgrHideObj(form, changeButton);
}

// A change taken from the PIN form: the existing PIN typed there becomes the sign-on's PIN.
void TakeChange(HWND form, PinDialogData& d, PinListItem* item, char* pin, int32_t field) {
  // The PIN field and its bound array both take the existing PIN, because once the form closes the
  // callers set the item's PIN from that array. Left alone, an empty or older text there would
  // replace the PIN taken with the change.
  CopyText(pin, kMaxPin + 1, d.currentPin);
  SetFieldText(form, field, pin);
  item->SetPin(d.currentPin);
  item->SetNewPin(d.newPin);
}

long PinForm(HWND form, short event, int32_t object, intptr_t param) {
  if (event == kEventIdle) return 1;
  if (event == kFormEventQueryClose) return QueryClose(param);
  if (event == kFormEventHelp)
    return HelpTopic(ClassicMode() ? "HAP_OLBC_ENTER_PASSWORD_DIRECT"
                                   : "HAP_OLB_ENTER_PASSWORD_DIRECT");
  auto* d = static_cast<PinDialogData*>(FormWinGetRefCon(form));
  if (!d) return 0;
  switch (event) {
    case kFormEventInit: {
      // The title names one service. When the two sign-ons differ, say account access only (2) and
      // bill payment only (3), the general entry stands for both; with equal kinds the first
      // item's name fits either.
      std::string service = ServiceName(d->item1);
      if (d->twoEntries && ServiceKind(d->item1) != ServiceKind(d->item2))
        service = Text(kTextOnline);
      FormMgrSetObjTitle(form, kObjForm,
                         Fill(Text(kTextAccessTitle), {d->bankName, service}).c_str());
      void* logo = nullptr;
      if (GetBankBitmap(&logo, GetPersistantID(d->bankName), kLogoFeature))
        FormObjSendMessage(FormWinGetObjHandle(form, kObjLogo), kObjMsgSetBitmap,
                           reinterpret_cast<intptr_t>(logo));
      if (d->twoEntries) {
        ShowSignOn(form, d->item2, kObjLabel2, kObjChange2);
      } else {
        for (int32_t o : {kObjLabel2, kObjPin2, kObjChange2}) FormMgrHideObj(form, o);
      }
      ShowSignOn(form, d->item1, kObjLabel1, kObjChange1);
      FormMgrSetObjTitle(form, kObjPasscode,
                         Fill(Text(kTextChangeButton), {Text(kTextPasscode)}).c_str());
      if (!d->item1 || !d->item1->IsChangePinAllowed()) FormMgrHideObj(form, kObjPasscode);
      return 0;
    }
    case kFormEventOK:
      // A text refused when its field was left cannot be taken by OK either.
      if (!ValidatePin(d->pin1, d->bankName, d->item1)) return 1;
      if (d->twoEntries && !ValidatePin(d->pin2, d->bankName, d->item2)) return 1;
      if (!d->pin1[0]) {
        PinWarnMsg(d->item1, d->bankName, kTextEnterPin, 0, 0);
        return 1;
      }
      if (!d->twoEntries || d->pin2[0]) return 0;
      PinWarnMsg(d->item2, d->bankName, kTextEnterPin, 0, 0);
      return 1;
    case kFormEventClosedOK:
      d->pinAccepted = 1;
      return 0;
    case kFormEventValidate:
      if (object == kObjPin1) return CheckField(form, object, d->pin1, d->bankName, d->item1);
      if (object == kObjPin2 && d->twoEntries)
        return CheckField(form, object, d->pin2, d->bankName, d->item2);
      return 0;
    case kFormEventButton:
      // Both buttons change the first sign-on's PIN; they differ only in the wording of the change
      // form.
      if ((object == kObjChange1 || object == kObjPasscode) && d->item1) {
        d->changeItem = d->item1;
        if (!OpenChangeForm(*d, form, object == kObjPasscode)) return 0;
        TakeChange(form, *d, d->item1, d->pin1, kObjPin1);
        // With one sign-on the change has supplied everything the form asks for, so the form is
        // accepted at once. With two it stays open for the other PIN.
        return d->twoEntries ? 0 : kFormAnswerAccept;
      }
      if (object == kObjChange2 && d->twoEntries && d->item2) {
        d->changeItem = d->item2;
        if (OpenChangeForm(*d, form, false)) TakeChange(form, *d, d->item2, d->pin2, kObjPin2);
        return 0;
      }
      return 0;
    case kFormEventDestroy:
      WipeFields(form, {kObjPin1, kObjPin2});
      return 0;
    default:
      return 0;
  }
}

// The PIN form; true when it closed with OK.
bool OpenPinForm(PinDialogData& d, int32_t formId) {
  d.pinAccepted = 0;
  FormWinCreate(
      GetOnlineInstance(), formId, PinFormProc, &d, nullptr, nullptr, true, nullptr,
      {{kBindText, kObjPin1, d.pin1, sizeof d.pin1}, {kBindText, kObjPin2, d.pin2, sizeof d.pin2}});
  return d.pinAccepted != 0;
}

// The counterpart of TakeChange for a change form opened without the PIN form: there is no field
// or PIN array to bring in line, only the item.
void TakeChangedPins(PinListItem* item, const PinDialogData& d) {
  item->SetPin(d.currentPin);
  item->SetNewPin(d.newPin);
}

}  // namespace

long PinFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::PinFormProc", 1L,
                 [&] { return PinForm(form, event, object, param); });
}

long ChangePinFormProc(HWND form, short event, int32_t object, intptr_t param) {
  return ChangePinProc(form, event, object, param);
}

bool GetPinFromUser(const OEString& bankName, PinListItem* item, unsigned char allowChange,
                    unsigned char askPin) {
  return Guarded(LX_HERE, "OLB::GetPinFromUser", false, [&] {
    if (!item) return false;
    Record d = NewRecord();
    if (!d) return false;
    d->item1 = item;
    CopyText(d->bankName, kMaxBankName + 1, bankName.c_str());
    // A change made here ends the request, since it yields both the existing and the new PIN. If
    // the user cancels, the item's PIN status is set to 0 and the plain PIN form follows, or the
    // answer is false when askPin is 0.
    if (allowChange && item->IsChangePinRequired()) {
      PinWarnMsg(item, d->bankName, kTextMustChange, 0, 1);
      d->changeItem = item;
      if (OpenChangeForm(*d, nullptr, false)) {
        TakeChangedPins(item, *d);
        return true;
      }
      item->SetPinStatus(0);
    }
    if (!askPin) return false;
    // The name may stand anywhere in the bank name, but upper and lower case must match. Form 135
    // is the one chosen for the passcode wording.
    bool passcodeForm = std::strstr(bankName.c_str(), "Bank of America") != nullptr;
    if (!OpenPinForm(*d, passcodeForm ? kPinFormPasscode : kPinForm)) return false;
    // This also holds after a change made from the form's button, as TakeChange has put the
    // existing PIN into pin1. The new PIN was set on the item there.
    item->SetPin(d->pin1);
    return true;
  });
}

bool CollectTwoPins(const OEString& bankName, PinListItem* item1, PinListItem* item2) {
  return Guarded(LX_HERE, "OLB::CollectTwoPins", false, [&] {
    if (!item1 || !item2) return false;
    Record d = NewRecord();
    if (!d) return false;
    // This flag makes the shared PIN form show, check and require the second sign-on; without it
    // the form hides those objects.
    d->twoEntries = 1;
    d->item1 = item1;
    d->item2 = item2;
    CopyText(d->bankName, kMaxBankName + 1, bankName.c_str());
    bool firstChanged = false;
    if (item1->IsChangePinRequired()) {
      PinWarnMsg(item1, d->bankName, kTextMustChange, 0, 1);
      d->changeItem = item1;
      if (OpenChangeForm(*d, nullptr, false)) {
        TakeChangedPins(item1, *d);
        firstChanged = true;
      }
    }
    if (item2->IsChangePinRequired()) {
      PinWarnMsg(item2, d->bankName, kTextMustChange, 0, 1);
      d->changeItem = item2;
      if (OpenChangeForm(*d, nullptr, false)) {
        TakeChangedPins(item2, *d);
        // The PIN form is skipped only when both changes were made, as both items then have their
        // PINs. After one change or none it opens for both sign-ons.
        if (firstChanged) return true;
      }
    }
    if (!OpenPinForm(*d, kPinForm)) return false;
    item1->SetPin(d->pin1);
    item2->SetPin(d->pin2);
    return true;
  });
}

bool ShowChangePinDialog(const Util::TString& bankName, PinListItem* item,
                         const Util::TString& currentPin, Util::TString& newPin) {
  return Guarded(LX_HERE, "OLB::ShowChangePinDialog", false, [&] {
    if (!item) return false;
    Record d = NewRecord();
    if (!d) return false;
    d->item1 = item;
    d->changeItem = item;
    CopyText(d->currentPin, kMaxPin + 1, currentPin.c_str());
    CopyText(d->bankName, kMaxBankName + 1, bankName.c_str());
    if (!OpenChangeForm(*d, nullptr, false)) return false;
    // Only the caller's string receives the new PIN. The item serves for the rules and the texts,
    // and no PIN is set on it, unlike in GetPinFromUser. When the form is cancelled, newPin is
    // left untouched.
    newPin = d->newPin;
    return true;
  });
}

void PinWarnMsg(PinListItem* item, const char* name, short textIndex, short number,
                unsigned char info) {
  const Util::SourceContext source("lxbui", __LINE__, "PinWarnMsg", __PRETTY_FUNCTION__);
  GuardedVoid(LX_HERE, "OLB::PinWarnMsg", [&] {
    std::string credential = CredentialName(item);
    std::string format = Text(textIndex);
    // Placeholders are filled in order, so the name shifts the credential to second place. The
    // entry "%s: %s" shows bank and credential with a name; without one the credential comes first
    // and the second placeholder stays empty.
    std::string text = name && *name ? Fill(format, {name, credential}, number)
                                     : Fill(format, {credential}, number);
    if (info) {
      LXInfoMsgO(nullptr, source, text.c_str(), false);
    } else {
      LXWarnMsgO(nullptr, source, text.c_str(), false);
    }
  });
}

bool ValidatePin(const char* text, const char* bankName, PinListItem* item) {
  return Guarded(LX_HERE, "OLB::ValidatePin", false, [&] {
    // An empty PIN is no broken rule here; the OK events decide whether one is required. Without
    // an item there are no rules to check.
    if (!text || !*text || !item) return true;
    short min = item->GetMinPassword();
    auto fail = [&](short entry) {
      PinWarnMsg(item, bankName, entry, min, 0);
      return false;
    };
    // A negative minimum is raised to 0 first; cast directly to size_t, -1 would become a huge
    // number and refuse every PIN. With minimum and maximum both 4, "123" gets the exact-length
    // message with the number 4; with 4 and 8 it gets the minimum one. Excess length is not tested
    // here, as CheckField cuts it.
    if (std::strlen(text) < static_cast<size_t>(std::max<short>(min, 0)))
      return fail(min == item->GetMaxPassword() ? kTextExactLength : kTextMinLength);
    bool blank = false;
    bool digit = false;
    bool letter = false;
    bool special = false;
    for (const char* p = text; *p; ++p) {
      // Without the cast, accented letters would be negative wherever char is signed and would
      // miss the ranges in IsLetter.
      auto c = static_cast<unsigned char>(*p);
      if (c == ' ') {
        blank = true;
      } else if (IsDigit(c)) {
        digit = true;
      } else if (IsLetter(c)) {
        letter = true;
      } else {
        special = true;
      }
    }
    // The whole text has been sorted by now, so the message depends on this order of rules and not
    // on which character came first: "a b#" reports the space when both are barred.
    if (blank && !item->AllowsSpaceChar()) return fail(kTextNoSpaces);
    if (special && !item->AllowsSpecialChar()) return fail(kTextNoSpecial);
    // The type rules only letters and digits, spaces and special characters being settled above.
    // Types 0 and 1 bar the other kind, so "12-34" passes type 1 where special characters are
    // allowed; type 3 wants at least one of each; other types add no rule.
    switch (item->GetCharacterType()) {
      case 0:
        if (digit) return fail(kTextLettersOnly);
        break;
      case 1:
        if (letter) return fail(kTextNumbersOnly);
        break;
      case 3:
        if (!letter || !digit) return fail(kTextLettersAndNumbers);
        break;
      default:
        break;
    }
    return true;
  });
}

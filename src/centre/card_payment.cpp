// Paying a card statement: the closing data in the information window, the choice of amount,
// method and paying account, and the register payment made from them, which the user reviews
// and records in the register's transaction form.
#include "centre/card_payment.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "host/formlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/outbox_items.h"

namespace {

constexpr int32_t kFormInformation = 2000;
constexpr int32_t kFormPayment = 2006;
constexpr int32_t kObjClosingDate = 2001;
constexpr int32_t kObjDueDate = 2002;
constexpr int32_t kObjMinimum = 2003;
constexpr int32_t kObjBalanceDue = 2004;
constexpr int32_t kObjMakePayment = 2005;
constexpr int32_t kObjMinimumChoice = 2008;
constexpr int32_t kObjFullChoice = 2009;
constexpr int32_t kObjOtherChoice = 2010;
constexpr int32_t kObjOtherAmount = 2011;
constexpr int32_t kObjPrintedCheck = 2013;
constexpr int32_t kObjHandwrittenCheck = 2014;
constexpr int32_t kObjOnlinePayment = 2015;
constexpr int32_t kObjPayingAccount = 2017;
constexpr int32_t kObjEndingBalance = 2018;
constexpr short kResultOK = 51;

constexpr uint16_t kChoiceMinimum = 0;
constexpr uint16_t kChoiceFull = 1;
constexpr uint16_t kChoiceOther = 2;
constexpr uint16_t kMethodPrinted = 0;
constexpr uint16_t kMethodHandwritten = 1;
constexpr uint16_t kMethodOnline = 2;

constexpr int32_t kHostWarningNotOnline = 104;
constexpr int32_t kHostWarningNoAccount = 1100;
constexpr short kWarningNoPayingAccount = 104;  // "Please select a valid account to make payments."
constexpr short kWarningNoAmount = 140;
constexpr int32_t kViewCheck = 3;

// The dialog's copy of the data with the card bank's name, as the payment form works on it.
struct PaymentDialog {
  CreditCardPaymentTag closing;
  CreditCardPaymentUIDataTag data;
  char bankName[65] = {};
};

// Dollars and cents of an amount, the sign in front ("-12.05"); width pads the dollars.
std::string AmountText(const BalType& amount, int width) {
  int64_t cents = amount.ToCents();
  int64_t magnitude = cents < 0 ? -cents : cents;
  char text[48];
  std::snprintf(text, sizeof text, "%s%*lld.%02lld", cents < 0 ? "-" : "", width,
                static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
  return text;
}

std::string DateText(DateType32 date) {
  if (date.GetValue() == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", date.GetMonth(), date.GetDay(), date.GetYear());
  return text;
}

void Copy(char (&to)[256], const std::string& text) {
  std::snprintf(to, sizeof to, "%s", text.c_str());
}

// A typed amount ("125", "1,250.5", "$12.05") in cents; false for anything else or nothing.
bool ParseAmount(const std::string& text, int64_t& cents) {
  int64_t whole = 0;
  int fraction = 0;
  int decimals = -1;
  bool digits = false;
  for (char c : text) {
    if (c == ' ' || c == '$' || (c == ',' && decimals < 0)) continue;
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      if (decimals < 0) {
        if (whole > 99'999'999'999) return false;
        whole = whole * 10 + (c - '0');
      } else if (++decimals <= 2) {
        fraction = fraction * 10 + (c - '0');
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  if (decimals == 1) fraction *= 10;
  cents = whole * 100 + fraction;
  return digits && cents > 0;
}

bool OnlineCapable(const CAccnt& account) {
  return account.IsValid() && account.GetOnlineEnabled(false);
}

void ShowEndingBalance(HWND form, const CAccnt& account) {
  FormMgrSetObjTitle(form, kObjEndingBalance,
                     account.IsValid() ? AmountText(account.GetEndingBal(), 0).c_str() : "");
}

std::string WithAmount(const char* label, const char* amount) {
  std::string text = label;
  size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, amount);
  return text;
}

long OpenPaymentForm(HWND form, CreditCardPaymentUIDataTag& data) {
  FormMgrSetObjTitle(form, kObjDueDate, data.dueDateText);
  FormMgrSetObjTitle(form, kObjMinimumChoice,
                     WithAmount("&Minimum Amount ($%1)", data.minimumPaymentText).c_str());
  FormMgrSetObjTitle(form, kObjFullChoice,
                     WithAmount("&Full Amount ($%1)", data.balanceDueText).c_str());
  if (data.amountChoice != kChoiceOther) FormMgrDisableObj(form, kObjOtherAmount);
  GetNewSourceAccnt(data.payingAccount, 3);
  FormMgrSetObjTitle(form, kObjPayingAccount,
                     data.payingAccount.IsValid() ? data.payingAccount.GetName().c_str() : "");
  if (OnlineCapable(data.payingAccount))
    FormMgrEnableObj(form, kObjOnlinePayment);
  else
    FormMgrDisableObj(form, kObjOnlinePayment);
  ShowEndingBalance(form, data.payingAccount);
  return 0;
}

long PaymentValueChanged(HWND form, int32_t object, CreditCardPaymentUIDataTag& data) {
  switch (object) {
    case kObjMinimumChoice:
    case kObjFullChoice:
      data.amountChoice = object == kObjMinimumChoice ? kChoiceMinimum : kChoiceFull;
      FormMgrDisableObj(form, kObjOtherAmount);
      return 0;
    case kObjOtherChoice:
      data.amountChoice = kChoiceOther;
      FormMgrEnableObj(form, kObjOtherAmount);
      return 0;
    case kObjPrintedCheck:
    case kObjHandwrittenCheck:
      data.paymentMethod = object == kObjPrintedCheck ? kMethodPrinted : kMethodHandwritten;
      return 0;
    case kObjOnlinePayment:
      if (OnlineCapable(data.payingAccount)) {
        data.paymentMethod = kMethodOnline;
        return 0;
      }
      FormMgrDisableObj(form, kObjOnlinePayment);
      LXWarnMsgO(kHostWarningNotOnline);
      return 1;
    case kObjPayingAccount: {
      data.payingAccount = FindAccntByName(FormMgrGetObjTitle(form, kObjPayingAccount).c_str());
      if (!data.payingAccount.IsValid()) LXWarnMsgO(kHostWarningNoAccount);
      if (OnlineCapable(data.payingAccount)) {
        FormMgrEnableObj(form, kObjOnlinePayment);
      } else {
        // An account without online services cannot pay online: back to a printed check.
        if (data.paymentMethod == kMethodOnline) data.paymentMethod = kMethodPrinted;
        FormMgrDisableObj(form, kObjOnlinePayment);
      }
      ShowEndingBalance(form, data.payingAccount);
      return data.payingAccount.IsValid() ? 0 : 1;
    }
    default:
      return 0;
  }
}

// The amount the choice pays; blank for a choice that is none of the three.
BalType ChosenAmount(const PaymentDialog& dialog) {
  switch (dialog.data.amountChoice) {
    case kChoiceMinimum:
      return dialog.closing.minimumPayment;
    case kChoiceFull:
      return dialog.closing.balanceDue;
    case kChoiceOther:
      return dialog.data.otherAmount;
    default:
      return BalType();
  }
}

BalType Negated(const BalType& amount) { return BalType::FromCents(-amount.ToCents()); }

// The payment as a new register transaction of the paying account, handed to the register's
// transaction form.
bool OpenRegisterPayment(const PaymentDialog& dialog) {
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return false;
  const CAccnt& paying = dialog.data.payingAccount;
  if (!edit->SetTotTargets(1)) {
    FreeTEdit(edit);
    return false;
  }
  TargType& line = *edit->GetTarget(0);
  line.SetAccnt(paying.GetRecNum());
  line.SetDate(GetSystemDate());
  edit->SetDate(GetSystemDate());
  CName payee;
  if (dialog.bankName[0] && payee.StringToItem(dialog.bankName, 0, 0))
    line.SetName(payee.GetRecNum());
  edit->SetView(kViewCheck);
  line.SetStrMemo("Credit Card Payment");
  BalType amount = ChosenAmount(dialog);
  line.SetAllAmounts(Negated(amount));
  switch (dialog.data.paymentMethod) {
    case kMethodPrinted:
      line.SetDocument("To Print");
      break;
    case kMethodOnline:
      line.SetOnlineState(kOnlineStateToSend);
      break;
    default:
      break;
  }
  if (TransTag::InsertTargs(edit, 1, 1)) edit->GetTarget(1)->SetAllAmounts(amount);
  EditNewTrans(edit, kViewCheck);
  FreeTEdit(edit);
  return true;
}

}  // namespace

long OLBCCPmtProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* data = static_cast<CreditCardPaymentUIDataTag*>(FormProcGetDataHandle(form));
  if (!data) return 0;
  int32_t id = FormWinGetFormId(form);
  if (event == kFormEventInit) {
    if (id == kFormInformation) {
      FormMgrSetObjTitle(form, kObjClosingDate, data->closingDateText);
      FormMgrSetObjTitle(form, kObjDueDate, data->dueDateText);
      FormMgrSetObjTitle(form, kObjMinimum, data->minimumPaymentText);
      FormMgrSetObjTitle(form, kObjBalanceDue, data->balanceDueText);
      return 0;
    }
    return id == kFormPayment ? OpenPaymentForm(form, *data) : 0;
  }
  if (id == kFormInformation && event == kFormEventButton && object == kObjMakePayment)
    return kFormAnswerAccept;
  if (id != kFormPayment) return 0;
  if (event == kFormEventValueChanged) return PaymentValueChanged(form, object, *data);
  if (event == kFormEventOK && data->amountChoice == kChoiceOther) {
    int64_t cents = 0;
    if (!ParseAmount(FormMgrGetObjTitle(form, kObjOtherAmount), cents)) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarningNoAmount);
      return 1;
    }
    data->otherAmount = BalType::FromCents(cents);
  }
  return 0;
}

bool DoCreditCardPayment(CreditCardPaymentTag* closing, CreditCardPaymentUIDataTag* dialogData,
                         CAccnt& cardAccount) {
  return Guarded(LX_HERE, "OLB::DoCreditCardPayment", false, [&] {
    if (!closing || !dialogData) return false;
    PaymentDialog dialog;
    dialog.closing = *closing;
    dialog.data = *dialogData;
    if (const char* bank = OnlineBankNameOf(cardAccount))
      std::snprintf(dialog.bankName, sizeof dialog.bankName, "%s", bank);
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kFormPayment, OLBCCPmtProc, nullptr, &dialog.data, nullptr,
                  true, &result);
    if (result == kResultOK && dialog.data.payingAccount.IsValid())
      return OpenRegisterPayment(dialog);
    if (!dialog.data.payingAccount.IsValid())
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarningNoPayingAccount);
    return false;
  });
}

bool CreditCardStmtInboxListItem::MakePayment() {
  return Guarded(LX_HERE, "OLB::CreditCardStmtInboxListItem::MakePayment", false, [&] {
    if (!m_dialogData) return false;
    Copy(m_dialogData->closingDateText, DateText(m_closing->closingDate));
    Copy(m_dialogData->dueDateText, DateText(m_closing->dueDate));
    Copy(m_dialogData->minimumPaymentText, AmountText(m_closing->minimumPayment, 2));
    Copy(m_dialogData->balanceDueText, AmountText(m_closing->balanceDue, 2));
    Copy(m_dialogData->currentBalanceText, AmountText(m_closing->currentBalance, 0));
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kFormInformation, OLBCCPmtProc, nullptr, m_dialogData,
                  nullptr, true, &result);
    return result == kResultOK && DoCreditCardPayment(m_closing.get(), m_dialogData, m_account);
  });
}

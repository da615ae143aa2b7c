// Writing the bill-pay, transfer and e-mail requests of a session and reading their answers.
// Lengths are those of the standard's elements; a longer text is cut to fit.
#include "olengine/session/ofx_billpay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/olengine/sessions.h"
#include "host/utilcore/codepage.h"

#include "olengine/ofx/ofx_amount.h"
#include "olengine/ofx/ofx_date.h"

namespace OlSession {
namespace {

constexpr size_t kNameLength = 32;
constexpr size_t kStateLength = 5;
constexpr size_t kPostalCodeLength = 11;
constexpr size_t kMemoLength = 255;
constexpr size_t kInvoiceNumberLength = 32;
constexpr size_t kDescriptionLength = 80;
constexpr size_t kSubjectLength = 60;
constexpr size_t kMessageLength = 10000;

// Host text cut to the element's length, as the tree holds it (UTF-8).
std::string Text(const std::string& host, size_t length) {
  return Util::Cp1252ToUtf8(host.substr(0, length));
}
std::string Text(const OEString& host, size_t length) {
  return Text(std::string(host.c_str()), length);
}

std::string AmountText(int64_t cents) { return Ofx::Amount::FromCents(cents).ToText(); }

std::string DateText(const OEDateTime& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
  return text;
}

OEDateTime DateOf(const std::string& text) {
  Ofx::DateTime d;
  if (text.empty() || !Ofx::ParseDateTime(text, d)) return OEDateTime();
  return OEDateTime(d.year, d.month, d.day);
}

Ofx::Element Wrapped(const char* name, const std::string& trnUid, Ofx::Element inner) {
  Ofx::Element trn(name);
  trn.Add("TRNUID", trnUid);
  trn.Add(std::move(inner));
  return trn;
}

void AddIf(Ofx::Element& e, const char* name, const std::string& text) {
  if (!text.empty()) e.Add(name, text);
}

// The memo lines of the payment, one after the other, within the standard's 255 characters.
std::string MemoText(const BpPayment& payment) {
  std::string memo;
  for (short i = 0; i < payment.GetNumMemoLines(); ++i) {
    const std::string& line = payment.GetMemoLine(i).text;
    if (line.empty()) continue;
    if (!memo.empty()) memo += ' ';
    memo += line;
  }
  return memo.substr(0, kMemoLength);
}

Ofx::Element ExtendedPayment(const OEExtendedPayment& extended) {
  Ofx::Element e("EXTDPMT");
  AddIf(e, "EXTDPMTDSC", Text(extended.GetDescription(), kMemoLength));
  const OEExtendedPaymentInvoice* invoices = extended.GetExtendedPaymentInvoice();
  for (short i = 0; invoices && i < invoices->GetNumInvoices(); ++i) {
    const OEInvoice* invoice = invoices->GetInvoice(i);
    Ofx::Element& inv = e.Add("EXTDPMTINV").Add("INVOICE");
    inv.Add("INVNO", Text(invoice->GetInvoiceNum(), kInvoiceNumberLength));
    inv.Add("INVTOTALAMT", invoice->GetInvoiceTotalAmount().c_str());
    inv.Add("INVPAIDAMT", invoice->GetInvoicePaidAmount().c_str());
    if (invoice->GetInvoiceDate().IsValid())
      inv.Add("INVDATE", DateText(invoice->GetInvoiceDate()));
    AddIf(inv, "INVDESC", Text(invoice->GetInvoiceDesc(), kDescriptionLength));
    if (const OEDiscount* discount = invoice->GetDiscount()) {
      Ofx::Element& d = inv.Add("DISCOUNT");
      d.Add("DSCRATE", discount->GetDiscountRate().c_str());
      d.Add("DSCAMT", discount->GetDiscountAmount().c_str());
      AddIf(d, "DSCDESC", Text(discount->GetDiscountDesc(), kDescriptionLength));
    }
  }
  return e;
}

bool PaymentInfo(const BpPayment& payment, const EBAcctSetupItem& from, const PaymentPayee& payee,
                 Ofx::Element& info, std::string& why) {
  info = Ofx::Element("PMTINFO");
  Ofx::Element account;
  if (!AccountAggregate("BANKACCTFROM", "CCACCTFROM", from, account) ||
      from.accountType == kEBCreditCard) {
    why = "Bills can be paid only from a checking, savings, money market or credit line account.";
    return false;
  }
  if (payment.GetAmount() <= 0) {
    why = "The payment has no amount.";
    return false;
  }
  if (!payment.GetDueDate().IsValid()) {
    why = "The payment has no date.";
    return false;
  }
  info.Add(std::move(account));
  info.Add("TRNAMT", AmountText(payment.GetAmount()));
  if (!payee.bankPayeeId.empty()) {
    info.Add("PAYEEID", Text(payee.bankPayeeId, kNameLength));
  } else {
    if (payee.name.empty()) {
      why = "The payment names no payee.";
      return false;
    }
    Ofx::Element& p = info.Add("PAYEE");
    const BpPayeeAddress& a = payee.address;
    p.Add("NAME", Text(payee.name, kNameLength));
    AddIf(p, "ADDR1", Text(a.addr1, kNameLength));
    AddIf(p, "ADDR2", Text(a.addr2, kNameLength));
    AddIf(p, "CITY", Text(a.city, kNameLength));
    AddIf(p, "STATE", Text(a.state, kStateLength));
    AddIf(p, "POSTALCODE", Text(a.postalCode, kPostalCodeLength));
    AddIf(p, "PHONE", Text(a.phone, kNameLength));
  }
  AddIf(info, "PAYEELSTID", Text(payee.payeeListId, kNameLength));
  if (const OEExtendedPayment* extended = payment.GetExtendedPaymentData()) {
    Ofx::Element e = ExtendedPayment(*extended);
    if (e.HasChildren()) info.Add(std::move(e));
  }
  // The standard requires the customer's account with the payee; "NONE" when it is not known.
  std::string payAccount = Text(payee.address.account, kNameLength);
  info.Add("PAYACCT", payAccount.empty() ? std::string("NONE") : payAccount);
  info.Add("DTDUE", DateText(payment.GetDueDate()));
  AddIf(info, "MEMO", Text(MemoText(payment), kMemoLength));
  return true;
}

Ofx::Element Mail(const OEEmailMessage& message, const std::string& userId) {
  Ofx::Element mail("MAIL");
  mail.Add("USERID", Text(userId, kNameLength));
  mail.Add("DTCREATED", OfxTime(message.created));
  mail.Add("FROM", Text(message.from.empty() ? userId : message.from, kNameLength));
  mail.Add("TO", Text(message.to, kNameLength));
  mail.Add("SUBJECT", Text(message.subject, kSubjectLength));
  // Line ends of the text travel as the standard's CRLF.
  std::string body;
  for (char c : message.text.substr(0, kMessageLength)) {
    if (c == '\r') continue;
    if (c == '\n') body += '\r';
    body += c;
  }
  mail.Add("MSGBODY", Util::Cp1252ToUtf8(body));
  mail.Add("INCIMAGES", "N");
  mail.Add("USEHTML", "N");
  return mail;
}

}  // namespace

bool PaymentRequest(const BpPayment& payment, const EBAcctSetupItem& from,
                    const PaymentPayee& payee, const std::string& trnUid, RequestPart& part,
                    std::string& why) {
  part.trnUid = trnUid;
  part.messageSet = "BILLPAYMSGSRQV1";
  char action = payment.GetTxAction();
  std::string serverId = Text(payment.GetServerID(), kNameLength);
  if (action != OnlineInstruction::INSTRUCTION_ADD && serverId.empty()) {
    why =
        "The financial institution gave the payment no id, so it cannot be changed, cancelled "
        "or asked about online.";
    return false;
  }
  switch (action) {
    case OnlineInstruction::INSTRUCTION_CANCEL: {
      Ofx::Element rq("PMTCANCRQ");
      rq.Add("SRVRTID", serverId);
      part.aggregate = Wrapped("PMTCANCTRNRQ", trnUid, std::move(rq));
      return true;
    }
    case OnlineInstruction::INSTRUCTION_INQUIRY: {
      Ofx::Element rq("PMTINQRQ");
      rq.Add("SRVRTID", serverId);
      part.aggregate = Wrapped("PMTINQTRNRQ", trnUid, std::move(rq));
      return true;
    }
    case OnlineInstruction::INSTRUCTION_MODIFY: {
      Ofx::Element info;
      if (!PaymentInfo(payment, from, payee, info, why)) return false;
      Ofx::Element rq("PMTMODRQ");
      rq.Add("SRVRTID", serverId);
      rq.Add(std::move(info));
      part.aggregate = Wrapped("PMTMODTRNRQ", trnUid, std::move(rq));
      return true;
    }
    default: {
      Ofx::Element info;
      if (!PaymentInfo(payment, from, payee, info, why)) return false;
      Ofx::Element rq("PMTRQ");
      rq.Add(std::move(info));
      part.aggregate = Wrapped("PMTTRNRQ", trnUid, std::move(rq));
      return true;
    }
  }
}

bool TransferRequest(const OlXfer& transfer, const EBAcctSetupItem& from, const EBAcctSetupItem& to,
                     const std::string& trnUid, RequestPart& part, std::string& why) {
  part.trnUid = trnUid;
  part.messageSet = "BANKMSGSRQV1";
  Ofx::Element fromAccount;
  Ofx::Element toAccount;
  if (from.accountType == kEBCreditCard ||
      !AccountAggregate("BANKACCTFROM", "CCACCTFROM", from, fromAccount) ||
      !AccountAggregate("BANKACCTTO", "CCACCTTO", to, toAccount)) {
    why =
        "Funds can be transferred online only from a checking, savings, money market or credit "
        "line account.";
    return false;
  }
  if (transfer.GetAmount() <= 0) {
    why = "The transfer has no amount.";
    return false;
  }
  Ofx::Element info("XFERINFO");
  info.Add(std::move(fromAccount));
  info.Add(std::move(toAccount));
  info.Add("TRNAMT", AmountText(transfer.GetAmount()));
  if (transfer.GetDueDate().IsValid()) info.Add("DTDUE", DateText(transfer.GetDueDate()));
  Ofx::Element rq("INTRARQ");
  rq.Add(std::move(info));
  part.aggregate = Wrapped("INTRATRNRQ", trnUid, std::move(rq));
  return true;
}

void MailRequest(const OEEmailMessage& message, const std::string& userId,
                 const std::string& trnUid, RequestPart& part) {
  part.trnUid = trnUid;
  part.messageSet = "EMAILMSGSRQV1";
  Ofx::Element rq("MAILRQ");
  rq.Add(Mail(message, userId));
  part.aggregate = Wrapped("MAILTRNRQ", trnUid, std::move(rq));
}

void PaymentMailRequest(const OEEmailMessage& message, const std::string& userId,
                        const BpPayment* payment, const EBAcctSetupItem* from,
                        const PaymentPayee* payee, const std::string& trnUid, RequestPart& part) {
  part.trnUid = trnUid;
  part.messageSet = "BILLPAYMSGSRQV1";
  Ofx::Element rq("PMTMAILRQ");
  rq.Add(Mail(message, userId));
  if (payment) {
    std::string serverId = Text(payment->GetServerID(), kNameLength);
    AddIf(rq, "SRVRTID", serverId);
    Ofx::Element info;
    std::string why;
    if (from && payee && PaymentInfo(*payment, *from, *payee, info, why)) rq.Add(std::move(info));
  }
  part.aggregate = Wrapped("PMTMAILTRNRQ", trnUid, std::move(rq));
}

void SetMailUser(RequestPart& part, const std::string& userId) {
  for (const char* path : {"MAILRQ/MAIL", "PMTMAILRQ/MAIL"}) {
    const Ofx::Element* mail = part.aggregate.Find(path);
    if (!mail) continue;
    for (const char* name : {"USERID", "FROM"}) {
      auto* e = const_cast<Ofx::Element*>(mail->Child(name));
      if (e && (std::string(name) == "USERID" || e->Text().empty()))
        e->SetText(Text(userId, kNameLength));
    }
  }
}

std::string AnswerName(const RequestPart& part) {
  std::string name = part.aggregate.Name();
  size_t at = name.rfind("RQ");
  if (at != std::string::npos) name.replace(at, 2, "RS");
  return name;
}

void TakePaymentAnswer(const Ofx::Element& answer, BpPayment& payment, PayeeAnswer& payee) {
  const Ofx::Element* rs = nullptr;
  for (const char* name : {"PMTRS", "PMTMODRS", "PMTCANCRS", "PMTINQRS"})
    if (!rs) rs = answer.Child(name);
  if (!rs) return;
  std::string serverId = rs->TextAt("SRVRTID");
  if (!serverId.empty()) payment.SetServerID(Util::Utf8ToCp1252(serverId).c_str());
  std::string check = rs->TextAt("CHECKNUM");
  if (!check.empty()) {
    payment.SetCheckNumString(Util::Utf8ToCp1252(check).c_str());
    payment.SetCheckNumber(static_cast<int32_t>(std::strtol(check.c_str(), nullptr, 10)));
  }
  if (OEDateTime due = DateOf(rs->TextAt("PMTINFO/DTDUE")); due.IsValid())
    payment.SetPaymentDate(due);
  if (const Ofx::Element* status = rs->Child("PMTPRCSTS")) {
    const std::string& code = status->TextAt("PMTPRCCODE");
    int16_t prc = code == "WILLPROCESSON" ? kPrcCodeWillProcessOn
                  : code == "PROCESSEDON" ? kPrcCodeProcessedOn
                  : code == "NOFUNDSON"   ? kPrcCodeNoFundsOn
                  : code == "FAILEDON"    ? kPrcCodeFailedOn
                  : code == "CANCELEDON"  ? kPrcCodeCanceledOn
                                          : kPrcCodeNone;
    payment.SetPaymentPrcCode(OEProcCode{prc, OEString(code.c_str())});
    payment.SetProcessingState(prc == kPrcCodeWillProcessOn || prc == kPrcCodeNone ? 0
                               : prc == kPrcCodeProcessedOn                        ? 1
                                                                                   : 2);
    payment.SetPaymentPrcDate(DateOf(status->TextAt("DTPMTPRC")));
    if (!payment.GetPaymentDate().IsValid() && prc == kPrcCodeWillProcessOn)
      payment.SetPaymentDate(payment.GetPaymentPrcDate());
  }
  if (!payment.GetPaymentDate().IsValid()) payment.SetPaymentDate(payment.GetDueDate());
  std::string listId = rs->TextAt("PAYEELSTID");
  if (!listId.empty()) payment.SetPayeeListID(Util::Utf8ToCp1252(listId).c_str());
  payee.payeeListId = Util::Utf8ToCp1252(listId);
  if (const Ofx::Element* extended = rs->Child("EXTDPAYEE")) {
    payee.present = true;
    payee.bankPayeeId = Util::Utf8ToCp1252(extended->TextAt("PAYEEID"));
    payee.standardName = Util::Utf8ToCp1252(extended->TextAt("NAME"));
    std::string days = extended->TextAt("DAYSTOPAY");
    if (!days.empty()) payee.daysToPay = static_cast<int>(std::strtol(days.c_str(), nullptr, 10));
    if (!payee.standardName.empty()) payment.SetStandardName(payee.standardName.c_str());
  } else if (!listId.empty()) {
    payee.present = true;
  }
}

EBStatus TakeTransferAnswer(const Ofx::Element& answer, OlXfer& transfer) {
  const Ofx::Element* rs = answer.Child("INTRARS");
  if (!rs) return kEBStatusXferAccepted;
  std::string serverId = rs->TextAt("SRVRTID");
  if (!serverId.empty()) transfer.SetServerID(Util::Utf8ToCp1252(serverId).c_str());
  if (OEDateTime posted = DateOf(rs->TextAt("DTPOSTED")); posted.IsValid()) {
    transfer.SetPostingDate(posted);
    return kEBStatusXferPosted;
  }
  OEDateTime projected = DateOf(rs->TextAt("DTXFERPRJ"));
  if (const Ofx::Element* status = rs->Child("XFERPRCSTS")) {
    OEDateTime on = DateOf(status->TextAt("DTXFERPRC"));
    if (on.IsValid()) projected = on;
    if (status->TextAt("XFERPRCCODE") == "POSTEDON" && projected.IsValid()) {
      transfer.SetPostingDate(projected);
      return kEBStatusXferPosted;
    }
  }
  if (projected.IsValid()) {
    transfer.SetPostingDate(projected);
    return kEBStatusXferScheduled;
  }
  transfer.SetPostingDate(transfer.GetDueDate());
  return kEBStatusXferAccepted;
}

int64_t MailAnswerTime(const Ofx::Element& answer) {
  for (const char* path : {"MAILRS/MAIL/DTCREATED", "PMTMAILRS/MAIL/DTCREATED"}) {
    Ofx::DateTime d;
    const std::string& text = answer.TextAt(path);
    if (!text.empty() && Ofx::ParseDateTime(text, d)) return Ofx::ToUnixSeconds(d);
  }
  return 0;
}

}  // namespace OlSession

// The payments, transfers and messages of a session. Before the document goes, each payment
// and transfer is recorded as sent and pending at the bank, so that an answer lost with the
// connection is asked for again (under the same transaction id, which the bank recognises)
// and never sent twice as new. Each answer is recorded with the register change it causes in
// one write transaction; a refusal gives the instruction back its state before the send.
#include "olengine/session/instruction_parts.h"

#include <cstdio>
#include <memory>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/strings.h"

#include "olengine/ofx/ofx_amount.h"
#include "olengine/session/ofx_billpay.h"
#include "olengine/session/ofx_mail.h"
#include "olengine/session/session_status.h"

namespace OlSession {
namespace {

std::string Money(int64_t cents) { return "$" + Ofx::Amount::FromCents(cents).ToText(); }

std::string DateText(const OEDateTime& date) {
  if (!date.IsValid()) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.GetMonth(), date.GetDay(),
                date.GetYear());
  return text;
}

// An empty instruction of the same class, as the host's class factory makes them.
std::unique_ptr<OnlineInstruction> EmptyOfKind(OnlineInstruction& instruction) {
  AppClass& classes = EngineClasses();
  OnlineInstruction* made = instruction.AsOlXfer()
                                ? static_cast<OnlineInstruction*>(classes.NewOlXfer())
                                : classes.NewBpPayment();
  return std::unique_ptr<OnlineInstruction>(made);
}

// The stored instruction of the part's register id, as it is now; null when none is stored.
std::unique_ptr<OnlineInstruction> StoredNow(OnlineInstruction& instruction) {
  std::unique_ptr<OnlineInstruction> stored = EmptyOfKind(instruction);
  if (!stored || !VEBOnlineInstruction::Get(instruction.GetTxRegisterIDFrom(), stored.get(), 0))
    return nullptr;
  return stored;
}

// Gives the store back what it held before the send.
bool Restore(InstructionPart& part) {
  OnlineInstruction* i = part.instruction;
  if (!part.recorded) return true;
  if (part.before) return VEBOnlineInstruction::Put(part.before.get()) != 0;
  uint32_t id = i->GetTxRegisterIDFrom();
  return i->AsOlXfer() ? VEBXfer(nullptr).Delete(id) != 0 : VEBBillPay(nullptr).Delete(id) != 0;
}

// A resend of the same request keeps its transaction id; anything else gets a new one.
std::string TrnUidFor(const OnlineInstruction& instruction, const OnlineInstruction* before) {
  if (before && (before->GetTxType() & kTxTypePending) &&
      before->GetTxAction() == instruction.GetTxAction() && !before->GetTransUID().IsEmpty())
    return before->GetTransUID().c_str();
  return NewTrnUid();
}

PaymentPayee PayeeOf(const BpPayment& payment) {
  PaymentPayee payee;
  payee.name = payment.GetPayeeName().c_str();
  BpPayee stored;
  if (payment.GetPayeeID() > 0 && FindPayeeById(payment.GetPayeeID(), &stored)) {
    if (payee.name.empty()) payee.name = stored.GetName().c_str();
    payee.address = stored.GetAddress();
    payee.bankPayeeId = stored.GetBankPayeeID().c_str();
    payee.payeeListId = stored.GetPayeeListID().c_str();
  }
  return payee;
}

std::string PaymentHeading(const BpPayment& payment) {
  std::string payee = payment.GetPayeeName().IsEmpty()
                          ? std::string("the payee")
                          : std::string(payment.GetPayeeName().c_str());
  switch (payment.GetTxAction()) {
    case OnlineInstruction::INSTRUCTION_CANCEL:
      return "Cancellation of the payment to " + payee;
    case OnlineInstruction::INSTRUCTION_MODIFY:
      return "Change of the payment to " + payee;
    case OnlineInstruction::INSTRUCTION_INQUIRY:
      return "Inquiry about the payment to " + payee;
    default:
      return "Payment to " + payee + " for " + Money(payment.GetAmount()) + " on " +
             DateText(payment.GetDueDate());
  }
}

std::string PaymentAccepted(const BpPayment& payment, const PayeeAnswer& payee) {
  std::string text;
  switch (payment.GetTxAction()) {
    case OnlineInstruction::INSTRUCTION_CANCEL:
      text = "The financial institution cancelled the payment.";
      break;
    case OnlineInstruction::INSTRUCTION_INQUIRY:
      text = payment.GetPaymentPrcCode().code == kPrcCodeProcessedOn
                 ? "The financial institution processed the payment on " +
                       DateText(payment.GetPaymentPrcDate()) + "."
                 : "The financial institution answered the inquiry.";
      break;
    default:
      text = "The financial institution accepted the payment; it pays it on " +
             DateText(payment.GetPaymentDate()) + ".";
      break;
  }
  if (!payment.GetCheckNumString().IsEmpty())
    text += std::string(" Check number ") + payment.GetCheckNumString().c_str() + ".";
  if (!payee.standardName.empty())
    text += " The financial institution names the payee \"" + payee.standardName + "\".";
  return text;
}

// What the bank said of the payee goes into the payee file.
void TakePayee(uint32_t bid, const BpPayment& payment, const PayeeAnswer& answer) {
  if (!answer.present || payment.GetPayeeID() <= 0) return;
  VEBEPay store;
  BpPayee payee;
  if (!store.GetCache(payment.GetPayeeID(), &payee)) {
    payee.SetPayeeId(payment.GetPayeeID());
    payee.SetName(payment.GetPayeeName());
  }
  if (!answer.bankPayeeId.empty()) payee.SetBankPayeeID(answer.bankPayeeId.c_str());
  if (!answer.payeeListId.empty()) payee.SetPayeeListID(answer.payeeListId.c_str());
  if (!answer.standardName.empty()) payee.SetStandardName(answer.standardName.c_str());
  if (answer.daysToPay >= 0)
    payee.SetBankInfo(bid, payee.GetDaysWith(bid, OEString()),
                      static_cast<int16_t>(answer.daysToPay));
  store.Add(payee);
}

uint16_t BitsAfterAcceptance(const OnlineInstruction& instruction) {
  uint16_t bits = static_cast<uint16_t>(instruction.GetTxType() & ~kTxTypePending);
  switch (instruction.GetTxAction()) {
    case OnlineInstruction::INSTRUCTION_CANCEL:
      return static_cast<uint16_t>(bits & ~kTxTypeStopPending);
    case OnlineInstruction::INSTRUCTION_MODIFY:
      return static_cast<uint16_t>(bits & ~kTxTypeModifyPending);
    case OnlineInstruction::INSTRUCTION_INQUIRY:
      return static_cast<uint16_t>(bits & ~kTxTypeInquiryPending);
    default:
      return static_cast<uint16_t>(bits | kTxTypeAtBank);
  }
}

}  // namespace

bool IsInstructionItem(const OnlineQItem& item) {
  switch (item.GetKind()) {
    case OnlineQItem::kPmt:
    case OnlineQItem::kPmtInq:
    case OnlineQItem::kIntraXfer:
    case OnlineQItem::kHBEmail:
    case OnlineQItem::kPIEmail:
      return true;
    default:
      return false;
  }
}

bool InstructionPartOf(uint32_t bid, OnlineQItem& item, RequestPart& request, InstructionPart& part,
                       EBAcctSetupItem& account, EBStatus& status, std::string& text) {
  auto notSetUp = [&](const char* what) {
    status = kEBStatusNotSetUp;
    text = std::string("The account ") + what +
           " is not set up for online banking with this financial institution.";
    return false;
  };
  auto setUp = [&](int32_t record, EBAcctSetupItem& out) {
    return record > 0 && EBCache::GetAcctSetupItem(record, out) && (!out.bid || out.bid == bid);
  };
  switch (item.GetKind()) {
    case OnlineQItem::kPmt:
    case OnlineQItem::kPmtInq: {
      auto& queued = static_cast<OnlineQItemPmt&>(item);
      BpPayment* payment = BpPayment::DynamicCast(
          queued.GetList() ? queued.GetList()->GetInstruction(queued.GetIndex()) : nullptr);
      part.heading = "Payment";
      if (!payment) {
        status = kEBStatusNotHandled;
        text = "The payment could not be read.";
        return false;
      }
      part.instruction = payment;
      part.heading = PaymentHeading(*payment);
      if (!setUp(payment->GetAccountFrom(), account)) return notSetUp("the payment is drawn on");
      part.before = StoredNow(*payment);
      part.trnUid = TrnUidFor(*payment, part.before.get());
      if (!PaymentRequest(*payment, account, PayeeOf(*payment), part.trnUid, request, text)) {
        status = kEBStatusNotHandled;
        return false;
      }
      return true;
    }
    case OnlineQItem::kIntraXfer: {
      OlXfer* transfer = static_cast<OnlineQItemIntraXfer&>(item).GetTransfer();
      part.heading = "Transfer";
      if (!transfer) {
        status = kEBStatusNotHandled;
        text = "The transfer could not be read.";
        return false;
      }
      part.instruction = transfer;
      part.heading = "Transfer of " + Money(transfer->GetAmount());
      EBAcctSetupItem to{};
      if (!setUp(transfer->GetAccountFrom(), account)) return notSetUp("the transfer is drawn on");
      if (!setUp(transfer->GetAccountTo(), to)) return notSetUp("the transfer goes to");
      part.before = StoredNow(*transfer);
      part.trnUid = TrnUidFor(*transfer, part.before.get());
      if (!TransferRequest(*transfer, account, to, part.trnUid, request, text)) {
        status = kEBStatusNotHandled;
        return false;
      }
      return true;
    }
    case OnlineQItem::kHBEmail:
    case OnlineQItem::kPIEmail: {
      auto& mail = static_cast<OnlineQItemMail&>(item);
      bool inquiry = item.GetKind() == OnlineQItem::kPIEmail;
      part.mail = &mail;
      part.heading = inquiry ? "Payment inquiry message" : "Message";
      OEEmailMessage message;
      if (!mail.GetEmailMessage(message)) {
        status = kEBStatusNotHandled;
        text = "The message could not be read.";
        return false;
      }
      part.heading += " \"" + message.subject + "\"";
      part.mailText = message.text;
      if (inquiry) {
        OEPIPayeeName named;
        named.mailId = mail.GetMailID();
        static_cast<OnlineQItemPIEmail&>(mail).FillPayeeName(named);
        named.payeeName[sizeof named.payeeName - 1] = 0;
        if (named.payeeName[0])
          part.heading += std::string(" about the payment to ") + named.payeeName;
      }
      if (message.account > 0) setUp(message.account, account);
      part.trnUid = mail.GetSentTrnUid();
      if (part.trnUid.empty()) part.trnUid = NewTrnUid();
      if (!inquiry) {
        MailRequest(message, "", part.trnUid, request);
        return true;
      }
      // The payment the inquiry asks about, as the bank knows it.
      std::unique_ptr<BpPayment> payment(EngineClasses().NewBpPayment());
      EBAcctSetupItem from{};
      bool known = payment && message.paymentId != kNoRegisterID &&
                   VEBBillPay(nullptr).Get(message.paymentId, payment.get()) &&
                   setUp(payment->GetAccountFrom(), from);
      PaymentPayee payee = known ? PayeeOf(*payment) : PaymentPayee();
      if (known && account.recordNumber <= 0) account = from;
      PaymentMailRequest(message, "", known ? payment.get() : nullptr, known ? &from : nullptr,
                         known ? &payee : nullptr, part.trnUid, request);
      return true;
    }
    default:
      status = kEBStatusNotHandled;
      text = "Lorvanix cannot send this kind of request to the financial institution yet.";
      return false;
  }
}

bool IsResend(const InstructionPart& part) {
  if (part.mail) return !part.trnUid.empty() && part.mail->GetSentTrnUid() == part.trnUid;
  return part.before && (part.before->GetTxType() & kTxTypePending) &&
         part.before->GetTransUID() == OEString(part.trnUid.c_str());
}

bool RecordSending(uint32_t bid, const std::string& userId, InstructionPart& part) {
  OnlineInstruction* i = part.instruction;
  if (!i) {
    if (!part.mail) return false;
    // The message's id is kept before it leaves, for a resend after a lost answer.
    CompanyWriteScope write;
    return write.Began() && write.End(part.mail->RecordEmailSending(part.trnUid) != 0);
  }
  CompanyWriteScope write;
  if (!write.Began()) return false;
  i->SetTransUID(part.trnUid.c_str());
  i->SetTxState(OnlineInstruction::INSTRUCTION_RECORDED);
  i->SetTxType(static_cast<uint16_t>(i->GetTxType() | kTxTypePending));
  i->SetBidAndUserID(bid, userId.c_str());
  if (!i->HandleRecordInApp(OnlineInstruction::INSTRUCTION_RECORDED, 0)) {
    write.End(false);
    return false;
  }
  part.recorded = write.End(true);
  return part.recorded;
}

AnswerOutcome RecordAnswer(uint32_t bid, InstructionPart& part, const Ofx::Element& answer,
                           const Ofx::Status& status) {
  AnswerOutcome out;
  StatusOutcome refusal{kEBStatusOk, ""};
  if (status.present && status.code != 0) refusal = OfStatusCode(status.code, status.message);
  out.status = refusal.status;

  if (part.mail) {
    CompanyWriteScope write;
    bool taken =
        write.Began() && part.mail->RecordEmailAnswer(
                             refusal.status, refusal.status ? 0 : MailAnswerTime(answer)) != 0;
    // A reply the bank wrote into its answer lands with the answer or not at all.
    OEEmailMessage reply;
    bool replied = refusal.status == kEBStatusOk && MailReplyOf(answer, part.mailText, reply);
    if (taken && replied) taken = part.mail->RecordEmailReply(reply) != 0;
    taken = write.End(taken);
    if (taken && replied) part.mail->EmailReplyCommitted();
    out.accepted = refusal.status == kEBStatusOk;
    out.text = out.accepted ? "The financial institution received the message." : refusal.text;
    if (out.accepted && replied && taken)
      out.note = "The financial institution's reply is in the inbox.";
    return out;
  }

  OnlineInstruction* i = part.instruction;
  i->SetTxState(OnlineInstruction::INSTRUCTION_ANSWERED);
  if (refusal.status == kEBStatusNoErrorDialog) {
    // The bank had the request already: it stays pending until its answer is read.
    out.text = refusal.text;
    return out;
  }
  CompanyWriteScope write;
  if (!write.Began()) {
    out.status = kEBStatusInternal;
    out.text =
        "The answer could not be recorded in the company file; the request is sent again "
        "with the next Send.";
    return out;
  }
  if (refusal.status != kEBStatusOk) {
    i->SetCurrentRsStatus(refusal.status);
    i->SetStatusMessage(Util::Utf8ToCp1252(status.message).c_str());
    bool restored = Restore(part);
    i->HandleRecordInApp(OnlineInstruction::INSTRUCTION_ANSWERED, 0);
    if (write.End(restored)) part.recorded = false;
    out.text = refusal.text;
    return out;
  }

  PayeeAnswer payee;
  BpPayment* payment = BpPayment::DynamicCast(i);
  OlXfer* transfer = OlXfer::DynamicCast(i);
  i->SetTxType(BitsAfterAcceptance(*i));
  if (payment) {
    TakePaymentAnswer(answer, *payment, payee);
    i->SetCurrentRsStatus(kEBStatusOk);
  } else if (transfer) {
    i->SetCurrentRsStatus(TakeTransferAnswer(answer, *transfer));
  }
  bool taken = i->HandleRecordInApp(OnlineInstruction::INSTRUCTION_ANSWERED, 0) != 0;
  if (taken && payment) TakePayee(bid, *payment, payee);
  if (!write.End(taken) || !taken) {
    out.status = kEBStatusInternal;
    out.text =
        "The financial institution accepted the request, but Lorvanix could not record "
        "its answer; the request is sent again with the next Send.";
    return out;
  }
  part.recorded = false;
  out.accepted = true;
  if (payment) {
    out.text = PaymentAccepted(*payment, payee);
  } else if (transfer) {
    out.text = transfer->GetCurrentRsStatus() == kEBStatusXferPosted
                   ? "The financial institution posted the transfer on " +
                         DateText(transfer->GetPostingDate()) + "."
                   : "The financial institution accepted the transfer; it posts on " +
                         DateText(transfer->GetPostingDate()) + ".";
  }
  return out;
}

void RecordNoAnswer(InstructionPart& part, bool reached) {
  if (reached || !part.instruction || !part.recorded) return;
  CompanyWriteScope write;
  if (write.Began() && write.End(Restore(part))) part.recorded = false;
}

}  // namespace OlSession

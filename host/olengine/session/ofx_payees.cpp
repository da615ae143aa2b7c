// Writing the payee requests of a session and taking their answers into the payee file.
//
//   QueuePayeeItems, PayeeRequestOf   what goes out: a payee's change, the payee list
//   RecordPayeeAnswer                 what comes back: the payee's ids at the bank, the
//                                     bank's own changes (told to the queue item)
#include "olengine/session/ofx_payees.h"

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/utilcore/codepage.h"

#include "olengine/session/session_status.h"

namespace OlSession {
namespace {

constexpr size_t kNameLength = 32;
constexpr size_t kStateLength = 5;
constexpr size_t kPostalCodeLength = 11;
constexpr size_t kPhoneLength = 32;
// Payees the bank names that the client does not know get ids from here on, apart from the
// record numbers of the host's names.
constexpr int32_t kFirstBankPayeeId = 10000;
// A bound on what one payee list may bring, so a hostile answer cannot flood the payee file.
constexpr size_t kMaxListedPayees = 2000;

std::string Text(const OEString& host, size_t length) {
  return Util::Cp1252ToUtf8(std::string(host.c_str()).substr(0, length));
}

OEString HostText(const std::string& utf8) { return OEString(Util::Utf8ToCp1252(utf8).c_str()); }

void AddIf(Ofx::Element& e, const char* name, const std::string& text) {
  if (!text.empty()) e.Add(name, text);
}

// The payee as a request names it: its name and where it takes payments.
Ofx::Element PayeeElement(const BpPayee& payee) {
  Ofx::Element p("PAYEE");
  const OEString& name =
      payee.GetStandardName().IsEmpty() ? payee.GetName() : payee.GetStandardName();
  p.Add("NAME", Text(name, kNameLength));
  AddIf(p, "ADDR1", Text(payee.GetAddress1(), kNameLength));
  AddIf(p, "ADDR2", Text(payee.GetAddress2(), kNameLength));
  AddIf(p, "ADDR3", Text(payee.GetAddress3(), kNameLength));
  AddIf(p, "CITY", Text(payee.GetCity(), kNameLength));
  AddIf(p, "STATE", Text(payee.GetState(), kStateLength));
  AddIf(p, "POSTALCODE", Text(payee.GetPostalCode(), kPostalCodeLength));
  AddIf(p, "PHONE", Text(payee.GetPhone(), kPhoneLength));
  return p;
}

std::string PayAccount(const BpPayee& payee) {
  std::string account = Text(payee.GetAddress().account, kNameLength);
  return account.empty() ? std::string("NONE") : account;
}

Ofx::Element Wrapped(const char* name, const std::string& trnUid, Ofx::Element inner) {
  Ofx::Element trn(name);
  trn.Add("TRNUID", trnUid);
  trn.Add(std::move(inner));
  return trn;
}

std::string NameOf(const BpPayee& payee) {
  return (payee.GetStandardName().IsEmpty() ? payee.GetName() : payee.GetStandardName()).c_str();
}

// The bank's details of a payee (PAYEE, PAYACCT, EXTDPAYEE of an answer) into the payee.
void TakeBankDetails(const Ofx::Element& rs, BpPayee& payee, uint32_t bid) {
  if (const Ofx::Element* p = rs.Child("PAYEE")) {
    std::string name = p->TextAt("NAME");
    if (!name.empty()) {
      payee.SetName(HostText(name));
      payee.SetStandardName(HostText(name));
    }
    BpPayeeAddress address = payee.GetAddress();
    address.addr1 = HostText(p->TextAt("ADDR1"));
    address.addr2 = HostText(p->TextAt("ADDR2"));
    address.city = HostText(p->TextAt("CITY"));
    address.state = HostText(p->TextAt("STATE"));
    address.postalCode = HostText(p->TextAt("POSTALCODE"));
    address.phone = HostText(p->TextAt("PHONE"));
    std::string account = rs.TextAt("PAYACCT");
    if (!account.empty() && account != "NONE") address.account = HostText(account);
    payee.SetAddress(address);
    payee.SetAddress(3, HostText(p->TextAt("ADDR3")));
  }
  std::string listId = rs.TextAt("PAYEELSTID");
  if (!listId.empty()) payee.SetPayeeListID(HostText(listId));
  if (const Ofx::Element* extended = rs.Child("EXTDPAYEE")) {
    std::string id = extended->TextAt("PAYEEID");
    if (!id.empty()) payee.SetBankPayeeID(HostText(id));
    std::string days = extended->TextAt("DAYSTOPAY");
    if (!days.empty() && days.size() <= 3 &&
        days.find_first_not_of("0123456789") == std::string::npos)
      payee.SetBankInfo(bid, payee.GetDaysWith(bid, OEString()),
                        static_cast<int16_t>(std::stoi(days)));
  }
}

// The payee of the file that the bank knows by that payee-list id; 0 when none.
int32_t PayeeOfListId(const std::string& listId) {
  if (listId.empty()) return 0;
  PayeeWalk walk;
  int32_t found = 0;
  BpPayee payee;
  while (!found && walk.Next(&payee))
    if (payee.GetPayeeListID() == HostText(listId)) found = payee.GetPayeeId();
  return found;
}

int32_t NextBankPayeeId() {
  int32_t next = kFirstBankPayeeId;
  PayeeWalk walk;
  BpPayee payee;
  while (walk.Next(&payee))
    if (payee.GetPayeeId() >= next) next = payee.GetPayeeId() + 1;
  return next;
}

// One change of the bank's payee list, told to the item: a payee it changed (530), one new to
// the client (532) or one it deleted (524). The payee file takes the bank's data first, so the
// alert's handling finds them there.
void TakeListed(uint32_t bid, OnlineQItemPayee& item, const Ofx::Element& trn) {
  if (trn.TextAt("STATUS/CODE") != "0" && !trn.TextAt("STATUS/CODE").empty()) return;
  for (const Ofx::Element& rs : trn.Children()) {
    const std::string& kind = rs.Name();
    if (kind != "PAYEERS" && kind != "PAYEEMODRS" && kind != "PAYEEDELRS") continue;
    int32_t id = PayeeOfListId(rs.TextAt("PAYEELSTID"));
    BpPayee payee;
    if (id && GetPayeeById(id, &payee) != 1) id = 0;
    if (kind == "PAYEEDELRS") {
      if (!id) continue;  // a payee the client never had
      // The bank's ids of the payee are gone: a later payment names it by its address.
      payee.SetPayeeListID(OEString());
      payee.SetBankPayeeID(OEString());
      AddPayee(payee);
      item.NotifyClientNewPayee(&payee, OnlineQItemPayee::kTagPayeeDeleted, 0);
      continue;
    }
    bool isNew = id == 0;
    if (isNew) {
      payee.SetPayeeId(NextBankPayeeId());
    } else if (payee.GetOfxPayee().NeedToSend()) {
      continue;  // the client's own change of the payee goes to the bank and wins
    }
    TakeBankDetails(rs, payee, bid);
    if (AddPayee(payee) != 1) continue;
    item.NotifyClientNewPayee(
        &payee, isNew ? OnlineQItemPayee::kTagPayeeNew : OnlineQItemPayee::kTagPayeeChanged,
        isNew ? 1 : 0);
  }
}

}  // namespace

bool PayeeAccountOf(uint32_t bid, EBAcctSetupItem& account) {
  const char* bankName = EBCache::MapBIDToBankName(bid);
  if (!bankName) return false;
  for (uint16_t n = 0; n < 64; ++n) {
    int32_t record = EBCache::GetNthPOLAcctNumForBank(n, bankName);
    if (record <= 0) break;
    if (EBCache::GetAcctSetupItem(record, account) && account.billPayEnabled && account.bid == bid)
      return true;
  }
  return false;
}

int QueuePayeeItems(uint32_t bid, SendQ& queue) {
  EBAcctSetupItem account{};
  if (!PayeeAccountOf(bid, account)) return 0;
  std::vector<BpPayee> changed;
  {
    PayeeWalk walk;
    BpPayee payee;
    // A change whose answer another bank still owes waits for that bank.
    while (walk.Next(&payee))
      if (payee.GetOfxPayee().NeedToSend() && !payee.GetOfxPayee().SentElsewhere(bid))
        changed.push_back(payee);
  }
  // A deletion of a payee the bank never listed needs no request: the record simply goes.
  std::erase_if(changed, [](const BpPayee& payee) {
    return payee.GetOfxPayee().GetSendStatus() == BpPayee::OfxPayee::kSendDelete &&
           payee.GetPayeeListID().IsEmpty() && DeletePayeeRecById(payee.GetPayeeId()) == 1;
  });
  int queued = 0;
  for (const BpPayee& payee : changed) {
    OnlineQItemPayee* item = EngineClasses().NewOnlineQItemPayee(
        payee, static_cast<uint32_t>(payee.GetPayeeId()), payee.GetName());
    if (item && queue.AddItem(item)) ++queued;  // the queue owns it
  }
  OnlineQItemPayee* list = EngineClasses().NewOnlineQItemPayee(0, OEString());
  if (list && queue.AddItem(list)) ++queued;
  return queued;
}

bool PayeeRequestOf(uint32_t bid, OnlineQItemPayee& item, RequestPart& part, std::string& why) {
  part.messageSet = "BILLPAYMSGSRQV1";
  if (item.GetPayeeID() == 0) {
    EBBankProfile bank;
    std::string token = EBCache::GetBankProfile(bid, bank) ? bank.payeeSyncToken : "";
    part.aggregate = Ofx::Element("PAYEESYNCRQ");
    part.aggregate.Add("TOKEN", token.empty() ? std::string("0") : token);
    part.aggregate.Add("REJECTIFMISSING", "N");
    part.trnUid.clear();  // a list request has no transaction id of its own
    return true;
  }
  // The payee as it is now, not as it was queued: a change since is sent as it stands.
  BpPayee payee;
  if (GetPayeeById(static_cast<int32_t>(item.GetPayeeID()), &payee) != 1) {
    why = "The payee is no longer in the payee file.";
    return false;
  }
  int send = payee.GetOfxPayee().GetSendStatus();
  std::string listId = Text(payee.GetPayeeListID(), kNameLength);
  const char* wrapper;
  uint16_t kind;  // the send status the request carries
  Ofx::Element rq;
  if (send == BpPayee::OfxPayee::kSendDelete) {
    if (listId.empty()) {
      why = "The financial institution never had the payee.";
      return false;
    }
    rq = Ofx::Element("PAYEEDELRQ");
    rq.Add("PAYEELSTID", listId);
    wrapper = "PAYEEDELTRNRQ";
    kind = BpPayee::OfxPayee::kSendDelete;
  } else {
    // A change of a payee the bank has not listed yet goes as an addition.
    bool modify = send == BpPayee::OfxPayee::kSendModify && !listId.empty();
    if (payee.GetName().IsEmpty() && payee.GetStandardName().IsEmpty()) {
      why = "The payee has no name.";
      return false;
    }
    rq = Ofx::Element(modify ? "PAYEEMODRQ" : "PAYEERQ");
    if (modify) rq.Add("PAYEELSTID", listId);
    rq.Add(PayeeElement(payee));
    rq.Add("PAYACCT", PayAccount(payee));
    wrapper = modify ? "PAYEEMODTRNRQ" : "PAYEETRNRQ";
    kind = modify ? BpPayee::OfxPayee::kSendModify : BpPayee::OfxPayee::kSendAdd;
  }
  // The same request to the same bank whose answer was lost goes under its old id, so the
  // bank answers it as a repeat; any other gets a new id, in the payee file before the
  // request leaves.
  BpPayee::OfxPayee& ofx = payee.GetOfxPayee();
  bool resend =
      ofx.GetSentBID() == bid && ofx.GetSentKind() == kind && !ofx.GetSentTrnUid().IsEmpty();
  part.trnUid = resend ? std::string(ofx.GetSentTrnUid().c_str()) : NewTrnUid();
  if (!resend) {
    ofx.SetSent(bid, OEString(part.trnUid.c_str()), kind);
    if (AddPayee(payee) != 1) {
      why = "Lorvanix could not record the request in the company file, so it was not sent.";
      return false;
    }
  }
  part.aggregate = Wrapped(wrapper, part.trnUid, std::move(rq));
  return true;
}

std::string PayeeAnswerName(const RequestPart& part) {
  std::string name = part.aggregate.Name();
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "RQ") == 0)
    name.replace(name.size() - 2, 2, "RS");
  return name;
}

PayeeOutcome RecordPayeeAnswer(uint32_t bid, OnlineQItemPayee& item, const Ofx::Element& answer,
                               const Ofx::Status& status) {
  PayeeOutcome outcome;
  if (item.GetPayeeID() == 0) {
    size_t listed = 0;
    for (const Ofx::Element& trn : answer.Children())
      if (trn.Name() == "PAYEETRNRS" && ++listed <= kMaxListedPayees) TakeListed(bid, item, trn);
    EBBankProfile bank;
    std::string token = answer.TextAt("TOKEN");
    if (!token.empty() && token.size() <= 64 && EBCache::GetBankProfile(bid, bank)) {
      bank.payeeSyncToken = token;
      EBCache::AddBankProfile(bank);
    }
    outcome.accepted = listed > 0;
    outcome.text = listed > kMaxListedPayees
                       ? "The payee list held more payees than Lorvanix takes; the first " +
                             std::to_string(kMaxListedPayees) + " were read."
                       : "";
    return outcome;
  }
  BpPayee payee;
  int32_t id = static_cast<int32_t>(item.GetPayeeID());
  std::string name = item.GetName().c_str();
  if (GetPayeeById(id, &payee) == 1) name = NameOf(payee);
  if (status.present && status.code != 0) {
    StatusOutcome refused = OfStatusCode(status.code, status.message);
    if (refused.status != kEBStatusOk) {
      // The change stays to send: the bank's reason is the user's to mend, and the bank has
      // answered this request, so the next one is a new one.
      if (GetPayeeById(id, &payee) == 1 && !payee.GetOfxPayee().GetSentTrnUid().IsEmpty()) {
        payee.GetOfxPayee().ForgetSent();
        AddPayee(payee);
      }
      outcome.status = refused.status;
      outcome.text =
          "The payee " + name + " was not changed at the financial institution: " + refused.text;
      return outcome;
    }
  }
  if (GetPayeeById(id, &payee) != 1) {
    outcome.text = "The payee " + name + " was answered, but it is no longer in the payee file.";
    return outcome;
  }
  int send = payee.GetOfxPayee().GetSendStatus();
  const std::string kind = answer.Name();
  if (kind == "PAYEEDELTRNRS") {
    outcome.accepted = DeletePayeeRecById(id) == 1;
    outcome.status = outcome.accepted ? kEBStatusOk : kEBStatusInternal;
    outcome.text = outcome.accepted
                       ? "The payee " + name + " was deleted."
                       : "Lorvanix could not delete the payee " + name + " from the payee file.";
    return outcome;
  }
  const Ofx::Element* rs = answer.Child(kind == "PAYEEMODTRNRS" ? "PAYEEMODRS" : "PAYEERS");
  if (rs) {
    // What the client sent stands; of the answer only the bank's ids and lead days are taken.
    BpPayee bank = payee;
    TakeBankDetails(*rs, bank, bid);
    payee.SetPayeeListID(bank.GetPayeeListID());
    payee.SetBankPayeeID(bank.GetBankPayeeID());
    for (const BpPayeeBankInfo& b : bank.GetBankInfo())
      payee.SetBankInfo(b.bid, b.daysWith, b.daysToPay);
  }
  payee.ClearSendStatus(bid, item.GetUserID());
  if (AddPayee(payee) != 1) {
    outcome.status = kEBStatusInternal;
    outcome.text = "Lorvanix could not record the answer about the payee " + name + ".";
    return outcome;
  }
  outcome.accepted = true;
  outcome.text = send == BpPayee::OfxPayee::kSendModify && kind == "PAYEEMODTRNRS"
                     ? "The changes to the payee " + name + " were taken."
                     : "The payee " + name + " was added.";
  return outcome;
}

}  // namespace OlSession

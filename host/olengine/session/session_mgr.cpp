// The engine's session manager. A connected session writes one OFX request per sign-on for
// the queued requests, posts it to the bank's server over verified HTTPS, reads the answer
// and hands each statement to the session adapter; a local session reads an OFX file the
// same way. An answer or a file that is cut short or damaged is used not at all.
//
// Its parts, in order:
//   SessionPart       one queued request on its way, and the item it answers for
//   SessionMgrImpl    one run: its summary, results and errors; Offer hands a message set to
//                     the session adapter, Post makes one HTTPS exchange, Exchange runs the
//                     parts under one sign-on and reads the sign-on's and each part's status
//   Guard             the boundary of every entry point: no exception leaves the manager
//   PartOf, EntryFor  the request of a queued item; the sign-on entry of a bank's user
//   StartSessions, StartSPChangeSession       connected sessions of a send queue
//   ReadFiles, StartLocal...Sessions          OFX files and streams read as a bank's answer
//   StartAccountInfoSession, GetInitialBrandAndProfile, UpdateBrand...
//                                             account lists and FI profiles of a bank
//   GetFIList                                 the institutions the engine knows
//   AbortConnection ... GetAccountInfo        the run's state, for the caller
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/olengine/net.h"
#include "host/olengine/pins.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "hostenv/clock.h"

#include "olengine/ofx/ofx_statement.h"
#include "olengine/session/branding.h"
#include "olengine/session/fi_profile.h"
#include "olengine/session/instruction_parts.h"
#include "olengine/session/ofx_billpay.h"
#include "olengine/session/ofx_exchange.h"
#include "olengine/session/ofx_mail.h"
#include "olengine/session/ofx_payees.h"
#include "olengine/session/recovery_records.h"
#include "olengine/session/session_status.h"
#include "olengine/statements/statement_store.h"

namespace {

bool g_migrationInSession = false;

constexpr int32_t kDefaultStatementDays = 90;

std::string Masked(const std::string& number) {
  return number.size() <= 4 ? "..." + number : "..." + number.substr(number.size() - 4);
}

std::string FileName(const char* path) {
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void* AsArgument(uint64_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

void Wipe(std::string& text) {
  if (!text.empty()) WipeSensitiveBuffer(text.data(), text.size());
  text.clear();
}

// Whether a request that brought no answer may have got to the bank: only one that failed
// before anything was sent surely did not.
bool MayHaveReached(const OENetResult& result) {
  switch (result.error) {
    case OENetError::kBadAddress:
    case OENetError::kSetup:
    case OENetError::kResolve:
    case OENetError::kConnect:
    case OENetError::kNotTrusted:
    case OENetError::kHandshake:
      return false;
    default:
      return true;
  }
}

void LogFailure(const char* what) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     std::string("OLEngine: error in SessionMgr::") + what);
}

const char* MessageSetOf(const Ofx::Statement& statement) {
  return statement.kind == Ofx::StatementKind::kCreditCard ? "CREDITCARDMSGSRSV1" : "BANKMSGSRSV1";
}

std::string StatementHeading(const OEMessageSetRs& set) {
  return (set.kind == OEMessageSetRs::kCreditCardStatement ? "Credit card statement for account "
                                                           : "Statement for account ") +
         set.GetMaskedAccount();
}

// The bank's refusal of a statement, with what it cost: no transaction goes unnamed. taken:
// those the store took as they were read, which the set no longer holds.
std::string RefusedText(const std::string& text, const OEMessageSetRs& set, size_t taken = 0) {
  size_t n = set.transactions.size() + taken;
  if (n == 0) return text;
  return text + (n == 1 ? " Its 1 transaction was not imported."
                        : " Its " + std::to_string(n) + " transactions were not imported.");
}

}  // namespace

bool EBCache::MigrationInSession() { return g_migrationInSession; }

void EBCache::MigrationInSession(bool inSession) { g_migrationInSession = inSession; }

namespace OlSession {

// One queued request on its way: what it asks and the item it answers for.
struct SessionPart {
  OlSession::RequestPart request;
  OnlineQItem* item = nullptr;
  std::string what;       // how messages name it
  std::string accountId;  // a statement's account, to find an answer that lost its id
  int16_t kind = 0;       // the item's kind and what it is about, for the recovery record
  int32_t reference = 0;
  // A payment, transfer or message: what its answer is recorded into.
  bool isInstruction = false;
  OlSession::InstructionPart instruction;
  // A payee's change or the bank's payee list: its answer goes to the payee file.
  bool isPayee = false;
};

}  // namespace OlSession

using OlSession::SessionPart;

class SessionMgrImpl {
 public:
  struct ItemError {
    std::string heading;
    std::string text;
  };

  EBStatus Record(uint32_t bid, const std::string& what, EBStatus status, const std::string& text,
                  bool succeeded) {
    SessionMgr::SessionResult r;
    r.bid = bid;
    r.what = what;
    r.status = status;
    r.text = text;
    r.succeeded = succeeded;
    results.push_back(r);
    Note(what, status);
    if (status != kEBStatusOk) OlSession::NoteLastError(status, text);
    if (!succeeded && status != kEBStatusOk) errors.push_back({what, text});
    return status;
  }

  // The outcome of a session in the host's log: what it was and its status, never a text
  // of the bank's.
  static void Note(const std::string& what, EBStatus status) {
    Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE,
                       "OLEngine: " + what + ": status " + std::to_string(status));
  }

  AppSession* Session() const { return GetEngineGlobals().session; }
  // The session adapter's summary of the run, stamped with the time the run began.
  OnlineSummary* Summary() const {
    OnlineSummary* summary = Session() ? Session()->GetOnlineSummary() : nullptr;
    if (summary && summary->GetSessionTime() == 0) summary->SetSessionTime(Host::Now());
    return summary;
  }

  // Offers a set to the session adapter; a statement it takes is delivered. A statement whose
  // transactions the stream took as read (number) is stored already, but for what comes
  // beside it.
  bool Offer(uint32_t bid, OEMessageSetRs& set, uint32_t mode, const std::string& source,
             OlStatements::StatementStream* stream = nullptr, int number = 0) {
    AppSession* session = Session();
    short take = 1;
    if (session) {
      take = customerCentre
                 ? session->BeginCCMessageSet(bid, &set, mode, ccValue1, ccValue2, ccAccount)
                 : session->BeginMessageSet(bid, &set, mode, OEString(source.c_str()));
    }
    if (!take) return false;
    if (set.IsStatement()) {
      // The statement's transactions go to the host's store; a refusal is the run's error.
      OlStatements::StoreRequest request;
      request.source = customerCentre ? kDataSrcCustomerCentre
                       : mode == 1    ? kDataSrcWebConnect
                       : connected    ? kDataSrcDirectConnect
                                      : kDataSrcLocalFile;
      request.bid = bid;
      request.account = customerCentre ? ccAccount : 0;
      OlStatements::StatementOutcome stored;
      bool streamed = stream && stream->Took(number);
      if (streamed ? stream->Finish(number, set, stored)
                   : OlStatements::StoreStatement(set, request, stored)) {
        if (OnlineSummary* summary = Summary())
          summary->AddStatement(set, stored.added, stored.alreadyStored);
      } else {
        Record(bid, StatementHeading(set), stored.status, stored.problem, false);
      }
      statements.push_back(std::move(set));  // the callers are done with it
    }
    return true;
  }

  // An answer that is neither a statement nor an error: account lists and profiles.
  void TakeOther(uint32_t bid, const std::string& bankName,
                 const OlSession::Response::Aggregate& aggregate) {
    const std::string& name = aggregate.tree.Name();
    OnlineSummary* summary = Summary();
    if (name == "ACCTINFOTRNRS") {
      accountInfo = OlSession::AccountInfoOf(aggregate.tree);
      std::vector<OEMessageSetRs> found = OlSession::AccountsOf(aggregate.tree);
      std::vector<std::string> lines;
      for (OEMessageSetRs& a : found) {
        std::string line = a.description.empty() ? std::string("Account") : a.description;
        line += " " + a.GetMaskedAccount();
        if (!a.acctType.empty()) line += " (" + a.acctType + ")";
        lines.push_back(line);
        accounts.push_back(std::move(a));
      }
      if (lines.empty()) lines.push_back("No accounts were listed.");
      if (summary) summary->AddItem("Accounts at " + bankName, lines);
    } else if (name == "PROFTRNRS") {
      if (const Ofx::Element* profrs = aggregate.tree.Child("PROFRS")) {
        OlSession::TakeProfile(bid, *profrs);
        if (summary)
          summary->AddItem("Financial institution information",
                           {"The information of " + bankName + " was updated."});
      }
    }
  }

  OENetResult Post(const std::string& url, const std::string& body) {
    AppSession* session = Session();
    AppTest* test = GetEngineGlobals().test;
    bool logFiles = test && test->LogSendFile();
    if (session) session->UpdateSessionStatus(kOpContacting, nullptr, nullptr);
    if (logFiles) OENetWriteSendFile(body);  // masked
    // The factory chooses the access: the network, or the test mode's local receiver.
    std::unique_ptr<OENetAccess> access(EngineClasses().NewNetAccess());
    if (!access) access = std::make_unique<VFNNetAccess>();
    std::unique_ptr<OENetRequest> request(access->NewNetRequest());
    if (!request) {
      OENetResult failed;
      failed.error = OENetError::kSetup;
      return failed;
    }
    request->SetURL(url.c_str());
    request->SetBody(body.data(), static_cast<uint32_t>(body.size()));
    // The roots of the module's certificate file for OFX servers, and no others: without
    // any, no server is trusted.
    if (session) session->AddVeriSignOFXCARoots(request.get());
    request->SetProgress(&SessionMgrImpl::Progress, this);
    request->SetAbortCheck(&SessionMgrImpl::AbortCheck, this);
    connected = true;
    if (session) session->UpdateSessionStatus(kOpSending, nullptr, nullptr);
    OENetResult result = request->Send();
    if (_UtilGetPrivateProfileInt("ONLINE", "ConnLogLevel", 0, GetLXDataIniFileName()) > 0)
      OENetAppendConnLog(url.c_str(), result);
    if (logFiles && !result.body.empty()) OENetWriteRecvFile(result.body);
    if (session) session->UpdateSessionStatus(kOpDone, nullptr, nullptr);
    return result;
  }

  static void Progress(void* context, uint64_t received, uint64_t total) {
    auto* self = static_cast<SessionMgrImpl*>(context);
    if (AppSession* session = self->Session())
      session->UpdateSessionStatus(kOpReceiving, AsArgument(received), AsArgument(total));
  }

  static short AbortCheck(void* context) {
    auto* self = static_cast<SessionMgrImpl*>(context);
    if (self->abort) return 1;
    AppUI* ui = GetEngineGlobals().ui;
    return ui && ui->CheckUserBreak() ? 1 : 0;
  }

  // One exchange: the parts under one sign-on (an anonymous one for profiles).
  EBStatus Exchange(uint32_t bid, const EBBankProfile& bank, PinListItem* entry,
                    std::vector<SessionPart>& parts, const std::string& what);

  // reached: the request may have got to the bank (its payments stay pending there).
  void FailParts(std::vector<SessionPart>& parts, EBStatus status, bool reached) {
    for (SessionPart& part : parts) {
      if (part.item) part.item->SetStatus(status);
      if (part.isInstruction) OlSession::RecordNoAnswer(part.instruction, reached);
    }
  }

  std::vector<SessionMgr::SessionResult> results;
  std::vector<ItemError> errors;
  size_t errorsReported = 0;
  std::vector<OEMessageSetRs> statements;
  std::vector<OEMessageSetRs> accounts;
  std::unique_ptr<OlAccountInfo> accountInfo;  // the last account-information answer
  bool abort = false;
  bool connected = false;
  bool trackInFlight = false;  // the exchanges of sends keep their requests in flight
  bool customerCentre = false;
  bool storeWhileReading = false;
  OEString ccValue1;
  OEString ccValue2;
  int ccAccount = 0;
};

EBStatus SessionMgrImpl::Exchange(uint32_t bid, const EBBankProfile& bank, PinListItem* entry,
                                  std::vector<SessionPart>& parts, const std::string& what) {
  AppSession* session = Session();
  if (abort) {
    FailParts(parts, kEBStatusCancelled, false);
    return Record(bid, what, kEBStatusCancelled, GetEBStatusText(kEBStatusCancelled), false);
  }
  OlSession::SignOn signOn;
  if (entry) {
    if (!entry->HasPin()) {
      FailParts(parts, kEBStatusCancelled, false);
      return Record(bid, what, kEBStatusCancelled, "No PIN was given; nothing was sent.", false);
    }
    signOn.userId = entry->GetUserID();
    signOn.password.Assign(entry->GetPin());
    signOn.newPassword.Assign(entry->GetNewPin());
  } else {
    signOn.userId = OlSession::kAnonymousUser;
    signOn.password.Assign(OlSession::kAnonymousUser);
  }
  signOn.fiOrg = bank.fiOrg;
  signOn.fiId = bank.fiId;
  char appId[16] = "LXW  ";
  char appVer[16] = "0100";
  if (session) {
    session->GetAppID(bid, appId, sizeof appId);
    session->GetAppVer(bid, appVer, sizeof appVer);
  }
  signOn.appId = appId;
  signOn.appVer = appVer;

  // The server of the first part's message set when the bank's profile names one.
  std::string url;
  if (!parts.empty()) {
    std::string set = parts.front().request.messageSet;
    set = set.substr(0, set.find("MSGSRQV1")) + "MSGSET";
    url = OlSession::ServerOf(bid, set);
  }
  if (url.empty()) url = bank.url;

  EBStatus last = kEBStatusOk;
  std::string texts;
  bool anyTaken = false;
  auto fail = [&](const std::string& heading, EBStatus status, const std::string& text) {
    last = status;
    if (!texts.empty()) texts += "\n";
    texts += heading + ": " + text;
    errors.push_back({heading, text});
  };

  // Payments and transfers are recorded as sent before the document goes; one the host does
  // not record stays out of it.
  std::vector<OlSession::RequestPart> requests;
  for (auto it = parts.begin(); it != parts.end();) {
    if (it->isInstruction) {
      if (it->instruction.mail) OlSession::SetMailUser(it->request, signOn.userId);
      if (!OlSession::RecordSending(bid, signOn.userId, it->instruction)) {
        if (it->item) it->item->SetStatus(kEBStatusInternal);
        fail(it->what, kEBStatusInternal,
             "Lorvanix could not record the request in the company file, so it was not sent.");
        it = parts.erase(it);
        continue;
      }
    }
    requests.push_back(it->request);
    ++it;
  }
  if (parts.empty()) {
    results.push_back({bid, what, last, texts, false});
    Note(what, last);
    return last;
  }

  // What goes out is in the company file before it leaves, and stays there until its answer
  // has been taken: a connection cut off, or a process killed, at any moment is completed
  // by the next online session with the same transaction ids. Payments, transfers and
  // messages are not part of it: their own records keep them pending, and the next send
  // sends them again under the same transaction ids.
  bool tracked = trackInFlight && entry &&
                 std::any_of(parts.begin(), parts.end(), [](const SessionPart& part) {
                   return !part.isInstruction && !part.isPayee;
                 });
  std::vector<std::string> inFlightUids;
  if (tracked) {
    OlRecovery::Connection inFlight;
    inFlight.bid = bid;
    inFlight.userId = signOn.userId;
    inFlight.realm = entry->GetRealm();
    inFlight.sessionTime = Host::Now();
    inFlight.pinChange = !signOn.newPassword.empty();
    for (const SessionPart& part : parts) {
      // Payments and payees keep their own marks until answered.
      if (part.isInstruction || part.isPayee) continue;
      OlRecovery::Part kept;
      kept.kind = part.kind;
      kept.reference = part.reference;
      kept.service = OlRecovery::ServiceOf(part.request.messageSet);
      kept.trnUid = part.request.trnUid;
      kept.messageSet = part.request.messageSet;
      kept.document = OlRecovery::DocumentOf(part.request.messageSet, part.request.aggregate);
      kept.what = part.what;
      inFlightUids.push_back(part.request.trnUid);
      inFlight.parts.push_back(std::move(kept));
    }
    bool noted = OlRecovery::Note(inFlight);
    for (OlRecovery::Part& kept : inFlight.parts) Wipe(kept.document);
    if (!noted) {
      FailParts(parts, kEBStatusInternal, false);
      return Record(bid, what, kEBStatusInternal,
                    "Lorvanix could not record the requests in the company file before sending "
                    "them, so nothing was sent.",
                    false);
    }
  }
  auto done = [&] {
    if (tracked) OlRecovery::Clear(bid, &inFlightUids);
  };
  const std::string kCutOff =
      " The requests may have reached the financial institution: Lorvanix completes the "
      "connection at the next online session.";

  // Where the bank takes messages, a send also asks for those it has for the user since the
  // last it gave, so that its answers and its own messages reach the inbox.
  std::string mailKey;
  if (trackInFlight && entry && EBCache::IsBankEnabledForHBEmail(bid)) {
    mailKey = OlSession::SignOnKey("MailSync:", bid, signOn.userId, entry->GetRealm());
    requests.push_back(OlSession::MailSyncRequest(OlSession::MailToken(mailKey)));
  }

  std::string pinChangeUid;
  OENetResult result = [&] {
    SecretText body(OlSession::WriteRequest(signOn, requests, &pinChangeUid));
    // The PINs are in the document now: they go before the wait for the bank, the document
    // right after it.
    signOn.password.Clear();
    signOn.newPassword.Clear();
    return Post(url, body.Text());
  }();
  OlSession::NoteExchange(result.error);

  if (!result.Succeeded()) {
    OlSession::StatusOutcome outcome = OlSession::OfNetResult(result);
    bool kept = tracked && OlRecovery::MayHaveArrived(result);
    if (!kept) done();
    FailParts(parts, outcome.status, MayHaveReached(result));
    return Record(
        bid, what, outcome.status,
        (texts.empty() ? outcome.text : texts + "\n" + outcome.text) + (kept ? kCutOff : ""),
        false);
  }
  OlSession::Response answer = OlSession::ReadResponse(result.body, false);
  using Outcome = OlSession::Response::Outcome;
  if (answer.outcome != Outcome::kRead || !answer.hasSignOn) {
    std::string text =
        answer.outcome == Outcome::kDamaged
            ? "The financial institution's answer was incomplete or damaged; nothing of it was "
              "kept (" +
                  answer.problem + ")."
        : answer.outcome == Outcome::kRead
            ? "The financial institution's answer has no sign-on response."
            : "The financial institution's server answered with something that is not OFX.";
    FailParts(parts, kEBStatusReadReplyFailed, true);
    return Record(bid, what, kEBStatusReadReplyFailed, text + (tracked ? kCutOff : ""), false);
  }

  const Ofx::Status& signOnStatus = answer.signOn.status;
  if (signOnStatus.present && signOnStatus.code != 0) {
    OlSession::StatusOutcome outcome =
        OlSession::OfStatusCode(signOnStatus.code, signOnStatus.message);
    if (outcome.status != kEBStatusOk) {
      done();  // a refused sign-on: the bank acted on none of the requests
      FailParts(parts, outcome.status, false);
      std::string text = outcome.text;
      if (outcome.status == kEBStatusMustChangePin && entry) {
        OlSession::NotePinChangeDemanded(bid, entry->GetUserID(), entry->GetRealm());
        text += " The next connection asks for a new PIN.";
      }
      return Record(bid, what, outcome.status, text, false);
    }
  }

  if (!pinChangeUid.empty()) {
    const OlSession::Response::Aggregate* change = nullptr;
    for (const auto& a : answer.aggregates)
      if (a.tree.Name() == "PINCHTRNRS") change = &a;
    if (change && change->status.present && change->status.code == 0) {
      entry->SetPin(entry->GetNewPin());  // the new PIN is the one the bank knows now
      entry->SetPinStatus(0);
      entry->SetChangePinRequired(0);
      OlSession::NotePinChanged(bid, entry->GetUserID(), entry->GetRealm());
      if (OnlineSummary* summary = Summary())
        summary->AddItem("PIN change", {"Your new PIN is in effect."});
    } else {
      int code = change && change->status.present ? change->status.code : 15503;
      // The bank's own words say why, when it gave any.
      OlSession::StatusOutcome outcome =
          OlSession::OfStatusCode(code, change ? change->status.message : std::string());
      fail("PIN change", kEBStatusPinChangeFailed, outcome.text);
    }
  }

  if (!mailKey.empty()) {
    for (const auto& a : answer.aggregates) {
      if (a.tree.Name() != "MAILSYNCRS") continue;
      std::string token;
      std::vector<OlReceivedMail> mail = OlSession::MailOf(a.tree, &token);
      // The token moves on only once the host kept every message it stands for.
      if (mail.empty() || (session && session->ReceiveMail(bid, mail)))
        OlSession::KeepMailToken(mailKey, token);
    }
  }

  std::vector<bool> used(answer.statements.size(), false);
  for (SessionPart& part : parts) {
    const std::string& uid = part.request.trnUid;
    // The statement answering the part: by its transaction id, else by its account.
    int found = -1;
    for (size_t i = 0; i < answer.statements.size() && found < 0; ++i)
      if (!used[i] && answer.statements[i].trnUid == uid) found = static_cast<int>(i);
    for (size_t i = 0; i < answer.statements.size() && found < 0 && !part.accountId.empty(); ++i)
      if (!used[i] && answer.statements[i].account.acctId == part.accountId)
        found = static_cast<int>(i);
    if (found >= 0) {
      used[static_cast<size_t>(found)] = true;
      Ofx::Statement& statement = answer.statements[static_cast<size_t>(found)];
      if (statement.status.present && statement.status.code != 0) {
        OlSession::StatusOutcome outcome =
            OlSession::OfStatusCode(statement.status.code, statement.status.message);
        if (outcome.status != kEBStatusOk) {
          if (part.item) part.item->SetStatus(outcome.status);
          fail(part.what, outcome.status, outcome.text);
          continue;
        }
      }
      OEMessageSetRs set = OlSession::ToMessageSet(statement, MessageSetOf(statement));
      Offer(bid, set, 0, bank.name);
      if (part.item) part.item->SetStatus(kEBStatusOk);
      anyTaken = true;
      continue;
    }
    const OlSession::Response::Aggregate* reply = nullptr;
    std::string answerName = part.isInstruction ? OlSession::AnswerName(part.request)
                             : part.isPayee     ? OlSession::PayeeAnswerName(part.request)
                                                : "";
    for (const auto& a : answer.aggregates)
      if (a.trnUid == uid && a.tree.Name() != "PINCHTRNRS" &&
          (answerName.empty() || a.tree.Name() == answerName))
        reply = &a;
    if (!reply) {
      if (part.item) part.item->SetStatus(kEBStatusNotHandled);
      if (part.isInstruction) OlSession::RecordNoAnswer(part.instruction, true);
      fail(part.what, kEBStatusNotHandled, "The financial institution did not answer the request.");
      continue;
    }
    if (part.isPayee) {
      OlSession::PayeeOutcome outcome = OlSession::RecordPayeeAnswer(
          bid, static_cast<OnlineQItemPayee&>(*part.item), reply->tree, reply->status);
      part.item->SetStatus(outcome.status);
      if (outcome.status != kEBStatusOk) {
        fail(part.what, outcome.status, outcome.text);
        continue;
      }
      anyTaken = true;
      if (OnlineSummary* summary = Summary(); summary && !outcome.text.empty())
        summary->AddItem(part.what, {outcome.text});
      continue;
    }
    if (part.isInstruction) {
      OlSession::AnswerOutcome outcome =
          OlSession::RecordAnswer(bid, part.instruction, reply->tree, reply->status);
      if (part.item) part.item->SetStatus(outcome.status);
      if (outcome.accepted) {
        anyTaken = true;
        if (OnlineSummary* summary = Summary()) {
          if (!(part.item && part.item->AddToSummary(summary))) {
            summary->AddItem(part.what, {outcome.text});
          }
          if (!outcome.note.empty()) summary->AddItem(part.what, {outcome.note});
        }
      } else if (outcome.status == kEBStatusOk || outcome.status == kEBStatusNoErrorDialog) {
        if (OnlineSummary* summary = Summary()) summary->AddNotice(part.what, outcome.text);
      } else {
        fail(part.what, outcome.status, outcome.text);
      }
      continue;
    }
    if (reply->status.present && reply->status.code != 0) {
      OlSession::StatusOutcome outcome =
          OlSession::OfStatusCode(reply->status.code, reply->status.message);
      if (outcome.status != kEBStatusOk) {
        if (part.item) part.item->SetStatus(outcome.status);
        fail(part.what, outcome.status, outcome.text);
        continue;
      }
    }
    OEMessageSetRs set = OlSession::ToOtherSet(*reply);
    if (Offer(bid, set, 0, bank.name)) TakeOther(bid, bank.name, *reply);
    if (part.item) part.item->SetStatus(kEBStatusOk);
    anyTaken = true;
  }
  // Statements no request asked for (a bank that answers for several accounts of the user in
  // one wrapper) are stored like the rest, or named with the reason they were not.
  for (size_t i = 0; i < answer.statements.size(); ++i) {
    if (used[i]) continue;
    Ofx::Statement& statement = answer.statements[i];
    OEMessageSetRs set = OlSession::ToMessageSet(statement, MessageSetOf(statement));
    if (set.statusCode != 0) {
      OlSession::StatusOutcome outcome =
          OlSession::OfStatusCode(statement.status.code, statement.status.message);
      if (outcome.status != kEBStatusOk) {
        fail(StatementHeading(set), outcome.status, RefusedText(outcome.text, set));
        continue;
      }
    }
    if (Offer(bid, set, 0, bank.name)) anyTaken = true;
  }
  done();  // every answer is taken: nothing of this exchange is in flight any more
  results.push_back({bid, what, last, texts, anyTaken});
  Note(what, last);
  if (last != kEBStatusOk) OlSession::NoteLastError(last, texts);
  return last;
}

namespace {

template <class Body>
EBStatus Guard(const char* what, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    LogFailure((std::string(what) + ": " + e.what()).c_str());
  } catch (...) {
    LogFailure(what);
  }
  return kEBStatusInternal;
}

// The request of a queued item, or why it cannot be sent: statements, payments, payment
// inquiries, transfers, messages and the requests kept of an interrupted connection are sent;
// payees' changes and the bank's payee list are sent; any other kind ends with status 93 and its
// text.
bool PartOf(uint32_t bid, OnlineQItem& item, int64_t start, SessionPart& part,
            EBAcctSetupItem& account, EBStatus& status, std::string& text) {
  part.item = &item;
  part.kind = static_cast<int16_t>(item.GetKind());
  if (auto* recovered = dynamic_cast<OnlineQItemRecovered*>(&item)) {
    part.what = recovered->GetWhat().empty() ? std::string("Request") : recovered->GetWhat();
    part.reference = recovered->GetReference();
    part.request.trnUid = recovered->GetTransUID().c_str();
    if (!OlRecovery::AggregateOf(recovered->GetDocument(), part.request.messageSet,
                                 part.request.aggregate) ||
        part.request.aggregate.TextAt("TRNUID") != part.request.trnUid) {
      status = kEBStatusReadReplyFailed;
      text = "The request kept of the interrupted connection cannot be read.";
      return false;
    }
    for (const char* at : {"STMTRQ/BANKACCTFROM/ACCTID", "CCSTMTRQ/CCACCTFROM/ACCTID"})
      if (const Ofx::Element* id = part.request.aggregate.Find(at)) part.accountId = id->Text();
    return true;
  }
  if (item.GetKind() == OnlineQItem::kPayee) {
    auto& payee = static_cast<OnlineQItemPayee&>(item);
    part.isPayee = true;
    part.reference = static_cast<int32_t>(payee.GetPayeeID());
    part.what = payee.GetPayeeID() == 0 ? std::string("Payee list")
                                        : "Payee " + std::string(payee.GetName().c_str());
    if (!OlSession::PayeeAccountOf(bid, account)) {
      status = kEBStatusNotSetUp;
      text = "No account is set up for online bill payment with this financial institution.";
      return false;
    }
    payee.SetBankAndUser(bid, OEString(Util::FieldText(account.customerId).c_str()));
    if (!OlSession::PayeeRequestOf(bid, payee, part.request, text)) {
      status = kEBStatusNotHandled;
      return false;
    }
    return true;
  }
  if (OlSession::IsInstructionItem(item)) {
    part.isInstruction = true;
    bool ok = OlSession::InstructionPartOf(bid, item, part.request, part.instruction, account,
                                           status, text);
    part.what = part.instruction.heading;
    return ok;
  }
  if (item.GetKind() != OnlineQItem::kAcctStmt) {
    part.what = "Request";
    status = kEBStatusNotHandled;
    text = "Lorvanix cannot send this kind of request to the financial institution yet.";
    return false;
  }
  int32_t record = static_cast<OnlineQItemAcctStmt&>(item).AcctRef();
  part.reference = record;
  part.what = "Statement request";
  if (!EBCache::GetAcctSetupItem(record, account) || (account.bid && account.bid != bid)) {
    status = kEBStatusNotSetUp;
    text = "The account is not set up for online banking with this financial institution.";
    return false;
  }
  part.accountId = Util::Cp1252ToUtf8(Util::FieldText(account.accountNumber));
  part.what = (account.accountType == kEBCreditCard ? "Credit card statement for account "
                                                    : "Statement for account ") +
              Masked(Util::FieldText(account.accountNumber));
  if (!OlSession::StatementRequest(account, start, part.request)) {
    status = kEBStatusNotHandled;
    text = "Statements of this kind of account cannot be downloaded.";
    return false;
  }
  return true;
}

PinListItem* EntryFor(PinList* pins, uint32_t bid, const std::string& user,
                      const std::string& realm) {
  if (!pins) return nullptr;
  PinListItem* ofBank = nullptr;
  for (short i = 0; i < pins->GetCount(); ++i) {
    PinListItem* entry = pins->GetItem(i);
    if (entry->GetBID() != bid) continue;
    if (entry->GetUserID() == user && entry->GetRealm() == realm) return entry;
    if (!ofBank) ofBank = entry;
  }
  return ofBank ? ofBank : pins->GetItem(0);
}

}  // namespace

SessionMgr::SessionMgr() : m_impl(std::make_unique<SessionMgrImpl>()) {}
SessionMgr::~SessionMgr() = default;

namespace {

// The send of a queue. With payees, the bank's payee changes and its payee list go with it,
// first; a provider change's session sends what its caller queued and nothing more.
EBStatus SendQueue(SessionMgrImpl& m, uint32_t bid, SendQ* sendQ, PinList* pins,
                   const SessionParamBlock& params, bool payees) {
  if (!sendQ || sendQ->IsEmpty())
    return m.Record(bid, "Send", kEBStatusNothingToSend, GetEBStatusText(kEBStatusNothingToSend),
                    false);
  EBBankProfile bank;
  if (!EBCache::GetBankProfile(bid, bank))
    return m.Record(bid, "Send", kEBStatusBrokenLink,
                    "Lorvanix does not know the financial institution of the queued requests.",
                    false);
  int32_t days = params.statementDays > 0 ? params.statementDays : kDefaultStatementDays;
  int64_t start = Host::Now() - static_cast<int64_t>(days) * 86400;

  struct Group {
    PinListItem* entry;
    std::vector<SessionPart> parts;
  };
  std::vector<Group> groups;
  bool askedForPins = false;
  if (payees) OlSession::QueuePayeeItems(bid, *sendQ);
  std::vector<OnlineQItem*> items;
  for (short i = 0; i < sendQ->NumItems(); ++i)
    if (sendQ->GetItem(i)->GetKind() == OnlineQItem::kPayee) items.push_back(sendQ->GetItem(i));
  for (short i = 0; i < sendQ->NumItems(); ++i)
    if (sendQ->GetItem(i)->GetKind() != OnlineQItem::kPayee) items.push_back(sendQ->GetItem(i));
  for (OnlineQItem* item : items) {
    if (item->GetKind() == OnlineQItem::kFIList) continue;  // answered by GetFIList
    SessionPart part;
    EBAcctSetupItem account{};
    EBStatus status = kEBStatusOk;
    std::string text;
    if (!PartOf(bid, *item, start, part, account, status, text)) {
      item->SetStatus(status);
      m.Record(bid, part.what, status, text, false);
      continue;
    }
    std::string realm = OlSession::RealmOf(
        bid, item->GetKind() == OnlineQItem::kPmt || item->GetKind() == OnlineQItem::kPmtInq ||
                     item->GetKind() == OnlineQItem::kPayee
                 ? "BILLPAYMSGSET"
             : account.accountType == kEBCreditCard ? "CREDITCARDMSGSET"
                                                    : "BANKMSGSET");
    PinListItem* entry = EntryFor(pins, bid, Util::FieldText(account.customerId), realm);
    if (entry && !entry->HasPin() && !askedForPins && m.Session()) {
      askedForPins = true;
      m.Session()->CollectPins(pins);
    }
    Group* group = nullptr;
    for (Group& g : groups)
      if (g.entry == entry) group = &g;
    if (!group) {
      groups.push_back({entry, {}});
      group = &groups.back();
    }
    group->parts.push_back(std::move(part));
  }
  EBStatus status = kEBStatusOk;
  m.trackInFlight = true;
  for (Group& group : groups) {
    if (!group.entry) {
      m.FailParts(group.parts, kEBStatusCancelled, false);
      status = m.Record(bid, "Send", kEBStatusCancelled, "No sign-on was given; nothing was sent.",
                        false);
      continue;
    }
    status = m.Exchange(bid, bank, group.entry, group.parts, "Send to " + bank.name);
  }
  m.trackInFlight = false;
  return status;
}

}  // namespace

EBStatus SessionMgr::StartSessions(uint32_t bid, SendQ* sendQ, PinList* pins,
                                   const SessionParamBlock& params) {
  return Guard("StartSessions", [&] {
    g_migrationInSession = false;
    return SendQueue(*m_impl, bid, sendQ, pins, params, true);
  });
}

// The session of a provider change: the requests its caller queued (the stop requests of the
// outstanding payments) go to the bank's current provider while the engine knows the session as
// part of the migration; the payee list waits for the new provider.
EBStatus SessionMgr::StartSPChangeSession(uint32_t bid, SendQ* sendQ, PinList* pins,
                                          const SessionParamBlock& params) {
  return Guard("StartSPChangeSession", [&] {
    bool before = g_migrationInSession;
    g_migrationInSession = true;
    EBStatus status = SendQueue(*m_impl, bid, sendQ, pins, params, false);
    g_migrationInSession = before;
    return status;
  });
}

namespace {

// Why a readable file brought nothing: it held no bank or credit card statement.
std::string NoStatementText(const OlSession::Response& answer) {
  for (const OlSession::Response::Aggregate& a : answer.aggregates)
    if (a.tree.Name() == "INVSTMTTRNRS")
      return "The file holds an investment statement; Lorvanix imports bank and credit card "
             "statements only, so nothing was imported from it.";
  return "The file holds no bank or credit card statement, so nothing was imported from it.";
}

// The statement store's stream as the reader's taker: a statement the bank refused (its
// wrapper's status) keeps nothing of its rows.
class StreamTaker final : public OlSession::TransactionTaker {
 public:
  explicit StreamTaker(OlStatements::StatementStream& stream) : m_stream(stream) {}
  bool Take(int number, OEMessageSetRs& head, const OEBankStatementTx& tx) override {
    return m_stream.Take(number, head, tx);
  }
  void Close(int number, const Ofx::Status& status) override {
    bool refused = status.present && status.code != 0 &&
                   OlSession::OfStatusCode(status.code, status.message).status != kEBStatusOk;
    m_stream.Close(number, !refused);
  }
  void Read() override { m_stream.Read(); }

 private:
  OlStatements::StatementStream& m_stream;
};

// Reads each file (or stream) whole before anything of it is offered; the rows of a statement
// file may be written as it is read, in a write that is kept only once the file is whole.
EBStatus ReadFiles(SessionMgrImpl& m, uint32_t bid, EBObjPtrArray* files, uint32_t mode,
                   bool streams) {
  if (!files || files->IsEmpty())
    return m.Record(bid, "Online data file", kEBStatusNothingToSend,
                    GetEBStatusText(kEBStatusNothingToSend), false);
  EBStatus last = kEBStatusOk;
  const char* bankName = EBCache::MapBIDToBankName(bid);
  for (int i = 0; i < files->GetCount(); ++i) {
    const OEString* file = files->GetObject(i);
    if (!file) continue;
    std::string name = streams
                           ? std::string("Data of the customer centre")
                           : "Online data file " + Util::PathToHostText(FileName(file->c_str()));
    // A statement file's rows go to the store as they are read, kept once it is whole.
    std::optional<OlStatements::StatementStream> stream;
    std::optional<StreamTaker> taker;
    if (m.storeWhileReading && !streams && mode == 1) {
      stream.emplace(kDataSrcWebConnect, bid, file->c_str());
      stream->Begin();
      taker.emplace(*stream);
    }
    OlSession::Response answer =
        streams ? OlSession::ReadResponse(file->c_str())
                : OlSession::ReadResponseFile(file->c_str(), taker ? &*taker : nullptr);
    using Outcome = OlSession::Response::Outcome;
    if (answer.outcome == Outcome::kUnreadable) {
      last = m.Record(bid, name, kEBStatusUnreadable, "The file could not be read.", false);
      continue;
    }
    if (answer.outcome == Outcome::kNotOfx) {
      last = m.Record(bid, name, kEBStatusNotOfx,
                      streams ? "The data are not OFX; nothing was imported."
                              : "The file is not an OFX file; nothing was imported.",
                      false);
      continue;
    }
    if (answer.outcome == Outcome::kDamaged) {
      last = m.Record(bid, name, kEBStatusDamagedFile,
                      "The data are incomplete or damaged; nothing was imported from them (" +
                          answer.problem + ").",
                      false);
      continue;
    }
    const Ofx::Status& signOn = answer.signOn.status;
    if (answer.hasSignOn && signOn.present && signOn.code != 0) {
      OlSession::StatusOutcome outcome = OlSession::OfStatusCode(signOn.code, signOn.message);
      if (outcome.status != kEBStatusOk) {
        last = m.Record(bid, name, outcome.status, outcome.text, false);
        continue;
      }
    }
    // The file is whole and its sign-on stands: what was stored as it was read is kept, with
    // each statement's download information, before anything else of the file is offered.
    if (stream) {
      for (const Ofx::Statement& statement : answer.statements) {
        if (!stream->Took(statement.number)) continue;
        Ofx::Statement head = statement;  // its transactions went to the store
        stream->WriteAccountInfo(statement.number,
                                 OlSession::ToMessageSet(head, MessageSetOf(statement)));
      }
      stream->End(true);
    }
    std::string source = streams ? std::string(bankName ? bankName : "") : file->c_str();
    EBStatus status = kEBStatusOk;
    std::string texts;
    bool failed = false;
    bool tookOther = false;
    for (Ofx::Statement& statement : answer.statements) {
      OEMessageSetRs set = OlSession::ToMessageSet(statement, MessageSetOf(statement));
      set.fiOrg = Util::Utf8ToCp1252(answer.signOn.fiOrg);
      set.fiId = Util::Utf8ToCp1252(answer.signOn.fiFid);
      if (set.statusCode != 0) {
        OlSession::StatusOutcome outcome =
            OlSession::OfStatusCode(statement.status.code, statement.status.message);
        if (outcome.status != kEBStatusOk) {
          status = outcome.status;
          std::string text = RefusedText(outcome.text, set, static_cast<size_t>(statement.taken));
          texts += (texts.empty() ? "" : "\n") + text;
          m.errors.push_back({StatementHeading(set), text});
          failed = true;
          continue;
        }
      }
      m.Offer(bid, set, mode, source, stream ? &*stream : nullptr, statement.number);
    }
    for (const OlSession::Response::Aggregate& a : answer.aggregates) {
      if (Ofx::IsStatementAggregate(a.tree.Name())) {
        // A statement wrapper without its statement carries the bank's refusal.
        if (Ofx::StatementBody(a.tree) || !a.status.present || a.status.code == 0) continue;
        OlSession::StatusOutcome outcome = OlSession::OfStatusCode(a.status.code, a.status.message);
        if (outcome.status == kEBStatusOk) continue;
        status = outcome.status;
        texts += (texts.empty() ? "" : "\n") + outcome.text;
        m.errors.push_back({name, outcome.text});
        failed = true;
        continue;
      }
      OEMessageSetRs set = OlSession::ToOtherSet(a);
      if (set.statusCode == 0 && m.Offer(bid, set, mode, source)) {
        m.TakeOther(bid, bankName ? bankName : "the financial institution", a);
        tookOther = true;
      }
    }
    if (!answer.leftOpen.empty()) {
      // Read as an SGML reader reads it; the user still hears what the bank's file lacked.
      std::string text =
          "The bank's file left elements without their end tags; they were read "
          "as closed by the element around them:";
      for (const std::string& open : answer.leftOpen) text += "\n" + open;
      if (OnlineSummary* summary = m.Summary()) summary->AddNotice(name, text);
    }
    if (!failed && !tookOther && answer.statements.empty()) {
      if (OnlineSummary* summary = m.Summary()) summary->AddNotice(name, NoStatementText(answer));
    }
    // A file that brought statements counts as read even when one of them was refused.
    bool succeeded = !failed || !answer.statements.empty();
    m.results.push_back({bid, name, status, texts, succeeded});
    SessionMgrImpl::Note(name, status);
    if (status != kEBStatusOk) OlSession::NoteLastError(status, texts);
    if (status != kEBStatusOk) last = status;
  }
  return last;
}

}  // namespace

EBStatus SessionMgr::StartLocalSessions(uint32_t bid, EBObjPtrArray* files, SendQ* /*sendQ*/,
                                        short /*interactive*/) {
  return Guard("StartLocalSessions", [&] {
    g_migrationInSession = false;
    m_impl->customerCentre = false;
    return ReadFiles(*m_impl, bid, files, 0, false);
  });
}

EBStatus SessionMgr::StartLocalMsgSetSessions(uint32_t bid, EBObjPtrArray* files, SendQ* /*sendQ*/,
                                              short /*interactive*/, short /*all*/) {
  return Guard("StartLocalMsgSetSessions", [&] {
    g_migrationInSession = false;
    m_impl->customerCentre = false;
    return ReadFiles(*m_impl, bid, files, 1, false);
  });
}

EBStatus SessionMgr::StartLocalCCMsgSetSessions(uint32_t bid, EBObjPtrArray* streams,
                                                SendQ* /*sendQ*/, short /*interactive*/,
                                                short /*all*/, int account, const OEString& value1,
                                                const OEString& value2) {
  return Guard("StartLocalCCMsgSetSessions", [&] {
    g_migrationInSession = false;
    SessionMgrImpl& m = *m_impl;
    m.customerCentre = true;
    m.ccValue1 = value1;
    m.ccValue2 = value2;
    m.ccAccount = account;
    EBStatus status = ReadFiles(m, bid, streams, 1, true);
    m.customerCentre = false;
    return status;
  });
}

EBStatus SessionMgr::StartRecoverySession(uint32_t bid, SendQ* sendQ, PinListItem* entry,
                                          const SessionParamBlock& /*params*/) {
  return Guard("StartRecoverySession", [&] {
    g_migrationInSession = false;
    SessionMgrImpl& m = *m_impl;
    const std::string what = "Interrupted connection";
    OlRecovery::Connection record;
    bool damaged = false;
    if (!OlRecovery::Load(bid, record, &damaged)) {
      if (damaged)
        return m.Record(bid, what, kEBStatusReadReplyFailed,
                        "The record of the interrupted connection cannot be read.", false);
      return m.Record(bid, what, kEBStatusOk, "", true);  // nothing left to complete
    }
    EBBankProfile bank;
    if (!EBCache::GetBankProfile(bid, bank))
      return m.Record(bid, what, kEBStatusBrokenLink,
                      "Lorvanix does not know the financial institution of the interrupted "
                      "connection.",
                      false);
    if (!entry || !entry->HasPin())
      return m.Record(bid, what, kEBStatusCancelled,
                      "No PIN was given; the interrupted connection was not completed.", false);
    // The requests as they were sent: from the caller's queue, which the engine fills first.
    std::unique_ptr<SendQ> own;
    if (!sendQ) {
      own = std::make_unique<SendQ>(bank.name.c_str());
      sendQ = own.get();
    }
    SendQ::Populate(sendQ, 128 | 16 | 8);
    // Besides the requests the record kept, the payments, transfers and messages the caller
    // queued that went with them: each under the id it went under. A new request waits.
    std::vector<SessionPart> parts;
    for (short i = 0; i < sendQ->NumItems(); ++i) {
      OnlineQItem* item = sendQ->GetItem(i);
      bool kept = dynamic_cast<OnlineQItemRecovered*>(item) != nullptr;
      if (!kept && !OlSession::IsInstructionItem(*item)) continue;
      SessionPart part;
      EBAcctSetupItem account{};
      EBStatus status = kEBStatusOk;
      std::string text;
      if (!PartOf(bid, *item, 0, part, account, status, text)) {
        if (!kept) continue;
        item->SetStatus(status);
        m.Record(bid, part.what, status, text, false);
        continue;
      }
      if (!kept && !OlSession::IsResend(part.instruction)) continue;
      parts.push_back(std::move(part));
    }
    if (parts.empty())
      return m.Record(bid, what, kEBStatusReadReplyFailed,
                      "None of the requests of the interrupted connection can be read.", false);
    size_t sent = parts.size();
    m.trackInFlight = true;
    EBStatus status = m.Exchange(bid, bank, entry, parts,
                                 "Completion of the interrupted connection with " + bank.name);
    m.trackInFlight = false;
    if (!m.results.empty() && m.results.back().succeeded) {
      if (OnlineSummary* summary = m.Summary())
        summary->AddItem(
            what, {"The connection of " + OlSession::SessionTimeText(record.sessionTime) +
                   " was completed: " + std::to_string(sent) +
                   (sent == 1 ? " request was" : " requests were") + " sent again as before."});
    }
    return status;
  });
}

EBStatus SessionMgr::StartAccountInfoSession(uint32_t bid, PinList* pins,
                                             const SessionParamBlock& /*params*/) {
  return Guard("StartAccountInfoSession", [&] {
    g_migrationInSession = false;
    SessionMgrImpl& m = *m_impl;
    EBBankProfile bank;
    if (!EBCache::GetBankProfile(bid, bank))
      return m.Record(bid, "Account information", kEBStatusBrokenLink,
                      "Lorvanix does not know the financial institution.", false);
    PinListItem* entry = pins ? pins->GetItem(0) : nullptr;
    if (!entry)
      return m.Record(bid, "Account information", kEBStatusCancelled,
                      "No sign-on was given; nothing was sent.", false);
    std::vector<SessionPart> parts(1);
    parts[0].request = OlSession::AccountInfoRequest();
    parts[0].what = "Account information";
    m.accountInfo.reset();
    EBStatus status = m.Exchange(bid, bank, entry, parts, "Account information from " + bank.name);
    // The answer stays with the engine for the bank and the user, for the setup to read.
    if (m.accountInfo)
      EBCache::KeepOlAccountInfo(bid, entry->GetUserID().c_str(), std::move(m.accountInfo));
    return status;
  });
}

EBStatus SessionMgr::GetInitialBrandAndProfile(uint32_t bid, const SessionParamBlock& /*params*/) {
  return Guard("GetInitialBrandAndProfile", [&] {
    SessionMgrImpl& m = *m_impl;
    EBBankProfile bank;
    if (!EBCache::GetBankProfile(bid, bank) || bank.url.empty())
      return m.Record(bid, "Financial institution information", kEBStatusBrokenLink,
                      "Lorvanix has no server address for the financial institution.", false);
    // The branding first: it may name another server for the profile. A branding that
    // cannot be had leaves the bank as it was and the profile is asked for all the same.
    std::string problem;
    bool brandingTaken = OlSession::DownloadBranding(bid, problem);
    if (brandingTaken) {
      EBCache::GetBankProfile(bid, bank);
    } else {
      Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE,
                         "OLEngine: branding of " + std::to_string(bid) + ": " + problem);
    }
    std::vector<SessionPart> parts(1);
    parts[0].request = OlSession::ProfileRequest();
    parts[0].what = "Financial institution information";
    EBStatus status = m.Exchange(bid, bank, nullptr, parts, "Financial institution information");
    OnlineSummary* summary = m.Summary();
    if (brandingTaken && summary)
      summary->AddItem("Financial institution branding",
                       {"The branding of " + bank.name + " was updated."});
    return status;
  });
}

namespace {

// The banks a branding run is for: those of the list, else the one bank.
std::vector<uint32_t> BanksToBrand(uint32_t bid, OEDynamicArrayString* bids) {
  if (!bids || bids->GetCount() == 0) return {bid};
  std::vector<uint32_t> banks;
  for (int i = 0; i < bids->GetCount(); ++i)
    if (auto each = static_cast<uint32_t>(std::strtoul(bids->GetAt(i).c_str(), nullptr, 10)))
      banks.push_back(each);
  return banks;
}

}  // namespace

EBStatus SessionMgr::UpdateBrandAndProf(uint32_t bid, OEDynamicArrayString* bids,
                                        const SessionParamBlock& params) {
  return Guard("UpdateBrandAndProf", [&] {
    // Every bank is branded; the run answers the first that failed.
    EBStatus status = kEBStatusOk;
    for (uint32_t each : BanksToBrand(bid, bids)) {
      EBStatus one = GetInitialBrandAndProfile(each, params);
      if (status == kEBStatusOk) status = one;
    }
    return status;
  });
}

EBStatus SessionMgr::UpdateBrandAndProfAndMarketing(uint32_t bid, OEDynamicArrayString* bids,
                                                    const SessionParamBlock& params) {
  return Guard("UpdateBrandAndProfAndMarketing", [&] {
    EBStatus status = UpdateBrandAndProf(bid, bids, params);
    // The offers come from the marketing server, not the bank's: a bank whose profile could not
    // be had still gets them. What they could not bring is told, but the run is the profile's.
    OnlineSummary* summary = m_impl->Summary();
    for (uint32_t each : BanksToBrand(bid, bids)) {
      MktMsgReport report = UpdateMarketingMessages(each, false);
      const char* known = EBCache::MapBIDToBankName(each);
      std::string bank = known ? known : "financial institution " + std::to_string(each);
      std::string line =
          report.status == kEBStatusOk
              ? "The offers of " + bank + " are up to date."
              : "The offers of " + bank + " could not be brought up to date: " + report.error + ".";
      SessionMgrImpl::Note("Marketing messages of " + std::to_string(each), report.status);
      if (summary) summary->AddItem("Marketing messages", {line});
    }
    return status;
  });
}

EBStatus SessionMgr::UpdateSingleBrand(uint32_t bid, const SessionParamBlock& params) {
  return GetInitialBrandAndProfile(bid, params);
}

EBStatus SessionMgr::GetFIList(const SessionParamBlock& /*params*/, SendQ* sendQ) {
  return Guard("GetFIList", [&] {
    SessionMgrImpl& m = *m_impl;
    int filled = 0;
    for (short i = 0; sendQ && i < sendQ->NumItems(); ++i) {
      OnlineQItem* item = sendQ->GetItem(i);
      if (item->GetKind() != OnlineQItem::kFIList) continue;
      auto* request = static_cast<OnlineQItemFIList*>(item);
      EBVoidPtrArray* list = request->GetList();
      for (int32_t b = 0; list && b < EBCache::GetNumBanks(); ++b) {
        EBBankInfoItem info{};
        if (!EBCache::GetBankInfoItem(b, info)) continue;
        auto* entry = new OlFIListEntry();  // the list's receiver deletes it
        entry->bid = EBCache::MapBankNameToBID(info.name);
        std::memcpy(entry->name, info.name, sizeof entry->name);
        entry->ofx = EBCache::IsBankOFX(info.name);
        request->AddBankRecord(entry);
      }
      item->SetStatus(kEBStatusOk);
      ++filled;
      if (OnlineSummary* summary = m.Summary())
        summary->AddItem("Financial institutions", {[&] {
                           int32_t listed = list ? request->GetNumBankRecords() : 0;
                           return listed == 1 ? std::string("1 financial institution is listed.")
                                              : std::to_string(listed) +
                                                    " financial institutions are listed.";
                         }()});
    }
    if (!filled)
      return m.Record(0, "Financial institution list", kEBStatusNothingToSend,
                      GetEBStatusText(kEBStatusNothingToSend), false);
    return m.Record(0, "Financial institution list", kEBStatusOk, "", true);
  });
}

void SessionMgr::AbortConnection() { m_impl->abort = true; }

void SessionMgr::EndConnection(void* /*reserved*/, short /*hangUp*/) { m_impl->connected = false; }

short SessionMgr::AlreadyConnected() const { return m_impl->connected ? 1 : 0; }

void SessionMgr::AddSessionErrorsToSummary(OnlineSummary* summary) {
  SessionMgrImpl& m = *m_impl;
  for (; summary && m.errorsReported < m.errors.size(); ++m.errorsReported) {
    const SessionMgrImpl::ItemError& e = m.errors[m.errorsReported];
    summary->AddError(e.heading, e.text);
  }
}

short SessionMgr::AnySessionsSucceeded() const {
  for (const SessionResult& r : m_impl->results)
    if (r.succeeded) return 1;
  return 0;
}

EBStatus SessionMgr::GetLastOnlineError() const {
  for (auto it = m_impl->results.rbegin(); it != m_impl->results.rend(); ++it)
    if (it->status != kEBStatusOk) return it->status;
  return kEBStatusOk;
}

OEString SessionMgr::GetLastOnlineErrorString() const {
  for (auto it = m_impl->results.rbegin(); it != m_impl->results.rend(); ++it)
    if (it->status != kEBStatusOk) return OEString(it->text.c_str());
  return OEString();
}

const std::vector<SessionMgr::SessionResult>& SessionMgr::GetResults() const {
  return m_impl->results;
}

const std::vector<OEMessageSetRs>& SessionMgr::GetStatements() const { return m_impl->statements; }

void SessionMgr::SetStoreWhileReading(bool on) { m_impl->storeWhileReading = on; }

const std::vector<OEMessageSetRs>& SessionMgr::GetAccountInfo() const { return m_impl->accounts; }

// Writing a session's OFX request and reading a bank's answer into what the engine hands on.
#include "olengine/session/ofx_exchange.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>

#include "host/preflib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"
#include "hostenv/clock.h"

#include "olengine/ofx/ofx_writer.h"

namespace OlSession {

namespace {

// The request message sets in the order the standard gives them.
constexpr const char* kMessageSetOrder[] = {
    "SIGNONMSGSRQV1",  "SIGNUPMSGSRQV1",    "BANKMSGSRQV1",     "CREDITCARDMSGSRQV1",
    "INVSTMTMSGSRQV1", "INTERXFERMSGSRQV1", "WIREXFERMSGSRQV1", "BILLPAYMSGSRQV1",
    "EMAILMSGSRQV1",   "SECLISTMSGSRQV1",   "PRESDIRMSGSRQV1",  "PRESDLVMSGSRQV1",
    "PROFMSGSRQV1",
};

// An unlisted message set gets the table's size, 13, as its rank, so WriteRequest puts it after
// the listed sets instead of dropping it.
size_t OrderOf(const std::string& messageSet) {
  for (size_t i = 0; i < std::size(kMessageSetOrder); ++i)
    if (messageSet == kMessageSetOrder[i]) return i;
  return std::size(kMessageSetOrder);
}

// Overload for strings the caller keeps: the source stays whole. The rvalue overload below may
// empty its argument, so which one a call picks decides whether the text can still be read
// afterwards.
std::string HostText(const std::string& utf8) { return Util::Utf8ToCp1252(utf8); }

// Most bank texts are ASCII, the same in both charsets: those are taken as they are.
std::string HostText(std::string&& utf8) {
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) return Util::Utf8ToCp1252(utf8);
  // Pure ASCII: the buffer itself is handed over, with no conversion and no copy.
  return std::move(utf8);
}
std::string Utf8(const std::string& host) { return Util::Cp1252ToUtf8(host); }

// Host text of a bank's text; where that narrows it, the text as sent is kept beside it.
std::string HostText(std::string&& utf8, std::string& asSent, int32_t& narrowed) {
  // A copy goes into the conversion, so utf8 is still whole for the comparison and the move that
  // follow.
  std::string host = HostText(std::string(utf8));
  // Equal sizes settle the common ASCII case without converting back. A differing size alone is no
  // loss: "é" is two bytes in UTF-8 and one in Windows-1252, yet comes back the same. A Greek
  // letter has no Windows-1252 code, so the round trip differs and the sent text is kept.
  if (host.size() != utf8.size() && Util::Cp1252ToUtf8(host) != utf8) {
    asSent = std::move(utf8);
    ++narrowed;
  }
  return host;
}

// The same into out, keeping its buffer: a row read as the file is read costs no allocation.
void AssignHostText(const std::string& utf8, std::string& out) {
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      out = Util::Utf8ToCp1252(utf8);
      return;
    }
  }
  // assign writes into the buffer out already has, where returning a new string would replace it
  // on each row.
  out.assign(utf8);
}

void AssignHostText(const std::string& utf8, std::string& out, std::string& asSent,
                    int32_t& narrowed) {
  AssignHostText(utf8, out);
  // The row object is reused, so a text kept for an earlier row must go before this one is judged;
  // otherwise a plain name would carry the previous row's as-sent text.
  asSent.clear();
  if (out.size() != utf8.size() && Util::Cp1252ToUtf8(out) != utf8) {
    asSent.assign(utf8);
    ++narrowed;
  }
}

// Formats in UTC, whatever the machine's time zone, which the "[0:GMT]" of OfxTime relies on. With
// a four-digit year the longest text made here is 25 characters, so it fits the 40-byte buffer
// with its terminator.
std::string Formatted(int64_t seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// The OFX ACCTTYPE of a bank account, or null for a type that has none. Credit cards also give
// null here: AccountAggregate handles them before it asks, since a card aggregate carries no
// ACCTTYPE.
const char* AccountTypeName(EBAccountType type) {
  switch (type) {
    case kEBChecking:
      return "CHECKING";
    case kEBSavings:
      return "SAVINGS";
    case kEBMoneyMarket:
      return "MONEYMRKT";
    case kEBCreditLine:
      return "CREDITLINE";
    default:
      return nullptr;
  }
}

// Puts a request into its transaction wrapper. TRNUID is added first because OFX aggregates have a
// fixed element order; the same holds for the order of Add calls in the request builders below.
Ofx::Element Wrapped(const char* wrapper, const std::string& trnUid, Ofx::Element inner) {
  Ofx::Element trn(wrapper);
  trn.Add("TRNUID", trnUid);
  trn.Add(std::move(inner));
  return trn;
}

OEDateTime ToEngineDate(const Ofx::DateTime& d) {
  // A date the bank did not give becomes a default OEDateTime, not one built from empty fields. No
  // time zone shift is applied here.
  if (!d.IsSet()) return OEDateTime();
  return OEDateTime(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

// A transaction as the engine hands it to the host, into tx (whose buffers are kept).
void ToStatementTx(const Ofx::Transaction& t, OEBankStatementTx& tx, int32_t& narrowed) {
  tx.trnType = static_cast<int32_t>(t.trnType);
  tx.posted = ToEngineDate(t.dtPosted);
  tx.user = ToEngineDate(t.dtUser);
  tx.amountCents = t.amount.ToCents();
  tx.amount = t.amount.ToText();
  AssignHostText(t.fitId, tx.fitId);
  AssignHostText(t.checkNum, tx.checkNum);
  AssignHostText(t.refNum, tx.refNum);
  AssignHostText(t.sic, tx.sic);
  AssignHostText(t.payeeId, tx.payeeId);
  // The plain name wins; the name inside the payee aggregate is used only when it is empty. Only
  // name and memo keep their as-sent form and count as narrowed; the ids above are converted
  // without that record.
  AssignHostText(!t.name.empty() ? t.name : t.payee.name, tx.name, tx.nameAsSent, narrowed);
  AssignHostText(t.memo, tx.memo, tx.memoAsSent, narrowed);
}

// A statement as far as it is read, for the store to find its account: kind, account and the
// days its transaction list covers.
void ToStatementHead(const Ofx::StatementSoFar& statement, OEMessageSetRs& set) {
  bool card = statement.kind == Ofx::StatementKind::kCreditCard;
  // The head object is reused from statement to statement, so it is emptied first. Whatever this
  // statement lacks, such as a bank id on a card, then stays at its default and is not inherited
  // from the one before.
  set = OEMessageSetRs();
  set.kind = card ? OEMessageSetRs::kCreditCardStatement : OEMessageSetRs::kBankStatement;
  set.messageSet = card ? "CREDITCARDMSGSRSV1" : "BANKMSGSRSV1";
  set.aggregate = card ? "CCSTMTTRNRS" : "STMTTRNRS";
  if (const Ofx::Element* account = statement.body.Child(card ? "CCACCTFROM" : "BANKACCTFROM")) {
    set.bankId = HostText(account->TextAt("BANKID"));
    set.acctId = HostText(account->TextAt("ACCTID"));
    set.acctType = HostText(account->TextAt("ACCTTYPE"));
  }
  Ofx::DateTime date;
  // A missing or unreadable date leaves the field unset; it does not stop the statement.
  if (Ofx::ParseDateTime(statement.body.TextAt("BANKTRANLIST/DTSTART"), date))
    set.dtStart = ToEngineDate(date);
  if (Ofx::ParseDateTime(statement.body.TextAt("BANKTRANLIST/DTEND"), date))
    set.dtEnd = ToEngineDate(date);
}

// Receives the reader's callbacks and files them into the Response it refers to, which must
// outlive it, as must the stream. With a stream, transactions are passed on one at a time while
// the data is still being read; without one, OnTransaction declines them with false.
class Collector : public Ofx::Handler {
 public:
  explicit Collector(Response& out, TransactionTaker* stream = nullptr)
      : m_out(out), m_stream(stream) {}
  void OnSignOn(const Ofx::SignOnResponse& signOn) override {
    if (m_out.hasSignOn) return;  // the first sign-on counts
    m_out.hasSignOn = true;
    m_out.signOn = signOn;
  }
  bool OnTransaction(const Ofx::StatementSoFar& statement,
                     const Ofx::Transaction& transaction) override {
    if (!m_stream) return false;
    // The head is built once per statement, at its first row, from what has been read by then.
    // Later rows of the same statement reuse it without refreshing it.
    if (statement.number != m_headNumber) {
      ToStatementHead(statement, m_head);
      m_headNumber = statement.number;
    }
    // The count is not passed on for streamed rows; the as-sent texts in the row itself show what
    // was narrowed.
    int32_t narrowed = 0;
    ToStatementTx(transaction, m_tx, narrowed);
    return m_stream->Take(statement.number, m_head, m_tx);
  }
  void OnStatement(Ofx::Statement statement) override {
    // Close comes before the push_back, because the move there leaves the local statement without
    // its contents.
    if (m_stream) m_stream->Close(statement.number, statement.status);
    m_out.statements.push_back(std::move(statement));
  }
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    // The sign-on answer arrives through OnSignOn, so it is not listed a second time among the
    // aggregates.
    if (aggregate.Name() == "SONRS") return;
    Response::Aggregate a;
    a.messageSet = std::string(messageSet);
    a.tree = aggregate;
    a.trnUid = aggregate.TextAt("TRNUID");
    a.status = Ofx::ReadStatusAggregate(aggregate.Child("STATUS"));
    m_out.aggregates.push_back(std::move(a));
  }

 private:
  Response& m_out;
  TransactionTaker* m_stream;
  OEMessageSetRs m_head;  // of the statement being read, for the stream
  int m_headNumber = 0;
  OEBankStatementTx m_tx;  // each row in turn, its buffers kept
};

// The closing of a CCSTMTENDRS: its CCCLOSING with the latest DTCLOSE. A closing without a
// readable DTCLOSE and BALCLOSE says nothing a payment could use and is passed over.
Ofx::CardClosing LatestClosing(const Ofx::Element& endRs) {
  Ofx::CardClosing latest;
  for (const Ofx::Element* c : endRs.ChildrenNamed("CCCLOSING")) {
    Ofx::CardClosing read;
    if (!Ofx::ParseDateTime(c->TextAt("DTCLOSE"), read.dtClose) ||
        !Ofx::ParseAmount(c->TextAt("BALCLOSE"), read.balClose))
      continue;
    const std::string& due = c->TextAt("DTPMTDUE");
    // The due date and minimum payment are optional: an unreadable one is reset to unset, so
    // nothing half-parsed stays in it, and the closing itself still counts.
    if (!due.empty() && !Ofx::ParseDateTime(due, read.dtPmtDue)) read.dtPmtDue = Ofx::DateTime{};
    const std::string& minimum = c->TextAt("MINPMTDUE");
    if (!minimum.empty() && !Ofx::ParseAmount(minimum, read.minPmtDue))
      read.minPmtDue = Ofx::Amount{};
    read.present = true;
    // With equal closing times the one listed later wins, because of the >=.
    if (!latest.present || Ofx::ToUnixSeconds(read.dtClose) >= Ofx::ToUnixSeconds(latest.dtClose))
      latest = read;
  }
  return latest;
}

// Card closings come in a response of their own (CCSTMTENDTRNRS) beside the card statement;
// each goes with the card statement of its account, so it is stored with that statement.
void AttachCardClosings(Response& out) {
  for (const Response::Aggregate& a : out.aggregates) {
    // Accepts the closing response either as the aggregate itself or as a child of its transaction
    // wrapper.
    const Ofx::Element* endRs =
        a.tree.Name() == "CCSTMTENDRS" ? &a.tree : a.tree.Child("CCSTMTENDRS");
    if (!endRs) continue;
    const std::string& acctId = endRs->TextAt("CCACCTFROM/ACCTID");
    // An empty id would match any card statement whose own account id is empty, so such a closing
    // is left out.
    if (acctId.empty()) continue;
    Ofx::CardClosing closing = LatestClosing(*endRs);
    if (!closing.present) continue;
    for (Ofx::Statement& s : out.statements) {
      if (s.kind != Ofx::StatementKind::kCreditCard || s.account.acctId != acctId) continue;
      // Several responses may name the same account: the latest closing stays, and on a tie the
      // one read later. There is no break, so each card statement of the account gets it.
      if (!s.closing.present ||
          Ofx::ToUnixSeconds(closing.dtClose) >= Ofx::ToUnixSeconds(s.closing.dtClose))
        s.closing = closing;
    }
  }
}

// Turns the reader's status and issues into the outcome. It must run after reader.Finish(), and it
// moves out away, so callers return its result and do not touch their own Response again. Each
// failing path first resets out, which drops statements and aggregates already collected. Rows
// given to a stream have left by then, so the outcome has to be looked at there too.
Response Finish(Ofx::Reader& reader, Ofx::ReadStatus status, Response& out, bool requireEnd) {
  if (status == Ofx::ReadStatus::kNotOfx) {
    out = Response{};
    out.outcome = Response::Outcome::kNotOfx;
    return std::move(out);
  }
  if (status == Ofx::ReadStatus::kUnreadable) {
    out = Response{};
    out.outcome = Response::Outcome::kUnreadable;
    return std::move(out);
  }
  // An error of the data anywhere (a statement refused, an aggregate cut) or an end before
  // </OFX> means the data stopped short: none of it is used, so nothing is half taken. A
  // bank's error status is an answer, not damage.
  std::string problem;
  for (const Ofx::Issue& issue : reader.Issues()) {
    if (issue.kind == Ofx::IssueKind::kServerStatus) continue;
    // Only a caller that asks for the end has a missing </OFX> treated as damage by this test. An
    // issue of error severity counts as damage either way.
    bool cut = requireEnd && issue.kind == Ofx::IssueKind::kUnclosed && issue.element == "OFX";
    if (issue.severity == Ofx::Severity::kError || cut) {
      problem = issue.message;
      break;
    }
  }
  if (!problem.empty()) {
    out = Response{};
    out.outcome = Response::Outcome::kDamaged;
    out.problem = HostText(problem);
    return std::move(out);
  }
  out.outcome = Response::Outcome::kRead;
  for (const Ofx::Issue& issue : reader.Issues())
    if (issue.kind == Ofx::IssueKind::kLeftOpen) out.leftOpen.push_back(HostText(issue.message));
  // Done only once everything is collected, so a closing finds its statement whichever of the two
  // came first in the data.
  AttachCardClosings(out);
  return std::move(out);  // out is the caller's own, about to be returned: no copy
}

}  // namespace

const char* const kAnonymousUser = "anonymous00000000000000000000000";

// Makes 32 uppercase hex digits from 16 bytes, two per byte with the high half first: 0xAF gives
// "AF".
std::string NewTrnUid() {
  unsigned char bytes[16];
  if (!LXRandomBytes(bytes, sizeof bytes)) {
    // Unique enough within a run when the generator is not available: clock and a counter.
    static uint64_t counter = 0;
    // The shift binds before the |, so the seconds sit above the low 20 bits and the counter fills
    // those. Ids made within one second thus differ by the counter, which starts at 1.
    uint64_t value = static_cast<uint64_t>(std::time(nullptr)) << 20 | ++counter;
    // The eight bytes of value are written lowest first and then repeated to fill all sixteen. For
    // the first id of a run the text starts with "01", and its second half equals its first.
    for (size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(value >> (8 * (i % 8)));
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string id;
  for (unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

// The milliseconds are fixed text: 0 seconds gives "19700101000000.000[0:GMT]".
std::string OfxTime(int64_t seconds) { return Formatted(seconds, "%Y%m%d%H%M%S.000[0:GMT]"); }
// The day is the UTC day and the time of day is dropped: 86400 gives "19700102".
std::string OfxDate(int64_t seconds) { return Formatted(seconds, "%Y%m%d"); }

// Builds the account aggregate under the name the caller gives for its kind, so one function can
// serve different roles of an account. Returns false, with out untouched, for an account type that
// OFX bank accounts have no name for here.
bool AccountAggregate(const char* bankName, const char* cardName, const EBAcctSetupItem& account,
                      Ofx::Element& out) {
  if (account.accountType == kEBCreditCard) {
    out = Ofx::Element(cardName);
    out.Add("ACCTID", Utf8(Util::FieldText(account.accountNumber)));
    return true;
  }
  const char* type = AccountTypeName(account.accountType);
  if (!type) return false;
  out = Ofx::Element(bankName);
  out.Add("BANKID", Utf8(Util::FieldText(account.routing)));
  out.Add("ACCTID", Utf8(Util::FieldText(account.accountNumber)));
  out.Add("ACCTTYPE", type);
  return true;
}

// Asks for transactions from the day of start onwards; no DTEND is sent, so the range has no upper
// limit. On false the part already has a new trnUid but no aggregate or message set from this
// call, so it must not be sent.
bool StatementRequest(const EBAcctSetupItem& account, int64_t start, RequestPart& part) {
  Ofx::Element inctran("INCTRAN");
  inctran.Add("DTSTART", OfxDate(start));
  inctran.Add("INCLUDE", "Y");
  part.trnUid = NewTrnUid();
  Ofx::Element from;
  if (!AccountAggregate("BANKACCTFROM", "CCACCTFROM", account, from)) return false;
  if (account.accountType == kEBCreditCard) {
    Ofx::Element rq("CCSTMTRQ");
    rq.Add(std::move(from));
    rq.Add(std::move(inctran));
    part.messageSet = "CREDITCARDMSGSRQV1";
    part.aggregate = Wrapped("CCSTMTTRNRQ", part.trnUid, std::move(rq));
    return true;
  }
  Ofx::Element rq("STMTRQ");
  rq.Add(std::move(from));
  rq.Add(std::move(inctran));
  part.messageSet = "BANKMSGSRQV1";
  part.aggregate = Wrapped("STMTTRNRQ", part.trnUid, std::move(rq));
  return true;
}

RequestPart AccountInfoRequest() {
  RequestPart part;
  part.trnUid = NewTrnUid();
  part.messageSet = "SIGNUPMSGSRQV1";
  Ofx::Element rq("ACCTINFORQ");
  // A date this old says that the client holds no account list yet, so whatever list the bank has
  // counts as newer. ProfileRequest does the same with DTPROFUP.
  rq.Add("DTACCTUP", "19700101");
  part.aggregate = Wrapped("ACCTINFOTRNRQ", part.trnUid, std::move(rq));
  return part;
}

RequestPart ProfileRequest() {
  RequestPart part;
  part.trnUid = NewTrnUid();
  part.messageSet = "PROFMSGSRQV1";
  Ofx::Element rq("PROFRQ");
  // NONE tells the server that this client does not route message sets to different addresses.
  rq.Add("CLIENTROUTING", "NONE");
  rq.Add("DTPROFUP", "19700101");
  part.aggregate = Wrapped("PROFTRNRQ", part.trnUid, std::move(rq));
  return part;
}

// Builds the whole document as one tree: sign-on, optional PIN change, then the parts grouped by
// message set. The parts are copied into the tree and stay unchanged. Each reference from Add is
// used only until the next Add to the same parent, a rule to keep when adding elements here.
std::string WriteRequest(const SignOn& signOn, const std::vector<RequestPart>& parts,
                         std::string* pinChangeTrnUid) {
  Ofx::Element root("OFX");
  Ofx::Element& signOnSet = root.Add("SIGNONMSGSRQV1");
  Ofx::Element& sonrq = signOnSet.Add("SONRQ");
  sonrq.Add("DTCLIENT", OfxTime(Host::Now()));
  sonrq.Add("USERID", Utf8(signOn.userId));
  sonrq.Add("USERPASS", Utf8(signOn.password.Text()));
  sonrq.Add("LANGUAGE", "ENG");
  // FI is written only when it would hold something; an empty aggregate is avoided, and either of
  // its two fields may be missing.
  if (!signOn.fiOrg.empty() || !signOn.fiId.empty()) {
    Ofx::Element& fi = sonrq.Add("FI");
    if (!signOn.fiOrg.empty()) fi.Add("ORG", Utf8(signOn.fiOrg));
    if (!signOn.fiId.empty()) fi.Add("FID", Utf8(signOn.fiId));
  }
  sonrq.Add("APPID", Utf8(signOn.appId));
  sonrq.Add("APPVER", Utf8(signOn.appVer));
  // The PIN change travels inside the sign-on set, while SONRQ still signs on with the current
  // password. The id is handed out so that the caller can find the matching answer; without a new
  // password pinChangeTrnUid is left as it was.
  if (!signOn.newPassword.empty()) {
    std::string trnUid = NewTrnUid();
    if (pinChangeTrnUid) *pinChangeTrnUid = trnUid;
    Ofx::Element rq("PINCHRQ");
    rq.Add("USERID", Utf8(signOn.userId));
    rq.Add("NEWUSERPASS", Utf8(signOn.newPassword.Text()));
    signOnSet.Add(Wrapped("PINCHTRNRQ", trnUid, std::move(rq)));
  }

  std::vector<const RequestPart*> ordered;
  for (const RequestPart& part : parts) ordered.push_back(&part);
  // Stable, so parts of one message set keep the order the caller gave them. Pointers are sorted,
  // which spares copying the aggregates twice.
  std::stable_sort(ordered.begin(), ordered.end(), [](const RequestPart* a, const RequestPart* b) {
    return OrderOf(a->messageSet) < OrderOf(b->messageSet);
  });
  Ofx::Element* set = nullptr;
  std::string current;
  for (const RequestPart* part : ordered) {
    // Opens a new set element only when the name changes. That gives one element per listed
    // message set because the sort has put its parts next to each other: two STMTTRNRQ parts share
    // one BANKMSGSRQV1.
    if (!set || part->messageSet != current) {
      set = &root.Add(part->messageSet);
      current = part->messageSet;
    }
    set->Add(part->aggregate);
  }
  Ofx::WriteOptions options;
  options.format = Ofx::WriteFormat::kSgml;
  options.version = 102;
  std::string document = Ofx::WriteDocument(root, options);
  // The tree's copies of the PINs are wiped before it goes; the caller wipes the document.
  for (const char* path :
       {"SIGNONMSGSRQV1/SONRQ/USERPASS", "SIGNONMSGSRQV1/PINCHTRNRQ/PINCHRQ/NEWUSERPASS"}) {
    // This has to follow WriteDocument, which needs the texts. Without a PIN change the second
    // path finds nothing and is passed over.
    if (const Ofx::Element* secret = root.Find(path)) {
      // Text() gives read-only access; the cast lets the bytes be overwritten in the element's own
      // buffer, where assigning a new string could leave the old ones behind.
      std::string& text = const_cast<std::string&>(secret->Text());
      if (!text.empty()) WipeSensitiveBuffer(text.data(), text.size());
    }
  }
  return document;
}

Response ReadResponse(std::string_view data, bool requireEnd) {
  Response out;
  Collector collector(out);
  Ofx::Reader reader(collector);
  // The result of Feed is not needed: Finish gives the status that decides the outcome.
  reader.Feed(data);
  Ofx::ReadStatus status = reader.Finish();
  return Finish(reader, status, out, requireEnd);
}

Response ReadResponseFile(const char* path, TransactionTaker* stream) {
  Response out;
  Collector collector(out, stream);
  Ofx::Reader reader(collector);
  std::FILE* file = path ? Util::_LXfopen(path, "rb", LX_HERE) : nullptr;
  if (!file) {
    out.outcome = Response::Outcome::kUnreadable;
    return out;
  }
  char buffer[64 * 1024];
  bool failed = false;
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, file);
    // failed stays false on this way out, so the status from reader.Finish() decides the outcome,
    // not a read error.
    if (n > 0 && !reader.Feed(buffer, n)) break;  // not OFX: the rest does not matter
    // A short read is either the end or an error, and only ferror tells which. A file of exactly
    // 64 KB takes a second fread, which returns 0 and ends the loop here.
    if (n < sizeof buffer) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  std::fclose(file);
  // Data cut off by a read error is dropped before the reader is finished, and the stream gets no
  // Read call.
  if (failed) {
    out = Response{};
    out.outcome = Response::Outcome::kUnreadable;
    return out;
  }
  Ofx::ReadStatus status = reader.Finish();
  // Tells the stream that the data has been read through. It comes before the check for damage, so
  // it is no sign that the answer was accepted; the returned outcome says that.
  if (stream) stream->Read();
  // A file must reach its </OFX>; one that ends earlier is reported as damaged.
  return Finish(reader, status, out, true);
}

// Uses up the statement's transactions: their texts are moved out and the deque is empty
// afterwards, so a second call would give a set without rows. The account, dates and balances are
// only read.
OEMessageSetRs ToMessageSet(Ofx::Statement& statement, const std::string& messageSet) {
  OEMessageSetRs set;
  bool card = statement.kind == Ofx::StatementKind::kCreditCard;
  set.kind = card ? OEMessageSetRs::kCreditCardStatement : OEMessageSetRs::kBankStatement;
  set.messageSet = messageSet;
  set.aggregate = card ? "CCSTMTTRNRS" : "STMTTRNRS";
  set.trnUid = HostText(statement.trnUid);
  // A missing STATUS is given as 0, the OFX code for success, so the two cannot be told apart from
  // this field.
  set.statusCode = statement.status.present ? statement.status.code : 0;
  set.bankId = HostText(statement.account.bankId);
  set.acctId = HostText(statement.account.acctId);
  set.acctType = HostText(statement.account.acctType);
  set.curDef = HostText(statement.curDef);
  set.dtStart = ToEngineDate(statement.dtStart);
  set.dtEnd = ToEngineDate(statement.dtEnd);
  // The flags separate a balance of zero from one the bank did not send; the cents mean something
  // only where the flag is set.
  if (statement.ledgerBalance.present) {
    set.hasLedgerBalance = true;
    set.ledgerBalanceCents = statement.ledgerBalance.amount.ToCents();
    set.ledgerBalanceDate = ToEngineDate(statement.ledgerBalance.asOf);
  }
  if (statement.availableBalance.present) {
    set.hasAvailableBalance = true;
    set.availableBalanceCents = statement.availableBalance.amount.ToCents();
  }
  if (card && statement.closing.present) {
    set.hasClosing = true;
    set.closingDate = ToEngineDate(statement.closing.dtClose);
    set.paymentDueDate = ToEngineDate(statement.closing.dtPmtDue);
    set.minimumPaymentCents = statement.closing.minPmtDue.ToCents();
    set.closingBalanceCents = statement.closing.balClose.ToCents();
  }
  // The size is taken before the loop below starts to empty the deque.
  set.transactions.reserve(statement.transactions.size());
  // Each read transaction goes as soon as it is taken, so the two forms of a long statement
  // are never both whole in memory.
  std::deque<Ofx::Transaction>& read = statement.transactions;
  for (; !read.empty(); read.pop_front()) {
    Ofx::Transaction& t = read.front();
    OEBankStatementTx& tx = set.transactions.emplace_back();
    tx.trnType = static_cast<int32_t>(t.trnType);
    tx.posted = ToEngineDate(t.dtPosted);
    tx.user = ToEngineDate(t.dtUser);
    tx.amountCents = t.amount.ToCents();
    tx.amount = t.amount.ToText();
    tx.fitId = HostText(std::move(t.fitId));
    tx.checkNum = HostText(std::move(t.checkNum));
    tx.refNum = HostText(std::move(t.refNum));
    tx.sic = HostText(std::move(t.sic));
    tx.payeeId = HostText(std::move(t.payeeId));
    // The same choice of name as in ToStatementTx. narrowedTexts counts texts, not rows, so a row
    // with both name and memo narrowed adds 2.
    tx.name = HostText(std::move(!t.name.empty() ? t.name : t.payee.name), tx.nameAsSent,
                       set.narrowedTexts);
    tx.memo = HostText(std::move(t.memo), tx.memoAsSent, set.narrowedTexts);
  }
  return set;
}

// Carries only the identity and status of an answer that is not a statement; its contents stay in
// the aggregate's tree.
OEMessageSetRs ToOtherSet(const Response::Aggregate& aggregate) {
  OEMessageSetRs set;
  set.kind = OEMessageSetRs::kOther;
  set.messageSet = aggregate.messageSet;
  set.aggregate = aggregate.tree.Name();
  set.trnUid = HostText(aggregate.trnUid);
  set.statusCode = aggregate.status.present ? aggregate.status.code : 0;
  return set;
}

// Gives one entry per ACCTINFO, a flat list of bank and card accounts. The result is empty when
// the answer has no ACCTINFORS.
std::vector<OEMessageSetRs> AccountsOf(const Ofx::Element& acctInfoTrnRs) {
  std::vector<OEMessageSetRs> accounts;
  const Ofx::Element* rs = acctInfoTrnRs.Child("ACCTINFORS");
  if (!rs) return accounts;
  for (const Ofx::Element* info : rs->ChildrenNamed("ACCTINFO")) {
    OEMessageSetRs set;
    set.messageSet = "SIGNUPMSGSRSV1";
    set.aggregate = "ACCTINFO";
    // The bank account is looked for first, so an ACCTINFO that holds both kinds is listed as the
    // bank account only.
    if (const Ofx::Element* bank = info->Find("BANKACCTINFO/BANKACCTFROM")) {
      set.bankId = HostText(bank->TextAt("BANKID"));
      set.acctId = HostText(bank->TextAt("ACCTID"));
      set.acctType = HostText(bank->TextAt("ACCTTYPE"));
    } else if (const Ofx::Element* card = info->Find("CCACCTINFO/CCACCTFROM")) {
      set.acctId = HostText(card->TextAt("ACCTID"));
    } else {
      continue;  // investment and bill-pay accounts are not offered here
    }
    set.description = HostText(info->TextAt("DESC"));
    accounts.push_back(std::move(set));
  }
  return accounts;
}

namespace {

// Unlike AccountTypeName this also knows CREDITCARD. 0 stands for a missing or unknown type, and
// the comparison is case-sensitive.
int32_t AccountTypeCode(const std::string& type) {
  if (type == "CHECKING") return 1;
  if (type == "SAVINGS") return 2;
  if (type == "CREDITCARD") return 3;
  if (type == "MONEYMRKT") return 4;
  if (type == "CREDITLINE") return 5;
  return 0;
}

std::unique_ptr<OEBankAccount> BankAccountOf(const Ofx::Element* from) {
  // No account aggregate gives null, so the service built around it can have a null account, which
  // its users must allow for.
  if (!from) return nullptr;
  auto account = std::make_unique<OEBankAccount>();
  account->bankId = HostText(from->TextAt("BANKID")).c_str();
  account->acctId = HostText(from->TextAt("ACCTID")).c_str();
  account->acctType = AccountTypeCode(from->TextAt("ACCTTYPE"));
  return account;
}

}  // namespace

// The fuller form of AccountsOf, which keeps the services of each account apart. It does not
// return null: an answer without ACCTINFORS gives an empty list.
std::unique_ptr<OlAccountInfo> AccountInfoOf(const Ofx::Element& acctInfoTrnRs) {
  auto list = std::make_unique<OlAccountInfo>();
  const Ofx::Element* rs = acctInfoTrnRs.Child("ACCTINFORS");
  if (!rs) return list;
  for (const Ofx::Element* info : rs->ChildrenNamed("ACCTINFO")) {
    auto account = std::make_unique<OEAccountInfo>();
    account->description = HostText(info->TextAt("DESC")).c_str();
    account->phone = HostText(info->TextAt("PHONE")).c_str();
    if (const Ofx::Element* bank = info->Child("BANKACCTINFO")) {
      auto service = std::make_unique<OEBankAccountInfo>();
      service->account = BankAccountOf(bank->Child("BANKACCTFROM"));
      // Only an exact "Y" counts; a missing flag or any other text means that download is not
      // supported.
      service->supportsDownload = bank->TextAt("SUPTXDL") == "Y";
      account->services.push_back(std::move(service));
    }
    // Separate ifs, not a chain: an ACCTINFO with BANKACCTINFO and BPACCTINFO gives one account
    // with two services, the bank one first.
    if (const Ofx::Element* billPay = info->Child("BPACCTINFO")) {
      auto service = std::make_unique<OEBillPayAccountInfo>();
      service->account = BankAccountOf(billPay->Child("BANKACCTFROM"));
      account->services.push_back(std::move(service));
    }
    if (const Ofx::Element* card = info->Child("CCACCTINFO")) {
      auto service = std::make_unique<OECCAccountInfo>();
      // Without CCACCTFROM the card service is still listed, with no account set here.
      if (const Ofx::Element* from = card->Child("CCACCTFROM")) {
        service->account = std::make_unique<OECCAccount>();
        service->account->acctId = HostText(from->TextAt("ACCTID")).c_str();
      }
      service->supportsDownload = card->TextAt("SUPTXDL") == "Y";
      account->services.push_back(std::move(service));
    }
    // An entry with none of the three services, such as a pure investment account, is left out, so
    // each listed account has at least one service.
    if (!account->services.empty()) list->accounts.push_back(std::move(account));
  }
  return list;
}

}  // namespace OlSession

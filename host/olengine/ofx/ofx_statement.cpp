// Typed reading of bank and credit-card statements, one pass over each transaction's children.
#include "olengine/ofx/ofx_statement.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Ofx {
namespace {

// Indexed by the value of a TransactionType in TransactionTypeName, so the order has to be that of
// the enum. A new type needs its name at the same place here and a case in ParseTransactionType.
constexpr std::string_view kTypeNames[] = {
    "CREDIT", "DEBIT", "INT",     "DIV",  "FEE",       "SRVCHG",      "DEP",       "ATM",   "POS",
    "XFER",   "CHECK", "PAYMENT", "CASH", "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER",
};

// The STMTTRN children known here, leaves and aggregates together; IsLeafField tells them apart.
// The values are also bit numbers in a 32-bit set (see Bit), and leave this file as plain ints in
// which a negative number means no leaf, so they must start at 0 and stay below 32.
enum class TxField {
  kTrnType,
  kDtPosted,
  kDtUser,
  kDtAvail,
  kTrnAmt,
  kFitId,
  kCorrectFitId,
  kCorrectAction,
  kSrvrTid,
  kCheckNum,
  kRefNum,
  kSic,
  kPayeeId,
  kName,
  kExtdName,
  kPayee,
  kBankAcctTo,
  kCcAcctTo,
  kMemo,
  kCurrency,
  kOrigCurrency,
  kUnused,  // standard, but not read here
};

// The field a STMTTRN child names; false for one outside the standard's list. Chosen by
// length, then compared at a size known where it is compiled: no call per child's name.
template <size_t N>
bool Is(std::string_view name, const char (&text)[N]) {
  // N counts the literal's closing zero, so N - 1 characters are compared. The length of `name` is
  // not looked at: the caller must have matched it first, as the switches on size do, or memcmp
  // could read past its end.
  return std::memcmp(name.data(), text, N - 1) == 0;
}

// Each literal must stand under the case of its own length. Under a smaller case the compare would
// run past the name; under a larger one a name would match by its first characters alone. `field`
// is written only when the answer is true.
bool FieldOf(std::string_view name, TxField& field) {
  auto found = [&field](TxField f) {
    field = f;
    return true;
  };
  switch (name.size()) {
    case 3:
      if (Is(name, "SIC")) return found(TxField::kSic);
      break;
    case 4:
      if (Is(name, "NAME")) return found(TxField::kName);
      if (Is(name, "MEMO")) return found(TxField::kMemo);
      break;
    case 5:
      if (Is(name, "FITID")) return found(TxField::kFitId);
      if (Is(name, "PAYEE")) return found(TxField::kPayee);
      break;
    case 6:
      if (Is(name, "TRNAMT")) return found(TxField::kTrnAmt);
      if (Is(name, "DTUSER")) return found(TxField::kDtUser);
      if (Is(name, "REFNUM")) return found(TxField::kRefNum);
      break;
    case 7:
      if (Is(name, "TRNTYPE")) return found(TxField::kTrnType);
      if (Is(name, "DTAVAIL")) return found(TxField::kDtAvail);
      if (Is(name, "SRVRTID")) return found(TxField::kSrvrTid);
      if (Is(name, "PAYEEID")) return found(TxField::kPayeeId);
      break;
    case 8:
      if (Is(name, "DTPOSTED")) return found(TxField::kDtPosted);
      if (Is(name, "CHECKNUM")) return found(TxField::kCheckNum);
      if (Is(name, "EXTDNAME")) return found(TxField::kExtdName);
      if (Is(name, "CCACCTTO")) return found(TxField::kCcAcctTo);
      if (Is(name, "CURRENCY")) return found(TxField::kCurrency);
      break;
    case 9:
      // Answered as known although nothing reads it, so that ReadTransaction does not warn of a
      // foreign element.
      if (Is(name, "IMAGEDATA")) return found(TxField::kUnused);
      break;
    case 10:
      if (Is(name, "BANKACCTTO")) return found(TxField::kBankAcctTo);
      break;
    case 12:
      if (Is(name, "CORRECTFITID")) return found(TxField::kCorrectFitId);
      if (Is(name, "ORIGCURRENCY")) return found(TxField::kOrigCurrency);
      break;
    case 13:
      if (Is(name, "CORRECTACTION")) return found(TxField::kCorrectAction);
      if (Is(name, "INV401KSOURCE")) return found(TxField::kUnused);
      break;
    default:
      break;
  }
  return false;
}

// A value's tag as it lies in the bytes: its name, then '>'. Length of the name, 0 when the
// bytes hold another.
template <size_t N>
size_t TagAt(const char* at, size_t room, const char (&name)[N]) {
  // N is the name's length plus one, just the room that the name and its '>' take, and it is
  // tested before any byte is read. For "SIC" N is 4: the bytes "SIC>" give 3, while "SICK", or
  // "SIC" at the end of the bytes, gives 0.
  return room >= N && std::memcmp(at, name, N - 1) == 0 && at[N - 1] == '>' ? N - 1 : 0;
}

// Statement children that are known but not kept. Finish passes over them in silence; a name
// neither read there nor listed here gets a warning.
bool IsUnusedStatementChild(std::string_view name) {
  static constexpr std::string_view kUnused[] = {
      "BANKTRANLISTP", "CASHADVBALAMT", "INTRATE",    "INTRATEPURCH",
      "INTRATECASH",   "INTRATEXFER",   "REWARDINFO", "BALLIST",
  };
  for (std::string_view n : kUnused) {
    if (n == name) return true;
  }
  return false;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// `present` says that the aggregate was there, not that it held a number. One function serves the
// statement's own account and a transfer's other account. Children it does not know are ignored
// without a warning, and a repeated one replaces the value before it.
Account ReadAccount(const Element& e) {
  Account a;
  a.present = true;
  for (const Element& child : e.Children()) {
    const std::string& n = child.Name();
    if (n == "BANKID") {
      a.bankId = child.Text();
    } else if (n == "BRANCHID") {
      a.branchId = child.Text();
    } else if (n == "ACCTID") {
      a.acctId = child.Text();
    } else if (n == "ACCTTYPE") {
      a.acctType = child.Text();
    } else if (n == "ACCTKEY") {
      a.acctKey = child.Text();
    }
  }
  return a;
}

// Like ReadAccount, it marks the payee present whatever its children are and ignores the ones it
// does not know.
Payee ReadPayee(const Element& e) {
  Payee p;
  p.present = true;
  for (const Element& child : e.Children()) {
    const std::string& n = child.Name();
    const std::string& v = child.Text();
    if (n == "NAME") {
      p.name = v;
    } else if (n == "ADDR1") {
      p.addr1 = v;
    } else if (n == "ADDR2") {
      p.addr2 = v;
    } else if (n == "ADDR3") {
      p.addr3 = v;
    } else if (n == "CITY") {
      p.city = v;
    } else if (n == "STATE") {
      p.state = v;
    } else if (n == "POSTALCODE") {
      p.postalCode = v;
    } else if (n == "COUNTRY") {
      p.country = v;
    } else if (n == "PHONE") {
      p.phone = v;
    }
  }
  return p;
}

// Answers what is wrong with the value, empty when nothing.
std::string ReadCurrency(const Element& e, CurrencyInfo& c) {
  // Set before the rate is parsed, so that ClearTransaction also empties a currency whose rate was
  // bad.
  c.present = true;
  c.symbol = e.TextAt("CURSYM");
  const std::string& rate = e.TextAt("CURRATE");
  if (!ParseAmount(rate, c.rate)) return e.Name() + " CURRATE " + Quoted(rate) + " is not a number";
  return {};
}

// Has to clear each field that ReadAccount can set: one left out would carry over into the next
// transaction read into the same object.
void ClearAccount(Account& a) {
  a.present = false;
  for (std::string* text : {&a.bankId, &a.branchId, &a.acctId, &a.acctType, &a.acctKey})
    text->clear();
}

void ClearCurrency(CurrencyInfo& c) {
  c.present = false;
  c.rate = Amount{};
  c.symbol.clear();
}

// The dates are cleared whole, flags included, since a transaction without DTUSER, for example,
// must not show the one of the transaction before it.
void ClearDate(DateTime& d) {
  d.year = d.month = d.day = d.hour = d.minute = d.second = d.millis = d.tzOffsetMinutes = 0;
  d.tzName.clear();
  d.hasTime = d.hasSeconds = d.hasMillis = d.hasTz = false;
}

// kTrnType is 0 and gives 1, kTrnAmt is 4 and gives 16. A field numbered 32 or higher would make
// the shift undefined.
constexpr uint32_t Bit(TxField field) { return uint32_t{1} << static_cast<int>(field); }

// Empties a transaction read before, keeping the buffers of its texts for the next one: only
// the values `set` names were written, the rest are empty already.
void ClearTransaction(Transaction& t, uint32_t set) {
  // Each leaf that ReadLeaf stores as text needs a row here. Without one, its value would turn up
  // in later transactions that lack the element. `set` must come from the read that last filled
  // `t`.
  static constexpr std::pair<TxField, std::string Transaction::*> kTexts[] = {
      {TxField::kTrnType, &Transaction::trnTypeText},
      {TxField::kFitId, &Transaction::fitId},
      {TxField::kCorrectFitId, &Transaction::correctFitId},
      {TxField::kCorrectAction, &Transaction::correctAction},
      {TxField::kSrvrTid, &Transaction::srvrTid},
      {TxField::kCheckNum, &Transaction::checkNum},
      {TxField::kRefNum, &Transaction::refNum},
      {TxField::kSic, &Transaction::sic},
      {TxField::kPayeeId, &Transaction::payeeId},
      {TxField::kName, &Transaction::name},
      {TxField::kExtdName, &Transaction::extdName},
      {TxField::kMemo, &Transaction::memo},
  };
  // Number, type and amount are reset without asking `set`, as they hold no text buffer worth
  // keeping.
  t.number = 0;
  t.trnType = TransactionType::kOther;
  if (set & Bit(TxField::kDtPosted)) ClearDate(t.dtPosted);
  if (set & Bit(TxField::kDtUser)) ClearDate(t.dtUser);
  if (set & Bit(TxField::kDtAvail)) ClearDate(t.dtAvail);
  t.amount = Amount{};
  for (const auto& [field, text] : kTexts)
    if (set & Bit(field)) (t.*text).clear();
  // The aggregates are set whole when read, and only then present.
  if (t.payee.present) t.payee = Payee{};
  if (t.accountTo.present) ClearAccount(t.accountTo);
  if (t.currency.present) ClearCurrency(t.currency);
  if (t.origCurrency.present) ClearCurrency(t.origCurrency);
}

// Reads a date that may be absent; answers the fault, empty when none.
std::string ReadOptionalDate(std::string_view name, std::string_view text, DateTime& out) {
  // An empty date is no fault here and leaves `out` as it was. DTPOSTED does not go through this
  // function, as it is required.
  if (text.empty()) return {};
  if (!ParseDateTime(text, out)) return std::string(name) + " " + Quoted(text) + " is not a date";
  return {};
}

// What reading a STMTTRN has found so far.
struct TxRead {
  // These three turn true when the element is seen, even if its value is bad, so that FinishRead
  // does not also call it missing.
  bool hasType = false;
  bool hasPosted = false;
  bool hasAmount = false;
  uint32_t set = 0;  // the leaf values written, for the next ClearTransaction
  std::string fault;
  // Only the first fault is kept. An empty string stands for no fault, so callers can pass on an
  // answer without testing it.
  void Note(std::string f) {
    if (fault.empty()) fault = std::move(f);
  }
};

// A new aggregate field has to be listed here. The default would count it as a leaf, and
// TransactionLeafField would then offer it to be read as plain text.
bool IsLeafField(TxField field) {
  switch (field) {
    case TxField::kPayee:
    case TxField::kBankAcctTo:
    case TxField::kCcAcctTo:
    case TxField::kCurrency:
    case TxField::kOrigCurrency:
    case TxField::kUnused:
      return false;
    default:
      return true;
  }
}

// One child of a STMTTRN that holds a value.
void ReadLeaf(TxField field, std::string_view name, std::string_view v, Transaction& t, TxRead& r,
              IssueList& issues) {
  // Marked before the value is parsed, so that whatever a failed parse left in a date is cleared
  // too.
  r.set |= Bit(field);
  switch (field) {
    case TxField::kTrnType:
      r.hasType = true;
      // The bank's own word is kept beside the type, so an unknown one is not lost when the type
      // becomes kOther. It costs a warning only, while a bad date or amount is a fault.
      t.trnTypeText.assign(v);
      if (!ParseTransactionType(v, t.trnType)) {
        t.trnType = TransactionType::kOther;
        issues.Warn(IssueKind::kUnknownTransactionType, "TRNTYPE",
                    "TRNTYPE " + Quoted(v) + " is not a standard type; read as OTHER");
      }
      break;
    case TxField::kDtPosted:
      r.hasPosted = true;
      if (!ParseDateTime(v, t.dtPosted)) r.Note("DTPOSTED " + Quoted(v) + " is not a date");
      break;
    case TxField::kDtUser:
      r.Note(ReadOptionalDate(name, v, t.dtUser));
      break;
    case TxField::kDtAvail:
      r.Note(ReadOptionalDate(name, v, t.dtAvail));
      break;
    case TxField::kTrnAmt:
      r.hasAmount = true;
      if (!ParseAmount(v, t.amount)) r.Note("amount " + Quoted(v) + " is not a number");
      break;
    case TxField::kFitId:
      t.fitId.assign(v);
      break;
    case TxField::kCorrectFitId:
      t.correctFitId.assign(v);
      break;
    case TxField::kCorrectAction:
      t.correctAction.assign(v);
      break;
    case TxField::kSrvrTid:
      t.srvrTid.assign(v);
      break;
    case TxField::kCheckNum:
      t.checkNum.assign(v);
      break;
    case TxField::kRefNum:
      t.refNum.assign(v);
      break;
    case TxField::kSic:
      t.sic.assign(v);
      break;
    case TxField::kPayeeId:
      t.payeeId.assign(v);
      break;
    case TxField::kName:
      t.name.assign(v);
      break;
    case TxField::kExtdName:
      t.extdName.assign(v);
      break;
    case TxField::kMemo:
      t.memo.assign(v);
      break;
    default:
      break;
  }
}

// What a whole STMTTRN lacks; answers why it cannot be delivered, empty when it can.
std::string FinishRead(const std::string& where, const Transaction& t, TxRead& r,
                       IssueList& issues) {
  // The date and the amount are what a transaction cannot do without: lacking either is a fault,
  // and one fault makes Finish refuse the whole statement. A missing type or FITID is only warned
  // of.
  if (!r.hasPosted) r.Note("it has no DTPOSTED");
  if (!r.hasAmount) r.Note("it has no TRNAMT");
  if (!r.hasType) {
    issues.Warn(IssueKind::kMissingValue, "STMTTRN/TRNTYPE",
                where + ": a transaction has no TRNTYPE; read as OTHER");
  }
  if (t.fitId.empty()) {
    issues.Warn(IssueKind::kMissingValue, "STMTTRN/FITID", where + ": a transaction has no FITID");
  }
  // This empties `r.fault`; afterwards Add uses the returned text and reads only `r.set`.
  return std::move(r.fault);
}

// Reads one STMTTRN; answers why it cannot be delivered, empty when it can.
std::string ReadTransaction(const Element& stmttrn, const std::string& where, Transaction& t,
                            TxRead& r, IssueList& issues) {
  for (const Element& child : stmttrn.Children()) {
    TxField field;
    // `field` has no value until FieldOf answers true, so the foreign child must be left here,
    // before the switch.
    if (!FieldOf(child.Name(), field)) {
      issues.Warn(IssueKind::kSkippedElement, "STMTTRN/" + child.Name(),
                  "element " + child.Name() + " in STMTTRN is not a standard one; skipped");
      continue;
    }
    switch (field) {
      case TxField::kPayee:
        t.payee = ReadPayee(child);
        break;
      case TxField::kBankAcctTo:
      case TxField::kCcAcctTo:
        // Both kinds of target share one field; if a transaction held both, the later would
        // replace the earlier.
        t.accountTo = ReadAccount(child);
        break;
      case TxField::kCurrency:
        // A bad CURRATE counts as a fault of the transaction, so it too refuses the statement.
        r.Note(ReadCurrency(child, t.currency));
        break;
      case TxField::kOrigCurrency:
        r.Note(ReadCurrency(child, t.origCurrency));
        break;
      case TxField::kUnused:
        break;
      default:
        ReadLeaf(field, child.Name(), child.Text(), t, r, issues);
        break;
    }
  }
  return FinishRead(where, t, r, issues);
}

// The same of a STMTTRN read as its leaves alone.
std::string ReadTransaction(const TransactionLeaf* leaves, size_t count, const std::string& where,
                            Transaction& t, TxRead& r, IssueList& issues) {
  for (size_t i = 0; i < count; ++i) {
    // A negative field marks a leaf that FieldOf does not know or does not treat as one. It is
    // skipped without the warning that the tree version gives. Other numbers must be TxField
    // values from TransactionLeafField or TransactionLeafTag, as the cast does not check them.
    if (leaves[i].field < 0) continue;
    ReadLeaf(static_cast<TxField>(leaves[i].field), leaves[i].name, leaves[i].text, t, r, issues);
  }
  return FinishRead(where, t, r, issues);
}

// A balance is present only if its amount could be read. A bad DTASOF leaves it present and costs
// a warning, and neither flaw refuses the statement.
Balance ReadBalance(const Element& e, const std::string& where, IssueList& issues) {
  Balance b;
  const std::string& amount = e.TextAt("BALAMT");
  if (!ParseAmount(amount, b.amount)) {
    issues.Warn(
        IssueKind::kBadValue, e.Name() + "/BALAMT",
        where + ": " + e.Name() + " BALAMT " + Quoted(amount) + " is not a number; left out");
    return b;
  }
  b.present = true;
  const std::string& asOf = e.TextAt("DTASOF");
  if (!asOf.empty() && !ParseDateTime(asOf, b.asOf)) {
    issues.Warn(IssueKind::kBadValue, e.Name() + "/DTASOF",
                where + ": " + e.Name() + " DTASOF " + Quoted(asOf) + " is not a date; left out");
  }
  return b;
}

// The period's dates are not needed to deliver the statement, so a bad one is reported and reading
// goes on.
void ReadStatementDate(const Element& e, const std::string& where, DateTime& out,
                       IssueList& issues) {
  if (!ParseDateTime(e.Text(), out)) {
    issues.Warn(IssueKind::kBadValue, "BANKTRANLIST/" + e.Name(),
                where + ": " + e.Name() + " " + Quoted(e.Text()) + " is not a date; left out");
  }
}

// A warning unless SEVERITY is exactly ERROR. The issue carries the statement's number, so that it
// can be matched to the statement.
void AddServerStatus(const Status& status, const std::string& where, int number,
                     IssueList& issues) {
  std::string text = where + ": server status " + std::to_string(status.code) + " " +
                     status.severity + (status.message.empty() ? "" : ": " + status.message);
  Issue issue{Severity::kWarning, IssueKind::kServerStatus, "STATUS", std::move(text), number, 1};
  if (status.severity == "ERROR") issue.severity = Severity::kError;
  issues.Add(std::move(issue));
}

const char* AccountElementOf(StatementKind kind) {
  return kind == StatementKind::kBank ? "BANKACCTFROM" : "CCACCTFROM";
}

// Works on a body that is still being read, as Add needs. Without the account element it gives an
// Account with `present` false.
Account AccountOf(const Element& body, StatementKind kind) {
  const Element* account = body.Child(AccountElementOf(kind));
  return account ? ReadAccount(*account) : Account{};
}

}  // namespace

// There is no range check: `type` must be one of the enum's values, or the index leaves the table.
std::string_view TransactionTypeName(TransactionType type) {
  return kTypeNames[static_cast<int>(type)];
}

// The match is exact, in capitals and without blanks: "DEBIT" is found, "debit" is not. On false
// `type` stays as it was, and ReadLeaf sets kOther itself.
bool ParseTransactionType(std::string_view name, TransactionType& type) {
  // By length, then each name of that length compared at a size known where it is compiled.
  auto found = [&type](TransactionType t) {
    type = t;
    return true;
  };
  switch (name.size()) {
    case 3:
      if (Is(name, "INT")) return found(TransactionType::kInt);
      if (Is(name, "DIV")) return found(TransactionType::kDiv);
      if (Is(name, "FEE")) return found(TransactionType::kFee);
      if (Is(name, "DEP")) return found(TransactionType::kDep);
      if (Is(name, "ATM")) return found(TransactionType::kAtm);
      if (Is(name, "POS")) return found(TransactionType::kPos);
      break;
    case 4:
      if (Is(name, "XFER")) return found(TransactionType::kXfer);
      if (Is(name, "CASH")) return found(TransactionType::kCash);
      break;
    case 5:
      if (Is(name, "DEBIT")) return found(TransactionType::kDebit);
      if (Is(name, "CHECK")) return found(TransactionType::kCheck);
      if (Is(name, "OTHER")) return found(TransactionType::kOther);
      break;
    case 6:
      if (Is(name, "CREDIT")) return found(TransactionType::kCredit);
      if (Is(name, "SRVCHG")) return found(TransactionType::kSrvChg);
      break;
    case 7:
      if (Is(name, "PAYMENT")) return found(TransactionType::kPayment);
      break;
    case 9:
      if (Is(name, "DIRECTDEP")) return found(TransactionType::kDirectDep);
      if (Is(name, "REPEATPMT")) return found(TransactionType::kRepeatPmt);
      break;
    case 11:
      if (Is(name, "DIRECTDEBIT")) return found(TransactionType::kDirectDebit);
      break;
    default:
      break;
  }
  return false;
}

std::string MaskedAccount(std::string_view acctId) {
  // A number of four characters or fewer would be shown whole; show none of it then.
  if (acctId.size() <= 4) return "...";
  // "12345678" becomes "...5678".
  return "..." + std::string(acctId.substr(acctId.size() - 4));
}

// Statement 2 of a bank with the account 12345678 is called "bank statement 2 (account ...5678)".
// The messages built here use this label, so the full account number stays out of them.
std::string StatementLabel(StatementKind kind, int number, const Account& account) {
  std::string label = kind == StatementKind::kBank ? "bank statement " : "credit-card statement ";
  label += std::to_string(number);
  if (!account.acctId.empty()) label += " (account " + MaskedAccount(account.acctId) + ")";
  return label;
}

bool IsStatementBody(std::string_view name) { return name == "STMTRS" || name == "CCSTMTRS"; }

// A body counts as well as a wrapper, since a statement may come without one; StatementBody
// accepts both shapes.
bool IsStatementAggregate(std::string_view name) {
  return name == "STMTTRNRS" || name == "CCSTMTTRNRS" || IsStatementBody(name);
}

// Looks at direct children only and answers the first body, though a wrapper may hold more. The
// pointer leads into the given tree and is good only as long as that tree; null means that there
// is no body.
const Element* StatementBody(const Element& aggregate) {
  if (IsStatementBody(aggregate.Name())) return &aggregate;
  for (const Element& child : aggregate.Children())
    if (IsStatementBody(child.Name())) return &child;
  return nullptr;
}

int TransactionLeafField(std::string_view name) {
  TxField field;
  // FieldOf must be asked first, as it is what gives `field` its value. The answer is -1 for an
  // aggregate such as PAYEE as well as for an unknown name, so -1 alone does not mean that the
  // element is foreign.
  return FieldOf(name, field) && IsLeafField(field) ? static_cast<int>(field) : -1;
}

// `at` is the first byte of the name, after the '<', and must not lie past `end`, or the room
// would wrap to a huge size. "MEMO>Rent" gives kMemo and a length of 4, without the '>'. On -1
// `length` is untouched. That covers aggregates, foreign names and a tag cut off by `end`, as in
// "TRNA", so the caller cannot conclude that the name is unknown.
int TransactionLeafTag(const char* at, const char* end, size_t& length) {
  size_t room = static_cast<size_t>(end - at);
  TxField field = TxField::kUnused;
  size_t n = 0;
  // Returns whether it matched so that the || chains below stop at the first hit. Their value is
  // dropped; what counts is that `field` and `n` are set.
  auto is = [&](TxField f, size_t matched) {
    if (matched == 0) return false;
    field = f;
    n = matched;
    return true;
  };
  // The shortest tag, "SIC>", takes four bytes. The test also makes the read of at[0] below valid.
  if (room < 4) return -1;
  // The first byte picks the few names to compare; each ends with its '>'.
  switch (at[0]) {
    case 'T':
      is(TxField::kTrnType, TagAt(at, room, "TRNTYPE")) ||
          is(TxField::kTrnAmt, TagAt(at, room, "TRNAMT"));
      break;
    case 'D':
      is(TxField::kDtPosted, TagAt(at, room, "DTPOSTED")) ||
          is(TxField::kDtUser, TagAt(at, room, "DTUSER")) ||
          is(TxField::kDtAvail, TagAt(at, room, "DTAVAIL"));
      break;
    case 'F':
      is(TxField::kFitId, TagAt(at, room, "FITID"));
      break;
    case 'N':
      is(TxField::kName, TagAt(at, room, "NAME"));
      break;
    case 'M':
      is(TxField::kMemo, TagAt(at, room, "MEMO"));
      break;
    case 'C':
      is(TxField::kCheckNum, TagAt(at, room, "CHECKNUM")) ||
          is(TxField::kCorrectFitId, TagAt(at, room, "CORRECTFITID")) ||
          is(TxField::kCorrectAction, TagAt(at, room, "CORRECTACTION"));
      break;
    case 'S':
      is(TxField::kSrvrTid, TagAt(at, room, "SRVRTID")) ||
          is(TxField::kSic, TagAt(at, room, "SIC"));
      break;
    case 'R':
      is(TxField::kRefNum, TagAt(at, room, "REFNUM"));
      break;
    case 'P':
      is(TxField::kPayeeId, TagAt(at, room, "PAYEEID"));
      break;
    case 'E':
      is(TxField::kExtdName, TagAt(at, room, "EXTDNAME"));
      break;
    default:
      break;
  }
  if (n == 0) return -1;
  length = n;
  return static_cast<int>(field);
}

void StatementReader::AddTransaction(const Element& stmttrn, const Element& soFar,
                                     IssueList& issues) {
  // Both forms of AddTransaction differ only in how the values are read; numbering, faults and the
  // taker are left to Add.
  Add(soFar,
      [&](Transaction& t, TxRead& r) { return ReadTransaction(stmttrn, m_where, t, r, issues); });
}

void StatementReader::AddTransaction(const TransactionLeaf* leaves, size_t count,
                                     const Element& soFar, IssueList& issues) {
  Add(soFar, [&](Transaction& t, TxRead& r) {
    return ReadTransaction(leaves, count, m_where, t, r, issues);
  });
}

template <class Read>
void StatementReader::Add(const Element& soFar, Read read) {
  // Made once, at the first transaction, from the tree read so far. If the account has not been
  // read by then, the label names only the kind and the number.
  if (m_where.empty()) m_where = StatementLabel(m_kind, m_number, AccountOf(soFar, m_kind));
  // While the taker has not declined, transactions are read into m_scratch, so those it takes need
  // no new object. Once its answer is no, or without a taker, each is built directly in the list.
  bool scratch = m_taker && m_taking != Taking::kNo;
  Transaction& t = scratch ? m_scratch : m_transactions.emplace_back();
  // Has to come before the read, which writes only what the STMTTRN holds and would leave the last
  // transaction's other values standing.
  if (scratch) ClearTransaction(t, m_scratchSet);
  // Faulty and taken transactions are counted too, so the number in a message is the transaction's
  // place in the statement.
  t.number = ++m_count;
  TxRead r;
  std::string fault = read(t, r);
  // Saved even after a fault, because the scratch has been written to in that case as well.
  if (scratch) m_scratchSet = r.set;
  // Reading goes on after a fault, so that Finish can say how many there were; only the first is
  // described.
  if (!fault.empty() && m_faults++ == 0) {
    m_firstFault = "transaction " + std::to_string(t.number) +
                   (t.fitId.empty() ? " (no FITID)" : " (FITID " + t.fitId + ")") + ": " + fault;
  }
  if (!scratch) return;
  // A faulty transaction refuses its statement: the taker never sees it.
  if (fault.empty()) {
    bool took = m_taker->TakeTransaction(m_number, m_kind, soFar, t);
    // The answer is settled by the first transaction without a fault, which need not be the
    // statement's first. Later answers do not change it, but a transaction not taken is still kept
    // below.
    if (m_taking == Taking::kUndecided) m_taking = took ? Taking::kYes : Taking::kNo;
    if (took) {
      ++m_taken;
      return;
    }
  }
  // Reached by faulty transactions and those not taken. It copies rather than moves, so that the
  // scratch keeps its buffers and still matches m_scratchSet.
  m_transactions.push_back(t);
}

// To be called once, after the streamed transactions were added, as it moves the list out. Each
// STMTTRN must reach AddTransaction a single time: those still in the tree are added from here,
// the others before. `out` is written only when the statement is read; a refusal leaves it alone
// and adds an error.
StatementOutcome StatementReader::Finish(const Element& body, std::string_view cutShort,
                                         Statement& out, IssueList& issues) {
  Statement s;
  s.number = m_number;
  s.kind = m_kind;
  s.account = AccountOf(body, m_kind);
  const std::string& name = body.Name();
  const std::string where = StatementLabel(m_kind, m_number, s.account);
  const char* accountName = AccountElementOf(m_kind);
  // Tested before anything else is reported, so that a statement cut short gives this one error
  // and no warnings about its unfinished tree.
  if (!cutShort.empty()) {
    issues.Error(IssueKind::kStatementRefused, name,
                 where + ": " + std::string(cutShort) + "; none of its transactions were read",
                 m_number);
    return StatementOutcome::kRefused;
  }
  if (!s.account.present) {
    issues.Warn(IssueKind::kMissingValue, accountName,
                where + ": the statement names no account (" + accountName + ")");
  }

  for (const Element& child : body.Children()) {
    const std::string& n = child.Name();
    if (n == "CURDEF") {
      s.curDef = child.Text();
    } else if (n == accountName) {
      // read above, for the messages
    } else if (n == "BANKTRANLIST") {
      for (const Element& item : child.Children()) {
        const std::string& itemName = item.Name();
        if (itemName == "STMTTRN") {
          // On this path the taker gets the whole body, including what follows the transaction
          // list.
          AddTransaction(item, body, issues);
        } else if (itemName == "DTSTART") {
          ReadStatementDate(item, where, s.dtStart, issues);
        } else if (itemName == "DTEND") {
          ReadStatementDate(item, where, s.dtEnd, issues);
        } else {
          issues.Warn(IssueKind::kSkippedElement, "BANKTRANLIST/" + itemName,
                      "element " + itemName + " in BANKTRANLIST is not a standard one; skipped");
        }
      }
    } else if (n == "LEDGERBAL") {
      s.ledgerBalance = ReadBalance(child, where, issues);
    } else if (n == "AVAILBAL") {
      s.availableBalance = ReadBalance(child, where, issues);
    } else if (n == "MKTGINFO") {
      s.mktgInfo = child.Text();
    } else if (!IsUnusedStatementChild(n)) {
      issues.Warn(IssueKind::kSkippedElement, name + "/" + n,
                  "element " + n + " in " + name + " is not a standard one; skipped");
    }
  }
  // Checked after the loop, which may have added faults itself. m_faults includes the one
  // described: with 3 the message ends in "; 2 more transactions have faults; the statement was
  // not read".
  if (m_faults > 0) {
    std::string more;
    if (m_faults == 2) more = "; 1 more transaction has faults";
    if (m_faults > 2) more = "; " + std::to_string(m_faults - 1) + " more transactions have faults";
    issues.Error(IssueKind::kStatementRefused, name,
                 where + ": " + m_firstFault + more + "; the statement was not read", m_number);
    return StatementOutcome::kRefused;
  }
  // The list holds only what the taker left. With 10 transactions of which 10 were taken, it is
  // empty and `taken` is 10.
  s.transactions = std::move(m_transactions);
  s.taken = m_taken;
  out = std::move(s);
  return StatementOutcome::kRead;
}

// Reads what belongs to the wrapper rather than to a statement in it. `anyStatement` is the
// caller's word on whether a statement was found; it only decides about the last warning.
void TakeWrapper(const Element& wrapper, int number, bool anyStatement, Status& status,
                 std::string& trnUid, IssueList& issues) {
  trnUid = wrapper.TextAt("TRNUID");
  status = ReadStatusAggregate(wrapper.Child("STATUS"));
  // Only the first two letters count: CCSTMTTRNRS is a credit card's, and any other name is taken
  // for a bank's.
  StatementKind kind =
      wrapper.Name().starts_with("CC") ? StatementKind::kCreditCard : StatementKind::kBank;
  // The wrapper itself names no account, so an empty one is given and the label ends after the
  // number.
  std::string where = StatementLabel(kind, number, Account{});
  if (status.present && status.code != 0) AddServerStatus(status, where, number, issues);
  // A nonzero status was reported just above and accounts for the lack of a statement, so the
  // warning is for a response that gives no such reason.
  if (!anyStatement && (!status.present || status.code == 0)) {
    issues.Warn(IssueKind::kMissingValue, wrapper.Name(),
                where + ": the response holds no " +
                    (kind == StatementKind::kBank ? "STMTRS" : "CCSTMTRS"));
  }
}

}  // namespace Ofx

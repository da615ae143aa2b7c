// Typed reading of bank and credit-card statements, one pass over each transaction's children.
#include "olengine/ofx/ofx_statement.h"

namespace Ofx {
namespace {

constexpr std::string_view kTypeNames[] = {
    "CREDIT", "DEBIT", "INT",     "DIV",  "FEE",       "SRVCHG",      "DEP",       "ATM",   "POS",
    "XFER",   "CHECK", "PAYMENT", "CASH", "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER",
};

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

struct FieldName {
  std::string_view name;
  TxField field;
};

constexpr FieldName kTransactionFields[] = {
    {"TRNTYPE", TxField::kTrnType},
    {"DTPOSTED", TxField::kDtPosted},
    {"DTUSER", TxField::kDtUser},
    {"DTAVAIL", TxField::kDtAvail},
    {"TRNAMT", TxField::kTrnAmt},
    {"FITID", TxField::kFitId},
    {"CORRECTFITID", TxField::kCorrectFitId},
    {"CORRECTACTION", TxField::kCorrectAction},
    {"SRVRTID", TxField::kSrvrTid},
    {"CHECKNUM", TxField::kCheckNum},
    {"REFNUM", TxField::kRefNum},
    {"SIC", TxField::kSic},
    {"PAYEEID", TxField::kPayeeId},
    {"NAME", TxField::kName},
    {"EXTDNAME", TxField::kExtdName},
    {"PAYEE", TxField::kPayee},
    {"BANKACCTTO", TxField::kBankAcctTo},
    {"CCACCTTO", TxField::kCcAcctTo},
    {"MEMO", TxField::kMemo},
    {"CURRENCY", TxField::kCurrency},
    {"ORIGCURRENCY", TxField::kOrigCurrency},
    {"IMAGEDATA", TxField::kUnused},
    {"INV401KSOURCE", TxField::kUnused},
};

// The field a STMTTRN child names; false for one outside the standard's list. A short table
// compared by length first: cheaper than hashing each child's name.
bool FieldOf(std::string_view name, TxField& field) {
  for (const FieldName& f : kTransactionFields) {
    if (f.name.size() == name.size() && f.name == name) {
      field = f.field;
      return true;
    }
  }
  return false;
}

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

std::string Label(StatementKind kind, int number, const Account& account) {
  std::string label = kind == StatementKind::kBank ? "bank statement " : "credit-card statement ";
  label += std::to_string(number);
  if (!account.acctId.empty()) label += " (account " + MaskedAccount(account.acctId) + ")";
  return label;
}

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
  c.present = true;
  c.symbol = e.TextAt("CURSYM");
  const std::string& rate = e.TextAt("CURRATE");
  if (!ParseAmount(rate, c.rate)) return e.Name() + " CURRATE " + Quoted(rate) + " is not a number";
  return {};
}

// Reads a date that may be absent; answers the fault, empty when none.
std::string ReadOptionalDate(const Element& e, DateTime& out) {
  if (e.Text().empty()) return {};
  if (!ParseDateTime(e.Text(), out)) return e.Name() + " " + Quoted(e.Text()) + " is not a date";
  return {};
}

// Reads one STMTTRN; answers why it cannot be delivered, empty when it can.
std::string ReadTransaction(const Element& stmttrn, const std::string& where, Transaction& t,
                            IssueList& issues) {
  std::string fault;
  bool hasType = false;
  bool hasPosted = false;
  bool hasAmount = false;
  auto note = [&fault](std::string f) {
    if (fault.empty()) fault = std::move(f);
  };
  for (const Element& child : stmttrn.Children()) {
    TxField field;
    if (!FieldOf(child.Name(), field)) {
      issues.Warn(IssueKind::kSkippedElement, "STMTTRN/" + child.Name(),
                  "element " + child.Name() + " in STMTTRN is not a standard one; skipped");
      continue;
    }
    const std::string& v = child.Text();
    switch (field) {
      case TxField::kTrnType:
        hasType = true;
        t.trnTypeText = v;
        if (!ParseTransactionType(v, t.trnType)) {
          t.trnType = TransactionType::kOther;
          issues.Warn(IssueKind::kUnknownTransactionType, "TRNTYPE",
                      "TRNTYPE " + Quoted(v) + " is not a standard type; read as OTHER");
        }
        break;
      case TxField::kDtPosted:
        hasPosted = true;
        if (!ParseDateTime(v, t.dtPosted)) note("DTPOSTED " + Quoted(v) + " is not a date");
        break;
      case TxField::kDtUser:
        note(ReadOptionalDate(child, t.dtUser));
        break;
      case TxField::kDtAvail:
        note(ReadOptionalDate(child, t.dtAvail));
        break;
      case TxField::kTrnAmt:
        hasAmount = true;
        if (!ParseAmount(v, t.amount)) note("amount " + Quoted(v) + " is not a number");
        break;
      case TxField::kFitId:
        t.fitId = v;
        break;
      case TxField::kCorrectFitId:
        t.correctFitId = v;
        break;
      case TxField::kCorrectAction:
        t.correctAction = v;
        break;
      case TxField::kSrvrTid:
        t.srvrTid = v;
        break;
      case TxField::kCheckNum:
        t.checkNum = v;
        break;
      case TxField::kRefNum:
        t.refNum = v;
        break;
      case TxField::kSic:
        t.sic = v;
        break;
      case TxField::kPayeeId:
        t.payeeId = v;
        break;
      case TxField::kName:
        t.name = v;
        break;
      case TxField::kExtdName:
        t.extdName = v;
        break;
      case TxField::kPayee:
        t.payee = ReadPayee(child);
        break;
      case TxField::kBankAcctTo:
      case TxField::kCcAcctTo:
        t.accountTo = ReadAccount(child);
        break;
      case TxField::kMemo:
        t.memo = v;
        break;
      case TxField::kCurrency:
        note(ReadCurrency(child, t.currency));
        break;
      case TxField::kOrigCurrency:
        note(ReadCurrency(child, t.origCurrency));
        break;
      case TxField::kUnused:
        break;
    }
  }
  if (!hasPosted) note("it has no DTPOSTED");
  if (!hasAmount) note("it has no TRNAMT");
  if (!hasType) {
    issues.Warn(IssueKind::kMissingValue, "STMTTRN/TRNTYPE",
                where + ": a transaction has no TRNTYPE; read as OTHER");
  }
  if (t.fitId.empty()) {
    issues.Warn(IssueKind::kMissingValue, "STMTTRN/FITID", where + ": a transaction has no FITID");
  }
  return fault;
}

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

void ReadStatementDate(const Element& e, const std::string& where, DateTime& out,
                       IssueList& issues) {
  if (!ParseDateTime(e.Text(), out)) {
    issues.Warn(IssueKind::kBadValue, "BANKTRANLIST/" + e.Name(),
                where + ": " + e.Name() + " " + Quoted(e.Text()) + " is not a date; left out");
  }
}

void AddServerStatus(const Status& status, const std::string& where, int number,
                     IssueList& issues) {
  std::string text = where + ": server status " + std::to_string(status.code) + " " +
                     status.severity + (status.message.empty() ? "" : ": " + status.message);
  Issue issue{Severity::kWarning, IssueKind::kServerStatus, "STATUS", std::move(text), number, 1};
  if (status.severity == "ERROR") issue.severity = Severity::kError;
  issues.Add(std::move(issue));
}

// Where the parts of a statement aggregate sit, and how messages name it.
struct Shape {
  StatementKind kind;
  const char* bodyName;
  const char* accountName;
  const Element* body;  // STMTRS/CCSTMTRS; the aggregate itself when it has no wrapper
  Account account;
  std::string where;
};

Shape ShapeOf(const Element& aggregate, int number) {
  Shape shape;
  const std::string& name = aggregate.Name();
  shape.kind = name.starts_with("CC") ? StatementKind::kCreditCard : StatementKind::kBank;
  bool bank = shape.kind == StatementKind::kBank;
  shape.bodyName = bank ? "STMTRS" : "CCSTMTRS";
  shape.accountName = bank ? "BANKACCTFROM" : "CCACCTFROM";
  shape.body = StatementBody(aggregate);
  if (shape.body) {
    if (const Element* account = shape.body->Child(shape.accountName)) {
      shape.account = ReadAccount(*account);
    }
  }
  shape.where = Label(shape.kind, number, shape.account);
  return shape;
}

}  // namespace

std::string_view TransactionTypeName(TransactionType type) {
  return kTypeNames[static_cast<int>(type)];
}

bool ParseTransactionType(std::string_view name, TransactionType& type) {
  for (int i = 0; i < static_cast<int>(std::size(kTypeNames)); ++i) {
    if (kTypeNames[i] == name) {
      type = static_cast<TransactionType>(i);
      return true;
    }
  }
  return false;
}

std::string MaskedAccount(std::string_view acctId) {
  // A number of four characters or fewer would be shown whole; show none of it then.
  if (acctId.size() <= 4) return "...";
  return "..." + std::string(acctId.substr(acctId.size() - 4));
}

const Element* StatementBody(const Element& aggregate) {
  const std::string& name = aggregate.Name();
  if (name == "STMTTRNRS") return aggregate.Child("STMTRS");
  if (name == "CCSTMTTRNRS") return aggregate.Child("CCSTMTRS");
  return &aggregate;
}

bool IsStatementAggregate(std::string_view name) {
  return name == "STMTTRNRS" || name == "CCSTMTTRNRS" || name == "STMTRS" || name == "CCSTMTRS";
}

StatementOutcome ReadStatement(const Element& aggregate, int number, std::string_view cutShort,
                               Statement& out, IssueList& issues) {
  return StatementReader(number).Finish(aggregate, cutShort, out, issues);
}

void StatementReader::AddTransaction(const Element& stmttrn, const Element& soFar,
                                     IssueList& issues) {
  if (m_where.empty()) m_where = ShapeOf(soFar, m_number).where;
  Transaction& t = m_transactions.emplace_back();
  t.number = static_cast<int>(m_transactions.size());
  std::string fault = ReadTransaction(stmttrn, m_where, t, issues);
  if (!fault.empty() && m_faults++ == 0) {
    m_firstFault = "transaction " + std::to_string(t.number) +
                   (t.fitId.empty() ? " (no FITID)" : " (FITID " + t.fitId + ")") + ": " + fault;
  }
}

StatementOutcome StatementReader::Finish(const Element& aggregate, std::string_view cutShort,
                                         Statement& out, IssueList& issues) {
  Shape shape = ShapeOf(aggregate, m_number);
  const std::string& name = aggregate.Name();
  const std::string& where = shape.where;
  Statement s;
  s.number = m_number;
  s.kind = shape.kind;
  s.account = std::move(shape.account);
  if (&aggregate != shape.body) {
    s.trnUid = aggregate.TextAt("TRNUID");
    s.status = ReadStatusAggregate(aggregate.Child("STATUS"));
  }

  if (!cutShort.empty()) {
    issues.Error(IssueKind::kStatementRefused, name,
                 where + ": " + std::string(cutShort) + "; none of its transactions were read",
                 m_number);
    return StatementOutcome::kRefused;
  }
  if (s.status.present && s.status.code != 0) AddServerStatus(s.status, where, m_number, issues);
  if (!shape.body) {
    if (!s.status.present || s.status.code == 0) {
      issues.Warn(IssueKind::kMissingValue, name,
                  where + ": the response holds no " + std::string(shape.bodyName));
    }
    return StatementOutcome::kNoBody;
  }
  if (!s.account.present) {
    issues.Warn(IssueKind::kMissingValue, shape.accountName,
                where + ": the statement names no account (" + shape.accountName + ")");
  }

  for (const Element& child : shape.body->Children()) {
    const std::string& n = child.Name();
    if (n == "CURDEF") {
      s.curDef = child.Text();
    } else if (n == shape.accountName) {
      // read with the shape, for the messages
    } else if (n == "BANKTRANLIST") {
      for (const Element& item : child.Children()) {
        const std::string& itemName = item.Name();
        if (itemName == "STMTTRN") {
          AddTransaction(item, aggregate, issues);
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
      issues.Warn(IssueKind::kSkippedElement, std::string(shape.bodyName) + "/" + n,
                  "element " + n + " in " + shape.bodyName + " is not a standard one; skipped");
    }
  }
  if (m_faults > 0) {
    std::string more;
    if (m_faults == 2) more = "; 1 more transaction has faults";
    if (m_faults > 2) more = "; " + std::to_string(m_faults - 1) + " more transactions have faults";
    issues.Error(IssueKind::kStatementRefused, name,
                 where + ": " + m_firstFault + more + "; the statement was not read", m_number);
    return StatementOutcome::kRefused;
  }
  s.transactions = std::move(m_transactions);
  out = std::move(s);
  return StatementOutcome::kRead;
}

}  // namespace Ofx

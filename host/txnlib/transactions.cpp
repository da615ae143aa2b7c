// The host's transaction objects: values checked and kept until the save, which records the
// transaction through the register's edit buffer and writes its lines' classes and billable
// statuses in the same write of the company file, so that a refused write keeps nothing.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/txnlib.h"

#include "company/company_file.h"
#include "trancore/targ_access.h"
#include "trancore/tx_lists.h"

namespace {

constexpr int kMaxLines = 63;  // the register keeps 64 targets; the source part takes one

// Asked when a value is set. Open copies the stored account numbers straight into the fields, so a
// transaction on an account hidden since then still opens, while setting that account again is
// refused.
bool UsableAccount(const CAccnt& account) {
  return account.IsValid() && !account.GetDeleted() && !account.GetIsHidden();
}

// Serves checks and deposits. Receivable, payable and the other kinds not listed end in false.
bool IsCheckAccountType(short type) {
  switch (type) {
    case kAccntTypeBank:
    case 2:  // other current asset
    case 3:  // fixed asset
    case 4:  // other asset
    case kAccntTypeOtherCurrentLiability:
    case 8:  // long-term liability
    case kAccntTypeEquity:
      return true;
    default:
      return false;
  }
}

bool IsExpenseType(short type) { return type == 11 || type == kAccntTypeExpense || type == 14; }

}  // namespace

// ---- classes -----------------------------------------------------------------------------

CClass::CClass(int32_t recNum, int /*feature*/) {
  // The number stays even when no such class is found; m_valid tells whether the name can be used.
  m_recNum = recNum;
  Read();
}

// m_valid goes down first, so a failed read leaves the object invalid though the old name is still
// in it. A hidden class reads as valid; ValidateClass turns it down for lines.
bool CClass::Read() {
  m_valid = false;
  if (!Company::Db()) return false;
  Company::Stmt q("SELECT name, hidden FROM list_classes WHERE recnum = ? AND deleted = 0");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return false;
  m_name = q.Text(0).c_str();
  m_hidden = q.Int(1) != 0;
  m_valid = true;
  return true;
}

// The stored name is the whole path: East:Retail gives Retail, and East, having no colon, gives
// itself.
Util::TString CClass::GetOwnName() const {
  std::string name = m_name.c_str();
  size_t colon = name.rfind(':');
  return (colon == std::string::npos ? name : name.substr(colon + 1)).c_str();
}

// The colons in the path are the depth: East is 0, East:Retail:Web is 2.
short CClass::GetSublevel() const {
  std::string name = m_name.c_str();
  return static_cast<short>(std::count(name.begin(), name.end(), ':'));
}

std::vector<int32_t> CClass::GetChildren() const {
  std::vector<int32_t> children;
  if (!m_valid || !Company::Db()) return children;
  // The prefix ends in a colon, so that Eastern is not taken for a child of East.
  std::string prefix = std::string(m_name.c_str()) + ":";
  Company::Stmt q(
      "SELECT recnum, name FROM list_classes WHERE deleted = 0 AND length(name) > ? AND "
      "substr(name, 1, ?) = ? COLLATE NOCASE ORDER BY recnum");
  q.Bind(1, static_cast<int64_t>(prefix.size()))
      .Bind(2, static_cast<int64_t>(prefix.size()))
      .Bind(3, prefix);
  // Grandchildren share the prefix: for East, the name East:Retail has no colon from position 5 on
  // and is kept, while East:Retail:Web has one and is left out.
  while (q.Step() == SQLITE_ROW)
    if (q.Text(1).find(':', prefix.size()) == std::string::npos)
      children.push_back(static_cast<int32_t>(q.Int(0)));
  return children;
}

// The former class is forgotten before the look-up, so a name that is not found leaves the object
// invalid with kNoRecord. A mode other than 0 finds nothing.
short CClass::StringToItem(const char* text, int mode, int /*flags*/) {
  m_valid = false;
  m_recNum = kNoRecord;
  if (mode != 0 || !text || !*text || !Company::Db()) return 0;
  Company::Stmt q("SELECT recnum FROM list_classes WHERE name = ? AND deleted = 0");
  q.BindText(1, text);
  if (q.Step() != SQLITE_ROW) return 0;
  m_recNum = static_cast<int32_t>(q.Int(0));
  return Read() ? 1 : 0;
}

// An object with a stored number updates its row; one without gets a new row and takes its number
// from it. An empty name is refused before the write starts.
bool CClass::Save() {
  if (m_name.IsEmpty() || !Company::Db()) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok;
  if (m_recNum > 0 && m_recNum != kNewElementRecNum) {
    Company::Stmt w("UPDATE list_classes SET name = ?, hidden = ? WHERE recnum = ?");
    ok = w.BindText(1, m_name.c_str()).Bind(2, m_hidden ? 1 : 0).Bind(3, m_recNum).Run();
  } else {
    Company::Stmt w("INSERT INTO list_classes(name, hidden) VALUES(?, ?)");
    ok = w.BindText(1, m_name.c_str()).Bind(2, m_hidden ? 1 : 0).Run();
    if (ok) m_recNum = static_cast<int32_t>(Company::LastInsertRowId());
  }
  if (!write.End(ok) || !ok) return false;
  // Read again so that the fields and m_valid match the stored row; a row marked deleted gives
  // false.
  return Read();
}

// A payment links two lines, and either may be the asked transaction's: with check 12 paying bills
// 5 and 9, asking for 12 gives 5 and 9, and asking for 5 gives 12. Links inside one transaction
// are dropped, and DISTINCT folds several payments between the same two.
std::vector<int32_t> ReadLinksTrans2Trans(int32_t trans) {
  std::vector<int32_t> links;
  if (!Company::Db()) return links;
  Company::Stmt q(
      "SELECT DISTINCT other.trans FROM reg_applied a "
      "JOIN reg_targets own ON own.id = a.payer OR own.id = a.paid "
      "JOIN reg_targets other ON (other.id = a.payer OR other.id = a.paid) AND "
      "other.trans <> own.trans WHERE own.trans = ? ORDER BY other.trans");
  q.Bind(1, trans);
  while (q.Step() == SQLITE_ROW) links.push_back(static_cast<int32_t>(q.Int(0)));
  return links;
}

namespace {

// The shapes of the transactions of lines in range on any account: each line followed by its
// transaction's lines in index order.
void ReadShapesOfAny(int64_t low, int64_t high, std::vector<TransShape>& shapes) {
  Company::Stmt q(
      "SELECT t.id, t.trans, l.id, l.account, l.name FROM reg_targets t JOIN reg_targets l ON "
      "l.trans = t.trans WHERE t.date >= ? AND t.date <= ? ORDER BY t.id, l.idx");
  q.Bind(1, low).Bind(2, high);
  int64_t line = -1;
  while (q.Step() == SQLITE_ROW) {
    // A new t.id starts a new shape, so transaction 7 with two lines in range gives two equal
    // shapes, and ReadTransShapes drops the second. The first row of a group has the lowest idx,
    // which makes its name the first name.
    if (q.Int(0) != line) {
      line = q.Int(0);
      shapes.emplace_back();
      shapes.back().trans = static_cast<int32_t>(q.Int(1));
      shapes.back().firstName = static_cast<int32_t>(q.Int(4));
    }
    TransShape& shape = shapes.back();
    ++shape.lineCount;
    // Shifted before lastAccount is overwritten: accounts 10, 20, 30 end with 20 before the last
    // and 30 last.
    shape.beforeLastAccount = shape.lastAccount;
    shape.lastLine = static_cast<uint32_t>(q.Int(2));
    shape.lastAccount = static_cast<int32_t>(q.Int(3));
  }
}

// The same for one account's lines, whose rows are kept for the register lists opened next on
// the account: they then need no read of their own. A transaction of a single line (the
// register knows those of several lines from their later lines, in one pass over the index of
// lines by transaction) has its shape from the line itself; the lines of the others are read
// together afterwards.
void ReadShapesOfAccount(int32_t account, int64_t low, int64_t high,
                         std::vector<TransShape>& shapes) {
  std::vector<int64_t> several;
  {
    Company::Stmt q("SELECT trans FROM reg_targets WHERE idx > 0");
    while (q.Step() == SQLITE_ROW) several.push_back(q.Int(0));
    // A transaction of four lines comes three times, for idx 1 to 3. Sorting and thinning make the
    // list fit for the binary search below.
    std::sort(several.begin(), several.end());
    several.erase(std::unique(several.begin(), several.end()), several.end());
  }
  std::vector<TxLists::Found> rows;
  std::vector<int64_t> dates;
  {
    // Counted from the index alone, so that the rows are not moved as they grow.
    Company::Stmt count(
        "SELECT count(*) FROM reg_targets WHERE account = ? AND date >= ? AND date <= ?");
    count.Bind(1, account).Bind(2, low).Bind(3, high);
    size_t expected = count.Step() == SQLITE_ROW ? static_cast<size_t>(count.Int(0)) : 0;
    rows.reserve(expected);
    dates.reserve(expected);
    shapes.reserve(expected);
  }
  // Through the index the lists read it by.
  Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                  ", r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans "
                  "WHERE t.account = ? AND t.date >= ? AND t.date <= ? ORDER BY t.date, t.id");
  q.Bind(1, account).Bind(2, low).Bind(3, high);
  std::vector<int64_t> withLines;
  while (q.Step() == SQLITE_ROW) {
    // rows, dates and shapes grow together, one entry a line. The columns are read by position: 7
    // is the date, and 14 follows the columns of LX_TARGET_COLUMNS, so a change of that list has
    // to be carried over here.
    TxLists::Found& row = rows.emplace_back();
    TargAccess::Fill(row.target, q);
    row.writeCount = static_cast<int32_t>(q.Int(14));
    dates.push_back(q.Int(7));
    const TargType& target = row.target;
    TransShape& shape = shapes.emplace_back();
    shape.trans = target.GetTransNum();
    if (std::binary_search(several.begin(), several.end(), int64_t{shape.trans})) {
      // The shape keeps lineCount 0, the sign for the loop further down that it still has to be
      // filled.
      withLines.push_back(shape.trans);
      continue;
    }
    shape.lineCount = 1;
    shape.firstName = target.GetName();
    shape.lastLine = target.GetThisTarg();
    shape.lastAccount = target.GetAccnt();
  }
  if (!withLines.empty()) {
    std::sort(withLines.begin(), withLines.end());
    withLines.erase(std::unique(withLines.begin(), withLines.end()), withLines.end());
    std::vector<TransShape> lined(withLines.size());
    for (size_t i = 0; i < lined.size(); ++i) lined[i].trans = static_cast<int32_t>(withLines[i]);
    Company::Stmt lines(
        "SELECT trans, id, account, name FROM reg_targets WHERE trans IN (SELECT value FROM "
        "json_each(?)) ORDER BY trans, idx");
    lines.Bind(1, Company::JsonArray(withLines));
    // lined[i] stands for withLines[i]. The rows and withLines are both in ascending number order,
    // so at just moves forward and no search is needed.
    size_t at = 0;
    while (lines.Step() == SQLITE_ROW) {
      while (at < withLines.size() && withLines[at] < lines.Int(0)) ++at;
      if (at == withLines.size()) break;
      TransShape& shape = lined[at];
      if (shape.lineCount++ == 0) shape.firstName = static_cast<int32_t>(lines.Int(3));
      shape.beforeLastAccount = shape.lastAccount;
      shape.lastLine = static_cast<uint32_t>(lines.Int(1));
      shape.lastAccount = static_cast<int32_t>(lines.Int(2));
    }
    // A transaction with two lines in range has two unfilled shapes here, and both get the same
    // copy. The look-up finds its number because an unfilled shape's number was put into withLines
    // above.
    for (TransShape& shape : shapes) {
      if (shape.lineCount != 0) continue;
      auto found = std::lower_bound(withLines.begin(), withLines.end(), int64_t{shape.trans});
      shape = lined[static_cast<size_t>(found - withLines.begin())];
    }
  }
  // The lists hold their rows in id order, which a register entered in date order has.
  auto byTarget = [&rows](size_t a, size_t b) {
    return rows[a].target.GetThisTarg() < rows[b].target.GetThisTarg();
  };
  // Positions are sorted instead of rows, so that rows and dates are put in the same new order and
  // dates[i] still belongs to rows[i]. Ids 8, 3, 5 give the order 1, 2, 0.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (!std::is_sorted(order.begin(), order.end(), byTarget)) {
    std::sort(order.begin(), order.end(), byTarget);
    std::vector<TxLists::Found> byId;
    std::vector<int64_t> datesById;
    byId.reserve(rows.size());
    datesById.reserve(rows.size());
    for (size_t i : order) {
      byId.push_back(std::move(rows[i]));
      datesById.push_back(dates[i]);
    }
    rows = std::move(byId);
    dates = std::move(datesById);
  }
  // The search names the account and nothing else, because the rows were read by account and dates
  // alone.
  TargCriteria search;
  search.account = account;
  // The register list, then the match window inside it.
  TxLists::KeepRows(search, low, high, std::move(rows), std::move(dates), 2);
}

}  // namespace

std::vector<TransShape> ReadTransShapes(int32_t account, DateType32 low, DateType32 high) {
  // The result has one shape for a transaction with lines in range, in number order; account 0
  // means lines on any account.
  std::vector<TransShape> shapes;
  if (!Company::Db()) return shapes;
  int64_t lowValue = static_cast<int64_t>(low.GetValue());
  // A null high date leaves the range open at its end.
  int64_t highValue = high.IsNull() ? INT64_MAX : static_cast<int64_t>(high.GetValue());
  if (account)
    ReadShapesOfAccount(account, lowValue, highValue, shapes);
  else
    ReadShapesOfAny(lowValue, highValue, shapes);
  // A transaction with several lines in range came once for each. Rows read in id order mostly
  // come in number order already.
  auto byNumber = [](const TransShape& a, const TransShape& b) { return a.trans < b.trans; };
  if (!std::is_sorted(shapes.begin(), shapes.end(), byNumber))
    std::stable_sort(shapes.begin(), shapes.end(), byNumber);
  shapes.erase(
      std::unique(shapes.begin(), shapes.end(),
                  [](const TransShape& a, const TransShape& b) { return a.trans == b.trans; }),
      shapes.end());
  // Both transactions of every payment that links lines of two.
  Company::Stmt links(
      "SELECT p.trans, q.trans FROM reg_applied a JOIN reg_targets p ON p.id = a.payer "
      "JOIN reg_targets q ON q.id = a.paid WHERE p.trans <> q.trans");
  // The shapes are in number order by now, which lower_bound needs. A number that has no shape is
  // passed over: if check 12 is in range and the bill 5 it pays is not, 12 alone is marked.
  auto mark = [&shapes](int64_t trans) {
    auto found = std::lower_bound(shapes.begin(), shapes.end(), trans,
                                  [](const TransShape& s, int64_t t) { return s.trans < t; });
    if (found != shapes.end() && found->trans == trans) found->linked = true;
  };
  while (links.Step() == SQLITE_ROW) {
    mark(links.Int(0));
    mark(links.Int(1));
  }
  return shapes;
}

// 0 stands for no class, which is also the answer for a line without a details row: WriteDetails
// writes none for a line that has no class and is not billable.
int32_t GetTargetClass(uint32_t target) {
  if (!Company::Db()) return 0;
  Company::Stmt q("SELECT class FROM reg_target_details WHERE id = ?");
  q.Bind(1, static_cast<int64_t>(target));
  return q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : 0;
}

// The answer follows the status codes: 0 for yes, -1 for no. A yes takes an expense account
// together with a customer name.
int32_t TargIsReimb(const CAccnt& account, const CName& name, const CItem& /*item*/) {
  if (!account.IsValid() || !name.IsValid()) return -1;
  return IsExpenseType(account.GetType()) && name.GetType() == kNameKindCustomer ? 0 : -1;
}

// ---- split lines ---------------------------------------------------------------------------

int32_t CTxnLine::ValidateAccount(const CAccnt& account) const {
  return UsableAccount(account) ? kTxnOk : kTxnRefused;
}

// The validating setters of lines and transactions share this pattern: validate, store on a status
// of 0 or more, and hand the status back. A refused value leaves the former one in place.
int32_t CTxnLine::SetAccount(const CAccnt& account, const CBFunctor0&) {
  int32_t status = ValidateAccount(account);
  if (status >= 0) m_account = account.GetRecNum();
  return status;
}

int32_t CTxnLine::ValidateAmount(const BalType& amount) const {
  // The leading :: picks the library's function; without it the method would call itself.
  return ::ValidateAmount(amount) ? kTxnOk : kTxnRefused;
}

int32_t CTxnLine::SetAmount(const BalType& amount, const CBFunctor0&) {
  int32_t status = ValidateAmount(amount);
  if (status >= 0) m_amount = amount;
  return status;
}

// A hidden class is refused for a new choice, though Read gives it as valid and Open keeps it on a
// stored line.
int32_t CTxnLine::ValidateClass(const CClass& cls) const {
  return cls.IsValid() && !cls.GetIsHidden() ? kTxnOk : kTxnRefused;
}

int32_t CTxnLine::SetClass(const CClass& cls, const CBFunctor0&) {
  int32_t status = ValidateClass(cls);
  if (status >= 0) m_class = cls.GetRecNum();
  return status;
}

int32_t CTxnLine::ValidateName(const CName& name) const {
  if (!name.IsValid()) return kTxnRefused;
  // The lines of deposits and card transactions name customers and vendors, not employees.
  int32_t view = m_owner->GetView();
  bool customerField = view == kTxnViewDeposit || view == kTxnViewCreditCardCharge ||
                       view == kTxnViewCreditCardCredit;
  if (customerField && name.GetType() == kNameKindEmployee) return kTxnNameNotForLine;
  return kTxnOk;
}

int32_t CTxnLine::SetName(const CName& name, const CBFunctor0&) {
  int32_t status = ValidateName(name);
  if (status >= 0) m_name = name.GetRecNum();
  return status;
}

// An empty memo passes and a null one does not; the limit counts bytes, and a memo of exactly that
// length is allowed.
int32_t CTxnLine::ValidateMemo(const char* memo) const {
  return memo && std::strlen(memo) <= kMaxTxnMemoLength ? kTxnOk : kTxnRefused;
}

int32_t CTxnLine::SetMemo(const char* memo, const CBFunctor0&) {
  int32_t status = ValidateMemo(memo);
  if (status >= 0) m_memo = memo;
  return status;
}

int32_t CTxnLine::ValidateNumber(const char* number) const {
  return number && std::strlen(number) <= kMaxTxnNumberLength ? kTxnOk : kTxnRefused;
}

int32_t CTxnLine::SetNumber(const char* number, const CBFunctor0&) {
  int32_t status = ValidateNumber(number);
  if (status >= 0) m_number = number;
  return status;
}

// Yes is tested against the account and name the line has at this moment, so those are set first;
// no is taken whatever they are.
int32_t CTxnLine::SetBillableStatus(int32_t status, const CBFunctor0&) {
  if (status != kBillableYes && status != kBillableNo) return kTxnRefused;
  if (status == kBillableYes &&
      TargIsReimb(CAccnt(m_account), CName(m_name), CItem(kTxnFeatureRegister)) < 0)
    return kTxnLineNotBillable;
  m_billable = status;
  return kTxnOk;
}

int32_t CTxnLine::GetView() const {
  // Journal lines and transfer lines have views of their own; other lines take their
  // transaction's.
  int32_t view = m_owner->GetView();
  return view == kTxnViewJournal ? 8 : view == kTxnViewTransfer ? 26 : view;
}

// ---- transactions --------------------------------------------------------------------------

int32_t CTransaction::CheckAccountKind(const CAccnt& /*account*/) const { return kTxnOk; }

int32_t CTransaction::ValidateName(const CName& name) const {
  return name.IsValid() ? kTxnOk : kTxnRefused;
}

int32_t CTransaction::SetName(const CName& name, const CBFunctor0&) {
  int32_t status = ValidateName(name);
  if (status >= 0) m_name = name.GetRecNum();
  return status;
}

// The general test comes first; CheckAccountKind then lets checks, deposits and card charges
// narrow the choice, with status codes of their own.
int32_t CTransaction::ValidateAccount(const CAccnt& account) const {
  if (!UsableAccount(account)) return kTxnRefused;
  return CheckAccountKind(account);
}

int32_t CTransaction::SetAccount(const CAccnt& account, const CBFunctor0&) {
  int32_t status = ValidateAccount(account);
  if (status >= 0) m_account = account.GetRecNum();
  return status;
}

int32_t CTransaction::ValidateDate(DateType32 date) const {
  return date.IsValid() && date.GetYear() >= 1901 ? kTxnOk : kTxnRefused;
}

int32_t CTransaction::SetDate(DateType32 date, const CBFunctor0&) {
  int32_t status = ValidateDate(date);
  if (status >= 0) m_date = date;
  return status;
}

int32_t CTransaction::ValidateMemo(const char* memo) const {
  return memo && std::strlen(memo) <= kMaxTxnMemoLength ? kTxnOk : kTxnRefused;
}

int32_t CTransaction::SetMemo(const char* memo, const CBFunctor0&) {
  int32_t status = ValidateMemo(memo);
  if (status >= 0) m_memo = memo;
  return status;
}

int32_t CTransaction::ValidateAmount(const BalType& amount) const {
  return ::ValidateAmount(amount) ? kTxnOk : kTxnRefused;
}

// With no line yet, a journal's amount reaches m_amount alone, which FillEdit does not read for a
// transaction without a source line. Add the first line before setting the amount.
int32_t CTransaction::SetAmount(const BalType& amount, const CBFunctor0&) {
  int32_t status = ValidateAmount(amount);
  if (status < 0) return status;
  m_amount = amount;
  // A journal entry's amount is its first line's.
  if (!HasSourceLine() && !m_lines.empty()) m_lines[0]->m_amount = amount;
  return status;
}

int32_t CTransaction::SetNumber(const char* number) {
  if (!number || std::strlen(number) > kMaxTxnNumberLength) return kTxnRefused;
  m_numberText = number;
  return kTxnOk;
}

int32_t CTransaction::ValidateCheckOptionA(bool /*on*/) const { return kTxnOk; }

int32_t CTransaction::SetCheckOptionA(bool on, const CBFunctor0&) {
  m_optionA = on;
  return kTxnOk;
}

int32_t CTransaction::SetCheckOptionB(bool on, const CBFunctor0&) {
  m_optionB = on;
  return kTxnOk;
}

// Lines are held by pointer, so one handed out stays good while the list grows. With 63 lines in
// place the next call is refused and *line is null.
int32_t CTransaction::AddTarget(CTxnLine** line) {
  if (line) *line = nullptr;
  if (static_cast<int>(m_lines.size()) >= kMaxLines) return kTxnRefused;
  m_lines.push_back(std::unique_ptr<CTxnLine>(new CTxnLine(this)));
  if (line) *line = m_lines.back().get();
  return kTxnOk;
}

// Index 0 is the first split line, not the source part. The transaction keeps ownership of the
// line.
CTxnLine* CTransaction::GetTarget(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return nullptr;
  return m_lines[static_cast<size_t>(index)].get();
}

// The id is the one taken over from the register by Open or by a save that went through; an index
// outside the lines gives 0.
uint32_t CTransaction::GetTargetRecordId(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return 0;
  return m_lines[static_cast<size_t>(index)]->m_id;
}

bool AskRecordInClosedPeriod() {
  char date[kDateTextSize] = "";
  DateToString(date, PrefGetPrefHandle()->GetCurrentClosingDate(), 2);
  std::string text = std::string("This transaction is dated on or before the closing date (") +
                     date + "), in a period whose books are closed. Record it anyway?";
  // An answer other than 1 counts as no.
  return MessageContextContainer::YesNoMsgTextO("Closing date", text.c_str(), 0) == 1;
}

// The question comes first, so a no ends here before missing values are looked for. save calls
// this with closedPeriod false and leaves the question to its caller.
int32_t CTransaction::ValidateForRecord(int /*mode*/, bool closedPeriod) {
  if (closedPeriod && !AskRecordInClosedPeriod()) return kTxnClosedPeriodDeclined;
  if (m_date.IsNull()) return kTxnIncomplete;
  if (m_view == kTxnViewTransfer) {
    // A transfer keeps its other side in the from-account and not in a split line, so it is
    // settled before the test for empty m_lines. The cast relies on this view belonging to
    // CTransfer, the class Open makes for it.
    const auto* transfer = static_cast<const CTransfer*>(this);
    return m_account && transfer->GetFromAccount() ? kTxnOk : kTxnIncomplete;
  }
  if (HasSourceLine() && !m_account) return kTxnIncomplete;
  if (m_lines.empty()) return kTxnIncomplete;
  for (const auto& line : m_lines)
    if (!line->m_account) return kTxnIncomplete;
  return kTxnOk;
}

// The steps of saving that need the fields of transactions and lines. FillLine serves both the new
// buffer of FillEdit and the stored one of SaveOpened, so a target gets the same set of values
// either way.
struct TxnAccess {
  static void FillLine(TargType& t, int32_t account, int32_t name, const BalType& amount,
                       const std::string& number, const std::string& memo, DateType32 date) {
    t.SetAccnt(account);
    t.SetName(name);
    t.SetAllAmounts(amount);
    t.SetDocument(number.c_str());
    t.SetStrMemo(memo.c_str());
    t.SetDate(date);
  }
  static int32_t SaveOpened(CTransaction& txn);
  // The built transaction's values as the lines of an edit buffer; false when they do not fit.
  static bool FillEdit(const CTransaction& txn, TEditTag& edit) {
    edit.SetView(txn.m_view);
    edit.SetDate(txn.m_date);
    bool transfer = txn.m_view == kTxnViewTransfer;
    size_t first = txn.HasSourceLine() ? 1 : 0;
    size_t count = first + (transfer ? 1 : txn.m_lines.size());
    if (!edit.SetTotTargets(static_cast<short>(count))) return false;
    if (txn.HasSourceLine())
      FillLine(*edit.GetTarget(0), txn.m_account, txn.m_name, txn.m_amount, txn.m_numberText,
               txn.m_memo, txn.m_date);
    if (transfer) {
      // The money leaves the from-account and reaches the account of the source part.
      FillLine(*edit.GetTarget(1), static_cast<const CTransfer&>(txn).GetFromAccount(), txn.m_name,
               BalNegate(txn.m_amount), txn.m_numberText, txn.m_memo, txn.m_date);
      return true;
    }
    for (size_t i = 0; i < txn.m_lines.size(); ++i) {
      const CTxnLine& line = *txn.m_lines[i];
      // A journal entry's number is its first line's.
      const std::string& number = !txn.HasSourceLine() && i == 0 && line.m_number.empty()
                                      ? txn.m_numberText
                                      : line.m_number;
      FillLine(*edit.GetTarget(static_cast<short>(first + i)), line.m_account, line.m_name,
               line.m_amount, number, line.m_memo, txn.m_date);
    }
    return true;
  }
  // A paid target other than 0 makes WriteApplied record the link when the transaction is saved.
  static void PayWith(CTxnLine& line, int32_t account, int32_t name, const BalType& amount,
                      uint32_t paid) {
    line.m_account = account;
    line.m_name = name;
    line.m_amount = amount;
    line.m_paidTarget = paid;
  }
  // A bill payment records the bills it pays, for what it pays of them.
  static void KeepPaidBills(CTransaction& txn) {
    // The lines are positive and the source part is minus their sum: bills paid with 60.00 and
    // 40.00 and a third left empty give two lines and -100.00. Lines left empty are destroyed, so
    // pointers to them end here; pointers to the kept ones stay good.
    int64_t paid = 0;
    std::vector<std::unique_ptr<CTxnLine>> kept;
    for (auto& line : txn.m_lines) {
      if (line->m_amount.IsEmpty()) continue;
      paid += line->m_amount.ToCents();
      kept.push_back(std::move(line));
    }
    txn.m_lines = std::move(kept);
    txn.m_amount = BalType::FromCents(-paid);
  }
  // A line that pays nothing counts as written. The amount keeps the line's sign, negative for a
  // received payment and positive for a bill payment, which is why OpenTargetBalance sums absolute
  // values.
  static bool WriteApplied(uint32_t id, const CTxnLine& line) {
    if (line.m_paidTarget == 0) return true;
    Company::Stmt w("INSERT INTO reg_applied(payer, paid, amount_cents) VALUES(?, ?, ?)");
    return w.Bind(1, static_cast<int64_t>(id))
        .Bind(2, static_cast<int64_t>(line.m_paidTarget))
        .Bind(3, line.m_amount.ToCents())
        .Run();
  }
  // No row is written for the plain case of no class and not billable. An older row would survive
  // that, which is why SaveOpened deletes the row before it calls this.
  static bool WriteDetails(uint32_t id, const CTxnLine& line) {
    if (!WriteApplied(id, line)) return false;
    if (line.m_class == 0 && line.m_billable == kBillableNo) return true;
    Company::Stmt w(
        "INSERT OR REPLACE INTO reg_target_details(id, class, billable) VALUES(?, ?, ?)");
    return w.Bind(1, static_cast<int64_t>(id)).Bind(2, line.m_class).Bind(3, line.m_billable).Run();
  }
};

// An opened transaction gives its stored buffer. A new one is laid out afresh at each call, which
// frees the buffer of the call before, and values set later do not show in it; null means the
// lines did not fit. The transaction owns the buffer in both cases.
TEditTag* CTransaction::GetTEditHandle() {
  if (m_numberInFile != 0 && m_edit) return m_edit.get();
  m_formEdit.reset(AllocTEdit(1));
  if (!TxnAccess::FillEdit(*this, *m_formEdit)) m_formEdit.reset();
  return m_formEdit.get();
}

// 0 writes an opened transaction back and 1 records a new one. The number kept after a good write
// bars a second save(1), so the same object is not recorded twice.
int32_t CTransaction::save(int newTxn) {
  if (newTxn == 0) return TxnAccess::SaveOpened(*this);
  if (newTxn != 1 || m_numberInFile != 0) return kTxnRefused;
  // Comes before the validation: it sets the source amount and drops unpaid bills, so a payment
  // that pays nothing has no lines left and is reported as incomplete.
  if (m_view == kTxnViewBillPaymentCheck) TxnAccess::KeepPaidBills(*this);
  int32_t ready = ValidateForRecord(1, false);
  if (ready < 0) return ready;
  if (!Company::Db()) return kTxnWriteRefused;
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  if (!TxnAccess::FillEdit(*this, *edit)) return kTxnIncomplete;
  bool transfer = m_view == kTxnViewTransfer;
  size_t first = HasSourceLine() ? 1 : 0;
  CompanyWriteScope write;
  if (!write.Began()) return kTxnWriteRefused;
  // Record comes first because it gives the buffer's targets their ids, and WriteDetails stores
  // under those. Both run inside one write, so a failed detail fails the whole transaction.
  bool ok = TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) == 1;
  for (size_t i = 0; ok && !transfer && i < m_lines.size(); ++i)
    ok = TxnAccess::WriteDetails(edit->GetTarget(static_cast<short>(first + i))->GetThisTarg(),
                                 *m_lines[i]);
  if (!write.End(ok) || !ok) return kTxnWriteRefused;
  // The object takes its number and ids after End has agreed, so after a refused write it still
  // counts as new and can be saved again.
  m_numberInFile = edit->GetTrans()->GetNumber();
  m_firstId = edit->GetTarget(0)->GetThisTarg();
  for (size_t i = 0; !transfer && i < m_lines.size(); ++i)
    m_lines[i]->m_id = edit->GetTarget(static_cast<short>(first + i))->GetThisTarg();
  return kTxnOk;
}

// Writes an opened transaction back: its stored targets keep what the writer does not set
// (cleared and online states), lines added since it was opened follow them.
int32_t TxnAccess::SaveOpened(CTransaction& txn) {
  // Needs a transaction made by Open that still holds its edit lock. From here on the stored
  // buffer itself is changed, not a copy.
  if (!txn.m_edit || txn.m_numberInFile == 0) return kTxnRefused;
  if (!txn.HoldsEdit()) return kTxnRefused;
  TransTag* trans = txn.m_edit->GetTrans();
  bool transfer = txn.m_view == kTxnViewTransfer;
  size_t first = txn.HasSourceLine() ? 1 : 0;
  size_t count = first + (transfer ? 1 : txn.m_lines.size());
  // With 3 stored targets and 5 wanted, the first 3 are overwritten in place and 2 are added; with
  // 2 wanted the save is refused before the buffer is touched.
  short stored = trans->GetNumTargets();
  if (static_cast<short>(count) < stored) return kTxnIncomplete;  // lines are not removed here
  if (!trans->SetTotTargets(static_cast<short>(count))) return kTxnIncomplete;
  trans->SetDate(txn.m_date);
  if (txn.HasSourceLine())
    FillLine(*trans->GetTargetByIndex(0), txn.m_account, txn.m_name, txn.m_amount, txn.m_numberText,
             txn.m_memo, txn.m_date);
  if (transfer) {
    FillLine(*trans->GetTargetByIndex(1), static_cast<CTransfer&>(txn).GetFromAccount(), txn.m_name,
             BalNegate(txn.m_amount), txn.m_numberText, txn.m_memo, txn.m_date);
  } else {
    for (size_t i = 0; i < txn.m_lines.size(); ++i) {
      const CTxnLine& line = *txn.m_lines[i];
      FillLine(*trans->GetTargetByIndex(static_cast<short>(first + i)), line.m_account, line.m_name,
               line.m_amount, line.m_number, line.m_memo, txn.m_date);
    }
  }
  CompanyWriteScope write;
  if (!write.Began()) return kTxnWriteRefused;
  bool ok = TransTag::Record(trans, txn.m_edit.get(), 0, nullptr) == 1;
  // Added lines get their ids in Record, so the ids are taken from the buffer and not from m_id,
  // which is brought up to date after the write.
  for (size_t i = 0; ok && !transfer && i < txn.m_lines.size(); ++i) {
    uint32_t id = trans->GetTargetByIndex(static_cast<short>(first + i))->GetThisTarg();
    Company::Stmt drop("DELETE FROM reg_target_details WHERE id = ?");
    ok = drop.Bind(1, static_cast<int64_t>(id)).Run() && WriteDetails(id, *txn.m_lines[i]);
  }
  if (!write.End(ok) || !ok) return kTxnWriteRefused;
  for (size_t i = 0; !transfer && i < txn.m_lines.size(); ++i)
    txn.m_lines[i]->m_id = trans->GetTargetByIndex(static_cast<short>(first + i))->GetThisTarg();
  return kTxnOk;
}

int32_t CTransaction::Open(uint32_t target, TXNConfirm* /*confirm*/, CTransaction** out,
                           int /*feature*/, int32_t view) {
  // target may be a line of the transaction at another index too; the whole transaction is opened.
  // Editing is not begun here: AcquireWriteLock or BeginEdit has to follow before save(0) is
  // accepted. The caller owns what out receives, and a refusal leaves null there.
  if (!out) return kTxnRefused;
  *out = nullptr;
  TargType line;
  if (!Company::Db() || !line.ReadThis(target)) return kTxnRefused;
  TEditTag* edit = AllocTEdit(1);
  if (!FillTEditBuffer(edit, line.GetTransNum(), 1, view)) {
    FreeTEdit(edit);
    return kTxnRefused;
  }
  TransTag* trans = edit->GetTrans();
  struct Opened : CTransaction {
    explicit Opened(int32_t v) : CTransaction(v) {}
  };
  CTransaction* made = nullptr;
  TXNConfirm confirm;
  switch (trans->GetView()) {
    case kTxnViewCheck:
      CCheck::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    case kTxnViewDeposit:
      CDeposit::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    case kTxnViewCreditCardCharge:
      CCreditCard::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    case kTxnViewCreditCardCredit:
      CAPCreditCardRefund::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    case kTxnViewJournal:
      CGeneralJournal::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    case kTxnViewTransfer:
      CTransfer::Create(&confirm, &made, kTxnFeatureRegister);
      break;
    default:
      // Views without a case, the bill payment check among them, open as a plain transaction
      // without the methods of a kind, so a bill payment opened here must not be cast to
      // CBillPmtCheck.
      made = new Opened(trans->GetView());
      break;
  }
  if (!made) {
    FreeTEdit(edit);
    return kTxnRefused;
  }
  // From here the transaction owns the buffer; up to here a refusal has to free it by hand. trans
  // points into the same buffer and stays good.
  made->m_edit.reset(edit);
  made->m_numberInFile = trans->GetNumber();
  made->m_date = trans->GetDate();
  short count = trans->GetNumTargets();
  made->m_firstId = count > 0 ? trans->GetTargetByIndex(0)->GetThisTarg() : 0;
  short from = 0;
  // The source part is target 0, so the split lines start at 1. Without a source part, as in a
  // journal, from stays 0 and the first target becomes a line.
  if (made->HasSourceLine() && count > 0) {
    const TargType* head = trans->GetTargetByIndex(0);
    made->m_account = head->GetAccnt();
    made->m_name = head->GetName();
    made->m_amount = head->GetAmount();
    made->m_numberText = head->GetDocument();
    made->m_memo = head->GetStrMemo();
    from = 1;
  }
  if (made->m_view == kTxnViewTransfer) {
    if (count > 1) static_cast<CTransfer*>(made)->m_from = trans->GetTargetByIndex(1)->GetAccnt();
  } else {
    for (short i = from; i < count; ++i) {
      const TargType* t = trans->GetTargetByIndex(i);
      auto kept = std::unique_ptr<CTxnLine>(new CTxnLine(made));
      kept->m_stored = i;
      kept->m_id = t->GetThisTarg();
      kept->m_account = t->GetAccnt();
      kept->m_name = t->GetName();
      kept->m_amount = t->GetAmount();
      kept->m_memo = t->GetStrMemo();
      kept->m_number = t->GetDocument();
      // Without a row the line keeps its starting values, the plain case that WriteDetails leaves
      // out.
      Company::Stmt q("SELECT class, billable FROM reg_target_details WHERE id = ?");
      q.Bind(1, static_cast<int64_t>(kept->m_id));
      if (q.Step() == SQLITE_ROW) {
        kept->m_class = static_cast<int32_t>(q.Int(0));
        kept->m_billable = static_cast<int32_t>(q.Int(1));
      }
      made->m_lines.push_back(std::move(kept));
    }
  }
  *out = made;
  return kTxnOk;
}

// One target waiting to be sent or already sent is enough to refuse the edit.
int32_t CTransaction::ValidateForEdit(int /*mode*/, int /*flags*/) const {
  if (!m_edit) return kTxnRefused;
  TransTag* trans = m_edit->GetTrans();
  for (short i = 0; i < trans->GetNumTargets(); ++i) {
    uint8_t state = trans->GetTargetByIndex(i)->GetOnlineState();
    if (state == kOnlineStateToSend || state == kOnlineStateSent) return kTxnRefused;
  }
  return kTxnOk;
}

// Answers in lock states and not in kTxn codes: 0 means the lock is held. Unlike BeginEdit it
// takes the edit lock without asking for the internal ones; ReleaseEdit ends either kind of edit.
int32_t CTransaction::AcquireWriteLock(LockReturnInfoType* result) {
  LockReturnInfoType local;
  LockReturnInfoType& r = result ? *result : local;
  if (!m_edit) return kLockStateDeleted;
  if (LockTEditForEditing(m_edit.get(), &r)) {
    m_editing = true;
    return 0;
  }
  // A refusal that names no state is given as in use, so that it is not read as the 0 of success.
  return r.lockState ? r.lockState : kLockStateInUse;
}

bool CTransaction::HoldsEdit() const { return m_edit && m_editing; }

void CTransaction::ReleaseEdit() { EndEdit(); }

// This is the id of the first target, not the transaction's number, and it is what Open takes to
// find the transaction again.
uint32_t CTransaction::GetRecordNumber() const { return m_firstId; }

Util::TString CTransaction::GetErrorText(int32_t status) const {
  switch (status) {
    case kTxnWriteRefused:
      return "The transaction was not recorded: the company file refused the write.";
    case kTxnIncomplete:
      return "The transaction was not recorded: it needs a date, an account and a split line "
             "with an account.";
    case kTxnClosedPeriodDeclined:
      return "The transaction is dated in the closed period and was not recorded.";
    case kTxnRefused:
      return "The transaction was refused.";
    // Codes without a text of their own, such as kTxnNotCheckAccount, get the general sentence; a
    // status of 0 or more gives an empty text.
    default:
      return status < 0 ? "The transaction was not recorded." : "";
  }
}

// ---- the kinds -----------------------------------------------------------------------------

namespace {

// out is cleared before the company file is asked for, so a refused Create leaves null there.
template <class Kind>
int32_t MakeKind(CTransaction** out) {
  if (!out) return kTxnRefused;
  *out = nullptr;
  if (!Company::Db()) return kTxnRefused;
  *out = new Kind();  // the caller owns it
  return kTxnOk;
}

}  // namespace

// The kinds' constructors are protected: only their own Create makes them.
#define LX_TXN_CREATE(Kind)                                                            \
  int32_t Kind::Create(TXNConfirm* /*confirm*/, CTransaction** out, int /*feature*/) { \
    struct Made : Kind {};                                                             \
    return MakeKind<Made>(out);                                                        \
  }
// These ignore confirm and do not take it over, so a local one may be passed, as Open does;
// CTransaction::Create deletes the one it gets.
LX_TXN_CREATE(CCheck)
LX_TXN_CREATE(CDeposit)
LX_TXN_CREATE(CCreditCard)
LX_TXN_CREATE(CAPCreditCardRefund)
LX_TXN_CREATE(CGeneralJournal)
LX_TXN_CREATE(CTransfer)
LX_TXN_CREATE(CBillPmtCheck)
LX_TXN_CREATE(CReceivedPayment)
#undef LX_TXN_CREATE

int32_t CCheck::CheckAccountKind(const CAccnt& account) const {
  return IsCheckAccountType(account.GetType()) ? kTxnOk : kTxnNotCheckAccount;
}

int32_t CDeposit::CheckAccountKind(const CAccnt& account) const {
  // Receivable and payable are tested first for the sake of their own codes; the shared test would
  // refuse them too, but with the code for a wrong check account.
  if (account.GetType() == kAccntTypeAccountsReceivable) return kTxnDepositToAR;
  if (account.GetType() == kAccntTypeAccountsPayable) return kTxnDepositToAP;
  return IsCheckAccountType(account.GetType()) ? kTxnOk : kTxnNotCheckAccount;
}

int32_t CCreditCard::CheckAccountKind(const CAccnt& account) const {
  return account.GetType() == kAccntTypeCreditCard ? kTxnOk : kTxnNotCreditCardAccount;
}

// other is the account of the opposite side, 0 while that is not chosen, and then the test for the
// same account is skipped.
int32_t CTransfer::CheckTransferAccount(const CAccnt& account, int32_t other) const {
  if (!UsableAccount(account)) return kTxnRefused;
  short type = account.GetType();
  if (type == kAccntTypeAccountsReceivable || type == kAccntTypeAccountsPayable ||
      type == kAccntTypeNonPosting || !account.IsBalSheet())
    return kTxnTransferAccountRefused;
  if (other != 0 && other == account.GetRecNum()) return kTxnTransferSameAccount;
  return kTxnOk;
}

// The two sides are tested against one another, so they can be set in either order. A transfer
// from 4 to 7 cannot be turned round in two calls: to 4 is refused while from is still 4.
int32_t CTransfer::SetToAccount(const CAccnt& account, const CBFunctor0&) {
  int32_t status = CheckTransferAccount(account, m_from);
  if (status >= 0) m_account = account.GetRecNum();
  return status;
}

int32_t CTransfer::SetFromAccount(const CAccnt& account, const CBFunctor0&) {
  int32_t status = CheckTransferAccount(account, m_account);
  if (status >= 0) m_from = account.GetRecNum();
  return status;
}

// ---- bill payments -------------------------------------------------------------------------

BalType OpenTargetBalance(uint32_t target, int /*flag*/) {
  TargType item;
  // Empty stands for nothing open: a missing target, a line other than the first, and kinds other
  // than bill and invoice get it too.
  if (!Company::Db() || !item.ReadThis(target) || item.GetIndex() != 0) return BalType();
  int64_t owed = 0;
  // A bill's first target is negative and an invoice's positive, and both become a positive debt:
  // a bill of -100.00 with 60.00 applied leaves 10000 - 6000 = 4000 cents, 40.00 open.
  if (item.GetType() == kTxnViewBill)
    owed = -item.GetAmount().ToCents();
  else if (item.GetType() == kTxnViewInvoice)
    owed = item.GetAmount().ToCents();
  else
    return BalType();
  Company::Stmt q("SELECT COALESCE(SUM(ABS(amount_cents)), 0) FROM reg_applied WHERE paid = ?");
  q.Bind(1, static_cast<int64_t>(target));
  int64_t paid = q.Step() == SQLITE_ROW ? q.Int(0) : 0;
  int64_t open = owed - paid;
  // Paid in full and paid above the debt give the same empty balance.
  return open > 0 ? BalType::FromCents(open) : BalType();
}

// Starts the lines anew, which destroys the old ones: pointers from FindBillLine and amounts set
// on the lines are lost. A fresh line knows what is open but has no amount yet, and KeepPaidBills
// drops it unless SetPayBillPayment gives it one.
void CBillPmtCheck::LoadOpenBills() {
  m_lines.clear();
  if (!m_name || !Company::Db()) return;
  Company::Stmt q(
      "SELECT t.id, t.trans, t.account FROM reg_targets t JOIN reg_trans r ON r.number = t.trans "
      "WHERE r.view = ? AND t.idx = 0 AND t.name = ? ORDER BY r.date, t.id");
  q.Bind(1, kTxnViewBill).Bind(2, m_name);
  while (q.Step() == SQLITE_ROW) {
    auto account = static_cast<int32_t>(q.Int(2));
    // Until SetAPAccount has been called, bills are taken whatever account they are on.
    if (m_apAccount && account != m_apAccount) continue;
    auto target = static_cast<uint32_t>(q.Int(0));
    BalType open = OpenTargetBalance(target, 1);
    if (open.IsEmpty()) continue;
    auto line = std::unique_ptr<CTxnLine>(new CTxnLine(this));
    line->m_account = account;
    line->m_name = m_name;
    line->m_billTransaction = static_cast<int32_t>(q.Int(1));
    line->m_paidTarget = target;
    line->m_open = open;
    m_lines.push_back(std::move(line));
  }
}

// A refused name keeps both the vendor and the loaded lines. An accepted one reloads even when it
// is the same vendor, so payments are set after it.
int32_t CBillPmtCheck::SetName(const CName& name, const CBFunctor0& done) {
  int32_t status = CTransaction::SetName(name, done);
  if (status >= 0) LoadOpenBills();
  return status;
}

// With reloadBills false the lines stay those of the former account until the next load.
int32_t CBillPmtCheck::SetAPAccount(const CAccnt& account, bool reloadBills) {
  if (!UsableAccount(account) || account.GetType() != kAccntTypeAccountsPayable) return kTxnRefused;
  m_apAccount = account.GetRecNum();
  if (reloadBills) LoadOpenBills();
  return kTxnOk;
}

// Null means the bill was not among those open at the last load. The line belongs to this payment
// and ends with the next load.
CTxnLine* CBillPmtCheck::FindBillLine(int32_t billTransaction) {
  for (auto& line : m_lines)
    if (line->m_billTransaction == billTransaction) return line.get();
  return nullptr;
}

int32_t CBillPmtCheck::SetPayBillPayment(CTxnLine* line, const BalType& amount, bool allowOverpay) {
  if (!line || line->m_owner != this || !::ValidateAmount(amount)) return kTxnRefused;
  BalType pay = BalAbs(amount);
  if (!allowOverpay && pay > line->m_open) return kTxnRefused;
  line->m_amount = pay;
  return kTxnOk;
}

// ---- deposits of payments in Undeposited Funds ------------------------------------------------

bool IsUndepositedPayment(uint32_t target) {
  // The target must be the first of a payment, lie in the Undeposited Funds account and not be
  // paid by another line. The link a deposit writes at its save turns the answer to false from
  // then on.
  TargType payment;
  if (!Company::Db() || !payment.ReadThis(target) || payment.GetType() != kTxnViewPayment ||
      payment.GetIndex() != 0)
    return false;
  if (CAccnt(payment.GetAccnt()).GetSpecial() != kSpecialUndepositedFunds) return false;
  Company::Stmt q("SELECT 1 FROM reg_applied WHERE paid = ?");
  q.Bind(1, static_cast<int64_t>(target));
  return q.Step() != SQLITE_ROW;
}

bool DepositFormShowsSomeUndepositedFunds(int32_t /*allUsers*/, int32_t /*cardPayments*/) {
  TargCriteria criteria;
  criteria.views = {kTxnViewPayment};
  for (uint32_t target : FindTargs(criteria))
    if (IsUndepositedPayment(target)) return true;
  return false;
}

int32_t CDeposit::AddPaymentLine(uint32_t payment, CTxnLine** line) {
  if (line) *line = nullptr;
  if (!IsUndepositedPayment(payment)) return kTxnRefused;
  // The link is written at the save, so reg_applied cannot show yet that a payment was added to
  // this deposit a moment ago; the lines themselves are searched for it.
  for (const auto& kept : m_lines)
    if (kept->m_paidTarget == payment) return kTxnRefused;
  TargType source;
  if (!source.ReadThis(payment)) return kTxnRefused;
  CTxnLine* added = nullptr;
  int32_t status = AddTarget(&added);
  if (status < 0 || !added) return kTxnRefused;
  added->m_account = source.GetAccnt();
  added->m_name = source.GetName();
  // The deposit takes the payment out of the account it lies in: 50.00 there becomes a line of
  // -50.00 on the same account.
  added->m_amount = BalNegate(source.GetAmount());
  added->m_paidTarget = payment;
  if (line) *line = added;
  return kTxnOk;
}

// ---- received payments ---------------------------------------------------------------------

int32_t CReceivedPayment::SetARAccount(const CAccnt& account) {
  if (!UsableAccount(account) || account.GetType() != kAccntTypeAccountsReceivable)
    return kTxnRefused;
  m_arAccount = account.GetRecNum();
  return kTxnOk;
}

// SetARAccount and SetName come first: without the receivable account the invoice is refused, and
// the name is copied into the line as it is at this moment.
int32_t CReceivedPayment::ApplyToInvoice(uint32_t invoice, const BalType& amount) {
  TargType item;
  if (!m_arAccount || !item.ReadThis(invoice) || item.GetType() != kTxnViewInvoice ||
      item.GetIndex() != 0 || item.GetAccnt() != m_arAccount)
    return kTxnRefused;
  BalType pay = BalAbs(amount);
  // With 80.00 open, 80.00 and -80.00 pass, while 0 and 80.01 are refused.
  if (pay.IsEmpty() || pay > OpenTargetBalance(invoice, 1)) return kTxnRefused;
  CTxnLine* line = nullptr;
  if (AddTarget(&line) < 0 || !line) return kTxnRefused;
  // The line is negative, as it lowers the receivable, and it names the invoice, so that the save
  // writes the link OpenTargetBalance counts.
  TxnAccess::PayWith(*line, m_arAccount, m_name, BalNegate(pay), invoice);
  return kTxnOk;
}

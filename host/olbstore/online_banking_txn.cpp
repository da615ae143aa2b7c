// The downloaded-transaction record over the company file's olb_txn table: each operation is
// one prepared statement with bound values, so bank texts never become statement text and a
// whole statement stored in one transaction costs one commit.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/dqe.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "company/company_file.h"
#include "olbstore/dm_change.h"

namespace DMOnlineBanking {
namespace {

using DBMgr::DMTransaction;
using Util::Status;

// In the order of the record's columns.
const char* const kColumnNames[] = {
    "TxnId",     "AccountId",        "UserAccountId", "CompanyId",       "StatementId", "PostDate",
    "TransDate", "Amount",           "NpcSeqNum",     "TransactionType", "CheckNum",    "Payee",
    "SicCode",   "MatchedStateType", "Fitid",         "TransactionSrc",  "Memo",
};

// Insert and load share this one order, and the record's Column values are used as positions in
// it: column + 1 when binding an insert, the plain value when reading a row. Reordering
// kColumnNames without the enumeration would put values in the wrong columns.
std::string ColumnList() {
  std::string list;
  for (const char* name : kColumnNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

const std::string& InsertSql() {
  static const std::string sql = [] {
    std::string values;
    // One mark for each name, 17 in all, so the marks cannot get out of step with the column list.
    for (size_t i = 0; i < std::size(kColumnNames); ++i) values += i ? ", ?" : "?";
    return "INSERT INTO olb_txn(" + ColumnList() + ") VALUES(" + values + ")";
  }();
  return sql;
}

const std::string& LoadSql() {
  static const std::string sql = "SELECT " + ColumnList() + " FROM olb_txn WHERE TxnId = ?";
  return sql;
}

// The update of the columns set (a bit per column), its text made once per set: the matching
// writes one column of many rows. Empty for no column.
const std::string& UpdateSql(uint32_t columns) {
  // References into an unordered_map survive later insertions, so the text returned stays valid
  // while Update runs with it.
  static std::unordered_map<uint32_t, std::string> texts;
  auto it = texts.find(columns);
  if (it != texts.end()) return it->second;
  std::string sql;
  // Columns come out in ascending order, and Update has to bind in that same order. With the bits
  // of Payee (11) and Memo (16) the text is "UPDATE olb_txn SET Payee = ?, Memo = ? WHERE TxnId =
  // ?".
  for (size_t column = 0; column < std::size(kColumnNames); ++column) {
    if (!(columns & (1u << column))) continue;
    sql += sql.empty() ? "UPDATE olb_txn SET " : ", ";
    sql += kColumnNames[column];
    sql += " = ?";
  }
  if (!sql.empty()) sql += " WHERE TxnId = ?";
  return texts.emplace(columns, std::move(sql)).first->second;
}

using DMChange::InTransaction;
using DMChange::Refused;

// Dates are stored as the number YYYYMMDD, 0 for none.
int32_t DateNumber(DateType32 date) {
  // 5 March 2024 becomes 20240305. Numbers of this form sort as the dates do, which lets
  // ReadOnlineBankingTxnKeys use BETWEEN.
  return date.IsNull() ? 0 : date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

// The reverse of DateNumber: 20240305 splits into month 3, day 5 and year 2024, the order the
// DateType32 constructor takes. Zero, a number out of range or one that is no calendar date gives
// an empty text, not an error.
std::string DateText(int64_t number) {
  DateType32 date(static_cast<int>(number / 100 % 100), static_cast<int>(number % 100),
                  static_cast<int>(number / 10000));
  if (number <= 0 || number > 99991231 || !date.IsValid()) return "";
  return DMDateType(date).GetString().c_str();
}

// The columns queries name, by their field numbers: dates as YYYYMMDD, the amount in cents.
[[maybe_unused]] const bool kQueryColumns = [] {
  struct Column {
    uint16_t field;
    const char* name;
    DQE::ColumnType type;
  };
  const Column kColumns[] = {
      {0x04B4, "PostDate", DQE::kDate},
      {0x06EF, "TransDate", DQE::kDate},
      {0x006B, "Amount", DQE::kAmount},
      {0x0422, "NpcSeqNum", DQE::kInteger},
      {0x0706, "TransactionType", DQE::kInteger},
      {0x00F8, "CheckNum", DQE::kText},
      {0x046E, "Payee", DQE::kText},
      {0x05D5, "SicCode", DQE::kInteger},
      {0x0714, "TxnId", DQE::kInteger},
      {0x0637, "StatementId", DQE::kInteger},
      {0x03DE, "MatchedStateType", DQE::kInteger},
      {0x024B, "Fitid", DQE::kText},
      {0x0702, "TransactionSrc", DQE::kInteger},
      {0x03E0, "Memo", DQE::kText},
      {0x0025, "AccountId", DQE::kInteger},
      {0x0734, "UserAccountId", DQE::kInteger},
  };
  // This runs while the program's static objects are set up, as the initializer of a constant
  // nobody reads. CompanyId is the one column of the record that is not registered, so queries
  // cannot name it.
  bool ok = DQE::RegisterTable(0x0086, "olb_txn", "TxnId");
  // The call stands before "&& ok" so that every column is registered even after one has failed.
  for (const Column& column : kColumns)
    ok = DQE::RegisterColumn(0x0086, column.field, column.name, column.type) && ok;
  return ok;
}();

Status NotFound(uint32_t txnId) {
  return Status::Failure(DBMgr::kDMRecordNotFound,
                         "No downloaded transaction has the id " + std::to_string(txnId) + ".");
}

}  // namespace

// The record's columns as statement values.
class OnlineBankingTxnRow {
 public:
  // Binds the record's value of a column at index; texts stay the record's, which outlives
  // the statement's step.
  static void Bind(const IDBOnlineBankingTxn& r, Company::Stmt& stmt, int index, int column) {
    // Add and Update both bind through this switch, so a column gets the same stored form either
    // way: dates go in as their numbers and the amount as cents, not as the texts the record also
    // keeps.
    switch (column) {
      case IDBOnlineBankingTxn::kTxnId:
        stmt.Bind(index, static_cast<int64_t>(r.m_txnId));
        break;
      case IDBOnlineBankingTxn::kAccountId:
        stmt.Bind(index, static_cast<int64_t>(r.m_accountId));
        break;
      case IDBOnlineBankingTxn::kUserAccountId:
        // The flag decides, not the value, so a missing user account is stored as NULL and stays
        // distinct from an id of 0.
        if (r.m_hasUserAccount) {
          stmt.Bind(index, static_cast<int64_t>(r.m_userAccountId));
        } else {
          stmt.BindNull(index);
        }
        break;
      case IDBOnlineBankingTxn::kCompanyId:
        stmt.Bind(index, static_cast<int64_t>(r.m_companyId));
        break;
      case IDBOnlineBankingTxn::kStatementId:
        stmt.Bind(index, static_cast<int64_t>(r.m_statementId));
        break;
      case IDBOnlineBankingTxn::kPostDate:
        stmt.Bind(index, static_cast<int64_t>(r.m_postDateNumber));
        break;
      case IDBOnlineBankingTxn::kTransDate:
        stmt.Bind(index, static_cast<int64_t>(r.m_transDateNumber));
        break;
      case IDBOnlineBankingTxn::kAmount:
        stmt.Bind(index, r.m_amountCents);
        break;
      case IDBOnlineBankingTxn::kNpcSeqNum:
        stmt.Bind(index, static_cast<int64_t>(r.m_npcSeqNum));
        break;
      case IDBOnlineBankingTxn::kTransactionType:
        stmt.Bind(index, static_cast<int64_t>(r.m_transactionType));
        break;
      case IDBOnlineBankingTxn::kCheckNum:
        stmt.BindUncopied(index, r.m_checkNum);
        break;
      case IDBOnlineBankingTxn::kPayee:
        stmt.BindUncopied(index, r.m_payee);
        break;
      case IDBOnlineBankingTxn::kSicCode:
        stmt.Bind(index, static_cast<int64_t>(r.m_sicCode));
        break;
      case IDBOnlineBankingTxn::kMatchedStateType:
        stmt.Bind(index, static_cast<int64_t>(r.m_matchedStateType));
        break;
      case IDBOnlineBankingTxn::kFitid:
        stmt.BindUncopied(index, r.m_fitid);
        break;
      case IDBOnlineBankingTxn::kTransactionSrc:
        stmt.Bind(index, static_cast<int64_t>(r.m_transactionSrc));
        break;
      case IDBOnlineBankingTxn::kMemo:
        stmt.BindUncopied(index, r.m_memo);
        break;
      default:
        break;
    }
  }
};

// Null is refused and leaves the record as it was; an empty text is a value like any other. The
// bit set in m_set is what makes Update write the column.
int32_t IDBOnlineBankingTxn::SetText(Column column, std::string& field, const char* text) {
  if (!text) return Util::kStatusNullParameter;
  field = text;
  m_set |= 1u << column;
  return 0;
}

// Keeps the text as the caller wrote it, beside the number made from the parsed date. Only the
// number is stored, so after a Load the text is the one DateText makes and may be written
// differently. A refused date changes nothing.
int32_t IDBOnlineBankingTxn::SetDate(Column column, std::string& field, int32_t& number,
                                     const char* text) {
  if (!text) return Util::kStatusNullParameter;
  DMDateType date(text);
  if (!date.IsValid()) return DBMgr::kDMBadValue;
  field = text;
  number = DateNumber(date.GetDate());
  m_set |= 1u << column;
  return 0;
}

// The same for a date already parsed. A null date that passes the test is kept as an empty text
// and the number 0, which is how DateText and DateNumber treat "none".
int32_t IDBOnlineBankingTxn::SetDate(Column column, std::string& field, int32_t& number,
                                     DateType32 date) {
  if (!DMDateType(date).IsValid()) return DBMgr::kDMBadValue;
  number = DateNumber(date);
  // "YYYY-MM-DD" by hand, as DMDateType writes it: a download sets two dates per row.
  char text[11];
  if (date.IsNull()) {
    field.clear();
  } else {
    int value = number;
    // Fills from the right, taking the last digit each time: 20240305 puts '5' and '0' at 9 and 8,
    // a dash at 7, '3' and '0' at 6 and 5, a dash at 4, then "2024". The text has no closing zero,
    // so its length is passed to assign.
    for (int i = 9; i >= 0; --i) {
      if (i == 4 || i == 7) {
        text[i] = '-';
        continue;
      }
      text[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    field.assign(text, sizeof text - 1);
  }
  m_set |= 1u << column;
  return 0;
}

int32_t IDBOnlineBankingTxn::SetPostDate(DateType32 date) {
  return SetDate(kPostDate, m_postDate, m_postDateNumber, date);
}

int32_t IDBOnlineBankingTxn::SetTransDate(DateType32 date) {
  return SetDate(kTransDate, m_transDate, m_transDateNumber, date);
}

// Cents and text are set together because each has its own reader: Bind stores the cents, while
// m_amount is the text. Changing one alone would make the record disagree with its row.
int32_t IDBOnlineBankingTxn::SetAmount(const BalType& amount) {
  if (!ValidateAmount(amount)) return DBMgr::kDMBadValue;
  m_amountCents = amount.ToCents();
  char text[kMoneyTextSize];
  m_amount = Money2Str(text, amount, kMoneyNoGrouping);
  m_set |= 1u << kAmount;
  return 0;
}

int32_t IDBOnlineBankingTxn::SetPostDate(const char* date) {
  return SetDate(kPostDate, m_postDate, m_postDateNumber, date);
}

int32_t IDBOnlineBankingTxn::SetTransDate(const char* date) {
  return SetDate(kTransDate, m_transDate, m_transDateNumber, date);
}

// The text is made anew from the parsed amount, so m_amount has one form however the caller wrote
// it. A null or unreadable amount is refused before any field changes.
int32_t IDBOnlineBankingTxn::SetAmountAmt(const char* amount) {
  if (!amount) return Util::kStatusNullParameter;
  DMBalType parsed(amount);
  if (!parsed.IsValid()) return DBMgr::kDMBadValue;
  m_amountCents = parsed.GetBalType().ToCents();
  char text[kMoneyTextSize];
  m_amount = Money2Str(text, parsed.GetBalType(), kMoneyNoGrouping);  // "12.5" reads "12.50"
  m_set |= 1u << kAmount;
  return 0;
}

void IDBOnlineBankingTxn::SetUserAccountId(uint32_t value) {
  Set(kUserAccountId, m_userAccountId, value);
  // Bind looks at this flag, so an id of 0 set here is stored as 0, not as NULL.
  m_hasUserAccount = true;
}

// The opposite of setting an id of 0: with the flag down, Bind writes NULL for the column.
void IDBOnlineBankingTxn::ClearUserAccountId() {
  Set(kUserAccountId, m_userAccountId, 0);
  m_hasUserAccount = false;
}

// Inserts the whole record, so columns never set are stored with the values their fields hold. The
// id comes from the caller, since the table is not asked to make one.
Util::Status IDBOnlineBankingTxn::Add(DMTransaction* transaction) {
  if (!(m_set & (1u << kTxnId)))
    return Status::Failure(DBMgr::kDMNoKey, "The downloaded transaction has no id.");
  // The row and its texts as sent are written inside one change, so a failure of the second insert
  // is the answer for both.
  return InTransaction(transaction, [this] {
    Company::Stmt insert(InsertSql().c_str());
    for (int column = 0; column < kColumnCount; ++column)
      OnlineBankingTxnRow::Bind(*this, insert, column + 1, column);
    int rc = insert.Step();
    // The texts as sent go into a table of their own, and only when there is one, so other
    // transactions have no row there. Load takes a missing row to mean empty texts.
    if (rc == SQLITE_DONE && (!m_payeeAsSent.empty() || !m_memoAsSent.empty())) {
      Company::Stmt texts("INSERT INTO olb_txn_text(TxnId, Payee, Memo) VALUES(?, ?, ?)");
      texts.Bind(1, static_cast<int64_t>(m_txnId))
          .BindUncopied(2, m_payeeAsSent)
          .BindUncopied(3, m_memoAsSent);
      if (!texts.Run()) return Refused("The downloaded transaction's texts cannot be added");
    }
    if (rc == SQLITE_DONE) return Status::GetSucceeded();
    // SQLite's extended codes keep the basic code in the low byte: 1555, a taken primary key, is
    // 0x613, and its low byte 0x13 is 19, SQLITE_CONSTRAINT. Comparing rc itself would miss the
    // extended codes.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
      return Status::Failure(
                 DBMgr::kDMUniqueKeyTaken,
                 "The downloaded transaction id " + std::to_string(m_txnId) + " is already stored.")
          .SetLongAttribute(DBMgr::kDMExtendedErrorName, DBMgr::kDMExtendedUniqueKey);
    return Refused("The downloaded transaction cannot be added");
  });
}

// Writes only the columns set on this record, so a caller that sets the id and one field leaves
// the rest of the row alone. After a Load all bits are set, and every column is written back.
Util::Status IDBOnlineBankingTxn::Update(DMTransaction* transaction) {
  if (!(m_set & (1u << kTxnId)))
    return Status::Failure(DBMgr::kDMNoKey, "The downloaded transaction has no id.");
  // The key's bit is taken out because the id chooses the row and is never itself changed. What
  // remains empty leads to the probe below.
  const std::string& sql = UpdateSql(m_set & ~(1u << kTxnId));
  if (sql.empty()) {
    // Nothing to write: the answer is whether the row is there.
    Company::Stmt probe("SELECT 1 FROM olb_txn WHERE TxnId = ?");
    probe.Bind(1, static_cast<int64_t>(m_txnId));
    return probe.Step() == SQLITE_ROW ? Status::GetSucceeded() : NotFound(m_txnId);
  }
  return InTransaction(transaction, [this, &sql] {
    Company::Stmt update(sql.c_str());
    // index counts the marks in the statement and column the record's columns. With Payee and Memo
    // set, Payee is bound at 1, Memo at 2, and the id at 3 for the WHERE clause.
    int index = 1;
    for (int column = kTxnId + 1; column < kColumnCount; ++column)
      if (m_set & (1u << column)) OnlineBankingTxnRow::Bind(*this, update, index++, column);
    OnlineBankingTxnRow::Bind(*this, update, index, kTxnId);
    if (!update.Run()) return Refused("The downloaded transaction cannot be updated");
    // SQLite counts a matched row as changed even when the new values equal the old, so zero means
    // that no row has this id.
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound(m_txnId);
  });
}

// Sets one state on many rows with few statements. When some ids are not stored the answer is
// kDMRecordNotFound, yet the rows that were found have been updated, so a caller must not read
// that failure as "nothing was written". No ids at all is a success.
Util::Status IDBOnlineBankingTxn::SetMatchedStates(const std::vector<uint32_t>& txnIds,
                                                   int16_t state, DMTransaction* transaction) {
  if (txnIds.empty()) return Status::GetSucceeded();
  // Sorting brings consecutive ids together for the runs, and removing duplicates makes ids.size()
  // the number of rows expected. In 64 bits the + 1 below cannot wrap at the largest uint32_t.
  std::vector<int64_t> ids(txnIds.begin(), txnIds.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  bool allThere = true;  // the rows that are there are kept either way
  Status status = InTransaction(transaction, [&ids, state, &allThere] {
    // The rows of one download have consecutive ids: a run of them is updated by a range of
    // the table's key, without the list of ids the statement would first sort into a table.
    constexpr size_t kShortestRun = 16;
    std::vector<int64_t> scattered;
    int changed = 0;
    // Each turn takes one run. For the ids 7, 100 to 131 and 200, the 32 ids from 100 go as a
    // range, while 7 and 200 are gathered for the single statement after the loop.
    for (size_t first = 0; first < ids.size();) {
      size_t end = first + 1;
      while (end < ids.size() && ids[end] == ids[end - 1] + 1) ++end;
      // A run of 15 is still gathered with the scattered ids, and one of 16 gets its own
      // statement.
      if (end - first < kShortestRun) {
        scattered.insert(scattered.end(), ids.begin() + static_cast<std::ptrdiff_t>(first),
                         ids.begin() + static_cast<std::ptrdiff_t>(end));
      } else {
        // BETWEEN includes both ends. As the run has no gaps, the range holds no id the caller did
        // not name.
        Company::Stmt range("UPDATE olb_txn SET MatchedStateType = ? WHERE TxnId BETWEEN ? AND ?");
        range.Bind(1, state).Bind(2, ids[first]).Bind(3, ids[end - 1]);
        if (!range.Run()) return Refused("The downloaded transactions cannot be updated");
        changed += Company::Changes();
      }
      first = end;
    }
    if (!scattered.empty()) {
      Company::Stmt update(
          "UPDATE olb_txn SET MatchedStateType = ? WHERE TxnId IN (SELECT value FROM "
          "json_each(?))");
      // The ids travel as one JSON text in one bound value, so the statement is the same for any
      // number of them and SQLite's limit on bound values does not come into it.
      update.Bind(1, state).Bind(2, Company::JsonArray(scattered));
      if (!update.Run()) return Refused("The downloaded transactions cannot be updated");
      changed += Company::Changes();
    }
    // With duplicates gone each stored id counts once: in the example above 32 + 2 = 34 means all
    // were there, and a smaller sum means some are missing. The lambda still answers success, and
    // the shortfall is reported only after the change is over.
    allThere = changed == static_cast<int>(ids.size());
    return Status::GetSucceeded();
  });
  if (status.Succeeded() && !allThere)
    return Status::Failure(DBMgr::kDMRecordNotFound,
                           "Some of the downloaded transactions are not stored.");
  return status;
}

Util::Status IDBOnlineBankingTxn::Delete(DMTransaction* transaction) {
  if (!(m_set & (1u << kTxnId)))
    return Status::Failure(DBMgr::kDMNoKey, "The downloaded transaction has no id.");
  return Delete(m_txnId, transaction);
}

Util::Status IDBOnlineBankingTxn::Delete(uint32_t txnId, DMTransaction* transaction) {
  return InTransaction(transaction, [txnId] {
    Company::Stmt erase("DELETE FROM olb_txn WHERE TxnId = ?");
    erase.Bind(1, static_cast<int64_t>(txnId));
    if (!erase.Run()) return Refused("The downloaded transaction cannot be deleted");
    // Deleting nothing is no error for SQLite, so an id that is not stored shows only in the count
    // of changes.
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound(txnId);
  });
}

// Fills the record from its row. With no company file open the record is left untouched, but after
// that test it is reset, so an id that is not found leaves an otherwise blank record carrying that
// id.
Util::Status IDBOnlineBankingTxn::Load(uint32_t txnId, DMTransaction* /*transaction*/) {
  if (!Company::Db()) return Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  *this = IDBOnlineBankingTxn();
  SetTxnId(txnId);
  Company::Stmt row(LoadSql().c_str());
  row.Bind(1, static_cast<int64_t>(txnId));
  int rc = row.Step();
  if (rc == SQLITE_DONE) return NotFound(txnId);
  if (rc != SQLITE_ROW) return Status::Failure(DBMgr::kDMFileRefused, Company::LastError());
  m_accountId = static_cast<uint32_t>(row.Int(kAccountId));
  // NULL and 0 read as the same integer, so whether there is a user account has to be asked
  // separately; Bind later relies on the flag to write NULL back.
  m_hasUserAccount = !row.IsNull(kUserAccountId);
  m_userAccountId = static_cast<uint32_t>(row.Int(kUserAccountId));
  m_companyId = static_cast<int32_t>(row.Int(kCompanyId));
  m_statementId = static_cast<uint32_t>(row.Int(kStatementId));
  m_postDate = DateText(row.Int(kPostDate));
  m_transDate = DateText(row.Int(kTransDate));
  // The number follows the text: a stored value that is no date, such as 99999999, gives an empty
  // text and 0, so the two never disagree. A later Update would then store 0.
  m_postDateNumber = m_postDate.empty() ? 0 : static_cast<int32_t>(row.Int(kPostDate));
  m_transDateNumber = m_transDate.empty() ? 0 : static_cast<int32_t>(row.Int(kTransDate));
  m_amountCents = row.Int(kAmount);
  char text[kMoneyTextSize];
  m_amount = Money2Str(text, BalType::FromCents(m_amountCents), kMoneyNoGrouping);
  m_npcSeqNum = static_cast<int32_t>(row.Int(kNpcSeqNum));
  m_transactionType = static_cast<int16_t>(row.Int(kTransactionType));
  m_checkNum = row.Text(kCheckNum);
  m_payee = row.Text(kPayee);
  m_sicCode = static_cast<int16_t>(row.Int(kSicCode));
  m_matchedStateType = static_cast<int16_t>(row.Int(kMatchedStateType));
  m_fitid = row.Text(kFitid);
  m_transactionSrc = static_cast<int16_t>(row.Int(kTransactionSrc));
  m_memo = row.Text(kMemo);
  // All columns count as set: with 17 of them this is 0x1FFFF. An Update after a Load therefore
  // writes the full row.
  m_set = (1u << kColumnCount) - 1;
  Company::Stmt texts("SELECT Payee, Memo FROM olb_txn_text WHERE TxnId = ?");
  texts.Bind(1, static_cast<int64_t>(txnId));
  // No row here is normal, since Add writes one only when there is a text. Both fields then keep
  // the empty values of the reset record.
  if (texts.Step() == SQLITE_ROW) {
    m_payeeAsSent = texts.Text(0);
    m_memoAsSent = texts.Text(1);
  }
  return Status::GetSucceeded();
}

// Hands the date, fitid and sequence number of one account's rows to each, without building
// records. Both end dates are included. The statement asks for no order, so callers must not
// depend on one.
Util::Status ReadOnlineBankingTxnKeys(
    uint32_t accountId, DateType32 first, DateType32 last,
    const std::function<void(DateType32 postDate, const char* fitid, int32_t npcSeqNum)>& each) {
  if (!Company::Db()) return Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  // The columns asked for are all in olb_txn_by_account: the rows themselves are not read.
  Company::Stmt keys(
      "SELECT PostDate, Fitid, NpcSeqNum FROM olb_txn"
      " WHERE AccountId = ? AND PostDate BETWEEN ? AND ?");
  // A null date becomes 0 here. As first it therefore takes in the rows without a post date as
  // well; as last it sets the upper end to 0.
  keys.Bind(1, static_cast<int64_t>(accountId))
      .Bind(2, static_cast<int64_t>(DateNumber(first)))
      .Bind(3, static_cast<int64_t>(DateNumber(last)));
  int rc;
  while ((rc = keys.Step()) == SQLITE_ROW) {
    int64_t number = keys.Int(0);
    DateType32 date(static_cast<int>(number / 100 % 100), static_cast<int>(number % 100),
                    static_cast<int>(number / 10000));
    // The text belongs to the statement and may be gone at the next step, so each has to copy what
    // it wants to keep. A NULL is passed as an empty string, so the callback never gets a null
    // pointer.
    const char* fitid = keys.TextAt(1);
    each(date, fitid ? fitid : "", static_cast<int32_t>(keys.Int(2)));
  }
  // The loop also ends on an error, which only this test tells from the end of the rows. By then
  // each may have been called for some of them, so a failure means the keys seen so far are
  // incomplete.
  if (rc != SQLITE_DONE) return Status::Failure(DBMgr::kDMFileRefused, Company::LastError());
  return Status::GetSucceeded();
}

}  // namespace DMOnlineBanking

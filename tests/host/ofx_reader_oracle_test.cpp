// The reader against libofx on every sample file: both must read the same statements,
// accounts and transactions, except where the reader refuses a statement on purpose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libofx/libofx.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "ofx_test_support.h"

namespace {

struct OracleTransaction {
  int type = -1;
  bool postedValid = false;
  time_t posted = 0;
  bool userValid = false;
  time_t user = 0;
  bool amountValid = false;
  double amount = 0;
  std::string fitId;
  std::string name;
  std::string memo;
  std::string checkNum;
};

struct OracleStatement {
  std::string accountNumber;
  std::string bankId;
  std::string currency;
  bool ledgerValid = false;
  double ledger = 0;
  std::vector<OracleTransaction> transactions;
};

struct OracleRead {
  int result = 0;
  std::vector<OracleStatement> statements;  // in the order their accounts were announced
  std::map<std::string, size_t> byAccountId;
};

OracleStatement& StatementFor(OracleRead& read, const char* accountId) {
  auto [it, inserted] = read.byAccountId.try_emplace(accountId, read.statements.size());
  if (inserted) read.statements.emplace_back();
  return read.statements[it->second];
}

int OnAccount(const OfxAccountData data, void* context) {
  OracleStatement& s = StatementFor(*static_cast<OracleRead*>(context), data.account_id);
  if (data.account_number_valid) s.accountNumber = data.account_number;
  if (data.bank_id_valid) s.bankId = data.bank_id;
  return 0;
}

int OnStatement(const OfxStatementData data, void* context) {
  OracleStatement& s = StatementFor(*static_cast<OracleRead*>(context), data.account_id);
  if (data.currency_valid) s.currency = data.currency;
  s.ledgerValid = data.ledger_balance_valid;
  s.ledger = data.ledger_balance;
  return 0;
}

int OnTransaction(const OfxTransactionData data, void* context) {
  OracleTransaction t;
  if (data.transactiontype_valid) t.type = data.transactiontype;
  t.postedValid = data.date_posted_valid;
  t.posted = data.date_posted;
  t.userValid = data.date_initiated_valid;
  t.user = data.date_initiated;
  t.amountValid = data.amount_valid;
  t.amount = data.amount;
  if (data.fi_id_valid) t.fitId = data.fi_id;
  if (data.name_valid) t.name = data.name;
  if (data.memo_valid) t.memo = data.memo;
  if (data.check_number_valid) t.checkNum = data.check_number;
  StatementFor(*static_cast<OracleRead*>(context), data.account_id).transactions.push_back(t);
  return 0;
}

OracleRead ReadWithLibofx(const std::string& path) {
  // libofx works out date-only values in the local zone, and it talks on stderr.
  setenv("TZ", "UTC", 1);
  tzset();
  OracleRead read;
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDERR_FILENO);
  LibofxContextPtr context = libofx_get_new_context();
  ofx_set_account_cb(context, OnAccount, &read);
  ofx_set_statement_cb(context, OnStatement, &read);
  ofx_set_transaction_cb(context, OnTransaction, &read);
  read.result = libofx_proc_file(context, path.c_str(), AUTODETECT);
  libofx_free_context(context);
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(devnull);
  return read;
}

std::string UtcDay(time_t t) {
  struct tm tm;
  gmtime_r(&t, &tm);
  char buffer[16];
  strftime(buffer, sizeof buffer, "%Y%m%d", &tm);
  return buffer;
}

// libofx puts a value without a time of day (or at midnight) at 10:59 UTC, so only the day can
// be compared there; a real time of day must match to the second.
void ExpectSameDate(const Ofx::DateTime& ours, bool theirsValid, time_t theirs, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(ours.IsSet(), theirsValid);
  if (!theirsValid) return;
  Ofx::DateTime utc = Ofx::ToUtc(ours);
  bool midnight = utc.hour == 0 && utc.minute == 0 && utc.second == 0;
  if (!ours.hasTime || midnight) {
    EXPECT_EQ(Ofx::FormatDateTime(utc).substr(0, 8), UtcDay(theirs));
  } else {
    EXPECT_EQ(Ofx::ToUnixSeconds(ours), static_cast<int64_t>(theirs));
  }
}

struct OracleCase {
  const char* file;
  size_t statements;                 // delivered by the reader
  std::vector<std::string> refused;  // accounts the reader refuses and libofx reads anyway
  bool compareText = true;           // false where libofx trusts a charset label that lies
};

TEST(OfxReaderOracleTest, AgreesWithLibofxOnEverySample) {
  const OracleCase kCases[] = {
      {"bank_sgml_102.ofx", 1, {}},
      {"creditcard_xml_211.ofx", 1, {}},
      {"several_statements.ofx", 3, {}},
      {"header_no_blank_line_lf.ofx", 1, {}},
      {"tolerant_closed_leaves.ofx", 1, {}},
      {"tolerant_extensions.ofx", 1, {}},
      {"tolerant_entities.ofx", 1, {}},
      {"comma_decimal.ofx", 1, {}},
      {"charset_1252.ofx", 1, {}},
      {"charset_utf8_labelled_1252.ofx", 1, {}, false},
      {"charset_1252_labelled_utf8.ofx", 1, {}, false},
      {"cut_mid_statement.ofx", 1, {"000444555666"}},
      {"bad_amount.ofx", 2, {"000111222333"}},
  };
  for (const OracleCase& c : kCases) {
    SCOPED_TRACE(c.file);
    std::string path = OfxTest::SamplePath(c.file);
    Ofx::ReadResult ours = Ofx::ReadFile(path);
    OracleRead theirs = ReadWithLibofx(path);
    ASSERT_EQ(ours.statements.size(), c.statements) << OfxTest::Describe(ours);
    ASSERT_EQ(theirs.statements.size(), c.statements + c.refused.size());

    size_t next = 0;
    for (const OracleStatement& expected : theirs.statements) {
      if (std::find(c.refused.begin(), c.refused.end(), expected.accountNumber) !=
          c.refused.end()) {
        continue;
      }
      ASSERT_LT(next, ours.statements.size());
      const Ofx::Statement& s = ours.statements[next++];
      SCOPED_TRACE(expected.accountNumber);
      EXPECT_EQ(s.account.acctId, expected.accountNumber);
      EXPECT_EQ(s.account.bankId, expected.bankId);
      EXPECT_EQ(s.curDef, expected.currency);
      ASSERT_EQ(s.ledgerBalance.present, expected.ledgerValid);
      if (expected.ledgerValid) {
        EXPECT_EQ(s.ledgerBalance.amount.ToCents(), std::llround(expected.ledger * 100));
      }
      ASSERT_EQ(s.transactions.size(), expected.transactions.size());
      for (size_t i = 0; i < s.transactions.size(); ++i) {
        const Ofx::Transaction& t = s.transactions[i];
        const OracleTransaction& e = expected.transactions[i];
        SCOPED_TRACE(t.fitId);
        EXPECT_EQ(static_cast<int>(t.trnType), e.type);
        ExpectSameDate(t.dtPosted, e.postedValid, e.posted, "DTPOSTED");
        ExpectSameDate(t.dtUser, e.userValid, e.user, "DTUSER");
        ASSERT_TRUE(e.amountValid);
        EXPECT_EQ(t.amount.ToCents(), std::llround(e.amount * 100));
        EXPECT_EQ(t.fitId, e.fitId);
        EXPECT_EQ(t.checkNum, e.checkNum);
        if (c.compareText) {
          EXPECT_EQ(t.name, e.name);
          EXPECT_EQ(t.memo, e.memo);
        }
      }
    }
  }
}

TEST(OfxReaderOracleTest, BothRefuseAFileThatIsNotOfx) {
  std::string path = OfxTest::SamplePath("not_ofx.html");
  EXPECT_EQ(Ofx::ReadFile(path).status, Ofx::ReadStatus::kNotOfx);
  OracleRead theirs = ReadWithLibofx(path);
  EXPECT_NE(theirs.result, 0);
  EXPECT_TRUE(theirs.statements.empty());
}

}  // namespace

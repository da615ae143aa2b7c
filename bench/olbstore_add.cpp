// Storing a download of 1,000, 10,000 and 50,000 transactions in the store of downloaded
// transactions, each row checked for a stored FITID and sequence number first, against a
// bare SQLite insert of the same rows in one transaction, and against the same work (the
// index, both look-ups and the insert) done in SQLite directly. The summary gives the store's
// cost against both, and its cost per row at 50,000 against 1,000 (linear keeps it near 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/hostenv.h"
#include "host/olbstore.h"
#include "host/toollib.h"

namespace {

const int kSizes[] = {1000, 10000, 50000};
constexpr uint32_t kAccount = 4;

std::string g_dir;

struct Row {
  std::string postDate;
  int64_t day;  // as stored: YYYYMMDD
  std::string amount;
  int64_t cents;
  std::string fitid;
  std::string payee;
  std::string memo;
  std::string checkNum;
  int32_t seqNum;
};

std::vector<Row> MakeRows(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(count));
  char text[64];
  for (int i = 0; i < count; ++i) {
    Row row;
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 2020 + i / (28 * 12) % 4, i / 28 % 12 + 1,
                  i % 28 + 1);
    row.postDate = text;
    row.day = (2020 + i / (28 * 12) % 4) * 10000 + (i / 28 % 12 + 1) * 100 + i % 28 + 1;
    std::snprintf(text, sizeof text, "%s%d.%02d", i % 3 ? "-" : "", i % 5000, i % 100);
    row.amount = text;
    row.cents = DMBalType(text).GetBalType().ToCents();
    std::snprintf(text, sizeof text, "2024%08d-%d", i, i % 7);
    row.fitid = text;
    row.payee = "Payee number " + std::to_string(i % 200);
    row.memo = "Memo of downloaded transaction " + std::to_string(i);
    row.checkNum = i % 4 == 0 ? std::to_string(1000 + i) : "";
    row.seqNum = i % 65536;
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<Row>& Rows(int count) {
  static std::map<int, std::vector<Row>> rows;
  auto it = rows.find(count);
  if (it == rows.end()) it = rows.emplace(count, MakeRows(count)).first;
  return it->second;
}

std::string FreshFile(const char* name) {
  std::string path = g_dir + "/" + name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return path;
}

// The engine's two duplicate questions.
bool Stored(const Row& row, bool byFitid) {
  DQEWrapper query;
  query.SetSelect(DQE::OLBTxnPostDate);
  query.SetSelect(DQE::OLBTxnAccountId);
  query.SetSelect(byFitid ? DQE::OLBTxnFitid : DQE::OLBTxnNpcSeqNum);
  query.SetStatement(DQE::OLBTxnPostDate, DQE::kEqual, DMDateType(row.postDate.c_str()).GetDate());
  query.SetStatement(DQE::OLBTxnAccountId, DQE::kEqual, kAccount, DQE::kAnd);
  if (byFitid) {
    query.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, row.fitid.c_str(), DQE::kAnd);
  } else {
    query.SetStatement(DQE::OLBTxnNpcSeqNum, DQE::kEqual, row.seqNum, DQE::kAnd);
  }
  query.SetExists();
  return query.DoQuery().Succeeded() && query.ResultExists();
}

void StoreImport(benchmark::State& state, int count) {
  const std::vector<Row>& rows = Rows(count);
  Host::SetSettingsDir(g_dir + "/settings");
  for (auto _ : state) {
    state.PauseTiming();
    Host::CloseCompany();
    if (!Host::OpenCompany(FreshFile("company.lxc"), true).Succeeded()) {
      state.SkipWithError("the company file cannot be made");
      return;
    }
    state.ResumeTiming();

    DBMgr::DMTransaction transaction;
    transaction.Begin();
    uint32_t txnId = 1;
    int stored = 0;
    for (const Row& row : rows) {
      if (Stored(row, true) || Stored(row, false)) continue;
      DMOnlineBanking::IDBOnlineBankingTxn record;
      record.SetPostDate(row.postDate.c_str());
      record.SetTransDate(row.postDate.c_str());
      record.SetAccountId(kAccount);
      record.SetAmountAmt(row.amount.c_str());
      record.SetTransactionType(static_cast<int16_t>(txnId % 17));
      record.SetNpcSeqNum(row.seqNum);
      record.SetCheckNum(row.checkNum.c_str());
      record.SetPayee(row.payee.c_str());
      record.SetFitid(row.fitid.c_str());
      record.SetSicCode(0);
      record.SetTxnId(txnId++);
      record.SetStatementId(1);
      record.SetMatchedStateType(DMOnlineBanking::kMatchUnmatched);
      record.SetTransactionSrc(0);
      record.SetMemo(row.memo.c_str());
      record.SetCompanyId(0);
      if (record.Add(&transaction).GetCode() < 0) break;
      ++stored;
    }
    if (!transaction.Commit().Succeeded() || stored != count) {
      state.SkipWithError("the store did not keep every row");
      return;
    }
  }
  Host::CloseCompany();
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

constexpr const char* kBareTable =
    "CREATE TABLE t(TxnId INTEGER PRIMARY KEY, AccountId INTEGER, UserAccountId INTEGER, "
    "CompanyId INTEGER, StatementId INTEGER, PostDate INTEGER, TransDate INTEGER, "
    "Amount INTEGER, NpcSeqNum INTEGER, TransactionType INTEGER, CheckNum TEXT, Payee TEXT, "
    "SicCode INTEGER, MatchedStateType INTEGER, Fitid TEXT, TransactionSrc INTEGER, Memo TEXT)";

// The rows inserted with one prepared statement in one transaction; with lookUp, into a table
// with the store's index, each row looked up by FITID and by sequence number first.
void SqliteInsert(benchmark::State& state, int count, bool lookUp) {
  const std::vector<Row>& rows = Rows(count);
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = nullptr;
    sqlite3_open(FreshFile("bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, kBareTable, nullptr, nullptr, nullptr);
    if (lookUp) {
      sqlite3_exec(db,
                   "CREATE INDEX t_by_account ON t(AccountId, PostDate, Fitid, NpcSeqNum, "
                   "MatchedStateType)",
                   nullptr, nullptr, nullptr);
    }
    state.ResumeTiming();

    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* byFitid = nullptr;
    sqlite3_stmt* bySeqNum = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM t WHERE PostDate = ? AND AccountId = ? AND Fitid = ? "
                       "LIMIT 1",
                       -1, &byFitid, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM t WHERE PostDate = ? AND AccountId = ? AND NpcSeqNum = ? "
                       "LIMIT 1",
                       -1, &bySeqNum, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int64_t txnId = 1;
    bool ok = true;
    auto text = [](sqlite3_stmt* stmt, int index, const std::string& value) {
      sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT);
    };
    auto found = [](sqlite3_stmt* stmt) {
      bool row = sqlite3_step(stmt) == SQLITE_ROW;
      sqlite3_reset(stmt);
      return row;
    };
    for (const Row& row : rows) {
      if (lookUp) {
        sqlite3_bind_int64(byFitid, 1, row.day);
        sqlite3_bind_int64(byFitid, 2, kAccount);
        text(byFitid, 3, row.fitid);
        sqlite3_bind_int64(bySeqNum, 1, row.day);
        sqlite3_bind_int64(bySeqNum, 2, kAccount);
        sqlite3_bind_int64(bySeqNum, 3, row.seqNum);
        if (found(byFitid) || found(bySeqNum)) continue;
      }
      sqlite3_bind_int64(insert, 1, txnId);
      sqlite3_bind_int64(insert, 2, kAccount);
      sqlite3_bind_null(insert, 3);
      sqlite3_bind_int64(insert, 4, 0);
      sqlite3_bind_int64(insert, 5, 1);
      sqlite3_bind_int64(insert, 6, row.day);
      sqlite3_bind_int64(insert, 7, row.day);
      sqlite3_bind_int64(insert, 8, row.cents);
      sqlite3_bind_int64(insert, 9, row.seqNum);
      sqlite3_bind_int64(insert, 10, txnId % 17);
      text(insert, 11, row.checkNum);
      text(insert, 12, row.payee);
      sqlite3_bind_int64(insert, 13, 0);
      sqlite3_bind_int64(insert, 14, 0);
      text(insert, 15, row.fitid);
      sqlite3_bind_int64(insert, 16, 0);
      text(insert, 17, row.memo);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
      ++txnId;
    }
    ok = ok && txnId == count + 1 &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(insert);
    sqlite3_finalize(byFitid);
    sqlite3_finalize(bySeqNum);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the SQLite insert failed");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

void BareInsert(benchmark::State& state, int count) { SqliteInsert(state, count, false); }
void SameWorkInSqlite(benchmark::State& state, int count) { SqliteInsert(state, count, true); }

// Keeps seconds per run of every benchmark (the median when runs are repeated), for the
// comparison printed at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      seconds[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

std::string Name(const char* what, int count) {
  return std::string(what) + "/" + std::to_string(count);
}

void PrintSummary(const std::map<std::string, double>& seconds) {
  auto time = [&](const std::string& name) {
    auto it = seconds.find(name);
    return it == seconds.end() ? 0.0 : it->second;
  };
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\n%8s %14s %14s %16s %12s %16s\n", "rows", "store us/row", "bare us/row",
              "same work us/row", "store/bare", "store/same work");
  for (int n : kSizes) {
    double store = time(Name("store", n)) / n * 1e6;
    double bare = time(Name("bare", n)) / n * 1e6;
    double same = time(Name("sqlite_same_work", n)) / n * 1e6;
    std::printf("%8d %14.2f %14.2f %16.2f %11.2fx %15.2fx\n", n, store, bare, same,
                ratio(store, bare), ratio(store, same));
  }
  auto growth = [&](const char* what) {
    return ratio(time(Name(what, 50000)) / 50000, time(Name(what, 1000)) / 1000);
  };
  std::printf("cost per row at 50,000 against 1,000: store %.2f, bare %.2f\n", growth("store"),
              growth("bare"));
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "olbstore-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  g_dir = pattern;
  for (int n : kSizes) {
    benchmark::RegisterBenchmark(Name("store", n).c_str(), StoreImport, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("sqlite_same_work", n).c_str(), SameWorkInSqlite, n)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.seconds);

  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return 0;
}

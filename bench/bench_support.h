// What the benchmarks share: the statement sizes, a scratch folder, generated rows, and the
// seconds of each run kept for the comparison printed at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Bench {

inline constexpr int kSizes[] = {1000, 10000, 50000};

// A fresh folder under the temporary directory, removed with everything in it at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()))
      m_path = pattern;
    else
      std::perror("mkdtemp");
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool Made() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  // The path of a database file of the folder, without the file or its log beside it.
  std::string FreshFile(const char* name) const {
    std::string path = m_path + "/" + name;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
  }

 private:
  std::string m_path;
};

// One downloaded transaction of a generated statement: dates spread over four years, amounts
// of both signs, a check number on every fourth row, 200 payees.
struct Row {
  int64_t day;           // YYYYMMDD
  std::string postDate;  // YYYY-MM-DD
  int64_t cents;
  std::string amount;
  std::string fitid;
  std::string name;
  std::string memo;
  std::string checkNum;
  int32_t seqNum;
};

inline std::vector<Row> MakeRows(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(count));
  char text[64];
  for (int i = 0; i < count; ++i) {
    Row row;
    int year = 2020 + i / (28 * 12) % 4;
    int month = i / 28 % 12 + 1;
    int day = i % 28 + 1;
    row.day = year * 10000 + month * 100 + day;
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    row.postDate = text;
    row.cents = (i % 3 ? -1 : 1) * (static_cast<int64_t>(i % 5000) * 100 + i % 100);
    std::snprintf(text, sizeof text, "%s%d.%02d", i % 3 ? "-" : "", i % 5000, i % 100);
    row.amount = text;
    std::snprintf(text, sizeof text, "2024%08d-%d", i, i % 7);
    row.fitid = text;
    row.name = "Payee number " + std::to_string(i % 200);
    row.memo = "Memo of downloaded transaction " + std::to_string(i);
    row.checkNum = i % 4 == 0 ? std::to_string(1000 + i) : "";
    row.seqNum = i % 65536;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The rows of a size, made once.
inline const std::vector<Row>& Rows(int count) {
  static std::map<int, std::vector<Row>> rows;
  auto it = rows.find(count);
  if (it == rows.end()) it = rows.emplace(count, MakeRows(count)).first;
  return it->second;
}

// The store's table of downloaded transactions as a bare SQLite table, the yardstick.
inline constexpr const char* kBareTable =
    "CREATE TABLE t(TxnId INTEGER PRIMARY KEY, AccountId INTEGER, UserAccountId INTEGER, "
    "CompanyId INTEGER, StatementId INTEGER, PostDate INTEGER, TransDate INTEGER, "
    "Amount INTEGER, NpcSeqNum INTEGER, TransactionType INTEGER, CheckNum TEXT, Payee TEXT, "
    "SicCode INTEGER, MatchedStateType INTEGER, Fitid TEXT, TransactionSrc INTEGER, Memo TEXT)";

// A fresh bare database with the table (and, with index, the store's index); null if it fails.
// It keeps the company file's journal; its page cache is the company file's unless the caller
// asks for SQLite's own (cacheKiB 0).
inline sqlite3* OpenBare(const std::string& path, bool index, int cacheKiB = 32768) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
               nullptr);
  if (cacheKiB > 0) {
    std::string cache = "PRAGMA cache_size = -" + std::to_string(cacheKiB);
    sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
  }
  bool ok = sqlite3_exec(db, kBareTable, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && index) {
    ok = sqlite3_exec(db,
                      "CREATE INDEX t_by_account ON t(AccountId, PostDate, Fitid, NpcSeqNum, "
                      "MatchedStateType)",
                      nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (!ok) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// The rows inserted with one prepared statement in one transaction; with lookUp, each row
// looked up by FITID and by sequence number first, as the store does. False if any step fails
// or a row was found stored.
inline bool InsertBare(sqlite3* db, const std::vector<Row>& rows, int64_t account, bool lookUp) {
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* byFitid = nullptr;
  sqlite3_stmt* bySeqNum = nullptr;
  bool ok =
      sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db,
                         "SELECT 1 FROM t WHERE PostDate = ? AND AccountId = ? AND Fitid = ? "
                         "LIMIT 1",
                         -1, &byFitid, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db,
                         "SELECT 1 FROM t WHERE PostDate = ? AND AccountId = ? AND NpcSeqNum = ? "
                         "LIMIT 1",
                         -1, &bySeqNum, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  auto text = [](sqlite3_stmt* stmt, int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  auto found = [](sqlite3_stmt* stmt) {
    bool row = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_reset(stmt);
    return row;
  };
  int64_t txnId = 1;
  for (const Row& row : rows) {
    if (!ok) break;
    if (lookUp) {
      sqlite3_bind_int64(byFitid, 1, row.day);
      sqlite3_bind_int64(byFitid, 2, account);
      text(byFitid, 3, row.fitid);
      sqlite3_bind_int64(bySeqNum, 1, row.day);
      sqlite3_bind_int64(bySeqNum, 2, account);
      sqlite3_bind_int64(bySeqNum, 3, row.seqNum);
      if (found(byFitid) || found(bySeqNum)) ok = false;
    }
    sqlite3_bind_int64(insert, 1, txnId);
    sqlite3_bind_int64(insert, 2, account);
    sqlite3_bind_null(insert, 3);
    sqlite3_bind_int64(insert, 4, 0);
    sqlite3_bind_int64(insert, 5, 1);
    sqlite3_bind_int64(insert, 6, row.day);
    sqlite3_bind_int64(insert, 7, row.day);
    sqlite3_bind_int64(insert, 8, row.cents);
    sqlite3_bind_int64(insert, 9, row.seqNum);
    sqlite3_bind_int64(insert, 10, txnId % 17);
    text(insert, 11, row.checkNum);
    text(insert, 12, row.name);
    sqlite3_bind_int64(insert, 13, 0);
    sqlite3_bind_int64(insert, 14, 0);
    text(insert, 15, row.fitid);
    sqlite3_bind_int64(insert, 16, 0);
    text(insert, 17, row.memo);
    ok = ok && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    ++txnId;
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_finalize(insert);
  sqlite3_finalize(byFitid);
  sqlite3_finalize(bySeqNum);
  return ok;
}

// The benchmark of the bare insert of count rows into a fresh file of the folder (with lookUp,
// into a table with the store's index, each row looked up first); the file is closed in the run.
inline void TimeBareInsert(benchmark::State& state, const ScratchDir& dir, int count,
                           int64_t account, bool lookUp) {
  const std::vector<Row>& rows = Rows(count);
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = OpenBare(dir.FreshFile("bare.db"), lookUp);
    state.ResumeTiming();
    bool ok = db && InsertBare(db, rows, account, lookUp);
    sqlite3_close(db);
    if (!ok) {
      state.SkipWithError("the SQLite insert failed");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

inline std::string Name(const char* what, int count) {
  return std::string(what) + "/" + std::to_string(count);
}

// Keeps seconds per run of every benchmark (the median when runs are repeated).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      m_seconds[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  // Seconds per run of what/count; 0 when it did not run.
  double Seconds(const char* what, int count) const {
    auto it = m_seconds.find(Name(what, count));
    return it == m_seconds.end() ? 0.0 : it->second;
  }
  // Cost per row at 50,000 against that at 1,000: linear work keeps it near 1.
  double Growth(const char* what) const {
    return Ratio(Seconds(what, 50000) / 50000, Seconds(what, 1000) / 1000);
  }
  static double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

 private:
  std::map<std::string, double> m_seconds;
};

// Registers and runs the benchmarks, then prints the summary of what ran.
template <typename Summary>
void RunAll(int argc, char** argv, Summary summary) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  summary(reporter);
}

}  // namespace Bench

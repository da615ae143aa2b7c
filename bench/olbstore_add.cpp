// Storing a download of 1,000, 10,000 and 50,000 transactions in the store of downloaded
// transactions, each row checked for a stored FITID and sequence number first, against a
// bare SQLite insert of the same rows in one transaction, and against the same work (the
// index, both look-ups and the insert) done in SQLite directly, each file closed in the run. The
// summary gives the store's cost against both, and its cost per row at 50,000 against 1,000 (linear
// keeps it near 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/olbstore.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "bench_support.h"

namespace {

using Bench::Row;

constexpr uint32_t kAccount = 4;

Bench::ScratchDir* g_dir = nullptr;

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
  const std::vector<Row>& rows = Bench::Rows(count);
  Host::SetSettingsDir(g_dir->Path() + "/settings");
  for (auto _ : state) {
    state.PauseTiming();
    Host::CloseCompany();
    if (!Host::OpenCompany(g_dir->FreshFile("company.lxc"), true).Succeeded()) {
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
      record.SetPayee(row.name.c_str());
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
    bool whole = transaction.Commit().Succeeded() && stored == count;
    // Closing writes the log back into the file: timed at every size alike.
    Host::CloseCompany();
    if (!whole) {
      state.SkipWithError("the store did not keep every row");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// The rows into a bare table; the same work as the store's into one with its index, each row
// looked up by FITID and by sequence number first.
void BareInsert(benchmark::State& state, int count) {
  Bench::TimeBareInsert(state, *g_dir, count, kAccount, false);
}
void SameWorkInSqlite(benchmark::State& state, int count) {
  Bench::TimeBareInsert(state, *g_dir, count, kAccount, true);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  std::printf("\n%8s %14s %14s %16s %12s %16s\n", "rows", "store us/row", "bare us/row",
              "same work us/row", "store/bare", "store/same work");
  for (int n : Bench::kSizes) {
    double store = runs.Seconds("store", n) / n * 1e6;
    double bare = runs.Seconds("bare", n) / n * 1e6;
    double same = runs.Seconds("sqlite_same_work", n) / n * 1e6;
    std::printf("%8d %14.2f %14.2f %16.2f %11.2fx %15.2fx\n", n, store, bare, same,
                Bench::SummaryReporter::Ratio(store, bare),
                Bench::SummaryReporter::Ratio(store, same));
  }
  std::printf("cost per row at 50,000 against 1,000: store %.2f, bare %.2f\n", runs.Growth("store"),
              runs.Growth("bare"));
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("olbstore-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  for (int n : Bench::kSizes) {
    using Bench::Name;
    benchmark::RegisterBenchmark(Name("store", n).c_str(), StoreImport, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("sqlite_same_work", n).c_str(), SameWorkInSqlite, n)
        ->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

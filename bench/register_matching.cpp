// Automatic matching of 10,000 downloaded transactions against a register of 10,000 and of
// 100,000 transactions (the whole matching session a user runs: the rows and the register list
// read, every row compared, the matches linked and written back), beside one bare SQLite scan
// of the register's lines in the same run. The summary gives the matching's cost against the
// scan of the 100,000 lines and its growth from 10,000 to 100,000 register transactions, from
// the medians of three runs of each.
//
// The register and the downloaded rows are those of register_template.h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/uicmd.h"
#include "host/win.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"

#include "bench_support.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"
#include "matching/matching_state.h"
#include "matching/txn_match.h"
#include "module_support.h"
#include "register_template.h"

namespace {

using namespace RegisterBench;

Bench::ScratchDir* g_dir = nullptr;
int32_t g_account = 0;
std::map<int, int64_t> g_matched;  // links made by the first run of each size

// The template of a register size, a sixth of its payees with an alias of the form the
// bank gives a tenth of the rows.
std::string Template(int registerSize) {
  return RegisterBench::Template(g_dir->Path(), registerSize, g_account, [](int p, int32_t name) {
    if (p % 6 == 0)
      OnlineBanking::AliasMgr::AddAlias(("pco " + std::to_string(p) + " online").c_str(), name);
  });
}

bool OpenCopy(benchmark::State& state, int registerSize) {
  return RegisterBench::OpenCopy(state, *g_dir, Template(registerSize));
}

void Match(benchmark::State& state, int registerSize) {
  int32_t matched = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenCopy(state, registerSize)) return;
    state.ResumeTiming();
    matched = LXBMatchAccount(g_account, kLXBMatchAuto, 0, 0, nullptr, nullptr);
    Host::WaitForCompanyCheckpoint();  // a checkpoint its commits started is its cost too
    state.PauseTiming();
    Host::CloseCompany();
    state.ResumeTiming();
  }
  if (matched < 0) {
    state.SkipWithError("the matching failed");
    return;
  }
  g_matched[registerSize] = matched;
  state.counters["matched"] = matched;
  state.counters["rows/s"] =
      benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// The automatic run alone, as a matching window does it once its rows and register list are
// made: every register transaction compared, the matches linked (their targets locked and
// marked), the payees and memos the register lacks written.
void AutoMatchOnly(benchmark::State& state, int registerSize) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenCopy(state, registerSize)) return;
    std::unique_ptr<DownloadDataTag> data = MakeDownloadData(CAccnt(g_account));
    TCritType criteria;
    criteria.search.account = g_account;
    TxListTag* list = CreateTxList(&criteria, MatchRegListCallback, data.get(), nullptr);
    state.ResumeTiming();
    CTxnMatch(nullptr, data.get(), list).autoMatch();
    Host::WaitForCompanyCheckpoint();
    state.PauseTiming();
    state.counters["matched"] = data->autoMatchedCount;
    CloseTxList(list);
    MatchingFreeDownloadData(data.release());
    Host::CloseCompany();
    state.ResumeTiming();
  }
}

void Scan(benchmark::State& state, int registerSize) {
  RegisterBench::ScanRegister(state, Template(registerSize), registerSize);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  using Bench::SummaryReporter;
  double scan = runs.Seconds("scan", 100000);
  std::printf("\n%10s %10s %14s %14s %12s\n", "register", "matched", "session ms", "automatch ms",
              "scan ms");
  for (int n : kRegisterSizes)
    std::printf("%10d %10lld %14.1f %14.1f %12.1f\n", n, static_cast<long long>(g_matched[n]),
                runs.Seconds("match", n) * 1e3, runs.Seconds("automatch", n) * 1e3,
                runs.Seconds("scan", n) * 1e3);
  struct Target {
    const char* what;
    const char* title;
    double times;  // the most it may cost, in scans of the register
  };
  const Target kTargets[] = {{"match", "matching session", 5}, {"automatch", "automatic run", 3}};
  for (const Target& t : kTargets) {
    double large = runs.Seconds(t.what, 100000);
    double ratio = SummaryReporter::Ratio(large, scan);
    std::printf(
        "%s, 10,000 rows against 100,000 register transactions: %.2fx one scan of them "
        "(target %gx: %s); cost at 100,000 against 10,000: %.2fx (linear: 10x or less)\n",
        t.title, ratio, t.times, ratio <= t.times ? "met" : "missed",
        SummaryReporter::Ratio(large, runs.Seconds(t.what, 10000)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("matching-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  Bench::StartedModule module(dir);
  if (!module.Started()) return 1;
  Host::ScriptedUser user;  // no question is expected; any gets its cancel answer
  Host::SetUser(&user);
  for (int n : kRegisterSizes) {
    using Bench::Name;
    // Each is run three times and the medians compared: a run of half a second is at the mercy
    // of the disk's flushes and of the machine's other work.
    benchmark::RegisterBenchmark(Name("match", n).c_str(), Match, n)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark(Name("automatch", n).c_str(), AutoMatchOnly, n)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark(Name("scan", n).c_str(), Scan, n)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  Host::SetUser(nullptr);
  return 0;
}

// Opening the bank-feeds workflow of an account (its downloaded transactions and register
// read, the payees recognized, every pair scored and the matches found) for 10,000 downloaded
// transactions against a register of 10,000 and of 100,000 transactions, beside one bare
// SQLite scan of the register's lines in the same run. The summary gives the open's cost
// against the scan of the 100,000 lines and its growth from 10,000 to 100,000.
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
#include "host/win.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bench_support.h"
#include "module_support.h"
#include "register_template.h"

namespace {

using namespace RegisterBench;

Bench::ScratchDir* g_dir = nullptr;
int32_t g_account = 0;
std::map<int, int64_t> g_matched;  // pairs found by the last run of each size

std::string Template(int registerSize) {
  return RegisterBench::Template(g_dir->Path(), registerSize, g_account);
}

bool OpenCopy(benchmark::State& state, int registerSize) {
  return RegisterBench::OpenCopy(state, *g_dir, Template(registerSize));
}

void Open(benchmark::State& state, int registerSize) {
  size_t matched = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenCopy(state, registerSize)) return;
    COLBWorkflowMasterController::DeleteInstance();
    auto* controller = COLBWorkflowMasterController::GetInstance();
    state.ResumeTiming();
    int32_t status = controller->StartWorkflow(g_account);
    state.PauseTiming();
    if (status != 0 || !controller->GetWorkflowData()) {
      state.SkipWithError("the workflow did not open");
      return;
    }
    matched = controller->GetWorkflowData()->GetMatchedPairs().size();
    controller->CleanUp();
    COLBWorkflowMasterController::DeleteInstance();
    Host::PumpMessages();
    Host::CloseCompany();
    state.ResumeTiming();
  }
  g_matched[registerSize] = static_cast<int64_t>(matched);
  state.counters["matched"] = static_cast<double>(matched);
  state.counters["rows/s"] =
      benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void Scan(benchmark::State& state, int registerSize) {
  RegisterBench::ScanRegister(state, Template(registerSize), registerSize);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  using Bench::SummaryReporter;
  double scan = runs.Seconds("scan", 100000);
  std::printf("\n%10s %10s %12s %12s\n", "register", "matched", "open ms", "scan ms");
  for (int n : kRegisterSizes)
    std::printf("%10d %10lld %12.1f %12.1f\n", n, static_cast<long long>(g_matched[n]),
                runs.Seconds("open", n) * 1e3, runs.Seconds("scan", n) * 1e3);
  double large = runs.Seconds("open", 100000);
  std::printf(
      "workflow open, 10,000 rows against 100,000 register transactions: %.2fx one scan of them "
      "(target 5x); cost at 100,000 against 10,000: %.2fx (linear: 10x or less)\n",
      SummaryReporter::Ratio(large, scan),
      SummaryReporter::Ratio(large, runs.Seconds("open", 10000)));
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("feeds-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  Bench::StartedModule module(dir);
  if (!module.Started()) return 1;
  Host::ScriptedUser user;  // no question is expected; any gets its cancel answer
  Host::SetUser(&user);
  for (int n : kRegisterSizes) {
    using Bench::Name;
    benchmark::RegisterBenchmark(Name("open", n).c_str(), Open, n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("scan", n).c_str(), Scan, n)->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  Host::SetUser(nullptr);
  return 0;
}

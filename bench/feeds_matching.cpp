// Opening the bank-feeds workflow of an account (its downloaded transactions and register
// read, the payees recognized, every pair scored and the matches found) for 10,000 downloaded
// transactions against a register of 10,000 and of 100,000 transactions, beside one bare
// SQLite scan of the register's lines in the same run. The summary gives the open's cost
// against the scan of the 100,000 lines and its growth from 10,000 to 100,000.
//
// The register is a business checking account over the last 85 days: a sixth of the
// transactions are checks, half have a memo, 300 payees. Each downloaded row is one of the
// register's transactions as the bank reports it: dated up to three days later, the payee in
// the bank's capitals with a store number, checks with their number.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

namespace {

constexpr int kRows = 10000;
constexpr int kRegisterSizes[] = {10000, 100000};
constexpr int kPayees = 300;
constexpr int kDays = 85;
constexpr int32_t kViewDeposit = 2;
constexpr int32_t kViewCheck = 3;
constexpr int16_t kTypeCredit = 0;
constexpr int16_t kTypeDebit = 1;
constexpr int16_t kTypeCheck = 10;

Bench::ScratchDir* g_dir = nullptr;
const DateType32 kToday(12, 31, 2026);
int32_t g_account = 0;
std::map<int, int64_t> g_matched;  // pairs found by the last run of each size

std::string DataDate(DateType32 date) { return DMDateType(date).GetString().c_str(); }

std::string PayeeName(int n) { return "Payee Company " + std::to_string(n); }

// The template company file of a register size, made once.
std::string Template(int registerSize) {
  std::string path = g_dir->Path() + "/register-" + std::to_string(registerSize) + ".lxc";
  if (std::filesystem::exists(path)) return path;
  Host::CloseCompany();
  if (!Host::OpenCompany(path, true).Succeeded()) return "";
  std::mt19937 random(static_cast<uint32_t>(registerSize));
  CompanyWriteScope write;
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  if (!account.Save()) return "";
  g_account = account.GetRecNum();
  std::vector<int32_t> payees;
  for (int p = 0; p < kPayees; ++p) {
    CName name;
    name.SetName(PayeeName(p).c_str());
    name.SetType(kNameKindVendor);
    if (!name.Save()) return "";
    payees.push_back(name.GetRecNum());
  }
  std::uniform_int_distribution<int64_t> cents(100, 500000);
  int every = registerSize / kRows;
  int row = 0;
  for (int i = 0; i < registerSize; ++i) {
    DateType32 date = DateSub(kToday, kDays - i * kDays / registerSize);
    bool deposit = i % 5 == 4;
    bool check = !deposit && i % 6 == 1;
    int64_t amount = deposit ? cents(random) : -cents(random);
    int payee = static_cast<int>(random() % kPayees);
    std::string number = check ? std::to_string(1000 + i) : "";
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(deposit ? kViewDeposit : kViewCheck);
    edit->SetDate(date);
    edit->SetTotTargets(1);
    TargType* line = edit->GetTarget(0);
    line->SetAccnt(g_account);
    line->SetName(payees[static_cast<size_t>(payee)]);
    line->SetAllAmounts(BalType::FromCents(amount));
    line->SetDate(date);
    line->SetDocument(number.c_str());
    line->SetStrMemo(random() % 2 ? "" : ("Register memo " + std::to_string(i)).c_str());
    if (TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) != 1) return "";
    if (i % every != 0 || row >= kRows) continue;
    // The bank's view of the same transaction.
    DateType32 when = std::min(DateAdd(date, i % 4), kToday);
    std::string bankPayee = i % 10 == 3 ? "PCO " + std::to_string(payee) + " ONLINE"
                                        : "PAYEE COMPANY " + std::to_string(payee) + " #" +
                                              std::to_string(4000 + i % 900);
    DMOnlineBanking::IDBOnlineBankingTxn txn;
    txn.SetAccountId(static_cast<uint32_t>(g_account));
    txn.SetTxnId(static_cast<uint32_t>(++row));
    txn.SetPostDate(DataDate(std::min(DateAdd(when, 1), kToday)).c_str());
    txn.SetTransDate(DataDate(when).c_str());
    txn.SetAmountAmt(DMBalType(BalType::FromCents(amount)).GetString().c_str());
    txn.SetTransactionType(check ? kTypeCheck : deposit ? kTypeCredit : kTypeDebit);
    txn.SetCheckNum(number.c_str());
    txn.SetPayee(bankPayee.c_str());
    txn.SetMemo(("Bank memo " + std::to_string(i)).c_str());
    txn.SetFitid(("FIT" + std::to_string(i)).c_str());
    if (txn.Add().GetCode() < 0) return "";
  }
  if (!write.Commit()) return "";
  Host::CloseCompany();
  return path;
}

// A fresh copy of the template of the register size opened, its clock at noon of kToday; false
// (the run skipped) when it cannot be made.
bool OpenCopy(benchmark::State& state, int registerSize) {
  std::string from = Template(registerSize);
  Host::CloseCompany();
  std::string to = g_dir->FreshFile("company.lxc");
  std::error_code error;
  if (!from.empty())
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (from.empty() || error || !Host::OpenCompany(to, false).Succeeded()) {
    state.SkipWithError("the company file cannot be made");
    return false;
  }
  Host::SetClock((Date2JDate(kToday) - Date2JDate(DateType32(1, 1, 1970))) * 86400LL + 43200);
  return true;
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

// One pass over the register's lines with a bare connection: every column of every line read.
void Scan(benchmark::State& state, int registerSize) {
  std::string file = Template(registerSize);
  sqlite3* db = nullptr;
  if (file.empty() || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != 0) {
    sqlite3_close(db);
    state.SkipWithError("the company file cannot be read");
    return;
  }
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, trans, idx, account, name, amount_cents, date, online_state, "
                     "online_flags, document, memo, cleared FROM reg_targets",
                     -1, &scan, nullptr);
  int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    int64_t sum = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      for (int c = 0; c < 9; ++c) sum += sqlite3_column_int64(scan, c);
      sum += sqlite3_column_bytes(scan, 9) + sqlite3_column_bytes(scan, 10);
      sum += sqlite3_column_int64(scan, 11);
      ++lines;
    }
    sqlite3_reset(scan);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(scan);
  sqlite3_close(db);
  if (lines != registerSize) state.SkipWithError("the scan did not read every line");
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

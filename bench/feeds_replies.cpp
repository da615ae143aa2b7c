// The bank-feeds service's replies read at doubling sizes: a transactions reply (UTF-16) into
// the workflow data's downloaded transactions, and an accounts reply into the centre's
// bank-feed accounts, from 3,125 to 50,000 items (the largest transactions reply is 25 MB of
// UTF-16, within the 32 MiB a reply may hold). Each item once looked for its place among those
// read before it, so the cost of an item grew with the reply; the summary gives the cost per
// item at the largest size against the smallest, which linear reading keeps near 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bench_support.h"
#include "centre/model/center_data.h"
#include "module_support.h"

namespace {

// Generated JSON replies of growing length are parsed into fresh model objects, and the time of
// each size feeds a closing table. main starts the module over a scratch folder and registers a
// transactions run and an accounts run for each size. Each run builds its reply once, outside the
// timed loop, then parses it and reads the items back to check their count. PrintSummary finds the
// times again by the names given at registration, so the two must agree.
constexpr int kSizes[] = {3125, 6250, 12500, 25000, 50000};

// The index in the transactionId keeps each item distinct while the other fields repeat. Item 4
// has type 2, date 2027-05-05, amount -4.04, check number 1001 and id fdp-00000004-0004. Days stop
// at 28, so every month has them.
std::u16string TransactionsReply(int count) {
  std::string text = "[";
  char item[400];
  for (int i = 0; i < count; ++i) {
    std::snprintf(item, sizeof item,
                  "%s{\"transactionType\":\"%d\",\"postedDate\":\"2027-%02d-%02dT10:00:00\","
                  "\"transDate\":\"2027-%02d-%02d\",\"amount\":\"%s%d.%02d\",\"checkNum\":\"%s\","
                  "\"memo\":\"Memo of downloaded transaction %d\",\"name\":\"Payee number %d\","
                  "\"accountName\":\"Checking\",\"transactionId\":\"fdp-%08d-%04d\"}",
                  i ? "," : "", i % 3 + 1, i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 28 + 1,
                  i % 3 ? "-" : "", i % 5000, i % 100, i % 4 ? "" : "1001", i, i % 200, i,
                  i % 7919);
    text += item;
  }
  return Util::Utf8ToUtf16(text + "]");
}

// Only coaRecNum and fdpAccountId differ in every item: item 10000 repeats the masked number
// xxxx0000 of item 0, and its bank too.
std::string AccountsReply(int count) {
  std::string text = "[";
  char item[400];
  for (int i = 0; i < count; ++i) {
    std::snprintf(item, sizeof item,
                  "%s{\"coaRecNum\":\"%d\",\"lastTransactionDate\":\"2027-03-01\","
                  "\"balance\":\"%d.%02d\",\"bankName\":\"Bank %d\",\"accountType\":\"CHECKING\","
                  "\"maskedAccountNum\":\"xxxx%04d\",\"bankId\":\"%d\",\"numTxnsToReview\":\"%d\","
                  "\"providerId\":\"p%d\",\"fdpAccountId\":\"a%d\"}",
                  i ? "," : "", 100 + i, i % 9000, i % 100, i % 50, i % 10000, 19501 + i % 50,
                  i % 40, i % 50, i);
    text += item;
  }
  return text + "]";
}

void ReadTransactions(benchmark::State& state, int count) {
  std::u16string reply = TransactionsReply(count);
  for (auto _ : state) {
    // A new object for each pass starts the parse from empty; its making and destruction are timed
    // with the reading.
    COLBWorkflowData data;
    if (!ParseIdxTransactions(reply, data)) {
      state.SkipWithError("the transactions reply did not read");
      return;
    }
    std::vector<CDownloadedTxnItem> items;
    data.GetDownloadedTxnList(items);
    // A parse that succeeds but drops or merges items would look fast, so a short count fails the
    // run.
    if (items.size() != static_cast<size_t>(count)) {
      state.SkipWithError("not every transaction was read");
      return;
    }
  }
  state.counters["items/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB"] = static_cast<double>(reply.size() * 2) / 1e6;
}

void ReadAccounts(benchmark::State& state, int count) {
  std::string reply = AccountsReply(count);
  for (auto _ : state) {
    COLBCenterData data;
    std::vector<COLBIdxAccountItem> accounts;
    // The order matters: the list is filled only after a successful parse, and its size is checked
    // only once GetIdxAccounts has returned 0.
    if (!ParseIdxAccounts(reply, data) || data.GetIdxAccounts(accounts) != 0 ||
        accounts.size() != static_cast<size_t>(count)) {
      state.SkipWithError("the accounts reply did not read whole");
      return;
    }
  }
  state.counters["items/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  using Bench::SummaryReporter;
  std::printf("\n%10s %18s %18s\n", "items", "transactions ms", "accounts ms");
  for (int n : kSizes)
    std::printf("%10d %18.1f %18.1f\n", n, runs.Seconds("transactions", n) * 1e3,
                runs.Seconds("accounts", n) * 1e3);
  constexpr int kFirst = kSizes[0];
  constexpr int kLast = kSizes[std::size(kSizes) - 1];
  // Dividing by the item count first makes the sizes comparable. With 16 times the items, 10 ms
  // growing to 160 ms gives 1.00x, while quadratic reading would reach 2560 ms and give 16x.
  for (const char* what : {"transactions", "accounts"})
    std::printf("%s: cost per item at %d against %d: %.2fx (linear: near 1)\n", what, kLast, kFirst,
                SummaryReporter::Ratio(runs.Seconds(what, kLast) / kLast,
                                       runs.Seconds(what, kFirst) / kFirst));
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the module, so destroyed after it: the company file is closed while its folder
  // object still exists.
  Bench::ScratchDir dir("feeds-replies-bench");
  if (!dir.Made()) return 1;
  Bench::StartedModule module(dir);
  if (!module.Started()) return 1;
  for (int n : kSizes) {
    using Bench::Name;
    benchmark::RegisterBenchmark(Name("transactions", n).c_str(), ReadTransactions, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("accounts", n).c_str(), ReadAccounts, n)
        ->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

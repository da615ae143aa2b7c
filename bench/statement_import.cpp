// Importing a statement file of 1,000, 10,000 and 50,000 transactions into a fresh company file
// (read, duplicate questions, rows stored in one transaction, the file closed), beside a bare
// SQLite insert of the same rows in one transaction (its file closed too) and the reading of
// the file alone. The summary gives
// transactions per second, the import's cost against the bare insert, and its cost per row at
// 50,000 against 1,000 (linear keeps it near 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/queries.h"
#include "host/uicmd.h"
#include "host/win.h"
#include "hostenv/company.h"

#include "bench_support.h"
#include "connect/online_manager.h"
#include "module_support.h"
#include "olengine/ofx/ofx_reader.h"
#include "shell/module_state.h"

extern "C" const LXResourceSection LXResources;
extern "C" int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank, const char* routing,
                                        const char* number);

namespace {

using Bench::Row;

constexpr const char* kBank = "Bench Bank";

Bench::ScratchDir* g_dir = nullptr;

// The statement file of the rows, for the bench's checking account.
const std::string& StatementFile(int count) {
  static std::map<int, std::string> files;
  auto it = files.find(count);
  if (it != files.end()) return it->second;
  std::string path = g_dir->Path() + "/statement-" + std::to_string(count) + ".lxo";
  std::ofstream out(path, std::ios::binary);
  out << "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
         "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
         "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
         "<DTSERVER>20261201<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n"
         "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
         "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>123456780<ACCTID>7000123456"
         "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20200101<DTEND>20231231\n";
  for (const Row& row : Bench::Rows(count)) {
    out << "<STMTTRN><TRNTYPE>" << (row.cents < 0 ? "DEBIT" : "CREDIT") << "<DTPOSTED>" << row.day
        << "<TRNAMT>" << row.amount << "<FITID>" << row.fitid;
    if (!row.checkNum.empty()) out << "<CHECKNUM>" << row.checkNum;
    out << "<NAME>" << row.name << "<MEMO>" << row.memo << "</STMTTRN>\n";
  }
  out << "</BANKTRANLIST><LEDGERBAL><BALAMT>0.00<DTASOF>20231231</LEDGERBAL></STMTRS>"
         "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  return files.emplace(count, path).first->second;
}

// A fresh company file with the bank and its linked checking account.
bool FreshCompany() {
  Host::CloseCompany();
  if (!Host::OpenCompany(g_dir->FreshFile("company.lxc"), true).Succeeded()) return false;
  EBBankProfile bank;
  bank.bid = 19590;
  bank.name = kBank;
  bank.ofx = true;
  bank.services = kEBServiceBanking;
  bank.bankingAccountTypes = 0x1F;
  bank.url = "https://127.0.0.1:9/ofx";
  if (EBCache::AddBankProfile(bank) == kUnknownBankHandle) return false;
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  account.SetOnlineAccntType(0);
  return account.Save() &&
         LXBLinkAccountOnline(account.GetRecNum(), kBank, "123456780", "7000123456") == 0;
}

int64_t StoredRows() {
  int64_t count = 0;
  DQEWrapper query;
  query.SetSelect(DQE::OLBTxnTxnId);
  for (const DQEResult* row = query.First(); row; row = query.Next()) ++count;
  return count;
}

void Import(benchmark::State& state, int count) {
  const std::string& file = StatementFile(count);
  LXBSession* session = Module().onlineManager->GetSession();
  for (auto _ : state) {
    state.PauseTiming();
    if (!FreshCompany()) {
      state.SkipWithError("the company file cannot be made");
      return;
    }
    state.ResumeTiming();
    EBStatus status = session->ProcessWebConnectFile(file.c_str(), false);
    state.PauseTiming();
    bool whole = status == kEBStatusOk && StoredRows() == count;
    state.ResumeTiming();
    // Closing writes the log back into the file: timed at every size alike, or the larger
    // imports would pay for it within the run and the smaller ones outside it.
    Host::CloseCompany();
    if (!whole) {
      state.SkipWithError("the import did not store every row");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

class CountingHandler : public Ofx::Handler {
 public:
  void OnStatement(Ofx::Statement statement) override { rows += statement.transactions.size(); }
  size_t rows = 0;
};

void ReadOnly(benchmark::State& state, int count) {
  const std::string& file = StatementFile(count);
  for (auto _ : state) {
    CountingHandler handler;
    Ofx::Reader reader(handler);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(64 * 1024);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      reader.Feed(buffer.data(), static_cast<size_t>(in.gcount()));
    reader.Finish();
    if (handler.rows != static_cast<size_t>(count)) {
      state.SkipWithError("the file was not read whole");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// The same rows inserted with one prepared statement in one transaction.
void BareInsert(benchmark::State& state, int count) {
  Bench::TimeBareInsert(state, *g_dir, count, 1, false);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  using Bench::SummaryReporter;
  std::printf("\n%8s %14s %14s %14s %16s %16s\n", "rows", "import rows/s", "bare rows/s",
              "read rows/s", "import/bare", "read/bare");
  for (int n : Bench::kSizes) {
    double import = runs.Seconds("import", n);
    double bare = runs.Seconds("bare", n);
    double read = runs.Seconds("read", n);
    std::printf("%8d %14.0f %14.0f %14.0f %15.2fx %15.2fx\n", n, SummaryReporter::Ratio(n, import),
                SummaryReporter::Ratio(n, bare), SummaryReporter::Ratio(n, read),
                SummaryReporter::Ratio(import, bare), SummaryReporter::Ratio(read, bare));
  }
  std::printf("cost per row at 50,000 against 1,000: import %.2f, bare %.2f\n",
              runs.Growth("import"), runs.Growth("bare"));
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("import-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  Bench::StartedModule module(dir);
  if (!module.Started()) return 1;
  for (int n : Bench::kSizes) {
    using Bench::Name;
    benchmark::RegisterBenchmark(Name("import", n).c_str(), Import, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("read", n).c_str(), ReadOnly, n)
        ->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

// Importing a statement file of 1,000 to 200,000 transactions into a fresh company file (read,
// duplicate questions, rows stored in one transaction, the file closed), beside two yardsticks
// in the same process: a bare SQLite insert of the same rows in one transaction, and a bare
// scan-and-insert that reads the same file with memchr, parses each amount and date once and
// binds the texts where they lie, into a table of the store's shape with its index. The reading of
// the file alone is timed too, and the peak memory of an import is measured in a child process at
// each size. The summary gives each figure beside its target: the import within 1.3 times the
// scan-and-insert, the reader at 1.5 million transactions a second, the peak at 200,000 rows
// within 1.2 times that at 10,000.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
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
constexpr int kSizes[] = {1000, 10000, 50000, 200000};
constexpr double kImportTarget = 1.3;  // import against the scan-and-insert
constexpr double kReadTarget = 1.5e6;  // transactions a second at 50,000
constexpr double kPeakTarget = 1.2;    // peak at 200,000 rows against 10,000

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

// Takes each transaction as it is read, as the import does: no statement is held whole.
class CountingHandler : public Ofx::Handler {
 public:
  bool OnTransaction(const Ofx::StatementSoFar& /*statement*/,
                     const Ofx::Transaction& /*transaction*/) override {
    ++rows;
    return true;
  }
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

// The value after the tag within [from, end): up to the next '<' or line end.
std::string_view ValueOf(const char* from, const char* end, std::string_view tag) {
  const char* at = static_cast<const char*>(
      memmem(from, static_cast<size_t>(end - from), tag.data(), tag.size()));
  if (!at) return {};
  const char* value = at + tag.size();
  const char* stop = value;
  while (stop < end && *stop != '<' && *stop != '\r' && *stop != '\n') ++stop;
  return {value, static_cast<size_t>(stop - value)};
}

int64_t Digits(std::string_view text) {
  int64_t n = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

// "-12.34" in cents; the generated amounts have two decimals.
int64_t Cents(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  return negative ? -Digits(text) : Digits(text);
}

// The bare program the import is held against: the file read whole, each transaction found
// with memchr, its amount and date parsed once, its texts bound where they lie in the buffer,
// one prepared insert in one transaction.
bool ScanAndInsertOnce(const std::string& file, sqlite3* db, int count) {
  std::ifstream in(file, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                               &insert, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  auto text = [insert](int index, std::string_view value) {
    sqlite3_bind_text(insert, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  };
  constexpr std::string_view kOpen = "<STMTTRN>";
  constexpr std::string_view kClose = "</STMTTRN>";
  const char* at = data.data();
  const char* end = data.data() + data.size();
  int64_t txnId = 0;
  while (ok) {
    const char* open = static_cast<const char*>(
        memmem(at, static_cast<size_t>(end - at), kOpen.data(), kOpen.size()));
    if (!open) break;
    const char* close = static_cast<const char*>(
        memmem(open, static_cast<size_t>(end - open), kClose.data(), kClose.size()));
    if (!close) break;
    ++txnId;
    int64_t day = Digits(ValueOf(open, close, "<DTPOSTED>"));
    sqlite3_bind_int64(insert, 1, txnId);
    sqlite3_bind_int64(insert, 2, 1);
    sqlite3_bind_null(insert, 3);
    sqlite3_bind_int64(insert, 4, 0);
    sqlite3_bind_int64(insert, 5, 1);
    sqlite3_bind_int64(insert, 6, day);
    sqlite3_bind_int64(insert, 7, day);
    sqlite3_bind_int64(insert, 8, Cents(ValueOf(open, close, "<TRNAMT>")));
    sqlite3_bind_int64(insert, 9, txnId % 65536);
    sqlite3_bind_int64(insert, 10, txnId % 17);
    text(11, ValueOf(open, close, "<CHECKNUM>"));
    text(12, ValueOf(open, close, "<NAME>"));
    sqlite3_bind_int64(insert, 13, 0);
    sqlite3_bind_int64(insert, 14, 0);
    text(15, ValueOf(open, close, "<FITID>"));
    sqlite3_bind_int64(insert, 16, 1);
    text(17, ValueOf(open, close, "<MEMO>"));
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    at = close + kClose.size();
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  return ok && txnId == count;
}

void ScanAndInsert(benchmark::State& state, int count) {
  const std::string& file = StatementFile(count);
  for (auto _ : state) {
    state.PauseTiming();
    // The table as the store has it, its index too: the rows go into the same shape. A bare
    // program sets no page cache, and the import holds its own to about SQLite's default while
    // it writes, so that a long file costs the memory of a short one.
    sqlite3* db = Bench::OpenBare(g_dir->FreshFile("scan.db"), true, 0);
    state.ResumeTiming();
    bool ok = db && ScanAndInsertOnce(file, db, count);
    sqlite3_close(db);
    if (!ok) {
      state.SkipWithError("the scan-and-insert did not store every row");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
int64_t StatusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0 && line.size() > std::strlen(key) && line[std::strlen(key)] == ':')
      return std::atoll(line.c_str() + std::strlen(key) + 1) * 1024;
  return 0;
}

// The memory an import of the file takes at its peak above what the process held before it,
// measured in a child so that no earlier run's high mark counts; 0 when it cannot be measured.
int64_t PeakImportBytes(int count) {
  const std::string& file = StatementFile(count);
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    int64_t peak = 0;
    if (FreshCompany()) {
      // The heap the parent freed goes back to the system first: memory the import takes then
      // shows in the high mark, whatever the benchmarks before it left behind.
      ::malloc_trim(0);
      std::ofstream("/proc/self/clear_refs") << "5";  // the high mark starts again from here
      int64_t before = StatusBytes("VmRSS");
      EBStatus status =
          Module().onlineManager->GetSession()->ProcessWebConnectFile(file.c_str(), false);
      int64_t high = StatusBytes("VmHWM");
      if (status == kEBStatusOk && before > 0 && high >= before) peak = high - before;
    }
    ssize_t ignored = ::write(fds[1], &peak, sizeof peak);
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  int64_t peak = 0;
  if (child < 0 || ::read(fds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak))
    peak = 0;
  ::close(fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return peak;
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  using Bench::SummaryReporter;
  std::printf("\n%8s %14s %14s %14s %14s %20s %16s\n", "rows", "import rows/s", "scan rows/s",
              "bare rows/s", "read rows/s", "import/scan (target)", "import/bare");
  for (int n : kSizes) {
    double import = runs.Seconds("import", n);
    double scan = runs.Seconds("scan", n);
    double bare = runs.Seconds("bare", n);
    double read = runs.Seconds("read", n);
    std::printf("%8d %14.0f %14.0f %14.0f %14.0f %12.2fx (%.1fx) %15.2fx\n", n,
                SummaryReporter::Ratio(n, import), SummaryReporter::Ratio(n, scan),
                SummaryReporter::Ratio(n, bare), SummaryReporter::Ratio(n, read),
                SummaryReporter::Ratio(import, scan), kImportTarget,
                SummaryReporter::Ratio(import, bare));
  }
  std::printf("reader at 50,000: %.0f transactions/s (target %.0f)\n",
              SummaryReporter::Ratio(50000, runs.Seconds("read", 50000)), kReadTarget);
  std::printf("cost per row at 50,000 against 1,000: import %.2f, bare %.2f\n",
              runs.Growth("import"), runs.Growth("bare"));
  if (runs.Seconds("import", 10000) > 0 && runs.Seconds("import", 200000) > 0) {
    double small = static_cast<double>(PeakImportBytes(10000));
    double large = static_cast<double>(PeakImportBytes(200000));
    std::printf(
        "peak memory of an import: %.1f MB at 10,000 rows, %.1f MB at 200,000: %.2fx "
        "(target %.1fx)\n",
        small / 1e6, large / 1e6, SummaryReporter::Ratio(large, small), kPeakTarget);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("import-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  Bench::StartedModule module(dir);
  if (!module.Started()) return 1;
  for (int n : kSizes) {
    using Bench::Name;
    benchmark::RegisterBenchmark(Name("import", n).c_str(), Import, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("scan", n).c_str(), ScanAndInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("read", n).c_str(), ReadOnly, n)
        ->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

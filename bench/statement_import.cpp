// Importing a statement file of 1,000, 10,000 and 50,000 transactions into a fresh company file
// (read, duplicate questions, rows stored in one transaction, the file closed), beside a bare
// SQLite insert of the same rows in one transaction (its file closed too) and the reading of
// the file alone. The summary gives
// transactions per second, the import's cost against the bare insert, and its cost per row at
// 50,000 against 1,000 (linear keeps it near 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/hostenv.h"
#include "host/listlib.h"
#include "host/olengine.h"
#include "host/toollib.h"
#include "host/uicmd.h"

#include "core/module_queries.h"
#include "core/module_state.h"
#include "core/online_manager.h"
#include "olengine/ofx/ofx_reader.h"

extern "C" const LXResourceSection LXResources;
extern "C" int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank, const char* routing,
                                        const char* number);

namespace {

const int kSizes[] = {1000, 10000, 50000};
constexpr const char* kBank = "Bench Bank";

std::string g_dir;

struct Row {
  int64_t day;  // YYYYMMDD
  int64_t cents;
  std::string amount;
  std::string fitid;
  std::string name;
  std::string memo;
  std::string checkNum;
};

std::vector<Row> MakeRows(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(count));
  char text[64];
  for (int i = 0; i < count; ++i) {
    Row row;
    int year = 2020 + i / (28 * 12) % 4;
    row.day = year * 10000 + (i / 28 % 12 + 1) * 100 + i % 28 + 1;
    row.cents = (i % 3 ? -1 : 1) * (static_cast<int64_t>(i % 5000) * 100 + i % 100);
    std::snprintf(text, sizeof text, "%s%d.%02d", i % 3 ? "-" : "", i % 5000, i % 100);
    row.amount = text;
    std::snprintf(text, sizeof text, "2024%08d-%d", i, i % 7);
    row.fitid = text;
    row.name = "Payee number " + std::to_string(i % 200);
    row.memo = "Memo of downloaded transaction " + std::to_string(i);
    row.checkNum = i % 4 == 0 ? std::to_string(1000 + i) : "";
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

// The statement file of the rows, for the bench's checking account.
const std::string& StatementFile(int count) {
  static std::map<int, std::string> files;
  auto it = files.find(count);
  if (it != files.end()) return it->second;
  std::string path = g_dir + "/statement-" + std::to_string(count) + ".lxo";
  std::ofstream out(path, std::ios::binary);
  out << "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
         "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
         "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
         "<DTSERVER>20261201<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n"
         "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
         "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>123456780<ACCTID>7000123456"
         "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20200101<DTEND>20231231\n";
  for (const Row& row : Rows(count)) {
    out << "<STMTTRN><TRNTYPE>" << (row.cents < 0 ? "DEBIT" : "CREDIT") << "<DTPOSTED>" << row.day
        << "<TRNAMT>" << row.amount << "<FITID>" << row.fitid;
    if (!row.checkNum.empty()) out << "<CHECKNUM>" << row.checkNum;
    out << "<NAME>" << row.name << "<MEMO>" << row.memo << "</STMTTRN>\n";
  }
  out << "</BANKTRANLIST><LEDGERBAL><BALAMT>0.00<DTASOF>20231231</LEDGERBAL></STMTRS>"
         "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  return files.emplace(count, path).first->second;
}

std::string FreshFile(const char* name) {
  std::string path = g_dir + "/" + name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return path;
}

// A fresh company file with the bank and its linked checking account.
bool FreshCompany() {
  Host::CloseCompany();
  if (!Host::OpenCompany(FreshFile("company.lxc"), true).Succeeded()) return false;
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

constexpr const char* kBareTable =
    "CREATE TABLE t(TxnId INTEGER PRIMARY KEY, AccountId INTEGER, UserAccountId INTEGER, "
    "CompanyId INTEGER, StatementId INTEGER, PostDate INTEGER, TransDate INTEGER, "
    "Amount INTEGER, NpcSeqNum INTEGER, TransactionType INTEGER, CheckNum TEXT, Payee TEXT, "
    "SicCode INTEGER, MatchedStateType INTEGER, Fitid TEXT, TransactionSrc INTEGER, Memo TEXT)";

// The same rows inserted with one prepared statement in one transaction.
void BareInsert(benchmark::State& state, int count) {
  const std::vector<Row>& rows = Rows(count);
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = nullptr;
    sqlite3_open(FreshFile("bare.db").c_str(), &db);
    sqlite3_exec(
        db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, kBareTable, nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert,
                       nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    auto text = [insert](int index, const std::string& value) {
      sqlite3_bind_text(insert, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT);
    };
    bool ok = true;
    int64_t txnId = 1;
    for (const Row& row : rows) {
      sqlite3_bind_int64(insert, 1, txnId++);
      sqlite3_bind_int64(insert, 2, 1);
      sqlite3_bind_null(insert, 3);
      sqlite3_bind_int64(insert, 4, 0);
      sqlite3_bind_int64(insert, 5, 1);
      sqlite3_bind_int64(insert, 6, row.day);
      sqlite3_bind_int64(insert, 7, row.day);
      sqlite3_bind_int64(insert, 8, row.cents);
      sqlite3_bind_int64(insert, 9, 0);
      sqlite3_bind_int64(insert, 10, row.cents < 0 ? 1 : 0);
      text(11, row.checkNum);
      text(12, row.name);
      sqlite3_bind_int64(insert, 13, 0);
      sqlite3_bind_int64(insert, 14, 0);
      text(15, row.fitid);
      sqlite3_bind_int64(insert, 16, 2);
      text(17, row.memo);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (!ok) {
      state.SkipWithError("the SQLite insert failed");
      return;
    }
  }
  state.counters["rows/s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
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
  std::printf("\n%8s %14s %14s %14s %16s %16s\n", "rows", "import rows/s", "bare rows/s",
              "read rows/s", "import/bare", "read/bare");
  for (int n : kSizes) {
    double import = time(Name("import", n));
    double bare = time(Name("bare", n));
    double read = time(Name("read", n));
    std::printf("%8d %14.0f %14.0f %14.0f %15.2fx %15.2fx\n", n, ratio(n, import), ratio(n, bare),
                ratio(n, read), ratio(import, bare), ratio(read, bare));
  }
  auto growth = [&](const char* what) {
    return ratio(time(Name(what, 50000)) / 50000, time(Name(what, 1000)) / 1000);
  };
  std::printf("cost per row at 50,000 against 1,000: import %.2f, bare %.2f\n", growth("import"),
              growth("bare"));
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "import-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  g_dir = pattern;
  Host::SetSettingsDir(g_dir + "/settings");
  if (!Host::OpenCompany(FreshFile("company.lxc"), true).Succeeded()) return 1;
  HINSTANCE instance = LXRegisterModule("liblxonline.so", &LXResources);
  DllMain(instance, DLL_PROCESS_ATTACH, nullptr);
  if (!LXBankInitModule()) {
    std::fprintf(stderr, "the module did not start\n");
    return 1;
  }
  for (int n : kSizes) {
    benchmark::RegisterBenchmark(Name("import", n).c_str(), Import, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareInsert, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("read", n).c_str(), ReadOnly, n)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter.seconds);

  LXBankCloseSystem();
  OnlineTermModule();
  LXCommands.RemoveCommandsOf(instance);
  Host::CloseCompany();
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return 0;
}

// The engine's OFX reader against libofx on generated statements of 1,000, 10,000 and 50,000
// transactions, whole statements and each transaction taken as read, with the cost per
// transaction at 50,000 against 1,000: linear reading keeps that ratio near 1. Beside them, hostile
// shapes of the same sizes that once cost time quadratic in their size (elements never closed, end
// tags that close nothing over a deep stack, values full of '&' without ';'), and the hostile files
// at full size, which the reader's bounds refuse.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libofx/libofx.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "olengine/ofx/ofx_reader.h"

namespace {

Bench::ScratchDir* g_dir = nullptr;

std::string StatementPath(int transactions) {
  return g_dir->Path() + "/statement_" + std::to_string(transactions) + ".ofx";
}

// A Web Connect style file: 1.x header, sign-on, one checking statement.
void WriteStatement(int transactions) {
  static const char* kTypes[] = {"DEBIT", "CREDIT", "POS", "CHECK", "ATM", "FEE", "XFER", "DEP"};
  std::ofstream out(StatementPath(transactions), std::ios::binary);
  out << "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
         "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
         "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n"
         "</STATUS>\r\n<DTSERVER>20240131120000\r\n<LANGUAGE>ENG\r\n</SONRS>\r\n"
         "</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n"
         "<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>\r\n<CURDEF>USD\r\n"
         "<BANKACCTFROM>\r\n<BANKID>123456780\r\n<ACCTID>000123456789\r\n"
         "<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20200101\r\n"
         "<DTEND>20240131\r\n";
  char line[512];
  for (int i = 0; i < transactions; ++i) {
    int day = i % 28 + 1;
    int month = i / 28 % 12 + 1;
    int year = 2020 + i / (28 * 12) % 4;
    const char* type = kTypes[i % 8];
    int n =
        std::snprintf(line, sizeof line,
                      "<STMTTRN>\r\n<TRNTYPE>%s\r\n<DTPOSTED>%04d%02d%02d%02d%02d%02d[-5:EST]\r\n"
                      "<TRNAMT>%s%d.%02d\r\n<FITID>%d-%06d\r\n%s<NAME>PAYEE NUMBER %d\r\n"
                      "<MEMO>Generated row %d of the statement\r\n</STMTTRN>\r\n",
                      type, year, month, day, i % 24, i % 60, (i * 7) % 60, i % 3 == 0 ? "" : "-",
                      i % 997, i % 100, year, i, i % 8 == 3 ? "<CHECKNUM>1001\r\n" : "", i % 50, i);
    out.write(line, n);
  }
  out << "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1000.00\r\n<DTASOF>20240131\r\n"
         "</LEDGERBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

class CountStatements : public Ofx::Handler {
 public:
  void OnStatement(Ofx::Statement statement) override {
    transactions += static_cast<int64_t>(statement.transactions.size());
  }
  int64_t transactions = 0;
};

// Takes each transaction as it is read, as the import does: no statement is held whole.
class CountTransactions : public Ofx::Handler {
 public:
  bool OnTransaction(const Ofx::StatementSoFar& /*statement*/,
                     const Ofx::Transaction& /*transaction*/) override {
    ++transactions;
    return true;
  }
  void OnStatement(Ofx::Statement statement) override {
    transactions += static_cast<int64_t>(statement.transactions.size());
  }
  int64_t transactions = 0;
};

constexpr double kReadTarget = 1.5e6;  // transactions a second at 50,000

// Streams the file through the reader as the engine does: 64 KiB at a time from the file,
// each statement handed on and dropped (Handler: whole statements, or each transaction as read).
template <class Handler>
void ReadWithOurReader(benchmark::State& state, int transactions) {
  std::string path = StatementPath(transactions);
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    Handler count;
    Ofx::Reader reader(count);
    std::ifstream in(path, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      reader.Feed(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    if (reader.Finish() != Ofx::ReadStatus::kOk || count.transactions != transactions) {
      state.SkipWithError("the reader did not read every transaction");
      return;
    }
  }
  state.counters["tx/s"] =
      benchmark::Counter(transactions, benchmark::Counter::kIsIterationInvariantRate);
}

// A hostile shape of n units: what once made each unit cost time in proportion to all before.
std::string HostileShape(const std::string& shape, int n) {
  std::string doc =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1\n"
      "<STMTRS><CURDEF>USD\n<BANKACCTFROM><BANKID>1\n<ACCTID>2\n<ACCTTYPE>CHECKING\n"
      "</BANKACCTFROM><BANKTRANLIST>";
  if (shape == "unclosed") {
    // Each transaction holds a chain of 40 empty elements without end tags.
    std::string chain;
    for (int k = 0; k < 40; ++k) chain += "<ZZ" + std::to_string(k) + ">";
    for (int i = 0; i < n; ++i)
      doc += "<STMTTRN><TRNTYPE>DEBIT\n<DTPOSTED>20240101\n<TRNAMT>-1\n<FITID>" +
             std::to_string(i) + "\n" + chain + "</STMTTRN>";
  } else if (shape == "stray-end-tags") {
    // End tags that close nothing, 64 at a time, over an open stack 80 deep.
    std::string open, close, stray;
    for (int k = 0; k < 80; ++k) {
      open += "<QQ" + std::to_string(k) + ">";
      close = "</QQ" + std::to_string(k) + ">" + close;
    }
    for (int k = 0; k < 64; ++k) stray += "</NOPE>";
    for (int i = 0; i < n; ++i) doc += open + stray + close;
  } else if (shape == "ampersands") {
    // Memos of 200 '&' that start no reference.
    std::string memo(200, '&');
    for (int i = 0; i < n; ++i)
      doc += "<STMTTRN><TRNTYPE>DEBIT\n<DTPOSTED>20240101\n<TRNAMT>-1\n<FITID>" +
             std::to_string(i) + "\n<MEMO>" + memo + "\n</STMTTRN>";
  } else if (shape == "full:unclosed") {
    for (int i = 0; i < 80000; ++i) doc += "<STMTTRN>";
  } else if (shape == "full:stray-end-tags") {
    for (int k = 0; k < 90; ++k) doc += "<QQ" + std::to_string(k) + ">";
    for (int i = 0; i < 240000; ++i) doc += "</NOPE>";
  } else if (shape == "full:ampersands") {
    doc += "<STMTTRN><MEMO>" + std::string(1280000, '&');
  }
  return doc + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
}

void ReadHostile(benchmark::State& state, std::string shape, int n) {
  std::string doc = HostileShape(shape, n);
  for (auto _ : state) {
    Ofx::Handler ignore;
    Ofx::Reader reader(ignore);
    for (size_t at = 0; at < doc.size(); at += 64 * 1024)
      reader.Feed(doc.data() + at, std::min<size_t>(64 * 1024, doc.size() - at));
    benchmark::DoNotOptimize(reader.Finish());
  }
  state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(doc.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

constexpr const char* kShapes[] = {"unclosed", "stray-end-tags", "ampersands"};
constexpr const char* kFullShapes[] = {"full:unclosed", "full:stray-end-tags", "full:ampersands"};

int CountTransaction(const OfxTransactionData /*data*/, void* count) {
  ++*static_cast<int64_t*>(count);
  return 0;
}

void ReadWithLibofx(benchmark::State& state, int transactions) {
  std::string path = StatementPath(transactions);
  // libofx reports on stderr as it goes; that is not what is measured.
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDERR_FILENO);
  bool complete = true;
  for (auto _ : state) {
    int64_t count = 0;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, CountTransaction, &count);
    libofx_proc_file(context, path.c_str(), AUTODETECT);
    libofx_free_context(context);
    complete = complete && count == transactions;
  }
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(devnull);
  if (!complete) state.SkipWithError("libofx did not read every transaction");
  state.counters["tx/s"] =
      benchmark::Counter(transactions, benchmark::Counter::kIsIterationInvariantRate);
}

void PrintSummary(const Bench::SummaryReporter& runs) {
  std::printf("\n%12s %16s %16s %14s\n", "transactions", "reader tx/s", "libofx tx/s",
              "reader/libofx");
  for (int n : Bench::kSizes) {
    double ours = Bench::SummaryReporter::Ratio(n, runs.Seconds("reader", n));
    double theirs = Bench::SummaryReporter::Ratio(n, runs.Seconds("libofx", n));
    std::printf("%12d %16.0f %16.0f %13.1fx\n", n, ours, theirs,
                Bench::SummaryReporter::Ratio(ours, theirs));
  }
  std::printf("cost per transaction at 50,000 against 1,000: reader %.2f, libofx %.2f\n",
              runs.Growth("reader"), runs.Growth("libofx"));
  std::printf(
      "reader at 50,000: %.0f transactions/s in whole statements, %.0f taken as read "
      "(target %.0f)\n",
      Bench::SummaryReporter::Ratio(50000, runs.Seconds("reader", 50000)),
      Bench::SummaryReporter::Ratio(50000, runs.Seconds("streamed", 50000)), kReadTarget);
  std::printf("\ncost per unit at 50,000 against 1,000 of the hostile shapes:");
  for (const char* shape : kShapes) std::printf(" %s %.2f", shape, runs.Growth(shape));
  std::printf("\nhostile files at full size, seconds:");
  for (const char* shape : kFullShapes) std::printf(" %s %.4f", shape, runs.Seconds(shape, 1));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Bench::ScratchDir dir("ofx-bench");
  if (!dir.Made()) return 1;
  g_dir = &dir;
  for (int n : Bench::kSizes) WriteStatement(n);

  using Bench::Name;
  for (int n : Bench::kSizes) {
    benchmark::RegisterBenchmark(Name("reader", n).c_str(), ReadWithOurReader<CountStatements>, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("streamed", n).c_str(), ReadWithOurReader<CountTransactions>,
                                 n)
        ->Unit(benchmark::kMillisecond);
  }
  for (int n : Bench::kSizes) {
    auto* b = benchmark::RegisterBenchmark(Name("libofx", n).c_str(), ReadWithLibofx, n)
                  ->Unit(benchmark::kMillisecond);
    if (n == 50000) b->Iterations(1);  // about half a minute for one read
  }
  for (const char* shape : kShapes) {
    for (int n : Bench::kSizes) {
      benchmark::RegisterBenchmark(Name(shape, n).c_str(), ReadHostile, std::string(shape), n)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const char* shape : kFullShapes) {
    benchmark::RegisterBenchmark(Name(shape, 1).c_str(), ReadHostile, std::string(shape), 1)
        ->Unit(benchmark::kMillisecond);
  }
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

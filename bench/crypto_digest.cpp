// SHA-1 and SHA-256 throughput of the toolkit's digest objects beside OpenSSL's EVP digests,
// over 16 KiB and 1 MiB messages. Prints MB/s per run and a table of toolkit/OpenSSL ratios.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/toolkit/toolkit.h"
#include "ratio_main.h"

namespace {

std::vector<uint8_t> Message(size_t size) {
  std::vector<uint8_t> message(size);
  for (size_t i = 0; i < size; ++i) message[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return message;
}

// Bytes per second for the reporter, and the same as decimal megabytes per second.
void Record(benchmark::State& state, size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(size) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void Toolkit(benchmark::State& state, TkAlgInfoType type) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> message = Message(size);
  TkAlgObject* object = nullptr;
  if (TkCreateAlgObject(&object) != kTkOk || TkSetAlgInfo(object, type, nullptr) != kTkOk ||
      TkDigestInit(object, nullptr, TkDigestChooser, nullptr) != kTkOk) {
    state.SkipWithError("toolkit digest not available");
    TkDestroyAlgObject(&object);
    return;
  }
  uint8_t out[32];
  uint32_t length = 0;
  for (auto _ : state) {
    TkDigestUpdate(object, message.data(), static_cast<uint32_t>(size), nullptr);
    TkDigestFinal(object, out, &length, sizeof out, nullptr);
    benchmark::DoNotOptimize(out);
  }
  TkDestroyAlgObject(&object);
  Record(state, size);
}

void OpenSsl(benchmark::State& state, const EVP_MD* md) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> message = Message(size);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  uint8_t out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_DigestInit_ex(context, md, nullptr);
    EVP_DigestUpdate(context, message.data(), size);
    EVP_DigestFinal_ex(context, out, &length);
    benchmark::DoNotOptimize(out);
  }
  EVP_MD_CTX_free(context);
  Record(state, size);
}

void BM_ToolkitSha1(benchmark::State& state) { Toolkit(state, TkInfoSha1); }
void BM_OpenSslSha1(benchmark::State& state) { OpenSsl(state, EVP_sha1()); }
void BM_ToolkitSha256(benchmark::State& state) { Toolkit(state, TkInfoSha256); }
void BM_OpenSslSha256(benchmark::State& state) { OpenSsl(state, EVP_sha256()); }

BENCHMARK(BM_ToolkitSha1)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha1)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_ToolkitSha256)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha256)->Arg(16 << 10)->Arg(1 << 20);

// Collects each run's bytes per second as the console reporter prints it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      std::string name = run.benchmark_name();  // e.g. BM_ToolkitSha1/16384
      size_t slash = name.find('/');
      std::string function = name.substr(0, slash);
      std::string size = name.substr(slash + 1);
      bool toolkit = function.find("Toolkit") != std::string::npos;
      std::string digest = function.find("Sha256") != std::string::npos ? "SHA-256" : "SHA-1";
      (toolkit ? toolkit_ : openssl_)[digest + " " + size] = it->second.value / 1e6;
    }
  }

  void PrintRatios() const {
    std::printf("\n%-16s %14s %14s %8s\n", "digest / bytes", "toolkit MB/s", "OpenSSL MB/s",
                "ratio");
    for (const auto& [key, toolkit] : toolkit_) {
      auto other = openssl_.find(key);
      if (other == openssl_.end() || other->second <= 0) continue;
      std::printf("%-16s %14.1f %14.1f %8.2f\n", key.c_str(), toolkit, other->second,
                  toolkit / other->second);
    }
  }

 private:
  std::map<std::string, double> toolkit_;
  std::map<std::string, double> openssl_;
};

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithRatios<RatioReporter>(argc, argv); }

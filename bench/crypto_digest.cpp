// SHA-1 and SHA-256 throughput of the toolkit's digest objects beside OpenSSL's EVP digests,
// over 16 KiB and 1 MiB messages, on the processor's SHA instructions where present and on the
// portable code. Prints MB/s per run and a table of toolkit/OpenSSL ratios with the path taken.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "crypto/toolkit/cpu_features.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_bench.h"
#include "ratio_main.h"

namespace {

using CryptoBench::Message;
using CryptoBench::Record;

void Toolkit(benchmark::State& state, TkAlgInfoType type, bool portable = false) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> message = Message(size);
  // The path is chosen whenever the digest is initialised, which each Final does again.
  TkTestForcePortable(portable);
  TkAlgObject* object = nullptr;
  if (TkCreateAlgObject(&object) != kTkOk || TkSetAlgInfo(object, type, nullptr) != kTkOk ||
      TkDigestInit(object, nullptr, TkDigestChooser, nullptr) != kTkOk) {
    state.SkipWithError("toolkit digest not available");
    TkDestroyAlgObject(&object);
    TkTestForcePortable(false);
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
  TkTestForcePortable(false);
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
void BM_ToolkitPortableSha1(benchmark::State& state) { Toolkit(state, TkInfoSha1, true); }
void BM_OpenSslSha1(benchmark::State& state) { OpenSsl(state, EVP_sha1()); }
void BM_ToolkitSha256(benchmark::State& state) { Toolkit(state, TkInfoSha256); }
void BM_ToolkitPortableSha256(benchmark::State& state) { Toolkit(state, TkInfoSha256, true); }
void BM_OpenSslSha256(benchmark::State& state) { OpenSsl(state, EVP_sha256()); }

BENCHMARK(BM_ToolkitSha1)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_ToolkitPortableSha1)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha1)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_ToolkitSha256)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_ToolkitPortableSha256)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha256)->Arg(16 << 10)->Arg(1 << 20);

// Keeps each run's rate as the console reporter prints it.
class RatioReporter : public CryptoBench::RateReporter {
 public:
  void PrintRatios() const {
    std::printf("\n%-16s %10s %14s %14s %8s\n", "digest / bytes", "path", "toolkit MB/s",
                "OpenSSL MB/s", "ratio");
    for (const auto& [run, toolkit] : toolkit_) {
      auto other = openssl_.find(run.first);
      if (other == openssl_.end() || other->second <= 0) continue;
      std::printf("%-16s %10s %14.1f %14.1f %8.2f\n", run.first.c_str(), run.second.c_str(),
                  toolkit, other->second, toolkit / other->second);
    }
  }

 private:
  void Collect(const std::string& name, double mbs) override {
    size_t slash = name.find('/');  // e.g. BM_ToolkitSha1/16384
    std::string function = name.substr(0, slash);
    std::string key = (function.find("Sha256") != std::string::npos ? "SHA-256 " : "SHA-1 ") +
                      name.substr(slash + 1);
    if (function.find("Toolkit") == std::string::npos) {
      openssl_[key] = mbs;
      return;
    }
    // Without the processor's instructions the default path is the portable one too.
    bool portable =
        function.find("Portable") != std::string::npos || (TkCpuFeaturesPresent() & kTkCpuSha) == 0;
    toolkit_[{key, portable ? "portable" : "hardware"}] = mbs;
  }

  std::map<std::pair<std::string, std::string>, double> toolkit_;  // (digest size, path)
  std::map<std::string, double> openssl_;
};

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithRatios<RatioReporter>(argc, argv); }

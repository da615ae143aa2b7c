// RSA-2048 operations per second of the toolkit beside OpenSSL's on the same key, made by
// OpenSSL in the same run: the private operation (by the primes, blinded) and the public one,
// both on raw modulus-length blocks. The toolkit's private operation is timed on an object
// initialised once (its key prepared once, as OpenSSL keeps its own), with an Init for every
// block, with the key's fixed blinding pair, and with the portable code only. Prints the
// median operations per second of five runs and the toolkit/OpenSSL ratios.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/toolkit.h"
#include "ratio_main.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Key {
  EVP_PKEY* pkey = nullptr;
  Bytes pkcs8;
  Bytes spki;
  Bytes block;  // a value below the modulus
};

const Key& TheKey() {
  static Key key = [] {
    Key made;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 2048);
    EVP_PKEY_keygen(ctx, &made.pkey);
    EVP_PKEY_CTX_free(ctx);
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(made.pkey);
    unsigned char* der = nullptr;
    int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    made.pkcs8.assign(der, der + length);
    OPENSSL_free(der);
    PKCS8_PRIV_KEY_INFO_free(info);
    der = nullptr;
    length = i2d_PUBKEY(made.pkey, &der);
    made.spki.assign(der, der + length);
    OPENSSL_free(der);
    made.block.assign(256, 0);
    for (size_t i = 1; i < made.block.size(); ++i) made.block[i] = static_cast<uint8_t>(i * 7 + 3);
    return made;
  }();
  return key;
}

// OpenSSL's raw RSA on the key: the private operation (decrypt) or the public one.
EVP_PKEY_CTX* OpenSslContext(bool private_key) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(TheKey().pkey, nullptr);
  if (private_key) {
    EVP_PKEY_decrypt_init(ctx);
  } else {
    EVP_PKEY_encrypt_init(ctx);
  }
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
  return ctx;
}

int OpenSslRun(EVP_PKEY_CTX* ctx, bool private_key, uint8_t* out, size_t* length) {
  const Bytes& block = TheKey().block;
  return private_key ? EVP_PKEY_decrypt(ctx, out, length, block.data(), block.size())
                     : EVP_PKEY_encrypt(ctx, out, length, block.data(), block.size());
}

// OpenSSL's answer for the block.
Bytes OpenSslResult(bool private_key) {
  EVP_PKEY_CTX* ctx = OpenSslContext(private_key);
  Bytes out(256);
  size_t length = out.size();
  int ok = OpenSslRun(ctx, private_key, out.data(), &length);
  EVP_PKEY_CTX_free(ctx);
  if (ok <= 0) return {};
  out.resize(length);
  return out;
}

TkKeyObject* ToolkitKey(bool private_key) {
  const Key& key = TheKey();
  TkKeyObject* object = nullptr;
  TkCreateKeyObject(&object);
  const Bytes& der = private_key ? key.pkcs8 : key.spki;
  TkItem item{const_cast<uint8_t*>(der.data()), static_cast<uint32_t>(der.size())};
  TkSetKeyInfo(object, private_key ? TkKeyInfoRsaPrivateBer : TkKeyInfoRsaPublicBer, &item);
  return object;
}

const TkImpl* const kBlindedPairOnly[] = {&TkImplRsaBlindedDecrypt, nullptr};

enum class Mode { kPrepared, kInitEach, kFixedPair };

void Toolkit(benchmark::State& state, bool private_key, Mode mode, bool portable) {
  TkUsePortableKernels(portable);
  TkKeyObject* key = ToolkitKey(private_key);
  TkAlgObject* object = nullptr;
  TkCreateAlgObject(&object);
  TkSetAlgInfo(object, private_key ? TkInfoRsaPrivate : TkInfoRsaPublic, nullptr);
  TkChooser chooser = mode == Mode::kFixedPair ? kBlindedPairOnly : TkDecryptChooser;
  const Bytes& block = TheKey().block;
  uint8_t out[256];
  uint32_t length = 0;
  if (TkDecryptInit(object, key, chooser, nullptr) != kTkOk) state.SkipWithError("init failed");
  // A rate only counts for right answers: the first one is checked against OpenSSL's.
  if (TkDecryptUpdate(object, out, &length, sizeof out, block.data(), 256, nullptr, nullptr) !=
          kTkOk ||
      Bytes(out, out + length) != OpenSslResult(private_key)) {
    state.SkipWithError("the toolkit's result differs from OpenSSL's");
  }
  for (auto _ : state) {
    if (mode == Mode::kInitEach) TkDecryptInit(object, key, chooser, nullptr);
    if (TkDecryptUpdate(object, out, &length, sizeof out, block.data(), 256, nullptr, nullptr) !=
        kTkOk) {
      state.SkipWithError("operation failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["op/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  TkDestroyAlgObject(&object);
  TkDestroyKeyObject(&key);
  TkUsePortableKernels(false);
}

void OpenSsl(benchmark::State& state, bool private_key) {
  EVP_PKEY_CTX* ctx = OpenSslContext(private_key);
  uint8_t out[256];
  for (auto _ : state) {
    size_t length = sizeof out;
    if (OpenSslRun(ctx, private_key, out, &length) <= 0) {
      state.SkipWithError("OpenSSL refused");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["op/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  EVP_PKEY_CTX_free(ctx);
}

void BM_ToolkitPrivate(benchmark::State& s) { Toolkit(s, true, Mode::kPrepared, false); }
void BM_ToolkitPrivateInitEach(benchmark::State& s) { Toolkit(s, true, Mode::kInitEach, false); }
void BM_ToolkitPrivateFixedPair(benchmark::State& s) { Toolkit(s, true, Mode::kFixedPair, false); }
void BM_ToolkitPrivatePortable(benchmark::State& s) { Toolkit(s, true, Mode::kPrepared, true); }
void BM_OpenSslPrivate(benchmark::State& s) { OpenSsl(s, true); }
void BM_ToolkitPublic(benchmark::State& s) { Toolkit(s, false, Mode::kPrepared, false); }
void BM_ToolkitPublicPortable(benchmark::State& s) { Toolkit(s, false, Mode::kPrepared, true); }
void BM_OpenSslPublic(benchmark::State& s) { OpenSsl(s, false); }

// Shared machines vary from second to second: each rate is the median of five runs.
#define TK_RSA_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)

TK_RSA_BENCHMARK(BM_ToolkitPrivate);
TK_RSA_BENCHMARK(BM_OpenSslPrivate);
TK_RSA_BENCHMARK(BM_ToolkitPrivateInitEach);
TK_RSA_BENCHMARK(BM_ToolkitPrivateFixedPair);
TK_RSA_BENCHMARK(BM_ToolkitPrivatePortable);
TK_RSA_BENCHMARK(BM_ToolkitPublic);
TK_RSA_BENCHMARK(BM_OpenSslPublic);
TK_RSA_BENCHMARK(BM_ToolkitPublicPortable);

// Collects each run's operations per second as the console reporter prints it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
      if (run.aggregate_name != "median") continue;
      auto it = run.counters.find("op/s");
      if (it != run.counters.end()) rates_[run.run_name.function_name] = it->second.value;
    }
  }

  void PrintRatios() const {
    struct Row {
      const char* label;
      const char* toolkit;
      const char* openssl;
    };
    const Row kRows[] = {
        {"private, key prepared", "BM_ToolkitPrivate", "BM_OpenSslPrivate"},
        {"private, Init per block", "BM_ToolkitPrivateInitEach", "BM_OpenSslPrivate"},
        {"private, fixed pair", "BM_ToolkitPrivateFixedPair", "BM_OpenSslPrivate"},
        {"private, portable code", "BM_ToolkitPrivatePortable", "BM_OpenSslPrivate"},
        {"public", "BM_ToolkitPublic", "BM_OpenSslPublic"},
        {"public, portable code", "BM_ToolkitPublicPortable", "BM_OpenSslPublic"},
    };
    std::printf("\nRSA-2048 (processor instructions %s)\n",
                TkFastKernelsAvailable() ? "available" : "not available: portable code only");
    std::printf("%-26s %12s %12s %8s\n", "operation", "toolkit op/s", "OpenSSL op/s", "ratio");
    for (const Row& row : kRows) {
      auto toolkit = rates_.find(row.toolkit);
      auto openssl = rates_.find(row.openssl);
      if (toolkit == rates_.end() || openssl == rates_.end() || openssl->second <= 0) continue;
      std::printf("%-26s %12.0f %12.0f %8.2f\n", row.label, toolkit->second, openssl->second,
                  toolkit->second / openssl->second);
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithRatios<RatioReporter>(argc, argv); }

// Throughput of the toolkit's ciphers beside OpenSSL's over 16 KiB and 1 MiB messages:
// AES-128 and AES-256 in CBC mode with padding (on the processor's AES instructions where
// present, and on the portable tables), triple DES in CBC mode and RC4. Each run is a whole
// message: Init, one Update, Final. Prints MB/s per run and a table of toolkit/OpenSSL ratios
// with the path each toolkit run took.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/toolkit/cpu_features.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_bench.h"

namespace {

using CryptoBench::Message;
using CryptoBench::Record;

// One key serves every cipher, each taking a prefix: 16 bytes for AES-128 and RC4, 24 for triple
// DES, all 32 for AES-256. The toolkit is told the length through keyLength; OpenSSL takes it from
// the cipher itself.
const uint8_t kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                          0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                          0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
const uint8_t kIv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// parameters does double duty: the toolkit gets it as the algorithm's IV, and OpenSsl passes an IV
// only when it is not null. pads is read on the OpenSSL side alone, since the toolkit's padding
// follows from type, so the two must agree or the two sides do different work.
struct Cipher {
  const char* name;
  TkAlgInfoType type;  // toolkit
  const void* parameters;
  uint32_t keyLength;
  const char* openssl;  // the same cipher's name in OpenSSL
  bool pads;
  uint32_t feature;  // the processor feature its fast path needs, or 0
};

// Register's lambdas keep references to these rows until the benchmarks run, so the table must
// have static lifetime. A name may not contain '|', which Fields splits on.
const Cipher kCiphers[] = {
    {"AES-128-CBC", TkInfoAesCbcPad, kIv, 16, "AES-128-CBC", true, kTkCpuAes},
    {"AES-256-CBC", TkInfoAes256CbcPad, kIv, 32, "AES-256-CBC", true, kTkCpuAes},
    {"3DES-CBC", TkInfoDes3Cbc, kIv, 24, "DES-EDE3-CBC", false, 0},
    {"RC4", TkInfoRc4, nullptr, 16, "RC4", false, 0},
};

// The input of a decryption run: the message encrypted by the toolkit.
std::vector<uint8_t> Encrypted(const Cipher& cipher, const std::vector<uint8_t>& message) {
  TkAlgObject* object = nullptr;
  TkKeyObject* key = nullptr;
  TkCreateAlgObject(&object);
  TkCreateKeyObject(&key);
  TkItem item{const_cast<uint8_t*>(kKey), cipher.keyLength};
  // Padding makes the ciphertext longer than the message, by a whole 16-byte AES block when the
  // size is already a multiple of 16. The extra 32 bytes leave room for that.
  std::vector<uint8_t> out(message.size() + 32);
  uint32_t written = 0, more = 0;
  // The chain stops at the first call that fails. Final writes behind what Update wrote, so it
  // gets the offset and the room that remains.
  if (TkSetKeyInfo(key, TkKeyInfoItem, &item) != kTkOk ||
      TkSetAlgInfo(object, cipher.type, cipher.parameters) != kTkOk ||
      TkEncryptInit(object, key, TkEncryptChooser, nullptr) != kTkOk ||
      TkEncryptUpdate(object, out.data(), &written, static_cast<uint32_t>(out.size()),
                      message.data(), static_cast<uint32_t>(message.size()), nullptr,
                      nullptr) != kTkOk ||
      TkEncryptFinal(object, out.data() + written, &more,
                     static_cast<uint32_t>(out.size() - written), nullptr, nullptr) != kTkOk) {
    // An empty result means failure; both callers test for it before timing anything.
    out.clear();
  } else {
    // For 16384 bytes under padded AES this comes to 16400.
    out.resize(written + more);
  }
  TkDestroyKeyObject(&key);
  TkDestroyAlgObject(&object);
  return out;
}

void Toolkit(benchmark::State& state, const Cipher& cipher, bool encrypt, bool portable) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> message = Message(size);
  std::vector<uint8_t> in = encrypt ? message : Encrypted(cipher, message);
  std::vector<uint8_t> out(in.size() + 32);
  // The input is already prepared here, so the forced path affects only the cipher being timed.
  TkTestForcePortable(portable);
  TkAlgObject* object = nullptr;
  TkKeyObject* key = nullptr;
  TkCreateAlgObject(&object);
  TkCreateKeyObject(&key);
  TkItem item{const_cast<uint8_t*>(kKey), cipher.keyLength};
  if (in.empty() || TkSetKeyInfo(key, TkKeyInfoItem, &item) != kTkOk ||
      TkSetAlgInfo(object, cipher.type, cipher.parameters) != kTkOk) {
    state.SkipWithError("toolkit cipher not available");
  } else {
    // Both directions have the same signatures, so one timed loop serves them. Init stays inside
    // it because each iteration is a whole message that starts again from the IV.
    auto init = encrypt ? TkEncryptInit : TkDecryptInit;
    auto update = encrypt ? TkEncryptUpdate : TkDecryptUpdate;
    auto final = encrypt ? TkEncryptFinal : TkDecryptFinal;
    TkChooser chooser = encrypt ? TkEncryptChooser : TkDecryptChooser;
    for (auto _ : state) {
      uint32_t written = 0, more = 0;
      init(object, key, chooser, nullptr);
      update(object, out.data(), &written, static_cast<uint32_t>(out.size()), in.data(),
             static_cast<uint32_t>(in.size()), nullptr, nullptr);
      final(object, out.data() + written, &more, static_cast<uint32_t>(out.size() - written),
            nullptr, nullptr);
      benchmark::DoNotOptimize(out.data());
    }
    // The rate counts message bytes in both directions: decrypting padded AES reads 16400 bytes
    // but is credited with 16384, as on the OpenSSL side.
    Record(state, size);
  }
  TkDestroyKeyObject(&key);
  TkDestroyAlgObject(&object);
  // Encrypted does not choose a path itself, so without this a portable run would carry over into
  // the preparation of the next run's input.
  TkTestForcePortable(false);
}

void OpenSsl(benchmark::State& state, const Cipher& cipher, bool encrypt) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> message = Message(size);
  // Decryption takes the toolkit's ciphertext here too, so both libraries work on the same bytes.
  std::vector<uint8_t> in = encrypt ? message : Encrypted(cipher, message);
  std::vector<uint8_t> out(in.size() + 32);
  // The fetch gives null when no loaded provider has the cipher, as for RC4 without the legacy
  // one. EVP_CIPHER_free accepts that null.
  EVP_CIPHER* evp = EVP_CIPHER_fetch(nullptr, cipher.openssl, nullptr);
  if (evp == nullptr || in.empty()) {
    state.SkipWithError("OpenSSL cipher not available");
    EVP_CIPHER_free(evp);
    return;
  }
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  const uint8_t* iv = cipher.parameters != nullptr ? kIv : nullptr;
  for (auto _ : state) {
    int written = 0, more = 0;
    EVP_CipherInit_ex(context, evp, nullptr, kKey, iv, encrypt ? 1 : 0);
    // OpenSSL pads block ciphers by default. Left on, triple DES would turn 16384 bytes into 16392
    // and no longer match its unpadded toolkit row.
    EVP_CIPHER_CTX_set_padding(context, cipher.pads ? 1 : 0);
    EVP_CipherUpdate(context, out.data(), &written, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(context, out.data() + written, &more);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(context);
  EVP_CIPHER_free(evp);
  Record(state, size);
}

// Names are "toolkit|<cipher>|<operation>|<path>/<size>" and "openssl|<cipher>|<operation>/<size>".
void Register() {
  for (const Cipher& cipher : kCiphers) {
    for (bool encrypt : {true, false}) {
      std::string operation = encrypt ? "encrypt" : "decrypt";
      if (cipher.type == TkInfoRc4 && !encrypt) continue;  // the same stream either way
      // The portable path is always timed; the hardware one goes in front of it only if the
      // processor has the feature. So AES gets two toolkit runs per operation there, and triple
      // DES and RC4 one.
      std::vector<bool> paths = {true};
      if (cipher.feature != 0 && (TkCpuFeaturesPresent() & cipher.feature) != 0) {
        paths.insert(paths.begin(), false);
      }
      for (bool portable : paths) {
        std::string name = std::string("toolkit|") + cipher.name + "|" + operation + "|" +
                           (portable ? "portable" : "hardware");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&cipher, encrypt, portable](benchmark::State& state) {
                                       Toolkit(state, cipher, encrypt, portable);
                                     })
            ->Arg(16 << 10)
            ->Arg(1 << 20);
      }
      std::string name = std::string("openssl|") + cipher.name + "|" + operation;
      benchmark::RegisterBenchmark(
          name.c_str(),
          [&cipher, encrypt](benchmark::State& state) { OpenSsl(state, cipher, encrypt); })
          ->Arg(16 << 10)
          ->Arg(1 << 20);
    }
  }
}

// Text without a bar comes back as a single field. "toolkit|RC4|encrypt|portable" gives four, an
// OpenSSL name three.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    fields.push_back(text.substr(start, bar - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

// Rates arrive through Collect while the benchmarks run and are paired only in PrintRatios,
// because a cipher's toolkit runs are registered ahead of the OpenSSL run they are compared with.
class RatioReporter : public CryptoBench::RateReporter {
 public:
  void PrintRatios() const {
    std::printf("\n%-28s %10s %14s %14s %8s\n", "cipher / bytes", "path", "toolkit MB/s",
                "OpenSSL MB/s", "ratio");
    for (const Row& row : toolkit_) {
      auto other = openssl_.find(row.key);
      // A skipped or filtered-out OpenSSL run leaves no rate, so the toolkit's figure is printed
      // with dashes; the test also prevents a division by zero.
      if (other == openssl_.end() || other->second <= 0) {
        std::printf("%-28s %10s %14.1f %14s %8s\n", row.key.c_str(), row.path.c_str(), row.mbs, "-",
                    "-");
        continue;
      }
      std::printf("%-28s %10s %14.1f %14.1f %8.2f\n", row.key.c_str(), row.path.c_str(), row.mbs,
                  other->second, row.mbs / other->second);
    }
  }

 private:
  struct Row {
    std::string key;
    std::string path;
    double mbs;
  };

  void Collect(const std::string& name, double mbs) override {
    // "toolkit|AES-128-CBC|encrypt|hardware/16384" gives the key "AES-128-CBC encrypt 16384" and
    // the path "hardware". The path stays out of the key so that both toolkit paths find the same
    // OpenSSL rate.
    size_t slash = name.rfind('/');
    std::vector<std::string> fields = Fields(name.substr(0, slash));
    std::string key = fields[1] + " " + fields[2] + " " + name.substr(slash + 1);
    if (fields[0] == "openssl") {
      openssl_[key] = mbs;
    } else {
      toolkit_.push_back({key, fields[3], mbs});
    }
  }

  std::vector<Row> toolkit_;
  std::map<std::string, double> openssl_;
};

}  // namespace

int main(int argc, char** argv) {
  // RC4 lives in OpenSSL's legacy provider; without it that row has no comparison.
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so AES
  // and triple DES need it named here.
  OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
  // Initialize removes the flags it knows from argv, so whatever is left is reported as an error.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  // The providers must outlive the runs, which fetch their ciphers from them.
  if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
  if (standard != nullptr) OSSL_PROVIDER_unload(standard);
  return 0;
}

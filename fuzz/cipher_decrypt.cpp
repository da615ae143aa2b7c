// Ciphertext as protected content brings it, deciphered with a fixed key: the first byte picks
// the cipher (the block ciphers with and without padding, RC4, RSA with PKCS #1 v1.5 or OAEP
// padding), the rest is the ciphertext, in one or two updates. Any bytes are deciphered or
// refused without a crash, and nothing is written past what the output length said.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "crypto/toolkit/symmetric.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto/toolkit/toolkit_rsa.h"

namespace {

const uint8_t kIv[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                         0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
const TkRc2Params kRc2{80, kIv};
const TkRc5Params kRc5{16, 12, 32, kIv};

struct Kind {
  TkAlgInfoType type;
  const void* parameters;
  uint32_t keyLength;  // 0: the RSA key
};

const Kind kKinds[] = {
    {TkInfoAesCbcPad, kIv, 16},
    {TkInfoAes256CbcPad, kIv, 32},
    {TkInfoAesCbc, kIv, 24},
    {TkInfoDes3Cbc, kIv, 24},
    {TkInfoRc2Cbc, &kRc2, 10},
    {TkInfoRc5CbcPad, &kRc5, 16},
    {TkInfoRc4, nullptr, 16},
    {TkInfoRsaPkcs1Private, nullptr, 0},
    {TkInfoRsaOaepPrivate, nullptr, 0},
};

std::vector<uint8_t> g_rsaKey;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(LX_FUZZ_DATA "/crypto/rsa1024_pkcs8.der", std::ios::binary);
  g_rsaKey.assign(std::istreambuf_iterator<char>(in), {});
  if (g_rsaKey.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
  std::vector<uint8_t> in(data + 2, data + size);
  size_t split = in.empty() ? 0 : data[1] % (in.size() + 1);
  TkAlgObject* object = nullptr;
  TkKeyObject* key = nullptr;
  std::vector<uint8_t> keyBytes(kind.keyLength, 0x07);
  TkItem keyItem = kind.keyLength != 0 ? TkItem{keyBytes.data(), kind.keyLength}
                                       : TkItem{g_rsaKey.data(), uint32_t(g_rsaKey.size())};
  bool ready = TkCreateAlgObject(&object) == kTkOk && TkCreateKeyObject(&key) == kTkOk &&
               TkSetKeyInfo(key, kind.keyLength != 0 ? TkKeyInfoItem : TkKeyInfoRsaPrivateBer,
                            &keyItem) == kTkOk &&
               TkSetAlgInfo(object, kind.type, kind.parameters) == kTkOk &&
               TkDecryptInit(object, key, TkDecryptChooser, nullptr) == kTkOk;
  if (ready) {
    // The room the caller would size by the input, plus a guard that must stay untouched.
    constexpr uint8_t kGuard = 0x5A;
    std::vector<uint8_t> out(in.size() + 256 + 16, kGuard);
    uint32_t room = static_cast<uint32_t>(out.size() - 16);
    uint32_t first = 0, second = 0, last = 0;
    TkStatus status = TkDecryptUpdate(object, out.data(), &first, room, in.data(),
                                      static_cast<uint32_t>(split), nullptr, nullptr);
    if (status == kTkOk) {
      if (first > room) std::abort();
      status = TkDecryptUpdate(object, out.data() + first, &second, room - first, in.data() + split,
                               static_cast<uint32_t>(in.size() - split), nullptr, nullptr);
    }
    if (status == kTkOk) {
      if (first + second > room) std::abort();
      TkDecryptFinal(object, out.data() + first + second, &last, room - first - second, nullptr,
                     nullptr);
    }
    for (size_t i = room; i < out.size(); ++i)
      if (out[i] != kGuard) std::abort();
  }
  TkDestroyKeyObject(&key);
  TkDestroyAlgObject(&object);
  return 0;
}

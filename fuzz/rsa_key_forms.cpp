// RSA keys in BER as a key file brings them: the first byte picks the private or the public
// form, the rest is the BER. A key that is read gives its other forms, and a public key runs
// one block; any bytes are read or refused without a crash and in bounded time.
#include <cstdint>
#include <vector>

#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  TkItem item{bytes.data(), static_cast<uint32_t>(bytes.size())};
  bool isPrivate = data[0] & 1;
  TkKeyObject* key = nullptr;
  if (TkCreateKeyObject(&key) != kTkOk) return 0;
  if (TkSetKeyInfo(key, isPrivate ? TkKeyInfoRsaPrivateBer : TkKeyInfoRsaPublicBer, &item) ==
      kTkOk) {
    void* value = nullptr;
    if (isPrivate) {
      TkGetKeyInfo(key, &value, &TkKeyInfoRsaPrivate);
      TkGetKeyInfo(key, &value, &TkKeyInfoRsaBlindingPair);
    } else if (TkGetKeyInfo(key, &value, &TkKeyInfoRsaPublic) == kTkOk) {
      const auto* rsa = static_cast<const TkRsaPublicKeyValue*>(value);
      TkAlgObject* object = nullptr;
      if (TkCreateAlgObject(&object) == kTkOk &&
          TkSetAlgInfo(object, TkInfoRsaPublic, nullptr) == kTkOk &&
          TkDecryptInit(object, key, TkDecryptChooser, nullptr) == kTkOk) {
        std::vector<uint8_t> block(rsa->modulus.length, 0x01), out(rsa->modulus.length + 8);
        block[0] = 0;
        uint32_t written = 0;
        TkDecryptUpdate(object, out.data(), &written, static_cast<uint32_t>(out.size()),
                        block.data(), static_cast<uint32_t>(block.size()), nullptr, nullptr);
      }
      TkDestroyAlgObject(&object);
    }
  }
  TkDestroyKeyObject(&key);
  return 0;
}

// The content engine's entry for the console and support tools: one protect or unprotect of
// whole content by its tag, with the key material given as bytes and key files.
#include <cstdint>

#include "host/win.h"

#include "base/boundary.h"
#include "crypto/content/content_status.h"
#include "crypto/content/product_key.h"
#include "crypto/content/secure_content_engine.h"
#include "crypto/toolkit/memory.h"

extern "C" {

// protect 1 makes content, 0 reads it. iv and key are settings 1 and 2 (may be null);
// rsaKeyFile a file with the base64 text of an RSA key in BER (the private key where the
// layout's RSA block is made with it); productKeyFile a product key file whose public key
// shares become settings 3 to 5. On 7000 *out is a block for LXSecureContentFree.
LX_EXPORT int32_t LXSecureContentRun(int32_t protect, uint32_t tag, uint32_t version,
                                     int32_t provider, uint32_t modulusBits, const uint8_t* iv,
                                     uint32_t ivLength, const uint8_t* key, uint32_t keyLength,
                                     const char* rsaKeyFile, const char* productKeyFile,
                                     const uint8_t* data, uint32_t length, uint8_t** out,
                                     uint32_t* outLength) {
  return Guarded(LX_HERE, "SCE::LXSecureContentRun", SCE::kNoMemory, [&]() -> int32_t {
    if (out == nullptr || outLength == nullptr || (data == nullptr && length != 0)) {
      return SCE::kNoObject;
    }
    *out = nullptr;
    *outLength = 0;
    SCE::SecureProperty settings(tag, version);
    settings.SetProvider(provider);
    settings.SetModulusBits(modulusBits);
    if (iv != nullptr && ivLength != 0) settings.SetProperty(SCE::kSetIv, iv, ivLength);
    if (key != nullptr && keyLength != 0) settings.SetProperty(SCE::kSetKey, key, keyLength);
    if (productKeyFile != nullptr && productKeyFile[0] != '\0') {
      ProductPublicKey product;
      if (!LoadProductKey(productKeyFile, &product)) return SCE::kNoKeyMaterial;
      for (uint32_t i = 0; i < 3; ++i) {
        settings.SetProperty(SCE::kSetPublicShare1 + i, product.shares[i].data(),
                             static_cast<uint32_t>(product.shares[i].size()));
      }
      if (modulusBits == 0) settings.SetModulusBits(product.modulusBits);
    }
    static const uint8_t kNothing = 0;
    const uint8_t* content = data != nullptr ? data : &kNothing;
    SCE::SecureContentEngine* engine = SCE::SecureContentEngine::GetInstance();
    if (engine == nullptr) return SCE::kNoMemory;
    int32_t status = protect != 0
                         ? engine->Protect(settings, content, length, out, outLength, rsaKeyFile)
                         : engine->Unprotect(settings, content, length, out, outLength, rsaKeyFile);
    SCE::SecureContentEngine::ReleaseInstance();
    return status;
  });
}

LX_EXPORT void LXSecureContentFree(uint8_t* block) { TkFree(block); }

}  // extern "C"

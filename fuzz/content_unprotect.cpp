// Protected content as a file brings it, unprotected with a fixed IV and key: the first byte
// picks the tag (read from the content's header, or one of the symmetric and base64 layouts)
// and the back end, the rest is the content. Any bytes are unprotected or refused without a
// crash.
#include <cstdint>
#include <cstring>

#include "crypto/content/secure_content_engine.h"
#include "crypto/toolkit/memory.h"

namespace {

const uint32_t kTags[] = {
    SCE::kTagFromContent, 0xCABEEF20, 0xCABEEF21,      0xCABEEF22,
    0xCABEEF23,           0xCACAFE40, SCE::kTagBase64, SCE::kTagProductMetadata};
const int32_t kProviders[] = {-1, 1, 2, 3};
const char kIv[] = "\x21iv-of-the-fuzz!";
const char kKey[] = "\x42key material of the fuzzer";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SCE::SecureContentEngine* engine = SCE::SecureContentEngine::GetInstance();
  if (engine == nullptr) return 0;
  SCE::SecureProperty settings(kTags[data[0] % 8], 3);
  settings.SetProvider(kProviders[(data[0] >> 3) % 4]);
  settings.SetProperty(SCE::kSetIv, reinterpret_cast<const uint8_t*>(kIv), 16);
  settings.SetProperty(SCE::kSetKey, reinterpret_cast<const uint8_t*>(kKey),
                       static_cast<uint32_t>(std::strlen(kKey)));
  uint8_t* result = nullptr;
  uint32_t length = 0;
  if (engine->Unprotect(settings, data + 1, static_cast<uint32_t>(size - 1), &result, &length,
                        nullptr) == 7000)
    TkFree(result);
  SCE::SecureContentEngine::ReleaseInstance();
  return 0;
}

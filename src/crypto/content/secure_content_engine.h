// The content engine: it finds the cipher object for content by its tag (given, or read from
// the content's header), hands it the caller's settings and runs it. Unprotect is what the
// system uses; Protect makes content of the same layouts, for the tools and the tests.
#pragma once

#include <cstdint>

#include "crypto/content/secure_object.h"
#include "crypto/content/secure_property.h"

namespace SCE {

// The tag that asks the engine to read the tag from the content's header.
constexpr uint32_t kTagFromContent = 1;
constexpr uint32_t kTagProductMetadata = 0xCACAFE80;
constexpr uint32_t kTagBase64 = 0xCACAFE02;

class SecureContentEngine {
 public:
  // The shared engine, made on first use (null when memory runs out).
  static SecureContentEngine* GetInstance();
  static void ReleaseInstance();

  // The whole file in a TkMalloc block (the caller frees it with TkFree) and its length; null
  // and 0 when it is missing, over 64 MiB or cannot be read whole.
  uint8_t* ReadContentFile(const char* fileName, uint32_t* length);
  // On 7000, a TkMalloc copy of the result followed by one zero byte.
  int32_t UnprotectToText(SecureProperty& settings, const uint8_t* content, uint32_t length,
                          char** text, const char* keyFileName);
  // The result is a TkMalloc block handed out on 7000 only.
  int32_t Unprotect(SecureProperty& settings, const uint8_t* content, uint32_t length,
                    uint8_t** result, uint32_t* resultLength, const char* keyFileName);
  // As Unprotect, the other way; the RSA step uses the private key where unprotecting uses
  // the public one and the reverse. A tag to be read from the content has no object here.
  int32_t Protect(SecureProperty& settings, const uint8_t* data, uint32_t length, uint8_t** result,
                  uint32_t* resultLength, const char* keyFileName);

  // The cipher object for the content, configured (the settings are wiped once applied); null
  // when the tag names none.
  ISecureObject* CreateSecureObject(SecureProperty& settings, const uint8_t* content,
                                    uint32_t length, bool protect = false);
  int32_t ReadVersionSignature(SecureProperty& settings, const uint8_t* content, uint32_t length,
                               int32_t* version, uint32_t* tag);
  // The header from the first 8 characters of text content; -7007 when they do not decode.
  int32_t DecodeSignatureText(const uint8_t* content, uint32_t length, uint8_t* header);
  void ApplyProperty(ISecureObject* object, SecureProperty& settings);

 private:
  int32_t Run(bool protect, SecureProperty& settings, const uint8_t* content, uint32_t length,
              uint8_t** result, uint32_t* resultLength, const char* keyFileName);
};

}  // namespace SCE

// The cipher classes: their defaults (digest, cipher and key length), their pipelines and
// their shared instances.
#include "crypto/content/cipher_classes.h"

#include <new>

#include "crypto/content/base64_codec.h"
#include "crypto/content/content_status.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

namespace SCE {

namespace {

// One shared instance per class.
template <typename T>
struct Shared {
  // A static member of a template exists once per T, so each cipher class has its own slot, empty
  // until the first Get.
  static inline std::unique_ptr<T> instance;
  static T* Get() {
    // Created on first use. If memory runs out the slot stays empty, Get returns null and the next
    // call tries again.
    if (instance == nullptr) instance.reset(new (std::nothrow) T);
    return instance.get();
  }
  // Destroys the instance, so pointers Get returned earlier must no longer be used. A later Get
  // builds a new object with the constructor's defaults.
  static void Drop() { instance.reset(); }
};

}  // namespace

// The steps come from m_pipeline, so classes that inherit this body differ by their pipeline and
// settings, not by code here.
int32_t CipherObject::Protect(const uint8_t* data, uint32_t length, uint8_t** result,
                              uint32_t* resultLength, const char* keyFileName) {
  return HandOut(EncryptBase::Protect(m_pipeline, data, length, keyFileName), result, resultLength);
}

int32_t CipherObject::Unprotect(const uint8_t* data, uint32_t length, uint8_t** result,
                                uint32_t* resultLength, const char* keyFileName) {
  return HandOut(EncryptBase::Unprotect(m_pipeline, data, length, keyFileName), result,
                 resultLength);
}

// The pointer is borrowed: the shared slot owns the object, and callers must not delete it.
RSAEncryption* RSAEncryption::GetInstance() { return Shared<RSAEncryption>::Get(); }
void RSAEncryption::Release() { Shared<RSAEncryption>::Drop(); }

AESEncryption* AESEncryption::GetInstance() { return Shared<AESEncryption>::Get(); }
void AESEncryption::Release() { Shared<AESEncryption>::Drop(); }

// The key length is in bytes: 32 * 8 = 256 bits, as the AES-256 cipher chosen here requires.
// Change the two together.
AES256Encryption::AES256Encryption() {
  m_digestAlgorithm = TkInfoSha256;
  m_cipherAlgorithm = TkInfoAes256CbcPad;
  m_keyLength = 32;
}
AES256Encryption* AES256Encryption::GetInstance() { return Shared<AES256Encryption>::Get(); }
void AES256Encryption::Release() { Shared<AES256Encryption>::Drop(); }

// Sets the digest and key length only; m_cipherAlgorithm stays as the base left it.
AES256CNGEncryption::AES256CNGEncryption() {
  m_digestAlgorithm = TkInfoSha256;
  m_keyLength = 32;
}
AES256CNGEncryption* AES256CNGEncryption::GetInstance() {
  return Shared<AES256CNGEncryption>::Get();
}
void AES256CNGEncryption::Release() { Shared<AES256CNGEncryption>::Drop(); }

RSAAESEncryption* RSAAESEncryption::GetInstance() { return Shared<RSAAESEncryption>::Get(); }
void RSAAESEncryption::Release() { Shared<RSAAESEncryption>::Drop(); }

RSAAES256Encryption::RSAAES256Encryption() {
  m_digestAlgorithm = TkInfoSha256;
  m_cipherAlgorithm = TkInfoAes256CbcPad;
  m_keyLength = 32;
}
RSAAES256Encryption* RSAAES256Encryption::GetInstance() {
  return Shared<RSAAES256Encryption>::Get();
}
void RSAAES256Encryption::Release() { Shared<RSAAES256Encryption>::Drop(); }

RSAAES256CNGEncryption::RSAAES256CNGEncryption() {
  m_digestAlgorithm = TkInfoSha256;
  m_keyLength = 32;
}
RSAAES256CNGEncryption* RSAAES256CNGEncryption::GetInstance() {
  return Shared<RSAAES256CNGEncryption>::Get();
}
void RSAAES256CNGEncryption::Release() { Shared<RSAAES256CNGEncryption>::Drop(); }

RFC1113Encode* RFC1113Encode::GetInstance() { return Shared<RFC1113Encode>::Get(); }
void RFC1113Encode::Release() { Shared<RFC1113Encode>::Drop(); }

// Base64 uses no key, so the key file name is ignored, and the result is encoded but not secret.
int32_t RFC1113Encode::Protect(const uint8_t* data, uint32_t length, uint8_t** result,
                               uint32_t* resultLength, const char*) {
  return EncodeData(data, length, result, resultLength);
}

int32_t RFC1113Encode::Unprotect(const uint8_t* data, uint32_t length, uint8_t** result,
                                 uint32_t* resultLength, const char*) {
  return DecodeData(data, length, result, resultLength);
}

int32_t RFC1113Encode::EncodeData(const uint8_t* data, uint32_t length, uint8_t** result,
                                  uint32_t* resultLength) {
  return Run(true, data, length, result, resultLength);
}

int32_t RFC1113Encode::DecodeData(const uint8_t* data, uint32_t length, uint8_t** result,
                                  uint32_t* resultLength) {
  return Run(false, data, length, result, resultLength);
}

// Both directions share this path: input buffer, codec, then a copy for the caller. On failure,
// *result and *resultLength are left untouched.
int32_t RFC1113Encode::Run(bool encode, const uint8_t* data, uint32_t length, uint8_t** result,
                           uint32_t* resultLength) {
  // Dropped first, so a failed run cannot leave the previous call's output behind.
  m_output.reset();
  m_input.reset(new (std::nothrow) Buffer(data, length));
  if (m_input == nullptr || m_input->GetData() == nullptr) return kNoMemory;
  if (encode) {
    Encode encoder(m_input.get());
    // GetOutput gives up ownership, so the text outlives the encoder. Five input bytes give (5 +
    // 2) / 3 * 4 = 8 characters.
    m_output.reset(encoder.GetOutput());
  } else {
    Decode decoder;
    m_output.reset(decoder.DecodeBuffer(m_input.get()));
  }
  // Decoding failures return this code too, as does an empty result.
  if (m_output == nullptr) return kEncodeFailed;
  auto* block = static_cast<uint8_t*>(TkMalloc(m_output->GetLength()));
  // Null out-pointers are detected only here and share the out-of-memory code; the block is freed
  // because nobody would receive it.
  if (block == nullptr || result == nullptr || resultLength == nullptr) {
    TkFree(block);
    return kNoMemory;
  }
  TkMemCopy(block, m_output->GetData(), m_output->GetLength());
  *result = block;
  *resultLength = m_output->GetLength();
  // Must follow the copy and the length read above, as the caller's block is separate and m_output
  // stays in this shared object.
  m_output->Wipe();
  return kSuccess;
}

}  // namespace SCE

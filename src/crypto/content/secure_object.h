// The interface every cipher object of the content engine offers, and the ids of the settings
// and mode flags the engine hands it.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

namespace SCE {

// Setting ids of SetBuffer, SetValue and SetAlgorithm.
constexpr uint32_t kSetTagVersion = 0;  // SetValue: tag, version
constexpr uint32_t kSetIv = 1;
constexpr uint32_t kSetKey = 2;
constexpr uint32_t kSetPublicShare1 = 3;      // 3, 4, 5
constexpr uint32_t kSetPrivateShare1 = 6;     // 6, 7, 8
constexpr uint32_t kSetModeFlags = 9;         // SetValue: OR-ed into the flags
constexpr uint32_t kSetDigestAlgorithm = 10;  // SetAlgorithm
constexpr uint32_t kSetCipherAlgorithm = 11;  // SetAlgorithm; SetValue: the provider
constexpr uint32_t kSetRsaScheme = 12;        // SetAlgorithm
constexpr uint32_t kSetKeyLength = 13;
constexpr uint32_t kSetModulusBits = 19;
constexpr uint32_t kSetKeyText = 21;

// Mode flags.
constexpr uint32_t kFlagCipher = 0x1;
constexpr uint32_t kFlagDigest = 0x10;
constexpr uint32_t kFlagText = 0x100;
constexpr uint32_t kFlagHeader = 0x1000;
constexpr uint32_t kFlagIvNotCarried = 0x10000;
constexpr uint32_t kFlagKeyByDigest = 0x100000;

class ISecureObject {
 public:
  virtual ~ISecureObject() = default;
  // Destroys the class's shared instance (this object) and forgets it.
  virtual void Release() = 0;
  // The result is a TkMalloc block of *resultLength bytes, handed out on 7000 only; the
  // caller frees it with TkFree.
  virtual int32_t Protect(const uint8_t* data, uint32_t length, uint8_t** result,
                          uint32_t* resultLength, const char* keyFileName) = 0;
  virtual int32_t Unprotect(const uint8_t* data, uint32_t length, uint8_t** result,
                            uint32_t* resultLength, const char* keyFileName) = 0;
  virtual void SetAlgorithm(uint32_t id, TkAlgInfoType type) = 0;
  virtual void Reserved() {}
  virtual void SetBuffer(uint32_t id, const uint8_t* bytes, uint32_t length) = 0;
  virtual void SetValue(uint32_t id, uint32_t value, uint32_t second = 0) = 0;
};

}  // namespace SCE

// The toolkit's symmetric ciphers and secret splitting, as callers name them: the algorithm
// info types with their parameter records, the implementations and the cipher choosers.
// Key bytes go into a key object as a byte string (TkKeyInfoItem).
#pragma once

#include <cstdint>

#include "host/win.h"

#include "crypto/toolkit/types.h"

// RC2-CBC: effective key bits 1 to 1024 and the 8-byte initialisation vector.
struct TkRc2Params {
  uint32_t effectiveBits;
  const uint8_t* iv;
};

// RC5-CBC with 32-bit words: version at most 16, rounds below 256, word size 32.
struct TkRc5Params {
  uint32_t version;
  uint32_t rounds;
  uint32_t wordSize;
  const uint8_t* iv;
};

extern "C" {

// AES-CBC with block padding; the parameter points at the 16-byte initialisation vector. The
// first takes a key of 16, 24 or 32 bytes, the second only 32.
LX_EXPORT uint32_t TkInfoAesCbcPad(const void** record);
LX_EXPORT uint32_t TkInfoAes256CbcPad(const void** record);
// The same without padding: the input must be whole blocks.
LX_EXPORT uint32_t TkInfoAesCbc(const void** record);
LX_EXPORT uint32_t TkInfoAes256Cbc(const void** record);
// Triple DES (three keys, encrypt-decrypt-encrypt) in CBC mode without padding; the key is 24
// bytes and the parameter points at the 8-byte initialisation vector.
LX_EXPORT uint32_t TkInfoDes3Cbc(const void** record);
// RC2-CBC without padding; parameter TkRc2Params, key 1 to 128 bytes.
LX_EXPORT uint32_t TkInfoRc2Cbc(const void** record);
// RC4; no parameter, key 1 to 256 bytes.
LX_EXPORT uint32_t TkInfoRc4(const void** record);
// RC5-CBC without and with PKCS#5 padding; parameter TkRc5Params, key 0 to 255 bytes.
LX_EXPORT uint32_t TkInfoRc5Cbc(const void** record);
LX_EXPORT uint32_t TkInfoRc5CbcPad(const void** record);
// Splitting a secret into n shares (parameter: pointer to a 32-bit n, 2 to 255) through the
// encryption operations, one share per update, and joining n shares through the decryption
// operations. Splitting takes its random coefficients from the random object of each update.
LX_EXPORT uint32_t TkInfoSecretSplit(const void** record);

LX_EXPORT extern const TkImpl TkImplRc2Encrypt;
LX_EXPORT extern const TkImpl TkImplRc2Decrypt;
LX_EXPORT extern const TkImpl TkImplDes3Encrypt;
LX_EXPORT extern const TkImpl TkImplDes3Decrypt;
LX_EXPORT extern const TkImpl TkImplRc4Encrypt;
LX_EXPORT extern const TkImpl TkImplRc4Decrypt;
LX_EXPORT extern const TkImpl TkImplRc5Encrypt;
LX_EXPORT extern const TkImpl TkImplRc5Decrypt;
LX_EXPORT extern const TkImpl TkImplAesEncrypt;
LX_EXPORT extern const TkImpl TkImplAesDecrypt;
LX_EXPORT extern const TkImpl TkImplAes256Encrypt;
LX_EXPORT extern const TkImpl TkImplAes256Decrypt;

// The digests (for mask generation) and every cipher implementation of one direction.
LX_EXPORT extern const TkImpl* const TkEncryptChooser[];
LX_EXPORT extern const TkImpl* const TkDecryptChooser[];

}  // extern "C"

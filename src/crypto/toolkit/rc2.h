// RC2 (RFC 2268): the key expansion with its effective key bits and the 8-byte block
// functions of the CBC engine.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

struct TkRc2Key {
  uint32_t k[64];  // sixteen-bit key words
};

// 9 when the key is not 1 to 128 bytes or the effective bits are not 1 to 1024.
uint32_t TkRc2KeyExpand(TkRc2Key* key, const TkItem* key_bytes, uint32_t effective_bits);
uint32_t TkRc2Encrypt(void* key, uint8_t* out, const uint8_t* in);
uint32_t TkRc2Decrypt(void* key, uint8_t* out, const uint8_t* in);

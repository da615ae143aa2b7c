// RC5 with 32-bit words (RFC 2040): the key record with its rounds and block functions, the
// key expansion and the 8-byte block functions of the CBC engine.
#pragma once

#include <cstdint>

#include "crypto/toolkit/block_cipher.h"
#include "crypto/toolkit/types.h"

// The expanded key table S of 2 × rounds + 2 words follows the record in memory.
struct TkRc5Key {
  uint32_t rounds;
  TkBlockFn encryptBlock;
  TkBlockFn decryptBlock;

  uint32_t* Table() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Table() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};

// The record and its table for this many rounds.
inline uint32_t TkRc5KeySize(uint32_t rounds) {
  return static_cast<uint32_t>(sizeof(TkRc5Key)) + (2 * rounds + 2) * 4;
}

// 9 when the key is 256 bytes or longer or the rounds exceed 255.
uint32_t TkRc5KeyExpand(TkRc5Key* key, const TkItem* key_bytes, uint32_t rounds);
uint32_t TkRc5Encrypt(void* key, uint8_t* out, const uint8_t* in);
uint32_t TkRc5Decrypt(void* key, uint8_t* out, const uint8_t* in);

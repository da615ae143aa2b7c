// The CBC chaining engines for 8-byte blocks (triple DES, RC2, RC5) and 16-byte blocks (AES).
// They stream: whole blocks are written as soon as they may be, and decryption holds back the
// last one or two blocks for the final call when the flags ask for it (padding is removed by
// the methods above). Output and input must not overlap. Every function answers an internal
// code: 6 incomplete data at the final call, 10 output buffer too small, 11 unknown flags.
#pragma once

#include <cstdint>

#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/block_cipher.h"

// Hold-back by flags: 0 none, 1 the last block, 2 the last two blocks (3, 16-byte only: as 1).
struct TkCbc8Context {
  uint8_t iv[8];
  uint8_t chain[8];
  uint8_t buffer[16];
  uint32_t buffered;
  uint32_t flags;
  // the cipher's key record follows
};

struct TkCbc16Context {
  uint8_t iv[16];
  uint8_t chain[16];
  uint8_t buffer[32];
  uint32_t buffered;
  uint32_t flags;
  TkAesKey key;
};

void TkCbc8SetIv(TkCbc8Context* context, const uint8_t* iv, uint32_t flags);
void TkCbc16SetIv(TkCbc16Context* context, const uint8_t* iv, uint32_t flags);
// Back to the vector given at Init, with nothing buffered.
void TkCbc8Reset(TkCbc8Context* context);
void TkCbc16Reset(TkCbc16Context* context);

uint32_t TkCbc8EncryptUpdate(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                             uint32_t in_length);
uint32_t TkCbc8EncryptFinal(TkCbc8Context* context);
uint32_t TkCbc8DecryptUpdate(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                             uint32_t in_length);
uint32_t TkCbc8DecryptFinal(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                            uint32_t* out_length, uint32_t capacity);

uint32_t TkCbc16EncryptUpdate(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                              uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                              uint32_t in_length);
uint32_t TkCbc16EncryptFinal(TkCbc16Context* context);
uint32_t TkCbc16DecryptUpdate(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                              uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                              uint32_t in_length);
uint32_t TkCbc16DecryptFinal(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity);

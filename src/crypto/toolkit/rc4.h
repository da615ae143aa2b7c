// RC4: the stream cipher's context, its key scheduling and the keystream. The state is kept a
// second time widened to 32-bit words, the form the keystream loop works on.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

struct TkRc4State {
  uint32_t i;
  uint32_t j;
  uint32_t s[256];
};

struct TkRc4Context {
  uint32_t ready;  // 1 from Init to Final
  uint32_t i;
  uint32_t j;
  uint8_t s[256];
  TkRc4State state;
  uint32_t reserved;
};
static_assert(sizeof(TkRc4Context) == 1304);

// The key is 1 to 256 bytes; the context-size entry refuses others.
uint32_t TkRc4Init(TkRc4Context* context, const TkItem* key);
// 10 when the buffer is smaller than the input, 11 before Init or after Final.
uint32_t TkRc4Update(TkRc4Context* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                     const uint8_t* in, uint32_t in_length);
uint32_t TkRc4Final(TkRc4Context* context, uint32_t* out_length);
// XORs the next count keystream bytes over the input into the output; successive calls go on
// with one keystream.
void TkRc4Crypt(TkRc4State* state, uint32_t count, const uint8_t* in, uint8_t* out);

// The toolkit's random generators: a generic hash generator (state, odd increment, output
// block) and, on top of it, the SHA-1 generator behind the random algorithm, which condenses
// its seed material into a key and draws output with the FIPS 186-2 construction. A
// generator that was never given seed material gives no output.
#pragma once

#include <cstdint>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/sha1.h"
#include "crypto/toolkit/toolkit_rsa.h"
#include "crypto/toolkit/types.h"

struct TkHashGenState;

// The digest a hash generator runs on; the functions reach the owner's digest context, which
// lies in the same record as the generator.
struct TkHashGenOps {
  void (*update)(TkHashGenState* generator, const uint8_t* bytes, uint32_t count);
  void (*final)(TkHashGenState* generator, uint8_t* out);
};

struct TkHashGenState {
  uint32_t pending;    // seed material hashed in since the last output
  uint32_t seedsToGo;  // 2 at start, down to 0
  uint32_t size;       // state and block size in bytes
  uint8_t* state;
  uint8_t* increment;
  uint8_t* block;
  uint32_t left;  // bytes of the block not yet handed out: its last `left` bytes
  const TkHashGenOps* hash;
};

// buffer holds 3·size bytes: state, block, increment.
void TkHashGenInit(TkHashGenState* generator, uint32_t size, uint8_t* buffer);
void TkHashGenSeed(TkHashGenState* generator, const uint8_t* bytes, uint32_t count);
void TkHashGenGenerate(TkHashGenState* generator, uint8_t* out, uint32_t count);

struct TkSha1RandomContext {
  TkHashGenState generator;  // first, so that the digest functions find the context
  uint8_t buffers[60];       // the key X, the output block, the increment
  TkSha1Context sha1;        // collects seed material; the work context of G
  TkBigInt q;                // length 0 when absent
  uint8_t* seedKey;
  uint32_t seedKeyLength;
  uint32_t seeded;  // 1 once seed material arrived
};

uint32_t TkSha1RandomInit(TkSha1RandomContext* context, const TkRandomParameters* parameters);
void TkSha1RandomSeed(TkSha1RandomContext* context, const uint8_t* bytes, uint32_t count);
// Internal code 11 before any seed material; arithmetic codes from the reduction by q.
uint32_t TkSha1RandomGenerate(TkSha1RandomContext* context, uint8_t* out, uint32_t count);
void TkSha1RandomCleanup(TkSha1RandomContext* context);
uint32_t TkFips186Generate(TkSha1RandomContext* context, uint8_t* key, uint8_t* out,
                           uint32_t count);
// One SHA-1 compression of c (at most 64 bytes, zero-filled to a block) from the standard or
// the given initial state, without length padding.
void TkFips186G(TkSha1Context* sha1, const uint8_t* initial, const uint8_t* c, uint32_t count,
                uint8_t* out);

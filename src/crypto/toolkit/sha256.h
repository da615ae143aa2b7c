// SHA-256 (FIPS 180-4): the context, its buffering and finishing, and the block compression.
#pragma once

#include <cstdint>

struct TkSha256Context;

// The 64 round constants, 16-byte aligned for the SHA instructions' loads.
extern const uint32_t TkSha256Round[64];

// Processes whole 64-byte blocks while the count is positive.
using TkSha256CompressFn = void (*)(TkSha256Context* context, const uint8_t* data,
                                    uint32_t byte_count);

struct TkSha256Context {
  uint32_t state[8];
  uint32_t bits[2];     // message length in bits, low word first
  uint32_t buffer[16];  // input bytes in their order, i.e. packed little-endian into words
  uint32_t buffered;    // 0..63
  TkSha256CompressFn compress;
};

void TkSha256Init(TkSha256Context* context);
void TkSha256Update(TkSha256Context* context, const uint8_t* data, uint32_t length);
// Writes the 32-byte digest and makes the context ready for the next message.
void TkSha256Final(TkSha256Context* context, uint8_t* out);
void TkSha256Compress(TkSha256Context* context, const uint8_t* data, uint32_t byte_count);
// The same on the processor's SHA instructions, which Init chooses where they are present.
void TkSha256CompressHw(TkSha256Context* context, const uint8_t* data, uint32_t byte_count);

// MD5 (RFC 1321): the context, its buffering and finishing, and the block compression.
#pragma once

#include <cstdint>

// Processes every 64-byte block from first up to and including the one starting at last.
using TkMd5CompressFn = void (*)(uint32_t* state, const uint8_t* first, const uint8_t* last,
                                 uint32_t* workspace);

struct TkMd5Context {
  TkMd5CompressFn compress;
  uint32_t buffered;  // 0..63
  uint32_t state[4];
  uint32_t bits[2];  // message length in bits, low word first
  uint8_t buffer[64];
  uint32_t workspace[16];  // the little-endian words of the block being compressed
};

void TkMd5Init(TkMd5Context* context);
void TkMd5Update(TkMd5Context* context, const uint8_t* data, uint32_t length);
// Writes the 16-byte digest and makes the context ready for the next message.
void TkMd5Final(TkMd5Context* context, uint8_t* out);
void TkMd5Compress(uint32_t* state, const uint8_t* first, const uint8_t* last, uint32_t* workspace);

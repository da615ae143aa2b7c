// SHA-1 (FIPS 180-4): the context, its buffering and finishing, and the block compression.
#pragma once

#include <cstdint>

struct TkSha1Context;

// Processes every 64-byte block from first up to and including the one starting at last.
using TkSha1CompressFn = void (*)(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                                  uint32_t* workspace);

struct TkSha1Context {
  uint32_t state[5];
  uint32_t countHigh;  // message length in bytes, high word
  uint32_t countLow;
  uint8_t buffer[64];
  TkSha1CompressFn compress;
  uint32_t workspace[80];
};

uint32_t TkSha1Init(TkSha1Context* context);
void TkSha1Update(TkSha1Context* context, const uint8_t* data, uint32_t length,
                  TkSha1CompressFn compress);
// Writes the 20-byte digest and makes the context ready for the next message.
uint32_t TkSha1Final(TkSha1Context* context, uint8_t* out, TkSha1CompressFn compress);
void TkSha1CompressBlocks(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                          uint32_t* workspace);
// The same on the processor's SHA instructions, which Init chooses where they are present.
void TkSha1CompressBlocksHw(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                            uint32_t* workspace);

// Compresses byte_count / 64 consecutive blocks (at least one) into the five state words.
void TkSha1Compress(uint32_t* state, const uint8_t* data, uint64_t byte_count);
// Each word as 4 bytes, most significant first.
void TkWordsToBigEndian(uint8_t* out, const uint32_t* words, uint32_t count);

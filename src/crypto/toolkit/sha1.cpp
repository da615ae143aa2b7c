// SHA-1 buffering and finishing. The length is counted in bytes; aligned input is compressed
// in place, many blocks per call, and only the ragged ends pass through the buffer.
#include "crypto/toolkit/sha1.h"

#include <cstdint>

#include "crypto/toolkit/cpu_features.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/sha_hw.h"

namespace {

// Feeds a message to whichever block compression the caller passes in and finishes the digest. The
// byte count doubles as the buffer position, so no separate fill level is kept. Final pads by
// calling Update, then writes the state and resets the context. Init must come first; it also
// picks the compression suited to the processor.
constexpr uint32_t kSha1Initial[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                      0xC3D2E1F0u};

}  // namespace

// The last pointer marks the start of the final block, hence the extra 64: equal pointers mean one
// block.
void TkSha1CompressBlocks(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                          uint32_t*) {
  TkSha1Compress(context->state, first, static_cast<uint64_t>(last - first) + 64);
}

void TkSha1CompressBlocksHw(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                            uint32_t*) {
  TkSha1HwCompress(context->state, first, static_cast<uint64_t>(last - first) / 64 + 1);
}

uint32_t TkSha1Init(TkSha1Context* context) {
  for (int i = 0; i < 5; ++i) context->state[i] = kSha1Initial[i];
  context->countHigh = 0;
  context->countLow = 0;
  context->compress =
      (TkCpuFeatures() & kTkCpuSha) != 0 ? TkSha1CompressBlocksHw : TkSha1CompressBlocks;
  return 0;
}

void TkSha1Update(TkSha1Context* context, const uint8_t* data, uint32_t length,
                  TkSha1CompressFn compress) {
  uint32_t index = context->countLow % 64;
  context->countLow += length;
  // A sum smaller than what was added means the low word wrapped.
  if (context->countLow < length) ++context->countHigh;
  // The 64-bit sum keeps a length near 2^32 from wrapping and passing as a short input.
  if (uint64_t{index} + length < 64) {
    TkMemCopy(context->buffer + index, data, length);
    return;
  }
  if (index != 0) {
    uint32_t part = 64 - index;
    TkMemCopy(context->buffer + index, data, part);
    compress(context, context->buffer, context->buffer, context->workspace);
    data += part;
    length -= part;
  }
  uint32_t whole = length & ~63u;
  if (whole != 0) {
    if (reinterpret_cast<uintptr_t>(data) % 4 == 0) {
      compress(context, data, data + whole - 64, context->workspace);
    } else {
      for (uint32_t done = 0; done < whole; done += 64) {
        TkMemCopy(context->buffer, data + done, 64);
        compress(context, context->buffer, context->buffer, context->workspace);
      }
    }
    data += whole;
    length -= whole;
  }
  TkMemCopy(context->buffer, data, length);
}

uint32_t TkSha1Final(TkSha1Context* context, uint8_t* out, TkSha1CompressFn compress) {
  // Bytes become bits here, before the padding goes through Update and changes the count.
  uint32_t high = (context->countHigh << 3) | (context->countLow >> 29);
  uint32_t low = context->countLow << 3;
  uint32_t index = context->countLow % 64;
  uint32_t pad_length = 64 - index;
  // The 0x80 byte and the 8 length bytes need 9. At index 55 exactly 9 remain; at index 60 only 4
  // do, so the padding grows to 68.
  if (pad_length < 9) pad_length += 64;
  uint8_t pad[128] = {0x80};
  TkWordsToBigEndian(pad + pad_length - 8, &high, 1);
  TkWordsToBigEndian(pad + pad_length - 4, &low, 1);
  TkSha1Update(context, pad, pad_length, compress);
  TkWordsToBigEndian(out, context->state, 5);
  TkSha1Init(context);
  TkWipe(context->buffer, sizeof context->buffer);
  return 0;
}

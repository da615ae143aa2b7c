// MD5 buffering, finishing and the unrolled compression function.
#include "crypto/toolkit/md5.h"

#include <cstdint>

#include "crypto/toolkit/memory.h"

namespace {

// n must lie between 1 and 31, because a shift by 32 is undefined; the steps use 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Reads byte by byte, so neither the alignment of p nor the byte order of the machine matters: 01
// 02 03 04 gives 0x04030201.
inline uint32_t LoadLittleEndian(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void StoreLittleEndian(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

// A bitwise choice without a NOT: where x has a 1 the result takes y, elsewhere z. With x=1, y=1,
// z=0 it is ((1^0)&1)^0 = 1.
#define TK_MD5_F(x, y, z) ((((y) ^ (z)) & (x)) ^ (z))
// The same choice with z as the selector: a 1 in z takes x, a 0 takes y.
#define TK_MD5_G(x, y, z) ((((x) ^ (y)) & (z)) ^ (y))
#define TK_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define TK_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Updates a in place, adding b after the rotation. The calls shift the roles of the four variables
// (a, d, c, b) instead of moving values between them, so the order of the arguments is part of the
// algorithm.
#define TK_MD5_STEP(f, a, b, c, d, x, k, s) \
  do {                                      \
    a += f(b, c, d) + (x) + (k);            \
    a = Rotl(a, s) + (b);                   \
  } while (0)

void TkMd5Compress(uint32_t* state, const uint8_t* first, const uint8_t* last,
                   uint32_t* workspace) {
  uint32_t* x = workspace;
  // last is the start of the final block and is included, so first == last processes exactly one
  // block.
  for (const uint8_t* block = first; block <= last; block += 64) {
    // All sixteen words are decoded first, because the later rounds read them in a different
    // order.
    for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round one takes the words in order, 0 to 15.
    TK_MD5_STEP(TK_MD5_F, a, b, c, d, x[0], 0xd76aa478u, 7);
    TK_MD5_STEP(TK_MD5_F, d, a, b, c, x[1], 0xe8c7b756u, 12);
    TK_MD5_STEP(TK_MD5_F, c, d, a, b, x[2], 0x242070dbu, 17);
    TK_MD5_STEP(TK_MD5_F, b, c, d, a, x[3], 0xc1bdceeeu, 22);
    TK_MD5_STEP(TK_MD5_F, a, b, c, d, x[4], 0xf57c0fafu, 7);
    TK_MD5_STEP(TK_MD5_F, d, a, b, c, x[5], 0x4787c62au, 12);
    TK_MD5_STEP(TK_MD5_F, c, d, a, b, x[6], 0xa8304613u, 17);
    TK_MD5_STEP(TK_MD5_F, b, c, d, a, x[7], 0xfd469501u, 22);
    TK_MD5_STEP(TK_MD5_F, a, b, c, d, x[8], 0x698098d8u, 7);
    TK_MD5_STEP(TK_MD5_F, d, a, b, c, x[9], 0x8b44f7afu, 12);
    TK_MD5_STEP(TK_MD5_F, c, d, a, b, x[10], 0xffff5bb1u, 17);
    TK_MD5_STEP(TK_MD5_F, b, c, d, a, x[11], 0x895cd7beu, 22);
    TK_MD5_STEP(TK_MD5_F, a, b, c, d, x[12], 0x6b901122u, 7);
    TK_MD5_STEP(TK_MD5_F, d, a, b, c, x[13], 0xfd987193u, 12);
    TK_MD5_STEP(TK_MD5_F, c, d, a, b, x[14], 0xa679438eu, 17);
    TK_MD5_STEP(TK_MD5_F, b, c, d, a, x[15], 0x49b40821u, 22);

    // Round two moves on by 5 modulo 16 from word 1: 1, 6, 11, 0, and so on.
    TK_MD5_STEP(TK_MD5_G, a, b, c, d, x[1], 0xf61e2562u, 5);
    TK_MD5_STEP(TK_MD5_G, d, a, b, c, x[6], 0xc040b340u, 9);
    TK_MD5_STEP(TK_MD5_G, c, d, a, b, x[11], 0x265e5a51u, 14);
    TK_MD5_STEP(TK_MD5_G, b, c, d, a, x[0], 0xe9b6c7aau, 20);
    TK_MD5_STEP(TK_MD5_G, a, b, c, d, x[5], 0xd62f105du, 5);
    TK_MD5_STEP(TK_MD5_G, d, a, b, c, x[10], 0x02441453u, 9);
    TK_MD5_STEP(TK_MD5_G, c, d, a, b, x[15], 0xd8a1e681u, 14);
    TK_MD5_STEP(TK_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8u, 20);
    TK_MD5_STEP(TK_MD5_G, a, b, c, d, x[9], 0x21e1cde6u, 5);
    TK_MD5_STEP(TK_MD5_G, d, a, b, c, x[14], 0xc33707d6u, 9);
    TK_MD5_STEP(TK_MD5_G, c, d, a, b, x[3], 0xf4d50d87u, 14);
    TK_MD5_STEP(TK_MD5_G, b, c, d, a, x[8], 0x455a14edu, 20);
    TK_MD5_STEP(TK_MD5_G, a, b, c, d, x[13], 0xa9e3e905u, 5);
    TK_MD5_STEP(TK_MD5_G, d, a, b, c, x[2], 0xfcefa3f8u, 9);
    TK_MD5_STEP(TK_MD5_G, c, d, a, b, x[7], 0x676f02d9u, 14);
    TK_MD5_STEP(TK_MD5_G, b, c, d, a, x[12], 0x8d2a4c8au, 20);

    // Round three moves on by 3 modulo 16 from word 5: 5, 8, 11, 14, 1.
    TK_MD5_STEP(TK_MD5_H, a, b, c, d, x[5], 0xfffa3942u, 4);
    TK_MD5_STEP(TK_MD5_H, d, a, b, c, x[8], 0x8771f681u, 11);
    TK_MD5_STEP(TK_MD5_H, c, d, a, b, x[11], 0x6d9d6122u, 16);
    TK_MD5_STEP(TK_MD5_H, b, c, d, a, x[14], 0xfde5380cu, 23);
    TK_MD5_STEP(TK_MD5_H, a, b, c, d, x[1], 0xa4beea44u, 4);
    TK_MD5_STEP(TK_MD5_H, d, a, b, c, x[4], 0x4bdecfa9u, 11);
    TK_MD5_STEP(TK_MD5_H, c, d, a, b, x[7], 0xf6bb4b60u, 16);
    TK_MD5_STEP(TK_MD5_H, b, c, d, a, x[10], 0xbebfbc70u, 23);
    TK_MD5_STEP(TK_MD5_H, a, b, c, d, x[13], 0x289b7ec6u, 4);
    TK_MD5_STEP(TK_MD5_H, d, a, b, c, x[0], 0xeaa127fau, 11);
    TK_MD5_STEP(TK_MD5_H, c, d, a, b, x[3], 0xd4ef3085u, 16);
    TK_MD5_STEP(TK_MD5_H, b, c, d, a, x[6], 0x04881d05u, 23);
    TK_MD5_STEP(TK_MD5_H, a, b, c, d, x[9], 0xd9d4d039u, 4);
    TK_MD5_STEP(TK_MD5_H, d, a, b, c, x[12], 0xe6db99e5u, 11);
    TK_MD5_STEP(TK_MD5_H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
    TK_MD5_STEP(TK_MD5_H, b, c, d, a, x[2], 0xc4ac5665u, 23);

    // Round four moves on by 7 modulo 16 from word 0: 0, 7, 14, 5.
    TK_MD5_STEP(TK_MD5_I, a, b, c, d, x[0], 0xf4292244u, 6);
    TK_MD5_STEP(TK_MD5_I, d, a, b, c, x[7], 0x432aff97u, 10);
    TK_MD5_STEP(TK_MD5_I, c, d, a, b, x[14], 0xab9423a7u, 15);
    TK_MD5_STEP(TK_MD5_I, b, c, d, a, x[5], 0xfc93a039u, 21);
    TK_MD5_STEP(TK_MD5_I, a, b, c, d, x[12], 0x655b59c3u, 6);
    TK_MD5_STEP(TK_MD5_I, d, a, b, c, x[3], 0x8f0ccc92u, 10);
    TK_MD5_STEP(TK_MD5_I, c, d, a, b, x[10], 0xffeff47du, 15);
    TK_MD5_STEP(TK_MD5_I, b, c, d, a, x[1], 0x85845dd1u, 21);
    TK_MD5_STEP(TK_MD5_I, a, b, c, d, x[8], 0x6fa87e4fu, 6);
    TK_MD5_STEP(TK_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
    TK_MD5_STEP(TK_MD5_I, c, d, a, b, x[6], 0xa3014314u, 15);
    TK_MD5_STEP(TK_MD5_I, b, c, d, a, x[13], 0x4e0811a1u, 21);
    TK_MD5_STEP(TK_MD5_I, a, b, c, d, x[4], 0xf7537e82u, 6);
    TK_MD5_STEP(TK_MD5_I, d, a, b, c, x[11], 0xbd3af235u, 10);
    TK_MD5_STEP(TK_MD5_I, c, d, a, b, x[2], 0x2ad7d2bbu, 15);
    TK_MD5_STEP(TK_MD5_I, b, c, d, a, x[9], 0xeb86d391u, 21);

    // The block's result is added to the state it started from, modulo 2^32. Without this addition
    // the steps could be run backwards from the result.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
  }
}

void TkMd5Init(TkMd5Context* context) {
  // Updates call the compression through this pointer, so the context must be initialised before
  // its first use.
  context->compress = TkMd5Compress;
  context->buffered = 0;
  context->state[0] = 0x67452301u;
  context->state[1] = 0xefcdab89u;
  context->state[2] = 0x98badcfeu;
  context->state[3] = 0x10325476u;
  context->bits[0] = 0;
  context->bits[1] = 0;
}

void TkMd5Update(TkMd5Context* context, const uint8_t* data, uint32_t length) {
  // The shift turns bytes into bits and loses the top three bits of length, which are added to the
  // high word below. For 2^29 bytes the low part is 0 and length >> 29 is 1.
  uint32_t low = context->bits[0] + (length << 3);
  // An unsigned sum smaller than one of its terms has wrapped, which means a carry into the high
  // word.
  if (low < context->bits[0]) ++context->bits[1];
  context->bits[0] = low;
  context->bits[1] += length >> 29;
  uint32_t index = context->buffered;
  // Added in 64 bits because a 32-bit sum could wrap: 10 buffered bytes plus 0xFFFFFFFA would come
  // to 4 and look like a short input.
  if (uint64_t{index} + length < 64) {
    TkMemCopy(context->buffer + index, data, length);
    context->buffered = index + length;
    return;
  }
  if (index != 0) {
    // At least 64 bytes are available in total here, so part never exceeds length. With 60
    // buffered and 10 new bytes, 4 complete the block and 6 remain.
    uint32_t part = 64 - index;
    TkMemCopy(context->buffer + index, data, part);
    context->compress(context->state, context->buffer, context->buffer, context->workspace);
    context->buffered = 0;
    data += part;
    length -= part;
  }
  // Rounds down to whole blocks: 130 bytes give 128, and 2 are left for the buffer.
  uint32_t whole = length & ~63u;
  if (whole != 0) {
    if (reinterpret_cast<uintptr_t>(data) % 4 == 0) {
      // Aligned input is compressed where it lies, in a single call; the second pointer is the
      // start of its last whole block.
      context->compress(context->state, data, data + whole - 64, context->workspace);
    } else {
      for (uint32_t done = 0; done < whole; done += 64) {
        // Unaligned input goes through the buffer block by block. The buffer is free for this,
        // since any partial block was compressed above.
        TkMemCopy(context->buffer, data + done, 64);
        context->compress(context->state, context->buffer, context->buffer, context->workspace);
      }
    }
    data += whole;
    length -= whole;
  }
  // At most 63 bytes remain and nothing is buffered at this point, so they go to the start of the
  // buffer.
  TkMemCopy(context->buffer, data, length);
  context->buffered = length;
}

void TkMd5Final(TkMd5Context* context, uint8_t* out) {
  uint8_t count[8];
  // The bit count is saved before padding, because TkMd5Update counts the padding bytes as well.
  StoreLittleEndian(count, context->bits[0]);
  StoreLittleEndian(count + 4, context->bits[1]);
  uint32_t index = context->buffered;
  // Pads to 56 modulo 64 with at least one byte, leaving room for the 8-byte count. With 55 bytes
  // buffered the padding is 1 byte; with 56 it is 64, the most that pad has to hold.
  uint32_t pad_length = index < 56 ? 56 - index : 120 - index;
  uint8_t pad[64] = {0x80};
  TkMd5Update(context, pad, pad_length);
  // These 8 bytes complete the last block, so the state is final when it is written out below.
  TkMd5Update(context, count, 8);
  for (int i = 0; i < 4; ++i) StoreLittleEndian(out + 4 * i, context->state[i]);
  TkMd5Init(context);
  // TkMd5Init resets the state and counters but not these two arrays, which still hold message
  // data.
  TkWipe(context->workspace, sizeof context->workspace);
  TkWipe(context->buffer, sizeof context->buffer);
}

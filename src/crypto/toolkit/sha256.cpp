// SHA-256 buffering, finishing and the unrolled compression function. Whole blocks of input
// are compressed straight from the caller's memory; only the ragged ends are buffered.
#include "crypto/toolkit/sha256.h"

#include <cstdint>

#include "crypto/toolkit/cpu_features.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/sha_hw.h"

namespace {

// Hashes a message in pieces: Update counts the bits, completes a partly filled buffer, compresses
// whole blocks through the function pointer set by Init, and keeps the rest. Final adds the
// padding and length, writes the state out and prepares the context for another message. Init has
// to run before the first Update, since it sets the state, the counters and the pointer. Between
// calls the buffer holds at most 63 bytes, which is what lets Final add its marker without a
// check.
constexpr uint32_t kInitial[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                  0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t LoadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline uint8_t* BufferBytes(TkSha256Context* context) {
  return reinterpret_cast<uint8_t*>(context->buffer);
}

}  // namespace

// Both compressions read this table, and the hardware one loads four constants at a time from
// position 4 * g, so order and layout matter to it too.
alignas(16) const uint32_t TkSha256Round[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u,
    0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu,
    0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu,
    0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau, 0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu,
    0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u, 0x19a4c116u,
    0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u,
    0xc67178f2u};

#define TK_S0(x) (Rotr(x, 2) ^ Rotr(x, 13) ^ Rotr(x, 22))
#define TK_S1(x) (Rotr(x, 6) ^ Rotr(x, 11) ^ Rotr(x, 25))
#define TK_G0(x) (Rotr(x, 7) ^ Rotr(x, 18) ^ ((x) >> 3))
#define TK_G1(x) (Rotr(x, 17) ^ Rotr(x, 19) ^ ((x) >> 10))
// Takes bits of y where x is set and bits of z elsewhere.
#define TK_CH(x, y, z) (((x) & ((y) ^ (z))) ^ (z))
// Each result bit is the value that at least two of the three inputs share.
#define TK_MAJ(x, y, z) (((x) & (y)) | (((x) | (y)) & (z)))
// One step; the roles of the eight working words rotate by one from step to step.
#define TK_SHA256_STEP(a, b, c, d, e, f, g, h, i)                          \
  do {                                                                     \
    uint32_t t1 = h + TK_S1(e) + TK_CH(e, f, g) + TkSha256Round[i] + w[i]; \
    d += t1;                                                               \
    h = t1 + TK_S0(a) + TK_MAJ(a, b, c);                                   \
  } while (0)
// After eight steps the names are back in their starting places, so the groups can follow one
// another unchanged. The macro expects a to h and w in the surrounding scope.
#define TK_SHA256_EIGHT(i)                         \
  TK_SHA256_STEP(a, b, c, d, e, f, g, h, (i));     \
  TK_SHA256_STEP(h, a, b, c, d, e, f, g, (i) + 1); \
  TK_SHA256_STEP(g, h, a, b, c, d, e, f, (i) + 2); \
  TK_SHA256_STEP(f, g, h, a, b, c, d, e, (i) + 3); \
  TK_SHA256_STEP(e, f, g, h, a, b, c, d, (i) + 4); \
  TK_SHA256_STEP(d, e, f, g, h, a, b, c, (i) + 5); \
  TK_SHA256_STEP(c, d, e, f, g, h, a, b, (i) + 6); \
  TK_SHA256_STEP(b, c, d, e, f, g, h, a, (i) + 7)

// A count below 64 does nothing, and a trailing partial block is ignored; callers pass multiples
// of 64.
void TkSha256Compress(TkSha256Context* context, const uint8_t* data, uint32_t byte_count) {
  uint32_t w[64];
  uint32_t* s = context->state;
  while (byte_count >= 64) {
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(data + 4 * i);
    // The whole schedule is worked out before the rounds, each word from those 2, 7, 15 and 16
    // places earlier.
    for (int i = 16; i < 64; ++i) {
      w[i] = TK_G1(w[i - 2]) + w[i - 7] + TK_G0(w[i - 15]) + w[i - 16];
    }
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
    TK_SHA256_EIGHT(0);
    TK_SHA256_EIGHT(8);
    TK_SHA256_EIGHT(16);
    TK_SHA256_EIGHT(24);
    TK_SHA256_EIGHT(32);
    TK_SHA256_EIGHT(40);
    TK_SHA256_EIGHT(48);
    TK_SHA256_EIGHT(56);
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    s[4] += e;
    s[5] += f;
    s[6] += g;
    s[7] += h;
    data += 64;
    byte_count -= 64;
  }
  // The schedule starts with the message words themselves, so it is cleared from the stack.
  TkWipe(w, sizeof w);
}

// Converts the byte count into the block count the hardware routine takes: 128 bytes are 2 blocks.
void TkSha256CompressHw(TkSha256Context* context, const uint8_t* data, uint32_t byte_count) {
  if (byte_count >= 64) TkSha256HwCompress(context->state, data, byte_count / 64);
}

void TkSha256Init(TkSha256Context* context) {
  for (int i = 0; i < 8; ++i) context->state[i] = kInitial[i];
  context->bits[0] = 0;
  context->bits[1] = 0;
  context->buffered = 0;
  context->compress = (TkCpuFeatures() & kTkCpuSha) != 0 ? TkSha256CompressHw : TkSha256Compress;
}

void TkSha256Update(TkSha256Context* context, const uint8_t* data, uint32_t length) {
  if (length == 0) return;
  // The shift turns bytes into bits and drops the top three bits of the length, which are added to
  // the high word below. For 2^29 bytes the low word gains 0 and the high word 1, together 2^32
  // bits.
  uint32_t low = context->bits[0] + (length << 3);
  // The sum is smaller than the old value only when it wrapped, which calls for a carry.
  if (low < context->bits[0]) ++context->bits[1];
  context->bits[0] = low;
  context->bits[1] += (length >> 29) & 7;
  uint8_t* buffer = BufferBytes(context);
  if (context->buffered != 0) {
    uint32_t part = 64 - context->buffered;
    // Input that exactly fills the buffer does not stop here: it is compressed at once, so
    // buffered never reaches 64.
    if (length < part) {
      TkMemCopy(buffer + context->buffered, data, length);
      context->buffered += length;
      return;
    }
    TkMemCopy(buffer + context->buffered, data, part);
    context->compress(context, buffer, 64);
    context->buffered = 0;
    data += part;
    length -= part;
  }
  uint32_t whole = length & ~63u;
  if (whole != 0) {
    context->compress(context, data, whole);
    data += whole;
    length -= whole;
  }
  // Fewer than 64 bytes remain and the buffer is empty by now, so they go to its start.
  TkMemCopy(buffer, data, length);
  context->buffered = length;
}

void TkSha256Final(TkSha256Context* context, uint8_t* out) {
  uint8_t* buffer = BufferBytes(context);
  uint32_t index = context->buffered;
  buffer[index++] = 0x80;
  // The length takes bytes 56 to 63. With 55 bytes buffered the marker ends at 56 and one block is
  // enough; with 56 the index becomes 57, so this block is filled with zeros and the length goes
  // into a second one.
  if (index > 56) {
    TkMemSet(buffer + index, 0, 64 - index);
    context->compress(context, buffer, 64);
    index = 0;
  }
  TkMemSet(buffer + index, 0, 56 - index);
  // The counter is stored low word first, but the padding wants the high word first, hence the
  // swap.
  uint32_t length_words[2] = {context->bits[1], context->bits[0]};
  for (int i = 0; i < 2; ++i) {
    buffer[56 + 4 * i] = static_cast<uint8_t>(length_words[i] >> 24);
    buffer[57 + 4 * i] = static_cast<uint8_t>(length_words[i] >> 16);
    buffer[58 + 4 * i] = static_cast<uint8_t>(length_words[i] >> 8);
    buffer[59 + 4 * i] = static_cast<uint8_t>(length_words[i]);
  }
  context->compress(context, buffer, 64);
  for (int i = 0; i < 8; ++i) {
    out[4 * i] = static_cast<uint8_t>(context->state[i] >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(context->state[i] >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(context->state[i] >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(context->state[i]);
  }
  // Init overwrites the state, so it must follow the output loop. It leaves the buffer alone, and
  // the leftover message bytes are wiped separately.
  TkSha256Init(context);
  TkWipe(context->buffer, sizeof context->buffer);
}

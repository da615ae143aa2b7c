// The SHA-1 compression function, all 80 steps unrolled with the message schedule in a
// 16-word window of locals, so that many blocks go through without a copy.
#include <cstring>

#include "crypto/toolkit/sha1.h"

namespace {

// Compresses consecutive 64-byte blocks into the five state words and also supplies the big-endian
// output of words. Each block is loaded into a 16-word window, run through the 80 steps and added
// to the state before the next one is read. The step macros work directly on the local variables
// of the compression function, so its names a to e and w are part of their contract.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// The offsets 13, 8, 2 and 0 are i - 3, i - 8, i - 14 and i - 16 modulo 16. Each use overwrites
// the oldest word, so steps must run in order and expand this once: step 16 replaces w[0] using
// w[13], w[8] and w[2].
#define TK_SHA1_W(i) \
  (w[(i)&15] = Rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
// Nothing is shifted between variables: e receives the new leading word, and the next step is
// written with the names moved round by one.
#define TK_SHA1_STEP(a, b, c, d, e, f, k, x) \
  do {                                       \
    e += Rotl(a, 5) + (f) + (k) + (x);       \
    b = Rotl(b, 30);                         \
  } while (0)
// Picks bits of c where b is set and of d elsewhere, without needing a NOT.
#define TK_SHA1_CH(b, c, d) ((((c) ^ (d)) & (b)) ^ (d))
#define TK_SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define TK_SHA1_MAJ(b, c, d) (((b) & (c)) | (((b) | (c)) & (d)))
#define TK_SHA1_R0(a, b, c, d, e, i) \
  TK_SHA1_STEP(a, b, c, d, e, TK_SHA1_CH(b, c, d), 0x5A827999u, w[i])
#define TK_SHA1_R1(a, b, c, d, e, i) \
  TK_SHA1_STEP(a, b, c, d, e, TK_SHA1_CH(b, c, d), 0x5A827999u, TK_SHA1_W(i))
#define TK_SHA1_R2(a, b, c, d, e, i) \
  TK_SHA1_STEP(a, b, c, d, e, TK_SHA1_PARITY(b, c, d), 0x6ED9EBA1u, TK_SHA1_W(i))
#define TK_SHA1_R3(a, b, c, d, e, i) \
  TK_SHA1_STEP(a, b, c, d, e, TK_SHA1_MAJ(b, c, d), 0x8F1BBCDCu, TK_SHA1_W(i))
#define TK_SHA1_R4(a, b, c, d, e, i) \
  TK_SHA1_STEP(a, b, c, d, e, TK_SHA1_PARITY(b, c, d), 0xCA62C1D6u, TK_SHA1_W(i))
// Five steps rotate the roles of the working words back to where they started.
#define TK_SHA1_FIVE(R, i)   \
  R(a, b, c, d, e, (i));     \
  R(e, a, b, c, d, (i) + 1); \
  R(d, e, a, b, c, (i) + 2); \
  R(c, d, e, a, b, (i) + 3); \
  R(b, c, d, e, a, (i) + 4)

void TkSha1Compress(uint32_t* state, const uint8_t* data, uint64_t byte_count) {
  uint32_t w[16];
  for (;;) {
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(data + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    TK_SHA1_FIVE(TK_SHA1_R0, 0);
    TK_SHA1_FIVE(TK_SHA1_R0, 5);
    TK_SHA1_FIVE(TK_SHA1_R0, 10);
    // Step 15 uses the last loaded word. Steps 16 to 19 keep the same function but take scheduled
    // words, and they complete the group of five, so step 20 starts with the names in their
    // original places.
    TK_SHA1_R0(a, b, c, d, e, 15);
    TK_SHA1_R1(e, a, b, c, d, 16);
    TK_SHA1_R1(d, e, a, b, c, 17);
    TK_SHA1_R1(c, d, e, a, b, 18);
    TK_SHA1_R1(b, c, d, e, a, 19);
    TK_SHA1_FIVE(TK_SHA1_R2, 20);
    TK_SHA1_FIVE(TK_SHA1_R2, 25);
    TK_SHA1_FIVE(TK_SHA1_R2, 30);
    TK_SHA1_FIVE(TK_SHA1_R2, 35);
    TK_SHA1_FIVE(TK_SHA1_R3, 40);
    TK_SHA1_FIVE(TK_SHA1_R3, 45);
    TK_SHA1_FIVE(TK_SHA1_R3, 50);
    TK_SHA1_FIVE(TK_SHA1_R3, 55);
    TK_SHA1_FIVE(TK_SHA1_R4, 60);
    TK_SHA1_FIVE(TK_SHA1_R4, 65);
    TK_SHA1_FIVE(TK_SHA1_R4, 70);
    TK_SHA1_FIVE(TK_SHA1_R4, 75);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    // Tested after the work, so one block is always compressed, even for a count below 64.
    if (byte_count <= 64) break;
    byte_count -= 64;
    data += 64;
  }
}

void TkWordsToBigEndian(uint8_t* out, const uint32_t* words, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    out[4 * k] = static_cast<uint8_t>(words[k] >> 24);
    out[4 * k + 1] = static_cast<uint8_t>(words[k] >> 16);
    out[4 * k + 2] = static_cast<uint8_t>(words[k] >> 8);
    out[4 * k + 3] = static_cast<uint8_t>(words[k]);
  }
}

// RC5-32: the key is packed into words and mixed into the table S, three passes over the
// longer of the two; a block is two little-endian words.
#include "crypto/toolkit/rc5.h"

#include <cstdint>

#include "crypto/toolkit/byte_order.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/status.h"

namespace {

// Expands a key into the table S and runs blocks through additions, XORs and rotations whose
// distance comes from the data itself. TkRc5KeyExpand must succeed first, because both block
// functions read the rounds and the table stored with the key. Decryption undoes the encryption
// steps in reverse, from the last round down to the two opening additions.
constexpr uint32_t kP32 = 0xB7E15163u;
constexpr uint32_t kQ32 = 0x9E3779B9u;

inline uint32_t Rotl(uint32_t x, uint32_t n) {
  n &= 31;
  // Shifting a 32-bit value by 32 is undefined in C++, so a distance of 0 returns early.
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}

inline uint32_t Rotr(uint32_t x, uint32_t n) {
  n &= 31;
  return n == 0 ? x : (x >> n) | (x << (32 - n));
}

}  // namespace

uint32_t TkRc5KeyExpand(TkRc5Key* key, const TkItem* key_bytes, uint32_t rounds) {
  key->rounds = rounds;
  uint32_t b = key_bytes->length;
  if (b >= 256 || rounds > 255) return kTkIntParameterRange;
  uint32_t l[64] = {};
  // An empty key counts as one zero word, which keeps the modulo by c defined.
  uint32_t c = b == 0 ? 1 : (b + 3) / 4;
  for (uint32_t i = 0; i < b; ++i) l[i / 4] += uint32_t{key_bytes->data[i]} << (8 * (i % 4));
  uint32_t* s = key->Table();
  uint32_t t = 2 * rounds + 2;
  s[0] = kP32;
  for (uint32_t i = 1; i < t; ++i) s[i] = s[i - 1] + kQ32;
  uint32_t a = 0, bb = 0, i = 0, j = 0;
  // With 12 rounds and a 16-byte key, t is 26 and c is 4, so 78 steps go three times over S.
  uint32_t passes = 3 * (c > t ? c : t);
  for (uint32_t k = 0; k < passes; ++k) {
    a = s[i] = Rotl(s[i] + a + bb, 3);
    bb = l[j] = Rotl(l[j] + a + bb, a + bb);
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  TkWipe(l, sizeof l);
  return 0;
}

uint32_t TkRc5Encrypt(void* key, uint8_t* out, const uint8_t* in) {
  const auto* rc5 = static_cast<const TkRc5Key*>(key);
  const uint32_t* s = rc5->Table();
  uint32_t a = TkLoadLe32(in) + s[0];
  uint32_t b = TkLoadLe32(in + 4) + s[1];
  for (uint32_t i = 1; i <= rc5->rounds; ++i) {
    a = Rotl(a ^ b, b) + s[2 * i];
    b = Rotl(b ^ a, a) + s[2 * i + 1];
  }
  TkStoreLe32(out, a);
  TkStoreLe32(out + 4, b);
  return 0;
}

uint32_t TkRc5Decrypt(void* key, uint8_t* out, const uint8_t* in) {
  const auto* rc5 = static_cast<const TkRc5Key*>(key);
  const uint32_t* s = rc5->Table();
  uint32_t a = TkLoadLe32(in);
  uint32_t b = TkLoadLe32(in + 4);
  for (uint32_t i = rc5->rounds; i >= 1; --i) {
    b = Rotr(b - s[2 * i + 1], a) ^ a;
    a = Rotr(a - s[2 * i], b) ^ b;
  }
  TkStoreLe32(out, a - s[0]);
  TkStoreLe32(out + 4, b - s[1]);
  return 0;
}

// The AES block core in its table-driven form: one lookup per state byte and round, the
// forward cipher for encryption and the equivalent inverse cipher for decryption. The four
// tables are built by the compiler from the S-box, so they are constant data.
#include <array>
#include <cstdint>

#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/byte_order.h"

namespace {

// Doubles x in the AES field. The shift can carry into bit 8, which the cast drops and the 0x1B
// term makes up for: 0x57 gives 0xAE, and 0xAE gives 0x5C ^ 0x1B = 0x47.
constexpr uint8_t XTime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Shift and add without carries: each set bit of b adds the matching doubling of a. For 0x57 times
// 0x13 the bits 1, 2 and 16 select 0x57, 0xAE and 0x07, whose XOR is 0xFE.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

// n must stay within 0 to 8; x is promoted to int before the shift, so the cast has to cut off the
// bits above the low eight.
constexpr uint8_t Rotl8(uint8_t x, int n) {
  return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::array<uint8_t, 256> MakeSbox() {
  std::array<uint8_t, 256> box{};
  for (int x = 0; x < 256; ++x) {
    // The multiplicative inverse is x^254; 0 maps to 0.
    uint8_t inverse = 1;
    // For a nonzero x the 255th power is 1, so the 254th is the inverse; starting from 1 takes
    // exactly 254 multiplications.
    for (int i = 0; i < 254; ++i) inverse = Multiply(inverse, static_cast<uint8_t>(x));
    if (x == 0) inverse = 0;
    // The affine step. x = 1 is its own inverse, so the rotations give 0x01 ^ 0x02 ^ 0x04 ^ 0x08 ^
    // 0x10 = 0x1F, and with 0x63 the entry is 0x7C.
    box[x] = static_cast<uint8_t>(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^
                                  Rotl8(inverse, 3) ^ Rotl8(inverse, 4) ^ 0x63);
  }
  return box;
}

constexpr std::array<uint8_t, 256> kSbox = MakeSbox();

// The S-box is a permutation, so writing x at index kSbox[x] fills each slot exactly once:
// kSbox[0x53] is 0xED, hence entry 0xED becomes 0x53.
constexpr std::array<uint8_t, 256> MakeInverseSbox() {
  std::array<uint8_t, 256> box{};
  for (int x = 0; x < 256; ++x) box[kSbox[x]] = static_cast<uint8_t>(x);
  return box;
}

constexpr std::array<uint8_t, 256> kInverseSbox = MakeInverseSbox();

static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xED && kSbox[0xFF] == 0x16);

// MakeTable asks for a rotation by 0 at row position 0. Without the special case that would shift
// by 32, which is undefined and not allowed in a constant expression.
constexpr uint32_t Rotl32(uint32_t x, int n) { return n == 0 ? x : (x << n) | (x >> (32 - n)); }

// Row 0 goes into the low-order byte, matching the little-endian loads of the block and the layout
// of the round keys.
constexpr uint32_t Column(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3) {
  return uint32_t{r0} | (uint32_t{r1} << 8) | (uint32_t{r2} << 16) | (uint32_t{r3} << 24);
}

// Row position p of the entry holds the column word rotated by 8p bits.
constexpr TkAesTable MakeTable(bool decrypt, bool last) {
  TkAesTable table{};
  for (int b = 0; b < 256; ++b) {
    // Putting the substituted byte into the table lets one lookup do both the substitution and the
    // column mix. For decryption this fixes the order as inverse S-box, then inverse mix, so the
    // middle round keys must have been through the inverse mix too.
    uint8_t s = decrypt ? kInverseSbox[b] : kSbox[b];
    uint32_t word = 0;
    if (last) {
      // The last round has no column mix, so the entry is the bare substituted byte, and XORing
      // four of them just assembles a column.
      word = s;
    } else if (decrypt) {
      word = Column(Multiply(s, 0x0E), Multiply(s, 0x09), Multiply(s, 0x0D), Multiply(s, 0x0B));
    } else {
      // Byte 0x53 substitutes to 0xED; doubled that is 0xC1 and tripled 0x2C, so the word is
      // 0x2CEDEDC1. Row position 1 then holds it rotated to 0xEDEDC12C.
      word = Column(Multiply(s, 0x02), s, s, Multiply(s, 0x03));
    }
    for (int p = 0; p < 4; ++p) {
      uint32_t placed = last ? word << (8 * p) : Rotl32(word, 8 * p);
      // Positions 0 and 1 land in half[0], 2 and 3 in half[1]. The round macros index by the same
      // split, so the two must change together.
      table.half[p / 2][b][p % 2] = placed;
    }
  }
  return table;
}

// The inverse column mix of one byte in row 0: (0E, 09, 0D, 0B) times the byte.
constexpr std::array<uint32_t, 256> MakeInvMix() {
  std::array<uint32_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    auto x = static_cast<uint8_t>(b);
    // No S-box here, unlike the decryption round table: the input is a round-key byte, which needs
    // the mix alone.
    table[b] = Column(Multiply(x, 0x0E), Multiply(x, 0x09), Multiply(x, 0x0D), Multiply(x, 0x0B));
  }
  return table;
}

constexpr std::array<uint32_t, 256> kInvMix = MakeInvMix();

inline uint32_t B0(uint32_t w) { return w & 0xFF; }
inline uint32_t B1(uint32_t w) { return (w >> 8) & 0xFF; }
inline uint32_t B2(uint32_t w) { return (w >> 16) & 0xFF; }
inline uint32_t B3(uint32_t w) { return w >> 24; }

}  // namespace

// constinit makes the build fail if a table could not be computed at compile time, so code running
// during static initialization already finds them filled.
constinit const TkAesTable TkAesEncRoundTable = MakeTable(false, false);
constinit const TkAesTable TkAesEncLastTable = MakeTable(false, true);
constinit const TkAesTable TkAesDecRoundTable = MakeTable(true, false);
constinit const TkAesTable TkAesDecLastTable = MakeTable(true, true);
constinit const uint32_t* const TkAesInvMixTable = kInvMix.data();

// One round: t_c takes row r from column c + r (encryption) or c - r (decryption).
#define TK_AES_ROUND(T, k, s0, s1, s2, s3, t0, t1, t2, t3)                               \
  do {                                                                                   \
    t0 = (k)[0] ^ T[0][B0(s0)][0] ^ T[0][B1(s1)][1] ^ T[1][B2(s2)][0] ^ T[1][B3(s3)][1]; \
    t1 = (k)[1] ^ T[0][B0(s1)][0] ^ T[0][B1(s2)][1] ^ T[1][B2(s3)][0] ^ T[1][B3(s0)][1]; \
    t2 = (k)[2] ^ T[0][B0(s2)][0] ^ T[0][B1(s3)][1] ^ T[1][B2(s0)][0] ^ T[1][B3(s1)][1]; \
    t3 = (k)[3] ^ T[0][B0(s3)][0] ^ T[0][B1(s0)][1] ^ T[1][B2(s1)][0] ^ T[1][B3(s2)][1]; \
  } while (0)

// Only rows 1 and 3 differ from the encryption round, since two columns forward and two back are
// the same column modulo 4. The t names must not alias the s names, because every s is read again
// after t0 is written.
#define TK_AES_INV_ROUND(T, k, s0, s1, s2, s3, t0, t1, t2, t3)                           \
  do {                                                                                   \
    t0 = (k)[0] ^ T[0][B0(s0)][0] ^ T[0][B1(s3)][1] ^ T[1][B2(s2)][0] ^ T[1][B3(s1)][1]; \
    t1 = (k)[1] ^ T[0][B0(s1)][0] ^ T[0][B1(s0)][1] ^ T[1][B2(s3)][0] ^ T[1][B3(s2)][1]; \
    t2 = (k)[2] ^ T[0][B0(s2)][0] ^ T[0][B1(s1)][1] ^ T[1][B2(s0)][0] ^ T[1][B3(s3)][1]; \
    t3 = (k)[3] ^ T[0][B0(s3)][0] ^ T[0][B1(s2)][1] ^ T[1][B2(s1)][0] ^ T[1][B3(s0)][1]; \
  } while (0)

// Two rounds, from s into t and back into s.
#define TK_AES_TWO(R, T, k)                  \
  R(T, (k), s0, s1, s2, s3, t0, t1, t2, t3); \
  R(T, (k) + 4, t0, t1, t2, t3, s0, s1, s2, s3)

// Nr - 1 full rounds leave the state in t, then the last round writes s.
#define TK_AES_BODY(R, round_table, last_table)    \
  const auto& T = (round_table).half;              \
  const auto& L = (last_table).half;               \
  const uint32_t* k = key->roundKeys;              \
  uint32_t s0 = TkLoadLe32(block) ^ k[0];          \
  uint32_t s1 = TkLoadLe32(block + 4) ^ k[1];      \
  uint32_t s2 = TkLoadLe32(block + 8) ^ k[2];      \
  uint32_t s3 = TkLoadLe32(block + 12) ^ k[3];     \
  uint32_t t0, t1, t2, t3;                         \
  TK_AES_TWO(R, T, k + 4);                         \
  TK_AES_TWO(R, T, k + 12);                        \
  TK_AES_TWO(R, T, k + 20);                        \
  TK_AES_TWO(R, T, k + 28);                        \
  R(T, k + 36, s0, s1, s2, s3, t0, t1, t2, t3);    \
  k += 40;                                         \
  if (key->rounds >= 12) {                         \
    R(T, k, t0, t1, t2, t3, s0, s1, s2, s3);       \
    R(T, k + 4, s0, s1, s2, s3, t0, t1, t2, t3);   \
    k += 8;                                        \
    if (key->rounds > 12) {                        \
      R(T, k, t0, t1, t2, t3, s0, s1, s2, s3);     \
      R(T, k + 4, s0, s1, s2, s3, t0, t1, t2, t3); \
      k += 8;                                      \
    }                                              \
  }                                                \
  R(L, k, t0, t1, t2, t3, s0, s1, s2, s3);         \
  TkStoreLe32(block, s0);                          \
  TkStoreLe32(block + 4, s1);                      \
  TkStoreLe32(block + 8, s2);                      \
  TkStoreLe32(block + 12, s3)

// key->tables must already point to the encryption pair. With 10 rounds the last round key starts
// at word 40, with 12 at word 48 and with 14 at word 56, which ends exactly at the 60 words of
// roundKeys.
void TkAesEncryptBlock(uint8_t* block, const TkAesKey* key) {
  TK_AES_BODY(TK_AES_ROUND, *key->tables[0], *key->tables[1]);
}

// Walks roundKeys upward from word 0 just as encryption does, so the record must hold the
// decryption schedule, with the final encryption round key first. An encryption schedule would
// give wrong output without any error.
void TkAesDecryptBlock(uint8_t* block, const TkAesKey* key) {
  TK_AES_BODY(TK_AES_INV_ROUND, *key->tables[0], *key->tables[1]);
}

// DES rounds in table form: each f function is eight lookups in tables that combine an S-box
// with the P permutation. Both halves are kept rotated left by one bit during the rounds,
// which lines the expansion's six-bit groups up with byte boundaries of the half.
#include "crypto/toolkit/des.h"

#include <cstdint>

#include "crypto/toolkit/byte_order.h"
#include "crypto/toolkit/memory.h"

namespace {

// Each box is four rows of 16 values, stored row after row, so an entry is found at 16 * row +
// column.
constexpr uint8_t kSboxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Bit positions count from 1 at the most significant bit, as the standard does.
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// The first 28 entries fill C and the last 28 fill D. Positions 8, 16 and so on up to 64, the
// lowest bit of each key byte, do not appear.
constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Picks 48 of the 56 bits of C and D joined together. The first 24 entries are all at most 28 and
// so come from C; the rest come from D.
constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, a full turn, so C and D are back at their starting values after the
// last round.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Sets one bit per value found in a row; only a row with all of 0 to 15 reaches 0xFFFF. A mistyped
// entry that repeats a value stops the build, but two entries exchanged within a row would pass.
constexpr bool RowsArePermutations() {
  for (const auto& box : kSboxes) {
    for (int row = 0; row < 4; ++row) {
      unsigned seen = 0;
      for (int column = 0; column < 16; ++column) seen |= 1u << box[16 * row + column];
      if (seen != 0xFFFF) return false;
    }
  }
  return true;
}
static_assert(RowsArePermutations());

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value; the callers
// use 1 and 4.
constexpr uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// S-box s of a six-bit group (its first bit most significant), through P, rotated as the
// halves are.
struct SpTables {
  uint32_t t[8][64];
};

constexpr SpTables MakeSp() {
  SpTables sp{};
  for (int s = 0; s < 8; ++s) {
    for (int v = 0; v < 64; ++v) {
      // The outer two bits of the group select the row and the inner four the column. For v = 27
      // (011011) that is row 1, column 13, where the first box holds 5.
      int row = ((v >> 4) & 2) | (v & 1);
      int column = (v >> 1) & 15;
      // Box 0 fills the top four bits and box 7 the lowest, so the 5 from the first box becomes
      // 0x50000000.
      uint32_t placed = uint32_t{kSboxes[s][16 * row + column]} << (4 * (7 - s));
      uint32_t permuted = 0;
      for (int i = 0; i < 32; ++i) {
        // Output bit i + 1 takes input bit kP[i], both counted from the top. 0x50000000 has bits 2
        // and 4 set, which P moves to places 17 and 31, giving 0x00008002, and the rotation makes
        // it 0x00010004.
        uint32_t bit = (placed >> (32 - kP[i])) & 1;
        permuted |= bit << (31 - i);
      }
      sp.t[s][v] = Rotl(permuted, 1);
    }
  }
  return sp;
}

constexpr SpTables kSp = MakeSp();

// The swap-move steps of the initial permutation; the final one runs them backwards.
inline void SwapMove(uint32_t& a, uint32_t& b, int n, uint32_t mask) {
  // Exchanges the bits of b under mask with those of a that lie n places higher. With a = 0xF0, b
  // = 0, n = 4 and mask 0x0F, t is 0x0F, and a becomes 0 and b 0x0F. Doing the same step again
  // restores both.
  uint32_t t = ((a >> n) ^ b) & mask;
  b ^= t;
  a ^= t << n;
}

inline void InitialPermutation(uint32_t& l, uint32_t& r) {
  // The order of the steps and which half comes first in each call both matter; FinalPermutation
  // must mirror any change made here.
  SwapMove(l, r, 4, 0x0F0F0F0Fu);
  SwapMove(l, r, 16, 0x0000FFFFu);
  SwapMove(r, l, 2, 0x33333333u);
  SwapMove(r, l, 8, 0x00FF00FFu);
  SwapMove(l, r, 1, 0x55555555u);
}

inline void FinalPermutation(uint32_t& l, uint32_t& r) {
  // Each swap-move undoes itself, so the same five steps in reverse order invert the initial
  // permutation.
  SwapMove(l, r, 1, 0x55555555u);
  SwapMove(r, l, 8, 0x00FF00FFu);
  SwapMove(r, l, 2, 0x33333333u);
  SwapMove(l, r, 16, 0x0000FFFFu);
  SwapMove(l, r, 4, 0x0F0F0F0Fu);
}

inline uint32_t F(uint32_t r, const uint32_t* k, const uint32_t (*sp)[64]) {
  // Turning the half right by four puts the groups of boxes 0, 2, 4 and 6 in the low six bits of
  // the four bytes. The top byte then ends in half bits 32, 1, 2, 3, 4, 5, the expansion's first
  // group.
  uint32_t work = Rotr(r, 4) ^ k[0];
  uint32_t f = sp[6][work & 63] | sp[4][(work >> 8) & 63] | sp[2][(work >> 16) & 63] |
               sp[0][(work >> 24) & 63];
  // Without the extra turn, the bytes hold the groups of boxes 1, 3, 5 and 7. The masks drop the
  // two spare bits of each byte, and OR is enough to join the lookups because P sends each box's
  // output to bit places of its own.
  work = r ^ k[1];
  return f | sp[7][work & 63] | sp[5][(work >> 8) & 63] | sp[3][(work >> 16) & 63] |
         sp[1][(work >> 24) & 63];
}

}  // namespace

void TkDesKeySchedule(TkDesSchedule* schedule, const uint8_t* key) {
  // C and D are the 28-bit halves after permuted choice 1; the parity bits drop out there.
  uint32_t c = 0, d = 0;
  for (int i = 0; i < 28; ++i) {
    // The table counts from 1 at the top bit of the first byte. Entry 57 becomes bit 56, the top
    // bit of key[7], and lands in bit 27 of c.
    int bit = kPc1[i] - 1;
    c |= uint32_t((key[bit / 8] >> (7 - bit % 8)) & 1) << (27 - i);
    bit = kPc1[28 + i] - 1;
    d |= uint32_t((key[bit / 8] >> (7 - bit % 8)) & 1) << (27 - i);
  }
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < kShifts[round]; ++s) {
      // A rotation within 28 bits: the bit leaving the top returns at the bottom, and the mask
      // clears what spilled above bit 27.
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    // C sits above D, so position 1 is bit 55 and position p is reached by a shift of 56 - p; the
    // first entry, 14, shifts by 42.
    uint64_t cd = (uint64_t{c} << 28) | d;
    uint32_t groups[8] = {};
    for (int i = 0; i < 48; ++i) {
      uint32_t bit = uint32_t(cd >> (56 - kPc2[i])) & 1;
      // Every six selected bits form one group with the first bit highest, matching the index
      // order of the tables.
      groups[i / 6] |= bit << (5 - i % 6);
    }
    // Odd S-boxes go with the half rotated by four more bits, even ones with the half itself.
    schedule->subkeys[2 * round] =
        (groups[0] << 24) | (groups[2] << 16) | (groups[4] << 8) | groups[6];
    schedule->subkeys[2 * round + 1] =
        (groups[1] << 24) | (groups[3] << 16) | (groups[5] << 8) | groups[7];
  }
  // The schedule only points at the shared constant tables, so copying it is cheap and there is
  // nothing to free.
  schedule->sp = kSp.t;
  // After the full turn, c and d hold all 56 key bits again, so they are cleared before returning.
  TkWipe(&c, sizeof c);
  TkWipe(&d, sizeof d);
}

void TkDesDecryptKeySchedule(TkDesSchedule* schedule, const uint8_t* key) {
  TkDesKeySchedule(schedule, key);
  // Exchanges the first round's pair with the last's and so on inwards. The two words of a pair
  // keep their order because F expects the even boxes' word first. The same rounds run with
  // reversed subkeys undo an encryption.
  for (int i = 0; i < 8; ++i) {
    for (int w = 0; w < 2; ++w) {
      uint32_t t = schedule->subkeys[2 * i + w];
      schedule->subkeys[2 * i + w] = schedule->subkeys[2 * (15 - i) + w];
      schedule->subkeys[2 * (15 - i) + w] = t;
    }
  }
}

TkDesBlock TkDesRounds(TkDesBlock block, const TkDesSchedule* schedule) {
  uint32_t l = block.left, r = block.right;
  const uint32_t* k = schedule->subkeys;
  const uint32_t(*sp)[64] = schedule->sp;
  // Each pass does two rounds and uses four subkey words. Alternating which half is changed
  // replaces the exchange after every round. Both halves must arrive already rotated left by one.
  for (int i = 0; i < 8; ++i, k += 4) {
    l ^= F(r, k, sp);
    r ^= F(l, k + 2, sp);
  }
  return TkDesBlock{r, l};
}

TkDesBlock TkDes3Block(TkDesBlock block, const TkDesSchedule* schedules) {
  uint32_t l = block.left, r = block.right;
  // The permutations are needed only at the outer ends, because the final one of each DES pass
  // would be cancelled by the initial one of the next.
  InitialPermutation(l, r);
  TkDesBlock work{Rotl(l, 1), Rotl(r, 1)};
  work = TkDesRounds(work, &schedules[0]);
  work = TkDesRounds(work, &schedules[1]);
  work = TkDesRounds(work, &schedules[2]);
  l = Rotr(work.left, 1);
  r = Rotr(work.right, 1);
  FinalPermutation(l, r);
  return TkDesBlock{l, r};
}

uint32_t TkDes3BlockFn(void* key, uint8_t* out, const uint8_t* in) {
  const auto* des3 = static_cast<const TkDes3Key*>(key);
  // Both words are read before anything is stored, which is what lets out be the same block as in.
  TkDesBlock block = TkDes3Block(TkDesBlock{TkLoadBe32(in), TkLoadBe32(in + 4)}, des3->schedules);
  TkStoreBe32(out, block.left);
  TkStoreBe32(out + 4, block.right);
  return 0;
}

void TkDes3EncryptKey(TkDes3Key* key, const uint8_t* bytes) {
  TkDesKeySchedule(&key->schedules[0], bytes);
  // The middle key gets the reversed schedule, so running the three in turn encrypts, decrypts and
  // encrypts.
  TkDesDecryptKeySchedule(&key->schedules[1], bytes + 8);
  TkDesKeySchedule(&key->schedules[2], bytes + 16);
}

void TkDes3DecryptKey(TkDes3Key* key, const uint8_t* bytes) {
  // The 24 bytes come in the same order as for encryption; the last key is undone first, and each
  // step's direction is the opposite of its encryption counterpart.
  TkDesDecryptKeySchedule(&key->schedules[0], bytes + 16);
  TkDesKeySchedule(&key->schedules[1], bytes + 8);
  TkDesDecryptKeySchedule(&key->schedules[2], bytes);
}

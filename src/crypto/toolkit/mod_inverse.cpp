// Inverses modulo an odd number by the binary method in batches of 62 steps (the optimised
// binary gcd of T. Pornin, with 128-bit approximations): each batch runs the steps on
// approximations of a and b (their low 62 and top 64 bits), then applies the resulting 2x2
// matrix of signed factors to the full values and to the cofactors, the latter divided by
// 2^62 Montgomery-style, so that no correction is needed at the end. Every batch does the
// same work whatever the values.
#include "crypto/toolkit/mod_inverse.h"

#include <cstring>

#include "crypto/toolkit/memory.h"

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr int kBatch = 62;
constexpr uint64_t kLowBits = (uint64_t{1} << kBatch) - 1;

uint64_t NonZeroMask(uint64_t x) { return 0 - ((x | (0 - x)) >> 63); }

// a·f for a word and a signed factor, from one 64x64-bit product.
inline i128 Mul(uint64_t a, int64_t f) {
  u128 p = u128{a} * static_cast<uint64_t>(f);
  uint64_t high = static_cast<uint64_t>(p >> 64) - (a & static_cast<uint64_t>(f >> 63));
  return static_cast<i128>((u128{high} << 64) | static_cast<uint64_t>(p));
}

// The top 64 bits of (high, low), the top bit of high being bit `bits` - 1 of the pair.
uint64_t Top64(uint64_t high, uint64_t low, uint64_t bits) {
  // (low >> 1) >> (bits - 1) is low >> bits, and 0 for bits = 64.
  return (high << (64 - bits)) | ((low >> 1) >> (bits - 1));
}

// The approximations of a and b: the low 62 bits and, above them, the 64 bits below the
// top of the longer one; when that one has at most 128 bits, the values themselves. One
// pass reads every word.
void Approximate(const uint64_t* a, const uint64_t* b, int32_t n, u128* xa, u128* xb) {
  uint64_t found = 0, a_high = 0, a_low = 0, b_high = 0, b_low = 0, top_bits = 64, index = 0;
  for (int32_t i = n - 1; i >= 1; --i) {
    uint64_t w = a[i] | b[i];
    uint64_t here = NonZeroMask(w) & ~found;
    a_high |= a[i] & here;
    a_low |= a[i - 1] & here;
    b_high |= b[i] & here;
    b_low |= b[i - 1] & here;
    uint64_t bits = 64 - static_cast<uint64_t>(__builtin_clzll(w | 1));
    top_bits ^= (top_bits ^ bits) & here;
    index |= static_cast<uint64_t>(i) & here;
    found |= here;
  }
  uint64_t exact = ~found | ~NonZeroMask(index ^ 1);
  u128 keep = (u128{exact} << 64) | exact;
  u128 approx_a = (u128{Top64(a_high, a_low, top_bits)} << kBatch) | (a[0] & kLowBits);
  u128 approx_b = (u128{Top64(b_high, b_low, top_bits)} << kBatch) | (b[0] & kLowBits);
  u128 full_a = (u128{n > 1 ? a[1] : 0} << 64) | a[0];
  u128 full_b = (u128{n > 1 ? b[1] : 0} << 64) | b[0];
  *xa = (full_a & keep) | (approx_a & ~keep);
  *xb = (full_b & keep) | (approx_b & ~keep);
}

struct Factors {
  int64_t f0, g0, f1, g1;
};

// 62 steps of the binary method on the approximations, recorded as factors: after them
// a·f0 + b·g0 and a·f1 + b·g1 are the new a and b times 2^62.
Factors Steps(u128 xa, u128 xb) {
  Factors k{1, 0, 0, 1};
  for (int step = 0; step < kBatch; ++step) {
    uint64_t odd = 0 - static_cast<uint64_t>(xa & 1);
    uint64_t below = 0 - static_cast<uint64_t>(xa < xb);
    uint64_t swap = odd & below;
    u128 wide_swap = (u128{swap} << 64) | swap;
    u128 d = (xa ^ xb) & wide_swap;
    xa ^= d;
    xb ^= d;
    auto mask = static_cast<int64_t>(swap);
    int64_t df = (k.f0 ^ k.f1) & mask, dg = (k.g0 ^ k.g1) & mask;
    k.f0 ^= df;
    k.f1 ^= df;
    k.g0 ^= dg;
    k.g1 ^= dg;
    xa -= xb & ((u128{odd} << 64) | odd);
    k.f0 -= k.f1 & static_cast<int64_t>(odd);
    k.g0 -= k.g1 & static_cast<int64_t>(odd);
    xa >>= 1;
    k.f1 *= 2;
    k.g1 *= 2;
  }
  return k;
}

// x = -x over n words when mask is all ones.
void NegateIf(uint64_t* x, int32_t n, uint64_t mask) {
  uint64_t carry = mask & 1;
  for (int32_t i = 0; i < n; ++i) {
    u128 s = u128{x[i] ^ mask} + carry;
    x[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
}

// (a, b) = ((a·f0 + b·g0) / 2^62, (a·f1 + b·g1) / 2^62), the divisions exact, each made
// non-negative; answers the sign masks, whose factors the caller negates too.
void UpdateValues(uint64_t* a, uint64_t* b, int32_t n, const Factors& k, uint64_t* negative_a,
                  uint64_t* negative_b) {
  i128 ta = Mul(a[0], k.f0) + Mul(b[0], k.g0);
  i128 tb = Mul(a[0], k.f1) + Mul(b[0], k.g1);
  uint64_t previous_a = static_cast<uint64_t>(ta), previous_b = static_cast<uint64_t>(tb);
  ta >>= 64;
  tb >>= 64;
  for (int32_t i = 1; i < n; ++i) {
    ta += Mul(a[i], k.f0) + Mul(b[i], k.g0);
    tb += Mul(a[i], k.f1) + Mul(b[i], k.g1);
    auto wa = static_cast<uint64_t>(ta), wb = static_cast<uint64_t>(tb);
    a[i - 1] = (previous_a >> kBatch) | (wa << (64 - kBatch));
    b[i - 1] = (previous_b >> kBatch) | (wb << (64 - kBatch));
    previous_a = wa;
    previous_b = wb;
    ta >>= 64;
    tb >>= 64;
  }
  a[n - 1] = (previous_a >> kBatch) | (static_cast<uint64_t>(ta) << (64 - kBatch));
  b[n - 1] = (previous_b >> kBatch) | (static_cast<uint64_t>(tb) << (64 - kBatch));
  *negative_a = static_cast<uint64_t>(static_cast<int64_t>(ta >> 64));
  *negative_b = static_cast<uint64_t>(static_cast<int64_t>(tb >> 64));
  NegateIf(a, n, *negative_a);
  NegateIf(b, n, *negative_b);
}

// x in (-m, 2m), as n words and a signed top word, into [0, m): m is added when x is
// negative and subtracted when x >= m, in one pass after the comparison.
void Normalise(uint64_t* x, int64_t top, const uint64_t* m, int32_t n) {
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 d = u128{x[i]} - m[i] - borrow;
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  // top is -1, 0 or 1; x >= m when top is 1, or top is 0 and the subtraction did not borrow.
  uint64_t negative = static_cast<uint64_t>(top >> 63);
  uint64_t positive_top = static_cast<uint64_t>(top) & ~negative;
  uint64_t subtract = 0 - (positive_top | (~negative & (borrow ^ 1) & 1));
  uint64_t add = negative;
  i128 carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    carry += static_cast<i128>(x[i]) + static_cast<i128>(m[i] & add) -
             static_cast<i128>(m[i] & subtract);
    x[i] = static_cast<uint64_t>(carry);
    carry >>= 64;
  }
}

// (u, v) = ((u·f0 + v·g0)·2^-62, (u·f1 + v·g1)·2^-62) mod m: the multiple of m that clears
// the low 62 bits is added before the shift (mu = -m⁻¹ mod 2^64). The sums lie in (-m, 2m).
void UpdateCofactors(uint64_t* u, uint64_t* v, const uint64_t* m, int32_t n, uint64_t mu,
                     const Factors& k) {
  uint64_t qu =
      ((u[0] * static_cast<uint64_t>(k.f0) + v[0] * static_cast<uint64_t>(k.g0)) * mu) & kLowBits;
  uint64_t qv =
      ((u[0] * static_cast<uint64_t>(k.f1) + v[0] * static_cast<uint64_t>(k.g1)) * mu) & kLowBits;
  i128 tu = Mul(u[0], k.f0) + Mul(v[0], k.g0) + static_cast<i128>(u128{m[0]} * qu);
  i128 tv = Mul(u[0], k.f1) + Mul(v[0], k.g1) + static_cast<i128>(u128{m[0]} * qv);
  uint64_t previous_u = static_cast<uint64_t>(tu), previous_v = static_cast<uint64_t>(tv);
  tu >>= 64;
  tv >>= 64;
  for (int32_t i = 1; i < n; ++i) {
    tu += Mul(u[i], k.f0) + Mul(v[i], k.g0) + static_cast<i128>(u128{m[i]} * qu);
    tv += Mul(u[i], k.f1) + Mul(v[i], k.g1) + static_cast<i128>(u128{m[i]} * qv);
    auto wu = static_cast<uint64_t>(tu), wv = static_cast<uint64_t>(tv);
    u[i - 1] = (previous_u >> kBatch) | (wu << (64 - kBatch));
    v[i - 1] = (previous_v >> kBatch) | (wv << (64 - kBatch));
    previous_u = wu;
    previous_v = wv;
    tu >>= 64;
    tv >>= 64;
  }
  u[n - 1] = (previous_u >> kBatch) | (static_cast<uint64_t>(tu) << (64 - kBatch));
  v[n - 1] = (previous_v >> kBatch) | (static_cast<uint64_t>(tv) << (64 - kBatch));
  Normalise(u, static_cast<int64_t>(tu >> kBatch), m, n);
  Normalise(v, static_cast<int64_t>(tv >> kBatch), m, n);
}

}  // namespace

bool TkWordsModInverseOdd(uint64_t* out, const uint64_t* y, const uint64_t* m, int32_t n,
                          uint64_t mu, uint32_t modulus_bits) {
  uint64_t words = 4 * static_cast<uint64_t>(n);
  auto* block = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(words * 8)));
  if (block == nullptr) return false;
  std::memset(block, 0, words * 8);
  uint64_t* a = block;
  uint64_t* b = a + n;
  uint64_t* u = b + n;
  uint64_t* v = u + n;
  std::memcpy(a, y, static_cast<size_t>(n) * 8);
  std::memcpy(b, m, static_cast<size_t>(n) * 8);
  u[0] = 1;
  // Invariants: a ≡ y·u and b ≡ y·v (mod m); 2·len(m) - 1 steps bring b to gcd(y, m) and a
  // to 0, and once there, further steps change neither b nor v. One batch is spare.
  uint32_t batches = (2 * modulus_bits - 1 + kBatch - 1) / kBatch + 1;
  for (uint32_t batch = 0; batch < batches; ++batch) {
    u128 xa = 0, xb = 0;
    Approximate(a, b, n, &xa, &xb);
    Factors k = Steps(xa, xb);
    uint64_t negative_a = 0, negative_b = 0;
    UpdateValues(a, b, n, k, &negative_a, &negative_b);
    int64_t sign_a = static_cast<int64_t>(negative_a) | 1;
    int64_t sign_b = static_cast<int64_t>(negative_b) | 1;
    k = Factors{k.f0 * sign_a, k.g0 * sign_a, k.f1 * sign_b, k.g1 * sign_b};
    UpdateCofactors(u, v, m, n, mu, k);
  }
  uint64_t not_one = b[0] ^ 1;
  for (int32_t i = 1; i < n; ++i) not_one |= b[i];
  std::memcpy(out, v, static_cast<size_t>(n) * 8);
  TkFree(block);  // wiped on release
  return not_one == 0;
}

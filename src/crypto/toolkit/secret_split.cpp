// The field arithmetic of secret splitting: shares are polynomial values, joining is
// interpolation at zero. Products run the same eight steps whatever their operands, without
// a branch or a table read that follows them, as the secret's bytes pass through them;
// nothing is allocated.
#include "crypto/toolkit/secret_split.h"

#include <cstdint>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/status.h"

namespace {

// a·b in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, by shifts and masks.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint32_t x = a;
  uint32_t y = b;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r ^= x & (0u - (y & 1u));
    y >>= 1;
    x <<= 1;
    x ^= 0x11Du & (0u - (x >> 8));
  }
  return static_cast<uint8_t>(r);
}

// a⁻¹ = a^254 (0 for 0), by a fixed chain of squares and products.
constexpr uint8_t Inverse(uint8_t a) {
  uint8_t result = 1;
  uint8_t power = a;  // a^(2^i)
  for (int i = 1; i < 8; ++i) {
    power = Mul(power, power);
    result = Mul(result, power);  // 254 = 2 + 4 + ... + 128
  }
  return result;
}

static_assert(Mul(0x80, 2) == 0x1D && Mul(3, 3) == 5 && Inverse(1) == 1 && Inverse(0) == 0);
static_assert(Mul(Inverse(0x53), 0x53) == 1 && Mul(Inverse(0xFF), 0xFF) == 1);

}  // namespace

uint32_t TkSplitInit(TkSplitState* state, int32_t threshold, const uint8_t* coefficients) {
  if (threshold < 2 || threshold > 255) return kTkIntBadParameter;
  state->coefficients = coefficients;
  state->threshold = static_cast<uint32_t>(threshold);
  state->next = 1;
  return 0;
}

uint32_t TkSplitMakeShare(TkSplitState* state, uint8_t* out, const uint8_t* secret,
                          uint32_t length) {
  if (state->next > 255) return kTkIntShareCeiling;
  auto x = static_cast<uint8_t>(state->next);
  uint32_t degree = state->threshold - 1;
  uint8_t powers[255];
  powers[0] = x;  // powers[k - 1] = x^k
  for (uint32_t k = 1; k < degree; ++k) powers[k] = Mul(powers[k - 1], x);
  const uint8_t* c = state->coefficients;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t y = secret[i];
    for (uint32_t k = 0; k < degree; ++k) y ^= Mul(*c++, powers[k]);
    out[i] = y;
  }
  out[length] = x;
  ++state->next;
  TkWipe(powers, sizeof powers);
  return 0;
}

uint32_t TkSplitWeights(const uint8_t* indexes, uint32_t count, uint8_t* weights) {
  // w_j is the product over m != j of x_m / (x_m + x_j); a repeated index has no inverse.
  for (uint32_t j = 0; j < count; ++j) {
    uint8_t numerator = 1, denominator = 1;
    for (uint32_t m = 0; m < count; ++m) {
      if (m == j) continue;
      numerator = Mul(numerator, indexes[m]);
      denominator = Mul(denominator, static_cast<uint8_t>(indexes[m] ^ indexes[j]));
    }
    weights[j] = Mul(numerator, Inverse(denominator));
  }
  // The weights must reproduce P(0) for every polynomial of degree below k: sum w_j x_j^m is 1
  // for m = 0 and 0 above.
  uint8_t powers[255];
  for (uint32_t j = 0; j < count; ++j) powers[j] = 1;
  for (uint32_t m = 0; m < count; ++m) {
    uint8_t sum = 0;
    for (uint32_t j = 0; j < count; ++j) {
      sum ^= Mul(weights[j], powers[j]);
      powers[j] = Mul(powers[j], indexes[j]);
    }
    if (sum != (m == 0 ? 1 : 0)) return kTkIntBadData;
  }
  return 0;
}

uint32_t TkSplitJoin(uint8_t* secret, uint32_t count, uint32_t share_length,
                     const uint8_t* shares) {
  uint8_t indexes[255];
  uint8_t weights[255];
  if (count == 0 || count > 255 || share_length == 0) return kTkIntBadData;
  for (uint32_t j = 0; j < count; ++j) indexes[j] = shares[j * share_length + share_length - 1];
  uint32_t internal = TkSplitWeights(indexes, count, weights);
  if (internal == 0) {
    for (uint32_t b = 0; b + 1 < share_length; ++b) {
      uint8_t sum = 0;
      for (uint32_t j = 0; j < count; ++j) sum ^= Mul(weights[j], shares[j * share_length + b]);
      secret[b] = sum;
    }
  }
  TkWipe(weights, sizeof weights);
  return internal;
}

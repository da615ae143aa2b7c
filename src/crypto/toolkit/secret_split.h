// Threshold secret splitting over GF(2^8) (polynomial 0x11D, generator 2), byte by byte:
// any t shares of a secret give it back. A share of an n-byte secret is n + 1 bytes, the
// polynomial values of the secret bytes followed by the share's index (1 to 255).
#pragma once

#include <cstdint>

// Internal code past the 255th share.
inline constexpr uint32_t kTkIntShareCeiling = 14;

struct TkSplitState {
  const uint8_t* coefficients;  // t - 1 per secret byte, degrees 1 to t - 1; owned by the caller
  uint32_t threshold;
  uint32_t next;  // the index of the next share
};

// 15 when t is below 2 or above 255.
uint32_t TkSplitInit(TkSplitState* state, int32_t threshold, const uint8_t* coefficients);
// Writes share number next (n + 1 bytes) and counts on; 14 past the 255th share.
uint32_t TkSplitMakeShare(TkSplitState* state, uint8_t* out, const uint8_t* secret,
                          uint32_t length);
// The Lagrange weights at zero of k share indexes; 5 when they give none (an index repeated).
uint32_t TkSplitWeights(const uint8_t* indexes, uint32_t count, uint8_t* weights);
// The secret (share_length - 1 bytes) from k consecutive shares; 5 from the weights.
uint32_t TkSplitJoin(uint8_t* secret, uint32_t count, uint32_t share_length, const uint8_t* shares);

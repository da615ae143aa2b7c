// Inverses modulo an odd number at a fixed width, in time that depends on the widths only.
#pragma once

#include <cstdint>

// out = y⁻¹ mod m for y < m, m odd of n words and modulus_bits bits, mu = -m⁻¹ mod 2^64.
// False when y and m are not coprime (or no memory could be had); out is then unspecified.
bool TkWordsModInverseOdd(uint64_t* out, const uint64_t* y, const uint64_t* m, int32_t n,
                          uint64_t mu, uint32_t modulus_bits);

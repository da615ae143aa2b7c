// Probable primes: trial division by the primes below 1700, then Miller-Rabin. Below 2^64
// the twelve prime bases up to 37 decide exactly; above, base 2 and bases drawn from SHA-256
// of the number and a counter, so a composite would have to be built against the very bases
// that it chooses itself.
#include <cstring>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/sha256.h"

namespace {

using u128 = unsigned __int128;

// Decides primality in stages, cheapest first. TkBigIsProbablePrime tries the small primes, then
// writes x - 1 as d·2^s and has StrongProbablePrime test one base after another; a single failed
// base ends the test as composite. The verdict travels through a pointer apart from the error
// code, so a code of 0 alone does not mean prime. This constant replaces a round count of 0.
constexpr uint32_t kDefaultRounds = 40;

// The primes below 1700.
uint32_t SmallPrimes(uint16_t* out) {
  uint32_t count = 0;
  for (uint16_t candidate = 2; candidate < 1700; ++candidate) {
    bool prime = true;
    // Only primes up to the square root need trying, and equality counts: 49 is caught by 7 alone.
    for (uint32_t i = 0; i < count && out[i] * out[i] <= candidate; ++i) {
      if (candidate % out[i] == 0) {
        prime = false;
        break;
      }
    }
    if (prime) out[count++] = candidate;
  }
  return count;
}

// Works from the top word down, keeping r below p. In decimal digits, 123 mod 7 goes 1, then 12
// mod 7 = 5, then 53 mod 7 = 4. p must not be 0.
uint64_t ModWord(const TkBigInt* x, uint64_t p) {
  uint64_t r = 0;
  for (int32_t i = x->length - 1; i >= 0; --i)
    r = static_cast<uint64_t>(((u128{r} << 64) | x->words[i]) % p);
  return r;
}

// One round with base a: 1 when x passes (is a strong probable prime to base a).
uint32_t StrongProbablePrime(const TkBigInt* x, const TkBigInt* x_minus_one, const TkBigInt* d,
                             int32_t s, const TkBigInt* a, uint32_t* passes) {
  TkTempInt y, square;
  *passes = 0;
  uint32_t code = TkBigModExp(a, d, x, &y, nullptr);
  if (code != 0) return code;
  if ((y.length == 1 && y.words[0] == 1) || TkBigCompare(&y, x_minus_one) == 0) {
    *passes = 1;
    return 0;
  }
  // At most s - 1 squarings follow. For x = 13 and a = 2, d = 3 and s = 2: 8 is neither 1 nor 12,
  // but 64 mod 13 = 12 passes.
  for (int32_t i = 1; i < s; ++i) {
    code = TkBigModMul(&y, &y, x, &square);
    if (code != 0) return code;
    TkBigSwap(&y, &square);
    if (TkBigCompare(&y, x_minus_one) == 0) {
      *passes = 1;
      return 0;
    }
    // Reaching 1 without passing x - 1 shows a square root of 1 other than ±1, which no prime has.
    // For x = 341 and a = 2, 32 squares to 1024, which is 1 mod 341.
    if (y.length == 1 && y.words[0] == 1) return 0;
  }
  return 0;
}

// A base in [2, x - 2] from SHA-256 over x's bytes and the counter, as many blocks as x has.
uint32_t DerivedBase(const TkBigInt* x, const TkBigInt* x_minus_three, uint32_t counter,
                     TkBigInt* base) {
  uint32_t count = 0;
  TkBigToBytes(x, 0, &count, nullptr);
  auto* bytes = static_cast<uint8_t*>(TkMalloc(count + 40));
  if (bytes == nullptr) return kTkArithNoMemory;
  uint32_t code = TkBigToBytes(x, count, &count, bytes);
  // Eight bytes more than x has keep the remainder below close to evenly spread.
  uint32_t wanted = count + 8;
  // Whole 32-byte digests are written, so the last may run past wanted. For 256 bytes of x, wanted
  // is 264 and the ninth digest ends at 288.
  auto* stream = static_cast<uint8_t*>(TkMalloc(wanted + 32));
  if (stream == nullptr) {
    TkFree(bytes);
    return kTkArithNoMemory;
  }
  for (uint32_t block = 0; code == 0 && 32 * block < wanted; ++block) {
    TkSha256Context sha;
    std::memset(&sha, 0, sizeof sha);
    TkSha256Init(&sha);
    // Counter and block number go in front of x, so each round and each block hashes a different
    // input.
    const uint8_t tag[8] = {
        static_cast<uint8_t>(counter >> 24), static_cast<uint8_t>(counter >> 16),
        static_cast<uint8_t>(counter >> 8),  static_cast<uint8_t>(counter),
        static_cast<uint8_t>(block >> 24),   static_cast<uint8_t>(block >> 16),
        static_cast<uint8_t>(block >> 8),    static_cast<uint8_t>(block)};
    TkSha256Update(&sha, tag, sizeof tag);
    TkSha256Update(&sha, bytes, count);
    TkSha256Final(&sha, stream + 32 * block);
  }
  TkTempInt wide;
  if (code == 0) code = TkBigFromBytes(stream, wanted, &wide);
  // The remainder lies in 0 to x - 4, and adding 2 moves it to 2 to x - 2. For x = 13 that is 2 to
  // 11.
  if (code == 0) code = TkBigMod(&wide, x_minus_three, base);
  if (code == 0) code = TkBigAddWord(2, base);
  TkFree(stream);
  TkFree(bytes);
  return code;
}

}  // namespace

extern "C" uint32_t TkBigIsProbablePrime(const TkBigInt* x, uint32_t rounds, uint32_t* prime) {
  *prime = 0;
  if (x->length < 1 || (x->length == 1 && x->words[0] < 2)) return 0;
  // There are 266 primes below 1700, so 300 slots hold them.
  uint16_t small[300];
  uint32_t small_count = SmallPrimes(small);
  for (uint32_t i = 0; i < small_count; ++i) {
    if (ModWord(x, small[i]) == 0) {
      *prime = (x->length == 1 && x->words[0] == small[i]) ? 1 : 0;
      return 0;
    }
  }
  uint64_t largest = small[small_count - 1];
  // A composite below 1699² = 2886601 has a prime factor below 1699, which the loop above would
  // have found.
  if (x->length == 1 && x->words[0] < largest * largest) {
    *prime = 1;
    return 0;
  }
  TkTempInt x_minus_one, d, base, x_minus_three;
  uint32_t code = TkBigCopy(x, &x_minus_one);
  if (code == 0) code = TkBigSubWord(1, &x_minus_one);
  if (code == 0) code = TkBigCopy(&x_minus_one, &d);
  if (code != 0) return code;
  int32_t s = 0;
  // x is odd here, since 2 did not divide it, so x - 1 is even and not zero: the loop ends and s
  // is at least 1.
  while (TkBigIsEven(&d)) {
    TkBigHalve(&d);
    ++s;
  }
  uint32_t passes = 0;
  if (x->length == 1) {
    // These twelve bases decide every number below 3.3·10^24.
    const uint64_t kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (uint64_t b : kBases) {
      code = TkBigSetWord(b, &base);
      if (code == 0) code = StrongProbablePrime(x, &x_minus_one, &d, s, &base, &passes);
      if (code != 0 || passes == 0) return code;
    }
    *prime = 1;
    return 0;
  }
  code = TkBigSetWord(2, &base);
  if (code == 0) code = StrongProbablePrime(x, &x_minus_one, &d, s, &base, &passes);
  if (code != 0 || passes == 0) return code;
  // x has at least two words here, so subtracting 3 cannot go below zero.
  code = TkBigCopy(x, &x_minus_three);
  if (code == 0) code = TkBigSubWord(3, &x_minus_three);
  if (code != 0) return code;
  if (rounds == 0) rounds = kDefaultRounds;
  for (uint32_t round = 0; round < rounds; ++round) {
    // The round number is the counter, so the same x meets the same bases on every call.
    code = DerivedBase(x, &x_minus_three, round, &base);
    if (code == 0) code = StrongProbablePrime(x, &x_minus_one, &d, s, &base, &passes);
    if (code != 0 || passes == 0) return code;
  }
  *prime = 1;
  return 0;
}

// Private-key exponentiation over the primes by the Chinese remainder theorem (Garner's
// recombination, any number of primes) and the blinding pairs of RSA private operations.
// Everything that touches the primes, exponents and coefficients runs at fixed widths in
// constant time (mont_field.h).
#pragma once

#include <cstdint>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/md5.h"
#include "crypto/toolkit/mont_field.h"
#include "crypto/toolkit/random.h"
#include "crypto/toolkit/rsa_key_info.h"

// The prime data one key needs for its private operations, prepared once.
struct TkCrtPrime {
  TkMontField field;
  uint64_t* exponent;  // exponentWords words
  int32_t exponentWords;
  uint64_t* coefficient;  // in Montgomery form; joins this prime to those before it
  uint64_t* result;       // c^exponent mod prime
  uint64_t* work;
};

struct TkCrtKey {
  uint32_t count;
  TkCrtPrime* primes;  // in the order of the recombination: second prime, first, then the rest
  int32_t totalWords;  // sum of the primes' widths
  uint64_t* work;      // the input and the running sum and product of the recombination
};

uint32_t TkCrtKeyInit(TkCrtKey* key, uint32_t k, const TkBigInt* primes, const TkBigInt* exponents,
                      const TkBigInt* coefficients);
void TkCrtKeyFree(TkCrtKey* key);
// y = c^d mod (r_1·...·r_k) for c of c_words words; y receives totalWords words.
uint32_t TkCrtKeyExpWords(TkCrtKey* key, const uint64_t* c, int32_t c_words, uint64_t* y,
                          TkCallContext* cc);
uint32_t TkCrtKeyExp(TkCrtKey* key, const TkBigInt* c, TkBigInt* y, TkCallContext* cc);

// The generator of blinding values: the hash generator over MD5.
struct TkBlindGen {
  TkHashGenState generator;
  uint8_t buffers[48];
  TkMd5Context md5;
};

void TkBlindGenInit(TkBlindGen* generator);
void TkBlindGenBytes(TkBlindGen* generator, uint8_t* buffer, uint32_t count);

// The pair made from the key alone, written big-endian at the widths of the two items.
uint32_t TkRsaFixedBlinding(const TkRsaPrivateKeyValue* key, TkItem* a, TkItem* b);

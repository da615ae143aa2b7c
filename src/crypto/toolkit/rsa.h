// Raw RSA: the private-key operation (any number of primes, by the Chinese remainder theorem,
// always blinded) and the public-key operation, over modulus-length blocks, with the info
// types and implementations that the choosers offer for them.
#pragma once

#include <cstdint>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/mont_field.h"
#include "crypto/toolkit/rsa_crt.h"
#include "crypto/toolkit/toolkit_rsa.h"
#include "crypto/toolkit/types.h"

// The arithmetic the operations go through; each entry may be replaced, and the toolkit
// always takes the defaults.
struct TkRsaArithmetic {
  uint32_t (*modExp)(const TkBigInt* x, const TkBigInt* e, const TkBigInt* m, TkBigInt* r,
                     TkCallContext* cc);
  uint32_t (*crtExp2)(const TkBigInt* c, const TkBigInt* p, const TkBigInt* q, const TkBigInt* dp,
                      const TkBigInt* dq, const TkBigInt* qinv, TkBigInt* y, TkCallContext* cc);
  uint32_t (*crtExp)(const TkBigInt* c, uint32_t k, const TkBigInt* primes,
                     const TkBigInt* exponents, const TkBigInt* coefficients, TkBigInt* y,
                     TkCallContext* cc);
  uint32_t (*modInverse)(const TkBigInt* a, const TkBigInt* m, TkBigInt* r);
  uint32_t (*mod)(const TkBigInt* a, const TkBigInt* m, TkBigInt* r);
  uint32_t (*gcd)(const TkBigInt* a, const TkBigInt* b, TkBigInt* g);
  uint32_t (*modMul)(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m, TkBigInt* r);
};

// Each entry of given (or the whole table when given is null) that is null takes the default.
void TkRsaSetArithmetic(TkRsaArithmetic* table, const TkRsaArithmetic* given);

// Modulus-length blocks collected across Updates.
struct TkRsaBlocks {
  uint32_t modulusBytes;
  uint8_t* block;
  uint32_t buffered;
};

// The key prepared at fixed widths for the default arithmetic: the primes, the modulus, and
// the blinding pair in the modulus's Montgomery form.
struct TkRsaPrepared {
  TkCrtKey crt;
  TkMontField modulus;
  uint64_t* blindA;  // A·R mod n (a fixed pair, or the pair of the current block)
  uint64_t* blindB;
  uint64_t* x;
  uint64_t* y;
};

struct TkRsaPrivateContext {
  uint32_t mode;  // 1: a pair per block from the key and the block; 2: the key's fixed pair
  TkRsaBlocks blocks;
  uint32_t primes;
  TkBigInt A, B, n, e, d;
  TkBigInt* P;  // k primes, k CRT exponents, k - 1 coefficients, behind the context
  TkBigInt* Dp;
  TkBigInt* C;
  TkRsaArithmetic arithmetic;
  TkRsaPrepared* prepared;  // null when the arithmetic was replaced
  // Mode 2: the key's pair, squared after every block and kept there, so that no two blocks,
  // of one operation or of the next, are blinded alike.
  TkRsaBlindingPairValue* pair;
};

struct TkRsaPublicContext {
  TkRsaBlocks blocks;
  TkBigInt n, e;
  TkRsaArithmetic arithmetic;
};

// Implementation entries; results are internal codes.
uint32_t TkRsaPrivateInit(TkRsaPrivateContext* context, const void* key_value, uint32_t mode);
uint32_t TkRsaPrivateUpdate(TkRsaPrivateContext* context, uint8_t* out, uint32_t* out_length,
                            uint32_t size, const uint8_t* in, uint32_t in_length,
                            TkCallContext* cc);
uint32_t TkRsaPrivateBlock(TkRsaPrivateContext* context, uint8_t* out, uint32_t* out_length,
                           uint32_t size, const uint8_t* block, TkCallContext* cc);
uint32_t TkRsaPublicInit(TkRsaPublicContext* context, const void* key_value);
uint32_t TkRsaPublicUpdate(TkRsaPublicContext* context, uint8_t* out, uint32_t* out_length,
                           uint32_t size, const uint8_t* in, uint32_t in_length, TkCallContext* cc);
uint32_t TkRsaPublicBlock(TkRsaPublicContext* context, uint8_t* out, uint32_t* out_length,
                          uint32_t size, const uint8_t* block, TkCallContext* cc);
// 0, or 6 when input is left over.
uint32_t TkRsaFinal(TkRsaBlocks* blocks);
void TkRsaPrivateCleanup(TkRsaPrivateContext* context);
void TkRsaPublicCleanup(TkRsaPublicContext* context);

// The raw algorithms' records, on which the padded RSA types build their method objects.
extern const TkAlgInfoRecord kTkRsaPrivateRecord;
extern const TkAlgInfoRecord kTkRsaPublicRecord;

// Exponentiation modulo a product of primes by the Chinese remainder theorem, and RSA
// blinding pairs. The recombination follows Garner: with the computation order s_1 = q,
// s_2 = p, s_3 ..., y = m_1 and, for each further prime, y += M·(((m_i − y) mod s_i)·c_i mod
// s_i), M the product of the primes before. All of it runs at the primes' fixed widths.
#include "crypto/toolkit/rsa_crt.h"

#include <cstring>

#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/memory.h"

namespace {

// The key's index of the prime at a place of the computation order.
uint32_t KeyIndex(uint32_t place, uint32_t k) {
  if (k < 2 || place > 1) return place;
  return 1 - place;
}

uint32_t PreparePrime(TkCrtPrime* prime, const TkBigInt* modulus, const TkBigInt* exponent,
                      const TkBigInt* coefficient) {
  uint32_t code = TkMontFieldInit(&prime->field, modulus);
  if (code != 0) return code;
  int32_t n = prime->field.n;
  int32_t exponent_words = exponent->length > n ? exponent->length : n;
  uint64_t words = uint64_t{static_cast<uint32_t>(exponent_words)} + 4 * static_cast<uint64_t>(n);
  if (words * 8 > UINT32_MAX) return kTkArithNoMemory;
  auto* block = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(words * 8)));
  if (block == nullptr) return kTkArithNoMemory;
  std::memset(block, 0, words * 8);
  prime->exponent = block;
  prime->exponentWords = exponent_words;
  prime->coefficient = block + exponent_words;
  prime->result = prime->coefficient + n;
  prime->work = prime->result + n;
  if (exponent->length > 0) {
    std::memcpy(prime->exponent, exponent->words, static_cast<size_t>(exponent->length) * 8);
  }
  if (coefficient != nullptr && coefficient->length > 0) {
    TkMontFieldReduce(&prime->field, prime->work, coefficient->words, coefficient->length);
    TkMontFieldEnter(&prime->field, prime->coefficient, prime->work);
    TkWipe(prime->work, static_cast<uint64_t>(n) * 8);
  }
  return 0;
}

void ReleasePrime(TkCrtPrime* prime) {
  TkMontFieldFree(&prime->field);
  TkFree(prime->exponent);  // the prime's block, wiped on release
  std::memset(prime, 0, sizeof *prime);
}

TkBlindGen* BlindOwner(TkHashGenState* generator) {
  return reinterpret_cast<TkBlindGen*>(generator);
}

void BlindGenUpdate(TkHashGenState* generator, const uint8_t* bytes, uint32_t count) {
  TkMd5Update(&BlindOwner(generator)->md5, bytes, count);
}

void BlindGenFinal(TkHashGenState* generator, uint8_t* out) {
  TkMd5Final(&BlindOwner(generator)->md5, out);
}

constexpr TkHashGenOps kTkBlindGenMethods = {BlindGenUpdate, BlindGenFinal};

// An r of one byte is always zero, so no draw could ever be inverted: the attempts are few.
constexpr int kBlindingAttempts = 64;

// The modulus-length form of x: its minimal bytes first, zeros after them.
uint32_t PaddedBytes(const TkBigInt* x, uint8_t* buffer, uint32_t length) {
  std::memset(buffer, 0, length);
  uint32_t count = 0;
  return TkBigToBytes(x, length, &count, buffer);
}

// The words of x at the field's width (x has no more words than the modulus).
void FieldWords(const TkMontField* field, const TkBigInt* x, uint64_t* out) {
  std::memset(out, 0, static_cast<size_t>(field->n) * 8);
  int32_t used = x->length < field->n ? x->length : field->n;
  if (used > 0) std::memcpy(out, x->words, static_cast<size_t>(used) * 8);
}

uint32_t FromFieldWords(const TkMontField* field, const uint64_t* words, TkBigInt* x) {
  uint32_t code = TkBigReserve(field->n, x);
  if (code != 0) return code;
  std::memcpy(x->words, words, static_cast<size_t>(field->n) * 8);
  x->length = field->n;
  TkBigNormaliseFrom(x->length - 1, x);
  return 0;
}

// A = r^e and B = r⁻¹ mod n from the secret draw r, without a branch or a memory access that
// follows r: the power runs at n's fixed width, and the inversion, whose steps follow its
// operand, inverts t = r·s for a second secret draw s and gives B = t⁻¹·s. When t has no
// inverse (r or s shares a factor with n), r alone is tried, as without the mask.
uint32_t MaskedPair(const TkBigInt* r, const TkBigInt* s, const TkBigInt* e, const TkBigInt* n,
                    TkBigInt* a, TkBigInt* b) {
  TkMontField field;
  if (TkMontFieldInit(&field, n) != 0) {
    // An even modulus has no fixed-width field; no RSA key has one.
    uint32_t code = TkBigModExp(r, e, n, a, nullptr);
    return code != 0 ? code : TkBigModInverse(r, n, b);
  }
  int32_t width = field.n;
  auto* words = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(4 * width) * 8));
  if (words == nullptr) {
    TkMontFieldFree(&field);
    return kTkArithNoMemory;
  }
  uint64_t* rw = words;
  uint64_t* sw = words + width;
  uint64_t* x = words + 2 * width;
  uint64_t* y = words + 3 * width;
  TkTempInt t, inverse;
  FieldWords(&field, r, rw);
  FieldWords(&field, s, sw);
  uint32_t code = TkMontFieldExp(&field, y, rw, e->words, e->length, nullptr);
  if (code == 0) code = FromFieldWords(&field, y, a);
  if (code == 0) {
    TkMontFieldEnter(&field, x, rw);  // r·R, so that the product leaves R behind
    TkMontFieldMul(&field, y, x, sw);
    TkMontFieldCanonical(&field, y);
    code = FromFieldWords(&field, y, &t);
  }
  if (code == 0) code = TkBigModInverse(&t, n, &inverse);
  if (code == 0) {
    FieldWords(&field, &inverse, y);
    TkMontFieldEnter(&field, x, y);
    TkMontFieldMul(&field, y, x, sw);
    TkMontFieldCanonical(&field, y);
    code = FromFieldWords(&field, y, b);
  } else if (code == kTkArithNotInvertible) {
    code = TkBigModInverse(r, n, b);
  }
  TkWipe(words, static_cast<uint64_t>(4 * width) * 8);
  TkFree(words);
  TkMontFieldFree(&field);
  return code;
}

}  // namespace

uint32_t TkCrtKeyInit(TkCrtKey* key, uint32_t k, const TkBigInt* primes, const TkBigInt* exponents,
                      const TkBigInt* coefficients) {
  std::memset(key, 0, sizeof *key);
  if (k < 1) return 257;
  key->primes = static_cast<TkCrtPrime*>(TkMalloc(k * sizeof(TkCrtPrime)));
  if (key->primes == nullptr) return kTkArithNoMemory;
  std::memset(key->primes, 0, k * sizeof(TkCrtPrime));
  key->count = k;
  uint32_t code = 0;
  int64_t total = 0;
  for (uint32_t place = 0; place < k && code == 0; ++place) {
    uint32_t index = KeyIndex(place, k);
    // The coefficient joining the prime at place i (i >= 1) is the key's coefficient i - 1.
    const TkBigInt* coefficient = place > 0 ? &coefficients[place - 1] : nullptr;
    code = PreparePrime(&key->primes[place], &primes[index], &exponents[index], coefficient);
    total += key->primes[place].field.n;
  }
  if (code == 0 && 3 * (total + 1) * 8 > UINT32_MAX) code = kTkArithNoMemory;
  if (code == 0) {
    key->totalWords = static_cast<int32_t>(total);
    uint32_t bytes = static_cast<uint32_t>(3 * (total + 1) * 8);
    key->work = static_cast<uint64_t*>(TkMalloc(bytes));
    if (key->work == nullptr) code = kTkArithNoMemory;
  }
  if (code != 0) TkCrtKeyFree(key);
  return code;
}

void TkCrtKeyFree(TkCrtKey* key) {
  for (uint32_t i = 0; i < key->count; ++i) ReleasePrime(&key->primes[i]);
  TkFree(key->primes);
  TkFree(key->work);  // wiped on release
  std::memset(key, 0, sizeof *key);
}

uint32_t TkCrtKeyExpWords(TkCrtKey* key, const uint64_t* c, int32_t c_words, uint64_t* y,
                          TkCallContext* cc) {
  for (uint32_t i = 0; i < key->count; ++i) {
    TkCrtPrime* prime = &key->primes[i];
    TkMontFieldReduce(&prime->field, prime->work, c, c_words);
    uint32_t code = TkMontFieldExp(&prime->field, prime->result, prime->work, prime->exponent,
                                   prime->exponentWords, cc);
    if (code != 0) return code;
  }
  int32_t total = key->totalWords;
  uint64_t* sum = key->work;
  uint64_t* product = sum + total + 1;
  uint64_t* scratch = product + total + 1;
  std::memset(key->work, 0, static_cast<size_t>(3 * (total + 1)) * 8);
  TkCrtPrime* first = &key->primes[0];
  int32_t width = first->field.n;
  std::memcpy(sum, first->result, static_cast<size_t>(width) * 8);
  std::memcpy(product, first->field.m, static_cast<size_t>(width) * 8);
  for (uint32_t i = 1; i < key->count; ++i) {
    TkCrtPrime* prime = &key->primes[i];
    TkMontField* field = &prime->field;
    int32_t n = field->n;
    uint64_t* h = prime->work;
    TkMontFieldReduce(field, h, sum, width);
    TkMontFieldSub(field, h, prime->result, h);
    TkMontFieldMul(field, h, h, prime->coefficient);
    TkMontFieldCanonical(field, h);
    TkWordsMulRect(scratch, product, width, h, n);
    TkWordsAdd(sum, sum, scratch, width + n);
    if (i + 1 < key->count) {
      TkWordsMulRect(scratch, product, width, field->m, n);
      std::memcpy(product, scratch, static_cast<size_t>(width + n) * 8);
    }
    width += n;
  }
  std::memcpy(y, sum, static_cast<size_t>(width) * 8);
  TkWipe(key->work, static_cast<uint64_t>(3 * (total + 1)) * 8);
  for (uint32_t i = 0; i < key->count; ++i) {
    TkWipe(key->primes[i].result, static_cast<uint64_t>(key->primes[i].field.n) * 8);
    TkWipe(key->primes[i].work, static_cast<uint64_t>(2 * key->primes[i].field.n) * 8);
  }
  return 0;
}

uint32_t TkCrtKeyExp(TkCrtKey* key, const TkBigInt* c, TkBigInt* y, TkCallContext* cc) {
  uint32_t code = TkBigReserve(key->totalWords, y);
  if (code != 0) return code;
  code = TkCrtKeyExpWords(key, c->words, c->length, y->words, cc);
  if (code != 0) return code;
  y->length = key->totalWords;
  TkBigNormaliseFrom(y->length - 1, y);
  return 0;
}

void TkBlindGenInit(TkBlindGen* generator) {
  TkHashGenInit(&generator->generator, 16, generator->buffers);
  TkMd5Init(&generator->md5);
  generator->generator.hash = &kTkBlindGenMethods;
}

void TkBlindGenBytes(TkBlindGen* generator, uint8_t* buffer, uint32_t count) {
  TkHashGenGenerate(&generator->generator, buffer, count);
}

extern "C" {

uint32_t TkBigCrtExp(const TkBigInt* c, uint32_t k, const TkBigInt* primes,
                     const TkBigInt* exponents, const TkBigInt* coefficients, TkBigInt* y,
                     TkCallContext* cc) {
  if (TkCallContextCheck(cc) != 0) return kTkArithStopped;
  TkCrtKey key;
  uint32_t code = TkCrtKeyInit(&key, k, primes, exponents, coefficients);
  if (code != 0) return code;
  code = TkCrtKeyExp(&key, c, y, cc);
  TkCrtKeyFree(&key);
  return code;
}

uint32_t TkBigCrtExp2(const TkBigInt* c, const TkBigInt* p, const TkBigInt* q, const TkBigInt* dp,
                      const TkBigInt* dq, const TkBigInt* qinv, TkBigInt* y, TkCallContext* cc) {
  // The records are copied; their word arrays are shared.
  const TkBigInt primes[2] = {*p, *q};
  const TkBigInt exponents[2] = {*dp, *dq};
  return TkBigCrtExp(c, 2, primes, exponents, qinv, y, cc);
}

uint32_t TkRsaBlindingPair(const TkBigInt* p, const TkBigInt* q, const uint8_t* input,
                           uint32_t input_length, const TkBigInt* e, const TkBigInt* n, TkBigInt* a,
                           TkBigInt* b) {
  uint32_t length = static_cast<uint32_t>((TkBigBitLength(n) + 7) / 8);
  auto* buffer = static_cast<uint8_t*>(TkMalloc(length));
  if (buffer == nullptr) return kTkArithNoMemory;
  TkMd5Context md5;
  uint8_t digest[16];
  TkBlindGen generator;
  TkBlindGen mask_generator;
  TkTempInt r, s;
  // D = MD5(P ‖ MD5(Q ‖ input)), P and Q the primes in modulus-length form.
  uint32_t code = PaddedBytes(q, buffer, length);
  if (code == 0) {
    TkMd5Init(&md5);
    TkMd5Update(&md5, buffer, length);
    if (input != nullptr && input_length != 0) TkMd5Update(&md5, input, input_length);
    TkMd5Final(&md5, digest);
    code = PaddedBytes(p, buffer, length);
  }
  if (code == 0) {
    TkMd5Update(&md5, buffer, length);
    TkMd5Update(&md5, digest, sizeof digest);
    TkMd5Final(&md5, digest);
    TkBlindGenInit(&generator);
    TkHashGenSeed(&generator.generator, digest, sizeof digest);
    // The mask's generator is seeded from D and one more byte, so r's draws stay as they are.
    static constexpr uint8_t kMaskTag = 1;
    TkMd5Init(&md5);
    TkMd5Update(&md5, digest, sizeof digest);
    TkMd5Update(&md5, &kMaskTag, 1);
    TkMd5Final(&md5, digest);
    TkBlindGenInit(&mask_generator);
    TkHashGenSeed(&mask_generator.generator, digest, sizeof digest);
    code = kTkArithNotInvertible;
    for (int attempt = 0; attempt < kBlindingAttempts && code == kTkArithNotInvertible; ++attempt) {
      TkBlindGenBytes(&generator, buffer, length);
      buffer[0] = 0;  // r < n
      code = TkBigFromBytes(buffer, length, &r);
      if (code == 0) {
        TkBlindGenBytes(&mask_generator, buffer, length);
        buffer[0] = 0;  // s < n
        code = TkBigFromBytes(buffer, length, &s);
      }
      if (code == 0) code = MaskedPair(&r, &s, e, n, a, b);
    }
  }
  TkWipe(&md5, sizeof md5);
  TkWipe(&generator, sizeof generator);
  TkWipe(&mask_generator, sizeof mask_generator);
  TkWipe(digest, sizeof digest);
  TkFree(buffer);  // wiped on release
  return code;
}

}  // extern "C"

uint32_t TkRsaFixedBlinding(const TkRsaPrivateKeyValue* key, TkItem* a, TkItem* b) {
  TkTempInt p, q, e, n, pair_a, pair_b;
  uint32_t code = TkBigFromBytes(key->primes[0].data, key->primes[0].length, &p);
  if (code == 0) code = TkBigFromBytes(key->primes[1].data, key->primes[1].length, &q);
  if (code == 0) code = TkBigFromBytes(key->publicExponent.data, key->publicExponent.length, &e);
  if (code == 0) code = TkBigFromBytes(key->modulus.data, key->modulus.length, &n);
  if (code == 0) code = TkRsaBlindingPair(&p, &q, nullptr, 0, &e, &n, &pair_a, &pair_b);
  uint32_t count = 0;
  if (code == 0) code = TkBigToFixedBytes(&pair_a, a->length, a->length, &count, a->data);
  if (code == 0) a->length = count;
  if (code == 0) code = TkBigToFixedBytes(&pair_b, b->length, b->length, &count, b->data);
  if (code == 0) b->length = count;
  return code;
}

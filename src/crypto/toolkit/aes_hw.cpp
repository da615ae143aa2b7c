// AES on the processor's AES instructions: single blocks, CBC over many blocks (decryption
// eight blocks at a time, since its blocks do not depend on each other), and the two steps of
// the key expansion that would otherwise look up tables by key bytes. The round-key words are
// laid out in the block's byte order, so the instructions read the expanded key as it stands.
#include <cstdint>

#include "crypto/toolkit/aes.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define TK_AES_TARGET __attribute__((target("aes,sse4.1")))

namespace {

TK_AES_TARGET inline __m128i RoundKey(const TkAesKey* key, int round) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(key->roundKeys + 4 * round));
}

TK_AES_TARGET inline __m128i EncryptOne(const TkAesKey* key, __m128i x) {
  x = _mm_xor_si128(x, RoundKey(key, 0));
  for (int r = 1; r < key->rounds; ++r) x = _mm_aesenc_si128(x, RoundKey(key, r));
  return _mm_aesenclast_si128(x, RoundKey(key, key->rounds));
}

TK_AES_TARGET inline __m128i DecryptOne(const TkAesKey* key, __m128i x) {
  x = _mm_xor_si128(x, RoundKey(key, 0));
  for (int r = 1; r < key->rounds; ++r) x = _mm_aesdec_si128(x, RoundKey(key, r));
  return _mm_aesdeclast_si128(x, RoundKey(key, key->rounds));
}

TK_AES_TARGET inline __m128i LoadBlock(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TK_AES_TARGET inline void StoreBlock(uint8_t* p, __m128i x) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}

}  // namespace

TK_AES_TARGET uint32_t TkAesHwEncryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  StoreBlock(out, EncryptOne(static_cast<const TkAesKey*>(key), LoadBlock(in)));
  return 0;
}

TK_AES_TARGET uint32_t TkAesHwDecryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  StoreBlock(out, DecryptOne(static_cast<const TkAesKey*>(key), LoadBlock(in)));
  return 0;
}

// With the word in every column the row shift moves nothing, so the last-round instruction
// with a zero key is SubWord.
TK_AES_TARGET uint32_t TkAesHwSubWord(uint32_t word) {
  __m128i x = _mm_set1_epi32(static_cast<int>(word));
  x = _mm_aesenclast_si128(x, _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(x));
}

TK_AES_TARGET void TkAesHwInvMixRoundKeys(TkAesKey* key) {
  for (int r = 1; r < key->rounds; ++r) {
    auto* p = reinterpret_cast<__m128i*>(key->roundKeys + 4 * r);
    _mm_storeu_si128(p, _mm_aesimc_si128(_mm_loadu_si128(p)));
  }
}

TK_AES_TARGET void TkAesHwCbcEncrypt(const TkAesKey* key, uint8_t* chain, const uint8_t* in,
                                     uint8_t* out, uint32_t blocks) {
  __m128i k[15];
  int rounds = key->rounds;
  for (int r = 0; r <= rounds; ++r) k[r] = RoundKey(key, r);
  __m128i c = LoadBlock(chain);
  for (uint32_t i = 0; i < blocks; ++i) {
    c = _mm_xor_si128(_mm_xor_si128(c, LoadBlock(in + 16 * i)), k[0]);
    for (int r = 1; r < rounds; ++r) c = _mm_aesenc_si128(c, k[r]);
    c = _mm_aesenclast_si128(c, k[rounds]);
    StoreBlock(out + 16 * i, c);
  }
  StoreBlock(chain, c);
}

TK_AES_TARGET void TkAesHwCbcDecrypt(const TkAesKey* key, uint8_t* chain, const uint8_t* in,
                                     uint8_t* out, uint32_t blocks) {
  __m128i k[15];
  int rounds = key->rounds;
  for (int r = 0; r <= rounds; ++r) k[r] = RoundKey(key, r);
  __m128i previous = LoadBlock(chain);
  uint32_t i = 0;
  for (; i + 8 <= blocks; i += 8) {
    __m128i c[8], x[8];
    for (int j = 0; j < 8; ++j) {
      c[j] = LoadBlock(in + 16 * (i + j));
      x[j] = _mm_xor_si128(c[j], k[0]);
    }
    for (int r = 1; r < rounds; ++r) {
      for (int j = 0; j < 8; ++j) x[j] = _mm_aesdec_si128(x[j], k[r]);
    }
    for (int j = 0; j < 8; ++j) x[j] = _mm_aesdeclast_si128(x[j], k[rounds]);
    StoreBlock(out + 16 * i, _mm_xor_si128(x[0], previous));
    for (int j = 1; j < 8; ++j) StoreBlock(out + 16 * (i + j), _mm_xor_si128(x[j], c[j - 1]));
    previous = c[7];
  }
  for (; i < blocks; ++i) {
    __m128i c = LoadBlock(in + 16 * i);
    __m128i x = _mm_xor_si128(c, k[0]);
    for (int r = 1; r < rounds; ++r) x = _mm_aesdec_si128(x, k[r]);
    StoreBlock(out + 16 * i, _mm_xor_si128(_mm_aesdeclast_si128(x, k[rounds]), previous));
    previous = c;
  }
  StoreBlock(chain, previous);
}

#else

// Not built yet: AES instructions of processors other than x86; TkAesExpandKey never
// chooses these where the features are absent.
uint32_t TkAesHwEncryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  return TkAesEncryptBlockFn(key, out, in);
}
uint32_t TkAesHwDecryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  return TkAesDecryptBlockFn(key, out, in);
}
uint32_t TkAesHwSubWord(uint32_t word) { return word; }
void TkAesHwInvMixRoundKeys(TkAesKey*) {}
void TkAesHwCbcEncrypt(const TkAesKey*, uint8_t*, const uint8_t*, uint8_t*, uint32_t) {}
void TkAesHwCbcDecrypt(const TkAesKey*, uint8_t*, const uint8_t*, uint8_t*, uint32_t) {}

#endif

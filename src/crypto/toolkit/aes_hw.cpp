// AES on the processor's AES instructions: single blocks, CBC over many blocks (decryption
// eight blocks at a time, since its blocks do not depend on each other), and the two steps of
// the key expansion that would otherwise look up tables by key bytes. The round-key words are
// laid out in the block's byte order, so the instructions read the expanded key as it stands.
#include <cstdint>

#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/memory.h"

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
  TkWipe(k, sizeof k);
}

namespace {

// Eight independent blocks through every round at once, so the rounds' latencies overlap.
template <int kRounds>
TK_AES_TARGET inline void DecryptEight(const TkAesKey* key, __m128i& x0, __m128i& x1, __m128i& x2,
                                       __m128i& x3, __m128i& x4, __m128i& x5, __m128i& x6,
                                       __m128i& x7) {
  __m128i k = RoundKey(key, 0);
  x0 = _mm_xor_si128(x0, k);
  x1 = _mm_xor_si128(x1, k);
  x2 = _mm_xor_si128(x2, k);
  x3 = _mm_xor_si128(x3, k);
  x4 = _mm_xor_si128(x4, k);
  x5 = _mm_xor_si128(x5, k);
  x6 = _mm_xor_si128(x6, k);
  x7 = _mm_xor_si128(x7, k);
#pragma GCC unroll 14
  for (int r = 1; r < kRounds; ++r) {
    k = RoundKey(key, r);
    x0 = _mm_aesdec_si128(x0, k);
    x1 = _mm_aesdec_si128(x1, k);
    x2 = _mm_aesdec_si128(x2, k);
    x3 = _mm_aesdec_si128(x3, k);
    x4 = _mm_aesdec_si128(x4, k);
    x5 = _mm_aesdec_si128(x5, k);
    x6 = _mm_aesdec_si128(x6, k);
    x7 = _mm_aesdec_si128(x7, k);
  }
  k = RoundKey(key, kRounds);
  x0 = _mm_aesdeclast_si128(x0, k);
  x1 = _mm_aesdeclast_si128(x1, k);
  x2 = _mm_aesdeclast_si128(x2, k);
  x3 = _mm_aesdeclast_si128(x3, k);
  x4 = _mm_aesdeclast_si128(x4, k);
  x5 = _mm_aesdeclast_si128(x5, k);
  x6 = _mm_aesdeclast_si128(x6, k);
  x7 = _mm_aesdeclast_si128(x7, k);
}

template <int kRounds>
TK_AES_TARGET uint32_t DecryptRuns(const TkAesKey* key, __m128i& previous, const uint8_t* in,
                                   uint8_t* out, uint32_t blocks) {
  uint32_t i = 0;
  for (; i + 8 <= blocks; i += 8) {
    const uint8_t* p = in + 16 * i;
    __m128i c0 = LoadBlock(p), c1 = LoadBlock(p + 16), c2 = LoadBlock(p + 32),
            c3 = LoadBlock(p + 48), c4 = LoadBlock(p + 64), c5 = LoadBlock(p + 80),
            c6 = LoadBlock(p + 96), c7 = LoadBlock(p + 112);
    __m128i x0 = c0, x1 = c1, x2 = c2, x3 = c3, x4 = c4, x5 = c5, x6 = c6, x7 = c7;
    DecryptEight<kRounds>(key, x0, x1, x2, x3, x4, x5, x6, x7);
    uint8_t* o = out + 16 * i;
    StoreBlock(o, _mm_xor_si128(x0, previous));
    StoreBlock(o + 16, _mm_xor_si128(x1, c0));
    StoreBlock(o + 32, _mm_xor_si128(x2, c1));
    StoreBlock(o + 48, _mm_xor_si128(x3, c2));
    StoreBlock(o + 64, _mm_xor_si128(x4, c3));
    StoreBlock(o + 80, _mm_xor_si128(x5, c4));
    StoreBlock(o + 96, _mm_xor_si128(x6, c5));
    StoreBlock(o + 112, _mm_xor_si128(x7, c6));
    previous = c7;
  }
  return i;
}

}  // namespace

TK_AES_TARGET void TkAesHwCbcDecrypt(const TkAesKey* key, uint8_t* chain, const uint8_t* in,
                                     uint8_t* out, uint32_t blocks) {
  __m128i previous = LoadBlock(chain);
  uint32_t i = 0;
  switch (key->rounds) {
    case 10:
      i = DecryptRuns<10>(key, previous, in, out, blocks);
      break;
    case 12:
      i = DecryptRuns<12>(key, previous, in, out, blocks);
      break;
    default:
      i = DecryptRuns<14>(key, previous, in, out, blocks);
      break;
  }
  for (; i < blocks; ++i) {
    __m128i c = LoadBlock(in + 16 * i);
    StoreBlock(out + 16 * i, _mm_xor_si128(DecryptOne(key, c), previous));
    previous = c;
  }
  StoreBlock(chain, previous);
}

#else

// A speed path for x86 only: on other processors detection finds no AES instructions, so
// TkAesExpandKey never installs these and the portable code, which every machine runs and
// tests, does the work; they answer as it does.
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

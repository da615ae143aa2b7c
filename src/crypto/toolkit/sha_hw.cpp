// SHA-1 and SHA-256 block compression on the SHA instructions: four rounds (SHA-1) or two
// (SHA-256) per instruction, the message schedule in the schedule instructions.
#include "crypto/toolkit/sha_hw.h"

#include "crypto/toolkit/sha256.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define TK_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace {

TK_SHA_TARGET inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

// Four rounds with message group M: E for them from the state four rounds back, F the function.
#define TK_SHA1_ROUNDS(E_IN, E_OUT, M, F) \
  E_IN = _mm_sha1nexte_epu32(E_IN, M);    \
  E_OUT = abcd;                           \
  abcd = _mm_sha1rnds4_epu32(abcd, E_IN, F)
// The next message group from the four before it.
#define TK_SHA1_SCHEDULE(A, B, C, D) \
  A = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(A, B), C), D)

TK_SHA_TARGET void TkSha1HwCompress(uint32_t* state, const uint8_t* data, uint64_t blocks) {
  // The instructions keep A in the highest lane and the message words most significant first.
  const __m128i reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(Load(reinterpret_cast<const uint8_t*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  __m128i e1;
  for (; blocks != 0; --blocks, data += 64) {
    __m128i abcd_saved = abcd;
    __m128i e_saved = e0;
    __m128i m0 = _mm_shuffle_epi8(Load(data), reverse);
    __m128i m1 = _mm_shuffle_epi8(Load(data + 16), reverse);
    __m128i m2 = _mm_shuffle_epi8(Load(data + 32), reverse);
    __m128i m3 = _mm_shuffle_epi8(Load(data + 48), reverse);

    e0 = _mm_add_epi32(e0, m0);
    e1 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
    TK_SHA1_ROUNDS(e1, e0, m1, 0);
    TK_SHA1_ROUNDS(e0, e1, m2, 0);
    TK_SHA1_ROUNDS(e1, e0, m3, 0);
    TK_SHA1_SCHEDULE(m0, m1, m2, m3);
    TK_SHA1_ROUNDS(e0, e1, m0, 0);
    TK_SHA1_SCHEDULE(m1, m2, m3, m0);
    TK_SHA1_ROUNDS(e1, e0, m1, 1);
    TK_SHA1_SCHEDULE(m2, m3, m0, m1);
    TK_SHA1_ROUNDS(e0, e1, m2, 1);
    TK_SHA1_SCHEDULE(m3, m0, m1, m2);
    TK_SHA1_ROUNDS(e1, e0, m3, 1);
    TK_SHA1_SCHEDULE(m0, m1, m2, m3);
    TK_SHA1_ROUNDS(e0, e1, m0, 1);
    TK_SHA1_SCHEDULE(m1, m2, m3, m0);
    TK_SHA1_ROUNDS(e1, e0, m1, 1);
    TK_SHA1_SCHEDULE(m2, m3, m0, m1);
    TK_SHA1_ROUNDS(e0, e1, m2, 2);
    TK_SHA1_SCHEDULE(m3, m0, m1, m2);
    TK_SHA1_ROUNDS(e1, e0, m3, 2);
    TK_SHA1_SCHEDULE(m0, m1, m2, m3);
    TK_SHA1_ROUNDS(e0, e1, m0, 2);
    TK_SHA1_SCHEDULE(m1, m2, m3, m0);
    TK_SHA1_ROUNDS(e1, e0, m1, 2);
    TK_SHA1_SCHEDULE(m2, m3, m0, m1);
    TK_SHA1_ROUNDS(e0, e1, m2, 2);
    TK_SHA1_SCHEDULE(m3, m0, m1, m2);
    TK_SHA1_ROUNDS(e1, e0, m3, 3);
    TK_SHA1_SCHEDULE(m0, m1, m2, m3);
    TK_SHA1_ROUNDS(e0, e1, m0, 3);
    TK_SHA1_SCHEDULE(m1, m2, m3, m0);
    TK_SHA1_ROUNDS(e1, e0, m1, 3);
    TK_SHA1_SCHEDULE(m2, m3, m0, m1);
    TK_SHA1_ROUNDS(e0, e1, m2, 3);
    TK_SHA1_SCHEDULE(m3, m0, m1, m2);
    TK_SHA1_ROUNDS(e1, e0, m3, 3);

    e0 = _mm_sha1nexte_epu32(e0, e_saved);
    abcd = _mm_add_epi32(abcd, abcd_saved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

// Four rounds with message group M (words 4g to 4g + 3 of the schedule).
#define TK_SHA256_ROUNDS(M, g)                                                          \
  do {                                                                                  \
    __m128i wk = _mm_add_epi32(                                                         \
        M, _mm_loadu_si128(reinterpret_cast<const __m128i*>(TkSha256Round + 4 * (g)))); \
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);                                       \
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));              \
  } while (0)
// Group g + 4 into A from groups g (A) to g + 3 (D).
#define TK_SHA256_SCHEDULE(A, B, C, D) \
  A = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(A, B), _mm_alignr_epi8(D, C, 4)), D)

TK_SHA_TARGET void TkSha256HwCompress(uint32_t* state, const uint8_t* data, uint64_t blocks) {
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // The instructions take the state as the word pairs ABEF and CDGH.
  __m128i dcba = _mm_shuffle_epi32(Load(reinterpret_cast<const uint8_t*>(state)), 0xB1);
  __m128i hgfe = _mm_shuffle_epi32(Load(reinterpret_cast<const uint8_t*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
  __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
  for (; blocks != 0; --blocks, data += 64) {
    __m128i abef_saved = abef;
    __m128i cdgh_saved = cdgh;
    __m128i m0 = _mm_shuffle_epi8(Load(data), swap);
    __m128i m1 = _mm_shuffle_epi8(Load(data + 16), swap);
    __m128i m2 = _mm_shuffle_epi8(Load(data + 32), swap);
    __m128i m3 = _mm_shuffle_epi8(Load(data + 48), swap);
    TK_SHA256_ROUNDS(m0, 0);
    TK_SHA256_SCHEDULE(m0, m1, m2, m3);
    TK_SHA256_ROUNDS(m1, 1);
    TK_SHA256_SCHEDULE(m1, m2, m3, m0);
    TK_SHA256_ROUNDS(m2, 2);
    TK_SHA256_SCHEDULE(m2, m3, m0, m1);
    TK_SHA256_ROUNDS(m3, 3);
    TK_SHA256_SCHEDULE(m3, m0, m1, m2);
    for (int g = 4; g < 16; g += 4) {
      TK_SHA256_ROUNDS(m0, g);
      if (g < 12) TK_SHA256_SCHEDULE(m0, m1, m2, m3);
      TK_SHA256_ROUNDS(m1, g + 1);
      if (g < 12) TK_SHA256_SCHEDULE(m1, m2, m3, m0);
      TK_SHA256_ROUNDS(m2, g + 2);
      if (g < 12) TK_SHA256_SCHEDULE(m2, m3, m0, m1);
      TK_SHA256_ROUNDS(m3, g + 3);
      if (g < 12) TK_SHA256_SCHEDULE(m3, m0, m1, m2);
    }
    abef = _mm_add_epi32(abef, abef_saved);
    cdgh = _mm_add_epi32(cdgh, cdgh_saved);
  }
  __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#else

// A speed path for x86 only: on other processors detection finds no SHA instructions, so the
// digests keep the portable compression, which every machine runs and tests, and these are
// never called.
void TkSha1HwCompress(uint32_t*, const uint8_t*, uint64_t) {}
void TkSha256HwCompress(uint32_t*, const uint8_t*, uint64_t) {}

#endif

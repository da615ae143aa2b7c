// SHA-1 and SHA-256 block compression on the SHA instructions: four rounds (SHA-1) or two
// (SHA-256) per instruction, the message schedule in the schedule instructions.
#include "crypto/toolkit/sha_hw.h"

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

namespace {

alignas(16) constexpr uint32_t kSha256Round[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u,
    0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu,
    0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu,
    0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau, 0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu,
    0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u, 0x19a4c116u,
    0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u,
    0xc67178f2u};

}  // namespace

// Four rounds with message group M (words 4g to 4g + 3 of the schedule).
#define TK_SHA256_ROUNDS(M, g)                                                        \
  do {                                                                                \
    __m128i wk = _mm_add_epi32(                                                       \
        M, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256Round + 4 * (g)))); \
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);                                     \
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));            \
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

// Never chosen: without these instructions the digests keep the portable compression.
void TkSha1HwCompress(uint32_t*, const uint8_t*, uint64_t) {}
void TkSha256HwCompress(uint32_t*, const uint8_t*, uint64_t) {}

#endif

// SHA-256 and its HMAC, portable: the key id is one short digest per open, so speed is not
// the point; leaving OpenSSL unstarted is.
#include "common/sha256.h"

#include <string.h>

namespace Sha256 {
namespace {

constexpr size_t kBlock = 64;

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class Digest {
 public:
  Digest() = default;
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  ~Digest() {
    explicit_bzero(m_state, sizeof m_state);
    explicit_bzero(m_buffer, sizeof m_buffer);
  }

  void Update(const unsigned char* data, size_t size) {
    m_length += size;
    while (size > 0) {
      size_t take = kBlock - m_used < size ? kBlock - m_used : size;
      memcpy(m_buffer + m_used, data, take);
      m_used += take;
      data += take;
      size -= take;
      if (m_used == kBlock) {
        Compress(m_buffer);
        m_used = 0;
      }
    }
  }

  void Final(unsigned char out[kDigestSize]) {
    uint64_t bits = m_length * 8;
    unsigned char pad[kBlock + 8] = {0x80};
    size_t padSize = (m_used < 56 ? 56 : 120) - m_used;
    for (int i = 0; i < 8; ++i) pad[padSize + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Update(pad, padSize + 8);
    for (size_t i = 0; i < 8; ++i)
      for (size_t j = 0; j < 4; ++j)
        out[4 * i + j] = static_cast<unsigned char>(m_state[i] >> (24 - 8 * j));
  }

 private:
  void Compress(const unsigned char* block) {
    uint32_t w[64];
    for (size_t i = 0; i < 16; ++i)
      w[i] = static_cast<uint32_t>(block[4 * i]) << 24 |
             static_cast<uint32_t>(block[4 * i + 1]) << 16 |
             static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    for (size_t i = 16; i < 64; ++i) {
      uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t v[8];
    memcpy(v, m_state, sizeof v);
    for (size_t i = 0; i < 64; ++i) {
      uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
      uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
      uint32_t t1 = v[7] + s1 + choose + kRound[i] + w[i];
      uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
      uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      memmove(v + 1, v, 7 * sizeof v[0]);
      v[4] += t1;
      v[0] = t1 + s0 + majority;
    }
    for (size_t i = 0; i < 8; ++i) m_state[i] += v[i];
    explicit_bzero(w, sizeof w);
    explicit_bzero(v, sizeof v);
  }

  uint32_t m_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  unsigned char m_buffer[kBlock] = {};
  size_t m_used = 0;
  uint64_t m_length = 0;
};

}  // namespace

void Hmac(const unsigned char* key, size_t keySize, const unsigned char* text, size_t textSize,
          unsigned char mac[kDigestSize]) {
  unsigned char block[kBlock] = {};
  if (keySize > kBlock) {
    Digest longKey;
    longKey.Update(key, keySize);
    longKey.Final(block);
  } else {
    memcpy(block, key, keySize);
  }
  unsigned char pad[kBlock];
  for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
  unsigned char inner[kDigestSize];
  {
    Digest digest;
    digest.Update(pad, kBlock);
    digest.Update(text, textSize);
    digest.Final(inner);
  }
  for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
  Digest outer;
  outer.Update(pad, kBlock);
  outer.Update(inner, sizeof inner);
  outer.Final(mac);
  explicit_bzero(block, sizeof block);
  explicit_bzero(pad, sizeof pad);
  explicit_bzero(inner, sizeof inner);
}

}  // namespace Sha256

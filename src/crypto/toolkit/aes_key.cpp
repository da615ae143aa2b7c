// AES key expansion and the block functions over the table core. The decryption schedule is
// the equivalent inverse cipher's, prepared once here, so both directions share one round
// structure. With the processor's AES instructions the expansion itself avoids the tables,
// whose lookups would be indexed by key bytes.
#include <cstdint>

#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/cpu_features.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/status.h"

namespace {

// Packs the key bytes into words, expands them into round keys and leaves in the key object the
// block functions that may be called on it. A decrypting key also has its inner round keys mixed
// and their order reversed. The choice between processor and table path is made once and fixes
// both the schedule's helpers and the function pointers. The table block functions put their
// lookup tables into the key on each call, then work on the output block in place.
inline uint32_t Rotl(uint32_t x, int n) { return n == 0 ? x : (x << n) | (x >> (32 - n)); }
inline uint32_t Rotr8(uint32_t x) { return (x >> 8) | (x << 24); }

// The S-box sits in the low byte of the encryption last-round table.
uint32_t TableSubWord(uint32_t w) {
  const auto& s = TkAesEncLastTable.half[0];
  return (s[w & 0xFF][0] & 0xFF) | ((s[(w >> 8) & 0xFF][0] & 0xFF) << 8) |
         ((s[(w >> 16) & 0xFF][0] & 0xFF) << 16) | ((s[w >> 24][0] & 0xFF) << 24);
}

uint32_t TableInvMix(uint32_t w) {
  const uint32_t* mix = TkAesInvMixTable;
  return mix[w & 0xFF] ^ Rotl(mix[(w >> 8) & 0xFF], 8) ^ Rotl(mix[(w >> 16) & 0xFF], 16) ^
         Rotl(mix[w >> 24], 24);
}

}  // namespace

uint32_t TkAesExpandKey(TkAesKey* key, const TkItem* key_bytes, uint32_t direction) {
  uint32_t length = key_bytes->length;
  if (length > 32) return kTkIntKeyLength;
  // Rounds up to whole words, so 13 to 15 bytes pass as a four-word key; the missing bytes stay
  // zero and the key ends up with both block functions refusing.
  uint32_t nk = (length + 3) / 4;
  if (nk != 4 && nk != 6 && nk != 8) return kTkIntKeyLength;
  bool usable = length == 16 || length == 24 || length == 32;
  bool hardware = usable && (TkCpuFeatures() & kTkCpuAes) != 0;
  uint32_t (*sub_word)(uint32_t) = hardware ? TkAesHwSubWord : TableSubWord;

  int32_t rounds = static_cast<int32_t>(nk) + 6;
  key->rounds = rounds;
  uint32_t* w = key->roundKeys;
  TkMemSet(w, 0, sizeof key->roundKeys);
  // Byte 0 goes to the low end of word 0, which is why RotWord becomes a right rotation by 8 and
  // rcon is XORed into the low byte.
  for (uint32_t i = 0; i < length; ++i) w[i / 4] |= uint32_t{key_bytes->data[i]} << (8 * (i % 4));
  uint32_t total = 4 * static_cast<uint32_t>(rounds + 1);
  uint8_t rcon = 1;
  for (uint32_t i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      temp = Rotr8(sub_word(temp)) ^ rcon;  // RotWord and SubWord commute
      // Doubling in the AES field: 0x80 shifts to 0x100, and XOR with 0x1B then truncation leaves
      // 0x1B, the ninth constant of a 128-bit key.
      rcon = static_cast<uint8_t>((rcon << 1) ^ ((rcon & 0x80) ? 0x1B : 0));
    } else if (nk > 6 && i % nk == 4) {
      temp = sub_word(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }

  if (direction == kTkAesDecrypt) {
    if (hardware) {
      TkAesHwInvMixRoundKeys(key);
    } else {
      // The first and last round keys are left unmixed, since the equivalent inverse cipher adds
      // them outside its InvMixColumns rounds.
      for (uint32_t i = 4; i < 4 * static_cast<uint32_t>(rounds); ++i) w[i] = TableInvMix(w[i]);
    }
    // Swaps whole round keys end for end; with 10 rounds, 0 to 4 trade with 10 to 6 and key 5
    // stays.
    for (int32_t i = 0; i < rounds / 2; ++i) {
      for (int c = 0; c < 4; ++c) {
        uint32_t t = w[4 * i + c];
        w[4 * i + c] = w[4 * (rounds - i) + c];
        w[4 * (rounds - i) + c] = t;
      }
    }
  }

  key->keyBytes = static_cast<int32_t>(length);
  key->tables[0] = nullptr;
  key->tables[1] = nullptr;
  key->encryptBlock = hardware ? TkAesHwEncryptBlockFn : TkAesEncryptBlockFn;
  key->decryptBlock = hardware ? TkAesHwDecryptBlockFn : TkAesDecryptBlockFn;
  if (direction == kTkAesEncrypt) {
    key->decryptBlock = TkAesWrongDirection;
  } else {
    key->encryptBlock = TkAesWrongDirection;
  }
  if (!usable) {
    key->encryptBlock = TkAesWrongDirection;
    key->decryptBlock = TkAesWrongDirection;
  }
  return 0;
}

uint32_t TkAesEncryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  auto* aes = static_cast<TkAesKey*>(key);
  // Expansion leaves both table pointers null, so they must be set before the core runs.
  aes->tables[0] = &TkAesEncRoundTable;
  aes->tables[1] = &TkAesEncLastTable;
  if (out != in) TkMemMove(out, in, 16);
  TkAesEncryptBlock(out, aes);
  return 0;
}

uint32_t TkAesDecryptBlockFn(void* key, uint8_t* out, const uint8_t* in) {
  auto* aes = static_cast<TkAesKey*>(key);
  aes->tables[0] = &TkAesDecRoundTable;
  aes->tables[1] = &TkAesDecLastTable;
  if (out != in) TkMemMove(out, in, 16);
  TkAesDecryptBlock(out, aes);
  return 0;
}

uint32_t TkAesWrongDirection(void*, uint8_t*, const uint8_t*) { return kTkIntNotAvailable; }

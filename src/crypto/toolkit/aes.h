// AES (FIPS 197): the key record, its expansion for either direction, the table-driven block
// core and the block functions the CBC engine calls. Where the processor has AES instructions
// the expansion installs block functions that use them instead of the tables.
#pragma once

#include <cstdint>

#include "crypto/toolkit/block_cipher.h"
#include "crypto/toolkit/types.h"

struct TkAesTable {
  // half[0][b] holds the words of row positions 0 and 1 for byte b, half[1][b] those of 2 and 3.
  uint32_t half[2][256][2];
};

struct TkAesKey {
  int32_t rounds;               // Nk + 6
  int32_t keyBytes;             // the key length given
  const TkAesTable* tables[2];  // round and last-round table, set by the block function
  uint32_t roundKeys[60];       // words with the first key byte in the low-order bits
  TkBlockFn encryptBlock;       // or TkAesWrongDirection
  TkBlockFn decryptBlock;
};
static_assert(sizeof(TkAesKey) == 280);

extern const TkAesTable TkAesEncRoundTable;
extern const TkAesTable TkAesEncLastTable;
extern const TkAesTable TkAesDecRoundTable;
extern const TkAesTable TkAesDecLastTable;
// InvMixColumns of a byte in row 0, for the decryption key schedule: (0E, 09, 0D, 0B) · b.
extern const uint32_t* const TkAesInvMixTable;

inline constexpr uint32_t kTkAesEncrypt = 0;
inline constexpr uint32_t kTkAesDecrypt = 1;

// 12 for a key longer than 32 bytes or of other than 4, 6 or 8 words; a key of 4, 6 or 8 words
// that is not 16, 24 or 32 bytes long expands but gets no usable block function.
uint32_t TkAesExpandKey(TkAesKey* key, const TkItem* key_bytes, uint32_t direction);

// The table core: the block is replaced by its encryption or decryption in place.
void TkAesEncryptBlock(uint8_t* block, const TkAesKey* key);
void TkAesDecryptBlock(uint8_t* block, const TkAesKey* key);

uint32_t TkAesEncryptBlockFn(void* key, uint8_t* out, const uint8_t* in);
uint32_t TkAesDecryptBlockFn(void* key, uint8_t* out, const uint8_t* in);
// Stands in for the block function of a direction the key was not expanded for; answers 11.
uint32_t TkAesWrongDirection(void* key, uint8_t* out, const uint8_t* in);

// The paths on the processor's AES instructions, chosen by TkAesExpandKey where present.
uint32_t TkAesHwEncryptBlockFn(void* key, uint8_t* out, const uint8_t* in);
uint32_t TkAesHwDecryptBlockFn(void* key, uint8_t* out, const uint8_t* in);
uint32_t TkAesHwSubWord(uint32_t word);
// InvMixColumns over round keys 1 to rounds - 1.
void TkAesHwInvMixRoundKeys(TkAesKey* key);
// CBC over whole blocks with the chain block updated; out may be in, not otherwise overlap it.
void TkAesHwCbcEncrypt(const TkAesKey* key, uint8_t* chain, const uint8_t* in, uint8_t* out,
                       uint32_t blocks);
void TkAesHwCbcDecrypt(const TkAesKey* key, uint8_t* chain, const uint8_t* in, uint8_t* out,
                       uint32_t blocks);

// DES (FIPS 46-3) as the building block of triple DES in encrypt-decrypt-encrypt form with
// three independent keys. Single DES is not offered as an algorithm of its own.
#pragma once

#include <cstdint>

struct TkDesSchedule {
  const uint32_t (*sp)[64];  // the eight combined S-box and P tables
  uint32_t subkeys[32];      // two words per round, in the order the rounds apply them
};

// Three schedules applied in turn: encryption E(K1) D(K2) E(K3), decryption D(K3) E(K2) D(K1).
struct TkDes3Key {
  TkDesSchedule schedules[3];
};

struct TkDesBlock {
  uint32_t left;
  uint32_t right;
};

void TkDesKeySchedule(TkDesSchedule* schedule, const uint8_t* key);
void TkDesDecryptKeySchedule(TkDesSchedule* schedule, const uint8_t* key);
// The sixteen rounds without the initial and final permutations; the halves come out
// exchanged, ready for the next schedule's rounds.
TkDesBlock TkDesRounds(TkDesBlock block, const TkDesSchedule* schedule);
TkDesBlock TkDes3Block(TkDesBlock block, const TkDesSchedule* schedules);
// The 8-byte block function of the CBC engine; the output may be the input.
uint32_t TkDes3BlockFn(void* key, uint8_t* out, const uint8_t* in);
// Fills the three schedules of an encryption (or decryption) key from 24 key bytes.
void TkDes3EncryptKey(TkDes3Key* key, const uint8_t* bytes);
void TkDes3DecryptKey(TkDes3Key* key, const uint8_t* bytes);

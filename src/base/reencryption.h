// The passes of a re-encryption of the personal values the module keeps in the company file,
// when the data access key changes: the PIN index map's keys, the personal fields of the
// engine's records and the keys (descriptors) of the records found by personal data, each
// deciphered with the old key and enciphered with the new one. The account map has its own
// pass (base/account_map.h), the alerts theirs (payments/alerts.h); the conversion that runs
// them all is shell/rekey.h.
#pragma once

#include <cstdint>

#include "host/win.h"

extern "C" {
// The stored (enciphered) descriptor of the account map's first entry into buffer, which holds
// 190 bytes; false (buffer empty) when the map cannot be loaded or has no entry, or buffer is
// null.
LX_EXPORT unsigned char GetDescFromAccountMap(char* buffer);
}

// The passes, one per record kind (engine types 953, 1020, 950, 935, 949, 1008, 1012).
unsigned char ReEncryptRecord301(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord339(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord303(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord307(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord306(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord316(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
unsigned char ReEncryptRecord327(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
// The keys of every record of a descriptor kind (956, 1003, 974, 976, 981, 982).
unsigned char ReEncryptRecordDescs(unsigned short engineType, unsigned char* oldKey,
                                   ULONG oldKeyLength, unsigned char* newKey);
// The PIN index map's keys (record 6, 0, 67), stored at once.
unsigned char ReEncryptPinMapper(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);

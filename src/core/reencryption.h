// Re-encryption of every personal value the module keeps in the company file, when the data
// access key changes: the account map's descriptors, the PIN index map's keys, the personal
// fields of the engine's records and the keys (descriptors) of the records found by personal
// data, and the alerts, each deciphered with the old key and enciphered with the new one.
#pragma once

#include <cstdint>

#include "host/utilcore/tstring.h"
#include "host/win.h"

// True when every step succeeded; false when a key is null (nothing is done) or any step
// failed. Every step runs, and the failure list names each that failed. The caller runs it in
// one write transaction with the switch to the new key, so that a false result undoes it all.
LX_EXPORT unsigned char ReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength,
                                            unsigned char* newKey);
// The same, giving the failure list ("ReEncryptAccountMap | ReEncryptPinMapper ...", empty on
// success).
unsigned char ReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey,
                                  Util::TString* failures);

extern "C" {
// The console's form: the failure list into failures (at most size - 1 characters and a NUL).
LX_EXPORT unsigned char LXBReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength,
                                               unsigned char* newKey, char* failures, ULONG size);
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
// The alerts (records of type 39), through their own readers and writers.
unsigned char ReEncryptAlerts(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);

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
}

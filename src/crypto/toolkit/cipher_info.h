// What the cipher info classes share: copying an initialisation vector into the object, and
// the answer of every class that offers its information in no other form.
#pragma once

#include <cstdint>

#include "crypto/toolkit/objects.h"

// Caches an owned copy of the length-byte vector under the record and sets the admission flag
// of the auxiliary record that may replace it later; 513 without a vector.
TkStatus TkCopyIvInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* iv,
                      uint32_t length, uint32_t admit_flag);
TkStatus TkInfoNotOffered(const TkAlgInfoRecord* record, void** value, TkAlgObject* object);
// The value the object caches under the record, or null.
void* TkCachedInfo(TkAlgObject* object, const TkAlgInfoRecord* record);
// Context size and block-size entries of fixed sizes.
uint32_t TkCipherBlockSize8(void* context, uint32_t* size);
uint32_t TkCipherBlockSize16(void* context, uint32_t* size);
// Output length: the input rounded up to whole 8- or 16-byte blocks.
uint32_t TkCipherOutputLength8(void* context, uint32_t* out_length, uint32_t in_length);
uint32_t TkCipherOutputLength16(void* context, uint32_t* out_length, uint32_t in_length);
// The encryption final of the 8-byte ciphers, whose contexts all start with their CBC state.
uint32_t TkCbc8CipherEncryptFinal(void* context, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, TkCallContext* cc);

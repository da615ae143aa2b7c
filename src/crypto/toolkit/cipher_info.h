// What the cipher info classes share: copying an initialisation vector into the object, and
// the answer of every class that offers its information in no other form.
#pragma once

#include <cstdint>

#include "crypto/toolkit/block_cipher.h"
#include "crypto/toolkit/cbc.h"
#include "crypto/toolkit/method_object.h"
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

// The implementation table of an 8-byte CBC cipher: output rounded up to whole blocks, no
// clean-up.
constexpr TkCipherImplTable TkCbc8ImplTable(decltype(TkCipherImplTable::contextSize) context_size,
                                            decltype(TkCipherImplTable::init) init,
                                            decltype(TkCipherImplTable::update) update,
                                            decltype(TkCipherImplTable::final) final) {
  return TkCipherImplTable{context_size,       init,    update, final, TkCipherOutputLength8,
                           TkCipherBlockSize8, nullptr, 0};
}

// Update and decryption-final entries of an 8-byte cipher whose context is its CBC state
// followed by a key record named key, with a block function fixed per direction.
template <typename Context, TkBlockFn kFn>
uint32_t TkCbc8EncryptUpdateEntry(void* context, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                  TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  return TkCbc8EncryptUpdate(&c->cbc, &c->key, kFn, out, out_length, capacity, in, in_length);
}

template <typename Context, TkBlockFn kFn>
uint32_t TkCbc8DecryptUpdateEntry(void* context, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                  TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  return TkCbc8DecryptUpdate(&c->cbc, &c->key, kFn, out, out_length, capacity, in, in_length);
}

template <typename Context, TkBlockFn kFn>
uint32_t TkCbc8DecryptFinalEntry(void* context, uint8_t* out, uint32_t* out_length,
                                 uint32_t capacity, TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  return TkCbc8DecryptFinal(&c->cbc, &c->key, kFn, out, out_length, capacity);
}

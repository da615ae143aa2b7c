// RC5-CBC with 32-bit words, without and with PKCS#5 padding: the info types whose parameters
// are version, rounds, word size and initialisation vector, and the implementations over the
// key's byte string. Both types are served by the implementations of the unpadded record.
#include <cstdint>

#include "crypto/toolkit/block_padding.h"
#include "crypto/toolkit/cbc.h"
#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/param_cipher.h"
#include "crypto/toolkit/rc5.h"
#include "crypto/toolkit/symmetric.h"

namespace {

// The RC5 key record and its table follow the CBC state.
TkRc5Key* KeyOf(void* context) {
  return reinterpret_cast<TkRc5Key*>(static_cast<uint8_t*>(context) + sizeof(TkCbc8Context));
}

TkStatus TkSetRc5ParamsInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                            const void* parameters) {
  const auto* given = static_cast<const TkRc5Params*>(parameters);
  if (given == nullptr || given->iv == nullptr) return kTkBadParameter;
  // The block functions work on 32-bit words, so another word size is refused. Rounds of 255 pass
  // and 256 do not, the same limit as in ContextSize and TkRc5KeyExpand.
  if (given->version > 16 || given->rounds > 255 || given->wordSize != 32) return kTkNotSupported;
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&object->head, &block, sizeof(TkRc5Params));
  if (status != kTkOk) return status;
  void* iv = nullptr;
  // The stored record points to the vector, so its eight bytes are duplicated and the caller's
  // buffer need not outlive the call.
  status = TkMemDup(&object->head, &iv, given->iv, 8);
  if (status != kTkOk) return status;
  auto* stored = static_cast<TkRc5Params*>(block);
  *stored =
      TkRc5Params{given->version, given->rounds, given->wordSize, static_cast<const uint8_t*>(iv)};
  status = TkAddInfo(&object->head, record, stored);
  if (status != kTkOk) return status;
  // Raised last, so an earlier failure leaves the object's flags unchanged.
  object->flags |= kTkFlagAdmitIv8;
  return kTkOk;
}

// Both creators are declared ahead because the classes point to them while their bodies name
// kRc5Class and kRc5Cbc.
TkMethodObject* TkNewRc5Method(const TkAlgInfoRecord* record, TkAlgObject* object);
TkMethodObject* NewRc5PadMethod(const TkAlgInfoRecord* record, TkAlgObject* object);

const TkAlgInfoClass kRc5Class = {TkSetRc5ParamsInfo, TkNewRc5Method, TkInfoNotOffered};
// The two classes store parameters in the same way and differ in the method they create.
const TkAlgInfoClass kRc5PadClass = {TkSetRc5ParamsInfo, NewRc5PadMethod, TkInfoNotOffered};
const TkAlgInfoRecord kRc5Cbc = {&kRc5Class, nullptr, nullptr};
const TkAlgInfoRecord kRc5CbcPad = {&kRc5PadClass, nullptr, nullptr};

TkMethodObject* TkNewRc5Method(const TkAlgInfoRecord* record, TkAlgObject* object) {
  // Without cached parameters no method is created, since the rounds and the vector come from
  // them.
  void* parameters = TkCachedInfo(object, record);
  if (parameters == nullptr) return nullptr;
  return TkParamCipherMethodCreate(nullptr, &object->head.work, record, parameters, kTkParamModeRc5,
                                   &kRc5Class);
}

// Looks the parameters up under the record it was called for but builds the method on kRc5Cbc. The
// implementations at the end of the file are registered under that record, so padding is left to
// the method and they see plain CBC.
TkMethodObject* NewRc5PadMethod(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = TkCachedInfo(object, record);
  if (parameters == nullptr) return nullptr;
  return TkPkcs5MethodCreate(nullptr, &object->head.work, &kRc5Cbc, parameters, kTkParamModeRc5,
                             &kRc5Class);
}

// The context grows with the rounds.
uint32_t ContextSize(uint32_t* size, void*, const void* parameters, const TkImpl*, TkWorkArea*) {
  const auto* params = static_cast<const TkRc5Params*>(parameters);
  // For 12 rounds the table has 26 words, so 104 bytes are added to the CBC state and the key
  // record. Rounds are bounded before they enter that sum.
  if (params == nullptr || params->rounds > 255) return kTkIntParameterRange;
  *size = static_cast<uint32_t>(sizeof(TkCbc8Context)) + TkRc5KeySize(params->rounds);
  return 0;
}

// Common start of both directions. One block function is set and the other is null, which is how
// the update and final entries recognise a context made for the opposite direction. The parameters
// must have the rounds that ContextSize saw, because the expansion writes 2 × rounds + 2 words
// behind the key record.
uint32_t Rc5Init(void* context, void* key_value, const void* parameters, uint32_t flags,
                 bool encrypt) {
  const auto* params = static_cast<const TkRc5Params*>(parameters);
  if (key_value == nullptr || params == nullptr) return kTkIntParameterRange;
  TkRc5Key* key = KeyOf(context);
  key->encryptBlock = encrypt ? TkRc5Encrypt : nullptr;
  key->decryptBlock = encrypt ? nullptr : TkRc5Decrypt;
  uint32_t internal = TkRc5KeyExpand(key, static_cast<const TkItem*>(key_value), params->rounds);
  if (internal != 0) return internal;
  // The vector goes in after the key was accepted, so a refused key returns before the CBC state
  // is set.
  TkCbc8SetIv(static_cast<TkCbc8Context*>(context), params->iv, flags);
  return 0;
}

uint32_t TkRc5CbcEncryptInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                             const TkImpl*, TkWorkArea*, TkCallContext*) {
  return Rc5Init(context, key_value, parameters, flags, true);
}

uint32_t TkRc5CbcDecryptInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                             const TkImpl*, TkWorkArea*, TkCallContext*) {
  return Rc5Init(context, key_value, parameters, flags, false);
}

uint32_t TkRc5CbcEncryptUpdate(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                               const uint8_t* in, uint32_t in_length, TkCallContext*) {
  TkRc5Key* key = KeyOf(context);
  // A context initialised for decryption has no encrypting function and is turned away before the
  // engine touches its state.
  if (key->encryptBlock == nullptr) return kTkIntNotAvailable;
  return TkCbc8EncryptUpdate(static_cast<TkCbc8Context*>(context), key, key->encryptBlock, out,
                             out_length, capacity, in, in_length);
}

uint32_t TkRc5CbcDecryptUpdate(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                               const uint8_t* in, uint32_t in_length, TkCallContext*) {
  TkRc5Key* key = KeyOf(context);
  if (key->decryptBlock == nullptr) return kTkIntNotAvailable;
  return TkCbc8DecryptUpdate(static_cast<TkCbc8Context*>(context), key, key->decryptBlock, out,
                             out_length, capacity, in, in_length);
}

uint32_t TkRc5CbcDecryptFinal(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                              TkCallContext*) {
  TkRc5Key* key = KeyOf(context);
  // This path bypasses the engine, so it sets the output length itself; the caller then finds 0
  // and not an old count.
  if (key->decryptBlock == nullptr) {
    *out_length = 0;
    return kTkIntNotAvailable;
  }
  return TkCbc8DecryptFinal(static_cast<TkCbc8Context*>(context), key, key->decryptBlock, out,
                            out_length, capacity);
}

// The encrypting final entry needs nothing specific to RC5, while the decrypting one fetches its
// block function from the context.
constexpr TkCipherImplTable kEncryptTable = TkCbc8ImplTable(
    ContextSize, TkRc5CbcEncryptInit, TkRc5CbcEncryptUpdate, TkCbc8CipherEncryptFinal);
constexpr TkCipherImplTable kDecryptTable =
    TkCbc8ImplTable(ContextSize, TkRc5CbcDecryptInit, TkRc5CbcDecryptUpdate, TkRc5CbcDecryptFinal);

}  // namespace

extern "C" {

uint32_t TkInfoRc5Cbc(const void** record) {
  *record = &kRc5Cbc;
  return 0;
}

uint32_t TkInfoRc5CbcPad(const void** record) {
  *record = &kRc5CbcPad;
  return 0;
}

// Both are registered under kRc5Cbc, the record that the padded method passes on as well, so
// kRc5CbcPad needs no implementations of its own.
const TkImpl TkImplRc5Encrypt = {&kRc5Cbc, kTkImplEncrypt, &kTkKeyInfoItemRecord, &kEncryptTable};
const TkImpl TkImplRc5Decrypt = {&kRc5Cbc, kTkImplDecrypt, &kTkKeyInfoItemRecord, &kDecryptTable};

}  // extern "C"

// AES-CBC as the toolkit offers it: the padded info types callers set, the unpadded algorithm
// records their implementations serve, and the implementations for any AES key length and
// for 32-byte keys only.
#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/block_padding.h"
#include "crypto/toolkit/cbc.h"
#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/symmetric.h"

namespace {

// One AES block, whatever the key length.
constexpr uint32_t kIvLength = 16;

// One SetInfo serves all four records: the vector is copied and may be replaced later.
TkStatus AesSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters) {
  return TkCopyIvInfo(record, object, parameters, kIvLength, kTkFlagAdmitIv16);
}

// Declared ahead because the class tables name these functions, while their bodies refer back to
// the classes and records.
TkMethodObject* AesNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object);
TkMethodObject* PaddedNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object);

// The two classes differ only in how they create a method object; setting the vector works the
// same way for both.
const TkAlgInfoClass kAesClass = {AesSetInfo, AesNewMethodObject, TkInfoNotOffered};
const TkAlgInfoClass kPaddedClass = {AesSetInfo, PaddedNewMethodObject, TkInfoNotOffered};

// The records of a class have equal contents, so a record is told apart by its address alone.
// Implementations and the padded mapping below refer to these very objects; a copy would not
// match.
const TkAlgInfoRecord kAlgAesCbc = {&kAesClass, nullptr, nullptr};
const TkAlgInfoRecord kAlgAes256Cbc = {&kAesClass, nullptr, nullptr};
const TkAlgInfoRecord kAesCbcPad = {&kPaddedClass, nullptr, nullptr};
const TkAlgInfoRecord kAes256CbcPad = {&kPaddedClass, nullptr, nullptr};

// Without a cached vector for this record no method object is made and the caller gets null.
TkMethodObject* AesNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* iv = TkCachedInfo(object, record);
  if (iv == nullptr) return nullptr;
  return TkIvCipherMethodCreate(nullptr, &object->head.work, record, iv, 1, &kAesClass);
}

TkMethodObject* PaddedNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  // The vector is looked up under the padded record, the one the caller set, and not under the
  // unpadded record chosen below.
  void* iv = TkCachedInfo(object, record);
  if (iv == nullptr) return nullptr;
  // Any record other than kAesCbcPad maps to the 256-bit algorithm. That holds while kPaddedClass
  // serves just these two records; a third would need its own case here.
  const TkAlgInfoRecord* unpadded = record == &kAesCbcPad ? &kAlgAesCbc : &kAlgAes256Cbc;
  return TkPaddedAesMethodCreate(&object->head.work, unpadded, iv, &kPaddedClass);
}

// Key-length ids: 10 takes the byte string as it is, 11 to 13 fixed 16, 24 or 32 raw bytes.
constexpr uint32_t kAnyLength = 10;
// 16 + 8 * (13 - 11) = 32 bytes by the formula in KeyBytes.
constexpr uint32_t kBytes32 = 13;

// The implementation's key-length id decides what key_value points to: raw bytes of an implied
// length, or a TkItem that carries its own. The raw form cannot be checked for length, so the
// caller must supply that many bytes.
bool KeyBytes(const TkImpl* impl, void* key_value, TkItem* key) {
  if (key_value == nullptr) return false;
  uint32_t id = static_cast<const TkCipherImplTable*>(impl->table)->keyLengthId;
  if (id >= 11 && id <= 13) {
    *key = TkItem{static_cast<uint8_t*>(key_value), 16 + 8 * (id - 11)};
  } else {
    *key = *static_cast<const TkItem*>(key_value);
  }
  return true;
}

// The size is the same for every key length and direction. The other functions cast the context to
// this type, so the memory behind it must be at least this large.
uint32_t ContextSize(uint32_t* size, void*, const void*, const TkImpl*, TkWorkArea*) {
  *size = sizeof(TkCbc16Context);
  return 0;
}

// Shared by both directions. Key and vector pointers are checked before the context is touched,
// and the vector is set only once the key has expanded.
uint32_t AesCbcInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                    const TkImpl* impl, uint32_t direction) {
  TkItem key{};
  if (!KeyBytes(impl, key_value, &key) || parameters == nullptr) return kTkIntParameterRange;
  // Needed ahead of the expansion, which can accept a key of another byte length and leave it
  // without a usable block function. Here such a key fails at once with a length error.
  if (key.length != 16 && key.length != 24 && key.length != 32) return kTkIntKeyLength;
  auto* cbc = static_cast<TkCbc16Context*>(context);
  uint32_t internal = TkAesExpandKey(&cbc->key, &key, direction);
  if (internal != 0) return internal;
  TkCbc16SetIv(cbc, static_cast<const uint8_t*>(parameters), flags);
  return 0;
}

// The direction is fixed here for the life of the expanded key; the update functions later detect
// a context set up for the other one.
uint32_t TkAesCbcEncryptInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                             const TkImpl* impl, TkWorkArea*, TkCallContext*) {
  return AesCbcInit(context, key_value, parameters, flags, impl, kTkAesEncrypt);
}

uint32_t TkAesCbcDecryptInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                             const TkImpl* impl, TkWorkArea*, TkCallContext*) {
  return AesCbcInit(context, key_value, parameters, flags, impl, kTkAesDecrypt);
}

// A context whose key was expanded for decryption is refused before any data is handled, leaving
// out_length as it was.
uint32_t TkAesCbcEncryptUpdate(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                               const uint8_t* in, uint32_t in_length, TkCallContext*) {
  auto* cbc = static_cast<TkCbc16Context*>(context);
  if (cbc->key.encryptBlock == TkAesWrongDirection) return kTkIntNotAvailable;
  // The block function comes from the key record, so the choice between tables and processor
  // instructions made at expansion carries through to here.
  return TkCbc16EncryptUpdate(cbc, &cbc->key, cbc->key.encryptBlock, out, out_length, capacity, in,
                              in_length);
}

uint32_t TkAesCbcDecryptUpdate(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                               const uint8_t* in, uint32_t in_length, TkCallContext*) {
  auto* cbc = static_cast<TkCbc16Context*>(context);
  if (cbc->key.decryptBlock == TkAesWrongDirection) return kTkIntNotAvailable;
  return TkCbc16DecryptUpdate(cbc, &cbc->key, cbc->key.decryptBlock, out, out_length, capacity, in,
                              in_length);
}

// Encryption writes nothing at the end, so the output length is 0 even when TkCbc16EncryptFinal
// reports an error.
uint32_t TkAesCbcEncryptFinal(void* context, uint8_t*, uint32_t* out_length, uint32_t,
                              TkCallContext*) {
  *out_length = 0;
  return TkCbc16EncryptFinal(static_cast<TkCbc16Context*>(context));
}

// Unlike its encryption counterpart this may still write output, so it needs the block function,
// the buffer and its capacity. On refusal the length is set to 0, so that the caller counts no
// bytes.
uint32_t TkAesCbcDecryptFinal(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                              TkCallContext*) {
  auto* cbc = static_cast<TkCbc16Context*>(context);
  if (cbc->key.decryptBlock == TkAesWrongDirection) {
    *out_length = 0;
    return kTkIntNotAvailable;
  }
  return TkCbc16DecryptFinal(cbc, &cbc->key, cbc->key.decryptBlock, out, out_length, capacity);
}

// The direction picks init, update and final together, so a table cannot mix them; the key-length
// id is what KeyBytes later reads back.
constexpr TkCipherImplTable Table(bool encrypt, uint32_t key_length_id) {
  return TkCipherImplTable{ContextSize,
                           encrypt ? TkAesCbcEncryptInit : TkAesCbcDecryptInit,
                           encrypt ? TkAesCbcEncryptUpdate : TkAesCbcDecryptUpdate,
                           encrypt ? TkAesCbcEncryptFinal : TkAesCbcDecryptFinal,
                           TkCipherOutputLength16,
                           TkCipherBlockSize16,
                           nullptr,
                           key_length_id};
}

constexpr TkCipherImplTable kEncryptTable = Table(true, kAnyLength);
constexpr TkCipherImplTable kDecryptTable = Table(false, kAnyLength);
constexpr TkCipherImplTable kEncrypt256Table = Table(true, kBytes32);
constexpr TkCipherImplTable kDecrypt256Table = Table(false, kBytes32);

}  // namespace

extern "C" {

// Hands out the address of a static record, which the caller must not free. The pointer argument
// is written without a check and must not be null.
uint32_t TkInfoAesCbcPad(const void** record) {
  *record = &kAesCbcPad;
  return 0;
}

uint32_t TkInfoAes256CbcPad(const void** record) {
  *record = &kAes256CbcPad;
  return 0;
}

// The implementations below are registered for this unpadded record; the padded one reaches it
// through PaddedNewMethodObject.
uint32_t TkInfoAesCbc(const void** record) {
  *record = &kAlgAesCbc;
  return 0;
}

uint32_t TkInfoAes256Cbc(const void** record) {
  *record = &kAlgAes256Cbc;
  return 0;
}

// Key info and table belong together: id 10 makes KeyBytes read the key value as a TkItem.
const TkImpl TkImplAesEncrypt = {&kAlgAesCbc, kTkImplEncrypt, &kTkKeyInfoItemRecord,
                                 &kEncryptTable};
const TkImpl TkImplAesDecrypt = {&kAlgAesCbc, kTkImplDecrypt, &kTkKeyInfoItemRecord,
                                 &kDecryptTable};
// Id 13 makes KeyBytes take the key value as 32 raw bytes, so the key info must deliver that form.
// With the item record, the bytes of the TkItem structure itself would be used as the key.
const TkImpl TkImplAes256Encrypt = {&kAlgAes256Cbc, kTkImplEncrypt, &TkKeyInfoBytes32,
                                    &kEncrypt256Table};
const TkImpl TkImplAes256Decrypt = {&kAlgAes256Cbc, kTkImplDecrypt, &TkKeyInfoBytes32,
                                    &kDecrypt256Table};

}  // extern "C"

// Small algorithms made for the tests: a cipher over the settable-vector method with a few
// implementations that fail in chosen ways, and a random family that does nothing. They show
// the frame's rules without depending on any real cipher.
#pragma once

#include <cstdint>
#include <cstring>

#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/toolkit.h"

namespace toy {

// The context puts its vector first, as the chaining contexts do.
struct Context {
  uint8_t iv[16];
  // Only the first keyLength bytes are meaningful; a length of 0 means no key, and Update then
  // uses the vector alone.
  uint8_t key[32];
  uint32_t keyLength;
  // Counts bytes over all Update calls of a message and goes back to 0 in Init and Final.
  uint32_t position;
};

// parameters must point to at least 16 bytes, the vector. They are duplicated before being stored
// under the record, and the flag that admits a 16-byte vector is set only once that has worked.
inline TkStatus SetInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                        const void* parameters) {
  if (parameters == nullptr) return kTkBadParameter;
  void* copy = nullptr;
  TkStatus status = TkMemDup(&object->head, &copy, parameters, 16);
  if (status != kTkOk) return status;
  status = TkAddInfo(&object->head, record, copy);
  if (status == kTkOk) object->flags |= kTkFlagAdmitIv16;
  return status;
}

inline TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) {
  return kTkNotSupported;
}

// Declared ahead because of a circle: kClass needs this function's address, and its body needs the
// address of kClass.
TkMethodObject* NewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object);
inline TkMethodObject* NoMethodObject(const TkAlgInfoRecord*, TkAlgObject*) { return nullptr; }

inline constexpr TkAlgInfoClass kClass = {SetInfo, NewMethodObject, NoOtherForm};
// Setting this algorithm succeeds as usual; the failure comes only when a method object is asked
// for and null comes back.
inline constexpr TkAlgInfoClass kBrokenClass = {SetInfo, NoMethodObject, NoOtherForm};
inline constexpr TkAlgInfoRecord kRecord = {&kClass, nullptr, nullptr};
// Has the same contents as kRecord, so only its address makes it a different algorithm.
inline constexpr TkAlgInfoRecord kOtherRecord = {&kClass, nullptr, nullptr};
inline constexpr TkAlgInfoRecord kBrokenRecord = {&kBrokenClass, nullptr, nullptr};

// Looks up the vector that SetInfo stored under the same record; an object on which this record
// was never set gets null.
inline TkMethodObject* NewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = nullptr;
  if (TkFindInfo(&object->head, &parameters, record) != kTkOk) return nullptr;
  return TkIvCipherMethodCreate(nullptr, &object->head.work, record, parameters, 1, &kClass);
}

inline uint32_t Info(const void** record) {
  *record = &kRecord;
  return 0;
}

inline uint32_t BrokenInfo(const void** record) {
  *record = &kBrokenRecord;
  return 0;
}

inline uint32_t ContextSize(uint32_t* size, void*, const void*, const TkImpl*, TkWorkArea*) {
  *size = sizeof(Context);
  return 0;
}

// Copies the vector and the key into the context, so Update and Final need nothing but the
// context.
inline uint32_t Init(void* context, void* key_value, const void* parameters, uint32_t,
                     const TkImpl*, TkWorkArea*, TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  std::memcpy(c->iv, parameters, 16);
  const auto* key = static_cast<const TkItem*>(key_value);
  // A missing key and one longer than the 32-byte array both count as no key; a long key is not
  // cut short.
  c->keyLength = key != nullptr && key->length <= 32 ? key->length : 0;
  if (c->keyLength != 0) std::memcpy(c->key, key->data, c->keyLength);
  c->position = 0;
  return 0;
}

// Each byte is XORed with the vector and the key, so the output shows which were used.
inline uint32_t Update(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                       const uint8_t* in, uint32_t in_length, TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  *out_length = in_length;
  // The needed length is already in out_length at this point, so the caller learns it from the
  // refusal. Nothing has been written and the position has not moved.
  if (in_length > capacity) return kTkIntBufferTooSmall;
  // The position carries on from the last call, so a message in pieces gives the same bytes as in
  // one piece. At position 17 with a 5-byte key, the byte is XORed with iv[1] and key[2].
  for (uint32_t i = 0; i < in_length; ++i, ++c->position) {
    uint8_t k = c->keyLength != 0 ? c->key[c->position % c->keyLength] : 0;
    out[i] = in[i] ^ c->iv[c->position % 16] ^ k;
  }
  return 0;
}

// Final hands out the vector the context holds at that moment.
inline uint32_t Final(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      TkCallContext*) {
  auto* c = static_cast<Context*>(context);
  *out_length = 16;
  if (capacity < 16) return kTkIntBufferTooSmall;
  std::memcpy(out, c->iv, 16);
  // The next message starts at the beginning of the vector and key again. A refusal for lack of
  // room returns earlier and leaves the position alone.
  c->position = 0;
  return 0;
}

inline uint32_t OutputLength(void*, uint32_t* out, uint32_t in) {
  *out = in;
  return 0;
}

// A block of one byte lets any input length through without buffering or padding.
inline uint32_t BlockSize(void*, uint32_t* size) {
  *size = 1;
  return 0;
}

inline uint32_t RefuseParameters(uint32_t*, void*, const void*, const TkImpl*, TkWorkArea*) {
  return kTkIntParameterRange;  // 535: the walk tries the next entry
}

inline uint32_t RefuseMemory(uint32_t*, void*, const void*, const TkImpl*, TkWorkArea*) {
  return kTkIntNoMemory;  // 518: the walk ends
}

// The three tables differ only in their first slot, the one that reports the context size, so a
// different outcome must come from that answer.
inline constexpr TkCipherImplTable kTable = {ContextSize,  Init,      Update,  Final,
                                             OutputLength, BlockSize, nullptr, 0};
inline constexpr TkCipherImplTable kRefusingTable = {RefuseParameters, Init,      Update,  Final,
                                                     OutputLength,     BlockSize, nullptr, 0};
inline constexpr TkCipherImplTable kNoMemoryTable = {RefuseMemory, Init,      Update,  Final,
                                                     OutputLength, BlockSize, nullptr, 0};

inline constexpr TkImpl kEncrypt = {&kRecord, kTkImplEncrypt, &kTkKeyInfoItemRecord, &kTable};
// Shares the table with kEncrypt because XOR undoes itself: the same vector, key and position turn
// the output back into the input. The key form is the item that Init reads through its TkItem
// cast.
inline constexpr TkImpl kDecrypt = {&kRecord, kTkImplDecrypt, &kTkKeyInfoItemRecord, &kTable};
inline constexpr TkImpl kRefusing = {&kRecord, kTkImplEncrypt, nullptr, &kRefusingTable};
inline constexpr TkImpl kNoMemory = {&kRecord, kTkImplEncrypt, nullptr, &kNoMemoryTable};
inline constexpr TkImpl kOtherAlgorithm = {&kOtherRecord, kTkImplEncrypt, nullptr, &kTable};
// Like kEncrypt except for the form in which it wants the key.
inline constexpr TkImpl kNeeds32Bytes = {&kRecord, kTkImplEncrypt, &TkKeyInfoBytes32, &kTable};

// A random family whose slots do nothing, for the random entry points' checks.
inline TkStatus RandomInit(TkMethodObject*, TkChooser, TkCallContext*) { return kTkOk; }
inline TkStatus RandomSeed(TkMethodObject*, const uint8_t*, uint32_t, TkCallContext*) {
  return kTkOk;
}
// Fills the output with one fixed byte, so a test can tell at once that the request reached this
// slot.
inline TkStatus RandomGenerate(TkMethodObject*, uint8_t* out, uint32_t length, TkCallContext*) {
  std::memset(out, 0x42, length);
  return kTkOk;
}
inline constexpr TkRandomOps kRandomOps = {{kTkFamilyRandom, kTkVariantPlain, TkMethodDestroy},
                                           RandomInit,
                                           RandomSeed,
                                           RandomGenerate,
                                           nullptr};

// The family has no settings: parameters passed by the caller are ignored and null is stored with
// the record.
inline TkStatus RandomSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

inline TkMethodObject* RandomNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  TkMethodObject* method = TkDigestMethodCreate(nullptr, &object->head.work, record, nullptr);
  // The object is built by the digest creator, and replacing its operations table is what turns it
  // into one of the random family. This must happen before the object is handed out, and is
  // skipped when creation failed.
  if (method != nullptr) method->ops = &kRandomOps.head;
  return method;
}

inline constexpr TkAlgInfoClass kRandomClass = {RandomSetInfo, RandomNewMethodObject, NoOtherForm};
inline constexpr TkAlgInfoRecord kRandomRecord = {&kRandomClass, nullptr, nullptr};

inline uint32_t RandomInfo(const void** record) {
  *record = &kRandomRecord;
  return 0;
}

}  // namespace toy

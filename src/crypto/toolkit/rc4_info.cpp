// RC4 as an algorithm: no parameters, a plain cipher method, one implementation table for both
// directions over the key's byte string, and saved states like the digests'.
#include <cstdint>

#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/rc4.h"
#include "crypto/toolkit/saved_state.h"
#include "crypto/toolkit/symmetric.h"

namespace {

// Plugs RC4 into the toolkit's algorithm framework with thin entries that cast the context and the
// key and forward to the cipher functions. Setting the algorithm stores an entry without
// parameters, and method creation requires that entry before it builds the method. One table can
// serve both directions because XORing the same keystream twice restores the data.
TkStatus Rc4SetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

TkMethodObject* Rc4NewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = nullptr;
  // The stored value is null, so the status and not the pointer tells whether the entry exists.
  if (TkFindInfo(&object->head, &parameters, record) != kTkOk) return nullptr;
  return TkCipherMethodCreate(nullptr, &object->head.work, record, parameters);
}

const TkAlgInfoClass kRc4Class = {Rc4SetInfo, Rc4NewMethodObject, TkInfoNotOffered};

uint32_t ContextSize(uint32_t* size, void* key_value, const void*, const TkImpl*, TkWorkArea*) {
  const auto* key = static_cast<const TkItem*>(key_value);
  // The same range that TkRc4Init checks; testing it here stops a bad key before a context is
  // sized.
  if (key == nullptr || key->length < 1 || key->length > 256) return kTkIntKeyLength;
  *size = sizeof(TkRc4Context);
  return 0;
}

uint32_t Init(void* context, void* key_value, const void*, uint32_t, const TkImpl*, TkWorkArea*,
              TkCallContext*) {
  return TkRc4Init(static_cast<TkRc4Context*>(context), static_cast<const TkItem*>(key_value));
}

uint32_t Update(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                const uint8_t* in, uint32_t in_length, TkCallContext*) {
  return TkRc4Update(static_cast<TkRc4Context*>(context), out, out_length, capacity, in, in_length);
}

uint32_t Final(void* context, uint8_t*, uint32_t* out_length, uint32_t, TkCallContext*) {
  return TkRc4Final(static_cast<TkRc4Context*>(context), out_length);
}

uint32_t OutputLength(void*, uint32_t* out_length, uint32_t in_length) {
  *out_length = in_length;
  return 0;
}

// A block size of 1 fits a cipher that takes input of any length without padding.
uint32_t BlockSize(void*, uint32_t* size) {
  *size = 1;
  return 0;
}

// The null slot is the one for installing a cleanup: the context holds no pointers, so it has
// nothing to release separately.
constexpr TkCipherImplTable kTable = {ContextSize,  Init,      Update,  Final,
                                      OutputLength, BlockSize, nullptr, 0};

}  // namespace

const TkAlgInfoRecord kTkRc4Record = {&kRc4Class, TkSaveRc4State, TkRestoreRc4State};

extern "C" {

uint32_t TkInfoRc4(const void** record) {
  *record = &kTkRc4Record;
  return 0;
}

const TkImpl TkImplRc4Encrypt = {&kTkRc4Record, kTkImplEncrypt, &kTkKeyInfoItemRecord, &kTable};
const TkImpl TkImplRc4Decrypt = {&kTkRc4Record, kTkImplDecrypt, &kTkKeyInfoItemRecord, &kTable};

}  // extern "C"

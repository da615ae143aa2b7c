// Helpers of the cipher info classes and implementation tables.
#include "crypto/toolkit/cipher_info.h"

#include "crypto/toolkit/cbc.h"

namespace {

// Rounds up to a multiple of block: 20 bytes with 16-byte blocks give 35 / 16 * 16 = 32, and 0
// stays 0. The 64-bit sum cannot wrap.
uint32_t RoundUp(uint32_t* out_length, uint32_t in_length, uint32_t block) {
  uint64_t rounded = (uint64_t{in_length} + block - 1) / block * block;
  // An input of 0xFFFFFFF1 bytes would round to 2^32 for 16-byte blocks; it is refused and
  // out_length is left unwritten.
  if (rounded > UINT32_MAX) return kTkIntBufferTooSmall;
  *out_length = static_cast<uint32_t>(rounded);
  return 0;
}

}  // namespace

TkStatus TkCopyIvInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* iv,
                      uint32_t length, uint32_t admit_flag) {
  if (iv == nullptr) return kTkBadParameter;
  void* copy = nullptr;
  TkStatus status = TkMemDup(&object->head, &copy, iv, length);
  if (status != kTkOk) return status;
  status = TkAddInfo(&object->head, record, copy);
  if (status != kTkOk) return status;
  // The flag is set only once the copy is cached, so a failed call never admits a later
  // replacement.
  object->flags |= admit_flag;
  return kTkOk;
}

TkStatus TkInfoNotOffered(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

void* TkCachedInfo(TkAlgObject* object, const TkAlgInfoRecord* record) {
  void* value = nullptr;
  // Any failure of the lookup becomes null, so callers cannot tell a missing entry from another
  // error.
  return TkFindInfo(&object->head, &value, record) == kTkOk ? value : nullptr;
}

uint32_t TkCipherBlockSize8(void*, uint32_t* size) {
  *size = 8;
  return 0;
}

uint32_t TkCipherBlockSize16(void*, uint32_t* size) {
  *size = 16;
  return 0;
}

uint32_t TkCipherOutputLength8(void*, uint32_t* out_length, uint32_t in_length) {
  return RoundUp(out_length, in_length, 8);
}

uint32_t TkCipherOutputLength16(void*, uint32_t* out_length, uint32_t in_length) {
  return RoundUp(out_length, in_length, 16);
}

uint32_t TkCbc8CipherEncryptFinal(void* context, uint8_t*, uint32_t* out_length, uint32_t,
                                  TkCallContext*) {
  *out_length = 0;
  // The cast needs the CBC state at the very start of the cipher's context. Nothing is written at
  // the end of encryption, hence the zero length even on failure.
  return TkCbc8EncryptFinal(static_cast<TkCbc8Context*>(context));
}

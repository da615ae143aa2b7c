// AES-CBC with block padding: the cipher method with settable initial vector, counting the
// bytes of the last incomplete block so that Final can pad it. Decryption holds back the last
// block (flags 3), which Final unpads.
#include <cstring>

#include "crypto/toolkit/block_padding.h"
#include "crypto/toolkit/memory.h"

namespace {

// The embedded method comes first, so a TkMethodObject pointer, a TkIvCipherMethod pointer and a
// pointer to this struct can be cast into one another.
struct PaddedAesMethod {
  TkIvCipherMethod iv;
  uint32_t pending;  // input bytes since Init, modulo 16
};

constexpr uint32_t kBlock = 16;
constexpr uint32_t kPaddedFlags = 3;

PaddedAesMethod* Padded(TkMethodObject* method) {
  return reinterpret_cast<PaddedAesMethod*>(method);
}

TkStatus EncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                     TkCallContext* cc) {
  // Input left over from a message that was given up must not count towards the padding of the new
  // one.
  Padded(method)->pending = 0;
  return TkIvCipherMethodEncryptInit(method, key, chooser, cc);
}

TkStatus EncryptUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                       uint32_t capacity, const uint8_t* in, uint32_t in_length,
                       TkAlgObject* random, TkCallContext* cc) {
  PaddedAesMethod* padded = Padded(method);
  // Both terms are below 16, so the sum is at most 30. With 10 bytes pending, an input of 23 adds
  // 7, and 17 modulo 16 leaves 1.
  padded->pending = (padded->pending + in_length % kBlock) % kBlock;
  return TkCipherMethodUpdate(method, out, out_length, capacity, in, in_length, random, cc);
}

TkStatus EncryptFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      TkAlgObject* random, TkCallContext* cc) {
  PaddedAesMethod* padded = Padded(method);
  TkStatus status = TkPadAndFinish(method, kBlock, padded->pending, TkIvCipherMethodFinal, out,
                                   out_length, capacity, random, cc);
  // Cleared on success alone: after a failed call the count still describes the unfinished block,
  // so a repeated Final pads the same way.
  if (status == kTkOk) padded->pending = 0;
  return status;
}

// No byte count is needed here; the length comes from the padding in the block held back.
TkStatus DecryptFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      TkAlgObject* random, TkCallContext* cc) {
  return TkFinishAndUnpad(method, kBlock, TkIvCipherMethodFinal, out, out_length, capacity, random,
                          cc);
}

// Decryption uses the general Init and Update unchanged. What makes it hold back a block is the
// flags value set at creation, not a function of this table.
const TkCipherOps kPaddedAesOps = {
    {kTkFamilyCipher, kTkVariantIvCipher, TkMethodDestroy},
    TkMethodBlockSize,
    EncryptInit,
    TkIvCipherMethodDecryptInit,
    EncryptUpdate,
    TkCipherMethodUpdate,
    EncryptFinal,
    DecryptFinal,
};

}  // namespace

TkMethodObject* TkPaddedAesMethodCreate(TkWorkArea* owner, const TkAlgInfoRecord* algorithm,
                                        void* iv, const TkAlgInfoClass* parameter_class) {
  // Allocated at the full size of PaddedAesMethod and passed on as storage, because the general
  // constructor knows nothing of the pending field behind its own part.
  void* place = TkMalloc(sizeof(PaddedAesMethod));
  if (place == nullptr) return nullptr;
  std::memset(place, 0, sizeof(PaddedAesMethod));
  TkMethodObject* method = TkIvCipherMethodCreate(place, owner, algorithm, iv, 1, parameter_class);
  // The table and the flags are set after the general constructor has run, so that its own
  // settings cannot replace them.
  method->ops = &kPaddedAesOps.head;
  reinterpret_cast<TkCipherMethod*>(method)->flags = kPaddedFlags;
  return method;
}

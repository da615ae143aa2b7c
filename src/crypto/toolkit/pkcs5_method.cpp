// The PKCS#5 padding method of the 8-byte block ciphers (RC5-CBC with padding): the 8-byte
// parameter method counting the bytes of the last incomplete block. Decryption holds back the
// last block (flags 1), which Final unpads.
#include <cstring>

#include "crypto/toolkit/block_padding.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/param_cipher.h"

namespace {

// The parameter method is the first member, so the same pointer serves the functions of both
// layers. The count stays in the range 0 to 7.
struct Pkcs5Method {
  TkParamCipherMethod param;
  uint32_t count;  // input bytes since Init, modulo 8
};

constexpr uint32_t kBlock = 8;
constexpr uint32_t kHoldLastBlock = 1;

Pkcs5Method* Pkcs5(TkMethodObject* method) { return reinterpret_cast<Pkcs5Method*>(method); }

TkStatus TkPkcs5EncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                            TkCallContext* cc) {
  // Starts each message at a block boundary. TkParamCipherEncryptInit then applies a pending
  // vector before it binds the cipher.
  Pkcs5(method)->count = 0;
  return TkParamCipherEncryptInit(method, key, chooser, cc);
}

TkStatus TkPkcs5EncryptUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                              uint32_t capacity, const uint8_t* in, uint32_t in_length,
                              TkAlgObject* random, TkCallContext* cc) {
  Pkcs5Method* pkcs5 = Pkcs5(method);
  // Only the remainder matters for padding: with a count of 5, an input of 14 bytes adds 6, and 11
  // modulo 8 leaves 3.
  pkcs5->count = (pkcs5->count + in_length % kBlock) % kBlock;
  return TkCipherMethodUpdate(method, out, out_length, capacity, in, in_length, random, cc);
}

TkStatus TkPkcs5EncryptFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkAlgObject* random, TkCallContext* cc) {
  Pkcs5Method* pkcs5 = Pkcs5(method);
  // Under PKCS #5 a count of 3 calls for five bytes of padding and a count of 0 for a whole block
  // of eight. Passing TkParamCipherFinal as the last step keeps the handling of a pending vector
  // in force for padded messages too.
  TkStatus status = TkPadAndFinish(method, kBlock, pkcs5->count, TkParamCipherFinal, out,
                                   out_length, capacity, random, cc);
  // Kept on failure, so that a repeated call computes the same padding; cleared on success, so
  // that a following message without Init starts at 0.
  if (status == kTkOk) pkcs5->count = 0;
  return status;
}

TkStatus TkPkcs5DecryptFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkAlgObject* random, TkCallContext* cc) {
  // Unpadding needs no count, only the last block that the decrypting Update kept back.
  return TkFinishAndUnpad(method, kBlock, TkParamCipherFinal, out, out_length, capacity, random,
                          cc);
}

// The decrypting Init and Update come from the layers below unchanged; holding back the last block
// is left to the flags value.
const TkCipherOps kPkcs5Ops = {
    {kTkFamilyCipher, kTkVariantIvCipher, TkMethodDestroy},
    TkMethodBlockSize,
    TkPkcs5EncryptInit,
    TkParamCipherDecryptInit,
    TkPkcs5EncryptUpdate,
    TkCipherMethodUpdate,
    TkPkcs5EncryptFinal,
    TkPkcs5DecryptFinal,
};

}  // namespace

TkMethodObject* TkPkcs5MethodCreate(void* storage, TkWorkArea* owner,
                                    const TkAlgInfoRecord* algorithm, void* parameters,
                                    uint32_t mode, const TkAlgInfoClass* parameter_class) {
  void* place = storage;
  if (place == nullptr) {
    // Allocated here rather than in TkParamCipherMethodCreate, which would reserve its own smaller
    // size and leave no room for count. Storage given by the caller must hold a whole Pkcs5Method.
    place = TkMalloc(sizeof(Pkcs5Method));
    if (place == nullptr) return nullptr;
    std::memset(place, 0, sizeof(Pkcs5Method));
  }
  TkMethodObject* method =
      TkParamCipherMethodCreate(place, owner, algorithm, parameters, mode, parameter_class);
  // Replaces the table that TkParamCipherMethodCreate has just set, so this line has to follow
  // that call.
  method->ops = &kPkcs5Ops.head;
  reinterpret_cast<TkCipherMethod*>(method)->flags = kHoldLastBlock;
  return method;
}

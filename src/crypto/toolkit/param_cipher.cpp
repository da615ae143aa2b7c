// The 8-byte cipher method with settable initial vector. The vector replaced on the algorithm
// object takes effect at the next Init, and a final call already resets the chain to it.
#include "crypto/toolkit/param_cipher.h"

#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/symmetric.h"

// Builds the general method with a settable vector and then puts this file's table in place, whose
// Init and Final apply a replaced vector. Given storage is used as it stands, without being
// cleared here, while a block allocated here is zeroed first. Returns null when memory runs out.
TkMethodObject* TkParamCipherMethodCreate(void* storage, TkWorkArea* owner,
                                          const TkAlgInfoRecord* algorithm, void* parameters,
                                          uint32_t mode, const TkAlgInfoClass* parameter_class) {
  void* place = storage;
  if (place == nullptr) {
    place = TkMalloc(sizeof(TkParamCipherMethod));
    if (place == nullptr) return nullptr;
    std::memset(place, 0, sizeof(TkParamCipherMethod));
  }
  TkMethodObject* method =
      TkIvCipherMethodCreate(place, owner, algorithm, parameters, mode, parameter_class);
  method->ops = &kTkParamCipherMethodOps.head;
  return method;
}

TkStatus TkParamCipherRebuild(TkMethodObject* method) {
  auto* param = reinterpret_cast<TkParamCipherMethod*>(method);
  TkIvCipherMethod* iv = &param->iv;
  // Nothing waiting, or a mode outside 1 to 3, counts as success, so callers may call this without
  // checking first.
  if (iv->pendingOwner == nullptr || iv->mode < kTkParamModeIv || iv->mode > kTkParamModeRc5) {
    return kTkOk;
  }
  const void* value = iv->pendingIv;
  if (iv->mode == kTkParamModeRc2) {
    // Copied by value before the owner's memory is reset, since the record may lie in that memory.
    // After a failed attempt the method's parameters are the saved bytes themselves; going through
    // a local keeps the copy back into them from overlapping.
    TkRc2Params record = *static_cast<const TkRc2Params*>(method->parameters);
    record.iv = iv->pendingIv;
    std::memcpy(param->saved, &record, sizeof record);
    value = param->saved;
  } else if (iv->mode == kTkParamModeRc5) {
    TkRc5Params record = *static_cast<const TkRc5Params*>(method->parameters);
    record.iv = iv->pendingIv;
    std::memcpy(param->saved, &record, sizeof record);
    value = param->saved;
  }
  TkAlgObject* owner = iv->pendingOwner;
  // Drops the owner's old blocks so that SetInfo starts afresh. From here on the former parameters
  // may be gone, hence the switch to value on the next line before anything can fail.
  TkResetObjectMemory(&owner->head);
  method->parameters = const_cast<void*>(value);
  TkStatus status = iv->parameterClass->SetInfo(method->algorithm, owner, value);
  if (status != kTkOk) return status;  // still pending: the next Init tries again
  void* stored = nullptr;
  status = TkFindInfo(&owner->head, &stored, method->algorithm);
  if (status != kTkOk) return status;
  // SetInfo made its own entry on the owner, so the method moves from the temporary value to that
  // one. Clearing pendingOwner last is what marks the vector as taken over.
  method->parameters = stored;
  iv->pendingOwner = nullptr;
  return kTkOk;
}

namespace {

// Mode 0 marks a method whose parameters cannot be rebuilt around a vector; a pending owner alone
// is then not enough.
bool Pending(const TkMethodObject* method) {
  const auto* iv = reinterpret_cast<const TkIvCipherMethod*>(method);
  return iv->pendingOwner != nullptr && iv->mode != 0;
}

}  // namespace

namespace {

// A pending vector goes into the parameters before the implementation is bound.
TkStatus InitAfterRebuild(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                          TkCallContext* cc,
                          TkStatus (*init)(TkMethodObject*, TkKeyObject*, TkChooser,
                                           TkCallContext*)) {
  if (Pending(method)) {
    // On failure the Init is not attempted, so the cipher is not started with the old vector, and
    // the new one is still waiting.
    TkStatus status = TkParamCipherRebuild(method);
    if (status != kTkOk) return status;
  }
  return init(method, key, chooser, cc);
}

}  // namespace

TkStatus TkParamCipherEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                  TkCallContext* cc) {
  return InitAfterRebuild(method, key, chooser, cc, TkCipherMethodEncryptInit);
}

TkStatus TkParamCipherDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                  TkCallContext* cc) {
  return InitAfterRebuild(method, key, chooser, cc, TkCipherMethodDecryptInit);
}

TkStatus TkParamCipherFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                            uint32_t capacity, TkAlgObject* random, TkCallContext* cc) {
  // Checked before the context is touched, because without a bound implementation there is no
  // chain to update.
  if (method->bound == nullptr) return kTkNotInitialised;
  const auto* iv = reinterpret_cast<const TkIvCipherMethod*>(method);
  // The context's vector is its first field; the reset at the final call returns to the new one.
  if (Pending(method) && method->context.length >= 8) {
    // Written before the final call, as that call resets the chain from this field. Doing it
    // afterwards would start the next message from the old vector.
    std::memcpy(method->context.data, iv->pendingIv, 8);
  }
  TkStatus status = TkCipherMethodFinal(method, out, out_length, capacity, random, cc);
  // The context already has the new vector; this brings the stored parameters into line with it.
  // After a failed final call the vector stays pending. An error from the rebuild is returned even
  // though the final call itself succeeded.
  if (status == kTkOk && Pending(method)) status = TkParamCipherRebuild(method);
  return status;
}

// One Update and one Final serve both directions, since replacing the vector works the same way
// for encryption and decryption.
const TkCipherOps kTkParamCipherMethodOps = {
    {kTkFamilyCipher, kTkVariantIvCipher, TkMethodDestroy},
    TkMethodBlockSize,
    TkParamCipherEncryptInit,
    TkParamCipherDecryptInit,
    TkCipherMethodUpdate,
    TkCipherMethodUpdate,
    TkParamCipherFinal,
    TkParamCipherFinal,
};

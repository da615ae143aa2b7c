// The RSA block padding method. Encryption: the data is collected (at most the block size
// less 11 bytes), padded into one block and run through the raw operation into the caller's
// output. Decryption: one block is run through the raw operation in place and the data is
// taken out of its padding; every bad block answers 524 after the same work.
#include "crypto/toolkit/rsa_pad_method.h"

#include <cstring>

#include "crypto/toolkit/memory.h"

namespace {

TkRsaPadMethod* PadOf(TkMethodObject* method) { return reinterpret_cast<TkRsaPadMethod*>(method); }

void ReleaseBlock(TkRsaPadMethod* pad) {
  TkFree(pad->block);  // wiped on release
  pad->block = nullptr;
}

TkStatus NoBlockSize(TkMethodObject*, uint32_t*, const void*) { return kTkInfoMissing; }

TkStatus Init(TkMethodObject* method, uint32_t kind, TkKeyObject* key, TkChooser chooser,
              TkCallContext* cc) {
  TkRsaPadMethod* pad = PadOf(method);
  TkWorkArea* owner = method->owner;
  owner->padOverride = nullptr;
  TkStatus status = kind == kTkImplEncrypt ? TkCipherMethodEncryptInit(method, key, chooser, cc)
                                           : TkCipherMethodDecryptInit(method, key, chooser, cc);
  if (status != kTkOk) return status;
  // An implementation may bring its own padding function for its direction.
  if (owner->padOverride != nullptr) {
    pad->ownOps = *pad->padOps;
    if (kind == kTkImplEncrypt) {
      pad->ownOps.pad = reinterpret_cast<decltype(TkRsaPadOps::pad)>(owner->padOverride);
    } else {
      pad->ownOps.unpad = reinterpret_cast<decltype(TkRsaPadOps::unpad)>(owner->padOverride);
    }
    pad->padOps = &pad->ownOps;
  }
  uint32_t size = 0;
  status = TkMethodBlockSize(method, &size, nullptr);
  if (status != kTkOk) return status;
  if (size < 12) return kTkInfoMissing;
  pad->limit = kind == kTkImplEncrypt ? size - 11 : size;
  pad->buffered = 0;
  ReleaseBlock(pad);
  pad->block = static_cast<uint8_t*>(TkMalloc(size));
  if (pad->block == nullptr) {
    pad->blockSize = 0;
    return kTkNoMemory;
  }
  pad->blockSize = size;
  return kTkOk;
}

TkStatus PadInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser, TkCallContext* cc) {
  return Init(method, kTkImplEncrypt, key, chooser, cc);
}

TkStatus UnpadInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser, TkCallContext* cc) {
  return Init(method, kTkImplDecrypt, key, chooser, cc);
}

TkStatus Update(TkMethodObject* method, uint8_t*, uint32_t* out_length, uint32_t, const uint8_t* in,
                uint32_t in_length, TkAlgObject*, TkCallContext*) {
  TkRsaPadMethod* pad = PadOf(method);
  *out_length = 0;
  if (pad->block == nullptr) return kTkNotInitialised;
  if (uint64_t{pad->buffered} + in_length > pad->limit) return kTkBadLength;
  if (in_length != 0) std::memcpy(pad->block + pad->buffered, in, in_length);
  pad->buffered += in_length;
  return kTkOk;
}

TkStatus PadFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                  TkAlgObject* random, TkCallContext* cc) {
  TkRsaPadMethod* pad = PadOf(method);
  *out_length = 0;
  if (pad->block == nullptr) return kTkNotInitialised;
  TkStatus status = pad->padOps->pad(method, random, cc);
  uint32_t written = 0, tail = 0;
  if (status == kTkOk) {
    status = TkCipherMethodUpdate(method, out, &written, capacity, pad->block, pad->blockSize,
                                  random, cc);
  }
  if (status == kTkOk) {
    status = TkCipherMethodFinal(method, out + written, &tail, capacity - written, random, cc);
  }
  TkWipe(pad->block, pad->blockSize);
  if (status != kTkOk) return status;
  *out_length = written + tail;
  pad->buffered = 0;
  return kTkOk;
}

TkStatus UnpadFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                    TkAlgObject* random, TkCallContext* cc) {
  TkRsaPadMethod* pad = PadOf(method);
  *out_length = 0;
  if (pad->block == nullptr) return kTkNotInitialised;
  uint32_t written = 0, tail = 0;
  TkStatus status = TkCipherMethodUpdate(method, pad->block, &written, pad->blockSize, pad->block,
                                         pad->buffered, random, cc);
  if (status == kTkOk) {
    status = TkCipherMethodFinal(method, pad->block + written, &tail, pad->blockSize - written,
                                 random, cc);
  }
  pad->buffered = 0;
  if (status != kTkOk) {
    TkWipe(pad->block, pad->blockSize);
    return status;
  }
  TkItem data{nullptr, 0};
  status = pad->padOps->unpad(method, &data, written);
  if (status != kTkOk && status != kTkBadData) {
    TkWipe(pad->block, pad->blockSize);
    return status;  // out of memory, or a direction the type does not offer
  }
  // One answer for every bad block, decided from masks: the padding and the length check
  // both run before the single branch on the outcome.
  uint32_t limit = pad->blockSize - 11;
  uint64_t too_long = (uint64_t{limit} - data.length) >> 63;
  uint64_t bad = too_long | static_cast<uint64_t>(status != kTkOk);
  if (bad != 0) {
    TkWipe(pad->block, pad->blockSize);
    return kTkBadData;
  }
  *out_length = data.length;
  if (capacity < data.length) {
    TkWipe(pad->block, pad->blockSize);
    return kTkBufferTooSmall;
  }
  if (data.length != 0) std::memcpy(out, data.data, data.length);
  TkWipe(pad->block, pad->blockSize);
  return kTkOk;
}

void Destroy(TkMethodObject* method) {
  ReleaseBlock(PadOf(method));
  TkMethodDestroy(method);
}

const TkCipherOps kRsaPadMethodOps = {
    {kTkFamilyCipher, kTkVariantPlain, Destroy},
    NoBlockSize,
    PadInit,
    UnpadInit,
    Update,
    Update,
    PadFinal,
    UnpadFinal,
};

}  // namespace

TkMethodObject* TkRsaPadMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm) {
  void* place = storage;
  if (place == nullptr) {
    place = TkMalloc(sizeof(TkRsaPadMethod));
    if (place == nullptr) return nullptr;
  }
  std::memset(place, 0, sizeof(TkRsaPadMethod));
  TkMethodObject* method = TkCipherMethodCreate(place, owner, algorithm, nullptr);
  method->ops = &kRsaPadMethodOps.head;
  return method;
}

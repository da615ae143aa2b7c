// RC2 in CBC mode: the algorithm record whose parameters are the effective key bits and the
// 8-byte initialisation vector, and its implementations over the key's byte string.
#include <cstdint>

#include "crypto/toolkit/cbc.h"
#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/param_cipher.h"
#include "crypto/toolkit/rc2.h"
#include "crypto/toolkit/symmetric.h"

namespace {

// Connects RC2 to the toolkit's algorithm framework. Setting the algorithm copies the caller's
// parameters into the algorithm object, and method creation hands that copy to the parameter
// cipher method. The implementation tables then size a context, expand the key into it and start
// the CBC state from the stored vector. A context must have the size that ContextSize reports
// before the init entry writes into it. Both directions share the size and init entries and part
// ways in the block function and the final step.
struct Rc2CbcContext {
  TkCbc8Context cbc;
  TkRc2Key key;
};

// Effective bits of 0 pass here; the implementations refuse them.
TkStatus TkSetRc2ParamsInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                            const void* parameters) {
  const auto* given = static_cast<const TkRc2Params*>(parameters);
  // Refused before anything is allocated. Effective bits of 1024 pass and 1025 do not, the same
  // upper limit that ContextSize applies.
  if (given == nullptr || given->iv == nullptr || given->effectiveBits > 1024) {
    return kTkBadParameter;
  }
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&object->head, &block, sizeof(TkRc2Params));
  if (status != kTkOk) return status;
  void* iv = nullptr;
  // The stored record keeps a pointer to the vector, so the eight bytes are copied; otherwise the
  // record would depend on the caller's buffer staying alive.
  status = TkMemDup(&object->head, &iv, given->iv, 8);
  if (status != kTkOk) return status;
  auto* stored = static_cast<TkRc2Params*>(block);
  *stored = TkRc2Params{given->effectiveBits, static_cast<const uint8_t*>(iv)};
  status = TkAddInfo(&object->head, record, stored);
  if (status != kTkOk) return status;
  // Set after the entry is in, so a call that fails leaves the flags as they were.
  object->flags |= kTkFlagAdmitIv8;
  return kTkOk;
}

// Declared ahead because kRc2Class points to it while its body names kRc2Class.
TkMethodObject* TkNewRc2Method(const TkAlgInfoRecord* record, TkAlgObject* object);

const TkAlgInfoClass kRc2Class = {TkSetRc2ParamsInfo, TkNewRc2Method, TkInfoNotOffered};
const TkAlgInfoRecord kAlgRc2Cbc = {&kRc2Class, nullptr, nullptr};

TkMethodObject* TkNewRc2Method(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = TkCachedInfo(object, record);
  if (parameters == nullptr) return nullptr;
  return TkParamCipherMethodCreate(nullptr, &object->head.work, record, parameters, kTkParamModeRc2,
                                   &kRc2Class);
}

uint32_t ContextSize(uint32_t* size, void*, const void* parameters, const TkImpl*, TkWorkArea*) {
  const auto* params = static_cast<const TkRc2Params*>(parameters);
  if (params == nullptr || params->effectiveBits == 0 || params->effectiveBits > 1024) {
    return kTkIntParameterRange;
  }
  *size = sizeof(Rc2CbcContext);
  return 0;
}

uint32_t TkRc2CbcInit(void* context, void* key_value, const void* parameters, uint32_t flags,
                      const TkImpl*, TkWorkArea*, TkCallContext*) {
  const auto* params = static_cast<const TkRc2Params*>(parameters);
  if (key_value == nullptr || params == nullptr) return kTkIntParameterRange;
  auto* rc2 = static_cast<Rc2CbcContext*>(context);
  // The key is expanded before the vector is set, so a key length that TkRc2KeyExpand refuses ends
  // the call with the CBC state untouched.
  uint32_t internal =
      TkRc2KeyExpand(&rc2->key, static_cast<const TkItem*>(key_value), params->effectiveBits);
  if (internal != 0) return internal;
  TkCbc8SetIv(&rc2->cbc, params->iv, flags);
  return 0;
}

// The directions differ only in their block function.
constexpr auto TkRc2CbcEncryptUpdate = TkCbc8EncryptUpdateEntry<Rc2CbcContext, TkRc2Encrypt>;
constexpr auto TkRc2CbcDecryptUpdate = TkCbc8DecryptUpdateEntry<Rc2CbcContext, TkRc2Decrypt>;
// The final step of decryption needs the block function too, whereas the encrypting table uses the
// engine's own final entry.
constexpr auto TkRc2CbcDecryptFinal = TkCbc8DecryptFinalEntry<Rc2CbcContext, TkRc2Decrypt>;

constexpr TkCipherImplTable kEncryptTable =
    TkCbc8ImplTable(ContextSize, TkRc2CbcInit, TkRc2CbcEncryptUpdate, TkCbc8CipherEncryptFinal);
constexpr TkCipherImplTable kDecryptTable =
    TkCbc8ImplTable(ContextSize, TkRc2CbcInit, TkRc2CbcDecryptUpdate, TkRc2CbcDecryptFinal);

}  // namespace

extern "C" {

uint32_t TkInfoRc2Cbc(const void** record) {
  *record = &kAlgRc2Cbc;
  return 0;
}

const TkImpl TkImplRc2Encrypt = {&kAlgRc2Cbc, kTkImplEncrypt, &kTkKeyInfoItemRecord,
                                 &kEncryptTable};
const TkImpl TkImplRc2Decrypt = {&kAlgRc2Cbc, kTkImplDecrypt, &kTkKeyInfoItemRecord,
                                 &kDecryptTable};

}  // extern "C"

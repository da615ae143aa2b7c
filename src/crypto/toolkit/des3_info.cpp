// Triple DES in CBC mode: the algorithm record whose parameter is the 8-byte initialisation
// vector, and its implementations over the 24-byte raw key form.
#include <cstdint>

#include "crypto/toolkit/cbc.h"
#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/des.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/param_cipher.h"
#include "crypto/toolkit/symmetric.h"

namespace {

// Supplies the two directions of Triple DES in CBC mode as implementation tables that share one
// context layout, chaining state and key schedule side by side. An algorithm object first has its
// IV cached through the info class, and a method object is later built from that cached copy. When
// a cipher starts, the init entry fills both halves of the context, which the update and final
// entries then work on. The directions part at the schedule builder and at the chaining entries.
struct Des3CbcContext {
  TkCbc8Context cbc;
  TkDes3Key key;
};

TkStatus TkSetIv8Info(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters) {
  return TkCopyIvInfo(record, object, parameters, 8, kTkFlagAdmitIv8);
}

// Declared ahead because the class table points to this function while its body passes the class
// table on.
TkMethodObject* TkNewIv8Method(const TkAlgInfoRecord* record, TkAlgObject* object);

const TkAlgInfoClass kIv8Class = {TkSetIv8Info, TkNewIv8Method, TkInfoNotOffered};
const TkAlgInfoRecord kAlgDes3Cbc = {&kIv8Class, nullptr, nullptr};

TkMethodObject* TkNewIv8Method(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* iv = TkCachedInfo(object, record);
  // Without a cached IV no method object is made, so the IV has to be set on the object first.
  if (iv == nullptr) return nullptr;
  return TkParamCipherMethodCreate(nullptr, &object->head.work, record, iv, kTkParamModeIv,
                                   &kIv8Class);
}

uint32_t ContextSize(uint32_t* size, void*, const void*, const TkImpl*, TkWorkArea*) {
  *size = sizeof(Des3CbcContext);
  return 0;
}

uint32_t Des3Init(void* context, void* key_value, const void* parameters, uint32_t flags,
                  void (*make_key)(TkDes3Key* key, const uint8_t* bytes)) {
  // Both pointers are checked before the context is touched, so a refused call leaves it
  // unchanged.
  if (key_value == nullptr || parameters == nullptr) return kTkIntParameterRange;
  auto* des3 = static_cast<Des3CbcContext*>(context);
  // make_key alone separates encryption from decryption here; the IV is loaded the same way for
  // both.
  make_key(&des3->key, static_cast<const uint8_t*>(key_value));
  TkCbc8SetIv(&des3->cbc, static_cast<const uint8_t*>(parameters), flags);
  return 0;
}

uint32_t TkDes3CbcEncryptInit(void* context, void* key_value, const void* parameters,
                              uint32_t flags, const TkImpl*, TkWorkArea*, TkCallContext*) {
  return Des3Init(context, key_value, parameters, flags, TkDes3EncryptKey);
}

uint32_t TkDes3CbcDecryptInit(void* context, void* key_value, const void* parameters,
                              uint32_t flags, const TkImpl*, TkWorkArea*, TkCallContext*) {
  return Des3Init(context, key_value, parameters, flags, TkDes3DecryptKey);
}

// Both directions run the same three-stage block function over their own schedules.
constexpr auto TkDes3CbcEncryptUpdate = TkCbc8EncryptUpdateEntry<Des3CbcContext, TkDes3BlockFn>;
constexpr auto TkDes3CbcDecryptUpdate = TkCbc8DecryptUpdateEntry<Des3CbcContext, TkDes3BlockFn>;
// Decryption needs a final entry instantiated for this context and block function, whereas the
// encrypt table takes the shared TkCbc8CipherEncryptFinal.
constexpr auto TkDes3CbcDecryptFinal = TkCbc8DecryptFinalEntry<Des3CbcContext, TkDes3BlockFn>;

constexpr TkCipherImplTable kEncryptTable = TkCbc8ImplTable(
    ContextSize, TkDes3CbcEncryptInit, TkDes3CbcEncryptUpdate, TkCbc8CipherEncryptFinal);
constexpr TkCipherImplTable kDecryptTable = TkCbc8ImplTable(
    ContextSize, TkDes3CbcDecryptInit, TkDes3CbcDecryptUpdate, TkDes3CbcDecryptFinal);

}  // namespace

extern "C" {

uint32_t TkInfoDes3Cbc(const void** record) {
  *record = &kAlgDes3Cbc;
  return 0;
}

const TkImpl TkImplDes3Encrypt = {&kAlgDes3Cbc, kTkImplEncrypt, &TkKeyInfoBytes24, &kEncryptTable};
const TkImpl TkImplDes3Decrypt = {&kAlgDes3Cbc, kTkImplDecrypt, &TkKeyInfoBytes24, &kDecryptTable};

}  // extern "C"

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

struct Des3CbcContext {
  TkCbc8Context cbc;
  TkDes3Key key;
};

TkStatus TkSetIv8Info(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters) {
  return TkCopyIvInfo(record, object, parameters, 8, kTkFlagAdmitIv8);
}

TkMethodObject* TkNewIv8Method(const TkAlgInfoRecord* record, TkAlgObject* object);

const TkAlgInfoClass kIv8Class = {TkSetIv8Info, TkNewIv8Method, TkInfoNotOffered};
const TkAlgInfoRecord kAlgDes3Cbc = {&kIv8Class, nullptr, nullptr};

TkMethodObject* TkNewIv8Method(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* iv = TkCachedInfo(object, record);
  if (iv == nullptr) return nullptr;
  return TkParamCipherMethodCreate(nullptr, &object->head.work, record, iv, kTkParamModeIv,
                                   &kIv8Class);
}

uint32_t ContextSize(uint32_t* size, void*, const void*, const TkImpl*, TkWorkArea*) {
  *size = sizeof(Des3CbcContext);
  return 0;
}

uint32_t TkDes3CbcEncryptInit(void* context, void* key_value, const void* parameters,
                              uint32_t flags, const TkImpl*, TkWorkArea*, TkCallContext*) {
  if (key_value == nullptr || parameters == nullptr) return kTkIntParameterRange;
  auto* des3 = static_cast<Des3CbcContext*>(context);
  TkDes3EncryptKey(&des3->key, static_cast<const uint8_t*>(key_value));
  TkCbc8SetIv(&des3->cbc, static_cast<const uint8_t*>(parameters), flags);
  return 0;
}

uint32_t TkDes3CbcDecryptInit(void* context, void* key_value, const void* parameters,
                              uint32_t flags, const TkImpl*, TkWorkArea*, TkCallContext*) {
  if (key_value == nullptr || parameters == nullptr) return kTkIntParameterRange;
  auto* des3 = static_cast<Des3CbcContext*>(context);
  TkDes3DecryptKey(&des3->key, static_cast<const uint8_t*>(key_value));
  TkCbc8SetIv(&des3->cbc, static_cast<const uint8_t*>(parameters), flags);
  return 0;
}

uint32_t TkDes3CbcEncryptUpdate(void* context, uint8_t* out, uint32_t* out_length,
                                uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                TkCallContext*) {
  auto* des3 = static_cast<Des3CbcContext*>(context);
  return TkCbc8EncryptUpdate(&des3->cbc, &des3->key, TkDes3BlockFn, out, out_length, capacity, in,
                             in_length);
}

uint32_t TkDes3CbcDecryptUpdate(void* context, uint8_t* out, uint32_t* out_length,
                                uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                TkCallContext*) {
  auto* des3 = static_cast<Des3CbcContext*>(context);
  return TkCbc8DecryptUpdate(&des3->cbc, &des3->key, TkDes3BlockFn, out, out_length, capacity, in,
                             in_length);
}

uint32_t TkDes3CbcDecryptFinal(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                               TkCallContext*) {
  auto* des3 = static_cast<Des3CbcContext*>(context);
  return TkCbc8DecryptFinal(&des3->cbc, &des3->key, TkDes3BlockFn, out, out_length, capacity);
}

constexpr TkCipherImplTable kEncryptTable = {ContextSize,
                                             TkDes3CbcEncryptInit,
                                             TkDes3CbcEncryptUpdate,
                                             TkCbc8CipherEncryptFinal,
                                             TkCipherOutputLength8,
                                             TkCipherBlockSize8,
                                             nullptr,
                                             0};
constexpr TkCipherImplTable kDecryptTable = {ContextSize,
                                             TkDes3CbcDecryptInit,
                                             TkDes3CbcDecryptUpdate,
                                             TkDes3CbcDecryptFinal,
                                             TkCipherOutputLength8,
                                             TkCipherBlockSize8,
                                             nullptr,
                                             0};

}  // namespace

extern "C" {

uint32_t TkInfoDes3Cbc(const void** record) {
  *record = &kAlgDes3Cbc;
  return 0;
}

const TkImpl TkImplDes3Encrypt = {&kAlgDes3Cbc, kTkImplEncrypt, &TkKeyInfoBytes24, &kEncryptTable};
const TkImpl TkImplDes3Decrypt = {&kAlgDes3Cbc, kTkImplDecrypt, &TkKeyInfoBytes24, &kDecryptTable};

}  // extern "C"

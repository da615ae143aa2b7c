// The toolkit's public entry points: algorithm and key objects, the four operation families
// and the info types, implementations and choosers callers hand to them. Every function
// answers 0 or a status from status.h and never throws.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/status.h"
#include "crypto/toolkit/symmetric.h"
#include "crypto/toolkit/types.h"

extern "C" {

LX_EXPORT TkStatus TkCreateAlgObject(TkAlgObject** object);
// Empties the caller's variable in every case; an invalid object is left alone.
LX_EXPORT void TkDestroyAlgObject(TkAlgObject** object);
LX_EXPORT TkStatus TkSetAlgInfo(TkAlgObject* object, TkAlgInfoType type, const void* parameters);
// The value is borrowed from the object.
LX_EXPORT TkStatus TkGetAlgInfo(TkAlgObject* object, void** value, const TkAlgInfoRecord* record);

LX_EXPORT TkStatus TkCreateKeyObject(TkKeyObject** key);
LX_EXPORT void TkDestroyKeyObject(TkKeyObject** key);
LX_EXPORT TkStatus TkSetKeyInfo(TkKeyObject* key, TkKeyInfoType type, const void* parameters);
// The value is borrowed from the key; forms derived on the way stay cached in it.
LX_EXPORT TkStatus TkGetKeyInfo(TkKeyObject* key, void** value, const TkKeyInfoRecord* record);

LX_EXPORT TkStatus TkDigestInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser,
                                TkCallContext* cc);
LX_EXPORT TkStatus TkDigestUpdate(TkAlgObject* object, const uint8_t* data, uint32_t length,
                                  TkCallContext* cc);
LX_EXPORT TkStatus TkDigestFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                 uint32_t capacity, TkCallContext* cc);

LX_EXPORT TkStatus TkEncryptInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser,
                                 TkCallContext* cc);
LX_EXPORT TkStatus TkDecryptInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser,
                                 TkCallContext* cc);
LX_EXPORT TkStatus TkEncryptUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                   uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                   TkAlgObject* random, TkCallContext* cc);
LX_EXPORT TkStatus TkDecryptUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                   uint32_t capacity, const uint8_t* in, uint32_t in_length,
                                   TkAlgObject* random, TkCallContext* cc);
LX_EXPORT TkStatus TkEncryptFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, TkAlgObject* random, TkCallContext* cc);
LX_EXPORT TkStatus TkDecryptFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, TkAlgObject* random, TkCallContext* cc);

LX_EXPORT TkStatus TkEncodeInit(TkAlgObject* object);
LX_EXPORT TkStatus TkDecodeInit(TkAlgObject* object);
LX_EXPORT TkStatus TkEncodeUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, const uint8_t* in, uint32_t in_length);
LX_EXPORT TkStatus TkDecodeUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                  uint32_t capacity, const uint8_t* in, uint32_t in_length);
LX_EXPORT TkStatus TkEncodeFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                 uint32_t capacity);
LX_EXPORT TkStatus TkDecodeFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length,
                                 uint32_t capacity);

LX_EXPORT TkStatus TkRandomInit(TkAlgObject* object, TkChooser chooser, TkCallContext* cc);
LX_EXPORT TkStatus TkRandomUpdate(TkAlgObject* object, const uint8_t* seed, uint32_t length,
                                  TkCallContext* cc);
LX_EXPORT TkStatus TkGenerateRandomBytes(TkAlgObject* object, uint8_t* out, uint32_t length,
                                         TkCallContext* cc);

// Algorithm info types.
LX_EXPORT uint32_t TkInfoSha1(const void** record);
LX_EXPORT uint32_t TkInfoMd5(const void** record);
LX_EXPORT uint32_t TkInfoSha256(const void** record);
LX_EXPORT uint32_t TkInfoBase64(const void** record);

// Key info types.
LX_EXPORT uint32_t TkKeyInfoItem(const void** record);
LX_EXPORT uint32_t TkKeyInfoRsaPrivateBer(const void** record);
LX_EXPORT uint32_t TkKeyInfoRsaPublicBer(const void** record);

// Implementations and choosers.
LX_EXPORT extern const TkImpl TkImplSha1;
LX_EXPORT extern const TkImpl TkImplMd5;
LX_EXPORT extern const TkImpl TkImplSha256;
LX_EXPORT extern const TkImpl* const TkDigestChooser[4];

}  // extern "C"

// RSA, random bytes and the integers behind them.
#include "crypto/toolkit/toolkit_rsa.h"
// Elliptic curves.
#include "crypto/toolkit/ec.h"

// OAEP and PKCS #1 v1.5 encoding for RSA: the four padded RSA info types, the OAEP
// parameters (SHA-1, MGF1 with SHA-1 and a label, by name or by object identifier), MGF1 and
// the one-shot digest OAEP uses.
#pragma once

#include <cstdint>

#include "crypto/toolkit/rsa_pad_method.h"
#include "crypto/toolkit/toolkit_rsa.h"
#include "crypto/toolkit/types.h"

// The SetInfo of the two OAEP types: 513 for any algorithm other than SHA-1, MGF1 and a
// specified label.
TkStatus TkSetOaepInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters);
// Builds the padding method of the type's raw algorithm with its encoding pair (and OAEP
// block when the object holds one).
TkMethodObject* TkRsaPaddedNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object);

// XORs MGF1(seed) into the target.
TkStatus TkMgf1Mask(const uint8_t* seed, uint32_t seed_length, const TkImpl* hash,
                    const void* parameters, uint8_t* target, uint32_t target_length);
// A digest through an implementation table, without an algorithm object.
TkStatus TkDigestBytes(const TkImpl* hash, const void* parameters, const uint8_t* data,
                       uint32_t length, uint8_t* out, uint32_t* out_length, uint32_t capacity);

TkStatus TkOaepPad(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc);
TkStatus TkOaepUnpad(TkMethodObject* method, TkItem* out, uint32_t length);
TkStatus TkPkcs1Type1Pad(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc);
TkStatus TkPkcs1Type1Unpad(TkMethodObject* method, TkItem* out, uint32_t length);
TkStatus TkPkcs1Type2Pad(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc);
TkStatus TkPkcs1Type2Unpad(TkMethodObject* method, TkItem* out, uint32_t length);

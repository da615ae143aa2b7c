// The toolkit's public entry points for RSA and random bytes: the info types of raw and
// padded RSA and of the random generator, the key info types that give RSA keys by their
// parts, the implementations, the cipher and random choosers, and seeding from the system.
// The integers and their arithmetic are in bigint.h.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/types.h"

// Parameters of TkInfoRandom (or null): an optional modulus q, output then lying in
// 1 .. q - 1, and an optional seed key of 20 to 64 bytes.
struct TkRandomParameters {
  const uint8_t* q;
  uint32_t qLength;
  const uint8_t* seedKey;
  uint32_t seedKeyLength;
};

// One algorithm of the OAEP parameters: a name ("sha1", "mgf1", "specifiedParameters") or
// the DER contents of its object identifier. A null value takes the default. A name is read
// up to its terminating zero when length is 0, else over length bytes; an identifier must be
// given with its length. SHA-1, MGF1 with SHA-1 and a specified label are all there is.
struct TkOaepAlgorithm {
  const void* value;
  uint32_t length;
};

// Parameters of TkInfoRsaOaepPublic and TkInfoRsaOaepPrivate (or null for the defaults).
struct TkOaepParameters {
  TkOaepAlgorithm hash;
  TkOaepAlgorithm mask;
  TkOaepAlgorithm maskHash;
  TkOaepAlgorithm source;
  TkItem label;  // optional
};

extern "C" {

// Raw RSA, one modulus-length block per operation. The private operation is always blinded.
LX_EXPORT uint32_t TkInfoRsaPrivate(const void** record);
LX_EXPORT uint32_t TkInfoRsaPublic(const void** record);
// RSA with padding: OAEP (encrypt with the public key, decrypt with the private key), and
// PKCS #1 v1.5: with the private key encrypt pads block type 1 and decrypt removes type 2,
// with the public key encrypt pads type 2 and decrypt removes type 1. Encryption with
// types 2 and OAEP takes random bytes from the random object given to Update and Final.
LX_EXPORT uint32_t TkInfoRsaOaepPublic(const void** record);
LX_EXPORT uint32_t TkInfoRsaOaepPrivate(const void** record);
LX_EXPORT uint32_t TkInfoRsaPkcs1Private(const void** record);
LX_EXPORT uint32_t TkInfoRsaPkcs1Public(const void** record);
// OAEP decryption named by a BER AlgorithmIdentifier (id-RSAES-OAEP with RSAES-OAEP-params);
// its parameter is a TkItem with the encoding. TkGetAlgInfo with this type gives the object's
// OAEP algorithm in that form.
LX_EXPORT uint32_t TkInfoRsaOaepBer(const void** record);
// The random generator.
LX_EXPORT uint32_t TkInfoRandom(const void** record);

// RSA keys by their parts: TkRsaPrivateKeyValue and TkRsaPublicKeyValue, big-endian.
LX_EXPORT uint32_t TkKeyInfoRsaPrivateParts(const void** record);
LX_EXPORT uint32_t TkKeyInfoRsaPublicParts(const void** record);

LX_EXPORT extern const TkImpl TkImplRsaPrivateEncrypt;
LX_EXPORT extern const TkImpl TkImplRsaPrivateDecrypt;
LX_EXPORT extern const TkImpl TkImplRsaBlindedEncrypt;
LX_EXPORT extern const TkImpl TkImplRsaBlindedDecrypt;
LX_EXPORT extern const TkImpl TkImplRsaPublicEncrypt;
LX_EXPORT extern const TkImpl TkImplRsaPublicDecrypt;
LX_EXPORT extern const TkImpl TkImplRandom;

LX_EXPORT extern const TkImpl* const TkEncryptChooser[];
LX_EXPORT extern const TkImpl* const TkDecryptChooser[];
LX_EXPORT extern const TkImpl* const TkRandomChooser[];

// Seeds a random object that passed TkRandomInit with 48 bytes of the system's randomness,
// through TkRandomUpdate; 534 when the system gives none. A generator that was never seeded
// answers 534 when asked for bytes.
LX_EXPORT TkStatus TkRandomSeedFromSystem(TkAlgObject* random, TkCallContext* cc);

}  // extern "C"

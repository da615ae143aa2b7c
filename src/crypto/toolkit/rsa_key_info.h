// RSA key forms: modulus and exponent, the private components for any number of primes, and
// their BER wrappings (PKCS #8 PrivateKeyInfo, X.509 SubjectPublicKeyInfo).
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

// Big-endian integers without leading zero octets.
struct TkRsaPublicKeyValue {
  TkItem modulus;
  TkItem publicExponent;
};

struct TkRsaPrivateKeyValue {
  TkItem modulus;
  TkItem publicExponent;
  TkItem privateExponent;
  uint32_t primeCount;   // k, at least 2
  TkItem* primes;        // k
  TkItem* exponents;     // k CRT exponents
  TkItem* coefficients;  // k - 1 CRT coefficients
};

extern const TkKeyInfoRecord TkKeyInfoRsaPublic;
extern const TkKeyInfoRecord TkKeyInfoRsaPrivate;

TkStatus TkSetRsaPublicKeyInfo(TkKeyObject* key, const void* parameters);
TkStatus TkGetRsaPublicKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord* record);
// Copies count items into key memory with their leading zero octets removed.
TkStatus TkCopyItemsStripped(TkKeyObject* key, TkItem* out, const TkItem* in, uint32_t count);

// The DER contents of rsaEncryption (1.2.840.113549.1.1.1).
extern const TkItem kTkRsaEncryptionOid;

// The private key with one blinding pair made from the key alone: A = r^e mod n and
// B = r⁻¹ mod n, each exactly as long as the modulus. Derived from TkKeyInfoRsaPrivate and
// cached with the key; never set.
struct TkRsaBlindingPairValue {
  const TkRsaPrivateKeyValue* key;
  TkItem a;
  TkItem b;
};

extern const TkKeyInfoRecord TkKeyInfoRsaBlindingPair;

// The bit length of a big-endian byte string; 0 when it holds only zeros.
uint32_t TkBytesBitLength(const uint8_t* bytes, uint32_t count);
// The longest modulus an RSA operation takes; its public exponent is no longer.
inline constexpr uint32_t kTkRsaMaxModulusBits = 4096;

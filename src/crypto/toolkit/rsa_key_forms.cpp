// RSA key forms beside the BER ones: keys given by their parts, and the blinded form, the
// private key with a blinding pair computed once from the key and kept with it, so that every
// later private operation with the key uses the same pair.
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/rsa_crt.h"
#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto/toolkit/toolkit_rsa.h"

namespace {

TkStatus NeverSet(TkKeyObject*, const void*) { return kTkKeyFormMissing; }

TkStatus TkGetRsaBlindedKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord*) {
  void* found = nullptr;
  TkStatus status = TkGetKeyInfo(key, &found, &TkKeyInfoRsaPrivate);
  if (status != kTkOk) return status;
  const auto* rsa = static_cast<const TkRsaPrivateKeyValue*>(found);
  uint32_t bits = TkBytesBitLength(rsa->modulus.data, rsa->modulus.length);
  // The pair is computed here, before any operation measures the key: a key no operation takes
  // gets no pair, rather than a power of any length.
  if (bits > kTkRsaMaxModulusBits ||
      TkBytesBitLength(rsa->publicExponent.data, rsa->publicExponent.length) > bits)
    return kTkKeyTooLarge;
  uint32_t length = (bits + 7) / 8;
  // A and B lie right behind the record.
  void* block = nullptr;
  status = TkMemAlloc(&key->head, &block, sizeof(TkRsaBlindingPairValue) + 2 * length);
  if (status != kTkOk) return status;
  auto* pair = static_cast<TkRsaBlindingPairValue*>(block);
  auto* bytes = reinterpret_cast<uint8_t*>(pair + 1);
  *pair = TkRsaBlindingPairValue{rsa, {bytes, length}, {bytes + length, length}};
  if (TkRsaFixedBlinding(rsa, &pair->a, &pair->b) != 0) return kTkKeyFormMissing;
  *value = pair;
  return kTkOk;
}

}  // namespace

const TkKeyInfoRecord TkKeyInfoRsaBlindingPair = {NeverSet, TkGetRsaBlindedKeyInfo};

uint32_t TkBytesBitLength(const uint8_t* bytes, uint32_t count) {
  uint32_t i = 0;
  while (i < count && bytes[i] == 0) ++i;
  if (i == count) return 0;
  uint32_t top = bytes[i], bits = 0;
  while (top != 0) {
    ++bits;
    top >>= 1;
  }
  return 8 * (count - i - 1) + bits;
}

extern "C" {

uint32_t TkKeyInfoRsaPrivateParts(const void** record) {
  *record = &TkKeyInfoRsaPrivate;
  return 1;
}

uint32_t TkKeyInfoRsaPublicParts(const void** record) {
  *record = &TkKeyInfoRsaPublic;
  return 1;
}

}  // extern "C"

// RSA key forms and their BER key info types. A key given as PrivateKeyInfo or
// SubjectPublicKeyInfo is decoded once into its component form; the BER form is encoded back
// from the components when someone asks for it.
#include "crypto/toolkit/rsa_key_info.h"

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Converts RSA keys between component records and BER in both directions, each form being a
// TkKeyInfoRecord that pairs a setter with a getter. The BER setters check the algorithm
// identifier, decode into local items and pass these to the component setters, which copy them
// stripped into key memory and register the record with TkAddInfo. The BER getters go the other
// way: they fetch the components with TkGetKeyInfo, encode them into temporaries and keep a copy
// of the result with the key. Public components can also be drawn from the private ones, while
// private components come only from a setter.
uint8_t kRsaEncryptionBytes[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01};
uint8_t kX500RsaBytes[] = {0x55, 0x08, 0x01, 0x01};
uint8_t kNullParameterBytes[] = {0x05, 0x00};
// Accepted beside rsaEncryption when a public key is read; the encoders here write rsaEncryption
// in its place.
const TkItem kX500RsaOid = {kX500RsaBytes, sizeof kX500RsaBytes};
const TkItem kNullParameters = {kNullParameterBytes, sizeof kNullParameterBytes};

// A temporary encoding, wiped before it goes.
struct Encoding {
  TkItem item{nullptr, 0};
  Encoding() = default;
  // Copying is barred because two owners would free the same buffer.
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
  // Runs on every return path, so the early error returns of the encoders need no cleanup of their
  // own.
  ~Encoding() {
    TkWipe(item.data, item.length);
    TkFree(item.data);
  }
};

// Working arrays for the components of a key with more than two primes.
struct PrimeArrays {
  // Holds items only, pointers and lengths; the component bytes they refer to are not owned here.
  TkItem* block = nullptr;
  uint32_t size = 0;
  PrimeArrays() = default;
  PrimeArrays(const PrimeArrays&) = delete;
  PrimeArrays& operator=(const PrimeArrays&) = delete;
  ~PrimeArrays() {
    TkWipe(block, size);
    TkFree(block);
  }
};

// Gives an encoding the key's lifetime: the bytes and the TkItem describing them are both
// allocated from the key's memory. The caller's buffer is a temporary that is wiped on return, so
// the bytes must be duplicated rather than referenced. value is written only on success.
TkStatus StoreInKey(TkKeyObject* key, const TkItem& encoding, void** value) {
  void* bytes = nullptr;
  TkStatus status = TkMemDup(&key->head, &bytes, encoding.data, encoding.length);
  if (status != kTkOk) return status;
  void* record = nullptr;
  status = TkMemAlloc(&key->head, &record, sizeof(TkItem));
  if (status != kTkOk) return status;
  *static_cast<TkItem*>(record) = TkItem{static_cast<uint8_t*>(bytes), encoding.length};
  *value = record;
  return kTkOk;
}

// Stores private components for two or more primes. The record and its three item arrays share one
// block, and the bytes of each component are copied separately, so the caller's structure need not
// outlive the call.
TkStatus PrivateSetKeyInfo(TkKeyObject* key, const void* parameters) {
  const auto* given = static_cast<const TkRsaPrivateKeyValue*>(parameters);
  if (given == nullptr || given->primeCount < 2 || given->primes == nullptr ||
      given->exponents == nullptr || given->coefficients == nullptr) {
    return kTkBadParameter;
  }
  uint32_t k = given->primeCount;
  uint64_t array_bytes = uint64_t{3 * k - 1} * sizeof(TkItem);
  if (array_bytes > UINT32_MAX - sizeof(TkRsaPrivateKeyValue)) return kTkBadParameter;
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&key->head, &block,
                               static_cast<uint32_t>(sizeof(TkRsaPrivateKeyValue) + array_bytes));
  if (status != kTkOk) return status;
  auto* value = static_cast<TkRsaPrivateKeyValue*>(block);
  // The arrays follow the record in the order primes, exponents, coefficients. With k = 3 there
  // are 3 * 3 - 1 = 8 items: primes at 0 to 2, exponents at 3 to 5 and coefficients at 6 and 7.
  auto* arrays = reinterpret_cast<TkItem*>(value + 1);
  value->primeCount = k;
  value->primes = arrays;
  value->exponents = arrays + k;
  value->coefficients = arrays + 2 * k;
  const TkItem head[3] = {given->modulus, given->publicExponent, given->privateExponent};
  TkItem stripped[3];
  status = TkCopyItemsStripped(key, stripped, head, 3);
  if (status == kTkOk) status = TkCopyItemsStripped(key, value->primes, given->primes, k);
  if (status == kTkOk) status = TkCopyItemsStripped(key, value->exponents, given->exponents, k);
  if (status == kTkOk) {
    // One fewer than the primes, because the first two primes share a single coefficient.
    status = TkCopyItemsStripped(key, value->coefficients, given->coefficients, k - 1);
  }
  if (status != kTkOk) return status;
  value->modulus = stripped[0];
  value->publicExponent = stripped[1];
  value->privateExponent = stripped[2];
  // Registered last, so the key never carries a record whose components were copied only in part.
  return TkAddInfo(&key->head, &TkKeyInfoRsaPrivate, value);
}

// The getter of the private component form: nothing else a key holds can yield its primes and
// exponents, so the form is there only if it was set.
TkStatus NotDerivable(void**, TkKeyObject*, const TkKeyInfoRecord*) { return kTkKeyFormMissing; }

// Unwraps PrivateKeyInfo, then the RSA key inside its octets, and ends in the component setter.
// The BER input itself is not kept. An algorithm other than rsaEncryption answers
// kTkKeyNotDerivable, which is distinct from the errors for malformed data.
TkStatus PrivateBerSetKeyInfo(TkKeyObject* key, const void* parameters) {
  const auto* input = static_cast<const TkItem*>(parameters);
  TkItem algorithm{}, algorithm_parameters{}, octets{};
  TkStatus status = TkBerDecodePrivateKeyInfo(&algorithm, &algorithm_parameters, &octets, input);
  if (status != kTkOk) return status;
  if (!TkItemEqual(&algorithm, &kTkRsaEncryptionOid)) return kTkKeyNotDerivable;

  uint16_t version = 0;
  TkItem fields[8] = {};
  TkItem others{nullptr, 0};
  // The order follows the fields of the RSA key: fields 0 to 2 are modulus and the two exponents,
  // 3 and 4 the primes, 5 and 6 their CRT exponents, 7 the coefficient. The last slot receives the
  // further primes and leaves others empty when there are none.
  void* slots[11] = {nullptr,    &version,   &fields[0], &fields[1], &fields[2], &fields[3],
                     &fields[4], &fields[5], &fields[6], &fields[7], &others};
  uint32_t code =
      TkBerDecodeTemplate(kTkBerRsaPrivateKey, 0, octets.data, octets.length, nullptr, slots);
  if (code != 0) return TkBerStatus(code);
  if (version > 1) return kTkBadData;

  // Counted header by header; each further prime brings one OtherPrimeInfo.
  uint32_t k = 2;
  // The count is needed before the arrays can be sized. An empty others leaves k at 2; three
  // entries bring it to 5.
  for (uint32_t pos = 0; pos < others.length; ++k) {
    uint32_t total = 0, identifier = 0, extra = 0;
    TkItem content{};
    code = TkBerReadTagLength(&total, &identifier, &extra, &content, others.data + pos,
                              others.length - pos);
    // Success with a zero total means an indefinite length, whose end has to be searched for;
    // otherwise pos would not advance past the entry.
    if (code == 0 && total == 0)
      code = TkBerIndefiniteLength(&total, others.data + pos, others.length - pos);
    if (code != 0) return TkInternalToStatus(TkBerToInternal(code));
    pos += total;
  }

  // Enough for the usual two-prime key, which therefore needs no allocation; the pointers in value
  // are redirected only when k is above 2.
  TkItem two_primes[2] = {fields[3], fields[4]};
  TkItem two_exponents[2] = {fields[5], fields[6]};
  TkItem one_coefficient[1] = {fields[7]};
  TkRsaPrivateKeyValue value{fields[0],  fields[1],     fields[2],      k,
                             two_primes, two_exponents, one_coefficient};
  PrimeArrays arrays;
  if (k > 2) {
    arrays.size = (3 * k - 1) * sizeof(TkItem);
    arrays.block = static_cast<TkItem*>(TkMalloc(arrays.size));
    if (arrays.block == nullptr) return kTkNoMemory;
    value.primes = arrays.block;
    value.exponents = arrays.block + k;
    value.coefficients = arrays.block + 2 * k;
    value.primes[0] = fields[3];
    value.primes[1] = fields[4];
    value.exponents[0] = fields[5];
    value.exponents[1] = fields[6];
    value.coefficients[0] = fields[7];
    uint32_t pos = 0;
    for (uint32_t i = 2; i < k; ++i) {
      // Coefficients lag the primes by one: the third prime, i = 2, fills coefficients[1], since
      // coefficients[0] belongs to the first pair.
      void* prime_slots[4] = {nullptr, &value.primes[i], &value.exponents[i],
                              &value.coefficients[i - 1]};
      uint32_t consumed = 0;
      code = TkBerDecodeTemplate(kTkBerOtherPrimeInfo, 0, others.data + pos, others.length - pos,
                                 &consumed, prime_slots);
      if (code != 0) return TkBerStatus(code);
      pos += consumed;
    }
  }
  // The setter copies every component, so the local arrays may go when this returns.
  return TkKeyInfoRsaPrivate.SetKeyInfo(key, &value);
}

// Builds the encoding from the inside out: the further primes, then the RSA key, then the
// PrivateKeyInfo around it. Each stage lives in an Encoding, so key material in the temporaries is
// wiped whether the call succeeds or fails.
TkStatus PrivateBerGetKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord*) {
  void* found = nullptr;
  TkStatus status = TkGetKeyInfo(key, &found, &TkKeyInfoRsaPrivate);
  if (status != kTkOk) return status;
  const auto* rsa = static_cast<const TkRsaPrivateKeyValue*>(found);
  uint32_t k = rsa->primeCount;

  // The OtherPrimeInfos contents: each further prime's encoding, one after another.
  Encoding others;
  for (uint32_t i = 2; i < k; ++i) {
    void* prime_slots[4] = {nullptr, &rsa->primes[i], &rsa->exponents[i],
                            &rsa->coefficients[i - 1]};
    Encoding one;
    status = TkBerEncodeTemplate(kTkBerOtherPrimeInfo, 0, prime_slots, &one.item);
    if (status != kTkOk) return status;
    uint64_t joined_length = uint64_t{others.item.length} + one.item.length;
    // Keeps the casts to 32 bits below from cutting the length short.
    if (joined_length > UINT32_MAX) return kTkNoMemory;
    auto* joined = static_cast<uint8_t*>(TkMalloc(static_cast<uint32_t>(joined_length)));
    if (joined == nullptr) return kTkNoMemory;
    TkMemCopy(joined, others.item.data, others.item.length);
    TkMemCopy(joined + others.item.length, one.item.data, one.item.length);
    // The old buffer holds prime data, so it is wiped before being freed. This must come after
    // both copies and before others.item takes over the joined buffer, whose release then falls to
    // the destructor.
    TkWipe(others.item.data, others.item.length);
    TkFree(others.item.data);
    others.item = TkItem{joined, static_cast<uint32_t>(joined_length)};
  }

  // Version and last slot go together: 0 with no further primes, 1 with them.
  uint16_t version = k > 2 ? 1 : 0;
  TkItem fields[8] = {rsa->modulus,      rsa->publicExponent, rsa->privateExponent,
                      rsa->primes[0],    rsa->primes[1],      rsa->exponents[0],
                      rsa->exponents[1], rsa->coefficients[0]};
  void* slots[11] = {nullptr,
                     &version,
                     &fields[0],
                     &fields[1],
                     &fields[2],
                     &fields[3],
                     &fields[4],
                     &fields[5],
                     &fields[6],
                     &fields[7],
                     k > 2 ? &others.item : nullptr};
  Encoding rsa_key;
  status = TkBerEncodeTemplate(kTkBerRsaPrivateKey, 0, slots, &rsa_key.item);
  if (status != kTkOk) return status;
  Encoding wrapped;
  status = TkBerEncodePrivateKeyInfo(&wrapped.item, &kTkRsaEncryptionOid, &kNullParameters,
                                     &rsa_key.item);
  if (status != kTkOk) return status;
  // The copy is made before the destructors of wrapped, rsa_key and others wipe their buffers.
  return StoreInKey(key, wrapped.item, value);
}

// Takes either RSA algorithm identifier and hands the decoded modulus and exponent to the
// component setter. The identifier is not remembered, so an encoding made later from these
// components names rsaEncryption whichever one came in.
TkStatus PublicBerSetKeyInfo(TkKeyObject* key, const void* parameters) {
  const auto* input = static_cast<const TkItem*>(parameters);
  TkItem algorithm{}, algorithm_parameters{}, key_bits{};
  TkStatus status =
      TkBerDecodeSubjectPublicKeyInfo(&algorithm, &algorithm_parameters, &key_bits, input);
  if (status != kTkOk) return status;
  if (!TkItemEqual(&algorithm, &kTkRsaEncryptionOid) && !TkItemEqual(&algorithm, &kX500RsaOid)) {
    return kTkKeyNotDerivable;
  }
  TkRsaPublicKeyValue value{};
  void* slots[3] = {nullptr, &value.modulus, &value.publicExponent};
  uint32_t code =
      TkBerDecodeTemplate(kTkBerRsaPublicKey, 0, key_bits.data, key_bits.length, nullptr, slots);
  if (code != 0) return TkBerStatus(code);
  return TkSetRsaPublicKeyInfo(key, &value);
}

// Asks for the public components rather than the private ones, so a key set from either can serve:
// the getter of TkKeyInfoRsaPublic draws them from the private form.
TkStatus PublicBerGetKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord*) {
  void* found = nullptr;
  TkStatus status = TkGetKeyInfo(key, &found, &TkKeyInfoRsaPublic);
  if (status != kTkOk) return status;
  // Not const, because the template slots are plain void pointers.
  auto* rsa = static_cast<TkRsaPublicKeyValue*>(found);
  void* slots[3] = {nullptr, &rsa->modulus, &rsa->publicExponent};
  Encoding public_key;
  status = TkBerEncodeTemplate(kTkBerRsaPublicKey, 0, slots, &public_key.item);
  if (status != kTkOk) return status;
  Encoding wrapped;
  status = TkBerEncodeSubjectPublicKeyInfo(&wrapped.item, &kTkRsaEncryptionOid, &kNullParameters,
                                           &public_key.item);
  if (status != kTkOk) return status;
  return StoreInKey(key, wrapped.item, value);
}

const TkKeyInfoRecord kRsaPrivateBerRecord = {PrivateBerSetKeyInfo, PrivateBerGetKeyInfo};
const TkKeyInfoRecord kRsaPublicBerRecord = {PublicBerSetKeyInfo, PublicBerGetKeyInfo};

}  // namespace

const TkItem kTkRsaEncryptionOid = {kRsaEncryptionBytes, sizeof kRsaEncryptionBytes};

const TkKeyInfoRecord TkKeyInfoRsaPublic = {TkSetRsaPublicKeyInfo, TkGetRsaPublicKeyInfo};
const TkKeyInfoRecord TkKeyInfoRsaPrivate = {PrivateSetKeyInfo, NotDerivable};

// For example, the four bytes 00 00 01 2C become the two bytes 01 2C. A value of zeros only ends
// with length 0, and a null data pointer counts as length 0 whatever its length says. On failure,
// items already written to out stay there, their copies belonging to the key.
TkStatus TkCopyItemsStripped(TkKeyObject* key, TkItem* out, const TkItem* in, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* bytes = in[i].data;
    uint32_t length = bytes != nullptr ? in[i].length : 0;
    // The length is tested first, so an item of zeros only is not read past its end.
    while (length != 0 && *bytes == 0) {
      ++bytes;
      --length;
    }
    void* copy = nullptr;
    TkStatus status = TkMemDup(&key->head, &copy, bytes, length);
    if (status != kTkOk) return status;
    out[i] = TkItem{static_cast<uint8_t*>(copy), length};
  }
  return kTkOk;
}

// Copies both numbers stripped and registers the record only once both copies exist. A null
// parameter is refused before anything is allocated.
TkStatus TkSetRsaPublicKeyInfo(TkKeyObject* key, const void* parameters) {
  const auto* given = static_cast<const TkRsaPublicKeyValue*>(parameters);
  if (given == nullptr) return kTkBadParameter;
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&key->head, &block, sizeof(TkRsaPublicKeyValue));
  if (status != kTkOk) return status;
  auto* value = static_cast<TkRsaPublicKeyValue*>(block);
  const TkItem items[2] = {given->modulus, given->publicExponent};
  TkItem stripped[2];
  status = TkCopyItemsStripped(key, stripped, items, 2);
  if (status != kTkOk) return status;
  value->modulus = stripped[0];
  value->publicExponent = stripped[1];
  return TkAddInfo(&key->head, &TkKeyInfoRsaPublic, value);
}

// Derives the public form from the private one. If the private form cannot be had, its status is
// passed on.
TkStatus TkGetRsaPublicKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord*) {
  void* found = nullptr;
  TkStatus status = TkGetKeyInfo(key, &found, &TkKeyInfoRsaPrivate);
  if (status != kTkOk) return status;
  const auto* rsa = static_cast<const TkRsaPrivateKeyValue*>(found);
  void* block = nullptr;
  status = TkMemAlloc(&key->head, &block, sizeof(TkRsaPublicKeyValue));
  if (status != kTkOk) return status;
  auto* public_value = static_cast<TkRsaPublicKeyValue*>(block);
  // Only the items are copied: both records point at the same bytes in key memory, so these must
  // not be changed or released through either one.
  public_value->modulus = rsa->modulus;
  public_value->publicExponent = rsa->publicExponent;
  *value = public_value;
  return kTkOk;
}

extern "C" {

// Hands out the address of a record with static storage, so the caller has nothing to free and may
// keep the pointer.
uint32_t TkKeyInfoRsaPrivateBer(const void** record) {
  *record = &kRsaPrivateBerRecord;
  return 1;
}

uint32_t TkKeyInfoRsaPublicBer(const void** record) {
  *record = &kRsaPublicBerRecord;
  return 1;
}

}  // extern "C"

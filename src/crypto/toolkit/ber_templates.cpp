// The toolkit's BER templates for RSA keys, their PKCS #8 and X.509 wrappers and OAEP
// parameters, and the drivers that decode and encode the two key wrappers.
#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"

namespace {

constexpr uint64_t kSequence = 0x30;
constexpr uint64_t kInteger = 0x02;
constexpr uint64_t kBitString = 0x03;
constexpr uint64_t kOctetString = 0x04;
constexpr uint64_t kNull = 0x05;
constexpr uint64_t kOid = 0x06;
constexpr uint64_t kOpt = kTkBerOptional;

constexpr TkBerTemplate End() { return {kTkBerEnd, nullptr, nullptr, 0, nullptr}; }

constexpr TkBerTemplate Unsigned(uint64_t slot) {
  return {kInteger, TkBerGetUnsigned, TkBerPutUnsigned, slot, nullptr};
}

constexpr TkBerTemplate Raw(uint64_t kind, uint64_t slot) {
  return {kind, TkBerGetRaw, TkBerPutItem, slot, nullptr};
}

constexpr TkBerTemplate Open(uint64_t kind) { return {kind, nullptr, nullptr, 0, nullptr}; }

// Parameters after an algorithm identifier: any element, kept as its whole encoding.
constexpr TkBerTemplate AnyParameters(uint64_t slot) {
  return {kTkBerAny | kOpt, nullptr, nullptr, slot, nullptr};
}

}  // namespace

const TkBerTemplate kTkBerRsaPrivateKey[] = {
    Open(kSequence),
    {kInteger, TkBerGetUint16, TkBerPutUint16, 1, nullptr},
    Unsigned(2),
    Unsigned(3),
    Unsigned(4),
    Unsigned(5),
    Unsigned(6),
    Unsigned(7),
    Unsigned(8),
    Unsigned(9),
    Raw(kSequence | kOpt, 10),  // otherPrimeInfos: the contents, read element by element later
    End(),
    End(),
};

const TkBerTemplate kTkBerOtherPrimeInfo[] = {
    Open(kSequence), Unsigned(1), Unsigned(2), Unsigned(3), End(),
};

const TkBerTemplate kTkBerRsaPublicKey[] = {
    Open(kSequence),
    Unsigned(1),
    Unsigned(2),
    End(),
};

const TkBerTemplate kTkBerSubjectPublicKeyInfo[] = {
    Open(kSequence), Open(kSequence),
    Raw(kOid, 1),    AnyParameters(2),
    End(),           {kBitString, TkBerGetBitString, TkBerPutBitString, 3, nullptr},
    End(),
};

const TkBerTemplate kTkBerPrivateKeyInfo[] = {
    Open(kSequence),
    {kInteger, TkBerCheckVersion, TkBerPutUint16, 1, nullptr},
    Open(kSequence),
    Raw(kOid, 2),
    AnyParameters(3),
    End(),
    Raw(kOctetString, 4),
    Open(0xA0 | kTkBerChildren | kOpt),  // attributes: skipped
    End(),
    End(),
};

const TkBerTemplate kTkBerAlgorithmIdentifier[] = {
    Open(kSequence),
    Raw(kOid, 1),
    AnyParameters(2),
    End(),
};

const TkBerTemplate kTkBerRsaesOaepParams[] = {
    Open(kSequence),
    Open(0xA0 | kOpt),  // hash algorithm
    Open(kSequence),
    Raw(kOid | kOpt, 1),
    Raw(kNull | kOpt, 2),
    End(),
    Open(0xA1 | kOpt),  // mask generation function and its hash
    Open(kSequence),
    Raw(kOid | kOpt, 3),
    Open(kSequence),
    Raw(kOid | kOpt, 4),
    Raw(kNull | kOpt, 2),
    End(),
    End(),
    Open(0xA2 | kOpt),  // source of the label
    Open(kSequence),
    Raw(kOid, 5),
    Raw(kOctetString | kOpt, 6),
    End(),
    End(),
};

TkStatus TkBerDecodeSubjectPublicKeyInfo(TkItem* algorithm, TkItem* parameters, TkItem* key_bits,
                                         const TkItem* input) {
  if (input == nullptr || (input->data == nullptr && input->length != 0)) return kTkBadParameter;
  *parameters = TkItem{nullptr, 0};
  TkBerBits bits{};
  void* slots[4] = {nullptr, algorithm, parameters, &bits};
  uint32_t code = TkBerDecodeTemplate(kTkBerSubjectPublicKeyInfo, 0, input->data, input->length,
                                      nullptr, slots);
  if (code != 0) return TkBerStatus(code);
  if (bits.unused != 0) return kTkBadData;
  *key_bits = TkItem{bits.bytes, bits.length};
  return kTkOk;
}

TkStatus TkBerDecodePrivateKeyInfo(TkItem* algorithm, TkItem* parameters, TkItem* private_key,
                                   const TkItem* input) {
  if (input == nullptr || (input->data == nullptr && input->length != 0)) return kTkBadParameter;
  *parameters = TkItem{nullptr, 0};
  uint16_t version = 0;
  void* slots[5] = {nullptr, &version, algorithm, parameters, private_key};
  uint32_t code =
      TkBerDecodeTemplate(kTkBerPrivateKeyInfo, 0, input->data, input->length, nullptr, slots);
  return TkBerStatus(code);
}

TkStatus TkBerEncodeSubjectPublicKeyInfo(TkItem* out, const TkItem* algorithm,
                                         const TkItem* parameters, const TkItem* key_bits) {
  TkBerBits bits{key_bits->data, key_bits->length, 0};
  void* slots[4] = {nullptr, const_cast<TkItem*>(algorithm), const_cast<TkItem*>(parameters),
                    &bits};
  return TkBerEncodeTemplate(kTkBerSubjectPublicKeyInfo, 0, slots, out);
}

TkStatus TkBerEncodePrivateKeyInfo(TkItem* out, const TkItem* algorithm, const TkItem* parameters,
                                   const TkItem* private_key) {
  uint16_t version = 0;
  void* slots[5] = {nullptr, &version, const_cast<TkItem*>(algorithm),
                    const_cast<TkItem*>(parameters), const_cast<TkItem*>(private_key)};
  return TkBerEncodeTemplate(kTkBerPrivateKeyInfo, 0, slots, out);
}

uint32_t TkItemEqual(const TkItem* a, const TkItem* b) {
  if (a->length != b->length) return 0;
  return TkMemCompare(a->data, b->data, a->length) == 0 ? 1 : 0;
}

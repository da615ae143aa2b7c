// OAEP parameters in BER (RSAES-OAEP-params of PKCS #1 v2) and the class of info records
// that name an algorithm by a BER AlgorithmIdentifier: TkInfoRsaOaepBer decodes
// id-RSAES-OAEP with its parameters and then behaves as the private OAEP type.
#include <cstring>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/rsa_padding.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// The pair of functions behind an AlgorithmIdentifier alias: its parameters into the target
// type's information, and back out of an object into their encoding.
struct AlgIdInner {
  TkStatus (*set)(const TkAlgInfoRecord* target, TkAlgObject* object, const TkItem* parameters);
  TkStatus (*get)(const TkAlgInfoRecord* target, TkItem* out, TkAlgObject* object);
};

// AliasOf casts a pointer to base back to the whole AlgIdRecord, so base has to stay the first
// field.
struct AlgIdRecord {
  TkAlgInfoRecord base;
  TkItem oid;
  const AlgIdInner* inner;
  TkAlgInfoType target;  // the type whose class serves the object
};

// Valid for a record that is the base of an AlgIdRecord; any other info record would be read past
// its end.
const AlgIdRecord* AliasOf(const TkAlgInfoRecord* record) {
  return reinterpret_cast<const AlgIdRecord*>(record);
}

// The target is kept as a function that yields a record, so it is asked for on each use. Its
// result code is not looked at; a function that writes nothing would leave the null set here.
const TkAlgInfoRecord* Target(const TkAlgInfoRecord* record) {
  const void* target = nullptr;
  AliasOf(record)->target(&target);
  return static_cast<const TkAlgInfoRecord*>(target);
}

const uint8_t kDefaultParameters[] = {0x30, 0x00};
// [0] { SEQUENCE { sha1, NULL } } and [1] { SEQUENCE { mgf1, SEQUENCE { sha1, NULL } } }
const uint8_t kHashAndMask[] = {0xA0, 0x0B, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02,
                                0x1A, 0x05, 0x00, 0xA1, 0x18, 0x30, 0x16, 0x06, 0x09, 0x2A,
                                0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x08, 0x30, 0x09,
                                0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00};
const uint8_t kPSpecified[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x09};
// Not const, because a TkItem holds a mutable pointer and the alias record below points straight
// at these bytes.
uint8_t kRsaesOaepOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x07};

// Counts the tag byte, the first length byte and any further length bytes. A length of 127 needs 2
// bytes in all, 200 needs 3 and 300 needs 4. TkGetOaepParamsBer sizes its buffer with this, so it
// must agree with what PutHeader writes.
uint32_t HeaderLength(uint32_t length) {
  if (length < 0x80) return 2;
  if (length < 0x100) return 3;
  if (length < 0x10000) return 4;
  if (length < 0x1000000) return 5;
  return 6;
}

uint8_t* PutHeader(uint8_t* p, uint8_t tag, uint32_t length) {
  *p++ = tag;
  // The count of length bytes after the first one; zero means the short form, where the length is
  // its own single byte. For 300 it is 2, and the header becomes the tag, 0x82, 0x01, 0x2C.
  uint32_t size = HeaderLength(length) - 2;
  if (size == 0) {
    *p++ = static_cast<uint8_t>(length);
    return p;
  }
  *p++ = static_cast<uint8_t>(0x80 | size);
  for (uint32_t i = size; i > 0; --i) *p++ = static_cast<uint8_t>(length >> (8 * (i - 1)));
  return p;
}

// The item in object memory, with a TkItem record for it.
TkStatus StoreItem(TkAlgObject* object, const uint8_t* bytes, uint32_t length, TkItem** out) {
  void* copy = nullptr;
  TkStatus status = TkMemDup(&object->head, &copy, bytes, length);
  if (status != kTkOk) return status;
  void* record = nullptr;
  // When this second allocation fails, the copied bytes stay on the object's memory list, which
  // owns them, so nothing is released here. The caller's pointer is written after both steps have
  // succeeded.
  status = TkMemAlloc(&object->head, &record, sizeof(TkItem));
  if (status != kTkOk) return status;
  *out = static_cast<TkItem*>(record);
  **out = TkItem{static_cast<uint8_t*>(copy), length};
  return kTkOk;
}

// An object's OAEP information, under either OAEP type.
const TkOaepBlock* FindOaep(const TkAlgInfoRecord* target, TkAlgObject* object) {
  void* value = nullptr;
  // An entry may be present with a null value, so success alone does not end the search.
  if (TkFindInfo(&object->head, &value, target) == kTkOk && value != nullptr) {
    return static_cast<const TkOaepBlock*>(value);
  }
  // Reached when nothing usable is stored under the target, so information set through the public
  // OAEP type can be encoded as well.
  const void* other = nullptr;
  TkInfoRsaOaepPublic(&other);
  if (TkFindInfo(&object->head, &value, other) == kTkOk && value != nullptr) {
    return static_cast<const TkOaepBlock*>(value);
  }
  return nullptr;
}

// Translates the encoded parameters into a temporary TkOaepParameters and hands that to
// TkSetOaepInfo, which stores the information under the target type. Returns the decoder's error,
// converted to a status, without storing anything.
TkStatus TkSetOaepParamsBer(const TkAlgInfoRecord* target, TkAlgObject* object,
                            const TkItem* parameters) {
  auto* record = static_cast<TkOaepParameters*>(TkMalloc(sizeof(TkOaepParameters)));
  if (record == nullptr) return kTkNoMemory;
  // Elements missing from a decoded sequence are not assigned below, so they reach TkSetOaepInfo
  // as zeros and not as stray heap contents.
  std::memset(record, 0, sizeof *record);
  TkStatus status = kTkOk;
  // Three inputs count as "all defaults": no item, an empty item, and the two-byte empty sequence.
  // TkAlgIdSetInfo passes an empty item when the identifier carries no parameters, which lands
  // here.
  bool defaults =
      parameters == nullptr || parameters->length == 0 ||
      (parameters->length == 2 && std::memcmp(parameters->data, kDefaultParameters, 2) == 0);
  if (defaults) {
    // A length of 0 marks an algorithm given by name; the identifiers taken from the encoding
    // further down carry their byte length instead.
    record->hash = TkOaepAlgorithm{"sha1", 0};
    record->mask = TkOaepAlgorithm{"mgf1", 0};
    record->maskHash = TkOaepAlgorithm{"sha1", 0};
    record->source = TkOaepAlgorithm{"specifiedParameters", 0};
  } else {
    TkItem hash{}, null_parameters{}, mask{}, mask_hash{}, source{}, label{};
    // Slots are matched to the template by position, so the order here is tied to
    // kTkBerRsaesOaepParams. Slot 0 receives nothing.
    void* slots[7] = {nullptr, &hash, &null_parameters, &mask, &mask_hash, &source, &label};
    uint32_t code = TkBerDecodeTemplate(kTkBerRsaesOaepParams, 0, parameters->data,
                                        parameters->length, nullptr, slots);
    if (code != 0) {
      status = TkBerStatus(code);
    } else {
      // Absent elements keep their defaults; present ones are given as identifiers.
      if (hash.data != nullptr) record->hash = TkOaepAlgorithm{hash.data, hash.length};
      if (mask.data != nullptr) record->mask = TkOaepAlgorithm{mask.data, mask.length};
      if (mask_hash.data != nullptr) {
        record->maskHash = TkOaepAlgorithm{mask_hash.data, mask_hash.length};
      }
      if (source.data != nullptr) record->source = TkOaepAlgorithm{source.data, source.length};
      record->label = label;
    }
  }
  if (status == kTkOk) status = TkSetOaepInfo(target, object, record);
  // The record is released on success and on failure alike, so TkSetOaepInfo may not keep a
  // pointer to it.
  TkFree(record);
  return status;
}

// Builds the encoding from the inside out: lengths first, then one pass that writes headers and
// contents in order. The item returned is borrowed, pointing either at the constant default bytes
// or at a copy owned by the object, so the caller must not free it.
TkStatus TkGetOaepParamsBer(const TkAlgInfoRecord* target, TkItem* out, TkAlgObject* object) {
  const TkOaepBlock* oaep = FindOaep(target, object);
  // Without OAEP information, or with neither identifier forms nor a label, the short default
  // encoding stands for everything.
  if (oaep == nullptr || (oaep->identifierForms == 0 && oaep->labelLength == 0)) {
    *out = TkItem{const_cast<uint8_t*>(kDefaultParameters), sizeof kDefaultParameters};
    return kTkOk;
  }
  uint32_t label = oaep->labelLength;
  // Each sum is the content length of the next wrapper outwards. A 5-byte label gives octets 7,
  // source 11 + 7 = 18, sequence 20, tagged 22, body 39 + 22 = 61 and total 63. The sums are 64
  // bits wide so that a label near 4 GiB runs into the limit below instead of wrapping round.
  uint64_t octets = uint64_t{HeaderLength(label)} + label;
  uint64_t source = sizeof kPSpecified + octets;
  uint64_t sequence = HeaderLength(static_cast<uint32_t>(source)) + source;
  uint64_t tagged = HeaderLength(static_cast<uint32_t>(sequence)) + sequence;
  uint64_t body = sizeof kHashAndMask + tagged;
  uint64_t total = HeaderLength(static_cast<uint32_t>(body)) + body;
  if (total > UINT32_MAX / 2) return kTkNoMemory;
  auto* bytes = static_cast<uint8_t*>(TkMalloc(static_cast<uint32_t>(total)));
  if (bytes == nullptr) return kTkNoMemory;
  // The headers take the same values the sizes were computed from, outermost first: body, then
  // sequence, then source. A change in one place has to be made in the other, or the writes no
  // longer fill exactly total bytes.
  uint8_t* p = PutHeader(bytes, 0x30, static_cast<uint32_t>(body));
  std::memcpy(p, kHashAndMask, sizeof kHashAndMask);
  p += sizeof kHashAndMask;
  p = PutHeader(p, 0xA2, static_cast<uint32_t>(sequence));
  p = PutHeader(p, 0x30, static_cast<uint32_t>(source));
  std::memcpy(p, kPSpecified, sizeof kPSpecified);
  p = PutHeader(p + sizeof kPSpecified, 0x04, label);
  // An empty label still gets its octet string header but has no bytes to copy, and its pointer
  // may then be null.
  if (label != 0) std::memcpy(p, oaep->label, label);
  TkItem* stored = nullptr;
  // The work buffer is heap memory of this call; the object gets its own copy, so the buffer can
  // go whatever the outcome.
  TkStatus status = StoreItem(object, bytes, static_cast<uint32_t>(total), &stored);
  TkFree(bytes);
  if (status == kTkOk) *out = *stored;
  return status;
}

const AlgIdInner kOaepInner = {TkSetOaepParamsBer, TkGetOaepParamsBer};

// Takes a TkItem holding a whole AlgorithmIdentifier. The information ends up under the target
// type and not under this record, which is why the other two class functions pass Target(record)
// on as well.
TkStatus TkAlgIdSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                        const void* parameters) {
  const auto* input = static_cast<const TkItem*>(parameters);
  // A null pointer with a length is refused here; an empty item goes on to the decoder, which
  // decides about it.
  if (input == nullptr || (input->data == nullptr && input->length != 0)) return kTkBadParameter;
  TkItem oid{}, algorithm_parameters{nullptr, 0};
  void* slots[3] = {nullptr, &oid, &algorithm_parameters};
  uint32_t code =
      TkBerDecodeTemplate(kTkBerAlgorithmIdentifier, 0, input->data, input->length, nullptr, slots);
  if (code != 0) return TkBerStatus(code);
  // Compared before the parameters are touched, so an identifier of another algorithm changes
  // nothing on the object.
  if (!TkItemEqual(&oid, &AliasOf(record)->oid)) return kTkNotSupported;
  return AliasOf(record)->inner->set(Target(record), object, &algorithm_parameters);
}

// Calls the target's own class with the target's record, because that is the type the information
// was stored under.
TkMethodObject* TkAlgIdNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  const TkAlgInfoRecord* target = Target(record);
  return target->infoClass->NewMethodObject(target, object);
}

// Encodes the parameters first, then wraps them with the identifier. On success *value is a TkItem
// in object memory that lives as long as the object's memory list.
TkStatus TkAlgIdGetInfo(const TkAlgInfoRecord* record, void** value, TkAlgObject* object) {
  TkItem inner{};
  TkStatus status = AliasOf(record)->inner->get(Target(record), &inner, object);
  if (status != kTkOk) return status;
  // A local copy, since the slots take mutable pointers and the record is const.
  TkItem oid = AliasOf(record)->oid;
  void* slots[3] = {nullptr, &oid, &inner};
  TkItem encoded{nullptr, 0};
  status = TkBerEncodeTemplate(kTkBerAlgorithmIdentifier, 0, slots, &encoded);
  if (status != kTkOk) return status;
  TkItem* stored = nullptr;
  status = StoreItem(object, encoded.data, encoded.length, &stored);
  // The encoder hands over a block of its own, released once StoreItem has tried to copy it,
  // whether or not that worked.
  TkFree(encoded.data);
  if (status == kTkOk) *value = stored;
  return status;
}

constexpr TkAlgInfoClass kAlgIdClass = {TkAlgIdSetInfo, TkAlgIdNewMethodObject, TkAlgIdGetInfo};

// The address of base is what TkInfoRsaOaepBer gives out and what AliasOf later casts back.
// Another alias needs a record like this one with its own identifier, function pair and target.
const AlgIdRecord kRsaOaepBerRecord = {{&kAlgIdClass, nullptr, nullptr},
                                       {kRsaesOaepOid, sizeof kRsaesOaepOid},
                                       &kOaepInner,
                                       TkInfoRsaOaepPrivate};

}  // namespace

extern "C" uint32_t TkInfoRsaOaepBer(const void** record) {
  *record = &kRsaOaepBerRecord.base;
  return 0;
}

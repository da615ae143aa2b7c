// OAEP (SHA-1, MGF1 with SHA-1, a label) and PKCS #1 v1.5 block types 1 and 2 for the
// RSA block padding method, and the four padded RSA info types. The two decodings that run
// after a private-key operation (OAEP and block type 2) look at every byte of the block the
// same way whatever it holds and answer 524 for every defect, so neither the time nor the
// answer tells which check failed.
#include "crypto/toolkit/rsa_padding.h"

#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/rsa.h"
#include "crypto/toolkit/toolkit.h"

namespace {

const uint8_t kSha1Oid[] = {0x2B, 0x0E, 0x03, 0x02, 0x1A};
const uint8_t kMgf1Oid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x08};
const uint8_t kPSpecifiedOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x09};
constexpr char kSha1Name[] = "sha1";
constexpr char kMgf1Name[] = "mgf1";
constexpr char kSourceName[] = "specifiedParameters";

// The choice of one OAEP algorithm field.
enum class Form { kDefault, kName, kIdentifier, kOther };

// A null value selects the default, and a length of 0 means a zero-terminated text. With any other
// length the text may be counted with or without its terminator, so "sha1" passes as 4 bytes, or
// as 5 bytes when the fifth is zero.
Form Classify(const TkOaepAlgorithm& given, const char* name, const uint8_t* oid,
              uint32_t oid_length) {
  if (given.value == nullptr) return Form::kDefault;
  const auto* bytes = static_cast<const uint8_t*>(given.value);
  // The lengths are compared first, so memcmp never reads past the caller's bytes.
  if (given.length == oid_length && std::memcmp(bytes, oid, oid_length) == 0) {
    return Form::kIdentifier;
  }
  uint32_t name_length = TkStrLength(name);
  if (given.length == 0) {
    return TkStrCompare(static_cast<const char*>(given.value), name) == 0 ? Form::kName
                                                                          : Form::kOther;
  }
  // The terminator is read only when the given length covers it.
  bool same_length =
      given.length == name_length || (given.length == name_length + 1 && bytes[name_length] == 0);
  if (same_length && std::memcmp(bytes, name, name_length) == 0) return Form::kName;
  return Form::kOther;
}

// Valid only for methods built by TkRsaPadMethodCreate, since the cast reaches fields that lie
// behind the plain method object.
TkRsaPadMethod* PadOf(TkMethodObject* method) { return reinterpret_cast<TkRsaPadMethod*>(method); }

// Masks without branches: all ones when the condition holds.
uint32_t ZeroMask(uint32_t x) { return ((x | (0u - x)) >> 31) - 1; }

// Each OAEP type works in one direction only. The refusing functions fill the other slot, so both
// pointers of a pair can be called and the wrong direction gets a status.
TkStatus RefusedPad(TkMethodObject*, TkAlgObject*, TkCallContext*) { return kTkInfoMissing; }
TkStatus RefusedUnpad(TkMethodObject*, TkItem*, uint32_t) { return kTkInfoMissing; }

// Info types are passed around as pointers to base. TkRsaPaddedNewMethodObject casts such a
// pointer back to the whole record, so base must stay the first member and only records of this
// type may carry the two classes below.
struct PaddedRecord {
  TkAlgInfoRecord base;
  const TkAlgInfoRecord* raw;
  // Methods keep a pointer to this pair instead of a copy, so a record has to outlive every method
  // made from it; the four constants below do.
  TkRsaPadOps ops;
};

// These types have no settings: the parameters are ignored and the record is attached with a null
// value.
TkStatus Pkcs1SetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

constexpr TkAlgInfoClass kOaepClass = {TkSetOaepInfo, TkRsaPaddedNewMethodObject, NoOtherForm};
constexpr TkAlgInfoClass kPkcs1Class = {Pkcs1SetInfo, TkRsaPaddedNewMethodObject, NoOtherForm};

const PaddedRecord kOaepPublic = {
    {&kOaepClass, nullptr, nullptr}, &kTkRsaPublicRecord, {TkOaepPad, RefusedUnpad}};
const PaddedRecord kOaepPrivate = {
    {&kOaepClass, nullptr, nullptr}, &kTkRsaPrivateRecord, {RefusedPad, TkOaepUnpad}};
// The private type pads with block type 1 and unpads type 2; the public type is its mirror, so
// what one pads the other unpads.
const PaddedRecord kPkcs1Private = {
    {&kPkcs1Class, nullptr, nullptr}, &kTkRsaPrivateRecord, {TkPkcs1Type1Pad, TkPkcs1Type2Unpad}};
const PaddedRecord kPkcs1Public = {
    {&kPkcs1Class, nullptr, nullptr}, &kTkRsaPublicRecord, {TkPkcs1Type2Pad, TkPkcs1Type1Unpad}};

// Object memory for a copy of a text.
TkStatus CopyName(TkAlgObject* object, const char* name, const char** out) {
  void* copy = nullptr;
  // The added 1 copies the terminating zero too. On failure the caller's pointer is left as it
  // was.
  TkStatus status = TkMemDup(&object->head, &copy, name, TkStrLength(name) + 1);
  if (status == kTkOk) *out = static_cast<const char*>(copy);
  return status;
}

// The digest implementation's table and a zeroed context for it.
struct DigestContext {
  const TkDigestImplTable* table = nullptr;
  void* context = nullptr;
  uint32_t size = 0;
  DigestContext() = default;
  DigestContext(const DigestContext&) = delete;
  DigestContext& operator=(const DigestContext&) = delete;
  ~DigestContext() { TkFree(context); }  // wiped on release
  // Call once per object: a second call would overwrite the context pointer without freeing the
  // first. The result is an internal code, 0 on success, which callers pass through Status.
  uint32_t Make(const TkImpl* hash, const void* parameters) {
    table = static_cast<const TkDigestImplTable*>(hash->table);
    uint32_t internal = table->contextSize(&size, parameters, hash, nullptr);
    if (internal != 0) return internal;
    context = TkMalloc(size);
    if (context == nullptr) return kTkIntNoMemory;
    std::memset(context, 0, size);
    return table->init(context, parameters, hash, 0, nullptr, nullptr);
  }
};

TkStatus Status(uint32_t internal) { return internal == 0 ? kTkOk : TkInternalToStatus(internal); }

// The stored label's digest into out (hashLength bytes).
TkStatus LabelDigest(const TkOaepBlock& oaep, uint8_t* out) {
  uint32_t length = 0;
  // Without a label the length is 0, and the result is the digest of empty input, which OAEP still
  // places in the block.
  return TkDigestBytes(oaep.hash, oaep.hashParameters, oaep.label, oaep.labelLength, out, &length,
                       oaep.hashLength);
}

// The PKCS #1 v1.5 frame: the message moved to the end of the block behind 00, the block type
// and (to be filled) k - m - 3 padding bytes and their 00 separator.
bool StartPkcs1Block(TkRsaPadMethod* pad, uint8_t type, uint32_t* padding_end) {
  uint32_t k = pad->blockSize, m_length = pad->buffered;
  // The sum is taken in 64 bits so that a huge count cannot wrap round and pass.
  if (uint64_t{m_length} + 3 > k) return false;
  // The message starts at byte 0, so it must move before the header is written over it, and the
  // two ranges may overlap. With k = 128 and 20 message bytes it lands at 108, the separator at
  // 107, and the padding fills 2 to 106, which is 105 bytes.
  std::memmove(pad->block + k - m_length, pad->block, m_length);
  pad->block[0] = 0x00;
  pad->block[1] = type;
  pad->block[k - m_length - 1] = 0x00;
  *padding_end = k - m_length - 1;
  return true;
}

}  // namespace

TkStatus TkSetOaepInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters) {
  static const TkOaepParameters kDefaults = {};
  const auto* given =
      parameters != nullptr ? static_cast<const TkOaepParameters*>(parameters) : &kDefaults;
  // The order of this array fixes the bits of identifierForms: hash 1, mask 2, mask hash 4, source
  // 8. Identifiers for both hashes and nothing else give 5.
  Form forms[4] = {Classify(given->hash, kSha1Name, kSha1Oid, sizeof kSha1Oid),
                   Classify(given->mask, kMgf1Name, kMgf1Oid, sizeof kMgf1Oid),
                   Classify(given->maskHash, kSha1Name, kSha1Oid, sizeof kSha1Oid),
                   Classify(given->source, kSourceName, kPSpecifiedOid, sizeof kPSpecifiedOid)};
  uint32_t identifiers = 0;
  for (int i = 0; i < 4; ++i) {
    // Refusal comes before the first allocation, so a bad parameter leaves the object unchanged.
    if (forms[i] == Form::kOther) return kTkBadParameter;
    if (forms[i] == Form::kIdentifier) identifiers |= 1u << i;
  }
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&object->head, &block, sizeof(TkOaepBlock));
  if (status != kTkOk) return status;
  auto* oaep = static_cast<TkOaepBlock*>(block);
  // Zeroing also leaves both parameter pointers and the label null unless they are set below.
  std::memset(oaep, 0, sizeof *oaep);
  oaep->hash = &TkImplSha1;
  oaep->hashLength = 20;
  oaep->maskHash = &TkImplSha1;
  oaep->maskHashLength = 20;
  oaep->mask = TkMgf1Mask;
  oaep->identifierForms = identifiers;
  // A null pointer and a zero length both count as no label.
  if (given->label.data != nullptr && given->label.length != 0) {
    void* label = nullptr;
    status = TkMemDup(&object->head, &label, given->label.data, given->label.length);
    if (status != kTkOk) return status;
    oaep->label = static_cast<const uint8_t*>(label);
    oaep->labelLength = given->label.length;
  }
  status = CopyName(object, kSha1Name, &oaep->hashName);
  if (status == kTkOk) status = CopyName(object, kMgf1Name, &oaep->maskName);
  if (status == kTkOk) status = CopyName(object, kSha1Name, &oaep->maskHashName);
  if (status == kTkOk) status = CopyName(object, kSourceName, &oaep->sourceName);
  if (status != kTkOk) return status;
  // Attached last, so a failure in an earlier step never leaves a half-filled block to be found
  // under the record.
  return TkAddInfo(&object->head, record, oaep);
}

TkMethodObject* TkRsaPaddedNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  const auto* padded = reinterpret_cast<const PaddedRecord*>(record);
  TkMethodObject* method = TkRsaPadMethodCreate(nullptr, &object->head.work, padded->raw);
  if (method == nullptr) return nullptr;
  TkRsaPadMethod* pad = PadOf(method);
  pad->padOps = &padded->ops;
  void* oaep = nullptr;
  // The class address tells OAEP records from PKCS #1 ones. If no block is found, the method is
  // still returned, and the OAEP pad and unpad answer kTkNoAlgorithm while hasOaep is 0.
  if (record->infoClass == &kOaepClass && TkFindInfo(&object->head, &oaep, record) == kTkOk &&
      oaep != nullptr) {
    // This copies the structure but not what it points to: the label and names stay in the
    // object's memory, which the method must not outlive.
    pad->oaep = *static_cast<const TkOaepBlock*>(oaep);
    pad->hasOaep = 1;
  }
  return method;
}

TkStatus TkDigestBytes(const TkImpl* hash, const void* parameters, const uint8_t* data,
                       uint32_t length, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  DigestContext digest;
  uint32_t internal = digest.Make(hash, parameters);
  // Empty input skips the update, so data may be null when length is 0.
  if (internal == 0 && length != 0) internal = digest.table->update(digest.context, data, length);
  if (internal == 0) internal = digest.table->final(digest.context, out, out_length, capacity);
  return Status(internal);
}

// Each round digests the seed followed by a four-byte big-endian counter. With a 20-byte digest, a
// 107-byte target takes six rounds and uses 7 bytes of the last. Because the output is XORed in,
// the same call both masks and unmasks. Seed and target must not overlap, as the seed is read
// again after the target has begun to change.
TkStatus TkMgf1Mask(const uint8_t* seed, uint32_t seed_length, const TkImpl* hash,
                    const void* parameters, uint8_t* target, uint32_t target_length) {
  DigestContext digest;
  uint32_t internal = digest.Make(hash, parameters);
  uint32_t h = 0;
  if (internal == 0) internal = digest.table->digestLength(digest.context, &h);
  if (internal != 0) return Status(internal);
  auto* output = static_cast<uint8_t*>(TkMalloc(h));
  if (output == nullptr) return kTkNoMemory;
  for (uint32_t counter = 0, done = 0; done < target_length && internal == 0; ++counter) {
    const uint8_t count[4] = {static_cast<uint8_t>(counter >> 24),
                              static_cast<uint8_t>(counter >> 16),
                              static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter)};
    uint32_t written = 0;
    // The previous round's final closed the digest, so every round starts afresh.
    internal = digest.table->init(digest.context, parameters, hash, 0, nullptr, nullptr);
    if (internal == 0) internal = digest.table->update(digest.context, seed, seed_length);
    if (internal == 0) internal = digest.table->update(digest.context, count, 4);
    if (internal == 0) internal = digest.table->final(digest.context, output, &written, h);
    // Output is used only if every digest call succeeded. A failure in a later round leaves the
    // target partly masked.
    for (uint32_t i = 0; internal == 0 && i < h && done < target_length; ++i) {
      target[done++] ^= output[i];
    }
  }
  TkFree(output);  // wiped on release
  return Status(internal);
}

TkStatus TkOaepPad(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc) {
  TkRsaPadMethod* pad = PadOf(method);
  if (pad->hasOaep == 0) return kTkNoAlgorithm;
  const TkOaepBlock& oaep = pad->oaep;
  uint32_t k = pad->blockSize, m_length = pad->buffered, h = oaep.hashLength;
  // The fixed parts take 2h + 2 bytes: with k = 128 and h = 20, at most 86 message bytes fit. This
  // check also keeps the subtractions below from wrapping.
  if (uint64_t{m_length} + 2 * uint64_t{h} + 2 > k) return kTkBadLength;
  uint8_t* block = pad->block;
  // The message has to leave the front of the block before the seed is drawn over it.
  std::memmove(block + k - m_length, block, m_length);
  TkStatus status = TkGenerateRandomBytes(random, block + 1, h, cc);
  if (status != kTkOk) return status;
  // 00 ‖ seed ‖ (label digest ‖ zeros ‖ 01 ‖ message), the data block and then the seed masked.
  block[0] = 0;
  status = LabelDigest(oaep, block + 1 + h);
  if (status != kTkOk) return status;
  // With k = 128, h = 20 and 16 message bytes, the zeros fill 41 to 110, the 01 goes to 111 and
  // the message begins at 112.
  std::memset(block + 2 * h + 1, 0, k - m_length - 1 - (2 * h + 1));
  block[k - m_length - 1] = 0x01;
  // The data block is masked with the clear seed, then the seed with the masked data block.
  // TkOaepUnpad undoes the two in reverse, so the order must match.
  status =
      oaep.mask(block + 1, h, oaep.maskHash, oaep.maskHashParameters, block + h + 1, k - h - 1);
  if (status == kTkOk) {
    status =
        oaep.mask(block + h + 1, k - h - 1, oaep.maskHash, oaep.maskHashParameters, block + 1, h);
  }
  return status;
}

TkStatus TkOaepUnpad(TkMethodObject* method, TkItem* out, uint32_t length) {
  TkRsaPadMethod* pad = PadOf(method);
  if (pad->hasOaep == 0) return kTkNoAlgorithm;
  const TkOaepBlock& oaep = pad->oaep;
  uint32_t k = pad->blockSize, h = oaep.hashLength;
  // This depends on the key size alone, not on the decrypted bytes, so it may return early. It
  // also keeps the lengths below from wrapping.
  if (k < 2 * h + 2) return kTkBadData;
  uint8_t* block = pad->block;
  // A wrong length is only noted here, and the remaining work runs as for a good block.
  uint32_t bad = length != k ? 1 : 0;
  // Unmask the seed, then the data block; only running out of memory ends the work early.
  TkStatus status =
      oaep.mask(block + h + 1, k - h - 1, oaep.maskHash, oaep.maskHashParameters, block + 1, h);
  if (status == kTkNoMemory) return status;
  bad |= status != kTkOk ? 1 : 0;
  status =
      oaep.mask(block + 1, h, oaep.maskHash, oaep.maskHashParameters, block + h + 1, k - h - 1);
  if (status == kTkNoMemory) return status;
  bad |= status != kTkOk ? 1 : 0;
  auto* expected = static_cast<uint8_t*>(TkMalloc(h));
  if (expected == nullptr) return kTkNoMemory;
  status = LabelDigest(oaep, expected);
  if (status == kTkNoMemory) {
    TkFree(expected);
    return status;
  }
  bad |= status != kTkOk ? 1 : 0;
  uint32_t defects = block[0];
  // Differences are gathered with OR over all h bytes; stopping at the first mismatch would make
  // the time depend on its position.
  for (uint32_t i = 0; i < h; ++i) defects |= block[h + 1 + i] ^ expected[i];
  // The first byte that is not zero after the label digest must be the 01 separator.
  uint32_t looking = ~0u, index = k - 1;
  for (uint32_t i = 2 * h + 1; i < k; ++i) {
    uint32_t zero = ZeroMask(block[i]);
    // All ones only at the first nonzero byte. If bytes 41 and 42 are 00 and 43 is 01, index
    // becomes 43 and looking drops to 0, so later bytes change nothing. A 02 at 43 would leave 03
    // in defects.
    uint32_t here = looking & ~zero;
    index = (index & ~here) | (i & here);
    defects |= here & (block[i] ^ 0x01);
    looking &= zero;
  }
  // If no nonzero byte was found, looking is still all ones and counts as a defect.
  defects |= looking;
  bad |= ~ZeroMask(defects) & 1u;
  // Set whatever the verdict, so the caller may use it only on kTkOk. It points into the method's
  // own block and lasts no longer than that block's contents. A separator in the last byte gives
  // an empty message.
  out->data = block + index + 1;
  out->length = k - index - 1;
  TkFree(expected);  // wiped on release
  return (bad & 1) != 0 ? kTkBadData : kTkOk;
}

TkStatus TkPkcs1Type1Pad(TkMethodObject* method, TkAlgObject*, TkCallContext*) {
  TkRsaPadMethod* pad = PadOf(method);
  uint32_t end = 0;
  if (!StartPkcs1Block(pad, 0x01, &end)) return kTkBadLength;
  // Fills from byte 2 up to the separator that StartPkcs1Block has already written.
  std::memset(pad->block + 2, 0xFF, end - 2);
  return kTkOk;
}

TkStatus TkPkcs1Type2Pad(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc) {
  // A generator that gives nothing but zeros is broken; a few hundred draws tell.
  constexpr uint32_t kZeroDraws = 1024;
  TkRsaPadMethod* pad = PadOf(method);
  uint32_t end = 0;
  if (!StartPkcs1Block(pad, 0x02, &end)) return kTkBadLength;
  // Padding bytes must not be zero, because TkPkcs1Type2Unpad takes the first zero after the type
  // byte as the separator. Bytes are drawn singly so that only a zero is drawn again.
  for (uint32_t i = 2; i < end; ++i) {
    uint32_t draws = 0;
    do {
      // The count restarts for each byte: after 1024 zeros in a row for one position the padding
      // fails.
      if (++draws > kZeroDraws) return kTkFailed;
      TkStatus status = TkGenerateRandomBytes(random, pad->block + i, 1, cc);
      if (status != kTkOk) return status;
    } while (pad->block[i] == 0);
  }
  return kTkOk;
}

TkStatus TkPkcs1Type2Unpad(TkMethodObject* method, TkItem* out, uint32_t length) {
  TkRsaPadMethod* pad = PadOf(method);
  uint8_t* block = pad->block;
  // The shortest block with a separator is 00 02 00, hence at least 3 bytes.
  if (length < 3 || length > pad->blockSize) return kTkBadData;
  uint32_t defects = block[0] | (block[1] ^ 0x02);
  // The first zero after the type byte ends the padding string.
  uint32_t looking = ~0u, index = length - 1;
  for (uint32_t i = 2; i < length; ++i) {
    // All ones only at the first zero. For 00 02 A7 00 55 66 index becomes 3, and the message is
    // the 2 bytes from offset 4.
    uint32_t here = looking & ZeroMask(block[i]);
    index = (index & ~here) | (i & here);
    looking &= ~here;
  }
  // Without a zero, looking stays all ones and the block is refused.
  defects |= looking;
  out->data = block + index + 1;
  out->length = length - index - 1;
  // The header and separator checks meet in this one test, so they share a single answer.
  return ZeroMask(defects) != 0 ? kTkOk : kTkBadData;
}

// Runs after the public-key operation, whose result anyone holding the public key can compute, so
// this decoding may branch on the bytes and return early. For 00 01 FF FF 00 AB the scan stops at
// 4 and the message is the single byte at 5.
TkStatus TkPkcs1Type1Unpad(TkMethodObject* method, TkItem* out, uint32_t length) {
  TkRsaPadMethod* pad = PadOf(method);
  uint8_t* block = pad->block;
  uint32_t k = pad->blockSize;
  if (k < 2 || length > k || length < 2) return kTkBadData;
  if (block[0] != 0x00 || block[1] != 0x01) return kTkBadData;
  uint32_t i = 2;
  while (i < length && block[i] == 0xFF) ++i;
  // The bound is tested first, so a block of FF up to its end is refused without reading past it.
  // Any other byte than 00 after the FF run is refused too.
  if (i >= length || block[i] != 0x00) return kTkBadData;
  out->data = block + i + 1;
  out->length = length - i - 1;
  return kTkOk;
}

extern "C" {

// The record's address serves as the type's identity: info is attached and looked up under it, so
// each type must keep handing out the same constant.
uint32_t TkInfoRsaOaepPublic(const void** record) {
  *record = &kOaepPublic.base;
  return 0;
}

uint32_t TkInfoRsaOaepPrivate(const void** record) {
  *record = &kOaepPrivate.base;
  return 0;
}

uint32_t TkInfoRsaPkcs1Private(const void** record) {
  *record = &kPkcs1Private.base;
  return 0;
}

uint32_t TkInfoRsaPkcs1Public(const void** record) {
  *record = &kPkcs1Public.base;
  return 0;
}

}  // extern "C"

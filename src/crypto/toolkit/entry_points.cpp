// The operation entry points: each checks its arguments in a fixed order, checks that the
// object's method object serves the entry point's family, and calls the method's slot.
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Usable only once the family check has accepted kTkFamilyDigest: ops is stored as a pointer to
// the common table head, and the cast picks the digest layout without testing it. The three
// accessors below rest on the same rule for their own families.
const TkDigestOps* DigestOps(const TkAlgObject* object) {
  return reinterpret_cast<const TkDigestOps*>(object->method->ops);
}

const TkCipherOps* CipherOps(const TkAlgObject* object) {
  return reinterpret_cast<const TkCipherOps*>(object->method->ops);
}

const TkEncoderOps* EncoderOps(const TkAlgObject* object) {
  return reinterpret_cast<const TkEncoderOps*>(object->method->ops);
}

const TkRandomOps* RandomOps(const TkAlgObject* object) {
  return reinterpret_cast<const TkRandomOps*>(object->method->ops);
}

// Checks shared by the cipher updates and finals: object, random object, readiness, and the
// direction of the Init (a decrypting update after an encrypting Init would encrypt).
TkStatus CheckCipherCall(TkAlgObject* object, TkAlgObject* random, uint32_t direction) {
  // The order decides which error a caller sees when several arguments are bad: the object comes
  // first, then the random object, then readiness, then direction. Whatever TkCheckAlgObject
  // reports is replaced by the one code for its argument position.
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  if (TkCheckRandomAlgObject(random) != kTkOk) return kTkInvalidRandomObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyCipher);
  if (status != kTkOk) return status;
  // MarkCipherInitialised leaves just one direction bit set. After TkDecryptInit, for example, an
  // encrypting update finds its bit clear and gets kTkNotInitialised.
  return (object->flags & direction) ? kTkOk : kTkNotInitialised;
}

TkStatus CheckInit(TkAlgObject* object, TkKeyObject* key, uint32_t family) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  // TkCheckKeyObject accepts a null key, so an Init without a key passes here and the method's own
  // init slot receives the null.
  if (TkCheckKeyObject(key) != kTkOk) return kTkInvalidKeyObject;
  // Init asks for the method object check and not the readiness check, because the initialised
  // flag is set only after the init that this call guards.
  return TkCheckMethodObject(object, family);
}

TkStatus MarkInitialised(TkAlgObject* object, TkStatus status) {
  // The init slot has already run when its status arrives here as an argument. On failure the
  // flags stay as they were and the status passes through unchanged.
  if (status == kTkOk) object->flags |= kTkFlagInitialised;
  return status;
}

TkStatus MarkCipherInitialised(TkAlgObject* object, TkStatus status, uint32_t direction) {
  if (status == kTkOk) {
    // Both direction bits are cleared before one is set, so an object can be initialised again for
    // the other direction. Without this, TkDecryptInit after TkEncryptInit would leave both bits
    // set, and TkEncryptUpdate would still get through CheckCipherCall.
    object->flags &= ~(kTkFlagEncrypting | kTkFlagDecrypting);
    object->flags |= kTkFlagInitialised | direction;
  }
  return status;
}

TkStatus CheckRandomCall(TkAlgObject* object) {
  // The random calls report a bad object as kTkInvalidRandomObject, the same code that
  // CheckCipherCall gives for a bad random argument.
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidRandomObject;
  TkStatus status = TkCheckMethodObject(object, kTkFamilyRandom);
  if (status != kTkOk) return status;
  // The flag is tested here, after the plain method object check, so that a generator that was not
  // initialised gets its own code, kTkRandomNotInitialised.
  return (object->flags & kTkFlagInitialised) ? kTkOk : kTkRandomNotInitialised;
}

}  // namespace

extern "C" {

TkStatus TkDigestInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser, TkCallContext* cc) {
  TkStatus status = CheckInit(object, key, kTkFamilyDigest);
  if (status != kTkOk) return status;
  status = MarkInitialised(object, DigestOps(object)->init(object->method, key, chooser, cc));
  // Puts the mark in bits 8 to 15 of the tag, where TkDigestUpdate looks for it, and keeps the
  // tag's other bits. It is written only after a keyless init succeeded.
  if (status == kTkOk && key == nullptr) object->tag = (object->tag & ~0xFF00u) | kTkDigestFastMark;
  return status;
}

TkStatus TkDigestUpdate(TkAlgObject* object, const uint8_t* data, uint32_t length,
                        TkCallContext* cc) {
  // Only the self pointer is compared here, ahead of the choice between the two paths. An object
  // that was copied to another address still carries the old address in self and is turned away.
  if (object == nullptr || object->self != object) return kTkInvalidAlgObject;
  if ((object->tag & 0xFF00) == kTkDigestFastMark) {
    // Straight to the implementation; the mark is only set once a digest Init succeeded.
    if (data == nullptr) return kTkNullArgument;
    // The method's family is not checked again on this path, since the mark can only come from an
    // Init that passed that check. The ops table is bypassed: impl is read as the digest's
    // implementation table and works directly on the context bytes.
    TkMethodObject* method = object->method;
    if (method->bound == nullptr) return kTkNotInitialised;
    const auto* table = static_cast<const TkDigestImplTable*>(method->impl);
    // The implementation has its own result codes, with 0 for success; any other value has to be
    // translated before it leaves as a TkStatus. The call context cc is not used on this path.
    uint32_t internal = table->update(method->context.data, data, length);
    return internal == 0 ? kTkOk : TkInternalToStatus(internal);
  }
  // Without the mark, readiness is checked before the data pointer, so an object that is not ready
  // reports that even when data is null too. On both paths null data is refused even with length
  // 0, unlike in the encoder and random calls.
  TkStatus status = TkCheckMethodReady(object, kTkFamilyDigest);
  if (status != kTkOk) return status;
  if (data == nullptr) return kTkNullArgument;
  return DigestOps(object)->update(object->method, data, length, cc);
}

TkStatus TkDigestFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                       TkCallContext* cc) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyDigest);
  if (status != kTkOk) return status;
  // The fast mark plays no part in finishing: marked and unmarked objects both go through the
  // final slot of the ops table.
  return DigestOps(object)->final(object->method, out, out_length, capacity, cc);
}

TkStatus TkEncryptInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser,
                       TkCallContext* cc) {
  TkStatus status = CheckInit(object, key, kTkFamilyCipher);
  if (status != kTkOk) return status;
  // The argument is evaluated first, so encryptInit runs before any flag changes, and the
  // direction bit is recorded only if it returned kTkOk.
  return MarkCipherInitialised(
      object, CipherOps(object)->encryptInit(object->method, key, chooser, cc), kTkFlagEncrypting);
}

TkStatus TkDecryptInit(TkAlgObject* object, TkKeyObject* key, TkChooser chooser,
                       TkCallContext* cc) {
  TkStatus status = CheckInit(object, key, kTkFamilyCipher);
  if (status != kTkOk) return status;
  // The same steps as for encryption with the other slot and bit; a success here also withdraws
  // the encrypting direction.
  return MarkCipherInitialised(
      object, CipherOps(object)->decryptInit(object->method, key, chooser, cc), kTkFlagDecrypting);
}

TkStatus TkEncryptUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                         const uint8_t* in, uint32_t in_length, TkAlgObject* random,
                         TkCallContext* cc) {
  TkStatus status = CheckCipherCall(object, random, kTkFlagEncrypting);
  if (status != kTkOk) return status;
  // out_length is required in every call. The other buffers and lengths are handed to the slot as
  // they were given.
  if (out_length == nullptr) return kTkNullArgument;
  return CipherOps(object)->encryptUpdate(object->method, out, out_length, capacity, in, in_length,
                                          random, cc);
}

TkStatus TkDecryptUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                         const uint8_t* in, uint32_t in_length, TkAlgObject* random,
                         TkCallContext* cc) {
  TkStatus status = CheckCipherCall(object, random, kTkFlagDecrypting);
  if (status != kTkOk) return status;
  // Tested after CheckCipherCall, so a wrong direction is reported before a missing out_length.
  if (out_length == nullptr) return kTkNullArgument;
  return CipherOps(object)->decryptUpdate(object->method, out, out_length, capacity, in, in_length,
                                          random, cc);
}

TkStatus TkEncryptFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                        TkAlgObject* random, TkCallContext* cc) {
  // A final needs the same direction as the updates before it. The flags are not changed here, so
  // afterwards the object still passes this check for the same direction.
  TkStatus status = CheckCipherCall(object, random, kTkFlagEncrypting);
  if (status != kTkOk) return status;
  if (out_length == nullptr) return kTkNullArgument;
  return CipherOps(object)->encryptFinal(object->method, out, out_length, capacity, random, cc);
}

TkStatus TkDecryptFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                        TkAlgObject* random, TkCallContext* cc) {
  TkStatus status = CheckCipherCall(object, random, kTkFlagDecrypting);
  if (status != kTkOk) return status;
  if (out_length == nullptr) return kTkNullArgument;
  return CipherOps(object)->decryptFinal(object->method, out, out_length, capacity, random, cc);
}

TkStatus TkEncodeInit(TkAlgObject* object) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodObject(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  // Encoders take neither key nor chooser, and encoding and decoding share the one initialised
  // flag; the direction bits are set for ciphers only.
  return MarkInitialised(object, EncoderOps(object)->encodeInit(object->method));
}

TkStatus TkDecodeInit(TkAlgObject* object) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodObject(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  return MarkInitialised(object, EncoderOps(object)->decodeInit(object->method));
}

TkStatus TkEncodeUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                        const uint8_t* in, uint32_t in_length) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  // A null input is accepted as an empty update when in_length is 0; null with a length of 5 is
  // kTkNullArgument.
  if (out_length == nullptr || (in == nullptr && in_length != 0)) return kTkNullArgument;
  return EncoderOps(object)->encodeUpdate(object->method, out, out_length, capacity, in, in_length);
}

TkStatus TkDecodeUpdate(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                        const uint8_t* in, uint32_t in_length) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  if (out_length == nullptr || (in == nullptr && in_length != 0)) return kTkNullArgument;
  return EncoderOps(object)->decodeUpdate(object->method, out, out_length, capacity, in, in_length);
}

TkStatus TkEncodeFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  // A final has no input, so out_length is the only pointer tested.
  if (out_length == nullptr) return kTkNullArgument;
  return EncoderOps(object)->encodeFinal(object->method, out, out_length, capacity);
}

TkStatus TkDecodeFinal(TkAlgObject* object, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  TkStatus status = TkCheckMethodReady(object, kTkFamilyEncoder);
  if (status != kTkOk) return status;
  if (out_length == nullptr) return kTkNullArgument;
  return EncoderOps(object)->decodeFinal(object->method, out, out_length, capacity);
}

TkStatus TkRandomInit(TkAlgObject* object, TkChooser chooser, TkCallContext* cc) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidRandomObject;
  // CheckRandomCall cannot be used here: it demands the initialised flag, which is set only at the
  // end of this function.
  TkStatus status = TkCheckMethodObject(object, kTkFamilyRandom);
  if (status != kTkOk) return status;
  return MarkInitialised(object, RandomOps(object)->init(object->method, chooser, cc));
}

TkStatus TkRandomUpdate(TkAlgObject* object, const uint8_t* seed, uint32_t length,
                        TkCallContext* cc) {
  TkStatus status = CheckRandomCall(object);
  if (status != kTkOk) return status;
  // An empty seed may come with a null pointer and still reaches the seed slot.
  if (seed == nullptr && length != 0) return kTkNullArgument;
  return RandomOps(object)->seed(object->method, seed, length, cc);
}

TkStatus TkGenerateRandomBytes(TkAlgObject* object, uint8_t* out, uint32_t length,
                               TkCallContext* cc) {
  TkStatus status = CheckRandomCall(object);
  if (status != kTkOk) return status;
  // A request for 0 bytes may pass a null out; it is not cut short here but goes on to the
  // generate slot.
  if (out == nullptr && length != 0) return kTkNullArgument;
  return RandomOps(object)->generate(object->method, out, length, cc);
}

}  // extern "C"

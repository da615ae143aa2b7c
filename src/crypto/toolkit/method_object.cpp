// The method objects of the digest and cipher families, the chooser walk that binds them to
// an implementation, and the conversion of implementations' internal codes to statuses.
#include "crypto/toolkit/method_object.h"

#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Statuses that end a chooser walk at once instead of letting the next candidate try.
bool EndsWalk(TkStatus status) {
  // Cancelling and running out of memory say nothing about whether a candidate fits, so trying the
  // next one would only hide them behind a later answer. Any status not listed here counts as
  // "this candidate does not fit" and lets the walk go on.
  return status == kTkNoMemory || status == kTkInternalEighteen || status == kTkCancelled;
}

// Implementations answer internal codes while callers of this layer expect a TkStatus, so every
// table result that leaves through a method passes through here or through TkInternalToStatus.
TkStatus Converted(uint32_t internal) {
  return internal == 0 ? kTkOk : TkInternalToStatus(internal);
}

// The method holds its table as an untyped pointer, so this cast is right only for a digest
// method, and the result is usable only once a walk has set impl. Callers therefore test bound
// first.
const TkDigestImplTable* DigestTable(const TkMethodObject* method) {
  return static_cast<const TkDigestImplTable*>(method->impl);
}

const TkCipherImplTable* CipherTable(const TkMethodObject* method) {
  return static_cast<const TkCipherImplTable*>(method->impl);
}

// Storage given by the caller is used as it is and is not cleared, which is why the create
// functions set their fields explicitly. A block made here is zeroed over the full size, so size
// must be that of the whole derived struct and not just of its base.
TkMethodObject* AllocateMethod(void* storage, uint32_t size) {
  if (storage != nullptr) return static_cast<TkMethodObject*>(storage);
  void* made = TkMalloc(size);
  if (made != nullptr) std::memset(made, 0, size);
  return static_cast<TkMethodObject*>(made);
}

// Shared by both directions; kind alone decides which chooser entries can match. The method must
// really be a TkCipherMethod, since flags lies behind the base. Setting bound is the last step and
// happens only after a successful walk, so a failed Init leaves Update and Final answering
// kTkNotInitialised.
TkStatus CipherInit(TkMethodObject* method, uint32_t kind, TkKeyObject* key, TkChooser chooser,
                    TkCallContext* cc) {
  auto* cipher = reinterpret_cast<TkCipherMethod*>(method);
  TkStatus status = TkChooseImpl(method, kind, key, cipher->flags, chooser, cc);
  if (status == kTkOk) method->bound = &method->impl;
  return status;
}

// The pending vector goes into the owner's parameters again: the owner's memory and cache are
// reset, the parameter class stores the parameters anew and the method takes the new value.
TkStatus RebuildParameters(TkIvCipherMethod* iv_method) {
  TkMethodObject* method = &iv_method->cipher.base;
  TkAlgObject* owner = iv_method->pendingOwner;
  TkResetObjectMemory(&owner->head);
  // Until the owner holds the parameters again the method's value is the pending vector.
  method->parameters = iv_method->pendingIv;
  TkStatus status =
      iv_method->parameterClass->SetInfo(method->algorithm, owner, iv_method->pendingIv);
  if (status != kTkOk) return status;
  void* value = nullptr;
  // The parameter class has stored its own form of the vector with the owner, and the method must
  // point at that form. Staying with pendingIv would tie the parameters to a buffer that the next
  // TkIvCipherMethodSetPending overwrites.
  status = TkFindInfo(&owner->head, &value, method->algorithm);
  if (status != kTkOk) return status;
  method->parameters = value;
  // Cleared only when every step has worked. After an earlier failure the owner stays pending, so
  // the next Init in mode 1 tries the rebuild again.
  iv_method->pendingOwner = nullptr;
  return kTkOk;
}

// The rebuild has to come before the walk, because bind hands method->parameters to the
// implementation's contextSize and init. Done afterwards, the new context would start from the old
// vector. If the rebuild fails, no walk takes place and whatever was bound before stays bound.
TkStatus IvCipherInit(TkMethodObject* method, uint32_t kind, TkKeyObject* key, TkChooser chooser,
                      TkCallContext* cc) {
  auto* iv_method = reinterpret_cast<TkIvCipherMethod*>(method);
  if (iv_method->pendingOwner != nullptr && iv_method->mode == 1) {
    TkStatus status = RebuildParameters(iv_method);
    if (status != kTkOk) return status;
  }
  return CipherInit(method, kind, key, chooser, cc);
}

TkStatus DigestUpdateSlot(TkMethodObject* method, const uint8_t* data, uint32_t length,
                          TkCallContext* cc) {
  return TkMethodUpdate(method, data, length, cc);
}

}  // namespace

// Maps an implementation's internal code to a toolkit status. Codes without a case, such as 2, 8
// and 14, become kTkFailed. The mapping also steers the chooser walk: codes 1, 16 and 18 turn into
// the statuses that EndsWalk stops at, while 12, for example, lets the next candidate try.
TkStatus TkInternalToStatus(uint32_t internal) {
  switch (internal) {
    case 0:
      return kTkOk;
    case 1:
      return kTkCancelled;
    case 3:
      return kTkInternalThree;
    case 4:
      return kTkInternalFour;
    case 5:
      return kTkBadData;
    case 6:
      return kTkBadLength;
    case 7:
      return kTkKeyTooLarge;
    case 9:
      return kTkInfoMissing;
    case 10:
      return kTkBufferTooSmall;
    case 11:
      return kTkNotAvailable;
    case 12:
      return kTkKeyLengthRange;
    case 13:
      return kTkKeyFormMissing;
    case 15:
      return kTkBadParameter;
    case 16:
      return kTkNoMemory;
    case 17:
      return kTkPublicExponentOne;
    case 18:
      return kTkInternalEighteen;
    case 19:
      return kTkInternalNineteen;
    case 20:
      return kTkInternalTwenty;
    default:
      return kTkFailed;
  }
}

void TkMethodObjectDestroy(TkMethodObject* method) { method->ops->destroy(method); }

// The clean-up runs first because it still needs the method's fields; TkFree then wipes and
// releases the struct itself. Use it only for a method whose storage came from TkMalloc: TkFree
// reads a size header in front of the block, which storage supplied by a caller does not have.
void TkReleaseMethodObject(TkMethodObject* method) {
  method->destroy(method);
  TkFree(method);
}

void TkInitMethodBase(TkMethodObject* method, TkWorkArea* owner) {
  method->destroy = TkMethodObjectDestroy;
  method->owner = owner;
}

// Tries the entries in order and stops at the first that binds. When none does, the answer is the
// status of the last candidate that matched and failed. With entries A, B and null, where A's bind
// yields internal code 12 and B is for another algorithm, the result is kTkKeyLengthRange; had
// neither matched, it would be kTkNoImplementation. On success bound is still null, and the
// calling Init has to set it.
TkStatus TkChooseImpl(TkMethodObject* method, uint32_t kind, TkKeyObject* key, uint32_t flags,
                      TkChooser chooser, TkCallContext* cc) {
  // A failed walk leaves the method unbound, so nothing reaches a context it may have resized.
  method->bound = nullptr;
  if (chooser == nullptr || chooser[0] == nullptr) return kTkNoImplementation;
  TkStatus remembered = kTkNoImplementation;
  for (TkChooser entry = chooser; *entry != nullptr; ++entry) {
    const TkImpl* candidate = *entry;
    // The algorithm is compared by address, so a chooser entry must name the very same record as
    // the method. A record with equal contents elsewhere does not match.
    if (candidate->algorithm != method->algorithm || candidate->kind != kind) continue;
    void* key_value = nullptr;
    // A candidate without keyInfo needs nothing from the key, so the key is not touched and bind
    // receives a null key value. This is how a walk can succeed without a key.
    if (candidate->keyInfo != nullptr) {
      TkStatus status = TkGetKeyInfo(key, &key_value, candidate->keyInfo);
      if (status != kTkOk) {
        if (EndsWalk(status)) return status;
        remembered = status;
        continue;
      }
    }
    // Bind sizes and initialises method->context for this candidate. A failed attempt may leave
    // the context resized or half set up, which the next candidate's bind replaces with its own.
    TkStatus status = method->bind(method, key_value, flags, candidate, method->owner, cc);
    if (status != kTkOk) {
      if (EndsWalk(status)) return status;
      remembered = status;
      continue;
    }
    // The table is recorded only once bind has succeeded. Until then impl may still name the table
    // of an earlier Init, so bound, and not impl, tells whether the method is usable.
    method->impl = candidate->table;
    return kTkOk;
  }
  return remembered;
}

// Releases the context but not the method's own storage, so it also serves methods that live in
// storage supplied by their creator.
void TkMethodDestroy(TkMethodObject* method) { TkBufferFree(&method->context); }

// Only for digest methods, because the table is read as a digest table. The data pointer and
// length go to the implementation unchecked.
TkStatus TkMethodUpdate(TkMethodObject* method, const uint8_t* data, uint32_t length,
                        TkCallContext*) {
  if (method->bound == nullptr) return kTkNotInitialised;
  return Converted(DigestTable(method)->update(method->context.data, data, length));
}

// Needs a successful Init first, since the size is asked of the bound implementation with its live
// context. The key form argument is ignored.
TkStatus TkMethodBlockSize(TkMethodObject* method, uint32_t* size, const void*) {
  if (method->bound == nullptr) return kTkNotInitialised;
  if (size == nullptr) return kTkNullArgument;
  return Converted(CipherTable(method)->blockSize(method->context.data, size));
}

const TkDigestOps kTkDigestMethodOps = {
    {kTkFamilyDigest, kTkVariantPlain, TkMethodDestroy},
    TkDigestMethodInit,
    DigestUpdateSlot,
    TkDigestMethodFinal,
};

// Returns an unbound method, or null when storage was null and no block could be had. The
// algorithm and parameters pointers are kept, not copied, so what they point to must outlive their
// use by the method.
TkMethodObject* TkDigestMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm, void* parameters) {
  TkMethodObject* method = AllocateMethod(storage, sizeof(TkMethodObject));
  if (method == nullptr) return nullptr;
  TkInitMethodBase(method, owner);
  TkBufferInit(&method->context);
  method->bound = nullptr;
  method->impl = nullptr;
  method->ops = &kTkDigestMethodOps.head;
  method->bind = TkDigestMethodBind;
  method->algorithm = algorithm;
  method->parameters = parameters;
  return method;
}

// Digest implementations are looked up under kTkImplDecrypt, so a digest entry in a chooser must
// carry that kind to be found. The flags passed on are 0.
TkStatus TkDigestMethodInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                            TkCallContext* cc) {
  TkStatus status = TkChooseImpl(method, kTkImplDecrypt, key, 0, chooser, cc);
  if (status == kTkOk) method->bound = &method->impl;
  return status;
}

// Asks the candidate for its context size, resizes the context to it and then initialises it, in
// that order, because init writes into the memory the resize provides. The key value is ignored.
// The candidate's own table is used here, as method->impl is not set until bind has succeeded.
TkStatus TkDigestMethodBind(TkMethodObject* method, void*, uint32_t flags, const TkImpl* candidate,
                            TkWorkArea* owner, TkCallContext* cc) {
  const auto* table = static_cast<const TkDigestImplTable*>(candidate->table);
  uint32_t size = 0;
  uint32_t internal = table->contextSize(&size, method->parameters, candidate, owner);
  if (internal != 0) return TkInternalToStatus(internal);
  // Whatever the resize answers, a failure is reported as kTkNoMemory, which ends the chooser walk
  // instead of moving on to the next candidate.
  if (TkBufferResize(&method->context, size) != kTkOk) return kTkNoMemory;
  return Converted(
      table->init(method->context.data, method->parameters, candidate, flags, owner, cc));
}

TkStatus TkDigestMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkCallContext*) {
  if (method->bound == nullptr) return kTkNotInitialised;
  if (out == nullptr || out_length == nullptr) return kTkNullArgument;
  return Converted(DigestTable(method)->final(method->context.data, out, out_length, capacity));
}

// Both directions share the update and final functions, because the direction was settled at Init
// by the kind of implementation bound. Only the two init slots differ.
const TkCipherOps kTkCipherMethodOps = {
    {kTkFamilyCipher, kTkVariantPlain, TkMethodDestroy},
    TkMethodBlockSize,
    TkCipherMethodEncryptInit,
    TkCipherMethodDecryptInit,
    TkCipherMethodUpdate,
    TkCipherMethodUpdate,
    TkCipherMethodFinal,
    TkCipherMethodFinal,
};

TkMethodObject* TkCipherMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm, void* parameters) {
  TkMethodObject* method = AllocateMethod(storage, sizeof(TkCipherMethod));
  if (method == nullptr) return nullptr;
  TkInitMethodBase(method, owner);
  TkBufferInit(&method->context);
  method->bound = nullptr;
  method->impl = nullptr;
  method->ops = &kTkCipherMethodOps.head;
  method->bind = TkCipherMethodBind;
  method->algorithm = algorithm;
  method->parameters = parameters;
  reinterpret_cast<TkCipherMethod*>(method)->flags = 0;
  return method;
}

TkStatus TkCipherMethodEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                   TkCallContext* cc) {
  return CipherInit(method, kTkImplEncrypt, key, chooser, cc);
}

TkStatus TkCipherMethodDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                   TkCallContext* cc) {
  return CipherInit(method, kTkImplDecrypt, key, chooser, cc);
}

// Works like the digest bind but also passes the key value and lets the candidate install a
// clean-up. That step comes after the resize, so it acts on the final context, and before init, so
// that a context whose init fails midway is still released through the clean-up.
TkStatus TkCipherMethodBind(TkMethodObject* method, void* key_value, uint32_t flags,
                            const TkImpl* candidate, TkWorkArea* owner, TkCallContext* cc) {
  const auto* table = static_cast<const TkCipherImplTable*>(candidate->table);
  uint32_t size = 0;
  uint32_t internal = table->contextSize(&size, key_value, method->parameters, candidate, owner);
  if (internal != 0) return TkInternalToStatus(internal);
  if (TkBufferResize(&method->context, size) != kTkOk) return kTkNoMemory;
  // The resize ran the clean-up an earlier candidate installed on its own context; this
  // context is released through this candidate's clean-up, or none.
  method->context.free = nullptr;
  if (table->installCleanup != nullptr) {
    internal = table->installCleanup(&method->context);
    if (internal != 0) return TkInternalToStatus(internal);
  }
  return Converted(table->init(method->context.data, key_value, method->parameters, flags,
                               candidate, owner, cc));
}

// A null input is accepted only with length 0. The output pointers and capacity are passed on
// unchecked, so judging them is left to the implementation. The algorithm object argument is
// unused.
TkStatus TkCipherMethodUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                              uint32_t capacity, const uint8_t* in, uint32_t in_length,
                              TkAlgObject*, TkCallContext* cc) {
  if (method->bound == nullptr) return kTkNotInitialised;
  if (in == nullptr && in_length != 0) return kTkNullArgument;
  return Converted(CipherTable(method)->update(method->context.data, out, out_length, capacity, in,
                                               in_length, cc));
}

TkStatus TkCipherMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkAlgObject*, TkCallContext* cc) {
  if (method->bound == nullptr) return kTkNotInitialised;
  return Converted(CipherTable(method)->final(method->context.data, out, out_length, capacity, cc));
}

// Differs from the plain cipher table in its variant, its init slots and its final slots, which
// are the places where a pending vector is handled.
const TkCipherOps kTkIvCipherMethodOps = {
    {kTkFamilyCipher, kTkVariantIvCipher, TkMethodDestroy},
    TkMethodBlockSize,
    TkIvCipherMethodEncryptInit,
    TkIvCipherMethodDecryptInit,
    TkCipherMethodUpdate,
    TkCipherMethodUpdate,
    TkIvCipherMethodFinal,
    TkIvCipherMethodFinal,
};

TkMethodObject* TkIvCipherMethodCreate(void* storage, TkWorkArea* owner,
                                       const TkAlgInfoRecord* algorithm, void* parameters,
                                       uint32_t mode, const TkAlgInfoClass* parameter_class) {
  void* place = storage;
  if (place == nullptr) {
    // The block is made here because TkCipherMethodCreate, given null, would allocate only
    // sizeof(TkCipherMethod) and the fields set below would lie past its end. As place is not null
    // from here on, that call cannot return null.
    place = TkMalloc(sizeof(TkIvCipherMethod));
    if (place == nullptr) return nullptr;
    std::memset(place, 0, sizeof(TkIvCipherMethod));
  }
  TkMethodObject* method = TkCipherMethodCreate(place, owner, algorithm, parameters);
  auto* iv_method = reinterpret_cast<TkIvCipherMethod*>(method);
  iv_method->pendingOwner = nullptr;
  iv_method->pendingIvLength = 0;
  iv_method->mode = mode;
  iv_method->parameterClass = parameter_class;
  // Replaces the plain table that TkCipherMethodCreate installed. Without this the method would
  // run the plain init and final functions and TkIvCipherMethodSetPending would refuse it.
  method->ops = &kTkIvCipherMethodOps.head;
  return method;
}

TkStatus TkIvCipherMethodEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                     TkCallContext* cc) {
  return IvCipherInit(method, kTkImplEncrypt, key, chooser, cc);
}

TkStatus TkIvCipherMethodDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                     TkCallContext* cc) {
  return IvCipherInit(method, kTkImplDecrypt, key, chooser, cc);
}

// In a nonzero mode a pending vector is written over the start of the context before the
// implementation's final runs. With pendingIvLength 8, the first 8 bytes change and the rest stay;
// a context shorter than the vector is left alone. In mode 1 the owner's parameters are rebuilt
// after a successful final, which also clears the pending state.
TkStatus TkIvCipherMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                               uint32_t capacity, TkAlgObject* random, TkCallContext* cc) {
  auto* iv_method = reinterpret_cast<TkIvCipherMethod*>(method);
  if (method->bound == nullptr) return kTkNotInitialised;
  bool pending = iv_method->pendingOwner != nullptr && iv_method->mode != 0;
  // The context's vector sits at its start; only as many bytes as were given are replaced.
  if (pending && method->context.length >= iv_method->pendingIvLength) {
    std::memcpy(method->context.data, iv_method->pendingIv, iv_method->pendingIvLength);
  }
  TkStatus status = TkCipherMethodFinal(method, out, out_length, capacity, random, cc);
  // The rebuild waits for a successful final, so a failed one leaves the vector pending. If the
  // rebuild itself fails, its status is returned although the final output has already been
  // produced.
  if (status == kTkOk && iv_method->pendingOwner != nullptr && iv_method->mode == 1) {
    status = RebuildParameters(iv_method);
  }
  return status;
}

TkStatus TkIvCipherMethodSetPending(TkMethodObject* method, TkAlgObject* owner, const uint8_t* iv,
                                    uint32_t length) {
  if (method == nullptr) return kTkNoAlgorithm;
  // The variant test must come before the cast below: a plain cipher method is a smaller struct,
  // and writing the pending fields into it would run past its end.
  if (method->ops->family != kTkFamilyCipher || method->ops->variant != kTkVariantIvCipher) {
    return kTkNotSupported;
  }
  // The bound of 16 is the size of pendingIv, which the copy below must not exceed.
  if (iv == nullptr || length > 16) return kTkBadParameter;
  auto* iv_method = reinterpret_cast<TkIvCipherMethod*>(method);
  std::memcpy(iv_method->pendingIv, iv, length);
  iv_method->pendingIvLength = length;
  // A non-null owner is what marks a vector as pending, so passing null stores the bytes but
  // leaves Init and Final nothing to act on.
  iv_method->pendingOwner = owner;
  return kTkOk;
}

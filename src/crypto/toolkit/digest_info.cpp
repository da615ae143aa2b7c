// The three digest info types, their implementations and the digest chooser: each type caches
// no parameters and builds a digest method object that binds the matching implementation.
#include <cstring>

#include "crypto/toolkit/md5.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/saved_state.h"
#include "crypto/toolkit/sha1.h"
#include "crypto/toolkit/sha256.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Plugs SHA-1, MD5 and SHA-256 into the toolkit through one shared info class and one
// implementation table per digest. Setting a digest on an object leaves an entry under its record,
// and creating the method object looks that entry up again. The table's wrappers then adapt the
// size, init, update, final and length calls to each hash's own functions, with the caller holding
// the context between calls.
TkStatus DigestSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

TkMethodObject* DigestNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = nullptr;
  // The status decides, not the pointer: a digest's cached parameters are null even when the entry
  // exists.
  if (TkFindInfo(&object->head, &parameters, record) != kTkOk) return nullptr;
  return TkDigestMethodCreate(nullptr, &object->head.work, record, parameters);
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

constexpr TkAlgInfoClass kDigestClass = {DigestSetInfo, DigestNewMethodObject, NoOtherForm};

// The records share a class and differ in their save and restore functions; their addresses also
// serve as the lookup keys for cached info.
const TkAlgInfoRecord kSha1Record = {&kDigestClass, TkSaveSha1State, TkRestoreSha1State};
const TkAlgInfoRecord kMd5Record = {&kDigestClass, TkSaveMd5State, TkRestoreMd5State};
const TkAlgInfoRecord kSha256Record = {&kDigestClass, TkSaveSha256State, TkRestoreSha256State};

template <typename Context>
uint32_t ContextSize(uint32_t* size, const void*, const TkImpl*, TkWorkArea*) {
  *size = sizeof(Context);
  return 0;
}

uint32_t Sha1Init(void* context, const void*, const TkImpl*, uint32_t, TkWorkArea*,
                  TkCallContext*) {
  // The status is passed on, while the MD5 and SHA-256 initialisers yield none and their wrappers
  // answer 0.
  return TkSha1Init(static_cast<TkSha1Context*>(context));
}

uint32_t Sha1Update(void* context, const uint8_t* data, uint32_t length) {
  auto* sha1 = static_cast<TkSha1Context*>(context);
  // The compression function is read from the context, so Sha1Init must have run on it before any
  // update or final.
  TkSha1Update(sha1, data, length, sha1->compress);
  return 0;
}

uint32_t Sha1Final(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  // With a capacity of 19 this returns before out, out_length or the context is touched.
  if (capacity < 20) return kTkIntBufferTooSmall;
  *out_length = 20;
  auto* sha1 = static_cast<TkSha1Context*>(context);
  return TkSha1Final(sha1, out, sha1->compress);
}

uint32_t Md5Init(void* context, const void*, const TkImpl*, uint32_t, TkWorkArea*, TkCallContext*) {
  TkMd5Init(static_cast<TkMd5Context*>(context));
  return 0;
}

uint32_t Md5Update(void* context, const uint8_t* data, uint32_t length) {
  TkMd5Update(static_cast<TkMd5Context*>(context), data, length);
  return 0;
}

uint32_t Md5Final(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  *out_length = 16;
  // The length is already stored at this point, so a caller with a capacity of 15 gets the error
  // and the needed 16 together.
  if (capacity < 16) return kTkIntBufferTooSmall;
  TkMd5Final(static_cast<TkMd5Context*>(context), out);
  return 0;
}

uint32_t Sha256Init(void* context, const void*, const TkImpl*, uint32_t, TkWorkArea*,
                    TkCallContext*) {
  // Clearing has to come before TkSha256Init, since the other order would erase the starting
  // state.
  std::memset(context, 0, sizeof(TkSha256Context));
  TkSha256Init(static_cast<TkSha256Context*>(context));
  return 0;
}

uint32_t Sha256Update(void* context, const uint8_t* data, uint32_t length) {
  TkSha256Update(static_cast<TkSha256Context*>(context), data, length);
  return 0;
}

uint32_t Sha256Final(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity) {
  if (capacity < 32) return kTkIntBufferTooSmall;
  *out_length = 32;
  TkSha256Final(static_cast<TkSha256Context*>(context), out);
  return 0;
}

// The length is fixed at compile time and needs no context; each table's argument must match the
// size its final function writes, such as 20 for Sha1Final.
template <uint32_t kLength>
uint32_t DigestLength(void*, uint32_t* length) {
  *length = kLength;
  return 0;
}

const TkDigestImplTable kSha1Table = {ContextSize<TkSha1Context>, Sha1Init, Sha1Update, Sha1Final,
                                      DigestLength<20>};
const TkDigestImplTable kMd5Table = {ContextSize<TkMd5Context>, Md5Init, Md5Update, Md5Final,
                                     DigestLength<16>};
const TkDigestImplTable kSha256Table = {ContextSize<TkSha256Context>, Sha256Init, Sha256Update,
                                        Sha256Final, DigestLength<32>};

}  // namespace

extern "C" {

uint32_t TkInfoSha1(const void** record) {
  *record = &kSha1Record;
  return 0;
}

uint32_t TkInfoMd5(const void** record) {
  *record = &kMd5Record;
  return 0;
}

uint32_t TkInfoSha256(const void** record) {
  *record = &kSha256Record;
  return 0;
}

const TkImpl TkImplSha1 = {&kSha1Record, kTkImplDecrypt, nullptr, &kSha1Table};
const TkImpl TkImplMd5 = {&kMd5Record, kTkImplDecrypt, nullptr, &kMd5Table};
const TkImpl TkImplSha256 = {&kSha256Record, kTkImplDecrypt, nullptr, &kSha256Table};

// Positions are fixed as SHA-1, MD5, SHA-256, and the null entry marks the end, so a new digest
// goes before it and the array size grows.
const TkImpl* const TkDigestChooser[4] = {&TkImplSha1, &TkImplMd5, &TkImplSha256, nullptr};

}  // extern "C"

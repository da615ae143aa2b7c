// The auxiliary parameter records. Only the initial-vector records change anything in this
// toolkit: no implementation context carries the limit, option, call or byte fields the
// others are meant for, so past their checks they answer 541 rather than write into a
// context that has no room for them.
#include "crypto/toolkit/aux_info.h"

#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/objects.h"

namespace {

// Defines six parameter records, each tied to a class of functions that TkSetAlgInfo calls:
// SetInfo first, then the method step if the class has one. The context records check their ranges
// before they look at the object, while the call, byte and vector records look at the object's
// flag first. A vector that passes is handed to the object's cipher method as pending. Records are
// recognised by address, so the internal accessors and the exported functions must give out the
// same constants.
TkStatus NotOffered(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

// Returns the present method unchanged, which TkSetAlgInfo recognises as the same pointer and so
// does not release.
TkMethodObject* KeepMethodObject(const TkAlgInfoRecord*, TkAlgObject* object) {
  return object->method;
}

TkStatus ContextLimitsSetInfo(const TkAlgInfoRecord*, TkAlgObject* object, const void* parameters) {
  const auto* limits = static_cast<const TkAuxContextLimits*>(parameters);
  if (limits == nullptr || limits->count > 512 || limits->mode > 3) return kTkBadParameter;
  // Comes before the method test, so an empty request is accepted here even on an object without
  // an algorithm.
  if (limits->count == 0 || limits->mode == 3) return kTkOk;  // nothing to store
  if (object->method == nullptr) return kTkNoAlgorithm;
  return kTkNotSupported;
}

TkStatus ContextOptionsSetInfo(const TkAlgInfoRecord*, TkAlgObject* object,
                               const void* parameters) {
  const auto* options = static_cast<const TkAuxContextOptions*>(parameters);
  // The byte pointer may be null only with a count of zero. Every range is tested before the
  // object, so a bad parameter is reported first.
  if (options == nullptr || options->limit > 256 || options->mode >= 3 ||
      options->switchValue >= 3 || options->byteCount >= 1024 ||
      (options->bytes == nullptr && options->byteCount != 0)) {
    return kTkBadParameter;
  }
  // A missing method answers a different status here than it does for the context limits.
  if (object->method == nullptr) return kTkNotInitialised;
  return kTkNotSupported;
}

TkStatus CallSetInfo(const TkAlgInfoRecord*, TkAlgObject* object, const void*) {
  if (!(object->flags & kTkFlagAdmitCall)) return kTkNoAlgorithm;
  return kTkInfoMissing;  // no object of this toolkit carries a call descriptor
}

TkStatus BytesSetInfo(const TkAlgInfoRecord*, TkAlgObject* object, const void*) {
  if (!(object->flags & kTkFlagAdmitBytes)) return kTkNoAlgorithm;
  return kTkNoAlgorithm;  // no object of this toolkit carries the companion information
}

// Serves both vector sizes, with the flag and length fixed by the caller. The flag is tested here
// too, since TkSetAlgInfo admits anything to an object that holds no information. The length comes
// from the record and not from the parameter, so the caller must supply a full 16 or 8 bytes. The
// method is passed on as it stands, so the flag must be set only on objects whose method is an
// initial-vector cipher.
TkStatus IvSetInfo(TkAlgObject* object, const void* parameters, uint32_t flag, uint32_t length) {
  if (!(object->flags & flag)) return kTkNoAlgorithm;
  if (parameters == nullptr) return kTkBadParameter;
  return TkIvCipherMethodSetPending(object->method, object, static_cast<const uint8_t*>(parameters),
                                    length);
}

TkStatus Iv16SetInfo(const TkAlgInfoRecord*, TkAlgObject* object, const void* parameters) {
  return IvSetInfo(object, parameters, kTkFlagAdmitIv16, 16);
}

TkStatus Iv8SetInfo(const TkAlgInfoRecord*, TkAlgObject* object, const void* parameters) {
  return IvSetInfo(object, parameters, kTkFlagAdmitIv8, 8);
}

const TkAlgInfoClass kContextLimitsClass = {ContextLimitsSetInfo, KeepMethodObject, NotOffered};
const TkAlgInfoClass kContextOptionsClass = {ContextOptionsSetInfo, KeepMethodObject, NotOffered};
// Without a method function TkSetAlgInfo stops after SetInfo and leaves the object's method alone.
const TkAlgInfoClass kCallClass = {CallSetInfo, nullptr, NotOffered};
const TkAlgInfoClass kBytesClass = {BytesSetInfo, nullptr, NotOffered};
const TkAlgInfoClass kIv16Class = {Iv16SetInfo, nullptr, NotOffered};
const TkAlgInfoClass kIv8Class = {Iv8SetInfo, nullptr, NotOffered};

const TkAlgInfoRecord kContextLimitsRecord = {&kContextLimitsClass, nullptr, nullptr};
const TkAlgInfoRecord kContextOptionsRecord = {&kContextOptionsClass, nullptr, nullptr};
const TkAlgInfoRecord kCallRecord = {&kCallClass, nullptr, nullptr};
const TkAlgInfoRecord kBytesRecord = {&kBytesClass, nullptr, nullptr};
const TkAlgInfoRecord kIv16Record = {&kIv16Class, nullptr, nullptr};
const TkAlgInfoRecord kIv8Record = {&kIv8Class, nullptr, nullptr};

}  // namespace

// These accessors give the addresses that IsAdmittedAuxiliary compares; a second copy of a record
// would not be recognised.
const void* TkAuxRecordContextLimits() { return &kContextLimitsRecord; }
const void* TkAuxRecordContextOptions() { return &kContextOptionsRecord; }
const void* TkAuxRecordCall() { return &kCallRecord; }
const void* TkAuxRecordBytes() { return &kBytesRecord; }
const void* TkAuxRecordIv16() { return &kIv16Record; }
const void* TkAuxRecordIv8() { return &kIv8Record; }

extern "C" {

// The exported functions have the shape TkSetAlgInfo expects of an info type: store the record,
// answer 0.
uint32_t TkAuxInfoContextLimits(const void** record) {
  *record = &kContextLimitsRecord;
  return 0;
}

uint32_t TkAuxInfoContextOptions(const void** record) {
  *record = &kContextOptionsRecord;
  return 0;
}

uint32_t TkAuxInfoCall(const void** record) {
  *record = &kCallRecord;
  return 0;
}

uint32_t TkAuxInfoBytes(const void** record) {
  *record = &kBytesRecord;
  return 0;
}

uint32_t TkAuxInfoIv16(const void** record) {
  *record = &kIv16Record;
  return 0;
}

uint32_t TkAuxInfoIv8(const void** record) {
  *record = &kIv8Record;
  return 0;
}

}  // extern "C"

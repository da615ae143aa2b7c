// Algorithm objects: creation, destruction, the validity checks every entry point runs first,
// and the install step that gives an object its one algorithm for life.
#include <cstring>

#include "crypto/toolkit/aux_info.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Once an object holds information, only the auxiliary records its flags admit may follow.
bool IsAdmittedAuxiliary(const TkAlgObject* object, const void* record) {
  // These two pass whatever the flags say; their own SetInfo decides what becomes of them.
  if (record == TkAuxRecordContextLimits() || record == TkAuxRecordContextOptions()) return true;
  if (record == TkAuxRecordIv8()) return object->flags & kTkFlagAdmitIv8;
  if (record == TkAuxRecordIv16()) return object->flags & kTkFlagAdmitIv16;
  if (record == TkAuxRecordBytes()) return object->flags & kTkFlagAdmitBytes;
  if (record == TkAuxRecordCall()) return object->flags & kTkFlagAdmitCall;
  return false;
}

}  // namespace

// The self pointer ties the object to its address, so a bytewise copy fails, as does an object
// whose teardown has begun. Only the top byte of the tag is compared.
TkStatus TkCheckAlgObject(const TkAlgObject* object) {
  if (object == nullptr || object->self != object || (object->tag >> 24) != 0x14) {
    return kTkInvalidAlgObject;
  }
  return kTkOk;
}

// A null random object is accepted as absent; a bad one gets its own status, so the caller can
// tell which argument failed.
TkStatus TkCheckRandomAlgObject(const TkAlgObject* object) {
  if (object == nullptr) return kTkOk;
  return TkCheckAlgObject(object) == kTkOk ? kTkOk : kTkInvalidRandomObject;
}

// Expects an object that has already passed TkCheckAlgObject, since it reads the method without
// looking at the object itself.
TkStatus TkCheckMethodObject(const TkAlgObject* object, uint32_t family) {
  if (object->method == nullptr) return kTkNoAlgorithm;
  if (object->method->ops->family != family) return kTkWrongFamily;
  return kTkOk;
}

TkStatus TkCheckMethodReady(const TkAlgObject* object, uint32_t family) {
  TkStatus status = TkCheckMethodObject(object, family);
  if (status != kTkOk) return status;
  return (object->flags & kTkFlagInitialised) ? kTkOk : kTkNotInitialised;
}

extern "C" {

TkStatus TkCreateAlgObject(TkAlgObject** object) {
  if (object == nullptr) return kTkNullArgument;
  auto* created = static_cast<TkAlgObject*>(TkMalloc(sizeof(TkAlgObject)));
  if (created == nullptr) {
    *object = nullptr;
    return kTkNoMemory;
  }
  std::memset(created, 0, sizeof *created);
  // Follows the clearing, which would otherwise wipe out what the buffer's initialiser sets.
  TkBufferInit(&created->head.work.scratch);
  created->tag = kTkAlgObjectTag;
  created->self = created;
  *object = created;
  return kTkOk;
}

void TkDestroyAlgObject(TkAlgObject** object) {
  if (object == nullptr) return;
  TkAlgObject* doomed = *object;
  *object = nullptr;
  // The caller's pointer is already null by now, even when the object is refused and nothing is
  // released.
  if (TkCheckAlgObject(doomed) != kTkOk) return;
  doomed->self = nullptr;
  TkBufferFree(&doomed->head.work.scratch);
  // The method goes before the object's memory, because a method may have been set up with a
  // pointer to the work area in the object's head, as the base64 one is.
  if (doomed->method != nullptr) TkReleaseMethodObject(doomed->method);
  doomed->method = nullptr;
  TkFreeMemList(&doomed->head);
  TkFree(doomed);
}

TkStatus TkSetAlgInfo(TkAlgObject* object, TkAlgInfoType type, const void* parameters) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  const void* found = nullptr;
  if (type == nullptr || type(&found) != 0 || found == nullptr) return kTkNotAlgInfoType;
  const auto* record = static_cast<const TkAlgInfoRecord*>(found);
  // An object without information skips the admission test, so an auxiliary record can reach its
  // SetInfo there and has to check the flags again itself.
  if (object->head.infoCount != 0 && !IsAdmittedAuxiliary(object, record)) {
    return kTkAlgorithmAlreadySet;
  }
  const TkAlgInfoClass* info_class = record->infoClass;
  // SetInfo runs first, and a failure there leaves the current method in place.
  TkStatus status = info_class->SetInfo(record, object, parameters);
  if (status != kTkOk) return status;
  if (info_class->NewMethodObject != nullptr) {
    TkMethodObject* method = info_class->NewMethodObject(record, object);
    if (method == nullptr) return kTkNoMemory;
    // An auxiliary class may hand back the method the object already has; releasing it then would
    // leave the object holding a freed method.
    if (object->method != nullptr && object->method != method) {
      TkReleaseMethodObject(object->method);
    }
    object->method = method;
  }
  return kTkOk;
}

TkStatus TkGetAlgInfo(TkAlgObject* object, void** value, const TkAlgInfoRecord* record) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  if (value == nullptr || record == nullptr) return kTkNullArgument;
  if (object->head.infoCount == 0) return kTkNoAlgorithm;
  // Information already held is returned as it is. Otherwise the record's class derives it and it
  // is added to the object under that record, so a later request can find it. The value is stored
  // for the caller only once the adding has succeeded.
  if (TkFindInfo(&object->head, value, record) == kTkOk) return kTkOk;
  void* derived = nullptr;
  TkStatus status = record->infoClass->GetInfo(record, &derived, object);
  if (status != kTkOk) return status;
  status = TkAddInfo(&object->head, record, derived);
  if (status != kTkOk) return status;
  *value = derived;
  return kTkOk;
}

}  // extern "C"

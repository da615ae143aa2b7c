// The curve parameter info type: an algorithm object takes a curve by the id of a named curve
// or by its parameters, and keeps owned copies of them with the point function of its field.
#include <cstring>

#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/ec.h"
#include "crypto/toolkit/ec_field.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/objects.h"

namespace {

void KeepNothing(TkMethodObject*) {}

// The curve record's methods take no operation of any family: every entry point answers 517.
const TkMethodOpsHead kEcParamsOps = {0, kTkVariantPlain, KeepNothing};

constexpr TkAlgInfoClass kEcParamsClass = {TkSetEcParamsInfo, TkNewEcParamsMethod,
                                           TkInfoNotOffered};
const TkAlgInfoRecord kEcParamsRecord = {&kEcParamsClass, nullptr, nullptr};

TkStatus CopyBytes(TkAlgObject* object, const TkEcBytes& source, TkEcBytes* copy) {
  void* block = nullptr;
  TkStatus status = TkMemDup(&object->head, &block, source.data, source.length);
  if (status != kTkOk) return status;
  copy->data = static_cast<const uint8_t*>(block);
  copy->length = source.length;
  return kTkOk;
}

}  // namespace

extern "C" {

uint32_t TkAlgEcParams(const void** record) {
  *record = &kEcParamsRecord;
  return 0;
}

uint32_t TkEcNamedCurve(int32_t id, TkEcCurveRecord* record) {
  if (id < kTkEcFirstNamedCurve || id > kTkEcLastNamedCurve || record == nullptr) return 1;
  const TkEcNamedCurveRow& row = kTkEcNamedCurves[id - kTkEcFirstNamedCurve];
  // Not built yet: the four X9.62 curves defined in optimal normal basis alone (4103, 4104,
  // 4109, 4110), whose standard parameters are not on this platform.
  if (!row.available) return 1;
  *record = row.record;
  return 0;
}

}  // extern "C"

TkStatus TkSetEcParamsInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                           const void* parameters) {
  if (parameters == nullptr) return kTkBadParameter;
  const auto* given = static_cast<const TkEcCurveRecord*>(parameters);
  // The id of a named curve whose parameters are not carried names no curve: taken as explicit
  // parameters, it would store one with empty fields that only fails once a point is computed.
  auto id = static_cast<int32_t>(given->fieldKind);
  TkEcCurveRecord named;
  if (id >= kTkEcFirstNamedCurve && id <= kTkEcLastNamedCurve && TkEcNamedCurve(id, &named) != 0)
    return kTkNotSupported;
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&object->head, &block, sizeof(TkEcParams));
  if (status != kTkOk) return status;
  auto* params = static_cast<TkEcParams*>(block);
  std::memset(params, 0, sizeof *params);

  const TkEcCurveRecord* source = given;
  params->curveId = kTkEcExplicitCurve;
  if (TkEcNamedCurve(static_cast<int32_t>(given->fieldKind), &named) == 0) {
    source = &named;
    params->curveId = static_cast<int32_t>(given->fieldKind);
  }
  TkEcCurveRecord& curve = params->curve;
  curve.count = source->count;
  curve.fieldKind = source->fieldKind;
  curve.flag = source->flag;
  curve.fieldBits = source->fieldBits;
  TkEcBytes TkEcCurveRecord::*const kStrings[] = {
      &TkEcCurveRecord::field,     &TkEcCurveRecord::a,     &TkEcCurveRecord::b,
      &TkEcCurveRecord::basePoint, &TkEcCurveRecord::order, &TkEcCurveRecord::cofactor};
  for (auto member : kStrings) {
    status = CopyBytes(object, source->*member, &(curve.*member));
    if (status != kTkOk) return status;  // the copies so far go with the object's memory
  }
  if (curve.fieldKind == kTkEcPrimeField) TkEcPrimeFieldDefaults(params);
  return TkAddInfo(&object->head, record, params);
}

TkMethodObject* TkNewEcParamsMethod(const TkAlgInfoRecord*, TkAlgObject* object) {
  auto* method = static_cast<TkMethodObject*>(TkMalloc(sizeof(TkMethodObject)));
  if (method == nullptr) return nullptr;
  std::memset(method, 0, sizeof *method);
  method->destroy = KeepNothing;
  method->owner = &object->head.work;
  method->ops = &kEcParamsOps;
  return method;
}

uint32_t TkEcPrimeFieldDefaults(TkEcParams* params) {
  params->pointFunction = TkEcMultiply;
  params->fieldMethods = &kTkEcPrimeFieldMethods;
  return 0;
}

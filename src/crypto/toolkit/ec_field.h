// The arithmetic behind the point function of prime-field curves: the curve over a
// fixed-width Montgomery field, points in homogeneous projective coordinates (X : Y : Z) with
// x = X/Z and y = Y/Z, and complete addition formulas, which need no case for the point at
// infinity, for doubling or for opposite points, so that no branch depends on a point.
#pragma once

#include <cstdint>

#include "crypto/toolkit/ec.h"
#include "crypto/toolkit/mont_field.h"

// Coordinates in Montgomery form, each n words, canonical (below p).
struct TkEcPoint {
  uint64_t* x;
  uint64_t* y;
  uint64_t* z;
};

// One multiplication's curve: the field of p, the curve's constants in Montgomery form and
// the working points, all in one block that is wiped when it is released.
struct TkEcCurveWork {
  TkMontField field;
  int32_t n;    // words of p
  uint32_t fb;  // bytes of a coordinate
  uint64_t* aR;
  uint64_t* b3R;  // 3·b
  uint64_t* pMinus2;
  uint64_t* spare;  // the scratch of a field sum
  uint64_t* t[6];   // temporaries of the addition
  TkEcPoint sum;    // the addition's result before it is copied out
  TkEcPoint p;      // the input point
  TkEcPoint r0;     // the accumulators
  TkEcPoint r1;
  TkEcPoint q;  // a table point and its double
  TkEcPoint q2;
  uint64_t* block;
};

// The prime-field operations a curve record carries, in the order a multiplication uses them.
struct TkEcFieldMethods {
  // The field and constants of the record, and the input point (x·R, y·R, R); 0, 258, 263,
  // 264, 5 for a point off the curve, 16 without memory. The work is freed in every case by
  // release.
  uint32_t (*setup)(TkEcCurveWork* work, const TkEcParams* params, const uint8_t* point);
  void (*release)(TkEcCurveWork* work);
  // r = p + q; r may be p or q.
  void (*add)(TkEcCurveWork* work, TkEcPoint* r, const TkEcPoint* p, const TkEcPoint* q);
  // r0 = k·p by the Montgomery ladder over all 8·length bits of k.
  void (*ladder)(TkEcCurveWork* work, const uint8_t* k, uint32_t length);
  // r0 = k·p by signed fixed windows over the table, every window reading its whole block;
  // 1 when the table cannot serve (the caller then takes the ladder).
  uint32_t (*fixedBase)(TkEcCurveWork* work, const uint8_t* table, const TkEcParams* params,
                        const uint8_t* k, uint32_t length);
  // The affine coordinates of r0 in plain form, fb bytes each; nothing is written for the
  // point at infinity. 0, or 16 without memory.
  uint32_t (*toAffine)(TkEcCurveWork* work, uint8_t* x, uint8_t* y);
};

extern const TkEcFieldMethods kTkEcPrimeFieldMethods;

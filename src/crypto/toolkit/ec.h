// Elliptic curves: the curve parameter record an algorithm object takes (explicitly or by the
// id of a named curve), the named curves, and point multiplication for curves over a prime
// field, y² = x³ + a·x + b (mod p). Multiplication runs in constant time: its branches and
// memory accesses follow the curve and the scalar's length, never the scalar's value.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "crypto/toolkit/types.h"

// A byte string of a curve record: big-endian numbers, encoded points.
struct TkEcBytes {
  const uint8_t* data;
  uint32_t length;
};

inline constexpr uint32_t kTkEcPrimeField = 0;
inline constexpr uint32_t kTkEcBinaryNormal = 1;
inline constexpr uint32_t kTkEcBinaryPolynomial = 2;

inline constexpr int32_t kTkEcFirstNamedCurve = 4096;
inline constexpr int32_t kTkEcLastNamedCurve = 4150;
// The id a parameter record carries when the caller gave the parameters themselves.
inline constexpr int32_t kTkEcExplicitCurve = 12203;

// The description of a curve, as a named-curve row holds it and as a caller passes it.
struct TkEcCurveRecord {
  uint32_t count;  // 1
  // kTkEcPrimeField, kTkEcBinaryNormal or kTkEcBinaryPolynomial; in a caller's record a
  // value from 4096 to 4150 names a built-in curve instead.
  uint32_t fieldKind;
  // The prime p; for a normal basis the degree m in 4 bytes; for a polynomial basis the
  // reduction polynomial as a bit string (bit i the coefficient of x^i).
  TkEcBytes field;
  TkEcBytes a;  // field-element length
  TkEcBytes b;
  // The base point G: 0x04 (uncompressed) or 0x06/0x07 (hybrid), then x and y.
  TkEcBytes basePoint;
  TkEcBytes order;     // n, the order of G
  TkEcBytes cofactor;  // h
  uint32_t flag;
  uint32_t fieldBits;
};

struct TkEcParams;
struct TkEcFieldMethods;

// out = scalar · point, 0x04 followed by x and y (each (field bits + 7) / 8 bytes), the point
// at infinity as 0x04 and zeros. table, when given, is a fixed-base table of the point (see
// TkEcMultiply). Answers 0 or an internal or arithmetic code.
using TkEcPointFn = uint32_t (*)(const TkEcBytes* scalar, const TkEcBytes* point,
                                 const uint8_t* table, uint8_t* out, uint32_t* out_length,
                                 uint32_t capacity, const TkEcParams* params);

// What an algorithm object keeps for TkAlgEcParams: copies of the curve's byte strings in the
// object's memory, the point function and field methods of a prime field (null for a binary
// field), and the named curve's id (kTkEcExplicitCurve for given parameters).
struct TkEcParams {
  TkEcCurveRecord curve;
  TkEcPointFn pointFunction;
  const TkEcFieldMethods* fieldMethods;
  int32_t curveId;
};

// A row of the named-curve table. Rows whose standard parameters this toolkit does not carry
// are not available: their id names no curve.
struct TkEcNamedCurveRow {
  bool available;
  TkEcCurveRecord record;
};
inline constexpr uint32_t kTkEcNamedCurveCount = kTkEcLastNamedCurve - kTkEcFirstNamedCurve + 1;
extern const TkEcNamedCurveRow kTkEcNamedCurves[kTkEcNamedCurveCount];

extern "C" {

// The curve parameter info type: TkSetAlgInfo takes a TkEcCurveRecord; TkGetAlgInfo with
// its record gives the object's TkEcParams.
LX_EXPORT uint32_t TkAlgEcParams(const void** record);

// 0 and a copy of the row for a named curve's id, 1 for any other id.
LX_EXPORT uint32_t TkEcNamedCurve(int32_t id, TkEcCurveRecord* record);

// The point function of prime-field curves. A point of another length than 2·fb + 1 answers 5
// (as does a point off the curve), an output capacity below it 10, memory 16; an even or
// missing prime 263 or 258, a coordinate or coefficient not below p 264. The table, when
// given, starts with a byte 2^w (4, 16, 32 or 64: windows of 2, 4, 5 or 6 bits), followed by
// d = ⌈field bits / w⌉ blocks of t points (t = 2, 5, 11, 21) and one carry point; point i of
// block j is m_i·2^(w·j)·P for m_i the i-th of 1, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16, 17, 19,
// 20, 21, 23, 25, 27, 28, 29, 31, the carry point 2^(w·d)·P; every point is x and y of fb
// bytes each, in Montgomery form (x·R mod p, R = 2^(64·words of p)). A table that does not
// start with P or with one of the four bytes, or a scalar longer than its windows, is left
// aside for the ladder.
LX_EXPORT uint32_t TkEcMultiply(const TkEcBytes* scalar, const TkEcBytes* point,
                                const uint8_t* table, uint8_t* out, uint32_t* out_length,
                                uint32_t capacity, const TkEcParams* params);

}  // extern "C"

// The info class of TkAlgEcParams.
TkStatus TkSetEcParamsInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                           const void* parameters);
TkMethodObject* TkNewEcParamsMethod(const TkAlgInfoRecord* record, TkAlgObject* object);
// Gives a prime-field record its point function and field methods; answers 0.
uint32_t TkEcPrimeFieldDefaults(TkEcParams* params);

// Point multiplication on prime-field curves. Both methods run in time and memory accesses
// that depend on the curve and the scalar's length alone: the Montgomery ladder swaps its two
// accumulators by masks, and the fixed-base method reads every point of a window's block and
// selects by masks, adding a point at infinity for a zero digit. The complete addition
// formulas (homogeneous coordinates, any a) serve for doubling and for every special point.
//   Field:    canonical values below p, sums and differences by masks.
//   Curve:    setup from the record, the complete addition, swaps and selections.
//   Methods:  the ladder, the fixed-base windows, the affine result.
//   Entry:    TkEcMultiply.
#include <cstring>
#include <initializer_list>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/ec.h"
#include "crypto/toolkit/ec_field.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/status.h"

namespace {

using u128 = unsigned __int128;

constexpr uint32_t kWords = 28;  // n-word arrays of the work block

uint32_t Internal(uint32_t code) { return code == kTkArithNoMemory ? kTkIntNoMemory : code; }

uint64_t EqualMask(uint64_t a, uint64_t b) {
  uint64_t d = a ^ b;
  return ((d | (0 - d)) >> 63) - 1;
}

// ---- field --------------------------------------------------------------------------------

void Mul(TkEcCurveWork* w, uint64_t* r, const uint64_t* a, const uint64_t* b) {
  TkMontFieldMul(&w->field, r, a, b);
  TkMontFieldCanonical(&w->field, r);
}

void Add(TkEcCurveWork* w, uint64_t* r, const uint64_t* a, const uint64_t* b) {
  int32_t n = w->n;
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 s = u128{a[i]} + b[i] + carry;
    r[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  // r - p, kept when r >= p or the sum carried out.
  uint64_t* d = w->spare;
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 t = u128{r[i]} - w->field.m[i] - borrow;
    d[i] = static_cast<uint64_t>(t);
    borrow = static_cast<uint64_t>(t >> 64) & 1;
  }
  uint64_t keep = 0 - ((borrow ^ 1) | carry);
  for (int32_t i = 0; i < n; ++i) r[i] = (d[i] & keep) | (r[i] & ~keep);
}

void Sub(TkEcCurveWork* w, uint64_t* r, const uint64_t* a, const uint64_t* b) {
  TkMontFieldSub(&w->field, r, a, b);
}

void Copy(const TkEcCurveWork* w, uint64_t* r, const uint64_t* a) {
  std::memcpy(r, a, static_cast<size_t>(w->n) * 8);
}

// Big-endian bytes into n words, without looking at their values.
void FromBytes(const TkEcCurveWork* w, uint64_t* r, const uint8_t* bytes, uint32_t count) {
  std::memset(r, 0, static_cast<size_t>(w->n) * 8);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t bit = 8 * (count - 1 - i);
    if (bit / 64 < static_cast<uint32_t>(w->n)) r[bit / 64] |= uint64_t{bytes[i]} << (bit % 64);
  }
}

void ToBytes(const TkEcCurveWork* w, uint8_t* out, const uint64_t* a) {
  for (uint32_t i = 0; i < w->fb; ++i) {
    uint32_t bit = 8 * (w->fb - 1 - i);
    out[i] = bit / 64 < static_cast<uint32_t>(w->n)
                 ? static_cast<uint8_t>(a[bit / 64] >> (bit % 64))
                 : 0;
  }
}

// A number of the record below p into Montgomery form: 258 when empty, 264 when not below p.
uint32_t Import(TkEcCurveWork* w, uint64_t* r, const uint8_t* bytes, uint32_t count,
                const TkBigInt* p) {
  TkTempInt x;
  uint32_t code = TkBigFromBytes(bytes, count, &x);
  if (code != 0) return Internal(code);
  if (TkBigCompare(&x, p) >= 0) return kTkArithNotBelowModulus;
  std::memset(r, 0, static_cast<size_t>(w->n) * 8);
  std::memcpy(r, x.words, static_cast<size_t>(x.length) * 8);
  TkMontFieldEnter(&w->field, r, r);
  TkMontFieldCanonical(&w->field, r);
  return 0;
}

// ---- curve --------------------------------------------------------------------------------

void SetInfinity(TkEcCurveWork* w, TkEcPoint* r) {
  std::memset(r->x, 0, static_cast<size_t>(w->n) * 8);
  Copy(w, r->y, w->field.one);
  std::memset(r->z, 0, static_cast<size_t>(w->n) * 8);
}

void CopyPoint(const TkEcCurveWork* w, TkEcPoint* r, const TkEcPoint* a) {
  Copy(w, r->x, a->x);
  Copy(w, r->y, a->y);
  Copy(w, r->z, a->z);
}

// Swaps a and b when bit is 1.
void CondSwap(const TkEcCurveWork* w, TkEcPoint* a, TkEcPoint* b, uint64_t bit) {
  uint64_t mask = 0 - bit;
  uint64_t* pa[3] = {a->x, a->y, a->z};
  uint64_t* pb[3] = {b->x, b->y, b->z};
  for (int c = 0; c < 3; ++c) {
    for (int32_t i = 0; i < w->n; ++i) {
      uint64_t t = (pa[c][i] ^ pb[c][i]) & mask;
      pa[c][i] ^= t;
      pb[c][i] ^= t;
    }
  }
}

// r = b when mask is all ones, else r stays.
void SelectPoint(const TkEcCurveWork* w, TkEcPoint* r, const TkEcPoint* b, uint64_t mask) {
  uint64_t* pr[3] = {r->x, r->y, r->z};
  const uint64_t* pb[3] = {b->x, b->y, b->z};
  for (int c = 0; c < 3; ++c) {
    for (int32_t i = 0; i < w->n; ++i) pr[c][i] = (pb[c][i] & mask) | (pr[c][i] & ~mask);
  }
}

// The complete addition of short Weierstrass curves in homogeneous coordinates (Renes,
// Costello and Batina), valid for every pair of points on a curve without points of order 2.
void AddPoints(TkEcCurveWork* w, TkEcPoint* r, const TkEcPoint* p, const TkEcPoint* q) {
  uint64_t** t = w->t;
  uint64_t *x3 = w->sum.x, *y3 = w->sum.y, *z3 = w->sum.z;
  Mul(w, t[0], p->x, q->x);
  Mul(w, t[1], p->y, q->y);
  Mul(w, t[2], p->z, q->z);
  Add(w, t[3], p->x, p->y);
  Add(w, t[4], q->x, q->y);
  Mul(w, t[3], t[3], t[4]);
  Add(w, t[4], t[0], t[1]);
  Sub(w, t[3], t[3], t[4]);  // X1·Y2 + X2·Y1
  Add(w, t[4], p->x, p->z);
  Add(w, t[5], q->x, q->z);
  Mul(w, t[4], t[4], t[5]);
  Add(w, t[5], t[0], t[2]);
  Sub(w, t[4], t[4], t[5]);  // X1·Z2 + X2·Z1
  Add(w, t[5], p->y, p->z);
  Add(w, z3, q->y, q->z);  // z3 is a temporary until its last use below
  Mul(w, t[5], t[5], z3);
  Add(w, z3, t[1], t[2]);
  Sub(w, t[5], t[5], z3);  // Y1·Z2 + Y2·Z1
  Mul(w, z3, w->aR, t[4]);
  Mul(w, x3, w->b3R, t[2]);
  Add(w, z3, x3, z3);
  Sub(w, x3, t[1], z3);
  Add(w, z3, t[1], z3);
  Mul(w, y3, x3, z3);
  Add(w, t[1], t[0], t[0]);
  Add(w, t[1], t[1], t[0]);
  Mul(w, t[2], w->aR, t[2]);
  Mul(w, t[4], w->b3R, t[4]);
  Add(w, t[1], t[1], t[2]);
  Sub(w, t[2], t[0], t[2]);
  Mul(w, t[2], w->aR, t[2]);
  Add(w, t[4], t[4], t[2]);
  Mul(w, t[0], t[1], t[4]);
  Add(w, y3, y3, t[0]);
  Mul(w, t[0], t[5], t[4]);
  Mul(w, x3, t[3], x3);
  Sub(w, x3, x3, t[0]);
  Mul(w, t[0], t[3], t[1]);
  Mul(w, z3, t[5], z3);
  Add(w, z3, z3, t[0]);
  CopyPoint(w, r, &w->sum);
}

uint32_t Setup(TkEcCurveWork* w, const TkEcParams* params, const uint8_t* point) {
  std::memset(w, 0, sizeof *w);
  const TkEcCurveRecord& curve = params->curve;
  if (curve.field.data == nullptr || curve.field.length == 0) return kTkArithEmptyBytes;
  TkTempInt p;
  uint32_t code = TkBigFromBytes(curve.field.data, curve.field.length, &p);
  if (code != 0) return Internal(code);
  if (TkBigBitLength(&p) > static_cast<int32_t>(curve.fieldBits)) return kTkIntBadData;
  code = TkMontFieldInit(&w->field, &p);
  if (code != 0) return Internal(code);
  int32_t n = w->field.n;
  w->n = n;
  w->fb = (curve.fieldBits + 7) / 8;
  uint64_t bytes = uint64_t{kWords} * static_cast<uint64_t>(n) * 8;
  w->block = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(bytes)));
  if (w->block == nullptr) return kTkIntNoMemory;
  std::memset(w->block, 0, bytes);
  uint64_t* next = w->block;
  auto take = [&]() {
    uint64_t* r = next;
    next += n;
    return r;
  };
  w->aR = take();
  w->b3R = take();
  w->pMinus2 = take();
  w->spare = take();
  for (uint64_t*& t : w->t) t = take();
  for (TkEcPoint* point_slot : {&w->sum, &w->p, &w->r0, &w->r1, &w->q, &w->q2}) {
    point_slot->x = take();
    point_slot->y = take();
    point_slot->z = take();
  }

  code = Import(w, w->aR, curve.a.data, curve.a.length, &p);
  if (code == 0) code = Import(w, w->b3R, curve.b.data, curve.b.length, &p);
  if (code != 0) return code;
  Copy(w, w->t[0], w->b3R);
  Add(w, w->b3R, w->b3R, w->t[0]);
  Add(w, w->b3R, w->b3R, w->t[0]);
  // p - 2, the exponent of the inverse.
  uint64_t borrow = 2;
  for (int32_t i = 0; i < n; ++i) {
    u128 d = u128{w->field.m[i]} - borrow;
    w->pMinus2[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }

  code = Import(w, w->p.x, point + 1, w->fb, &p);
  if (code == 0) code = Import(w, w->p.y, point + 1 + w->fb, w->fb, &p);
  if (code != 0) return code;
  Copy(w, w->p.z, w->field.one);
  // y² = x³ + a·x + b, with b from 3b / 3 avoided: b is entered once more.
  uint64_t* lhs = w->t[0];
  uint64_t* rhs = w->t[1];
  uint64_t* b = w->t[2];
  code = Import(w, b, curve.b.data, curve.b.length, &p);
  if (code != 0) return code;
  Mul(w, lhs, w->p.y, w->p.y);
  Mul(w, rhs, w->p.x, w->p.x);
  Add(w, rhs, rhs, w->aR);
  Mul(w, rhs, rhs, w->p.x);
  Add(w, rhs, rhs, b);
  if (std::memcmp(lhs, rhs, static_cast<size_t>(n) * 8) != 0) return kTkIntBadData;
  return 0;
}

void Release(TkEcCurveWork* w) {
  TkFree(w->block);  // wiped on release
  if (w->field.block != nullptr) TkMontFieldFree(&w->field);
  std::memset(w, 0, sizeof *w);
}

// ---- methods ------------------------------------------------------------------------------

uint64_t ScalarBit(const uint8_t* k, uint32_t length, uint32_t i) {
  if (i >= 8 * length) return 0;
  return (k[length - 1 - i / 8] >> (i % 8)) & 1;
}

void Ladder(TkEcCurveWork* w, const uint8_t* k, uint32_t length) {
  SetInfinity(w, &w->r0);
  CopyPoint(w, &w->r1, &w->p);
  for (uint32_t i = 8 * length; i-- > 0;) {
    uint64_t bit = ScalarBit(k, length, i);
    CondSwap(w, &w->r0, &w->r1, bit);
    AddPoints(w, &w->r1, &w->r0, &w->r1);
    AddPoints(w, &w->r0, &w->r0, &w->r0);
    CondSwap(w, &w->r0, &w->r1, bit);
  }
}

// The multiples of a block's points, and for each digit magnitude 0 to 32 the point that
// serves it: its own (pass 2) or that of its half, doubled (pass 1).
constexpr uint8_t kMultiples[] = {1,  3,  4,  5,  7,  9,  11, 12, 13, 15, 16,
                                  17, 19, 20, 21, 23, 25, 27, 28, 29, 31};

struct DigitTables {
  uint8_t index[33];
  uint8_t pass[33];
};

constexpr DigitTables MakeDigitTables() {
  DigitTables t{};
  for (uint32_t v = 1; v <= 32; ++v) {
    for (uint8_t i = 0; i < sizeof kMultiples; ++i) {
      if (kMultiples[i] == v) {
        t.index[v] = i;
        t.pass[v] = 2;
      }
    }
    if (t.pass[v] == 0) {
      for (uint8_t i = 0; i < sizeof kMultiples; ++i) {
        if (2 * kMultiples[i] == v) {
          t.index[v] = i;
          t.pass[v] = 1;
        }
      }
    }
  }
  return t;
}

constexpr DigitTables kDigits = MakeDigitTables();

struct Layout {
  uint32_t w;
  uint32_t t;
  uint32_t d;
  uint32_t pointSize;
};

bool TableLayout(const uint8_t* table, const TkEcParams* params, uint32_t fb, Layout* layout) {
  switch (table[0]) {
    case 4:
      *layout = {2, 2, 0, 0};
      break;
    case 16:
      *layout = {4, 5, 0, 0};
      break;
    case 32:
      *layout = {5, 11, 0, 0};
      break;
    case 64:
      *layout = {6, 21, 0, 0};
      break;
    default:
      return false;
  }
  layout->d = (params->curve.fieldBits + layout->w - 1) / layout->w;
  layout->pointSize = params->curve.basePoint.length - 1;
  return layout->pointSize == 2 * fb;
}

// q = point i of the block, reading all t points.
void SelectTablePoint(TkEcCurveWork* w, const uint8_t* block, uint32_t t, uint64_t i) {
  int32_t n = w->n;
  std::memset(w->q.x, 0, static_cast<size_t>(n) * 8);
  std::memset(w->q.y, 0, static_cast<size_t>(n) * 8);
  for (uint32_t j = 0; j < t; ++j) {
    uint64_t mask = EqualMask(j, i);
    const uint8_t* at = block + static_cast<size_t>(j) * 2 * w->fb;
    FromBytes(w, w->q2.x, at, w->fb);
    FromBytes(w, w->q2.y, at + w->fb, w->fb);
    for (int32_t k = 0; k < n; ++k) {
      w->q.x[k] |= w->q2.x[k] & mask;
      w->q.y[k] |= w->q2.y[k] & mask;
    }
  }
  Copy(w, w->q.z, w->field.one);
}

uint32_t FixedBase(TkEcCurveWork* w, const uint8_t* table, const TkEcParams* params,
                   const uint8_t* k, uint32_t length) {
  Layout layout;
  if (!TableLayout(table, params, w->fb, &layout)) return 1;
  const uint8_t* points = table + 1;
  FromBytes(w, w->q.x, points, w->fb);
  FromBytes(w, w->q.y, points + w->fb, w->fb);
  size_t size = static_cast<size_t>(w->n) * 8;
  if (std::memcmp(w->q.x, w->p.x, size) != 0 || std::memcmp(w->q.y, w->p.y, size) != 0) return 1;
  // A scalar with bits above the windows would read past the table: the ladder takes it.
  // Only whether such bits are set is looked at, not which.
  uint32_t covered = layout.w * layout.d;
  uint64_t above = 0;
  for (uint32_t i = covered; i < 8 * length; ++i) above |= ScalarBit(k, length, i);
  if (above != 0) return 1;

  const uint64_t half = uint64_t{1} << (layout.w - 1);
  const uint64_t full = uint64_t{1} << layout.w;
  size_t block_size = static_cast<size_t>(layout.t) * layout.pointSize;
  SetInfinity(w, &w->r0);
  uint64_t carry = 0;
  for (uint32_t j = 0; j < layout.d; ++j) {
    uint64_t v = carry;
    for (uint32_t b = 0; b < layout.w; ++b) v += ScalarBit(k, length, j * layout.w + b) << b;
    // Digits above half the window are taken negative, with a carry into the next window.
    uint64_t negative = (half - v) >> 63;
    uint64_t magnitude = v ^ ((v ^ (full - v)) & (0 - negative));
    carry = negative;
    uint64_t index = 0, pass = 0;
    for (uint64_t m = 0; m <= 32; ++m) {
      uint64_t mask = EqualMask(m, magnitude);
      index |= kDigits.index[m] & mask;
      pass |= kDigits.pass[m] & mask;
    }
    SelectTablePoint(w, points + j * block_size, layout.t, index);
    AddPoints(w, &w->q2, &w->q, &w->q);
    SelectPoint(w, &w->q, &w->q2, EqualMask(pass, 1));
    // A zero digit adds the point at infinity.
    uint64_t zero = EqualMask(magnitude, 0);
    for (int32_t i = 0; i < w->n; ++i) {
      w->q.x[i] &= ~zero;
      w->q.y[i] = (w->q.y[i] & ~zero) | (w->field.one[i] & zero);
      w->q.z[i] &= ~zero;
    }
    std::memset(w->q2.x, 0, size);
    Sub(w, w->q2.y, w->q2.x, w->q.y);
    uint64_t flip = 0 - negative;
    for (int32_t i = 0; i < w->n; ++i) w->q.y[i] = (w->q2.y[i] & flip) | (w->q.y[i] & ~flip);
    AddPoints(w, &w->r0, &w->r0, &w->q);
  }
  // The last carry adds the carry point 2^(w·d)·P.
  SelectTablePoint(w, points + layout.d * block_size, 1, 0);
  SetInfinity(w, &w->q2);
  SelectPoint(w, &w->q2, &w->q, 0 - carry);
  AddPoints(w, &w->r0, &w->r0, &w->q2);
  return 0;
}

uint32_t ToAffine(TkEcCurveWork* w, uint8_t* x, uint8_t* y) {
  uint64_t any = 0;
  for (int32_t i = 0; i < w->n; ++i) any |= w->r0.z[i];
  if (any == 0) return 0;  // the point at infinity: the output stays zero
  uint64_t* z = w->t[0];
  uint64_t* inverse = w->t[1];
  TkMontFieldLeave(&w->field, z, w->r0.z);
  uint32_t code = TkMontFieldExp(&w->field, inverse, z, w->pMinus2, w->n, nullptr);
  if (code != 0) return Internal(code);
  // (x·R)·z⁻¹·R⁻¹ = x/z in plain form.
  Mul(w, z, w->r0.x, inverse);
  ToBytes(w, x, z);
  Mul(w, z, w->r0.y, inverse);
  ToBytes(w, y, z);
  return 0;
}

}  // namespace

const TkEcFieldMethods kTkEcPrimeFieldMethods = {Setup,  Release,   AddPoints,
                                                 Ladder, FixedBase, ToAffine};

extern "C" {

uint32_t TkEcMultiply(const TkEcBytes* scalar, const TkEcBytes* point, const uint8_t* table,
                      uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      const TkEcParams* params) {
  if (scalar == nullptr || point == nullptr || out == nullptr || out_length == nullptr ||
      params == nullptr || (scalar->data == nullptr && scalar->length != 0)) {
    return kTkIntBadData;
  }
  uint32_t fb = (params->curve.fieldBits + 7) / 8;
  uint32_t length = 2 * fb + 1;
  if (point->data == nullptr || point->length != length) return kTkIntBadData;
  if (capacity < length) return kTkIntBufferTooSmall;
  *out_length = length;
  out[0] = 0x04;
  std::memset(out + 1, 0, length - 1);
  uint8_t any = 0;
  for (uint32_t i = 1; i < length; ++i) any |= point->data[i];
  if (any == 0) return 0;  // the point at infinity
  const TkEcFieldMethods* methods = params->fieldMethods;
  if (methods == nullptr) return kTkIntNotAvailable;  // binary fields have no point function

  TkEcCurveWork work;
  uint32_t code = methods->setup(&work, params, point->data);
  if (code == 0) {
    uint32_t fixed = 1;
    if (table != nullptr)
      fixed = methods->fixedBase(&work, table, params, scalar->data, scalar->length);
    if (fixed == 1) methods->ladder(&work, scalar->data, scalar->length);
    code = methods->toAffine(&work, out + 1, out + 1 + fb);
  }
  methods->release(&work);
  return code;
}

}  // extern "C"

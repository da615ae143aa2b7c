// Integers of any size: storage that only grows and is wiped whenever it is let go, byte-string
// conversion, comparison, addition, subtraction and long division with 64-bit words.
#include "crypto/toolkit/bigint.h"

#include <cstring>

#include "crypto/toolkit/memory.h"

namespace {

using u128 = unsigned __int128;

// Word arrays are sized in bytes by a 32-bit count.
constexpr int32_t kMaxWords = 1 << 28;

uint64_t* NewWords(int32_t n) {
  if (n < 1 || n > kMaxWords) return nullptr;
  auto* words = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(n) * 8));
  if (words != nullptr) std::memset(words, 0, static_cast<size_t>(n) * 8);
  return words;
}

void MakeEmpty(TkBigInt* x) {
  TkFree(x->words);  // wipes every allocated word
  x->words = nullptr;
  x->space = 0;
  x->length = 0;
}

void Normalise(TkBigInt* x) {
  while (x->length > 1 && x->words[x->length - 1] == 0) --x->length;
}

bool IsZero(const TkBigInt* x) { return x->length == 0 || (x->length == 1 && x->words[0] == 0); }

// Room for n words, the value copied over (keep) or dropped to length 0; a failed allocation
// empties the integer.
uint32_t Enlarge(int32_t n, TkBigInt* x, bool keep) {
  if (x->space >= n) return 0;
  uint64_t* words = NewWords(n);
  if (words == nullptr) {
    MakeEmpty(x);
    return kTkArithNoMemory;
  }
  if (x->words != nullptr) {
    if (keep) {
      std::memcpy(words, x->words, static_cast<size_t>(x->length) * 8);
    } else {
      x->length = 0;
    }
    TkFree(x->words);
  }
  x->words = words;
  x->space = n;
  return 0;
}

// Room for n words for a result that may be one of the operands: then the value is kept.
uint32_t MakeRoom(int32_t n, TkBigInt* r, const TkBigInt* a, const TkBigInt* b) {
  return (r == a || r == b) ? TkBigGrow(n, r) : TkBigReserve(n, r);
}

// A zero of one word.
uint32_t SetZero(TkBigInt* x) { return TkBigSetWord(0, x); }

// Knuth's long division for a > b, b of at least one word; q and r are fresh integers.
uint32_t LongDivide(const TkBigInt* a, const TkBigInt* b, TkBigInt* q, TkBigInt* r) {
  int32_t n = b->length;
  int32_t m = a->length;
  int32_t bits = TkBigBitLength(b) % 64;
  int shift = bits == 0 ? 0 : 64 - bits;
  TkBigInt u, v;
  TkBigInit(&u);
  TkBigInit(&v);
  uint32_t code = TkBigReserve(m + 1, &u);
  if (code == 0) code = TkBigReserve(n, &v);
  if (code == 0) code = TkBigReserve(m - n + 1, q);
  if (code == 0) code = TkBigReserve(n + 1, r);
  if (code != 0) {
    TkBigFree(&u);
    TkBigFree(&v);
    return code;
  }
  uint64_t* un = u.words;
  uint64_t* vn = v.words;
  for (int32_t i = n - 1; i >= 0; --i) {
    uint64_t low = (shift != 0 && i > 0) ? b->words[i - 1] >> (64 - shift) : 0;
    vn[i] = (b->words[i] << shift) | low;
  }
  un[m] = shift != 0 ? a->words[m - 1] >> (64 - shift) : 0;
  for (int32_t i = m - 1; i >= 0; --i) {
    uint64_t low = (shift != 0 && i > 0) ? a->words[i - 1] >> (64 - shift) : 0;
    un[i] = (a->words[i] << shift) | low;
  }
  std::memset(q->words, 0, static_cast<size_t>(q->space) * 8);
  uint64_t top = vn[n - 1];
  uint64_t next = n >= 2 ? vn[n - 2] : 0;
  for (int32_t j = m - n; j >= 0; --j) {
    uint64_t qhat = TkBigQuotientWord(un[j + n], un[j + n - 1], top);
    // Three words of the dividend against two of the divisor leave at most one correction.
    u128 numerator = (u128{un[j + n]} << 64) | un[j + n - 1];
    u128 rhat = numerator - u128{qhat} * top;
    uint64_t third = n >= 2 ? un[j + n - 2] : 0;
    while ((rhat >> 64) == 0 && u128{qhat} * next > ((rhat << 64) | third)) {
      --qhat;
      rhat += top;
    }
    uint64_t borrow = 0, carry = 0;
    for (int32_t i = 0; i < n; ++i) {
      u128 product = u128{qhat} * vn[i] + carry;
      carry = static_cast<uint64_t>(product >> 64);
      u128 difference = u128{un[i + j]} - static_cast<uint64_t>(product) - borrow;
      un[i + j] = static_cast<uint64_t>(difference);
      borrow = static_cast<uint64_t>(difference >> 64) & 1;
    }
    u128 difference = u128{un[j + n]} - carry - borrow;
    un[j + n] = static_cast<uint64_t>(difference);
    if ((difference >> 64) != 0) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      uint64_t add_carry = 0;
      for (int32_t i = 0; i < n; ++i) {
        u128 sum = u128{un[i + j]} + vn[i] + add_carry;
        un[i + j] = static_cast<uint64_t>(sum);
        add_carry = static_cast<uint64_t>(sum >> 64);
      }
      un[j + n] += add_carry;
    }
    q->words[j] = qhat;
  }
  q->length = m - n + 1;
  Normalise(q);
  for (int32_t i = 0; i < n; ++i) {
    uint64_t high = (shift != 0) ? un[i + 1] << (64 - shift) : 0;
    r->words[i] = (un[i] >> shift) | high;
  }
  r->length = n;
  Normalise(r);
  TkBigFree(&u);
  TkBigFree(&v);
  return 0;
}

}  // namespace

extern "C" {

void TkBigInit(TkBigInt* x) {
  x->space = 0;
  x->length = 0;
  x->words = nullptr;
}

void TkBigFree(TkBigInt* x) { MakeEmpty(x); }

uint32_t TkBigGrow(int32_t n, TkBigInt* x) { return Enlarge(n, x, true); }

uint32_t TkBigReserve(int32_t n, TkBigInt* x) { return Enlarge(n, x, false); }

uint32_t TkBigSwap(TkBigInt* a, TkBigInt* b) {
  TkBigInt t = *a;
  *a = *b;
  *b = t;
  return 0;
}

uint32_t TkBigCopy(const TkBigInt* source, TkBigInt* destination) {
  if (source == destination) return 0;
  if (destination->space < source->length) {
    uint32_t code = TkBigReserve(source->length, destination);
    if (code != 0) return code;
  }
  if (source->length != 0) {
    std::memcpy(destination->words, source->words, static_cast<size_t>(source->length) * 8);
  }
  destination->length = source->length;
  return 0;
}

int32_t TkBigCompare(const TkBigInt* a, const TkBigInt* b) {
  if (a->length != b->length) return a->length > b->length ? 1 : -1;
  for (int32_t i = a->length - 1; i >= 0; --i) {
    if (a->words[i] != b->words[i]) return a->words[i] > b->words[i] ? 1 : -1;
  }
  return 0;
}

uint32_t TkBigSetWord(uint64_t value, TkBigInt* x) {
  if (x->space < 1) {
    uint32_t code = TkBigReserve(2, x);
    if (code != 0) return code;
  }
  x->words[0] = value;
  x->length = 1;
  return 0;
}

uint32_t TkBigFromBytes(const uint8_t* bytes, uint32_t count, TkBigInt* x) {
  if (count == 0) return kTkArithEmptyBytes;
  int32_t w = static_cast<int32_t>((uint64_t{count} + 7) / 8);
  if (x->space < w) {
    // One word more than needed, so that a following carry does not reallocate.
    uint32_t code = TkBigReserve(w + 1, x);
    if (code != 0) return code;
  }
  x->length = w;
  uint32_t pos = count;
  for (int32_t i = 0; i < w; ++i) {
    uint64_t word = 0;
    uint32_t take = pos >= 8 ? 8 : pos;
    for (uint32_t k = pos - take; k < pos; ++k) word = (word << 8) | bytes[k];
    x->words[i] = word;
    pos -= take;
  }
  Normalise(x);
  return 0;
}

uint32_t TkBigToBytes(const TkBigInt* x, uint32_t size, uint32_t* count, uint8_t* out) {
  if (x->length < 1) return kTkArithNotNormalised;
  uint64_t top = x->words[x->length - 1];
  if (top == 0) {
    if (x->length != 1) return kTkArithNotNormalised;
    *count = 1;
    if (size < 1) return kTkArithBufferTooSmall;
    out[0] = 0;
    return 0;
  }
  uint32_t top_bytes = 8;
  while ((top >> (8 * (top_bytes - 1))) == 0) --top_bytes;
  uint64_t needed = uint64_t{static_cast<uint32_t>(x->length) - 1} * 8 + top_bytes;
  *count = static_cast<uint32_t>(needed);
  if (needed > size) return kTkArithBufferTooSmall;
  uint32_t pos = 0;
  for (uint32_t k = top_bytes; k > 0; --k) out[pos++] = static_cast<uint8_t>(top >> (8 * (k - 1)));
  for (int32_t i = x->length - 2; i >= 0; --i) {
    for (int k = 7; k >= 0; --k) out[pos++] = static_cast<uint8_t>(x->words[i] >> (8 * k));
  }
  return 0;
}

uint32_t TkBigToFixedBytes(const TkBigInt* x, uint32_t width, uint32_t size, uint32_t* count,
                           uint8_t* out) {
  if (size < width) return kTkArithDoesNotFit;
  uint32_t n = static_cast<uint32_t>((TkBigBitLength(x) + 7) / 8);
  if (n > width) return kTkArithDoesNotFit;
  if (n == width) return TkBigToBytes(x, size, count, out);
  std::memset(out, 0, width - n);
  uint32_t written = 0;
  uint32_t code = TkBigToBytes(x, n, &written, out + (width - n));
  *count = width;
  return code;
}

uint32_t TkBigAdd(const TkBigInt* a, const TkBigInt* b, TkBigInt* r) {
  const TkBigInt* longer = a->length >= b->length ? a : b;
  const TkBigInt* shorter = longer == a ? b : a;
  int32_t big = longer->length, small = shorter->length;
  if (r->space < big) {
    uint32_t code = MakeRoom(big + 1, r, a, b);
    if (code != 0) return code;
  }
  uint64_t carry = 0;
  for (int32_t i = 0; i < small; ++i) {
    u128 sum = u128{longer->words[i]} + shorter->words[i] + carry;
    r->words[i] = static_cast<uint64_t>(sum);
    carry = static_cast<uint64_t>(sum >> 64);
  }
  for (int32_t i = small; i < big; ++i) {
    u128 sum = u128{longer->words[i]} + carry;
    r->words[i] = static_cast<uint64_t>(sum);
    carry = static_cast<uint64_t>(sum >> 64);
  }
  r->length = big;
  if (carry != 0) {
    if (r->space < big + 1) {
      uint32_t code = TkBigGrow(big + 1, r);
      if (code != 0) return code;
    }
    r->words[big] = 1;
    r->length = big + 1;
  }
  return 0;
}

uint32_t TkBigAddWord(uint64_t w, TkBigInt* x) {
  if (x->length < 1) return TkBigSetWord(w, x);
  uint64_t carry = w;
  for (int32_t i = 0; i < x->length && carry != 0; ++i) {
    x->words[i] += carry;
    carry = x->words[i] < carry ? 1 : 0;
  }
  if (carry != 0) {
    if (x->space < x->length + 1) {
      uint32_t code = TkBigGrow(x->length + 2, x);
      if (code != 0) return code;
    }
    x->words[x->length] = 1;
    ++x->length;
  }
  return 0;
}

uint32_t TkBigSub(const TkBigInt* a, const TkBigInt* b, TkBigInt* r) {
  if (b->length > a->length) return kTkArithNegative;
  int32_t n = a->length;
  if (r->space < n) {
    uint32_t code = MakeRoom(n + 1, r, a, b);
    if (code != 0) return code;
  }
  uint64_t borrow = 0;
  for (int32_t i = 0; i < b->length; ++i) {
    u128 difference = u128{a->words[i]} - b->words[i] - borrow;
    r->words[i] = static_cast<uint64_t>(difference);
    borrow = static_cast<uint64_t>(difference >> 64) & 1;
  }
  for (int32_t i = b->length; i < n; ++i) {
    uint64_t word = a->words[i];
    r->words[i] = word - borrow;
    borrow = (borrow != 0 && word == 0) ? 1 : 0;
  }
  if (borrow != 0) return kTkArithNegative;
  r->length = n < 1 ? 1 : n;
  if (n < 1) r->words[0] = 0;
  Normalise(r);
  return 0;
}

uint32_t TkBigSubWord(uint64_t w, TkBigInt* x) {
  if (x->length < 1) return w == 0 ? SetZero(x) : kTkArithNegative;
  if (x->words[0] >= w) {
    x->words[0] -= w;
    return 0;
  }
  x->words[0] -= w;
  int32_t i = 1;
  while (i < x->length && x->words[i] == 0) {
    x->words[i] = ~uint64_t{0};
    ++i;
  }
  if (i >= x->length) return kTkArithNegative;
  --x->words[i];
  if (i == x->length - 1 && x->words[i] == 0 && x->length > 1) --x->length;
  return 0;
}

uint64_t TkBigQuotientWord(uint64_t high, uint64_t low, uint64_t d) {
  if (high == d) return ~uint64_t{0};
  if (high == 0) return low / d;
  // Two steps of 32 bits (Knuth's algorithm D with half-word digits).
  constexpr uint64_t kHalf = uint64_t{1} << 32;
  uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  uint64_t l1 = low >> 32, l0 = low & 0xFFFFFFFFu;
  uint64_t q1 = high / d1;
  uint64_t rhat = high - q1 * d1;
  while (q1 >= kHalf || q1 * d0 > ((rhat << 32) | l1)) {
    --q1;
    rhat += d1;
    if (rhat >= kHalf) break;
  }
  uint64_t middle = (high << 32) + l1 - q1 * d;
  uint64_t q0 = middle / d1;
  rhat = middle - q0 * d1;
  while (q0 >= kHalf || q0 * d0 > ((rhat << 32) | l0)) {
    --q0;
    rhat += d1;
    if (rhat >= kHalf) break;
  }
  return (q1 << 32) + q0;
}

uint32_t TkBigDivMod(const TkBigInt* a, const TkBigInt* b, TkBigInt* q, TkBigInt* r) {
  if (b->length < 1 || IsZero(b)) return kTkArithDivideByZero;
  TkBigInt quotient, remainder;
  TkBigInit(&quotient);
  TkBigInit(&remainder);
  uint32_t code = 0;
  int32_t order = TkBigCompare(a, b);
  if (b->length == 1 && b->words[0] == 1) {
    code = TkBigCopy(a, &quotient);
    if (code == 0) code = SetZero(&remainder);
  } else if (order < 0) {
    code = SetZero(&quotient);
    if (code == 0) code = TkBigCopy(a, &remainder);
  } else if (order == 0) {
    code = TkBigSetWord(1, &quotient);
    if (code == 0) code = SetZero(&remainder);
  } else {
    code = LongDivide(a, b, &quotient, &remainder);
  }
  // The operands are read to the end before the results are replaced, so they may coincide.
  if (code == 0) {
    if (q != nullptr) TkBigSwap(&quotient, q);
    if (r != nullptr) TkBigSwap(&remainder, r);
  }
  TkBigFree(&quotient);
  TkBigFree(&remainder);
  return code;
}

uint32_t TkBigMod(const TkBigInt* a, const TkBigInt* b, TkBigInt* r) {
  return TkBigDivMod(a, b, nullptr, r);
}

uint32_t TkArithToInternal(int32_t code) {
  switch (code) {
    case 0:
      return 0;
    case 100:
    case 101:
    case 257:
    case 258:
    case 259:
    case 260:
    case 261:
    case 262:
    case 264:
    case 265:
    case 266:
    case 267:
    case 500:
    case 501:
    case 503:
    case 504:
    case 507:
    case 1002:
    case 1007:
    case 1009:
    case 1010:
    case 1011:
    case 1012:
    case 1201:
    case 1202:
    case 1203:
      return kTkIntBadData;
    case 256:
    case 1001:
      return kTkIntNoMemory;
    case 263:
      return kTkIntKeyTooLarge;
    case 268:
    case 505:
    case 1008:
      return kTkIntBufferTooSmall;
    default:
      return static_cast<uint32_t>(code);
  }
}

}  // extern "C"

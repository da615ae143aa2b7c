// Fixed-width Montgomery arithmetic for secret values. Every loop runs over widths and
// window counts only; selections are masks, table reads scan the whole table.
#include "crypto/toolkit/mont_field.h"

#include <cstring>

#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/memory.h"

namespace {

using u128 = unsigned __int128;

// All ones when a equals b, else zero, without a branch.
uint64_t EqualMask(uint64_t a, uint64_t b) {
  // d | (0 - d) has its top bit set exactly when d is non-zero, so the shift gives 1 or 0 and the
  // decrement turns that into zero or all ones.
  uint64_t d = a ^ b;
  return ((d | (0 - d)) >> 63) - 1;
}

// r -= m when r >= m.
void SubtractIfAtLeast(uint64_t* r, const uint64_t* m, int32_t n, uint64_t carry) {
  // The first pass only finds the final borrow and leaves r alone; the second runs in either case
  // and subtracts m or zero.
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 d = u128{r[i]} - m[i] - borrow;
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  // A carry is a bit of weight 2^(64n) above r, so the full value exceeds m even when the words
  // alone borrow; the borrow out of the second pass then cancels it.
  uint64_t mask = 0 - ((borrow ^ 1) | carry);
  borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 d = u128{r[i]} - (m[i] & mask) - borrow;
    r[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
}

// r = 2r mod m for r in [0, m).
void Double(uint64_t* r, const uint64_t* m, int32_t n) {
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint64_t next = r[i] >> 63;
    r[i] = (r[i] << 1) | carry;
    carry = next;
  }
  // 2r is below 2m, so one subtraction is enough, but it can need one bit more than n words hold.
  SubtractIfAtLeast(r, m, n, carry);
}

void Reduce(const TkMontField* f, uint64_t* out, const uint64_t* t) {
  if (f->kernels.reduce != nullptr) {
    f->kernels.reduce(out, t, f->m, f->n, f->mu);
  } else {
    TkWordsMontRed(out, t, f->m, f->n, f->mu);
  }
}

uint64_t Bits(const uint64_t* e, int32_t e_words, uint32_t position, uint32_t width) {
  uint32_t word = position / 64, offset = position % 64;
  uint64_t value = e[word] >> offset;
  // With width 5 and position 60, four bits come from this word and one from the next. The offset
  // is non-zero here, so the shift stays below 64; the top window does not read past e_words.
  if (offset + width > 64 && word + 1 < static_cast<uint32_t>(e_words)) {
    value |= e[word + 1] << (64 - offset);
  }
  return value & ((uint64_t{1} << width) - 1);
}

// out = table[index], reading every entry; four words at a time where the processor has
// vector registers (the compiler's generic vectors, plain words elsewhere).
void Lookup(uint64_t* out, const uint64_t* table, uint32_t entries, int32_t n, uint64_t index) {
  using Quad = uint64_t __attribute__((vector_size(32)));
  int32_t quads = n / 4;
  // Entries are merged into out by OR, so it must start at zero and must not overlap the table.
  std::memset(out, 0, static_cast<size_t>(n) * 8);
  for (uint32_t j = 0; j < entries; ++j) {
    uint64_t mask = EqualMask(j, index);
    const uint64_t* entry = table + static_cast<size_t>(j) * n;
    Quad wide = {mask, mask, mask, mask};
    for (int32_t q = 0; q < quads; ++q) {
      Quad a, b;
      __builtin_memcpy(&a, out + 4 * q, sizeof a);
      __builtin_memcpy(&b, entry + 4 * q, sizeof b);
      a |= b & wide;
      __builtin_memcpy(out + 4 * q, &a, sizeof a);
    }
    for (int32_t k = 4 * quads; k < n; ++k) out[k] |= entry[k] & mask;
  }
}

}  // namespace

uint32_t TkMontFieldWindow(int32_t bits) {
  if (bits >= 2048) return 6;
  if (bits >= 512) return 5;
  if (bits >= 128) return 4;
  return 3;
}

uint32_t TkMontFieldInit(TkMontField* f, const TkBigInt* m) {
  // Cleared before the first check, so each error return leaves a field with null pointers and n =
  // 0.
  std::memset(f, 0, sizeof *f);
  uint64_t mu = 0;
  if (m->length < 1 || TkMontInverseWord(m, &mu) != 0) return kTkArithEvenModulus;
  int32_t n = m->length;
  // m, R² mod m, R mod m, then scratch: a double-width product and two values.
  uint64_t words = uint64_t{7} * static_cast<uint64_t>(n);
  if (words * 8 > UINT32_MAX) return kTkArithNoMemory;
  auto* block = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(words * 8)));
  if (block == nullptr) return kTkArithNoMemory;
  std::memset(block, 0, words * 8);
  f->n = n;
  f->mu = mu;
  if (!TkKernelsFor(n, &f->kernels)) f->kernels = TkSizeKernels{nullptr, nullptr, nullptr};
  f->block = block;
  f->m = block;
  f->rr = block + n;
  f->one = block + 2 * n;
  f->scratch = block + 3 * n;
  std::memcpy(f->m, m->words, static_cast<size_t>(n) * 8);

  // R mod m: R - m when m fills its top word, else doubling from the top bit of m.
  int32_t bits = TkBigBitLength(m);
  // Here m > R/2, so R - m is already below m; 0 - m with the last borrow dropped is that value.
  if (bits == 64 * n) {
    uint64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
      u128 d = u128{0} - f->m[i] - borrow;
      f->one[i] = static_cast<uint64_t>(d);
      borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
  } else if (bits > 1) {
    // For m = 13 and n = 1 this starts at 8, below m, and doubles 61 times, from 2^3 to 2^64. For
    // m = 1 the value stays 0.
    f->one[(bits - 1) / 64] = uint64_t{1} << ((bits - 1) % 64);
    for (int32_t i = bits - 1; i < 64 * n; ++i) Double(f->one, f->m, n);
  }
  // R² = 2^(64n)·R: double 1·R up to c·R for 64n = c·2^s, then square s times.
  std::memcpy(f->rr, f->one, static_cast<size_t>(n) * 8);
  // For n = 6, 384 = 3·2^7: three doublings give 2^3·R, then each Montgomery squaring doubles the
  // exponent of 2 and keeps one factor R, so seven reach 2^384·R. The squarings need the kernels,
  // m, mu and scratch set above.
  uint32_t c = 64 * static_cast<uint32_t>(n), s = 0;
  while ((c & 1) == 0) {
    c >>= 1;
    ++s;
  }
  for (uint32_t i = 0; i < c; ++i) Double(f->rr, f->m, n);
  for (uint32_t i = 0; i < s; ++i) TkMontFieldSqr(f, f->rr, f->rr);
  TkMontFieldCanonical(f, f->rr);
  return 0;
}

void TkMontFieldFree(TkMontField* f) {
  TkFree(f->block);  // wiped on release
  std::memset(f, 0, sizeof *f);
}

// The double-width product goes to the first 2n words of scratch before r is written, which lets r
// be a or b; no operand may lie in those words.
void TkMontFieldMul(TkMontField* f, uint64_t* r, const uint64_t* a, const uint64_t* b) {
  if (f->kernels.product != nullptr) {
    f->kernels.product(f->scratch, a, b);
  } else {
    TkWordsMul(f->scratch, a, b, f->n);
  }
  Reduce(f, r, f->scratch);
}

void TkMontFieldSqr(TkMontField* f, uint64_t* r, const uint64_t* a) {
  if (f->kernels.square != nullptr) {
    f->kernels.square(f->scratch, a);
  } else {
    TkWordsSqr(f->scratch, a, f->n);
  }
  Reduce(f, r, f->scratch);
}

void TkMontFieldCanonical(const TkMontField* f, uint64_t* r) {
  SubtractIfAtLeast(r, f->m, f->n, 0);
}

void TkMontFieldEnter(TkMontField* f, uint64_t* r, const uint64_t* a) {
  TkMontFieldMul(f, r, a, f->rr);
}

void TkMontFieldLeave(TkMontField* f, uint64_t* r, const uint64_t* a) {
  int32_t n = f->n;
  uint64_t* t = f->scratch;
  std::memset(t, 0, static_cast<size_t>(2 * n) * 8);
  std::memcpy(t, a, static_cast<size_t>(n) * 8);
  Reduce(f, r, t);
  TkMontFieldCanonical(f, r);
}

void TkMontFieldReduce(TkMontField* f, uint64_t* r, const uint64_t* x, int32_t x_words) {
  int32_t n = f->n;
  uint64_t* t = f->scratch;
  // y and acc lie above the 2n words that TkMontFieldMul overwrites, so acc survives from one
  // chunk to the next.
  uint64_t* y = f->scratch + 2 * n;
  uint64_t* acc = f->scratch + 3 * n;
  std::memset(acc, 0, static_cast<size_t>(n) * 8);
  // Horner over n-word chunks from the top: acc = acc·R + chunk, each step a reduction
  // (which divides by R) followed by a product with R² (which multiplies by R again).
  int32_t chunks = (x_words + n - 1) / n;
  for (int32_t c = chunks - 1; c >= 0; --c) {
    for (int32_t i = 0; i < n; ++i) {
      int32_t k = c * n + i;
      // The top chunk is padded with zeros: n = 4 and x_words = 6 make two chunks, the upper with
      // two real words.
      t[i] = k < x_words ? x[k] : 0;
    }
    std::memcpy(t + n, acc, static_cast<size_t>(n) * 8);
    Reduce(f, y, t);
    TkMontFieldMul(f, acc, y, f->rr);
    // Keeps acc below m, so that the next acc·R + chunk is below m·R, the usual bound on the input
    // of a Montgomery reduction.
    TkMontFieldCanonical(f, acc);
  }
  std::memcpy(r, acc, static_cast<size_t>(n) * 8);
  TkWipe(f->scratch, static_cast<uint64_t>(4 * n) * 8);
}

uint32_t TkMontFieldExp(TkMontField* f, uint64_t* r, const uint64_t* x, const uint64_t* e,
                        int32_t e_words, TkCallContext* cc) {
  int32_t n = f->n;
  if (e_words < 1) {
    // No exponent words means e = 0: R mod m leaves Montgomery form as 1 mod m.
    TkMontFieldLeave(f, r, f->one);
    return 0;
  }
  uint32_t bits = 64 * static_cast<uint32_t>(e_words);
  uint32_t width = TkMontFieldWindow(static_cast<int32_t>(bits));
  uint32_t entries = uint32_t{1} << width;
  uint64_t words = (uint64_t{entries} + 2) * static_cast<uint64_t>(n);
  if (words * 8 > UINT32_MAX) return kTkArithNoMemory;
  auto* table = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(words * 8)));
  if (table == nullptr) return kTkArithNoMemory;
  uint64_t* acc = table + static_cast<size_t>(entries) * n;
  uint64_t* entry = acc + n;
  // table[i] = x^i in Montgomery form.
  std::memcpy(table, f->one, static_cast<size_t>(n) * 8);
  TkMontFieldEnter(f, table + n, x);
  for (uint32_t i = 2; i < entries; ++i) {
    TkMontFieldMul(f, table + static_cast<size_t>(i) * n, table + static_cast<size_t>(i - 1) * n,
                   table + n);
  }
  uint32_t windows = (bits + width - 1) / width;
  uint32_t code = 0;
  // 1024 bits with width 5 make 205 windows, the top one holding only bits 1020 to 1023. It loads
  // acc directly, since there is nothing to square before it.
  Lookup(acc, table, entries, n, Bits(e, e_words, (windows - 1) * width, width));
  for (uint32_t w = windows - 1; w-- > 0;) {
    if (TkCallContextCheck(cc) != 0) {
      code = kTkArithStopped;
      break;
    }
    for (uint32_t s = 0; s < width; ++s) TkMontFieldSqr(f, acc, acc);
    Lookup(entry, table, entries, n, Bits(e, e_words, w * width, width));
    // A zero window multiplies by table[0], which is 1 in Montgomery form, so the product is not
    // skipped.
    TkMontFieldMul(f, acc, acc, entry);
  }
  // After a stop r is left unwritten, but the table and the scratch are still wiped.
  if (code == 0) TkMontFieldLeave(f, r, acc);
  TkFree(table);  // wiped on release
  TkWipe(f->scratch, static_cast<uint64_t>(4 * n) * 8);
  return code;
}

void TkWordsMulRect(uint64_t* r, const uint64_t* a, int32_t an, const uint64_t* b, int32_t bn) {
  std::memset(r, 0, static_cast<size_t>(an + bn) * 8);
  // Row j adds a·b[j] from word j up. No earlier row reached r[j + an], so the carry is stored
  // there, not added. r is cleared first and so must not overlap a or b.
  for (int32_t j = 0; j < bn; ++j) r[j + an] = TkWordsMulAdd(r + j, a, an, b[j]);
}

void TkMontFieldSub(const TkMontField* f, uint64_t* r, const uint64_t* a, const uint64_t* b) {
  int32_t n = f->n;
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 d = u128{a[i]} - b[i] - borrow;
    r[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  // A borrow means a < b; adding m back undoes the wrap, with the last carry dropped. For m = 13,
  // 3 - 5 wraps to 2^64 - 2 and adding 13 gives 11.
  uint64_t mask = 0 - borrow;
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    u128 s = u128{r[i]} + (f->m[i] & mask) + carry;
    r[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
}

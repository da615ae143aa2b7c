// Raw RSA over modulus-length blocks. The private operation is always blinded: with a pair
// made per block from the key and the block, or with the pair the blinded key form holds.
// With the default arithmetic every step that touches the private key or the blinding runs
// at fixed widths (mont_field.h, rsa_crt.h); a replaced arithmetic table is followed as given.
#include "crypto/toolkit/rsa.h"

#include <cstring>
#include <initializer_list>

#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// The modulus is bounded, and so is the public exponent, which every public block raises to
// and which the blinding raises to as well: no key has one longer than its modulus.
bool KeyTooLarge(const TkItem& modulus, const TkItem& exponent) {
  // The exponent is measured against the modulus's own length: with a 2048-bit modulus an exponent
  // of 2048 bits passes and one of 2049 bits does not.
  uint32_t bits = TkBytesBitLength(modulus.data, modulus.length);
  return bits > kTkRsaMaxModulusBits || TkBytesBitLength(exponent.data, exponent.length) > bits;
}

// Two code spaces meet here: the big-number functions return arithmetic codes, the callers of this
// file expect internal ones. A code must be converted once; what Load returns has already been
// through here.
uint32_t Internal(uint32_t arithmetic_code) {
  return TkArithToInternal(static_cast<int32_t>(arithmetic_code));
}

uint32_t Load(const TkItem& item, TkBigInt* x) {
  return Internal(TkBigFromBytes(item.data, item.length, x));
}

// The private operation takes just crtExp and modMul from the table, so these two decide. A table
// that replaces modExp alone still gets the fixed-width path.
bool UsesDefaults(const TkRsaArithmetic& a) {
  return a.crtExp == TkBigCrtExp && a.modMul == TkBigModMul;
}

// x into n words, zeros above it; x has at most n words.
void ToWords(const TkBigInt* x, uint64_t* out, int32_t n) {
  std::memset(out, 0, static_cast<size_t>(n) * 8);
  int32_t used = x->length < n ? x->length : n;
  if (used > 0) std::memcpy(out, x->words, static_cast<size_t>(used) * 8);
}

// The low length bytes of the words, big-endian, whatever their value.
void WordsToBytes(const uint64_t* words, int32_t n, uint8_t* out, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    // Byte 9 counted from the low end, for example, is bits 8 to 15 of word 1 and lands at
    // out[length - 10]. Words past n read as zero, which pads the front of the output.
    uint32_t word = i / 8;
    uint64_t value = word < static_cast<uint32_t>(n) ? words[word] : 0;
    out[length - 1 - i] = static_cast<uint8_t>(value >> (8 * (i % 8)));
  }
}

// A blinding value in the modulus's Montgomery form.
void EnterBlinding(TkRsaPrepared* prepared, const TkBigInt* value, uint64_t* out) {
  TkMontField* field = &prepared->modulus;
  // The reduced value passes through x, so this has to run before the message is placed there.
  TkMontFieldReduce(field, prepared->x, value->words, value->length);
  TkMontFieldEnter(field, out, prepared->x);
}

// Accepts null, which is what a context on the table path holds. blindA is the start of the one
// block that also contains blindB, x and y, so those three must not be freed separately.
void ReleasePrepared(TkRsaPrepared* prepared) {
  if (prepared == nullptr) return;
  TkCrtKeyFree(&prepared->crt);
  TkMontFieldFree(&prepared->modulus);
  TkFree(prepared->blindA);  // the words' block, wiped on release
  TkFree(prepared);
}

// Turns the loaded primes, exponents and coefficients into a CRT key and the modulus into a
// Montgomery field, then lays out the working words. It returns arithmetic codes, which
// TkRsaPrivateInit converts.
uint32_t Prepare(TkRsaPrivateContext* context) {
  auto* prepared = static_cast<TkRsaPrepared*>(TkMalloc(sizeof(TkRsaPrepared)));
  if (prepared == nullptr) return kTkArithNoMemory;
  std::memset(prepared, 0, sizeof *prepared);
  // Linked to the context before the first step that can fail, so that TkRsaPrivateCleanup finds
  // and releases a half-built record.
  context->prepared = prepared;
  uint32_t code =
      TkCrtKeyInit(&prepared->crt, context->primes, context->P, context->Dp, context->C);
  if (code == 0) code = TkMontFieldInit(&prepared->modulus, &context->n);
  if (code != 0) return code;
  int32_t n = prepared->modulus.n;
  // y receives the CRT result and gets the larger of the two widths. With n = 32 and totalWords =
  // 34 the block is 3 × 32 + 34 = 130 words: blindA at 0, blindB at 32, x at 64 and y at 96.
  int32_t wide = prepared->crt.totalWords > n ? prepared->crt.totalWords : n;
  auto* words = static_cast<uint64_t*>(TkMalloc(static_cast<uint32_t>(3 * n + wide) * 8));
  if (words == nullptr) return kTkArithNoMemory;
  std::memset(words, 0, static_cast<size_t>(3 * n + wide) * 8);
  prepared->blindA = words;
  prepared->blindB = words + n;
  prepared->x = words + 2 * n;
  prepared->y = words + 3 * n;
  // The stored pair is converted once and afterwards squared in place. In mode 1 the pair depends
  // on the block, so PreparedBlock fills these words each time.
  if (context->mode == 2) {
    EnterBlinding(prepared, &context->A, prepared->blindA);
    EnterBlinding(prepared, &context->B, prepared->blindB);
  }
  return 0;
}

// The pair's values back into the key form's fixed-width strings.
void KeepPair(TkRsaPrivateContext* context, const uint8_t* a, const uint8_t* b) {
  TkRsaBlindingPairValue* pair = context->pair;
  uint32_t k = context->blocks.modulusBytes;
  // The strings are overwritten in place, so their lengths must be exactly k. With other lengths,
  // or without a pair, the key form stays as it was and the refreshed values live in the context
  // alone.
  if (pair == nullptr || pair->a.length != k || pair->b.length != k) return;
  std::memcpy(pair->a.data, a, k);
  std::memcpy(pair->b.data, b, k);
}

// Mode 2 at fixed widths: A := A², B := B² mod n keeps A·B^e = 1 with a pair never used before.
void RefreshPrepared(TkRsaPrivateContext* context, uint8_t* a_bytes, uint8_t* b_bytes) {
  TkRsaPrepared* prepared = context->prepared;
  TkMontField* field = &prepared->modulus;
  uint32_t k = context->blocks.modulusBytes;
  // Squaring both sides keeps the relation. With n = 33 and e = 3, the pair A = 29, B = 2 gives 29
  // · 8 = 232, which is 1 mod 33; squared it becomes A = 16, B = 4, and 16 · 64 = 1024 is again 1
  // mod 33.
  TkMontFieldSqr(field, prepared->blindA, prepared->blindA);
  TkMontFieldSqr(field, prepared->blindB, prepared->blindB);
  // The result has already been written out by now, so x is free to hold each plain value on its
  // way to bytes.
  TkMontFieldLeave(field, prepared->x, prepared->blindA);
  WordsToBytes(prepared->x, field->n, a_bytes, k);
  TkMontFieldLeave(field, prepared->x, prepared->blindB);
  WordsToBytes(prepared->x, field->n, b_bytes, k);
  KeepPair(context, a_bytes, b_bytes);
}

// The block at fixed widths: x' = A·x, y' = x'^d by the primes, y = y'·B, all mod n.
uint32_t PreparedBlock(TkRsaPrivateContext* context, const TkBigInt* x, uint8_t* out,
                       const uint8_t* block, TkCallContext* cc) {
  TkRsaPrepared* prepared = context->prepared;
  TkMontField* field = &prepared->modulus;
  int32_t n = field->n;
  // x is still free at this point, as EnterBlinding requires. An error can return directly because
  // the message has not yet been written to the working words.
  if (context->mode == 1) {
    TkTempInt a, b;
    uint32_t code =
        TkRsaBlindingPair(&context->P[0], &context->P[1], block, context->blocks.modulusBytes,
                          &context->e, &context->n, &a, &b);
    if (code != 0) return Internal(code);
    EnterBlinding(prepared, &a, prepared->blindA);
    EnterBlinding(prepared, &b, prepared->blindB);
  }
  ToWords(x, prepared->x, n);
  // blindA carries the Montgomery factor and x does not, so the product is the plain A·x without a
  // conversion; the same goes for blindB below. With n = 33, e = 3, d = 7, A = 29, B = 2 and x =
  // 5: x' = 145 mod 33 = 13, y' = 13^7 mod 33 = 7 and y = 7 · 2 = 14, which equals 5^7 mod 33.
  TkMontFieldMul(field, prepared->x, prepared->x, prepared->blindA);
  TkMontFieldCanonical(field, prepared->x);
  uint32_t code = TkCrtKeyExpWords(&prepared->crt, prepared->x, n, prepared->y, cc);
  if (code == 0) {
    TkMontFieldMul(field, prepared->y, prepared->y, prepared->blindB);
    TkMontFieldCanonical(field, prepared->y);
    WordsToBytes(prepared->y, n, out, context->blocks.modulusBytes);
    // The pair is squared once the result is out, so the next block meets a new one. If the
    // exponentiation failed, the pair is left as it is.
    if (context->mode == 2) {
      // The block's bytes hold the pair only on their way into the key form.
      uint32_t k = context->blocks.modulusBytes;
      // The first k bytes take A and the next k take B.
      auto* bytes = static_cast<uint8_t*>(TkMalloc(2 * k));
      if (bytes == nullptr) {
        code = kTkArithNoMemory;
      } else {
        RefreshPrepared(context, bytes, bytes + k);
        TkFree(bytes);  // wiped on release
      }
    }
  }
  int32_t wide = prepared->crt.totalWords > n ? prepared->crt.totalWords : n;
  // x and y lie next to each other, so one wipe covers both, after success and failure alike. The
  // blinding words stay, because mode 2 squares them again after the next block.
  TkWipe(prepared->x, static_cast<uint64_t>(n + wide) * 8);
  return Internal(code);
}

// Mode 2 through the arithmetic table: A := A², B := B² mod n, kept in the key form.
uint32_t RefreshTable(TkRsaPrivateContext* context) {
  const TkRsaArithmetic& a = context->arithmetic;
  uint32_t k = context->blocks.modulusBytes;
  TkTempInt squared_a, squared_b;
  // The products go to temporaries and replace the pair after both have been computed, so a failed
  // multiplication leaves the old matching pair in the context.
  uint32_t code = a.modMul(&context->A, &context->A, &context->n, &squared_a);
  if (code == 0) code = a.modMul(&context->B, &context->B, &context->n, &squared_b);
  if (code == 0) code = TkBigCopy(&squared_a, &context->A);
  if (code == 0) code = TkBigCopy(&squared_b, &context->B);
  auto* bytes = code == 0 ? static_cast<uint8_t*>(TkMalloc(2 * k)) : nullptr;
  if (code == 0 && bytes == nullptr) code = kTkArithNoMemory;
  uint32_t count = 0;
  // Written at the full k bytes, leading zeros included, because KeepPair copies exactly that many
  // for each value.
  if (code == 0) code = TkBigToFixedBytes(&context->A, k, k, &count, bytes);
  if (code == 0) code = TkBigToFixedBytes(&context->B, k, k, &count, bytes + k);
  if (code == 0) KeepPair(context, bytes, bytes + k);
  TkFree(bytes);  // wiped on release
  return code;
}

// The block through the arithmetic table as it was given.
uint32_t TableBlock(TkRsaPrivateContext* context, const TkBigInt* x, uint8_t* out, uint32_t size,
                    const uint8_t* block, TkCallContext* cc) {
  const TkRsaArithmetic& a = context->arithmetic;
  TkTempInt pair_a, pair_b, blinded, raised, result;
  // Mode 2 works with the context's pair as it stands; mode 1 points both at the temporaries
  // holding the pair for this block.
  const TkBigInt* blind_a = &context->A;
  const TkBigInt* blind_b = &context->B;
  uint32_t code = 0;
  if (context->mode == 1) {
    code = TkRsaBlindingPair(&context->P[0], &context->P[1], block, context->blocks.modulusBytes,
                             &context->e, &context->n, &pair_a, &pair_b);
    blind_a = &pair_a;
    blind_b = &pair_b;
  }
  // From here on each step runs if the ones before it succeeded, so the first error is the one
  // that is converted and returned.
  if (code == 0) code = a.modMul(blind_a, x, &context->n, &blinded);
  if (code == 0) {
    code = a.crtExp(&blinded, context->primes, context->P, context->Dp, context->C, &raised, cc);
  }
  if (code == 0) code = a.modMul(&raised, blind_b, &context->n, &result);
  uint32_t count = 0;
  if (code == 0) {
    code = TkBigToFixedBytes(&result, context->blocks.modulusBytes, size, &count, out);
  }
  // Has to come last: it replaces the pair that the unblinding above still needed.
  if (code == 0 && context->mode == 2) code = RefreshTable(context);
  return Internal(code);
}

using BlockFn = uint32_t (*)(void* context, uint8_t* out, uint32_t* out_length, uint32_t size,
                             const uint8_t* block, TkCallContext* cc);

// Every complete block goes through fn; the tail waits in the buffer for the next call.
uint32_t Update(TkRsaBlocks* blocks, BlockFn fn, void* context, uint8_t* out, uint32_t* out_length,
                uint32_t size, const uint8_t* in, uint32_t in_length, TkCallContext* cc) {
  *out_length = 0;
  uint32_t k = blocks->modulusBytes;
  // The sum is taken in 64 bits because it could wrap in 32: with 200 bytes buffered, an input of
  // 4294967232 bytes would add up to 136 and pass for a short tail of a 256-byte block.
  if (uint64_t{blocks->buffered} + in_length < k) {
    // The guard keeps memcpy away from a null input pointer, which it does not allow even for zero
    // bytes.
    if (in_length != 0) std::memcpy(blocks->block + blocks->buffered, in, in_length);
    blocks->buffered += in_length;
    return 0;
  }
  // Runs one block and moves the output window past it. A failed block adds nothing to the output
  // length, which then still counts the blocks finished before it in this call.
  auto run = [&](const uint8_t* block) -> uint32_t {
    uint32_t written = 0;
    uint32_t code = fn(context, out, &written, size, block, cc);
    if (code != 0) return code;
    out += written;
    size -= written;
    *out_length += written;
    return 0;
  };
  if (blocks->buffered != 0) {
    // With k = 256, 200 bytes buffered and 400 new ones, 56 bytes complete the waiting block, 256
    // are processed straight from the input and the last 88 wait for the next call. The output is
    // 512 bytes.
    uint32_t fill = k - blocks->buffered;
    std::memcpy(blocks->block + blocks->buffered, in, fill);
    in += fill;
    in_length -= fill;
    // Cleared before the block runs, so a block that fails is not picked up again by a later call.
    blocks->buffered = 0;
    uint32_t code = run(blocks->block);
    if (code != 0) return code;
  }
  for (; in_length >= k; in += k, in_length -= k) {
    uint32_t code = run(in);
    if (code != 0) return code;
  }
  // Fewer than k bytes are left here, which keeps the buffered count below the block size between
  // calls. The computation of fill depends on that.
  if (in_length != 0) std::memcpy(blocks->block, in, in_length);
  blocks->buffered = in_length;
  return 0;
}

// Casts the untyped context back to its own type, so that the one buffering loop in Update can
// serve private and public keys.
uint32_t PrivateBlockFn(void* context, uint8_t* out, uint32_t* out_length, uint32_t size,
                        const uint8_t* block, TkCallContext* cc) {
  return TkRsaPrivateBlock(static_cast<TkRsaPrivateContext*>(context), out, out_length, size, block,
                           cc);
}

uint32_t PublicBlockFn(void* context, uint8_t* out, uint32_t* out_length, uint32_t size,
                       const uint8_t* block, TkCallContext* cc) {
  return TkRsaPublicBlock(static_cast<TkRsaPublicContext*>(context), out, out_length, size, block,
                          cc);
}

uint32_t AllocateBlock(TkRsaBlocks* blocks, const TkBigInt* n) {
  // Rounded up to whole bytes: a 2041-bit and a 2048-bit modulus both give 256, a 2049-bit one
  // gives 257.
  blocks->modulusBytes = static_cast<uint32_t>((TkBigBitLength(n) + 7) / 8);
  blocks->block = static_cast<uint8_t*>(TkMalloc(blocks->modulusBytes));
  blocks->buffered = 0;
  return blocks->block == nullptr ? kTkIntNoMemory : 0;
}

void FreeBlock(TkRsaBlocks* blocks) {
  TkFree(blocks->block);  // wiped on release
  blocks->block = nullptr;
  blocks->buffered = 0;
}

// The implementation tables' entries.
const TkRsaPrivateKeyValue* PrivateKeyOf(const void* key_value, uint32_t mode) {
  // In mode 2 the key value is the blinding pair, which points to its private key; otherwise it is
  // the private key itself. The mode must match the key form, or one structure would be read as
  // the other.
  if (mode == 2) return static_cast<const TkRsaBlindingPairValue*>(key_value)->key;
  return static_cast<const TkRsaPrivateKeyValue*>(key_value);
}

template <uint32_t kMode>
uint32_t PrivateContextSize(uint32_t* size, void* key_value, const void*, const TkImpl*,
                            TkWorkArea*) {
  const TkRsaPrivateKeyValue* key = PrivateKeyOf(key_value, kMode);
  if (KeyTooLarge(key->modulus, key->publicExponent)) return kTkIntKeyTooLarge;
  // Room for k primes, k exponents and k - 1 coefficients, so five numbers for two primes. The
  // product is formed in 64 bits so that a large prime count shows up in the check below and does
  // not wrap at 32 bits.
  uint64_t arrays = (3 * uint64_t{key->primeCount} - 1) * sizeof(TkBigInt);
  // Half of the 32-bit range as the limit leaves room for adding the context's own size.
  if (key->primeCount < 2 || arrays > UINT32_MAX / 2) return kTkIntBadData;
  *size = static_cast<uint32_t>(sizeof(TkRsaPrivateContext) + arrays);
  return 0;
}

template <uint32_t kMode>
uint32_t PrivateInitEntry(void* context, void* key_value, const void*, uint32_t, const TkImpl*,
                          TkWorkArea*, TkCallContext*) {
  auto* rsa = static_cast<TkRsaPrivateContext*>(context);
  // The table goes in first, because TkRsaPrivateInit reads it to choose between the two paths and
  // does not fill it itself.
  TkRsaSetArithmetic(&rsa->arithmetic, nullptr);
  return TkRsaPrivateInit(rsa, key_value, kMode);
}

uint32_t PrivateUpdateEntry(void* context, uint8_t* out, uint32_t* out_length, uint32_t size,
                            const uint8_t* in, uint32_t in_length, TkCallContext* cc) {
  return TkRsaPrivateUpdate(static_cast<TkRsaPrivateContext*>(context), out, out_length, size, in,
                            in_length, cc);
}

// Each result is written as soon as its block is complete, so nothing remains to be output here
// and leftover input is an error.
uint32_t PrivateFinalEntry(void* context, uint8_t*, uint32_t* out_length, uint32_t,
                           TkCallContext*) {
  *out_length = 0;
  return TkRsaFinal(&static_cast<TkRsaPrivateContext*>(context)->blocks);
}

// Gives an upper bound for an update whatever is buffered, because fewer than k bytes can be
// waiting. With k = 256, an input of 1 byte gives 256, since that byte may complete a block, and
// 300 bytes give 512. A zero k would divide by zero and is answered with 0.
uint32_t RoundUp(uint32_t in_length, uint32_t k) {
  if (k == 0) return 0;
  return static_cast<uint32_t>((uint64_t{in_length} + k - 1) / k * k);
}

uint32_t PrivateOutputLength(void* context, uint32_t* out_length, uint32_t in_length) {
  *out_length = RoundUp(in_length, static_cast<TkRsaPrivateContext*>(context)->blocks.modulusBytes);
  return 0;
}

uint32_t PrivateBlockSize(void* context, uint32_t* size) {
  *size = static_cast<TkRsaPrivateContext*>(context)->blocks.modulusBytes;
  return 0;
}

void PrivateCleanupEntry(void* context) {
  TkRsaPrivateCleanup(static_cast<TkRsaPrivateContext*>(context));
}

// The context owns separately allocated numbers, a block buffer and the prepared record, so its
// buffer gets a release function that frees them.
uint32_t PrivateInstallCleanup(TkBuffer* context) {
  context->free = PrivateCleanupEntry;
  return 0;
}

uint32_t PublicContextSize(uint32_t* size, void* key_value, const void*, const TkImpl*,
                           TkWorkArea*) {
  const auto* key = static_cast<const TkRsaPublicKeyValue*>(key_value);
  if (KeyTooLarge(key->modulus, key->publicExponent)) return kTkIntKeyTooLarge;
  *size = sizeof(TkRsaPublicContext);
  return 0;
}

uint32_t PublicInitEntry(void* context, void* key_value, const void*, uint32_t, const TkImpl*,
                         TkWorkArea*, TkCallContext*) {
  auto* rsa = static_cast<TkRsaPublicContext*>(context);
  // TkRsaPublicInit does not touch the arithmetic table, yet each block calls modExp through it,
  // so it is filled here.
  TkRsaSetArithmetic(&rsa->arithmetic, nullptr);
  return TkRsaPublicInit(rsa, key_value);
}

uint32_t PublicUpdateEntry(void* context, uint8_t* out, uint32_t* out_length, uint32_t size,
                           const uint8_t* in, uint32_t in_length, TkCallContext* cc) {
  return TkRsaPublicUpdate(static_cast<TkRsaPublicContext*>(context), out, out_length, size, in,
                           in_length, cc);
}

uint32_t PublicFinalEntry(void* context, uint8_t*, uint32_t* out_length, uint32_t, TkCallContext*) {
  *out_length = 0;
  return TkRsaFinal(&static_cast<TkRsaPublicContext*>(context)->blocks);
}

uint32_t PublicOutputLength(void* context, uint32_t* out_length, uint32_t in_length) {
  *out_length = RoundUp(in_length, static_cast<TkRsaPublicContext*>(context)->blocks.modulusBytes);
  return 0;
}

uint32_t PublicBlockSize(void* context, uint32_t* size) {
  *size = static_cast<TkRsaPublicContext*>(context)->blocks.modulusBytes;
  return 0;
}

void PublicCleanupEntry(void* context) {
  TkRsaPublicCleanup(static_cast<TkRsaPublicContext*>(context));
}

uint32_t PublicInstallCleanup(TkBuffer* context) {
  context->free = PublicCleanupEntry;
  return 0;
}

// This table and the blinded one differ in the mode given to the size and init entries. After that
// the mode stored in the context steers the work, so the other entries are shared.
const TkCipherImplTable kPrivateTable = {
    PrivateContextSize<1>, PrivateInitEntry<1>, PrivateUpdateEntry,    PrivateFinalEntry,
    PrivateOutputLength,   PrivateBlockSize,    PrivateInstallCleanup, 0};
const TkCipherImplTable kBlindedTable = {
    PrivateContextSize<2>, PrivateInitEntry<2>, PrivateUpdateEntry,    PrivateFinalEntry,
    PrivateOutputLength,   PrivateBlockSize,    PrivateInstallCleanup, 0};
const TkCipherImplTable kPublicTable = {
    PublicContextSize,  PublicInitEntry, PublicUpdateEntry,    PublicFinalEntry,
    PublicOutputLength, PublicBlockSize, PublicInstallCleanup, 0};

// The raw algorithms take no parameters and run through the plain cipher method.
TkStatus RawSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

// Passes null parameters without looking for a stored entry, as there is nothing to hand on.
TkMethodObject* RawNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  return TkCipherMethodCreate(nullptr, &object->head.work, record, nullptr);
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

constexpr TkAlgInfoClass kRawRsaClass = {RawSetInfo, RawNewMethodObject, NoOtherForm};

}  // namespace

// The two records share one class; what ties the implementations at the end to the private or the
// public operation is which record they point to.
const TkAlgInfoRecord kTkRsaPrivateRecord = {&kRawRsaClass, nullptr, nullptr};
const TkAlgInfoRecord kTkRsaPublicRecord = {&kRawRsaClass, nullptr, nullptr};

void TkRsaSetArithmetic(TkRsaArithmetic* table, const TkRsaArithmetic* given) {
  const TkRsaArithmetic defaults = {TkBigModExp, TkBigCrtExp2, TkBigCrtExp, TkBigModInverse,
                                    TkBigMod,    TkBigGcd,     TkBigModMul};
  // A null table means defaults throughout, and a partly filled one has its null entries replaced
  // one by one. Callers can therefore call through each entry without testing it.
  if (given == nullptr) given = &defaults;
  table->modExp = given->modExp != nullptr ? given->modExp : defaults.modExp;
  table->crtExp2 = given->crtExp2 != nullptr ? given->crtExp2 : defaults.crtExp2;
  table->crtExp = given->crtExp != nullptr ? given->crtExp : defaults.crtExp;
  table->modInverse = given->modInverse != nullptr ? given->modInverse : defaults.modInverse;
  table->mod = given->mod != nullptr ? given->mod : defaults.mod;
  table->gcd = given->gcd != nullptr ? given->gcd : defaults.gcd;
  table->modMul = given->modMul != nullptr ? given->modMul : defaults.modMul;
}

// Needs a context of the size PrivateContextSize reports, with the arithmetic table already set.
// The fields that cleanup reads are set before the first return, so cleanup can follow a failure.
// Numbers are loaded next, and the fixed-width record is built last because it is made from them.
uint32_t TkRsaPrivateInit(TkRsaPrivateContext* context, const void* key_value, uint32_t mode) {
  const TkRsaPrivateKeyValue* key = PrivateKeyOf(key_value, mode);
  uint32_t k = key->primeCount;
  for (TkBigInt* x : {&context->A, &context->B, &context->n, &context->e, &context->d}) {
    TkBigInit(x);
  }
  // The arrays follow the context in its own storage.
  context->P = reinterpret_cast<TkBigInt*>(context + 1);
  context->Dp = context->P + k;
  context->C = context->Dp + k;
  // The three arrays are contiguous, so one loop from P reaches them all. For two primes P is at 0
  // and 1, Dp at 2 and 3, and C at 4.
  for (uint32_t i = 0; i < 3 * k - 1; ++i) TkBigInit(&context->P[i]);
  context->mode = mode;
  context->primes = k;
  context->blocks = TkRsaBlocks{0, nullptr, 0};
  context->prepared = nullptr;
  context->pair = nullptr;
  if (mode != 1 && mode != 2) return kTkIntFailed;
  uint32_t code = 0;
  if (mode == 2) {
    // The pair lives in the key object's own storage, which the refresh writes.
    auto* pair = static_cast<TkRsaBlindingPairValue*>(const_cast<void*>(key_value));
    context->pair = pair;
    code = Load(pair->a, &context->A);
    if (code == 0) code = Load(pair->b, &context->B);
    if (code != 0) return code;
  }
  code = Load(key->modulus, &context->n);
  // The modulus must be loaded first, because its bit length sets the block width.
  if (code == 0) code = AllocateBlock(&context->blocks, &context->n);
  // An absent public exponent leaves e at length 0. Mode 2 works without it, since its pair is
  // ready-made.
  if (code == 0 && key->publicExponent.length != 0) code = Load(key->publicExponent, &context->e);
  if (code == 0 && key->privateExponent.length != 0) {
    code = Load(key->privateExponent, &context->d);
  }
  for (uint32_t i = 0; i < k && code == 0; ++i) {
    code = Load(key->primes[i], &context->P[i]);
    if (code == 0) code = Load(key->exponents[i], &context->Dp[i]);
    // There is one coefficient fewer than there are primes, so the last round loads none.
    if (code == 0 && i + 1 < k) code = Load(key->coefficients[i], &context->C[i]);
  }
  if (code != 0) return code;
  // Blinding per block needs the public exponent.
  if (mode == 1 && context->e.length == 0) return kTkIntKeyForm;
  // Otherwise prepared stays null, and that is what sends TkRsaPrivateBlock through the arithmetic
  // table.
  if (UsesDefaults(context->arithmetic)) return Internal(Prepare(context));
  return 0;
}

uint32_t TkRsaPrivateUpdate(TkRsaPrivateContext* context, uint8_t* out, uint32_t* out_length,
                            uint32_t size, const uint8_t* in, uint32_t in_length,
                            TkCallContext* cc) {
  return Update(&context->blocks, PrivateBlockFn, context, out, out_length, size, in, in_length,
                cc);
}

uint32_t TkRsaPrivateBlock(TkRsaPrivateContext* context, uint8_t* out, uint32_t* out_length,
                           uint32_t size, const uint8_t* block, TkCallContext* cc) {
  uint32_t k = context->blocks.modulusBytes;
  if (k > size) return kTkIntBufferTooSmall;
  TkTempInt x;
  uint32_t code = Load(TkItem{const_cast<uint8_t*>(block), k}, &x);
  if (code != 0) return code;
  // A block has as many bytes as the modulus and can still be a larger number. Requiring x below n
  // also ensures that it fits the n words that PreparedBlock copies it into.
  if (TkBigCompare(&x, &context->n) >= 0) return kTkIntBadData;
  code = context->prepared != nullptr ? PreparedBlock(context, &x, out, block, cc)
                                      : TableBlock(context, &x, out, size, block, cc);
  // The length is reported after success alone; Update relies on the return code before it uses
  // the count.
  if (code == 0) *out_length = k;
  return code;
}

uint32_t TkRsaPublicInit(TkRsaPublicContext* context, const void* key_value) {
  const auto* key = static_cast<const TkRsaPublicKeyValue*>(key_value);
  TkBigInit(&context->n);
  TkBigInit(&context->e);
  context->blocks = TkRsaBlocks{0, nullptr, 0};
  uint32_t code = Load(key->modulus, &context->n);
  if (code == 0) code = Load(key->publicExponent, &context->e);
  if (code != 0) return code;
  // Raising to the power 1 would hand the block back unchanged, so such a key is refused.
  if (context->e.length == 1 && context->e.words[0] == 1) return kTkIntExponentOne;
  return AllocateBlock(&context->blocks, &context->n);
}

uint32_t TkRsaPublicUpdate(TkRsaPublicContext* context, uint8_t* out, uint32_t* out_length,
                           uint32_t size, const uint8_t* in, uint32_t in_length,
                           TkCallContext* cc) {
  return Update(&context->blocks, PublicBlockFn, context, out, out_length, size, in, in_length, cc);
}

// The length is set before the size check, so a caller whose buffer is too small still learns how
// many bytes a block needs.
uint32_t TkRsaPublicBlock(TkRsaPublicContext* context, uint8_t* out, uint32_t* out_length,
                          uint32_t size, const uint8_t* block, TkCallContext* cc) {
  uint32_t k = context->blocks.modulusBytes;
  *out_length = k;
  if (k > size) return kTkIntBufferTooSmall;
  TkTempInt x, y;
  uint32_t code = Load(TkItem{const_cast<uint8_t*>(block), k}, &x);
  if (code != 0) return code;
  code = context->arithmetic.modExp(&x, &context->e, &context->n, &y, cc);
  uint32_t count = 0;
  if (code == 0) code = TkBigToFixedBytes(&y, k, size, &count, out);
  return Internal(code);
}

// Nothing here pads, so the whole input must be a multiple of the modulus length. With k = 256, a
// total of 600 bytes leaves 88 buffered and fails.
uint32_t TkRsaFinal(TkRsaBlocks* blocks) { return blocks->buffered != 0 ? kTkIntBadLength : 0; }

void TkRsaPrivateCleanup(TkRsaPrivateContext* context) {
  for (TkBigInt* x : {&context->A, &context->B, &context->n, &context->e, &context->d}) {
    TkBigFree(x);
  }
  // P is null in a zeroed context, for instance after an earlier cleanup. The prime count is 0
  // then, and 3 × 0 - 1 would wrap to 4294967295 rounds.
  if (context->P != nullptr) {
    for (uint32_t i = 0; i < 3 * context->primes - 1; ++i) TkBigFree(&context->P[i]);
  }
  FreeBlock(&context->blocks);
  ReleasePrepared(context->prepared);
  // Comes last, because the loop and the releases above read the pointers and the prime count. The
  // pair is just forgotten and not freed, as it belongs to the key object.
  std::memset(context, 0, sizeof *context);
}

void TkRsaPublicCleanup(TkRsaPublicContext* context) {
  TkBigFree(&context->n);
  TkBigFree(&context->e);
  FreeBlock(&context->blocks);
  std::memset(context, 0, sizeof *context);
}

extern "C" {

uint32_t TkInfoRsaPrivate(const void** record) {
  *record = &kTkRsaPrivateRecord;
  return 0;
}

uint32_t TkInfoRsaPublic(const void** record) {
  *record = &kTkRsaPublicRecord;
  return 0;
}

// Both directions use one table, because the raw private operation is the same exponentiation
// whether it is called encrypting or decrypting.
const TkImpl TkImplRsaPrivateEncrypt = {&kTkRsaPrivateRecord, kTkImplEncrypt, &TkKeyInfoRsaPrivate,
                                        &kPrivateTable};
const TkImpl TkImplRsaPrivateDecrypt = {&kTkRsaPrivateRecord, kTkImplDecrypt, &TkKeyInfoRsaPrivate,
                                        &kPrivateTable};
// Same record as above but another key form: a blinding pair leads to the table that runs in mode
// 2.
const TkImpl TkImplRsaBlindedEncrypt = {&kTkRsaPrivateRecord, kTkImplEncrypt,
                                        &TkKeyInfoRsaBlindingPair, &kBlindedTable};
const TkImpl TkImplRsaBlindedDecrypt = {&kTkRsaPrivateRecord, kTkImplDecrypt,
                                        &TkKeyInfoRsaBlindingPair, &kBlindedTable};
const TkImpl TkImplRsaPublicEncrypt = {&kTkRsaPublicRecord, kTkImplEncrypt, &TkKeyInfoRsaPublic,
                                       &kPublicTable};
const TkImpl TkImplRsaPublicDecrypt = {&kTkRsaPublicRecord, kTkImplDecrypt, &TkKeyInfoRsaPublic,
                                       &kPublicTable};

}  // extern "C"

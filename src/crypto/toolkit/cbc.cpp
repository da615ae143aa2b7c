// One chaining engine written once for both block sizes. The 16-byte engine hands runs of
// whole blocks to the AES instructions' CBC loops when the key was expanded for them.
#include "crypto/toolkit/cbc.h"

#include <cstdint>
#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/status.h"

namespace {

using BulkFn = void (*)(const TkAesKey* key, uint8_t* chain, const uint8_t* in, uint8_t* out,
                        uint32_t blocks);

// Whole 64-bit words at a time.
template <uint32_t B>
inline void XorInto(uint8_t* target, const uint8_t* a, const uint8_t* b) {
  // Each word is loaded into locals before the store, so target may be the same array as a or b,
  // which both directions rely on. memcpy also frees the byte pointers from any alignment rule.
  for (uint32_t w = 0; w < B; w += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + w, 8);
    std::memcpy(&y, b + w, 8);
    x ^= y;
    std::memcpy(target + w, &x, 8);
  }
}

// Bytes decryption keeps for the final call, by flags; -1 for flags the engine refuses.
template <uint32_t B>
int64_t HoldBack(uint32_t flags) {
  // The result is the least number of bytes that must stay unwritten. With B = 16 and flags 1, 16
  // bytes in total give (16 - 1) / 16 = 0 blocks, so a complete last block waits. Flags 2 gives
  // 17, and output starts at the 33rd byte.
  switch (flags) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return B + 1;
    case 3:
      return B == 16 ? 1 : -1;
    default:
      return -1;
  }
}

template <uint32_t B, typename Context>
void SetIv(Context* c, const uint8_t* iv, uint32_t flags) {
  // The vector is stored twice: chain changes with every block, while iv stays as given so that
  // Reset can start another message from it. The flags are stored unchecked; DecryptUpdate is
  // where unknown ones are refused.
  std::memcpy(c->iv, iv, B);
  std::memcpy(c->chain, iv, B);
  c->buffered = 0;
  c->flags = flags;
}

template <uint32_t B, typename Context>
void Reset(Context* c) {
  std::memcpy(c->chain, c->iv, B);
  // The buffer can hold plaintext left from encryption, so its bytes are wiped and not just
  // forgotten by clearing the count.
  TkWipe(c->buffer, sizeof c->buffer);
  c->buffered = 0;
}

template <uint32_t B, typename Context>
uint32_t EncryptUpdate(Context* c, void* key, TkBlockFn fn, BulkFn bulk, uint8_t* out,
                       uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                       uint32_t in_length) {
  // A null output counts as no room: if a block is due, the call reports the length needed and
  // leaves the context as it was.
  if (out == nullptr) capacity = 0;
  // The sum is taken in 64 bits because buffered plus in_length can pass the 32-bit range. With B
  // = 16, 5 bytes buffered and 30 new ones, total is 35, produce is 32 and 3 bytes stay behind.
  uint64_t total = uint64_t{c->buffered} + in_length;
  uint64_t produce = total - total % B;
  // This test comes before any change to the context, so the caller can repeat the same input with
  // a larger buffer. A length beyond 32 bits is reported as UINT32_MAX.
  if (produce > capacity) {
    *out_length = produce > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(produce);
    return kTkIntBufferTooSmall;
  }
  *out_length = static_cast<uint32_t>(produce);
  // A byte copy: an empty update may come without data.
  if (total < B) {
    TkMemCopy(c->buffer + c->buffered, in, in_length);
    c->buffered = static_cast<uint32_t>(total);
    return 0;
  }
  uint32_t used = 0;
  // Since total is at least B here, the input surely has the bytes that complete the held block:
  // 11 of them in the case of 5 buffered.
  if (c->buffered != 0) {
    used = B - c->buffered;
    std::memcpy(c->buffer + c->buffered, in, used);
    // The chain is XORed and encrypted in place, so it ends up as both the ciphertext to write and
    // the value for the next block. The block function must therefore accept the same array as
    // input and output.
    XorInto<B>(c->chain, c->chain, c->buffer);
    fn(key, c->chain, c->chain);
    std::memcpy(out, c->chain, B);
    out += B;
    c->buffered = 0;
  }
  uint32_t blocks = (in_length - used) / B;
  // Later calls go on from c->chain, so a bulk routine has to leave the last ciphertext block
  // there, just as the loop does.
  if (bulk != nullptr && blocks != 0) {
    bulk(static_cast<const TkAesKey*>(key), c->chain, in + used, out, blocks);
  } else {
    for (uint32_t k = 0; k < blocks; ++k) {
      XorInto<B>(c->chain, c->chain, in + used + k * B);
      fn(key, c->chain, c->chain);
      std::memcpy(out + k * B, c->chain, B);
    }
  }
  used += blocks * B;
  // Fewer than B bytes remain, and they go to the front of the buffer, which is empty by now.
  c->buffered = in_length - used;
  TkMemCopy(c->buffer, in + used, c->buffered);
  return 0;
}

template <uint32_t B, typename Context>
uint32_t EncryptFinal(Context* c) {
  // No padding is added here: leftover bytes mean the message was not a multiple of B. The answer
  // is taken first because Reset clears the count, and the context is reset on failure too.
  uint32_t result = c->buffered != 0 ? kTkIntBadLength : 0;
  Reset<B>(c);
  return result;
}

// Plaintext of one ciphertext block: fn's output XOR the chain, and the block becomes the chain.
template <uint32_t B>
inline void DecryptBlock(void* key, TkBlockFn fn, uint8_t* chain, const uint8_t* block,
                         uint8_t* out) {
  uint8_t cipher[B];
  // The ciphertext is copied first because it is needed as the next chain after out has been
  // written. The XOR must use the old chain, so the chain is replaced last.
  std::memcpy(cipher, block, B);
  fn(key, out, cipher);
  XorInto<B>(out, out, chain);
  std::memcpy(chain, cipher, B);
}

template <uint32_t B, typename Context>
uint32_t DecryptUpdate(Context* c, void* key, TkBlockFn fn, BulkFn bulk, uint8_t* out,
                       uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                       uint32_t in_length) {
  int64_t hold = HoldBack<B>(c->flags);
  if (hold < 0) {
    *out_length = 0;
    return kTkIntNotAvailable;
  }
  if (out == nullptr) capacity = 0;
  uint64_t total = uint64_t{c->buffered} + in_length;
  // For B = 16 and flags 2, 32 held bytes and 16 new ones give (48 - 17) / 16 * 16 = 16 bytes of
  // output, and 32 stay held. The comparison keeps the unsigned subtraction from wrapping on short
  // totals.
  uint64_t produce = total >= static_cast<uint64_t>(hold) ? (total - hold) / B * B : 0;
  // Unlike encryption, this refusal reports a length of 0, not the size needed. The context is
  // still untouched.
  if (produce > capacity) {
    *out_length = 0;
    return kTkIntBufferTooSmall;
  }
  *out_length = static_cast<uint32_t>(produce);
  // Held bytes alone never exceed what may be kept, so nothing is due, and returning here keeps a
  // null in away from memcpy.
  if (in_length == 0) return 0;
  // For B = 16 this is 15, 16 or 32 bytes for a hold of 0, 1 or 17, so the remainder fits the
  // two-block buffer.
  const uint64_t keep = static_cast<uint64_t>(hold) + B - 1;  // the most left held after it
  uint32_t remaining = in_length;
  // Held blocks go out first, to keep the ciphertext in order. With a hold of 17, 20 held and 20
  // new bytes, one block is decrypted and 4 bytes move down; 4 + 20 is within 32, so the loop
  // stops.
  while (c->buffered > 0 && uint64_t{c->buffered} + remaining > keep) {
    if (c->buffered < B) {
      uint32_t need = B - c->buffered;
      std::memcpy(c->buffer + c->buffered, in, need);
      in += need;
      remaining -= need;
      c->buffered = B;
    }
    DecryptBlock<B>(key, fn, c->chain, c->buffer, out);
    out += B;
    std::memmove(c->buffer, c->buffer + B, B);  // the second held block moves whole
    c->buffered -= B;
  }
  // This is reached only with an empty buffer, since otherwise the loop has already brought the
  // sum down to keep. The block count is the excess rounded up: with keep 16 and 40 bytes left,
  // (40 - 16 - 1) / 16 + 1 = 2 blocks, leaving 8.
  if (remaining > keep) {
    uint32_t blocks = static_cast<uint32_t>((remaining - keep - 1) / B + 1);
    if (bulk != nullptr) {
      bulk(static_cast<const TkAesKey*>(key), c->chain, in, out, blocks);
    } else {
      for (uint32_t k = 0; k < blocks; ++k)
        DecryptBlock<B>(key, fn, c->chain, in + k * B, out + k * B);
    }
    in += blocks * B;
    remaining -= blocks * B;
  }
  std::memcpy(c->buffer + c->buffered, in, remaining);
  c->buffered += remaining;
  return 0;
}

template <uint32_t B, typename Context>
uint32_t DecryptFinal(Context* c, void* key, TkBlockFn fn, uint8_t* out, uint32_t* out_length,
                      uint32_t capacity) {
  uint32_t held = c->buffered;
  uint32_t result = 0;
  *out_length = 0;
  if (out == nullptr) capacity = 0;
  // A message with nothing held ends successfully with no output, whatever the flags.
  if (held == 0) {
    result = 0;
  } else if (held > capacity) {
    result = kTkIntBufferTooSmall;
  } else if (held != B && held != 2 * B) {
    // Only one or two complete blocks can be decrypted; any other count means the ciphertext was
    // cut short.
    result = kTkIntBadLength;
  } else {
    DecryptBlock<B>(key, fn, c->chain, c->buffer, out);
    // The first call leaves its ciphertext in the chain, which the second block needs, so the two
    // cannot change places.
    if (held == 2 * B) DecryptBlock<B>(key, fn, c->chain, c->buffer + B, out + B);
    *out_length = held;
  }
  // Every path resets, including the one for a small buffer, so the held blocks are gone after
  // this call whatever it answers.
  Reset<B>(c);
  return result;
}

BulkFn EncryptBulk(TkBlockFn fn) {
  // The block function shows which code the key was expanded for, so the bulk loop is chosen by
  // comparing it and no separate flag is kept. Any other function gets null and goes block by
  // block.
  return fn == TkAesHwEncryptBlockFn ? TkAesHwCbcEncrypt : nullptr;
}
BulkFn DecryptBulk(TkBlockFn fn) {
  return fn == TkAesHwDecryptBlockFn ? TkAesHwCbcDecrypt : nullptr;
}

}  // namespace

void TkCbc8SetIv(TkCbc8Context* context, const uint8_t* iv, uint32_t flags) {
  SetIv<8>(context, iv, flags);
}

void TkCbc16SetIv(TkCbc16Context* context, const uint8_t* iv, uint32_t flags) {
  SetIv<16>(context, iv, flags);
}

void TkCbc8Reset(TkCbc8Context* context) { Reset<8>(context); }
void TkCbc16Reset(TkCbc16Context* context) { Reset<16>(context); }

uint32_t TkCbc8EncryptUpdate(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                             uint32_t in_length) {
  return EncryptUpdate<8>(context, key, fn, nullptr, out, out_length, capacity, in, in_length);
}

uint32_t TkCbc8EncryptFinal(TkCbc8Context* context) { return EncryptFinal<8>(context); }

uint32_t TkCbc8DecryptUpdate(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                             uint32_t in_length) {
  return DecryptUpdate<8>(context, key, fn, nullptr, out, out_length, capacity, in, in_length);
}

uint32_t TkCbc8DecryptFinal(TkCbc8Context* context, void* key, TkBlockFn fn, uint8_t* out,
                            uint32_t* out_length, uint32_t capacity) {
  return DecryptFinal<8>(context, key, fn, out, out_length, capacity);
}

uint32_t TkCbc16EncryptUpdate(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                              uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                              uint32_t in_length) {
  return EncryptUpdate<16>(context, key, fn, EncryptBulk(fn), out, out_length, capacity, in,
                           in_length);
}

uint32_t TkCbc16EncryptFinal(TkCbc16Context* context) { return EncryptFinal<16>(context); }

uint32_t TkCbc16DecryptUpdate(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                              uint32_t* out_length, uint32_t capacity, const uint8_t* in,
                              uint32_t in_length) {
  return DecryptUpdate<16>(context, key, fn, DecryptBulk(fn), out, out_length, capacity, in,
                           in_length);
}

uint32_t TkCbc16DecryptFinal(TkCbc16Context* context, TkAesKey* key, TkBlockFn fn, uint8_t* out,
                             uint32_t* out_length, uint32_t capacity) {
  return DecryptFinal<16>(context, key, fn, out, out_length, capacity);
}

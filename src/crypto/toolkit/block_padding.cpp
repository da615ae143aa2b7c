// Removing block padding from the held-back plaintext. All pad bytes are compared whatever
// the first difference, so the time taken does not depend on where the padding breaks.
#include "crypto/toolkit/block_padding.h"

#include <cstring>

#include "crypto/toolkit/memory.h"

namespace {

// Adds and removes block padding around a cipher method's own update and final calls. Encryption
// feeds the pad bytes through the update and then runs the final without output. Decryption lets
// the final deliver the held-back blocks into a local array, from which Unpad copies what remains
// without the padding. The local arrays limit the block size to 16 bytes.
TkStatus Unpad(const uint8_t* held, uint32_t held_length, uint32_t block_size, uint8_t* out,
               uint32_t* out_length, uint32_t capacity) {
  if (held_length != block_size && held_length != 2 * block_size) return kTkBadLength;
  uint32_t pad = held[held_length - 1];
  if (pad < 1 || pad > block_size) return kTkBadData;
  uint32_t differ = 0;
  for (uint32_t i = 0; i < block_size; ++i) {
    uint32_t inside = 0u - static_cast<uint32_t>(i < pad);  // all ones for the pad bytes
    differ |= (held[held_length - 1 - i] ^ pad) & inside;
  }
  uint32_t length = held_length - pad;
  *out_length = length;
  // A null out with data to deliver counts as no room, so the caller still learns the length.
  if (out == nullptr && length != 0) capacity = 0;
  if (length > capacity) return kTkBufferTooSmall;
  TkMemCopy(out, held, length);
  return differ != 0 ? kTkBadData : kTkOk;
}

}  // namespace

TkStatus TkPadAndFinish(TkMethodObject* method, uint32_t block_size, uint32_t count,
                        TkCipherFinalFn final, uint8_t* out, uint32_t* out_length,
                        uint32_t capacity, TkAlgObject* random, TkCallContext* cc) {
  // count must be below block_size. With 16-byte blocks, 13 gives three bytes of 3, and 0 gives a
  // full block of 16s.
  uint32_t pad = block_size - count;
  uint8_t padding[16];
  std::memset(padding, static_cast<int>(pad), sizeof padding);
  TkStatus status =
      TkCipherMethodUpdate(method, out, out_length, capacity, padding, pad, random, cc);
  if (status != kTkOk) return status;
  // The final gets a length of its own, so the one the update reported stays in out_length.
  uint32_t none = 0;
  return final(method, nullptr, &none, 0, random, cc);
}

TkStatus TkFinishAndUnpad(TkMethodObject* method, uint32_t block_size, TkCipherFinalFn final,
                          uint8_t* out, uint32_t* out_length, uint32_t capacity,
                          TkAlgObject* random, TkCallContext* cc) {
  uint8_t held[32] = {};
  uint32_t held_length = 0;
  TkStatus status = final(method, held, &held_length, 2 * block_size, random, cc);
  if (status == kTkOk) status = Unpad(held, held_length, block_size, out, out_length, capacity);
  // Runs on failure too, since held may already contain plaintext.
  TkWipe(held, sizeof held);
  return status;
}

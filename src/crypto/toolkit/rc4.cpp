// RC4 key scheduling and output. Every index is reduced to a byte where it is used, so a
// state restored from outside cannot reach past the table.
#include "crypto/toolkit/rc4.h"

#include <cstdint>

#include "crypto/toolkit/status.h"

namespace {

// Shuffles a byte table under the key and XORs the keystream drawn from it over the data.
// TkRc4Init fills the state that Next then steps through, one byte per call. TkRc4Update works
// while the ready flag is 1, and TkRc4Final clears the flag, so a new Init is needed afterwards.
// Because the state carries over between calls, input split over several updates gives the same
// output as one update.
inline uint8_t Next(TkRc4State* state) {
  uint32_t* s = state->s;
  uint32_t i = (state->i + 1) & 0xFF;
  uint32_t si = s[i];
  uint32_t j = (state->j + si) & 0xFF;
  uint32_t sj = s[j];
  s[i] = sj;
  s[j] = si;
  state->i = i;
  state->j = j;
  return static_cast<uint8_t>(s[(si + sj) & 0xFF]);
}

}  // namespace

uint32_t TkRc4Init(TkRc4Context* context, const TkItem* key) {
  if (key == nullptr || key->length < 1 || key->length > 256) return kTkIntKeyLength;
  context->ready = 1;
  context->i = 0;
  context->j = 0;
  for (uint32_t k = 0; k < 256; ++k) context->s[k] = static_cast<uint8_t>(k);
  uint32_t j = 0;
  for (uint32_t k = 0; k < 256; ++k) {
    // A short key repeats: with 5 key bytes, step 7 uses byte 2.
    j = (j + context->s[k] + key->data[k % key->length]) & 0xFF;
    uint8_t t = context->s[k];
    context->s[k] = context->s[j];
    context->s[j] = t;
  }
  context->state.i = context->i;
  context->state.j = context->j;
  for (uint32_t k = 0; k < 256; ++k) context->state.s[k] = context->s[k];
  context->reserved = 0;
  return 0;
}

uint32_t TkRc4Update(TkRc4Context* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                     const uint8_t* in, uint32_t in_length) {
  // A null output counts as no room, so it passes for empty input alone.
  if (out == nullptr) capacity = 0;
  if (capacity < in_length) return kTkIntBufferTooSmall;
  if (context->ready != 1) return kTkIntNotAvailable;
  *out_length = in_length;
  TkRc4Crypt(&context->state, in_length, in, out);
  return 0;
}

uint32_t TkRc4Final(TkRc4Context* context, uint32_t* out_length) {
  *out_length = 0;
  if (context->ready != 1) return kTkIntNotAvailable;
  context->ready = 0;
  return 0;
}

void TkRc4Crypt(TkRc4State* state, uint32_t count, const uint8_t* in, uint8_t* out) {
  uint32_t done = 0;
  for (; done + 16 <= count; done += 16) {
    for (int k = 0; k < 16; ++k) out[done + k] = in[done + k] ^ Next(state);
  }
  for (; done < count; ++done) out[done] = in[done] ^ Next(state);
}

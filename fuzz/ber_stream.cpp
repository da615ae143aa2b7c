// BER from a streaming input, in the chunks a reader hands over: the decoder's buffer must
// grow with what arrives, whatever lengths the headers claim.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"

namespace {

// Decodes BER that arrives only through a read callback, with no bytes passed up front. The first
// input byte fixes the most one read hands over; the decoder pulls the rest through kOps, and the
// reader's position carries over between calls.
struct PieceReader {
  TkBerReader base;
  const uint8_t* data;
  size_t size;
  size_t at;
  size_t piece;
};

uint32_t ReadPiece(TkBerReader* reader, uint8_t* destination, uint32_t* count, uint32_t room) {
  // Valid only while base stays the first member.
  auto* self = reinterpret_cast<PieceReader*>(reader);
  // Once the data is used up this is 0, so the end shows as a zero count with a success return.
  size_t n = std::min({static_cast<size_t>(room), self->piece, self->size - self->at});
  if (n) std::memcpy(destination, self->data + self->at, n);
  self->at += n;
  *count = static_cast<uint32_t>(n);
  return 0;
}

const TkBerReaderOps kOps = {nullptr, ReadPiece};

const TkBerTemplate kWrapped[] = {
    {0x30, nullptr, nullptr, 0, nullptr},
    {0x04 | kTkBerStreamed, TkBerGetRaw, nullptr, 1, nullptr},
    {kTkBerAny | kTkBerRepeated | kTkBerOptional, TkBerGetRaw, nullptr, 2, nullptr},
    {kTkBerEnd, nullptr, nullptr, 0, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Pieces of 1 to 32 bytes: 0 would look like the end of the data at once. A first byte of 40
  // gives 9.
  PieceReader reader{{&kOps}, data + 1, size - 1, 0, static_cast<size_t>(data[0] % 32 + 1)};
  TkBerInput input{};
  input.reader = &reader.base;
  TkItem a{}, b{};
  void* slots[3] = {nullptr, &a, &b};
  char* path = nullptr;
  uint32_t consumed = 0;
  TkBerDecode(kWrapped, 0, nullptr, 0, &input, &consumed, slots, &path);
  if (path) TkFree(path);
  TkBerInputFree(&input);
  return 0;
}

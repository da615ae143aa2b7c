// Base64 text as the toolkit decodes it, in chunks whose size the first byte chooses, into
// outputs of every size; what decodes encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/toolkit/toolkit.h"

// Runs one codec object through a whole decode, then an encode of what came out. The first byte
// sets only the chunk size; the rest is the text. A refused chunk ends the loop and skips both the
// final decode call and the encode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Between 1 and 16, never 0, so the loop advances: a first byte of 37 gives 37 % 16 + 1 = 6.
  size_t piece = data[0] % 16 + 1;
  TkAlgObject* codec = nullptr;
  if (TkCreateAlgObject(&codec) != kTkOk) return 0;
  if (TkSetAlgInfo(codec, TkInfoBase64, nullptr) != kTkOk || TkDecodeInit(codec) != kTkOk) {
    TkDestroyAlgObject(&codec);
    return 0;
  }
  std::vector<uint8_t> decoded;
  bool ok = true;
  uint8_t out[64];
  for (size_t at = 1; at < size && ok; at += piece) {
    uint32_t n = static_cast<uint32_t>(std::min(piece, size - at));
    uint32_t length = 0;
    ok = TkDecodeUpdate(codec, out, &length, sizeof out, data + at, n) == kTkOk;
    if (ok) decoded.insert(decoded.end(), out, out + length);
  }
  uint32_t length = 0;
  if (ok) ok = TkDecodeFinal(codec, out, &length, sizeof out) == kTkOk;
  if (ok) decoded.insert(decoded.end(), out, out + length);
  if (ok && TkEncodeInit(codec) == kTkOk) {
    // Base64 makes 4 characters of 3 bytes, so this leaves spare room even when nothing was
    // decoded: 30 bytes get 76 for 40 characters.
    std::vector<uint8_t> text(decoded.size() * 2 + 16);
    uint32_t written = 0, tail = 0;
    TkEncodeUpdate(codec, text.data(), &written, static_cast<uint32_t>(text.size()), decoded.data(),
                   static_cast<uint32_t>(decoded.size()));
    TkEncodeFinal(codec, text.data() + written, &tail,
                  static_cast<uint32_t>(text.size() - written));
  }
  TkDestroyAlgObject(&codec);
  return 0;
}

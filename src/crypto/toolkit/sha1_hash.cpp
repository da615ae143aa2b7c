// SHA-1 of a text for the usage metrics, on one toolkit digest object.
#include "crypto/toolkit/sha1_hash.h"

#include "crypto/toolkit/toolkit.h"

namespace {

const TkImpl* const kSha1Only[2] = {&TkImplSha1, nullptr};

}  // namespace

extern "C" {

void Sha1HashCreate(TkAlgObject** holder) {
  if (holder == nullptr) return;
  *holder = nullptr;
  if (TkCreateAlgObject(holder) != kTkOk) return;
  TkStatus status = TkSetAlgInfo(*holder, TkInfoSha1, nullptr);
  if (status == kTkOk) status = TkDigestInit(*holder, nullptr, kSha1Only, nullptr);
  // An object that is not ready would leave the caller's output unwritten; an empty holder
  // is what the caller tests for.
  if (status != kTkOk) TkDestroyAlgObject(holder);
}

void Sha1HashUpdateFinal(TkAlgObject** holder, const uint8_t* bytes, uint32_t length,
                         uint8_t* digest) {
  if (holder == nullptr || digest == nullptr) return;
  static const uint8_t kNothing = 0;
  if (bytes == nullptr && length == 0) bytes = &kNothing;
  if (TkDigestUpdate(*holder, bytes, length, nullptr) != kTkOk) return;
  uint32_t written = 0;
  TkDigestFinal(*holder, digest, &written, 20, nullptr);
}

void Sha1HashDestroy(TkAlgObject** holder) {
  if (holder != nullptr && *holder != nullptr) TkDestroyAlgObject(holder);
}

}  // extern "C"

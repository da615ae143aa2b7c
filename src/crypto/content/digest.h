// A message digest (SHA-1, MD5 or SHA-256) on one toolkit algorithm object, over the content
// engine's buffers.
#pragma once

#include <cstdint>

#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/types.h"

class Digest {
 public:
  // Started at once.
  explicit Digest(TkAlgInfoType algorithm);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  bool Init();
  bool IsReady() const { return m_ready != 0; }
  void SetInput(Buffer* input) { m_input = input; }
  // False when the buffer has no data or the toolkit refuses it.
  bool Update(Buffer* input);
  bool UpdateBytes(const uint8_t* bytes, uint32_t length);
  // For SHA-1, MD5 and SHA-256 only: the digest into the result; false otherwise.
  bool Final();
  // The digest of the buffer as a new buffer (the caller owns it), or null.
  Buffer* DigestBuffer(Buffer* input);
  // The digest in a TkMalloc block (the caller frees it with TkFree), or null; *length is
  // the digest's length (0 for other types) in any case.
  uint8_t* FinalToArray(uint32_t* length);
  const Buffer& Result() const { return m_result; }

 private:
  // 20, 16 or 32; 0 for a type that is not a digest.
  uint32_t Length() const;

  TkAlgInfoType m_algorithm;
  TkAlgObject* m_object = nullptr;
  Buffer* m_input = nullptr;  // not owned
  Buffer m_result{32};
  uint8_t m_ready = 0;
};

// Base64 (RFC 1113 alphabet) of whole buffers through the toolkit, one shot each.
#pragma once

#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/types.h"

class Encode {
 public:
  // Encodes at once.
  explicit Encode(Buffer* input);
  ~Encode();
  Encode(const Encode&) = delete;
  Encode& operator=(const Encode&) = delete;

  // The text, handed to the caller (who owns it from then on); null when encoding failed or
  // gave nothing.
  Buffer* GetOutput();

 private:
  TkAlgObject* m_object = nullptr;   // owned
  [[maybe_unused]] Buffer* m_input;  // not owned
  Buffer* m_output = nullptr;        // owned until handed out
  uint8_t m_ready = 0;
};

class Decode {
 public:
  Decode() = default;
  ~Decode();
  Decode(const Decode&) = delete;
  Decode& operator=(const Decode&) = delete;

  // The decoded bytes as a new buffer (the caller owns it), or null.
  Buffer* DecodeBuffer(Buffer* input);

 private:
  TkAlgObject* m_object = nullptr;  // owned, made anew for each call
  uint8_t m_ready = 0;
};

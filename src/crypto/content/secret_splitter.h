// Joins a secret from its shares with the toolkit's threshold secret sharing; each share is
// the secret's length plus one byte, its index.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

class secretSplitter {
 public:
  secretSplitter();
  ~secretSplitter();
  secretSplitter(const secretSplitter&) = delete;
  secretSplitter& operator=(const secretSplitter&) = delete;

  // The secret in a TkMalloc block (the caller frees it with TkFree), or null. *secretLength
  // is the room on the way in (at least the share length) and the secret's length on the way
  // out.
  uint8_t* Join(uint32_t shareCount, const uint8_t* const* shares, uint32_t shareLength,
                uint32_t* secretLength);

 private:
  uint32_t m_shareCount = 0;
  TkAlgObject* m_object = nullptr;  // owned
};

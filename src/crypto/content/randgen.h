// A toolkit random generator, seeded for each instance from the system's random bytes (through
// CNG) mixed with the clocks, digested with SHA-1.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

class Digest;

class randgen {
 public:
  // Seeds at once; not ready when the system gives no random bytes.
  randgen();
  ~randgen();
  randgen(const randgen&) = delete;
  randgen& operator=(const randgen&) = delete;

  bool IsReady() const { return m_ready != 0; }
  // *length random bytes in a TkMalloc block (the caller frees it with TkFree), or null.
  uint8_t* GetBytes(uint32_t* length);
  // The seeded generator, for toolkit operations that take randomness.
  TkAlgObject* GetRandomObject() const { return m_object; }

 private:
  // False when the system's random bytes could not be had.
  bool GatherEntropy(Digest& digest);

  uint32_t m_requested = 0;
  TkAlgObject* m_object = nullptr;  // owned
  uint8_t m_ready = 0;
};

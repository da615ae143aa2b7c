// The auxiliary parameter records: information given to an object that already holds its
// algorithm, admitted by TkSetAlgInfo only as the object's flags allow.
#pragma once

#include <cstdint>

#include "host/win.h"

struct TkAuxContextLimits {
  uint32_t count;  // at most 512
  uint32_t mode;   // at most 3
};

struct TkAuxContextOptions {
  uint32_t limit;  // at most 256
  uint32_t mode;   // below 3; 2 keeps the current one
  const uint8_t* bytes;
  uint32_t byteCount;    // below 1024
  uint32_t switchValue;  // below 3; 2 keeps the current one
};

extern "C" {
LX_EXPORT uint32_t TkAuxInfoContextLimits(const void** record);
LX_EXPORT uint32_t TkAuxInfoContextOptions(const void** record);
LX_EXPORT uint32_t TkAuxInfoCall(const void** record);
LX_EXPORT uint32_t TkAuxInfoBytes(const void** record);
// Parameter: a pointer to the 16 or 8 bytes of a new initial vector.
LX_EXPORT uint32_t TkAuxInfoIv16(const void** record);
LX_EXPORT uint32_t TkAuxInfoIv8(const void** record);
}

const void* TkAuxRecordContextLimits();
const void* TkAuxRecordContextOptions();
const void* TkAuxRecordCall();
const void* TkAuxRecordBytes();
const void* TkAuxRecordIv16();
const void* TkAuxRecordIv8();

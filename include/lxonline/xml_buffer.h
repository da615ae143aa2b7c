// The buffer the hosted front ends exchange texts with the module in: a block of the COM task
// allocator and its byte count. Each side that hands a block over lets the other free it.
#pragma once

#include <cstdint>

struct _stXMLData {
  char* data = nullptr;
  uint32_t size = 0;
};

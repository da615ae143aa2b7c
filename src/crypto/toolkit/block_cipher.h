// The block function every chaining engine calls: (key record, output block, input block),
// where the output may be the input. It answers an internal code.
#pragma once

#include <cstdint>

using TkBlockFn = uint32_t (*)(void* key, uint8_t* out, const uint8_t* in);

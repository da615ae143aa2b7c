// Random bytes from the operating system, for seeding the toolkit's generators.
#pragma once

#include <cstdint>

// 0, or internal code 11 when the system has no random bytes to give.
uint32_t TkSystemEntropy(uint8_t* out, uint32_t length);

// SHA-1 and SHA-256 compression on the processor's SHA instructions, chosen by the digests'
// Init where the processor has them; the portable compression functions stay beside them.
#pragma once

#include <cstdint>

// Compresses blocks consecutive 64-byte blocks into the five or eight state words.
void TkSha1HwCompress(uint32_t* state, const uint8_t* data, uint64_t blocks);
void TkSha256HwCompress(uint32_t* state, const uint8_t* data, uint64_t blocks);

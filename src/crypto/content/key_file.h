// Whole files for the content engine: key files and protected content, read through the host.
#pragma once

#include <cstdint>

// The file in a TkMalloc block followed by one zero byte (the caller frees it with TkFree),
// and its length without the zero; null and 0 when it is missing, empty, larger than 1 MiB or
// cannot be read.
uint8_t* ReadKeyFile(const char* fileName, uint32_t* length);
// The file in a TkMalloc block of its length (at least one byte, so an empty file gives a
// block with length 0); null and 0 when it is missing, larger than the limit or cannot be
// read whole.
uint8_t* ReadBoundedFile(const char* fileName, uint32_t limit, uint32_t* length);

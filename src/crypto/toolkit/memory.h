// The toolkit's memory helpers: every toolkit file and the content engine allocate, copy and
// compare through these, so that every block the toolkit releases is wiped on the way out.
#pragma once

#include <cstdint>

// A block of n bytes (1 byte when n is 0), or null. Release it only with TkFree.
void* TkMalloc(uint32_t n);
// Wipes the whole block with zeros and releases it; null is ignored.
void TkFree(void* block);
// A null block gives TkMalloc(n). Otherwise a block of n bytes (1 when n is 0) holding the old
// contents up to n; the old block is wiped and released. When no new block can be had the old
// one is released all the same and the result is null.
void* TkRealloc(void* block, uint32_t n);

void TkMemCopy(void* destination, const void* source, uint32_t n);
void TkMemMove(void* destination, const void* source, uint32_t n);
void TkMemSet(void* block, int value, uint32_t n);
// a's byte minus b's byte at the first difference, 0 when the n bytes agree.
int32_t TkMemCompare(const void* a, const void* b, uint32_t n);
// 0 when equal, else the sign of (b's byte - a's byte) at the first difference.
int32_t TkStrCompare(const char* a, const char* b);
void TkStrCopy(char* destination, const char* source);
uint32_t TkStrLength(const char* text);

// Overwrites n bytes with zeros in a way the compiler keeps even right before a release.
void TkWipe(void* block, uint64_t n);
// Overwrites n bytes with one value, kept like TkWipe.
void TkWipeFill(void* block, uint8_t value, uint64_t n);

// For tests: the nth TkMalloc from now (counting TkRealloc's) answers null, once; 0 switches
// the failure off. Nothing in the module sets it.
void TkTestFailAllocation(uint32_t n);
// For tests: whether the failure asked for has happened since it was set.
bool TkTestAllocationFailed();

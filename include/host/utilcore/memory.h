// utilcore: the host memory manager and the string allocator.
#pragma once

#include <cstddef>

#pragma GCC visibility push(default)

namespace Util {

// The host memory manager. One heap serves allocate, reallocate and free, and the string
// allocator below, so a block from any of them may be given back to any other.
class IMemoryManager {
 public:
  virtual ~IMemoryManager() = default;
  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* block) = 0;
  // Resizes the block in place or moves it (contents kept); answers the block, or null when
  // the heap is exhausted, in which case the old block stays valid.
  virtual void* Reallocate(void*& block, size_t size) = 0;
  virtual size_t BlockSize(const void* block) = 0;
};

IMemoryManager* GetMemoryManager();

// The string allocator: the size may be raised; the caller records what it then holds.
void* TStringAllocatorMemAllocate(size_t& size);
void TStringAllocatorMemRelease(void* block, size_t size);

}  // namespace Util

#pragma GCC visibility pop

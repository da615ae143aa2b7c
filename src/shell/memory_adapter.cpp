// The engine's memory adapter. Arrays grow by the caller's step and never shrink; the engine
// keeps index and count inside the array.
#include "shell/memory_adapter.h"

#include <cstring>

#include "host/utilcore/memory.h"

namespace {

Util::IMemoryManager& Heap() { return *Util::GetMemoryManager(); }

}  // namespace

void* LXBMem::Alloc(int size) {
  // A negative size, sign-extended, is more than any heap holds.
  if (size < 0) return nullptr;
  return Heap().Allocate(static_cast<size_t>(size));
}

void* LXBMem::NewBlock(int size) { return Alloc(size); }

void LXBMem::Free(void* block) {
  if (block) Heap().Free(block);
}

void* LXBMem::Alloc64(uint64_t size) { return Heap().Allocate(static_cast<size_t>(size)); }

void LXBMem::FreeBlock(void* block) { Free(block); }

void* LXBMem::Realloc(void* block, size_t size) {
  if (size == 0) {
    Free(block);
    return nullptr;
  }
  if (!block) return Heap().Allocate(size);
  return Heap().Reallocate(block, size);
}

void LXBMem::Dispose(void* block) { Free(block); }

void* LXBMem::ArrayInsert(void* array, const void* element, unsigned short elementSize,
                          unsigned short index, unsigned short count, unsigned short grow) {
  // Zero-sized elements have no places to count.
  if (elementSize == 0) return array;
  size_t capacity;
  bool fresh = !array;
  if (fresh) {
    array = NewBlock(elementSize * grow);
    if (!array) return nullptr;
    capacity = grow;
  } else {
    capacity = Heap().BlockSize(array) / elementSize;
  }
  if (count >= capacity) {
    size_t room = capacity + grow;
    // A step of 0 on a full array leaves no place for the element.
    void* grown = room > count ? Realloc(array, room * elementSize) : nullptr;
    if (!grown) {
      if (fresh) Free(array);  // the caller never saw it
      return nullptr;
    }
    array = grown;
  }
  auto* bytes = static_cast<unsigned char*>(array);
  std::memmove(bytes + (index + 1) * size_t{elementSize}, bytes + index * size_t{elementSize},
               (count - index) * size_t{elementSize});
  std::memcpy(bytes + index * size_t{elementSize}, element, elementSize);
  return array;
}

void* LXBMem::ArrayRemove(void* array, unsigned short elementSize, unsigned short index,
                          unsigned short count) {
  if (!array) return nullptr;
  auto* bytes = static_cast<unsigned char*>(array);
  std::memmove(bytes + index * size_t{elementSize}, bytes + (index + 1) * size_t{elementSize},
               (count - index - 1) * size_t{elementSize});
  std::memset(bytes + (count - 1) * size_t{elementSize}, 0, elementSize);
  return array;
}

// The engine's memory adapter: engine blocks come from the host's memory manager, so engine
// memory is accounted like the host's own.
#pragma once

#include "host/olengine/adapters.h"

class LXBMem : public AppMem {
 public:
  LXBMem() = default;
  ~LXBMem() override = default;

  void* Alloc(int size) override;
  void* NewBlock(int size) override;
  void Free(void* block) override;
  void* Alloc64(uint64_t size) override;
  void FreeBlock(void* block) override;
  void* Realloc(void* block, size_t size) override;
  void Dispose(void* block) override;
  void* ArrayInsert(void* array, const void* element, unsigned short elementSize,
                    unsigned short index, unsigned short count, unsigned short grow) override;
  void* ArrayRemove(void* array, unsigned short elementSize, unsigned short index,
                    unsigned short count) override;
};

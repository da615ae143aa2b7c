// The host memory manager: one heap for blocks, reallocation and the string allocator.
// Each block carries its size in a 16-byte header, so the block size is exact.
#include "host/utilcore/memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "hostenv/door_hooks.h"

bool (*DoorHooks::allocationGate)() = nullptr;

namespace Util {
namespace {

constexpr size_t kHeader = 16;

bool Refused() { return DoorHooks::allocationGate && DoorHooks::allocationGate(); }

class HeapMemoryManager final : public IMemoryManager {
 public:
  void* Allocate(size_t size) override {
    if (size > SIZE_MAX - kHeader || Refused()) return nullptr;
    auto* raw = static_cast<char*>(std::malloc(size + kHeader));
    if (!raw) return nullptr;
    *reinterpret_cast<size_t*>(raw) = size;
    return raw + kHeader;
  }
  void Free(void* block) override {
    if (block) std::free(static_cast<char*>(block) - kHeader);
  }
  void* Reallocate(void*& block, size_t size) override {
    if (!block) return block = Allocate(size);
    if (size > SIZE_MAX - kHeader || Refused()) return nullptr;
    auto* raw =
        static_cast<char*>(std::realloc(static_cast<char*>(block) - kHeader, size + kHeader));
    if (!raw) return nullptr;
    *reinterpret_cast<size_t*>(raw) = size;
    return block = raw + kHeader;
  }
  size_t BlockSize(const void* block) override {
    return block ? *reinterpret_cast<const size_t*>(static_cast<const char*>(block) - kHeader) : 0;
  }
};

}  // namespace

IMemoryManager* GetMemoryManager() {
  // Never destroyed: host strings held by the module's singletons are freed at process exit,
  // after the statics of this library may already be gone.
  alignas(HeapMemoryManager) static unsigned char storage[sizeof(HeapMemoryManager)];
  static HeapMemoryManager* manager = new (storage) HeapMemoryManager();
  return manager;
}

void* TStringAllocatorMemAllocate(size_t& size) { return GetMemoryManager()->Allocate(size); }

void TStringAllocatorMemRelease(void* block, size_t /*size*/) { GetMemoryManager()->Free(block); }

}  // namespace Util

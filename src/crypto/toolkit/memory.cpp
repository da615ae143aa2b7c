// The toolkit's memory helpers. Each block carries its size in a small header in front of it,
// so that TkFree and TkRealloc can wipe the whole block before it goes back to the heap: the
// runtime's realloc would leave the old copy of a key behind.
#include "crypto/toolkit/memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the alignment malloc gives.
constexpr size_t kHeader = alignof(std::max_align_t);

unsigned char* HeaderOf(void* block) { return static_cast<unsigned char*>(block) - kHeader; }

uint32_t SizeOf(void* block) {
  uint32_t size;
  std::memcpy(&size, HeaderOf(block), sizeof size);
  return size;
}

// The test switch: allocations left until the one that fails (0: none fails).
std::atomic<uint32_t> g_failCountdown{0};
std::atomic<bool> g_failed{false};

bool FailThisOne() {
  if (g_failCountdown.load(std::memory_order_relaxed) == 0) return false;
  if (g_failCountdown.fetch_sub(1, std::memory_order_relaxed) != 1) return false;
  g_failed.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace

void TkTestFailAllocation(uint32_t n) {
  g_failed.store(false, std::memory_order_relaxed);
  g_failCountdown.store(n, std::memory_order_relaxed);
}

bool TkTestAllocationFailed() { return g_failed.load(std::memory_order_relaxed); }

void* TkMalloc(uint32_t n) {
  if (FailThisOne()) return nullptr;
  if (n == 0) n = 1;
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + n));
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &n, sizeof n);
  return raw + kHeader;
}

void TkFree(void* block) {
  if (block == nullptr) return;
  explicit_bzero(block, SizeOf(block));
  std::free(HeaderOf(block));
}

void* TkRealloc(void* block, uint32_t n) {
  if (block == nullptr) return TkMalloc(n);
  void* grown = TkMalloc(n);
  if (grown != nullptr) {
    uint32_t old = SizeOf(block);
    std::memcpy(grown, block, old < n ? old : n);
  }
  TkFree(block);
  return grown;
}

void TkMemCopy(void* destination, const void* source, uint32_t n) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
}

void TkMemMove(void* destination, const void* source, uint32_t n) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  if (d == s || n == 0) return;
  if (d < s) {
    for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (uint32_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
  }
}

void TkMemSet(void* block, int value, uint32_t n) {
  auto* d = static_cast<unsigned char*>(block);
  for (uint32_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(value);
}

int32_t TkMemCompare(const void* a, const void* b, uint32_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (uint32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return static_cast<int32_t>(x[i]) - static_cast<int32_t>(y[i]);
  }
  return 0;
}

int32_t TkStrCompare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    if (*x != *y) return *y > *x ? 1 : -1;
    if (*x == 0) return 0;
  }
}

void TkStrCopy(char* destination, const char* source) {
  while ((*destination++ = *source++) != 0) {
  }
}

uint32_t TkStrLength(const char* text) {
  uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void TkWipe(void* block, uint64_t n) {
  if (block != nullptr && n != 0) explicit_bzero(block, n);
}

void TkWipeFill(void* block, uint8_t value, uint64_t n) {
  if (block == nullptr || n == 0) return;
  std::memset(block, value, n);
  // The empty statement claims to read the block, so the fill cannot be dropped as dead.
  __asm__ __volatile__("" : : "r"(block) : "memory");
}

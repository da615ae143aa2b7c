// Finds the processor's AES and SHA instructions once. The portable code stays the default
// wherever they are missing, and a test can ask for it on any machine.
#include "crypto/toolkit/cpu_features.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

uint32_t Detect() {
  uint32_t found = 0;
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  bool ssse3 = ecx & (1u << 9);
  bool sse41 = ecx & (1u << 19);
  bool aes = ecx & (1u << 25);
  if (aes && sse41) found |= kTkCpuAes;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    bool sha = ebx & (1u << 29);
    if (sha && ssse3 && sse41) found |= kTkCpuSha;
  }
#endif
  return found;
}

// A switch for tests only; nothing in the module sets it.
std::atomic<bool> g_forcePortable{false};

}  // namespace

uint32_t TkCpuFeaturesPresent() {
  static const uint32_t present = Detect();
  return present;
}

uint32_t TkCpuFeatures() {
  return g_forcePortable.load(std::memory_order_relaxed) ? 0 : TkCpuFeaturesPresent();
}

void TkTestForcePortable(bool on) { g_forcePortable.store(on, std::memory_order_relaxed); }

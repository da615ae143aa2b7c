// Which of the processor's instructions the toolkit's faster paths may use. A context picks its
// path when it is initialised: a cipher at its Init, a digest also at every Final, which
// initialises it again.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTkCpuAes = 0x01;  // AES rounds and key assist
inline constexpr uint32_t kTkCpuSha = 0x02;  // SHA-1 and SHA-256 rounds and message schedule

// The features found on this processor, less those a test switched off.
uint32_t TkCpuFeatures();
// The features the processor has, whatever a test switched off.
uint32_t TkCpuFeaturesPresent();
// For tests and benchmarks: contexts initialised from now on take the portable table code.
void TkTestForcePortable(bool on);

// The content engine's random generator. Its seed is the SHA-1 digest of 48 bytes of the
// system's randomness and the clocks; without the system's randomness there is no seed, so no
// IV, session key or padding is ever made from guessable machine state alone.
#include "crypto/content/randgen.h"

#include <chrono>
#include <cstring>

#include "host/bcrypt.h"

#include "crypto/content/digest.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

randgen::randgen() {
  if (TkCreateAlgObject(&m_object) != kTkOk) return;
  if (TkSetAlgInfo(m_object, TkInfoRandom, nullptr) != kTkOk) return;
  if (TkRandomInit(m_object, TkRandomChooser, nullptr) != kTkOk) return;
  Digest digest(TkInfoSha1);
  if (!digest.IsReady() || !GatherEntropy(digest)) return;
  uint32_t length = 0;
  uint8_t* seed = digest.FinalToArray(&length);
  if (seed == nullptr) return;
  m_ready = TkRandomUpdate(m_object, seed, length, nullptr) == kTkOk ? 1 : 0;
  TkFree(seed);  // wiped on release
}

randgen::~randgen() { TkDestroyAlgObject(&m_object); }

bool randgen::GatherEntropy(Digest& digest) {
  struct {
    uint8_t system[48];
    int64_t steady;
    int64_t wall;
    const void* where;  // differs between processes where addresses are randomised
  } record;
  std::memset(&record, 0, sizeof record);
  record.steady = std::chrono::steady_clock::now().time_since_epoch().count();
  record.wall = std::chrono::system_clock::now().time_since_epoch().count();
  record.where = &record;
  bool ok = NT_SUCCESS(BCryptGenRandom(nullptr, record.system, sizeof record.system,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG)) &&
            digest.UpdateBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record);
  TkWipe(&record, sizeof record);
  return ok;
}

uint8_t* randgen::GetBytes(uint32_t* length) {
  m_requested = *length;
  auto* block = static_cast<uint8_t*>(TkMalloc(m_requested));
  if (block == nullptr) return nullptr;
  if (!IsReady() || TkGenerateRandomBytes(m_object, block, m_requested, nullptr) != kTkOk) {
    TkFree(block);
    return nullptr;
  }
  return block;
}

// Joining a secret through the toolkit's secret-split algorithm: one decryption update per
// share, the secret from the decryption final.
#include "crypto/content/secret_splitter.h"

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

secretSplitter::secretSplitter() { TkCreateAlgObject(&m_object); }

secretSplitter::~secretSplitter() { TkDestroyAlgObject(&m_object); }

// The toolkit steps must run in this order: set the algorithm with its share count, initialise,
// feed the shares, finish.
uint8_t* secretSplitter::Join(uint32_t shareCount, const uint8_t* const* shares,
                              uint32_t shareLength, uint32_t* secretLength) {
  if (m_object == nullptr || shares == nullptr || secretLength == nullptr) return nullptr;
  m_shareCount = shareCount;
  // The count is passed by address from a member, so the pointer stays valid as long as this
  // object does.
  if (TkSetAlgInfo(m_object, TkInfoSecretSplit, &m_shareCount) != kTkOk) return nullptr;
  if (TkDecryptInit(m_object, nullptr, nullptr, nullptr) != kTkOk) return nullptr;
  for (uint32_t i = 0; i < shareCount; ++i) {
    uint32_t written = 0;
    // No output buffer is given here, with a room of 0, because the secret comes only from the
    // final step.
    if (shares[i] == nullptr || TkDecryptUpdate(m_object, nullptr, &written, 0, shares[i],
                                                shareLength, nullptr, nullptr) != kTkOk) {
      return nullptr;
    }
  }
  // The room is saved first, since the final step overwrites *secretLength with the secret's real
  // length.
  uint32_t room = *secretLength;
  auto* secret = static_cast<uint8_t*>(TkMalloc(room));
  if (secret == nullptr) return nullptr;
  if (TkDecryptFinal(m_object, secret, secretLength, room, nullptr, nullptr) != kTkOk) {
    // The length is cleared only on this path; earlier failures leave the caller's value, so test
    // the returned pointer, not the length.
    TkFree(secret);  // wiped on release
    *secretLength = 0;
    return nullptr;
  }
  return secret;
}

// Digests over the toolkit: one algorithm object per digest, no key, the digest chooser.
#include "crypto/content/digest.h"

#include <new>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

// Computes a digest in steps: the constructor calls Init to start the toolkit object, the Update
// methods feed it, and either Final or FinalToArray ends it. Final leaves the digest in m_result,
// from which DigestBuffer makes the caller's copy.
Digest::Digest(TkAlgInfoType algorithm) : m_algorithm(algorithm) { Init(); }

Digest::~Digest() { TkDestroyAlgObject(&m_object); }

// Calling it again starts over with a new object and loses what was fed so far.
bool Digest::Init() {
  m_ready = 0;
  TkDestroyAlgObject(&m_object);
  if (TkCreateAlgObject(&m_object) != kTkOk) return false;
  if (TkSetAlgInfo(m_object, m_algorithm, nullptr) != kTkOk) return false;
  if (TkDigestInit(m_object, nullptr, TkDigestChooser, nullptr) != kTkOk) return false;
  m_ready = m_result.GetData() != nullptr ? 1 : 0;
  return m_ready != 0;
}

uint32_t Digest::Length() const {
  if (m_algorithm == TkInfoSha1) return 20;
  if (m_algorithm == TkInfoMd5) return 16;
  if (m_algorithm == TkInfoSha256) return 32;
  // The 0 makes Final and FinalToArray refuse the type.
  return 0;
}

bool Digest::Update(Buffer* input) {
  m_input = input;
  if (input == nullptr || input->GetData() == nullptr || input->GetLength() == 0) return false;
  return TkDigestUpdate(m_object, input->GetData(), input->GetLength(), nullptr) == kTkOk;
}

bool Digest::UpdateBytes(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0) return false;
  Buffer copy(bytes, length);
  return Update(&copy);
}

bool Digest::Final() {
  uint32_t length = Length();
  if (length == 0 || m_result.GetData() == nullptr) return false;
  uint32_t written = 0;
  // The 32 bytes of m_result fit the longest of the three digests, SHA-256.
  if (TkDigestFinal(m_object, m_result.GetData(), &written, length, nullptr) != kTkOk) return false;
  m_result.SetLength(written);
  m_ready = 1;
  return true;
}

Buffer* Digest::DigestBuffer(Buffer* input) {
  // Bytes from earlier updates count too. An empty input yields null, not the digest of nothing,
  // because Update refuses it.
  if (!Update(input) || !Final()) return nullptr;
  if (m_result.GetData() == nullptr) return nullptr;
  auto* copy = new (std::nothrow) Buffer(m_result.GetData(), m_result.GetLength());
  if (copy != nullptr && copy->GetData() == nullptr) DeleteOwned(&copy);
  return copy;
}

// Writes into a block of its own and leaves m_result untouched, so Result does not show this
// digest.
uint8_t* Digest::FinalToArray(uint32_t* length) {
  *length = Length();
  if (*length == 0) return nullptr;
  auto* block = static_cast<uint8_t*>(TkMalloc(*length));
  if (block == nullptr) return nullptr;
  uint32_t written = 0;
  if (TkDigestFinal(m_object, block, &written, *length, nullptr) != kTkOk) {
    TkFree(block);
    return nullptr;
  }
  return block;
}

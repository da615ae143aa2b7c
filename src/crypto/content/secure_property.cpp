// The settings record and the content header of the content engine.
#include "crypto/content/secure_property.h"

#include <new>

#include "crypto/content/content_status.h"
#include "crypto/toolkit/memory.h"

namespace SCE {

SecureProperty::SecureProperty(uint32_t tag, uint32_t version) : m_tag(tag), m_version(version) {}

SecureProperty::~SecureProperty() { Clear(); }

void SecureProperty::SetProperty(uint32_t id, const uint8_t* bytes, uint32_t length) {
  std::vector<uint8_t>* block = nullptr;
  switch (id) {
    case 1:
      block = &m_iv;
      break;
    case 2:
      block = &m_key;
      m_keyLength = length;
      break;
    case 3:
    case 4:
    case 5:
      block = &m_publicShares[id - 3];
      m_publicShareLength = length;
      break;
    case 6:
    case 7:
    case 8:
      block = &m_privateShares[id - 6];
      m_privateShareLength = length;
      break;
    case 21:
      block = &m_keyText;
      break;
    default:
      return;
  }
  TkWipe(block->data(), block->size());
  if (bytes == nullptr) length = 0;
  block->assign(bytes, bytes + length);
}

void SecureProperty::ForEachBlock(void (*action)(std::vector<uint8_t>& block)) {
  action(m_iv);
  action(m_key);
  for (auto& share : m_publicShares) action(share);
  for (auto& share : m_privateShares) action(share);
  action(m_keyText);
}

void SecureProperty::Wipe() {
  ForEachBlock([](std::vector<uint8_t>& block) {
    TkWipe(block.data(), block.size());
    block.resize(0);  // the allocation stays
  });
  m_keyLength = m_publicShareLength = m_privateShareLength = 0;
  m_modulusBits = 0;
  m_provider = -1;
}

void SecureProperty::Clear() {
  ForEachBlock([](std::vector<uint8_t>& block) {
    TkWipe(block.data(), block.size());
    std::vector<uint8_t>().swap(block);
  });
  m_keyLength = m_publicShareLength = m_privateShareLength = 0;
  m_provider = -1;
}

void SecureVersionSignature::Load(const uint8_t* record) {
  m_version = static_cast<uint16_t>(record[0] | record[1] << 8);
  m_tag = uint32_t{record[2]} | uint32_t{record[3]} << 8 | uint32_t{record[4]} << 16 |
          uint32_t{record[5]} << 24;
}

int32_t SecureVersionSignature::Serialize(Buffer** out) const {
  *out = new (std::nothrow) Buffer(6);
  if (*out == nullptr || (*out)->GetData() == nullptr) {
    DeleteOwned(out);
    return kNoMemory;
  }
  uint8_t* r = (*out)->GetData();
  r[0] = static_cast<uint8_t>(m_version);
  r[1] = static_cast<uint8_t>(m_version >> 8);
  for (int i = 0; i < 4; ++i) r[2 + i] = static_cast<uint8_t>(m_tag >> (8 * i));
  (*out)->SetLength(6);
  return kSuccess;
}

}  // namespace SCE

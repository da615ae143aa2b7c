// The records of one engine call: the settings the caller gives (SCE::SecureProperty) and the
// content header (SCE::SecureVersionSignature: a 16-bit version and a 32-bit tag, six bytes
// little-endian, eight base64 characters in text content).
#pragma once

#include <cstdint>
#include <vector>

#include "crypto/toolkit/buffer.h"

namespace SCE {

// The key material and choices of one call. The record owns copies of its blocks; they are
// wiped with zeros when the record is wiped, cleared or destroyed.
class SecureProperty {
 public:
  SecureProperty(uint32_t tag, uint32_t version);
  ~SecureProperty();
  SecureProperty(const SecureProperty&) = delete;
  SecureProperty& operator=(const SecureProperty&) = delete;

  // A copy of exactly the bytes for setting 1 (IV), 2 (key), 3, 4, 5 (public-key shares),
  // 6, 7, 8 (private-key shares) or 21 (key text); other ids do nothing.
  void SetProperty(uint32_t id, const uint8_t* bytes, uint32_t length);
  void SetModulusBits(uint32_t bits) { m_modulusBits = bits; }
  // 1 the toolkit's AES-256, 2 CNG in CBC mode, 3 CNG in GCM mode, else the class's default.
  void SetProvider(int32_t provider) { m_provider = provider; }
  // Zeros over every block, which stay; lengths and modulus bits 0, provider -1.
  void Wipe();
  // Zeros over every block, which go; lengths 0, provider -1.
  void Clear();

  uint32_t m_tag;
  uint32_t m_version;
  std::vector<uint8_t> m_iv;
  std::vector<uint8_t> m_key;
  uint32_t m_keyLength = 0;  // the key's length, or what the engine sets for the format
  std::vector<uint8_t> m_publicShares[3];
  uint32_t m_publicShareLength = 0;
  std::vector<uint8_t> m_privateShares[3];
  uint32_t m_privateShareLength = 0;
  uint32_t m_modulusBits = 0;
  std::vector<uint8_t> m_keyText;
  int32_t m_provider = -1;

 private:
  void ForEachBlock(void (*action)(std::vector<uint8_t>& block));
};

class SecureVersionSignature {
 public:
  SecureVersionSignature() = default;
  SecureVersionSignature(uint16_t version, uint32_t tag) : m_version(version), m_tag(tag) {}

  uint16_t GetVersion() const { return m_version; }
  uint32_t GetTag() const { return m_tag; }
  void SetVersion(uint16_t version) { m_version = version; }
  void SetTag(uint32_t tag) { m_tag = tag; }
  // Version and tag from a 6-byte header record.
  void Load(const uint8_t* record);
  // The 6-byte record in a new buffer; 7000, or -7001 when memory runs out.
  int32_t Serialize(Buffer** out) const;

 private:
  uint16_t m_version = 0;
  uint32_t m_tag = 0;
};

}  // namespace SCE

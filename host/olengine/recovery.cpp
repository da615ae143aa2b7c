// Error recovery: the part of a recovery record that the engine writes itself (the recovery
// types and the status, and for an OFX session its nested state).
#include "host/olengine/recovery.h"

#include "host/olengine/values.h"

#include "olengine/session/recovery_records.h"
#include "preflib/personal_values.h"

namespace {

constexpr uint16_t kTagRecoveryType = 1;
constexpr uint16_t kTagStatus = 2;
constexpr uint16_t kTagOfxState = 210;

}  // namespace

ErrorRecovery::~ErrorRecovery() = default;

short ErrorRecovery::WriteState(TagBuff& buffer) const {
  short result = kTagOk;
  for (int16_t type : m_recoveryTypes)
    if (result == kTagOk) result = buffer.PutI16(kTagRecoveryType, type);
  return result == kTagOk ? buffer.PutI16(kTagStatus, m_status) : result;
}

bool OfxErrorRecovery::AddNestedTagReEncryption(TagBuff& buffer) {
  TagBuff nested;
  if (buffer.ReadNested(nested) != kTagOk) return false;
  const auto* bytes = static_cast<const unsigned char*>(nested.GetBufferPointer());
  m_nested.assign(bytes, bytes + nested.GetCurrentOffset());
  m_hasNested = true;
  return true;
}

bool OfxErrorRecovery::ReSealNested(const unsigned char* oldKey, size_t oldKeyLength,
                                    const unsigned char* newKey) {
  if (!m_hasNested) return true;
  if (!oldKey || !newKey) return false;
  struct Keys {
    const unsigned char* oldKey;
    size_t oldKeyLength;
    const unsigned char* newKey;
  } keys{oldKey, oldKeyLength, newKey};
  auto reseal = [](const std::string& sealed, std::string& resealed, void* context) {
    const Keys& k = *static_cast<const Keys*>(context);
    return Prefs::ReSealPersonal(sealed, resealed, k.oldKey, k.oldKeyLength, k.newKey);
  };
  std::vector<unsigned char> nested = m_nested;
  if (!OlRecovery::ReSealParts(nested, reseal, &keys)) return false;
  m_nested = std::move(nested);
  return true;
}

short OfxErrorRecovery::WriteState(TagBuff& buffer) const {
  short result = ErrorRecovery::WriteState(buffer);
  if (result != kTagOk || !m_hasNested) return result;
  TagBuff nested(static_cast<uint32_t>(m_nested.size()), m_nested.data(), 0);
  return buffer.PutNested(kTagOfxState, nested);
}

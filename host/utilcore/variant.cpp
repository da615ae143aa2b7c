// The host's variant: its integer and text forms.
#include "host/utilcore/variant.h"

#include <cstdlib>
#include <string>

namespace Util {

int32_t Variant::GetLong() const {
  if (m_type == Type::kLong) return m_long;
  if (m_type == Type::kText) return static_cast<int32_t>(std::strtol(m_text.c_str(), nullptr, 10));
  return 0;
}

std::string Variant::GetText() const {
  if (m_type == Type::kLong) return std::to_string(m_long);
  return m_text;
}

}  // namespace Util

// GUIDs of the host: 122 random bits with the version and variant of RFC 9562's version 4.
#include "host/utilcore/guid.h"

#include <cstdio>

#include "host/preflib.h"

namespace Util {

Guid Guid::Create() {
  Guid guid;
  if (!LXRandomBytes(guid.m_bytes, sizeof guid.m_bytes)) return Guid();
  guid.m_bytes[6] = static_cast<unsigned char>((guid.m_bytes[6] & 0x0F) | 0x40);
  guid.m_bytes[8] = static_cast<unsigned char>((guid.m_bytes[8] & 0x3F) | 0x80);
  return guid;
}

std::string Guid::ToString() const {
  std::string text = "{";
  char hex[3];
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02X", m_bytes[i]);
    text += hex;
  }
  return text + "}";
}

bool Guid::IsNull() const {
  for (unsigned char b : m_bytes)
    if (b) return false;
  return true;
}

}  // namespace Util

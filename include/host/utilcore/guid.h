// utilcore: GUIDs, made at random (version 4) from the system's generator.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace Util {

class Guid {
 public:
  Guid() = default;
  // A new GUID; the null GUID when the system's generator cannot give bytes.
  static Guid Create();
  // The host's text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hex digits in capitals.
  std::string ToString() const;
  bool IsNull() const;

 private:
  unsigned char m_bytes[16] = {};
};

}  // namespace Util

#pragma GCC visibility pop

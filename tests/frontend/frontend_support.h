// What the front-end interface's tests share: the out-texts read back as the front end reads
// them, and freed as it frees them.
#pragma once

#include <string>

#include "host/oleauto.h"

namespace LxTest {

// The BSTR's text as host text, the BSTR freed; "(none)" for a BSTR never written.
inline std::string TakeBstr(BSTR& text) {
  if (!text) return "(none)";
  std::string value = BstrToHostText(text);
  SysFreeString(text);
  text = nullptr;
  return value;
}

// The local-memory text, the block freed; "(null)" for none.
inline std::string TakeLocal(char* text) {
  if (!text) return "(null)";
  std::string value = text;
  LocalFree(text);
  return value;
}

}  // namespace LxTest

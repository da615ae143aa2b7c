// String lists of module resources, read through the host resource manager.
#include "host/toollib/strings.h"

#include <cstring>

#include "host/utilcore/resources.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

// Loads one text of a string list through the resource manager, as a TString or, in GetIndStringC,
// as a copy cut to size - 1 bytes and zero-terminated: with size 4, "Hello" becomes "Hel".
char* GetIndStringC(char* buffer, HINSTANCE instance, short list, short index, size_t size) {
  if (!buffer || size == 0) return buffer;
  Util::TString text = GetIndString(instance, list, index);
  size_t n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, text.c_str(), n);
  buffer[n] = '\0';
  return buffer;
}

Util::TString GetIndString(HINSTANCE instance, short list, short index) {
  Util::TString text;
  Util::GetResourceManager()->LoadIndString(instance, list, index, text, kResTypeStringList);
  return text;
}

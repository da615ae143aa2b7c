// BSTRs as the host's automation layer makes them: UTF-16 texts with their length, allocated
// by one party and freed by the other through these calls.
#pragma once

#include <cstdint>

#include "host/win.h"

#pragma GCC visibility push(default)

using OLECHAR = char16_t;
using BSTR = OLECHAR*;

// A new BSTR holding the text up to its NUL (or length characters); null when out of memory.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
// Frees a BSTR of SysAllocString; null is ignored.
void SysFreeString(BSTR text);
// The characters of a BSTR, without its NUL; 0 for null.
uint32_t SysStringLen(BSTR text);

// The automation error of an allocation that failed.
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);

#pragma GCC visibility pop

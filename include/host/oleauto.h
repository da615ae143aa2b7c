// BSTRs as the host's automation layer makes them: UTF-16 texts with their length, allocated
// by one party and freed by the other through these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Code pages of the 8-bit side of a conversion: the process's ANSI code page and the calling
// thread's. On this host both are Windows-1252, the host strings' own text.
constexpr uint32_t CP_ACP = 0;
constexpr uint32_t CP_THREAD_ACP = 3;
// A new BSTR of 8-bit text (null: the empty text) converted from the code page; null when out
// of memory.
BSTR SysAllocStringFromCodePage(const char* text, uint32_t codePage);
// The BSTR as host text ("" for null).
std::string BstrToHostText(BSTR text);

// A variant of the automation layer as the host's value stores hand them around: empty or a
// text (a BSTR the variant owns). VariantClear frees the text.
constexpr uint16_t VT_EMPTY = 0;
constexpr uint16_t VT_BSTR = 8;
struct VARIANT {
  uint16_t vt = VT_EMPTY;
  BSTR bstrVal = nullptr;
};
void VariantInit(VARIANT* value);
int32_t VariantClear(VARIANT* value);
// A text variant of host text (Windows-1252); the caller clears it.
VARIANT MakeTextVariant(const char* text);
// The variant's text as host text ("" for an empty variant).
std::string VariantText(const VARIANT& value);
// Compares two variants: VARCMP_EQ when both are texts equal as the user's locale sees them
// (here: equal characters), VARCMP_LT or VARCMP_GT otherwise, VARCMP_NULL for an empty one.
constexpr int32_t VARCMP_LT = 0;
constexpr int32_t VARCMP_EQ = 1;
constexpr int32_t VARCMP_GT = 2;
constexpr int32_t VARCMP_NULL = 3;
constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
int32_t VarCmp(const VARIANT* left, const VARIANT* right, uint32_t locale, uint32_t flags);

// The automation error of an allocation that failed.
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);

// Blocks that one party allocates and another frees, from the host's heap (so a test's
// refused allocation refuses them too); null when out of memory. CoTaskMemFree ignores null.
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);

// Local memory as the flat exports hand it out: LPTR gives a fixed block filled with zeros.
// Null when out of memory (the host's heap, so a test's refused allocation refuses it too);
// LocalFree ignores null and answers null.
constexpr uint32_t LMEM_FIXED = 0x0000;
constexpr uint32_t LMEM_ZEROINIT = 0x0040;
constexpr uint32_t LPTR = LMEM_FIXED | LMEM_ZEROINIT;
void* LocalAlloc(uint32_t flags, size_t bytes);
void* LocalFree(void* block);

#pragma GCC visibility pop

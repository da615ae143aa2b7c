// BSTRs: a 32-bit byte length in front of the characters and a NUL after them, as the
// automation layer lays them out, so that SysStringLen needs no scan; and text variants.
#include "host/oleauto.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/utilcore/codepage.h"
#include "host/utilcore/memory.h"

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
  // Keeps prefix, characters and NUL together below 2 GB: the longest length let through is
  // 1073741820, a block of 2147483646 bytes.
  if (length > (0x7FFFFFFFu - sizeof(uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  auto* block =
      static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  // The prefix counts the characters' bytes only: "ab" stores 4 in a block of 10. The pointer
  // returned lies 4 bytes into that block, so it must go back through SysFreeString, not free.
  auto byteLength = static_cast<uint32_t>(bytes);
  std::memcpy(block, &byteLength, sizeof byteLength);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  // A null text with a length gives that many zero characters for the caller to fill. Length 0
  // skips both branches and still yields a real, empty BSTR.
  if (text && bytes)
    std::memcpy(chars, text, bytes);
  else if (bytes)
    std::memset(chars, 0, bytes);
  chars[length] = u'\0';
  return chars;
}

// Stops at the first NUL; text with NULs inside needs SysAllocStringLen.
BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  uint32_t length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

// Steps back over the prefix to the address malloc gave.
void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

uint32_t SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

// Overwrites without freeing, so a variant that already owns a BSTR goes through VariantClear
// instead.
void VariantInit(VARIANT* value) {
  if (value) *value = VARIANT{};
}

int32_t VariantClear(VARIANT* value) {
  if (!value) return 0;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  *value = VARIANT{};
  return 0;
}

// The caller owns the BSTR and frees it with VariantClear. A null text becomes an empty BSTR;
// VT_EMPTY comes back only when the allocation fails.
VARIANT MakeTextVariant(const char* text) {
  std::u16string wide = Util::Cp1252ToUtf16(text ? text : "");
  VARIANT value;
  value.bstrVal = SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
  value.vt = value.bstrVal ? VT_BSTR : VT_EMPTY;
  return value;
}

std::string VariantText(const VARIANT& value) {
  if (value.vt != VT_BSTR || !value.bstrVal) return {};
  return Util::Utf16ToCp1252(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)));
}

int32_t VarCmp(const VARIANT* left, const VARIANT* right, uint32_t /*locale*/, uint32_t /*flags*/) {
  if (!left || !right || left->vt == VT_EMPTY || right->vt == VT_EMPTY) return VARCMP_NULL;
  // A null BSTR compares as an empty text. The order is by UTF-16 code unit, so "B" (0x42) comes
  // before "a" (0x61) whatever the locale or flags.
  std::u16string_view a(left->bstrVal ? left->bstrVal : u"", SysStringLen(left->bstrVal));
  std::u16string_view b(right->bstrVal ? right->bstrVal : u"", SysStringLen(right->bstrVal));
  int compared = a.compare(b);
  return compared < 0 ? VARCMP_LT : compared > 0 ? VARCMP_GT : VARCMP_EQ;
}

// These blocks belong to the memory manager and BSTRs to malloc, so each must be released by its
// own function.
void* CoTaskMemAlloc(size_t size) { return Util::GetMemoryManager()->Allocate(size); }

void CoTaskMemFree(void* block) { Util::GetMemoryManager()->Free(block); }

void* LocalAlloc(uint32_t flags, size_t bytes) {
  // A request for 0 bytes is raised to 1, and the zeroing covers that same byte.
  void* block = Util::GetMemoryManager()->Allocate(bytes ? bytes : 1);
  if (block && (flags & LMEM_ZEROINIT)) std::memset(block, 0, bytes ? bytes : 1);
  return block;
}

// Null is the answer for success, also when there was nothing to free.
void* LocalFree(void* block) {
  if (block) Util::GetMemoryManager()->Free(block);
  return nullptr;
}

BSTR SysAllocStringFromCodePage(const char* text, uint32_t /*codePage*/) {
  // CP_ACP and CP_THREAD_ACP are both Windows-1252 here.
  std::u16string wide = Util::Cp1252ToUtf16(text ? text : "");
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

// Only reads the BSTR, which stays with the caller. The length comes from the prefix, so NULs
// inside do not cut the text short.
std::string BstrToHostText(BSTR text) {
  if (!text) return {};
  return Util::Utf16ToCp1252(std::u16string_view(text, SysStringLen(text)));
}

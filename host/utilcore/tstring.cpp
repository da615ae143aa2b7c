// The host string type's operations, compiled into the host library and into the module alike:
// every binary that uses the type compiles them in, as the host's own libraries do. The
// representation is shared bit for bit, so a string made in one may be released in the other.
#include "host/utilcore/tstring.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/memory.h"
#include "host/utilcore/resources.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "host/win.h"

namespace Util {
namespace {

constexpr uint16_t kMaxHolders = 0xFFFF;

TString::Rep* RepOf(char* chars) { return reinterpret_cast<TString::Rep*>(chars - 32); }

void WriteTrailingGuard(TString::Rep* rep) {
  uint32_t guard = kRepGuard;
  std::memcpy(reinterpret_cast<char*>(rep) + rep->blockSize - 4, &guard, 4);
}

size_t Room(const TString::Rep* rep) { return rep->blockSize - rep->overhead; }

size_t Characters(const TString::Rep* rep) { return rep->length ? rep->length - 1 : 0; }

bool IsStatic(const TString::Rep* rep) { return rep->flags & kRepFlagStatic; }

// A fresh representation: holder count 1, flags 0x01, overhead 36, empty; null when the
// memory cannot be had.
TString::Rep* NewRep(size_t requested) {
  size_t size = requested;
  auto* rep = static_cast<TString::Rep*>(TStringAllocatorMemAllocate(size));
  if (!rep) return nullptr;
  uint32_t head = 0x24010001;
  std::memcpy(rep, &head, 4);
  rep->length = 0;
  rep->blockSize = size;
  rep->guard = kRepGuard;
  WriteTrailingGuard(rep);
  return rep;
}

void FreeRep(TString::Rep* rep) { TStringAllocatorMemRelease(rep, rep->blockSize); }

void DropHolder(TString::Rep* rep) {
  if (IsStatic(rep)) return;
  if (rep->holders <= 1) {
    FreeRep(rep);
  } else {
    --rep->holders;
  }
}

// A private copy of a representation whose holder count is at its limit, so that the
// 16-bit count never wraps while the block is still in use.
TString::Rep* DuplicateRep(const TString::Rep* old) {
  TString::Rep* rep = NewRep(old->blockSize);
  if (!rep) return nullptr;
  size_t granted = rep->blockSize;
  std::memcpy(rep, old, old->blockSize - 4);
  rep->flags &= ~kRepFlagStatic;
  rep->holders = 1;
  rep->blockSize = granted;
  WriteTrailingGuard(rep);
  return rep;
}

// The shared empty representation lives in static storage: it is never counted or freed,
// and a module that is unloaded leaves nothing behind on the heap.
alignas(16) unsigned char g_emptyBlock[48];
TString::Rep* g_emptyRep = nullptr;

}  // namespace

size_t TStringCap(size_t wanted) {
  if (wanted <= 32) return 32;
  if (wanted <= 4096) {
    size_t cap = 64;
    while (cap < wanted) cap <<= 1;
    return cap;
  }
  return (wanted / 4096) * 4096 + 4096;
}

TString::Rep* TString::GetEmptyRep() {
  if (!g_emptyRep) {
    g_emptyRep = reinterpret_cast<TString::Rep*>(g_emptyBlock);
    uint32_t head = 0x24010001;
    std::memcpy(g_emptyRep, &head, 4);
    g_emptyRep->blockSize = 38;
    g_emptyRep->guard = kRepGuard;
    WriteTrailingGuard(g_emptyRep);
    g_emptyRep->flags = kRepFlagCreated | kRepFlagStatic;
    g_emptyRep->length = 1;
    g_emptyRep->Chars()[0] = '\0';
  }
  return g_emptyRep;
}

TString::TString() : m_chars(GetEmptyRep()->Chars()) {}

TString::TString(const char* text) : m_chars(nullptr) {
  if (!text || !*text) {
    m_chars = GetEmptyRep()->Chars();
    return;
  }
  size_t n = std::strlen(text);
  Rep* rep = NewRep((n + 38) & ~size_t{1});
  if (!rep) {
    m_chars = GetEmptyRep()->Chars();  // no memory: the empty string
    return;
  }
  std::memcpy(rep->Chars(), text, n + 1);
  rep->length = n + 1;
  m_chars = rep->Chars();
}

TString::TString(const char* text, size_t count) : m_chars(nullptr) {
  if (!text || !*text) {
    m_chars = GetEmptyRep()->Chars();
    return;
  }
  size_t m = count ? count : std::strlen(text);
  size_t copied = strnlen(text, m);
  Rep* rep = NewRep((m + 38) & ~size_t{1});
  if (!rep) {
    m_chars = GetEmptyRep()->Chars();
    return;
  }
  std::memcpy(rep->Chars(), text, copied);
  rep->Chars()[copied] = '\0';
  rep->length = copied + 1;
  m_chars = rep->Chars();
}

TString::TString(const TString& other) : m_chars(nullptr) { ShareFrom(other); }

TString::TString(TString&& other) noexcept : m_chars(other.m_chars) {
  other.m_chars = GetEmptyRep()->Chars();
}

TString::~TString() {
  if (m_chars) DropHolder(RepOf(m_chars));
}

void TString::ShareFrom(const TString& other) {
  if (!other.m_chars) {
    m_chars = nullptr;  // a copy of a null pointer stays null
    return;
  }
  Rep* rep = RepOf(other.m_chars);
  if (!IsStatic(rep)) {
    if (rep->holders == kMaxHolders) {
      TString::Rep* copy = DuplicateRep(rep);
      m_chars = copy ? copy->Chars() : GetEmptyRep()->Chars();
      return;
    }
    ++rep->holders;
  }
  m_chars = other.m_chars;
}

void TString::EnsureRep() {
  if (!m_chars) m_chars = GetEmptyRep()->Chars();
}

TString::Rep* TString::GetRep() const { return m_chars ? RepOf(m_chars) : GetEmptyRep(); }

TString& TString::operator=(const TString& other) {
  if (m_chars && m_chars == other.m_chars) return *this;
  if (!m_chars && !other.m_chars) return *this;
  Release();
  ShareFrom(other);
  return *this;
}

TString& TString::operator=(TString&& other) noexcept {
  if (this != &other) {
    if (m_chars) DropHolder(RepOf(m_chars));
    m_chars = other.m_chars;
    other.m_chars = GetEmptyRep()->Chars();
  }
  return *this;
}

TString& TString::operator=(const char* text) {
  if (text && text == m_chars) return *this;
  if (!text || !*text) {
    Release();
    return *this;
  }
  size_t n = std::strlen(text);
  if (!Reserve(true, n + 1)) return *this;  // no memory: the old text stays
  std::memmove(m_chars, text, n + 1);
  RepOf(m_chars)->length = n + 1;
  return *this;
}

void TString::Clear() {
  EnsureRep();
  Rep* rep = RepOf(m_chars);
  if (Characters(rep) == 0) return;
  if ((rep->holders > 1 || IsStatic(rep)) && !Reserve(true, 1)) {
    Release();  // no room of its own: the empty string, which is what was asked
    return;
  }
  rep = RepOf(m_chars);
  m_chars[0] = '\0';
  rep->length = 1;
}

void TString::Release() {
  if (m_chars) DropHolder(RepOf(m_chars));
  m_chars = GetEmptyRep()->Chars();
}

bool TString::Reserve(bool discard, size_t wanted) {
  EnsureRep();
  Rep* old = RepOf(m_chars);
  if (old->holders >= 2 || IsStatic(old)) {
    Rep* rep;
    if (!discard && !IsStatic(old)) {
      size_t w = std::max({wanted, static_cast<size_t>(old->length), size_t{1}});
      rep = NewRep(std::max(TStringCap(w) + kRepOverhead, static_cast<size_t>(old->blockSize)));
      if (!rep) return false;
      size_t granted = rep->blockSize;
      std::memcpy(rep, old, old->blockSize - 4);
      rep->flags &= ~kRepFlagStatic;
      rep->holders = 1;
      rep->blockSize = granted;
      WriteTrailingGuard(rep);
    } else {
      rep = NewRep((std::max(wanted, size_t{1}) + 37) & ~size_t{1});
      if (!rep) return false;
      rep->length = 1;
      rep->Chars()[0] = '\0';
    }
    DropHolder(old);
    m_chars = rep->Chars();
    return true;
  }
  if (wanted == 0 || wanted <= Room(old)) return true;
  size_t size = kRepOverhead + TStringCap(wanted);  // cap is a multiple of 16 already
  void* block = old;
  void* moved = GetMemoryManager()->Reallocate(block, size);
  if (!moved) return false;  // exhausted: the old block stays, and the caller must not grow
  Rep* rep = static_cast<Rep*>(moved);
  rep->blockSize = size;
  WriteTrailingGuard(rep);
  m_chars = rep->Chars();
  return true;
}

void TString::SetLength(size_t characters) { RepOf(m_chars)->length = characters + 1; }

bool TString::ReplaceAt(size_t pos, size_t cut, const char* replacement, size_t length) {
  std::string copy(replacement, length);  // the replacement may live in this very block
  size_t old = GetLength();
  size_t count = old - cut + length;
  if (!Reserve(false, std::max(old, count) + 1)) return false;
  std::memmove(m_chars + pos + length, m_chars + pos + cut, old - pos - cut + 1);
  std::memcpy(m_chars + pos, copy.data(), length);
  SetLength(count);
  return true;
}

TString& TString::Append(const TString& other) {
  size_t b = other.GetLength();
  if (b == 0) return *this;
  size_t a = GetLength();
  if (a == 0) return *this = other;
  std::string copy(other.c_str(), b);            // other may share or be this string
  if (!Reserve(false, a + b + 1)) return *this;  // no memory: the text stays as it was
  std::memcpy(m_chars + a, copy.data(), b);
  m_chars[a + b] = '\0';
  SetLength(a + b);
  return *this;
}

TString& TString::Append(const char* text) {
  if (!text || !*text) return *this;
  std::string copy(text);  // text may point into this block, which may move
  size_t a = GetLength();
  size_t n = copy.size();
  if (!Reserve(a == 0, a + n + 1)) return *this;
  std::memcpy(m_chars + a, copy.data(), n + 1);
  SetLength(a + n);
  return *this;
}

void TString::Format(TString format, ...) {
  va_list args;
  va_start(args, format);
  char* text = FormatStringV(format.c_str(), args);
  va_end(args);
  if (text) {
    *this = static_cast<const char*>(text);
    GetMemoryManager()->Free(text);
  }
}

TString TString::Mid(int64_t start, int64_t count) const {
  TString result;
  auto length = static_cast<int64_t>(GetLength());
  if (length == 0 || start < 0 || start >= length || (count < 1 && count != -1)) return result;
  int64_t n = count == -1 ? length - start : std::min(count, length - start);
  if (!result.Reserve(true, static_cast<size_t>(n) + 1)) return result;
  std::memcpy(result.m_chars, c_str() + start, static_cast<size_t>(n));
  result.m_chars[n] = '\0';
  result.SetLength(std::strlen(result.m_chars));
  return result;
}

bool TString::LoadStringA(HINSTANCE instance, short listId, short index) {
  SourceContext context("tstring", 1025,
                        "Util::TString<char,class Util::TStringAllocator<char> >::LoadStringA",
                        "bool Util::TString<char,class Util::TStringAllocator<char> >::"
                        "LoadStringA(struct HINSTANCE__ *,short,short)");
  Status status = Status::GetSucceeded();
  TString temp;
  status = GetResourceManager()->LoadIndString(instance, listId, index, temp, kResTypeStringList);
  if (status.Succeeded()) *this = temp;
  SourceContext report("tstring", 1039, context.Function(), context.Signature());
  LocalOps::ReportStatus(status, report);
  return status.Succeeded();
}

const char* TString::c_str() const { return m_chars ? m_chars : GetEmptyRep()->Chars(); }

size_t TString::GetLength() const { return Characters(GetRep()); }

char* TString::GetBuffer() {
  EnsureRep();
  if (!(RepOf(m_chars)->flags & kRepFlagWritable)) {
    if (!Reserve(false, 1)) return nullptr;
    RepOf(m_chars)->flags |= kRepFlagWritable;
  }
  return m_chars;
}

void TString::SyncLength() {
  EnsureRep();
  Rep* rep = RepOf(m_chars);
  if (IsStatic(rep)) return;
  rep->length = strnlen(m_chars, Room(rep) - 1) + 1;
}

bool operator==(const TString& a, const TString& b) {
  return CompareStrings(a.c_str(), b.c_str(), 0) == kEqual;
}

bool operator==(const TString& a, const char* b) {
  return CompareStrings(a.c_str(), b ? b : "", 0) == kEqual;
}

bool operator<(const TString& a, const TString& b) {
  return CompareStrings(a.c_str(), b.c_str(), 0) == kLess;
}

}  // namespace Util

using Util::TString;

TString TStringConcat(const TString& left, const TString& right) {
  TString result(left);
  size_t b = right.GetLength();
  if (b == 0) return result;
  size_t a = result.GetLength();
  if (a == 0) return right;
  if (!result.Reserve(false, a + b + 1)) return result;  // no memory: the left part
  std::memcpy(result.RawPointer() + a, right.c_str(), b + 1);
  result.SetLength(a + b);
  return result;
}

int32_t TStringReplaceAll(TString& s, const char* sought, const char* replacement,
                          Util::CaseSensitivity sensitivity) {
  if (!sought || !*sought) return 0;  // an empty sought text would match without end
  if (!replacement) replacement = "";
  size_t f = std::strlen(sought);
  size_t r = std::strlen(replacement);
  size_t start = 0;
  int32_t count = 0;
  for (;;) {
    const char* hit = Util::FindString(s.c_str(), sought, start, sensitivity);
    if (!hit) break;
    size_t pos = static_cast<size_t>(hit - s.c_str());
    size_t length = s.GetLength();
    if (pos < length && !s.ReplaceAt(pos, std::min(f, length - pos + 1), replacement, r)) break;
    ++count;
    start = pos + r;
  }
  return count;
}

void FormatTStringPositional(TString& out, TString format, va_list args) {
  out = format;
  const char* taken[10] = {};
  int highest = 0;
  size_t start = 0;
  for (;;) {
    const char* hit = Util::FindString(out.c_str(), "%", start, Util::kCaseSensitive);
    if (!hit) break;
    size_t pos = static_cast<size_t>(hit - out.c_str());
    char next = hit[1];
    if (next < '1' || next > '9') {
      start = pos + 1;
      continue;
    }
    int d = next - '0';
    while (highest < d) taken[++highest] = va_arg(args, const char*);
    const char* argument = taken[d];
    if (!argument) {
      start = pos + 1;
      continue;
    }
    size_t length = std::strlen(argument);
    if (!out.ReplaceAt(pos, 2, argument, length)) break;
    start = pos + length;
  }
}

void FormatTString(TString& out, TString format, ...) {
  va_list args;
  va_start(args, format);
  FormatTStringPositional(out, format, args);
  va_end(args);
}

TString FormatTString(TString format, ...) {
  TString out;
  va_list args;
  va_start(args, format);
  FormatTStringPositional(out, format, args);
  va_end(args);
  return out;
}

int64_t TokenizeTString(const TString& text, const char* delimiters, std::vector<TString>& tokens) {
  tokens.clear();
  const char* p = text.c_str();
  auto isDelimiter = [delimiters](char c) { return c && std::strchr(delimiters, c) != nullptr; };
  while (*p && isDelimiter(*p)) ++p;
  while (*p) {
    const char* begin = p;
    while (*p && !isDelimiter(*p)) ++p;
    tokens.emplace_back(begin, static_cast<size_t>(p - begin));
    while (*p && isDelimiter(*p)) ++p;
  }
  return static_cast<int64_t>(tokens.size());
}

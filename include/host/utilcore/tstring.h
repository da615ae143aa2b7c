// utilcore: the host string type and its free helpers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/win.h"

#pragma GCC visibility push(default)

namespace Util {

// An 8-bit string shared by holder count: a single pointer to the characters, which follow a
// 32-byte header in a block of the string allocator. Text is Windows-1252.
class TString {
 public:
  TString();
  TString(const char* text);  // NOLINT: host strings convert from C strings
  TString(const char* text, size_t count);
  TString(const TString& other);
  TString(TString&& other) noexcept;
  ~TString();

  TString& operator=(const TString& other);
  TString& operator=(TString&& other) noexcept;
  TString& operator=(const char* text);

  void Release();
  void Clear();
  // Makes the representation unique with room for wanted characters (the NUL included);
  // false when the memory cannot be had, the string then left as it was (possibly shared).
  bool Reserve(bool discard, size_t wanted);
  TString& Append(const TString& other);
  TString& Append(const char* text);
  TString& operator+=(const TString& other) { return Append(other); }
  TString& operator+=(const char* text) { return Append(text); }
  void Format(TString format, ...);
  TString Mid(int64_t start, int64_t count) const;
  bool LoadStringA(HINSTANCE instance, short listId, short index);

  const char* c_str() const;
  operator const char*() const { return c_str(); }  // NOLINT: the characters are the string
  size_t GetLength() const;
  bool IsEmpty() const { return GetLength() == 0; }
  // Writable access within the current room; the stored length is not changed. Null when a
  // shared representation cannot be copied.
  char* GetBuffer();
  // Sets the stored length after writing through GetBuffer (the text up to its NUL).
  void SyncLength();

  // The representation, for the operations of this type and for tests.
  struct Rep;
  Rep* GetRep() const;
  static Rep* GetEmptyRep();
  char* RawPointer() const { return m_chars; }

  // Stores the character count of a unique representation (callers write the text).
  void SetLength(size_t characters);
  // Replaces cut characters at pos by the replacement, moving the tail; false (nothing
  // changed) when the room cannot be had.
  bool ReplaceAt(size_t pos, size_t cut, const char* replacement, size_t length);

 private:
  void EnsureRep();
  void ShareFrom(const TString& other);
  char* m_chars;
};

struct TString::Rep {
  uint16_t holders;
  uint8_t flags;
  uint8_t overhead;
  uint8_t spare4[4];
  uint64_t length;  // including the NUL; 0 and 1 both mean empty
  uint64_t blockSize;
  uint32_t guard;
  uint8_t spare28[4];
  char* Chars() { return reinterpret_cast<char*>(this) + 32; }
};
static_assert(sizeof(TString::Rep) == 32, "the header is 32 bytes");
static_assert(sizeof(TString) == 8, "a host string is one pointer");

constexpr uint8_t kRepFlagCreated = 0x01;
constexpr uint8_t kRepFlagWritable = 0x04;
constexpr uint8_t kRepFlagStatic = 0x08;
constexpr uint8_t kRepOverhead = 36;
constexpr uint32_t kRepGuard = 0xFDFDFDFD;

// Room rounding used whenever a representation grows.
size_t TStringCap(size_t wanted);

bool operator==(const TString& a, const TString& b);
bool operator==(const TString& a, const char* b);
bool operator<(const TString& a, const TString& b);

}  // namespace Util

// Free helpers of the string type. When memory runs out, each leaves its output as far as it
// got: a concatenation is its left part, a replacement or formatting stops at the placeholder
// it could not fill.
Util::TString TStringConcat(const Util::TString& left, const Util::TString& right);
inline Util::TString operator+(const Util::TString& left, const Util::TString& right) {
  return TStringConcat(left, right);
}
int32_t TStringReplaceAll(Util::TString& s, const char* sought, const char* replacement,
                          Util::CaseSensitivity sensitivity);
// Positional formatting: "%1" to "%9" take the C-string arguments.
void FormatTString(Util::TString& out, Util::TString format, ...);
void FormatTStringPositional(Util::TString& out, Util::TString format, va_list args);
Util::TString FormatTString(Util::TString format, ...);
int64_t TokenizeTString(const Util::TString& text, const char* delimiters,
                        std::vector<Util::TString>& tokens);

#pragma GCC visibility pop

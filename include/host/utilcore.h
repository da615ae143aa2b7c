// utilcore: the host's utility library as the module calls it: the host string type's
// storage, status values, diagnostics with source contexts, string comparison, resources
// and INI files.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/codepage.h"
#include "host/win.h"

namespace Util {

// ---- memory -------------------------------------------------------------------------------

// The host memory manager. One heap serves allocate, reallocate and free, and the string
// allocator below, so a block from any of them may be given back to any other.
class IMemoryManager {
 public:
  virtual ~IMemoryManager() = default;
  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* block) = 0;
  // Resizes the block in place or moves it (contents kept); answers the block, or null when
  // the heap is exhausted, in which case the old block stays valid.
  virtual void* Reallocate(void*& block, size_t size) = 0;
  virtual size_t BlockSize(const void* block) = 0;
};

IMemoryManager* GetMemoryManager();

// The string allocator: the size may be raised; the caller records what it then holds.
void* TStringAllocatorMemAllocate(size_t& size);
void TStringAllocatorMemRelease(void* block, size_t size);

// ---- status -------------------------------------------------------------------------------

class Status {
 public:
  Status() = default;
  Status(int32_t code, std::string text) : m_code(code), m_text(std::move(text)) {}
  static Status GetSucceeded() { return Status(); }
  static Status Failure(int32_t code, std::string text) { return Status(code, std::move(text)); }
  bool Succeeded() const { return m_code == 0; }
  bool Failed() const { return m_code != 0; }
  int32_t GetCode() const { return m_code; }
  const std::string& GetText() const { return m_text; }

 private:
  int32_t m_code = 0;
  std::string m_text;
};

constexpr int32_t kStatusNullParameter = -6187;  // "Function parameter unexpectedly NULL ..."

// ---- diagnostics --------------------------------------------------------------------------

// Where a logged call comes from: source file (without folder and extension), line,
// function name and signature.
class SourceContext {
 public:
  SourceContext(const char* file, int line, const char* function, const char* signature);
  const std::string& File() const { return m_file; }
  int Line() const { return m_line; }
  const char* Function() const { return m_function; }
  const char* Signature() const { return m_signature; }

 private:
  std::string m_file;
  int m_line;
  const char* m_function;
  const char* m_signature;
};

enum LogLevel : int { kLevelInfo = 0, kLevelTrace = 1, kLevelWarning = 3, kLevelError = 4 };
enum LogEvent : int { kEventAssert = 4, kEventDiagnostic = 5, kEventFlow = 6, kEventData = 7 };

class Ops {
 public:
  // Writes one line to the host's log: level, event type, source and the formatted text.
  class MessageFunctor {
   public:
    MessageFunctor(Ops& ops, const SourceContext& context, int level, int eventType);
    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Write(const char* format, va_list args);

   private:
    Ops& m_ops;
    const SourceContext& m_context;
    int m_level;
    int m_eventType;
  };

  // A check that never stops the program: a failed one goes to the verification log.
  class AssertFunctor {
   public:
    AssertFunctor(Ops& ops, const char* file, int line, const char* function, const char* signature,
                  int level);
    bool CheckPointer(uint64_t value, const char* format, ...);
    bool CheckBool(bool value, const char* format, ...);
    bool CheckInt(int32_t value, const char* format, ...);
    bool operator()(const void* value, const char* format = "", ...);
    bool operator()(bool value, const char* format = "", ...);
    bool operator()(int32_t value, const char* format = "", ...);
    void ProcessAssertMessage(bool failed, const char* message, va_list args);

   private:
    Ops& m_ops;
    SourceContext m_context;
    int m_level;
  };

  // Reports a failed condition with its text; answers the condition.
  bool Verify(bool condition, const SourceContext& context, const char* text);
  void Log(int level, int eventType, const SourceContext& context, const std::string& text);
};

Ops& GetOps();

// Status reporting of a diagnostics scope.
class LocalOps {
 public:
  static void ReportStatus(const Status& status, const SourceContext& context);
};

#define LX_HERE ::Util::SourceContext(__FILE__, __LINE__, __func__, __PRETTY_FUNCTION__)

// printf into a buffer from the memory manager (free it there); null on a bad format.
char* FormatStringV(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- strings ------------------------------------------------------------------------------

enum StringCompareResult : int { kLess = -1, kEqual = 0, kGreater = 1 };
// Case flag 0 compares ignoring case (Windows-1252 letters), any other value exactly.
// Either way the result is a total order.
StringCompareResult CompareStrings(const char* a, const char* b, int caseFlag);

enum CaseSensitivity : int { kCaseInsensitive = 0, kCaseSensitive = 1 };
// The first occurrence of sought at or after index start, or null.
const char* FindString(const char* chars, const char* sought, size_t start,
                       CaseSensitivity sensitivity);
// The last occurrence of c, or null.
const char* ReverseFindCharacter(const char* chars, char c);
// Removes white space in place; answers the new length.
size_t TrimLeft(char* chars);
size_t TrimRight(char* chars);

// ---- the host string type -----------------------------------------------------------------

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
  void Reserve(bool discard, size_t wanted);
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
  // Writable access within the current room; the stored length is not changed.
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
  // Replaces cut characters at pos by the replacement, moving the tail.
  void ReplaceAt(size_t pos, size_t cut, const char* replacement, size_t length);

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

namespace Util {

// ---- fixed text fields of records ---------------------------------------------------------

// The text of a record's fixed field, which need not end with a NUL.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Text into a record's fixed field, cut to its room; the rest of the field is zeroed, so it
// always ends with a NUL. A null text empties the field.
template <size_t N>
void CopyToField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, strnlen(text, N - 1));
}

// The text of another fixed field (which need not end with a NUL) into this one.
template <size_t N, size_t M>
void CopyField(char (&field)[N], const char (&text)[M]) {
  std::memset(field, 0, N);
  size_t n = strnlen(text, M);
  std::memcpy(field, text, n < N - 1 ? n : N - 1);
}

}  // namespace Util

// Free helpers of the string type.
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

namespace Util {

// ---- resources ----------------------------------------------------------------------------

class IResourceManager {
 public:
  virtual ~IResourceManager() = default;
  virtual const LXResourceEntry* FindResource(HINSTANCE instance, uint32_t type, int32_t id) = 0;
  // One entry of a string list (resource type 319).
  virtual Status LoadIndString(HINSTANCE instance, short listId, short index, TString& out,
                               uint32_t type) = 0;
};

IResourceManager* GetResourceManager();

// ---- folders ------------------------------------------------------------------------------

class ReDirectFile {
 public:
  // 1 the program folder, 9 the data folder, 11 the log folder.
  static std::string GetDirectoryFromId(int id);
};

}  // namespace Util

// ---- INI files ------------------------------------------------------------------------------
// Windows semantics: sections and keys ignore case; an absent key gives the default.

DWORD _UtilGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                   char* buffer, DWORD size, const char* file);
int32_t _UtilGetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                                  const char* file);
BOOL _UtilWritePrivateProfileString(const char* section, const char* key, const char* value,
                                    const char* file);
// Full paths of the host's data INI ("lxw.ini") and debug INI ("lxwdebug.ini").
const char* GetLXDataIniFileName();
const char* GetLXDebugIniFileName();
// The installation folder (binaries and their data files).
const char* GetStartupDir();

// ---- files, paths and run-time libraries ------------------------------------------------------
// Paths accept backslashes and are found ignoring case, as on Windows.

// The room of a path buffer the engine hands over.
constexpr size_t kLXMaxPath = 4096;

// A file in a known folder.
struct FSSpec {
  std::string folder;  // with its trailing '/'
  std::string name;
};

// The parts of a path: drive (always empty here), folder with its trailing '/', base name and
// extension without its dot.
struct GluePathParts {
  std::string drive;
  std::string folder;
  std::string name;
  std::string ext;
};
GluePathParts GlueSplit(const char* path);
// Joins the parts again, with a dot before a non-empty extension.
std::string GlueMerge(const GluePathParts& parts);
// The file of that name in the program folder, or in the open company file's folder; a name
// that is already a full path stays as it is.
bool GlueMakeStartupFSSpec(const char* name, FSSpec* file);
bool GlueMakeDataFileFSSpec(const char* name, FSSpec* file);
// The full path of the file, in a block of the host memory manager (the caller frees it there).
char* GlueFSSpecToFullPathName(const FSSpec* file);

namespace Util {
// fopen with Windows modes ("r", "w+", "ab", "rt" ...). Files it creates are readable and
// writable by their owner only. A failed open is logged with the caller's source.
FILE* _LXfopen(const char* path, const char* mode, const SourceContext& source);
struct LXStatInfo {
  uint64_t size = 0;
  int64_t modified = 0;
  bool isFolder = false;
};
// 0 when the path exists (info, when given, receives its size and time).
int _LX_stat(const char* path, LXStatInfo* info = nullptr);

// The folder of the binary that holds the code at address (the module's own folder).
std::string GetBinaryFolder(const void* address);
// Opens a run-time library by absolute path, only when neither the file nor its folder can be
// changed by anyone but their owner, and that owner is the process owner or root. Null when
// refused or when it does not load.
void* LoadCheckedLibrary(const char* absolutePath);
void* GetLibraryEntry(void* library, const char* name);
void FreeCheckedLibrary(void* library);
}  // namespace Util

// 0 when the file was removed.
int LXunlink(const char* path);

// ---- the configuration engine ---------------------------------------------------------------
// Remote configuration values of the host, kept in "dce.ini" of the settings folder: plain
// values under [Values], grouped values under their group's section.
namespace FileSystem {

class DCE {
 public:
  // 2 when the configuration engine can answer.
  static int32_t GetConfigEngineStatus();
  // The value of a name; "" when it is not set.
  static std::string GetValue(const char* name);
  // A value of a group; false when it is not set.
  static bool GetValue2(const char* group, const char* key, std::string& value);
};

}  // namespace FileSystem

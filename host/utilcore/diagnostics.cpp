// Diagnostics of the host: the message and assertion functors, status reports and printf
// formatting into memory-manager buffers. Lines land in the host log (hostenv).
#include "host/utilcore/diagnostics.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/utilcore/memory.h"
#include "host/utilcore/status.h"

#include "hostenv/internal.h"

namespace Util {
namespace {

// "C:\src\base\record_store.cpp" and "src/base/record_store.cpp" both give "record_store".
std::string BareName(const char* file) {
  // A null file gives an empty name.
  std::string name = file ? file : "";
  size_t slash = name.find_last_of("/\\");
  // The folder goes first, so that a dot in it, as in "../src/a.cpp", cannot cut the name short.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Cuts at the first dot, not the last: "a.test.cpp" gives "a".
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Formats in two passes, one to measure and one to write, so the text has no fixed length limit.
// It reads args, so the caller must not use that list again without restarting it.
std::string FormatV(const char* format, va_list args) {
  if (!format) return {};
  // The measuring pass uses up the list it is given. It gets a copy so that args is still unread
  // for the second pass.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A formatting error gives the raw format string, so that the message is not lost altogether.
  if (n < 0) return format;
  // One character more than the text, because vsnprintf also writes a terminator. The resize below
  // drops it again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

// Null texts become empty ones, so that code which logs a context needs no null checks.
SourceContext::SourceContext(const char* file, int line, const char* function,
                             const char* signature)
    : m_file(BareName(file)),
      m_line(line),
      m_function(function ? function : ""),
      m_signature(signature ? signature : "") {}

// Does not ask Wants itself. The two functors ask before they format, while Verify and
// ReportStatus come here directly. The signature held by the context is not passed on to the log
// line.
void Ops::Log(int level, int eventType, const SourceContext& context, const std::string& text) {
  Host::WriteLogLine({level, eventType, context.File(), context.Line(), context.Function(), text});
}

bool Ops::Wants(int level) { return Host::LogWants(level); }

// Hands the condition back, so that a check can stand inside an if. A failure is logged at error
// level.
bool Ops::Verify(bool condition, const SourceContext& context, const char* text) {
  if (!condition) Log(kLevelError, kEventAssert, context, text ? text : "");
  return condition;
}

// The one shared instance, built on first use, so code that runs during static initialisation can
// log too.
Ops& GetOps() {
  static Ops ops;
  return ops;
}

Ops::MessageFunctor::MessageFunctor(Ops& ops, const SourceContext& context, int level,
                                    int eventType)
    : m_ops(ops), m_context(context), m_level(level), m_eventType(eventType) {}

void Ops::MessageFunctor::operator()(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void Ops::MessageFunctor::Write(const char* format, va_list args) {
  // Tested before formatting, so a message nobody wants costs no formatting work.
  if (!m_ops.Wants(m_level)) return;
  m_ops.Log(m_level, m_eventType, m_context, FormatV(format, args));
}

Ops::AssertFunctor::AssertFunctor(Ops& ops, const char* file, int line, const char* function,
                                  const char* signature, int level)
    : m_ops(ops), m_context(file, line, function, signature), m_level(level) {}

// Only logs. The check functions work out their result on their own, so a caller sees the same
// answer whether or not the level is wanted.
void Ops::AssertFunctor::ProcessAssertMessage(bool failed, const char* message, va_list args) {
  if (failed && m_ops.Wants(m_level))
    m_ops.Log(m_level, kEventAssert, m_context, FormatV(message, args));
}

// Takes the pointer as an integer. As with the other checks, true means that the value passed, and
// the format arguments are used only on failure.
bool Ops::AssertFunctor::CheckPointer(uint64_t value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(value == 0, format, args);
  va_end(args);
  return value != 0;
}

bool Ops::AssertFunctor::CheckBool(bool value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(!value, format, args);
  va_end(args);
  return value;
}

// Only zero fails; a negative value passes.
bool Ops::AssertFunctor::CheckInt(int32_t value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(value == 0, format, args);
  va_end(args);
  return value != 0;
}

// Pointers of other types land here and not in the bool overload, since C++ prefers the conversion
// to const void* over the one to bool.
bool Ops::AssertFunctor::operator()(const void* value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(value == nullptr, format, args);
  va_end(args);
  return value != nullptr;
}

bool Ops::AssertFunctor::operator()(bool value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(!value, format, args);
  va_end(args);
  return value;
}

bool Ops::AssertFunctor::operator()(int32_t value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProcessAssertMessage(value == 0, format, args);
  va_end(args);
  return value != 0;
}

// A successful status logs nothing. A failed one with code 5 and text "x" logs "status 5: x".
void LocalOps::ReportStatus(const Status& status, const SourceContext& context) {
  if (status.Failed())
    GetOps().Log(kLevelError, kEventDiagnostic, context,
                 "status " + std::to_string(status.GetCode()) + ": " + status.GetText());
}

// The buffer comes from the memory manager and passes to the caller, who must release it there.
// Null means a null format or a failed allocation.
char* FormatStringV(const char* format, va_list args) {
  if (!format) return nullptr;
  std::string text = FormatV(format, args);
  auto* buffer = static_cast<char*>(GetMemoryManager()->Allocate(text.size() + 1));
  if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

// Unlike FormatStringV, a null format gives an empty string here.
std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace Util

// utilcore: diagnostics with source contexts: the host's log, its checks and formatted texts.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "host/utilcore/status.h"

#pragma GCC visibility push(default)

namespace Util {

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

  // Whether a line of the level reaches the log (lxwdebug.ini [Log] Level; trace lines only
  // when it asks for them): callers check it before formatting anything.
  bool Wants(int level);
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

}  // namespace Util

#pragma GCC visibility pop

// Thin wrappers over the host's message functor.
#include "base/log.h"

#include <cstdarg>

namespace {

void Write(const Util::SourceContext& context, int level, int eventType, const char* format,
           va_list args) {
  if (!Util::GetOps().Wants(level)) return;
  Util::Ops::MessageFunctor functor(Util::GetOps(), context, level, eventType);
  functor.Write(format, args);
}

}  // namespace

void LogError(const Util::SourceContext& context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(context, Util::kLevelError, Util::kEventDiagnostic, format, args);
  va_end(args);
}

void LogProgress(const Util::SourceContext& context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(context, Util::kLevelInfo, Util::kEventFlow, format, args);
  va_end(args);
}

void LogWarning(const Util::SourceContext& context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(context, Util::kLevelWarning, Util::kEventDiagnostic, format, args);
  va_end(args);
}

void LogTrace(const Util::SourceContext& context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(context, Util::kLevelTrace, Util::kEventDiagnostic, format, args);
  va_end(args);
}

bool TraceWanted() { return Util::GetOps().Wants(Util::kLevelTrace); }

bool Verify(bool condition, const Util::SourceContext& context, const char* text) {
  return Util::GetOps().Verify(condition, context, text);
}

// The module's one doorway to the host's logger: errors go out at level 4 with event type 5,
// warnings at level 3 with event type 5, progress at level 0 with event type 6 (a conversion's
// completion at level 1 with event type 5), each with the source context of the caller.
#pragma once

#include "host/utilcore/diagnostics.h"

void LogError(const Util::SourceContext& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void LogProgress(const Util::SourceContext& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// A warning: level 3 with event type 5.
void LogWarning(const Util::SourceContext& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// A diagnostic trace (a conversion's completion entry, for one): level 1 with event type 5.
void LogTrace(const Util::SourceContext& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Whether trace lines reach the log (only when lxwdebug.ini asks): a caller whose arguments
// cost something to make checks it first.
bool TraceWanted();
// A failed check to the host's verification log; answers the condition.
bool Verify(bool condition, const Util::SourceContext& context, const char* text);

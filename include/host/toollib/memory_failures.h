// toollib: the host's answers to an exhausted heap.
#pragma once

#pragma GCC visibility push(default)

// The host's answers to an exhausted heap: MemFailAbort logs and ends the process,
// MemFailContinue logs and returns.
[[noreturn]] void MemFailAbort();
void MemFailContinue();

#pragma GCC visibility pop

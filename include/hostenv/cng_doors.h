// Test doors of the host's CNG: a call that fails with a chosen status, and a provider that
// reports another AES block length, so that every failure of a CNG caller can be reached. The
// shipped liblxhost.so has none of these: they are in the tests' variant of it alone.
#pragma once

#include <string>

#include "host/bcrypt.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// The nth call from now (1 = the next) of the named function ("BCryptEncrypt", ...) answers
// status without doing anything; an empty name switches the failure off.
void CngFailCall(const std::string& function, int nth, NTSTATUS status);
// The block length AES providers opened from now on report (0: the real 16).
void CngReportBlockLength(ULONG length);

}  // namespace Host

#pragma GCC visibility pop

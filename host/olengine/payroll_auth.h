// Where the installation's value of the payroll debug-settings code lies, and its making (for
// the tests' door).
#pragma once

#include <cstddef>
#include <string>

namespace PayrollAuth {

constexpr size_t kMaxCodeLength = 80;
constexpr size_t kKeySize = 32;

// <installation>/share/lorvanix/payroll-debug.auth
std::string FilePath();
// The file's line for the code.
bool MakeValueLine(const char* code, const unsigned char* salt, size_t saltSize, long iterations,
                   std::string& line);

}  // namespace PayrollAuth

// Where the installation's value of the payroll debug-settings code lies, its reading, and its
// making (for the tests' door).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace PayrollAuth {

constexpr size_t kMaxCodeLength = 80;
constexpr size_t kKeySize = 32;

// <installation>/share/lorvanix/payroll-debug.auth
std::string FilePath();

// The value: the iterations, the salt and the derived key.
struct Value {
  long iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> key;
};
// Reads the file's text ("pbkdf2-sha256$ITERATIONS$SALT$KEY", hexadecimal, a line end after it
// or not); false for a text that is not one or lies past the bounds.
bool ParseValue(const std::string& text, Value& value);
// The file's line for the code.
bool MakeValueLine(const char* code, const unsigned char* salt, size_t saltSize, long iterations,
                   std::string& line);

}  // namespace PayrollAuth

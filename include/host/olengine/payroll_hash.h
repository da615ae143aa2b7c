// olengine: the authorisation code of the payroll service's debug settings. No code is built
// in: each installation is given the salted PBKDF2-HMAC-SHA-256 of its code in the file
// "payroll-debug.auth" of the installation's share/lorvanix folder (one line
// "pbkdf2-sha256$ITERATIONS$SALT$KEY", salt and key in hexadecimal), which only its owner may
// change. A typed code is compared with it in constant time and never kept or logged.
#pragma once

#pragma GCC visibility push(default)

class OEPayrollHashMatch {
 public:
  // True when the code matches the installation's value; false for any other code, and when
  // no valid value is installed.
  static bool IsMatch(const char* code);
};

#pragma GCC visibility pop

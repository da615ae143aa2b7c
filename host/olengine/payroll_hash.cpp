// The authorisation code of the payroll service's debug settings, checked against the salted
// PBKDF2 value the installation was given; nothing of the code is kept or logged.
#include "host/olengine/payroll_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/utilcore/files.h"
#include "hostenv/folders.h"

#include "olengine/payroll_auth.h"

namespace PayrollAuth {
namespace {

// Checks a code by deriving a key from it with the stored salt and iteration count and comparing
// that with the stored key. IsMatch drives this: ReadValue fetches the file, ParseValue splits and
// bounds its fields, and Derive runs PBKDF2 with SHA-256. MakeValueLine goes the other way and
// produces a line in the form ParseValue reads, so the two must change together.
constexpr size_t kMaxFileSize = 1024;
constexpr long kMinIterations = 10000;
// Bounds the time one check can take and keeps the count within the int that Derive casts it to.
constexpr long kMaxIterations = 10000000;

bool Hex(const std::string& text, std::vector<unsigned char>& out) {
  out.clear();
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    // The isxdigit tests are needed because sscanf also takes a leading space or sign: " 5" would
    // otherwise pass as 5.
    if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1 ||
        !std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

std::string ToHex(const unsigned char* data, size_t size) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", data[i]);
    text += two;
  }
  return text;
}

// The installation's value; false when there is none or it is not one.
bool ReadValue(Value& value) {
  std::string path = FilePath();
  // Whoever can write this file decides which code matches, so one that others can change is
  // refused unread.
  if (Util::OthersCanChangeFile(path.c_str())) return false;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  char buffer[kMaxFileSize + 1] = {};
  // Reads one byte past the limit so that ParseValue sees an oversized file as too long; stopping
  // at the limit would pass a cut text off as complete.
  size_t n = std::fread(buffer, 1, kMaxFileSize + 1, in);
  std::fclose(in);
  return ParseValue(std::string(buffer, n), value);
}

bool Derive(const char* code, const std::vector<unsigned char>& salt, long iterations,
            unsigned char* key) {
  return PKCS5_PBKDF2_HMAC(code, static_cast<int>(std::strlen(code)), salt.data(),
                           static_cast<int>(salt.size()), static_cast<int>(iterations),
                           EVP_sha256(), static_cast<int>(kKeySize), key) == 1;
}

}  // namespace

bool ParseValue(const std::string& text, Value& value) {
  // Reset first, but a failure further on can leave some fields filled, so use value only after
  // true.
  value = Value();
  if (text.empty() || text.size() > kMaxFileSize) return false;
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t end = line.find('$', start);
    // Empty parts are kept, so a doubled '$' changes the count and fails the test for exactly
    // four.
    parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  char* end = nullptr;
  value.iterations = std::strtol(parts[1].c_str(), &end, 10);
  // Requires the number to use up its part: "20000x" stops at the x and fails. The key length
  // tested here is what lets IsMatch compare kKeySize bytes.
  return end && *end == '\0' && value.iterations >= kMinIterations &&
         value.iterations <= kMaxIterations && Hex(parts[2], value.salt) &&
         value.salt.size() >= 16 && value.salt.size() <= 64 && Hex(parts[3], value.key) &&
         value.key.size() == kKeySize;
}

std::string FilePath() { return Host::InstallDir() + "/share/lorvanix/payroll-debug.auth"; }

// The salt's length and the upper iteration limit are not checked here; a line that ParseValue is
// to accept needs 16 to 64 bytes of salt and at most kMaxIterations.
bool MakeValueLine(const char* code, const unsigned char* salt, size_t saltSize, long iterations,
                   std::string& line) {
  std::vector<unsigned char> s(salt, salt + saltSize);
  unsigned char key[kKeySize];
  if (!code || iterations < kMinIterations || !Derive(code, s, iterations, key)) return false;
  line = "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt, saltSize) + "$" +
         ToHex(key, kKeySize) + "\n";
  OPENSSL_cleanse(key, sizeof key);
  return true;
}

}  // namespace PayrollAuth

bool OEPayrollHashMatch::IsMatch(const char* code) {
  // Null, empty and overlong codes are turned away before the file is read or any key derived.
  if (!code || !*code || std::strlen(code) > PayrollAuth::kMaxCodeLength) return false;
  PayrollAuth::Value value;
  if (!PayrollAuth::ReadValue(value)) return false;
  unsigned char key[PayrollAuth::kKeySize];
  // CRYPTO_memcmp takes the same time wherever the keys differ, which an ordinary memcmp does not
  // promise.
  bool match = PayrollAuth::Derive(code, value.salt, value.iterations, key) &&
               CRYPTO_memcmp(key, value.key.data(), PayrollAuth::kKeySize) == 0;
  // Wiped on a match and a mismatch alike; OPENSSL_cleanse is used because a compiler may drop a
  // plain memset of a buffer about to go out of scope.
  OPENSSL_cleanse(key, sizeof key);
  return match;
}

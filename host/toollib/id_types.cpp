// Customer-id kinds of sign-on.
#include "host/toollib/id_types.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxUserId = 32;

std::string Trimmed(const char* text) {
  std::string t = text ? text : "";
  size_t b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = t.find_last_not_of(" \t");
  return t.substr(b, e - b + 1);
}

bool Put(char* text, size_t size, const std::string& value) {
  if (!text || size <= value.size()) return false;
  std::memcpy(text, value.c_str(), value.size() + 1);
  return true;
}

std::string Digits(const char* text) {
  std::string digits;
  for (const char* p = text; p && *p; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
  return digits;
}

bool OnlyDigitsDashesBlanks(const char* text) {
  for (const char* p = text; p && *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-' && *p != ' ') return false;
  return true;
}

}  // namespace

bool OFXUserIDType::IsValid(const char* text) const {
  std::string t = Trimmed(text);
  if (t.size() > kMaxUserId) return false;
  for (char c : t)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) return false;
  return true;
}

bool OFXUserIDType::Normalize(char* text, size_t size) const {
  if (!IsValid(text)) return false;
  return Put(text, size, Trimmed(text));
}

bool FederalIDOrSSNType::IsValid(const char* text) const {
  std::string t = Trimmed(text);
  if (t.empty()) return true;
  return OnlyDigitsDashesBlanks(t.c_str()) && Digits(t.c_str()).size() == 9;
}

bool FederalIDOrSSNType::Normalize(char* text, size_t size) const {
  if (!IsValid(text)) return false;
  std::string t = Trimmed(text);
  if (t.empty()) return Put(text, size, "");
  std::string d = Digits(t.c_str());
  bool employerForm = t.size() == 10 && t[2] == '-' && t.find('-', 3) == std::string::npos;
  std::string out = employerForm ? d.substr(0, 2) + "-" + d.substr(2)
                                 : d.substr(0, 3) + "-" + d.substr(3, 2) + "-" + d.substr(5);
  return Put(text, size, out);
}

// Account references, "<handle>:<routing>:<type>:<number>": bank handle in decimal, routing
// number (0-9 characters), account type (one digit), account number (1 to
// kMaxAccountNumberLength characters), no ':' inside; at most kMaxAcctRefLength characters, which
// every comparison of the account map keeps whole. A reference of a number of at most 26
// characters reads as it always did.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

namespace {

constexpr size_t kMaxRouting = 9;
constexpr size_t kMaxNumber = kMaxAccountNumberLength;

bool FieldOk(const char* text, size_t length, size_t max, bool mayBeEmpty) {
  if (length > max || (!mayBeEmpty && length == 0)) return false;
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == ':' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void Clear(uint16_t* handle, char routing[10], EBAccountType* type, char number[kMaxNumber + 1]) {
  if (handle) *handle = 0;
  if (routing) std::memset(routing, 0, 10);
  if (type) *type = kEBChecking;
  if (number) std::memset(number, 0, kMaxNumber + 1);
}

}  // namespace

bool EBCache::MakeAcctRefString(StretchyString& out, uint16_t handle, const char* routing,
                                EBAccountType type, const char* number) {
  out = "";
  const char* r = routing ? routing : "";
  const char* n = number ? number : "";
  if (!FieldOk(r, std::strlen(r), kMaxRouting, true) ||
      !FieldOk(n, std::strlen(n), kMaxNumber, false) || type < 0 || type > 9)
    return false;
  std::string text = std::to_string(handle) + ":" + r + ":" + std::to_string(type) + ":" + n;
  out = text.c_str();
  return true;
}

bool EBCache::MakeInvAcctRefString(StretchyString& out, uint16_t handle, const char* brokerId,
                                   EBAccountType type, const char* number) {
  return MakeAcctRefString(out, handle, brokerId, type, number);
}

bool EBCache::AcctRefToString(int32_t accountRef, StretchyString& out) {
  out = "";
  EBAcctSetupItem item{};
  if (!GetAcctSetupItem(accountRef, item)) return false;
  bool ok =
      MakeAcctRefString(out, item.bankHandle, item.routing, item.accountType, item.accountNumber);
  WipeSensitiveBuffer(item.accountNumber, sizeof item.accountNumber);
  WipeSensitiveBuffer(item.customerId, sizeof item.customerId);
  return ok;
}

bool EBCache::DecodeAcctRefString(const char* text, uint16_t* handle, char routing[10],
                                  EBAccountType* type, char number[kMaxNumber + 1]) {
  Clear(handle, routing, type, number);
  if (!text) return false;
  size_t length = strnlen(text, kMaxAcctRefLength + 1);
  if (length > kMaxAcctRefLength) return false;
  std::string s(text, length);
  size_t a = s.find(':');
  size_t b = a == std::string::npos ? a : s.find(':', a + 1);
  size_t c = b == std::string::npos ? b : s.find(':', b + 1);
  if (c == std::string::npos || a == 0 || a > 5) return false;
  uint32_t h = 0;
  for (size_t i = 0; i < a; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    h = h * 10 + static_cast<uint32_t>(s[i] - '0');
  }
  if (h > 0xFFFF) return false;
  std::string r = s.substr(a + 1, b - a - 1);
  std::string t = s.substr(b + 1, c - b - 1);
  std::string n = s.substr(c + 1);
  if (t.size() != 1 || t[0] < '0' || t[0] > '9') return false;
  if (!FieldOk(r.c_str(), r.size(), kMaxRouting, true) ||
      !FieldOk(n.c_str(), n.size(), kMaxNumber, false))
    return false;
  if (handle) *handle = static_cast<uint16_t>(h);
  if (routing) std::memcpy(routing, r.c_str(), r.size() + 1);
  if (type) *type = static_cast<EBAccountType>(t[0] - '0');
  if (number) std::memcpy(number, n.c_str(), n.size() + 1);
  return true;
}

// The metrics file "olbmtrc.ini": section [Accounts], one key per online account (the first
// 16 bytes of the SHA-256 of bank id, routing and account number, in hex), its value the
// account's type and service code.
#include "accounts/usage_metrics.h"

#include <cstdio>
#include <string>

#include "host/preflib.h"
#include "host/utilcore/ini.h"

#include "classic/center_state.h"
#include "crypto/toolkit/toolkit.h"

namespace {

constexpr uint32_t kKeyBytes = 16;

std::string DigestKey(const std::string& text) {
  TkAlgObject* digest = nullptr;
  uint8_t out[32] = {};
  uint32_t length = 0;
  bool ok = TkCreateAlgObject(&digest) == 0 && TkSetAlgInfo(digest, TkInfoSha256, nullptr) == 0 &&
            TkDigestInit(digest, nullptr, TkDigestChooser, nullptr) == 0 &&
            TkDigestUpdate(digest, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<uint32_t>(text.size()), nullptr) == 0 &&
            TkDigestFinal(digest, out, &length, sizeof out, nullptr) == 0 && length >= kKeyBytes;
  TkDestroyAlgObject(&digest);
  if (!ok) return "";
  std::string key;
  char hex[3];
  for (uint32_t i = 0; i < kKeyBytes; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", out[i]);
    key += hex;
  }
  return key;
}

}  // namespace

void RecordOnlineAccountMetric(uint32_t bankId, const char* accountNumber,
                               const char* routingNumber, short accountType, short serviceCode) {
  std::string numbers = std::to_string(bankId) + "|" + (routingNumber ? routingNumber : "") + "|" +
                        (accountNumber ? accountNumber : "");
  std::string key = DigestKey(numbers);
  WipeSensitiveBuffer(numbers.data(), numbers.size());
  char file[1024] = {};
  if (key.empty() || !LXGetMetricIniFileName(file)) return;
  std::string value =
      "type=" + std::to_string(accountType) + ";service=" + std::to_string(serviceCode);
  _UtilWritePrivateProfileString("Accounts", key.c_str(), value.c_str(), file);
}

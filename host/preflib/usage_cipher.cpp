// Usage data for the maker, enciphered under the installation's usage-data key of the token
// store; the key never leaves this function but as the cipher's key.
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/preflib.h"

namespace {

constexpr size_t kMinKeyLength = 32;

}  // namespace

Util::Status GetEncryptedDataToSendUsage(const Util::TString& text, Util::TString& out) {
  std::string key;
  if (!SimpleAuthTokenStore::GetInstance().GetSimpleAuthToken("UsageDataKey", key) ||
      key.size() < kMinKeyLength) {
    WipeSensitiveBuffer(key.data(), key.size());
    return Util::Status::Failure(kStatusNoDataAccessKey, "No usage-data key is kept.");
  }
  size_t length = text.GetLength();
  std::vector<char> sealed(64 + (length + 2) / 3 * 4 + 64, '\0');
  Util::Status status =
      EncryptSensitiveData(text.c_str(), length, reinterpret_cast<const unsigned char*>(key.data()),
                           key.size(), sealed.data(), sealed.size(), 0, kAESModeDefault);
  WipeSensitiveBuffer(key.data(), key.size());
  if (status.Succeeded()) out = sealed.data();
  return status;
}

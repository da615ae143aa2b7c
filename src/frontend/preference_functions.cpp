// The flat interface's preferences, configuration and logs: the front ends' own values in the
// company file (enciphered where asked), the bank-feeds configuration and remote switches, and
// the logs, posted only to the configured service and handed to usage tracking.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/featbridge.h"
#include "host/genprefstore.h"
#include "host/preflib.h"
#include "host/toollib/kill_switch.h"
#include "host/tracklib.h"

#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/boundary.h"
#include "base/sensitive_data.h"
#include "connect/rest_client.h"
#include "frontend/flat_texts.h"
#include "lxonline/frontend.h"

namespace {

constexpr const char* kWqmSection = "WQM_Instrumentation";
constexpr int32_t kDefaultCharacterLimit = 150;
constexpr int32_t kDefaultTopBanks = 4;
constexpr int32_t kInsightsEvent = 216;

std::string Text(const char* text) { return text ? text : ""; }

// Copies the text with its NUL into the buffer only when it fits; its length plus one.
int32_t CopyWhenFits(const std::string& text, char* buffer, uint32_t size) {
  if (buffer && text.size() < size) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size() + 1);
}

// A configured number, or the default when none is configured or reading it throws.
int32_t ConfiguredNumber(const char* key, int32_t fallback, const char* failure) {
  try {
    std::string value = KillSwitchHelper::getInstance()->GetKeyValueFromIniOrDCE(kWqmSection, key);
    return value.empty() ? fallback : std::atoi(value.c_str());
  } catch (...) {
    LogError(LX_HERE, "%s", failure);
    return fallback;
  }
}

}  // namespace

// ---- preferences ---------------------------------------------------------------------------

extern "C" LX_EXPORT int32_t GetUserDBPreferences(const char* key, char* buffer, uint32_t size) {
  return Guarded(LX_HERE, "AOLB::GetUserDBPreferences", int32_t{0}, [&] {
    std::string value = buffer && size ? std::string(buffer, strnlen(buffer, size)) : "";
    if (value.size() == size) value.clear();  // a buffer without its NUL holds no default
    Util::TString stored;
    if (DBPreferences::GetUserDBPreference(Text(key).c_str(), stored).Succeeded())
      value = stored.c_str();
    return CopyWhenFits(value, buffer, size);
  });
}

extern "C" LX_EXPORT void SetUserDBPreferences(const char* key, const char* value) {
  GuardedVoid(LX_HERE, "AOLB::SetUserDBPreferences",
              [&] { DBPreferences::SetUserDBPreference(Text(key).c_str(), Text(value).c_str()); });
}

extern "C" LX_EXPORT int32_t ReadPreferencesFromDB(const char* key, char* buffer, uint32_t size,
                                                   bool decrypt) {
  return Guarded(LX_HERE, "AOLB::ReadPreferencesFromDB", int32_t{0}, [&] {
    Util::TString stored;
    if (DBPreferences::GetCompanyDBPreference(Text(key).c_str(), stored).Failed())
      return int32_t{0};
    Util::TString value = stored;
    if (decrypt) {
      value.Clear();
      DecryptSensitiveString(stored, &value);  // a value that does not decipher reads as ""
    }
    std::string text = value.c_str();
    int32_t needed = CopyWhenFits(text, buffer, size);
    std::fill(text.begin(), text.end(), '\0');
    return needed;
  });
}

extern "C" LX_EXPORT void WritePreferencesToDB(const char* key, const char* value, bool encrypt) {
  GuardedVoid(LX_HERE, "AOLB::WritePreferencesToDB", [&] {
    Util::TString stored(Text(value).c_str());
    if (encrypt) {
      Util::TString cipher;
      if (EncryptSensitiveString(stored, &cipher).Failed() || cipher.IsEmpty()) {
        // Never the plain value in place of its cipher: the old value stays.
        LogError(LX_HERE,
                 "AOLB::WritePreferencesToDB: the value of %s cannot be enciphered; "
                 "nothing was stored",
                 Text(key).c_str());
        return;
      }
      stored = cipher;
    }
    DBPreferences::SetCompanyDBPreference(Text(key).c_str(), stored.c_str());
  });
}

extern "C" LX_EXPORT void SetHidePromotionMessagePref(int32_t hide) {
  GuardedVoid(LX_HERE, "AOLB::SetHidePromotionMessagePref", [hide] {
    DBPreferences::SetCompanyDBPreference("HIDE_AOLB_PROMOTIONAL_MESSAGE", hide ? "true" : "false");
  });
}

extern "C" LX_EXPORT char* GetAolbCustomizedCol() {
  std::string columns;
  GuardedVoid(LX_HERE, "AOLB::GetAolbCustomizedCol", [&] {
    if (PrefsTag* prefs = PrefGetPrefHandle()) columns = prefs->GetAolbCustomizedCol().c_str();
  });
  return LocalCopy(columns);  // the caller's, freed with LocalFree
}

extern "C" LX_EXPORT void SetAolbCustomizedCol(const char* value) {
  GuardedVoid(LX_HERE, "AOLB::SetAolbCustomizedCol", [value] {
    if (PrefsTag* prefs = PrefGetPrefHandle()) prefs->SetAolbCustomizedCol(Text(value).c_str());
  });
}

// ---- configuration -------------------------------------------------------------------------

extern "C" LX_EXPORT int32_t GetVellumarkConfigForBankFeeds(char* buffer, uint32_t size) {
  FeedsConfig config = DefaultFeedsConfig();
  GuardedVoid(LX_HERE, "AOLB::GetVellumarkConfigForBankFeeds",
              [&] { config = ReadFeedsConfig(FeedsConfigPath()); });
  return CopyWhenFits(FeedsConfigDocument(config), buffer, size);
}

extern "C" LX_EXPORT int32_t GetCharacterLimitRestrictionForKERNs() {
  return ConfiguredNumber("CharacterLimitFromKERNs", kDefaultCharacterLimit,
                          "WQM_Instrumentation: Exception in reading ini / DCE for "
                          "characterLimitFromKERNs");
}

extern "C" LX_EXPORT int32_t GetCountOfTopBankURLsRequired() {
  return ConfiguredNumber("CountOfTopBanksRequired", kDefaultTopBanks,
                          "WQM_Instrumentation: Exception in reading ini / DCE for "
                          "CountOfTopBankURLsRequired");
}

extern "C" LX_EXPORT bool IsWQMinstrumentationEnabled() {
  try {
    return KillSwitchHelper::getInstance()->IsFeatureEnabled(kWqmSection, "Enabled");
  } catch (...) {
    LogError(LX_HERE,
             "WQM_Instrumentation: Exception in reading ini / DCE for WQM Instrumentation "
             "enabled / disabled");
    return true;
  }
}

extern "C" LX_EXPORT bool IsLXRegisterTxnWithResolveEnabled() {
  return Guarded(LX_HERE, "AOLB::IsLXRegisterTxnWithResolveEnabled", true,
                 [] { return IsLXRegisterTransactionWithResolveEnabled(); });
}

// ---- logs ----------------------------------------------------------------------------------

extern "C" LX_EXPORT bool PostBankFeedsLogsToCloud(const char* address, const char* xmlLog) {
  return Guarded(LX_HERE, "AOLB::PostBankFeedsLogsToCloud", false, [&] {
    // The logs may name accounts and transactions: they go only to the configured service.
    FeedsConfig config = ReadFeedsConfig(FeedsConfigPath());
    if (!IsConfiguredLogAddress(Text(address), config["WebserviceUrl"])) {
      LogError(LX_HERE,
               "AOLB::PostBankFeedsLogsToCloud: the address is not the configured "
               "https service; nothing was sent");
      return false;
    }
    FeatBridgeForCall bridge;
    if (!bridge.Loaded()) return false;
    LogProgress(LX_HERE, "featbridge dll is loaded");
    auto send = bridge.Entry<FeatSendRequestPlainFn>(kFeatBridgeSendRequestPlain);
    std::string response;
    bool sent = send && send(Text(address).c_str(), Text(xmlLog).c_str(),
                             "Content-Type: application/xml", "POST", &response) == 0;
    bridge.Release();
    return sent;
  });
}

extern "C" LX_EXPORT void InsightsLogsToKPD(const char* logText) {
  GuardedVoid(LX_HERE, "AOLB::InsightsLogsToKPD", [logText] {
    if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
      tracker->LogEvent(kInsightsEvent, Text(logText).c_str(), 0);
  });
}

// The re-encryption of every personal value the module keeps in the company file with a new
// data access key: each room's pass in order (base's record kinds and maps, payments' alerts),
// all under the two keys given (KeyChangeScope), so that the store's own lookups of enciphered
// keys and the alerts' readers see both; the failure list and the usage event.
#include "shell/rekey.h"

#include <cstdio>

#include "host/toollib/kill_switch.h"

#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/record_store.h"
#include "base/reencryption.h"
#include "base/sensitive_data.h"
#include "base/usage_event.h"
#include "payments/alerts.h"
#include "setup/interview/page_secrets.h"

namespace {

constexpr int32_t kUsageEventCode = 242;

}  // namespace

unsigned char ReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey,
                                  Util::TString* failures) {
  if (failures) *failures = "";
  if (!oldKey || !newKey) return 0;
  return Guarded(LX_HERE, "ReEncryptOLBPIIData", static_cast<unsigned char>(0), [&] {
    bool setFlag = LXBStore::IsAccountHackDisabled() == 0;
    if (setFlag) LXBStore::DisableAccountHack();
    Util::TString list;
    bool result = true;
    {
      KeyChangeScope keys(oldKey, oldKeyLength, newKey);
      auto step = [&](bool ok, const char* label) {
        if (ok) return;
        result = false;
        list += label;
      };
      step(ReEncryptAccountMap(oldKey, oldKeyLength, newKey) != 0, "ReEncryptAccountMap");
      step(ReEncryptPinMapper(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptPinMapper");
      step(ReEncryptRecord301(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord301");
      step(ReEncryptRecord339(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord339");
      step(ReEncryptRecord303(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord303");
      step(ReEncryptRecord307(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord307");
      step(ReEncryptRecord306(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord306");
      step(ReEncryptRecord316(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord316");
      step(ReEncryptRecord327(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptRecord327");
      bool descriptors = true;
      for (unsigned short type : {956, 1003, 974, 976, 981, 982})
        descriptors = ReEncryptRecordDescs(type, oldKey, oldKeyLength, newKey) != 0 && descriptors;
      step(descriptors, " | ReEncryptRecordDescriptors");
      step(ReEncryptAlerts(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptAlerts");
      step(ReEncryptPageSecrets(oldKey, oldKeyLength, newKey) != 0, " | ReEncryptInterviewPages");
    }
    if (setFlag) LXBStore::EnableAccountHack();
    if (KillSwitchHelper::getInstance()->IsFeatureEnabled("AES256", "TrackingEnabled")) {
      const char* outcome = result ? "Success" : list.c_str();
      char params[600];
      std::snprintf(params, sizeof params, "trackMsg=%s", outcome);
      LogUsageEvent(kUsageEventCode, "AES256_MIGRATION", "", "ReEncryptOLBPIIData", params);
      LogProgress(LX_HERE, "AES256:ReEncryptOLBPIIData : %s ", outcome);
    }
    if (failures) *failures = list;
    return static_cast<unsigned char>(result ? 1 : 0);
  });
}

unsigned char ReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength,
                                  unsigned char* newKey) {
  return ReEncryptOLBPIIData(oldKey, oldKeyLength, newKey, nullptr);
}

unsigned char LXBReEncryptOLBPIIData(unsigned char* oldKey, ULONG oldKeyLength,
                                     unsigned char* newKey, char* failures, ULONG size) {
  Util::TString list;
  unsigned char result = ReEncryptOLBPIIData(oldKey, oldKeyLength, newKey, &list);
  if (failures && size) {
    std::snprintf(failures, size, "%s", list.c_str());
  }
  return result;
}

// The profile-and-branding adapter. Server addresses resolve in order of precedence: the test
// switch (test mode only), the accountant-access library (only an https address it gives is
// taken), the host's configuration value (the branding server's enciphered under a key from
// the settings), and the built-in address, which is a string list of the module rather than a
// constant of the code.
#include "connect/prof_brand_adapter.h"

#include <cstdio>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "accounts/profiles.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "base/test_adapter.h"
#include "connect/online_manager.h"
#include "payments/alerts.h"
#include "payments/online_payment.h"

namespace {

constexpr const char* kAcctAccessLibrary = "liblxacctaccess.so";
constexpr uint32_t kAcctAccessCaller = 0x4C584254;  // the number the library accepts
constexpr int32_t kUrlBufferSize = 100;
constexpr short kBuiltInBranding = 1;
constexpr short kBuiltInFISelect = 2;
constexpr short kBuiltInFIAdd = 3;
constexpr const char* kBrandingFile = "branding.ofx";
constexpr int kProgramFolder = 1;

using GetUrlFn = int32_t (*)(int32_t kind, char* buffer, int32_t size, uint32_t caller);

const char kAnchor = 0;

std::string& AcctAccessFolder() {
  static std::string folder = Util::GetBinaryFolder(&kAnchor);
  return folder;
}

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

LXBTest* TestSwitches() {
  LXBTest* test = ModuleTestAdapter().get();
  return test && test->IsQAMode() == 1 ? test : nullptr;
}

// The key the configured branding address is enciphered under: a setting, as the text the
// deployment enciphered with, at least 32 characters.
constexpr const char* kBrandingKeySection = "OFX";
constexpr const char* kBrandingKeyName = "BrandingAddressKey";
constexpr size_t kMinBrandingKeyLength = 32;
constexpr size_t kMaxAddressLength = 2083;

// The configured branding address: the cipher text of the stored personal data's cipher
// under the key setting. False when there is no key or the text does not decipher to an
// https address.
bool DecipherBrandingAddress(const std::string& text, std::string& url) {
  char key[256] = {};
  DWORD length = _UtilGetPrivateProfileString(kBrandingKeySection, kBrandingKeyName, "", key,
                                              sizeof key, GetLXDataIniFileName());
  bool ok = false;
  if (length >= kMinBrandingKeyLength && length < sizeof key - 1) {
    char plain[kMaxAddressLength + 1] = {};
    ok = DecryptSensitiveData(text.c_str(), text.size(), reinterpret_cast<unsigned char*>(key),
                              length, plain, sizeof plain, 0, kAESModeDefault)
             .Succeeded() &&
         IsHttps(plain);
    if (ok) url = plain;
  }
  WipeSensitiveBuffer(key, sizeof key);
  return ok;
}

// The address of the kind by the order of precedence; the test switch given by ask. An
// enciphered configuration value that cannot be read gives no address, rather than another.
short Resolve(OEString& url, short (LXBTest::*testSwitch)(OEString&), int kind,
              const char* configName, short builtIn, bool enciphered = false) {
  if (LXBTest* test = TestSwitches()) {
    OEString address;
    if ((test->*testSwitch)(address) && !address.IsEmpty()) {
      url = address;
      return 1;
    }
  }
  OEString fromLibrary;
  if (GetAcctAccessURL(kind, fromLibrary)) {
    url = fromLibrary;
    return 1;
  }
  std::string configured = FileSystem::DCE::GetValue(configName);
  if (!configured.empty() && enciphered) {
    std::string plain;
    if (!DecipherBrandingAddress(configured, plain)) {
      LogError(LX_HERE,
               "OLB::GetBrandingServerURL: %s does not decipher to an https address under the "
               "key [%s] %s",
               configName, kBrandingKeySection, kBrandingKeyName);
      return 0;
    }
    configured = plain;
  }
  if (configured.empty())
    configured = GetIndString(GetOnlineInstance(), StringList::kServerAddresses, builtIn).c_str();
  if (configured.empty()) return 0;
  url = configured.c_str();
  return 1;
}

constexpr int32_t kMigrationDone = 3;
constexpr int32_t kTagBillPayMessageSet = 212;
constexpr int32_t kTagBillPayMessageSetVersion = 213;

// The migration status of the bank's announced provider change; -1 when none is announced.
int32_t MigrationStatus(uint32_t bid) {
  std::unique_ptr<SPChangeInfo> change(SPChangeInfo::FindSPChangeInfo(bid));
  return change ? change->GetMigrationStatus() : -1;
}

// The host's model of a profile's payment-date model.
PmtDateModel HostModel(short profileModel) {
  switch (profileModel) {
    case 1:
      return kPmtDateModelDateAsGiven;
    case 2:
      return kPmtDateModelTwoDates;
    case 4:
      return kPmtDateModelTwoDatesBankLead;
    default:
      return kPmtDateModelSingleDate;
  }
}

}  // namespace

int GetAcctAccessURL(int kind, OEString& url) {
  return Guarded(LX_HERE, "OLB::GetAcctAccessURL", 0, [&]() -> int {
    const std::string& folder = AcctAccessFolder();
    if (folder.empty() || folder[0] != '/') return 0;
    void* library = Util::LoadCheckedLibrary((folder + "/" + kAcctAccessLibrary).c_str());
    if (!library) return 0;  // not installed
    int result = 0;
    auto get = reinterpret_cast<GetUrlFn>(Util::GetLibraryEntry(library, "LXA_GetURL"));
    char buffer[kUrlBufferSize + 1] = {};
    if (get && get(kind, buffer, kUrlBufferSize, kAcctAccessCaller) != 0) {
      buffer[kUrlBufferSize] = '\0';
      // A planted library must not send the engine elsewhere than to an https server.
      if (IsHttps(buffer)) {
        url = buffer;
        result = 1;
      }
    }
    Util::FreeCheckedLibrary(library);
    return result;
  });
}

void SetAcctAccessFolder(const char* folder) { AcctAccessFolder() = folder ? folder : ""; }

// The configured address comes enciphered; the built-in one is a plain setting, and the
// library's answer is taken as a plain https address like its others.
short LXBProfBrand::GetBrandingServerURL(OEString& url) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::GetBrandingServerURL", short{0}, [&] {
    return Resolve(url, &LXBTest::GetTestBrandingServerURL, kAcctAccessBranding,
                   "ENCRYPTED_BRANDING_SERVER_URL_config", kBuiltInBranding, true);
  });
}

short LXBProfBrand::GetFISelectURL(OEString& url) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::GetFISelectURL", short{0}, [&] {
    return Resolve(url, &LXBTest::GetTestFISelectURL, kAcctAccessFISelect, "FISELECT_URL_config",
                   kBuiltInFISelect);
  });
}

short LXBProfBrand::GetFIAddURL(OEString& url) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::GetFIAddURL", short{0}, [&] {
    return Resolve(url, &LXBTest::GetTestFIAddURL, kAcctAccessFIAdd, "FIADD_URL_config",
                   kBuiltInFIAdd);
  });
}

short LXBProfBrand::GetStartupBrandingPathName(OEString& path) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::GetStartupBrandingPathName", short{0}, [&] {
    std::string folder = Util::ReDirectFile::GetDirectoryFromId(kProgramFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string name = folder + kBrandingFile;
    std::FILE* file = Util::_LXfopen(name.c_str(), "rb", LX_HERE);
    if (!file) return short{0};
    std::fclose(file);
    path = name.c_str();
    return short{1};
  });
}

OEString LXBProfBrand::GetProductCode() { return OEString("LX"); }

OEString LXBProfBrand::GetProductVersion() {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::GetProductVersion", OEString(), [] {
    if (TestSwitches()) {
      char ini[8] = {};
      _UtilGetPrivateProfileString("Online", "SignonVersion", "", ini, sizeof ini,
                                   GetLXDataIniFileName());
      ini[4] = '\0';
      if (ini[0]) return OEString(ini);
    }
    const CLXSysVersion* version = GetCurrentSystemVersion();
    char text[24];
    std::snprintf(text, sizeof text, "%02d%02d", version ? version->major : 0,
                  version ? version->minor : 0);
    return OEString(text);
  });
}

OEString LXBProfBrand::GetPlatformCode() { return OEString("W"); }

short LXBProfBrand::SyncProfilesToAccounts() {
  ::SyncProfilesToAccounts();
  return 0;
}

EBStatus LXBProfBrand::NewBrandingInfo(OlBrandDetails* oldBranding, OlBrandDetails* newBranding,
                                       unsigned long bid) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::NewBrandingInfo", EBStatus{0}, [&]() -> EBStatus {
    auto bank = static_cast<uint32_t>(bid);
    if (MigrationStatus(bank) == kMigrationDone) return 0;
    EBStatus status = AppProfBrand::NewBrandingInfo(oldBranding, newBranding, bid);
    int32_t migration = MigrationStatus(bank);
    if (migration <= 0 || migration == kMigrationDone) return status;
    OLBMigrationAlert* existing = FindMigrationAlert(bank);
    if (OLBMigrationAlert::IsProcessed(existing) || !newBranding) return status;
    bool details = newBranding->HasSPChangeDetails();
    if (!details && oldBranding &&
        (oldBranding->GetFIProfileURL() != newBranding->GetFIProfileURL() ||
         oldBranding->GetBrenNPCFlag() != newBranding->GetBrenNPCFlag()))
      return 0;
    if (existing) return 1;
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    if (!manager) return 1;
    auto alert = std::make_unique<OLBMigrationAlert>(
        bank, OEString(newBranding->GetBrenBrandName().c_str()),
        OEString(details ? newBranding->GetSPChangeFinishText().c_str() : ""),
        OEString(details ? newBranding->GetSPChangeIntroText().c_str() : ""),
        OEString(newBranding->GetURL().c_str()), OEString(newBranding->GetCSPhone().c_str()));
    manager->AddAlert(alert.release(), true);  // the list owns it from here
    return 1;
  });
}

EBStatus LXBProfBrand::NewProfileInfo(OlProfileRs* oldProfile, OlProfileRs* newProfile,
                                      unsigned long bid, OEString& text) {
  return Guarded(LX_HERE, "OLB::LXBProfBrand::NewProfileInfo", EBStatus{0}, [&]() -> EBStatus {
    EBStatus status = AppProfBrand::NewProfileInfo(oldProfile, newProfile, bid, text);
    if (!oldProfile) return status;
    auto bank = static_cast<uint32_t>(bid);
    OLBMigrationAlert* waiting = FindMigrationAlert(bank);
    if (waiting && !waiting->IsProcessed() && !EBCache::MigrationInSession()) return 1;
    OEBillPayMessageSetV1* oldSet = oldProfile->GetBillPayMessageSetV1();
    OEBillPayMessageSetV1* newSet =
        newProfile &&
                newProfile->FindMsgSetVer(kTagBillPayMessageSet, kTagBillPayMessageSetVersion) >= 0
            ? newProfile->GetBillPayMessageSetV1()
            : nullptr;
    if (!oldSet || !newSet) return 0;
    if (!newSet->ValidateTag(OEBillPayMessageSetV1::kTagPmtDateModelValue)) return 0;
    if (oldSet->GetPmtDateModel() == newSet->GetPmtDateModel()) return 0;
    OnlinePayment::WarnUserOfPaymentModelChange(bank, HostModel(oldSet->GetPmtDateModel()),
                                                HostModel(newSet->GetPmtDateModel()));
    return 0;
  });
}

// The test-server switch and the test flags over the data INI.
#include "connect/olb_tools.h"

#include <string>

#include "host/formlib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"

namespace {

constexpr int32_t kForm = 4025;
constexpr int32_t kStatusObject = 4026;
constexpr int32_t kEnableCommand = 4027;
constexpr int32_t kDisableCommand = 4028;
constexpr DWORD kValueSize = 512;
constexpr uint32_t kEnabledColor = 8821596;  // red 92, green 155, blue 134
constexpr uint32_t kDisabledColor = 255;     // pure red

// The test servers are settings of the build.
const OLBTools::SwitchKey kKeys[OLBTools::kSwitchKeyCount] = {
    {"Online", "ConnlogLevel", "100"},
    {"Online", "SkipSecureURL", "Y"},
    {"OFX", "BrandingServerURL", "https://branding-test.brenvo.example/"},
    {"FISelect", "FISite", "https://fi-test.brenvo.example/select"},
    {"FISelect", "FISiteAdd", "https://fi-test.brenvo.example/add"},
    {"FISelect", "FIListURL", "https://fi-test.brenvo.example/filist.ini"},
};

std::string ReadFlag(const char* section, const char* key) {
  char value[kValueSize] = {};
  _UtilGetPrivateProfileString(section, key, "", value, kValueSize, GetLXDataIniFileName());
  return value;
}

bool IsOne(const char* section, const char* key) {
  return Util::CompareStrings(ReadFlag(section, key).c_str(), "1", 1) == Util::kEqual;
}

}  // namespace

const OLBTools::SwitchKey* OLBTools::SwitchKeys() { return kKeys; }

OLBTools::ServerZorbEnabler::ServerZorbEnabler() { ReadState(); }

int32_t OLBTools::ServerZorbEnabler::ProcessIniFile(int32_t action, const char* section,
                                                    const char* key, std::string& value) {
  switch (action) {
    case kRead: {
      char buffer[kValueSize] = {};
      DWORD length = _UtilGetPrivateProfileString(section, key, "", buffer, kValueSize,
                                                  GetLXDataIniFileName());
      value = buffer;
      return static_cast<int32_t>(length);
    }
    case kWrite:
      WriteIniFile(section, key, value.c_str());
      return 0;
    default:
      LogError(LX_HERE, "%s", "ServerZorbEnabler - action is not known and cannot be processed");
      return 0;
  }
}

void OLBTools::ServerZorbEnabler::WriteIniFile(const char* section, const char* key,
                                               const char* value) {
  if (!_UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName()))
    Verify(false, LX_HERE, "Failed to write the data to the ini file.");
}

void OLBTools::ServerZorbEnabler::ReadState() {
  uint8_t* flags[] = {&m_connLogLevel, &m_skipSecureUrl, &m_brandingServerUrl,
                      &m_fiSite,       &m_fiSiteAdd,     &m_fiListUrl};
  for (int i = 0; i < kSwitchKeyCount; ++i) {
    std::string value;
    *flags[i] = ProcessIniFile(kRead, kKeys[i].section, kKeys[i].key, value) > 0 ? 1 : 0;
  }
}

void OLBTools::ServerZorbEnabler::Enable() {
  for (const SwitchKey& k : kKeys) {
    std::string value = k.testValue;
    ProcessIniFile(kWrite, k.section, k.key, value);
  }
  ReadState();
}

void OLBTools::ServerZorbEnabler::Disable() {
  for (const SwitchKey& k : kKeys) {
    std::string empty;
    ProcessIniFile(kWrite, k.section, k.key, empty);
  }
  ReadState();
}

bool OLBTools::ServerZorbEnabler::IsEnabled() const {
  return m_fiSite && m_fiSiteAdd && m_fiListUrl && m_connLogLevel && m_skipSecureUrl &&
         m_brandingServerUrl;
}

void OLBTools::ServerZorbEnabler::UpdateUI(HWND form) {
  if (!FormWinGetObjHandle(form, kStatusObject)) {
    Verify(false, LX_HERE, "Failed to get handle to form object: SERVERZORB_STATUS");
  } else if (IsEnabled()) {
    FormMgrSetObjTitle(form, kStatusObject, "Enabled");
    FormWinSetObjColor(form, kStatusObject, kEnabledColor);
  } else {
    FormMgrSetObjTitle(form, kStatusObject, "Disabled");
    FormWinSetObjColor(form, kStatusObject, kDisabledColor);
  }
  SetMainWindowTitle(nullptr);
}

long OLBTools::ServerZorbEnabler::ServerZorbEnablerFormProc(HWND form, short event, int32_t object,
                                                            intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::ServerZorbEnablerFormProc", 0L, [&] {
    auto* enabler = static_cast<ServerZorbEnabler*>(FormWinGetRefCon(form));
    if (!enabler) {
      Verify(false, LX_HERE, "Failed to get pointer to ServerZorbEnabler.");
      return 0L;
    }
    if (event == kFormEventInit) {
      enabler->UpdateUI(form);
    } else if (event == kFormEventButton) {
      if (object == kEnableCommand) enabler->Enable();
      if (object == kDisableCommand) enabler->Disable();
      enabler->UpdateUI(form);
    }
    return 0L;
  });
}

bool OLBTools::IsServerZorbEnabled() {
  return Guarded(LX_HERE, "OLB::OLBTools::IsServerZorbEnabled", false,
                 [] { return ServerZorbEnabler().IsEnabled(); });
}

void OLBTools::LaunchServerZorbEnabler() {
  GuardedVoid(LX_HERE, "OLB::OLBTools::LaunchServerZorbEnabler", [] {
    ServerZorbEnabler enabler;  // lives until the dialog closes
    FormWinCreate(GetOnlineInstance(), kForm, &ServerZorbEnabler::ServerZorbEnablerFormProc,
                  &enabler, nullptr, nullptr, true, nullptr);
  });
}

bool OLBTools::IsOLBSetupLoggingEnabled(void* /*ignored*/) {
  return Guarded(LX_HERE, "OLB::OLBTools::IsOLBSetupLoggingEnabled", false,
                 [] { return IsOne("Online", "OLBSetupLogging"); });
}

bool OLBTools::IsTestFrameworkEnabled(void* /*ignored*/) {
  return Guarded(LX_HERE, "OLB::OLBTools::IsTestFrameworkEnabled", false,
                 [] { return IsOne("Online", "TestFramework"); });
}

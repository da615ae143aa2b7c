// Tools for testing online banking against the maker's test servers: the switch between the
// production and the test servers (six keys of the data INI, shown in a small dialog), and
// the setup-logging and test-framework flags. The switch only writes settings: the engine
// honours the test addresses while the test-access library says the installation is a test
// one, and nothing it writes turns TLS verification off.
#pragma once

#include <cstdint>
#include <string>

#include "host/win.h"

class LX_EXPORT OLBTools {
 public:
  // The six keys of the switch, in the order they are written: section, key and the value
  // Enable writes.
  struct SwitchKey {
    const char* section;
    const char* key;
    const char* testValue;
  };
  static constexpr int kSwitchKeyCount = 6;
  static const SwitchKey* SwitchKeys();

  class ServerZorbEnabler {
   public:
    enum Action : int32_t { kRead = 0, kWrite = 1 };

    // Reads the six keys.
    ServerZorbEnabler();
    virtual ~ServerZorbEnabler() = default;

    void Enable();
    void Disable();
    // All six keys are set (not empty).
    bool IsEnabled() const;
    // The procedure of form 4025; the enabler is the form's reference value.
    static long ServerZorbEnablerFormProc(HWND form, short event, int32_t object, intptr_t param);

   private:
    // Action 0 reads the key into value and answers its length; action 1 writes value and
    // answers 0; another action is refused.
    int32_t ProcessIniFile(int32_t action, const char* section, const char* key,
                           std::string& value);
    void WriteIniFile(const char* section, const char* key, const char* value);
    void ReadState();
    void UpdateUI(HWND form);

    // In this order: FISite, FISiteAdd, FIListURL, ConnlogLevel, SkipSecureURL,
    // BrandingServerURL.
    uint8_t m_fiSite = 0;
    uint8_t m_fiSiteAdd = 0;
    uint8_t m_fiListUrl = 0;
    uint8_t m_connLogLevel = 0;
    uint8_t m_skipSecureUrl = 0;
    uint8_t m_brandingServerUrl = 0;
  };

  // Whether the installation is switched to the test servers: all six keys set, whatever
  // their values. Read anew at each call.
  static bool IsServerZorbEnabled();
  // Shows the switch's dialog (form 4025) until the user closes it.
  static void LaunchServerZorbEnabler();
  // [Online] "OLBSetupLogging" / "TestFramework" of the data INI is exactly "1"; the argument
  // is not read.
  static bool IsOLBSetupLoggingEnabled(void* ignored);
  static bool IsTestFrameworkEnabled(void* ignored);
};

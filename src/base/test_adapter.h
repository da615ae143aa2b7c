// The engine's test switches. Most count only in test mode, which the test-access library in
// the module's own folder switches on; outside it every such switch gives its normal answer.
#pragma once

#include <memory>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/values.h"

class LXBTest : public AppTest {
 public:
  // The file name of the test-access library, looked for beside the module.
  static constexpr const char* kTestAccessLibrary = "liblxtestaccess.so";

  LXBTest();
  // Looks for the test-access library in that absolute folder instead.
  explicit LXBTest(std::string accessFolder);
  ~LXBTest() override = default;
  LXBTest(const LXBTest&) = delete;
  LXBTest& operator=(const LXBTest&) = delete;

  short LogPrintf(char* format, ...) override;
  short UseTestBanks() override;
  short IsBankBidATestBank(uint32_t bid) override;
  short GetTestBrandingServerURL(OEString& url) override;
  short GetTestFISelectURL(OEString& url) override;
  short GetTestFIAddURL(OEString& url) override;
  short GetTestFIListURL(OEString& url) override;
  short GetProfileUpdateInterval(short& interval) override;
  short GetBrandingUpdateInterval(short& interval) override;
  short GetNewSPNagInterval(short& interval) override;
  ForceRecoveryRetCode ForceErrorRecovery() override;
  short IsQAMode() override;
  short SkipSecureURL() override;
  short SkipSyncSessions() override;
  short SkipSyncWrappers() override;
  short SkipMarketingMessageSessions() override;
  short UseLiteSyncRefresh() override;
  short ForcePayeeSyncRefresh() override;
  short UseCertID() override;
  short UseSSLDistinguishedName() override;
  unsigned short GetLogLevel() override;
  short LogSendFile() override;
  using AppTest::GetLoggingInterval;
  // Days between logging sessions: 7 unless a test sets another.
  short GetLoggingInterval();

 private:
  short GatedYes(const char* section, const char* key);
  short GatedUrl(const char* section, const char* key, OEString& url);
  using IniFile = const char* (*)();
  short GatedInterval(IniFile file, const char* section, const char* key, short& interval);

  std::string m_accessFolder;
  void* m_hTestAccess = nullptr;  // set only while IsQAMode asks the library
};

// The module's test switches, made at module start and reset at stop (null meanwhile); the
// shell's module state refers to it.
std::unique_ptr<LXBTest>& ModuleTestAdapter();

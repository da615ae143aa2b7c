// The engine's test switches, read anew from the host's INI files on every question. The
// switches that bend security (test servers, SkipSecureURL) only report what the settings
// say; whoever acts on them keeps TLS verification on.
#include "base/test_adapter.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "host/preflib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/memory.h"
#include "host/win.h"

#include "base/boundary.h"

namespace {

// The caller number the test-access library accepts from this module.
constexpr uint32_t kTestAccessCaller = 0x4C584254;
using ValidateEntry = int32_t (*)(uint32_t caller);

constexpr DWORD kValueSize = 100;
constexpr DWORD kTestBanksSize = 8;
constexpr short kDefaultLoggingInterval = 7;
constexpr short kDefaultNagInterval = 1;

// Any object of the module: its address names the module's binary.
const char kModuleAnchor = 0;

// The INI files follow the settings folder, so each name is taken when it is read.
const char* DataIni() { return GetLXDataIniFileName(); }
const char* DebugIni() { return GetLXDebugIniFileName(); }

DWORD ReadValue(const char* file, const char* section, const char* key, char* buffer, DWORD size) {
  buffer[0] = 0;
  return _UtilGetPrivateProfileString(section, key, "", buffer, size, file);
}

bool IsYes(const char* text) { return text[0] == 'Y' || text[0] == 'y'; }

// The integer value of the text, as the C run time's atoi reads it, without overflow.
int32_t IntegerValue(const char* text) {
  long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

LXBTest::LXBTest() : m_accessFolder(Util::GetBinaryFolder(&kModuleAnchor)) {}

LXBTest::LXBTest(std::string accessFolder) : m_accessFolder(std::move(accessFolder)) {}

short LXBTest::LogPrintf(char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = Guarded(LX_HERE, "OLB::LXBTest::LogPrintf", static_cast<char*>(nullptr),
                       [&] { return Util::FormatStringV(format, args); });
  va_end(args);
  if (!text) return 1;
  GuardedVoid(LX_HERE, "OLB::LXBTest::LogPrintf", [&] {
    Util::SourceContext here = LX_HERE;
    Util::Ops::MessageFunctor log(Util::GetOps(), here, Util::kLevelInfo, Util::kEventFlow);
    log("%s", text);  // engine text is data, never a format again
  });
  Util::GetMemoryManager()->Free(text);
  return 1;
}

short LXBTest::UseTestBanks() {
  return Guarded(LX_HERE, "OLB::LXBTest::UseTestBanks", short{0}, [] {
    PrefsTag* prefs = PrefGetPrefHandle();
    if (prefs && prefs->GetCurrentFileIsSample()) return short{1};
    char value[kTestBanksSize];
    ReadValue(DebugIni(), "Online", "UseTestBanks", value, kTestBanksSize);
    return static_cast<short>(IsYes(value) ? 1 : 0);
  });
}

short LXBTest::IsBankBidATestBank(uint32_t bid) { return bid >= 19500 && bid <= 19999 ? 0 : 1; }

short LXBTest::GetTestBrandingServerURL(OEString& url) {
  return GatedUrl("OFX", "BrandingServerURL", url);
}

short LXBTest::GetTestFISelectURL(OEString& url) { return GatedUrl("FISelect", "FISite", url); }

short LXBTest::GetTestFIAddURL(OEString& url) { return GatedUrl("FISelect", "FISiteAdd", url); }

short LXBTest::GetTestFIListURL(OEString& url) { return GatedUrl("FISelect", "FIListURL", url); }

short LXBTest::GetProfileUpdateInterval(short& interval) {
  return GatedInterval(DataIni, "OFX", "ProfileUpdateInterval", interval);
}

short LXBTest::GetBrandingUpdateInterval(short& interval) {
  return GatedInterval(DataIni, "OFX", "BrandingUpdateInterval", interval);
}

short LXBTest::GetNewSPNagInterval(short& interval) {
  if (GatedInterval(DebugIni, "Online", "NewSPNagInterval", interval)) return 1;
  interval = kDefaultNagInterval;
  return 0;
}

ForceRecoveryRetCode LXBTest::ForceErrorRecovery() {
  return Guarded(LX_HERE, "OLB::LXBTest::ForceErrorRecovery", kNoForcedRecovery, [this] {
    if (!IsQAMode()) return kNoForcedRecovery;
    int32_t value = _UtilGetPrivateProfileInt("ONLINE", "ForceErrorRecovery", 0, DataIni());
    return value >= 0 && value <= 3 ? static_cast<ForceRecoveryRetCode>(value) : kNoForcedRecovery;
  });
}

short LXBTest::IsQAMode() {
  return Guarded(LX_HERE, "OLB::LXBTest::IsQAMode", short{0}, [this] {
    if (m_accessFolder.empty() || m_accessFolder[0] != '/') return short{0};
    std::string path = m_accessFolder + "/" + kTestAccessLibrary;
    m_hTestAccess = Util::LoadCheckedLibrary(path.c_str());
    if (!m_hTestAccess) return short{0};
    auto validate =
        reinterpret_cast<ValidateEntry>(Util::GetLibraryEntry(m_hTestAccess, "Validate"));
    short result = validate && validate(kTestAccessCaller) != 0 ? 1 : 0;
    Util::FreeCheckedLibrary(m_hTestAccess);
    m_hTestAccess = nullptr;
    return result;
  });
}

short LXBTest::SkipSecureURL() { return GatedYes("ONLINE", "SkipSecureURL"); }

short LXBTest::SkipSyncSessions() { return GatedYes("Online", "SkipSyncSessions"); }

short LXBTest::SkipSyncWrappers() { return GatedYes("Online", "SkipSyncWrappers"); }

short LXBTest::SkipMarketingMessageSessions() {
  return GatedYes("Online", "SkipMarketingMessageSessions");
}

short LXBTest::UseLiteSyncRefresh() { return GatedYes("Online", "UseLiteSyncRefresh"); }

short LXBTest::ForcePayeeSyncRefresh() { return GatedYes("Online", "ForcePayeeSyncRefresh"); }

short LXBTest::UseCertID() { return GatedYes("Online", "UseCertID"); }

short LXBTest::UseSSLDistinguishedName() { return GatedYes("Online", "UseDistName"); }

unsigned short LXBTest::GetLogLevel() {
  return Guarded(LX_HERE, "OLB::LXBTest::GetLogLevel", static_cast<unsigned short>(1), [] {
    return static_cast<unsigned short>(
        _UtilGetPrivateProfileInt("ONLINE", "ConnLogLevel", 1, DataIni()));
  });
}

short LXBTest::LogSendFile() { return GatedYes("Online", "LogSendFile"); }

short LXBTest::GetLoggingInterval() {
  short interval = kDefaultLoggingInterval;
  GatedInterval(DataIni, "Online", "LoggingInterval", interval);
  return interval;
}

short LXBTest::GatedYes(const char* section, const char* key) {
  return Guarded(LX_HERE, "OLB::LXBTest", short{0}, [&] {
    if (!IsQAMode()) return short{0};
    char value[kValueSize];
    ReadValue(DataIni(), section, key, value, kValueSize);
    return static_cast<short>(IsYes(value) ? 1 : 0);
  });
}

short LXBTest::GatedUrl(const char* section, const char* key, OEString& url) {
  return Guarded(LX_HERE, "OLB::LXBTest", short{0}, [&] {
    if (!IsQAMode()) return short{0};
    char value[kValueSize];
    if (ReadValue(DataIni(), section, key, value, kValueSize) == 0) return short{0};
    url = value;
    return short{1};
  });
}

short LXBTest::GatedInterval(IniFile file, const char* section, const char* key, short& interval) {
  return Guarded(LX_HERE, "OLB::LXBTest", short{0}, [&] {
    if (!IsQAMode()) return short{0};
    char value[kValueSize];
    if (ReadValue(file(), section, key, value, kValueSize) == 0) return short{0};
    interval = static_cast<short>(IntegerValue(value));
    return short{1};
  });
}

std::unique_ptr<LXBTest>& ModuleTestAdapter() {
  static std::unique_ptr<LXBTest> adapter;
  return adapter;
}

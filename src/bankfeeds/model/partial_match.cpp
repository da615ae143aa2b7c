// The partial-match tunings, read once from the data INI or the configuration engine.
#include "bankfeeds/model/partial_match.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "host/utilcore/dce.h"
#include "host/utilcore/ini.h"

#include "base/boundary.h"
#include "base/log.h"

namespace {

constexpr const char* kTuningSection = "AdvancedOnlineBanking";
constexpr const char* kPartialKey = "NumberOfTxnToShowForPartaillyMatchedTab";
constexpr uint32_t kDefaultPartialTxnToShow = 5;

bool g_partialRead = false;
uint32_t g_partialTxnToShow = kDefaultPartialTxnToShow;

}  // namespace

// A tuning of the partial-match view: the INI's number (-1 when absent), else the
// configuration engine's text read as a decimal number; kept when above minimum.
uint32_t ReadPartialMatchTuning(const char* key, uint32_t fallback, int32_t minimum,
                                const char* logText) {
  int32_t value = _UtilGetPrivateProfileInt(kTuningSection, key, -1, GetLXDataIniFileName());
  if (value == -1) {
    std::string text;
    if (FileSystem::DCE::GetValue2(kTuningSection, key, text) && !text.empty()) {
      errno = 0;
      char* end = nullptr;
      long number = std::strtol(text.c_str(), &end, 10);
      if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        LogError(LX_HERE, "%s", logText);
        return fallback;
      }
      value = static_cast<int32_t>(number);
    }
  }
  return value > minimum ? static_cast<uint32_t>(value) : fallback;
}

extern "C" uint32_t GetNumberOFPartialTxnToShow() {
  if (!g_partialRead) {
    const char* logText = "AOLB::GetNumberOFPartialTxnToShow::Unable to read DCE flag";
    g_partialTxnToShow = Guarded(LX_HERE, logText, kDefaultPartialTxnToShow, [&] {
      return ReadPartialMatchTuning(kPartialKey, kDefaultPartialTxnToShow, 1, logText);
    });
    g_partialRead = true;
  }
  return g_partialTxnToShow;
}

void ResetPartialTxnToShowForTest() {
  g_partialRead = false;
  g_partialTxnToShow = kDefaultPartialTxnToShow;
}

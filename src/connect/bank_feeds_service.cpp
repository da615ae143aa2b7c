// The partial-match tuning, read once from the data INI or the configuration engine, and the
// module's own bank-feeds service.
#include "connect/bank_feeds_service.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/toollib/kill_switch.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "connect/olb_bridge.h"
#include "core/boundary.h"
#include "core/log.h"

namespace {

// Answers how many partly matched transactions to show and whether advanced online banking is on,
// and routes bank-feed requests to the bridge through a replaceable service object. Both settings
// are read on first use and then kept in this namespace's variables, so a later change of
// configuration goes unnoticed until they are reset.
constexpr const char* kTuningSection = "AdvancedOnlineBanking";
constexpr const char* kPartialKey = "NumberOfTxnToShowForPartaillyMatchedTab";
constexpr uint32_t kDefaultPartialTxnToShow = 5;

bool g_advancedRead = false;
bool g_advancedEnabled = true;
bool g_partialRead = false;
uint32_t g_partialTxnToShow = kDefaultPartialTxnToShow;

CBankFeedsService g_ownService;
// Never null: Install puts the module's own service back when it is given null, so Get can
// dereference it unchecked.
CBankFeedsService* g_service = &g_ownService;

// A tuning of the partial-match view: the INI's number (-1 when absent), else the
// configuration engine's text read as a decimal number; kept when above minimum.
uint32_t ReadTuning(const char* key, uint32_t fallback, int32_t minimum, const char* logText) {
  // Since -1 stands for an absent key, an INI that really holds -1 also falls through to the
  // configuration engine.
  int32_t value = _UtilGetPrivateProfileInt(kTuningSection, key, -1, GetLXDataIniFileName());
  if (value == -1) {
    std::string text;
    if (FileSystem::DCE::GetValue2(kTuningSection, key, text) && !text.empty()) {
      // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
      // a good number.
      errno = 0;
      char* end = nullptr;
      long number = std::strtol(text.c_str(), &end, 10);
      // Text without leading digits leaves end at its start and is refused, while "12abc" reads as
      // 12. The range test guards the cast below where long is wider than 32 bits.
      if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        LogError(LX_HERE, "%s", logText);
        return fallback;
      }
      value = static_cast<int32_t>(number);
    }
  }
  // The minimum itself is excluded: with a minimum of 1 and a fallback of 5, a value of 2 is kept
  // but 1 gives 5. An absent setting is still -1 here and takes the fallback too.
  return value > minimum ? static_cast<uint32_t>(value) : fallback;
}

}  // namespace

extern "C" uint32_t GetNumberOFPartialTxnToShow() {
  if (!g_partialRead) {
    const char* logText = "AOLB::GetNumberOFPartialTxnToShow::Unable to read DCE flag";
    g_partialTxnToShow = Guarded(LX_HERE, logText, kDefaultPartialTxnToShow, [&] {
      return ReadTuning(kPartialKey, kDefaultPartialTxnToShow, 1, logText);
    });
    // Set whatever the read gave, so a failed read is not tried again and its default stays.
    g_partialRead = true;
  }
  return g_partialTxnToShow;
}

extern "C" bool IsAdvancedOnlineBankingEnabled() {
  if (!g_advancedRead) {
    g_advancedEnabled = Guarded(
        LX_HERE, "AOLB::IsAdvancedOnlineBankingEnabled::Unable to read the switch", true, [] {
          return KillSwitchHelper::getInstance()->IsFeatureEnabled("AdvancedOnlineBanking",
                                                                   "FeatureEnabled");
        });
    g_advancedRead = true;
  }
  return g_advancedEnabled;
}

void ResetPartialTxnToShowForTest() {
  // The switch's value needs no reset, because the next call overwrites it before returning it.
  g_advancedRead = false;
  g_partialRead = false;
  g_partialTxnToShow = kDefaultPartialTxnToShow;
}

bool CBankFeedsService::DownloadTransactions(int32_t accountRecNum, uint32_t /*bid*/,
                                             COLBWorkflowData& /*data*/) {
  if (accountRecNum < 0) return false;
  LogProgress(LX_HERE, "IDX::DownloadTransactions starts");
  return false;
}

bool CBankFeedsService::UpdateIdxTransactionState(const std::vector<Util::TString>& /*ids*/,
                                                  int16_t /*status*/) {
  return false;
}

void CBankFeedsService::FireAcquireAccountsRequest() { OLB_Bridge().FireAcquireAccountsRequest(); }

void CBankFeedsService::FireAcquireTransactionsRequest() {
  OLB_Bridge().FireAcquireTransactionsRequest();
}

void CBankFeedsService::LaunchStatusWidget() { OLB_Bridge().LaunchStatusWidget(); }

bool CBankFeedsService::IsFdpSupported(uint32_t bid) {
  return Guarded(LX_HERE, "IDX::IsFdpSupported::Unable to read DCE flag", false, [bid] {
    // Read as the statement rows' test of the same bank reads it.
    std::string key = std::to_string(bid) + ".isFDPSupported";
    // Bank 0 is answered without asking the switch. For bank 42 the key is "42.isFDPSupported".
    return bid != 0 && KillSwitchHelper::getInstance()->IsFeatureEnabled("OLBEWC_V2", key.c_str());
  });
}

CBankFeedsService& CBankFeedsService::Get() { return *g_service; }

// The service is borrowed, not owned: it must stay alive until another one, or null, is installed.
void CBankFeedsService::Install(CBankFeedsService* service) {
  g_service = service ? service : &g_ownService;
}

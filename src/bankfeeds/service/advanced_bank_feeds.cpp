// The advanced bank-feeds switches and tunings (read once per process: a change shows at the
// next start), the sign-in through the features bridge (loaded for each call, so a sign-in made
// in between shows at once), and the categorization of the downloaded transactions.
#include "bankfeeds/service/advanced_bank_feeds.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/featbridge.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/tracklib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"

#include "bankfeeds/model/partial_match.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bankfeeds/service/categorization_service.h"
#include "base/log.h"
#include "connect/rest_client.h"
#include "lxonline/entry_points.h"

namespace {

constexpr const char* kFeature = "AdvancedOnlineBanking";
constexpr const char* kFeatureKey = "FeatureEnabled";
constexpr uint32_t kDefaultDateThreshold = 14;
constexpr int32_t kTrackingEvent = 197;
constexpr int32_t kUncategorizedAccount = 1;

struct CachedSwitch {
  bool read = false;
  bool value = true;
};

CachedSwitch g_advanced;
CachedSwitch g_categorization;
CachedSwitch g_registerWithResolve;
bool g_thresholdRead = false;
uint32_t g_threshold = kDefaultDateThreshold;
bool (*g_categorize)() = nullptr;

bool Switch(CachedSwitch& cached, const char* part, const char* logText) {
  if (cached.read) return cached.value;
  try {
    KillSwitchHelper* helper = KillSwitchHelper::getInstance();
    cached.value = part ? helper->IsFeatureEnabled(kFeature, kFeatureKey, part)
                        : helper->IsFeatureEnabled(kFeature, kFeatureKey);
  } catch (...) {
    cached.value = true;
    LogError(LX_HERE, "%s", logText);
  }
  cached.read = true;
  return cached.value;
}

// A text of the bank as the service reads it: quotation marks and backslashes become blanks.
std::string Cleaned(std::string text) {
  for (char& c : text)
    if (c == '"' || c == '\\') c = ' ';
  return text;
}

const char* AccountTypeName(short type) {
  switch (type) {
    case kAccntTypeBank:
      return "CHECKING";
    case kAccntTypeCreditCard:
      return "CREDITCARD";
    case kAccntTypeOtherCurrentLiability:
      return "LINEOFCREDIT";
    default:
      return nullptr;
  }
}

void Track(const std::string& text) {
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogEvent(kTrackingEvent, text.c_str(), 0);
}

bool RunCategorization() {
  std::vector<CategorizationService::PairList> transactions;
  try {
    DQEWrapper query;
    bool ready = true;
    for (uint32_t column :
         {DQE::OLBTxnTxnId, DQE::OLBTxnAmount, DQE::OLBTxnCheckNum, DQE::OLBTxnPayee,
          DQE::OLBTxnMemo, DQE::OLBTxnAccountId, DQE::OLBTxnUserAccountId})
      ready = !query.SetSelect(column).Failed() && ready;
    if (!ready || query.DoQuery().Failed()) {
      LogError(LX_HERE, "%s",
               "AOLB::CategorizeAllTransactions::Exception while doing query to the database");
      return false;
    }
    std::map<uint32_t, short> accountTypes;
    try {
      for (const DQEResult* row = query.Current(); row; row = query.Next()) {
        if (!row->IsNull(6)) continue;  // an account is chosen already
        CategorizationService::PairList pairs;
        pairs.emplace_back("transaction_id", std::to_string(row->GetUnsignedLong(0)));
        pairs.emplace_back("amount", DMBalType(row->GetAmount(1)).GetString().c_str());
        pairs.emplace_back("reference_number", row->GetString(2).c_str());
        pairs.emplace_back("description", Cleaned(row->GetString(3).c_str()));
        pairs.emplace_back("memo", Cleaned(row->GetString(4).c_str()));
        uint32_t account = row->GetUnsignedLong(5);
        auto known = accountTypes.find(account);
        if (known == accountTypes.end())
          known =
              accountTypes.emplace(account, CAccnt(static_cast<int32_t>(account)).GetType()).first;
        if (const char* name = AccountTypeName(known->second))
          pairs.emplace_back("account_type_name", name);
        else
          Track("AOLB::CategorizeAllTransactions:Bank Account Type for transaction =" +
                std::to_string(known->second));
        transactions.push_back(std::move(pairs));
      }
    } catch (...) {
      LogError(LX_HERE, "%s",
               "AOLB::CategorizeAllTransactions::Exception while fetching uncategorized "
               "transactions from database");
      return false;
    }
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::CategorizeAllTransactions::Exception while doing query to the database");
    return false;
  }
  if (transactions.empty()) return true;

  size_t sent = transactions.size();
  CategorizationService service;
  CategorizationService::Result result = service.CategorizeTransaction(
      std::move(transactions), {{"domain", "business"}, {"locale", "en_US"}}, {});
  if (result.empty() || result.size() != sent) {
    LogError(LX_HERE, "%s",
             "AOLB::CategorizeAllTransactions::Exception while calling the "
             "CategorizationService.CategorizeTransaction API");
    return false;
  }
  LogProgress(LX_HERE, "%s",
              "AOLB::CategorizeAllTransactions::Storing the category returned by CAT service "
              "started");
  for (const auto& entry : result) {
    auto id = entry.find("transaction_id");
    auto category = entry.find("category");
    if (id == entry.end() || category == entry.end()) continue;
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(id->second.c_str(), &end, 10);
    int logId = static_cast<int>(number);
    if (end == id->second.c_str() || *end || errno == ERANGE || number < 0 || number > UINT32_MAX) {
      LogError(LX_HERE,
               "AOLB::CategorizeAllTransactions::Exception while loading/updating transaction "
               "with id = %d from the database ",
               logId);
      return false;
    }
    int32_t userAccount = kUncategorizedAccount;
    if (!category->second.empty()) {
      CAccnt named = FindAccntByName(category->second.c_str());
      if (named.IsValid()) userAccount = named.GetRecNum();
    }
    DMOnlineBanking::IDBOnlineBankingTxn txn;
    if (txn.Load(static_cast<uint32_t>(number)).Failed()) {
      LogError(LX_HERE,
               "AOLB::CategorizeAllTransactions::Exception while loading transaction with id = "
               "%d from the database ",
               logId);
      return false;
    }
    txn.SetUserAccountId(static_cast<uint32_t>(userAccount));
    if (txn.Update().Failed()) {
      LogError(LX_HERE,
               "AOLB::CategorizeAllTransactions::Exception while updating transaction with id = "
               "%d to the database ",
               logId);
      return false;
    }
  }
  LogProgress(LX_HERE, "%s",
              "AOLB::CategorizeAllTransactions::Storing the category returned by CAT service "
              "completed");
  return true;
}

}  // namespace

extern "C" bool IsAdvancedOnlineBankingEnabled() {
  return Switch(g_advanced, nullptr,
                "AOLB::IsAdvancedOnlineBankingEnabled::Unable to read DCE flag");
}

extern "C" bool IsCategorizationEnabled() {
  return Switch(g_categorization, "CategorizationEnabled",
                "AOLB::IsCategorizationEnabled::Unable to read DCE flag");
}

extern "C" bool IsLXRegisterTransactionWithResolveEnabled() {
  return Switch(g_registerWithResolve, "LXRegisterTxnWithResolve",
                "AOLB::IsLXRegisterTransactionWithResolveEnabled::Unable to read DCE flag");
}

extern "C" uint32_t GetDateThresholdForPartiallyMatched() {
  if (!g_thresholdRead) {
    const char* logText = "AOLB::GetDateThresholdForPartiallyMatched::Unable to read DCE flag";
    try {
      g_threshold = ReadPartialMatchTuning("DateThresholdForPartaillyMatchedTxn",
                                           kDefaultDateThreshold, 0, logText);
    } catch (...) {
      g_threshold = kDefaultDateThreshold;
      LogError(LX_HERE, "%s", logText);
    }
    g_thresholdRead = true;
  }
  return g_threshold;
}

void ResetAdvancedBankFeedsSettingsForTest() {
  g_advanced = {};
  g_categorization = {};
  g_registerWithResolve = {};
  g_thresholdRead = false;
  g_threshold = kDefaultDateThreshold;
  ResetPartialTxnToShowForTest();
}

std::string GetOAuth2HeaderCPP() {
  std::string result;
  try {
    FeatBridgeForCall bridge;
    if (!bridge.Loaded()) return result;
    std::string userId;
    if (auto getUser = bridge.Entry<FeatGetUserIdFn>(kFeatBridgeGetUserId)) {
      const char* id = getUser();
      if (id && *id) userId = id;
    }
    auto getHeader = bridge.Entry<FeatGetOAuth2HeaderFn>(kFeatBridgeGetOAuth2Header);
    if (getHeader && !userId.empty()) getHeader(&result, userId.c_str(), 0);
    if (result.empty()) {
      LogProgress(LX_HERE, "%s",
                  "AOLB::GetOAuth2Header::Failed to get signed-in state for the user. Please try "
                  "to sign-in again!");
      return result;
    }
    size_t last = result.find_last_not_of("\r\n");
    result.erase(last == std::string::npos ? 0 : last + 1);
    return result;
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::GetOAuth2Header::Exception while getting the OAuth2 header. Aborting.");
    return result;
  }
}

bool RefreshOAuth2Header() {
  bool answer = false;
  try {
    FeatBridgeForCall bridge;
    if (!bridge.Loaded()) return false;
    auto refresh = bridge.Entry<FeatRefreshOAuth2HeaderFn>(kFeatBridgeRefreshOAuth2Header);
    if (!refresh) return false;
    answer = refresh();
    return answer;
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::RefreshOAuth2Header::Exception while refreshing the OAuth2 header. Aborting.");
    return answer;
  }
}

extern "C" bool XPPLoginAOLB(unsigned char a, unsigned char b, unsigned char c, unsigned char d,
                             const char* text) {
  bool answer = false;
  try {
    FeatBridgeForCall bridge;
    if (!bridge.Loaded()) return false;
    auto prompt = bridge.Entry<FeatPromptUserToLoginFn>(kFeatBridgePromptUserToLogin);
    if (!prompt) return false;
    answer = prompt(a, b, c, d, text ? text : "");
    return answer;
  } catch (...) {
    LogError(LX_HERE, "%s", "AOLB::XPPLoginAOLB::Exception while showing up ROA helper. Aborting.");
    return answer;
  }
}

extern "C" bool CategorizeAllTransactions() {
  try {
    if (g_categorize) return g_categorize();
    return RunCategorization();
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::CategorizeAllTransactions::Exception while calling the "
             "CategorizationService.CategorizeTransaction API");
    return false;
  }
}

void SetDownloadCategorizer(bool (*categorize)()) { g_categorize = categorize; }

extern "C" LX_EXPORT int32_t LXBCategorizeAll() { return CategorizeAllTransactions() ? 1 : 0; }

// The categorization web service over the features bridge, loaded for each request and let go
// at its end. The endpoint is used only when it is an https address of the service domain:
// the request carries the user's bearer token. Texts of the host are Windows-1252 and go out as
// UTF-8 JSON; the categories come back in the host's code page.
#include "bankfeeds/service/categorization_service.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/featbridge.h"
#include "host/toollib/kill_switch.h"
#include "host/tracklib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/files.h"
#include "host/utilcore/guid.h"
#include "host/utilcore/json_reader.h"

#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/log.h"
#include "base/service_url.h"
#include "connect/rest_client.h"

namespace {

constexpr const char* kGroup = "AdvancedOnlineBanking";
constexpr const char* kSubgroup = "CategorizationService";
constexpr const char* kDefaultEndpoint = "https://categorization.brenvo.example/categorize/v1";
constexpr int32_t kDefaultRetries = 3;
constexpr int32_t kDefaultBatch = 500;
constexpr int32_t kDefaultTimeout = 10;
constexpr int32_t kTrackingEvent = 197;
// An answer holds a few members per transaction of a batch (500 by default, set by the DCE).
constexpr Util::DocumentBounds kAnswerBounds = {16u << 20, 16, 1000000};
// The application's identifiers on the service, settings of the data INI's
// [AdvancedOnlineBanking] or the remote configuration.
constexpr const char* kDefaultOfferingId = "Lorvanix.Desktop";
constexpr const char* kDefaultAppId = "5061290418273645091";

const char* const kReplyNames[] = {"transaction_id", "category_id", "category", "scheduleC_id",
                                   "scheduleC"};

// A setting as its text: false when the configuration engine has no value or fails.
bool Setting(const char* key, std::string& value) {
  try {
    return FileSystem::DCE::GetValue3(kGroup, kSubgroup, key, value);
  } catch (...) {
    value.clear();
    return false;
  }
}

// A numeric setting: the default for an empty value, and with the log line for one without
// digits or outside 32 bits.
int32_t NumberSetting(const Util::SourceContext& here, const char* key, int32_t fallback,
                      const char* logText) {
  std::string text;
  bool read = false;
  try {
    read = FileSystem::DCE::GetValue3(kGroup, kSubgroup, key, text);
  } catch (...) {
    LogError(here, "%s", logText);
    return fallback;
  }
  if (!read || text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  long long number = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
    LogError(here, "%s", logText);
    return fallback;
  }
  return static_cast<int32_t>(number);
}

std::string AppSetting(const char* key, const char* fallback) {
  std::string value = KillSwitchHelper::getInstance()->GetKeyValueFromIniOrDCE(kGroup, key);
  return value.empty() ? fallback : value;
}

// A header value goes out as one line: a setting with a line break or a control character
// cannot split the request.
std::string HeaderValue(std::string value) {
  for (char& c : value)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = ' ';
  return value;
}

std::string NewTransactionId() {
  std::string guid = Util::Guid::Create().ToString();
  std::string id;
  for (char c : guid)
    if (c != '{' && c != '}') id += c;
  return id;
}

nlohmann::ordered_json Object(const CategorizationService::PairList& pairs) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : pairs)
    object[Util::Cp1252ToUtf8(name)] = Util::Cp1252ToUtf8(value);
  return object;
}

void Track(const std::string& text) {
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogEvent(kTrackingEvent, text.c_str(), 0);
}

}  // namespace

std::string CategorizationService::GetServiceEndpoint() {
  std::string endpoint;
  if (!Setting("ServiceEndpoint", endpoint)) return kDefaultEndpoint;
  if (endpoint.empty()) return kDefaultEndpoint;
  // The request carries the user's token: it goes to the maker's service domain alone.
  std::string checked = ServiceUrl(endpoint);
  if (checked.empty()) {
    LogError(LX_HERE, "%s",
             "AOLB::GetServiceEndpoint::Unable to fetch categorization service endpoint from DCE");
    return kDefaultEndpoint;
  }
  return checked;
}

int32_t CategorizationService::GetMaximumRetries() {
  return NumberSetting(LX_HERE, "MaximumRetries", kDefaultRetries,
                       "AOLB::GetMaximumRetries::Unable to fetch maximum number of retries from "
                       "DCE");
}

int32_t CategorizationService::GetMaximumTransactionsInOneRequest() {
  return NumberSetting(LX_HERE, "MaximumTransactionsInOneRequest", kDefaultBatch,
                       "AOLB::GetMaximumTransactionsInOneRequest::Unable to fetch maximum number "
                       "of transactions that can be sent in one request from DCE");
}

int32_t CategorizationService::GetServiceTimeout() {
  return NumberSetting(LX_HERE, "ServiceTimeout", kDefaultTimeout,
                       "AOLB::GetServiceTimeout::Unable to fetch service timeout value from DCE");
}

std::string CategorizationService::ConvertRequestObjectToJson(
    const PairList& user, const PairList& context, const std::vector<PairList>& transactions,
    size_t first, size_t count) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  if (!user.empty()) document["user"] = Object(user);
  if (!context.empty()) document["context"] = Object(context);
  nlohmann::ordered_json batch = nlohmann::ordered_json::array();
  for (size_t i = first; i < first + count && i < transactions.size(); ++i)
    batch.push_back(Object(transactions[i]));
  document["transactions"] = std::move(batch);
  return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool CategorizationService::ParseJsonResponse(const std::string& reply, Result& result) {
  // A member's value that is not a string is written back as JSON, by a writer that recurses
  // as deep as the value nests: the answer is bounded before it is read.
  nlohmann::json document;
  Util::JsonReader::Refusal refused = Util::JsonReader::Read(reply, kAnswerBounds, document);
  if (refused.outOfBounds) {
    LogError(LX_HERE, "AOLB::CategorizationService::The answer is not read: %s",
             refused.why.c_str());
    return false;
  }
  try {
    if (refused) throw std::runtime_error(refused.why);
    const nlohmann::json& list = document.at("categorization");
    if (!list.is_array() && !list.is_object()) throw std::runtime_error("no list");
    for (const nlohmann::json& element : list) {
      std::map<std::string, std::string> entry;
      if (element.is_object()) {
        for (const char* name : kReplyNames) {
          auto found = element.find(name);
          if (found == element.end()) continue;
          std::string text = found->is_string() ? found->get<std::string>() : found->dump();
          entry[name] = Util::Utf8ToCp1252(text);
        }
      }
      result.push_back(std::move(entry));
    }
    return true;
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::CategorizationService::Unable to parse json response to get categories for "
             "the transactions");
    return false;
  }
}

bool CategorizationService::SendCategorizationRequest(std::string endpoint, std::string body,
                                                      std::string method, int32_t timeout,
                                                      std::string& reply, std::string& status) {
  FeatBridgeForCall library;
  try {
    if (!library.Loaded()) {
      LogError(LX_HERE, "%s", "AOLB::CategorizationService::Failed to load featbridge instance");
      return false;
    }
    auto send = library.Entry<FeatSendRequestWithHeadersFn>(kFeatBridgeSendRequestWithHeaders);
    if (!send) {
      LogError(LX_HERE, "%s",
               "AOLB::CategorizationService::Unable to fetch the function pointer to "
               "SendRequestWithTimeoutAndGetHttpStatusCodeAndResponseHeaders");
      return false;
    }
    int32_t attempts = GetMaximumRetries();
    std::string offering = HeaderValue(AppSetting("OfferingId", kDefaultOfferingId));
    std::string appId = HeaderValue(AppSetting("AppId", kDefaultAppId));
    for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
      std::string authorization = GetOAuth2HeaderCPP();
      if (authorization.empty()) return false;
      std::string headers = "Content-Type: application/json\n";
      headers += "brenvo_offeringId: " + offering + "\n";
      headers += "brenvo_appId: " + appId + "\n";
      headers += authorization + "\n";
      headers += "brenvo_tid: " + NewTransactionId();
      std::map<std::string, std::string> replyHeaders;
      // Wall time: the processor time of this thread says nothing of a network wait.
      auto start = std::chrono::steady_clock::now();
      int32_t outcome = send(endpoint.c_str(), body.c_str(), headers.c_str(), method.c_str(),
                             timeout, &reply, &replyHeaders, &status);
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      auto tid = replyHeaders.find("brenvo_tid");
      std::string replyId = tid == replyHeaders.end() ? std::string() : tid->second;
      Track("AOLB::Categorization Service called| Response: httpStatusCode=" + status +
            " brenvo_tid=" + replyId);
      if (outcome == kFeatRequestOk) {
        LogProgress(LX_HERE,
                    "AOLB::CategorizationService::Successfully completed the network call, "
                    "Attempt: %d, brenvo_tid = %s, Execution time for service call: %.6f seconds",
                    attempt, replyId.c_str(), seconds);
        return true;
      }
      if (status == "UNAUTHORIZED" && !RefreshOAuth2Header()) return false;
      LogError(LX_HERE,
               "AOLB::CategorizationService::Error in the service call. Attempt: %d, Error: %s, "
               "brenvo_tid = %s, Execution time for service call: %.6f seconds",
               attempt, status.c_str(), replyId.c_str(), seconds);
    }
    library.Release();
    LogError(LX_HERE, "%s",
             "AOLB::CategorizationService::Error in the service call. Exhausted all attempts. "
             "Aborting.");
    return false;
  } catch (...) {
    LogError(LX_HERE, "%s",
             "AOLB::CategorizationService::Exception in making the network call in the function: "
             "SendCategorizationRequest. Aborting.");
    return false;
  }
}

CategorizationService::Result CategorizationService::CategorizeTransaction(
    std::vector<PairList> transactions, PairList context, PairList user) {
  Result result;
  if (transactions.empty()) return result;
  std::string endpoint = GetServiceEndpoint();
  int32_t timeout = GetServiceTimeout();
  int32_t setting = GetMaximumTransactionsInOneRequest();
  // A batch below one transaction would never move on.
  size_t batch = static_cast<size_t>(setting < 1 ? kDefaultBatch : setting);
  for (size_t first = 0; first < transactions.size(); first += batch) {
    size_t count = std::min(batch, transactions.size() - first);
    std::string body = ConvertRequestObjectToJson(user, context, transactions, first, count);
    std::string reply;
    std::string status;
    if (!SendCategorizationRequest(endpoint, body, "POST", timeout, reply, status)) break;
    if (!ParseJsonResponse(reply, result)) break;
  }
  return result;
}

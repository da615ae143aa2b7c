// The client of the maker's transaction-categorization web service: downloaded transactions go
// in batches, each one POST of JSON over the features bridge with the user's sign-in, tried
// again on failure and after a renewed sign-in; the categories the service proposes come back
// in sending order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/win.h"

class LX_EXPORT CategorizationService {
 public:
  // Ordered name/value pairs of 8-bit text; each goes out as a JSON string member.
  using PairList = std::vector<std::pair<std::string, std::string>>;
  // One map per element of the replies' "categorization" arrays, holding those of
  // "transaction_id", "category_id", "category", "scheduleC_id" and "scheduleC" it carried.
  using Result = std::vector<std::map<std::string, std::string>>;

  // All transactions in batches; a failed batch ends the run with what came before it.
  Result CategorizeTransaction(std::vector<PairList> transactions, PairList context, PairList user);
  // One request, tried up to the setting's number of attempts; true with the reply's body.
  bool SendCategorizationRequest(std::string endpoint, std::string body, std::string method,
                                 int32_t timeout, std::string& reply, std::string& status);

  // The settings of [AdvancedOnlineBanking/CategorizationService] of the configuration
  // engine, read on every use.
  std::string GetServiceEndpoint();
  int32_t GetMaximumRetries();
  int32_t GetMaximumTransactionsInOneRequest();
  int32_t GetServiceTimeout();

  // The request document of transactions [first, first + count).
  std::string ConvertRequestObjectToJson(const PairList& user, const PairList& context,
                                         const std::vector<PairList>& transactions, size_t first,
                                         size_t count);
  // Appends the reply's maps; false when it is not JSON or holds no "categorization" array.
  bool ParseJsonResponse(const std::string& reply, Result& result);
};

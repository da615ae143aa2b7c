// The payroll service's protocol: the request of a send as JSON, and the reading of the
// service's answer, which comes from outside and is checked against fixed bounds: an answer
// past them is refused whole, with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/toollib/dates.h"

namespace PaySvc {

constexpr size_t kMaxAnswerSize = 1 << 20;
constexpr int kMaxAnswerDepth = 8;
constexpr size_t kMaxAnswerEntries = 100;  // responses, messages, service messages each
constexpr size_t kMaxTakenItems = 10000;
// Every value of the answer: the items taken and each entry's few members, with room to spare.
constexpr size_t kMaxAnswerValues = 100000;
constexpr size_t kMaxSummaryLength = 255;
constexpr size_t kMaxHeaderLength = 256;
constexpr size_t kMaxTextLength = 16384;
constexpr size_t kMaxKeyLength = 64;

struct SentItem {
  std::string id;  // the company file's id and the item's
  int32_t line = 0;
  std::string description;  // Windows-1252
  int64_t amountCents = 0;
};

// The request: the service ID, the PIN, the company file and the items, as UTF-8 JSON. The
// caller wipes it once it is sent.
std::string BuildSendRequest(const std::string& serviceId, const std::string& pin,
                             const std::string& company, int32_t type,
                             const std::vector<SentItem>& items);

struct AnswerResponse {
  int32_t type = 0;
  int32_t responseType = 0;
  std::string summary;  // Windows-1252, as every text below
  std::string detail;
};

struct AnswerMessage {
  std::string header;
  std::string body;
};

struct AnswerServiceMessage {
  std::string key;
  bool promotion = false;
  std::string header;
  std::string fileName;
  std::string body;
  std::string link;
  DateType32 first;
  DateType32 second;
  int32_t contexts = 3;
};

struct PayrollAnswer {
  bool accepted = false;
  std::vector<std::string> taken;  // ids of the items the service took
  DateType32 accessDate;
  std::string taxTable;  // a newer tax table the service offers ("" none)
  bool closeSendCenter = false;
  std::vector<AnswerResponse> responses;
  std::vector<AnswerMessage> messages;
  std::vector<AnswerServiceMessage> serviceMessages;
};

// Reads the answer; false, with why in words, when it is not one or lies past the bounds.
bool ReadPayrollAnswer(const std::string& text, PayrollAnswer& answer, std::string& why);

}  // namespace PaySvc

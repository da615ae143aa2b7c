// The payroll service's JSON: the request a send posts and the answer it reads back.
#include "paysvc/payroll_answer.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/json_reader.h"

namespace PaySvc {
namespace {

constexpr int32_t kTypeVendorPayments = 1;
constexpr int32_t kTypePayrollData = 2;
constexpr int32_t kResponseMessage = 2;
constexpr int32_t kResponseVendorStatus = 9;

// The response types whose items are titled from their summary (1 account status, 2 a message,
// 4 a reply, 5 to 7 and 9 statuses, 11 a payroll warning); any other is read as a message, so
// that its summary shows (8 would pose as a message of the service's list).
int32_t ShownResponseType(int32_t type) {
  switch (type) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 11:
      return type;
    default:
      return kResponseMessage;
  }
}

using nlohmann::json;

// Reads one answer; each check names what it refused.
class Reader {
 public:
  explicit Reader(std::string& why) : m_why(why) {}

  bool Fail(const std::string& why) {
    m_why = why;
    return false;
  }

  // A text member (absent: ""), at most limit characters once in the host's code page.
  bool Text(const json& object, const char* name, size_t limit, std::string& out) {
    out.clear();
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return Fail(std::string("\"") + name + "\" is not a text");
    out = Util::Utf8ToCp1252(it->get_ref<const std::string&>());
    if (out.size() > limit)
      return Fail(std::string("\"") + name + "\" is longer than " + std::to_string(limit) +
                  " characters");
    return true;
  }

  bool Integer(const json& object, const char* name, int64_t low, int64_t high, int64_t fallback,
               int64_t& out) {
    out = fallback;
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number_integer() || it->get<int64_t>() < low || it->get<int64_t>() > high)
      return Fail(std::string("\"") + name + "\" is not a number from " + std::to_string(low) +
                  " to " + std::to_string(high));
    out = it->get<int64_t>();
    return true;
  }

  bool Bool(const json& object, const char* name, bool& out) {
    out = false;
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_boolean()) return Fail(std::string("\"") + name + "\" is not true or false");
    out = it->get<bool>();
    return true;
  }

  // "YYYY-MM-DD"; absent or "" is the null date.
  bool Date(const json& object, const char* name, DateType32& out) {
    out = NullDate();
    std::string text;
    if (!Text(object, name, 10, text)) return false;
    if (text.empty()) return true;
    int y = 0;
    int m = 0;
    int d = 0;
    char extra = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 ||
        !DateType32(m, d, y).IsValid())
      return Fail(std::string("\"") + name + "\" is not a date");
    out = DateType32(m, d, y);
    return true;
  }

  // The array member's objects (absent: none), at most kMaxAnswerEntries.
  bool Objects(const json& object, const char* name, std::vector<const json*>& out) {
    out.clear();
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_array()) return Fail(std::string("\"") + name + "\" is not a list");
    if (it->size() > kMaxAnswerEntries)
      return Fail(std::string("\"") + name + "\" holds more than " +
                  std::to_string(kMaxAnswerEntries) + " entries");
    for (const json& each : *it) {
      if (!each.is_object()) return Fail(std::string("an entry of \"") + name + "\" is no object");
      out.push_back(&each);
    }
    return true;
  }

 private:
  std::string& m_why;
};

// The host text as a JSON string, escaped, appended to out (which has the room: it does not
// move, leaving no copy behind).
void AppendJsonText(std::string& out, const std::string& cp1252) {
  std::string utf8 = Util::Cp1252ToUtf8(cp1252);
  out += '"';
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  WipeSensitiveBuffer(utf8.data(), utf8.size());
}

}  // namespace

std::string BuildSendRequest(const std::string& serviceId, const std::string& pin,
                             const std::string& company, int32_t type,
                             const std::vector<SentItem>& items) {
  json list = json::array();
  for (const SentItem& item : items)
    list.push_back({{"id", item.id},
                    {"line", item.line},
                    {"description", Util::Cp1252ToUtf8(item.description)},
                    {"amountCents", item.amountCents}});
  json rest = {{"company", company},
               {"requests", json::array({{{"type", type}, {"items", list}}})}};
  // The ID and the PIN are written here, not by the JSON library, so that no copy of them is
  // left behind unwiped; the caller wipes the request.
  std::string tail = "," + rest.dump().substr(1);
  std::string body;
  // Each host character is at most three bytes of UTF-8, each byte at most six escaped.
  body.reserve(32 + 18 * (serviceId.size() + pin.size()) + tail.size());
  body = "{\"serviceId\":";
  AppendJsonText(body, serviceId);
  body += ",\"pin\":";
  AppendJsonText(body, pin);
  body += tail;
  return body;
}

bool ReadPayrollAnswer(const std::string& text, PayrollAnswer& answer, std::string& why) {
  answer = PayrollAnswer();
  Reader r(why);
  json doc;
  Util::JsonReader::Refusal refused =
      Util::JsonReader::Read(text, {kMaxAnswerSize, kMaxAnswerDepth, kMaxAnswerValues}, doc);
  if (refused.outOfBounds) return r.Fail("the answer is refused: " + refused.why);
  if (refused) return r.Fail("the answer is not JSON");
  if (!doc.is_object()) return r.Fail("the answer is not a JSON object");

  std::string status;
  if (!r.Text(doc, "status", 16, status)) return false;
  if (status != "accepted" && status != "refused")
    return r.Fail("the answer's status is neither \"accepted\" nor \"refused\"");
  answer.accepted = status == "accepted";
  if (!r.Date(doc, "accessDate", answer.accessDate) ||
      !r.Text(doc, "taxTableVersion", kMaxKeyLength, answer.taxTable) ||
      !r.Bool(doc, "closeSendCenter", answer.closeSendCenter))
    return false;

  if (auto taken = doc.find("taken"); taken != doc.end() && !taken->is_null()) {
    if (!taken->is_array()) return r.Fail("\"taken\" is not a list");
    if (taken->size() > kMaxTakenItems) return r.Fail("\"taken\" holds too many items");
    for (const json& id : *taken) {
      if (!id.is_string() || id.get_ref<const std::string&>().size() > 2 * kMaxKeyLength)
        return r.Fail("an entry of \"taken\" is not an item id");
      answer.taken.push_back(id.get<std::string>());
    }
  }

  std::vector<const json*> entries;
  if (!r.Objects(doc, "responses", entries)) return false;
  for (const json* e : entries) {
    AnswerResponse response;
    int64_t type = 0;
    int64_t responseType = 0;
    if (!r.Integer(*e, "type", 0, 1000, kTypePayrollData, type) ||
        !r.Integer(*e, "responseType", 0, 1000, kResponseMessage, responseType) ||
        !r.Text(*e, "summary", kMaxSummaryLength, response.summary) ||
        !r.Text(*e, "detail", kMaxTextLength, response.detail))
      return false;
    response.responseType = ShownResponseType(static_cast<int32_t>(responseType));
    // Every response answers the payroll data sent, the vendors' direct deposits' status
    // apart: one of another request type would find no item to answer and be dropped.
    response.type = type == kTypeVendorPayments && response.responseType == kResponseVendorStatus
                        ? kTypeVendorPayments
                        : kTypePayrollData;
    answer.responses.push_back(std::move(response));
  }

  if (!r.Objects(doc, "messages", entries)) return false;
  for (const json* e : entries) {
    AnswerMessage message;
    if (!r.Text(*e, "header", kMaxHeaderLength, message.header) ||
        !r.Text(*e, "body", kMaxTextLength, message.body))
      return false;
    answer.messages.push_back(std::move(message));
  }

  if (!r.Objects(doc, "serviceMessages", entries)) return false;
  for (const json* e : entries) {
    AnswerServiceMessage message;
    int64_t contexts = 3;
    if (!r.Text(*e, "id", kMaxKeyLength, message.key) ||
        !r.Bool(*e, "promotion", message.promotion) ||
        !r.Text(*e, "header", kMaxHeaderLength, message.header) ||
        !r.Text(*e, "fileName", kMaxHeaderLength, message.fileName) ||
        !r.Text(*e, "body", kMaxTextLength, message.body) ||
        !r.Text(*e, "link", kMaxHeaderLength, message.link) ||
        !r.Date(*e, "first", message.first) || !r.Date(*e, "second", message.second) ||
        !r.Integer(*e, "contexts", 0, 3, 3, contexts))
      return false;
    if (message.key.empty()) return r.Fail("a service message has no id");
    message.contexts = static_cast<int32_t>(contexts);
    answer.serviceMessages.push_back(std::move(message));
  }
  return true;
}

}  // namespace PaySvc

// The advanced rules' JSON. The writer puts every value as a string and an empty list as "",
// the format the front end reads and the documents written before keep; the readers take a
// value as a string or as a JSON number, boolean or null by its text.
#include "bankfeeds/model/advanced_rules.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/utilcore/codepage.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/json_reader.h"
#include "host/utilcore/strings.h"
#include "host/xmltools.h"

#include "base/log.h"

namespace {

// Into a new string, so that the work stays linear however many times the text holds sought.
void ReplaceAll(std::string& text, const std::string& sought, const std::string& replacement) {
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, from)) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + sought.size();
  }
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

// A decimal number as the front end writes it: blanks first, a sign, digits up to the first
// other character; no digits or a value beyond 32 bits throws.
int32_t Decimal(const std::string& text) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    throw std::invalid_argument("not a 32-bit number: " + text);
  return static_cast<int32_t>(value);
}

// A JSON number counts by its value, its fraction dropped; any other value by its text.
int32_t Decimal(const nlohmann::json& value) {
  if (!value.is_number()) {
    std::string text;
    if (!Util::JsonReader::ScalarText(value, text)) throw std::invalid_argument("not a number");
    return Decimal(text);
  }
  double number = value.is_number_float() ? std::trunc(value.get<double>()) : 0.0;
  bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
              : value.is_number_integer()
                  ? value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX
                  : number >= INT32_MIN && number <= INT32_MAX;
  if (!fits) throw std::invalid_argument("not a 32-bit number: " + value.dump());
  return value.is_number_float() ? static_cast<int32_t>(number) : value.get<int32_t>();
}

std::string Utf8(const Util::TString& host) { return Util::Cp1252ToUtf8(host.c_str()); }
Util::TString Host(const std::string& utf8) {
  return Util::TString(Util::Utf8ToCp1252(utf8).c_str());
}

// A member's text; a missing member, an object or an array throws.
std::string Text(const nlohmann::json& object, const char* key) {
  std::string text;
  if (!Util::JsonReader::ScalarText(object.at(key), text))
    throw std::invalid_argument(std::string(key) + " is not a text");
  return text;
}

// A list as the writer puts it: an array, or a text ("" when it is empty) holding no element.
// Anything else throws.
const nlohmann::json& List(const nlohmann::json& object, const char* key) {
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json& list = object.at(key);
  if (list.is_array()) return list;
  if (list.is_object()) throw std::invalid_argument(std::string(key) + " is not a list");
  return kNone;
}

// The rules nest five levels (the list, a rule, its conditions, a condition).
constexpr Util::DocumentBounds kDocumentBounds = {16u << 20, 8, 1000000};

// The document into root; false with a line for a document out of bounds, or the reader's own
// line for a text that is no JSON.
bool ReadDocument(const Util::TString& document, const char* reader, nlohmann::json& root) {
  Util::JsonReader::Refusal refused =
      Util::JsonReader::Read(std::string_view(document.c_str()), kDocumentBounds, root);
  if (!refused) return true;
  if (refused.outOfBounds)
    LogError(LX_HERE, "AOLB::%s::The json string is not read: %s", reader, refused.why.c_str());
  else
    LogError(LX_HERE, "AOLB::%s::Exception while parsing json string", reader);
  return false;
}

}  // namespace

void CAdvancedRule::ClearConditions() {
  for (CAdvancedRuleCondition* condition : m_conditions) delete condition;
  m_conditions.clear();
}

CAdvancedBankFeedsJSONConverterRuleEngine*
CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance() {
  static CAdvancedBankFeedsJSONConverterRuleEngine instance;
  return &instance;
}

Util::TString CAdvancedBankFeedsJSONConverterRuleEngine::EscapeElementName(
    const Util::TString& name) {
  if (name.IsEmpty()) return name;
  Util::TString converted = name;
  CLXXMLBuilder::ConvertReservedChars(converted);
  std::string text = converted.c_str();
  ReplaceAll(text, "\x0C", ":::F");
  ReplaceAll(text, "\x13", ":::DC3");
  ReplaceAll(text, "\xB7", "&#183;");
  ReplaceAll(text, "'", "&#39;");
  return Util::TString(text.c_str());
}

Util::TString CAdvancedBankFeedsJSONConverterRuleEngine::UnescapeElementName(
    const Util::TString& escaped) {
  if (escaped.IsEmpty()) return escaped;
  std::string text = escaped.c_str();
  Util::XMLDecode(text);
  ReplaceAll(text, "&#183;", "\xB7");
  ReplaceAll(text, "&#39;", "'");
  return Util::TString(text.c_str());
}

enumAdvancedOLBWorkflow_Error CAdvancedBankFeedsJSONConverterRuleEngine::CreateJSONFromRuleObject(
    const std::vector<CAdvancedRule*>& rules, Util::TString& document) {
  try {
    using Json = nlohmann::ordered_json;
    auto text = [](auto value) { return Json(std::to_string(value)); };
    Json list = Json::array();
    for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
      const CAdvancedRule& rule = **it;
      Json tree = Json::object();
      tree["Name"] = Utf8(rule.GetName());
      tree["Id"] = text(rule.GetId());
      tree["Rank"] = text(rule.GetRank());
      tree["Status"] = rule.GetStatus() ? "true" : "false";
      tree["PayeeName"] = Utf8(EscapeElementName(rule.GetPayeeName()));
      tree["Account"] = Utf8(EscapeElementName(rule.GetAccount()));
      tree["Class"] = Utf8(EscapeElementName(rule.GetClass()));
      tree["CustomerJob"] = Utf8(EscapeElementName(rule.GetCustomerJob()));
      tree["RuleApplyForAllCondition"] = text(rule.m_applyForAllCondition);
      tree["RuleApplyType"] = text(rule.m_ruleApplyType);
      Json conditions = Json::array();
      for (const CAdvancedRuleCondition* condition : rule.GetConditions()) {
        Json c = Json::object();
        c["ConditionId"] = text(condition->GetConditionId());
        c["ConditionType"] = text(condition->m_conditionType);
        c["ConditionRuleType"] = text(condition->m_conditionRuleType);
        c["Value"] = Utf8(condition->GetValue());
        conditions.push_back(std::move(c));
      }
      // An empty list goes as the empty text, as the front end and older documents have it.
      tree["Conditions"] = conditions.empty() ? Json("") : std::move(conditions);
      list.push_back(std::move(tree));
    }
    Json root = Json::object();
    root["version"] = "1.0";
    root["RulesList"] = list.empty() ? Json("") : std::move(list);
    std::string out = root.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    document = Util::TString(out.c_str());
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE,
             "AOLB::CreateAdvanedRulesDataCollection::Exception while creating json string");
    return kAdvancedRuleCannotWrite;
  }
}

enumAdvancedOLBWorkflow_Error CAdvancedBankFeedsJSONConverterRuleEngine::ConvertJSONToRuleObject(
    const Util::TString& document, std::vector<CAdvancedRule*>& rules) {
  nlohmann::json root;
  if (!ReadDocument(document, "ConvertJSONToRuleObject", root)) return kAdvancedRuleCannotRead;
  try {
    for (const nlohmann::json& tree : List(root, "RulesList")) {
      auto rule = std::make_unique<CAdvancedRule>();
      rule->SetName(Host(Text(tree, "Name")));
      rule->SetId(Decimal(tree.at("Id")));
      rule->SetRank(Decimal(tree.at("Rank")));
      std::string status = Text(tree, "Status");
      for (char& c : status)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (status != "true" && status != "false") {
        LogError(LX_HERE, "AOLB::ConvertJSONToRuleObject::Invalid value for Rule Status");
        return kAdvancedRuleCannotRead;
      }
      rule->SetStatus(status == "true");
      struct Name {
        const char* key;
        void (CAdvancedRule::*set)(const Util::TString&);
      } names[] = {{"PayeeName", &CAdvancedRule::SetPayeeName},
                   {"Account", &CAdvancedRule::SetAccount},
                   {"Class", &CAdvancedRule::SetClass},
                   {"CustomerJob", &CAdvancedRule::SetCustomerJob}};
      for (const Name& name : names) {
        std::string text = Text(tree, name.key);
        if (!text.empty()) ((*rule).*name.set)(UnescapeElementName(Host(text)));
      }
      rule->m_applyForAllCondition = Decimal(tree.at("RuleApplyForAllCondition"));
      rule->m_ruleApplyType = Decimal(tree.at("RuleApplyType"));
      for (const nlohmann::json& c : List(tree, "Conditions")) {
        auto condition = std::make_unique<CAdvancedRuleCondition>();
        condition->SetConditionId(Decimal(c.at("ConditionId")));
        condition->m_conditionType = Decimal(c.at("ConditionType"));
        condition->m_conditionRuleType = Decimal(c.at("ConditionRuleType"));
        condition->SetValue(Host(Text(c, "Value")));
        rule->AddCondition(condition.release());
      }
      rules.push_back(rule.release());
    }
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE, "AOLB::ConvertJSONToRuleObject::Exception while parsing json string");
    return kAdvancedRuleCannotRead;
  }
}

enumAdvancedOLBWorkflow_Error CAdvancedBankFeedsJSONConverterRuleEngine::GetRuleIdListFromJson(
    const Util::TString& document, std::vector<int32_t>& ids) {
  nlohmann::json root;
  if (!ReadDocument(document, "GetRuleIdListFromJson", root)) return kAdvancedRuleCannotRead;
  try {
    for (const nlohmann::json& id : List(root, "IdList")) ids.push_back(Decimal(id));
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE, "AOLB::GetRuleIdListFromJson::Exception while parsing json string");
    return kAdvancedRuleCannotRead;
  }
}

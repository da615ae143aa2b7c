// The advanced rules' JSON goes through the tree reader and writer of the installed boost: its
// writer puts every value as a string and an empty array as "", which is the format the front
// end reads.
#include "bankfeeds/model/advanced_rules.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/utilcore/codepage.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/strings.h"
#include "host/xmltools.h"

#include "base/log.h"

namespace pt = boost::property_tree;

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

std::string Utf8(const Util::TString& host) { return Util::Cp1252ToUtf8(host.c_str()); }
Util::TString Host(const std::string& utf8) {
  return Util::TString(Util::Utf8ToCp1252(utf8).c_str());
}

std::string Text(const pt::ptree& tree, const char* key) { return tree.get_child(key).data(); }

// The rules nest five levels (the list, a rule, its conditions, a condition); the tree reader
// recurses as deep as a text nests and keeps a node per value, so a text is measured first.
constexpr Util::DocumentBounds kDocumentBounds = {16u << 20, 8, 1000000};

bool WithinBounds(const Util::TString& document, const char* reader) {
  std::string why =
      Util::DocumentMeasure::CheckJson(std::string_view(document.c_str()), kDocumentBounds);
  if (why.empty()) return true;
  LogError(LX_HERE, "AOLB::%s::The json string is not read: %s", reader, why.c_str());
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
    pt::ptree root;
    root.put("version", "1.0");
    pt::ptree list;
    for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
      const CAdvancedRule& rule = **it;
      pt::ptree tree;
      tree.put("Name", Utf8(rule.GetName()));
      tree.put("Id", rule.GetId());
      tree.put("Rank", rule.GetRank());
      tree.put("Status", rule.GetStatus() ? "true" : "false");
      tree.put("PayeeName", Utf8(EscapeElementName(rule.GetPayeeName())));
      tree.put("Account", Utf8(EscapeElementName(rule.GetAccount())));
      tree.put("Class", Utf8(EscapeElementName(rule.GetClass())));
      tree.put("CustomerJob", Utf8(EscapeElementName(rule.GetCustomerJob())));
      tree.put("RuleApplyForAllCondition", rule.m_applyForAllCondition);
      tree.put("RuleApplyType", rule.m_ruleApplyType);
      pt::ptree conditions;
      for (const CAdvancedRuleCondition* condition : rule.GetConditions()) {
        pt::ptree c;
        c.put("ConditionId", condition->GetConditionId());
        c.put("ConditionType", condition->m_conditionType);
        c.put("ConditionRuleType", condition->m_conditionRuleType);
        c.put("Value", Utf8(condition->GetValue()));
        conditions.push_back({"", c});
      }
      tree.add_child("Conditions", conditions);
      list.push_back({"", tree});
    }
    root.add_child("RulesList", list);
    std::ostringstream out;
    pt::write_json(out, root, false);
    document = Util::TString(out.str().c_str());
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE,
             "AOLB::CreateAdvanedRulesDataCollection::Exception while creating json string");
    return kAdvancedRuleCannotWrite;
  }
}

enumAdvancedOLBWorkflow_Error CAdvancedBankFeedsJSONConverterRuleEngine::ConvertJSONToRuleObject(
    const Util::TString& document, std::vector<CAdvancedRule*>& rules) {
  if (!WithinBounds(document, "ConvertJSONToRuleObject")) return kAdvancedRuleCannotRead;
  try {
    pt::ptree root;
    std::istringstream in(document.c_str());
    pt::read_json(in, root);
    for (const auto& [key, tree] : root.get_child("RulesList")) {
      (void)key;
      auto rule = std::make_unique<CAdvancedRule>();
      rule->SetName(Host(Text(tree, "Name")));
      rule->SetId(Decimal(Text(tree, "Id")));
      rule->SetRank(Decimal(Text(tree, "Rank")));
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
      rule->m_applyForAllCondition = Decimal(Text(tree, "RuleApplyForAllCondition"));
      rule->m_ruleApplyType = Decimal(Text(tree, "RuleApplyType"));
      for (const auto& [unused, c] : tree.get_child("Conditions")) {
        (void)unused;
        auto condition = std::make_unique<CAdvancedRuleCondition>();
        condition->SetConditionId(Decimal(Text(c, "ConditionId")));
        condition->m_conditionType = Decimal(Text(c, "ConditionType"));
        condition->m_conditionRuleType = Decimal(Text(c, "ConditionRuleType"));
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
  if (!WithinBounds(document, "GetRuleIdListFromJson")) return kAdvancedRuleCannotRead;
  try {
    pt::ptree root;
    std::istringstream in(document.c_str());
    pt::read_json(in, root);
    for (const auto& [key, id] : root.get_child("IdList")) {
      (void)key;
      ids.push_back(Decimal(id.data()));
    }
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE, "AOLB::GetRuleIdListFromJson::Exception while parsing json string");
    return kAdvancedRuleCannotRead;
  }
}

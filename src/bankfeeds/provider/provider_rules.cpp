// The provider's renaming rules in the host's alias store: each rule is one record holding its
// "TxnMappingRule" document, with the record's own id kept out of the stored text, linked to
// the host name it renames payees to; and the one-time conversion of name aliases into rules.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/alias_queries.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/log.h"

namespace {

using DMAlias::IDBAlias;

constexpr const char* kIdTag = "ABM_ALIAS_ID_REPLACE_TAG";
constexpr const char* kRuleNameTag = "RuleName-Tag-To-Be-Replaced-Alpha";
constexpr const char* kNoAliasName = "NA";
// How the document builder opens a rename action.
constexpr const char* kRenameActionOpening = "<Action type=\"Rename\" value=\"";
constexpr uint32_t kRuleType = 2;
constexpr long kRuleWriteFailed = -1;
constexpr int32_t kNoAliasId = -1;
constexpr size_t kMostRuleConditions = 10;
constexpr size_t kMostRuleCharacters = 3600;

void ReplaceAll(Util::TString& text, const char* sought, const char* replacement) {
  TStringReplaceAll(text, sought, replacement, Util::kCaseSensitive);
}

// The bare "TxnMappingRule" element of a document as the front end sends it: without the list
// wrapper and without a declaration before it.
Util::TString BareRule(const Util::TString& document) {
  Util::TString copy = document;
  ReplaceAll(copy, "<TxnMappingRules>", "");
  ReplaceAll(copy, "</TxnMappingRules>", "");
  std::string text = copy.c_str();
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && text.compare(start, 5, "<?xml") == 0) {
    size_t end = text.find("?>", start);
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return Util::TString(text.c_str());
}

// The decimal id of a rule; false for anything but a signed 32-bit decimal number.
bool RuleAliasId(const Util::TString& id, int32_t& out) {
  const char* begin = id.c_str();
  const char* end = begin + std::char_traits<char>::length(begin);
  auto [at, error] = std::from_chars(begin, end, out);
  return error == std::errc() && at == end && at != begin;
}

// The rule element's Id attribute, as the front end wrote it, holds the tag from now on.
void TagRuleId(Util::TString& document, const Util::TString& id) {
  std::string text = document.c_str();
  size_t element = text.find("<TxnMappingRule");
  if (element == std::string::npos) return;
  size_t close = text.find('>', element);
  for (const char quote : {'"', '\''}) {
    const std::string attribute = std::string("Id=") + quote + id.c_str() + quote;
    size_t at = text.find(attribute, element);
    if (at == std::string::npos || at > close) continue;
    if (at > 0 && !std::isspace(static_cast<unsigned char>(text[at - 1]))) continue;
    text.replace(at, attribute.size(), std::string("Id=\"") + kIdTag + "\"");
    document = Util::TString(text.c_str());
    return;
  }
}

int32_t RuleParse(const Util::TString& document, CAliasTxnRule& rule) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseConditionsXML(document, &rule);
}

// A document text with the form feed and DC3 marked as the bank-feeds documents mark them.
void MarkControls(Util::TString& text) {
  ReplaceAll(text, "\x0C", ":::F");
  ReplaceAll(text, "\x13", ":::DC3");
}

Util::TString Upper(const Util::TString& text) {
  std::string out = text.c_str();
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Util::TString(out.c_str());
}

}  // namespace

void COLBWorkflowDataProvider::EscapeXmlText(Util::TString& text) const {
  ReplaceAll(text, "&", "&amp;");
  ReplaceAll(text, "<", "&lt;");
  ReplaceAll(text, ">", "&gt;");
  ReplaceAll(text, "\"", "&quot;");
  ReplaceAll(text, "'", "&apos;");
  ReplaceAll(text, "\x0C", ":::F");
  ReplaceAll(text, m_dc3, ":::DC3");
}

void COLBWorkflowDataProvider::FillLXAliasRecord(IDBAlias& out, int64_t time,
                                                 const Util::TString& document,
                                                 const Util::TString& hostName,
                                                 const Util::TString& aliasName, int32_t aliasId) {
  out.SetLXConditionsActionsXML(document.c_str());
  out.SetAliasName(aliasName.c_str());
  out.SetModtimestampTms(GetLXSystemTime());
  LinkAliasToName(out, -1, 0);
  if (aliasId != kNoAliasId) out.SetAliasId(aliasId);
  CName lookup;
  if (lookup.StringToItem(hostName.c_str(), 0, 0)) {
    CName name(lookup.GetRecNum());
    LinkAliasToName(out, name.GetType(), name.GetRecNum());
    out.SetTimestampTms(name.GetTimeStamp());
    out.SetAliasTypeId(kRuleType);
  }
  out.SetCnameTimestampTms(time);
  out.SetIsHidden(false);
  out.SetIsDeleted(false);
  out.SetIsDeletePending(false);
  out.SetCompanyId(0);
}

// A new rule's document carries the front end's placeholder id; the store keeps its tag there
// instead, so the rule reads back with the id of its record.
long COLBWorkflowDataProvider::AddLXAliases(const Util::TString& document) {
  Util::TString copy = BareRule(document);
  auto rule = std::make_unique<CAliasTxnRule>();
  if (int32_t parsed = RuleParse(copy, *rule)) return parsed;
  TagRuleId(copy, rule->GetRuleId());
  IDBAlias record;
  FillLXAliasRecord(record, GetLXSystemTime(), copy, rule->GetRenameText(), kNoAliasName,
                    kNoAliasId);
  CompanyWriteScope write;
  if (!write.Began()) return kRuleWriteFailed;
  Util::Status status = record.Add();
  if (!write.End(status.Succeeded()) || !status.Succeeded()) return kRuleWriteFailed;
  m_newAliasRules.push_back(std::move(rule));
  return 0;
}

long COLBWorkflowDataProvider::EditLXAlias(const Util::TString& document) {
  return EditRule(document, nullptr);
}

// linkedName, when given, is the name the record is linked to whatever the document's text.
long COLBWorkflowDataProvider::EditRule(const Util::TString& document,
                                        const Util::TString* linkedName) {
  Util::TString copy = BareRule(document);
  CAliasTxnRule rule;
  if (int32_t parsed = RuleParse(copy, rule)) return parsed;
  int32_t aliasId = 0;
  if (!RuleAliasId(rule.GetRuleId(), aliasId)) return kRuleWriteFailed;
  ReplaceAll(copy, std::to_string(aliasId).c_str(), kIdTag);
  IDBAlias record;
  FillLXAliasRecord(record, GetLXSystemTime(), copy,
                    linkedName ? *linkedName : rule.GetRenameText(), kNoAliasName, aliasId);
  CompanyWriteScope write;
  if (!write.Began()) return kRuleWriteFailed;
  Util::Status status = record.Update();
  if (!write.End(status.Succeeded()) || !status.Succeeded()) return kRuleWriteFailed;
  return 0;
}

long COLBWorkflowDataProvider::DeleteLXAlias(const Util::TString& document) {
  CAliasTxnRule rule;
  if (int32_t parsed = RuleParse(BareRule(document), rule)) return parsed;
  int32_t aliasId = 0;
  if (!RuleAliasId(rule.GetRuleId(), aliasId)) return kProviderAliasStoreFailed;
  return DeleteAliasById(aliasId);
}

// The closing quote belongs to the pattern, so a second rename whose value merely starts with
// the old text keeps its value.
void COLBWorkflowDataProvider::RetargetRenameAction(CAliasTxnRule& rule,
                                                    const Util::TString& newName,
                                                    Util::TString& document) {
  const Util::TString oldText = rule.GetRenameText();
  Util::TString oldEscaped = oldText;
  Util::TString newEscaped = newName;
  EscapeXmlText(oldEscaped);
  EscapeXmlText(newEscaped);
  const std::string opening = kRenameActionOpening;
  ReplaceAll(document, (opening + oldEscaped.c_str() + "\"").c_str(),
             (opening + newEscaped.c_str() + "\"").c_str());
  rule.RemoveAction(oldText, kActionRename);
  rule.AddAction(newName, kActionRename);
  // A document whose rename action is written otherwise keeps its text, and its record still
  // follows the name.
  EditRule(document, &newName);
}

// The stored document with the record's id standing where the store keeps its tag.
Util::TString COLBWorkflowDataProvider::RestoredRuleDocument(const stAliasRecord& record) {
  Util::TString copy = record.document;
  ReplaceAll(copy, kIdTag, std::to_string(record.aliasId).c_str());
  return copy;
}

void COLBWorkflowDataProvider::RetargetStoredRule(const stAliasRecord& record,
                                                  const Util::TString& newName) {
  Util::TString copy = RestoredRuleDocument(record);
  CAliasTxnRule rule;
  if (RuleParse(copy, rule) != 0) return;
  RetargetRenameAction(rule, newName, copy);
}

// The id goes back into the document before it is parsed, so the rule in memory holds its
// conditions and its rename text as the user wrote them.
long COLBWorkflowDataProvider::ReadTxnMappingRules(AliasRuleList& rules, Util::TString& out) {
  rules.clear();
  AliasRecordList records;
  long result = ReadAllAliasRecords(records);
  std::string document = "<TxnMappingRules>";
  for (const auto& record : records) {
    const std::string stored = record->document.c_str();
    if (stored.empty() || stored == DMAlias::kConvertedMark) continue;
    Util::TString copy = RestoredRuleDocument(*record);
    auto rule = std::make_unique<CAliasTxnRule>();
    if (RuleParse(copy, *rule) != 0) {
      LogError(LX_HERE, "AOLB::ReadTxnMappingRules: the rule of record %u cannot be read",
               record->aliasId);
      continue;
    }
    if (Util::CompareStrings(rule->GetRenameText().c_str(), record->name.c_str(), 0) !=
        Util::kEqual)
      RetargetRenameAction(*rule, record->name, copy);
    rule->SetRuleText(copy);
    document += copy.c_str();
    rules.push_back(std::move(rule));
  }
  document += "</TxnMappingRules>";
  out = Util::TString(document.c_str());
  return result;
}

bool COLBWorkflowDataProvider::NeedsAliasConversion() {
  AliasFilter filter;
  filter.document = AliasFilter::Document::kConverted;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded()) return false;  // nothing to read
  return rows.empty();
}

long COLBWorkflowDataProvider::ConvertAliasesToTxnMappingRules(IOLBDataCollection& aliases,
                                                               Util::TString& out) {
  bool allStored = true;
  return ConvertAliasRows(aliases, out, allStored);
}

long COLBWorkflowDataProvider::ConvertAliasRows(IOLBDataCollection& aliases, Util::TString& out,
                                                bool& allStored) {
  allStored = true;
  OLBRows rows;
  aliases.GetRows(rows);
  if (rows.empty()) return 0;
  const COLBColumnMap& columns = aliases.GetColumns();
  const int nameColumn = columns.IndexOf("LXNameToDisplay");
  const int ruleColumn = columns.IndexOf("Rule");
  const int aliasColumn = columns.IndexOf("AliasName");
  if (nameColumn < 0 || ruleColumn < 0 || aliasColumn < 0) return 0;
  auto cell = [](const OLBRow& row, int column) {
    return static_cast<size_t>(column) < row.size() ? row[column] : Util::TString();
  };
  std::map<Util::TString, std::vector<const OLBRow*>, OLBNoCaseLess> groups;
  for (const OLBRow& row : rows) groups[cell(row, nameColumn)].push_back(&row);

  std::string documents = out.c_str();
  int32_t ruleNumber = 0;
  for (const auto& [hostName, group] : groups) {
    size_t next = 0;
    while (next < group.size()) {
      ++ruleNumber;
      CLXXMLBuilder builder;
      builder.AddAggregate("TxnMappingRule", {{"Id", kIdTag}, {"RuleName", kRuleNameTag}});
      builder.AddAggregate("Conditions");
      size_t conditions = 0;
      while (next < group.size()) {
        const OLBRow& row = *group[next++];
        Util::TString operation = Upper(cell(row, ruleColumn));
        Util::TString value = cell(row, aliasColumn);
        for (Util::TString* text : {&operation, &value}) {
          CLXXMLBuilder::ConvertReservedChars(*text);
          MarkControls(*text);
        }
        builder.AddAggregate("Condition", {{"type", "Description"},
                                           {"NextLogicalOperator", "OR"},
                                           {"operation", operation},
                                           {"value", value}});
        builder.EndAggregate("Condition");
        if (next >= group.size()) break;
        if (builder.GetBuffer().GetBufferSize() > kMostRuleCharacters) break;
        if (++conditions == kMostRuleConditions) break;
      }
      builder.EndAggregate("Conditions");
      builder.AddAggregate("Actions");
      Util::TString target = hostName;
      EscapeXmlText(target);
      builder.AddAggregate("Action", {{"type", "Rename"}, {"value", target}});
      builder.EndAggregate("Action");
      builder.EndAggregate("Actions");
      builder.EndAggregate("TxnMappingRule");

      Util::TString document(builder.GetBuffer().GetBufferPointer());
      Util::TString ruleName(
          ("Rule-" + std::string(hostName.c_str()) + "-" + std::to_string(ruleNumber)).c_str());
      EscapeXmlText(ruleName);
      ReplaceAll(document, kRuleNameTag, ruleName.c_str());
      documents += document.c_str();

      IDBAlias record;
      FillLXAliasRecord(record, GetLXSystemTime(), document, hostName, ruleName, kNoAliasId);
      CompanyWriteScope write;
      Util::Status status = write.Began() ? record.Add() : Util::Status::Failure(-1, "");
      if (!write.End(status.Succeeded()) || !status.Succeeded()) allStored = false;
    }
  }
  out = Util::TString(documents.c_str());
  return 0;
}

long COLBWorkflowDataProvider::ConvertNameAlias(const stAliasRecord& alias) {
  CName found;
  CName element(found.StringToItem(alias.name.c_str(), 0, 0) ? found.GetRecNum() : 0);
  CAliases one;
  one.AddAlias(element.GetQualifiedName(), element.GetName(), alias.aliasName,
               alias.aliasType == kMatchClassicExactly ? kMatchExactly : alias.aliasType);
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  Util::TString documents;
  bool allStored = true;
  ConvertAliasRows(one, documents, allStored);
  stAliasRecord marked = alias;
  marked.document = DMAlias::kConvertedMark;
  long result = allStored ? UpdateAlias(alias, marked, 0) : kProviderAliasStoreFailed;
  if (!write.End(result == 0) && result == 0) result = kProviderAliasStoreFailed;
  return result;
}

// The marks and the rules land together: a conversion that cannot store every rule is undone
// whole, marks included, so the next run converts the aliases again instead of losing them.
long COLBWorkflowDataProvider::ConvertAliasesOnce() {
  TakeClassicAliases();  // the names list's aliases first; a file that takes no write keeps its
  if (!NeedsAliasConversion()) return 0;
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  CAliases aliases;
  bool allStored = true;
  ReadAliases(aliases, true, false, allStored);
  OLBRows rows;
  aliases.GetRows(rows);
  if (allStored && !rows.empty()) {
    Util::TString documents;
    ConvertAliasRows(aliases, documents, allStored);
  }
  aliases.Clear();
  if (!write.End(allStored) || !allStored) return kProviderAliasStoreFailed;
  return 0;
}

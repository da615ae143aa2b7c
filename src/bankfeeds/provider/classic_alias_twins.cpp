// The classic aliases' twins in the bank-feeds alias table: a classic alias (a text that stands
// for a name, matching exactly) is a name alias here too, converted into its renaming rule once
// the table's aliases are, so that an alias added in the names list is used by the bank feeds,
// and one deleted there no longer is. Added and deleted with the classic alias, in its write;
// the aliases of before are taken where the bank feeds convert theirs, and by the migration.
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/provider/alias_queries.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "matching/alias_store.h"

namespace {

using DMAlias::IDBAlias;

// The classic key as the table keeps it: a control character, which a rule's document cannot
// hold, becomes a blank; every letter stays.
std::string TwinText(const std::string& key) {
  std::string text = key;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127) c = ' ';
  return text;
}

// Classic keys are lower case in A to Z alone; a text of the front end may be written otherwise.
std::string KeyCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The exact name aliases of the name whose text is the twin text, whatever its letter case.
bool ExactTwins(const std::string& text, int32_t nameRecNum, std::vector<IDBAlias>& twins) {
  AliasFilter filter;
  filter.nameRecNum = nameRecNum;
  filter.types = {kMatchExactly, kMatchClassicExactly};
  filter.document = AliasFilter::Document::kNameAliases;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded()) return false;
  twins.clear();
  for (IDBAlias& row : rows)
    if (KeyCase(row.GetAliasName().c_str()) == KeyCase(text)) twins.push_back(row);
  return true;
}

std::string Attribute(const std::string& element, const std::string& name) {
  size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  size_t start = at + name.size() + 3;
  size_t end = element.find('"', start);
  if (end == std::string::npos) return "";
  std::string value = element.substr(start, end - start);
  Util::XMLDecode(value);
  return value;
}

// The rule's document without its conditions that match the text exactly; conditions counts
// those left.
std::string WithoutCondition(const std::string& document, const std::string& text,
                             size_t& conditions) {
  std::string out;
  conditions = 0;
  size_t from = 0;
  for (size_t at = document.find("<Condition", from); at != std::string::npos;
       at = document.find("<Condition", from)) {
    char next = at + 10 < document.size() ? document[at + 10] : '\0';
    size_t close = document.find('>', at);
    if ((next != ' ' && next != '/' && next != '>') || close == std::string::npos) {
      out += document.substr(from, at + 10 - from);  // "<Conditions", or a broken element
      from = at + 10;
      continue;
    }
    size_t end = close + 1;
    if (document[close - 1] != '/') {
      size_t closing = document.find("</Condition>", close);
      if (closing != std::string::npos) end = closing + 12;
    }
    const std::string element = document.substr(at, close - at);
    std::string operation = Attribute(element, "operation");
    for (char& c : operation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out += document.substr(from, at - from);
    if (operation == "MATCHES EXACTLY" && KeyCase(Attribute(element, "value")) == KeyCase(text)) {
      from = end;
      continue;
    }
    out += document.substr(at, end - at);
    ++conditions;
    from = end;
  }
  return out + document.substr(from);
}

}  // namespace

long COLBWorkflowDataProvider::TakeClassicAlias(const Util::TString& key, int32_t nameRecNum) {
  CName name(nameRecNum);
  if (!name.IsValid() || name.GetType() < 0 || name.GetType() > 4) return 0;
  const std::string text = TwinText(key.c_str());
  std::vector<IDBAlias> twins;
  if (!ExactTwins(text, nameRecNum, twins)) return kProviderAliasStoreFailed;
  stAliasRecord twin{text.c_str(), kMatchClassicExactly, name.GetQualifiedName(), "", "", 0};
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  long result = 0;
  if (twins.empty()) {
    result = AddAlias(twin);
    if (result == kProviderNameMissing || result == kProviderNameDeleted ||
        result == kProviderNameHidden || result == kProviderNotUsDollars) {
      write.End(false);
      return 0;  // the bank feeds take no alias of that name
    }
  } else {
    twin.aliasName = twins.front().GetAliasName().c_str();
    twin.aliasType = twins.front().GetAliasTypeId();
    twin.document = twins.front().GetLXConditionsActionsXML().c_str();
  }
  // Before the table's one-time conversion the twin waits for it with the others; after it, it
  // becomes a rule at once, as it would never be converted otherwise.
  if (result == 0 && twin.document.IsEmpty() && !NeedsAliasConversion())
    result = ConvertNameAlias(twin);
  if (!write.End(result == 0) && result == 0) result = kProviderAliasStoreFailed;
  return result;
}

// One read of the table's exact name aliases and one walk of the classic index: only a classic
// alias without a twin, or whose twin still waits for a conversion that has run, is written.
long COLBWorkflowDataProvider::TakeClassicAliases() {
  AliasFilter filter;
  filter.types = {kMatchExactly, kMatchClassicExactly};
  filter.document = AliasFilter::Document::kNameAliases;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded()) return kProviderAliasStoreFailed;
  const bool converted = !NeedsAliasConversion();
  std::set<std::pair<int32_t, std::string>> twinned;
  for (const IDBAlias& row : rows)
    if (!converted || row.GetLXConditionsActionsXML() == DMAlias::kConvertedMark)
      twinned.insert({AliasNameRecNum(row), KeyCase(row.GetAliasName().c_str())});
  std::vector<std::pair<std::string, int32_t>> missing;
  DBStrIndex index(OnlineBanking::Alias::kRecordType);
  for (short at = index.First(); at == kDBFound; at = index.Next()) {
    const int32_t recNum = index.GetNumber();
    CName name(recNum);
    // An alias of a name deleted since, whose record number another name has, is no alias.
    if (!name.IsValid() || name.GetTimeStamp() != StoredAliasTimeStamp(index)) continue;
    if (!twinned.count({recNum, KeyCase(TwinText(index.GetKey()))}))
      missing.emplace_back(index.GetKey(), recNum);
  }
  long result = 0;
  for (const auto& [key, recNum] : missing) {
    long taken = TakeClassicAlias(Util::TString(key.c_str()), recNum);
    if (taken != 0 && result == 0) result = taken;
  }
  return result;
}

long COLBWorkflowDataProvider::DropClassicAlias(const Util::TString& key, int32_t nameRecNum) {
  const std::string text = TwinText(key.c_str());
  std::vector<IDBAlias> twins;
  if (!ExactTwins(text, nameRecNum, twins)) return kProviderAliasStoreFailed;
  if (twins.empty()) return 0;
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  bool ok = true;
  bool converted = false;
  for (const IDBAlias& twin : twins) {
    converted = converted || twin.GetLXConditionsActionsXML() == DMAlias::kConvertedMark;
    ok = ok && IDBAlias::Delete(twin.GetAliasId()).Succeeded();
  }
  // The renaming rules of the name lose the condition the twin gave them.
  AliasFilter filter;
  filter.nameRecNum = nameRecNum;
  std::vector<IDBAlias> rules;
  if (ok && converted) ok = FindAliases(filter, rules).Succeeded();
  for (IDBAlias& rule : rules) {
    const std::string document = rule.GetLXConditionsActionsXML().c_str();
    if (!ok || document.empty() || document == DMAlias::kConvertedMark) continue;
    size_t left = 0;
    const std::string changed = WithoutCondition(document, text, left);
    if (changed == document) continue;
    if (left == 0) {
      ok = IDBAlias::Delete(rule.GetAliasId()).Succeeded();
      continue;
    }
    rule.SetLXConditionsActionsXML(changed.c_str());
    rule.SetModtimestampTms(GetLXSystemTime());
    ok = rule.Update().Succeeded();
  }
  if (!write.End(ok) || !ok) return kProviderAliasStoreFailed;
  return 0;
}

// Alias rows and rule operations.
#include "bankfeeds/model/alias_collections.h"

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/schema_registry.h"

namespace {

// Compares the whole value, not single bits, so a combination such as 3, and also
// kMatchClassicExactly (16) and kMatchDoesNotContain (512), come out as "Unknown".
const char* KindText(uint32_t kind) {
  switch (kind) {
    case kMatchExactly:
      return "Matches Exactly";
    case kMatchContains:
      return "Contains";
    case kMatchStartsWith:
      return "Starts With";
    case kMatchEndsWith:
      return "Ends With";
    default:
      return "Unknown";
  }
}

// Walks kinds rather than list, so a text added twice gives one row, with its first kind. Rows are
// appended; what the caller already has in rows stays.
void AppendAliasRows(const COLBAliasMap& aliases, OLBRows& rows) {
  for (const auto& [qualifiedName, entry] : aliases)
    for (const auto& [alias, kind] : entry.kinds)
      rows.push_back({alias, qualifiedName, qualifiedName, KindText(kind)});
}

// The first add for a qualified name fixes the entry's name; a later add with another name leaves
// it unchanged. Adding "Acme" with kind 2 and then 4 leaves 2 in kinds, while list holds both
// pairs.
void AddTo(COLBAliasMap& aliases, const Util::TString& qualifiedName, const Util::TString& name,
           const Util::TString& alias, uint32_t kind) {
  auto found = aliases.find(qualifiedName);
  if (found == aliases.end()) {
    COLBAliasEntry entry;
    entry.name = name;
    entry.kinds.emplace(alias, kind);
    entry.list.emplace_back(alias, kind);
    aliases.emplace(qualifiedName, std::move(entry));
    return;
  }
  found->second.kinds.emplace(alias, kind);  // a text already there keeps its first kind
  found->second.list.emplace_back(alias, kind);
}

}  // namespace

// Reverses KindText for its four known texts; "Unknown" gives -1. Test for -1 before converting to
// the unsigned kind, where it would become 4294967295.
int32_t ConditionOperationFromText(const Util::TString& text) {
  if (OLBEqualNoCase(text, "Matches Exactly")) return static_cast<int32_t>(kMatchExactly);
  if (OLBEqualNoCase(text, "Contains")) return static_cast<int32_t>(kMatchContains);
  if (OLBEqualNoCase(text, "Starts With")) return static_cast<int32_t>(kMatchStartsWith);
  if (OLBEqualNoCase(text, "Ends With")) return static_cast<int32_t>(kMatchEndsWith);
  return -1;
}

void CAliases::LoadSchema() { LoadSchemaOf(kSchemaAliases); }

int32_t CAliases::GetRows(OLBRows& rows) {
  AppendAliasRows(m_aliases, rows);
  return 0;
}

int32_t CAliases::AddAlias(const Util::TString& qualifiedName, const Util::TString& name,
                           const Util::TString& alias, uint32_t kind) {
  AddTo(m_aliases, qualifiedName, name, alias, kind);
  return 0;
}

void CAliasTxnRule::LoadSchema() { LoadSchemaOf(kSchemaAliases); }

// Only the alias map feeds the rows; the rule's conditions and actions are read through their own
// getters.
int32_t CAliasTxnRule::GetRows(OLBRows& rows) {
  AppendAliasRows(m_aliases, rows);
  return 0;
}

void CAliasTxnRule::AddMatchCondition(const Util::TString& value, uint32_t operation,
                                      bool description) {
  (description ? m_descriptionConditions : m_otherConditions).emplace_back(value, operation);
}

// Replaces the contents of out, unlike GetRows, which appends.
void CAliasTxnRule::GetMatchConditions(Pairs& out, bool description) const {
  out = description ? m_descriptionConditions : m_otherConditions;
}

void CAliasTxnRule::AddAction(const Util::TString& value, uint32_t kind) {
  m_actions.emplace_back(value, kind);
}

void CAliasTxnRule::RemoveAction(const Util::TString& value, uint32_t kind) {
  for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
    if (it->second == kind && OLBEqualNoCase(it->first, value)) {
      // Erasing invalidates the iterator, so the loop must end here; an equal second action stays.
      m_actions.erase(it);
      return;
    }
  }
}

// Insertion order decides between several rename actions. An empty result can also come from a
// rename action whose value is empty.
Util::TString CAliasTxnRule::GetRenameText() const {
  for (const auto& [value, kind] : m_actions)
    if (kind == kActionRename) return value;
  return Util::TString();
}

void CLXAliasRules::LoadSchema() { LoadSchemaOf(kSchemaAliasRules); }

int32_t CLXAliasRules::GetRows(OLBRows& rows) {
  // These labels are not all KindText's: ConditionOperationFromText returns -1 for "Begins with"
  // and "Exactly Matches".
  for (const char* rule : {"Begins with", "Ends with", "Contains", "Exactly Matches"})
    rows.push_back({rule});
  return 0;
}

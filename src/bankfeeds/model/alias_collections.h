// Payee aliases and renaming rules as tables: which texts of downloaded payees stand for which
// host name and how each text must match, one renaming rule with its conditions and actions,
// and the fixed list of match kinds the front end's rules list offers.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"

// Match kinds of an alias or a rule condition.
constexpr uint32_t kMatchExactly = 1;
constexpr uint32_t kMatchContains = 2;
constexpr uint32_t kMatchStartsWith = 4;
constexpr uint32_t kMatchEndsWith = 8;
constexpr uint32_t kMatchDoesNotContain = 512;
// A classic alias of the names list kept in the bank feeds' table: it matches exactly.
constexpr uint32_t kMatchClassicExactly = 16;

// Action kinds of a renaming rule.
constexpr uint32_t kActionRename = 1;
constexpr uint32_t kActionCategorize = 2;
constexpr uint32_t kActionSplit = 3;
constexpr uint32_t kActionOther = 4;

// 1, 2, 4 or 8 for "Matches Exactly", "Contains", "Starts With", "Ends With" (letter case
// ignored); -1 for any other text.
int32_t ConditionOperationFromText(const Util::TString& text);

// The aliases of one host name.
struct COLBAliasEntry {
  Util::TString name;  // the name's own text, without its parents
  std::map<Util::TString, uint32_t, OLBNoCaseLess> kinds;  // the first kind of each text
  std::vector<std::pair<Util::TString, uint32_t>> list;    // every add, in order
};
// Qualified host name to its aliases.
using COLBAliasMap = std::map<Util::TString, COLBAliasEntry, OLBNoCaseLess>;

class CAliases : public IOLBDataCollection {
 public:
  CAliases() { LoadSchema(); }
  // One row per alias text: alias, qualified name twice, kind text; grouped by name.
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  int32_t AddAlias(const Util::TString& qualifiedName, const Util::TString& name,
                   const Util::TString& alias, uint32_t kind);
  void Clear() { m_aliases.clear(); }
  const COLBAliasMap& GetAliasMap() const { return m_aliases; }

 private:
  COLBAliasMap m_aliases;
};

// One renaming rule.
class CAliasTxnRule : public IOLBDataCollection {
 public:
  using Pairs = std::vector<std::pair<Util::TString, uint32_t>>;
  CAliasTxnRule() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;

  // Conditions on the description (flag set) or of other types.
  void AddMatchCondition(const Util::TString& value, uint32_t operation, bool description);
  void GetMatchConditions(Pairs& out, bool description) const;
  void AddAction(const Util::TString& value, uint32_t kind);
  Pairs GetActions() const { return m_actions; }
  // Removes the first action of that value (letter case ignored) and kind.
  void RemoveAction(const Util::TString& value, uint32_t kind);
  // The value of the first rename action; "" without one.
  Util::TString GetRenameText() const;
  void ClearAliases() { m_aliases.clear(); }
  COLBAliasMap& GetAliasMap() { return m_aliases; }

  const Util::TString& GetRuleText() const { return m_ruleText; }
  void SetRuleText(const Util::TString& text) { m_ruleText = text; }
  const Util::TString& GetRuleId() const { return m_ruleId; }
  void SetRuleId(const Util::TString& id) { m_ruleId = id; }

 private:
  Pairs m_otherConditions;
  Pairs m_descriptionConditions;
  Pairs m_actions;
  COLBAliasMap m_aliases;
  Util::TString m_ruleText;
  Util::TString m_ruleId;
};

// The match kinds the rules list offers: always the same four rows.
class CLXAliasRules : public IOLBDataCollection {
 public:
  CLXAliasRules() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

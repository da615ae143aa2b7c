// The workflow's rules: the Rules List's commands on aliases and renaming rules, the renaming-rule
// preference, the advanced rules the front end's bridge keeps, and the contains-alias learned
// from a transaction just recorded. The map of this file: learning, the advanced rules, the
// re-apply of new rules (pushed from workflow_pushes.cpp), then the commands and their table.
#include <memory>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/appbase.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/model/match_text.h"
#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "base/log.h"
#include "matching/alias_store.h"

namespace {

using Controller = COLBWorkflowMasterController;

constexpr long kNoWorkflow = -101;
constexpr long kRulesListClosed = -101;
constexpr long kUnknownAliasAction = -129;
constexpr long kRuleCoversPayee = -130;
constexpr long kCleaningRefused = -148;
constexpr uint32_t kAliasContains = 2;

using CleanPayeeFn = long (*)(const char* name, char** cleaned);

// Whether payees holding "check" are kept from teaching renaming rules: unless the company
// says otherwise with a value other than "1".
bool ExcludesCheckPayees() {
  Util::TString value;
  if (!DBPreferences::GetCompanyDBPreference("ExcludeCheckRename", value).Succeeded()) return true;
  return value == Util::TString("1");
}

bool HasRight() { return FeaturePermissionAvailable(kBankFeedsFeature, 0, true); }

}  // namespace

// ---- learning a renaming rule ------------------------------------------------------------------

long Controller::CleanPayeeName(const Util::TString& name, Util::TString& cleaned) {
  auto clean = reinterpret_cast<CleanPayeeFn>(m_bridge.cleanPayeeName);
  if (!clean) return kWorkflowNoBridgeEntry;
  char* text = nullptr;  // the bridge's own text: not freed here
  if (clean(name.c_str(), &text) != 0) return kCleaningRefused;
  cleaned = text ? text : "";
  return 0;
}

long Controller::ReloadRenamingRules() {
  if (!m_data) return kNoWorkflow;
  // The data's list points into the store the read refills.
  m_data->SetRuleItemList({});
  long result = m_provider->ReadTxnMappingRules(m_ruleStore, m_ruleText);
  std::vector<CAliasTxnRule*> rules;
  for (const auto& rule : m_ruleStore) rules.push_back(rule.get());
  m_data->SetRuleItemList(rules);
  return result;
}

long Controller::CreateRenamingRuleForPayee(const Util::TString& name,
                                            const Util::TString& renamedPayee,
                                            const Util::TString& lxName, bool checkOnly) {
  if (!m_data || !m_engine) return kNoWorkflow;
  // Host text compares without regard to case: "CHECK 1042" is a check payee.
  if (ExcludesCheckPayees() && Util::FindString(name.c_str(), "check", 0, Util::kCaseInsensitive))
    return 0;
  if (lxName.IsEmpty() && renamedPayee.IsEmpty()) return 0;
  // Name aliases of before become renaming rules first, so that the alias learned below cannot
  // end their conversion; then the rules are read as the store has them now.
  if (long r = m_provider->ConvertAliasesOnce()) return r;
  if (long r = ReloadRenamingRules()) return r;
  Util::TString cleaned;
  long rc = CleanPayeeName(name, cleaned);
  bool covered = false;
  if (rc == 0) {
    std::vector<CAliasTxnRule*> found;
    m_engine->FindRuleMatchingText(cleaned, *m_data, found);
    covered = !found.empty();
    std::vector<CAliasTxnRule*> renaming;
    rc = m_engine->FindRuleByActionText(lxName, *m_data, renaming);
  }
  if (checkOnly) return covered ? kRuleCoversPayee : 0;
  if (covered) return rc;
  if (!COLBWorkFlowMatchingRuleEngine::IsLongerThanTwoChars(name)) return rc;
  rc = CleanPayeeName(name, cleaned);
  if (rc == kCleaningRefused) return 0;
  if (rc != 0) return rc;
  if (!COLBWorkFlowMatchingRuleEngine::IsLongerThanTwoChars(cleaned)) return 0;

  // The alias, the renaming rule recognition applies and the alias's conversion mark land
  // together: an alias left unconverted would be converted a second time later.
  const stAliasRecord alias{cleaned, kAliasContains, lxName, "", "", 0};
  long result = 0;
  {
    CompanyWriteScope write;
    if (!write.Began()) return kProviderAliasStoreFailed;
    result = m_provider->AddAlias(alias);
    if (result == 0) result = m_provider->ConvertNameAlias(alias);
    if (result == 0 && ReloadRenamingRules() == 0) {
      std::vector<CAliasTxnRule*> found;
      m_engine->FindRuleMatchingText(cleaned, *m_data, found);
      if (found.empty()) result = kProviderAliasStoreFailed;  // the rule was not stored
    }
    if (!write.End(result == 0) && result == 0) result = kProviderAliasStoreFailed;
  }
  if (result != 0) ReloadRenamingRules();  // the rule read inside the undone write is gone
  return result == kCleaningRefused ? 0 : result;
}

// ---- advanced rules ------------------------------------------------------------------------

long Controller::FillAdvancedRules() {
  if (!m_data->PurgeInvalidAdvancedRules().empty()) return 0;
  std::vector<CAdvancedRule*> rules;
  if (long r = m_provider->QueryAllAdvancedRules(rules)) {
    COLBWorkflowDataProvider::FreeAdvancedRules(rules);
    return r;
  }
  m_data->ClearAdvancedRules(rules);
  return 0;
}

long Controller::AddOrModifyAdvancedRules(const Util::TString& json, long* ruleId) {
  if (!HasRight()) return kAdvancedRuleSetupFailed;
  std::vector<CAdvancedRule*> rules;
  bool modified = false;
  int32_t stored = -1;
  long rc = m_provider->AddOrModifyAdvancedRules(json, &stored, rules, modified);
  if (ruleId) *ruleId = stored;
  if (rc == 0 && m_data && !rules.empty()) {
    CAdvancedRule* first = rules.front();
    rules.front() = nullptr;
    // Only the first rule is kept; one the data lacks is appended even when it was changed.
    if (modified && m_data->FindValidAdvancedRule(first->GetId()))
      m_data->ReplaceAdvancedRule(first);
    else
      m_data->AddAdvancedRule(first);
  }
  COLBWorkflowDataProvider::FreeAdvancedRules(rules);
  return rc;
}

long Controller::BatchDeleteAdvancedRules(const Util::TString& json) {
  if (!HasRight()) return kAdvancedRuleSetupFailed;
  std::vector<int32_t> ids;
  long rc = m_provider->BatchDeleteAdvancedRules(json, ids);
  if (rc == 0 && m_data)
    for (int32_t id : ids) m_data->RemoveAdvancedRule(id);
  return rc;
}

long Controller::DeleteAdvancedRule(uint32_t ruleId) {
  if (!HasRight()) return kAdvancedRuleSetupFailed;
  long rc = m_provider->DeleteAdvancedRule(static_cast<int32_t>(ruleId));
  if (rc == 0 && m_data) m_data->RemoveAdvancedRule(static_cast<int32_t>(ruleId));
  return rc;
}

long Controller::GetAdvancedRules(Util::TString& json) {
  if (!HasRight()) return kAdvancedRuleSetupFailed;
  if (!m_data && SetUp() != 0) return kAdvancedRuleSetupFailed;
  if (!m_data) return kAdvancedRuleSetupFailed;
  if (long r = FillAdvancedRules()) return r;
  return CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->CreateJSONFromRuleObject(
      m_data->PurgeInvalidAdvancedRules(), json);
}

// The front end asks it from an open rules view; without a workflow it sets one up as the read
// of all rules does.
long Controller::LoadAdvancedRuleById(uint32_t ruleId, Util::TString& json) {
  if (!HasRight()) return kAdvancedRuleSetupFailed;
  if (!m_data && SetUp() != 0) return kAdvancedRuleSetupFailed;
  if (!m_data) return kAdvancedRuleSetupFailed;
  if (long r = FillAdvancedRules()) return r;
  CAdvancedRule* rule = m_data->FindValidAdvancedRule(static_cast<int32_t>(ruleId));
  if (!rule) return kAdvancedRuleIncomplete;
  return CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->CreateJSONFromRuleObject({rule},
                                                                                            json);
}

// ---- the re-apply of new rules -------------------------------------------------------------

long Controller::ReapplyNewRenamingRules() {
  if (!m_data || !m_engine) return kWorkflowNullBuffer;
  AliasRuleList added = m_provider->TakeNewAliasRules();
  std::vector<CAliasTxnRule*> rules;
  for (const auto& rule : added) rules.push_back(rule.get());
  long result = m_engine->ReapplyNewRenamingRules(*m_data, rules);
  // The data's rules point at them from now on: the controller's store keeps them.
  for (auto& rule : added) m_ruleStore.push_back(std::move(rule));
  return result;
}

// ---- the commands ----------------------------------------------------------------------------

namespace {

const stAliasRecord kTestAlias{"TestAliasName", 1, "TestLXName", "", "", 0};

// A store write needs the user's right to the bank feeds, as opening them does.
long Refused() { return HasRight() ? 0 : kWorkflowNoRight; }

bool Exact(const stAliasRecord& alias) { return alias.aliasType == kMatchExactly; }

// An exact alias added in the bank feeds is an alias of the names list too (whose store keeps
// exact ones only), and so matches in the classic register matching; a text that is a name, or
// another name's alias there, stays the bank feeds' alone.
// False when the names list refused the write.
bool TakeIntoNamesList(const stAliasRecord& alias) {
  CName name;
  if (!Exact(alias) || !name.StringToItem(alias.name.c_str(), 0, 0)) return true;
  using OnlineBanking::AliasMgr;
  if (AliasMgr::CheckNewAlias(alias.aliasName, name.GetRecNum()) !=
      OnlineBanking::AliasRefusal::kNone)
    return true;
  return AliasMgr::AddAlias(alias.aliasName, name.GetRecNum());
}

// The exact alias deleted as the names list's alias of the name, which takes the bank feeds'
// twin and its renaming rule's condition with it; false when it is no alias of the names list.
bool DeletedFromNamesList(const stAliasRecord& alias) {
  CName name;
  if (!Exact(alias) || !name.StringToItem(alias.name.c_str(), 0, 0)) return false;
  std::unique_ptr<OnlineBanking::Alias> kept(OnlineBanking::AliasMgr::FindAlias(alias.aliasName));
  if (!kept || kept->GetNameRecNum() != name.GetRecNum()) return false;
  kept->DeleteFromDisk();
  return !OnlineBanking::Alias::Exists(alias.aliasName);
}

long UpdateLXAliases(Controller& c, Util::TString& io) {
  CDataTable table;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseDataTable(io, table))
    return r;
  if (long r = Refused()) return r;
  long result = 0;
  for (const OLBKeyValueMap& row : table.GetRows()) {
    auto value = [&row](const char* key) {
      auto found = row.find(key);
      return found == row.end() ? Util::TString() : found->second;
    };
    auto item = [&value](const char* alias, const char* rule, const char* name) {
      return stAliasRecord{
          value(alias), static_cast<uint32_t>(ConditionOperationFromText(value(rule))),
          value(name),  "",
          "",           0};
    };
    stAliasRecord added = item("AliasName", "Rule", "LXLongName");
    CName name;
    if (!name.StringToItem(added.name.c_str(), 0, 0)) {
      result = kProviderNameMissing;
      break;
    }
    if (CName(name.GetRecNum()).GetDeleted()) {
      result = kProviderNameDeleted;
      break;
    }
    const Util::TString action = value("Action");
    // The alias, its rule and its names-list twin land together.
    auto add = [&c, &added] {
      long r = c.GetProvider().AddAlias(added);
      // An alias added after the one-time conversion is made a rule at once: it would never be
      // converted, nor used, otherwise.
      if (r == 0 && !c.GetProvider().NeedsAliasConversion())
        r = c.GetProvider().ConvertNameAlias(added);
      if (r == 0 && !TakeIntoNamesList(added)) r = kProviderAliasStoreFailed;
      return r;
    };
    CompanyWriteScope write;
    if (!write.Began()) {
      result = kProviderAliasStoreFailed;
      break;
    }
    if (action == Util::TString("UPDATE")) {
      // An exact alias of the names list is changed there, as deleted and added, so that the
      // names list keeps no alias without its twin here.
      const stAliasRecord old = item("AliasNameOld", "RuleOld", "LXLongNameOld");
      result = DeletedFromNamesList(old) ? add() : c.GetProvider().UpdateAlias(old, added, 1);
    } else if (action == Util::TString("ADD")) {
      result = add();
    } else if (action == Util::TString("DELETE")) {
      result = DeletedFromNamesList(added) ? 0 : c.GetProvider().DeleteAlias(added);
    } else {
      result = kUnknownAliasAction;
    }
    if (!write.End(result == 0) && result == 0) result = kProviderAliasStoreFailed;
    if (result != 0) break;
  }
  COLBWorkflowData* data = c.GetWorkflowData();
  if (result == 0 && data && data->GetCurrentAccountRecNum() >= 0)
    c.PostRefreshUINotification(true, false);
  return result;
}

long AddLXAliases(Controller& c, Util::TString& io) {
  long result = Refused();
  if (result == 0) result = c.GetProvider().AddLXAliases(io);
  c.SetNamesChanged(true);
  c.PostRefreshUINotification(false, !c.GetReactToRegisterChanges());
  return result;
}

long AddLXAliasesAndApplyDelta(Controller& c, Util::TString& io) {
  long result = Refused();
  if (result == 0) result = c.GetProvider().AddLXAliases(io);
  if (c.IsWorkflowWindowOpen()) c.PostRulesReApplyNotification();
  return result;
}

long EditLXAlias(Controller& c, Util::TString& io) {
  long result = Refused();
  if (result == 0) result = c.GetProvider().EditLXAlias(io);
  c.PostRefreshUINotification(false, !c.GetReactToRegisterChanges());
  return result;
}

long DeleteLXAlias(Controller& c, Util::TString& io) {
  if (long r = Refused()) return r;
  return c.GetProvider().DeleteLXAlias(io);
}

long ValidateLXNames(Controller& c, Util::TString& io) {
  c.GetProvider().ValidateLXNames(io);
  return 0;
}

long SetTNARuleToPrefs(Controller&, Util::TString& io) {
  if (PrefsTag* prefs = PrefGetPrefHandle()) prefs->SetOlbTNARule(io.c_str());
  return 0;
}

long GetTNARuleFromPrefs(Controller&, Util::TString& io) {
  PrefsTag* prefs = PrefGetPrefHandle();
  io = prefs ? prefs->GetOlbTNARule() : Util::TString();
  return 0;
}

long CloseAliasMgmtUI(Controller& c, Util::TString&) {
  if (!c.IsRulesListFormOpen()) return kRulesListClosed;
  c.SetRulesListFormOpen(false);
  ForgetRulesListForm();
  if (!c.IsWorkflowWindowOpen()) c.CleanUp();
  return 0;
}

long AddAlias(Controller& c, Util::TString&) {
  if (long r = Refused()) return r;
  return c.GetProvider().AddAlias(kTestAlias);
}

long UpdateAlias(Controller& c, Util::TString&) {
  if (long r = Refused()) return r;
  return c.GetProvider().UpdateAlias(kTestAlias, kTestAlias, 1);
}

long DeleteAlias(Controller& c, Util::TString&) {
  if (long r = Refused()) return r;
  return c.GetProvider().DeleteAlias(kTestAlias);
}

}  // namespace

void COLBWorkflowMasterController::InsertRuleCommands() {
  const std::pair<const char*, CommandHandler> kCommands[] = {
      {"UpdateLXAliases", UpdateLXAliases},
      {"AddLXAliases", AddLXAliases},
      {"AddLXAliasesAndApplyDelta", AddLXAliasesAndApplyDelta},
      {"EditLXAlias", EditLXAlias},
      {"DeleteLXAlias", DeleteLXAlias},
      {"ValidateLXNames", ValidateLXNames},
      {"setTNARuleToPrefs", SetTNARuleToPrefs},
      {"getTNARulefromPrefs", GetTNARuleFromPrefs},
      {"CloseAliasMgmtUI", CloseAliasMgmtUI},
      {"AddAlias", AddAlias},
      {"UpdateAlias", UpdateAlias},
      {"DeleteAlias", DeleteAlias},
  };
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, handler);
}

// The match engine: rule sets and scoring, recognition, automatic and partial matching, the
// accept check and the match window. Map of this file: rule sets, text tests, recognition,
// matching, the window.
#include "bankfeeds/model/matching_rule_engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/utilcore/strings.h"

#include "bankfeeds/model/match_text.h"
#include "base/log.h"

namespace {

// Gives downloaded transactions their names and pairs them with register transactions. Recognition
// takes each downloaded row through the aliases and the name list, then through the renaming or
// the advanced rules as the bank-feeds mode says, and writes the outcome into the row. Matching
// scores each row against register transactions of the same amount, sorts the pairs best first and
// records pairs and statuses in the workflow data. Scoring prefers the recognized name to the
// bank's, so recognition has to come first to have an effect. InitRuleSets has to run before any
// scoring, since a missing rule set leaves the score untouched.
constexpr const char* kRenamed = "Renamed";
constexpr uint32_t kActionRenameCode = 1;
constexpr uint32_t kActionCategorizeCode = 2;
// Transaction codes of the downloaded rows that carry check numbers.
constexpr uint16_t kCheckTypes[] = {10, 11, 14};

using MatchText::SameText;
using MatchText::Trimmed;

// Counts bytes up to the terminating zero, so a character stored in several bytes counts as
// several.
size_t Length(const Util::TString& text) { return std::char_traits<char>::length(text.c_str()); }

// The transaction code alone decides, not whether a number is present: code 10 with a blank number
// still gets the set with the check rule, which then adds 0.
enumMatchRuleTypes RuleTypeOf(const CDownloadedTxnItem& d) {
  for (uint16_t code : kCheckTypes)
    if (d.transactionType == code) return eRuleTypeWithCheckNumber;
  return eRuleTypeWithoutCheckNumber;
}

double AmountValue(const BalType& amount) { return static_cast<double>(amount.ToCents()) / 100.0; }

// The renamed payee when recognition gave one, else the bank's.
const Util::TString& ScoredPayee(const CDownloadedTxnItem& d) {
  return d.description.IsEmpty() ? d.payee : d.description;
}

}  // namespace

COLBWorkFlowMatchingRuleEngine::COLBWorkFlowMatchingRuleEngine(IMatchEngineHost& host)
    : m_host(host) {}

// The rules refer to m_context, which is still alive here because members are destroyed only after
// the destructor's body.
COLBWorkFlowMatchingRuleEngine::~COLBWorkFlowMatchingRuleEngine() { ClearRuleSets(); }

// ---- rule sets and scoring ---------------------------------------------------------------------

long COLBWorkFlowMatchingRuleEngine::InitRuleSets() {
  // The builders append, so without this a second call would put each rule into its set twice and
  // double its contribution.
  ClearRuleSets();
  if (long r = BuildRuleSet1()) return r;
  if (long r = BuildRuleSet2()) return r;
  return BuildRuleSet3();
}

// The map holds bare owning pointers: clearing it alone would leak the rules. A set obtained from
// RuleSet is no longer valid after this call.
long COLBWorkFlowMatchingRuleEngine::ClearRuleSets() {
  for (auto& [type, rules] : m_ruleSets) {
    for (IMatchRule*& rule : rules) {
      delete rule;
      rule = nullptr;
    }
  }
  m_ruleSets.clear();
  return 0;
}

namespace {

// The unique_ptr holds the rule until its weight is set. The rule keeps a reference to the
// context, not a copy, so the context has to outlive it.
template <class Rule>
IMatchRule* NewRule(const IMatchRuleContext& context, uint32_t weight) {
  auto rule = std::make_unique<Rule>(context);
  rule->SetWeight(weight);
  return rule.release();  // the rule set owns it
}

}  // namespace

// The order of the rules matters because the processor may stop between two of them. A pair equal
// in amount, check number and payee and three days apart scores 10,000,000 + 1,000,000 + 100,000 +
// 9,997 = 11,109,997 if all four rules run.
long COLBWorkFlowMatchingRuleEngine::BuildRuleSet1() {
  std::vector<IMatchRule*>& set = m_ruleSets[eRuleTypeWithCheckNumber];
  set.push_back(NewRule<CAmountMatchRule>(m_context, kAmountWeight));
  set.push_back(NewRule<CCheckMatchRule>(m_context, kCheckNumberWeight));
  set.push_back(NewRule<CPayeeMatchRule>(m_context, kPayeeWeight));
  set.push_back(NewRule<CDateMatchRule>(m_context, kDateWeight));
  return 0;
}

// Without the check rule, the best score is 10,110,000: equal amount, equal payee and the same
// day.
long COLBWorkFlowMatchingRuleEngine::BuildRuleSet2() {
  std::vector<IMatchRule*>& set = m_ruleSets[eRuleTypeWithoutCheckNumber];
  set.push_back(NewRule<CAmountMatchRule>(m_context, kAmountWeight));
  set.push_back(NewRule<CPayeeMatchRule>(m_context, kPayeeWeight));
  set.push_back(NewRule<CDateMatchRule>(m_context, kDateWeight));
  return 0;
}

// With a single rule the score is either 10,000,000 or -10,000,000; ValidateMatch uses this set
// when only the amount has to agree.
long COLBWorkFlowMatchingRuleEngine::BuildRuleSet3() {
  m_ruleSets[eRuleTypeAmountOnly].push_back(NewRule<CAmountMatchRule>(m_context, kAmountWeight));
  return 0;
}

const std::vector<IMatchRule*>* COLBWorkFlowMatchingRuleEngine::RuleSet(
    enumMatchRuleTypes type) const {
  // Uses find rather than the index operator, which would add an empty set and cannot be called in
  // a const method. Null means the set has not been built.
  auto found = m_ruleSets.find(type);
  return found == m_ruleSets.end() ? nullptr : &found->second;
}

long COLBWorkFlowMatchingRuleEngine::ScorePair(const CDownloadedTxnItem& d, const CLXTxnItem& c,
                                               int32_t threshold, enumMatchRuleTypes type,
                                               int32_t* score) const {
  // Gathers what the rules read from both sides and lets the processor add to *score. Nothing is
  // reset here, so the caller has to start the score at 0.
  T_stMatchPairData pair;
  pair.downloadedAmount = d.amount;
  pair.lxAmount = c.amount;
  // A blank number, or one such as "0000", reads as 0, which the check rule takes as no number and
  // neither rewards nor punishes.
  ExtractCheckNumber(d.number.c_str(), &pair.downloadedCheck);
  ExtractCheckNumber(c.number.c_str(), &pair.lxCheck);
  pair.downloadedPayee = ScoredPayee(d);
  pair.lxPayee = c.payee;
  pair.downloadedDate = d.date;
  pair.lxDate = c.date;
  const std::vector<IMatchRule*>* rules = RuleSet(type);
  if (!rules) return 0;
  CRuleProcessor processor(m_context);
  processor.SetThreshold(static_cast<uint32_t>(threshold));
  return processor.Run(*rules, pair, score);
}

// ---- text tests --------------------------------------------------------------------------------

bool COLBWorkFlowMatchingRuleEngine::IsTextMatch(const Util::TString& text,
                                                 const Util::TString& pattern,
                                                 uint32_t code) const {
  // Codes 2 and 16 both ask for containment. A code not listed here matches nothing, so an unknown
  // criterion cannot rename a transaction.
  switch (code) {
    case 1:
      return SameText(text, pattern);
    case 2:
    case 16:
      return m_host.DoesTextContain(text.c_str(), pattern.c_str());
    case 4:
      return m_host.DoesTextStartWith(text.c_str(), pattern.c_str());
    case 8:
      return m_host.DoesTextEndWith(text.c_str(), pattern.c_str());
    case kCriterionDoesNotContain:
      // The rules reader gives "DOES NOT CONTAIN" this code: a text without the pattern.
      return DoesTextLack(text, pattern);
    default:
      return false;
  }
}

bool COLBWorkFlowMatchingRuleEngine::DoesTextLack(const Util::TString& text,
                                                  const Util::TString& pattern) const {
  // The offer is asked first because a plain "no" from a host without a contain test, once
  // negated, would make every text count as lacking the pattern.
  return m_host.OffersTextContain() && !m_host.DoesTextContain(text.c_str(), pattern.c_str());
}

bool COLBWorkFlowMatchingRuleEngine::IsAdvancedTextMatch(const Util::TString& text,
                                                         const Util::TString& pattern,
                                                         int32_t ruleType) const {
  // These numbers differ from the codes in IsTextMatch: 4 means "ends with" here but "starts with"
  // there, so the two must not be passed to each other's test.
  switch (ruleType) {
    case 1:
      return SameText(text, pattern);
    case 2:
      return m_host.DoesTextContain(text.c_str(), pattern.c_str());
    case 3:
      return m_host.DoesTextStartWith(text.c_str(), pattern.c_str());
    case 4:
      return m_host.DoesTextEndWith(text.c_str(), pattern.c_str());
    case 5:
      return DoesTextLack(text, pattern);
    default:
      return false;
  }
}

bool COLBWorkFlowMatchingRuleEngine::IsAdvancedAmountMatch(const BalType& amount,
                                                           const Util::TString& value,
                                                           int32_t ruleType) {
  // The transaction's sign is dropped, so a payment of -1250.00 meets the condition "equals
  // $1,250.00" just as a deposit of 1250.00 does.
  double a = AmountValue(amount);
  if (a < 0) a = -a;
  // "$1,250.00" is 1250: the dollar sign, thousands separators and blanks go first.
  std::string text;
  for (const char* p = value.c_str(); *p; ++p)
    if (*p != '$' && *p != ',' && *p != ' ') text += *p;
  // A successful strtod leaves errno as it was, so an old ERANGE would otherwise be taken for an
  // error of this call.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The end pointer stays at the start when no number could be read, as for an empty value or
  // "abc". Such a condition is logged and counts as not met.
  if (end == text.c_str() || errno == ERANGE) {
    LogError(LX_HERE, "AOLB::error in IsAdvancedConditionMatch: the amount \"%s\" is no number",
             value.c_str());
    return false;
  }
  // Both inequalities are strict: an amount of 100.00 against "100" meets 8 but neither 6 nor 7.
  switch (ruleType) {
    case 6:
      return a > v;
    case 7:
      return v > a;
    case 8:
      // Exact comparison works because both sides are rounded from the same decimal: 1234 cents
      // divided by 100.0 and the text "12.34" give the same double.
      return a == v;
    default:
      return false;
  }
}

bool COLBWorkFlowMatchingRuleEngine::IsAdvancedConditionMatch(
    const CDownloadedTxnItem& d, const CAdvancedRuleCondition& condition) const {
  // Type 1 reads lxLongName, which ApplyNameAndAliases has already filled, so it tests the
  // recognized name where there is one and the bank's text otherwise. An unknown type is not met,
  // which also defeats a rule that needs all its conditions.
  switch (condition.m_conditionType) {
    case 1:
      return IsAdvancedTextMatch(d.lxLongName, condition.GetValue(), condition.m_conditionRuleType);
    case 2:
      return IsAdvancedTextMatch(d.memo, condition.GetValue(), condition.m_conditionRuleType);
    case 3:
      return IsAdvancedAmountMatch(d.amount, condition.GetValue(), condition.m_conditionRuleType);
    default:
      return false;
  }
}

int32_t COLBWorkFlowMatchingRuleEngine::IsLXNameUsedByDownloadedTxn(const Util::TString& name,
                                                                    COLBWorkflowData& data) {
  if (!data.GetDownloadedTxns()) return 0;
  for (const CDownloadedTxnItem& d : data.GetDownloadedTxns()->GetItems()) {
    Util::TString qualified;
    // The host's qualified form of the payee is compared, not the bank's text, so a payee the host
    // does not know never counts as a use of the name.
    if (m_host.ValidateLXName(Trimmed(d.payee), qualified) && SameText(qualified, name)) return 1;
  }
  return 0;
}

long COLBWorkFlowMatchingRuleEngine::FindRuleByActionText(const Util::TString& text,
                                                          COLBWorkflowData& data,
                                                          std::vector<CAliasTxnRule*>& out) const {
  // Takes the first rule with an action of that text, whether the action renames or categorizes.
  // The result tells the outcome: 0 when a rule was added to the list, -1 when none was.
  for (CAliasTxnRule* rule : data.GetRuleItemList()) {
    if (!rule) continue;
    for (const auto& [actionText, code] : rule->GetActions()) {
      if (SameText(actionText, text)) {
        out.push_back(rule);
        return 0;
      }
    }
  }
  return -1;
}

long COLBWorkFlowMatchingRuleEngine::FindRuleMatchingText(const Util::TString& text,
                                                          COLBWorkflowData& data,
                                                          std::vector<CAliasTxnRule*>& out) const {
  // Adds the first rule with a matching criterion and stops. The result is 0 with or without a
  // match, so the caller has to look at the list itself.
  for (CAliasTxnRule* rule : data.GetRuleItemList()) {
    if (!rule) continue;
    CAliasTxnRule::Pairs criteria;
    rule->GetMatchConditions(criteria, true);
    for (const auto& [criterion, code] : criteria) {
      if (IsTextMatch(text, criterion, code)) {
        out.push_back(rule);
        return 0;
      }
    }
  }
  return 0;
}

bool COLBWorkFlowMatchingRuleEngine::IsLongerThanTwoChars(const Util::TString& text) {
  return Length(text) > 2;
}

// ---- recognition -------------------------------------------------------------------------------

long COLBWorkFlowMatchingRuleEngine::ApplyNameAndAliases(COLBWorkflowData* data,
                                                         CDownloadedTxnItem& d, bool advanced,
                                                         bool countRecognized,
                                                         Util::TString& name) {
  // The memo stands in for a blank payee. The caller gets this trimmed bank text back, not the
  // recognized name, so the rule pass tests its criteria against what the bank sent.
  name = Trimmed(d.payee);
  if (name.IsEmpty()) name = Trimmed(d.memo);
  d.lxLongName = name;
  // The longest alias text that matches decides; among equal lengths the first found.
  Util::TString bestText;
  Util::TString bestName;
  if (data) {
    for (const auto& [lxName, entry] : data->GetAliases().GetAliasMap()) {
      for (const auto& [aliasText, code] : entry.list) {
        // With the aliases "ACME" and "ACME STORE" both matching, the second wins by 10 characters
        // to 4. An empty alias text can never win, since 0 is not greater than 0.
        if (IsTextMatch(name, aliasText, code) && Length(aliasText) > Length(bestText)) {
          bestText = aliasText;
          bestName = lxName;
        }
      }
    }
  }
  Util::TString result = bestName;
  Util::TString namedBy = ("alias \"" + std::string(bestText.c_str()) + "\"").c_str();
  if (result.IsEmpty()) {
    Util::TString qualified;
    // The name list is asked only when no alias decided. A name unknown there too is no error: the
    // description stays as it was and lxLongName keeps the bank's text.
    if (!LookUpLXName(name, qualified)) return 0;
    result = qualified;
    namedBy = "name list";
  }
  d.namedBy = namedBy;
  d.description = result;
  d.lxLongName = result;
  if (advanced && !d.matchingAccount.IsEmpty()) d.recognition = kRenamed;
  int32_t count = 0;
  long r = LookUpAccountAssociations(d.description, count);
  // Only a count of exactly 1 has an effect here; 0 or 2 changes nothing, and a matched
  // transaction is left alone. The advanced mode empties the account at this point, and an
  // advanced rule may fill it later.
  if (count == 1 && d.status != kDownloadedStatusMatched) {
    if (advanced) d.matchingAccount = Util::TString();
    d.recognition = kRenamed;
    if (countRecognized) ++m_recognized;
  }
  return r;
}

long COLBWorkFlowMatchingRuleEngine::ApplyRulePass(const std::vector<CAliasTxnRule*>& rules,
                                                   CDownloadedTxnItem& d, const Util::TString& name,
                                                   long nameResult) {
  // Every rule is tried: the last one that matches supplies the actions.
  bool matched = false;
  CAliasTxnRule::Pairs actions;
  Util::TString decidingText;
  for (const CAliasTxnRule* rule : rules) {
    if (!rule) continue;
    CAliasTxnRule::Pairs criteria;
    rule->GetMatchConditions(criteria, true);
    for (const auto& [criterion, code] : criteria) {
      if (IsTextMatch(name, criterion, code)) {
        matched = true;
        actions = rule->GetActions();
        decidingText = criterion;
        // Leaves only this rule's criteria; the outer loop goes on, so a later matching rule
        // replaces the actions and the deciding text.
        break;
      }
    }
  }
  // Without a match the name step's result is passed on, so that a failure there still reaches the
  // caller's loop.
  if (!matched) return nameResult;
  d.recognition = kRenamed;
  d.namedBy = ("renaming rule \"" + std::string(decidingText.c_str()) + "\"").c_str();
  Util::TString account;
  // For the actions ("Acme", 1) and ("Office Supplies", 2) the description and long name become
  // "Acme" and the account "Office Supplies". If a code occurs twice, the later action counts.
  for (const auto& [text, code] : actions) {
    if (code == kActionRenameCode) {
      d.description = text;
      d.lxLongName = text;
    } else if (code == kActionCategorizeCode) {
      account = text;
    }
  }
  // Assigned even when no action categorizes: a rule that only renames leaves the transaction
  // without an account.
  d.matchingAccount = account;
  int32_t count = 0;
  long r = LookUpAccountAssociations(d.description, count);
  if (count == 1 && d.status != kDownloadedStatusMatched) d.recognition = kRenamed;
  return r;
}

long COLBWorkFlowMatchingRuleEngine::ApplyRenamingRules(COLBWorkflowData& data,
                                                        CDownloadedTxnItem& d) {
  Util::TString name;
  // The aliases go first and the rules second, so a matching rule overwrites the name an alias
  // gave.
  long r = ApplyNameAndAliases(&data, d, false, true, name);
  return ApplyRulePass(data.GetRuleItemList(), d, name, r);
}

long COLBWorkFlowMatchingRuleEngine::ApplyNewRenamingRules(
    const std::vector<CAliasTxnRule*>& newRules, CDownloadedTxnItem& d) {
  Util::TString name;
  // Null data skips the aliases, leaving only the name list, and these transactions are not added
  // to the recognized count.
  long r = ApplyNameAndAliases(nullptr, d, false, false, name);
  return ApplyRulePass(newRules, d, name, r);
}

long COLBWorkFlowMatchingRuleEngine::ApplyAdvancedRules(COLBWorkflowData& data,
                                                        CDownloadedTxnItem& d) {
  Util::TString name;
  // Has to precede the rules, whose name conditions read the lxLongName set here.
  long r = ApplyNameAndAliases(&data, d, true, true, name);
  std::vector<CAdvancedRule*>& rules = data.PurgeInvalidAdvancedRules();
  // From the last rule to the first: the first that applies wins.
  for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
    const CAdvancedRule* rule = *it;
    if (!rule || !rule->GetStatus()) continue;
    double a = AmountValue(d.amount);
    // Apply type 1 passes over negative amounts and type 2 over positive ones, so -45.00 is tried
    // only by rules of other types than 1. An amount of zero is open to both.
    if ((rule->m_ruleApplyType == 1 && a < 0) || (rule->m_ruleApplyType == 2 && a > 0)) continue;
    std::vector<CAdvancedRuleCondition*> conditions = rule->GetConditions();
    // all_of is true for an empty list, so a rule without conditions would otherwise apply to
    // every transaction.
    if (conditions.empty()) continue;
    bool applies = false;
    // Setting 2 asks for all conditions, any other value for at least one. A null condition counts
    // as not met either way.
    if (rule->m_applyForAllCondition == 2) {
      applies = std::all_of(conditions.begin(), conditions.end(), [&](const auto* condition) {
        return condition && IsAdvancedConditionMatch(d, *condition);
      });
    } else {
      applies = std::any_of(conditions.begin(), conditions.end(), [&](const auto* condition) {
        return condition && IsAdvancedConditionMatch(d, *condition);
      });
    }
    if (!applies) continue;
    d.recognition = kRenamed;
    d.matchingRuleName = rule->GetName();
    d.namedBy = ("advanced rule \"" + std::string(rule->GetName().c_str()) + "\"").c_str();
    // The rule's values replace the transaction's even when they are empty, so a rule without an
    // account clears the one the transaction had.
    d.description = rule->GetPayeeName();
    d.lxLongName = rule->GetPayeeName();
    d.matchingAccount = rule->GetAccount();
    d.matchingClass = rule->GetClass();
    d.matchingCustomerJob = rule->GetCustomerJob();
    break;
  }
  return r;
}

// Pairs Hold with Release on every way out, early returns and exceptions included. Holds nest,
// because ProcessAutoMatch keeps its own while the advanced matching takes another, so the context
// has to cope with that.
class COLBWorkFlowMatchingRuleEngine::HeldContext {
 public:
  explicit HeldContext(PassContext& context) : m_context(context) { m_context.Hold(); }
  ~HeldContext() { m_context.Release(); }
  HeldContext(const HeldContext&) = delete;
  HeldContext& operator=(const HeldContext&) = delete;

 private:
  PassContext& m_context;
};

// Switches on the remembered look-up answers for one walk over the transactions and drops them at
// its end, so the next pass asks the host again and sees changed lists. Passes must not nest: the
// end of an inner one would switch the outer one's answers off.
class COLBWorkFlowMatchingRuleEngine::RecognitionPass {
 public:
  explicit RecognitionPass(COLBWorkFlowMatchingRuleEngine& engine) : m_engine(engine) {
    m_engine.m_inPass = true;
  }
  ~RecognitionPass() {
    m_engine.m_inPass = false;
    m_engine.m_nameAnswers.clear();
    m_engine.m_associationAnswers.clear();
  }
  RecognitionPass(const RecognitionPass&) = delete;
  RecognitionPass& operator=(const RecognitionPass&) = delete;

 private:
  COLBWorkFlowMatchingRuleEngine& m_engine;
  NameTextsHeld m_names;  // most downloaded payees name nobody
};

bool COLBWorkFlowMatchingRuleEngine::LookUpLXName(const Util::TString& name,
                                                  Util::TString& qualified) {
  if (!m_inPass) return m_host.ValidateLXName(name, qualified);
  // try_emplace reports whether the text is new in this pass, so the host is asked once for each
  // distinct text: forty rows with the same payee cost one call. Names the host does not know are
  // remembered as well.
  auto [answer, added] = m_nameAnswers.try_emplace(name.c_str());
  if (added) answer->second.valid = m_host.ValidateLXName(name, answer->second.qualified);
  // The host leaves the out value alone for a name it does not know.
  if (answer->second.valid) qualified = answer->second.qualified;
  return answer->second.valid;
}

long COLBWorkFlowMatchingRuleEngine::LookUpAccountAssociations(const Util::TString& name,
                                                               int32_t& count) {
  if (!m_inPass) return m_host.CountAccountAssociations(name, count);
  auto [answer, added] = m_associationAnswers.try_emplace(name.c_str());
  // The result code is kept with the count, so a failed look-up returns the same failure for this
  // name until the pass ends, without asking again.
  if (added) answer->second.result = m_host.CountAccountAssociations(name, answer->second.count);
  count = answer->second.count;
  return answer->second.result;
}

long COLBWorkFlowMatchingRuleEngine::ProcessAutoRecognition(COLBWorkflowData& data) {
  COLBDataCollectionDownloadedTxns* downloaded = data.GetDownloadedTxns();
  if (!downloaded) return kWorkflowNoCollection;
  RecognitionPass pass(*this);
  HeldContext held(m_context);
  long result = 0;
  for (CDownloadedTxnItem& d : downloaded->GetItems()) {
    result = m_context.GetBankFeedsMode() == kAdvancedBankFeedsMode ? ApplyAdvancedRules(data, d)
                                                                    : ApplyRenamingRules(data, d);
    // The first failure ends the walk: transactions before it keep their new names, those after it
    // stay as they were.
    if (result != 0) break;
  }
  m_host.TrackText(("OLB::Number of auto recognized txn=" + std::to_string(m_recognized)).c_str());
  return result;
}

long COLBWorkFlowMatchingRuleEngine::ReapplyNewRenamingRules(
    COLBWorkflowData& data, const std::vector<CAliasTxnRule*>& newRules) {
  COLBDataCollectionDownloadedTxns* downloaded = data.GetDownloadedTxns();
  if (!downloaded) return kWorkflowNoCollection;
  RecognitionPass pass(*this);
  long result = 0;
  for (CDownloadedTxnItem& d : downloaded->GetItems()) {
    // Transactions that are matched or already renamed keep what they have; the new rules reach
    // only the rest.
    if (d.status == kDownloadedStatusMatched || SameText(d.recognition, kRenamed)) continue;
    result = ApplyNewRenamingRules(newRules, d);
    if (result != 0) break;
  }
  std::vector<CAliasTxnRule*> merged = data.GetRuleItemList();
  // The new rules go to the end, and as the last matching rule wins in ApplyRulePass, they outrank
  // the older ones in later passes. The merge happens even if the loop above stopped on a failure.
  merged.insert(merged.end(), newRules.begin(), newRules.end());
  data.SetRuleItemList(merged);
  return result;
}

// ---- matching ----------------------------------------------------------------------------------

bool COLBWorkFlowMatchingRuleEngine::PairBefore(const T_stPairMatchScores& a,
                                                const T_stPairMatchScores& b) {
  // Higher score first, then the lower register id, then the lower downloaded id, which makes the
  // outcome independent of the order of scoring. The ids are stored unsigned and cast back here:
  // -2 is held as 4294967294 but still sorts before 1.
  if (a.score != b.score) return a.score > b.score;
  if (a.lxId != b.lxId) return static_cast<int32_t>(a.lxId) < static_cast<int32_t>(b.lxId);
  return static_cast<int32_t>(a.downloadedId) < static_cast<int32_t>(b.downloadedId);
}

long COLBWorkFlowMatchingRuleEngine::ProcessAutoMatch(COLBWorkflowData& data) {
  HeldContext held(m_context);
  if (m_context.GetBankFeedsMode() == kAdvancedBankFeedsMode)
    return ProcessAutoMatchAndPartiallyMatchForAOLB(data);
  data.ClearMatchState();
  // Scoring changes neither the downloaded rows nor the candidates: both are read in place.
  const std::vector<CDownloadedTxnItem>& downloaded = data.GetDownloadedTxns()->GetItems();
  std::vector<T_stPairMatchScores>& scores = data.GetPairMatchScores();
  for (const CDownloadedTxnItem& d : downloaded) {
    // Only register transactions of the same amount are scored; null means there are none.
    const std::vector<CLXTxnItem>* candidates = data.LXTxnItemsOfAmount(d.amount);
    if (!candidates) continue;
    enumMatchRuleTypes type = RuleTypeOf(d);
    for (const CLXTxnItem& c : *candidates) {
      if (data.IsUnmatchedPair(d.id, c.id)) continue;
      int32_t score = 0;
      ScorePair(d, c, kAutoMatchThreshold, type, &score);
      // The processor gives no verdict, it only stops early, so the score has to be held against
      // the threshold again here.
      if (score >= kAutoMatchThreshold)
        scores.push_back({static_cast<uint32_t>(d.id), static_cast<uint32_t>(c.id), score, 1});
    }
  }
  std::stable_sort(scores.begin(), scores.end(), PairBefore);
  // Each downloaded transaction and each register transaction in one pair at most: best
  // first, a pair is kept when neither side is in a pair kept before it.
  std::unordered_set<uint32_t> pairedDownloaded;
  std::unordered_set<uint32_t> pairedLX;
  for (T_stPairMatchScores& e : scores) {
    if (!e.keep) continue;
    // Suppose D1-L1 scores 10,110,000, D1-L2 10,109,998 and D2-L1 10,009,990. The first is kept,
    // the second falls because D1 is taken and the third because L1 is, so D2 stays unpaired.
    if (pairedDownloaded.count(e.downloadedId) || pairedLX.count(e.lxId)) {
      // The pair is only marked, not removed, so its score can still be found in the list
      // afterwards.
      e.keep = 0;
      continue;
    }
    pairedDownloaded.insert(e.downloadedId);
    pairedLX.insert(e.lxId);
  }
  std::vector<std::pair<int32_t, uint16_t>> statuses;
  for (const T_stPairMatchScores& e : scores) {
    if (!e.keep) continue;
    data.SetMatchedPair(static_cast<int32_t>(e.downloadedId), static_cast<int32_t>(e.lxId));
    statuses.emplace_back(static_cast<int32_t>(e.downloadedId), kDownloadedStatusMatched);
  }
  data.SetDownloadedTxnStatuses(statuses);
  return 0;
}

long COLBWorkFlowMatchingRuleEngine::ProcessAutoMatchAndPartiallyMatchForAOLB(
    COLBWorkflowData& data) {
  HeldContext held(m_context);
  // An exception ends the matching with a log entry, and the method still returns 0, so the caller
  // cannot tell from the result.
  try {
    data.ClearMatchState();
    int32_t threshold = m_context.GetPartialDateThreshold();
    std::vector<CDownloadedTxnItem> downloaded;
    data.GetDownloadedTxnList(downloaded);
    std::vector<T_stPairMatchScores>& scores = data.GetPairMatchScores();
    std::vector<CLXTxnItem> candidates;
    for (const CDownloadedTxnItem& d : downloaded) {
      candidates.clear();
      data.FindLXTxnItemsByAmount(d.amount, candidates);
      if (candidates.empty()) continue;
      enumMatchRuleTypes type = RuleTypeOf(d);
      // A check number that one candidate carries leaves only the candidates carrying it.
      if (type == eRuleTypeWithCheckNumber && !d.number.IsEmpty() &&
          IsCheckNumberMatch(candidates, d.number)) {
        // Compares the numbers as text, so "0123" and "123" differ here although the check rule
        // reads both as 123. When no candidate carries the number, this step is skipped and all of
        // them are scored.
        candidates.erase(
            std::remove_if(candidates.begin(), candidates.end(),
                           [&](const CLXTxnItem& c) { return !SameText(c.number, d.number); }),
            candidates.end());
      }
      for (const CLXTxnItem& c : candidates) {
        if (data.IsUnmatchedPair(d.id, c.id)) continue;
        bool checkBlank = d.number.IsEmpty() || c.number.IsEmpty();
        // The minimum is worked out for each pair, since a blank number on either side lowers what
        // the pair can reach.
        auto minimum =
            static_cast<int32_t>(GetMinimumScoreWhenCheckBlank(type, checkBlank, threshold));
        int32_t score = 0;
        ScorePair(d, c, minimum, type, &score);
        if (score >= minimum)
          scores.push_back({static_cast<uint32_t>(d.id), static_cast<uint32_t>(c.id), score, 1});
      }
    }
    std::stable_sort(scores.begin(), scores.end(), PairBefore);
    // A register transaction goes to its best pair; a downloaded one may keep several.
    std::unordered_set<uint32_t> pairedLX;
    std::unordered_map<uint32_t, long> pairsOf;  // the scored pairs of each downloaded one
    for (T_stPairMatchScores& e : scores) {
      // Counted before the keep test, so a pair that loses its register transaction to a better
      // one still counts for its downloaded transaction.
      ++pairsOf[e.downloadedId];
      if (!e.keep) continue;
      if (!pairedLX.insert(e.lxId).second) e.keep = 0;
    }
    std::vector<std::pair<int32_t, uint16_t>> statuses;
    for (const T_stPairMatchScores& e : scores) {
      auto d = static_cast<int32_t>(e.downloadedId);
      auto x = static_cast<int32_t>(e.lxId);
      long n = pairsOf[e.downloadedId];
      // A single scored pair becomes a match if it was kept, and nothing if it was not. From two
      // pairs on, each is recorded as partial whether kept or not, and the id enters the status
      // list once per pair, with the same status each time.
      if (n < 2 && e.keep) {
        data.SetMatchedPair(d, x);
        statuses.emplace_back(d, kDownloadedStatusMatched);
      } else if (n >= 2) {
        data.SetPartiallyMatchedPair(d, x);
        statuses.emplace_back(d, kDownloadedStatusPartiallyMatched);
      }
    }
    data.SetDownloadedTxnStatuses(statuses);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in ProcessAutoMatchAndPartiallyMatchForAOLB: %s", e.what());
  }
  return 0;
}

long COLBWorkFlowMatchingRuleEngine::GetCountForPartialMatchTxn(
    const std::vector<T_stPairMatchScores>& scores, int32_t downloadedId) const {
  // Counts dropped pairs too, as keep is not looked at.
  long count = 0;
  for (const T_stPairMatchScores& e : scores)
    if (static_cast<int32_t>(e.downloadedId) == downloadedId) ++count;
  return count;
}

long COLBWorkFlowMatchingRuleEngine::GetMinimumScoreWhenCheckBlank(const enumMatchRuleTypes& type,
                                                                   bool checkBlank,
                                                                   int32_t dateThreshold) const {
  if (type == eRuleTypeWithCheckNumber && !checkBlank) return kCheckMatchThreshold;
  // With a date threshold of 10 the minimum is 10,009,990. Equal amounts ten days apart with
  // different payees score 10,000,000 + 9,990 and just pass; at eleven days the date adds 0 in the
  // advanced mode and the pair fails. An equal payee gives 10,100,000 and passes whatever the
  // date.
  return static_cast<long>(kAmountWeight) + kDateWeight - dateThreshold;
}

bool COLBWorkFlowMatchingRuleEngine::IsCheckNumberMatch(const std::vector<CLXTxnItem>& candidates,
                                                        const Util::TString& checkNumber) const {
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const CLXTxnItem& c) { return SameText(c.number, checkNumber); });
}

long COLBWorkFlowMatchingRuleEngine::ValidateMatch(const CDownloadedTxnItem& d, const CLXTxnItem& c,
                                                   const std::vector<T_stPairMatchScores>& scores,
                                                   enumMatchRuleTypes type) const {
  int32_t score = 0;
  // Here the amount is the only test: equal amounts give 10,000,000, different ones -10,000,000.
  if (type == eRuleTypeAmountOnly) {
    ScorePair(d, c, kAutoMatchThreshold, eRuleTypeAmountOnly, &score);
    return score < kAutoMatchThreshold ? kWorkflowNotMatched : 0;
  }
  int32_t expected = kAutoMatchThreshold;
  for (const T_stPairMatchScores& e : scores) {
    // Finds the score recorded for this pair at matching time. The pair is scored afresh below and
    // has to reach exactly that figure, so an edit to either transaction that moves the score
    // makes the check fail.
    if (static_cast<int32_t>(e.downloadedId) == d.id && static_cast<int32_t>(e.lxId) == c.id) {
      expected = e.score;
      break;
    }
  }
  ScorePair(d, c, kAutoMatchThreshold, type, &score);
  return score == expected ? 0 : kWorkflowNotMatched;
}

// ---- the match window --------------------------------------------------------------------------

long COLBWorkFlowMatchingRuleEngine::GetEarliestDownloadedTxnDate(
    const std::vector<CDownloadedTxnItem>& items, DateType32& out) {
  // Starting from today means an empty list, or one whose dates are all null or in the future,
  // gives today.
  out = GetSystemDate();
  for (const CDownloadedTxnItem& d : items)
    if (!(d.date == NullDate()) && d.date < out) out = d.date;
  return 0;
}

namespace {

// The year is in the upper 16 bits, the month in the next byte and the day in the lowest:
// 0x07E80305 is 5 March 2024. The constructor takes month, day, year.
DateType32 DateOfPacked(uint32_t packed) {
  return DateType32(static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF),
                    static_cast<int>(packed >> 16));
}

// Every list the workflow opens follows the register, so that changes reach it.
TCritType* NewCriteria(int32_t accountRecNum, DateType32 low, DateType32 high) {
  TCritType* criteria = GetTCrit();
  if (!criteria) return nullptr;
  criteria->search.account = accountRecNum;
  criteria->lowDate = low;
  criteria->highDate = high;
  // Added with |= so that flags GetTCrit may have set are kept.
  criteria->flags |= kCritFollowChanges;
  return criteria;
}

}  // namespace

long COLBWorkFlowMatchingRuleEngine::CreateAllDatesCriteria(int32_t accountRecNum,
                                                            TCritType** criteria) {
  // Refused before anything is created, as there would be nowhere to hand the criteria over. On
  // success the caller holds the only pointer to them.
  if (!criteria) return kWorkflowNoCriteria;
  *criteria = NewCriteria(accountRecNum, DateType32(1, 1, 1901), DateType32(12, 31, 9999));
  return *criteria ? 0 : kWorkflowNoCriteria;
}

long COLBWorkFlowMatchingRuleEngine::CreateMatchWindowCriteria(int32_t accountRecNum,
                                                               const COLBDatePair& range,
                                                               const COLBDatePair& margins,
                                                               TCritType** criteria) {
  if (!criteria) return kWorkflowNoCriteria;
  // The range holds packed dates, but the margins are plain numbers of days although both use the
  // same pair type. A range of 5 to 20 March with margins 3 and 7 gives a window from 2 to 27
  // March.
  uint32_t start = 0, end = 0, before = 0, after = 0;
  COLBDatePair::GetFirst(range, start);
  COLBDatePair::GetSecond(range, end);
  COLBDatePair::GetFirst(margins, before);
  COLBDatePair::GetSecond(margins, after);
  *criteria = NewCriteria(accountRecNum, DateSub(DateOfPacked(start), static_cast<int32_t>(before)),
                          DateAdd(DateOfPacked(end), static_cast<int32_t>(after)));
  return *criteria ? 0 : kWorkflowNoCriteria;
}

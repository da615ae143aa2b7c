// The bank-feeds match engine: its three rule sets, the scoring of one pair, recognition (the
// payee renamed by aliases, renaming rules or advanced rules), automatic matching with the
// partial matches of the advanced mode, the check of an accepted pair, and the match window's
// criteria. What it needs of the host and the front end (the text tests, the name list, the
// account associations) reaches it through IMatchEngineHost, which the workflow controller is.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/workflow_data.h"

constexpr int32_t kAutoMatchThreshold = 10'000'000;
constexpr int32_t kCheckMatchThreshold = 11'000'000;
constexpr int32_t kWorkflowNoCollection = -105;
constexpr int32_t kWorkflowNotMatched = -121;
constexpr int32_t kWorkflowNoCriteria = -125;
// Renaming-rule criterion codes beyond the plain tests: "DOES NOT CONTAIN".
constexpr uint32_t kCriterionDoesNotContain = 512;

class IMatchEngineHost : public IMatchRuleContext {
 public:
  // The front end's text tests; false when it offers none.
  virtual bool DoesTextContain(const char* text, const char* pattern) const = 0;
  virtual bool DoesTextStartWith(const char* text, const char* pattern) const = 0;
  virtual bool DoesTextEndWith(const char* text, const char* pattern) const = 0;
  // Whether the front end offers the contains test: without it a test that a text lacks a
  // pattern cannot be made either, and never holds.
  virtual bool OffersTextContain() const = 0;
  // A known, visible, US-dollar name of the name list, with its qualified name.
  virtual bool ValidateLXName(const Util::TString& name, Util::TString& qualified) = 0;
  // How many accounts the name is associated with for the current account; 0 or a read code.
  virtual long CountAccountAssociations(const Util::TString& name, int32_t& count) = 0;
  // A usage-tracking text; nothing when there is no tracker.
  virtual void TrackText(const char* /*text*/) {}
};

class COLBWorkFlowMatchingRuleEngine {
 public:
  explicit COLBWorkFlowMatchingRuleEngine(IMatchEngineHost& host);
  ~COLBWorkFlowMatchingRuleEngine();
  COLBWorkFlowMatchingRuleEngine(const COLBWorkFlowMatchingRuleEngine&) = delete;
  COLBWorkFlowMatchingRuleEngine& operator=(const COLBWorkFlowMatchingRuleEngine&) = delete;

  // ---- rule sets and scoring ----
  long InitRuleSets();
  long ClearRuleSets();
  long BuildRuleSet1();
  long BuildRuleSet2();
  long BuildRuleSet3();
  // Adds the pair's score by the rule set to score (which the caller zeroes); a type without a
  // set leaves it. 0.
  long ScorePair(const CDownloadedTxnItem& d, const CLXTxnItem& c, int32_t threshold,
                 enumMatchRuleTypes type, int32_t* score) const;

  // ---- text tests ----
  bool IsTextMatch(const Util::TString& text, const Util::TString& pattern, uint32_t code) const;
  bool IsAdvancedConditionMatch(const CDownloadedTxnItem& d,
                                const CAdvancedRuleCondition& condition) const;
  bool IsAdvancedTextMatch(const Util::TString& text, const Util::TString& pattern,
                           int32_t ruleType) const;
  // A text without the pattern, by the front end's contains test; false without that test.
  bool DoesTextLack(const Util::TString& text, const Util::TString& pattern) const;
  // The amount tests of an advanced condition: the value read as a number after "$",
  // thousands separators and blanks are dropped; false (and a log line) for a value that is no
  // number.
  static bool IsAdvancedAmountMatch(const BalType& amount, const Util::TString& value,
                                    int32_t ruleType);
  int32_t IsLXNameUsedByDownloadedTxn(const Util::TString& name, COLBWorkflowData& data);
  long FindRuleByActionText(const Util::TString& text, COLBWorkflowData& data,
                            std::vector<CAliasTxnRule*>& out) const;
  long FindRuleMatchingText(const Util::TString& text, COLBWorkflowData& data,
                            std::vector<CAliasTxnRule*>& out) const;
  static bool IsLongerThanTwoChars(const Util::TString& text);

  // ---- recognition ----
  long ProcessAutoRecognition(COLBWorkflowData& data);
  long ApplyRenamingRules(COLBWorkflowData& data, CDownloadedTxnItem& d);
  long ApplyAdvancedRules(COLBWorkflowData& data, CDownloadedTxnItem& d);
  // Applies the rules added since the last application to the transactions neither matched
  // nor renamed yet, then merges them into the data's rules.
  long ReapplyNewRenamingRules(COLBWorkflowData& data, const std::vector<CAliasTxnRule*>& newRules);
  long ApplyNewRenamingRules(const std::vector<CAliasTxnRule*>& newRules, CDownloadedTxnItem& d);
  int32_t GetRecognitionCount() const { return m_recognized; }

  // ---- matching ----
  long ProcessAutoMatch(COLBWorkflowData& data);
  long ProcessAutoMatchAndPartiallyMatchForAOLB(COLBWorkflowData& data);
  long GetCountForPartialMatchTxn(const std::vector<T_stPairMatchScores>& scores,
                                  int32_t downloadedId) const;
  long GetMinimumScoreWhenCheckBlank(const enumMatchRuleTypes& type, bool checkBlank,
                                     int32_t dateThreshold) const;
  bool IsCheckNumberMatch(const std::vector<CLXTxnItem>& candidates,
                          const Util::TString& checkNumber) const;
  // 0, or -121 when the pair does not score as the accept needs.
  long ValidateMatch(const CDownloadedTxnItem& d, const CLXTxnItem& c,
                     const std::vector<T_stPairMatchScores>& scores, enumMatchRuleTypes type) const;
  // Best first: higher score, then lower register id, then lower downloaded id.
  static bool PairBefore(const T_stPairMatchScores& a, const T_stPairMatchScores& b);

  // ---- the match window ----
  // The earliest of today and the transactions' dates.
  static long GetEarliestDownloadedTxnDate(const std::vector<CDownloadedTxnItem>& items,
                                           DateType32& out);
  // The account's register over every date; the caller deletes the criteria. 0 or -125.
  static long CreateAllDatesCriteria(int32_t accountRecNum, TCritType** criteria);
  static long GetRegisterCriteria(int32_t accountRecNum, TCritType** criteria) {
    return CreateAllDatesCriteria(accountRecNum, criteria);
  }
  // The account's register inside the window widened by its margins. 0 or -125.
  static long CreateMatchWindowCriteria(int32_t accountRecNum, const COLBDatePair& range,
                                        const COLBDatePair& margins, TCritType** criteria);

 private:
  // The payee and alias step shared by both kinds of recognition; result is the association
  // read's code, named the transaction's new name when it found one.
  long ApplyNameAndAliases(COLBWorkflowData* data, CDownloadedTxnItem& d, bool advanced,
                           bool countRecognized, Util::TString& name);
  long ApplyRulePass(const std::vector<CAliasTxnRule*>& rules, CDownloadedTxnItem& d,
                     const Util::TString& name, long nameResult);
  const std::vector<IMatchRule*>* RuleSet(enumMatchRuleTypes type) const;
  // The host's name and association answers, asked once per text while a recognition pass
  // runs (nothing changes the names or the associations during it) and directly otherwise.
  bool LookUpLXName(const Util::TString& name, Util::TString& qualified);
  long LookUpAccountAssociations(const Util::TString& name, int32_t& count);
  struct NameAnswer {
    bool valid = false;
    Util::TString qualified;
  };
  struct AssociationAnswer {
    long result = 0;
    int32_t count = 0;
  };
  class RecognitionPass;
  // The rules' view of the moment: the host's answers, or while a pass holds them those the
  // host gave as it began (nothing changes the preferences during a pass, and a pass scores
  // thousands of pairs).
  class PassContext : public IMatchRuleContext {
   public:
    explicit PassContext(const IMatchRuleContext& host) : m_host(host) {}
    int32_t GetBankFeedsMode() const override {
      return m_holds ? m_mode : m_host.GetBankFeedsMode();
    }
    int32_t GetPartialDateThreshold() const override {
      return m_holds ? m_threshold : m_host.GetPartialDateThreshold();
    }
    void Hold() {
      if (m_holds++ > 0) return;
      m_mode = m_host.GetBankFeedsMode();
      m_threshold = m_host.GetPartialDateThreshold();
    }
    void Release() { --m_holds; }

   private:
    const IMatchRuleContext& m_host;
    int m_holds = 0;
    int32_t m_mode = 0;
    int32_t m_threshold = 0;
  };
  class HeldContext;

  IMatchEngineHost& m_host;
  PassContext m_context{m_host};
  bool m_inPass = false;
  std::unordered_map<std::string, NameAnswer> m_nameAnswers;
  std::unordered_map<std::string, AssociationAnswer> m_associationAnswers;
  std::map<int32_t, std::vector<IMatchRule*>> m_ruleSets;
  int32_t m_recognized = 0;
};

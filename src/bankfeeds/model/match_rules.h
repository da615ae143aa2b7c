// The weighted rules that score a pair of a downloaded transaction and a register transaction:
// amount, check number, payee and date, added up by a rule processor that may stop early. The
// weights make the rules rank lexicographically: amount first, then the check number, the
// payee, and the nearer date last.
#pragma once

#include <cstdint>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

// The rule sets by what they are used for.
enum enumMatchRuleTypes : int32_t {
  eRuleTypeWithCheckNumber = 1,
  eRuleTypeWithoutCheckNumber = 2,
  eRuleTypeAmountOnly = 3,
};

constexpr uint32_t kAmountWeight = 10'000'000;
constexpr uint32_t kCheckNumberWeight = 1'000'000;
constexpr uint32_t kPayeeWeight = 100'000;
constexpr uint32_t kDateWeight = 10'000;
constexpr int32_t kAdvancedBankFeedsMode = 2;

// What the rules read of one pair.
struct T_stMatchPairData {
  BalType downloadedAmount;
  BalType lxAmount;
  uint32_t downloadedCheck = 0;  // 0: none
  uint32_t lxCheck = 0;
  Util::TString downloadedPayee;
  Util::TString lxPayee;
  DateType32 downloadedDate;
  DateType32 lxDate;
};

// What a rule needs to know of the moment it runs: the bank-feeds mode (read afresh at each
// use) and the date distance beyond which the advanced mode gives the date nothing.
class IMatchRuleContext {
 public:
  virtual ~IMatchRuleContext() = default;
  virtual int32_t GetBankFeedsMode() const = 0;
  virtual int32_t GetPartialDateThreshold() const = 0;
};

class IMatchRule {
 public:
  explicit IMatchRule(const IMatchRuleContext& context) : m_context(context) {}
  virtual ~IMatchRule() = default;
  int32_t SetWeight(uint32_t weight) {
    m_weight = weight;
    return 0;
  }
  uint32_t GetWeight() const { return m_weight; }
  virtual int32_t Evaluate(const T_stMatchPairData& pair) const = 0;

 protected:
  int32_t Weight() const { return static_cast<int32_t>(m_weight); }
  const IMatchRuleContext& m_context;

 private:
  uint32_t m_weight = 0;
};

// +w for equal amounts, else -w.
class CAmountMatchRule : public IMatchRule {
 public:
  using IMatchRule::IMatchRule;
  int32_t Evaluate(const T_stMatchPairData& pair) const override;
};

// 0 when either side has no number, +w when equal, else -w.
class CCheckMatchRule : public IMatchRule {
 public:
  using IMatchRule::IMatchRule;
  int32_t Evaluate(const T_stMatchPairData& pair) const override;
};

// +w when both payees name the same person ("Smith, John" equals "John Smith"), else 0.
class CPayeeMatchRule : public IMatchRule {
 public:
  using IMatchRule::IMatchRule;
  int32_t Evaluate(const T_stMatchPairData& pair) const override;
};

// w less the days apart; in the advanced mode 0 beyond the partial-match threshold.
class CDateMatchRule : public IMatchRule {
 public:
  using IMatchRule::IMatchRule;
  int32_t Evaluate(const T_stMatchPairData& pair) const override;
};

// Adds the rules' contributions in order. In the advanced mode it stops once the score reached
// the threshold; otherwise once the score fell below it.
class CRuleProcessor {
 public:
  explicit CRuleProcessor(const IMatchRuleContext& context) : m_context(context) {}
  virtual ~CRuleProcessor() = default;
  int32_t SetThreshold(uint32_t threshold) {
    m_threshold = static_cast<int32_t>(threshold);
    return 0;
  }
  virtual int32_t Run(const std::vector<IMatchRule*>& rules, const T_stMatchPairData& pair,
                      int32_t* score) const;

 private:
  const IMatchRuleContext& m_context;
  int32_t m_threshold = 0;
};

// The number in a check-number text: letters, the usual punctuation and spaces are dropped and
// the digits left join up ("CHK#00123" and "12-34" give 123 and 1234); 0 without digits.
int32_t ExtractCheckNumber(const char* text, uint32_t* value);

// The two parts a payee is compared by: "Last, First" and "First Last" give (First, Last); any
// other payee is one part.
void SplitPayee(const Util::TString& payee, Util::TString& first, Util::TString& second);

// The match rules and their processor.
#include "bankfeeds/model/match_rules.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/utilcore/strings.h"

#include "bankfeeds/model/match_text.h"

namespace {

// The characters a check-number text loses before its number is read.
constexpr const char* kCheckNumberNoise =
    "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ!@#$%^&*(){}[]/\\,?<>.-_=+`~|:; ";

using MatchText::SameText;
using MatchText::Trimmed;

}  // namespace

int32_t CAmountMatchRule::Evaluate(const T_stMatchPairData& pair) const {
  return pair.downloadedAmount == pair.lxAmount ? Weight() : -Weight();
}

int32_t CCheckMatchRule::Evaluate(const T_stMatchPairData& pair) const {
  if (pair.downloadedCheck == 0 || pair.lxCheck == 0) return 0;
  return pair.downloadedCheck == pair.lxCheck ? Weight() : -Weight();
}

void SplitPayee(const Util::TString& payee, Util::TString& first, Util::TString& second) {
  first = payee;
  second = Util::TString();
  std::vector<Util::TString> pieces;
  if (std::strchr(payee.c_str(), ',')) {
    TokenizeTString(payee, ",", pieces);
    // "Last, First" lines up with "First Last".
    if (pieces.size() == 2) {
      first = pieces[1];
      second = pieces[0];
    }
  } else {
    TokenizeTString(payee, " ", pieces);
    if (pieces.size() == 2) {
      first = pieces[0];
      second = pieces[1];
    }
  }
  first = Trimmed(first);
  second = Trimmed(second);
}

int32_t CPayeeMatchRule::Evaluate(const T_stMatchPairData& pair) const {
  if (pair.downloadedPayee.IsEmpty() || pair.lxPayee.IsEmpty()) return 0;
  Util::TString dFirst, dSecond, cFirst, cSecond;
  SplitPayee(pair.downloadedPayee, dFirst, dSecond);
  SplitPayee(pair.lxPayee, cFirst, cSecond);
  return SameText(dFirst, cFirst) && SameText(dSecond, cSecond) ? Weight() : 0;
}

int32_t CDateMatchRule::Evaluate(const T_stMatchPairData& pair) const {
  int64_t days = static_cast<int64_t>(Date2JDate(pair.downloadedDate)) -
                 static_cast<int64_t>(Date2JDate(pair.lxDate));
  if (days < 0) days = -days;
  if (m_context.GetBankFeedsMode() == kAdvancedBankFeedsMode &&
      days > m_context.GetPartialDateThreshold())
    return 0;
  // Bounded so that dates far apart stay a large negative score, never an overflow.
  if (days > std::numeric_limits<int32_t>::max() / 2)
    days = std::numeric_limits<int32_t>::max() / 2;
  return Weight() - static_cast<int32_t>(days);
}

int32_t CRuleProcessor::Run(const std::vector<IMatchRule*>& rules, const T_stMatchPairData& pair,
                            int32_t* score) const {
  if (!score) return 0;
  for (const IMatchRule* rule : rules) {
    if (!rule) continue;
    *score += rule->Evaluate(pair);
    bool advanced = m_context.GetBankFeedsMode() == kAdvancedBankFeedsMode;
    if (advanced ? *score >= m_threshold : *score < m_threshold) break;
  }
  return 0;
}

int32_t ExtractCheckNumber(const char* text, uint32_t* value) {
  if (!value) return 0;
  *value = 0;
  if (!text) return 0;
  std::string kept;
  for (const char* p = text; *p; ++p)
    if (!std::strchr(kCheckNumberNoise, *p)) kept += *p;
  // Read as the C library reads a number: white space first, then the leading digits. A number
  // too large for 32 bits is held at the largest value rather than wrapped.
  size_t i = 0;
  while (i < kept.size() && (kept[i] == '\t' || kept[i] == '\n' || kept[i] == '\r' ||
                             kept[i] == '\v' || kept[i] == '\f'))
    ++i;
  uint64_t number = 0;
  for (; i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; ++i) {
    number = number * 10 + static_cast<uint64_t>(kept[i] - '0');
    if (number > std::numeric_limits<uint32_t>::max()) {
      number = std::numeric_limits<uint32_t>::max();
      break;
    }
  }
  *value = static_cast<uint32_t>(number);
  return 0;
}

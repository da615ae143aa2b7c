// The match engine on its own, over a host that answers the text tests and the name list: the
// scores of pairs by the three rule sets, check numbers, the order recognition applies aliases,
// renaming rules and advanced rules in, and automatic and partial matching.
#include "bankfeeds/model/matching_rule_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#include "bankfeeds/model/workflow_data.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// The cast to unsigned char matters for accented host text: tolower is undefined for negative
// values other than EOF, which a plain char can hold.
std::string Lower(const char* text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Answers from plain members that a test sets, and counts the questions it is asked. The counts
// let tests check how often the engine turns to its host, which the results alone would not show.
class FakeHost : public IMatchEngineHost {
 public:
  int32_t GetBankFeedsMode() const override {
    ++modeAsks;
    return mode;
  }
  int32_t GetPartialDateThreshold() const override { return threshold; }
  // With contains switched off this answers false for every text, which by itself looks like "not
  // found". OffersTextContain tells the engine the difference, so it does not take the answer as
  // proof that a pattern is absent.
  bool DoesTextContain(const char* t, const char* p) const override {
    return contains && Lower(t).find(Lower(p)) != std::string::npos;
  }
  bool DoesTextStartWith(const char* t, const char* p) const override {
    return Lower(t).rfind(Lower(p), 0) == 0;
  }
  bool DoesTextEndWith(const char* t, const char* p) const override {
    std::string a = Lower(t), b = Lower(p);
    // The length is checked first, since the subtraction would wrap around for a pattern longer
    // than the text.
    return a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
  }
  bool OffersTextContain() const override { return contains; }
  // Names are looked up exactly, letter case included. The question is counted before the lookup,
  // so names that are not found count too, and qualified is left as it was for them.
  bool ValidateLXName(const Util::TString& name, Util::TString& qualified) override {
    ++nameAsks[name.c_str()];
    auto found = names.find(name.c_str());
    if (found == names.end()) return false;
    qualified = found->second.c_str();
    return true;
  }
  // An unknown name is not an error: the count becomes 0 and the return value still means success.
  long CountAccountAssociations(const Util::TString& name, int32_t& count) override {
    ++associationAsks[name.c_str()];
    auto found = associations.find(name.c_str());
    count = found == associations.end() ? 0 : found->second;
    return 0;
  }
  bool contains = true;  // the front end has its contains test
  int32_t mode = 1;
  mutable int modeAsks = 0;
  int32_t threshold = 14;
  std::map<std::string, std::string> names;
  std::map<std::string, int32_t> associations;
  std::map<std::string, int> nameAsks;
  std::map<std::string, int> associationAsks;
};

const DateType32 kDay(3, 10, 2026);

// The offset is in days from kDay, so the distance between two items is the difference of their
// offsets. The check tests pass type 10 together with a number; the default type 1 is scored
// without one.
CDownloadedTxnItem Downloaded(int32_t id, int64_t cents, const char* payee, int offset = 0,
                              const char* number = "", uint16_t type = 1) {
  CDownloadedTxnItem d;
  d.id = id;
  d.amount = BalType::FromCents(cents);
  d.payee = payee;
  d.date = DateAdd(kDay, offset);
  d.number = number;
  d.transactionType = type;
  return d;
}

CLXTxnItem Candidate(int32_t id, int64_t cents, const char* payee, int offset = 0,
                     const char* number = "") {
  CLXTxnItem c;
  c.id = id;
  // The second id is kept well away from the first, so a result that used the wrong one would not
  // pass by chance.
  c.secondId = id + 1000;
  c.amount = BalType::FromCents(cents);
  c.payee = payee;
  c.date = DateAdd(kDay, offset);
  c.number = number;
  return c;
}

// The engine is given the host and its rule sets are filled before a test begins. It is released
// before the base fixture is taken down.
class MatchingRuleEngineTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    engine_ = std::make_unique<COLBWorkFlowMatchingRuleEngine>(host_);
    engine_->InitRuleSets();
  }
  void TearDown() override {
    engine_.reset();
    MatchingFixture::TearDown();
  }
  FakeHost host_;
  std::unique_ptr<COLBWorkFlowMatchingRuleEngine> engine_;
};

// A score is a sum. An equal amount gives 10,000,000, an equal check number 1,000,000 more and a
// different one as much less, an equal payee 100,000, and the date 10,000 less one for each day
// apart. The size of each step keeps a lower rule from outweighing a higher one.
TEST_F(MatchingRuleEngineTest, PairsScoreByTheirRuleSetAndStopWhereTheModeSays) {
  struct Case {
    const char* name;
    CDownloadedTxnItem d;
    CLXTxnItem c;
    int32_t mode;
    int32_t threshold;
    enumMatchRuleTypes type;
    int32_t score;
  };
  const int32_t kAuto = kAutoMatchThreshold;
  // "Last name first" gives 10,000,000 + 100,000 + 10,000 - 3 = 10,109,997: a name with one comma
  // is turned round before the comparison. With a second comma, as in "Smith, John, Jr", it is
  // compared as it stands and the payee adds nothing. Doubled blanks do not matter, but a middle
  // word does.
  const Case kCases[] = {
      {"all agree", Downloaded(1, -500, "ACME"), Candidate(2, -500, "acme"), 1, kAuto,
       eRuleTypeWithoutCheckNumber, 10'110'000},
      {"last name first", Downloaded(1, -500, "Smith, John"), Candidate(2, -500, "John Smith", 3),
       1, kAuto, eRuleTypeWithoutCheckNumber, 10'109'997},
      {"two blanks", Downloaded(1, -500, "John  Smith"), Candidate(2, -500, "John Smith"), 1, kAuto,
       eRuleTypeWithoutCheckNumber, 10'110'000},
      {"three words whole", Downloaded(1, -500, "Mary Ann Smith"), Candidate(2, -500, "Mary Smith"),
       1, kAuto, eRuleTypeWithoutCheckNumber, 10'010'000},
      {"suffix compared whole", Downloaded(1, -500, "Smith, John, Jr"),
       Candidate(2, -500, "John Smith"), 1, kAuto, eRuleTypeWithoutCheckNumber, 10'010'000},
      {"empty payee adds nothing", Downloaded(1, -500, ""), Candidate(2, -500, "ACME", 2), 1, kAuto,
       eRuleTypeWithoutCheckNumber, 10'009'998},
      {"other amount stops at once", Downloaded(1, -500, "ACME"), Candidate(2, -501, "ACME"), 1,
       kAuto, eRuleTypeWithoutCheckNumber, -10'000'000},
      {"other check stops below", Downloaded(1, -500, "ACME", 0, "101", 10),
       Candidate(2, -500, "ACME", 0, "102"), 1, kAuto, eRuleTypeWithCheckNumber, 9'000'000},
      {"same check in mode 2 stops at the minimum", Downloaded(1, -500, "ACME", 0, "CHK#00123", 10),
       Candidate(2, -500, "ACME", 0, "123"), 2, kCheckMatchThreshold, eRuleTypeWithCheckNumber,
       11'000'000},
      {"mode 2 beyond the date threshold", Downloaded(1, -500, "A", 15), Candidate(2, -500, "B"), 2,
       10'009'986, eRuleTypeWithoutCheckNumber, 10'000'000},
      {"mode 2 at the date threshold", Downloaded(1, -500, "A", 14), Candidate(2, -500, "B"), 2,
       10'009'986, eRuleTypeWithoutCheckNumber, 10'009'986},
      {"amount only", Downloaded(1, -500, "A", 400), Candidate(2, -500, "B"), 1, kAuto,
       eRuleTypeAmountOnly, 10'000'000},
  };
  // Agreement in mode 2 can end the scoring early. The pair with check 123 has the same payee and
  // day, which would make 11,110,000, but it stops at 11,000,000 because the threshold passed in
  // is reached. Likewise 15 days apart adds no date points where 14 days still adds 9,986.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.mode = c.mode;
    int32_t score = 0;
    EXPECT_EQ(engine_->ScorePair(c.d, c.c, c.threshold, c.type, &score), 0);
    EXPECT_EQ(score, c.score);
  }
}

// Letters, blanks and punctuation are skipped and the digits on both sides are joined, so 12-34
// reads as 1234. A tab ends the number instead: 12, tab, 34 gives 12. Text without digits gives 0,
// and a number too large for 32 bits gives the largest value.
TEST_F(MatchingRuleEngineTest, CheckNumbersDropLettersAndPunctuationAndJoinTheirDigits) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  const Case kCases[] = {{"CHK#00123", 123}, {"123", 123},     {"12-34", 1234},
                         {"No. 5 a", 5},     {"abc", 0},       {"", 0},
                         {"12\t34", 12},     {"`~|\\:; 7", 7}, {"99999999999", 4294967295u}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Starts at 1 so that the cases expecting 0 show that the result was really written.
    uint32_t value = 1;
    ExtractCheckNumber(c.text, &value);
    EXPECT_EQ(value, c.value);
  }
}

// The codes are single values and not a set of flags: 3 matches nothing, though 1 tests for
// equality and 2 for a contained text. Code 16 acts as 2 does, 4 tests the start, 8 the end and
// 512 absence, all without regard to letter case.
TEST_F(MatchingRuleEngineTest, TextTestsByCodeIncludingDoesNotContain) {
  struct Case {
    const char* text;
    const char* pattern;
    uint32_t code;
    bool match;
  };
  const Case kCases[] = {{"ACME Corp", "acme corp", 1, true}, {"ACME Corp", "ACME", 1, false},
                         {"ACME Corp", "me c", 2, true},      {"ACME Corp", "me c", 16, true},
                         {"ACME Corp", "acme", 4, true},      {"ACME Corp", "corp", 4, false},
                         {"ACME Corp", "CORP", 8, true},      {"ACME Corp", "fuel", 512, true},
                         {"ACME Corp", "acme", 512, false},   {"ACME Corp", "ACME", 3, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " / " + std::to_string(c.code));
    EXPECT_EQ(engine_->IsTextMatch(c.text, c.pattern, c.code), c.match);
  }
  // Without the front end's contains test no text is known to lack a pattern: neither the
  // renaming criterion nor the advanced condition holds for any row.
  host_.contains = false;
  EXPECT_FALSE(engine_->IsTextMatch("ACME Corp", "fuel", kCriterionDoesNotContain));
  // Advanced conditions use their own numbering, in which 5 is the test for absence that the
  // renaming criteria call kCriterionDoesNotContain.
  EXPECT_FALSE(engine_->IsAdvancedTextMatch("ACME Corp", "fuel", 5));
}

// The amount's sign is ignored, so $100 equals -10000 cents, and currency sign and thousands
// separators are skipped. A value that is not a finite number makes the condition fail whatever
// the comparison: 1e999 does not match, and an empty value is not taken as zero. Code 9 fails even
// for equal amounts.
TEST_F(MatchingRuleEngineTest, AmountConditionsReadSeparatorsAndRefuseNonNumbersQuietly) {
  struct Case {
    const char* value;
    int64_t cents;
    int32_t ruleType;
    bool match;
  };
  const Case kCases[] = {
      {"$100", 10000, 8, true},    {"$100", -10000, 8, true}, {"1,250.00", 125000, 8, true},
      {"1,250.00", 100, 8, false}, {"50", 6000, 6, true},     {"50", 6000, 7, false},
      {"abc", 100, 8, false},      {"1e999", 100, 6, false},  {"", 0, 8, false},
      {"100", 10000, 9, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.ruleType));
    EXPECT_EQ(COLBWorkFlowMatchingRuleEngine::IsAdvancedAmountMatch(BalType::FromCents(c.cents),
                                                                    c.value, c.ruleType),
              c.match);
  }
}

// Recognition in its order: the longest alias, the last renaming rule that matches, and the
// advanced rule nearest the end of the list.
TEST_F(MatchingRuleEngineTest, RecognitionTakesTheLongestAliasTheLastRuleAndTheLastAdvancedRule) {
  COLBWorkflowData data;
  host_.names = {{"Fuel Depot", "Fuel Depot"}};
  CAliases aliases;
  // "ACME PAYROLL 0042" contains all three alias texts. The longest, ACME PAYROLL, decides,
  // neither the first nor the last added, and "ACME STORES" falls back to the shorter one.
  aliases.AddAlias("Acme", "Acme", "ACME", 2);
  aliases.AddAlias("Acme Payroll", "Acme Payroll", "ACME PAYROLL", 2);
  aliases.AddAlias("Other", "Other", "PAYROLL", 16);
  data.SetAliases(aliases);
  // Builds a rule with one condition. Action type 1 carries the new name and type 2 the account,
  // which is left out when null.
  auto rule = [](const char* criterion, uint32_t code, const char* rename, const char* account) {
    auto r = std::make_unique<CAliasTxnRule>();
    r->AddMatchCondition(criterion, code, true);
    r->AddAction(rename, 1);
    if (account) r->AddAction(account, 2);
    return r;
  };
  // The data are given plain pointers, so this vector keeps the rules alive for as long as they
  // are applied.
  std::vector<std::unique_ptr<CAliasTxnRule>> owned;
  owned.push_back(rule("SHELL", 2, "Shell Oil", "Fuel"));
  // "SHELL 123 MAIN" meets both rules. The later one decides the whole result, so the account
  // stays empty and Fuel is not carried over from the earlier rule.
  owned.push_back(rule("SHELL 123", 4, "Shell Station", nullptr));
  std::vector<CAliasTxnRule*> rules;
  for (auto& r : owned) rules.push_back(r.get());
  data.SetRuleItemList(rules);

  struct Case {
    const char* payee;
    const char* memo;
    const char* named;
    const char* account;
  };
  const Case kCases[] = {
      {"ACME PAYROLL 0042", "", "Acme Payroll", ""},  // longest alias text wins
      {"ACME STORES", "", "Acme", ""},
      {"  Fuel Depot ", "", "Fuel Depot", ""},      // the name list, trimmed
      {"", "Fuel Depot", "Fuel Depot", ""},         // the memo when the payee is empty
      {"SHELL 123 MAIN", "", "Shell Station", ""},  // the last matching rule decides
      {"SHELL 9", "", "Shell Oil", "Fuel"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.payee);
    // Each case starts from a new item, as names and accounts set by an earlier case would
    // otherwise remain.
    CDownloadedTxnItem d = Downloaded(1, -500, c.payee);
    d.memo = c.memo;
    EXPECT_EQ(engine_->ApplyRenamingRules(data, d), 0);
    EXPECT_STREQ(d.description.c_str(), c.named);
    EXPECT_STREQ(d.matchingAccount.c_str(), c.account);
  }
  // "DOES NOT CONTAIN" holds for texts without its pattern only.
  auto notParking = rule("PARKING", kCriterionDoesNotContain, "Not Parking", nullptr);
  // Replaces the two rules above, leaving this one as the single renaming rule for the next two
  // items.
  data.SetRuleItemList({notParking.get()});
  CDownloadedTxnItem garage = Downloaded(2, -500, "CITY GARAGE");
  engine_->ApplyRenamingRules(data, garage);
  EXPECT_STREQ(garage.description.c_str(), "Not Parking");
  EXPECT_STREQ(garage.recognition.c_str(), "Renamed");
  CDownloadedTxnItem parking = Downloaded(2, -500, "PARKING LOT");
  engine_->ApplyRenamingRules(data, parking);
  EXPECT_STREQ(parking.description.c_str(), "");

  // Advanced rules: from the last to the first, the first that applies; inactive rules and
  // those whose sign does not fit are passed over.
  host_.mode = 2;
  // The rules refer to the account by record number, and the recognised row must show its name, so
  // the account has to exist.
  int32_t office = MakeAccount("Office", kAccntTypeExpense);
  auto advanced = [office](const char* name, bool active, int32_t applyType, const char* value,
                           int32_t conditionType, int32_t ruleType) {
    auto* r = new CAdvancedRule();
    r->SetName(name);
    r->SetStatus(active);
    r->SetPayeeName(name);
    r->SetAccountRecNum(office);
    // Apply type 0 fits either sign and type 1 fits deposits, as the two items below show.
    r->m_ruleApplyType = applyType;
    auto* condition = new CAdvancedRuleCondition();
    condition->m_conditionType = conditionType;
    condition->m_conditionRuleType = ruleType;
    condition->SetValue(value);
    r->AddCondition(condition);
    return r;
  };
  // For the withdrawal the list is walked from its end: Inactive is off, "abc" is no number,
  // Deposits only has the wrong sign, so First applies. For the refund of 2000 the walk already
  // ends at Deposits only, although First would fit as well.
  std::vector<CAdvancedRule*> list = {advanced("First", true, 0, "STAPLES", 1, 2),
                                      advanced("Deposits only", true, 1, "STAPLES", 1, 2),
                                      advanced("Broken amount", true, 0, "abc", 3, 8),
                                      advanced("Inactive", false, 0, "STAPLES", 1, 2)};
  // Despite its name the call also takes the new list; the rules applied below come from it.
  data.ClearAdvancedRules(list);
  CDownloadedTxnItem staples = Downloaded(3, -2000, "STAPLES 77");
  EXPECT_EQ(engine_->ApplyAdvancedRules(data, staples), 0);
  EXPECT_STREQ(staples.matchingRuleName.c_str(), "First");
  EXPECT_STREQ(staples.matchingAccount.c_str(), "Office");
  CDownloadedTxnItem refund = Downloaded(4, 2000, "STAPLES 77");
  EXPECT_EQ(engine_->ApplyAdvancedRules(data, refund), 0);
  EXPECT_STREQ(refund.matchingRuleName.c_str(), "Deposits only");
}

// A pass asks the host about each text once and gives every row its answer; the next pass
// asks again, since names may have changed between them.
TEST_F(MatchingRuleEngineTest, RecognitionAsksTheHostOncePerTextInAPass) {
  COLBWorkflowData data;
  host_.mode = 1;
  host_.names = {{"Fuel Depot", "Fuel Depot"}};
  host_.associations = {{"Fuel Depot", 1}};
  int32_t id = 0;
  // Five rows carry two different payees. One is in the name list and one is not, so remembering a
  // failed lookup is tested along with remembering a found one.
  for (const char* payee : {"Fuel Depot", "Unknown", "Fuel Depot", "Unknown", "Fuel Depot"})
    data.AddOrUpdateDownloadedTxn(Downloaded(++id, -100, payee));
  ASSERT_EQ(engine_->ProcessAutoRecognition(data), 0);
  for (const CDownloadedTxnItem& d : data.GetDownloadedTxns()->GetItems()) {
    bool known = std::string(d.payee.c_str()) == "Fuel Depot";
    EXPECT_EQ(std::string(d.description.c_str()), known ? "Fuel Depot" : "") << d.id;
    EXPECT_EQ(std::string(d.recognition.c_str()) == "Renamed", known) << d.id;
  }
  // The count is of recognised rows and not of texts: the three Fuel Depot rows.
  EXPECT_EQ(engine_->GetRecognitionCount(), 3);
  EXPECT_EQ(host_.nameAsks, (std::map<std::string, int>{{"Fuel Depot", 1}, {"Unknown", 1}}));
  // Associations are asked for the recognised name alone; Unknown does not get that far.
  EXPECT_EQ(host_.associationAsks, (std::map<std::string, int>{{"Fuel Depot", 1}}));
  ASSERT_EQ(engine_->ProcessAutoRecognition(data), 0);
  // The answers are kept for one pass. A second pass that still used the first one's would miss a
  // name added in between.
  EXPECT_EQ(host_.nameAsks["Fuel Depot"], 2);
}

TEST_F(MatchingRuleEngineTest, OutsideTheAdvancedModeTheBestPairWinsEachSide) {
  COLBWorkflowData data;
  // Two downloaded checks of equal amount compete for one register check.
  data.AddOrUpdateDownloadedTxn(Downloaded(5, -1000, "ACME", 0, "101", 10));
  data.AddOrUpdateDownloadedTxn(Downloaded(6, -1000, "ACME", 0, "", 10));
  data.AddLXTxnItem(Candidate(40, -1000, "Acme", 1, "101"));
  // Two equal candidates for one row: the lower register id wins.
  data.AddOrUpdateDownloadedTxn(Downloaded(7, -250, "FUEL", 2));
  data.AddLXTxnItem(Candidate(31, -250, "Fuel", 2));
  // Candidate 30 is added after 31, so the result 7 with 30 must come from the lower id and not
  // from the order of adding.
  data.AddLXTxnItem(Candidate(30, -250, "Fuel", 2));
  // A pair the user took apart is not found again.
  data.AddOrUpdateDownloadedTxn(Downloaded(8, -75, "TOLL"));
  data.AddLXTxnItem(Candidate(50, -75, "Toll"));
  // Rows 8 and 50 agree in amount, payee and day, so nothing but this entry keeps them out of the
  // result.
  data.AddUnmatchedPair(8, 50);
  host_.mode = 1;
  // Set to 0 just before the pass, so the count below covers ProcessAutoMatch and nothing earlier.
  host_.modeAsks = 0;
  ASSERT_EQ(engine_->ProcessAutoMatch(data), 0);
  // The pass asks the mode once, not at each step of each pair.
  EXPECT_EQ(host_.modeAsks, 1);
  std::map<int32_t, int32_t> expected = {{5, 40}, {7, 30}};
  EXPECT_EQ(data.GetMatchedPairs(), expected);
  CDownloadedTxnItem loser;
  ASSERT_EQ(data.GetDownloadedTxnByID(6, loser), 0);
  // The row that lost the check must not keep a matched status from having been weighed against
  // it.
  EXPECT_NE(loser.status, kDownloadedStatusMatched);
}

TEST_F(MatchingRuleEngineTest, TheAdvancedModeLinksEveryAcceptableCandidateAsAPartialMatch) {
  COLBWorkflowData data;
  host_.mode = 2;
  // One row, two candidates within the date threshold: both partial, none matched.
  data.AddOrUpdateDownloadedTxn(Downloaded(1, -900, "RENT"));
  // The candidates lie 3 and 5 days from the row, both within the host's 14. The payees differ, so
  // the pairs stand on amount and date, and the nearer one is not preferred when one row has
  // several candidates.
  data.AddLXTxnItem(Candidate(10, -900, "Landlord", 3));
  data.AddLXTxnItem(Candidate(11, -900, "Landlord", 5));
  // Two rows, one candidate: the nearer one is matched, the other left alone.
  data.AddOrUpdateDownloadedTxn(Downloaded(2, -40, "CAFE", 0));
  data.AddOrUpdateDownloadedTxn(Downloaded(3, -40, "CAFE", 6));
  // Here the choice runs the other way: two rows want one candidate. Row 2 is 1 day away and row 3
  // is 5 days away, so row 2 is matched and row 3 keeps status 0.
  data.AddLXTxnItem(Candidate(20, -40, "Corner Cafe", 1));
  // A check whose number one candidate carries keeps only that candidate.
  data.AddOrUpdateDownloadedTxn(Downloaded(4, -300, "CHECK", 0, "555", 10));
  // Candidate 30 is 20 days away, beyond the date threshold, and still wins by its number 555.
  // Candidate 31 is on the same day but carries 556 and is dropped, so the row is a full match and
  // not a partial one.
  data.AddLXTxnItem(Candidate(30, -300, "Painter", 20, "555"));
  data.AddLXTxnItem(Candidate(31, -300, "Painter", 0, "556"));
  ASSERT_EQ(engine_->ProcessAutoMatch(data), 0);

  // The call gives a range of pairs, one for each linked candidate, with the register id as the
  // second value.
  auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(1);
  std::vector<int32_t> partial;
  for (auto it = first; it != last; ++it) partial.push_back(it->second);
  EXPECT_EQ(partial, (std::vector<int32_t>{10, 11}));
  CDownloadedTxnItem row;
  ASSERT_EQ(data.GetDownloadedTxnByID(1, row), 0);
  EXPECT_EQ(row.status, kDownloadedStatusPartiallyMatched);
  std::map<int32_t, int32_t> expected = {{2, 20}, {4, 30}};
  EXPECT_EQ(data.GetMatchedPairs(), expected);
  ASSERT_EQ(data.GetDownloadedTxnByID(3, row), 0);
  EXPECT_EQ(row.status, 0);
}

// By amount alone, any candidate of equal amount is accepted, even one 78 days away with another
// payee. Under the other rule set the pair is scored again and must give the score stored when it
// was found.
TEST_F(MatchingRuleEngineTest, AnAcceptIsValidatedByAmountOrByTheScoreFound) {
  CDownloadedTxnItem d = Downloaded(1, -500, "ACME", 2);
  // The stored score is for ids 1 and 2: 10,000,000 + 100,000 + 10,000 - 2. The last call gives it
  // again, since offsets 2 and 4 are two days apart; the payee OTHER on the same day gives
  // 10,010,000 and is refused.
  std::vector<T_stPairMatchScores> scores = {{1, 2, 10'109'998, 1}};
  EXPECT_EQ(engine_->ValidateMatch(d, Candidate(2, -500, "x", 80), scores, eRuleTypeAmountOnly), 0);
  EXPECT_EQ(engine_->ValidateMatch(d, Candidate(2, -501, "ACME"), scores, eRuleTypeAmountOnly),
            kWorkflowNotMatched);
  EXPECT_EQ(engine_->ValidateMatch(d, Candidate(2, -500, "OTHER", 2), scores,
                                   eRuleTypeWithoutCheckNumber),
            kWorkflowNotMatched);  // the pair scored otherwise than when it was found
  EXPECT_EQ(
      engine_->ValidateMatch(d, Candidate(2, -500, "ACME", 4), scores, eRuleTypeWithoutCheckNumber),
      0);
}

}  // namespace
}  // namespace LxTest

// The register matching engine: the name rule, the comparison of a downloaded row with a
// register transaction, the search over the rows and the automatic run with its look-backs.
#include "matching/txn_match.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "matching/alias_store.h"
#include "matching/matching_fixture.h"

namespace {

using LxTest::Day;
using LxTest::MatchingFixture;

// These tests run the matching engine from its smallest rule to the whole run: names are stripped
// and compared, one row is compared with one register transaction, the window's rows are searched,
// and autoMatch links what it finds. A test makes its register transactions first, then the window
// of downloaded rows, and then a CTxnMatch over that window and the fixture's list_. Linking
// changes both sides, the row's state and links and the target's cleared state, name and memo, so
// the run tests check both. Linking can also reorder the rows, so those tests find a row by its
// contents, not by its old position.
class TxnMatchTest : public MatchingFixture {
 protected:
  // Looks the name up before making it, so cases that repeat a name such as "Acme" share one
  // record.
  static int32_t NameOf(const char* text) {
    CName name;
    if (name.StringToItem(text)) return name.GetRecNum();
    return MakeName(text);
  }

  // The target's lock held by another user of the file, opened for several users; given back
  // when it goes.
  class HeldElsewhere {
   public:
    // The other session is the acting one only while the lock is taken. Switching back at the end
    // lets the matching that follows run as the test's own user, who then meets a lock held by
    // somebody else.
    explicit HeldElsewhere(uint32_t target)
        : m_session(Host::SimulateOtherSession("bob", ::getpid())) {
      Host::ActAsSession(m_session);
      LockReturnInfoType info;
      m_lock.reset(TargLock::AcquireLock(&info, target, -2, 0, 0));
      Host::ActAsSession("");
    }
    ~HeldElsewhere() {
      Host::ActAsSession(m_session);
      // Released by hand while the other session is acting. Left to the member's own destructor,
      // the release would come after this body, when the acting session has already been switched
      // back.
      m_lock.reset();
      Host::ActAsSession("");
    }
    // False when the lock could not be taken. Tests assert this first, since without the lock they
    // would only check an ordinary match.
    bool Held() const { return m_lock != nullptr; }

   private:
    std::string m_session;
    std::unique_ptr<TargLock> m_lock;
  };
  // Reopens the same company file in multi-user mode. Tests call it before they make accounts or
  // transactions, so all their data is made in the reopened company.
  void OpenForSeveralUsers() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }
};

TEST(PayeeNameTest, StrippingDropsDigitsPunctuationAndBlanks) {
  struct Case {
    const char* name;
    const char* stripped;
  };
  // Letters keep their case, and & and * stay. A name made only of dropped characters becomes
  // empty, which the comparison then has to treat as no name.
  const Case kCases[] = {
      {"Acme Supply #1234, Inc.", "AcmeSupplyInc"},
      {"A&B*C", "A&B*C"},
      {"!@#$%^()/\\,. 0123456789", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // No size is passed, so the buffer must hold the whole result with its terminator; the longest
    // names here have 23 characters.
    char out[64];
    StripPayeeName(c.name, out);
    EXPECT_STREQ(out, c.stripped);
  }
}

TEST(PayeeNameTest, RegisterNameMustBeAPrefixOfTheBankName) {
  struct Case {
    const char* bank;
    const char* reg;
    int32_t minLength;
    MatchCode expected;
  };
  // Both names are stripped and compared without regard to case: "ACME SUPPLY #1234" becomes
  // ACMESUPPLY, which begins with Acme. The register name must also be longer than minLength: with
  // 1, "A" is refused and "ab" accepted. A name that fails gives MATCH_POSSIBLE rather than
  // NO_MATCH, so names alone do not rule a pair out.
  const Case kCases[] = {
      {"ACME SUPPLY #1234", "Acme", 0, MATCH_YES},
      {"ACME", "ACME SUPPLY", 0, MATCH_POSSIBLE},    // the bank name is shorter
      {"ACME SUPPLY", "1234 #", 0, MATCH_POSSIBLE},  // nothing left of the register name
      {"", "Acme", 0, MATCH_POSSIBLE},
      {"Acme", "", 0, MATCH_POSSIBLE},
      {"Acme", "Ace", 0, MATCH_POSSIBLE},
      {"Ab", "A", 1, MATCH_POSSIBLE},  // one character is too short for the history
      {"Abc", "ab", 1, MATCH_YES},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.bank) + " / " + c.reg);
    EXPECT_EQ(ComparePayeeNames(c.bank, c.reg, c.minLength), c.expected);
  }
  // Names are compared on their first 512 characters.
  const std::string same(512, 'a');
  // The texts differ only from character 513 on, which is not looked at. In the next check the
  // bank name has 511 a's, so its character 512 is z against the register's a, and the difference
  // counts.
  EXPECT_EQ(ComparePayeeNames((same + "zzz").c_str(), (same + "yyy").c_str(), 0), MATCH_YES);
  EXPECT_EQ(ComparePayeeNames((same.substr(1) + "zzz").c_str(), (same + "yyy").c_str(), 0),
            MATCH_POSSIBLE);
}

// One downloaded row against one register transaction, each rule with its edge cases.
TEST_F(TxnMatchTest, ComparisonRules) {
  struct Case {
    const char* why;
    int bankDay;
    int64_t bankCents;
    int16_t type;
    const char* bankCheck;
    const char* bankPayee;
    int regDay;
    int64_t regCents;
    const char* regCheck;
    const char* regName;  // "" for no name
    const char* alias;    // of the register name, "" for none
    bool aliasingOff;
    uint16_t bankState;
    MatchCode expected;
  };
  // Unequal amounts end the comparison. For types 10, 11 and 14 an equal check number then
  // decides, even 40 days apart and with another payee, and a different number refuses the pair.
  // With no register number, or "0", the dates and names decide: 29 days apart still passes, 30
  // does not. The name, or failing that an alias, then separates MATCH_YES from MATCH_POSSIBLE.
  // Row states 0 and 3 may be matched; 1, 2 and 5 may not.
  const Case kCases[] = {
      {"two zero amounts agree", 0, 0, 1, "", "Acme", 0, 0, "", "Acme", "", false, 0, MATCH_YES},
      {"zero register amount", 0, -500, 1, "", "Acme", 0, 0, "", "Acme", "", false, 0, NO_MATCH},
      {"unequal amounts", 0, -500, 1, "", "Acme", 0, -501, "", "Acme", "", false, 0, NO_MATCH},
      {"check number decides", -40, -500, 10, "1001", "Other", 0, -500, "1001", "Acme", "", false,
       0, MATCH_YES},
      {"payment number decides", -40, -500, 11, "1001", "", 0, -500, "1001", "", "", false, 0,
       MATCH_YES},
      {"direct debit number decides", -40, -500, 14, "1001", "", 0, -500, "1001", "", "", false, 0,
       MATCH_YES},
      {"different check numbers", 0, -500, 10, "1001", "Acme", 0, -500, "1002", "Acme", "", false,
       0, NO_MATCH},
      {"no register number", 0, -500, 10, "1001", "Acme", 0, -500, "", "Acme", "", false, 0,
       MATCH_YES},
      {"register number 0", 0, -500, 10, "1001", "Other", 0, -500, "0", "Acme", "", false, 0,
       MATCH_POSSIBLE},
      {"register number of letters", -40, -500, 10, "1001", "Acme", 0, -500, "abc", "Acme", "",
       false, 0, NO_MATCH},
      {"other types ignore numbers", 0, -500, 1, "1001", "Acme", 0, -500, "1002", "Acme", "", false,
       0, MATCH_YES},
      {"29 days apart", -29, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 0, MATCH_YES},
      {"30 days apart", -30, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 0, NO_MATCH},
      {"register name a prefix", 0, -500, 1, "", "ACME SUPPLY #1234", 2, -500, "", "Acme", "",
       false, 0, MATCH_YES},
      {"bank name shorter", 0, -500, 1, "", "ACME", 0, -500, "", "Acme Supply", "", false, 0,
       MATCH_POSSIBLE},
      {"register name of digits", 0, -500, 1, "", "ACME", 0, -500, "", "1234", "", false, 0,
       MATCH_POSSIBLE},
      {"no bank payee", 0, -500, 1, "", "", 0, -500, "", "Acme", "", false, 0, MATCH_POSSIBLE},
      {"no register name", 0, -500, 1, "", "Acme", 0, -500, "", "", "", false, 0, MATCH_POSSIBLE},
      {"alias matches", 0, -100, 7, "", "ATM WITHDRAWAL #12", 0, -100, "", "Cash", "atm withdrawal",
       false, 0, MATCH_YES},
      {"aliasing off", 0, -100, 7, "", "ATM WITHDRAWAL #12", 0, -100, "", "Cash", "atm withdrawal",
       true, 0, MATCH_POSSIBLE},
      {"not recorded row", 0, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 3, MATCH_YES},
      {"added row", 0, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 1, NO_MATCH},
      {"matched row", 0, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 2, NO_MATCH},
      {"deleted row", 0, -500, 1, "", "Acme", 0, -500, "", "Acme", "", false, 5, NO_MATCH},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    // Set for every case, on or off, so that no case inherits the preference from the one before.
    PrefGetPrefHandle()->SetOlbDisableAliasing(c.aliasingOff);
    // An account of its own for each case keeps the transactions of earlier cases out of the
    // register being compared.
    int32_t account = MakeAccount(("Account " + std::to_string(++n)).c_str());
    int32_t name = *c.regName ? NameOf(c.regName) : 0;
    // Two cases use the same alias. The second finds it already stored, so its weaker result comes
    // from the preference alone and not from a missing alias.
    if (*c.alias && !OnlineBanking::Alias::Exists(c.alias)) {
      ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias(c.alias, name));
    }
    // Both days are moved back by 50, which keeps the distance between them and puts every date
    // before Day(0): bank day -40 becomes -90, register day 2 becomes -48.
    uint32_t target = MakeTxn(account, Day(c.regDay - 50), c.regCents, name, c.regCheck);
    DownloadDataTag& data = Window(account, {Row(Day(c.bankDay - 50), c.bankCents, c.bankPayee,
                                                 c.type, c.bankCheck, "", c.bankState)});
    int32_t entry = EntryOf(target);
    ASSERT_GE(entry, 0);
    OnlineStmtTxTag reg = RegisterRow(entry);
    CTxnMatch match(nullptr, &data, list_);
    EXPECT_EQ(match.CompareTransactions(&data.rows[0], &reg, nullptr, list_, entry), c.expected);
  }
}

TEST_F(TxnMatchTest, EligibleFlagOffKeepsAnUnmatchedRowOut) {
  OnlineStmtTxTag row = Row(Day(0), -500, "Acme");
  // CanBeMatched looks only at the row it is given, so the engine needs no window and no list
  // here.
  CTxnMatch match(nullptr, nullptr, nullptr);
  EXPECT_TRUE(match.CanBeMatched(&row));
  row.MatchFlag = 0;
  EXPECT_FALSE(match.CanBeMatched(&row));
  // The flag is still 0 here: it holds back Unmatched rows only, and a Not Recorded row stays
  // eligible without it.
  row.MatchedStateType = kMatchStateNotRecorded;
  EXPECT_TRUE(match.CanBeMatched(&row));
  EXPECT_FALSE(match.CanBeMatched(nullptr));
  EXPECT_TRUE(Host::LogContains("Online statement pointer is invalid"));
}

TEST_F(TxnMatchTest, TheNameOfTheTargetIsWrittenIntoTheRegisterRowAndTheAliasTriesAreLogged) {
  int32_t account = MakeAccount("Checking");
  int32_t cash = MakeName("Cash", kNameKindOther);
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias("atm withdrawal", cash));
  uint32_t target = MakeTxn(account, Day(0), -100, cash);
  DownloadDataTag& data = Window(account, {Row(Day(0), -100, "ATM WITHDRAWAL")});
  OnlineStmtTxTag reg = RegisterRow(EntryOf(target));
  LxTest::WantTraceLines();  // the alias tries are trace lines
  // Throws away the lines logged during the set-up, so that only those of the comparison are read
  // below.
  Host::TakeLogLines();
  CTxnMatch match(nullptr, &data, list_);
  // "ATM WITHDRAWAL" does not begin with "Cash", so the name rule alone gives no sure match and
  // the alias has to be tried.
  EXPECT_EQ(match.CompareTransactions(&data.rows[0], &reg, nullptr, list_, EntryOf(target)),
            MATCH_YES);
  // The comparison writes into the register row it is handed, so a caller must expect its Payee to
  // change.
  EXPECT_STREQ(reg.Payee, "Cash");
  std::vector<std::string> texts;
  for (const Host::LogLine& line : Host::TakeLogLines())
    if (line.text.rfind("Matching:", 0) == 0) {
      EXPECT_EQ(line.level, 1);
      EXPECT_EQ(line.eventType, 5);
      texts.push_back(line.text);
    }
  // Payee and alias texts reach the log masked.
  const std::vector<std::string> kExpected = {
      "Matching: stmt txn name is >A** **********<; register txn name is >C***<.",
      "Matching: checking aliases for names list recnum " + std::to_string(cash) + ".",
      "Matching: checking alias >a** **********<.",
      "Matching: stmt txn name matched alias >a** **********<.",
      "Matching: matchPayeeWithAliases returning MATCH_YES.",
  };
  // Compared as a whole, so the order and number of the lines count too. Masking keeps the first
  // character and the blanks: "Cash" is logged as C***.
  EXPECT_EQ(texts, kExpected);
}

TEST_F(TxnMatchTest, SearchReturnsTheFirstSureRowElseTheNearestPossibleOne) {
  int32_t account = MakeAccount("Checking");
  int32_t acme = MakeName("Acme");
  uint32_t target = MakeTxn(account, Day(-10), -500, acme);
  struct Case {
    const char* why;
    std::vector<std::pair<int, const char*>> rows;  // day and payee
    size_t expected;
  };
  // The register transaction is at day -10. Days -13 and -7 are both 3 away, so the first row
  // stays; day -9 is 1 away and beats day -15, which is 5 away. "ACME INC" is 10 days off but
  // matches surely by name, so it beats a possible row of the very same day.
  const Case kCases[] = {
      {"equal distances keep the first", {{-13, "Other"}, {-7, "Other"}}, 0},
      {"the nearer one wins", {{-15, "Other"}, {-9, "Other"}}, 1},
      {"same day is never replaced", {{-10, "Other"}, {-10, "Other"}}, 0},
      {"a sure match wins at once", {{-10, "Other"}, {-20, "ACME INC"}}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    std::vector<OnlineStmtTxTag> rows;
    for (const auto& [day, payee] : c.rows) rows.push_back(Row(Day(day), -500, payee));
    DownloadDataTag& data = Window(account, rows);
    // Built anew for each window, because the comparison writes into this row.
    OnlineStmtTxTag reg = RegisterRow(EntryOf(target));
    CTxnMatch match(nullptr, &data, list_);
    // The last argument is the index of a row to try first; -1 gives no hint and scans all rows.
    OnlineStmtTxTag* found = match.searchForMatch(&reg, nullptr, list_, EntryOf(target), -1);
    ASSERT_NE(found, nullptr);
    // The result points into the window's own rows, so subtracting the first row's address gives
    // its index.
    EXPECT_EQ(static_cast<size_t>(found - data.rows.data()), c.expected);
  }
  // A hinted row that matches surely is taken without a scan; a matched register row is none.
  DownloadDataTag& data =
      Window(account, {Row(Day(-10), -500, "Other"), Row(Day(-3), -500, "Acme")});
  OnlineStmtTxTag reg = RegisterRow(EntryOf(target));
  CTxnMatch match(nullptr, &data, list_);
  // Row 0 has the same day but another payee and is only possible; hinted row 1 is 7 days off and
  // sure.
  EXPECT_EQ(match.searchForMatch(&reg, nullptr, list_, EntryOf(target), 1), &data.rows[1]);
  reg.MatchedStateType = kMatchStateMatched;
  // The rows still fit. The register row's Matched state alone makes the search return null.
  EXPECT_EQ(match.searchForMatch(&reg, nullptr, list_, EntryOf(target), -1), nullptr);
}

// Check numbers decide whatever the dates, so each case is about the look-backs alone.
TEST_F(TxnMatchTest, AutomaticRunLooksBack90DaysAnd60DaysBeforeTheEarliestRow) {
  struct Case {
    const char* why;
    int regDay;
    int rowDay;  // the only, so the earliest, downloaded row
    bool matched;
  };
  // Both limits apply, so the later one sets the start. With the only row at day -10 they are day
  // -90 and day -70, so a transaction at -70 is reached and one at -71 is not. With the row at -91
  // they are -90 and -151, and the transaction at -91 falls outside the first.
  const Case kCases[] = {
      {"89 days before today", -89, -89, true},
      {"91 days before today", -91, -91, false},
      {"60 days before the earliest row", -70, -10, true},
      {"61 days before the earliest row", -71, -10, false},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    int32_t account = MakeAccount(("Account " + std::to_string(++n)).c_str());
    MakeTxn(account, Day(c.regDay), -500, MakeName(("Payee " + std::to_string(n)).c_str()), "1001");
    DownloadDataTag& data = Window(account, {Row(Day(c.rowDay), -500, "", 10, "1001")});
    CTxnMatch match(nullptr, &data, list_);
    EXPECT_FALSE(match.autoMatch());
    EXPECT_EQ(data.rows[0].MatchedStateType, c.matched ? kMatchStateMatched : kMatchStateUnmatched);
    EXPECT_EQ(data.autoMatchedCount, c.matched ? 1 : 0);
  }
}

TEST_F(TxnMatchTest, AutomaticRunLinksEachRegisterTransactionToItsBestRow) {
  int32_t account = MakeAccount("Checking");
  int32_t acme = MakeName("Acme");
  int32_t harbor = MakeName("Harbor Rentals");
  uint32_t rent = MakeTxn(account, Day(-20), -85000, harbor, "1042", "Rent");
  uint32_t supplies = MakeTxn(account, Day(-12), -6318, acme, "", "Supplies");
  // Same amount and name as the supplies, and even the row's own day, one day nearer than they
  // are. Its cleared state shows an earlier match, so it must not take the row.
  uint32_t matchedBefore = MakeTxn(account, Day(-11), -6318, acme, "", "", kClearedDownloaded);
  uint32_t unrelated = MakeTxn(account, Day(-5), -777, acme);
  // "HARBOR" is shorter than the register name and would be only a possible match; check number
  // 1042 makes it sure. No register transaction has the amount of the Fees row, so that one stays
  // Unmatched.
  DownloadDataTag& data = Window(account, {
                                              Row(Day(-19), -85000, "HARBOR", 10, "1042"),
                                              Row(Day(-11), -6318, "ACME SUPPLY 12"),
                                              Row(Day(-2), -4200, "Fees"),
                                          });
  CTxnMatch match(nullptr, &data, list_);
  EXPECT_FALSE(match.autoMatch());
  EXPECT_EQ(data.autoMatchedCount, 2);
  EXPECT_EQ(data.unmatchedCount, 1);
  // Finds the row by payee because the run reorders the rows. Gives 0 both for a row without links
  // and for a payee that is not there.
  auto linkOf = [&data](const char* payee) {
    for (const OnlineStmtTxTag& row : data.rows) {
      if (std::string(row.Payee) != payee) continue;
      OnlineStmtLinkList* links = RowLinks(row);
      return links && !links->links.empty() ? links->links.front().targNum : 0u;
    }
    return 0u;
  };
  EXPECT_EQ(linkOf("HARBOR"), rent);
  EXPECT_EQ(linkOf("ACME SUPPLY 12"), supplies);
  EXPECT_EQ(linkOf("Fees"), 0u);
  // The run ends with the rows in the window's order: the Unmatched one first.
  EXPECT_STREQ(data.rows[0].Payee, "Fees");
  EXPECT_EQ(Target(rent).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(supplies).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(unrelated).GetClearedState(), kClearedNot);
  EXPECT_EQ(Target(matchedBefore).GetClearedState(), kClearedDownloaded);
  // The register had memos and names: nothing of the bank's was written.
  EXPECT_EQ(Target(supplies).GetStrMemo(), "Supplies");
}

// Rows out of the window's order are put in order by the first link: every later link still
// goes to its own row.
TEST_F(TxnMatchTest, AutomaticRunLinksRowsThatWereOutOfOrder) {
  int32_t account = MakeAccount("Checking");
  int32_t acme = MakeName("Acme");
  uint32_t first = MakeTxn(account, Day(-5), -300, acme);
  uint32_t second = MakeTxn(account, Day(-4), -500, acme);
  uint32_t third = MakeTxn(account, Day(-2), -700, acme);
  // Each amount occurs once on either side, so every row has exactly one right target and a link
  // to the wrong row shows.
  DownloadDataTag& data = Window(account, {Row(Day(-2), -700, "Acme", 1, "", "Third"),
                                           Row(Day(-5), -300, "Acme", 1, "", "First"),
                                           Row(Day(-4), -500, "Acme", 1, "", "Second")});
  CTxnMatch match(nullptr, &data, list_);
  EXPECT_FALSE(match.autoMatch());
  EXPECT_EQ(data.autoMatchedCount, 3);
  for (const OnlineStmtTxTag& row : data.rows) {
    OnlineStmtLinkList* links = RowLinks(row);
    ASSERT_TRUE(links && links->links.size() == 1) << row.Memo;
    // An index kept from before the reordering would link a row to a target of another amount.
    EXPECT_EQ(Target(links->links[0].targNum).GetAmount(), row.Amount) << row.Memo;
    // The register memos were empty, so each target took the memo of the row it was linked with.
    EXPECT_EQ(Target(links->links[0].targNum).GetStrMemo(), row.Memo);
  }
  EXPECT_EQ(Target(first).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(second).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(third).GetClearedState(), kClearedDownloaded);
}

TEST_F(TxnMatchTest, AutomaticRunSkipsTargetsLinkedBeforeInFirstMatching) {
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-3), -500, MakeName("Acme"));
  DownloadDataTag& data = Window(account, {Row(Day(-3), -500, "Acme")});
  // The list has to be made before a target can be appended. Amount, day and name all agree, so
  // only the exclusion can keep this row Unmatched.
  data.excludedTargets = RecNumList::Make(data.rowCount);
  data.excludedTargets->Append(target);
  CTxnMatch match(nullptr, &data, list_);
  EXPECT_FALSE(match.autoMatch());
  EXPECT_EQ(data.rows[0].MatchedStateType, kMatchStateUnmatched);
}

TEST_F(TxnMatchTest, AutomaticRunCopiesTheBankPayeeAndMemoWhereTheRegisterHasNone) {
  int32_t account = MakeAccount("Checking");
  int32_t income = MakeAccount("Income");
  int32_t fees = MakeAccount("Fees");
  // A split deposit: its other lines take the first line's new name.
  uint32_t deposit = MakeTxn(account, Day(-4), 20000, 0, "", "", kClearedNot,
                             {{income, 0, -15000}, {fees, 0, -5000}});
  // Neither this transaction nor the deposit has a name, so their rows are only possible matches;
  // the run links them all the same.
  uint32_t transfer = MakeTxn(account, Day(-3), -50000, 0);
  DownloadDataTag& data =
      Window(account, {Row(Day(-4), 20000, "NORTHWIND PAYROLL", 1, "", "Pay"),
                       Row(Day(-3), -50000, "Transfer to Savings", 1, "", "Online transfer")});
  // Answers are used up in the order queued. The first two are for the deposit's payee, the older
  // transaction, and the third is for the transfer's.
  user_.Queue("Quick Add");
  user_.Queue("Customer");
  user_.Queue("Cancel");  // the transfer's payee: no name
  CTxnMatch match(nullptr, &data, list_);
  EXPECT_FALSE(match.autoMatch());
  EXPECT_TRUE(user_.WasShown("Lorvanix does not recognize the payee \"NORTHWIND PAYROLL\"."));
  CName payroll;
  ASSERT_TRUE(payroll.StringToItem("NORTHWIND PAYROLL"));
  EXPECT_EQ(payroll.GetType(), kNameKindCustomer);
  TargType first = Target(deposit);
  EXPECT_EQ(first.GetName(), payroll.GetRecNum());
  EXPECT_EQ(first.GetStrMemo(), "Pay");
  // The lines of a transaction form a ring, so following the next target ends back at the deposit.
  // The other lines were made with name 0, so a name found on them was put there by the run.
  for (uint32_t line = first.GetNextTarg(); line != deposit; line = Target(line).GetNextTarg())
    EXPECT_EQ(Target(line).GetName(), payroll.GetRecNum());
  // Cancelling the prompt leaves only the name empty. The memo is still copied, and the transfer
  // is still linked and counted below.
  EXPECT_EQ(Target(transfer).GetName(), 0);
  EXPECT_EQ(Target(transfer).GetStrMemo(), "Online transfer");
  EXPECT_EQ(data.autoMatchedCount, 2);
}

TEST_F(TxnMatchTest, AutomaticRunReportsATargetAnotherUserHolds) {
  OpenForSeveralUsers();
  int32_t account = MakeAccount("Checking");
  uint32_t target = MakeTxn(account, Day(-3), -500, MakeName("Acme"));
  HeldElsewhere theirs(target);
  ASSERT_TRUE(theirs.Held());
  DownloadDataTag& data = Window(account, {Row(Day(-3), -500, "Acme")});
  CTxnMatch match(nullptr, &data, list_);
  // True tells the caller that a target was held by someone else; runs without a held target
  // return false.
  EXPECT_TRUE(match.autoMatch());
  EXPECT_EQ(data.rows[0].MatchedStateType, kMatchStateUnmatched);
  EXPECT_EQ(Target(target).GetClearedState(), kClearedNot);
}

// A held target among free ones: the links before it stand, and the row it would have taken
// goes to the next register transaction that matches it, with its memo.
TEST_F(TxnMatchTest, AutomaticRunGivesAHeldTargetsRowToTheNextMatch) {
  OpenForSeveralUsers();
  int32_t account = MakeAccount("Checking");
  int32_t acme = MakeName("Acme");
  uint32_t before = MakeTxn(account, Day(-5), -300, acme);
  // This and the next transaction have the same amount and name, and both fit the one -500 row.
  // This one is on the row's own day but is locked.
  uint32_t held = MakeTxn(account, Day(-4), -500, acme);
  uint32_t next = MakeTxn(account, Day(-3), -500, acme);
  uint32_t after = MakeTxn(account, Day(-2), -700, acme);
  HeldElsewhere theirs(held);
  ASSERT_TRUE(theirs.Held());
  DownloadDataTag& data =
      Window(account, {Row(Day(-5), -300, "Acme"), Row(Day(-4), -500, "Acme", 1, "", "Held row"),
                       Row(Day(-2), -700, "Acme")});
  CTxnMatch match(nullptr, &data, list_);
  // The result is true although three links were made, so it does not mean that the run stopped or
  // was undone.
  EXPECT_TRUE(match.autoMatch());
  EXPECT_EQ(data.autoMatchedCount, 3);
  std::vector<uint32_t> linked;
  for (const OnlineStmtTxTag& row : data.rows)
    if (OnlineStmtLinkList* links = RowLinks(row))
      for (const OnlineStmtLinkTag& link : links->links) linked.push_back(link.targNum);
  // Sorted before comparing, because the rows may have changed order and only the set of linked
  // targets matters.
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, (std::vector<uint32_t>{before, next, after}));
  EXPECT_EQ(Target(held).GetClearedState(), kClearedNot);
  // The held target must stay untouched: the memo of the row it missed goes to the transaction
  // that took the row.
  EXPECT_EQ(Target(held).GetStrMemo(), "");
  EXPECT_EQ(Target(next).GetClearedState(), kClearedDownloaded);
  EXPECT_EQ(Target(next).GetStrMemo(), "Held row");
}

TEST_F(TxnMatchTest, PayeeHistoryGivesTheSecondLineTheAccountOfTheLatestTransaction) {
  int32_t account = MakeAccount("Checking");
  int32_t rent = MakeAccount("Rent");
  int32_t repairs = MakeAccount("Repairs");
  int32_t harbor = MakeName("Harbor Rentals");
  MakeTxn(account, Day(-60), -100, harbor, "", "", kClearedNot, {{repairs, harbor, 100}});
  MakeTxn(account, Day(-30), -100, harbor, "", "", kClearedNot, {{rent, harbor, 100}});
  // Newer than both Harbor transactions, and "H" is a prefix of the bank name. If one-character
  // names counted, the result would be Repairs instead of Rent.
  MakeTxn(account, Day(-20), -100, MakeName("H"), "", "", kClearedNot, {{repairs, 0, 100}});
  // The history is read from the register list, so the window needs no downloaded rows.
  Window(account, {});
  TransTag trans;
  // The account goes to the line at index 1, so the transaction needs two lines before the call.
  trans.SetTotTargets(2);
  CTxnMatch match(nullptr, nullptr, nullptr);
  match.setAccountFromPayeeHistory("HARBOR RENTALS #55", list_, &trans);
  EXPECT_EQ(trans.GetTargetByIndex(1)->GetAccnt(), rent);
  // A one-character name never matches the history.
  TransTag other;
  other.SetTotTargets(2);
  // Even a transaction under exactly this name is passed over, and the second line keeps account
  // 0.
  match.setAccountFromPayeeHistory("H", list_, &other);
  EXPECT_EQ(other.GetTargetByIndex(1)->GetAccnt(), 0);
}

}  // namespace

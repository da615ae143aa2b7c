// The matching window run by a scripted user over a company file with register transactions:
// the automatic match and its report, matching by hand with its warnings, unmatching, adding a
// row through the register and the transaction windows, adding many rows at once, register
// changes while the window is open, and Done writing the rows back.
#include "matching/matching_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "base/download_notifications.h"
#include "base/module_instance.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"
#include "matching/download_xml.h"
#include "matching/matching_fixture.h"
#include "matching/matching_state.h"
#include "matching/multi_add_form.h"
#include "matching/window_marks.h"

namespace LxTest {
namespace {

// Answers as a scripted user does, and before a chosen round of the matching window does what
// another part of the host would do meanwhile.
class ActingUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    if (prompt.formId == kMatchingForm) {
      ++m_round;
      if (m_hook && m_round == m_hookRound) m_hook();
    }
    return m_scripted.Ask(prompt);
  }
  void At(int round, std::function<void()> hook) {
    m_hookRound = round;
    m_hook = std::move(hook);
  }
  // The rounds of the matching window answered so far.
  int Rounds() const { return m_round; }
  Host::ScriptedUser& Scripted() { return m_scripted; }

 private:
  Host::ScriptedUser m_scripted;
  std::function<void()> m_hook;
  int m_hookRound = 0;
  int m_round = 0;
};

class MatchWindowSessionTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    Host::SetUser(&user_);
    ResetSnapshotNames();
    checking_ = MakeAccount("Checking");
    expenses_ = MakeAccount("Office", kAccntTypeOtherCurrentLiability);
  }

  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) user_.Scripted().Queue(a);
  }
  void Open(int32_t account) {
    CAccnt a(account);
    OpenMatchingWindow(0, a);
  }
  // The stored downloaded rows of the account: (payee, state).
  static std::vector<std::pair<std::string, uint16_t>> Stored(int32_t account) {
    std::vector<std::pair<std::string, uint16_t>> out;
    OnlineStmtTxTag row{};
    OLStmtIterator rows(CAccnt(account), nullptr, false, kMatchStateUnmatched);
    for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
      out.emplace_back(row.Payee, row.MatchedStateType);
      row = OnlineStmtTxTag{};
    }
    return out;
  }
  static uint16_t StateOf(int32_t account, const std::string& payee) {
    for (const auto& [p, state] : Stored(account))
      if (p == payee) return state;
    return 0xFFFF;
  }
  void OpenMultiUser() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }
  bool Shown(const std::string& text) { return user_.Scripted().WasShown(text); }
  // Reads the account's one register transaction; false when it has none or several.
  static bool OnlyTransaction(int32_t account, TransTag& trans) {
    TargCriteria criteria;
    criteria.account = account;
    std::vector<uint32_t> ids = FindTargs(criteria);
    return ids.size() == 1 && trans.ReadTrans(Target(ids[0]).GetTransNum(), 0, 0) == 1;
  }
  size_t TimesShown(const std::string& text) {
    size_t n = 0;
    for (const Host::ScriptedUser::Exchange& e : user_.Scripted().Shown())
      for (const std::string& line : e.prompt.lines) n += line.find(text) != std::string::npos;
    return n;
  }

  // The register the automatic match works on as the sample company's: lines with a name and a
  // memo, one whose memo the bank's fills, one without a name (the user is asked for one); and
  // their rows, with their payees and memos as the bank sent them. Answers the lines' targets.
  static std::vector<uint32_t> SampleLike(int32_t account, const std::string& tag) {
    std::vector<uint32_t> lines;
    struct Line {
      int offset;
      int64_t cents;
      const char* payee;
      const char* number;
      const char* memo;
      const char* bankMemo;
    };
    const Line kLines[] = {{-8, -85000, "Harbor Rentals", "1042", "December rent", "Rent"},
                           {-7, 245000, "Northwind Payroll", "", "December salary", "Salary"},
                           {-6, -6318, "Green Basket", "", "", "Groceries"},
                           {-5, -10000, "", "", "", "Main Street branch"},
                           {-4, -50000, "", "", "Online transfer", ""}};
    for (const Line& l : kLines) {
      std::string payee = l.payee[0] ? std::string(l.payee) + tag : std::string();
      int32_t name = payee.empty() ? 0 : MakeName(payee.c_str());
      lines.push_back(MakeTxn(account, Day(l.offset), l.cents, name, l.number, l.memo));
      std::string bankPayee = l.offset == -4 ? "Transfer to Savings" + tag : payee;
      StoreRow(account, Row(Day(l.offset), l.cents, bankPayee.c_str(), l.number[0] ? 10 : 1,
                            l.number, l.bankMemo));
    }
    return lines;
  }

  // The text of the first message shown that holds the text ("" for none).
  std::string Told(const std::string& text) {
    for (const Host::ScriptedUser::Exchange& e : user_.Scripted().Shown()) {
      std::string all;
      for (const std::string& line : e.prompt.lines) all += line + "\n";
      if (all.find(text) != std::string::npos) return all;
    }
    return "";
  }

  // The company data without the register's count of each transaction's writes, which a mark
  // and its taking back raise as any write does.
  static std::string Books() {
    std::string digest = Host::CompanyDigest();
    std::string books;
    bool counts = false;
    for (size_t start = 0; start < digest.size();) {
      size_t end = digest.find('\n', start);
      std::string line = digest.substr(start, end - start);
      start = end == std::string::npos ? digest.size() : end + 1;
      if (line.rfind("[", 0) == 0) counts = line == "[reg_trans]";
      if (counts && line.find('|') != std::string::npos) line = line.substr(0, line.rfind('|'));
      books += line + "\n";
    }
    return books;
  }

  ActingUser user_;
  int32_t checking_ = 0;
  int32_t expenses_ = 0;
};

TEST_F(MatchWindowSessionTest, OpensMatchesAutomaticallyReportsAndDoneWritesBack) {
  int32_t office = MakeName("Office Depot");
  MakeTxn(checking_, Day(-5), -4250, office, "", "", kClearedNot, {{expenses_, 0, 4250}});
  MakeTxn(checking_, Day(-3), 10000);
  StoreRow(checking_, Row(Day(-5), -4250, "Office Depot"));
  StoreRow(checking_, Row(Day(-3), 10000, "Deposit"));
  StoreRow(checking_, Row(Day(-2), -999, "Coffee Corner"));
  Answer({"Cancel", "OK", "Done", "Yes"});  // the payee "Deposit" is no name: none is made
  Open(checking_);

  EXPECT_TRUE(Shown("Results of Automatic Transaction Matching"));
  EXPECT_TRUE(Shown("Automatically matched transactions: 2\n\nUnmatched transactions: 1"));
  EXPECT_TRUE(Shown("Not Finished Matching"));
  EXPECT_EQ(StateOf(checking_, "Office Depot"), kMatchStateMatched);
  EXPECT_EQ(StateOf(checking_, "Deposit"), kMatchStateMatched);
  EXPECT_EQ(StateOf(checking_, "Coffee Corner"), kMatchStateUnmatched);
  EXPECT_TRUE(CAccnt(checking_).GetLastMatchedTx() == Day(-3));
  EXPECT_EQ(OpenTxListCount(), 0);
}

// Done writes a row whose match state alone changed as that state, and a row the window
// changed besides (a check number that reads as zero is cleared) whole.
TEST_F(MatchWindowSessionTest, DoneWritesWhatTheWindowChangedOfEachRow) {
  MakeTxn(checking_, Day(-4), -1500, MakeName("Zero check"));
  MakeTxn(checking_, Day(-3), -2700, MakeName("Plain"));
  OnlineStmtTxTag zero = Row(Day(-4), -1500, "Zero check", 1, "0", "memo kept");
  OnlineStmtTxTag plain = Row(Day(-3), -2700, "Plain", 1, "", "memo too");
  StoreRow(checking_, zero);
  StoreRow(checking_, plain);
  Answer({"OK", "Done"});
  Open(checking_);
  struct Case {
    const OnlineStmtTxTag* row;
    const char* checkNum;
    const char* memo;
  };
  const Case kCases[] = {{&zero, "", "memo kept"}, {&plain, "", "memo too"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row->Payee);
    DMOnlineBanking::IDBOnlineBankingTxn stored;
    ASSERT_TRUE(stored.Load(c.row->TxnId).Succeeded());
    EXPECT_EQ(stored.GetMatchedStateType(), kMatchStateMatched);
    EXPECT_STREQ(stored.GetCheckNum(), c.checkNum);
    EXPECT_STREQ(stored.GetMemo(), c.memo);
    EXPECT_STREQ(stored.GetPayee(), c.row->Payee);
  }
}

TEST_F(MatchWindowSessionTest, CancelWritesNothingAndAllMatchedIsCongratulated) {
  StoreRow(checking_, Row(Day(-3), 10000, "Deposit"));
  uint32_t target = MakeTxn(checking_, Day(-3), 10000);
  Answer({"OK", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("All 1 transactions were matched."));
  EXPECT_EQ(StateOf(checking_, "Deposit"), kMatchStateUnmatched);
  EXPECT_EQ(Target(target).GetClearedState(), kClearedNot) << "the link is taken back";
  EXPECT_TRUE(CAccnt(checking_).GetLastMatchedTx().IsNull());
}

TEST_F(MatchWindowSessionTest, ManualMatchWarnings) {
  // Far in the past, so that the automatic match leaves them; matching by hand ignores dates.
  uint32_t plain = MakeTxn(checking_, Day(-200), -2500, 0, "1042");
  uint32_t other = MakeTxn(checking_, Day(-201), -2600, 0, "1042");
  uint32_t pending = MakeTxn(checking_, Day(-202), -2500, 0, "1042", "", kClearedPending);
  uint32_t downloaded = MakeTxn(checking_, Day(-203), -2500, 0, "1042", "", kClearedDownloaded);
  StoreRow(checking_, Row(Day(-1), -2500, "Check 1042", 1, "1042"));
  (void)plain;
  struct Case {
    const char* name;
    std::string answer;
    const char* warning;
  };
  auto regRow = [&](uint32_t target) {
    std::vector<uint32_t> order = {downloaded, pending, other, plain};  // date order
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == target) return std::to_string(i + 1);
    return std::string("0");
  };
  const Case kCases[] = {
      {"no row", "button=Match", "You have not selected a downloaded transaction to match."},
      {"no register transaction", "303=1\tbutton=Match",
       "To match a downloaded transaction to one in your register you first need to select"},
      {"amount differs", "303=1\t11901=" + regRow(other) + "\tbutton=Match",
       "They must have the same amount and the same number."},
      {"pending", "303=1\t11901=" + regRow(pending) + "\tbutton=Match",
       "To match a pending register transaction, first change its register status"},
      {"downloaded", "303=1\t11901=" + regRow(downloaded) + "\tbutton=Match",
       "You can only match transactions in your register which are uncleared."},
      {"add nothing", "button=Add One to Register",
       "You have not selected a downloaded transaction to add."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.Scripted().ClearShown();
    Answer({c.answer.c_str(), "OK", "Cancel"});
    Open(checking_);
    EXPECT_TRUE(Shown(c.warning));
    EXPECT_EQ(StateOf(checking_, "Check 1042"), kMatchStateUnmatched);
  }
}

// A row whose match Done could not save keeps no link: its register transaction is not left
// cleared as downloaded, so that it can be matched again; a saved row keeps its mark.
TEST_F(MatchWindowSessionTest, DoneThatCannotSaveARowTakesItsLinkBack) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    const std::string tag = " " + std::to_string(n);
    int32_t account = MakeAccount(("Sweep" + tag).c_str());
    const std::string payees[] = {"First" + tag, "Second" + tag};
    uint32_t targets[] = {
        MakeTxn(account, Day(-5), -4250, MakeName(payees[0].c_str())),
        MakeTxn(account, Day(-3), 10000, MakeName(payees[1].c_str())),
    };
    StoreRow(account, Row(Day(-5), -4250, payees[0].c_str()));
    StoreRow(account, Row(Day(-3), 10000, payees[1].c_str()));
    user_.Scripted().ClearShown();
    Answer({"OK", "Done"});
    user_.At(user_.Rounds() + 1, [n] { Host::FailNthWrite(n); });
    Open(account);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(payees[i]);
      bool saved = StateOf(account, payees[i]) == kMatchStateMatched;
      EXPECT_EQ(Target(targets[i]).GetClearedState(), saved ? kClearedDownloaded : kClearedNot);
      EXPECT_TRUE(fired || saved);
    }
    if (!fired) break;
    EXPECT_TRUE(Shown("Match them again")) << "a failed save is reported";
  }
}

// Whatever write of the window the file refuses, Cancel leaves the books as they were: no
// register line stays cleared or carries the bank's memo, no row is matched. When the refused
// write is Cancel's own taking back, the user is told, and the account's next window takes the
// marks back.
TEST_F(MatchWindowSessionTest, CancelAfterARefusedWriteLeavesTheFileAsItWas) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " refused");
    int32_t account = MakeAccount(("Refused " + std::to_string(n)).c_str());
    SampleLike(account, " " + std::to_string(n));
    const std::string before = Books();
    user_.Scripted().ClearShown();
    Host::FailNthWrite(n);
    Open(account);  // no answers: every question and the window are cancelled
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (Books() != before) {
      EXPECT_TRUE(Shown("are taken back when the matching window of Refused"));
      Open(account);
    }
    EXPECT_EQ(Books(), before);
    if (!fired) break;
    EXPECT_FALSE(Shown("currently in use by another user")) << "the file refused, nobody else";
  }
}

// A file that refuses every write of the register from the one that would mark the fifth line
// on, as a trigger of the file would: the window names the refusal (nobody else holds the
// lines), Cancel cannot write and says so, and the next window takes the four marks back
// before it matches again, so no line stays cleared with nothing matched to it.
TEST_F(MatchWindowSessionTest, MarksTheFileWouldNotTakeBackGoBackAtTheNextOpen) {
  std::vector<uint32_t> lines = SampleLike(checking_, "");
  const std::string before = Books();
  Host::RefuseWritesTo("reg_targets", 4);
  Open(checking_);
  Host::RefuseWritesTo("");
  EXPECT_TRUE(Shown("the company file refused the write"));
  EXPECT_FALSE(Shown("currently in use by another user"));
  EXPECT_TRUE(Shown("they are taken back when the matching window of Checking opens again"));
  EXPECT_EQ(Target(lines[0]).GetClearedState(), kClearedDownloaded) << "left by the refusal";

  user_.Scripted().ClearShown();
  Open(checking_);  // cancelled again: what it marked goes back, and what was left before
  EXPECT_EQ(Books(), before);
  Answer({"Cancel", "OK", "Done", "Yes"});
  Open(checking_);
  EXPECT_TRUE(Shown("All 5 transactions were matched."));
  for (uint32_t line : lines) EXPECT_EQ(Target(line).GetClearedState(), kClearedDownloaded);
}

// A window's marks of many lines are kept together: Cancel takes every one back, Done settles
// every one, and a window opened after Done finds none left to take back.
TEST_F(MatchWindowSessionTest, TheMarksOfManyLinesGoBackOnCancelAndAreSettledByDone) {
  constexpr int kLines = 150;
  std::vector<uint32_t> lines;
  for (int i = 0; i < kLines; ++i) {
    const std::string payee = "Payee " + std::to_string(i);
    const std::string memo = "The bank's memo of line " + std::to_string(i);
    const int64_t cents = -(1000 + i);
    lines.push_back(MakeTxn(checking_, Day(-10), cents, MakeName(payee.c_str())));
    StoreRow(checking_, Row(Day(-10), cents, payee.c_str(), 1, "", memo.c_str()));
  }
  const std::string before = Books();
  Answer({"OK", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("All 150 transactions were matched."));
  EXPECT_EQ(Books(), before);

  Answer({"OK", "Done"});
  Open(checking_);
  for (int i : {0, kLines / 2, kLines - 1}) {
    EXPECT_EQ(Target(lines[i]).GetClearedState(), kClearedDownloaded);
    EXPECT_EQ(Target(lines[i]).GetStrMemo(), "The bank's memo of line " + std::to_string(i));
  }
  const std::string done = Books();
  Open(checking_);  // nothing left to match, and no mark to take back
  EXPECT_EQ(Books(), done);
}

// Whatever write of Done the file refuses, each row is saved with its register line's marks or
// neither: a row not saved has its line back as it was (no cleared mark, no memo of the bank's)
// and is named to the user; a Done that saved nothing changed nothing; and the window answers
// whether it did all, part or nothing of what it was asked.
TEST_F(MatchWindowSessionTest, DoneSavesEachRowWithItsMarksOrNeitherAndAnswersWhatItDid) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of Done refused");
    const std::string tag = " " + std::to_string(n);
    int32_t account = MakeAccount(("Done" + tag).c_str());
    std::vector<uint32_t> lines = SampleLike(account, tag);
    const std::string before = Books();
    std::vector<std::string> memos;
    for (uint32_t line : lines) memos.push_back(Target(line).GetStrMemo());
    user_.Scripted().ClearShown();
    Answer({"Cancel", "OK", "Done", "Yes"});
    user_.At(user_.Rounds() + 1, [n] { Host::FailNthWrite(n); });
    int32_t result = LXBOpenMatchingWindow(account);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    size_t saved = 0;
    std::vector<OnlineStmtTxTag> rows;
    OLStmtIterator stored(CAccnt(account), nullptr, false, kMatchStateUnmatched);
    OnlineStmtTxTag row{};
    for (bool more = stored.First(&row); more; more = stored.Next(&row)) {
      rows.push_back(row);
      row = OnlineStmtTxTag{};
    }
    ASSERT_EQ(rows.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const OnlineStmtTxTag& r = rows[i];
      SCOPED_TRACE(r.Payee);
      TargType line = Target(lines[i]);
      bool matched = r.MatchedStateType == kMatchStateMatched;
      saved += matched ? 1 : 0;
      EXPECT_EQ(line.GetClearedState(), matched ? kClearedDownloaded : kClearedNot);
      if (!matched) {
        EXPECT_EQ(line.GetStrMemo(), memos[i]) << "the bank's memo stays only with a match";
        EXPECT_NE(Told("could not save the matches").find(r.Payee), std::string::npos)
            << "a row not saved is named";
      }
    }
    if (!fired) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(saved, lines.size());
      break;
    }
    if (saved == 0) {
      EXPECT_EQ(Books(), before) << "a Done that saved nothing changes nothing";
      EXPECT_EQ(result, kLXBMatchNotSaved);
    } else if (saved < lines.size()) {
      EXPECT_EQ(result, kLXBMatchSavedInPart);
      EXPECT_TRUE(Shown("Match them again"));
    } else {
      EXPECT_EQ(result, 0) << "a refused write Done did without";
    }
  }
}

// A row changed in the window whose match state stays as the file has it and whose write the
// file refuses is named as not saved, and the window answers that it saved nothing.
TEST_F(MatchWindowSessionTest, DoneNamesARowNotSavedWhoseStateDidNotChange) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of Done refused");
    const std::string payee = "Unchanged " + std::to_string(n);
    int32_t account = MakeAccount(payee.c_str());
    StoreRow(account, Row(Day(-3), -1200, payee.c_str(), 1, "", "as sent"));
    user_.Scripted().ClearShown();
    Answer({"OK", "Done", "Yes"});
    user_.At(user_.Rounds() + 1, [n] {
      OnlineStmtTxTag& row = Matching().current->data->rows.at(0);
      std::snprintf(row.Memo, sizeof row.Memo, "%s", "edited");
      row.Changed = 1;
      Host::FailNthWrite(n);
    });
    int32_t result = LXBOpenMatchingWindow(account);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    OnlineStmtTxTag stored{};
    OLStmtIterator rows(CAccnt(account), nullptr, false, kMatchStateUnmatched);
    ASSERT_TRUE(rows.First(&stored));
    EXPECT_EQ(stored.MatchedStateType, kMatchStateUnmatched);
    if (std::string(stored.Memo) == "edited") {
      EXPECT_EQ(result, 0);
      EXPECT_FALSE(fired && Shown("could not save the matches"));
    } else {
      EXPECT_TRUE(fired);
      EXPECT_NE(Told("could not save the matches").find(payee), std::string::npos);
      EXPECT_EQ(result, kLXBMatchNotSaved);
    }
    if (!fired) break;
  }
}

// Marks the file will not take back when every row was saved are told, and the window and the
// session answer that they did part of what they were asked.
TEST_F(MatchWindowSessionTest, MarksNotTakenBackAfterASavedDoneAreTold) {
  MakeTxn(checking_, Day(-3), -1200, MakeName("Kept"));
  StoreRow(checking_, Row(Day(-3), -1200, "Kept"));
  const uint32_t stray = MakeTxn(checking_, Day(-300), -777, 0, "", "", kClearedDownloaded);
  Answer({"OK", "Done"});
  user_.At(user_.Rounds() + 1, [this, stray] {
    ASSERT_TRUE(KeepLineMarks(checking_, {{stray}, {}}));
    Host::RefuseWritesTo("reg_targets", 0);
  });
  int32_t result = LXBOpenMatchingWindow(checking_);
  Host::RefuseWritesTo("");
  EXPECT_EQ(StateOf(checking_, "Kept"), kMatchStateMatched);
  EXPECT_TRUE(Shown("Lorvanix saved the matches."));
  EXPECT_TRUE(Shown("they are taken back when the matching window of Checking opens again"));
  EXPECT_EQ(result, kLXBMatchSavedInPart);

  user_.Scripted().ClearShown();
  ASSERT_TRUE(KeepLineMarks(checking_, {{stray}, {}}));
  Host::RefuseWritesTo("reg_targets", 0);
  result = LXBMatchAccount(checking_, kLXBMatchList, 0, 0, nullptr, nullptr);
  Host::RefuseWritesTo("");
  EXPECT_TRUE(Shown("Lorvanix saved the matches."));
  EXPECT_EQ(result, kLXBMatchSavedInPart);
}

TEST_F(MatchWindowSessionTest, MatchByHandThenUnmatchPutsBothBack) {
  uint32_t target = MakeTxn(checking_, Day(-200), -2500, 0, "1042");
  StoreRow(checking_, Row(Day(-1), -2500, "Check 1042", 1, "1042"));
  Answer({"303=1\t11901=1\tbutton=Match", "Done"});
  Open(checking_);
  EXPECT_EQ(StateOf(checking_, "Check 1042"), kMatchStateMatched);
  EXPECT_EQ(Target(target).GetClearedState(), kClearedDownloaded);

  // Unmatching in a window: the window loads only unmatched rows, so match and unmatch in one.
  StoreRow(checking_, Row(Day(-1), -3000, "Check 1043", 1, "1043"));
  uint32_t second = MakeTxn(checking_, Day(-210), -3000, 0, "1043");
  Answer({"Show Matched=1", "303=1\t11901=1\tbutton=Match", "303=1\tbutton=Unmatch", "Cancel"});
  Open(checking_);
  EXPECT_EQ(Target(second).GetClearedState(), kClearedNot);
  EXPECT_EQ(StateOf(checking_, "Check 1043"), kMatchStateUnmatched);
}

// Unmatching undoes the row's link whether the register pane shows the linked transaction (its
// edit takes the target back) or another one (the link's lock does).
TEST_F(MatchWindowSessionTest, UnmatchUnclearsTheTargetWhicheverThePaneShows) {
  for (const char* pane : {"1", "2"}) {
    SCOPED_TRACE(std::string("pane on row ") + pane);
    int32_t account = MakeAccount((std::string("Undo ") + pane).c_str());
    uint32_t linked = MakeTxn(account, Day(-200), -2500, 0, "1042");
    uint32_t other = MakeTxn(account, Day(-100), -9900, 0, "");
    StoreRow(account, Row(Day(-1), -2500, "Check 1042", 1, "1042"));
    std::string unmatch = std::string("303=1\t11901=") + pane + "\tbutton=Unmatch";
    Answer({"Show Matched=1", "303=1\t11901=1\tbutton=Match", unmatch.c_str(), "Done", "Yes"});
    Open(account);
    EXPECT_EQ(Target(linked).GetClearedState(), kClearedNot);
    EXPECT_EQ(Target(other).GetClearedState(), kClearedNot);
    EXPECT_EQ(StateOf(account, "Check 1042"), kMatchStateUnmatched);
  }
}

// Closing with an unmatched deposit while payments wait in Undeposited Funds points to Make
// Deposits, and to card deposits when the company accepts cards.
TEST_F(MatchWindowSessionTest, NotFinishedTextFollowsUndepositedFunds) {
  struct Case {
    const char* name;
    bool undeposited;
    bool cards;
    const char* hint;  // nullptr: the plain question
  };
  const Case kCases[] = {
      {"nothing waits", false, true, nullptr},
      {"payments wait", true, false, "Please consider choosing 'Make Deposits'"},
      {"payments wait, cards taken", true, true, "deposits from credit card transactions"},
  };
  CAccnt funds;
  funds.SetName("Undeposited Funds");
  funds.SetType(kAccntTypeOtherCurrentLiability);
  funds.SetSpecial(kSpecialUndepositedFunds);
  ASSERT_TRUE(funds.Save());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.Scripted().ClearShown();
    PrefGetPrefHandle()->SetAcceptsCreditCards(c.cards);
    if (c.undeposited) {
      std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
      edit->SetView(kTxnViewPayment);
      edit->SetDate(Day(-3));
      edit->SetTotTargets(1);
      edit->GetTarget(0)->SetAccnt(funds.GetRecNum());
      edit->GetTarget(0)->SetAllAmounts(BalType::FromCents(5000));
      ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    }
    int32_t account = MakeAccount(c.name);
    StoreRow(account, Row(Day(-1), 5000, ""));
    Answer({"Done", "No", "Cancel"});
    Open(account);
    EXPECT_TRUE(Shown("Are you sure you're finished?"));
    EXPECT_EQ(Shown("This account contains some unmatched deposits."), c.hint != nullptr);
    if (c.hint) {
      EXPECT_TRUE(Shown(c.hint));
    }
  }
}

TEST_F(MatchWindowSessionTest, TargetHeldByAnotherUserNamesThem) {
  OpenMultiUser();
  uint32_t target = MakeTxn(checking_, Day(-200), -2500, 0, "1042");
  StoreRow(checking_, Row(Day(-1), -2500, "Check 1042", 1, "1042"));
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType theirs;
  std::unique_ptr<TargLock> held(TargLock::AcquireLock(&theirs, target, -2, 0, 0));
  Host::ActAsSession("");
  Answer({"303=1\t11901=1\tbutton=Match", "OK", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("bob is currently working with this transaction. Please try again later."));
  EXPECT_EQ(Target(target).GetClearedState(), kClearedNot);
  Host::ActAsSession(bob);
  held.reset();
  Host::ActAsSession("");
  Host::EndSession(bob);
}

TEST_F(MatchWindowSessionTest, AddOneThroughTheRegisterLinksTheRecordedEntry) {
  MakeName("Hardware Store");
  StoreRow(checking_, Row(Day(-1), -2500, "Hardware Store"));
  Answer({"303=1\tbutton=Add One to Register", "OK", "Record", "Done"});
  Open(checking_);
  EXPECT_TRUE(Shown("How do you want to add this transaction to Lorvanix ?"));
  EXPECT_EQ(StateOf(checking_, "Hardware Store"), kMatchStateMatched);
  TargCriteria criteria;
  criteria.account = checking_;
  std::vector<uint32_t> ids = FindTargs(criteria);
  ASSERT_EQ(ids.size(), 1u);
  TargType line = Target(ids[0]);
  EXPECT_EQ(line.GetAmount().ToCents(), -2500);
  EXPECT_EQ(line.GetClearedState(), kClearedDownloaded);
  TransTag trans;
  ASSERT_EQ(trans.ReadTrans(line.GetTransNum(), 0, 0), 1);
  EXPECT_EQ(trans.GetTargetByIndex(1)->GetAmount().ToCents(), 2500);
}

TEST_F(MatchWindowSessionTest, RestoreLeavesTheRowUnmatched) {
  StoreRow(checking_, Row(Day(-1), -2500, ""));
  PrefGetPrefHandle()->SetOlbAlwaysUseRegister(true);
  Answer({"303=1\tbutton=Add One to Register", "Restore", "303=1\tbutton=Add One to Register",
          "Record", "Done"});
  Open(checking_);
  EXPECT_FALSE(Shown("How do you want to add"));
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateMatched);
  TargCriteria criteria;
  criteria.account = checking_;
  EXPECT_EQ(FindTargs(criteria).size(), 1u);  // the restored entry was never recorded
}

// Adding a row while an entry typed in the register waits asks Yes/No/Cancel: Yes records the
// entry first, No drops it, Cancel adds nothing. An entry that is the row's own transaction is
// only recorded, and the register events match it.
TEST_F(MatchWindowSessionTest, AddOneWithAnEntryInProgressAsksYesNoOrCancel) {
  struct Case {
    const char* name;
    int64_t typed;  // the amount of the entry the user typed
    const char* answer;
    uint16_t beta;
    size_t recorded;
  };
  const Case kCases[] = {
      {"yes records the entry, then adds", -9900, "Yes", kMatchStateMatched, 2},
      {"no drops the entry, then adds", -9900, "No", kMatchStateMatched, 1},
      {"cancel keeps the entry and adds nothing", -9900, "Cancel", kMatchStateUnmatched, 1},
      {"yes on the row's own entry only records it", -4000, "Yes", kMatchStateMatched, 1},
  };
  PrefGetPrefHandle()->SetOlbAlwaysUseRegister(true);
  MakeName("Alpha");
  MakeName("Beta");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.Scripted().ClearShown();
    int32_t account = MakeAccount(c.name);
    StoreRow(account, Row(Day(-2), -2500, "Alpha"));
    StoreRow(account, Row(Day(-1), -4000, "Beta"));
    user_.At(user_.Rounds() + 1, [&] {
      HWND form = Matching().current->data->reg.form;
      FormObjHandle regObj = FormWinGetObjHandle(form, kMatchObjRegister);
      ASSERT_EQ(RegObjGotoTarget(regObj, UINT32_MAX, 1, 0, 0), 1);
      TEditTag* edit = RegObjGetEdit(regObj);
      edit->SetView(3);
      edit->SetDate(Day(-1));
      edit->GetTarget(0)->SetAllAmounts(BalType::FromCents(c.typed));
      RegObjSetEditChanged(regObj);
    });
    Answer({"303=2\tbutton=Add One to Register", c.answer, "Record", "Done", "Yes"});
    Open(account);
    EXPECT_TRUE(Shown("Do you want to record the transaction you are entering in the register"));
    EXPECT_EQ(StateOf(account, "Alpha"), kMatchStateUnmatched);
    EXPECT_EQ(StateOf(account, "Beta"), c.beta);
    TargCriteria criteria;
    criteria.account = account;
    EXPECT_EQ(FindTargs(criteria).size(), c.recorded);
  }
}

TEST_F(MatchWindowSessionTest, AddDialogsPrefillTheTransactionWindows) {
  struct Case {
    const char* name;
    short type;
    int64_t cents;
    const char* choice;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"check",
       kAccntTypeBank,
       -2500,
       "As a payment made by check, using the Write Checks window",
       {"Line 1: -25.00 on check", "Line 2: 25.00"}},
      {"deposit",
       kAccntTypeBank,
       4000,
       "As a deposit, using the Make Deposits window",
       {"Line 1: 40.00 on deposit", "Line 2: -40.00"}},
      {"card transfer",
       kAccntTypeCreditCard,
       10000,
       "As a transfer of funds between accounts, using the Transfer Funds window",
       {"Line 1: -100.00", "Line 2: 100.00 on card transfer"}},
      {"card charge",
       kAccntTypeCreditCard,
       -1500,
       "As a credit card charge, using the Enter Credit Card Charges window",
       {"Line 1: -15.00 on card charge", "Line 2: 15.00"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.Scripted().ClearShown();
    int32_t account = MakeAccount(c.name, c.type);
    StoreRow(account, Row(Day(-1), c.cents, ""));
    // The window offered is recorded; the window's register hears it and matches the row.
    std::string choice = std::string("Add the transaction=") + c.choice + "\tbutton=OK";
    Answer({"303=1\tbutton=Add One to Register", choice.c_str(), "Record", "Done"});
    Open(account);
    for (const std::string& line : c.lines) EXPECT_TRUE(Shown(line)) << line;
  }
}

// A check written from a row with a number is recorded as still to be printed.
TEST_F(MatchWindowSessionTest, CheckFromANumberedRowIsToBePrinted) {
  MakeName("Hardware");
  for (const char* number : {"1042", ""}) {
    SCOPED_TRACE(std::string("number '") + number + "'");
    user_.Scripted().ClearShown();
    int32_t account = MakeAccount((std::string("Checks ") + number).c_str());
    StoreRow(account, Row(Day(-1), -2500, "Hardware", 1, number));
    Answer({"303=1\tbutton=Add One to Register",
            "Add the transaction=As a payment made by check, using the Write Checks "
            "window\tbutton=OK",
            "Record", "Done"});
    Open(account);
    bool printed = *number != 0;
    EXPECT_EQ(Shown("To be printed"), printed);
    TransTag trans;
    ASSERT_TRUE(OnlyTransaction(account, trans));
    EXPECT_EQ(trans.GetMaster()->GetToBePrinted(), printed);
  }
}

// The sort drop-down orders the downloaded rows by the column chosen.
TEST_F(MatchWindowSessionTest, SortDropDownOrdersTheRows) {
  struct Case {
    const char* choice;
    const char* order;  // the payees' initials as the window lists them after the choice
  };
  const Case kCases[] = {{"1", "CBA"}, {"2", "ABC"}, {"3", "BCA"}, {"4", "ABC"}, {"5", "CBA"}};
  StoreRow(checking_, Row(Day(-1), -1000, "Alice", 1, "10"));
  StoreRow(checking_, Row(Day(-2), -3000, "Bob", 1, "20"));
  StoreRow(checking_, Row(Day(-3), -2000, "Carol", 1, "30"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("sort ") + c.choice);
    user_.Scripted().ClearShown();
    std::string pick = std::string("11921=") + c.choice + "\tbutton=Click Rows";
    Answer({pick.c_str(), "Cancel"});
    Open(checking_);
    std::vector<const Host::Prompt*> rounds;
    for (const Host::ScriptedUser::Exchange& e : user_.Scripted().Shown())
      if (e.prompt.formId == kMatchingForm) rounds.push_back(&e.prompt);
    ASSERT_EQ(rounds.size(), 2u);
    std::string order;
    for (const std::string& line : rounds[1]->lines)
      for (const char* payee : {"Alice", "Bob", "Carol"})
        if (line.find(payee) != std::string::npos) order += payee[0];
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Matching().sortColumn, std::atoi(c.choice));
  }
}

// What the host tells an open window: rows downloaded for its account are added, a rename is
// shown, a deletion closes the window (nothing written back). Other accounts' notices do nothing.
TEST_F(MatchWindowSessionTest, NoticesWhileOpenReachTheWindow) {
  MakeName("Alpha");
  MakeName("Late");
  int32_t other = MakeAccount("Savings");
  OnlineStmtTxTag first = Row(Day(-2), -2500, "Alpha");
  Util::CopyToField(first.Fitid, "F1");
  StoreRow(checking_, first);
  auto lastRound = [&] {
    const Host::Prompt* last = nullptr;
    for (const Host::ScriptedUser::Exchange& e : user_.Scripted().Shown())
      if (e.prompt.formId == kMatchingForm) last = &e.prompt;
    std::string text = last ? last->title : "";
    for (const std::string& line : last ? last->lines : std::vector<std::string>{})
      text += "\n" + line;
    return text;
  };

  user_.At(user_.Rounds() + 2, [&] {
    OnlineStmtTxTag late = Row(Day(-1), -700, "Late");
    Util::CopyToField(late.Fitid, "F2");
    StoreRow(checking_, late);
    CNotifyDataTranxDownloaded elsewhere(other);
    CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&elsewhere);
    CNotifyDataTranxDownloaded notice(checking_);
    CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&notice);
    CAccnt renamed(checking_);
    renamed.SetName("Everyday Checking");
    ASSERT_TRUE(renamed.Save());
  });
  Answer({"Click Rows", "Click Rows", "Cancel"});
  Open(checking_);
  std::string shown = lastRound();
  EXPECT_NE(shown.find("Late"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Everyday Checking"), std::string::npos) << shown;

  user_.At(user_.Rounds() + 2, [&] {
    CAccnt gone(checking_);
    int32_t kind = kEdListKindAccounts;
    CNotifyDataEdListElementForUI notice;
    notice.kind = kEdListNoticeDeleted;
    notice.listKind = &kind;
    notice.element = &gone;
    CNotify<CNotifyDataEdListElementForUI>::NotifyAll(&notice);
  });
  Answer({"303=1\tbutton=Click Rows", "Done", "Yes"});
  Open(checking_);
  EXPECT_FALSE(Shown("Not Finished Matching"));
  EXPECT_EQ(user_.Scripted().Remaining(), 1u);  // closed on the notice: "Done" fell void
  EXPECT_EQ(StateOf(checking_, "Alpha"), kMatchStateUnmatched);
  Answer({});
}

// Pay Bills lists the open bills of the row's payee; the one chosen is paid by a check from the
// account, which the window's register hears and matches to the row.
TEST_F(MatchWindowSessionTest, PayBillsPaysTheChosenBillAndMatchesTheRow) {
  int32_t vendor = MakeName("Power Co");
  int32_t other = MakeName("Water Co");
  int32_t payables = MakeAccount("Payables", kAccntTypeAccountsPayable);
  auto bill = [&](int32_t name, int64_t cents) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kTxnViewBill);
    edit->SetDate(Day(-20));
    edit->SetTotTargets(2);
    edit->GetTarget(0)->SetAccnt(payables);
    edit->GetTarget(0)->SetName(name);
    edit->GetTarget(0)->SetAllAmounts(BalType::FromCents(-cents));
    edit->GetTarget(1)->SetAccnt(expenses_);
    edit->GetTarget(1)->SetAllAmounts(BalType::FromCents(cents));
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr), 1);
    return edit->GetTarget(0)->GetThisTarg();
  };
  uint32_t power = bill(vendor, 12000);
  uint32_t water = bill(other, 3000);
  StoreRow(checking_, Row(Day(-1), -12000, "Power Co", 1, "1050"));
  Answer({"303=1\tbutton=Add One to Register",
          "Add the transaction=As a payment for a previously created bill, using the Pay Bills "
          "window\tbutton=OK",
          "2112=1\tbutton=Pay Selected Bill", "Done"});
  Open(checking_);
  EXPECT_TRUE(Shown("Paid from Checking by check 1050"));
  EXPECT_FALSE(Shown("Water Co"));  // another vendor's bill is not offered
  EXPECT_TRUE(OpenTargetBalance(power, 1).IsEmpty());
  EXPECT_EQ(OpenTargetBalance(water, 1).ToCents(), 3000);
  TargCriteria criteria;
  criteria.account = checking_;
  std::vector<uint32_t> ids = FindTargs(criteria);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Target(ids[0]).GetAmount().ToCents(), -12000);
  EXPECT_EQ(Target(ids[0]).GetDocument(), "1050");
  EXPECT_EQ(StateOf(checking_, "Power Co"), kMatchStateMatched);
}

TEST_F(MatchWindowSessionTest, RegisterBoxIsStoredOnOkOnly) {
  StoreRow(checking_, Row(Day(-1), -2500, "x"));
  Answer({"303=1\tbutton=Add One to Register",
          "Set my preference to always use the register when adding downloaded transactions.=1"
          "\tbutton=Cancel",
          "Cancel"});
  Open(checking_);
  EXPECT_FALSE(PrefGetPrefHandle()->GetOlbAlwaysUseRegister());
  Answer({"303=1\tbutton=Add One to Register",
          "Set my preference to always use the register when adding downloaded transactions.=1"
          "\tbutton=OK",
          "Cancel"});
  Open(checking_);
  EXPECT_TRUE(PrefGetPrefHandle()->GetOlbAlwaysUseRegister());
}

TEST_F(MatchWindowSessionTest, DeletingALinkedTransactionUnlinksTheRow) {
  uint32_t target = MakeTxn(checking_, Day(-1), -2500);
  StoreRow(checking_, Row(Day(-1), -2500, "Shop"));
  user_.At(1, [&] {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    ASSERT_EQ(FillTEditBuffer(edit.get(), Target(target).GetTransNum(), 1, 0), 1);
    ASSERT_EQ(DeleteTrans(edit.get()), 1);
  });
  Answer({"OK", "Show Matched=1", "Done", "Yes"});
  Open(checking_);
  EXPECT_EQ(StateOf(checking_, "Shop"), kMatchStateUnmatched);
}

TEST_F(MatchWindowSessionTest, AddMultipleRecordsRecognisedRowsAndLinksThem) {
  int32_t office = MakeName("Office Depot");
  MakeTxn(checking_, Day(-200), -100, office, "", "", kClearedNot, {{expenses_, 0, 100}});
  StoreRow(checking_, Row(Day(-2), -4250, "Office: Depot"));
  StoreRow(checking_, Row(Day(-1), -700, ""));
  StoreRow(checking_, Row(Day(-1), -900, "Unknown Payee"));
  Answer({"Add Multiple...", "3812=2 Office", "Record", "Done", "Yes"});
  Open(checking_);
  EXPECT_TRUE(Shown("Transactions with recognized payees: (2)"));
  EXPECT_TRUE(Shown("Transactions with unrecognized payees: (1)"));
  EXPECT_EQ(StateOf(checking_, "Office: Depot"), kMatchStateMatched);
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateMatched);
  EXPECT_EQ(StateOf(checking_, "Unknown Payee"), kMatchStateUnmatched);
}

// Money spent on a card is a charge; a card row of nothing is a refund, as money back is.
TEST_F(MatchWindowSessionTest, AddMultipleRecordsAZeroCardRowAsARefund) {
  int32_t visa = MakeAccount("Visa", kAccntTypeCreditCard);
  StoreRow(visa, Row(Day(-2), 0, ""));
  StoreRow(visa, Row(Day(-1), -1500, ""));
  Answer({"Add Multiple...", "3812=1 Office", "Yes", "Record", "Done"});
  Open(visa);
  TargCriteria criteria;
  criteria.account = visa;
  std::vector<int32_t> views;
  for (uint32_t id : FindTargs(criteria)) views.push_back(Target(id).GetType());
  std::sort(views.begin(), views.end());
  EXPECT_EQ(views, (std::vector<int32_t>{1, kViewCardRefund}));
}

// The window takes its account's colour for its register and labels, and follows a new one.
TEST_F(MatchWindowSessionTest, TheWindowTakesTheAccountsColourAndFollowsItsChange) {
  constexpr uint32_t kTeal = 0x808000;
  constexpr uint32_t kRose = 0x8080ff;
  CAccnt account(checking_);
  account.SetColor(kTeal);
  ASSERT_TRUE(account.Save());
  StoreRow(checking_, Row(Day(-1), -2500, "Shop"));
  uint32_t before = 0, after = 0, label = 0;
  user_.At(1, [&] {
    HWND form = FindOurWindow(kWindowTypeForm, kMatchingForm, GetOnlineInstance());
    ASSERT_NE(form, nullptr);
    before = FormWinGetObjBackColor(form, kMatchObjRegister);
    label = FormWinGetObjBackColor(form, kMatchObjStatementBalance);
    CAccnt changed(checking_);
    changed.SetColor(kRose);
    ASSERT_TRUE(changed.Save());
    after = FormWinGetObjBackColor(form, kMatchObjRegister);
  });
  Answer({"Cancel"});
  Open(checking_);
  EXPECT_EQ(before, kTeal);
  EXPECT_EQ(label, kTeal);
  EXPECT_EQ(after, kRose);
  EXPECT_EQ(CAccnt(checking_).GetColor(), kRose);
}

// Add Multiple and Done under a write the file refuses, each in turn: the window answers
// whether it saved all, part or none of what it was asked, and one that saved nothing leaves
// the books as they were.
TEST_F(MatchWindowSessionTest, AddMultipleUnderARefusedWriteAnswersWhatItSaved) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " refused");
    int32_t account = MakeAccount(("Many " + std::to_string(n)).c_str());
    StoreRow(account, Row(Day(-2), -700, ""));
    StoreRow(account, Row(Day(-1), -800, ""));
    const std::string before = Books();
    user_.Scripted().ClearShown();
    Answer({"Add Multiple...", "3812=1 Office", "Yes", "Record", "OK", "Done", "Yes"});
    user_.At(user_.Rounds() + 1, [n] { Host::FailNthWrite(n); });
    int32_t result = LXBOpenMatchingWindow(account);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    size_t matched = 0;
    for (const auto& [payee, state] : Stored(account)) matched += state == kMatchStateMatched;
    if (!fired) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(matched, 2u);
      break;
    }
    EXPECT_NE(result, 0) << "a refused write is not all done";
    if (result == kLXBMatchNotSaved) {
      EXPECT_EQ(matched, 0u);
      EXPECT_EQ(Books(), before);
    }
  }
}

// A row recorded whose link the file refuses (its lock not taken) is Added, and its new
// transaction stays cleared as downloaded after Done and at the next open.
TEST_F(MatchWindowSessionTest, AddMultipleRowRecordedButNotLinkedKeepsItsClearedMark) {
  bool added = false;
  for (int k = 0; k < 6 && !added; ++k) {
    SCOPED_TRACE("lock " + std::to_string(k + 1) + " refused");
    int32_t account = MakeAccount(("Unlinked " + std::to_string(k)).c_str());
    StoreRow(account, Row(Day(-2), -700, ""));
    Answer({"Add Multiple...", "3812=1 Office", "Yes", "Record", "OK", "Done", "Yes"});
    user_.At(user_.Rounds() + 1, [k] { Host::RefuseWritesTo("mu_locks", k); });
    LXBOpenMatchingWindow(account);
    Host::RefuseWritesTo("");
    added = StateOf(account, "") == kMatchStateAdded;
    if (!added) continue;
    CAccnt a(account);
    OpenMatchingWindow(0, a);  // cancelled: what an earlier window left is taken back
    TransTag trans;
    ASSERT_TRUE(OnlyTransaction(account, trans));
    TargCriteria criteria;
    criteria.account = account;
    for (uint32_t id : FindTargs(criteria))
      EXPECT_EQ(Target(id).GetClearedState(), kClearedDownloaded);
  }
  EXPECT_TRUE(added) << "no refused lock left a row recorded but not linked";
}

// A row recorded by an earlier Add Multiple of the window whose link failed is marked Added:
// the next Add Multiple does not offer it, so it is not recorded twice.
TEST_F(MatchWindowSessionTest, AddMultipleDoesNotOfferARowAddedAlready) {
  StoreRow(checking_, Row(Day(-2), -700, ""));
  StoreRow(checking_, Row(Day(-1), -800, ""));
  std::unique_ptr<DownloadDataTag> data = MakeDownloadData(CAccnt(checking_));
  ASSERT_EQ(data->rows.size(), 2u);
  data->rows[0].MatchedStateType = kMatchStateAdded;
  CMultiTxnAddForm add(nullptr, data.get(), nullptr, CAccnt(checking_));
  ASSERT_EQ(add.Rows().size(), 1u);
  EXPECT_EQ(add.Rows()[0].row, &data->rows[1]);
  MatchingFreeDownloadData(data.release());
}

TEST_F(MatchWindowSessionTest, AddMultipleChecksAndRefusals) {
  StoreRow(checking_, Row(Day(-1), -700, ""));
  StoreRow(checking_, Row(Day(-1), -800, ""));
  struct Case {
    const char* name;
    std::vector<const char*> answers;
    const char* shown;
  };
  const Case kCases[] = {
      {"nothing marked",
       {"Select None", "Record", "OK", "Cancel"},
       "You have not selected a downloaded transaction to add."},
      {"no account", {"Record", "OK", "Cancel"}, "All transactions must have an account selected."},
      {"source account",
       {"3812=1 Checking", "No", "3812=2 Checking", "Record", "No", "Cancel"},
       "You have selected 2 transactions for which the source account"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    user_.Scripted().ClearShown();
    user_.Scripted().Queue("Add Multiple...");
    for (const char* a : c.answers) user_.Scripted().Queue(a);
    user_.Scripted().Queue("Cancel");
    Open(checking_);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(StateOf(checking_, ""), kMatchStateUnmatched);
  }

  // The same-account question once for the shared empty payee, then every row recorded; a
  // right refused leaves the rows and names the area.
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), TViewToFeature(3), 1, false));
  user_.Scripted().ClearShown();
  Answer({"Add Multiple...", "3812=1 Office", "Yes", "Record", "OK", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("Would you like to use this account for all transactions for this payee?"));
  EXPECT_TRUE(
      Shown("0 transactions have been successfully added to the Register.\n2 transactions"));
  EXPECT_TRUE(Shown("'Create' access under Banking"));
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateUnmatched);
}

// Each kind of date warning is asked once per batch; its answer holds for the batch's later rows
// of that kind, and a declined row stays unmatched.
TEST_F(MatchWindowSessionTest, AddMultipleAsksEachDateWarningOncePerBatch) {
  DateType32 today = GetSystemDate();
  struct Case {
    const char* name;
    bool past;
    bool future;
    int closingOffset;  // from today; 0 for no closing date
    int oldOffset;      // the two rows that meet the warning
    const char* answer;
    const char* shown;
    size_t matched;
  };
  const Case kCases[] = {
      {"past declined", true, false, 0, -200, "No", "more than 90 days in the past", 1},
      {"future accepted", false, true, 0, 60, "Yes", "more than 30 days in the future", 3},
      {"closed period declined", true, false, -100, -200, "No", "on or before the closing date", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PrefGetPrefHandle()->SetDateWarnings(c.past, 90, c.future, 30);
    PrefGetPrefHandle()->SetCurrentClosingDate(c.closingOffset ? DateAdd(today, c.closingOffset)
                                                               : DateType32());
    int32_t account = MakeAccount(c.name);
    StoreRow(account, Row(DateAdd(today, c.oldOffset), -700, ""));
    StoreRow(account, Row(DateAdd(today, c.oldOffset + 1), -800, ""));
    StoreRow(account, Row(DateAdd(today, -1), -900, ""));
    user_.Scripted().ClearShown();
    Answer({"Add Multiple...", "3812=1 Office", "Yes", "Record", c.answer, "Done"});
    if (c.matched < 3) Answer({"Yes"});  // leaving rows unmatched is confirmed
    Open(account);
    EXPECT_EQ(TimesShown(c.shown), 1u);
    EXPECT_EQ(user_.Scripted().Remaining(), 0u);
    size_t matched = 0;
    for (const auto& [payee, state] : Stored(account)) matched += state == kMatchStateMatched;
    EXPECT_EQ(matched, c.matched);
  }
}

TEST_F(MatchWindowSessionTest, AddMultipleAsksAboutRowsWithoutAClass) {
  PrefsEntryOptions options = GetEntryOptions();
  options.useClasses = true;
  ASSERT_TRUE(SetEntryOptions(options));
  StoreRow(checking_, Row(Day(-1), -700, ""));
  Answer({"Add Multiple...", "3812=1 Office", "Record", "No", "Cancel", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("One or more selected transactions have not been assigned a class."));
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateUnmatched);

  Answer({"Add Multiple...", "3812=1 Office", "Record", "Yes", "Done", "Yes"});
  Open(checking_);
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateMatched);
}

// A class given to a row is recorded on both lines and read back with the transaction; with
// the class prompt switched off a row without a class is recorded without the question.
TEST_F(MatchWindowSessionTest, AddMultipleRecordsTheRowsClass) {
  PrefsEntryOptions options = GetEntryOptions();
  options.useClasses = true;
  ASSERT_TRUE(SetEntryOptions(options));
  CClass retail;
  retail.SetName("Retail");
  ASSERT_TRUE(retail.Save());
  StoreRow(checking_, Row(Day(-1), -700, ""));
  Answer({"Add Multiple...", "3812=1 Office\t3813=1 Nowhere", "OK", "3813=1 retail", "Record",
          "Done"});
  Open(checking_);
  EXPECT_TRUE(Shown("There is no class named Nowhere."));
  EXPECT_FALSE(Shown("have not been assigned a class"));
  EXPECT_EQ(StateOf(checking_, ""), kMatchStateMatched);
  TransTag trans;
  ASSERT_TRUE(OnlyTransaction(checking_, trans));
  ASSERT_EQ(trans.GetNumTargets(), 2);
  EXPECT_EQ(trans.GetTargetByIndex(0)->GetClass(), retail.GetRecNum());
  EXPECT_EQ(trans.GetTargetByIndex(1)->GetClass(), retail.GetRecNum());

  PrefGetPrefHandle()->SetPromptClasses(false);
  StoreRow(checking_, Row(Day(-1), -800, ""));
  Answer({"Add Multiple...", "3812=1 Office", "Record", "Done"});
  Open(checking_);
  EXPECT_FALSE(Shown("have not been assigned a class"));
  TargCriteria criteria;
  criteria.account = checking_;
  EXPECT_EQ(FindTargs(criteria).size(), 2u);
}

TEST_F(MatchWindowSessionTest, NoRecognisedPayeeIsToldAtOnce) {
  StoreRow(checking_, Row(Day(-1), -900, "Unknown Payee"));
  Answer({"Add Multiple...", "OK", "Cancel"});
  Open(checking_);
  EXPECT_TRUE(Shown("none of your downloaded transactions have payees recognized by Lorvanix"));
}

TEST_F(MatchWindowSessionTest, SnapshotOnOpenListsTheRows) {
  int32_t supply = MakeName("A & B Supply");
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias(Util::TString("A&B <x>"), supply));
  StoreRow(checking_, Row(Day(-1), -2500, "A&B <x>"));
  StoreRow(checking_, Row(Day(-1), 0, "Zero $"));
  // Without the debug setting the payees and amounts stay out of the log.
  Host::TakeLogLines();
  Answer({"Cancel"});
  Open(checking_);
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    EXPECT_EQ(line.text.find("OLBTxn"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Zero $"), std::string::npos) << line.text;
  }
  _UtilWritePrivateProfileString("debugging", "OLBLogTransactionSnapshots", "1",
                                 GetLXDebugIniFileName());
  ResetSnapshotNames();
  Answer({"Cancel"});
  Open(checking_);
  std::vector<std::string> pieces;
  for (const Host::LogLine& line : Host::TakeLogLines())
    if (line.eventType == 7 && line.level == 0) pieces.push_back(line.text);
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_EQ(pieces[0],
            "<?xml version='1.0'  ?>  <?xml-stylesheet type='text/xsl' href='table_style.xsl' "
            "?><!-- olb_init_0 -->");
  EXPECT_EQ(pieces[1], "<olb_init_0:OLBTxns xmlns:olb_init_0='lx/online/'>");
  std::string all;
  for (const std::string& p : pieces) all += p + "\n";
  EXPECT_NE(all.find("<olb_init_0:payee alias='true'>A&amp;B &lt;x&gt;</olb_init_0:payee>"),
            std::string::npos);
  EXPECT_NE(all.find("<olb_init_0:payee>Zero $</olb_init_0:payee>\n"
                     "<olb_init_0:deposit></olb_init_0:deposit>\n"
                     "<olb_init_0:payment></olb_init_0:payment>"),
            std::string::npos);
  EXPECT_EQ(pieces.back(), "</olb_init_0:OLBTxns>");
}

TEST(SnapshotNameTest, CountsUpPerNameAndStartsAgainAfterAThousand) {
  ResetSnapshotNames();
  EXPECT_STREQ(SerializeToXML::MakeUniqueName("a").get(), "a_0");
  EXPECT_STREQ(SerializeToXML::MakeUniqueName("b").get(), "b_0");
  EXPECT_STREQ(SerializeToXML::MakeUniqueName("a").get(), "a_1");
  for (int i = 2; i <= 1000; ++i) SerializeToXML::MakeUniqueName("a");
  EXPECT_STREQ(SerializeToXML::MakeUniqueName("a").get(), "a_0");
  EXPECT_STREQ(SerializeToXML::MakeUniqueName("a").get(), "a_1");
  EXPECT_STREQ(XmlEscape(nullptr).get(), "");
  EXPECT_STREQ(XmlEscape("\"it's\" $5").get(), "&quot;it&apos;s&quot; $5");
  ResetSnapshotNames();
}

}  // namespace
}  // namespace LxTest

// Web Connect import through the session: statement files of every kind imported into a fresh
// company file, a second import that adds nothing, refused and damaged files that leave the
// company data as they were, the messages of each outcome, the notifications and the
// categorization step, the re-import of the last file and the customer centre's data.
#include "connect/web_connect_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/queries.h"
#include "host/utilcore/ini.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/date_adapter.h"
#include "base/download_notifications.h"
#include "centre/inbox_items.h"
#include "connect/online_manager.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

// The card closing test writes this id and the bank's name out in its file text, so a change here
// has to be made there too.
constexpr uint32_t kBid = 19510;
constexpr const char* kBank = "Web Connect Test Bank";
constexpr const char* kRouting = "123456780";

// With an empty name this gives the folder itself, which the test over every data file uses to
// list it.
std::string DataFile(const std::string& name) {
  return std::string(LX_TEST_DATA_DIR) + "/ofx/" + name;
}

// Read in binary so that line ends and bytes above 127 stay as they are. A file that cannot be
// opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the account of each notice in the order of arrival, so a test can check both which
// accounts got new rows and in what order. Declaring one is enough to listen; the tests register
// nothing by hand.
class DownloadedSink : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  void OnNotify(const CNotifyDataTranxDownloaded* data) override {
    accounts.push_back(data->GetAccountRecNum());
  }
  std::vector<int32_t> accounts;
};

// Counts completion notices, which come once for an import with a summary, whether or not it
// brought anything new.
class CompletedSink : public CNotify<CNotifyDataWebConnectImportCompleted> {
 public:
  void OnNotify(const CNotifyDataWebConnectImportCompleted*) override { ++count; }
  int count = 0;
};

// Runs imports against a real company file in the test folder and reads the stored rows back. Most
// tests call the session directly through Import; those that check the wording of the result use
// LXBImportWebConnectFile, which writes it to a buffer.
class WebConnectImportTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    SetUpCompany();
    PrefGetPrefHandle()->SetBankFeedsMode(1);
  }

  void TearDown() override {
    // The categorizer and the mode are kept outside the fixture, so a test that ends early would
    // otherwise pass them on to the next one.
    SetDownloadCategorizer(nullptr);
    SetWebConnectMode(false);
    ModuleFixture::TearDown();
  }

  // The bank and the three linked accounts of the open company file.
  void SetUpCompany() {
    // The bank has to be known before accounts are linked to it. A failed assertion leaves only
    // this helper, not the test that called it.
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
    // Routing and account numbers must equal those in the data files, since a statement finds its
    // account by them. The online types used are 0 for checking, 1 for savings and 2 for the card,
    // which has no routing number.
    checking_ = Linked("Checking", kAccntTypeBank, 0, kRouting, "000111222333");
    savings_ = Linked("Savings", kAccntTypeBank, 1, kRouting, "000444555666");
    card_ = Linked("Visa", kAccntTypeCreditCard, 2, "", "4111222233334444");
  }

  // A fresh company file in place of the open one, set up alike.
  void FreshCompany(const std::string& name) {
    // The open file is closed before the next one is opened. SetUpCompany then assigns the three
    // account numbers anew, so a test must not carry values of checking_, savings_ or card_ over
    // this call.
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(dir_.File(name), true).Succeeded());
    SetUpCompany();
  }

  static int32_t Linked(const char* name, short hostType, short onlineType, const char* routing,
                        const char* number) {
    return LxTest::LinkedAccount(name, hostType, onlineType, kBank, routing, number);
  }

  // Asks the module on every call instead of keeping a reference, so the helper holds no pointer
  // of its own to a session.
  LXBSession& Session() { return *Module().onlineManager->GetSession(); }

  // Bypasses the controller, so only what the session itself shows can appear. Without the summary
  // the session also sends no completion notice.
  EBStatus Import(const std::string& file, bool showSummary = true) {
    return Session().ProcessWebConnectFile(DataFile(file).c_str(), showSummary);
  }

  // The FITIDs (or payees, for rows without one) of an account's rows, in stored order.
  static std::vector<std::string> Rows(int32_t account) {
    std::vector<std::string> rows;
    // Only unmatched rows are walked. A row that had been matched would be missing from the
    // counts, which is fine here because no test matches one before counting.
    OLStmtIterator it(CAccnt(account), nullptr, false, kMatchStateUnmatched);
    OnlineStmtTxTag row{};
    for (bool more = it.First(&row); more; more = it.Next(&row))
      rows.push_back(row.Fitid[0] ? row.Fitid : row.Payee);
    return rows;
  }

  bool Shown(const std::string& words) const { return user_.WasShown(words); }

  int32_t checking_ = 0;
  int32_t savings_ = 0;
  int32_t card_ = 0;
};

TEST_F(WebConnectImportTest, StatementFilesLandInAFreshCompanyFileAndOnlyOnce) {
  struct Case {
    const char* file;
    EBStatus status;
    // Rows expected in each account after the first import; the second import must leave the same
    // numbers.
    size_t checking, savings, card;
    // Null means that the session must show nothing at all, not merely that the text is not
    // checked.
    const char* message;  // shown on the first import
  };
  const Case kCases[] = {
      {"wc_bank_sgml.ofx", kEBStatusOk, 4, 0, 0, "successfully read into Lorvanix"},
      {"wc_card_xml.ofx", kEBStatusOk, 0, 0, 3, "successfully read into Lorvanix"},
      {"wc_two_statements.ofx", kEBStatusOk, 2, 3, 0, "successfully read into Lorvanix"},
      {"wc_harmless_flaws.ofx", kEBStatusOk, 4, 0, 0, "successfully read into Lorvanix"},
      {"wc_with_errors.ofx", kEBStatusDamagedFile, 0, 0, 0, nullptr},
      {"wc_cut.ofx", kEBStatusDamagedFile, 0, 0, 0, nullptr},
      {"wc_refused.ofx", kEBStatusFIRefused, 0, 0, 0, "(OL-222)"},
      {"wc_no_such_file.ofx", kEBStatusUnreadable, 0, 0, 0, nullptr},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    // Every file starts in an empty company, so the counts are its own and no row is taken for one
    // that an earlier file stored.
    FreshCompany("fresh-" + std::to_string(++n) + ".lxc");
    user_.ClearShown();
    EXPECT_EQ(Import(c.file), c.status);
    EXPECT_EQ(Rows(checking_).size(), c.checking);
    EXPECT_EQ(Rows(savings_).size(), c.savings);
    EXPECT_EQ(Rows(card_).size(), c.card);
    if (c.message) {
      EXPECT_TRUE(Shown(c.message));
    } else {
      EXPECT_TRUE(user_.Shown().empty()) << "the caller reports other statuses";
    }

    user_.ClearShown();
    EBStatus again = Import(c.file);
    // Holds for the failing files too, where both sides are 0. For wc_two_statements.ofx it is 2 +
    // 3 = 5 after either import.
    EXPECT_EQ(Rows(checking_).size() + Rows(savings_).size() + Rows(card_).size(),
              c.checking + c.savings + c.card)
        << "a second import adds nothing";
    if (c.status == kEBStatusOk) {
      EXPECT_EQ(again, kEBStatusNoNewTransactions);
      EXPECT_TRUE(Shown("holds no new transactions"));
    }
  }
}

// What a summary says of the transactions of a file: stored now, stored before, or named
// among those not imported with the reason.
struct SummaryCounts {
  int downloaded = 0;
  int alreadyThere = 0;
  int notImported = 0;
  bool nothingOfTheFile = false;  // the file as a whole was refused, and says so
};

SummaryCounts CountsOf(const std::string& text) {
  SummaryCounts counts;
  // Adds up the first captured number of every match, because a summary speaks of each statement
  // separately: "2 transactions downloaded" and "3 transactions downloaded" give 5. No match gives
  // 0.
  auto sum = [&text](const char* pattern) {
    int total = 0;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
      total += std::stoi((*it)[1]);
    return total;
  };
  counts.downloaded = sum(R"((\d+) transactions? downloaded)");
  counts.alreadyThere = sum(R"((\d+) transactions? (?:was|were) already in Lorvanix)");
  // Three wordings, told apart by case and number so that none is counted twice. The fixed 1 is
  // captured only to give the sum something to add. "Its 1 transaction was not imported" with a
  // capital matches the third pattern alone.
  counts.notImported = sum(R"(none of its (\d+) transactions was imported)") +
                       sum(R"(its (1) transaction was not imported)") +
                       sum(R"(Its (\d+) transactions? (?:was|were) not imported)");
  // Any of these phrases says that the file as a whole was refused; the caller then expects no
  // rows instead of comparing numbers per transaction.
  counts.nothingOfTheFile =
      std::regex_search(text, std::regex("nothing was imported|not an OFX file|could not be read"));
  return counts;
}

// The transactions a statement file holds, counted from its bytes.
int TransactionsIn(const std::string& path) {
  // Counted from the raw text and not with the importer's own reader, so a transaction that the
  // reader lost would still be missed in the summary.
  std::string data = Slurp(path);
  // Tags may be written in small letters. The cast to unsigned char is needed because toupper is
  // undefined for the negative values that bytes above 127 can have as char.
  for (char& c : data) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int n = 0;
  for (size_t at = data.find("<STMTTRN>"); at != std::string::npos;
       at = data.find("<STMTTRN>", at + 1))
    ++n;
  return n;
}

// Every fixture, imported twice: each transaction the file holds is stored once, reported as
// stored before, or named as not imported with the reason; or the summary says that nothing
// of the file was imported, and nothing was.
TEST_F(WebConnectImportTest, SummaryAccountsForEveryTransactionOfEveryFile) {
  int n = 0;
  // The folder is listed in no fixed order, which does not matter as each file gets its own
  // company. A data file added to the folder is tested here without further work.
  for (const auto& entry : std::filesystem::directory_iterator(DataFile(""))) {
    std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    FreshCompany("every-" + std::to_string(++n) + ".lxc");
    int inFile = TransactionsIn(entry.path().string());
    std::vector<char> result(64000);
    // Carries the number of rows from the first round into the second, where it must come back as
    // the number already there.
    int stored = 0;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first import" : "second import");
      LXBImportWebConnectFile(entry.path().c_str(), result.data(),
                              static_cast<uint32_t>(result.size()));
      std::string text = result.data();
      SummaryCounts counts = CountsOf(text);
      int rows =
          static_cast<int>(Rows(checking_).size() + Rows(savings_).size() + Rows(card_).size());
      // A refused file is checked for having left no rows, and the sums below are skipped, since
      // its summary gives no numbers for single transactions.
      if (counts.nothingOfTheFile) {
        EXPECT_EQ(counts.downloaded + counts.alreadyThere, 0) << text;
        EXPECT_EQ(rows, 0) << text;
        continue;
      }
      // With the wrapper file of the next test the first round gives 6 downloaded + 0 already
      // there + 2 not imported = 8, and the second gives 0 + 6 + 2 = 8.
      EXPECT_EQ(counts.downloaded + counts.alreadyThere + counts.notImported, inFile) << text;
      // Ties the words to the table: the summary may claim as downloaded only what the table has
      // gained in this round.
      EXPECT_EQ(rows, stored + counts.downloaded) << text;
      if (round == 1) {
        EXPECT_EQ(counts.downloaded, 0) << text;
        EXPECT_EQ(counts.alreadyThere, stored) << text;
      }
      stored = rows;
    }
  }
}

TEST_F(WebConnectImportTest, EveryStatementOfAWrapperIsStoredOrNamed) {
  std::vector<char> result(32000);
  int32_t status = LXBImportWebConnectFile(DataFile("wc_one_wrapper_many_statements.ofx").c_str(),
                                           result.data(), static_cast<uint32_t>(result.size()));
  // One statement without an account decides the status of the whole import, although the other
  // statements were stored.
  EXPECT_EQ(status, kEBStatusNotSetUp) << "one card of the file is not linked";
  EXPECT_EQ(Rows(checking_).size(), 2u);
  EXPECT_EQ(Rows(savings_).size(), 3u) << "the second statement of the wrapper";
  EXPECT_EQ(Rows(card_).size(), 1u);
  std::string text = result.data();
  // No account took it: the test's user cancelled the choice of one.
  EXPECT_NE(text.find("credit card account ending 8888 at Web Connect Test Bank, and the choice "
                      "of an account for it was cancelled, so none of its 2 transactions was "
                      "imported"),
            std::string::npos)
      << text;

  LXBImportWebConnectFile(DataFile("wc_one_wrapper_many_statements.ofx").c_str(), result.data(),
                          static_cast<uint32_t>(result.size()));
  text = result.data();
  // 2 + 3 + 1 rows, unchanged by the second import.
  EXPECT_EQ(Rows(checking_).size() + Rows(savings_).size() + Rows(card_).size(), 6u);
  // The number is given per account: the three are the rows in savings, not the six of the whole
  // file.
  EXPECT_NE(text.find("3 transactions were already in Lorvanix"), std::string::npos) << text;
  EXPECT_NE(text.find("none of its 2 transactions was imported"), std::string::npos) << text;
}

// A bank's file whose transaction list lacks its end tag is read as SGML reads it, and the
// summary says what the file left open.
TEST_F(WebConnectImportTest, FileThatLeavesTheTransactionListOpenIsReadAndSaysSo) {
  std::vector<char> result(32000);
  int32_t status = LXBImportWebConnectFile(DataFile("wc_left_open.ofx").c_str(), result.data(),
                                           static_cast<uint32_t>(result.size()));
  EXPECT_EQ(status, kEBStatusOk);
  // Compares the order as well as the ids, so the missing end tag has neither swallowed the last
  // transaction nor mixed up the others.
  EXPECT_EQ(Rows(checking_),
            (std::vector<std::string>{"WC-O-0001", "WC-O-0002", "WC-O-0003", "WC-O-0004"}));
  std::string text = result.data();
  EXPECT_NE(text.find("4 transactions downloaded"), std::string::npos) << text;
  EXPECT_NE(text.find("left <BANKTRANLIST> open; it was read as closed at </STMTRS>"),
            std::string::npos)
      << text;
}

TEST_F(WebConnectImportTest, RowsCarryTheStatementsTransactions) {
  ASSERT_EQ(Import("wc_bank_sgml.ofx"), kEBStatusOk);
  // Read through the same iterator as Rows, but keeping the whole records, since the single
  // columns are what is checked here.
  OLStmtIterator it(CAccnt(checking_), nullptr, false, kMatchStateUnmatched);
  std::map<std::string, OnlineStmtTxTag> rows;
  OnlineStmtTxTag row{};
  for (bool more = it.First(&row); more; more = it.Next(&row)) rows[row.Fitid] = row;
  // The map is keyed by FITID, so two rows with one id would fall together; the size shows that
  // none was lost that way.
  ASSERT_EQ(rows.size(), 4u);
  const OnlineStmtTxTag& check = rows["WC-B-0001"];
  // Month, day, year: 2 November 2026. The date below is the user's own, 31 October, two days
  // before the bank posted the check.
  EXPECT_EQ(check.PostDate, DateType32(11, 2, 2026));
  EXPECT_EQ(check.TransDate, DateType32(10, 31, 2026));
  // Amounts are compared in cents, so -12500 stands for -125.00 and no rounding of a fraction can
  // enter.
  EXPECT_EQ(check.Amount.ToCents(), -12500);
  EXPECT_EQ(check.TransactionType, 10);
  EXPECT_STREQ(check.CheckNum, "2001");
  EXPECT_STREQ(check.Payee, "Elm Street Hardware");
  EXPECT_STREQ(check.Memo, "Check 2001");
  EXPECT_EQ(check.TransactionSrc, kDataSrcWebConnect);
  EXPECT_EQ(check.MatchedStateType, kMatchStateUnmatched);
  // The column holds one byte per letter: E9 and E8 are the two accented letters in Windows-1252,
  // where UTF-8 would need two bytes each.
  EXPECT_STREQ(rows["WC-B-0003"].Payee, "Caf\xE9 Lumi\xE8re") << "host text, Windows-1252";
  EXPECT_EQ(rows["WC-B-0003"].SicCode, 5812);
  // A transaction that names no user date takes its posting date for both columns.
  EXPECT_EQ(rows["WC-B-0003"].TransDate, rows["WC-B-0003"].PostDate) << "no user date";
  EXPECT_EQ(rows["WC-B-0004"].Amount.ToCents(), 0);
  EXPECT_NE(check.StatementId, 0u);
  // One number joins the rows of a statement. The check above it rules out that they agree merely
  // because none was set.
  for (const auto& [fitid, r] : rows) EXPECT_EQ(r.StatementId, check.StatementId) << fitid;

  AcctStmtInfo info;
  ASSERT_TRUE(VEBBank().GetAcctInfo(info, checking_));
  EXPECT_TRUE(info.hasOnlineBalance);
  // In cents as well: 1,332.63.
  EXPECT_EQ(info.onlineBalance, 133263);
  EXPECT_NE(info.date1, 0) << "the download date";
  EXPECT_NE(info.balanceDate, 0);
}

TEST_F(WebConnectImportTest, TransactionsWithoutAnIdAreKeptApartAndFoundAgain) {
  ASSERT_EQ(Import("wc_harmless_flaws.ofx"), kEBStatusOk);
  std::vector<std::string> rows = Rows(checking_);
  ASSERT_EQ(rows.size(), 4u);
  // The rows without a FITID are listed by payee, so counting the payee counts them.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Corner Coffee"), 2)
      << "two equal transactions of one day without a FITID are both kept";
  // The row with a FITID read after them carries no sequence number of theirs.
  DQEWrapper unnumbered;
  // Asks the table directly, as the number is not among the fields checked through the iterator.
  // Both conditions must hold for one row, its FITID and a sequence number of 0, and SetExists
  // wants only to know whether there is such a row.
  unnumbered.SetSelect(DQE::OLBTxnFitid);
  unnumbered.SetStatement(DQE::OLBTxnFitid, DQE::kEqual, "WC-B-0204");
  unnumbered.SetStatement(DQE::OLBTxnNpcSeqNum, DQE::kEqual, 0, DQE::kAnd);
  unnumbered.SetExists();
  ASSERT_TRUE(unnumbered.DoQuery().Succeeded());
  EXPECT_TRUE(unnumbered.ResultExists());
  // Equal rows must be recognized as the same two when they come again. If they were matched only
  // by day, amount and payee without telling one from the other, the count could go wrong in
  // either direction.
  EXPECT_EQ(Import("wc_harmless_flaws.ofx"), kEBStatusNoNewTransactions);
  EXPECT_EQ(Rows(checking_).size(), 4u);
  EXPECT_NE(Session().GetLastRun().summaryText.find(
                "4 transactions were already in Lorvanix and not added again"),
            std::string::npos)
      << Session().GetLastRun().summaryText;
}

// Days outside those the statement says it covers are asked of the table, which holds the
// statement's own rows by then: a key it repeats there is still its own, not a duplicate.
TEST_F(WebConnectImportTest, RowsOutsideTheStatementsDaysAreKeptApartFromItsOwn) {
  // The file repeats a FITID, and also a payee without one, on days outside its stated range. The
  // table then already holds the first of the pair when the second is looked up.
  ASSERT_EQ(Import("wc_outside_its_days.ofx"), kEBStatusOk);
  std::vector<std::string> rows = Rows(checking_);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "WC-O-1120"), 2) << "a FITID repeated";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Corner Coffee"), 2);
  // Two with the repeated FITID, two of the same payee and one more. One row too few would mean
  // that a statement's own row had been taken for a duplicate.
  EXPECT_EQ(rows.size(), 5u);
  // On the second import the same keys do have to be found, so rows of an earlier import and rows
  // of the current one must be kept apart.
  EXPECT_EQ(Import("wc_outside_its_days.ofx"), kEBStatusNoNewTransactions);
  EXPECT_EQ(Rows(checking_).size(), 5u);
  EXPECT_NE(Session().GetLastRun().summaryText.find(
                "5 transactions were already in Lorvanix and not added again"),
            std::string::npos)
      << Session().GetLastRun().summaryText;
}

TEST_F(WebConnectImportTest, RefusedImportsLeaveTheCompanyDataAsTheyWere) {
  ASSERT_EQ(Import("wc_bank_sgml.ofx"), kEBStatusOk);
  // Taken after a good import, so the comparison covers stored rows that a refused file might
  // change or remove, not just an empty table.
  std::string before = Host::CompanyDigest();
  // Makes sure that the digest does contain the downloaded rows; otherwise equal digests would say
  // nothing about them.
  ASSERT_NE(before.find("WC-B-0001"), std::string::npos);
  std::vector<char> result(32000);
  for (const char* file : {"wc_cut.ofx", "wc_with_errors.ofx", "cut_mid_statement.ofx",
                           "not_ofx.html", "wc_refused.ofx", "bank_sgml_102.ofx"}) {
    SCOPED_TRACE(file);
    int32_t status = LXBImportWebConnectFile(DataFile(file).c_str(), result.data(),
                                             static_cast<uint32_t>(result.size()));
    EXPECT_NE(status, kEBStatusOk);
    // Compared with the one snapshot from before the loop, so a change by any file shows at that
    // file and at those after it.
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
  // The damaged file says why nothing of it was taken.
  LXBImportWebConnectFile(DataFile("wc_cut.ofx").c_str(), result.data(),
                          static_cast<uint32_t>(result.size()));
  EXPECT_NE(std::string(result.data()).find("nothing was imported"), std::string::npos)
      << result.data();
}

TEST_F(WebConnectImportTest, EachStatementIsStoredWholeOrNotAtAllWhateverWriteFails) {
  // Each write of the import fails in turn, until the import no longer reaches the one set to
  // fail: then every write has failed once.
  bool partial = false;
  // Starts true so that the loop runs at least once. The last round is the one in which the import
  // makes fewer than n writes and nothing fails.
  bool fired = true;
  for (int n = 1; fired; ++n) {
    // A stop for the case that the import repeats its writes without end; otherwise the loop would
    // never finish.
    ASSERT_LT(n, 1000) << "the injected failure never stops firing";
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    // Opened before the failure is armed, so the writes that set up the company and its accounts
    // do not count towards n.
    FreshCompany("failing-" + std::to_string(n) + ".lxc");
    Host::FailNthWrite(n);
    EBStatus status = Import("wc_two_statements.ofx", false);
    // Read before the disarming call, while it still speaks of this import.
    fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    size_t checking = Rows(checking_).size();
    size_t savings = Rows(savings_).size();
    // The file holds 2 checking and 3 savings transactions. One checking row, or one or two
    // savings rows, would be a statement stored in part.
    EXPECT_TRUE(checking == 0 || checking == 2) << checking;
    EXPECT_TRUE(savings == 0 || savings == 3) << savings;
    // Success must mean all 5 rows and nothing less. If the failure hits the second statement the
    // sum is 2, and the status may not be kEBStatusOk.
    EXPECT_EQ(status == kEBStatusOk, checking + savings == 5);
    if (status != kEBStatusOk && checking + savings > 0) partial = true;
  }
  // Without this the test would also pass if a failure threw away the whole file each time, which
  // is not the rule: statements are kept or dropped one by one.
  EXPECT_TRUE(partial) << "a failure in the second statement keeps the first";
}

// A long file's write holds less in memory than it changes, the rest going to the log before
// the commit: a damaged file still keeps nothing, a whole one every row, each found again.
TEST_F(WebConnectImportTest, ALongFileIsKeptWholeOrNotAtAllThoughItsPagesLeaveMemory) {
  std::string head = Slurp(DataFile("wc_harmless_flaws.ofx"));
  // The end is cut off first, because the next statement overwrites head. Everything from the
  // list's end tag on, with the account's balances, is reused as it stands.
  std::string tail = head.substr(head.find("</BANKTRANLIST>"));
  // Keeps the start of the data file, with its sign-on and account, and opens a new list whose
  // days cover the four years that the rows use.
  head = head.substr(0, head.find("<BANKTRANLIST>")) +
         "<BANKTRANLIST><DTSTART>20200101<DTEND>20231231\n";
  constexpr int kRows = 12000;
  std::string rows;
  // The longest line comes to about 130 characters, so snprintf does not cut any. A longer name or
  // memo text needs a bigger buffer.
  char line[160];
  // Days stop at 28 so that every date is valid in every month; 28 days by 12 months make 336 rows
  // a year, and after four years the dates start again. For the last row, i = 11999: 35 % 4 = 3
  // gives 2023, 428 % 12 + 1 = 9 gives September, 15 + 1 gives the 16th, and the amount is
  // -499.99. The FITID keeps i itself, so no two rows share one.
  for (int i = 0; i < kRows; ++i) {
    // The days go round: every row lands somewhere else in the rows of the account.
    std::snprintf(line, sizeof line,
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>%04d%02d%02d<TRNAMT>-%d.%02d"
                  "<FITID>LONG-%06d<NAME>Payee %d<MEMO>Row %d of a long file</STMTTRN>\n",
                  2020 + i / 336 % 4, i / 28 % 12 + 1, i % 28 + 1, i % 500, i % 100, i, i % 90, i);
    rows += line;
  }
  std::string whole = dir_.File("long.ofx");
  std::ofstream(whole, std::ios::binary) << head << rows << tail;
  std::string damaged = dir_.File("long-damaged.ofx");
  // The bad amount comes after all the good rows, so the damage is met only when thousands of them
  // have already been written and have to be taken back.
  std::ofstream(damaged, std::ios::binary)
      << head << rows << "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20231231<TRNAMT>x</STMTTRN>" << tail;

  // The damaged file goes first, into a company without rows. If it left any, the digest would
  // differ.
  std::string before = Host::CompanyDigest();
  EXPECT_NE(Session().ProcessWebConnectFile(damaged.c_str(), false), kEBStatusOk);
  EXPECT_EQ(Host::CompanyDigest(), before);
  ASSERT_EQ(Session().ProcessWebConnectFile(whole.c_str(), false), kEBStatusOk);
  EXPECT_EQ(Rows(checking_).size(), static_cast<size_t>(kRows));
  // Every one of the rows must be found again; a single miss would be stored as new and change
  // both the status and the count.
  EXPECT_EQ(Session().ProcessWebConnectFile(whole.c_str(), true), kEBStatusNoNewTransactions);
  EXPECT_EQ(Rows(checking_).size(), static_cast<size_t>(kRows));
}

// Rows go to the company file as the file is read: a statement the bank refused in a status it
// sends after the statement, or one the file cuts short, keeps none of them, and one a damaged
// file holds keeps nothing of the file; the statements before a refused one stay.
TEST_F(WebConnectImportTest, RowsStoredAsTheFileIsReadGoWithWhatRefusesThem) {
  std::string two = Slurp(DataFile("wc_two_statements.ofx"));
  std::string late = two;
  // The second wrapper's status after its statement, and an error.
  size_t at = late.find("<STMTTRNRS><TRNUID>wc-3b<STATUS><CODE>0<SEVERITY>INFO</STATUS>");
  // A changed data file stops the test here, since replace with a position of npos would throw.
  ASSERT_NE(at, std::string::npos);
  // Takes the good status out of the second wrapper, so that the reader comes to the statement
  // without knowing how the bank answered.
  late.replace(at, std::strlen("<STMTTRNRS><TRNUID>wc-3b<STATUS><CODE>0<SEVERITY>INFO</STATUS>"),
               "<STMTTRNRS><TRNUID>wc-3b");
  at = late.rfind("</STMTRS></STMTTRNRS>");
  // The search from the end finds the second wrapper. The error goes in after its statement and
  // before the wrapper closes, when the savings rows have already been written.
  late.insert(at + std::strlen("</STMTRS>"),
              "<STATUS><CODE>2000<SEVERITY>ERROR<MESSAGE>Try later</STATUS>");
  // Cuts the file in its last transaction and gives that one a second, unreadable amount. The
  // first statement is complete by then, yet it must go too.
  std::string damaged = two.substr(0, two.rfind("</STMTTRN>")) + "<TRNAMT>x</STMTTRN>";
  struct Case {
    const char* name;
    std::string data;
    size_t checking, savings;
    const char* says;
  };
  // The two cases part ways on the first statement: a refusal by the bank concerns one statement
  // and leaves the 2 checking rows, damage concerns the file and leaves none.
  const Case kCases[] = {
      {"late-status.ofx", late, 2, 0, "Its 3 transactions were not imported."},
      {"damaged.ofx", damaged, 0, 0, "nothing was imported"},
  };
  std::vector<char> result(32000);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FreshCompany(std::string("fresh-") + c.name + ".lxc");
    std::string path = dir_.File(c.name);
    std::ofstream(path, std::ios::binary) << c.data;
    std::string before = Host::CompanyDigest();
    int32_t status =
        LXBImportWebConnectFile(path.c_str(), result.data(), static_cast<uint32_t>(result.size()));
    EXPECT_NE(status, kEBStatusOk);
    EXPECT_EQ(Rows(checking_).size(), c.checking);
    EXPECT_EQ(Rows(savings_).size(), c.savings);
    EXPECT_NE(std::string(result.data()).find(c.says), std::string::npos) << result.data();
    // The digests can be equal only where nothing was kept; the late status rightly changes the
    // company by its first statement.
    if (c.checking + c.savings == 0) {
      EXPECT_EQ(Host::CompanyDigest(), before);
    }
  }
}

// Letters outside Windows-1252 are kept as the bank sent them in the downloaded rows and shown
// so; the host's own columns hold them narrowed, and the summary says so. Amounts with more
// than two decimals round half away from zero.
TEST_F(WebConnectImportTest, TextsAreKeptAsSentAndAmountsRoundedHalfAwayFromZero) {
  std::vector<char> result(32000);
  ASSERT_EQ(LXBImportWebConnectFile(DataFile("wc_letters_and_decimals.ofx").c_str(), result.data(),
                                    static_cast<uint32_t>(result.size())),
            kEBStatusOk);
  std::string text = result.data();
  // One payee and one memo in the third row, the payee of the first and the memo of the second
  // make the 4. The accented payee of the fourth does not count, as its letters exist in
  // Windows-1252.
  EXPECT_NE(text.find("4 payees or memos hold letters that the register cannot show"),
            std::string::npos)
      << text;
  // The sent texts are empty where the narrow column lost nothing, so an empty payee here does not
  // mean that the transaction has none: the second row's is in hostPayee.
  struct Expected {
    const char* fitid;
    int64_t cents;
    const char* payee;  // as sent, UTF-8
    const char* memo;
    const char* hostPayee;  // the row's own column, Windows-1252
  };
  // Letters that the narrow column lacks become one question mark each, not one per byte. The
  // first literal is split after F3 because the d that follows is a hexadecimal digit and would be
  // read as part of the escape.
  const Expected kRows[] = {
      {"WC-L-0001", -713, "Zakład Energetyczny Łódź", "",
       "Zak?ad Energetyczny ?\xF3"
       "d?"},
      {"WC-L-0002", 1, "", "Оплата за услуги", "Interest"},
      {"WC-L-0003", -1235, "東京電力", "Příspěvek", "????"},
      {"WC-L-0004", -350, "", "", "Caf\xE9 Lumi\xE8re"},
  };
  std::map<std::string, OnlineStmtTxTag> rows;
  OLStmtIterator it(CAccnt(checking_), nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  for (bool more = it.First(&row); more; more = it.Next(&row)) rows[row.Fitid] = row;
  ASSERT_EQ(rows.size(), 4u);
  for (const Expected& e : kRows) {
    SCOPED_TRACE(e.fitid);
    const OnlineStmtTxTag& r = rows[e.fitid];
    EXPECT_EQ(r.Amount.ToCents(), e.cents);
    EXPECT_STREQ(r.Payee, e.hostPayee);
    // The sent texts are not in the iterator's row, so the record is loaded again by its number.
    DMOnlineBanking::IDBOnlineBankingTxn record;
    ASSERT_TRUE(record.Load(r.TxnId).Succeeded());
    EXPECT_EQ(record.GetPayeeAsSent(), e.payee);
    EXPECT_EQ(record.GetMemoAsSent(), e.memo);
  }
  // The listing shows what the bank sent.
  std::vector<std::string> shown;
  // The callback is a plain function pointer, so the lambda captures nothing and gets the list
  // through the context argument. It copies the texts into a string of its own at once.
  LXBListDownloadedRows(
      checking_,
      [](void* context, const LXBDownloadedRow* listed) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::string(listed->payee) +
                                                                   "|" + listed->memo);
      },
      &shown);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "東京電力|Příspěvek"), shown.end());
  // This row has no separate sent text. The listing turns its narrow column into UTF-8, so callers
  // get one encoding for either kind of row.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Café Lumière|Kawa"), shown.end());
  // So does a matching session.
  std::vector<std::string> matched;
  EXPECT_GE(LXBMatchAccount(
                checking_, kLXBMatchList, 0, 0,
                [](void* context, const LXBMatchRow* listed) {
                  static_cast<std::vector<std::string>*>(context)->push_back(
                      std::string(listed->payee) + "|" + listed->memo);
                },
                &matched),
            0);
  EXPECT_NE(std::find(matched.begin(), matched.end(), "東京電力|Příspěvek"), matched.end());
  // Only the start is compared, up to the separator, as the memo of this row is not the point
  // here.
  EXPECT_NE(
      std::find_if(matched.begin(), matched.end(),
                   [](const std::string& m) { return m.starts_with("Zakład Energetyczny Łódź|"); }),
      matched.end());
  // The texts go with their row.
  ASSERT_TRUE(Host::ClearCompanyTable("olb_txn"));
  EXPECT_TRUE(Host::CompanyTableRows("olb_txn_text").empty());
}

// A disk that fills up during an import stores nothing of the statement it was writing and
// says so, naming the company file.
TEST_F(WebConnectImportTest, FullDiskDuringAnImportSaysSoAndNamesTheFile) {
  std::vector<char> result(32000);
  std::string before = Host::CompanyDigest();
  // The third write lies within the storing of the statement, so something has already been
  // written that must be undone.
  Host::FailNthWrite(3, Host::WriteFailure::kDiskFull);
  int32_t status = LXBImportWebConnectFile(DataFile("wc_bank_sgml.ofx").c_str(), result.data(),
                                           static_cast<uint32_t>(result.size()));
  // If the import made fewer writes, the failure would not fire and the checks below would concern
  // an ordinary import.
  ASSERT_TRUE(Host::InjectedWriteFailed());
  Host::FailNthWrite(0);
  EXPECT_EQ(status, kEBStatusNotStored);
  std::string text = result.data();
  EXPECT_NE(text.find("none of its 4 transactions was imported: the disk that holds the "
                      "company file " +
                      Host::CompanyPath() + " is full."),
            std::string::npos)
      << text;
  // The message alone is not enough: the digest shows that the writes before the failed one were
  // taken back.
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// A readable file without a bank or credit card statement brings nothing new and says why,
// instead of claiming its transactions were already there.
TEST_F(WebConnectImportTest, FileWithoutBankStatementsSaysWhyNothingWasImported) {
  std::string before = Host::CompanyDigest();
  std::vector<char> result(32000);
  int32_t status = LXBImportWebConnectFile(DataFile("wc_investment.ofx").c_str(), result.data(),
                                           static_cast<uint32_t>(result.size()));
  // The status is the same as for a file imported twice, so only the text can tell the user which
  // of the two happened.
  EXPECT_EQ(status, kEBStatusNoNewTransactions);
  EXPECT_NE(std::string(result.data()).find("investment statement"), std::string::npos)
      << result.data();
  EXPECT_TRUE(Shown("investment statement"));
  // Guards against the usual sentence for this status, which would be untrue for a file whose
  // transactions were not stored.
  EXPECT_FALSE(Shown("already in Lorvanix"));
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(WebConnectImportTest, StatementOfAnUnlinkedAccountIsRefusedByBankAndLastDigits) {
  // A company file where only the checking account of the file is linked.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(dir_.File("only-checking.lxc"), true).Succeeded());
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
  // Kept in a local variable, as the fixture's account numbers belong to the company file that was
  // just closed.
  int32_t checking = Linked("Checking", kAccntTypeBank, 0, kRouting, "000111222333");

  std::vector<char> result(32000);
  int32_t status = LXBImportWebConnectFile(DataFile("wc_two_statements.ofx").c_str(), result.data(),
                                           static_cast<uint32_t>(result.size()));
  // As with the wrapper file, one statement without an account sets the status while the other is
  // stored.
  EXPECT_EQ(status, kEBStatusNotSetUp);
  EXPECT_EQ(Rows(checking).size(), 2u) << "the linked account's statement is stored";
  std::string text = result.data();
  // Kind of account, last four digits and bank are what the user gets to recognize it by.
  EXPECT_NE(text.find("savings account ending 5666 at Web Connect Test Bank"), std::string::npos)
      << text;
  EXPECT_NE(text.find("2 transactions downloaded"), std::string::npos) << text;
  EXPECT_EQ(text.find("000444555666"), std::string::npos) << "never the whole number";
  // The log is held to the same rule as the summary, since it may be passed on.
  EXPECT_FALSE(Host::LogContains("000444555666"));
}

TEST_F(WebConnectImportTest, NotificationsFollowWhatTheImportStored) {
  // Both listeners are in place before the import, as a notice sent earlier would not reach them.
  DownloadedSink downloaded;
  CompletedSink completed;
  ASSERT_EQ(Import("wc_two_statements.ofx"), kEBStatusOk);
  EXPECT_EQ(completed.count, 1);
  // One notice for each account, not for each row, in the order of the statements in the file.
  EXPECT_EQ(downloaded.accounts, (std::vector<int32_t>{checking_, savings_}));

  downloaded.accounts.clear();
  EXPECT_EQ(Import("wc_two_statements.ofx"), kEBStatusNoNewTransactions);
  // The completion notice comes for the repeated file as well, while the notice per account
  // depends on new rows.
  EXPECT_EQ(completed.count, 2);
  EXPECT_TRUE(downloaded.accounts.empty()) << "status 83 is not success";

  EXPECT_EQ(Import("wc_card_xml.ofx", false), kEBStatusOk);
  EXPECT_EQ(completed.count, 2) << "no summary, no completion notice";
  EXPECT_EQ(downloaded.accounts, (std::vector<int32_t>{card_}));
}

TEST_F(WebConnectImportTest, LastFileIsImportedAgainWithoutSummaryWhateverItsLength) {
  // No single name may exceed 255 characters on common Linux file systems, so the length is spread
  // over a folder of 200 and a file name of 94.
  std::string folder = dir_.File(std::string(200, 'd'));
  std::filesystem::create_directories(folder);
  std::string path = folder + "/" + std::string(90, 'f') + ".lxo";
  std::filesystem::copy_file(DataFile("wc_bank_sgml.ofx"), path);
  // Makes sure that the path is longer than 270 characters wherever the test folder lies; the
  // check on the remembered path then shows that it was not cut short.
  ASSERT_GT(path.size(), 270u);
  ASSERT_EQ(Session().ProcessWebConnectFile(path.c_str(), true), kEBStatusOk);
  EXPECT_EQ(Session().GetLastImportedFile(), path);

  // The rows go (as after matching and purging); the file comes in again, silently.
  ASSERT_TRUE(Host::ClearCompanyTable("olb_txn"));
  user_.ClearShown();
  DownloadedSink downloaded;
  EXPECT_EQ(Session().ReProcessWebConnectFile(), kEBStatusOk);
  EXPECT_EQ(Rows(checking_).size(), 4u);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(downloaded.accounts, (std::vector<int32_t>{checking_}));
}

TEST_F(WebConnectImportTest, ImportOutsideWebConnectModeStillReadsTheFile) {
  // The test starts from the mode switched off; a mode left on would make the first half prove
  // nothing.
  ASSERT_FALSE(IsWebConnectMode());
  EXPECT_EQ(Import("wc_bank_sgml.ofx"), kEBStatusOk);
  EXPECT_FALSE(IsWebConnectMode()) << "the mode is given back";
  // The second half sets the mode as a caller would. The import has to put back what it found, not
  // simply switch the mode off.
  SetWebConnectMode(true);
  EXPECT_EQ(Import("wc_card_xml.ofx"), kEBStatusOk);
  EXPECT_TRUE(IsWebConnectMode()) << "a caller's mode stays";
}

TEST_F(WebConnectImportTest, AdvancedModeCategorizesNewDownloadsAndSaysWhenItFails) {
  struct Case {
    const char* what;
    int32_t mode;
    bool switchedOn;
    // A plain function pointer, so the lambdas below cannot capture; they reach the counter
    // because it is static.
    bool (*categorizer)();
    bool failureShown;
  };
  static int runs = 0;
  // Each of the last two rows takes away one condition, the switch or the mode, and keeps a
  // categorizer that would fail. A message or a run there shows that the condition was not looked
  // at.
  const Case kCases[] = {
      {"advanced, on, failing", 2, true,
       [] {
         ++runs;
         return false;
       },
       true},
      {"advanced, on, working", 2, true,
       [] {
         ++runs;
         return true;
       },
       false},
      {"advanced, switched off", 2, false,
       [] {
         ++runs;
         return false;
       },
       false},
      {"classic mode", 1, true,
       [] {
         ++runs;
         return false;
       },
       false},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshCompany("categorize-" + std::to_string(++n) + ".lxc");
    PrefGetPrefHandle()->SetBankFeedsMode(c.mode);
    _UtilWritePrivateProfileString("AdvancedOnlineBanking", "FeatureEnabled", "1",
                                   GetLXDataIniFileName());
    _UtilWritePrivateProfileString("AdvancedOnlineBanking", "CategorizationEnabled",
                                   c.switchedOn ? "1" : "0", GetLXDataIniFileName());
    ResetAdvancedBankFeedsSettingsForTest();  // the switch is read once per process
    SetDownloadCategorizer(c.categorizer);
    user_.ClearShown();
    // The static counter lives through the whole loop, so it is set back for each row.
    runs = 0;
    EXPECT_EQ(Import("wc_bank_sgml.ofx"), kEBStatusOk) << "a failed categorization informs only";
    // One run per import at most, and none at all unless mode 2 and the switch come together.
    EXPECT_EQ(runs, c.mode == 2 && c.switchedOn ? 1 : 0);
    EXPECT_EQ(Shown("Automatic categorization of downloaded transactions failed."), c.failureShown);
    EXPECT_EQ(Shown("Categorization Status"), c.failureShown);
  }
}

TEST_F(WebConnectImportTest, CustomerCentreDataGoToTheAccountItNames) {
  // The customer centre serves accounts of the Web Connect provider.
  EBAcctSetupItem item{};
  // The account's entry is read, changed and stored again, so what linking has set stays as it is
  // and only the provider's account id is added.
  ASSERT_TRUE(EBCache::GetAcctSetupItem(savings_, item));
  std::strcpy(item.providerAccountId, "PROVIDER-1");
  EBCache::AddAcctInfo(item);
  std::string data = Slurp(DataFile("wc_bank_sgml.ofx"));
  DownloadedSink downloaded;
  CompletedSink completed;
  // The data carry the checking account's number but the call names savings, so the rows show
  // which of the two decides.
  EBStatus status =
      Session().ProcessCustomercenterStream(kBid, data.c_str(), true, savings_, "one", "two");
  EXPECT_EQ(status, kEBStatusOk);
  EXPECT_TRUE(IsWebConnectMode()) << "the caller leaves the mode";
  EXPECT_EQ(Rows(savings_).size(), 4u) << "the named account, whatever the data's number";
  EXPECT_TRUE(Rows(checking_).empty());
  EXPECT_EQ(completed.count, 1);
  EXPECT_EQ(downloaded.accounts, (std::vector<int32_t>{savings_}));
  EXPECT_TRUE(Shown("successfully read into Lorvanix"));
  EXPECT_EQ(Session().GetLastImportedFile(), "") << "a stream is not a file to import again";
  // The session manager is still there after the call for the caller to use, and the caller has to
  // free it, as done in the next line.
  EXPECT_NE(Session().GetSessionManager(), nullptr) << "kept until FreeSessionData";
  Session().FreeSessionData();

  user_.ClearShown();
  // Calling again after FreeSessionData works, and rows that came as a stream are recognized just
  // like rows from a file.
  EXPECT_EQ(Session().ProcessCustomercenterStream(kBid, data.c_str(), true, savings_, "", ""),
            kEBStatusNoNewTransactions);
  EXPECT_TRUE(Shown("holds no new transactions"));

  user_.ClearShown();
  std::string refused = Slurp(DataFile("wc_refused.ofx"));
  EXPECT_EQ(Session().ProcessCustomercenterStream(kBid, refused.c_str(), true, savings_, "", ""),
            kEBStatusFIRefused);
  // A refusal in a stream is shown by the session itself, with the same code as for a file.
  EXPECT_TRUE(Shown("(OL-222)"));
  Session().FreeSessionData();
}

}  // namespace

// Stands after the end of the unnamed namespace, whose fixture and helpers can still be used
// within this source file.
TEST_F(WebConnectImportTest, ACardStatementsLatestClosingIsKeptForItsPayment) {
  // A card statement with its closings beside it (CCSTMTENDRS); the second closing is the
  // latest, the third has no readable closing date and is passed over.
  auto file = [this](const std::string& name, const std::string& closings) {
    // Writes a complete statement file. The file's name also serves as the FITID of its one
    // transaction, so march.ofx and older.ofx hold different transactions; with equal ids the
    // second import would bring nothing new and not return kEBStatusOk.
    std::string path = dir_.File(name);
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>
<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>
<DTSERVER>20260306</DTSERVER><LANGUAGE>ENG</LANGUAGE><FI><ORG>Web Connect Test Bank</ORG>
<FID>19510</FID></FI></SONRS></SIGNONMSGSRSV1><CREDITCARDMSGSRSV1>
<CCSTMTTRNRS><TRNUID>c-1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>
<CCSTMTRS><CURDEF>USD</CURDEF><CCACCTFROM><ACCTID>4111222233334444</ACCTID></CCACCTFROM>
<BANKTRANLIST><DTSTART>20260201</DTSTART><DTEND>20260305</DTEND><STMTTRN><TRNTYPE>DEBIT
</TRNTYPE><DTPOSTED>20260210</DTPOSTED><TRNAMT>-40.00</TRNAMT><FITID>)" +
                               name + R"(</FITID><NAME>Books</NAME></STMTTRN></BANKTRANLIST>
</CCSTMTRS></CCSTMTTRNRS>
<CCSTMTENDTRNRS><TRNUID>c-2</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>
<CCSTMTENDRS><CURDEF>USD</CURDEF><CCACCTFROM><ACCTID>4111222233334444</ACCTID></CCACCTFROM>
)" + closings + R"(</CCSTMTENDRS></CCSTMTENDTRNRS></CREDITCARDMSGSRSV1></OFX>
)";
    return path;
  };
  // The arguments come as closing date, due date, minimum and balance, but the elements are
  // written in another order, with the balance before the minimum and the due date last.
  auto closing = [](const char* close, const char* due, const char* minimum, const char* balance) {
    return std::string("<CCCLOSING><FITID>x</FITID><DTCLOSE>") + close + "</DTCLOSE><BALCLOSE>" +
           balance + "</BALCLOSE><MINPMTDUE>" + minimum + "</MINPMTDUE><DTPMTDUE>" + due +
           "</DTPMTDUE></CCCLOSING>\n";
  };
  // The newest readable date is in the middle, so neither taking the first closing nor taking the
  // last one would pass. The third has the largest amounts, which would show at once in the checks
  // below.
  std::string march = file("march.ofx", closing("20260205", "20260228", "20.00", "-90.00") +
                                            closing("20260305", "20260328", "25.00", "150.00") +
                                            closing("soon", "20260428", "99.00", "999.00"));
  ASSERT_EQ(Session().ProcessWebConnectFile(march.c_str(), false), kEBStatusOk);
  CCStatementClosing kept;
  ASSERT_EQ(VEBBank().GetCreditCardClosing(card_, kept), 1);
  DateType32 closed, due;
  // The closing keeps its dates in packed form; they are converted before they are compared.
  LXBDate::PackedDateToDateType32(closed, kept.closingDate);
  LXBDate::PackedDateToDateType32(due, kept.dueDate);
  EXPECT_EQ(closed, DateType32(3, 5, 2026));
  EXPECT_EQ(due, DateType32(3, 28, 2026));
  // In cents: 25.00 becomes 2500, and the balance of 150.00 below becomes 15000.
  EXPECT_EQ(kept.minimumPayment, 2500);
  EXPECT_EQ(kept.balanceDue, 15000);
  CreditCardPaymentUIDataTag dialog;
  // The stored closing must also reach the inbox, which looks it up by the account and not by the
  // file.
  EXPECT_TRUE(CreditCardStmtInboxListItem(CAccnt(card_, 1), &dialog).HasClosingInfo())
      << "the inbox offers the payment";

  // A file of an older closing, imported later, leaves the newer one in place.
  std::string older = file("older.ofx", closing("20260105", "20260128", "10.00", "60.00"));
  ASSERT_EQ(Session().ProcessWebConnectFile(older.c_str(), false), kEBStatusOk);
  ASSERT_EQ(VEBBank().GetCreditCardClosing(card_, kept), 1);
  EXPECT_EQ(kept.balanceDue, 15000);
}

// A bank's payees and memos in scripts the company file's text has no place for read as the
// bank sent them wherever the console lists downloaded rows, and a text typed for the company
// file that it cannot hold is refused rather than kept as another text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class BankTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LxTest::SampleWithImportedStatement(dir_,
                                        std::string(LX_TEST_DATA_DIR) + "/ofx/wc_scripts.ofx");
  }

  RunResult Run(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }

  LxTest::TempDir dir_;
};

struct Script {
  const char* name;
  const char* payee;
  const char* memo;
};

constexpr Script kScripts[] = {
    {"Polish", "Łukasz Żółć", "Faktura źródłowa"}, {"Greek", "Ταβέρνα Ελληνική", "Λογαριασμός"},
    {"Cyrillic", "Москва Кафе", "Оплата"},         {"Japanese", "東京ラーメン", "領収書"},
    {"emoji", "Pizza 🍕 Corner", "Party 🎉"},
};

TEST_F(BankTextsTest, PayeesAndMemosReadAsSentInDownloadedFeedsAndMatch) {
  const RunResult kListings[] = {Run({"downloaded", "Checking"}), Run({"feeds", "Checking"}),
                                 Run({"match", "Checking"})};
  const char* kCommands[] = {"downloaded", "feeds", "match"};
  for (size_t i = 0; i < std::size(kListings); ++i) {
    const RunResult& listing = kListings[i];
    SCOPED_TRACE(kCommands[i]);
    ASSERT_EQ(listing.status, 0) << listing.err;
    for (const Script& s : kScripts) {
      SCOPED_TRACE(s.name);
      EXPECT_NE(listing.out.find(s.payee), std::string::npos) << listing.out;
      // match shows a row's memo only when it has no payee.
      if (i != 2) {
        EXPECT_NE(listing.out.find(s.memo), std::string::npos) << listing.out;
      }
    }
    // Neither narrowed to the register's text nor converted twice.
    EXPECT_EQ(listing.out.find("?ukasz"), std::string::npos) << listing.out;
    EXPECT_EQ(listing.out.find("\xC3\x85"), std::string::npos) << listing.out;  // "Å"
  }
  // A recording names its row by the bank's payee, and what it could not find by its text.
  const std::string& feeds = kListings[1].out;
  size_t line = feeds.rfind('\n', feeds.find("Łukasz Żółć")) + 1;
  const std::string row = feeds.substr(line, feeds.find(' ', line) - line);
  RunResult recorded = Run({"feeds", "Checking", "--record", row, "--payee", "Nobody Known"});
  EXPECT_EQ(recorded.status, 2);
  EXPECT_NE(recorded.out.find(", Łukasz Żółć): refused: -132 "), std::string::npos) << recorded.out;
  EXPECT_NE(recorded.out.find("no name \"Nobody Known\" in the names list"), std::string::npos)
      << recorded.out;
}

TEST_F(BankTextsTest, AnAliasTheCompanyFileCannotHoldIsRefused) {
  RunResult refused = Run({"alias", "Cash", "--add", "Łukasz Żółć"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the alias Łukasz Żółć has letters the company file cannot hold"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(Run({"alias", "Cash"}).out.find("(none)"), std::string::npos);
  // Letters of its text are kept as typed.
  RunResult kept = Run({"alias", "Cash", "--add", "Café Żywiec"});
  EXPECT_EQ(kept.status, 2);
  RunResult taken = Run({"alias", "Cash", "--add", "Café Lumière"});
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_NE(taken.out.find("café lumière"), std::string::npos) << taken.out;
}

}  // namespace

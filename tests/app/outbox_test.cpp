// The console's outbox of a bank: a clear line when nothing waits, a statement request the
// user adds (ticked, with its kind), a queued item with the id the centre deletes it by, and
// one line on standard error for a wrong call.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// Only the sample company and one bank are set up here. No account is linked to the bank, so a
// test that moves money links its accounts first.
class OutboxConsoleTest : public ::testing::Test {
 protected:
  // Runs lorvanix on the test's company file with the arguments (each one quoted).
  RunResult Lorvanix(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  void SetUp() override {
    ASSERT_EQ(Lorvanix({"sample"}).status, 0);
    RunResult bank =
        Lorvanix({"bank", "add", "First Test Bank", "--url", "https://first.test/ofx"});
    ASSERT_EQ(bank.status, 0) << bank.err;
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(OutboxConsoleTest, ABankWithNothingToSendSaysSo) {
  RunResult r = Lorvanix({"outbox", "First Test Bank"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "No requests are waiting to be sent to First Test Bank.\n");
}

TEST_F(OutboxConsoleTest, AnAddedStatementRequestIsListedTickedWithItsKind) {
  // The account is typed in lower case and listed as "Money Market", so the lookup ignores case.
  // Comparing the whole output also proves that this is the only request waiting.
  RunResult r = Lorvanix({"outbox", "First Test Bank", "--add-statement", "money market"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Requests waiting to be sent to First Test Bank:\n"
            "  [x] Download Bank Data for account: Money Market  (statement request)\n");
}

TEST_F(OutboxConsoleTest, AQueuedItemIsListedWithTheIdTheCentreTakes) {
  for (const char* account : {"Checking", "Savings"})
    ASSERT_EQ(Lorvanix({"account", "link", account, "--bank", "First Test Bank", "--acctid",
                        std::string(account) == "Checking" ? "111" : "222"})
                  .status,
              0);
  ASSERT_EQ(Lorvanix({"transfer", "First Test Bank", "--from", "Checking", "--to", "Savings",
                      "--amount", "25"})
                .status,
            0);
  RunResult listed = Lorvanix({"outbox", "First Test Bank"});
  const std::string said = "  (transfer, item ";
  size_t at = listed.out.find(said);
  // Fatal, since adding to npos would wrap round to a small offset and cut the id out of unrelated
  // text.
  ASSERT_NE(at, std::string::npos) << listed.out;
  // Keeps what stands between "item " and the closing bracket: "(transfer, item 12)" gives "12".
  // The digits check then guards the value handed to --delete.
  std::string id = listed.out.substr(at + said.size());
  id = id.substr(0, id.find(')'));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;

  RunResult deleted = Lorvanix({"--yes", "centre", "First Test Bank", "--delete", id});
  EXPECT_EQ(deleted.status, 0) << deleted.out << deleted.err;
  // The accounts and the amount in the reply show that the id led to the transfer queued above,
  // not merely to some item.
  EXPECT_NE(deleted.out.find("Item " + id + " (transfer: Checking to Savings, 25.00) was deleted."),
            std::string::npos)
      << deleted.out;
  EXPECT_EQ(Lorvanix({"outbox", "First Test Bank"}).out,
            "No requests are waiting to be sent to First Test Bank.\n");
}

TEST_F(OutboxConsoleTest, AWrongCallGivesOneLineAndNoListing) {
  struct Case {
    // The strings live in arrays that last as long as kCases. A Case copied out of it would still
    // point into those arrays, so the loop takes references.
    std::initializer_list<std::string> args;
    const char* message;
  };
  const Case kCases[] = {
      {{"outbox"}, "outbox needs BANK"},
      {{"outbox", "First Test Bank", "--add-statement", "Nowhere"},
       "the company file has no account named Nowhere"},
      {{"outbox", "First Test Bank", "--add-statement"}, "--add-statement needs a value"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    RunResult r = Lorvanix(c.args);
    EXPECT_NE(r.status, 0);
    // Standard output must be empty, so a bad option stops the command before any part of the
    // listing is printed.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

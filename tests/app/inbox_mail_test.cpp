// The console's inbox and messages as a user runs them: a downloaded statement with its balance
// in the inbox, viewed and deleted; a message written to the bank, kept until sent (it shows in
// the outbox), still there after the company file was closed, printed to a PDF that reads back,
// and deleted; and a clear line for each wrong call.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "support/console_run.h"
#include "support/pdf_text.h"

namespace {

using LxTest::RunResult;

constexpr const char* kBank = "Lorvanix Sample Bank";
const std::string kSample =
    std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/sample-statement.lxo";

// Each run of the console is a process of its own, so what one call leaves for the next lies in
// the company file under dir_. GoogleTest builds a new fixture for each test, which is why items
// and messages count from 1 again in each.
class InboxMailConsoleTest : public ::testing::Test {
 protected:
  // The order matters: sample writes the company file with its Checking account, bank add records
  // the bank, and link ties the two together. The asserts are fatal, and GoogleTest skips a test's
  // body after a fatal failure in SetUp, so no test runs on a half-built company.
  void SetUp() override {
    ASSERT_EQ(Lorvanix({"sample"}).status, 0);
    ASSERT_EQ(Lorvanix({"bank", "add", kBank, "--url", "https://ofx.sample-bank.test/ofx", "--org",
                        kBank, "--fid", "90000"})
                  .status,
              0);
    RunResult link = Lorvanix({"account", "link", "Checking", "--bank", kBank, "--acctid",
                               "1234567890", "--bankid", "123456780"});
    ASSERT_EQ(link.status, 0) << link.err;
  }

  // Puts --company and --yes before the command, where options of lorvanix itself belong. Each
  // argument is quoted so that a name with spaces, such as Lorvanix Sample Bank, arrives as one
  // argument. With yes set, the questions a command asks are answered, for example the one before
  // a deletion.
  RunResult Lorvanix(std::initializer_list<std::string> args, bool yes = false) {
    std::string text = "--company " + LxTest::Quote(dir_.File("company.lxc"));
    if (yes) text += " --yes";
    for (const std::string& a : args) text += " " + LxTest::Quote(a);
    return LxTest::RunLorvanix(dir_, text);
  }

  LxTest::TempDir dir_;
};

TEST_F(InboxMailConsoleTest, ADownloadedStatementShowsItsBalanceAndIsViewedAndDeleted) {
  RunResult empty = Lorvanix({"inbox", kBank});
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "Nothing from Lorvanix Sample Bank is in the inbox.\n");
  ASSERT_EQ(Lorvanix({"import", kSample}, true).status, 0);

  RunResult inbox = Lorvanix({"inbox", kBank});
  ASSERT_EQ(inbox.status, 0) << inbox.err;
  EXPECT_EQ(inbox.out,
            "Inbox of Lorvanix Sample Bank:\n"
            "   1  statement       12/20/2026  Checking Bank Data.   (3,930.59 as of 12/20/2026)"
            "  (new)\n");
  RunResult view = Lorvanix({"inbox", kBank, "--view", "1"});
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_NE(view.out.find("[Match Transactions]"), std::string::npos) << view.out;

  RunResult deleted = Lorvanix({"inbox", kBank, "--delete", "1"}, true);
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_NE(deleted.out.find("Are you sure you want to delete this statement?"), std::string::npos);
  EXPECT_EQ(Lorvanix({"inbox", kBank}).out, "Nothing from Lorvanix Sample Bank is in the inbox.\n");
  // The transactions outlive the deleted statement. The search is case-sensitive, so a row in
  // state Unmatched does not satisfy it: that word holds a small m.
  EXPECT_NE(Lorvanix({"downloaded", "Checking"}).out.find("Matched"), std::string::npos);
}

TEST_F(InboxMailConsoleTest, APaymentProcessingChangeAlertIsListedAsTheCentreShowsIt) {
  ASSERT_EQ(Lorvanix({"payment", "model", kBank, "1"}).status, 0);
  // The call before set the model to 1, so this one is a change, from 1 to 4, and it is the change
  // that files the alert.
  RunResult changed = Lorvanix({"payment", "model", kBank, "4"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  ASSERT_NE(changed.out.find("filed a payment-processing change alert"), std::string::npos)
      << changed.out;
  EXPECT_NE(Lorvanix({"centre", kBank}).out.find("alert  "), std::string::npos);

  RunResult inbox = Lorvanix({"inbox", kBank});
  ASSERT_EQ(inbox.status, 0) << inbox.err;
  EXPECT_NE(inbox.out.find("   1  alert           "), std::string::npos) << inbox.out;
  EXPECT_NE(inbox.out.find("  Payment Processing Change  (new)\n"), std::string::npos) << inbox.out;
  RunResult view = Lorvanix({"inbox", kBank, "--view", "1"}, true);
  ASSERT_EQ(view.status, 0) << view.err;
  // rfind with position 0 tries the very start alone, so a result of 0 means the output begins
  // with the title; a title further down would give npos.
  EXPECT_EQ(view.out.rfind("[Payment Processing Change]\n", 0), 0u) << view.out;
}

TEST_F(InboxMailConsoleTest, AMessageToTheBankIsKeptPrintedAndDeleted) {
  std::ofstream(dir_.File("message.txt")) << "Did the wire of 12/20 arrive?\n\nThank you.";
  RunResult composed = Lorvanix({"mail", kBank, "--compose", "Checking", "--subject",
                                 "Wire question", "--text", dir_.File("message.txt")});
  ASSERT_EQ(composed.status, 0) << composed.err;
  EXPECT_EQ(composed.out,
            "Message 1 to Lorvanix Sample Bank is kept until the next download sends it.\n");

  // Opened again, it is about the account it was composed for.
  RunResult view = Lorvanix({"mail", kBank, "--view", "1"}, true);
  EXPECT_NE(view.out.find("(*) Checking"), std::string::npos) << view.out;
  EXPECT_NE(view.out.find("From: Lorvanix User"), std::string::npos) << view.out;

  // Every command is a process of its own: the message comes back from the company file.
  EXPECT_EQ(Lorvanix({"outbox", kBank}).out,
            "Requests waiting to be sent to Lorvanix Sample Bank:\n"
            "  [x] Message Re: Wire question  (message to the bank, item 1)\n");
  RunResult listed = Lorvanix({"mail", kBank});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("     1  "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("Message Re: Wire question  (to send)"), std::string::npos)
      << listed.out;

  RunResult printed = Lorvanix({"mail", kBank, "--print", "1"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string prefix = "Printed message 1 to ";
  ASSERT_EQ(printed.out.rfind(prefix, 0), 0u) << printed.out;
  // The assert above guarantees the prefix, so substr leaves the path and the newline that ends
  // the line. With the newline kept, the path would not name the file that was printed.
  std::string pdf = printed.out.substr(prefix.size());
  pdf.pop_back();  // the line's end
  std::string text = LxTest::PdfText(pdf);
  // The account was linked as 1234567890, and the message shows its last four digits, 7890. The
  // two sentences of the text are looked for separately because a blank line parts them.
  for (const char* words :
       {"Lorvanix Sample Bank Message", "Wire question", "Did the wire of 12/20 arrive?",
        "Thank you.", "Regarding account #...7890."})
    EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;
  EXPECT_EQ(text.find("1234567890"), std::string::npos) << "the whole number is not printed";

  RunResult deleted = Lorvanix({"mail", kBank, "--delete", "1"}, true);
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  // The message was listed in two places, among the mail and as a request in the outbox, so one
  // deletion has to empty both.
  EXPECT_EQ(Lorvanix({"mail", kBank}).out, "No messages with Lorvanix Sample Bank are kept.\n");
  EXPECT_EQ(Lorvanix({"outbox", kBank}).out,
            "No requests are waiting to be sent to Lorvanix Sample Bank.\n");
}

TEST_F(InboxMailConsoleTest, AWrongCallGivesOneLine) {
  std::ofstream(dir_.File("message.txt")) << "text";
  // One character over the limit of 2000, the shortest text that must be refused.
  std::ofstream(dir_.File("long.txt")) << std::string(2001, 'x');
  const std::string text = dir_.File("message.txt");
  struct Case {
    // An initializer_list does not own its strings. The arrays behind these live as long as kCases
    // because the rows are brace-initialised in place; a Case put together in a helper and
    // returned would refer to strings already destroyed.
    std::initializer_list<std::string> args;
    const char* message;
  };
  // Some rows differ by a small step. Savings exists but has no link to the bank, while Nothing is
  // no account at all; item 0 is out of range for any inbox, while 3 is a number that this inbox,
  // empty here, does not hold.
  const Case kCases[] = {
      {{"inbox"}, "inbox needs the name of a bank"},
      {{"inbox", "Nowhere Bank"}, "there is no online bank named Nowhere Bank"},
      {{"inbox", kBank, "--view", "0"}, "an item number counts from 1"},
      {{"inbox", kBank, "--view", "3"}, "the inbox of Lorvanix Sample Bank has no item 3"},
      {{"mail", kBank, "--compose", "Savings", "--subject", "S", "--text", text},
       "Savings is not an online account at Lorvanix Sample Bank"},
      {{"mail", kBank, "--compose", "Nothing", "--subject", "S", "--text", text},
       "no account named Nothing"},
      {{"mail", kBank, "--compose", "Checking", "--text", text},
       "--compose takes --subject S and --text FILE"},
      {{"mail", kBank, "--compose", "Checking", "--subject", "S", "--text", dir_.File("long.txt")},
       "a subject of at most 70 and a text of at most 2000 characters"},
      {{"mail", kBank, "--compose", "Checking", "--subject", "S", "--text", dir_.File("none")},
       "cannot read"},
      {{"mail", kBank, "--print", "9"}, "Lorvanix Sample Bank has no message 9"},
      {{"mail", "Nowhere Bank"}, "there is no online bank named Nowhere Bank"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    RunResult r = Lorvanix(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace

// The console's matching window as a user runs it from an answers file: the sample statement
// imported and matched, then the interest row added to the register from the window and
// recorded, and Done writing it back.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// The name has blanks and serves as the bank's name and its --org; account link finds the bank by
// this same name.
constexpr const char* kBank = "Lorvanix Sample Bank";
const std::string kSample =
    std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/sample-statement.lxo";

class MatchingConsoleTest : public ::testing::Test {
 protected:
  // Each argument is quoted by itself, so a name with blanks stays one word. The text in before
  // goes in as it is, ahead of the command: it must start with a blank and quote its own paths.
  RunResult Lorvanix(std::initializer_list<std::string> args, const std::string& before = "") {
    std::string text = "--company " + LxTest::Quote(dir_.File("company.lxc")) + before;
    for (const std::string& a : args) text += " " + LxTest::Quote(a);
    return LxTest::RunLorvanix(dir_, text);
  }
  // The company file in this directory is what carries state from one command to the next.
  LxTest::TempDir dir_;
};

// The order matters: account link names the bank that bank add made, and match works on the rows
// that import stored. An ASSERT stops the test at the first step that fails.
TEST_F(MatchingConsoleTest, AddsARowFromTheWindowAndWritesItBack) {
  ASSERT_EQ(Lorvanix({"sample"}).status, 0);
  ASSERT_EQ(Lorvanix({"bank", "add", kBank, "--url", "https://ofx.sample-bank.test/ofx", "--org",
                      kBank, "--fid", "90000"})
                .status,
            0);
  ASSERT_EQ(Lorvanix({"account", "link", "Checking", "--bank", kBank, "--acctid", "1234567890",
                      "--bankid", "123456780"})
                .status,
            0);
  ASSERT_EQ(Lorvanix({"import", kSample}, " --yes").status, 0);
  ASSERT_EQ(Lorvanix({"match", "Checking", "--auto", "--as-of", "2026-12-21"}, " --yes").status, 0);

  // Answers are taken in the order of the prompts, so a prompt added or dropped shifts the ones
  // after it. The first line gives a value and a button, parted by a tab.
  std::string answers = dir_.File("answers.txt");
  std::ofstream(answers) << "303=2\tbutton=Add One to Register\n"
                            "OK\n"
                            "Quick Add\n"
                            "Other\n"
                            "Record\n"
                            "Done\n"
                            "Yes\n";
  RunResult window = Lorvanix({"matching", "Checking"}, " --answers " + LxTest::Quote(answers));
  ASSERT_EQ(window.status, 0) << window.err;
  EXPECT_NE(window.out.find("[Match Transactions]"), std::string::npos) << window.out;
  EXPECT_NE(window.out.find("How do you want to add this transaction to Lorvanix ?"),
            std::string::npos);
  EXPECT_NE(window.out.find("Not all statement transactions"), std::string::npos);

  // A separate command reads the rows, so it sees what was written to the company file.
  RunResult rows = Lorvanix({"match", "Checking"});
  ASSERT_EQ(rows.status, 0) << rows.err;
  size_t interest = rows.out.find("Interest paid");
  ASSERT_NE(interest, std::string::npos) << rows.out;
  // The text from the payee to the line's end is searched with a capital M: "Unmatched" holds only
  // "matched" and does not pass.
  std::string line = rows.out.substr(interest, rows.out.find('\n', interest) - interest);
  EXPECT_NE(line.find("Matched"), std::string::npos) << line;
  EXPECT_NE(Lorvanix({"register", "Checking"}).out.find("Interest paid"), std::string::npos);

  EXPECT_EQ(Lorvanix({"matching", "Nowhere"}).status, 2);
}

}  // namespace

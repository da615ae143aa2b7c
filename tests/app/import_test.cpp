// The console host's Web Connect import as a user runs it: link the sample Checking account,
// import the bundled statement, import it again, list the downloaded rows; files that are cut,
// damaged or of accounts not linked change nothing and say why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

// Runs the console as a child process on temporary company files and judges it by exit status,
// printed words and the rows a later "downloaded" command lists. The fixture links Checking to the
// numbers in the sample statement, so an import has an account to go to. Every command is a new
// process, and what passes from one to the next is on disk, in the company file and the settings
// folder. This struct carries one command's result, with both output streams kept apart.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, not an error. Callers that then search the
// text for a tag to replace fail at that point, because replace throws on a position that was not
// found.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Data(const std::string& name) { return std::string(LX_TEST_DATA_DIR) + "/ofx/" + name; }

// This is the application's own sample, not a test file. The tests below depend on its contents: 7
// transactions totalling 930.59, and the bank id, account number and account type that some of
// them replace.
const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";

class ImportConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: "sample" makes the company file with its Checking account, and the link
    // then names both that account and the bank added in between.
    ASSERT_EQ(Lorvanix("sample").status, 0);
    RunResult bank = Lorvanix(
        "bank add 'Lorvanix Sample Bank' --url https://ofx.sample-bank.test/ofx --org 'Lorvanix "
        "Sample Bank' --fid 90000");
    ASSERT_EQ(bank.status, 0) << bank.err;
    // Both numbers are the ones the sample statement carries. With others, the import would find
    // no linked account.
    RunResult link = Lorvanix(
        "account link Checking --bank 'Lorvanix Sample Bank' --acctid 1234567890 --bankid "
        "123456780");
    ASSERT_EQ(link.status, 0) << link.err;
  }

  // The arguments go to the shell as they are, so callers quote names and paths that hold spaces.
  // Input comes from /dev/null, so a command that reads it meets the end of input and does not
  // wait. Each run overwrites the same two output files, which are read back before returning.
  RunResult Lorvanix(const std::string& args) {
    std::string out = dir_.File("stdout"), err = dir_.File("stderr");
    std::string command = std::string(LX_BIN_DIR) + "/lorvanix --yes --settings " +
                          dir_.File("settings") + " --company " + dir_.File("company.lxc") + " " +
                          args + " </dev/null >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit code of 2 arrives as
    // 512. A shell that did not exit normally gives -1, which no expected status equals.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  LxTest::TempDir dir_;
};

TEST_F(ImportConsoleTest, ImportedStatementIsListedAndASecondImportAddsNothing) {
  RunResult first = Lorvanix("import '" + kSample + "'");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("successfully read into Lorvanix"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Statement for account ...7890"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("7 transactions downloaded"), std::string::npos) << first.out;
  // The system's text sends the user to a window of the desktop application; the console names
  // its own command beside it.
  EXPECT_NE(first.out.find("  You can view the downloaded data in Vero Reviz Center by selecting "
                           "your Financial Institution.\n  [OK]\n  lorvanix: lorvanix downloaded "
                           "ACCOUNT lists the downloaded transactions.\n"),
            std::string::npos)
      << first.out;

  // What the module asks of the application is said in words, once.
  EXPECT_EQ(first.out.find("posted host command"), std::string::npos) << first.out;
  size_t news = first.out.find(
      "The online banking centre has news to show: lorvanix centre "
      "shows it.\n");
  EXPECT_NE(news, std::string::npos) << first.out;
  // The second search starts at the line break that ends the first notice, so it finds only a
  // repetition.
  EXPECT_EQ(first.out.find("has news to show", first.out.find('\n', news)), std::string::npos)
      << first.out;

  // Importing the same statement again is a success, not an error: the rows are recognised and
  // counted as already there.
  RunResult second = Lorvanix("import '" + kSample + "'");
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_NE(second.out.find("no new transactions"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("7 transactions were already in Lorvanix and not added again"),
            std::string::npos)
      << second.out;

  RunResult listed = Lorvanix("downloaded Checking");
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("12/01/2026  2450.00  direct deposit         Northwind Payroll"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("-850.00  check           1042   Harbor Street Rentals"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("Unmatched"), std::string::npos) << listed.out;
  // Still 7 rows after two imports. Had the second one added its rows, there would be 14 and the
  // total would be 1861.18.
  EXPECT_NE(listed.out.find("7 downloaded transactions, total 930.59."), std::string::npos)
      << listed.out;
  // The messages may show the last four digits, as in "...7890" above. Both streams are searched,
  // since an error message could give the number away too.
  for (const RunResult* r : {&first, &second, &listed})
    EXPECT_EQ((r->out + r->err).find("1234567890"), std::string::npos) << "never the whole number";
}

TEST_F(ImportConsoleTest, FilesThatCannotBeTakenChangeNothingAndSayWhy) {
  // A good import comes first so that the listing has rows to lose. Each refused file is then
  // checked against this exact text, which catches rows removed or altered as well as rows added.
  ASSERT_EQ(Lorvanix("import '" + kSample + "'").status, 0);
  const std::string before = Lorvanix("downloaded Checking").out;
  struct Case {
    const char* file;
    const char* words;
  };
  const Case kCases[] = {
      {"wc_cut.ofx", "nothing was imported"},
      {"wc_with_errors.ofx", "nothing was imported"},
      {"not_ofx.html", "not an OFX file"},
      {"several_statements.ofx", "checking account ending 2333 at Harbor Ledger Bank"},
      {"wc_refused.ofx", "(OL-222)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    RunResult refused = Lorvanix("import '" + Data(c.file) + "'");
    EXPECT_EQ(refused.status, 2) << refused.out << refused.err;  // nothing was imported
    // The reasons are on standard error; a question the module put on the way stays on output.
    EXPECT_NE((refused.out + refused.err).find(c.words), std::string::npos) << refused.err;
    // The colon matters: the refusal has to be followed by its reason on standard error.
    EXPECT_NE(refused.err.find("was imported: "), std::string::npos) << refused.err;
    EXPECT_EQ(Lorvanix("downloaded Checking").out, before);
  }
  RunResult missing = Lorvanix("import '" + Data("no_such.ofx") + "'");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("no file"), std::string::npos) << missing.err;
  RunResult nobody = Lorvanix("downloaded Nobody");
  EXPECT_NE(nobody.status, 0);
  EXPECT_NE(nobody.err.find("no account named Nobody"), std::string::npos) << nobody.err;
}

// Paths reach the system as the file system spells them: folders and files with letters
// outside Windows-1252 are read like any other.
TEST_F(ImportConsoleTest, StatementFilesWhosePathsHoldAnyLettersAreRead) {
  // The first folder's name fits in Windows-1252 and the other two do not. The file name below
  // adds letters outside it, so all three paths hold some.
  const char* kFolders[] = {"Müller €", "Выписки", "明細"};
  int n = 0;
  for (const char* folder : kFolders) {
    SCOPED_TRACE(folder);
    std::string dir = dir_.File(folder);
    std::filesystem::create_directories(dir);
    std::string file = dir + "/Auszug " + std::to_string(++n) + " łódź.lxo";
    std::filesystem::copy_file(kSample, file);
    // The path contains spaces, so it is quoted for the shell.
    RunResult imported = Lorvanix(LxTest::Quote("import") + " " + LxTest::Quote(file));
    EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
    EXPECT_EQ(imported.out.find("could not be read"), std::string::npos) << imported.out;
    // All three files are copies of one statement going into one company file. The first adds its
    // 7 transactions; the later ones add none, but that answer still shows the file was read.
    EXPECT_NE(imported.out.find(n == 1 ? "7 transactions downloaded" : "no new transactions"),
              std::string::npos)
        << imported.out;
  }
}

// A bank id is up to 9 letters and digits, as banks outside the US send them.
TEST_F(ImportConsoleTest, BankIdsWithLettersAreTakenAndMatchTheirStatements) {
  RunResult link = Lorvanix(
      "account link Savings --bank 'Lorvanix Sample Bank' --acctid 99887766 --bankid NPBS");
  ASSERT_EQ(link.status, 0) << link.err;
  std::string statement = Slurp(kSample);
  // Replaces the first occurrence only. If the text is not there, replace throws and the test
  // fails, so an unchanged statement is never imported by mistake.
  auto replace = [&statement](const std::string& from, const std::string& to) {
    statement.replace(statement.find(from), from.size(), to);
  };
  // Bank id, account number and account type are all changed, so that the statement describes the
  // Savings account linked above and no longer Checking.
  replace("<BANKID>123456780", "<BANKID>NPBS");
  replace("<ACCTID>1234567890", "<ACCTID>99887766");
  replace("<ACCTTYPE>CHECKING", "<ACCTTYPE>SAVINGS");
  std::string file = dir_.File("npbs.lxo");
  std::ofstream(file, std::ios::binary) << statement;
  RunResult imported = Lorvanix("import '" + file + "'");
  EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_NE(imported.out.find("7 transactions downloaded"), std::string::npos) << imported.out;

  // One value for each way to break the rule: 10 characters, a dash, and a letter outside ASCII.
  for (const char* refused : {"NPBS12345X", "NP-BS", "Nü"}) {
    SCOPED_TRACE(refused);
    RunResult r = Lorvanix(std::string("account link Savings --bank 'Lorvanix Sample Bank' ") +
                           "--acctid 99887766 --bankid " + LxTest::Quote(refused));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("at most 9 letters and digits"), std::string::npos) << r.err;
  }
}

// Card ids of 36 characters are linked and imported whole; one past the limit is refused by
// the link and by the import, naming the limit.
TEST_F(ImportConsoleTest, LongCardAccountIdsAreLinkedAndImportedWhole) {
  // Five groups of 8, 4, 4, 4 and 12 characters with four dashes make 36.
  const std::string kCard = "5F3A9C21-7B4E-4D2A-9E61-0C8B5D7A4F19";
  ASSERT_EQ(Lorvanix("account add Visa --type credit-card").status, 0);
  RunResult link = Lorvanix("account link Visa --bank 'Lorvanix Sample Bank' --acctid " + kCard);
  ASSERT_EQ(link.status, 0) << link.err;
  EXPECT_NE(link.out.find("account number ending 4F19"), std::string::npos) << link.out;
  RunResult imported = Lorvanix("import '" + Data("wc_card_long_acctid.ofx") + "'");
  ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_NE(imported.out.find("3 transactions downloaded"), std::string::npos) << imported.out;
  RunResult listed = Lorvanix("downloaded Visa");
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Lakeside Hardware"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("3 downloaded transactions, total 50.25."), std::string::npos)
      << listed.out;
  // Recognising the three rows again shows that the long id also works when duplicates are looked
  // for.
  RunResult again = Lorvanix("import '" + Data("wc_card_long_acctid.ofx") + "'");
  EXPECT_NE(again.out.find("3 transactions were already in Lorvanix"), std::string::npos)
      << again.out;
  for (const RunResult* r : {&link, &imported, &listed, &again})
    EXPECT_EQ((r->out + r->err).find(kCard), std::string::npos) << "never the whole number";

  // The 36 characters of the card id plus 13 more, one above the limit of 48.
  const std::string tooLong = kCard + "-0123456789AB";  // 49 characters
  RunResult refused =
      Lorvanix("account link Visa --bank 'Lorvanix Sample Bank' --acctid " + tooLong);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("an account number has 1 to 48 letters, digits or dashes"),
            std::string::npos)
      << refused.err;
  // The link has already refused this id, so the same id is put into a statement to show that the
  // import applies the limit itself and does not cut the id down to fit.
  std::string statement = Slurp(Data("wc_card_long_acctid.ofx"));
  statement.replace(statement.find(kCard), kCard.size(), tooLong);
  std::string file = dir_.File("too_long.ofx");
  std::ofstream(file, std::ios::binary) << statement;
  RunResult notImported = Lorvanix("import '" + file + "'");
  EXPECT_EQ(notImported.status, 2) << notImported.out << notImported.err;
  EXPECT_NE((notImported.out + notImported.err).find("at most 48 characters"), std::string::npos)
      << notImported.out << notImported.err;
}

}  // namespace

// A statement file of another company file: the Select Bank Account dialog names that file,
// the import into this one ends, and the statement is imported into the file named.
TEST_F(ImportConsoleTest, AStatementForAnotherCompanyFileIsImportedIntoIt) {
  std::string other = dir_.File("other.lxc");
  // Does what Lorvanix does, but on the other company file. Both share the settings folder and the
  // two output files, so a result must be read before either one runs again.
  auto inOther = [&](const std::string& args) {
    std::string out = dir_.File("stdout"), err = dir_.File("stderr");
    std::string command = std::string(LX_BIN_DIR) + "/lorvanix --yes --settings " +
                          dir_.File("settings") + " --company " + other + " " + args +
                          " </dev/null >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    return RunResult{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  };
  ASSERT_EQ(inOther("sample").status, 0);
  ASSERT_EQ(inOther("bank add 'Harbor Ledger Bank' --url https://ofx.harbor.test/ofx --org "
                    "'Harbor Ledger Bank' --fid 4412")
                .status,
            0);
  // In this file Checking belongs to another bank and number than in the fixture's company file,
  // where the statement has no account to go to.
  RunResult link = inOther(
      "account link Checking --bank 'Harbor Ledger Bank' --acctid 000123456789 --bankid "
      "123456780");
  ASSERT_EQ(link.status, 0) << link.err;

  std::string answers = dir_.File("answers.txt");
  // One answer a line: the choice in the dialog, then the path of the file to open. The temporary
  // stream closes the file before the console starts.
  std::ofstream(answers) << "Open Another Company File\n" << other << "\n";
  std::string out = dir_.File("stdout"), err = dir_.File("stderr");
  // Built by hand because the other helpers pass --yes, while here the questions are to be
  // answered from the file.
  std::string command = std::string(LX_BIN_DIR) + "/lorvanix --settings " + dir_.File("settings") +
                        " --company " + dir_.File("company.lxc") + " --answers " + answers +
                        " import '" + Data("bank_sgml_102.ofx") + "' </dev/null >" + out + " 2>" +
                        err;
  int raw = std::system(command.c_str());
  // Read now, because the inOther call below overwrites both files.
  std::string printed = Slurp(out), errors = Slurp(err);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << printed << errors;
  EXPECT_NE(printed.find("and opened " + other), std::string::npos) << printed;
  EXPECT_NE(printed.find("6 transactions downloaded"), std::string::npos) << printed;
  RunResult listed = inOther("downloaded Checking");
  EXPECT_NE(listed.out.find("6 downloaded transactions"), std::string::npos) << listed.out;
  // The fixture's file has a Checking account too, so rows stored in the wrong company file would
  // show up here.
  EXPECT_EQ(Lorvanix("downloaded Checking").out.find("6 downloaded transactions"),
            std::string::npos)
      << "nothing of it stays in the file it was not for";
}

// A statement of a linked account number that the bank sends under another routing number
// says which routing numbers differ, and stores nothing.
TEST_F(ImportConsoleTest, AnotherRoutingNumberIsNamedAsTheMismatch) {
  std::string statement = Slurp(kSample);
  // The 17 characters are the tag's 8 and the 9 digits of the old routing number. The account
  // number stays as it was, so only the routing number differs from the link: 021000021 is
  // reported as ending 0021, and the linked 123456780 as ending 6780.
  statement.replace(statement.find("<BANKID>123456780"), 17, "<BANKID>021000021");
  std::string file = dir_.File("moved.lxo");
  std::ofstream(file, std::ios::binary) << statement;
  RunResult imported = Lorvanix("import '" + file + "'");
  EXPECT_EQ(imported.status, 2) << imported.out;
  EXPECT_NE(imported.err.find("The bank sent the checking account ending 7890 under the routing "
                              "number ending 0021, but the account of this company file linked "
                              "to that account number has the routing number ending 6780"),
            std::string::npos)
      << imported.err;
  // The fixture imports nothing, so a count of 0 shows that the refused statement left no rows
  // behind.
  EXPECT_NE(Lorvanix("downloaded Checking").out.find("0 downloaded transactions"),
            std::string::npos);
}

// The console as a bookkeeper meets it, one invocation per row: its exit status, what it says
// on standard output and on standard error, and whether the company file changed (or, for a
// file that is missing, whether anything was made). Every row runs on a fresh copy of one
// company file with two banks, linked accounts and an imported statement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// kUnchanged and kChanged look at the row's copy of the company file; kNotMade and kMade look at
// the path behind {missing}. A row has to pick the pair that fits the file it names, as the other
// one is not looked at.
enum class FileAfter {
  kUnchanged,  // the company data are as before
  kChanged,
  kNotMade,  // the missing company file and its folder are still missing
  kMade,     // the missing company file was made
};

// Rows fill the members by position and may stop after file, because the rest have defaults. A row
// that needs input must therefore write out answers and absent before it, as the terminal rows do
// with "" and {}.
struct Case {
  const char* what;
  std::vector<std::string> args;  // {company}, {missing}, {answers}, {sample}, {data}/FILE
  int status;
  std::vector<std::string> out;  // fragments standard output holds; none: it is empty
  std::vector<std::string> err;  // the same for standard error
  FileAfter file;
  std::string answers = "";              // the answers file's text, for {answers}
  std::vector<std::string> absent = {};  // fragments neither stream may hold
  std::string input = "";                // standard input (the terminal's answers)
};

const std::string kSample =
    std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/sample-statement.lxo";
const std::string kData = std::string(LX_TEST_DATA_DIR) + "/ofx";

// SetUp builds one company file through the console, Run starts the console once, and Check plays
// one row on a copy of that file.
class InvocationTest : public ::testing::Test {
 protected:
  // The steps depend on each other: sample makes the file that the rest refuse to work without, a
  // bank has to be recorded before an account is linked to it, and Checking is linked before the
  // import so that the statement finds its account. A failed assert ends SetUp, and GoogleTest
  // then skips the test's body.
  void SetUp() override {
    // The tables below rest on these values. River Bank holds two linked accounts, so its removal
    // speaks of 2 accounts; the numbers 7734519908 and 000444555666 show up as 9908 and 5666.
    // Lorvanix Sample Bank gets no --bid, and the list of banks shows 90000, its FID, as its BID.
    // Operating joins the six accounts of the sample, which makes the 7 that accounts counts.
    const std::vector<std::vector<std::string>> kBase = {
        {"sample"},
        {"bank", "add", "River Bank", "--url", "https://ofx.river.test/ofx", "--org", "RIVER",
         "--fid", "4321", "--bid", "19555"},
        {"bank", "add", "Lorvanix Sample Bank", "--url", "https://ofx.sample-bank.test/ofx",
         "--org", "Lorvanix Sample Bank", "--fid", "90000"},
        {"account", "add", "Operating", "--type", "checking"},
        {"account", "link", "Checking", "--bank", "Lorvanix Sample Bank", "--acctid", "1234567890",
         "--bankid", "123456780"},
        {"account", "link", "Savings", "--bank", "River Bank", "--acctid", "7734519908", "--bankid",
         "021000021"},
        {"account", "link", "Money Market", "--bank", "River Bank", "--acctid", "000444555666",
         "--bankid", "123456780"},
        {"--yes", "import", kSample},
    };
    for (const std::vector<std::string>& step : kBase) {
      std::vector<std::string> args{"--company", Base()};
      args.insert(args.end(), step.begin(), step.end());
      RunResult r = Run(args);
      ASSERT_EQ(r.status, 0) << step[0] << ": " << r.out << r.err;
    }
  }

  std::string Base() const { return dir_.File("base.lxc"); }
  std::string Settings() const { return dir_.File("settings"); }

  // Passes the arguments on as given, without adding --company, so that rows can leave it out,
  // repeat it or put it after the command. input becomes the console's standard input; when it is
  // empty, a question finds no answer there and is cancelled.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    std::string text;
    for (const std::string& a : args) text += " " + LxTest::Quote(a);
    return LxTest::RunLorvanix(dir_, text, input);
  }

  // Plays one row: lays out fresh files, fills in the marks, runs the console once, then compares
  // the status, both streams and the state of the file. The checks are EXPECTs, so one mismatch
  // does not hide the others, and the trace names the row in each failure message.
  void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    std::string company = dir_.File("case.lxc");
    // The folder nowhere is not created here, so {missing} is a path whose parent is absent too,
    // and a command that makes the file has to make the folder as well.
    std::string missing = dir_.File("nowhere/new.lxc");
    std::string answers = dir_.File("answers.txt");
    // Overwriting is needed from a test's second row on, since the copy of the row before is still
    // there and copy_file would throw.
    std::filesystem::copy_file(Base(), company, std::filesystem::copy_options::overwrite_existing);
    // The data access key travels beside the company file.
    std::filesystem::copy_file(Base() + ".key", company + ".key",
                               std::filesystem::copy_options::overwrite_existing);
    // Written for each row, even with no text, so that no answers are left over from the row
    // before. Binary mode keeps byte-order marks and CRLF as the row spells them. The temporary
    // stream closes at the end of the statement, before the console opens the file.
    std::ofstream(answers, std::ios::binary | std::ios::trunc) << c.answers;
    std::string before = LxTest::CompanyData(company, Settings());
    std::vector<std::string> args;
    for (std::string a : c.args) {
      // The first pair spells out its type because the element type of the list is deduced from
      // it; the braces after it have no type of their own.
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{company}", company},
                                        {"{missing}", missing},
                                        {"{answers}", answers},
                                        {"{sample}", kSample},
                                        {"{data}", kData}}) {
        if (size_t at = a.find(mark); at != std::string::npos) a.replace(at, mark.size(), value);
      }
      args.push_back(a);
    }
    RunResult r = Run(args, c.input);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // An empty list is a claim of its own: the stream has to be silent. Without this check, a row
    // listing nothing would pass whatever was printed.
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    }
    for (const std::string& fragment : c.out)
      EXPECT_NE(r.out.find(fragment), std::string::npos) << "stdout lacks: " << fragment << "\n"
                                                         << r.out;
    // The streams are joined so that one search covers a value shown on either.
    for (const std::string& fragment : c.absent)
      EXPECT_EQ((r.out + r.err).find(fragment), std::string::npos) << "shown: " << fragment;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    for (const std::string& fragment : c.err)
      EXPECT_NE(r.err.find(fragment), std::string::npos) << "stderr lacks: " << fragment << "\n"
                                                         << r.err;
    switch (c.file) {
      case FileAfter::kUnchanged:
        EXPECT_EQ(LxTest::CompanyData(company, Settings()), before);
        break;
      case FileAfter::kChanged:
        EXPECT_NE(LxTest::CompanyData(company, Settings()), before);
        break;
      case FileAfter::kNotMade:
        // Looking for the folder instead of the file also catches a command that made the folder
        // and then gave up.
        EXPECT_FALSE(std::filesystem::exists(dir_.File("nowhere")));
        break;
      case FileAfter::kMade:
        EXPECT_TRUE(std::filesystem::exists(missing));
        // The rows of one test share dir_, so what this row made has to go before the next.
        // Otherwise sample would meet the file that --create made, and the later row without
        // --company would fail on the folder.
        std::filesystem::remove_all(dir_.File("nowhere"));
        break;
    }
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(InvocationTest, HelpAndInvocationTouchNoFile) {
  // Fragments of the full command list, shared by the four rows that must print it. A leading line
  // break ties a fragment to the start of a line, so the same words inside a sentence do not
  // count.
  const std::vector<std::string> kList = {"usage: lorvanix [OPTIONS] COMMAND [ARGS]",
                                          "\n  bank remove         removes a bank",
                                          "\n  --company FILE  the company file to work on",
                                          "exit status: 0 everything was done, 1 done in part"};
  // Help wins over the rest of the call: bank add --help succeeds without a name or URL, and -h
  // behind --csv is still taken as help. With {missing} the status is 0 and no file is made.
  // Asking for help on frobnicate, on the other hand, is a wrong call: status 2, its message on
  // standard error and nothing on standard output.
  const Case kCases[] = {
      {"bare", {}, 0, kList, {}, FileAfter::kNotMade},
      {"-h", {"-h"}, 0, kList, {}, FileAfter::kNotMade},
      {"--help", {"--company", "{missing}", "--help"}, 0, kList, {}, FileAfter::kNotMade},
      {"help", {"help"}, 0, kList, {}, FileAfter::kNotMade},
      {"a command's --help opens nothing",
       {"--company", "{missing}", "bank", "add", "--help"},
       0,
       {"usage: lorvanix [OPTIONS] bank add NAME --url URL [--org ORG] [--fid FID] [--bid N] "
        "[--replace]\n",
        "  --replace    records a bank of that name again"},
       {},
       FileAfter::kNotMade},
      {"a command's --help among its arguments",
       {"--company", "{company}", "downloaded", "Checking", "--csv", "-h"},
       0,
       {"usage: lorvanix [OPTIONS] downloaded NAME", "  --unmatched   only those not matched"},
       {},
       FileAfter::kUnchanged},
      {"help COMMAND",
       {"help", "account", "link"},
       0,
       {"--move             moves the link"},
       {},
       FileAfter::kNotMade},
      {"help of a word with subcommands",
       {"help", "bank"},
       0,
       {"usage: lorvanix [OPTIONS] bank add", "usage: lorvanix [OPTIONS] bank remove NAME"},
       {},
       FileAfter::kNotMade},
      {"a word with subcommands explains each of them",
       {"--company", "{missing}", "account", "--help"},
       0,
       {"usage: lorvanix [OPTIONS] account add NAME --type TYPE\n",
        "usage: lorvanix [OPTIONS] account activate NAME\n"},
       {},
       FileAfter::kNotMade},
      {"online-lock names its contexts",
       {"online-lock", "--help"},
       0,
       {"  15 web-connect-import    importing a Web Connect file\n",
        "  16 direct-connect        going online by Direct Connect (the default)\n"},
       {},
       FileAfter::kNotMade},
      {"--version", {"--version"}, 0, {"lorvanix 1."}, {}, FileAfter::kNotMade},
      {"help of no command",
       {"help", "frobnicate"},
       2,
       {},
       {"lorvanix: no command frobnicate to explain"},
       FileAfter::kNotMade},
      {"unknown command",
       {"--company", "{company}", "frobnicate"},
       2,
       {},
       {"lorvanix: unknown command frobnicate\n", "lorvanix --help lists"},
       FileAfter::kUnchanged},
      {"a word without its subcommand",
       {"--company", "{company}", "bank"},
       2,
       {},
       {"lorvanix: bank needs one of add, remove, page\n",
        "usage: lorvanix [OPTIONS] bank remove NAME"},
       FileAfter::kUnchanged},
      {"a wrong subcommand",
       {"--company", "{company}", "account", "close", "Checking"},
       2,
       {},
       {"account needs one of add, link, unlink, colour, validate, deactivate, activate; \"close\" "
        "is not one"},
       FileAfter::kUnchanged},
      {"unknown option",
       {"--bogus", "start"},
       2,
       {},
       {"unknown option --bogus"},
       FileAfter::kNotMade},
  };
  for (const Case& c : kCases) Check(c);
}

TEST_F(InvocationTest, OnlyStartAndSampleMakeACompanyFileAndWrongCallsSayWhatWasWrong) {
  const std::vector<std::string> kNoFile = {"lorvanix: there is no company file ",
                                            "sample makes one with the sample accounts"};
  // Three rows make the file, and they differ in what they leave: accounts with --create reports
  // no accounts, while sample writes its company. Most of the wrong calls after them name a good
  // {company}, which shows that a refused call writes nothing to it. Where --company is given
  // twice, the row checks the first file.
  const Case kCases[] = {
      {"accounts on a missing file",
       {"--company", "{missing}", "accounts"},
       2,
       {},
       kNoFile,
       FileAfter::kNotMade},
      {"import on a missing file",
       {"--company", "{missing}", "import", "{sample}"},
       2,
       {},
       kNoFile,
       FileAfter::kNotMade},
      {"bank add on a missing file",
       {"--company", "{missing}", "bank", "add", "B", "--url", "https://b.test/"},
       2,
       {},
       {"there is no company file", "--create lets bank add make it"},
       FileAfter::kNotMade},
      {"online-lock on a missing file",
       {"--company", "{missing}", "online-lock"},
       2,
       {},
       kNoFile,
       FileAfter::kNotMade},
      {"--create makes it",
       {"--company", "{missing}", "--create", "accounts"},
       0,
       {"The company file has no accounts"},
       {},
       FileAfter::kMade},
      {"sample makes it",
       {"--company", "{missing}", "sample"},
       0,
       {"Sample company written"},
       {},
       FileAfter::kMade},
      {"start makes it",
       {"--company", "{missing}", "start"},
       0,
       {"  online_signup\n"},
       {},
       FileAfter::kMade},
      {"no --company",
       {"accounts"},
       2,
       {},
       {"accounts needs the company file: --company FILE"},
       FileAfter::kNotMade},
      {"a second --company",
       {"--company", "{company}", "--company", "{missing}", "accounts"},
       2,
       {},
       {"lorvanix: --company is given twice"},
       FileAfter::kUnchanged},
      {"a value missing",
       {"--company", "{company}", "--answers"},
       2,
       {},
       {"--answers needs a value"},
       FileAfter::kUnchanged},
      {"an extra argument",
       {"--company", "{company}", "accounts", "extra"},
       2,
       {},
       {"accounts takes no arguments; \"extra\" is not one", "usage: lorvanix [OPTIONS] accounts"},
       FileAfter::kUnchanged},
      {"one argument too many",
       {"--company", "{company}", "import", "{sample}", "again"},
       2,
       {},
       {"too many arguments for import: \"again\""},
       FileAfter::kUnchanged},
      {"an option of lorvanix after the command",
       {"--company", "{company}", "downloaded", "Checking", "--company", "{company}"},
       2,
       {},
       {"--company is an option of lorvanix itself: give it before the command"},
       FileAfter::kUnchanged},
      {"an option given twice",
       {"--company", "{company}", "downloaded", "Checking", "--to", "2026-12-01", "--to",
        "2026-12-02"},
       2,
       {},
       {"--to is given twice"},
       FileAfter::kUnchanged},
      {"an unknown option of the command",
       {"--company", "{company}", "downloaded", "Checking", "--bogus"},
       2,
       {},
       {"unknown option --bogus of downloaded", "usage: lorvanix [OPTIONS] downloaded NAME"},
       FileAfter::kUnchanged},
      {"an unknown bank",
       {"--company", "{company}", "outbox", "Nope"},
       2,
       {},
       {"lorvanix: no online bank named Nope\n", "lorvanix banks lists the banks"},
       FileAfter::kUnchanged},
      {"an unknown account",
       {"--company", "{company}", "downloaded", "Nobody"},
       2,
       {},
       {"no account named Nobody"},
       FileAfter::kUnchanged},
      {"an unknown context",
       {"--company", "{company}", "online-lock", "picnic"},
       2,
       {},
       {"unknown context picnic", "online-lock --help names the contexts"},
       FileAfter::kUnchanged},
  };
  for (const Case& c : kCases) Check(c);
}

// What would overwrite or drop something is refused with status 2 unless the call says so:
// --replace for a recorded bank, --move for a link, an answer of Yes for unlink and bank remove. A
// refusal leaves the company data unchanged.
TEST_F(InvocationTest, BanksAndLinksRefuseWhatWouldBeLostAndAskBeforeRemoving) {
  // Options left out with --replace keep their recorded values: the row with a new URL and --fid
  // 4322 reports those two changes and none of ORG, and the old URL alone counts as no change.
  // Buttons are numbered from 1, so 1 answers Yes and 2 answers No. One terminal row types two
  // empty lines and then No: an empty line makes the console ask again and is not taken as Yes.
  // Adding checking fails because the name is compared with Checking without regard to case.
  const Case kCases[] = {
      {"a bank recorded already",
       {"--company", "{company}", "bank", "add", "River Bank", "--url", "https://other.test/"},
       2,
       {},
       {"a bank named River Bank is recorded already (BID 19555, URL https://ofx.river.test/ofx)",
        "--replace records it again"},
       FileAfter::kUnchanged},
      {"--replace says what changed",
       {"--company", "{company}", "bank", "add", "River Bank", "--url", "https://ofx.river2.test/",
        "--fid", "4322", "--replace"},
       0,
       {"Replaced the bank River Bank (BID 19555): URL https://ofx.river.test/ofx -> "
        "https://ofx.river2.test/; FID 4321 -> 4322.\n"},
       {},
       FileAfter::kChanged},
      {"--replace with the same values",
       {"--company", "{company}", "bank", "add", "River Bank", "--url",
        "https://ofx.river.test/ofx", "--replace"},
       0,
       {"recorded with these values already; nothing changed"},
       {},
       FileAfter::kUnchanged},
      {"a BID another bank has",
       {"--company", "{company}", "bank", "add", "Lake Bank", "--url", "https://lake.test/",
        "--bid", "19555"},
       2,
       {},
       {"BID 19555 belongs to River Bank"},
       FileAfter::kUnchanged},
      {"a number another account holds",
       {"--company", "{company}", "account", "link", "Operating", "--bank", "River Bank",
        "--acctid", "7734519908", "--bankid", "021000021"},
       2,
       {},
       {"the account number ending 9908 at River Bank is linked to the account Savings already",
        "--move moves the link from Savings to Operating"},
       FileAfter::kUnchanged},
      {"--move moves the link",
       {"--company", "{company}", "account", "link", "Operating", "--bank", "River Bank",
        "--acctid", "7734519908", "--bankid", "021000021", "--move"},
       0,
       {"Moved the link of the account number ending 9908 at River Bank from Savings to "
        "Operating.\n"},
       {},
       FileAfter::kChanged},
      {"unlink asks, and Yes unlinks",
       {"--company", "{company}", "--yes", "account", "unlink", "Savings"},
       0,
       {"[Unlink Account]\n  Unlink Savings from River Bank (account number ending 9908)?",
        "> Yes\n", "Unlinked Savings from River Bank; it is no longer an online account.\n"},
       {},
       FileAfter::kChanged},
      {"unlink answered No",
       {"--company", "{company}", "--answers", "{answers}", "account", "unlink", "Savings"},
       2,
       {"> No\n"},
       {"lorvanix: Savings stays linked; nothing was changed"},
       FileAfter::kUnchanged,
       "No\n"},
      {"unlink without an answer",
       {"--company", "{company}", "account", "unlink", "Savings"},
       2,
       {"[Unlink Account]"},
       {"no answer for [Unlink Account] (input ended): cancelled", "Savings stays linked"},
       FileAfter::kUnchanged},
      {"unlink at the terminal: Enter alone does not say Yes",
       {"--company", "{company}", "account", "unlink", "Savings"},
       2,
       {">   type a button's text or number\n", "> "},
       {"Savings stays linked; nothing was changed"},
       FileAfter::kUnchanged,
       "",
       {},
       "\n\nNo\n"},
      {"unlink at the terminal answered with the button's number",
       {"--company", "{company}", "account", "unlink", "Savings"},
       0,
       {"Unlinked Savings from River Bank"},
       {},
       FileAfter::kChanged,
       "",
       {},
       "1\n"},
      {"unlink of an account that is not online",
       {"--company", "{company}", "--yes", "account", "unlink", "Fuel Card"},
       2,
       {},
       {"Fuel Card is not an online account; nothing to unlink"},
       FileAfter::kUnchanged},
      {"bank remove asks, and Yes removes",
       {"--company", "{company}", "--yes", "bank", "remove", "River Bank"},
       0,
       {"[Remove Bank]", "    Savings (savings, number ending 9908)\n",
        "    Money Market (money market, number ending 5666)\n",
        "Removed the bank River Bank; 2 accounts are no longer online.\n"},
       {},
       FileAfter::kChanged},
      {"bank remove answered with the number of No",
       {"--company", "{company}", "--answers", "{answers}", "bank", "remove", "River Bank"},
       2,
       {"> No\n"},
       {"the bank River Bank stays; nothing was changed"},
       FileAfter::kUnchanged,
       "2\n"},
      {"bank remove of an unknown bank",
       {"--company", "{company}", "--yes", "bank", "remove", "Lake Bank"},
       2,
       {},
       {"no online bank named Lake Bank"},
       FileAfter::kUnchanged},
      {"an account type that is not one",
       {"--company", "{company}", "account", "add", "Spare", "--type", "brokerage"},
       2,
       {},
       {"unknown account type brokerage; the types are checking, savings"},
       FileAfter::kUnchanged},
      {"an account name taken",
       {"--company", "{company}", "account", "add", "checking", "--type", "savings"},
       2,
       {},
       {"an account named checking exists already"},
       FileAfter::kUnchanged},
      {"a link to a bank not recorded",
       {"--company", "{company}", "account", "link", "Fuel Card", "--bank", "Lake Bank", "--acctid",
        "1"},
       2,
       {},
       {"no online bank named Lake Bank", "lorvanix bank add records one"},
       FileAfter::kUnchanged},
  };
  // The order of the rows carries no meaning, since Check starts each from a new copy of base.lxc:
  // River Bank is there again after the row that removed it, and Savings is linked again after an
  // unlink.
  for (const Case& c : kCases) Check(c);
}

// accounts only reads: a settings folder named for the first time is not made for it.
TEST_F(InvocationTest, AListingMakesNoSettingsFolder) {
  const std::string fresh = dir_.File("fresh-settings");
  // Calls RunLorvanix directly because Run has no parameter for the settings folder. It works on
  // base.lxc itself and not on a copy, which a command that only reads allows.
  RunResult r =
      LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Base()) + " accounts", "", fresh);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Checking"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

// The three exit statuses of an import stand side by side here: 0 when it went through, even with
// nothing new; 1 when one statement found its account and another did not; 2 when nothing was
// imported.
TEST_F(InvocationTest, ListingsAndImportsSayWhatTheyDidWithTheirExitStatus) {
  // Both ends of a date range count: from 12/05 to 12/15 the rows of both days are shown. Their
  // amounts, -63.18 and -7.50, make -70.68, so the other two of the 4 rows bring -600.00 to the
  // total of -670.68. The two date forms may be mixed in one call, and 2026-02-30 is refused
  // although it has the right shape. As comma-separated values, the memo with a comma in it is
  // quoted, or it would split into two fields.
  const Case kCases[] = {
      {"accounts",
       {"--company", "{company}", "accounts"},
       0,
       {"Account         Type            Online  Bank\n"
        "Checking        checking        yes     Lorvanix Sample Bank\n"
        "Savings         savings         yes     River Bank\n"
        "Money Market    money market    yes     River Bank\n"
        "Business Visa   credit card     no\n",
        "Operating       checking        no\n7 accounts.\n"},
       {},
       FileAfter::kUnchanged},
      {"banks",
       {"--company", "{company}", "banks"},
       0,
       {"River Bank (BID 19555)\n  URL       https://ofx.river.test/ofx\n  ORG       RIVER\n"
        "  FID       4321\n  services  online banking\n"
        "  accounts  Savings (savings, number ending 9908)\n"
        "            Money Market (money market, number ending 5666)\n",
        "Lorvanix Sample Bank (BID 90000)\n"},
       {},
       FileAfter::kUnchanged},
      {"downloaded",
       {"--company", "{company}", "downloaded", "Checking"},
       0,
       {"Date         Amount  Type            Check  Payee                  Memo                "
        "State\n12/01/2026  2450.00  direct deposit         Northwind Payroll      Salary December"
        "     Unmatched\n12/03/2026  -850.00  check           1042   Harbor Street Rentals  Rent, "
        "check 1042    Unmatched\n",
        "\n7 downloaded transactions, total 930.59.\n"},
       {},
       FileAfter::kUnchanged},
      {"downloaded in a date range",
       {"--company", "{company}", "downloaded", "Checking", "--unmatched", "--from", "2026-12-05",
        "--to", "12/15/2026"},
       0,
       {"12/05/2026   -63.18  point of sale", "12/15/2026    -7.50  service charge",
        "4 of 7 downloaded transactions shown, total -670.68.\n"},
       {},
       FileAfter::kUnchanged},
      {"downloaded as comma-separated values",
       {"--company", "{company}", "downloaded", "Checking", "--csv"},
       0,
       {"date,amount,type,check,payee,memo,state\n"
        "2026-12-01,2450.00,direct deposit,,Northwind Payroll,Salary December,Unmatched\n"
        "2026-12-03,-850.00,check,1042,Harbor Street Rentals,\"Rent, check 1042\",Unmatched\n"},
       {},
       FileAfter::kUnchanged},
      {"a date that is not one",
       {"--company", "{company}", "downloaded", "Checking", "--from", "2026-02-30"},
       2,
       {},
       {"--from takes a date as YYYY-MM-DD or MM/DD/YYYY, not \"2026-02-30\""},
       FileAfter::kUnchanged},
      {"dates the wrong way round",
       {"--company", "{company}", "downloaded", "Checking", "--from", "2026-12-20", "--to",
        "2026-12-01"},
       2,
       {},
       {"--from is after --to"},
       FileAfter::kUnchanged},
      {"an import with nothing new (the account's download information is written again)",
       {"--company", "{company}", "--yes", "import", "{sample}"},
       0,
       {"no new transactions"},
       {},
       FileAfter::kChanged},
      {"an import refused whole",
       {"--company", "{company}", "--yes", "import", "{data}/not_ofx.html"},
       2,
       {"read the file your financial institution sent.", "Error Code: OL-222"},
       {"lorvanix: nothing of ", "not_ofx.html was imported: the file is not an OFX file (340)\n",
        "The file is not an OFX file; nothing was imported."},
       FileAfter::kUnchanged},
      {"an import done in part",
       {"--company", "{company}", "--yes", "import", "{data}/wc_two_statements.ofx"},
       1,
       {"in part", "Statement for account ...5666\n     3 transactions downloaded",
        "Statement for account ...2333\n     No account of this company file is linked",
        "lorvanix: lorvanix account link ACCOUNT --bank BANK --acctid NUMBER"},
       {"was done in part: no account of the company file is linked to the statement's account "
        "(343); the summary above names each statement"},
       FileAfter::kChanged},
      {"an import of no file",
       {"--company", "{company}", "import", "{data}/no_such.ofx"},
       2,
       {},
       {"there is no file "},
       FileAfter::kUnchanged},
  };
  // The import done in part depends on SetUp: the statement for ...5666 finds Money Market, linked
  // there, while no linked number ends in 2333. The second import of the sample finds nothing new
  // because SetUp imported the same file.
  for (const Case& c : kCases) Check(c);
}

TEST_F(InvocationTest, AnswersFilesAreReadAsTheTerminalReadsAndEchoedSafely) {
  const std::vector<std::string> kRemove = {"--company", "{company}", "--answers", "{answers}",
                                            "bank",      "remove",    "River Bank"};
  // The absent fragment 4321 is also the FID that SetUp gives River Bank, so the PIN row would
  // fail as well if the question came to show the FID. The control-character row expects a
  // backslash and x1b as plain text and rules out the raw bytes; the Yes between them does not
  // count as an answer. Of 5000 characters 200 are shown, followed by three dots. Neither the
  // byte-order mark nor the carriage return behind the 1 keeps it from choosing Yes.
  const Case kCases[] = {
      {"a button by its number, a byte-order mark and CRLF",
       kRemove,
       0,
       {"> Yes\n", "Removed the bank River Bank"},
       {},
       FileAfter::kChanged,
       "\xEF\xBB\xBF# the question of bank remove\r\n\r\n1\r\n"},
      {"a button by its text in any case",
       kRemove,
       0,
       {"> Yes\n"},
       {},
       FileAfter::kChanged,
       "yes\n"},
      {"a line that fits no button, then none left",
       kRemove,
       2,
       {"> (no answer)\n"},
       {"answers.txt line 1 (Maybe) does not answer [Remove Bank]",
        "no answer left for [Remove Bank]: cancelled", "nothing was changed"},
       FileAfter::kUnchanged,
       "Maybe\n"},
      {"a field's value is not echoed",
       kRemove,
       2,
       {"> (no answer)\n"},
       {"line 2 (PIN=...) does not answer [Remove Bank]"},
       FileAfter::kUnchanged,
       "# a PIN for a question that has no PIN\nPIN=4321\n",
       {"4321"}},
      {"control characters are escaped",
       kRemove,
       2,
       {"> (no answer)\n"},
       {"line 1 (\\x1b[2JYes\\x07) does not answer"},
       FileAfter::kUnchanged,
       "\x1b[2JYes\x07\n",
       {"\x1b", "\x07"}},
      {"a long line is cut",
       kRemove,
       2,
       {"> (no answer)\n"},
       {"line 1 (" + std::string(200, 'x') + "...) does not answer"},
       FileAfter::kUnchanged,
       std::string(5000, 'x') + "\n"},
      {"--yes answers what the file leaves",
       {"--company", "{company}", "--yes", "--answers", "{answers}", "bank", "remove",
        "River Bank"},
       0,
       {"> Yes\n"},
       {},
       FileAfter::kChanged,
       "# nothing\n"},
      {"an answers file that cannot be read",
       {"--company", "{company}", "--answers", "{missing}", "accounts"},
       2,
       {},
       {"cannot read the answers file", ": No such file or directory"},
       FileAfter::kUnchanged},
      {"a folder given as the answers file",
       {"--company", "{company}", "--answers", "{data}", "accounts"},
       2,
       {},
       {"is a folder, not a file of answers"},
       FileAfter::kUnchanged},
  };
  // The last two rows run accounts, which asks nothing, and still end with status 2: an answers
  // file that cannot be used stops the call whether or not an answer is needed.
  for (const Case& c : kCases) Check(c);
}

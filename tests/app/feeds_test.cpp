// The console's bank-feeds exchange as a user runs it: documents of accounts holding imported
// statements pass another parser and read back as written; front-end documents are parsed by
// their command; hostile and broken files are refused with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunLorvanix;
using LxTest::RunResult;

const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";
std::string Ofx(const std::string& name) { return std::string(LX_TEST_DATA_DIR) + "/ofx/" + name; }

class FeedsConsoleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run({"sample"}).status, 0);
    ASSERT_EQ(Run({"bank", "add", "Sample Bank", "--url", "https://127.0.0.1:9/ofx"}).status, 0);
    ASSERT_EQ(Run({"account", "link", "Checking", "--bank", "Sample Bank", "--acctid", "1234567890",
                   "--bankid", "123456780"})
                  .status,
              0);
    ASSERT_EQ(Run({"account", "link", "Savings", "--bank", "Sample Bank", "--acctid",
                   "DE0011223344", "--bankid", "30020900"})
                  .status,
              0);
    ASSERT_EQ(Run({"account", "link", "Business Visa", "--bank", "Sample Bank", "--acctid",
                   "4111222233334444"})
                  .status,
              0);
    for (const std::string& file : {kSample, Ofx("charset_1252.ofx"), Ofx("wc_card_xml.ofx")}) {
      RunResult imported = Run({"--yes", "import", file});
      ASSERT_EQ(imported.status, 0) << file << imported.out << imported.err;
    }
  }

  RunResult Run(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }

  std::string Save(const std::string& name, const std::string& bytes) {
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  int Xmllint(const std::string& path) {
    return std::system(("xmllint --noout " + LxTest::Quote(path) + " 2>/dev/null").c_str());
  }

  LxTest::TempDir dir_;
};

TEST_F(FeedsConsoleRunTest, DocumentsOfImportedAccountsPassAnotherParserAndReadBackAsWritten) {
  for (const char* account : {"Checking", "Savings", "Business Visa"}) {
    for (const char* which : {"workflow", "accounts", "register", "candidates", "aliases"}) {
      SCOPED_TRACE(std::string(account) + " " + which);
      RunResult written = Run({"feeds", account, "--xml", which});
      ASSERT_EQ(written.status, 0) << written.err;
      EXPECT_EQ(written.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
      std::string path = Save("doc.xml", written.out);
      EXPECT_EQ(Xmllint(path), 0);
      RunResult read = Run({"feeds", account, "--parse", path});
      EXPECT_EQ(read.status, 0) << read.out << read.err;
      EXPECT_NE(read.out.find(", as written\n"), std::string::npos) << read.out;
      EXPECT_EQ(read.out.find("read \""), std::string::npos) << read.out;
    }
  }
  RunResult savings = Run({"feeds", "Savings", "--xml"});
  EXPECT_NE(savings.out.find("<Payee>Caf\xC3\xA9 Z\xC3\xBCrich</Payee>"), std::string::npos)
      << savings.out;
  RunResult checking =
      Run({"feeds", "Checking", "--parse", Save("c.xml", Run({"feeds", "Checking", "--xml"}).out)});
  EXPECT_NE(checking.out.find("OLBData: 7 rows, as written\n"), std::string::npos) << checking.out;
}

TEST_F(FeedsConsoleRunTest, FrontEndDocumentsAreParsedByTheirCommand) {
  std::string transaction =
      Save("t.xml",
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><T><LXSrcTransaction><SrcName>Caf\xE9"
           "</SrcName></LXSrcTransaction><LXTargetTransaction><TargetAmount>3.00</TargetAmount>"
           "</LXTargetTransaction></T>");
  RunResult read =
      Run({"feeds", "Checking", "--parse", transaction, "--command", "CreateTransaction"});
  EXPECT_EQ(read.status, 0) << read.out << read.err;
  EXPECT_NE(read.out.find("document: ParseTransaction\n"), std::string::npos);
  EXPECT_NE(read.out.find("  SrcName = Caf\xC3\xA9\n"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("  TargetAmount = 3.00\n"), std::string::npos);
  EXPECT_NE(read.out.find("result: 0\n"), std::string::npos);

  RunResult refused =
      Run({"feeds", "Checking", "--parse", Save("s.xml", "<T><LXSrcTransaction/></T>")});
  EXPECT_EQ(refused.status, 2);  // refused: nothing was changed
  EXPECT_NE(refused.out.find("result: -131 Error: Cannot Create New LXTransaction from XML\n"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("log: Invalid Number of Target Transaction Nodes\n"),
            std::string::npos);
}

TEST_F(FeedsConsoleRunTest, HostileAndBrokenFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* says;
  };
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<a>";
  for (int i = 0; i < 200; ++i) deep += "</a>";
  const Case kCases[] = {
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", 2,
       "log: XML parsing error: A document type declaration is not accepted.\n"},
      {"deep", deep, 2, "log: XML parsing error: The document nests elements more than 64 deep.\n"},
      {"not UTF-8", "<r>\xE9</r>", 2, "the bytes are not UTF-8"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><r/>", 2,
       "the encoding x-none is not known"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunResult r = Run({"feeds", "Checking", "--parse", Save("bad.xml", c.bytes)});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
  EXPECT_NE(Run({"feeds", "Nobody", "--xml"}).err.find("no account named Nobody"),
            std::string::npos);
  EXPECT_NE(Run({"feeds", "Checking", "--xml", "nothing"}).err.find("no bank-feeds document"),
            std::string::npos);
  EXPECT_NE(Run({"feeds", "Checking", "--parse", dir_.File("missing.xml")}).err.find("cannot read"),
            std::string::npos);
  EXPECT_NE(Run({"feeds", "Checking", "--xml", "--parse", "x"}).err.find("not both"),
            std::string::npos);
}

TEST_F(FeedsConsoleRunTest, TheLoadedModelIsListedAsTablesAndFollowsTheRegister) {
  RunResult before = Run({"feeds", "Checking", "--model"});
  ASSERT_EQ(before.status, 0) << before.err;
  // The sample's December register: six transactions, all inside the match window; five of
  // them pair with a downloaded row.
  for (const char* title : {"downloaded transactions (7 rows)\n", "match candidates (6 rows)\n",
                            "register (6 rows)\n", "pairs (5 rows)\n"})
    EXPECT_NE(before.out.find(title), std::string::npos) << title << before.out;
  EXPECT_NE(before.out.find("Harbor Street Rentals"), std::string::npos) << before.out;
  ASSERT_EQ(Run({"register", "Checking", "--add", "--date", "2026-11-30", "--amount", "-850",
                 "--payee", "Harbor Street Rentals", "--number", "1042"})
                .status,
            0);
  ASSERT_EQ(Run({"register", "Checking", "--add", "--date", "2025-01-02", "--amount", "-5"}).status,
            0);
  RunResult after = Run({"feeds", "Checking", "--model"});
  ASSERT_EQ(after.status, 0) << after.err;
  // The old transaction is in the register, outside the match window.
  EXPECT_NE(after.out.find("match candidates (7 rows)\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find("register (8 rows)\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find("1042"), std::string::npos) << after.out;
}

}  // namespace

namespace {

std::string Transaction(const std::string& type, const std::string& date, const std::string& amount,
                        const std::string& payee, const std::string& memo) {
  return "<LXTransaction><LXSrcTransaction><LXTransactionType>" + type +
         "</LXTransactionType><SrcDate>" + date + "</SrcDate><SrcAmount>" + amount +
         "</SrcAmount><SrcName>" + payee + "</SrcName><SrcMemo>" + memo +
         "</SrcMemo></LXSrcTransaction><LXTargetTransaction><TargetAmount>" + amount +
         "</TargetAmount><TargetPayment>0.00</TargetPayment><TargetType>USER</TargetType>"
         "</LXTargetTransaction></LXTransaction>";
}

}  // namespace

TEST_F(FeedsConsoleRunTest, TheReviewShowsMatchesAndPartialMatchesAndAcceptsEachRowOnce) {
  RunResult review = Run({"feeds", "Checking"});
  ASSERT_EQ(review.status, 0) << review.err;
  EXPECT_NE(review.out.find("matched (5 rows)\n"), std::string::npos) << review.out;
  EXPECT_NE(review.out.find("amount, check, payee, date 0 days apart"), std::string::npos)
      << review.out;
  EXPECT_NE(review.out.find("unmatched (2 rows)\n"), std::string::npos) << review.out;
  // Rows in date order: the rent of 11/30 before the salary of 12/01.
  EXPECT_LT(review.out.find("11/30/2026"), review.out.find("12/01/2026")) << review.out;

  // Two fees of the same amount within two weeks: in the advanced mode the bank's fee is linked
  // to both as a partial match.
  for (const char* date : {"2026-12-14", "2026-12-17"})
    ASSERT_EQ(Run({"register", "Checking", "--add", "--date", date, "--amount", "-7.50"}).status,
              0);
  ASSERT_EQ(Run({"feeds-mode", "advanced"}).status, 0);
  RunResult partial = Run({"feeds", "Checking"});
  EXPECT_NE(partial.out.find("partly matched (2 rows)\n"), std::string::npos) << partial.out;
  // The advanced mode stops scoring once a pair is sure: only the rules that scored are named.
  EXPECT_NE(partial.out.find("11000000  amount, check\n"), std::string::npos) << partial.out;
  EXPECT_NE(partial.out.find("10100000  amount, payee\n"), std::string::npos) << partial.out;
  ASSERT_EQ(Run({"feeds-mode", "classic"}).status, 0);

  std::string before = Run({"register", "Checking"}).out;
  RunResult accepted = Run({"feeds", "Checking", "--accept", "4"});
  EXPECT_EQ(accepted.status, 0) << accepted.out << accepted.err;
  EXPECT_NE(accepted.out.find("result: 0\n"), std::string::npos) << accepted.out;
  EXPECT_EQ(accepted.out.find("Harbor Street Rentals"), std::string::npos) << accepted.out;
  RunResult again = Run({"feeds", "Checking", "--accept", "4"});
  EXPECT_EQ(again.status, 2) << again.out;
  EXPECT_NE(again.err.find("the command was refused (result -116)"), std::string::npos)
      << again.err;
  // The register keeps its transactions and amounts; the rent is now cleared as downloaded.
  std::string after = Run({"register", "Checking"}).out;
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
            std::count(before.begin(), before.end(), '\n'));
  EXPECT_NE(after.find("matched"), std::string::npos) << after;
  RunResult rows = Run({"downloaded", "Checking"});
  EXPECT_NE(rows.out.find("Rent, check 1042    Matched"), std::string::npos) << rows.out;

  // A hand match of another amount is refused and changes nothing.
  RunResult wrong = Run({"feeds", "Checking", "--match", "9", "--to", "3"});
  EXPECT_EQ(wrong.status, 2) << wrong.out;
  EXPECT_EQ(Run({"register", "Checking"}).out, after);
}

TEST_F(FeedsConsoleRunTest, RecordedTransactionsLandInTheRegisterAndRefusalsSayWhy) {
  std::string file =
      Save("record.xml",
           "<LXTransactions>" +
               Transaction("Check", "12/20/2026", "42.50", "Harbor Street Rentals", "Key deposit") +
               Transaction("Deposit", "12/21/2026", "120.00", "", "Refund from the bank") +
               Transaction("Check", "12/40/2026", "10.00", "", "never") + "</LXTransactions>");
  RunResult recorded = Run({"feeds", "Checking", "--record-document", file});
  EXPECT_EQ(recorded.status, 1) << recorded.out << recorded.err;  // done in part
  EXPECT_NE(recorded.out.find("transaction 1: recorded "), std::string::npos) << recorded.out;
  EXPECT_NE(recorded.out.find("transaction 2: recorded "), std::string::npos) << recorded.out;
  EXPECT_NE(recorded.out.find("transaction 3: refused: -141 "), std::string::npos) << recorded.out;
  // Each refusal names the value it could not take.
  struct Refused {
    std::string document;
    const char* reason;
  };
  const Refused kRefused[] = {
      {Transaction("Check", "12/40/2026", "10.00", "", "never"),
       "-141 Error: NewTransactionDateFormat (SrcDate \"12/40/2026\" is not a date"},
      {Transaction("Check", "12/20/2026", "10.005", "", "never"),
       "-154 Error: Target amount not valid (SrcAmount \"10.005\" has more than two decimals"},
      {Transaction("Check", "12/20/2026", "10.00", "Nobody Known", "never"),
       "-132 An unknown Lorvanix name was used. (no name \"Nobody Known\" in the names list)"},
  };
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.reason);
    RunResult one = Run({"feeds", "Checking", "--record-document", Save("one.xml", r.document)});
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.out.find(std::string("transaction 1: refused: ") + r.reason), std::string::npos)
        << one.out;
  }
  RunResult reg = Run({"register", "Checking"});
  EXPECT_NE(reg.out.find("Key deposit"), std::string::npos) << reg.out;
  // The number printed is the transaction's, as the register lists it.
  const std::string mark = "transaction 1: recorded as transaction ";
  size_t at = recorded.out.find(mark);
  ASSERT_NE(at, std::string::npos) << recorded.out;
  std::string number = recorded.out.substr(at + mark.size());
  number = number.substr(0, number.find('\n'));
  std::string row = std::string(6 - std::min<size_t>(6, number.size()), ' ') + number + "  ";
  size_t line = reg.out.find("\n" + row);
  ASSERT_NE(line, std::string::npos) << reg.out;
  EXPECT_NE(reg.out.substr(line, reg.out.find('\n', line + 1) - line).find("Key deposit"),
            std::string::npos)
      << reg.out;
  EXPECT_NE(reg.out.find("-42.50"), std::string::npos) << reg.out;
  EXPECT_NE(reg.out.find("Refund from the bank"), std::string::npos) << reg.out;
  EXPECT_EQ(reg.out.find("never"), std::string::npos) << reg.out;

  RunResult none = Run(
      {"feeds", "Checking", "--record-document", Save("bad.xml", "<T><LXSrcTransaction/></T>")});
  EXPECT_EQ(none.status, 2);
}

TEST_F(FeedsConsoleRunTest, ClassesAddedAtTheConsoleReachTheFrontEndsCommands) {
  EXPECT_EQ(Run({"classes", "--add", "Region", "--add", "Region:East"}).status, 0);
  EXPECT_EQ(Run({"classes", "--add", "Archive", "--hide", "Archive"}).status, 0);
  RunResult orphan = Run({"classes", "--add", "Nowhere:West"});
  EXPECT_EQ(orphan.status, 2) << orphan.out << orphan.err;
  EXPECT_NE(orphan.err.find("add it first"), std::string::npos) << orphan.err;
  EXPECT_EQ(Run({"classes", "--add", "Region"}).status, 2);  // there already
  RunResult listed = Run({"classes"});
  EXPECT_NE(listed.out.find("  Region\n    East\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("Archive (hidden)"), std::string::npos) << listed.out;

  RunResult classes = Run({"feeds", "Checking", "--run", "GetLXClasses"});
  EXPECT_EQ(classes.status, 0) << classes.out << classes.err;
  EXPECT_NE(classes.out.find("<LongName>Region:East</LongName>"), std::string::npos) << classes.out;
  EXPECT_EQ(classes.out.find("Archive"), std::string::npos) << classes.out;
  RunResult special =
      Run({"feeds", "Checking", "--run", "GetLXAccountSpecialType", "--value", "Nowhere"});
  EXPECT_EQ(special.status, 2);
  EXPECT_NE(special.out.find("An unknown Lorvanix account was used."), std::string::npos)
      << special.out;
  RunResult registers = Run({"--yes", "feeds", "Checking", "--run", "OpenRegisters"});
  EXPECT_EQ(registers.status, 0) << registers.err;
  EXPECT_NE(registers.out.find("[Register]\n  Register of Checking\n"), std::string::npos)
      << registers.out;
  RunResult unknown = Run({"feeds", "Checking", "--run", "NoSuchCommand"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("has no command NoSuchCommand"), std::string::npos) << unknown.err;
  // A command of the table whose answer is -103 says so with its text.
  RunResult retired = Run({"feeds", "Checking", "--run", "ReadAllAliases"});
  EXPECT_EQ(retired.status, 2);
  EXPECT_NE(retired.out.find("An unexpected error occurred.\nresult: -103"), std::string::npos)
      << retired.out << retired.err;
  EXPECT_EQ(retired.err.find("has no command"), std::string::npos) << retired.err;
}

// The OFX reader on its own: typed results, the flaws of banks' files it reads through, the
// statements it refuses, chunked input, and the trees it hands on for other aggregates.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ofx_test_support.h"

namespace {

using Ofx::IssueKind;
using OfxTest::Describe;
using OfxTest::IssuesOf;

std::string SgmlHeader(const char* encoding = "USASCII", const char* charset = "1252") {
  return std::string("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:") +
         encoding + "\nCHARSET:" + charset +
         "\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
}

std::string SignOn() {
  return "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
         "<DTSERVER>20240102\n<LANGUAGE>ENG\n</SONRS></SIGNONMSGSRSV1>\n";
}

std::string Tx(const std::string& fitId, const std::string& body = "<TRNAMT>-1.00\n") {
  return "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240102\n" + body + "<FITID>" + fitId +
         "\n</STMTTRN>\n";
}

std::string BankStatement(const std::string& transactions,
                          const std::string& acctId = "000123456789") {
  return "<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
         "<CURDEF>USD\n<BANKACCTFROM>\n<BANKID>123456780\n<ACCTID>" +
         acctId +
         "\n<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n<BANKTRANLIST>\n<DTSTART>20240101\n"
         "<DTEND>20240131\n" +
         transactions + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n";
}

std::string Document(const std::string& messageSets, const std::string& header = SgmlHeader()) {
  return header + "<OFX>\n" + SignOn() + messageSets + "</OFX>\n";
}

std::string BankDocument(const std::string& statements, const std::string& header = SgmlHeader()) {
  return Document("<BANKMSGSRSV1>\n" + statements + "</BANKMSGSRSV1>\n", header);
}

// Collects what a streaming reader hands on, the way ReadBuffer does.
class Gather : public Ofx::Handler {
 public:
  void OnHeader(const Ofx::Header& header) override { result.header = header; }
  void OnSignOn(const Ofx::SignOnResponse& signOn) override {
    result.signOns.push_back(signOn);
    events.push_back("signon");
  }
  void OnStatement(Ofx::Statement statement) override {
    events.push_back("statement " + std::to_string(statement.number));
    result.statements.push_back(std::move(statement));
  }
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    events.push_back(aggregate.Name() + "@" + std::string(messageSet) +
                     (aggregate.Incomplete() ? " incomplete" : ""));
    aggregates.push_back(aggregate);
  }

  Ofx::ReadResult result;
  std::vector<std::string> events;
  std::vector<Ofx::Element> aggregates;
};

Ofx::ReadResult ReadInChunks(const std::string& data, size_t chunk,
                             Ofx::ReaderOptions options = {}) {
  Gather gather;
  Ofx::Reader reader(gather, options);
  for (size_t at = 0; at < data.size(); at += chunk) {
    reader.Feed(data.data() + at, std::min(chunk, data.size() - at));
  }
  gather.result.status = reader.Finish();
  gather.result.issues = reader.Issues();
  return gather.result;
}

// Takes every transaction as it is read, and puts those of each statement delivered back into
// it: what it hands on reads as the statements read whole do. Those of a statement the reader
// refused later are let go, as an import lets them go.
class TakeAll : public Gather {
 public:
  bool OnTransaction(const Ofx::StatementSoFar& statement,
                     const Ofx::Transaction& transaction) override {
    if (statement.number != m_number) m_taken.clear();
    m_number = statement.number;
    m_taken.push_back(transaction);
    return true;
  }
  void OnStatement(Ofx::Statement statement) override {
    EXPECT_EQ(statement.taken, statement.number == m_number ? static_cast<int>(m_taken.size()) : 0);
    if (statement.number == m_number) {
      EXPECT_TRUE(statement.transactions.empty());
      for (Ofx::Transaction& t : m_taken) statement.transactions.push_back(std::move(t));
      m_taken.clear();
      statement.taken = 0;
    }
    Gather::OnStatement(std::move(statement));
  }

 private:
  int m_number = 0;
  std::vector<Ofx::Transaction> m_taken;
};

Ofx::ReadResult ReadTakingAll(const std::string& data, Ofx::ReaderOptions options = {}) {
  TakeAll take;
  Ofx::Reader reader(take, options);
  reader.Feed(data);
  take.result.status = reader.Finish();
  take.result.issues = reader.Issues();
  return take.result;
}

void ExpectNoAccountNumberInIssues(const Ofx::ReadResult& r, const std::string& acctId) {
  for (const Ofx::Issue& i : r.issues) EXPECT_EQ(i.message.find(acctId), std::string::npos);
}

TEST(OfxReaderTest, ReadsEveryPartOfABankStatement) {
  Ofx::ReadResult r = Ofx::ReadFile(OfxTest::SamplePath("bank_sgml_102.ofx"));
  ASSERT_EQ(r.status, Ofx::ReadStatus::kOk) << Describe(r);
  EXPECT_TRUE(r.issues.empty()) << Describe(r);

  EXPECT_TRUE(r.header.present);
  EXPECT_FALSE(r.header.xml);
  EXPECT_EQ(r.header.headerVersion, 100);
  EXPECT_EQ(r.header.version, 102);
  EXPECT_EQ(r.header.dataKind, "OFXSGML");
  EXPECT_EQ(r.header.encoding, "USASCII");
  EXPECT_EQ(r.header.charset, "1252");

  ASSERT_EQ(r.signOns.size(), 1u);
  const Ofx::SignOnResponse& so = r.signOns[0];
  EXPECT_EQ(so.status.code, 0);
  EXPECT_EQ(so.status.severity, "INFO");
  EXPECT_EQ(so.status.message, "Success");
  EXPECT_EQ(Ofx::FormatDateTime(so.dtServer), "20240131120000.000[-5:EST]");
  EXPECT_EQ(so.language, "ENG");
  EXPECT_EQ(so.fiOrg, "Harbor Ledger Bank");
  EXPECT_EQ(so.fiFid, "4412");

  ASSERT_EQ(r.statements.size(), 1u);
  const Ofx::Statement& s = r.statements[0];
  EXPECT_EQ(s.kind, Ofx::StatementKind::kBank);
  EXPECT_EQ(s.number, 1);
  EXPECT_EQ(s.trnUid, "1001");
  EXPECT_TRUE(s.status.present);
  EXPECT_EQ(s.curDef, "USD");
  EXPECT_EQ(s.account.bankId, "123456780");
  EXPECT_EQ(s.account.acctId, "000123456789");
  EXPECT_EQ(s.account.acctType, "CHECKING");
  EXPECT_EQ(Ofx::FormatDateTime(s.dtStart), "20240101");
  EXPECT_EQ(Ofx::FormatDateTime(s.dtEnd), "20240131");
  EXPECT_EQ(s.ledgerBalance.amount.ToText(), "1096.84");
  EXPECT_EQ(s.availableBalance.amount.ToText(), "1046.84");
  EXPECT_EQ(Ofx::FormatDateTime(s.availableBalance.asOf), "20240131");

  ASSERT_EQ(s.transactions.size(), 6u);
  const Ofx::Transaction& check = s.transactions[2];
  EXPECT_EQ(check.number, 3);
  EXPECT_EQ(check.trnTypeText, "CHECK");
  EXPECT_EQ(check.trnType, Ofx::TransactionType::kCheck);
  EXPECT_EQ(check.checkNum, "1042");
  EXPECT_EQ(check.amount.ToCents(), -25000);
  EXPECT_EQ(check.dtPosted.tzOffsetMinutes, -300);
  EXPECT_EQ(check.dtPosted.tzName, "EST");
  const Ofx::Transaction& pos = s.transactions[3];
  EXPECT_EQ(pos.dtPosted.millis, 250);
  EXPECT_EQ(pos.amount.ToText(), "-12.5");
  EXPECT_EQ(pos.memo, "POS 0115");
  EXPECT_EQ(Ofx::FormatDateTime(s.transactions[1].dtUser), "20240104");
  EXPECT_FALSE(s.transactions[0].dtUser.IsSet());
  EXPECT_EQ(s.transactions[5].trnType, Ofx::TransactionType::kDirectDebit);
  EXPECT_EQ(s.transactions[5].refNum, "REF77");
}

TEST(OfxReaderTest, ReadsAnXmlCreditCardStatement) {
  Ofx::ReadResult r = Ofx::ReadFile(OfxTest::SamplePath("creditcard_xml_211.ofx"));
  ASSERT_EQ(r.status, Ofx::ReadStatus::kOk) << Describe(r);
  EXPECT_TRUE(r.issues.empty()) << Describe(r);
  EXPECT_TRUE(r.header.xml);
  EXPECT_EQ(r.header.headerVersion, 200);
  EXPECT_EQ(r.header.version, 211);
  EXPECT_EQ(r.header.encoding, "UTF-8");
  ASSERT_EQ(r.statements.size(), 1u);
  const Ofx::Statement& s = r.statements[0];
  EXPECT_EQ(s.kind, Ofx::StatementKind::kCreditCard);
  EXPECT_EQ(s.trnUid, "cc-0302");
  EXPECT_EQ(s.account.acctId, "4111222233334444");
  EXPECT_TRUE(s.account.bankId.empty());
  EXPECT_EQ(s.ledgerBalance.amount.ToCents(), -41233);
  ASSERT_EQ(s.transactions.size(), 4u);
  EXPECT_EQ(s.transactions[1].sic, "5812");
  EXPECT_EQ(s.transactions[2].trnType, Ofx::TransactionType::kCredit);
}

TEST(OfxReaderTest, HandsOnSeveralStatementsInFileOrder) {
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(OfxTest::Slurp(OfxTest::SamplePath("several_statements.ofx")));
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kOk);
  const std::vector<std::string> kExpected = {
      "signon",      "SONRS@SIGNONMSGSRSV1",   "statement 1", "STMTTRNRS@BANKMSGSRSV1",
      "statement 2", "STMTTRNRS@BANKMSGSRSV1", "statement 3", "CCSTMTTRNRS@CREDITCARDMSGSRSV1",
  };
  EXPECT_EQ(gather.events, kExpected);
  const auto& statements = gather.result.statements;
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0].account.acctId, "000111222333");
  EXPECT_EQ(statements[1].account.acctType, "SAVINGS");
  EXPECT_EQ(statements[2].kind, Ofx::StatementKind::kCreditCard);
  const Ofx::Transaction& transfer = statements[0].transactions[1];
  EXPECT_EQ(transfer.trnType, Ofx::TransactionType::kXfer);
  EXPECT_EQ(transfer.accountTo.acctId, "000444555666");
  EXPECT_EQ(transfer.accountTo.acctType, "SAVINGS");

  // The statement's tree comes without its transactions, which came typed.
  const Ofx::Element* list = gather.aggregates[1].Find("STMTRS/BANKTRANLIST");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->ChildrenNamed("STMTTRN").empty());
  EXPECT_EQ(list->TextAt("DTSTART"), "20240301");
  EXPECT_EQ(gather.aggregates[1].TextAt("STMTRS/LEDGERBAL/BALAMT"), "2210.10");
}

TEST(OfxReaderTest, ChunkSizeDoesNotChangeTheResult) {
  const char* kFiles[] = {
      "bank_sgml_102.ofx",
      "creditcard_xml_211.ofx",
      "several_statements.ofx",
      "tolerant_closed_leaves.ofx",
      "tolerant_extensions.ofx",
      "tolerant_entities.ofx",
      "charset_utf8_labelled_1252.ofx",
      "charset_1252_labelled_utf8.ofx",
      "cut_mid_statement.ofx",
      "bad_amount.ofx",
      "not_ofx.html",
  };
  for (const char* file : kFiles) {
    std::string data = OfxTest::Slurp(OfxTest::SamplePath(file));
    std::string whole = Describe(Ofx::ReadBuffer(data));
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(file) + " in chunks of " + std::to_string(chunk));
      EXPECT_EQ(Describe(ReadInChunks(data, chunk)), whole);
    }
    SCOPED_TRACE(std::string(file) + " taken as read");
    EXPECT_EQ(Describe(ReadTakingAll(data)), whole);
  }
}

// Damaged copies of the samples (bytes changed, inserted, cut out, the end cut off): however
// broken, the input must read the same in any chunking, and statement trees kept whole must
// give the same statements as transactions read on the fly. Under the sanitizers this also
// walks the reader's repair paths for memory faults.
TEST(OfxReaderTest, DamagedFilesReadTheSameInAnyChunking) {
  const char* kFiles[] = {"bank_sgml_102.ofx", "creditcard_xml_211.ofx", "several_statements.ofx",
                          "tolerant_closed_leaves.ofx", "tolerant_extensions.ofx"};
  const std::string kBytes = "<>/&;!-?[]=\"' \r\nABCSTMRN.09\xC3\xA9\x80";
  std::mt19937 random(20240131);
  for (const char* file : kFiles) {
    std::string original = OfxTest::Slurp(OfxTest::SamplePath(file));
    for (int round = 0; round < 40; ++round) {
      std::string data = original;
      for (int edit = 0, edits = 1 + random() % 5; edit < edits && !data.empty(); ++edit) {
        size_t at = random() % data.size();
        switch (random() % 4) {
          case 0:
            data[at] = kBytes[random() % kBytes.size()];
            break;
          case 1:
            data.insert(at, 1, kBytes[random() % kBytes.size()]);
            break;
          case 2:
            data.erase(at, 1 + random() % 20);
            break;
          default:
            data.resize(at);
        }
      }
      SCOPED_TRACE(std::string(file) + " round " + std::to_string(round));
      Ofx::ReadResult whole = Ofx::ReadBuffer(data);
      EXPECT_EQ(Describe(ReadInChunks(data, 1 + random() % 13)), Describe(whole));
      EXPECT_EQ(Describe(ReadTakingAll(data)), Describe(whole));
      Ofx::ReaderOptions keep;
      keep.keepTransactionsInTrees = true;
      Ofx::ReadResult kept = Ofx::ReadBuffer(data, nullptr, keep);
      EXPECT_EQ(kept.status, whole.status);
      ASSERT_EQ(kept.statements.size(), whole.statements.size());
      for (size_t i = 0; i < kept.statements.size(); ++i) {
        EXPECT_EQ(Describe(kept.statements[i]), Describe(whole.statements[i]));
      }
    }
  }
}

TEST(OfxReaderTest, ReadsHeadersOfBothGenerations) {
  struct Case {
    const char* label;
    std::string prolog;
    int version;
    bool xml;
    std::optional<IssueKind> warning;
  };
  const Case kCases[] = {
      {"1.x with blank line", SgmlHeader(), 102, false, std::nullopt},
      {"1.x on one line, no blank line",
       "OFXHEADER:100 DATA:OFXSGML VERSION:160 SECURITY:NONE ENCODING:UTF-8 CHARSET:NONE "
       "COMPRESSION:NONE OLDFILEUID:NONE NEWFILEUID:NONE",
       160, false, std::nullopt},
      {"1.x after a BOM and saved HTTP lines",
       "\xEF\xBB\xBFHTTP/1.1 200 OK\r\nContent-Type: application/x-ofx\r\n\r\n" + SgmlHeader(), 102,
       false, IssueKind::kHeader},
      {"2.x",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\" "
       "SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n",
       220, true, std::nullopt},
      {"no header at all", "", 0, false, IssueKind::kHeader},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(BankStatement(Tx("H-1")), c.prolog));
    EXPECT_EQ(r.header.version, c.version);
    EXPECT_EQ(r.header.xml, c.xml);
    EXPECT_EQ(r.statements.size(), 1u) << Describe(r);
    if (c.warning) {
      EXPECT_EQ(IssuesOf(r, *c.warning).size(), 1u) << Describe(r);
    } else {
      EXPECT_TRUE(r.issues.empty()) << Describe(r);
    }
  }
}

TEST(OfxReaderTest, ReadsThroughFlawsOfBanksFiles) {
  struct Case {
    const char* label;
    std::string header;
    std::string body;  // inside STMTTRN, after the usual leaves
    const char* name;
    const char* memo;
    std::optional<IssueKind> warning;
  };
  const std::string kUtf8Label = SgmlHeader("UTF-8", "NONE");
  const Case kCases[] = {
      {"XML references", SgmlHeader(), "<NAME>O&apos;Neil &quot;Q&quot;\n<MEMO>&#233;t&#xE9;\n",
       "O'Neil \"Q\"", "\xC3\xA9t\xC3\xA9", std::nullopt},
      {"a numeric reference meant as 1252", SgmlHeader(), "<NAME>Joe&#146;s\n", "Joe\xE2\x80\x99s",
       "", std::nullopt},
      {"an unknown reference is kept", SgmlHeader(), "<NAME>&foo; bar\n", "&foo; bar", "",
       IssueKind::kEntity},
      {"a raw & before letters", SgmlHeader(), "<NAME>R&D LABS\n", "R&D LABS", "",
       IssueKind::kEntity},
      {"labelled 1252, bytes UTF-8", SgmlHeader(), "<NAME>Caf\xC3\xA9\n", "Caf\xC3\xA9", "",
       IssueKind::kCharset},
      {"labelled UTF-8, bytes 1252", kUtf8Label, "<NAME>Caf\xE9 \x80\x35\n",
       "Caf\xC3\xA9 \xE2\x82\xAC"
       "5",
       "", IssueKind::kCharset},
      {"UTF-8 as labelled", kUtf8Label, "<NAME>Caf\xC3\xA9\n", "Caf\xC3\xA9", "", std::nullopt},
      {"lower-case tags", SgmlHeader(), "<name>lower\n<Memo>mixed</memo>\n", "lower", "mixed",
       std::nullopt},
      {"an empty MEMO before NAME", SgmlHeader(), "<MEMO>\n<NAME>AFTER EMPTY\n", "AFTER EMPTY", "",
       std::nullopt},
      {"an empty MEMO closed at once", SgmlHeader(), "<MEMO></MEMO><NAME>N\n", "N", "",
       std::nullopt},
      {"an XML empty element", SgmlHeader(), "<MEMO/><NAME>N</NAME>\n", "N", "", std::nullopt},
      {"CDATA", SgmlHeader(), "<NAME>N\n<MEMO><![CDATA[a <b> & c]]></MEMO>\n", "N", "a <b> & c",
       std::nullopt},
      {"a lone '<' in text", SgmlHeader(), "<NAME>N\n<MEMO>1 < 2\n", "N", "1 < 2",
       IssueKind::kMarkup},
      {"a comment inside a value", SgmlHeader(), "<NAME>A<!-- note -->B\n", "AB", "", std::nullopt},
      {"blanks and line ends around a value", SgmlHeader(), "<NAME>  \r\n  PADDED \t\r\n", "PADDED",
       "", std::nullopt},
      {"an unknown element", SgmlHeader(), "<NAME>N\n<FUTUREFIELD>x\n<MEMO>M\n", "N", "M",
       IssueKind::kSkippedElement},
      {"a dotted extension aggregate", SgmlHeader(),
       "<NAME>N\n<XX.INFO>\n<XX.A>1\n<MEMO>inner\n</XX.INFO>\n<MEMO>M\n", "N", "M",
       IssueKind::kExtensionElement},
      {"an empty extension leaf", SgmlHeader(), "<XX.FLAG>\n<NAME>N\n<MEMO>M\n", "N", "M",
       IssueKind::kExtensionElement},
      {"an end tag that closes nothing", SgmlHeader(), "<NAME>N</FOO>\n<MEMO>M\n", "N", "M",
       IssueKind::kStrayEndTag},
      {"text among elements", SgmlHeader(), "<NAME>N</NAME>junk\n<MEMO>M\n", "N", "M",
       IssueKind::kStrayText},
      {"text right after an aggregate's start tag", SgmlHeader(),
       "<PAYEE>junk\n<NAME>PAYEE NAME\n</PAYEE>\n<NAME>N\n<MEMO>M\n", "N", "M",
       IssueKind::kStrayText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Ofx::ReadResult r = Ofx::ReadBuffer(
        BankDocument(BankStatement(Tx("F-1", "<TRNAMT>-1.00\n" + c.body)), c.header));
    ASSERT_EQ(r.statements.size(), 1u) << Describe(r);
    ASSERT_EQ(r.statements[0].transactions.size(), 1u);
    const Ofx::Transaction& t = r.statements[0].transactions[0];
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.memo, c.memo);
    EXPECT_EQ(t.fitId, "F-1");
    EXPECT_EQ(r.status, Ofx::ReadStatus::kOk);
    if (c.warning) {
      ASSERT_EQ(r.issues.size(), 1u) << Describe(r);
      EXPECT_EQ(r.issues[0].kind, *c.warning);
      EXPECT_EQ(r.issues[0].severity, Ofx::Severity::kWarning);
    } else {
      EXPECT_TRUE(r.issues.empty()) << Describe(r);
    }
  }
}

TEST(OfxReaderTest, CountsARepeatedWarningOnce) {
  std::string txs;
  for (int i = 1; i <= 3; ++i) txs += Tx("R-" + std::to_string(i), "<TRNAMT>1\n<XX.CAT>c\n");
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(BankStatement(txs)));
  ASSERT_EQ(r.issues.size(), 1u) << Describe(r);
  EXPECT_EQ(r.issues[0].element, "XX.CAT");
  EXPECT_EQ(r.issues[0].count, 3);
}

TEST(OfxReaderTest, TakesUnknownTransactionTypesAsOther) {
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(BankStatement(
      "<STMTTRN>\n<TRNTYPE>HOLD\n<DTPOSTED>20240102\n<TRNAMT>-1\n<FITID>T-1\n</STMTTRN>\n")));
  ASSERT_EQ(r.statements.size(), 1u);
  EXPECT_EQ(r.statements[0].transactions[0].trnType, Ofx::TransactionType::kOther);
  EXPECT_EQ(r.statements[0].transactions[0].trnTypeText, "HOLD");
  ASSERT_EQ(IssuesOf(r, IssueKind::kUnknownTransactionType).size(), 1u);
}

TEST(OfxReaderTest, KeepsExtensionElementsWhenAsked) {
  std::string doc = SgmlHeader() +
                    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0\n<SEVERITY>INFO\n</STATUS>"
                    "<DTSERVER>20240102\n<ZZ.BID>12345\n</SONRS></SIGNONMSGSRSV1></OFX>";
  Ofx::ReaderOptions keep;
  keep.keepExtensionElements = true;
  Ofx::ReadResult kept = Ofx::ReadBuffer(doc, nullptr, keep);
  ASSERT_EQ(kept.signOns.size(), 1u);
  ASSERT_EQ(kept.signOns[0].others.size(), 1u);
  EXPECT_EQ(kept.signOns[0].others[0].name, "ZZ.BID");
  EXPECT_EQ(kept.signOns[0].others[0].value, "12345");
  EXPECT_TRUE(kept.issues.empty()) << Describe(kept);

  Ofx::ReadResult skipped = Ofx::ReadBuffer(doc);
  EXPECT_TRUE(skipped.signOns[0].others.empty());
}

TEST(OfxReaderTest, RefusesAStatementCutByTheEndOfTheFile) {
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(OfxTest::Slurp(OfxTest::SamplePath("cut_mid_statement.ofx")));
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kWithErrors);
  // The complete first statement comes; the cut one never reaches any callback.
  const std::vector<std::string> kExpected = {"signon", "SONRS@SIGNONMSGSRSV1", "statement 1",
                                              "STMTTRNRS@BANKMSGSRSV1"};
  EXPECT_EQ(gather.events, kExpected);
  std::vector<Ofx::Issue> errors;
  for (const Ofx::Issue& i : reader.Issues()) {
    if (i.severity == Ofx::Severity::kError) errors.push_back(i);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, IssueKind::kStatementRefused);
  EXPECT_EQ(errors[0].statement, 2);
  EXPECT_EQ(errors[0].message,
            "bank statement 2 (account ...5666): the input ends inside the statement; none of "
            "its transactions were read");
}

TEST(OfxReaderTest, ReadsAggregatesLeftOpenAsSgmlEndTagOmissionDoes) {
  struct Case {
    const char* label;
    std::vector<std::string> dropped;   // end tags the bank's file leaves out
    std::vector<std::string> leftOpen;  // what the reader says it closed itself
  };
  std::string full = BankStatement(Tx("B-1") + Tx("B-2"));
  full.insert(full.find("</STMTRS>"),
              "<LEDGERBAL>\n<BALAMT>12.34\n<DTASOF>20240131\n</LEDGERBAL>\n");
  const Case kCases[] = {
      {"no </BANKTRANLIST>", {"</BANKTRANLIST>\n"}, {"BANKTRANLIST@STMTRS"}},
      {"no </STMTRS>", {"</STMTRS>\n"}, {"STMTRS@STMTTRNRS"}},
      {"no </STMTTRNRS>", {"</STMTTRNRS>\n"}, {"STMTTRNRS@BANKMSGSRSV1"}},
      {"no </BANKTRANLIST> nor </STMTRS>",
       {"</BANKTRANLIST>\n", "</STMTRS>\n"},
       {"BANKTRANLIST@STMTTRNRS", "STMTRS@STMTTRNRS"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string broken = full;
    for (const std::string& tag : c.dropped) broken.erase(broken.find(tag), tag.size());
    Ofx::ReadResult r =
        Ofx::ReadBuffer(BankDocument(broken + BankStatement(Tx("G-1"), "000999999999")));
    EXPECT_EQ(r.status, Ofx::ReadStatus::kOk) << Describe(r);
    ASSERT_EQ(r.statements.size(), 2u) << Describe(r);
    const Ofx::Statement& first = r.statements[0];
    ASSERT_EQ(first.transactions.size(), 2u);
    EXPECT_EQ(first.transactions[1].fitId, "B-2");
    EXPECT_EQ(first.account.acctId, "000123456789");
    EXPECT_EQ(first.trnUid, "1");
    // What followed the transactions in an open list was the statement's, not the list's.
    EXPECT_TRUE(first.ledgerBalance.present);
    EXPECT_EQ(r.statements[1].account.acctId, "000999999999");
    std::vector<std::string> said;
    for (const Ofx::Issue& issue : IssuesOf(r, IssueKind::kLeftOpen)) {
      std::string at = issue.message.substr(issue.message.find("closed at </") + 12);
      said.push_back(issue.element + "@" + at.substr(0, at.find('>')));
    }
    EXPECT_EQ(said, c.leftOpen);
  }
}

// A transaction list standing alone in a message set is an aggregate of its own: left open, it
// has no statement to hand what it holds to, and keeps it.
TEST(OfxReaderTest, AListLeftOpenOutsideAStatementKeepsWhatItHolds) {
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(
      Document("<BANKMSGSRSV1>\n<BANKTRANLIST>\n<DTSTART>20240101\n<LEDGERBAL>\n"
               "<BALAMT>1\n</LEDGERBAL>\n</BANKMSGSRSV1>\n"));
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kOk);
  EXPECT_TRUE(gather.result.statements.empty());
  ASSERT_EQ(gather.aggregates.size(), 2u);  // SONRS, then the list
  const Ofx::Element& list = gather.aggregates[1];
  EXPECT_EQ(gather.events.back(), "BANKTRANLIST@BANKMSGSRSV1");
  ASSERT_EQ(list.ChildCount(), 2u);
  EXPECT_EQ(list.ChildAt(1).TextAt("BALAMT"), "1");
  // Cut short of its '>' characters too, as the file that found this was.
  EXPECT_EQ(Ofx::ReadBuffer("<OFX<OMSGSRSV1<BANKTRANLIST</OFX>").statements.size(), 0u);
}

TEST(OfxReaderTest, StillRefusesAStatementThatIsTrulyIncomplete) {
  struct Case {
    const char* label;
    std::string broken;
    const char* why;
  };
  std::string good = BankStatement(Tx("G-1"), "000999999999");
  std::string full = BankStatement(Tx("B-1"));
  auto without = [&full](const std::string& tag) {
    std::string s = full;
    s.erase(s.find(tag), tag.size());
    return s;
  };
  std::string listAndTransactionOpen = without("</STMTTRN>\n");
  listAndTransactionOpen.erase(listAndTransactionOpen.find("</BANKTRANLIST>\n"), 16);
  const Case kCases[] = {
      {"no </STMTTRN>", without("</STMTTRN>\n"),
       "<STMTTRN> ended without its end tag (at </BANKTRANLIST>)"},
      {"no </STMTTRN> nor </BANKTRANLIST>", listAndTransactionOpen,
       "<STMTTRN> ended without its end tag (at </STMTRS>)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(c.broken + good));
    EXPECT_EQ(r.status, Ofx::ReadStatus::kWithErrors);
    ASSERT_EQ(r.statements.size(), 1u) << Describe(r);
    EXPECT_EQ(r.statements[0].number, 2);
    EXPECT_EQ(r.statements[0].account.acctId, "000999999999");
    auto refused = IssuesOf(r, IssueKind::kStatementRefused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].message, std::string("bank statement 1 (account ...6789): ") + c.why +
                                      "; none of its transactions were read");
  }

  // An element still open at the end of the input cuts the statement.
  std::string cutAtEnd = SgmlHeader() + "<OFX>\n" + SignOn() + "<BANKMSGSRSV1>\n" +
                         full.substr(0, full.find("</BANKTRANLIST>"));
  Ofx::ReadResult r = Ofx::ReadBuffer(cutAtEnd);
  EXPECT_TRUE(r.statements.empty());
  EXPECT_EQ(IssuesOf(r, IssueKind::kStatementRefused).size(), 1u) << Describe(r);
  EXPECT_TRUE(IssuesOf(r, IssueKind::kLeftOpen).empty());
}

TEST(OfxReaderTest, RefusesAStatementWithATransactionItCannotRead) {
  struct Case {
    const char* body;
    const char* why;
  };
  const Case kCases[] = {
      {"<TRNAMT>12,3.4\n", "amount \"12,3.4\" is not a number"},
      {"<TRNAMT>\n", "amount \"\" is not a number"},
      {"<TRNAMT>1,234.56\n", "amount \"1,234.56\" is not a number"},
      {"<NAME>no amount\n", "it has no TRNAMT"},
      {"<TRNAMT>1\n<DTUSER>20241301\n", "DTUSER \"20241301\" is not a date"},
      {"<TRNAMT>1\n<DTAVAIL>2024-01-05\n", "DTAVAIL \"2024-01-05\" is not a date"},
      {"<TRNAMT>1\n<CURRENCY><CURRATE>x\n<CURSYM>EUR\n</CURRENCY>\n",
       "CURRENCY CURRATE \"x\" is not a number"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    std::string txs = Tx("F-1") + Tx("F-2") + Tx("F-3", c.body);
    Ofx::ReadResult r = Ofx::ReadBuffer(
        BankDocument(BankStatement(txs) + BankStatement(Tx("G-1"), "000999999999")));
    ASSERT_EQ(r.statements.size(), 1u) << Describe(r);
    EXPECT_EQ(r.statements[0].account.acctId, "000999999999");
    auto refused = IssuesOf(r, IssueKind::kStatementRefused);
    ASSERT_EQ(refused.size(), 1u) << Describe(r);
    EXPECT_EQ(refused[0].statement, 1);
    EXPECT_EQ(refused[0].message, std::string("bank statement 1 (account ...6789): transaction 3 "
                                              "(FITID F-3): ") +
                                      c.why + "; the statement was not read");
    ExpectNoAccountNumberInIssues(r, "000123456789");
  }
}

TEST(OfxReaderTest, NamesTheFirstFaultAndCountsTheOthers) {
  std::string txs = Tx("F-1", "<TRNAMT>x\n") + Tx("F-2") + Tx("F-3", "<TRNAMT>y\n") +
                    "<STMTTRN>\n<TRNTYPE>DEBIT\n<TRNAMT>1\n</STMTTRN>\n";
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(BankStatement(txs)));
  auto refused = IssuesOf(r, IssueKind::kStatementRefused);
  ASSERT_EQ(refused.size(), 1u) << Describe(r);
  EXPECT_EQ(refused[0].message,
            "bank statement 1 (account ...6789): transaction 1 (FITID F-1): amount \"x\" is not a "
            "number; 2 more transactions have faults; the statement was not read");
}

TEST(OfxReaderTest, RefusesTheBadAmountSampleButReadsTheOthers) {
  Ofx::ReadResult r = Ofx::ReadFile(OfxTest::SamplePath("bad_amount.ofx"));
  EXPECT_EQ(r.status, Ofx::ReadStatus::kWithErrors);
  ASSERT_EQ(r.statements.size(), 2u);
  EXPECT_EQ(r.statements[0].number, 2);
  EXPECT_EQ(r.statements[1].number, 3);
  auto refused = IssuesOf(r, IssueKind::kStatementRefused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].message,
            "bank statement 1 (account ...2333): transaction 3 (FITID C-0311-1): amount "
            "\"12,3.4\" is not a number; the statement was not read");
}

TEST(OfxReaderTest, RejectsInputThatIsNotOfx) {
  struct Case {
    const char* label;
    std::string data;
    const char* message;
  };
  const Case kCases[] = {
      {"a web page", OfxTest::Slurp(OfxTest::SamplePath("not_ofx.html")),
       "not an OFX file: it begins with <HTML>, not <OFX>"},
      {"empty", "", "not an OFX file: the input is empty"},
      {"blanks", " \r\n\t\n", "not an OFX file: the input is empty"},
      {"a CSV export", "Date,Amount,Payee\n2024-01-02,-5.00,Coffee\n",
       "not an OFX file: no OFX header and no <OFX> element"},
      {"a header and nothing else", SgmlHeader(),
       "not an OFX file: it has an OFX header but no <OFX> element"},
      {"other XML", "<?xml version=\"1.0\"?><rss><channel/></rss>",
       "not an OFX file: it begins with <RSS>, not <OFX>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Ofx::ReadResult r = Ofx::ReadBuffer(c.data);
    EXPECT_EQ(r.status, Ofx::ReadStatus::kNotOfx);
    ASSERT_EQ(r.issues.size(), 1u) << Describe(r);
    EXPECT_EQ(r.issues[0].kind, IssueKind::kNotOfx);
    EXPECT_EQ(r.issues[0].message, c.message);
  }
}

TEST(OfxReaderTest, GivesUpEarlyOnALargeFileThatIsNotOfx) {
  Gather gather;
  Ofx::Reader reader(gather);
  std::string junk(4096, 'x');
  int fed = 0;
  while (fed < 1000 && reader.Feed(junk)) ++fed;
  EXPECT_LT(fed, 20);  // a 64 KiB look is enough
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kNotOfx);
  EXPECT_EQ(reader.Issues()[0].message, "not an OFX file: no <OFX> element near its start");
}

TEST(OfxReaderTest, ReportsAServerErrorWhereAStatementWasExpected) {
  std::string refusal =
      "<STMTTRNRS>\n<TRNUID>9\n<STATUS>\n<CODE>2000\n<SEVERITY>ERROR\n<MESSAGE>Account not "
      "found\n</STATUS>\n</STMTTRNRS>\n";
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(refusal + BankStatement(Tx("G-1"))));
  EXPECT_EQ(r.status, Ofx::ReadStatus::kWithErrors);
  ASSERT_EQ(r.statements.size(), 1u);
  EXPECT_EQ(r.statements[0].number, 2);
  auto status = IssuesOf(r, IssueKind::kServerStatus);
  ASSERT_EQ(status.size(), 1u) << Describe(r);
  EXPECT_EQ(status[0].severity, Ofx::Severity::kError);
  EXPECT_EQ(status[0].message, "bank statement 1: server status 2000 ERROR: Account not found");

  std::string badSignOn = SgmlHeader() +
                          "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500\n<SEVERITY>ERROR\n"
                          "<MESSAGE>Invalid password\n</STATUS><DTSERVER>20240102\n</SONRS>"
                          "</SIGNONMSGSRSV1></OFX>";
  Ofx::ReadResult s = Ofx::ReadBuffer(badSignOn);
  ASSERT_EQ(s.signOns.size(), 1u);
  EXPECT_EQ(s.signOns[0].status.code, 15500);
  ASSERT_EQ(IssuesOf(s, IssueKind::kServerStatus).size(), 1u);
  EXPECT_EQ(s.status, Ofx::ReadStatus::kWithErrors);
}

TEST(OfxReaderTest, ReadsAStatementWithoutItsTransactionWrapper) {
  std::string wrapped = BankStatement(Tx("W-1"));
  std::string bare = wrapped.substr(wrapped.find("<STMTRS>"));
  bare = bare.substr(0, bare.find("</STMTTRNRS>"));
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(bare));
  ASSERT_EQ(r.statements.size(), 1u) << Describe(r);
  EXPECT_TRUE(r.statements[0].trnUid.empty());
  EXPECT_EQ(r.statements[0].transactions[0].fitId, "W-1");
}

TEST(OfxReaderTest, HandsOnOtherAggregatesAsTrees) {
  std::string accounts =
      "<SIGNUPMSGSRSV1>\n<ACCTINFOTRNRS>\n<TRNUID>5\n<STATUS><CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
      "<ACCTINFORS>\n<DTACCTUP>20240102\n"
      "<ACCTINFO>\n<DESC>Checking\n<BANKACCTINFO>\n<BANKACCTFROM>\n<BANKID>123456780\n"
      "<ACCTID>111\n<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n<SUPTXDL>Y\n</BANKACCTINFO>\n</ACCTINFO>\n"
      "<ACCTINFO>\n<DESC>Card\n<CCACCTINFO>\n<CCACCTFROM>\n<ACCTID>222\n</CCACCTFROM>\n"
      "</CCACCTINFO>\n</ACCTINFO>\n"
      "</ACCTINFORS>\n</ACCTINFOTRNRS>\n</SIGNUPMSGSRSV1>\n"
      "<PROFMSGSRSV1>\n<PROFTRNRS>\n<TRNUID>6\n<PROFRS>\n<SIGNONINFOLIST>\n<SIGNONINFO>\n"
      "<SIGNONREALM>MAIN\n</SIGNONINFOLIST>\n</PROFRS>\n</PROFTRNRS>\n</PROFMSGSRSV1>\n";
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(Document(accounts));
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kOk);
  const std::vector<std::string> kExpected = {
      "signon", "SONRS@SIGNONMSGSRSV1", "ACCTINFOTRNRS@SIGNUPMSGSRSV1", "PROFTRNRS@PROFMSGSRSV1"};
  EXPECT_EQ(gather.events, kExpected);

  const Ofx::Element& info = gather.aggregates[1];
  EXPECT_EQ(info.TextAt("TRNUID"), "5");
  const Ofx::Element* rs = info.Child("ACCTINFORS");
  ASSERT_NE(rs, nullptr);
  auto list = rs->ChildrenNamed("ACCTINFO");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->TextAt("BANKACCTINFO/BANKACCTFROM/ACCTID"), "111");
  EXPECT_EQ(list[0]->TextAt("BANKACCTINFO/SUPTXDL"), "Y");
  EXPECT_EQ(list[1]->TextAt("CCACCTINFO/CCACCTFROM/ACCTID"), "222");
  EXPECT_EQ(info.TextAt("ACCTINFORS/ACCTINFO/DESC"), "Checking");  // the first of its name
  EXPECT_EQ(info.Find("ACCTINFORS/NOSUCH/ACCTID"), nullptr);
  EXPECT_EQ(info.TextAt("ACCTINFORS/NOSUCH"), "");
  EXPECT_EQ(rs->ChildCount(), 3u);

  // SIGNONINFO lost its end tag, closed by its list's as SGML closes it: the tree comes whole,
  // with a warning that names it.
  const Ofx::Element& profile = gather.aggregates[2];
  EXPECT_FALSE(profile.Incomplete());
  EXPECT_EQ(profile.TextAt("PROFRS/SIGNONINFOLIST/SIGNONINFO/SIGNONREALM"), "MAIN");
  ASSERT_EQ(reader.Issues().size(), 1u);
  EXPECT_EQ(reader.Issues()[0].kind, IssueKind::kLeftOpen);
  EXPECT_EQ(reader.Issues()[0].message,
            "the file left <SIGNONINFO> open; it was read as closed at </SIGNONINFOLIST>");
}

TEST(OfxReaderTest, RefusesAnyAggregateCutByTheEndOfTheFile) {
  std::string doc = SgmlHeader() + "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n";
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(doc);
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kWithErrors);
  EXPECT_TRUE(gather.events.empty());
  ASSERT_FALSE(reader.Issues().empty());
  EXPECT_EQ(reader.Issues()[0].kind, IssueKind::kAggregateRefused);
  EXPECT_EQ(reader.Issues()[0].message, "the input ends inside <SONRS>; it was not read");
}

// An unknown aggregate is skipped, but not a statement inside it: every statement the file
// holds is read or refused with a reason, never dropped unseen.
TEST(OfxReaderTest, SkipsAnUnknownAggregateButNotTheStatementsInIt) {
  std::string doc = Document("<XYZMSGS>\n<XYZ>1\n" + BankStatement(Tx("X-1")) + "</XYZMSGS>\n" +
                             "<BANKMSGSRSV1>\n" + BankStatement(Tx("B-1")) + "</BANKMSGSRSV1>\n");
  Ofx::ReadResult r = Ofx::ReadBuffer(doc);
  ASSERT_EQ(r.statements.size(), 2u) << Describe(r);
  EXPECT_EQ(r.statements[0].transactions[0].fitId, "X-1");
  EXPECT_EQ(r.statements[1].transactions[0].fitId, "B-1");
  auto skipped = IssuesOf(r, IssueKind::kSkippedElement);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].element, "XYZMSGS");
  EXPECT_EQ(r.status, Ofx::ReadStatus::kOk);
}

// A wrapper may hold several statements (a bank sends all of a customer's accounts so): each
// is read as its own, with the wrapper's TRNUID and STATUS, in file order.
TEST(OfxReaderTest, ReadsEveryStatementOfOneWrapper) {
  Gather gather;
  Ofx::Reader reader(gather);
  reader.Feed(OfxTest::Slurp(OfxTest::SamplePath("wc_one_wrapper_many_statements.ofx")));
  EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kOk);
  const std::vector<std::string> kEvents = {
      "signon",      "SONRS@SIGNONMSGSRSV1",          "statement 1",
      "statement 2", "STMTTRNRS@BANKMSGSRSV1",        "statement 3",
      "statement 4", "CCSTMTTRNRS@CREDITCARDMSGSRSV1"};
  EXPECT_EQ(gather.events, kEvents);
  struct Expected {
    Ofx::StatementKind kind;
    const char* acctId;
    size_t transactions;
    const char* trnUid;
  };
  const Expected kStatements[] = {
      {Ofx::StatementKind::kBank, "000111222333", 2, "wc-4a"},
      {Ofx::StatementKind::kBank, "000444555666", 3, "wc-4a"},
      {Ofx::StatementKind::kCreditCard, "4111222233334444", 1, "wc-4b"},
      {Ofx::StatementKind::kCreditCard, "5500666677778888", 2, "wc-4b"}};
  ASSERT_EQ(gather.result.statements.size(), std::size(kStatements));
  for (size_t i = 0; i < std::size(kStatements); ++i) {
    SCOPED_TRACE(i);
    const Ofx::Statement& st = gather.result.statements[i];
    EXPECT_EQ(st.kind, kStatements[i].kind);
    EXPECT_EQ(st.account.acctId, kStatements[i].acctId);
    EXPECT_EQ(st.transactions.size(), kStatements[i].transactions);
    EXPECT_EQ(st.trnUid, kStatements[i].trnUid);
    EXPECT_TRUE(st.status.present);
  }
  EXPECT_TRUE(reader.Issues().empty()) << Describe(gather.result);

  // The same file read in chunks, and with its trees kept whole, reads the same.
  std::string data = OfxTest::Slurp(OfxTest::SamplePath("wc_one_wrapper_many_statements.ofx"));
  EXPECT_EQ(Describe(ReadInChunks(data, 3)), Describe(Ofx::ReadBuffer(data)));
  Ofx::ReaderOptions keep;
  keep.keepTransactionsInTrees = true;
  EXPECT_EQ(Describe(Ofx::ReadBuffer(data, nullptr, keep)), Describe(Ofx::ReadBuffer(data)));
}

TEST(OfxReaderTest, WrapperStatusAfterItsStatementsAndCutWrappersCountForEach) {
  std::string two = BankStatement(Tx("A-1"));
  std::string second = two.substr(two.find("<STMTRS>"));
  second = second.substr(0, second.find("</STMTTRNRS>"));
  second.replace(second.find("000123456789"), 12, "000999999999");
  std::string wrapper = "<STMTTRNRS>\n<TRNUID>9\n" + second + second +
                        "<STATUS>\n<CODE>2000\n<SEVERITY>ERROR\n</STATUS>\n</STMTTRNRS>\n";
  Ofx::ReadResult late = Ofx::ReadBuffer(BankDocument(wrapper));
  ASSERT_EQ(late.statements.size(), 2u) << Describe(late);
  EXPECT_EQ(late.statements[1].status.code, 2000) << "a status after the statements holds too";

  // A wrapper left open until its message set's end tag is read as closed there; one cut
  // short by the end of the input refuses every statement it held, each by its number.
  std::string cut = "<STMTTRNRS>\n<TRNUID>9\n" + second + second;
  Ofx::ReadResult open = Ofx::ReadBuffer(BankDocument(cut));
  EXPECT_EQ(open.statements.size(), 2u) << Describe(open);
  EXPECT_EQ(IssuesOf(open, IssueKind::kLeftOpen).size(), 1u);
  Ofx::ReadResult r =
      Ofx::ReadBuffer(SgmlHeader() + "<OFX>\n" + SignOn() + "<BANKMSGSRSV1>\n" + cut);
  EXPECT_TRUE(r.statements.empty());
  auto refused = IssuesOf(r, IssueKind::kStatementRefused);
  ASSERT_EQ(refused.size(), 2u) << Describe(r);
  EXPECT_EQ(refused[0].statement, 1);
  EXPECT_EQ(refused[1].statement, 2);
}

TEST(OfxReaderTest, ReadsEachDocumentOfAJoinedFile) {
  std::string first = BankDocument(BankStatement(Tx("A-1")));
  std::string second = BankDocument(BankStatement(Tx("B-1"), "000999999999"));
  Ofx::ReadResult r = Ofx::ReadBuffer(first + second);
  ASSERT_EQ(r.statements.size(), 2u) << Describe(r);
  EXPECT_EQ(r.statements[1].number, 2);
  EXPECT_EQ(r.statements[1].transactions[0].fitId, "B-1");
  EXPECT_EQ(r.signOns.size(), 2u);
  EXPECT_EQ(r.status, Ofx::ReadStatus::kOk);
}

// Past any bound the input is refused with the bound named, nothing more is delivered and
// the rest of the input is not read.
TEST(OfxReaderTest, RefusesAnInputPastItsBounds) {
  struct Case {
    const char* what;
    std::string data;
    Ofx::ReaderLimits limits;
    const char* words;
  };
  Ofx::ReaderLimits standard;
  Ofx::ReaderLimits fewElements;
  fewElements.maxElements = 200;
  Ofx::ReaderLimits littleMemory;
  littleMemory.maxKeptBytes = 16 * 1024;
  std::string many;
  for (int i = 0; i < 1000; ++i) many += Tx("M-" + std::to_string(i));
  std::string deep;
  for (int i = 0; i < 150; ++i) deep += "<X" + std::to_string(i) + ">";
  const Case kCases[] = {
      {"nesting", BankDocument(BankStatement(Tx("D-1", "<TRNAMT>1\n<MEMO>" + deep))), standard,
       "its elements nest more than 100 levels deep"},
      {"aggregates never closed",
       BankDocument(std::string(120, '\n') +
                    [] {
                      std::string open;
                      for (int i = 0; i < 200; ++i) open += "<STMTTRNRS><TRNUID>1\n<STMTRS>";
                      return open;
                    }()),
       standard, "its elements nest more than 100 levels deep"},
      {"a long memo",
       BankDocument(BankStatement(Tx("L-1", "<TRNAMT>1\n<MEMO>" + std::string(70000, 'm') + "\n"))),
       standard, "the text of <MEMO> is longer than 64 KiB"},
      {"many elements", BankDocument(BankStatement(many)), fewElements,
       "the input holds more than 200 elements"},
      {"much data", BankDocument(BankStatement(many)), littleMemory,
       "the input holds more than 16 KiB of data to read"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Ofx::ReaderOptions options;
    options.limits = c.limits;
    Gather gather;
    Ofx::Reader reader(gather, options);
    std::string data = c.data + BankDocument(BankStatement(Tx("AFTER-1")));
    EXPECT_FALSE(reader.Feed(data)) << "the rest of the input is not read";
    EXPECT_EQ(reader.Finish(), Ofx::ReadStatus::kWithErrors);
    EXPECT_TRUE(gather.result.statements.empty());
    bool named = false;
    for (const Ofx::Issue& i : reader.Issues())
      named |= i.kind == IssueKind::kTooLarge && i.message.find(c.words) != std::string::npos;
    EXPECT_TRUE(named) << Describe(Ofx::ReadBuffer(c.data, nullptr, options));
  }
}

// Plain transactions in a row are read straight from the bytes, each one's start tag and values
// counted as the tree counts them: at every bound the whole input stops where a byte at a time
// stops, and reads to its end where that does.
TEST(OfxReaderTest, BoundsCountARunOfPlainTransactionsAsTheTreeDoes) {
  std::string run;
  for (int i = 0; i < 6; ++i) run += Tx("R-" + std::to_string(i), "<TRNAMT>-1.25\n<MEMO>row\n");
  std::string data = BankDocument(BankStatement(run + "\n\n" + run));
  struct Sweep {
    const char* bound;
    size_t Ofx::ReaderLimits::*limit;
    size_t step;
    const char* words;
  };
  const Sweep kSweeps[] = {
      {"elements", &Ofx::ReaderLimits::maxElements, 1, "elements"},
      {"kept bytes", &Ofx::ReaderLimits::maxKeptBytes, 4, "of data to read"},
  };
  for (const Sweep& sweep : kSweeps) {
    int refused = 0;
    int read = 0;
    for (size_t bound = sweep.step;; bound += sweep.step) {
      Ofx::ReaderOptions options;
      options.limits.*sweep.limit = bound;
      SCOPED_TRACE(std::string(sweep.bound) + " " + std::to_string(bound));
      Ofx::ReadResult whole = Ofx::ReadBuffer(data, nullptr, options);
      EXPECT_EQ(Describe(ReadInChunks(data, 1, options)), Describe(whole));
      EXPECT_EQ(Describe(ReadTakingAll(data, options)), Describe(whole));
      if (whole.status == Ofx::ReadStatus::kOk) {
        ++read;
        break;
      }
      ++refused;
      ASSERT_FALSE(whole.issues.empty());
      EXPECT_NE(whole.issues.back().message.find(sweep.words), std::string::npos);
    }
    EXPECT_GT(refused, 50) << sweep.bound;
    EXPECT_EQ(read, 1) << sweep.bound;
  }
}

// The value names read straight from the bytes are those the tree reads as values.
TEST(OfxReaderTest, FindsAValueByItsTagAsByItsName) {
  const char* kNames[] = {"TRNTYPE",  "DTPOSTED", "DTUSER",   "DTAVAIL",       "TRNAMT",
                          "FITID",    "NAME",     "MEMO",     "CHECKNUM",      "CORRECTFITID",
                          "SIC",      "SRVRTID",  "REFNUM",   "CORRECTACTION", "PAYEEID",
                          "EXTDNAME", "PAYEE",    "CURRENCY", "BANKACCTTO",    "NAMES",
                          "NAM",      "DTPOSTE",  "STMTTRN",  "memo",          "X"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::string tag = std::string(name) + ">";
    size_t length = 0;
    int field = Ofx::TransactionLeafTag(tag.data(), tag.data() + tag.size(), length);
    EXPECT_EQ(field, Ofx::TransactionLeafField(name));
    if (field >= 0) {
      EXPECT_EQ(length, std::strlen(name));
    }
    // Without its '>' in the bytes, no value is found.
    EXPECT_EQ(Ofx::TransactionLeafTag(tag.data(), tag.data() + tag.size() - 1, length), -1);
  }
}

// Trees are copied and freed without a stack frame per level, whoever built them.
TEST(OfxElementTest, CopiesAndFreesTreesOfAnyDepth) {
  auto tree = std::make_unique<Ofx::Element>("ROOT");
  Ofx::Element* at = tree.get();
  for (int i = 0; i < 200000; ++i) at = &at->Add("LEVEL", i % 1000 == 0 ? "x" : "");
  Ofx::Element copy = *tree;
  const Ofx::Element* walk = &copy;
  size_t depth = 0;
  while (walk->HasChildren()) {
    walk = &walk->ChildAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, 200000u);
  std::vector<std::unique_ptr<Ofx::Element>> spare;
  Ofx::Element holder("HOLDER");
  holder.Add(std::move(copy));
  holder.RecycleLastChild(spare);
  EXPECT_EQ(spare.size(), 200001u);
  tree.reset();
}

// A hostile input raises issues without end; the list keeps a bounded number.
TEST(OfxReaderTest, KeepsABoundedListOfIssues) {
  std::string strays;
  for (int i = 0; i < 5000; ++i) strays += "</Z" + std::to_string(i) + ">";
  Ofx::ReadResult r = Ofx::ReadBuffer(BankDocument(strays + BankStatement(Tx("S-1"))));
  ASSERT_EQ(r.statements.size(), 1u);
  EXPECT_LE(r.issues.size(), 501u);
  int counted = 0;
  for (const Ofx::Issue& i : r.issues) counted += i.count;
  EXPECT_EQ(counted, 5000);
}

}  // namespace

// The OFX writer in both forms, read back by the reader, and the debug dump that must never
// show a password or a whole account number.
#include "olengine/ofx/ofx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx_test_support.h"
#include "olengine/ofx/ofx_dump.h"

namespace {

// Builds element trees, writes them with WriteDocument and checks the result either byte for byte
// or by reading it back and comparing descriptions. The request built here serves both the SGML
// test and the dump test; its password holds markup characters so that escaping is exercised. Add
// returns the new child, so chained calls descend the tree, and each reference is last used before
// its parent gains another child. Rebuild turns the reader's callbacks into a tree again for the
// round trip.
Ofx::Element StatementRequest() {
  Ofx::Element ofx("OFX");
  Ofx::Element& sonrq = ofx.Add("SIGNONMSGSRQV1").Add("SONRQ");
  sonrq.Add("DTCLIENT", "20240102030405");
  sonrq.Add("USERID", "jdoe");
  sonrq.Add("USERPASS", "s3cret&<pin>");
  Ofx::Element& fi = sonrq.Add("FI");
  fi.Add("ORG", "Harbor Ledger Bank");
  fi.Add("FID", "4412");
  Ofx::Element& stmtrq = ofx.Add("BANKMSGSRQV1").Add("STMTTRNRQ");
  stmtrq.Add("TRNUID", "42");
  Ofx::Element& rq = stmtrq.Add("STMTRQ");
  Ofx::Element& from = rq.Add("BANKACCTFROM");
  from.Add("BANKID", "123456780");
  from.Add("ACCTID", "000123456789");
  from.Add("ACCTTYPE", "CHECKING");
  rq.Add("INCTRAN").Add("INCLUDE", "Y");
  return ofx;
}

// Default options give the SGML form: a leaf gets only its opening tag and ends at the line break,
// while aggregates are closed. Account and bank numbers are text, so leading zeros survive.
TEST(OfxWriterTest, WritesSgmlWithLeavesLeftOpen) {
  const std::string kExpected =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
      "<OFX>\r\n<SIGNONMSGSRQV1>\r\n<SONRQ>\r\n<DTCLIENT>20240102030405\r\n<USERID>jdoe\r\n"
      "<USERPASS>s3cret&amp;&lt;pin&gt;\r\n<FI>\r\n<ORG>Harbor Ledger Bank\r\n<FID>4412\r\n"
      "</FI>\r\n</SONRQ>\r\n</SIGNONMSGSRQV1>\r\n<BANKMSGSRQV1>\r\n<STMTTRNRQ>\r\n"
      "<TRNUID>42\r\n<STMTRQ>\r\n<BANKACCTFROM>\r\n<BANKID>123456780\r\n"
      "<ACCTID>000123456789\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<INCTRAN>\r\n"
      "<INCLUDE>Y\r\n</INCTRAN>\r\n</STMTRQ>\r\n</STMTTRNRQ>\r\n</BANKMSGSRQV1>\r\n</OFX>\r\n";
  EXPECT_EQ(Ofx::WriteDocument(StatementRequest()), kExpected);
}

TEST(OfxWriterTest, WritesXmlWithEverythingClosed) {
  Ofx::Element ofx("OFX");
  Ofx::Element& sonrq = ofx.Add("SIGNONMSGSRQV1").Add("SONRQ");
  sonrq.Add("USERPASS", "a&b");
  sonrq.Add("LANGUAGE", "ENG");
  Ofx::WriteOptions xml;
  // The version and file id set here must appear in the OFX declaration, while the old file id,
  // not set, comes out as NONE.
  xml.format = Ofx::WriteFormat::kXml;
  xml.version = 220;
  xml.newFileUid = "F00D";
  const std::string kExpected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
      "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
      "NEWFILEUID=\"F00D\"?>\r\n"
      "<OFX>\r\n<SIGNONMSGSRQV1>\r\n<SONRQ>\r\n<USERPASS>a&amp;b</USERPASS>\r\n"
      "<LANGUAGE>ENG</LANGUAGE>\r\n</SONRQ>\r\n</SIGNONMSGSRQV1>\r\n</OFX>\r\n";
  EXPECT_EQ(Ofx::WriteDocument(ofx, xml), kExpected);
}

TEST(OfxWriterTest, ClosesAStandardAggregateEvenWhenEmpty) {
  Ofx::Element list("BANKTRANLIST");
  // Cutting at the first angle bracket drops the SGML header, whose lines contain none.
  EXPECT_EQ(Ofx::WriteDocument(list).substr(Ofx::WriteDocument(list).find('<')),
            "<BANKTRANLIST>\r\n</BANKTRANLIST>\r\n");
  Ofx::Element memo("MEMO");
  Ofx::WriteOptions xml;
  xml.format = Ofx::WriteFormat::kXml;
  std::string written = Ofx::WriteDocument(memo, xml);
  // The XML form starts with two declarations, so the last "?>" is the one to skip; the 4 covers
  // those two characters and the CR LF after them.
  EXPECT_EQ(written.substr(written.rfind("?>") + 4), "<MEMO></MEMO>\r\n");
}

TEST(OfxWriterTest, ConvertsTextToTheCharsetItDeclares) {
  Ofx::Element ofx("OFX");
  ofx.Add("MEMO", "Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5");  // é, €, and a character 1252 lacks
  std::string sgml = Ofx::WriteDocument(ofx);
  // The tree holds UTF-8. The two bytes of é become E9, the three of the euro sign become 80, and
  // the character without a 1252 code becomes a question mark.
  EXPECT_NE(sgml.find("<MEMO>Caf\xE9 \x80 ?\r\n"), std::string::npos);

  Ofx::WriteOptions utf8;
  utf8.utf8 = true;
  std::string written = Ofx::WriteDocument(ofx, utf8);
  EXPECT_NE(written.find("ENCODING:UTF-8\r\nCHARSET:NONE\r\n"), std::string::npos);
  EXPECT_NE(written.find("<MEMO>Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\r\n"), std::string::npos);
}

// Rebuilds a whole document from the aggregates the reader hands on.
class Rebuild : public Ofx::Handler {
 public:
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    // Consecutive aggregates of one message set share a wrapper; a set that returns after another
    // gets a new one, so A, A, B, A gives three children. The count is tested first because there
    // is no last child to look at in an empty root.
    if (m_root.ChildCount() == 0 || m_root.ChildAt(m_root.ChildCount() - 1).Name() != messageSet) {
      m_current = &m_root.Add(std::string(messageSet));
    }
    m_current->Add(aggregate);
  }
  const Ofx::Element& Root() const { return m_root; }

 private:
  Ofx::Element m_root{"OFX"};
  // Points at the last child of m_root and is set again whenever the root gains a child, so it is
  // not used after such an addition could have moved the children.
  Ofx::Element* m_current = nullptr;
};

// Leaves out the header version, read status and issues, because a rewritten document carries the
// writer's own header rather than the sample's.
std::string Statements(const Ofx::ReadResult& r) {
  std::string out;
  for (const Ofx::Statement& s : r.statements) out += OfxTest::Describe(s);
  for (const Ofx::SignOnResponse& s : r.signOns) out += s.fiOrg + " " + s.status.severity + "\n";
  return out;
}

TEST(OfxWriterTest, WhatItWritesReadsBackTheSame) {
  const char* kFiles[] = {"bank_sgml_102.ofx", "creditcard_xml_211.ofx", "several_statements.ofx",
                          "charset_1252.ofx", "tolerant_entities.ofx"};
  for (const char* file : kFiles) {
    Rebuild rebuild;
    Ofx::ReaderOptions whole;
    // The rebuilt tree is what gets written, so the transactions have to be in the aggregates
    // handed to the handler.
    whole.keepTransactionsInTrees = true;
    Ofx::ReadResult original = Ofx::ReadFile(OfxTest::SamplePath(file), &rebuild, whole);
    // Without this, two reads that both found no statements could compare as equal.
    ASSERT_FALSE(original.statements.empty());
    for (Ofx::WriteFormat format : {Ofx::WriteFormat::kSgml, Ofx::WriteFormat::kXml}) {
      SCOPED_TRACE(std::string(file) + (format == Ofx::WriteFormat::kSgml ? " SGML" : " XML"));
      Ofx::WriteOptions options;
      options.format = format;
      Ofx::ReadResult again = Ofx::ReadBuffer(Ofx::WriteDocument(rebuild.Root(), options));
      EXPECT_EQ(again.status, Ofx::ReadStatus::kOk);
      EXPECT_TRUE(again.issues.empty()) << OfxTest::Describe(again);
      EXPECT_EQ(Statements(again), Statements(original));
    }
  }
}

TEST(OfxWriterTest, DumpMasksSecretsAndAccountNumbers) {
  Ofx::Element request = StatementRequest();
  Ofx::Element& change = request.Add("SIGNUPMSGSRQV1").Add("PINCHTRNRQ").Add("PINCHRQ");
  change.Add("USERID", "jdoe");
  change.Add("NEWUSERPASS", "n3wpass");
  std::string dump = Ofx::DumpTree(request);
  // Searches for the part before the markup characters, so the password would be found whether it
  // was dumped raw or escaped.
  EXPECT_EQ(dump.find("s3cret"), std::string::npos);
  EXPECT_EQ(dump.find("n3wpass"), std::string::npos);
  EXPECT_EQ(dump.find("000123456789"), std::string::npos);
  // The leading line break pins the indentation of two spaces per level: USERPASS lies three
  // levels below OFX, hence six spaces, and ACCTID five levels below, hence ten.
  EXPECT_NE(dump.find("\n      USERPASS = ****\n"), std::string::npos);
  EXPECT_NE(dump.find("\n        NEWUSERPASS = ****\n"), std::string::npos);
  EXPECT_NE(dump.find("\n          ACCTID = ...6789\n"), std::string::npos);
  EXPECT_NE(dump.find("\n      USERID = jdoe\n"), std::string::npos);
  EXPECT_EQ(dump.substr(0, 20), "OFX\n  SIGNONMSGSRQV1");
}

}  // namespace

// The documents the front end is sent: golden texts, every document read by another parser
// with its declared encoding, the escapes (entities, then the markers of 0x0C and 0x13), empty
// tables, account trees and rows that do not fit their columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/feeds_test_support.h"
#include "bankfeeds/model/schema_registry.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "support/module_fixture.h"

namespace {

using LxTest::XmllintString;

// Shared helpers of the document tests: a test fills a model, has the converter write the text,
// and then either compares it with a golden file or saves it through File() and queries the saved
// copy with xmllint. Converter calls return 0 on success, so a test asserts on that before it
// looks at the text.
class XMLWriterTest : public LxTest::ModuleFixture {
 protected:
  COLBWorkFlowXMLConverterRuleEngine* converter() {
    return COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  }
  // The document as a file of its own bytes (Windows-1252, declared so).
  std::string File(const Util::TString& document, const char* name = "doc.xml") {
    // The default name is the same on each call, so a later document replaces an earlier one. Give
    // a second name when two files must exist at once.
    std::string path = dir_.File(name);
    LxTest::WriteBytes(path, document.c_str());
    return path;
  }
  // The document equals its golden file (Windows-1252 bytes); with LX_UPDATE_GOLDEN set the
  // file is written instead, to be reviewed before it is committed.
  static void ExpectGolden(const char* name, const Util::TString& document) {
    std::string path = std::string(LX_TEST_DATA_DIR) + "/bankfeeds/" + name;
    // After writing, the comparison below still runs, now against the bytes just written, so in
    // that mode it says nothing about the content.
    if (std::getenv("LX_UPDATE_GOLDEN")) LxTest::WriteBytes(path, document.c_str());
    EXPECT_EQ(std::string(document.c_str()), LxTest::Slurp(path));
  }
};

TEST_F(XMLWriterTest, TheMainDocumentOfASmallModelIsItsGoldenText) {
  COLBWorkflowData data;
  LxTest::FillSmallModel(data);
  Util::TString document;
  // The last argument is the indent put before the names of nested tree rows, once per level; the
  // account tree test below shows its effect.
  ASSERT_EQ(converter()->CreateWorkflowDataXML(data, document, "     "), 0);
  ExpectGolden("workflow_small.xml", document);
}

TEST_F(XMLWriterTest, AnIndependentParserReadsTheMainDocumentInEitherEncoding) {
  COLBWorkflowData data;
  LxTest::FillSmallModel(data);
  Util::TString document;
  ASSERT_EQ(converter()->CreateWorkflowDataXML(data, document, "     "), 0);
  // The expected payee is UTF-8 for both files: xmllint converts its output whatever encoding the
  // document declares.
  std::string utf8Payee = Util::Cp1252ToUtf8(LxTest::kAccentedPayee);
  // Another parser resolves the entities but knows nothing of the markers, so they remain in the
  // text it reports: ":::F" stands before "page" and ":::DC3" before "end".
  std::string utf8Memo = "<Fish & \"Chips\"> 'n':::Fpage:::DC3end";
  // Both files are written while the list is built, before the first pass reads either one, which
  // is why the UTF-8 copy needs its own name.
  for (const std::string& path :
       {File(document), File(Util::XMLDocumentToUtf8(document.c_str()).c_str(), "utf8.xml")}) {
    SCOPED_TRACE(path);
    LxTest::XmllintResult lint = LxTest::Xmllint("--noout", path);
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(XmllintString(path, "/OLBWorkflowDataType/OLBData[1]/Payee"), utf8Payee);
    EXPECT_EQ(XmllintString(path, "/OLBWorkflowDataType/OLBData[1]/Memo"), utf8Memo);
    EXPECT_EQ(XmllintString(path, "/OLBWorkflowDataType/OLBData[1]/Payment"), "25.00");
    EXPECT_EQ(XmllintString(path, "/OLBWorkflowDataType/OLBData[2]/Deposit"), "0.00");
    EXPECT_EQ(XmllintString(path, "count(/OLBWorkflowDataType/ListOfLXAccounts/LXAccounts)"), "3");
    EXPECT_EQ(XmllintString(path, "/OLBWorkflowDataType/DictionaryOLBData/Deposit/@order"), "5");
    // Checks the order of the parts as well: this dictionary must be the last child of the root.
    EXPECT_EQ(XmllintString(path, "name(/OLBWorkflowDataType/*[last()])"),
              "DictionaryGridExpenses");
  }
}

TEST_F(XMLWriterTest, EveryDocumentIsWellFormedForAnotherParser) {
  COLBWorkflowData data;
  LxTest::FillSmallModel(data);
  CLXRegisterTxnItem row;
  row.id = 5;
  // The literal is split because a hex escape takes as many hex digits as follow; written in one
  // piece, "\x01b" would be the single character 0x1B.
  row.memo =
      "a\x01"
      "b";  // a control character XML cannot carry at all
  data.AddOrUpdateLXRegisterTxn(row);
  CLXClasses classes;
  // The ampersand here and the angle brackets in the alias below make the class and alias
  // documents depend on correct escaping.
  classes.AddChild(CLXClasses("East & West", "East & West", "Class"));
  data.GetAliases().AddAlias("Acme", "Acme", "ACME <CO>", 2);
  // Two cells, because column set 37 has two columns; a row of another length would be refused.
  OLBRows rows{{"v1", "v2"}};
  Util::TString documents[9];
  auto* c = converter();
  ASSERT_EQ(c->CreateAccountsXML(data, documents[0], "    "), 0);
  ASSERT_EQ(c->CreateClassesXML(classes, "    ", documents[1]), 0);
  ASSERT_EQ(c->CreateCollectionXML(*data.GetLXRegisterTxns(), documents[2]), 0);
  ASSERT_EQ(
      c->CreateTwoCollectionsXML(*data.GetDownloadedTxns(), data.GetConstraints(), documents[3]),
      0);
  ASSERT_EQ(c->CreateRowsXML(*data.GetLXTxns(), documents[4]), 0);
  // The flag selects the content. With true the document has AliasLXName rows; with false it has
  // none, but it still describes their four columns and carries the AliasRules.
  ASSERT_EQ(c->CreateAliasesXML(true, data, documents[5]), 0);
  ASSERT_EQ(c->CreateAliasesXML(false, data, documents[6]), 0);
  ASSERT_EQ(c->CreateSingleRowXML("Pair", COLBDataCollectionSchema::GetInstance()->GetColumns(37),
                                  {"K&", "V<"}, documents[7]),
            0);
  ASSERT_EQ(c->CreateDataTable("Pair", COLBDataCollectionSchema::GetInstance()->GetColumns(37),
                               rows, documents[8]),
            0);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    std::string path = File(documents[i], ("doc" + std::to_string(i) + ".xml").c_str());
    LxTest::XmllintResult lint = LxTest::Xmllint("--noout", path);
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(XmllintString(path, "name(/*)"), "OLBWorkflowDataType");
  }
  // The character 0x01 has no legal form in XML 1.0, not even as a reference, so the writer puts a
  // question mark in its place. From here on the queries reuse doc.xml, which works because each
  // one finishes before the next document is saved.
  EXPECT_EQ(XmllintString(File(documents[2]), "//LXRegisterTransactions/Memo"), "a?b");
  EXPECT_EQ(XmllintString(File(documents[5]), "//AliasLXName/AliasName"), "ACME <CO>");
  EXPECT_EQ(XmllintString(File(documents[6]), "count(//AliasLXName)"), "0");
  EXPECT_EQ(XmllintString(File(documents[6]), "count(//DictionaryAliasLXName/*)"), "4");
  EXPECT_EQ(XmllintString(File(documents[6]), "count(//AliasRules)"), "4");
  EXPECT_EQ(XmllintString(File(documents[7]), "//Pair/Key"), "K&");
  EXPECT_EQ(XmllintString(File(documents[3]), "count(/*/ListOfOLBData|/*/ListOfLXConstraints)"),
            "2");
  // This counts the cells of all LXData rows together, so it changes when the small model gains a
  // row or the table a column.
  EXPECT_EQ(XmllintString(File(documents[4]), "count(/*/LXData/*)"), "12");
}

TEST_F(XMLWriterTest, AnEmptyTableIsOneRowOfEmptyCells) {
  COLBDataCollectionLXRegisterTxns empty;
  Util::TString document;
  // An empty collection is no error: the call returns 0 and still produces a document.
  ASSERT_EQ(converter()->CreateRowsXML(empty, document), 0);
  ExpectGolden("register_empty.xml", document);
}

TEST_F(XMLWriterTest, TreeRowsAreSiblingsWithNamesIndentedByDepth) {
  COLBWorkflowData data;
  CLXAccounts first("A", "A", "A", "Bank", "");
  first.AddChild(CLXAccounts("A:Sub", "Sub", "A:Sub", "Bank", ""));
  data.GetLXAccounts().AddChild(first);
  data.GetLXAccounts().AddChild(CLXAccounts("B", "B", "B", "Bank", ""));
  Util::TString document;
  ASSERT_EQ(converter()->CreateAccountsXML(data, document, "     "), 0);
  std::string path = File(document);
  // The rows come out depth first, a parent directly before its children: A, then A:Sub, then B.
  // The nesting is visible only in the indent of Name.
  EXPECT_EQ(XmllintString(path, "count(//ListOfLXAccounts/LXAccounts)"), "3");
  EXPECT_EQ(XmllintString(path, "//LXAccounts[2]/QualifiedName"), "A:Sub");
  EXPECT_EQ(XmllintString(path, "//LXAccounts[3]/QualifiedName"), "B");
  std::string text = document.c_str();
  // The raw text is searched so that the blanks are compared exactly. A top-level account gets no
  // indent, its child one unit of five blanks.
  EXPECT_NE(text.find("<Name>A</Name>"), std::string::npos);
  EXPECT_NE(text.find("<Name>     Sub</Name>"), std::string::npos);
  EXPECT_NE(text.find("<LongName>A:Sub</LongName>"), std::string::npos);  // only Name is indented
}

TEST_F(XMLWriterTest, EntitiesComeFirstThenTheMarkersWhichReadBackAsTheirBytes) {
  // The literals are split after each hex escape, since the following "d" and "e" would otherwise
  // be read as more hex digits.
  EXPECT_STREQ(COLBWorkFlowXMLConverterRuleEngine::EscapeValue("a<b&c\x0C"
                                                               "d\x13"
                                                               "e")
                   .c_str(),
               "a&lt;b&amp;c:::Fd:::DC3e");
  OLBKeyValueMap map;
  // Reading back turns ":::F" into 0x0C and ":::DC3" into 0x13. The match is case-sensitive, so
  // the final ":::f" stays as it is.
  EXPECT_EQ(COLBWorkFlowXMLConverterRuleEngine::AddKeyValuePairToMapKeyVal(map, "Memo",
                                                                           "x:::Fy:::DC3z:::f"),
            0);
  EXPECT_STREQ(map["memo"].c_str(), "x\x0Cy\x13z:::f");
  // Empties the captured log, so that the count below covers just the refused insert.
  Host::TakeLogLines();
  // Keys ignore case, so "MEMO" is a duplicate of "Memo". The insert is refused, the first value
  // stays and one line is logged.
  EXPECT_EQ(COLBWorkFlowXMLConverterRuleEngine::AddKeyValuePairToMapKeyVal(map, "MEMO", "other"),
            kWorkflowCannotReadTransaction);
  EXPECT_STREQ(map["Memo"].c_str(), "x\x0Cy\x13z:::f");
  std::vector<Host::LogLine> lines = Host::TakeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Insert into MapKeyVal Failed");
  EXPECT_EQ(lines[0].level, 5);
  EXPECT_EQ(lines[0].eventType, 5);
}

TEST_F(XMLWriterTest, RowsThatDoNotFitTheirColumnsLeaveTheOutputAlone) {
  const COLBColumnMap& four = COLBDataCollectionSchema::GetInstance()->GetColumns(kSchemaAliases);
  Util::TString out("before");
  EXPECT_EQ(converter()->CreateSingleRowXML("T", four, {"1", "2", "3"}, out),
            kWorkflowColumnsRowsMismatch);
  EXPECT_STREQ(out.c_str(), "before");
  // The first row fits and the second is short. The whole table is refused, and nothing of the
  // good row may reach the output.
  EXPECT_EQ(converter()->CreateDataTable("T", four, {{"1", "2", "3", "4"}, {"1"}}, out),
            kWorkflowColumnsRowsMismatch);
  EXPECT_STREQ(out.c_str(), "before");
  COLBWorkflowData data;
  // No columns and no cells do match, so this is a success and not a mismatch.
  EXPECT_EQ(converter()->CreateSingleRowXML("T", COLBColumnMap(), {}, out), 0);
  Util::TString name;
  converter()->GetDownloadedTxnsTableName(data, name);
  EXPECT_STREQ(name.c_str(), "OLBData");
  // The display value is the third cell of an alias row. When the row is too short to have one,
  // the result is an empty string.
  EXPECT_STREQ(converter()->GetNameToDisplayValue(four, {"a", "b", "shown", "d"}).c_str(), "shown");
  EXPECT_STREQ(converter()->GetNameToDisplayValue(four, {"a", "b"}).c_str(), "");
}

}  // namespace

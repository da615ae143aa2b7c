// The documents the front end sends, through the six parse commands: what good documents
// give, and for each refusal its code and the reader's exact messages. Documents that are not
// XML, hold a document type or nodes no row can hold are refused without leaving the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/tstring.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/model/xml_converter.h"
#include "support/module_fixture.h"

namespace {

// Drives the converter with literal documents and checks what it hands back: the return code, the
// filled output and the text it logs. The log is the shared state here: each test parses, then
// takes the lines logged so far, and taking them empties the log for the next step. Good documents
// are expected to log nothing, and refusals are compared message by message. Later tests cover the
// limits on hostile input and the reading of renaming rules.
class XMLReaderTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Lines logged while the base fixture set up are dropped here; otherwise the first call of
    // Messages would return them as if the reader had written them.
    Host::TakeLogLines();
  }
  COLBWorkFlowXMLConverterRuleEngine* converter() {
    return COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  }
  // The reader's messages since the last call, one string, each followed by "|".
  static std::string Messages() {
    std::string text;
    // Taking the lines drops those of every other level too, so a test cannot call Messages and
    // then Errors for the same parse.
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 5 && line.eventType == 5) text += line.text + "|";
    return text;
  }
  // The counterpart of Messages for lines of level 4. It empties the log as well, so the result
  // must be kept if more than one text is looked for.
  static std::string Errors() {
    std::string text;
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 4) text += line.text + "|";
    return text;
  }
};

// Only two fields are given, so a test can tell those read from the document from those the reader
// adds as empty.
constexpr const char* kTarget =
    "<LXTargetTransaction><TargetAccount>Meals</TargetAccount><TargetAmount>25.00</TargetAmount>"
    "</LXTargetTransaction>";

TEST_F(XMLReaderTest, ANewTransactionHoldsEveryFieldOfItsTablesInAnyOrder) {
  // One target stands before the source and two after it, with the downloaded part last, to show
  // that the order of the parts does not matter. The element Other is in no table and must be
  // passed over without a message.
  std::string doc = std::string("<NewTxn>") + kTarget +
                    "<LXSrcTransaction><SrcDate>08/02/2024</SrcDate><SrcAmount>-25.00</SrcAmount>"
                    "<SpecialInstructions><UseUncategorizedIncomeAccount>TRUE"
                    "</UseUncategorizedIncomeAccount></SpecialInstructions>"
                    "<SrcMemo>a:::Fb:::DC3c</SrcMemo><Other>ignored</Other></LXSrcTransaction>" +
                    kTarget + kTarget +
                    "<DownloadedTransaction><DownloadedTransactionID>11</DownloadedTransactionID>"
                    "</DownloadedTransaction></NewTxn>";
  stNewTransaction t;
  ASSERT_EQ(converter()->ParseTransaction(doc.c_str(), t), 0);
  EXPECT_EQ(Messages(), "");
  // The document gives four known fields, yet nine are expected: the other five are present with
  // empty text. The size is checked before the lookups below because indexing a standard map adds
  // a missing key, which would change the count.
  ASSERT_EQ(t.source.size(), 9u);
  EXPECT_STREQ(t.source["SrcDate"].c_str(), "08/02/2024");
  // The key is written in lower case on purpose: field names are found whatever their case.
  EXPECT_STREQ(t.source["srcamount"].c_str(), "-25.00");
  // A nested field is kept under its path, parent and child joined by a slash.
  EXPECT_STREQ(t.source["SpecialInstructions/UseUncategorizedIncomeAccount"].c_str(), "TRUE");
  EXPECT_STREQ(t.source["SpecialInstructions/UseUncategorizedExpenseAccount"].c_str(), "");
  // The marker :::F becomes the character 0x0C and :::DC3 becomes 0x13. The literal is split
  // because b and c are hex digits and would otherwise be read as part of the escape before them.
  EXPECT_STREQ(t.source["SrcMemo"].c_str(),
               "a\x0C"
               "b\x13"
               "c");
  EXPECT_STREQ(t.source["SrcName"].c_str(), "");
  EXPECT_EQ(t.source.count("Other"), 0u);
  ASSERT_EQ(t.targets.size(), 3u);
  // Eleven fields for two given: each target is filled up with empty ones just as the source is.
  EXPECT_EQ(t.targets[2].size(), 11u);
  EXPECT_STREQ(t.targets[0]["TargetAmount"].c_str(), "25.00");
  EXPECT_EQ(t.downloaded.size(), 4u);
  EXPECT_STREQ(t.downloaded["DownloadedTransactionID"].c_str(), "11");
}

TEST_F(XMLReaderTest, SeveralTransactionsValuesTablesAndListElements) {
  std::string one = std::string("<T><LXSrcTransaction><SrcName>A</SrcName></LXSrcTransaction>") +
                    kTarget + "</T>";
  std::vector<stNewTransaction> transactions;
  ASSERT_EQ(converter()->ParseTransactions(("<All>" + one + one + "</All>").c_str(), transactions),
            0);
  EXPECT_EQ(transactions.size(), 2u);
  transactions.clear();
  // A root with no children is a valid list of no transactions, whereas ParseTransaction refuses
  // an empty root with -131.
  EXPECT_EQ(converter()->ParseTransactions("<All/>", transactions), 0);
  EXPECT_TRUE(transactions.empty());

  std::vector<Util::TString> values;
  // The values lie two levels below the root. Both lists run into one flat vector in document
  // order, 1, 2, 3 and 4:::F, and the element names are not kept.
  ASSERT_EQ(
      converter()->ParseValues(
          "<Ids><List><A>1</A><B>2</B></List><List><V>3</V><V>4:::F</V></List></Ids>", values),
      0);
  ASSERT_EQ(values.size(), 4u);
  // Each child gives its own value, a repeated name too, and the markers stay as they are.
  EXPECT_STREQ(values[2].c_str(), "3");
  EXPECT_STREQ(values[3].c_str(), "4:::F");

  CDataTable table;
  // Each child of the root is a row and each child of a row a cell. Unlike in ParseValues, the
  // markers are converted here, and blanks around a cell's text are cut, so " two " gives "two".
  ASSERT_EQ(converter()->ParseDataTable(
                "<Doc><Row><A>1</A><B> two </B></Row><Row><B>:::DC3</B><A/></Row></Doc>", table),
            0);
  EXPECT_STREQ(table.GetTableName().c_str(), "Row");
  ASSERT_EQ(table.GetRows().size(), 2u);
  EXPECT_STREQ(table.GetRows()[0].at("b").c_str(), "two");
  EXPECT_STREQ(table.GetRows()[1].at("B").c_str(), "\x13");
  CDataTable empty;
  // The table takes its name from its row elements, so a document without rows leaves the name
  // empty and is still accepted.
  EXPECT_EQ(converter()->ParseDataTable("<Doc/>", empty), 0);
  EXPECT_STREQ(empty.GetTableName().c_str(), "");

  stAddNewEdlistItem item;
  ASSERT_EQ(converter()->ParseEdListItem(
                "<Add><AddNewLXEdlistItem><UserInput>Gas</UserInput><ViewType>Vendor</ViewType>"
                "</AddNewLXEdlistItem></Add>",
                item),
            0);
  // Two fields are given and two are added as empty, ParentName among them.
  EXPECT_EQ(item.fields.size(), 4u);
  EXPECT_STREQ(item.fields["UserInput"].c_str(), "Gas");
  EXPECT_STREQ(item.fields["ParentName"].c_str(), "");
  EXPECT_EQ(Messages(), "");
}

TEST_F(XMLReaderTest, EveryRefusalHasItsCodeAndMessages) {
  enum Kind { kTransaction, kTransactions, kValues, kTable, kEdList };
  struct Case {
    const char* name;
    Kind kind;
    std::string doc;
    int32_t code;
    std::string messages;
    int kept = -1;  // what stays in the output, where it matters
  };
  const std::string src = "<LXSrcTransaction><SrcName>A</SrcName></LXSrcTransaction>";
  const std::string one = "<T>" + src + kTarget + "</T>";
  const std::string downloaded =
      "<DownloadedTransaction><DownloadedTransactionID>1</DownloadedTransactionID>"
      "</DownloadedTransaction>";
  const std::string add = "<AddNewLXEdlistItem/>";
  const Case kCases[] = {
      {"two sources", kTransaction, std::string("<T>") + kTarget + src + src + "</T>", -131,
       "Insert into MapKeyVal Failed|Invalid Number of Source Transaction Nodes|"},
      {"no target", kTransaction, "<T>" + src + "</T>", -131,
       "Invalid Number of Target Transaction Nodes|"},
      {"empty root", kTransaction, "<T/>", -131,
       "Invalid Number of Source Transaction Nodes|Invalid Number of Target Transaction Nodes|"},
      {"two downloaded", kTransaction, "<T>" + src + downloaded + downloaded + kTarget + "</T>", 0,
       "Insert into MapKeyVal Failed|"},
      {"foreign element", kTransaction, "<T>" + src + kTarget + "<Memo>x</Memo></T>", -131,
       "Invalid Node: Memo\n|"},
      {"text beside the parts", kTransaction, "<T>" + src + kTarget + "loose</T>", -131,
       "Invalid Node: \n|"},
      {"not XML", kTransaction, "Payee,Amount", -131,
       "XML parsing error Payee,Amount in line 1 at pos 1|XML parsing error: Text is not allowed "
       "outside the document element.|"},
      {"unclosed", kTransaction, "<T>\n<LXSrcTransaction>", -131,
       "XML parsing error <LXSrcTransaction> in line 2 at pos 18|XML parsing error: Start-end tags "
       "mismatch|"},
      {"external entity", kTransaction,
       "<!DOCTYPE T [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><T>&x;</T>", -131,
       "XML parsing error <!DOCTYPE T [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><T>&x;</T> in "
       "line 1 at pos 11|XML parsing error: A document type declaration is not accepted.|"},
      {"empty text", kTransaction, "", -131,
       "XML parsing error  in line 1 at pos 1|XML parsing error: XML document must have a top "
       "level element.|"},
      {"a comment between transactions", kTransactions, "<All>" + one + "<!--x-->" + one + "</All>",
       -131, "QueryInterface failed|", 1},
      {"a failing transaction", kTransactions, "<All>" + one + "<T>" + src + "</T></All>", -131,
       "Invalid Number of Target Transaction Nodes|Failure parsing transaction node|"},
      {"a text in a list", kValues, "<Ids><List><A>1</A>text</List></Ids>", -131,
       "Failure parsing table node|"},
      {"rows of two kinds", kTable, "<D><Row><A>1</A></Row><Row/><Line/></D>", -131,
       "Invalid XML: Table types must be homogeneous. Inconsistent table name found: Line|", 2},
      {"a cell twice", kTable, "<D><Row><A>1</A><a>2</a></Row></D>", -131,
       "Insert into MapKeyVal Failed|Failure parsing table node|", 0},
      {"a comment in a row", kTable, "<D><Row><A>1</A><!-- note --></Row></D>", -131,
       "Failure parsing table node|"},
      {"a second element", kEdList, "<R>" + add + "<X/></R>", -191, "Invalid Node: X\n|"},
      {"a foreign element alone", kEdList, "<R><X/></R>", -131,
       "Invalid Node: X\n|Invalid Number of EdList Item Nodes|"},
      {"two items", kEdList, "<R>" + add + add + "</R>", -131,
       "Insert into MapKeyVal Failed|Invalid Number of EdList Item Nodes|"},
      {"no item", kEdList, "<R/>", -131, "Invalid Number of EdList Item Nodes|"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    // Stays -1 for the kinds that do not count their output; a case of such a kind must leave its
    // own kept at -1 too.
    int kept = -1;
    switch (c.kind) {
      case kTransaction: {
        stNewTransaction out;
        code = converter()->ParseTransaction(c.doc.c_str(), out);
        break;
      }
      case kTransactions: {
        std::vector<stNewTransaction> out;
        code = converter()->ParseTransactions(c.doc.c_str(), out);
        // Read even when the parse failed, because what was read before the fault stays in the
        // output: one transaction before the comment, two rows before the foreign Line.
        kept = static_cast<int>(out.size());
        break;
      }
      case kValues: {
        std::vector<Util::TString> out;
        code = converter()->ParseValues(c.doc.c_str(), out);
        break;
      }
      case kTable: {
        CDataTable out;
        code = converter()->ParseDataTable(c.doc.c_str(), out);
        kept = static_cast<int>(out.GetRows().size());
        break;
      }
      case kEdList: {
        stAddNewEdlistItem out;
        code = converter()->ParseEdListItem(c.doc.c_str(), out);
        break;
      }
    }
    EXPECT_EQ(code, c.code);
    // This also empties the log, so no case sees the messages of the one before it.
    EXPECT_EQ(Messages(), c.messages);
    if (c.kept >= 0) {
      EXPECT_EQ(kept, c.kept);
    }
  }
}

TEST_F(XMLReaderTest, NodesWithoutANameAreReportedAndRefusedNotThrown) {
  std::vector<Util::TString> values;
  EXPECT_EQ(converter()->ParseValues("<Ids><List><!--c--></List></Ids>", values), -131);
  // Kept in a variable because both texts below come from the same parse and a second call would
  // find the log empty.
  std::string errors = Errors();
  EXPECT_NE(errors.find("SUCCEEDED(hr) && (type == MSXML2::NODE_ELEMENT)|"), std::string::npos);
  EXPECT_NE(errors.find("AOLB::error in ParseGenericListOfValues: a child without an element name "
                        "cannot be read|"),
            std::string::npos);
  CAliasTxnRule rule;
  EXPECT_EQ(converter()->ParseConditionsXML("<TxnMappingRules/>", &rule), -131);
}

TEST_F(XMLReaderTest, HostTextKeepsItsBytesThroughTheReader) {
  CDataTable table;
  // The declared encoding lets the raw bytes E9, B7 and FC stand for themselves. The references go
  // through Unicode: 8364 has a place in windows-1252, at 0x80, while 0x2603 has none.
  ASSERT_EQ(converter()->ParseDataTable(
                "<?xml version=\"1.0\" encoding=\"windows-1252\"?><D><Row><Payee>Caf\xE9 \xB7 "
                "Z\xFCrich &#8364;&#x2603;</Payee></Row></D>",
                table),
            0);
  // The euro sign is host text; a character host text cannot hold becomes '?'.
  EXPECT_STREQ(table.GetRows()[0].at("Payee").c_str(), "Caf\xE9 \xB7 Z\xFCrich \x80?");
}

TEST_F(XMLReaderTest, HostileDocumentsAreRefusedWithAClearReason) {
  // Each document breaks one limit alone, so the reason logged is certain: this one is 100 levels
  // deep but only 700 bytes long.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<d>";
  for (int i = 0; i < 100; ++i) deep += "</d>";
  // Nine MiB of text in a handful of elements, over the size limit but far below those for depth
  // and nodes.
  std::string huge = "<T><LXSrcTransaction><SrcMemo>" + std::string(9u << 20, 'x') +
                     "</SrcMemo></LXSrcTransaction></T>";
  std::string many = "<Ids><L>";
  // 600000 elements of four bytes make about 2.4 MB, so the limit on nodes is reached and the one
  // on size is not.
  for (int i = 0; i < 600000; ++i) many += "<V/>";
  many += "</L></Ids>";
  struct Case {
    const char* name;
    // A reference, so the 9 MiB text is not copied into the table; the strings above must outlive
    // the cases.
    const std::string& doc;
    const char* reason;
  };
  const Case kCases[] = {
      {"deep", deep, "XML parsing error: The document nests elements more than 64 deep.|"},
      {"huge", huge, "XML parsing error: The document is larger than 8 MiB.|"},
      {"many nodes", many, "XML parsing error: The document has more than 500000 nodes.|"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Util::TString> values;
    // ParseValues serves all three, even the one shaped like a transaction, since the limits apply
    // before the shape matters.
    EXPECT_EQ(converter()->ParseValues(c.doc.c_str(), values), -131);
    EXPECT_TRUE(values.empty());
    std::string messages = Messages();
    EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
  }
}

}  // namespace

namespace {

// Conditions and actions of a rule as "value=code" texts, in order.
std::string Pairs(const CAliasTxnRule::Pairs& pairs) {
  std::string text;
  // The cast gives to_string a signed number, so an unknown operation shows as -1.
  for (const auto& [value, code] : pairs)
    text += std::string(value.c_str()) + "=" + std::to_string(static_cast<int32_t>(code)) + ";";
  return text;
}

}  // namespace

TEST_F(XMLReaderTest, ARenamingRuleGivesItsIdConditionsAndActionsInOrder) {
  CAliasTxnRule rule;
  // Comments and line breaks between the elements are skipped here, while a comment inside a table
  // row is refused. Only the first Actions element counts.
  ASSERT_EQ(converter()->ParseConditionsXML(
                "<TxnMappingRule Id=\"17\" RuleName=\"Rule-H-1\">\n"
                "  <Conditions>\n"
                "    <Condition NextLogicalOperator=\"OR\" operation=\"CONTAINS\" "
                "type=\"Description\" value=\"COFFEE\"/>\n"
                "    <!-- a comment adds nothing -->\n"
                "    <Condition NextLogicalOperator=\"OR\" operation=\"Does Not Contain\" "
                "type=\"Description\" value=\"a:::Fb\"/>\n"
                "    <Condition NextLogicalOperator=\"OR\" operation=\"BEGINS\" type=\"Payee\" "
                "value=\"X\"/>\n"
                "  </Conditions>\n"
                "  <Actions>\n"
                "    <Action type=\"Rename\" value=\"Coffee Shop\"/>\n"
                "    <Action type=\"SPLIT\" value=\"s\"/><Action type=\"Move\" value=\"m\"/>\n"
                "  </Actions>\n"
                "  <Actions><Action type=\"Rename\" value=\"never read\"/></Actions>\n"
                "</TxnMappingRule>",
                &rule),
            0);
  EXPECT_STREQ(rule.GetRuleId().c_str(), "17");
  CAliasTxnRule::Pairs description, other;
  // True picks the conditions of type Description, false those of other types. The unknown
  // operation BEGINS does not refuse the rule but gives -1, and the marker in a:::Fb stays
  // unconverted.
  rule.GetMatchConditions(description, true);
  rule.GetMatchConditions(other, false);
  EXPECT_EQ(Pairs(description), "COFFEE=2;a:::Fb=512;");
  EXPECT_EQ(Pairs(other), "X=-1;");
  // Move is no known action type and falls to 4, keeping its place in the order.
  EXPECT_EQ(Pairs(rule.GetActions()), "Coffee Shop=1;s=3;m=4;");
}

TEST_F(XMLReaderTest, KeywordsAndActionTypesHaveTheirCodes) {
  struct Case {
    const char* text;
    int32_t operation;
    int32_t action;
  } cases[] = {{"MATCHES EXACTLY", 1, 4},
               {"contains", 2, 4},
               {"STARTS WITH", 4, 4},
               {"ENDS WITH", 8, 4},
               {"DOES NOT CONTAIN", 512, 4},
               {"rEnAmE", -1, 1},
               {"Categorize", -1, 2},
               {"split", -1, 3},
               {"", -1, 4}};
  // Each text goes through both functions, so a keyword of one also shows the other's answer to an
  // unknown text: -1 for an operation, 4 for an action. Case is ignored, and empty text counts as
  // unknown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(COLBWorkFlowXMLConverterRuleEngine::ConditionOperationFromKeyword(c.text),
              c.operation);
    EXPECT_EQ(COLBWorkFlowXMLConverterRuleEngine::ActionTypeFromText(c.text), c.action);
  }
}

TEST_F(XMLReaderTest, RulesOutsideTheFormatAreRefused) {
  // In turn these lack both parts, the Id, the Actions, a condition's operation and an action's
  // type. A missing attribute refuses the rule, while an unknown value in it is accepted with its
  // fallback code.
  const char* documents[] = {
      "<TxnMappingRule Id=\"1\"/>",
      "<TxnMappingRule RuleName=\"r\"><Conditions/><Actions/></TxnMappingRule>",
      "<TxnMappingRule Id=\"1\"><Conditions/></TxnMappingRule>",
      "<TxnMappingRule Id=\"1\"><Conditions><Condition type=\"Description\" value=\"v\"/>"
      "</Conditions><Actions/></TxnMappingRule>",
      "<TxnMappingRule Id=\"1\"><Conditions/><Actions><Action value=\"v\"/></Actions>"
      "</TxnMappingRule>"};
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    CAliasTxnRule rule;
    EXPECT_EQ(converter()->ParseConditionsXML(document, &rule), -131);
  }
  // The Id need not be a number and is kept as text. Empty Conditions and Actions and an absent
  // RuleName are accepted too, so the refusals above come from what is missing.
  CAliasTxnRule placeholder;
  EXPECT_EQ(converter()->ParseConditionsXML(
                "<TxnMappingRule Id=\"ABM_ALIAS_ID_REPLACE_TAG\"><Conditions/><Actions/>"
                "</TxnMappingRule>",
                &placeholder),
            0);
  EXPECT_STREQ(placeholder.GetRuleId().c_str(), "ABM_ALIAS_ID_REPLACE_TAG");
}

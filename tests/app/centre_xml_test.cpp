// The centre's documents from the console: the whole centre and one collection, read back by
// an XML parser of the tests' own, unknown names refused; and the table reader's rows and
// refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// SetUp runs the sample command through the same helper as the test bodies, on the folder in dir_.
// gtest builds a new fixture object for each test, so neither test sees the other's files.
class CentreXmlConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  // A fatal failure here makes gtest skip the test body, so a sample run that fails is reported
  // once and not again by every check after it.
  void SetUp() override { ASSERT_EQ(Lorvanix({"sample"}).status, 0); }
  LxTest::TempDir dir_;
};

TEST_F(CentreXmlConsoleTest, TheDocumentsAreWellFormedAndNamedByTheirCollections) {
  RunResult centre = Lorvanix({"centre", "--xml"});
  ASSERT_EQ(centre.status, 0) << centre.err;
  pugi::xml_document xml;
  // One xml object serves both documents. The second load_string discards the first tree, so root
  // must not be used after it.
  ASSERT_TRUE(xml.load_string(centre.out.c_str())) << centre.out;
  pugi::xml_node root = xml.document_element();
  EXPECT_STREQ(root.name(), "OLBCenterDataType");
  // pugixml does not resolve namespaces: the declaration is an ordinary attribute under its full
  // name.
  EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
  // child() gives a null node for a missing name, which counts as false.
  for (const char* dictionary : {"DictionaryOLBCenterFIData", "DictionaryOLBCenterAccountsData",
                                 "DictionaryOLBCenterOutboxData", "DictionaryOLBCenterInboxData"})
    EXPECT_TRUE(root.child(dictionary)) << dictionary;
  EXPECT_STREQ(root.child("DictionaryOLBCenterFIData").child_value("BankName"),
               "Select a Financial Institution");

  RunResult alerts = Lorvanix({"centre", "--xml", "--collection", "ALERTS"});
  ASSERT_EQ(alerts.status, 0) << alerts.err;
  ASSERT_TRUE(xml.load_string(alerts.out.c_str())) << alerts.out;
  EXPECT_TRUE(xml.document_element().child("DictionaryOLBCenterInboxAlerts"));

  RunResult unknown = Lorvanix({"centre", "--xml", "--collection", "ledger"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no document named ledger"), std::string::npos) << unknown.err;
  RunResult alone = Lorvanix({"centre", "--collection", "alerts"});
  EXPECT_EQ(alone.status, 2) << "--collection goes with --xml";
}

TEST_F(CentreXmlConsoleTest, TheTableReaderPrintsRowsOrSaysWhyItRefused) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the console reads it.
  std::ofstream(dir_.File("items.xml"))
      << "<Items><Item><ItemID>4</ItemID><ToBeSent>TRUE</ToBeSent></Item>"
         "<Item><ItemID>5</ItemID></Item></Items>";
  RunResult read = Lorvanix({"centre", "--read-table", dir_.File("items.xml")});
  ASSERT_EQ(read.status, 0) << read.err;
  // The second item has no ToBeSent, and its row leaves the field out instead of showing it empty.
  EXPECT_EQ(read.out, "#Item\nItemID=4  ToBeSent=TRUE\nItemID=5\n");

  std::ofstream(dir_.File("mixed.xml")) << "<T><A><x>1</x></A><B><x>2</x></B></T>";
  RunResult mixed = Lorvanix({"centre", "--read-table", dir_.File("mixed.xml")});
  EXPECT_EQ(mixed.status, 2);
  // The row of A, read before B is met, is still printed. The log line follows on standard output
  // too, while the result code goes to standard error.
  EXPECT_NE(mixed.out.find("#A\nx=1\n"), std::string::npos) << mixed.out;
  EXPECT_NE(mixed.out.find("log: Invalid XML: Table types must be homogeneous. Inconsistent "
                           "table name found: B"),
            std::string::npos)
      << mixed.out;
  EXPECT_NE(mixed.err.find("(result -301)"), std::string::npos) << mixed.err;
}

}  // namespace

// The centre's XML converter: small golden documents, every writer's sections read back by an
// XML parser of our tests' own, the row-count check, and the table reader with its refusals
// and their messages.
#include "centre/model/center_xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"
#include "hostenv/log_capture.h"

#include "centre/model/center_data.h"
#include "support/host_fixture.h"

namespace {

// Drives the converter in both directions: collections held by a COLBCenterData become XML
// documents, and table documents become one string map per row. The writer tests compare the
// literal text or what pugixml reads back from it, so layout and well-formedness are both held.
// The refusal test judges a failure by three things together: the status, the rows kept and the
// logged message. The converter comes from GetInstance and the log is shared, so SetUp drains the
// log before a test starts and Messages drains it again whenever it is called.
class CenterXMLTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Drains whatever the base set-up logged; otherwise it would turn up in the first Messages
    // call of the test.
    Host::TakeLogLines();
  }
  static COLBCenterXMLConverterRuleEngine& converter() {
    return *COLBCenterXMLConverterRuleEngine::GetInstance();
  }
  // The reader's messages since the last call, each followed by "|".
  static std::string Messages() {
    std::string text;
    // Taking the lines empties the log, so lines of another level or event type are dropped here
    // too and a later call cannot see them. The "|" after each text lets a case demand two
    // messages in direct succession with a single search string.
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 5 && line.eventType == 5) text += line.text + "|";
    return text;
  }
  // The document read back by pugixml; fails the test when it is not well-formed XML.
  static void Load(const Util::TString& document, pugi::xml_document& xml) {
    // The writers declare windows-1252, so the bytes are converted before pugixml gets them.
    std::string utf8 = Util::XMLDocumentToUtf8(document.c_str());
    pugi::xml_parse_result parsed = xml.load_buffer(utf8.data(), utf8.size());
    // ASSERT_TRUE returns from Load alone, not from the calling test. After a failure the caller
    // goes on with an unloaded document, and its own expectations fail as well.
    ASSERT_TRUE(parsed) << parsed.description() << "\n" << document.c_str();
  }
  // The names of the root's children, blank-separated.
  static std::string Sections(const pugi::xml_document& xml) {
    // Repeated names are kept in document order, so a section with three rows is listed three
    // times. With pugixml's default options the indentation between elements yields no nodes and
    // adds no empty names.
    std::string names;
    for (pugi::xml_node child : xml.document_element().children())
      names += (names.empty() ? "" : " ") + std::string(child.name());
    return names;
  }
};

// Cells and dictionary columns are sorted by key, not by display position: DeliveryDate comes
// first although its order is 2 and Subject's is 1. The hidden columns carry order -1.
// OutboxItemType is not set by the test, so the 4 comes from the item's own default.
TEST_F(CenterXMLTest, AMessageListIsItsRowsThenItsDictionary) {
  COLBCenterData data;
  COLBMessageOutboxItem message;
  message.ItemID = 7;
  message.Subject = "Fees & <charges>";
  // The arguments are month, day, year; 3 and 1 must come out padded to two digits.
  message.DeliveryDate = DateType32(3, 1, 2027);
  message.ToBeSent = 0;
  data.AddOrUpdateOutboxMessage(message);
  Util::TString out;
  ASSERT_EQ(converter().CreateOutboxMessagesXML(data, out), 0);
  // The whole text is compared, so indentation, attribute order and the lack of a line break after
  // the closing tag are all part of what the writer must keep.
  EXPECT_STREQ(out.c_str(),
               "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
               "<OLBCenterDataType xmlns=\"urn:lorvanix:online-banking:OLBWorkflowData.xsd\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "  <OLBCenterOutboxMessages>\n"
               "    <DeliveryDate>03/01/2027</DeliveryDate>\n"
               "    <ItemID>7</ItemID>\n"
               "    <OutboxItemType>4</OutboxItemType>\n"
               "    <Subject>Fees &amp; &lt;charges&gt;</Subject>\n"
               "    <ToBeSent>FALSE</ToBeSent>\n"
               "  </OLBCenterOutboxMessages>\n"
               "  <DictionaryOLBCenterOutboxMessages>\n"
               "    <DeliveryDate alignment=\"Right\" columnType=\"Text\" order=\"2\" "
               "visible=\"TRUE\">Date</DeliveryDate>\n"
               "    <ItemID alignment=\"Right\" columnType=\"Text\" order=\"-1\" "
               "visible=\"FALSE\">ID</ItemID>\n"
               "    <OutboxItemType alignment=\"\" columnType=\"Text\" order=\"-1\" "
               "visible=\"FALSE\">Type</OutboxItemType>\n"
               "    <Subject alignment=\"Right\" columnType=\"Text\" order=\"1\" "
               "visible=\"TRUE\">Subject</Subject>\n"
               "    <ToBeSent alignment=\"Left\" columnType=\"Text\" order=\"0\" "
               "visible=\"TRUE\">Send</ToBeSent>\n"
               "  </DictionaryOLBCenterOutboxMessages>\n"
               "</OLBCenterDataType>");
  pugi::xml_document xml;
  Load(out, xml);
  // Reading the subject back gives the text that was put in, which shows it was escaped exactly
  // once; escaped twice, it would come back as "Fees &amp;amp; ...".
  EXPECT_STREQ(xml.document_element().child("OLBCenterOutboxMessages").child_value("Subject"),
               "Fees & <charges>");
}

// No rows is a success with status 0, and no empty row element is written. Dictionaries belong to
// their collection: ItemID has alignment "" here but "Right" among the outbox messages.
TEST_F(CenterXMLTest, AnEmptyCollectionGivesOnlyItsDictionary) {
  COLBCenterData data;
  Util::TString out;
  ASSERT_EQ(converter().CreateInboxAlertsXML(data, out), 0);
  EXPECT_STREQ(out.c_str(),
               "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
               "<OLBCenterDataType xmlns=\"urn:lorvanix:online-banking:OLBWorkflowData.xsd\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "  <DictionaryOLBCenterInboxAlerts>\n"
               "    <CreationDate alignment=\"Right\" columnType=\"Text\" order=\"0\" "
               "visible=\"TRUE\">Creation Date</CreationDate>\n"
               "    <ItemID alignment=\"\" columnType=\"Text\" order=\"-1\" "
               "visible=\"FALSE\">ID</ItemID>\n"
               "    <Subject alignment=\"Left\" columnType=\"Text\" order=\"1\" "
               "visible=\"TRUE\">Subject</Subject>\n"
               "    <Type alignment=\"\" columnType=\"Text\" order=\"-1\" "
               "visible=\"FALSE\">Type</Type>\n"
               "  </DictionaryOLBCenterInboxAlerts>\n"
               "</OLBCenterDataType>");
}

// Every writer, on data with one record in each collection, gives a well-formed document of
// its sections in order.
TEST_F(CenterXMLTest, EveryWriterGivesItsSectionsInOrder) {
  COLBCenterData data;
  COLBOnlineBankItem bank;
  // The ampersand has to survive escaping; the BankName check near the end of this test reads it
  // back.
  bank.BankName = "Smith & Sons";
  data.AddOrUpdateOnlineBank(bank);
  data.AddOrUpdateOnlineAccount(COLBOnlineAccountItem());
  data.AddOrUpdateOutboxSummary(COLBOutboxSummaryItem());
  data.AddOrUpdateInboxSummary(COLBInboxSummaryItem());
  // Payments, transfers and alerts are passed as unique_ptr, so the data owns them after the call,
  // whereas messages and summaries are passed as plain objects.
  data.AddOrUpdateOnlinePayment(std::make_unique<COLBPaymentOutboxItem>());
  data.AddOrUpdateBillPayment(
      std::make_unique<COLBPaymentOutboxItem>(COLBPaymentOutboxItem::BillPayment()));
  data.AddOrUpdateTransfer(std::make_unique<COLBTransferOutboxItem>());
  data.AddOrUpdateOutboxMessage(COLBMessageOutboxItem());
  data.AddOrUpdatePaymentInquiry(COLBInquiryOutboxItem());
  // Different ItemIDs keep the two payments as separate records. With the inquiry added above they
  // make the three inquiry rows expected from CreateOutboxPIXML.
  for (uint32_t id : {1u, 2u}) {
    auto payment = std::make_unique<COLBInquiryOutboxItem>();
    payment->ItemID = id;
    data.AddOrUpdatePITransaction(std::move(payment));
  }
  data.AddOrUpdatePaymentCancellation(
      std::make_unique<COLBInquiryOutboxItem>(COLBInquiryOutboxItem::Cancellation()));
  data.AddOrUpdateInboxMessage(COLBMessageInboxItem());
  data.AddOrUpdatePIResponse(COLBPIResponseInboxItem());
  data.AddOrUpdateAlert(std::make_unique<COLBAlertInboxItem>());
  data.AddOrUpdateSentTransaction(std::make_unique<COLBSentTransactionItem>());
  data.AddOrUpdateSentNotDeliveredTransaction(std::make_unique<COLBSentTransactionItem>());

  using C = COLBCenterXMLConverterRuleEngine;
  // The writers share one signature, so a case can hold a pointer to the member function next to
  // the section names it must give, blank-separated as Sections returns them.
  struct Case {
    CenterDocumentWriter writer;
    const char* sections;
  };
  // Thirteen writers, the same number that CenterDocumentNames must report in a later test.
  // Nothing derives this table from those names, so a new writer needs its own entry here.
  const Case kCases[] = {
      {&C::CreateCenterDataXML,
       "OLBCenterFIData DictionaryOLBCenterFIData OLBCenterAccountsData "
       "DictionaryOLBCenterAccountsData OLBCenterOutboxData DictionaryOLBCenterOutboxData "
       "OLBCenterInboxData DictionaryOLBCenterInboxData"},
      {&C::CreateOnlineAccountsXML, "OLBCenterAccountsData DictionaryOLBCenterAccountsData"},
      {&C::CreateOutboxOnlinePaymentsXML,
       "OLBCenterOutboxOnlinePayments DictionaryOLBCenterOutboxOnlinePayments"},
      {&C::CreateOutboxBillPaymentsXML,
       "OLBCenterOutboxBillPayments DictionaryOLBCenterOutboxBillPayments"},
      {&C::CreateOutboxTransfersXML, "OLBCenterOutboxTransfers DictionaryOLBCenterOutboxTransfers"},
      {&C::CreateOutboxMessagesXML, "OLBCenterOutboxMessages DictionaryOLBCenterOutboxMessages"},
      // The queued inquiry, then the two payments with an inquiry, under one dictionary.
      {&C::CreateOutboxPIXML,
       "OLBCenterOutboxPaymentInquiries OLBCenterOutboxPaymentInquiries "
       "OLBCenterOutboxPaymentInquiries DictionaryOLBCenterOutboxPaymentInquiries"},
      {&C::CreateOutboxPCXML,
       "OLBCenterOutboxPaymentCancellations DictionaryOLBCenterOutboxPaymentCancellations"},
      {&C::CreateInboxMessagesXML, "OLBCenterInboxMessages DictionaryOLBCenterInboxMessages"},
      {&C::CreateInboxPIResponsesXML,
       "OLBCenterInboxPIResponses DictionaryOLBCenterInboxPIResponses"},
      {&C::CreateInboxAlertsXML, "OLBCenterInboxAlerts DictionaryOLBCenterInboxAlerts"},
      {&C::CreateTransactionHistoryForPIXML,
       "OLBCenterTransactionHistoryData DictionaryOLBCenterTransactionHistoryData"},
      {&C::CreateTransactionHistoryForPCXML,
       "OLBCenterTransactionSentButNotDeliveredData "
       "DictionaryOLBCenterTransactionSentButNotDeliveredData"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sections);
    Util::TString out;
    // The inner parentheses are required because a call binds tighter than ".*". A writer that
    // fails ends the whole test here, while the EXPECT checks below let the loop go on to the next
    // one.
    ASSERT_EQ((converter().*c.writer)(data, out), 0);
    pugi::xml_document xml;
    Load(out, xml);
    pugi::xml_node root = xml.document_element();
    EXPECT_STREQ(root.name(), "OLBCenterDataType");
    // pugixml does not process namespaces, so the declaration is read like an ordinary attribute
    // under its full name.
    EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ(Sections(xml), c.sections);
  }
  // Each row holds its columns in the dictionary's order.
  Util::TString out;
  ASSERT_EQ(converter().CreateCenterDataXML(data, out), 0);
  pugi::xml_document xml;
  Load(out, xml);
  pugi::xml_node root = xml.document_element();
  EXPECT_STREQ(root.child("OLBCenterFIData").child_value("BankName"), "Smith & Sons");
  std::string rowKeys, dictionaryKeys;
  // child() gives the first match, so these are the cells of the first account row.
  for (pugi::xml_node cell : root.child("OLBCenterAccountsData").children())
    rowKeys += std::string(cell.name()) + " ";
  for (pugi::xml_node column : root.child("DictionaryOLBCenterAccountsData").children())
    dictionaryKeys += std::string(column.name()) + " ";
  // This ties the row to the dictionary; the literal below then fixes the order itself, so a
  // column lost from both at once is still noticed.
  EXPECT_EQ(rowKeys, dictionaryKeys);
  // The keys sort without regard to case: LastUpdatedDate stands before LXAccountBalance, whereas
  // a plain byte comparison would put "LX" before "La".
  EXPECT_EQ(rowKeys,
            "AccountName AccountType BankID BankName BillPaymentEnabled Download LastUpdatedDate "
            "LXAccountBalance OnlineAccountNum OnlineBalance RecNum ToReviewCount ");
}

// A collection that gives rows of the wrong width.
class WrongWidth : public IOLBDataCollection {
 public:
  // Two columns are declared, so a row has to bring exactly two values. The constructor fills them
  // in itself, which is why LoadSchema has nothing to do.
  WrongWidth() {
    m_tableName = "T";
    m_columns.Insert("A", COLBColumnDefinition("a", "TRUE", "0", "", "Text"));
    m_columns.Insert("B", COLBColumnDefinition("b", "TRUE", "1", "", "Text"));
  }
  // Returns 0 although the second row is one value short, so the mismatch has to be found by the
  // converter, not reported by the collection.
  int32_t GetRows(OLBRows& rows) override {
    rows.push_back({"1", "2"});
    rows.push_back({"only one"});
    return 0;
  }
  void LoadSchema() override {}
};

TEST_F(CenterXMLTest, ARowOfTheWrongWidthStopsTheRows) {
  WrongWidth collection;
  CLXXMLBuilder builder;
  builder.AddAggregate("R");
  // Rows are checked one at a time as they are written: {"1", "2"} is already in the builder when
  // {"only one"} stops the loop with -126. A caller that gets this status therefore holds a
  // partial document.
  EXPECT_EQ(converter().AddCollectionRows(collection, builder), -126);
  // The failure leaves R open, so the caller closes it itself before reading the buffer.
  builder.EndAggregate("R");
  std::string text = builder.GetBuffer().GetBufferPointer();
  EXPECT_NE(text.find("<A>1</A>"), std::string::npos) << "the row before it is written";
  EXPECT_EQ(text.find("only one"), std::string::npos) << "nothing of the bad row";

  CLXXMLBuilder other;
  // Three values for two columns are refused just like one value for two.
  EXPECT_EQ(converter().AddRow("T", collection.GetColumns(), {"x", "y", "z"}, other), -126);
  // An empty buffer shows that the width is checked before the row's own element is opened.
  EXPECT_EQ(other.GetBuffer().GetBufferSize(), 0u);
}

TEST_F(CenterXMLTest, TheNamesOfTheDocumentsFindTheirWriters) {
  // The empty name is valid and selects the whole centre document; an unknown name gives a null
  // pointer, which a caller has to test before calling through it.
  EXPECT_EQ(FindCenterDocumentWriter(""), &COLBCenterXMLConverterRuleEngine::CreateCenterDataXML);
  EXPECT_EQ(FindCenterDocumentWriter("Alerts"),
            &COLBCenterXMLConverterRuleEngine::CreateInboxAlertsXML);
  EXPECT_EQ(FindCenterDocumentWriter("nothing"), nullptr);
  EXPECT_EQ(CenterDocumentNames().size(), 13u);
}

TEST_F(CenterXMLTest, ATableDocumentGivesOneMapPerRow) {
  CDataTableCenter table;
  // The second row differs from the first in the case of its element names and in its cells, and a
  // comment stands between the two. None of this stops the read: rows need the same name apart
  // from case, but not the same columns.
  ASSERT_EQ(converter().ParseDataTable(
                "<Items>\n  <Item><ItemID>4</ItemID><ToBeSent>TRUE</ToBeSent><Memo/></Item>\n"
                "  <!-- between rows -->\n  <ITEM><itemid>5</itemid><Note>a &amp; b</Note></ITEM>"
                "</Items>",
                table),
            0);
  EXPECT_STREQ(table.GetTableName().c_str(), "ITEM") << "row names compare without case";
  ASSERT_EQ(table.GetRows().size(), 2u);
  const OLBKeyValueMap& first = table.GetRows()[0];
  // The cell was written as ItemID and is found as itemID, because the keys of the map compare
  // without case.
  EXPECT_STREQ(first.at("itemID").c_str(), "4");
  EXPECT_STREQ(first.at("ToBeSent").c_str(), "TRUE");
  // at() throws for an absent key, so this also proves that <Memo/> was stored and not skipped.
  EXPECT_TRUE(first.at("Memo").IsEmpty()) << "an empty cell is an empty value";
  EXPECT_STREQ(table.GetRows()[1].at("Note").c_str(), "a & b");
}

TEST_F(CenterXMLTest, TableDocumentsThatDoNotReadAreRefused) {
  // The loops run up to and including the limit, which makes one more than is allowed: 10001 rows
  // here.
  std::string many;
  for (size_t i = 0; i <= kCenterTableMaxRows; ++i) many += "<R><ID>1</ID></R>";
  std::string wide;
  // The names run from C0 to C64, 65 different cells, so the cell limit is what refuses the row
  // and not the check for a repeated cell.
  for (size_t i = 0; i <= kCenterTableMaxCells; ++i) wide += "<C" + std::to_string(i) + "/>";
  // The text is a std::string because several cases are built at run time. The message is searched
  // for as a part of the log, so a fragment is enough.
  struct Case {
    const char* what;
    std::string text;
    size_t rowsKept;
    const char* message;
  };
  // Rows read before a bad row stay in the table: 2 before the foreign name B, 1 before the
  // repeated x. A document that is not well-formed keeps none, even when a complete row stands in
  // it, because it fails as a whole before rows are taken from it. "x" and "X" count as the same
  // cell.
  const Case kCases[] = {
      {"two row names", "<T><A><x>1</x></A><A><x>2</x></A><B><x>3</x></B></T>", 2,
       "Invalid XML: Table types must be homogeneous. Inconsistent table name found: B|"},
      {"a repeated cell", "<T><A><x>1</x></A><A><x>2</x><X>3</X></A></T>", 1,
       "Insert into MapKeyVal Failed|Failure parsing table node|"},
      {"not well-formed", "<T><A><x>1</x></A>", 0, "XML parsing error"},
      {"a document type", "<!DOCTYPE T [<!ENTITY e \"boom\">]><T><A><x>&e;</x></A></T>", 0,
       "XML parsing error"},
      {"no root", "", 0, "XML parsing error"},
      {"too many rows", "<T>" + many + "</T>", kCenterTableMaxRows, "more than 10000 rows"},
      {"too many cells", "<T><A>" + wide + "</A></T>", 0, "more than 64 cells"},
      {"a long value",
       "<T><A><x>" + std::string(kCenterTableMaxValueLength + 1, 'v') + "</x></A></T>", 0,
       "too long"},
      {"a long name", "<T><A><" + std::string(kCenterTableMaxNameLength + 1, 'n') + "/></A></T>", 0,
       "too long"},
      {"too deep", "<T><A><x><y><z>1</z></y></x></A></T>", 0, "The table document is not read"},
      {"too large", "<T><A><x>" + std::string(kCenterTableMaxBytes, 'v') + "</x></A></T>", 0,
       "The table document is not read"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDataTableCenter table;
    EXPECT_EQ(converter().ParseDataTable(Util::TString(c.text.c_str()), table), -301);
    EXPECT_EQ(table.GetRows().size(), c.rowsKept) << "the rows read before the failure stay";
    // Messages empties the log in each round, so a case cannot pass on the message of the case
    // before it.
    EXPECT_NE(Messages().find(c.message), std::string::npos);
  }
}

}  // namespace

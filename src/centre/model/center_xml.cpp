// The centre's documents. Writing: one "OLBCenterDataType" root; per collection its rows (an
// element named by the table, one child per column in column order) and then its dictionary.
// Reading: a table document from the front end, bounded before it is parsed, whose row
// elements all carry one name and whose cells each appear once per row.
#include "centre/model/center_xml.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "bankfeeds/model/data_collection.h"
#include "bankfeeds/model/xml_converter.h"
#include "base/log.h"

// Writes the centre's collections as XML text and reads a table document back into a
// CDataTableCenter. FindCenterDocumentWriter turns a document name into a Create method, which
// hands its collections to WriteDocument, directly or through WriteCollections, and the text goes
// out only at the end. Reading runs from ParseDataTable through ParseInput and the command in
// m_command to DoParseDataTable, which takes the rows one by one with ParseGenericTableNode. One
// converter object serves both directions, and m_command is the state it keeps during a read. Host
// text is code page 1252 and the parser's text is UTF-8, so the reader converts on the way in and
// again on the way out.
const char kCenterDocumentRoot[] = "OLBCenterDataType";
const char kCenterDataNamespace[] = "urn:lorvanix:online-banking:OLBWorkflowData.xsd";
const char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

namespace {

// The reader's log lines: the host log's diagnostic level and event.
constexpr int kReaderLevel = 5;
// Root, row, cell; a cell's own markup is read as its text, so one level more is allowed.
constexpr int kCenterTableMaxDepth = 4;

// The text goes in as an argument of "%s" and not as the format, because it can hold names taken
// from the document, and a percent sign in one would otherwise be read as a format directive.
void Message(const Util::SourceContext& where, const std::string& text) {
  Util::Ops::MessageFunctor(Util::GetOps(), where, kReaderLevel, Util::kEventDiagnostic)(
      "%s", text.c_str());
}

// Takes its text by value because ConvertReservedChars changes it in place: the caller's row or
// column definition keeps the unescaped text.
Util::TString Escaped(Util::TString text) {
  CLXXMLBuilder::ConvertReservedChars(text);
  return text;
}

// Names, values and parse error texts from the DOM come as UTF-8 and pass through here before they
// reach a table or a log line.
Util::TString HostText(const std::string& utf8) {
  return Util::TString(Util::Utf8ToCp1252(utf8).c_str());
}

// Writes one document on a builder of its own: the parts run in order and the first failure
// stops it; only a whole document reaches out.
template <class Parts>
int32_t WriteDocument(COLBCenterXMLConverterRuleEngine& converter, Util::TString& out,
                      Parts&& parts) {
  CLXXMLBuilder builder(CLXXMLBuilder::kWithDeclaration);
  int32_t status = converter.BeginCenterDocument(builder);
  if (status == 0) status = parts(builder);
  // Returning before the copy leaves the caller's out as it was, so a row mismatch halfway through
  // yields no partial document.
  if (status != 0) return status;
  // Closes the root that BeginCenterDocument left open; the parts must have closed every element
  // of their own by now.
  builder.EndAggregate(kCenterDocumentRoot);
  return COLBWorkFlowXMLConverterRuleEngine::CopyBuilderOutput(builder, out);
}

// The rows and then the dictionary of each collection, in order.
int32_t WriteCollections(COLBCenterXMLConverterRuleEngine& converter, Util::TString& out,
                         std::initializer_list<IOLBDataCollection*> collections) {
  return WriteDocument(converter, out, [&](CLXXMLBuilder& builder) {
    // Each pointer is dereferenced without a test, so the list must hold no null.
    for (IOLBDataCollection* collection : collections) {
      int32_t status = converter.AddCollectionRows(*collection, builder);
      // The dictionary follows even when the collection has no rows, so the reader of an empty
      // table still learns its columns.
      if (status == 0) status = converter.AddCollectionDictionary(*collection, builder);
      if (status != 0) return status;
    }
    return 0;
  });
}

// Counts bytes of UTF-8, not characters: an accented letter such as é takes two. A text of exactly
// the limit passes.
bool TooLong(const std::string& text, size_t limit) { return text.size() > limit; }

}  // namespace

// Built on the first call and shared by every caller, so m_command belongs to all of them too;
// CParseCmdDataTableCenter::Execute relies on getting the same object that started the read.
COLBCenterXMLConverterRuleEngine* COLBCenterXMLConverterRuleEngine::GetInstance() {
  static COLBCenterXMLConverterRuleEngine instance;  // lives until the module is unloaded
  return &instance;
}

// ---- writing -------------------------------------------------------------------------------

int32_t COLBCenterXMLConverterRuleEngine::BeginCenterDocument(CLXXMLBuilder& builder) {
  // Opens the root and leaves it open for WriteDocument to close. The two namespace texts go in
  // without Escaped because they hold none of XML's reserved characters.
  CLXAttributeMap attributes;
  attributes.emplace("xmlns", kCenterDataNamespace);
  attributes.emplace("xmlns:xsi", kSchemaInstanceNamespace);
  builder.AddAggregate(kCenterDocumentRoot, attributes);
  return 0;
}

int32_t COLBCenterXMLConverterRuleEngine::AddCollectionRows(IOLBDataCollection& collection,
                                                            CLXXMLBuilder& builder) {
  Util::TString tableName = collection.GetTableName();
  COLBColumnMap columns = collection.GetColumns();
  OLBRows rows;
  // An empty collection gives no rows, the loop does not run and the answer is 0.
  collection.GetRows(rows);
  for (const OLBRow& row : rows) {
    int32_t status = AddRow(tableName, columns, row, builder);
    if (status != 0) return status;
  }
  return 0;
}

int32_t COLBCenterXMLConverterRuleEngine::AddRow(const Util::TString& tableName,
                                                 const COLBColumnMap& columns, const OLBRow& row,
                                                 CLXXMLBuilder& builder) {
  // Cells belong to columns by position alone, so a row of three cells against four columns is
  // refused. The test stands before the element is opened and also keeps row[i] below within the
  // row.
  if (row.size() != columns.size()) return kCenterColumnsRowsMismatch;
  // The table name, like the column keys below, becomes an element name as it stands, so a
  // collection must supply valid XML names; only the cell text is escaped.
  builder.AddAggregate(tableName);
  for (size_t i = 0; i < columns.size(); ++i)
    builder.AddStringElement(columns[i].first, Escaped(row[i]));
  builder.EndAggregate(tableName);
  return 0;
}

int32_t COLBCenterXMLConverterRuleEngine::AddCollectionDictionary(
    const IOLBDataCollection& collection, CLXXMLBuilder& builder) {
  Util::TString tableName = collection.GetTableName();
  COLBColumnMap columns = collection.GetColumns();
  return AddDictionary(tableName, columns, builder);
}

int32_t COLBCenterXMLConverterRuleEngine::AddDictionary(const Util::TString& tableName,
                                                        const COLBColumnMap& columns,
                                                        CLXXMLBuilder& builder) {
  // A table named T gets its dictionary in an element named DictionaryT, which keeps it apart from
  // the rows named T.
  Util::TString name = Util::TString("Dictionary") + tableName;
  builder.AddAggregate(name);
  // One child per column, named by the same key as the cells in the rows, so that a cell can be
  // matched to its definition. The caption is the child's text, the other properties are its
  // attributes.
  for (const auto& [key, definition] : columns) {
    CLXAttributeMap attributes;
    attributes.emplace("visible", Escaped(definition.GetVisible()));
    attributes.emplace("order", Escaped(definition.GetOrder()));
    attributes.emplace("alignment", Escaped(definition.GetAlignment()));
    attributes.emplace("columnType", Escaped(definition.GetType()));
    builder.AddAggregate(key, attributes);
    builder.AddText(Escaped(definition.GetCaption()));
    builder.EndAggregate(key);
  }
  builder.EndAggregate(name);
  return 0;
}

int32_t COLBCenterXMLConverterRuleEngine::CreateCenterDataXML(COLBCenterData& data,
                                                              Util::TString& out) {
  // The order in the braces is the order in the document. The queued requests and the replies
  // appear here only as summary lines; their records have documents of their own.
  return WriteCollections(*this, out,
                          {data.GetOnlineBankCollection(), data.GetOnlineAccountCollection(),
                           data.GetOutboxSummaryCollection(), data.GetInboxSummaryCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOnlineAccountsXML(COLBCenterData& data,
                                                                  Util::TString& out) {
  return WriteCollections(*this, out, {data.GetOnlineAccountCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxOnlinePaymentsXML(COLBCenterData& data,
                                                                        Util::TString& out) {
  return WriteCollections(*this, out, {data.GetOnlinePaymentCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxBillPaymentsXML(COLBCenterData& data,
                                                                      Util::TString& out) {
  return WriteCollections(*this, out, {data.GetBillPaymentCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxTransfersXML(COLBCenterData& data,
                                                                   Util::TString& out) {
  return WriteCollections(*this, out, {data.GetTransferCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxMessagesXML(COLBCenterData& data,
                                                                  Util::TString& out) {
  return WriteCollections(*this, out, {data.GetOutboxMessageCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxPIXML(COLBCenterData& data,
                                                            Util::TString& out) {
  // Does not use WriteCollections, which would put a dictionary after each collection. Here the
  // rows of both collections come first and share one dictionary.
  return WriteDocument(*this, out, [&](CLXXMLBuilder& builder) {
    int32_t status = AddCollectionRows(*data.GetPaymentInquiryCollection(), builder);
    if (status == 0) status = AddCollectionRows(*data.GetPITransactionCollection(), builder);
    // The dictionary comes from the queued inquiries alone. It describes the rows of the second
    // collection only while both collections keep the same table name and columns, since AddRow
    // checks a row just against its own collection's columns.
    if (status == 0) status = AddCollectionDictionary(*data.GetPaymentInquiryCollection(), builder);
    return status;
  });
}

int32_t COLBCenterXMLConverterRuleEngine::CreateOutboxPCXML(COLBCenterData& data,
                                                            Util::TString& out) {
  return WriteCollections(*this, out, {data.GetPaymentCancellationCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateInboxMessagesXML(COLBCenterData& data,
                                                                 Util::TString& out) {
  return WriteCollections(*this, out, {data.GetInboxMessageCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateInboxPIResponsesXML(COLBCenterData& data,
                                                                    Util::TString& out) {
  return WriteCollections(*this, out, {data.GetPIResponseCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateInboxAlertsXML(COLBCenterData& data,
                                                               Util::TString& out) {
  return WriteCollections(*this, out, {data.GetAlertCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateTransactionHistoryForPIXML(COLBCenterData& data,
                                                                           Util::TString& out) {
  return WriteCollections(*this, out, {data.GetSentTransactionCollection()});
}

int32_t COLBCenterXMLConverterRuleEngine::CreateTransactionHistoryForPCXML(COLBCenterData& data,
                                                                           Util::TString& out) {
  // Takes the payments sent and not yet delivered, while CreateTransactionHistoryForPIXML takes
  // the payment history; both collections hold COLBSentTransactionItem records.
  return WriteCollections(*this, out, {data.GetSentNotDeliveredCollection()});
}

// ---- reading -------------------------------------------------------------------------------

int32_t COLBCenterXMLConverterRuleEngine::ParseDataTable(const Util::TString& text,
                                                         CDataTableCenter& out) {
  // The table is not emptied first: rows are appended to those it holds, and a name it already has
  // must match the document's rows. Rows read before a failure stay in it, so an error in the
  // third row leaves the first two.
  m_command.reset();
  m_command = std::make_unique<CParseCmdDataTableCenter>(out);
  int32_t result = ParseInput(text);
  // The command refers to the caller's table, so it is dropped before returning. ParseInput turns
  // standard exceptions into a code, which lets this line run after those failures too.
  m_command.reset();
  return result;
}

int32_t COLBCenterXMLConverterRuleEngine::ParseInput(const Util::TString& text) {
  // The DOM needs no per-thread start here, so the start that could fail (-131) is gone.
  try {
    std::string document = Util::Cp1252ToUtf8(text.c_str());
    // The last bound counts elements: each row with its cells, plus the root. With limits of 2
    // rows and 3 cells it would be 2 * (3 + 1) + 1 = 9.
    const Util::DocumentBounds bounds{kCenterTableMaxBytes, kCenterTableMaxDepth,
                                      kCenterTableMaxRows * (kCenterTableMaxCells + 1) + 1};
    // Measured on the UTF-8 text, before a DOM exists, so that an oversized or too deeply nested
    // document costs no tree.
    if (std::string why = Util::DocumentMeasure::CheckXml(document, bounds); !why.empty()) {
      Message(LX_HERE, "The table document is not read: " + why);
      return kCenterCannotReadDocument;
    }
    std::unique_ptr<MSXML2::IXMLDOMDocument2> dom;
    if (FAILED(Util::MSXML_XML::CreateDOMDocument(&dom)) || !dom) {
      Message(LX_HERE, "Failed to initialize MSXML DOM parser");
      return kCenterCannotReadDocument;
    }
    // With async off the load is finished when the call returns, so the parse error and the root
    // read below are final.
    if (FAILED(dom->put_async(false))) {
      Message(LX_HERE, "Put_Async Failed");
      return kCenterCannotReadDocument;
    }
    // Nothing outside the document is read: no validation, no external resolution.
    dom->put_validateOnParse(false);
    dom->put_resolveExternals(false);
    bool loaded = false;
    if (FAILED(dom->loadXML(document, &loaded))) {
      Message(LX_HERE, "Error loading XML \n");
      return kCenterCannotReadDocument;
    }
    MSXML2::IXMLDOMParseError error;
    dom->get_parseError(&error);
    // Malformed text can make loadXML answer S_FALSE, which FAILED does not catch; the error code
    // and the loaded flag do.
    if (error.errorCode != 0 || !loaded) {
      Util::Ops::MessageFunctor(Util::GetOps(), LX_HERE, kReaderLevel, Util::kEventDiagnostic)(
          "XML parsing error %s in line %d at pos %d", HostText(error.srcText).c_str(), error.line,
          error.linepos);
      return kCenterCannotReadDocument;
    }
    MSXML2::IXMLDOMElement root;
    // Compared with S_OK and not tested with FAILED, because a document without a root element
    // answers S_FALSE, a success code.
    if (dom->get_documentElement(&root) != S_OK || !root) {
      Message(LX_HERE, "No LXTransaction Node found");
      return kCenterCannotReadDocument;
    }
    // Only ParseDataTable sets the command; without it there is no table to fill.
    if (!m_command) return kCenterCannotReadDocument;
    return m_command->Execute(root);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in ParseInput: %s", e.what());
    return kCenterCannotReadDocument;
  }
}

int32_t CParseCmdDataTableCenter::Execute(const MSXML2::IXMLDOMElement& root) {
  // Hands the parsed root back to the converter together with the table, so ParseInput itself
  // needs to know nothing of the table's type.
  return COLBCenterXMLConverterRuleEngine::GetInstance()->DoParseDataTable(root, m_out);
}

int32_t COLBCenterXMLConverterRuleEngine::DoParseDataTable(const MSXML2::IXMLDOMElement& root,
                                                           CDataTableCenter& table) {
  // The root's own name is not looked at; only its children count. A root without children gives a
  // null child, no rows and 0, and the table's name stays as it was.
  MSXML2::IXMLDOMNode child;
  if (FAILED(root.get_firstChild(&child))) {
    Message(LX_HERE, "get_firstChild failed");
    return kCenterCannotReadDocument;
  }
  size_t rowsRead = 0;
  while (child) {
    // Starts as NODE_INVALID so that a node whose type cannot be read is passed over and not taken
    // for a row.
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    child.get_nodeType(&type);
    // White space, comments and instructions between the rows are no rows.
    if (type == MSXML2::NODE_ELEMENT) {
      Util::TString name = GetNodeTagName(child);
      // An empty table name means no row has been seen yet: the first row element sets the name
      // and the later ones must equal it.
      if (!table.GetTableName().IsEmpty() &&
          Util::CompareStrings(table.GetTableName().c_str(), name.c_str(), 0) != Util::kEqual) {
        Message(LX_HERE,
                std::string("Invalid XML: Table types must be homogeneous. Inconsistent table "
                            "name found: ") +
                    name.c_str());
        return kCenterCannotReadDocument;
      }
      // The element bound in ParseInput does not limit rows by itself: with 2 rows of 3 cells
      // allowed, its 9 elements would admit 8 rows without cells. The count rises before the test,
      // so the last permitted row passes and the next is refused before its cells are read.
      if (++rowsRead > kCenterTableMaxRows) {
        Message(LX_HERE, "The table document is not read: it holds more than " +
                             std::to_string(kCenterTableMaxRows) + " rows");
        return kCenterCannotReadDocument;
      }
      // Set before the cells are read, so the table carries its name even when this row then
      // fails.
      table.SetTableName(name);
      int32_t status = ParseGenericTableNode(child, table);
      if (status != 0) {
        Message(LX_HERE, "Failure parsing table node");
        return status;
      }
    }
    MSXML2::IXMLDOMNode next;
    if (FAILED(child.get_nextSibling(&next))) {
      Message(LX_HERE, "get_nextSibling failed");
      return kCenterCannotReadDocument;
    }
    // At the last sibling next stays null without a failure code, which ends the loop.
    child = next;
  }
  return 0;
}

int32_t COLBCenterXMLConverterRuleEngine::ParseGenericTableNode(const MSXML2::IXMLDOMNode& row,
                                                                CDataTableCenter& table) {
  // Gathered apart from the table, so a row that fails partway adds nothing to it.
  OLBKeyValueMap cells;
  MSXML2::IXMLDOMNode child;
  if (FAILED(row.get_firstChild(&child))) {
    Message(LX_HERE, "get_firstChild failed");
    return kCenterCannotReadDocument;
  }
  while (child) {
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    child.get_nodeType(&type);
    if (type == MSXML2::NODE_ELEMENT) {
      std::string key;
      child.get_nodeName(&key);
      std::string value;
      child.get_text(&value);
      // Tested before the conversion to host text, so both limits apply to the UTF-8 form.
      if (TooLong(key, kCenterTableMaxNameLength) || TooLong(value, kCenterTableMaxValueLength)) {
        Message(LX_HERE, "The table document is not read: a cell's name or text is too long");
        return kCenterCannotReadDocument;
      }
      // Tested before the insertion: a row may reach kCenterTableMaxCells entries, and one more
      // cell refuses the document.
      if (cells.size() >= kCenterTableMaxCells) {
        Message(LX_HERE, "The table document is not read: a row holds more than " +
                             std::to_string(kCenterTableMaxCells) + " cells");
        return kCenterCannotReadDocument;
      }
      // The text of the row's first cell of the name, as the front end means it.
      Util::TString name = HostText(key);
      if (COLBWorkFlowXMLConverterRuleEngine::AddKeyValuePairToMapKeyVal(cells, name,
                                                                         HostText(value)) != 0) {
        Message(LX_HERE, "Insert into MapKeyVal Failed");
        return kCenterCannotReadDocument;
      }
    }
    MSXML2::IXMLDOMNode next;
    if (FAILED(child.get_nextSibling(&next))) {
      Message(LX_HERE, "get_nextSibling failed");
      return kCenterCannotReadDocument;
    }
    child = next;
  }
  // A row element without cells still counts as a row and is added as an empty map.
  table.GetRows().push_back(std::move(cells));
  return 0;
}

Util::TString COLBCenterXMLConverterRuleEngine::GetNodeTagName(const MSXML2::IXMLDOMNode& node) {
  MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
  HRESULT hr = node.get_nodeType(&type);
  // DoParseDataTable calls this only for nodes it has found to be elements; for any other node the
  // check fails and the name is empty.
  if (!Verify(SUCCEEDED(hr) && type == MSXML2::NODE_ELEMENT, LX_HERE,
              "SUCCEEDED(hr) && (type == MSXML2::NODE_ELEMENT)"))
    return Util::TString();
  std::string name;
  node.get_nodeName(&name);
  return HostText(name);
}

// ---- the documents by name ---------------------------------------------------------------

namespace {

struct NamedWriter {
  const char* name;
  CenterDocumentWriter writer;
};

using Converter = COLBCenterXMLConverterRuleEngine;
// The order here is the order CenterDocumentNames reports. A Create method can be asked for by
// name only if it has an entry, and names must differ by more than letter case, since the first
// match wins.
const NamedWriter kWriters[] = {
    {"centre", &Converter::CreateCenterDataXML},
    {"accounts", &Converter::CreateOnlineAccountsXML},
    {"payments", &Converter::CreateOutboxOnlinePaymentsXML},
    {"billpayments", &Converter::CreateOutboxBillPaymentsXML},
    {"transfers", &Converter::CreateOutboxTransfersXML},
    {"messages", &Converter::CreateOutboxMessagesXML},
    {"inquiries", &Converter::CreateOutboxPIXML},
    {"cancellations", &Converter::CreateOutboxPCXML},
    {"inboxmessages", &Converter::CreateInboxMessagesXML},
    {"responses", &Converter::CreateInboxPIResponsesXML},
    {"alerts", &Converter::CreateInboxAlertsXML},
    {"history", &Converter::CreateTransactionHistoryForPIXML},
    {"notdelivered", &Converter::CreateTransactionHistoryForPCXML},
};

}  // namespace

CenterDocumentWriter FindCenterDocumentWriter(const char* name) {
  // A null or empty name means the centre document, so a caller without a choice still gets one.
  if (!name || !*name) return &Converter::CreateCenterDataXML;
  for (const NamedWriter& named : kWriters)
    if (OLBEqualNoCase(named.name, name)) return named.writer;
  // LXBCenterWriteDocument turns this null into kCenterUnknownDocument before it builds any centre
  // data.
  return nullptr;
}

std::vector<const char*> CenterDocumentNames() {
  std::vector<const char*> names;
  // The pointers are to string literals in the table above: the caller does not free them, and
  // they last as long as the module is loaded.
  for (const NamedWriter& named : kWriters) names.push_back(named.name);
  return names;
}

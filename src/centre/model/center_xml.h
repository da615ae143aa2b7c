// The centre's XML converter: the documents of its collections for the front end (rows, then
// each collection's dictionary of columns), and the reader of the table documents the front
// end sends back (rows of one element name, each a map of its cells).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "bankfeeds/model/data_collection.h"
#include "bankfeeds/model/xml_converter.h"
#include "centre/model/center_data.h"

// The converter's result codes.
constexpr int32_t kCenterColumnsRowsMismatch = -126;
constexpr int32_t kCenterCannotStartParser = -131;
constexpr int32_t kCenterCannotReadDocument = -301;

// The root of every centre document and the namespaces it declares.
extern const char kCenterDocumentRoot[];       // "OLBCenterDataType"
extern const char kCenterDataNamespace[];      // the front end's data-set schema
extern const char kSchemaInstanceNamespace[];  // the XML Schema instance namespace

// What a table document from the front end may hold; more is refused with -301.
constexpr size_t kCenterTableMaxBytes = 1u << 20;
constexpr size_t kCenterTableMaxRows = 10000;
constexpr size_t kCenterTableMaxCells = 64;        // per row
constexpr size_t kCenterTableMaxNameLength = 128;  // of a row or cell element's name
constexpr size_t kCenterTableMaxValueLength = 4096;

// The rows a table document holds: each a map of cell name to text (names compared with
// letter case ignored), and the rows' element name.
class CDataTableCenter {
 public:
  std::vector<OLBKeyValueMap>& GetRows() { return m_rows; }
  const std::vector<OLBKeyValueMap>& GetRows() const { return m_rows; }
  const Util::TString& GetTableName() const { return m_tableName; }
  void SetTableName(const Util::TString& name) { m_tableName = name; }

 private:
  std::vector<OLBKeyValueMap> m_rows;
  Util::TString m_tableName;
};

class CParseCmdDataTableCenter : public CParseCommand {
 public:
  explicit CParseCmdDataTableCenter(CDataTableCenter& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  CDataTableCenter& m_out;
};

class COLBCenterXMLConverterRuleEngine {
 public:
  // The one converter, made at the first call.
  static COLBCenterXMLConverterRuleEngine* GetInstance();

  // ---- documents for the front end: 0, or -126 when a row's cell count is not its
  // collection's column count (out is then left as it was) ----
  // Banks, online accounts, outbox summary, inbox summary.
  int32_t CreateCenterDataXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOnlineAccountsXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOutboxOnlinePaymentsXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOutboxBillPaymentsXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOutboxTransfersXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOutboxMessagesXML(COLBCenterData& data, Util::TString& out);
  // The queued inquiries' rows, then the payments with an inquiry, under one dictionary.
  int32_t CreateOutboxPIXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateOutboxPCXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateInboxMessagesXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateInboxPIResponsesXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateInboxAlertsXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateTransactionHistoryForPIXML(COLBCenterData& data, Util::TString& out);
  int32_t CreateTransactionHistoryForPCXML(COLBCenterData& data, Util::TString& out);

  // ---- the writers' steps ----
  int32_t BeginCenterDocument(CLXXMLBuilder& builder);
  int32_t AddCollectionRows(IOLBDataCollection& collection, CLXXMLBuilder& builder);
  // -126, writing nothing, when the row's value count is not the column count.
  int32_t AddRow(const Util::TString& tableName, const COLBColumnMap& columns, const OLBRow& row,
                 CLXXMLBuilder& builder);
  int32_t AddCollectionDictionary(const IOLBDataCollection& collection, CLXXMLBuilder& builder);
  int32_t AddDictionary(const Util::TString& tableName, const COLBColumnMap& columns,
                        CLXXMLBuilder& builder);

  // ---- the table reader: 0, -301 for a document that does not read, is out of bounds, mixes
  // row names or repeats a cell in a row (the rows read before stay in out) ----
  int32_t ParseDataTable(const Util::TString& text, CDataTableCenter& out);
  int32_t ParseInput(const Util::TString& text);
  int32_t DoParseDataTable(const MSXML2::IXMLDOMElement& root, CDataTableCenter& table);
  int32_t ParseGenericTableNode(const MSXML2::IXMLDOMNode& row, CDataTableCenter& table);
  Util::TString GetNodeTagName(const MSXML2::IXMLDOMNode& node);

 private:
  COLBCenterXMLConverterRuleEngine() = default;
  std::unique_ptr<CParseCommand> m_command;  // set only while a document is read
};

// The writer of a document by the name the console and the commands give it: "centre" (or
// empty) and the collections' names ("accounts", "payments", "billpayments", "transfers",
// "messages", "inquiries", "cancellations", "inboxmessages", "responses", "alerts",
// "history", "notdelivered"), letter case ignored. Null for another name.
using CenterDocumentWriter = int32_t (COLBCenterXMLConverterRuleEngine::*)(COLBCenterData&,
                                                                           Util::TString&);
CenterDocumentWriter FindCenterDocumentWriter(const char* name);
// The names FindCenterDocumentWriter knows, in the order above.
std::vector<const char*> CenterDocumentNames();

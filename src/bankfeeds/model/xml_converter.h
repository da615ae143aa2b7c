// The converter between the bank-feeds model and the front end's XML documents: the writer of
// what it shows, and the reader that checks the structure of what it sends and copies element
// texts into plain records. Documents are host text; ":::F" and ":::DC3" carry 0x0C and 0x13.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/model/data_collection.h"
#include "bankfeeds/model/list_collections.h"

class COLBWorkflowData;

// Workflow result codes of the documents.
constexpr int32_t kWorkflowColumnsRowsMismatch = -126;
constexpr int32_t kWorkflowCannotReadTransaction = -131;
constexpr int32_t kWorkflowCannotReadEdListItem = -191;

// Field name to text of a document read from the front end; names compared with case ignored.
using OLBKeyValueMap = std::map<Util::TString, Util::TString, OLBNoCaseLess>;

// A transaction the front end asks to record: its source fields, its target lines and the
// downloaded transaction it records (empty when the document has none).
struct stNewTransaction {
  OLBKeyValueMap source;
  std::vector<OLBKeyValueMap> targets;
  OLBKeyValueMap downloaded;
};

// A request to add an account, class or name.
struct stAddNewEdlistItem {
  OLBKeyValueMap fields;
};

// Rows of one kind: one map per row element, keyed by the cell element names.
class CDataTable {
 public:
  CDataTable() = default;
  void SetTableName(const Util::TString& name) { m_tableName = name; }
  const Util::TString& GetTableName() const { return m_tableName; }
  std::vector<OLBKeyValueMap>& GetRows() { return m_rows; }
  const std::vector<OLBKeyValueMap>& GetRows() const { return m_rows; }

 private:
  std::vector<OLBKeyValueMap> m_rows;
  Util::TString m_tableName;
};

// The fields each part of a new-transaction or add-new document carries; each name also
// selects its element relative to the part (two reach a grandchild).
extern const char* const kSrcTransactionFields[9];
extern const char* const kTargetTransactionFields[11];
extern const char* const kDownloadedTransactionFields[4];
extern const char* const kEdListItemFields[4];

// One kind of front-end document: parses from the document element into its caller's output,
// which it borrows.
class CParseCommand {
 public:
  virtual ~CParseCommand() = default;
  virtual int32_t Execute(const MSXML2::IXMLDOMElement& root) = 0;
};

class CParseCmdTransaction : public CParseCommand {
 public:
  explicit CParseCmdTransaction(stNewTransaction& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  stNewTransaction& m_out;
};

class CParseCmdTransactions : public CParseCommand {
 public:
  explicit CParseCmdTransactions(std::vector<stNewTransaction>& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  std::vector<stNewTransaction>& m_out;
};

class CParseCmdValues : public CParseCommand {
 public:
  explicit CParseCmdValues(std::vector<Util::TString>& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  std::vector<Util::TString>& m_out;
};

class CParseCmdDataTable : public CParseCommand {
 public:
  explicit CParseCmdDataTable(CDataTable& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  CDataTable& m_out;
};

class CParseCmdEdListItem : public CParseCommand {
 public:
  explicit CParseCmdEdListItem(stAddNewEdlistItem& out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  stAddNewEdlistItem& m_out;
};

class CParseCmdConditionsXML : public CParseCommand {
 public:
  explicit CParseCmdConditionsXML(CAliasTxnRule* out) : m_out(out) {}
  int32_t Execute(const MSXML2::IXMLDOMElement& root) override;

 private:
  CAliasTxnRule* m_out;
};

class COLBWorkFlowXMLConverterRuleEngine {
 public:
  // The one converter of the module, made at the first call.
  static COLBWorkFlowXMLConverterRuleEngine* GetInstance();

  // ---- documents for the front end ----
  // Each answers 0, or -126 when a row's value count is not its column count (out is then
  // left as it was).
  int32_t CreateWorkflowDataXML(COLBWorkflowData& data, Util::TString& out,
                                const Util::TString& indent);
  int32_t CreateAccountsXML(COLBWorkflowData& data, Util::TString& out,
                            const Util::TString& indent);
  int32_t CreateClassesXML(CLXClasses& classes, const Util::TString& indent, Util::TString& out);
  int32_t CreateCollectionXML(IOLBDataCollection& collection, Util::TString& out);
  int32_t CreateTwoCollectionsXML(IOLBDataCollection& first, IOLBDataCollection& second,
                                  Util::TString& out);
  int32_t CreateRowsXML(IOLBDataCollection& collection, Util::TString& out);
  int32_t CreateAliasesXML(bool aliasesPresent, COLBWorkflowData& data, Util::TString& out);
  int32_t CreateSingleRowXML(const Util::TString& tableName, const COLBColumnMap& columns,
                             const OLBRow& values, Util::TString& out);
  // -101 when building failed with an exception.
  int32_t CreateDataTable(const Util::TString& tableName, const COLBColumnMap& columns,
                          OLBRows rows, Util::TString& out);
  static int32_t CopyBuilderOutput(const CLXXMLBuilder& builder, Util::TString& out);
  // Inserts the pair with the value's ":::F" and ":::DC3" turned back into their bytes; -131
  // (and the map unchanged) when the key is already there.
  static int32_t AddKeyValuePairToMapKeyVal(OLBKeyValueMap& map, Util::TString key,
                                            Util::TString value);
  // A value as the documents carry it: XML's reserved characters as entities, then the form
  // feed and DC3 as their markers.
  static Util::TString EscapeValue(Util::TString value);

  // ---- building blocks ----
  int32_t BeginListOf(const IOLBDataCollection& collection, CLXXMLBuilder& builder);
  int32_t EndListOf(const IOLBDataCollection& collection, CLXXMLBuilder& builder);
  int32_t AddRows(IOLBDataCollection& collection, CLXXMLBuilder& builder);
  int32_t AddRow(const Util::TString& tableName, const COLBColumnMap& columns, const OLBRow& row,
                 CLXXMLBuilder& builder);
  int32_t AddDictionary(const IOLBDataCollection& collection, CLXXMLBuilder& builder);
  int32_t AddDictionaryFromColumns(const Util::TString& tableName, const COLBColumnMap& columns,
                                   CLXXMLBuilder& builder);
  // Depth -1 for the root, which is not written itself.
  int32_t AddAccountTreeRows(const CLXAccounts& node, CLXXMLBuilder& builder,
                             const Util::TString& indent, int depth);
  int32_t AddTreeRows(IOLBDataCollectionTreeNode& node, CLXXMLBuilder& builder,
                      const Util::TString& indent, int depth);

  // ---- documents from the front end ----
  // Each loads the text, runs its parse command on the document element and answers 0 or a
  // workflow code; the output is added to, never cleared.
  int32_t ParseTransaction(const Util::TString& text, stNewTransaction& out);
  int32_t ParseTransactions(const Util::TString& text, std::vector<stNewTransaction>& out);
  int32_t ParseValues(const Util::TString& text, std::vector<Util::TString>& out);
  int32_t ParseDataTable(const Util::TString& text, CDataTable& out);
  int32_t ParseEdListItem(const Util::TString& text, stAddNewEdlistItem& out);
  int32_t ParseConditionsXML(const Util::TString& text, CAliasTxnRule* rule);

  int32_t ParseInput(const Util::TString& text);
  int32_t DoParseTransaction(const MSXML2::IXMLDOMElement& root, stNewTransaction& out);
  int32_t DoParseTransactions(const MSXML2::IXMLDOMElement& root,
                              std::vector<stNewTransaction>& out);
  int32_t DoParseValues(const MSXML2::IXMLDOMElement& root, std::vector<Util::TString>& out);
  int32_t DoParseDataTable(const MSXML2::IXMLDOMElement& root, CDataTable& out);
  int32_t DoParseEdListItem(const MSXML2::IXMLDOMElement& root, stAddNewEdlistItem& out);
  // One "TxnMappingRule" element into the rule: its id, its conditions (the first child) and
  // actions (the next one). A rule without either group, or without an attribute the format
  // gives it, answers -131.
  int32_t DoParseConditionsXML(const MSXML2::IXMLDOMElement& root, CAliasTxnRule* rule);

  // The code of a condition's operation keyword (letter case ignored), -1 for none.
  static int32_t ConditionOperationFromKeyword(const Util::TString& keyword);
  // The code of an action's type (letter case ignored), 4 for an unknown one.
  static int32_t ActionTypeFromText(const Util::TString& type);

  int32_t ParseSrcTransactionNode(const MSXML2::IXMLDOMNode& node, stNewTransaction& out);
  int32_t ParseTargetTransactionNode(const MSXML2::IXMLDOMNode& node, stNewTransaction& out);
  int32_t ParseDownloadedTransactionNode(const MSXML2::IXMLDOMNode& node, stNewTransaction& out);
  int32_t ParseEdListItemNode(const MSXML2::IXMLDOMNode& node, stAddNewEdlistItem& out);
  int32_t ParseGenericTableNode(const MSXML2::IXMLDOMNode& row, CDataTable& out);
  int32_t ParseGenericListOfValues(const MSXML2::IXMLDOMNode& list,
                                   std::vector<Util::TString>& out);

  // The text of the first node the path selects relative to the node; "" when none.
  Util::TString GetChildElementText(const MSXML2::IXMLDOMNode& node, const char* path);
  // An element's name; "" (and a failed check reported) for any other node.
  Util::TString GetNodeTagName(const MSXML2::IXMLDOMNode& node);
  // An attribute's value; "" (and a failed check reported) for any other node.
  Util::TString GetNodeTypeValue(const MSXML2::IXMLDOMNode& node);
  // The row's value at the position of "LXNameToDisplay"; "" when there is none.
  Util::TString GetNameToDisplayValue(const COLBColumnMap& columns, const OLBRow& row);
  int32_t GetDownloadedTxnsTableName(COLBWorkflowData& data, Util::TString& out);

 private:
  COLBWorkFlowXMLConverterRuleEngine() = default;
  template <class Command, class Output>
  int32_t RunParse(const Util::TString& text, Output& out);
  int32_t ReadFields(const MSXML2::IXMLDOMNode& node, const char* const* names, size_t count,
                     OLBKeyValueMap& map);

  std::unique_ptr<CParseCommand> m_command;  // set only while a document is read
};

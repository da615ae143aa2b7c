// The documents the bank-feeds front end shows. Every document is one "OLBWorkflowDataType"
// element holding its parts; a table's rows are elements named after the table with one
// element per column, and its dictionary names each column's caption, visibility and order.
#include <exception>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "bankfeeds/model/schema_registry.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "base/log.h"

namespace {

constexpr const char* kDocumentElement = "OLBWorkflowDataType";

Util::TString ListOfName(const Util::TString& tableName) {
  return Util::TString("ListOf") + tableName;
}
Util::TString DictionaryName(const Util::TString& tableName) {
  return Util::TString("Dictionary") + tableName;
}

// Builds one document: the parts run in order and the first that fails stops it; only a
// document all of whose parts succeeded is copied out.
template <class Parts>
int32_t WriteDocument(Util::TString& out, Parts&& parts) {
  CLXXMLBuilder builder(CLXXMLBuilder::kWithDeclaration);
  builder.AddAggregate(kDocumentElement);
  int32_t status = parts(builder);
  if (status == 0) {
    builder.EndAggregate(kDocumentElement);
    COLBWorkFlowXMLConverterRuleEngine::CopyBuilderOutput(builder, out);
  }
  return status;
}

// The list part of a collection: "ListOf" + its table around the rows that rows writes, then
// its dictionary.
template <class Rows>
int32_t AddListPart(COLBWorkFlowXMLConverterRuleEngine& converter,
                    const IOLBDataCollection& collection, CLXXMLBuilder& builder, Rows&& rows) {
  int32_t status = converter.BeginListOf(collection, builder);
  if (status == 0) status = rows();
  if (status == 0) status = converter.AddDictionary(collection, builder);
  if (status == 0) status = converter.EndListOf(collection, builder);
  return status;
}

}  // namespace

COLBWorkFlowXMLConverterRuleEngine* COLBWorkFlowXMLConverterRuleEngine::GetInstance() {
  static COLBWorkFlowXMLConverterRuleEngine instance;  // lives until the module is unloaded
  return &instance;
}

Util::TString COLBWorkFlowXMLConverterRuleEngine::EscapeValue(Util::TString value) {
  CLXXMLBuilder::ConvertReservedChars(value);
  TStringReplaceAll(value, "\x0C", ":::F", Util::kCaseSensitive);
  TStringReplaceAll(value, "\x13", ":::DC3", Util::kCaseSensitive);
  return value;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CopyBuilderOutput(const CLXXMLBuilder& builder,
                                                              Util::TString& out) {
  const CLXBuffer& buffer = builder.GetBuffer();
  out = buffer.GetBufferSize() ? Util::TString(buffer.GetBufferPointer()) : Util::TString();
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddKeyValuePairToMapKeyVal(OLBKeyValueMap& map,
                                                                       Util::TString key,
                                                                       Util::TString value) {
  TStringReplaceAll(value, ":::F", "\x0C", Util::kCaseSensitive);
  TStringReplaceAll(value, ":::DC3", "\x13", Util::kCaseSensitive);
  if (!map.emplace(std::move(key), std::move(value)).second) {
    Util::Ops::MessageFunctor(Util::GetOps(), LX_HERE, 5,
                              Util::kEventDiagnostic)("Insert into MapKeyVal Failed");
    return kWorkflowCannotReadTransaction;
  }
  return 0;
}

// ---- building blocks -------------------------------------------------------------------------

int32_t COLBWorkFlowXMLConverterRuleEngine::BeginListOf(const IOLBDataCollection& collection,
                                                        CLXXMLBuilder& builder) {
  builder.AddAggregate(ListOfName(collection.GetTableName()));
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::EndListOf(const IOLBDataCollection& collection,
                                                      CLXXMLBuilder& builder) {
  builder.EndAggregate(ListOfName(collection.GetTableName()));
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddRow(const Util::TString& tableName,
                                                   const COLBColumnMap& columns, const OLBRow& row,
                                                   CLXXMLBuilder& builder) {
  if (row.size() != columns.size()) return kWorkflowColumnsRowsMismatch;
  builder.AddAggregate(tableName);
  for (size_t i = 0; i < row.size(); ++i)
    builder.AddStringElement(columns[i].first, EscapeValue(row[i]));
  builder.EndAggregate(tableName);
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddRows(IOLBDataCollection& collection,
                                                    CLXXMLBuilder& builder) {
  COLBColumnMap columns = collection.GetColumns();
  const Util::TString& tableName = collection.GetTableName();
  OLBRows rows;
  collection.GetRows(rows);
  if (rows.empty()) {
    // The front end learns a table's columns from its rows: an empty table has one empty row.
    builder.AddAggregate(tableName);
    for (const auto& [key, definition] : columns) {
      builder.AddAggregate(key);
      builder.EndAggregate(key);
    }
    builder.EndAggregate(tableName);
    return 0;
  }
  for (const OLBRow& row : rows) {
    int32_t status = AddRow(tableName, columns, row, builder);
    if (status != 0) return status;
  }
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddDictionaryFromColumns(const Util::TString& tableName,
                                                                     const COLBColumnMap& columns,
                                                                     CLXXMLBuilder& builder) {
  Util::TString name = DictionaryName(tableName);
  builder.AddAggregate(name);
  for (const auto& [key, definition] : columns) {
    CLXAttributeMap attributes;
    attributes.emplace("visible", EscapeValue(definition.GetVisible()));
    attributes.emplace("order", EscapeValue(definition.GetOrder()));
    builder.AddAggregate(key, attributes);
    builder.AddText(EscapeValue(definition.GetCaption()));
    builder.EndAggregate(key);
  }
  builder.EndAggregate(name);
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddDictionary(const IOLBDataCollection& collection,
                                                          CLXXMLBuilder& builder) {
  return AddDictionaryFromColumns(collection.GetTableName(), collection.GetColumns(), builder);
}

namespace {

// The indent repeated depth times.
Util::TString Prefix(const Util::TString& indent, int depth) {
  Util::TString prefix;
  for (int i = 0; i < depth; ++i) prefix += indent;
  return prefix;
}

// The row with the prefix before the value of "Name".
void IndentName(const COLBColumnMap& columns, OLBRow& row, const Util::TString& prefix) {
  int at = columns.IndexOf("Name");
  if (at >= 0 && static_cast<size_t>(at) < row.size() && !prefix.IsEmpty())
    row[static_cast<size_t>(at)] = prefix + row[static_cast<size_t>(at)];
}

}  // namespace

int32_t COLBWorkFlowXMLConverterRuleEngine::AddAccountTreeRows(const CLXAccounts& node,
                                                               CLXXMLBuilder& builder,
                                                               const Util::TString& indent,
                                                               int depth) {
  if (depth >= 0) {
    OLBRows rows;
    node.GetAccountRow(rows);
    IndentName(node.GetColumns(), rows.front(), Prefix(indent, depth));
    int32_t status = AddRow(node.GetTableName(), node.GetColumns(), rows.front(), builder);
    if (status != 0) return status;
  }
  for (const CLXAccounts& child : node.GetAccountChildren()) {
    int32_t status = AddAccountTreeRows(child, builder, indent, depth + 1);
    if (status != 0) return status;
  }
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::AddTreeRows(IOLBDataCollectionTreeNode& node,
                                                        CLXXMLBuilder& builder,
                                                        const Util::TString& indent, int depth) {
  if (depth >= 0) {
    OLBRows rows;
    node.GetRows(rows);
    IndentName(node.GetColumns(), rows.front(), Prefix(indent, depth));
    int32_t status = AddRow(node.GetTableName(), node.GetColumns(), rows.front(), builder);
    if (status != 0) return status;
  }
  for (IOLBDataCollectionTreeNode& child : node.GetChildren()) {
    int32_t status = AddTreeRows(child, builder, indent, depth + 1);
    if (status != 0) return status;
  }
  return 0;
}

// ---- documents -------------------------------------------------------------------------------

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateWorkflowDataXML(COLBWorkflowData& data,
                                                                  Util::TString& out,
                                                                  const Util::TString& indent) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    CLXAccounts& accounts = data.GetLXAccounts();
    COLBDataCollectionDownloadedTxns& downloaded = *data.GetDownloadedTxns();
    CLXConstraints& constraints = data.GetConstraints();
    COLBDataCollectionSchema* registry = COLBDataCollectionSchema::GetInstance();
    int32_t status = AddListPart(*this, accounts, b,
                                 [&] { return AddAccountTreeRows(accounts, b, indent, -1); });
    if (status == 0) status = AddRows(downloaded, b);
    if (status == 0) status = AddDictionary(downloaded, b);
    if (status == 0) status = AddRows(data.GetOnlineEnabledAccount(), b);
    if (status == 0) status = AddRows(constraints, b);
    if (status == 0) status = AddDictionary(constraints, b);
    if (status == 0)
      status = AddDictionaryFromColumns(registry->GetTableName(kSchemaGridDeposits),
                                        registry->GetColumns(kSchemaGridDeposits), b);
    if (status == 0)
      status = AddDictionaryFromColumns(registry->GetTableName(kSchemaGridExpenses),
                                        registry->GetColumns(kSchemaGridExpenses), b);
    return status;
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateAccountsXML(COLBWorkflowData& data,
                                                              Util::TString& out,
                                                              const Util::TString& indent) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    CLXAccounts& accounts = data.GetLXAccounts();
    return AddListPart(*this, accounts, b,
                       [&] { return AddAccountTreeRows(accounts, b, indent, -1); });
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateClassesXML(CLXClasses& classes,
                                                             const Util::TString& indent,
                                                             Util::TString& out) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    return AddListPart(*this, classes, b, [&] { return AddTreeRows(classes, b, indent, -1); });
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateCollectionXML(IOLBDataCollection& collection,
                                                                Util::TString& out) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    return AddListPart(*this, collection, b, [&] { return AddRows(collection, b); });
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateTwoCollectionsXML(IOLBDataCollection& first,
                                                                    IOLBDataCollection& second,
                                                                    Util::TString& out) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    int32_t status = 0;
    for (IOLBDataCollection* collection : {&first, &second})
      if (status == 0)
        status = AddListPart(*this, *collection, b, [&] { return AddRows(*collection, b); });
    return status;
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateRowsXML(IOLBDataCollection& collection,
                                                          Util::TString& out) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) { return AddRows(collection, b); });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateAliasesXML(bool aliasesPresent,
                                                             COLBWorkflowData& data,
                                                             Util::TString& out) {
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    int32_t status = aliasesPresent ? AddRows(data.GetAliases(), b) : 0;
    if (status == 0) status = AddDictionary(data.GetAliases(), b);
    if (status == 0) status = AddRows(data.GetAliasRules(), b);
    if (status == 0) status = AddDictionary(data.GetAliasRules(), b);
    return status;
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateSingleRowXML(const Util::TString& tableName,
                                                               const COLBColumnMap& columns,
                                                               const OLBRow& values,
                                                               Util::TString& out) {
  if (values.size() != columns.size()) return kWorkflowColumnsRowsMismatch;
  return WriteDocument(out, [&](CLXXMLBuilder& b) {
    int32_t status = AddRow(tableName, columns, values, b);
    if (status == 0) status = AddDictionaryFromColumns(tableName, columns, b);
    return status;
  });
}

int32_t COLBWorkFlowXMLConverterRuleEngine::CreateDataTable(const Util::TString& tableName,
                                                            const COLBColumnMap& columns,
                                                            OLBRows rows, Util::TString& out) {
  try {
    return WriteDocument(out, [&](CLXXMLBuilder& b) {
      for (const OLBRow& row : rows) {
        int32_t status = AddRow(tableName, columns, row, b);
        if (status != 0) return status;
      }
      return AddDictionaryFromColumns(tableName, columns, b);
    });
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in CreateDataTable: %s", e.what());
    // Nothing was copied out, so the caller must not take the document as written.
    return kWorkflowUnexpected;
  }
}

int32_t COLBWorkFlowXMLConverterRuleEngine::GetDownloadedTxnsTableName(COLBWorkflowData& /*data*/,
                                                                       Util::TString& out) {
  out = "OLBData";
  return 0;
}

Util::TString COLBWorkFlowXMLConverterRuleEngine::GetNameToDisplayValue(
    const COLBColumnMap& columns, const OLBRow& row) {
  int at = columns.IndexOf("LXNameToDisplay");
  if (at < 0 || static_cast<size_t>(at) >= row.size()) return Util::TString();
  return row[static_cast<size_t>(at)];
}

// The schema registry: table name and columns of every table the bank-feeds and online
// banking centres hand to their front ends, by schema id (0 to 37). The column keys are the
// element names of the documents both ways, so the registry is a wire format.
#pragma once

#include <map>
#include <utility>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"

// Schema ids the model uses by name.
enum OLBSchemaId : int {
  kSchemaDownloadedTxns = 0,
  kSchemaLXTxns = 1,
  kSchemaAliases = 2,
  kSchemaNames = 3,
  kSchemaAccounts = 4,
  kSchemaClasses = 5,
  kSchemaSrcTransaction = 6,
  kSchemaTargetTransaction = 7,
  kSchemaDownloadedTransaction = 8,
  kSchemaAccountsAssociation = 9,
  kSchemaAliasRules = 10,
  kSchemaOnlineEnabledAccount = 11,
  kSchemaOpenInvoices = 12,
  kSchemaUndepositedFunds = 13,
  kSchemaOpenBills = 14,
  kSchemaCenterAccounts = 15,
  kSchemaGridExpenses = 32,
  kSchemaGridDeposits = 33,
  kSchemaConstraints = 34,
  kSchemaAPAccounts = 35,
  kSchemaRegisterTxns = 36,
  kSchemaNotificationInfo = 37,
};
constexpr int kLastSchemaId = 37;

class COLBDataCollectionSchema {
 public:
  // The registry, built at the first call. Schema 15 is declared in the variant of the host's
  // Web Connect mode at that moment, for the life of the registry.
  static COLBDataCollectionSchema* GetInstance();
  // The columns and table name of a schema; the empty defaults for an id not declared.
  const COLBColumnMap& GetColumns(int schemaId) const;
  const Util::TString& GetTableName(int schemaId) const;

  // Tests build the registry again, as a new process would.
  static void ResetForTest();

 private:
  COLBDataCollectionSchema();
  std::map<int, std::pair<Util::TString, COLBColumnMap>> m_schemas;
  COLBColumnMap m_emptyColumns;
  Util::TString m_emptyTableName;
};

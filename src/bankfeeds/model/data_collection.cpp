// Column maps and the two collection bases.
#include "bankfeeds/model/data_collection.h"

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/schema_registry.h"

bool OLBEqualNoCase(const char* a, const char* b) {
  return Util::CompareStrings(a ? a : "", b ? b : "", 0) == Util::kEqual;
}

bool COLBColumnMap::Insert(const Util::TString& key, const COLBColumnDefinition& definition) {
  if (IndexOf(key) >= 0) return false;
  m_entries.emplace_back(key, definition);
  return true;
}

int COLBColumnMap::IndexOf(const char* key) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (OLBEqualNoCase(m_entries[i].first, key)) return static_cast<int>(i);
  return -1;
}

const COLBColumnDefinition* COLBColumnMap::Find(const char* key) const {
  int at = IndexOf(key);
  return at < 0 ? nullptr : &m_entries[static_cast<size_t>(at)].second;
}

int32_t IOLBDataCollection::GetRowCount(uint32_t* count) {
  OLBRows rows;
  GetRows(rows);
  if (count) *count = static_cast<uint32_t>(rows.size());
  return 0;
}

void IOLBDataCollection::LoadSchemaOf(int schemaId) {
  COLBDataCollectionSchema* registry = COLBDataCollectionSchema::GetInstance();
  m_tableName = registry->GetTableName(schemaId);
  m_columns = registry->GetColumns(schemaId);
}

int32_t IOLBDataCollectionTreeNode::GetRows(OLBRows& rows) {
  rows.push_back({m_longName, m_name, m_namesIndex, m_type});
  return 0;
}

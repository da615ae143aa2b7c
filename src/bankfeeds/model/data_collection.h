// Data collections: a table of rows with named columns, as the centres hand data to the hosted
// front ends. A column map keeps its schema's column order, the order of every row's values:
// the front end pairs the n-th value with the n-th column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

// Host strings compared as the host compares names and keys: letter case ignored.
struct OLBNoCaseLess {
  bool operator()(const Util::TString& a, const Util::TString& b) const {
    return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
  }
};

bool OLBEqualNoCase(const char* a, const char* b);

class COLBColumnDefinition {
 public:
  COLBColumnDefinition() : m_type("Text") {}
  COLBColumnDefinition(const char* caption, const char* visible, const char* order,
                       const char* alignment, const char* type)
      : m_caption(caption),
        m_visible(visible),
        m_order(order),
        m_alignment(alignment),
        m_type(type) {}

  const Util::TString& GetCaption() const { return m_caption; }
  const Util::TString& GetVisible() const { return m_visible; }
  const Util::TString& GetOrder() const { return m_order; }
  const Util::TString& GetAlignment() const { return m_alignment; }
  const Util::TString& GetType() const { return m_type; }

 private:
  Util::TString m_caption;
  Util::TString m_visible;  // "TRUE" or "FALSE"
  Util::TString m_order;    // display position; "-1" for most hidden columns
  Util::TString m_alignment;
  Util::TString m_type;  // "Text" or "Boolean"
};

// Column key to definition, in the order the keys were added, looked up with case ignored.
// A sorted map cannot hold this: schemas do not list their keys in any sorted order.
class COLBColumnMap {
 public:
  using Entry = std::pair<Util::TString, COLBColumnDefinition>;
  using const_iterator = std::vector<Entry>::const_iterator;

  // Adds the column at the end; a key already present keeps its first definition (false).
  bool Insert(const Util::TString& key, const COLBColumnDefinition& definition);
  // The column of the key, or null.
  const COLBColumnDefinition* Find(const char* key) const;
  // The position of the key, or -1.
  int IndexOf(const char* key) const;

  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() { m_entries.clear(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  const Entry& operator[](size_t index) const { return m_entries[index]; }

 private:
  std::vector<Entry> m_entries;
};

// One row: one value per column, in column order.
using OLBRow = std::vector<Util::TString>;
using OLBRows = std::vector<OLBRow>;

class IOLBDataCollection {
 public:
  IOLBDataCollection() = default;
  virtual ~IOLBDataCollection() = default;
  IOLBDataCollection(const IOLBDataCollection&) = default;
  IOLBDataCollection& operator=(const IOLBDataCollection&) = default;

  // Appends the collection's rows; 0.
  virtual int32_t GetRows(OLBRows& rows) = 0;
  // Installs the collection's table name and columns from the schema registry.
  virtual void LoadSchema() = 0;

  // The number of rows GetRows gives; always 0.
  int32_t GetRowCount(uint32_t* count);

  const Util::TString& GetTableName() const { return m_tableName; }
  const COLBColumnMap& GetColumns() const { return m_columns; }

 protected:
  // The table name and columns of a schema of the registry.
  void LoadSchemaOf(int schemaId);

  COLBColumnMap m_columns;
  Util::TString m_tableName;
};

// One node of a hierarchical list (accounts, classes). A root node stands for the whole list.
class IOLBDataCollectionTreeNode : public IOLBDataCollection {
 public:
  IOLBDataCollectionTreeNode() = default;

  // One row for this node only: long name, name, names index, type.
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override {}
  virtual std::vector<IOLBDataCollectionTreeNode>& GetChildren() { return m_children; }
  virtual void ClearChildren() { m_children.clear(); }
  const std::vector<IOLBDataCollectionTreeNode>& GetChildren() const { return m_children; }

  int32_t SetRoot() {
    m_root = true;
    return 0;
  }
  bool IsRoot() const { return m_root; }
  int32_t SetNamesIndex(const Util::TString& namesIndex) {
    m_namesIndex = namesIndex;
    return 0;
  }
  void SetNamesIndexFromStdString(const std::string& namesIndex) {
    m_namesIndex = namesIndex.c_str();
  }

  const Util::TString& GetName() const { return m_name; }
  const Util::TString& GetLongName() const { return m_longName; }
  const Util::TString& GetType() const { return m_type; }
  const Util::TString& GetNamesIndex() const { return m_namesIndex; }

 protected:
  bool m_root = false;
  std::vector<IOLBDataCollectionTreeNode> m_children;
  Util::TString m_name;
  Util::TString m_longName;
  Util::TString m_type;
  Util::TString m_namesIndex;
};

// The institutions the setup offers, built from the list file's records by the merge rules:
// parents by name, their branches, and the second connection record of an institution merged
// into the entry of its first. The list owns every entry and record it holds, once each.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "directory/fi_record.h"

enum FIListItemType : int32_t {
  kFIListItemType_Unknown = 0,
  kFIListItemType_ParentWithBranches = 1,
  kFIListItemType_ParentSingleton = 2,
  kFIListItemType_ParentMultipleConnections = 4,
  kFIListItemType_BranchSingleton = 16,
  kFIListItemType_BranchMultipleConnections = 32,
};

// The names of the types as the dump writes them; empty for another value.
const char* FIListItemTypeName(int32_t type);

struct FIListItem {
  int32_t m_eType = kFIListItemType_Unknown;
  std::unique_ptr<IFIRecord> m_pRecord;
  std::unique_ptr<IFIRecord> m_pMergedRecord;
  // The bill-payment service (BID 11002): setup skips its statement download.
  uint8_t m_bBillPayService = 0;
};

// Names in the host's exact order: two names that differ only in case are two entries.
struct FINameLess {
  bool operator()(const Util::TString& a, const Util::TString& b) const {
    return Util::CompareStrings(a.c_str(), b.c_str(), 1) == Util::kLess;
  }
};

struct FIListParentEntry {
  FIListItem* m_pParent = nullptr;
  std::vector<FIListItem*> m_vecBranches;  // in the order their records were read
};

class CFIListItems {
 public:
  CFIListItems() = default;
  virtual ~CFIListItems();
  CFIListItems(const CFIListItems&) = delete;
  CFIListItems& operator=(const CFIListItems&) = delete;

  void Clear();
  // The record of the entry of that name for the connection mask (0: its first record);
  // null when no entry has the name or none of its records matches.
  IFIRecord* FindFIRecord(const Util::TString& name, uint32_t connectionMask) const;
  const std::set<Util::TString, FINameLess>& GetBranchNames(const Util::TString& parentName);
  bool IsBillPayService(const Util::TString& name) const;
  // The last set GetBranchNames gave.
  const std::set<Util::TString, FINameLess>& LastBranchNames() const { return m_setBranchNames; }
  // The names the institution pick list shows.
  const std::set<Util::TString, FINameLess>& GetFINames() const { return m_setFINames; }
  const std::map<Util::TString, FIListParentEntry, FINameLess>& GetParents() const {
    return m_mapParents;
  }
  const FIListItem* FindItem(const Util::TString& name) const;

 private:
  friend class CFIListRuleEngine;
  // Takes the item; the list keeps it until Clear.
  FIListItem* Keep(std::unique_ptr<FIListItem> item);

  std::map<Util::TString, FIListParentEntry, FINameLess> m_mapParents;
  std::set<Util::TString, FINameLess> m_setFINames;
  std::set<Util::TString, FINameLess> m_setBranchNames;
  std::map<Util::TString, FIListItem*, FINameLess> m_mapItemsByName;
  std::vector<std::unique_ptr<FIListItem>> m_items;
};

constexpr int32_t kFIListReadingError = -23;  // kOLBSetupErrorReadingFIData
constexpr int32_t kFIListFormatError = -24;   // kOLBSetupErrorFIDataFormat

class CFIListRuleEngine {
 public:
  CFIListRuleEngine() = default;
  virtual ~CFIListRuleEngine() = default;

  // Builds the list from the records and takes every record of the vector (those after a
  // null one are deleted: nothing is left to leak), which it empties. 0, -23 for a null
  // record, -24 for a repeated name or merge CID.
  int32_t Run(CFIListItems& items, std::vector<IFIRecord*>& records);
  // Writes the list to the post-processing dump file.
  void DumpPostProcessedList(const CFIListItems& items);
  const std::vector<Util::TString>& GetErrors() const { return m_vecErrors; }

  int32_t m_nError = -1;

 private:
  void AddError(const FIListItem& item, const char* reason);
  void AddParent(CFIListItems& items, std::unique_ptr<FIListItem> item);
  void AddBranch(CFIListItems& items, std::unique_ptr<FIListItem> item,
                 std::map<Util::TString, std::vector<FIListItem*>, FINameLess>& groups);
  bool Merge(FIListItem& item,
             std::map<Util::TString, std::unique_ptr<FIListItem>, FINameLess>& candidates);

  CLXXMLBuilder m_XMLBuilder;
  std::vector<Util::TString> m_vecErrors;
};

Util::TString GetFIPostProcessedDumpPath();

extern "C" {
// 0 when the directory list file at the path reads without error and passes the merge
// rules, 3 otherwise; the check's logs go to Logs/ under the current folder.
LX_EXPORT int32_t VerifyFIDirFileForLorvanix(const char* path);
}

// The merge rules of the directory: a record whose BID, MID and CID agree is a parent, one
// whose BID is its CID but not its MID a branch of the parent of that MID, and any other
// the second connection of the record its CID names, merged into that entry when the two
// together offer both Direct Connect and Web Connect.
#include "directory/fi_list_items.h"

#include <cstdlib>
#include <string>

#include "host/utilcore/folders.h"

#include "base/boundary.h"
#include "base/log.h"
#include "directory/setup_logs.h"

namespace {

constexpr int kDataFolder = 9;
constexpr uint32_t kDroppedBid = 1001;
constexpr uint32_t kBillPayServiceBid = 11002;
constexpr uint32_t kBothConnections = kFIConnectionType_Direct | kFIConnectionType_WebConnect;

// Compares in the same mode as FINameLess, so two ids that are equal here are also one key in this
// file's maps, and the classification in Run agrees with the later lookups by MID and CID.
bool Same(const Util::TString& a, const Util::TString& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 1) == Util::kEqual;
}

// The decimal number the text starts with (0 for none); saturates instead of overflowing.
uint32_t LeadingNumber(const char* text) {
  // Before each step the value is at most UINT32_MAX, so ten times that plus nine still fits in 64
  // bits. "1001x" gives 1001, "x1001" gives 0 and "4294967296" stops at UINT32_MAX.
  uint64_t value = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

// The caller offers its parent or its branch pair of types. Exactly Direct Connect plus Web
// Connect picks the first, Direct Connect alone the second. A record with neither stays Unknown,
// yet it is still listed.
int32_t ConnectionType(uint32_t flags, int32_t both, int32_t single) {
  if (flags == kBothConnections) return both;
  if (flags & kBothConnections) return single;
  return kFIListItemType_Unknown;
}

}  // namespace

const char* FIListItemTypeName(int32_t type) {
  switch (type) {
    case kFIListItemType_Unknown:
      return "kFIListItemType_Unknown";
    case kFIListItemType_ParentWithBranches:
      return "kFIListItemType_ParentWithBranches";
    case kFIListItemType_ParentSingleton:
      return "kFIListItemType_ParentSingleton";
    case kFIListItemType_ParentMultipleConnections:
      return "kFIListItemType_ParentMultipleConnections";
    case kFIListItemType_BranchSingleton:
      return "kFIListItemType_BranchSingleton";
    case kFIListItemType_BranchMultipleConnections:
      return "kFIListItemType_BranchMultipleConnections";
    default:
      return "";
  }
}

CFIListItems::~CFIListItems() { Clear(); }

// The maps hold plain pointers into m_items, so they are emptied before the entries are freed.
// Entry and record pointers handed out earlier dangle after this, also when Run calls it to
// rebuild the list.
void CFIListItems::Clear() {
  m_mapParents.clear();
  m_setFINames.clear();
  m_setBranchNames.clear();
  m_mapItemsByName.clear();
  m_items.clear();
}

// The vector may move its unique_ptrs when it grows, but not the entries they own, so the returned
// address stays good until Clear.
FIListItem* CFIListItems::Keep(std::unique_ptr<FIListItem> item) {
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

const FIListItem* CFIListItems::FindItem(const Util::TString& name) const {
  auto found = m_mapItemsByName.find(name);
  return found == m_mapItemsByName.end() ? nullptr : found->second;
}

// The entry's first record is tried before the merged one, so a mask that fits both returns the
// first. Mask 0 fails both tests and is settled by the last line.
IFIRecord* CFIListItems::FindFIRecord(const Util::TString& name, uint32_t connectionMask) const {
  const FIListItem* item = FindItem(name);
  if (!item || !item->m_pRecord) return nullptr;
  if (item->m_pRecord->GetConnectionFlags() & connectionMask) return item->m_pRecord.get();
  if (item->m_pMergedRecord && (item->m_pMergedRecord->GetConnectionFlags() & connectionMask))
    return item->m_pMergedRecord.get();
  return connectionMask == 0 ? item->m_pRecord.get() : nullptr;
}

// The result is a member that the next call empties and refills, so a caller that needs the names
// of two parents must copy the first set. An unknown parent gives an empty set.
const std::set<Util::TString, FINameLess>& CFIListItems::GetBranchNames(
    const Util::TString& parentName) {
  m_setBranchNames.clear();
  auto found = m_mapParents.find(parentName);
  if (found != m_mapParents.end())
    for (const FIListItem* branch : found->second.m_vecBranches)
      if (branch->m_pRecord) m_setBranchNames.insert(branch->m_pRecord->GetBankName());
  return m_setBranchNames;
}

bool CFIListItems::IsBillPayService(const Util::TString& name) const {
  const FIListItem* item = FindItem(name);
  return item && item->m_bBillPayService != 0;
}

void CFIListRuleEngine::AddError(const FIListItem& item, const char* reason) {
  if (!item.m_pRecord) return;
  const IFIRecord& r = *item.m_pRecord;
  m_vecErrors.emplace_back(Util::FormatString("BID=%s DID=%s MID=%s CID=%s Possible reason = %s",
                                              r.GetBID().c_str(), r.GetDID().c_str(),
                                              r.GetMID().c_str(), r.GetCID().c_str(), reason)
                               .c_str());
}

// Takes the item in any case. One whose name is already a parent's is destroyed at the end,
// together with its record.
void CFIListRuleEngine::AddParent(CFIListItems& items, std::unique_ptr<FIListItem> item) {
  const Util::TString name = item->m_pRecord->GetBankName();
  FIListItem* held = item.get();
  // This map gets the plain pointer before it is known whether the item will be kept. That cannot
  // leave a dangling pointer: a name in m_mapParents is already in this map too, so an item that
  // is refused below was refused here first.
  if (!items.m_mapItemsByName.emplace(name, held).second) {
    AddError(*held, "Item has duplicate name");
    m_nError = kFIListFormatError;
  }
  FIListParentEntry entry;
  entry.m_pParent = held;
  if (items.m_mapParents.emplace(name, entry).second) {
    items.Keep(std::move(item));
    if (!items.m_setFINames.insert(name).second) m_nError = kFIListFormatError;
  } else {
    m_nError = kFIListFormatError;  // the name is a parent's already: this one goes
  }
}

// Unlike a parent, a branch with a repeated name is kept and joins its group; the lookup by name
// still finds the earlier entry. The group is filed under the MID because the parent may come
// later in the file.
void CFIListRuleEngine::AddBranch(
    CFIListItems& items, std::unique_ptr<FIListItem> item,
    std::map<Util::TString, std::vector<FIListItem*>, FINameLess>& groups) {
  FIListItem* held = items.Keep(std::move(item));
  if (!items.m_mapItemsByName.emplace(held->m_pRecord->GetBankName(), held).second) {
    AddError(*held, "Item has duplicate name");
    m_nError = kFIListFormatError;
  }
  groups[held->m_pRecord->GetMID()].push_back(held);
}

// Looks for the waiting record whose CID is this item's. An entry with Direct Connect takes one
// with Web Connect, but not a second with Direct Connect. A refused candidate stays in the map, so
// another entry with the same CID can still take it.
bool CFIListRuleEngine::Merge(
    FIListItem& item,
    std::map<Util::TString, std::unique_ptr<FIListItem>, FINameLess>& candidates) {
  auto found = candidates.find(item.m_pRecord->GetCID());
  if (found == candidates.end()) return false;
  if ((item.m_pRecord->GetConnectionFlags() | found->second->m_pRecord->GetConnectionFlags()) !=
      kBothConnections)
    return false;
  // The record must move out before the erase below, which destroys the candidate that held it.
  // The erase also ensures that no second entry merges the same record.
  item.m_pMergedRecord = std::move(found->second->m_pRecord);
  if (item.m_eType == kFIListItemType_ParentWithBranches ||
      item.m_eType == kFIListItemType_ParentSingleton ||
      item.m_eType == kFIListItemType_ParentMultipleConnections)
    item.m_eType = kFIListItemType_ParentMultipleConnections;
  else if (item.m_eType == kFIListItemType_BranchSingleton ||
           item.m_eType == kFIListItemType_BranchMultipleConnections)
    item.m_eType = kFIListItemType_BranchMultipleConnections;
  candidates.erase(found);
  return true;
}

// Works in passes: sort the records into parents, branches and candidates, attach the branches,
// merge the candidates, then report. Candidates that no entry takes are destroyed with the local
// map on return and are not reported.
int32_t CFIListRuleEngine::Run(CFIListItems& items, std::vector<IFIRecord*>& records) {
  m_nError = 0;
  m_vecErrors.clear();
  items.Clear();
  // Holds the MIDs of parents without a DID, the kind that is expected to have branches.
  std::set<Util::TString, FINameLess> parentMids;
  std::map<Util::TString, std::vector<FIListItem*>, FINameLess> groups;
  std::map<Util::TString, std::unique_ptr<FIListItem>, FINameLess> candidates;

  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) {
      // The records before this one already belong to items or are gone, and their slots are null,
      // so just the later ones are deleted here. The list keeps what was built so far.
      for (size_t rest = i + 1; rest < records.size(); ++rest) delete records[rest];
      records.clear();
      m_nError = kFIListReadingError;
      return m_nError;
    }
    auto item = std::make_unique<FIListItem>();
    item->m_pRecord.reset(records[i]);
    records[i] = nullptr;
    const IFIRecord& r = *item->m_pRecord;
    uint32_t bid = LeadingNumber(r.GetBID().c_str());
    if (bid == kDroppedBid) continue;
    if (bid == kBillPayServiceBid) item->m_bBillPayService = 1;
    uint32_t flags = r.GetConnectionFlags();
    // With BID/MID/CID, 100/100/100 is a parent, 101/100/101 a branch of it, and 102/100/101 a
    // candidate that waits under CID 101 for that branch. The parent test must come first, because
    // a parent also passes the BID and CID test of a branch.
    if (Same(r.GetBID(), r.GetMID()) && Same(r.GetMID(), r.GetCID())) {
      // FIRecordImpl blanks a DID that is not all digits, so a placeholder such as "NA" in the
      // file counts as empty here.
      if (r.GetDID().IsEmpty()) {
        item->m_eType = kFIListItemType_ParentWithBranches;
        parentMids.insert(r.GetMID());
      } else {
        item->m_eType = ConnectionType(flags, kFIListItemType_ParentMultipleConnections,
                                       kFIListItemType_ParentSingleton);
      }
      AddParent(items, std::move(item));
    } else if (Same(r.GetBID(), r.GetCID())) {
      item->m_eType = ConnectionType(flags, kFIListItemType_BranchMultipleConnections,
                                     kFIListItemType_BranchSingleton);
      AddBranch(items, std::move(item), groups);
    } else {
      Util::TString cid = r.GetCID();
      if (candidates.count(cid)) {
        AddError(*item, "Item to be merged has duplicate name");
        m_nError = kFIListFormatError;
      } else {
        candidates.emplace(cid, std::move(item));
      }
    }
  }
  records.clear();

  // Attaching waits until all records are read, so a branch may stand before its parent in the
  // file. The group is copied, so parents that share a MID each get the same branches.
  for (auto& [name, entry] : items.m_mapParents) {
    auto group = groups.find(entry.m_pParent->m_pRecord->GetMID());
    if (group != groups.end()) entry.m_vecBranches = group->second;
  }
  // Parents go in name order, each before its own branches; a parent that merges ends the search
  // for its group.
  for (auto& [name, entry] : items.m_mapParents) {
    if (Merge(*entry.m_pParent, candidates)) continue;
    for (FIListItem* branch : entry.m_vecBranches) {
      if (candidates.empty()) break;
      Merge(*branch, candidates);
    }
  }
  // These checks and the next add lines to the log but leave m_nError alone, so a list with a
  // childless parent can still return 0.
  for (auto& [name, entry] : items.m_mapParents)
    if (entry.m_pParent->m_eType == kFIListItemType_ParentWithBranches &&
        entry.m_vecBranches.empty())
      AddError(*entry.m_pParent, "This Parent Item has no branches");
  for (const auto& [mid, group] : groups)
    if (!parentMids.count(mid))
      for (const FIListItem* branch : group)
        AddError(*branch, "No parent was found for this branch item");

  std::string log = "Items causing format errors:\n";
  for (const Util::TString& line : m_vecErrors) {
    log += line.c_str();
    log += '\n';
  }
  SetupLogs::Get().WriteLogFile(Util::TString(log.c_str()), kFIDirOtherErrorsLog);
  return m_nError;
}

Util::TString GetFIPostProcessedDumpPath() {
  return Util::TString(
      FIDirectoryFilePath(Util::ReDirectFile::GetDirectoryFromId(kDataFolder),
                          "components\\olb\\branding\\filist\\Dbg\\FIDir_postprocessed.xml")
          .c_str());
}

namespace {

Util::TString Escaped(const Util::TString& value) {
  Util::TString text = value;
  CLXXMLBuilder::ConvertReservedChars(text);
  return text;
}

// Leaves the element open, so that the caller can nest branches in a parent; each call needs a
// matching EndAggregate. The item must hold its record, which is true of listed entries, since
// Merge takes records just from candidates.
void AddItem(CLXXMLBuilder& builder, const char* element, const FIListItem& item) {
  const IFIRecord& r = *item.m_pRecord;
  CLXAttributeMap attributes;
  attributes["ItemType"] = FIListItemTypeName(item.m_eType);
  attributes["Name"] = Escaped(r.GetBankName());
  attributes["BID"] = Escaped(r.GetBID());
  attributes["CID"] = Escaped(r.GetCID());
  attributes["MID"] = Escaped(r.GetMID());
  attributes["DID"] = Escaped(r.GetDID());
  builder.AddAggregate(element, attributes);
  if (const IFIRecord* merged = item.m_pMergedRecord.get()) {
    CLXAttributeMap mergedAttributes;
    mergedAttributes["Name"] = Escaped(merged->GetBankName());
    mergedAttributes["BID"] = Escaped(merged->GetBID());
    mergedAttributes["CID"] = Escaped(merged->GetCID());
    mergedAttributes["MID"] = Escaped(merged->GetMID());
    mergedAttributes["DID"] = Escaped(merged->GetDID());
    builder.AddAggregate("MergedItem", mergedAttributes);
    builder.EndAggregate("MergedItem");
  }
}

}  // namespace

// Starts with a fresh builder, or a second dump would be appended to the first. A failed write
// goes unreported.
void CFIListRuleEngine::DumpPostProcessedList(const CFIListItems& items) {
  m_XMLBuilder = CLXXMLBuilder();
  m_XMLBuilder.AddStringElement("?xml version='1.0' encoding='utf-8'?");
  m_XMLBuilder.AddAggregate("FIDIR");
  for (const auto& [name, entry] : items.GetParents()) {
    AddItem(m_XMLBuilder, "PARENT", *entry.m_pParent);
    for (const FIListItem* branch : entry.m_vecBranches) {
      AddItem(m_XMLBuilder, "BRANCH", *branch);
      m_XMLBuilder.EndAggregate("BRANCH");
    }
    m_XMLBuilder.EndAggregate("PARENT");
  }
  m_XMLBuilder.EndAggregate("FIDIR");
  WriteFIDirectoryDump(GetFIPostProcessedDumpPath(), m_XMLBuilder);
}

extern "C" LX_EXPORT int32_t VerifyFIDirFileForLorvanix(const char* path) {
  constexpr int32_t kClean = 0;
  constexpr int32_t kFaulty = 3;
  return Guarded(LX_HERE, "OLB::VerifyFIDirFileForLorvanix", kFaulty, [&] {
    // Must come before the read, because ReadFIList asks once whether logging is on.
    SetupLogs::Get().EnableFIDirVerificationLogs();
    std::vector<IFIRecord*> records;
    FIListFileImpl reader;
    bool read = reader.ReadFIList(Util::TString(path ? path : ""), records);
    CFIListItems items;
    CFIListRuleEngine engine;
    // Runs even after a failed read: it takes over the records that were read, which would
    // otherwise leak, and logs their rule errors. A list with count 0 passes both steps and gives
    // 0.
    int32_t rules = engine.Run(items, records);
    return read && rules == 0 ? kClean : kFaulty;
  });
}

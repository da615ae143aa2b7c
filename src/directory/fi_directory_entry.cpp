// The console's view of the directory: the installed directory's institutions (parents,
// their branches, connection types and services), as the setup would offer them.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"
#include "host/win.h"

#include "base/boundary.h"
#include "directory/fi_directory_update.h"
#include "directory/fi_list_items.h"
#include "directory/listing_block.h"

namespace {

struct Named {
  int32_t bit;
  const char* name;
};

constexpr Named kConnections[] = {{kFIConnectionType_Direct, "Direct Connect"},
                                  {kFIConnectionType_WebConnect, "Web Connect"},
                                  {kFIConnectionType_AutoOneWay, "automatic one-way"},
                                  {kFIConnectionType_AutoWebConnect, "automatic Web Connect"}};
constexpr Named kServices[] = {{kFIServiceType_Banking, "banking"},
                               {kFIServiceType_Payment, "bill payment"},
                               {kFIServiceType_Credit, "credit cards"},
                               {kFIServiceType_AccountInfo, "account information"},
                               {kFIServiceType_Investment, "investments"},
                               {kFIServiceType_401K, "401(k)"},
                               {kFIServiceType_Image, "images"}};

std::string Connections(const IFIRecord& record, const std::string& indent) {
  std::string text;
  for (const Named& connection : kConnections) {
    if (!(record.GetConnectionFlags() & static_cast<uint32_t>(connection.bit))) continue;
    std::string services;
    for (const Named& service : kServices)
      if (record.GetServices(connection.bit) & static_cast<uint32_t>(service.bit))
        services += (services.empty() ? "" : ", ") + std::string(service.name);
    text += indent + connection.name + ": " + (services.empty() ? "no services" : services) + "\n";
  }
  if (text.empty()) text = indent + "no connection type\n";
  return text;
}

std::string Item(const FIListItem& item, const std::string& indent) {
  const IFIRecord& r = *item.m_pRecord;
  std::string text = indent + r.GetBankName().c_str() + "  (BID " + r.GetBID().c_str() + ")";
  if (item.m_eType == kFIListItemType_ParentWithBranches) text += "  choose a branch";
  if (item.m_bBillPayService) text += "  bill-payment service";
  text += "\n";
  text += Connections(r, indent + "    ");
  if (item.m_pMergedRecord) {
    text += indent + "    merged with BID " + item.m_pMergedRecord->GetBID().c_str() + ":\n";
    text += Connections(*item.m_pMergedRecord, indent + "    ");
  }
  if (!r.GetHomeURL().IsEmpty()) text += indent + "    " + r.GetHomeURL().c_str() + "\n";
  if (!r.GetPhone().IsEmpty()) text += indent + "    " + r.GetPhone().c_str() + "\n";
  return text;
}

bool Matches(const FIListItem& item, const char* find) {
  return !find || !*find ||
         Util::FindString(item.m_pRecord->GetBankName().c_str(), find, 0, Util::kCaseInsensitive);
}

}  // namespace

extern "C" {

// The installed directory's institutions whose names (or whose branches' names) hold find
// (all without one). *listing is a block for LXFIDirFree. True when the directory read
// cleanly.
LX_EXPORT BOOL LXFIDirDescribe(const char* find, char** listing) {
  return Guarded(LX_HERE, "LXFIDirDescribe", FALSE, [&]() -> BOOL {
    if (listing) *listing = nullptr;
    EnsureBundledFIDirectory();
    std::string path = GetFIListFilePath();
    // No directory at all is told as that, not as a file with errors.
    if (Util::_LX_stat(path.c_str()) != 0) {
      if (listing)
        *listing = HandListingBlock("directory " + path + ": missing, and the installation's " +
                                    BundledFIDirectory() + " holds none to seed it from\n");
      return FALSE;
    }
    std::vector<IFIRecord*> records;
    bool read = FIListFileImpl().ReadFIList(Util::TString(path.c_str()), records);
    CFIListItems items;
    CFIListRuleEngine engine;
    int32_t rules = engine.Run(items, records);
    std::string text = "directory " + path + ": " + std::to_string(items.GetFINames().size()) +
                       " institutions" + (read && rules == 0 ? "" : " (the file has errors)") +
                       "\n";
    size_t shown = 0;
    for (const auto& [name, entry] : items.GetParents()) {
      bool branchMatches = false;
      for (const FIListItem* branch : entry.m_vecBranches) branchMatches |= Matches(*branch, find);
      if (!Matches(*entry.m_pParent, find) && !branchMatches) continue;
      ++shown;
      text += Item(*entry.m_pParent, "");
      for (const FIListItem* branch : entry.m_vecBranches) text += Item(*branch, "  ");
    }
    if (find && *find && shown == 0)
      text += std::string("no institution's name holds ") + find + "\n";
    for (const Util::TString& error : engine.GetErrors())
      text += std::string("error: ") + error.c_str() + "\n";
    if (listing) *listing = HandListingBlock(text);
    return read && rules == 0 ? TRUE : FALSE;
  });
}

LX_EXPORT void LXFIDirFree(char* block) { delete[] block; }

// Runs the directory updater (forced or as its schedule says), handing each progress text to
// progress; the updater's result (0 done or nothing due, -3 a reply that does not unpack,
// -37 a failure: the files stay as they were). *outcome (a block for LXFIDirFree, when given)
// says what the run did: nothing due, nothing newer, the files installed, or why it failed.
LX_EXPORT int32_t LXFIDirUpdate(int32_t force, void (*progress)(const char* text), char** outcome) {
  if (outcome) *outcome = nullptr;
  return Guarded(LX_HERE, "LXFIDirUpdate", static_cast<int32_t>(-37), [&] {
    COLBUpdateFIDIR::SetProgressObserver(progress ? std::function<void(const char*)>(progress)
                                                  : std::function<void(const char*)>());
    COLBUpdateFIDIR& updater = COLBUpdateFIDIR::GetInstance(GetFIListDirectory());
    int32_t result = updater.Execute(force != 0);
    COLBUpdateFIDIR::SetProgressObserver(nullptr);
    if (outcome) *outcome = HandListingBlock(updater.GetOutcome());
    return result;
  });
}

}  // extern "C"

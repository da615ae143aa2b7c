// The known-bank list. Banks come from the feature service's "LXCC" parameters BIDInfo1,
// BIDInfo2 ... (each a "BID" and a "Visible" that shows the bank when it is "TRUE"); without
// the feature the list holds only its placeholder.
#include "accounts/known_banks.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/profiles.h"
#include "host/vexil.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/log.h"

LXKnownBidInfo* LXKnownBidInfo::m_knownBids = nullptr;
uint16_t LXKnownBidInfo::m_number = 0;

namespace {

constexpr const char* kFeature = "LXCC";
constexpr const char* kParameterPrefix = "BIDInfo";

// The nodes of the list, in list order.
std::vector<std::unique_ptr<LXKnownBidInfo>>& Nodes() {
  static std::vector<std::unique_ptr<LXKnownBidInfo>> nodes;
  return nodes;
}

}  // namespace

LXKnownBidInfo::LXKnownBidInfo(uint32_t bid, LXKnownBidInfo* next, unsigned char visible)
    : m_next(next), m_bid(bid), m_visible(visible) {
  ++m_number;
}

void LXKnownBidInfo::Add(uint32_t bid, LXKnownBidInfo* next, unsigned char visible) {
  auto node = std::make_unique<LXKnownBidInfo>(bid, next, visible);
  LXKnownBidInfo* made = node.get();
  Nodes().push_back(std::move(node));
  if (!m_knownBids) {
    m_knownBids = made;
    return;
  }
  LXKnownBidInfo* last = m_knownBids;
  while (last->m_next) last = last->m_next;
  last->m_next = made;
}

void LXKnownBidInfo::LXBIDsInit() {
  GuardedVoid(LX_HERE, "OLB::LXKnownBidInfo::LXBIDsInit", [] {
    m_number = 0;
    m_knownBids = nullptr;
    Nodes().clear();
    Add(NoBank, nullptr, 1);
    std::shared_ptr<const Vexil::Feature> feature = Vexil::Feature::FindByID(kFeature);
    if (!feature) return;
    for (int n = 1;; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%d", kParameterPrefix, n);
      const Vexil::Parameter* parameter = feature->GetParameterByName(name);
      if (!parameter) break;
      const Vexil::Value* bidValue = parameter->GetValueByName("BID");
      int64_t bid = 0;
      if (!bidValue || !bidValue->GetDataAsInt(bid) || bid < 0) {
        LogError(LX_HERE, "OLB::LXKnownBidInfo: %s of %s has no BID and is left out", name,
                 kFeature);
        continue;
      }
      const Vexil::Value* visible = parameter->GetValueByName("Visible");
      bool shown = visible && std::string(visible->GetData()) == "TRUE";
      Add(static_cast<uint32_t>(bid), nullptr, shown ? 1 : 0);
    }
  });
}

void LXKnownBidInfo::EnsureRead() {
  if (!m_knownBids) LXBIDsInit();
}

LXKnownBidInfo* LXKnownBidInfo::KnownBIDs() {
  EnsureRead();
  return m_knownBids;
}

unsigned char LXKnownBidInfo::IsKnownBID(uint32_t bid) {
  for (LXKnownBidInfo* node = KnownBIDs(); node; node = node->m_next)
    if (node->m_visible && node->m_bid == bid) return 1;
  return 0;
}

unsigned char LXKnownBidInfo::IsHiddenBID(uint32_t bid) {
  for (LXKnownBidInfo* node = KnownBIDs(); node; node = node->m_next)
    if (!node->m_visible && node->m_bid == bid) return 1;
  return 0;
}

uint32_t LXKnownBidInfo::GetFirstKnownBID() {
  for (LXKnownBidInfo* node = KnownBIDs(); node; node = node->m_next)
    if (node->m_bid != NoBank && node->m_visible) return node->m_bid;
  return NoBank;
}

uint16_t LXKnownBidInfo::GetNumberKnownBIDs(unsigned char visibleOnly) {
  EnsureRead();
  uint16_t count = m_number;
  if (visibleOnly)
    for (LXKnownBidInfo* node = m_knownBids; node; node = node->m_next)
      if (node->m_bid != NoBank && !node->m_visible) --count;
  return count;
}

void LXKnownBidInfo::RequestKnownBankProfiles(unsigned char includeAll) {
  GuardedVoid(LX_HERE, "OLB::LXKnownBidInfo::RequestKnownBankProfiles", [includeAll] {
    OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
    for (LXKnownBidInfo* node = KnownBIDs(); node; node = node->m_next)
      if (node->m_bid != NoBank && (includeAll || !LXBBankHasProfile(node->m_bid)))
        requests->AddBID(node->m_bid);
    if (requests->GetNumBIDs() >= 1) requests->Save();
  });
}

extern "C" LX_EXPORT unsigned char IsLXCCAlreadySetup() {
  return Guarded(LX_HERE, "OLB::IsLXCCAlreadySetup", static_cast<unsigned char>(0), [] {
    EdListViewIter accounts(kListTypeAccounts);
    for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
      CAccnt account(recNum, 1);
      if (account.IsValid() && account.GetOnlineEnabled() &&
          LXKnownBidInfo::IsKnownBID(account.GetOnlineBankID()))
        return static_cast<unsigned char>(1);
    }
    return static_cast<unsigned char>(0);
  });
}

extern "C" LX_EXPORT unsigned char IsLXKnownBID(ULONG bid) {
  return LXKnownBidInfo::IsKnownBID(bid) ? 1 : 0;
}

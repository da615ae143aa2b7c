// The primary financial institution for marketing: the product's source bank, or the bank with
// the most accounts of any online service, then of online bill payment, else the last bank.
#include "payments/mkt_msg_settings.h"

#include <cstdint>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"

#include "base/boundary.h"

namespace {

constexpr int32_t kSourceNamedBank = 2;
constexpr int32_t kStatusFromSource = 1;
constexpr int32_t kStatusFromAccounts = 2;
constexpr size_t kBankNameSize = 129;

// The bank that alone holds the best count so far; a tie leaves none.
struct Leader {
  int16_t best = 0;
  int32_t holder = 0;
  bool has = true;
  void Count(int16_t count, int32_t bank) {
    if (count > best) {
      best = count;
      holder = bank;
      has = true;
    } else if (count == best) {
      has = false;
    }
  }
};

}  // namespace

void LXMktMsgSettings::DeterminePrimaryFI() {
  GuardedVoid(LX_HERE, "OLB::LXMktMsgSettings::DeterminePrimaryFI", [this] {
    uint32_t sourceBid = 0;
    if (GetSourceFI(&sourceBid) == kSourceNamedBank) {
      SetPrimaryFI(sourceBid, kStatusFromSource);
      return;
    }
    OlBrandList* brands = OlBrandList::TheOlBrandList();
    if (!brands) return;
    Leader online;
    Leader billPay;
    int32_t banks = EBCache::GetNumBanks();
    int32_t last = 0;
    for (int32_t handle = 0; handle < banks; ++handle) {
      char name[kBankNameSize] = {};
      EBCache::GetNthBankName(handle, name, sizeof name);
      uint32_t bid = EBCache::MapHandleToBID(static_cast<uint16_t>(handle));
      if (!brands->GetBrandDetails(bid)) return;  // a bank without branding decides nothing
      online.Count(static_cast<int16_t>(EBCache::GetNumAcctsEB(name, 0)), handle);
      billPay.Count(static_cast<int16_t>(EBCache::GetNumAcctsPOL(name)), handle);
      last = handle;
    }
    int32_t chosen = online.has ? online.holder : billPay.has ? billPay.holder : last;
    SetPrimaryFI(EBCache::MapHandleToBID(static_cast<uint16_t>(chosen)), kStatusFromAccounts);
  });
}

void LXMktMsgSettings::GetProductSrcFromUser() { SetSourceFI(0, 0); }

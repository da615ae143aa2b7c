// The console host's removal of an online bank: the online part of each of its accounts is
// switched off and the bank leaves the engine's bank list, all in one write transaction of the
// company file, so that a refusal anywhere leaves the bank and its accounts as they were.
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/records.h"

#include "accounts/account_link.h"
#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

int32_t Remove(const char* bank) {
  uint32_t bid = GetPersistantID(bank);
  if (bid == 0) return kLXBNoBank;
  // Every online account of the bank, write-locked before anything changes.
  std::vector<CAccnt> accounts;
  short mapped = LXBGetNumAllAccntsForBank(bank);
  for (short n = 0; n < mapped; ++n) {
    CAccnt account;
    LXBGetNthAccntForBank(&account, n, bank);
    if (account.IsValid() && account.GetOnlineEnabled()) accounts.push_back(account);
  }
  int32_t result = static_cast<int32_t>(accounts.size());
  for (CAccnt& account : accounts)
    if (result >= 0 && !account.AcquireWriteLock()) result = kLXBAccountInUse;
  if (result >= 0) {
    CompanyWriteScope write;
    if (!write.Began()) result = kLXBNotWritten;
    for (CAccnt& account : accounts) {
      if (result < 0) break;
      int32_t off = SwitchAccountOffline(account);
      if (off != kLXBDone) result = off;
    }
    if (result >= 0 && !EBCache::RemoveBankProfile(bid)) result = kLXBNotWritten;
    // Not built yet: the bank's other engine records (its PIN, mail and queued requests) stay
    // in the company file; the bank's profile, list entry and accounts' links go.
    if (write.Began() && !write.End(result >= 0) && result >= 0) result = kLXBNotWritten;
  }
  if (result < 0) EBCache::FreeCache();  // the engine's lists may hold what was undone
  for (CAccnt& account : accounts) account.ReleaseWriteLock();
  return result;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBRemoveOnlineBank(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBRemoveOnlineBank", static_cast<int32_t>(kLXBNotWritten),
                 [&] { return Remove(bank); });
}

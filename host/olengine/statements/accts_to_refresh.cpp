// The accounts whose downloaded transactions the engine changed in the current run: the
// import that started the run tells each one's views to refresh when it ends.
#include <algorithm>
#include <vector>

#include "host/olengine/caches.h"

namespace {

std::vector<int32_t>& Accounts() {
  static std::vector<int32_t> accounts;
  return accounts;
}

}  // namespace

void EBCache::ResetAcctsToBeRefreshed() { Accounts().clear(); }

int32_t EBCache::GetNumberOfAccountsToBeRefreshed() {
  return static_cast<int32_t>(Accounts().size());
}

void EBCache::GetAcctsToBeRefreshed(std::vector<int32_t>& accounts) { accounts = Accounts(); }

void EBCache::AddAcctToBeRefreshed(int32_t recordNumber) {
  std::vector<int32_t>& accounts = Accounts();
  if (recordNumber > 0 &&
      std::find(accounts.begin(), accounts.end(), recordNumber) == accounts.end())
    accounts.push_back(recordNumber);
}

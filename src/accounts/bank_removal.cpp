// The console host's removal of an online bank: the online part of each of its accounts is
// switched off, its stored PINs, interrupted connection and mail are deleted and the bank
// leaves the engine's bank list, all in one write transaction of the company file, so that a
// refusal anywhere leaves the bank and its accounts as they were.
#include "accounts/bank_removal.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "accounts/account_link.h"
#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/pin_index_map.h"
#include "base/record_store.h"
#include "base/sensitive_data.h"
#include "lxonline/entry_points.h"

namespace {

constexpr short kEngineTypeConnection = 1012;
// The PIN records of the bank's sign-ons (engine type 1003) and the map of their keys.
constexpr short kSignOnPinType = 322;
constexpr short kPinMapKind = 6;
constexpr short kPinMapType = 0;
constexpr short kPinMapNumber = 67;
constexpr size_t kPinKeyLength = 162;

BankMailRemoval g_mailRemoval = nullptr;

bool Deleted(DBRecord record) {
  short result = record.Delete();
  return result == kDBFound || result == kDBAbsent;
}

// The PIN kept for the bank, and those of its sign-ons (keyed "BID:user:realm").
bool RemovePins(uint32_t bid) {
  int32_t pin = PinRecordNumber(bid, false);
  if (pin != 0 && !Deleted(DBRecord(kPinRecordKind, kPinRecordType, pin))) return false;
  // The shared map is written back first and read again after this.
  CIndexMap* shared = LXBStore::GetPinMapper();
  if (shared && shared->Changed() && !shared->SaveToDB()) return false;
  LXBStore::PostSession();
  CIndexMap map(kPinMapKind, kPinMapType, kPinMapNumber);
  const std::string prefix = std::to_string(bid) + ":";
  std::vector<std::string> keys;
  for (const auto& entry : map.Entries()) {
    DecryptedText plain(entry.first.c_str(), kPinKeyLength);
    if (std::strncmp(plain.c_str(), prefix.c_str(), prefix.size()) == 0)
      keys.emplace_back(plain.c_str());
  }
  bool ok = true;
  for (std::string& key : keys) {
    short index = map.GetIndex(key.c_str(), kGetIndexDelete);
    if (index >= 0) ok = ok && Deleted(DBRecord(kPinRecordKind, kSignOnPinType, index));
    WipeSensitiveBuffer(key.data(), key.size());
  }
  return ok && (!map.Changed() || map.SaveToDB() != 0);
}

// The bank's interrupted connection: nothing of it is to be completed any more.
bool RemoveConnection(uint32_t bid) {
  LXBStore store(nullptr, 0);
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (!store.GetRecord(kEngineTypeConnection, bid, nullptr, &data, &size, &id, nullptr, 0, 0))
    return true;
  store.FreeBuffer(data);
  return store.DeleteRecord(kEngineTypeConnection, bid, nullptr, 0) != 0;
}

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
    // The mail first: a payment inquiry is the bank's by its account, still online here.
    if (result >= 0 && g_mailRemoval && !g_mailRemoval(bid, bank)) result = kLXBNotWritten;
    for (CAccnt& account : accounts) {
      if (result < 0) break;
      int32_t off = SwitchAccountOffline(account);
      if (off != kLXBDone) result = off;
    }
    if (result >= 0 && (!RemovePins(bid) || !RemoveConnection(bid))) result = kLXBNotWritten;
    if (result >= 0 && !EBCache::RemoveBankProfile(bid)) result = kLXBNotWritten;
    if (write.Began() && !write.End(result >= 0) && result >= 0) result = kLXBNotWritten;
  }
  if (result < 0) EBCache::FreeCache();  // the engine's lists may hold what was undone
  for (CAccnt& account : accounts) account.ReleaseWriteLock();
  return result;
}

}  // namespace

void SetBankMailRemoval(BankMailRemoval removal) { g_mailRemoval = removal; }

extern "C" LX_EXPORT int32_t LXBRemoveOnlineBank(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBRemoveOnlineBank", static_cast<int32_t>(kLXBNotWritten),
                 [&] { return Remove(bank); });
}

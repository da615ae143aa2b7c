// A bank's customer id over its mapped accounts: reading it, changing it in the engine's
// account records (which the engine signs on with) and in the host accounts (which the setup
// checks a sign-in against) together, and whether it may change now.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "lxonline/entry_points.h"

namespace {

constexpr size_t kMaxCustomerId = 32;
// Multi-user message 117/27: another user holds an account of the bank.
constexpr LONG kMessageAccountInUse = 27;

// Calls visit for each mapped account of the bank, in map order, until it answers false.
template <class Visit>
void ForEachMappedAccount(const char* bank, Visit visit) {
  unsigned short count = AccountMapGetNumAccntsForBank(bank);
  for (unsigned short n = 0; n < count; ++n) {
    CAccnt account;
    AccountMapGetNthAccntForBank(&account, n, bank);
    if (!visit(account)) return;
  }
}

}  // namespace

bool StoreCustomerId(CAccnt& account, LXBAccntTag& record, const char* id) {
  std::memset(record.customerId, 0, sizeof record.customerId);
  Util::CopyToField(record.customerId, id ? id : "");
  return LXBWriteAccount(account, &record, 1) && account.ReadOnlineInfo() &&
         account.SetOnlineSSN(id ? id : "") == 0 && account.WriteOnlineInfo();
}

std::string BankCustomerId(const char* bank, uint32_t bid) {
  char id[kMaxCustomerId + 1] = {};
  if (!bank || !EBCache::GetSSNForBank(bank, id, sizeof id))
    LXBGetSSNForBank(bid, bank, id, kMaxCustomerId);
  std::string text = id;
  WipeSensitiveBuffer(id, sizeof id);
  return text;
}

unsigned char LXBGetSSNForBank(ULONG bid, const char* bank, char* buffer, ULONG length) {
  return Guarded(LX_HERE, "OLB::LXBGetSSNForBank", static_cast<unsigned char>(0), [&] {
    if (!buffer) return static_cast<unsigned char>(0);
    bool found = false;
    ForEachMappedAccount(bank, [&](const CAccnt& account) {
      if (account.GetOnlineBankID() != bid) return true;
      Util::TString id = account.GetOnlineSSN();
      if (id.IsEmpty()) return true;
      size_t n = std::min<size_t>(id.GetLength(), length);
      std::memcpy(buffer, id.c_str(), n);
      buffer[n] = '\0';
      found = true;
      return false;
    });
    return static_cast<unsigned char>(found ? 1 : 0);
  });
}

// The engine's name for the same change.
LONG LXBChangeSSNForAccntsAtBank(const char* bank, const char* newId) {
  return LXOLSetBankNewUserID(bank, newId);
}

LONG LXOLSetBankNewUserID(const char* bank, const char* newId) {
  return Guarded(LX_HERE, "OLB::LXOLSetBankNewUserID", kCustomerIdNotChanged, [&] {
    std::string id(newId ? newId : "", newId ? strnlen(newId, kMaxCustomerId) : 0);
    // Every account of the bank is locked first: while another user holds one, none changes,
    // so that the bank's accounts never end with different customer ids.
    std::vector<std::unique_ptr<CAccnt>> accounts;
    std::vector<LXBAccntTag> records;
    LockReturnInfoType refusal;
    std::string refused;
    int32_t refusedNumber = 0;
    ForEachMappedAccount(bank, [&](const CAccnt& mapped) {
      LXBAccntTag record{};
      if (!LXBReadAccount(mapped, &record)) return true;
      auto account = std::make_unique<CAccnt>(mapped.GetRecNum(), 1);
      if (!account->AcquireWriteLock(&refusal)) {
        refused = account->GetName().c_str();
        refusedNumber = account->GetRecNum();
        WipeSensitiveBuffer(&record, sizeof record);
        return false;
      }
      accounts.push_back(std::move(account));
      records.push_back(record);
      WipeSensitiveBuffer(&record, sizeof record);
      return true;
    });
    LONG result = 0;
    if (refused.empty()) {
      // Every account of the bank takes the new id, or none does.
      CompanyWriteScope write;
      bool ok = write.Began();
      for (size_t i = 0; ok && i < accounts.size(); ++i)
        ok = StoreCustomerId(*accounts[i], records[i], id.c_str());
      if (!write.End(ok)) {
        result = kCustomerIdNotChanged;
        LogError(LX_HERE, "OLB::LXOLSetBankNewUserID: a write was refused; nothing changed");
        EBCache::FreeCache();  // the engine's lists may hold what was undone
      }
    } else {
      result = kCustomerIdNotChanged;
      LogProgress(LX_HERE, "OLB::LXOLSetBankNewUserID: account %d is in use; nothing changed",
                  static_cast<int>(refusedNumber));
    }
    for (auto& account : accounts) account->ReleaseWriteLock();
    for (LXBAccntTag& record : records) WipeSensitiveBuffer(&record, sizeof record);
    WipeSensitiveBuffer(id.data(), id.size());
    if (!refused.empty()) ShowOnlineInUseMessage(refusal, refused.c_str(), kMessageAccountInUse);
    return result;
  });
}

unsigned char LXBCanChangeSSNForAccntsAtBank(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBCanChangeSSNForAccntsAtBank", static_cast<unsigned char>(0),
                 [&] {
                   if (!bank) return static_cast<unsigned char>(0);
                   bool pending = false;
                   ForEachMappedAccount(bank, [&](const CAccnt& account) {
                     pending = PendingOnlineWork(account);
                     return !pending;
                   });
                   return static_cast<unsigned char>(pending ? 0 : 1);
                 });
}

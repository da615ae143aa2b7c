// The engine's payee store, read from its payee records, and the refreshing of the payee and
// instruction caches after another user may have changed the company file. The engine
// stand-in reads payees and instructions from the record store on each use and keeps no
// cache of them, so there is nothing to drop or reload; the bank and account caches refresh
// in caches.cpp.
#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"

namespace {

constexpr short kEngineTypePayee = 949;

}  // namespace

short VEBEPay::GetCache(int32_t payeeId, BpPayee* /*payee*/) {
  if (payeeId <= 0) return 0;
  std::unique_ptr<AppStore> store(EngineClasses().NewAppStore(nullptr, 0));
  if (!store) return 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (store->GetRecord(kEngineTypePayee, static_cast<uint32_t>(payeeId), nullptr, &data, &size, &id,
                       nullptr, 0, 0) != 1)
    return 0;
  store->FreeBuffer(data);
  return 1;
}

void VEBEPay::SetCacheDirty() {}
void VEBEPay::LoadPayeeCache(int32_t /*flags*/) {}
void VEBOnlineInstruction::SetCacheDirty() {}

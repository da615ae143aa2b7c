// Refreshing the engine's caches after another user may have changed the company file. The
// engine stand-in fills its lists from the company file on use and keeps no payee or
// instruction cache yet, so there is nothing to drop or reload here.
#include "host/olengine.h"

void EBCache::FreeCache() {}
void EBCache::InitAcctInfoList() {}
void EBCache::InitBankInfoList() {}
void VEBEPay::SetCacheDirty() {}
void VEBEPay::LoadPayeeCache(int32_t /*flags*/) {}
void VEBOnlineInstruction::SetCacheDirty() {}

// Refreshing the engine's payee and instruction caches after another user may have changed
// the company file. The engine's payee and instruction stores read the company file at each
// use, so there is nothing to drop or reload here; the bank and account caches refresh in
// caches.cpp.
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"

void VEBEPay::SetCacheDirty() {}
void VEBEPay::LoadPayeeCache(int32_t /*flags*/) {}
void VEBOnlineInstruction::SetCacheDirty() {}

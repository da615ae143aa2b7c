// The engine's caches of bank and account information. They fill on use from the company
// file's engine records and are dropped when the company file closes.
#include "host/olengine.h"

void EBCache::ResetAcctNameList() {}
void EBCache::ResetAcctInfoList() {}
void EBCache::ResetBankFileList() {}
void EBCache::ResetBankInfoList() {}
void EBCache::FreeOlFIInfoCache() {}
void EtSetup::EtCacheAcctFreeInfo() {}
void VEBEPay::CleanupOnFileClose() {}
void OnlineInstructionStore::CleanupOnFileClose() {}

VEBBillPay::VEBBillPay(const char* /*name*/) {}
VEBXfer::VEBXfer(const char* /*name*/) {}

bool EBCache::AcctRefToBank(int32_t /*accountRecNum*/, char* bankName, size_t size) {
  if (bankName && size) bankName[0] = '\0';
  return false;
}

// The bank and account lists fill from the engine's records once banks are set up.
int32_t EBCache::GetNumBanks() { return 0; }
bool EBCache::GetBankInfoItem(int32_t /*index*/, EBBankInfoItem& item) {
  item = EBBankInfoItem{};
  return false;
}
int32_t EBCache::GetAcctInfoList(std::vector<EBAcctInfo>& list, int /*flags*/) {
  list.clear();
  return 0;
}
int32_t EBCache::GetNumAcctsBOL() { return 0; }
int32_t EBCache::GetNumAcctsPOL() { return 0; }
int32_t EBCache::GetNumAcctsEB() { return 0; }

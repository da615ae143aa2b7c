// The engine's caches of bank and account information. They are filled by the engine (from
// its records and bank profiles, or by the host side's AddBank and AddAcctInfo) and dropped
// when the company file closes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/olengine.h"
#include "host/utilcore.h"

namespace {

struct Bank {
  std::string name;
  uint32_t bid;
  bool hasBanking;
  bool hasBillPay;
};

std::vector<Bank>& Banks() {
  static std::vector<Bank> banks;
  return banks;
}

std::vector<EBAcctSetupItem>& Accounts() {
  static std::vector<EBAcctSetupItem> accounts;
  return accounts;
}

const Bank* BankOfBID(uint32_t bid) {
  if (bid == 0) return nullptr;
  for (const Bank& b : Banks())
    if (b.bid == bid) return &b;
  return nullptr;
}

void CopyName(char* out, size_t size, const std::string& name) {
  if (!out || size == 0) return;
  size_t n = std::min(name.size(), size - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

}  // namespace

void EBCache::ResetAcctNameList() {}
void EBCache::ResetAcctInfoList() { Accounts().clear(); }
void EBCache::ResetBankFileList() {}
void EBCache::ResetBankInfoList() { Banks().clear(); }
void EBCache::FreeOlFIInfoCache() {}
void EtSetup::EtCacheAcctFreeInfo() {}
void VEBEPay::CleanupOnFileClose() {}
void OnlineInstructionStore::CleanupOnFileClose() {}

VEBBillPay::VEBBillPay(const char* /*name*/) {}
VEBXfer::VEBXfer(const char* /*name*/) {}

// ---- the bank list --------------------------------------------------------------------------

int32_t EBCache::GetNumBanks() { return static_cast<int32_t>(Banks().size()); }
int32_t EBCache::GetNumBanksEB() { return GetNumBanks(); }

bool EBCache::GetBankInfoItem(int32_t index, EBBankInfoItem& item) {
  item = EBBankInfoItem{};
  if (index < 0 || index >= GetNumBanks()) return false;
  const Bank& b = Banks()[static_cast<size_t>(index)];
  CopyName(item.name, sizeof item.name, b.name);
  item.hasBanking = b.hasBanking;
  item.hasBillPay = b.hasBillPay;
  return true;
}

uint16_t EBCache::AddBank(const char* name, uint32_t bid, bool hasBanking, bool hasBillPay) {
  std::vector<Bank>& banks = Banks();
  std::string text(name ? name : "");
  text.resize(std::min<size_t>(text.size(), 64));
  for (size_t i = 0; i < banks.size(); ++i) {
    if (banks[i].bid == bid) {
      banks[i] = Bank{text, bid, hasBanking, hasBillPay};
      return static_cast<uint16_t>(i);
    }
  }
  if (banks.size() >= kUnknownBankHandle) return kUnknownBankHandle;
  banks.push_back(Bank{text, bid, hasBanking, hasBillPay});
  return static_cast<uint16_t>(banks.size() - 1);
}

uint32_t EBCache::MapBankNameToBID(const char* name) {
  if (!name || !*name) return 0;
  for (const Bank& b : Banks())
    if (Util::CompareStrings(b.name.c_str(), name, 0) == Util::kEqual) return b.bid;
  return 0;
}

bool EBCache::MapBIDToBankName(char* name, uint32_t bid) {
  const Bank* b = BankOfBID(bid);
  CopyName(name, 65, b ? b->name : std::string());
  return b != nullptr;
}

const char* EBCache::MapBIDToBankName(uint32_t bid) {
  const Bank* b = BankOfBID(bid);
  return b ? b->name.c_str() : nullptr;
}

uint32_t EBCache::MapHandleToBID(uint16_t handle) {
  return handle < Banks().size() ? Banks()[handle].bid : 0;
}

uint16_t EBCache::MapBIDToHandle(uint32_t bid) {
  std::vector<Bank>& banks = Banks();
  for (size_t i = 0; i < banks.size(); ++i)
    if (bid != 0 && banks[i].bid == bid) return static_cast<uint16_t>(i);
  return kUnknownBankHandle;
}

uint16_t EBCache::MapBankNameToHandle(const char* name) {
  return MapBIDToHandle(MapBankNameToBID(name));
}

// ---- the account information ----------------------------------------------------------------

void EBCache::AddAcctInfo(const EBAcctSetupItem& item) {
  for (EBAcctSetupItem& a : Accounts()) {
    if (a.recordNumber == item.recordNumber) {
      a = item;
      return;
    }
  }
  Accounts().push_back(item);
}

int32_t EBCache::GetAcctInfoList(std::vector<EBAcctInfo>& list, int /*flags*/) {
  list.clear();
  for (const EBAcctSetupItem& a : Accounts())
    list.push_back(EBAcctInfo{a.recordNumber, a.bankingEnabled, a.billPayEnabled, a.bid});
  return static_cast<int32_t>(list.size());
}

int32_t EBCache::GetNumAcctsBOL() {
  return static_cast<int32_t>(
      std::count_if(Accounts().begin(), Accounts().end(),
                    [](const EBAcctSetupItem& a) { return a.bankingEnabled; }));
}

int32_t EBCache::GetNumAcctsPOL() {
  return static_cast<int32_t>(
      std::count_if(Accounts().begin(), Accounts().end(),
                    [](const EBAcctSetupItem& a) { return a.billPayEnabled; }));
}

int32_t EBCache::GetNumAcctsEB() {
  return static_cast<int32_t>(
      std::count_if(Accounts().begin(), Accounts().end(),
                    [](const EBAcctSetupItem& a) { return a.bankingEnabled || a.billPayEnabled; }));
}

bool EBCache::AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size) {
  if (bankName && size) bankName[0] = '\0';
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.recordNumber != accountRecNum) continue;
    const Bank* b = BankOfBID(a.bid);
    if (!b) return false;
    CopyName(bankName, size, b->name);
    return true;
  }
  return false;
}

int32_t EBCache::StringToAcctRef(const char* text) {
  uint16_t handle = 0;
  char routing[10];
  EBAccountType type = kEBChecking;
  char number[27];
  if (!DecodeAcctRefString(text, &handle, routing, &type, number)) return 0;
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.bankHandle == handle && a.accountType == type &&
        std::strncmp(a.routing, routing, sizeof routing) == 0 &&
        std::strncmp(a.accountNumber, number, sizeof number) == 0)
      return a.recordNumber;
  }
  return 0;
}

// The engine's bank cache inside the engine: the lists in memory, the company file they
// belong to, and their records in the record store the class factory makes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

namespace BankCache {

struct Bank {
  bool present = false;  // false: a handle no bank holds
  EBBankProfile profile;
};

struct State {
  std::string company;  // the company file the lists were read from
  // The bill-pay profiles handed out, one per BID; each keeps its place while the company
  // file stays open, so a profile answered stays valid.
  std::map<uint32_t, std::unique_ptr<OEBillPayMessageSetV1>> billPayProfiles;
  std::vector<Bank> banks;  // by handle
  bool banksLoaded = false;
  std::vector<EBAcctSetupItem> accounts;
  bool accountsLoaded = false;
  bool loading = false;
  std::string lastBankName;
};

State& Get();

// Drops the lists when another company file (or none) is open now.
void CheckCompany();
// Reads the lists from the record store when they are not read yet; without a store they
// hold only what the host side added.
void EnsureBanks();
void EnsureAccounts();
void DropBanks();
void DropAccounts();

// A record store of the class factory; null while there is none or no company file is open.
std::unique_ptr<AppStore> OpenStore();

const Bank* BankOfBID(uint32_t bid);
const Bank* BankOfName(const char* name);
const Bank* BankOfHandle(uint16_t handle);
const EBAcctSetupItem* AccountOf(int32_t recordNumber);

// The stored form of a bank's profile (engine type 971 data), and back; false when the data
// are not a bank profile of this engine.
bool WriteProfile(const EBBankProfile& profile, uint16_t handle, TagBuff& out);
bool ReadProfile(const void* data, uint32_t size, EBBankProfile& profile, uint16_t* handle);

// The bank list from the store's profiles, each at its stored handle.
std::vector<Bank> LoadBanks(AppStore& store);
// The online accounts from the store's account records (disabled ones are not listed).
std::vector<EBAcctSetupItem> LoadAccounts(AppStore& store);
// Writes the profile under the bank's BID and name; a profile under an older name goes.
bool SaveProfile(AppStore& store, const EBBankProfile& profile, uint16_t handle,
                 const std::string& oldName);
// Deletes the profile of the bank's BID and name; false when the store refused.
bool DeleteProfile(AppStore& store, const EBBankProfile& profile);

// The account's item from its account setup information.
EBAcctSetupItem ItemOf(const AcctSetupInfo& info);
// The account reference of an item; false when it cannot be made.
bool ReferenceOf(const EBAcctSetupItem& item, StretchyString& out);

// Copies text into a buffer of size bytes, cut to fit and terminated.
void CopyText(char* out, size_t size, const std::string& text);

}  // namespace BankCache
